/*
 * Builds the studio's main window and routes its work. The constructor sets up the bar, the MDI
 * area and the run-time controls. Form_Load then loads the dictionary, creates the seven pane
 * forms, moves four of them into WorkSpace and runs the first translation. Tool clicks arrive in
 * AB_ToolClick, which dispatches by tool name to dialogs, window arrangement, saving or pane
 * visibility. A pane lives either in its own band or in its WorkSpace tab, told apart by which of
 * the two holds the form in its first tool; ShowBand, ToggleAttach and TestAttachable all rely on
 * that. UnloadAll, guarded by unloaded_, frees the windows and panes once, from closeEvent or the
 * destructor.
 */
#include "VocaryStd/MainFrm.h"

#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/AboutFrm.h"
#include "VocaryStd/BackupFrm.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/OptionFrm.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MessageFrm.h"
#include "VocaryStd/ProjectsFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/SpyFrm.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/StudioIcons.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/ToolsFrm.h"
#include "VocaryStd/VocaryXActiveBar.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryStd/VolumesFrm.h"
#include "VocaryStd/WorkProgress.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "common/KelbID/KelbID.h"
#include "interfaces/TypeLib.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/qt/ControlSiteWidget.h"
#include "platform/qt/Prompt.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStyle>

namespace VocaryStd {

namespace {

// Dispatch ids passed to com::invoke: the dictionary's file property and load method, and the
// language switcher's system-menu method.
constexpr int32_t kDictionaryFileDispid = 2;
constexpr int32_t kDictionaryLoadDispid = 3;
constexpr int32_t kAppendSystemMenuDispid = 6;

// Each name is both a pane's own band and its tab in WorkSpace, and also the key paneNamed maps to
// a form, so this list, paneNamed and StoredLayout must name the same seven panes.
const char* const kPanes[] = {"Projects", "Volumes", "Spy", "Tools", "Property", "Message", "String"};

// Exact, case-sensitive match against kPanes, so band names such as WorkSpace or MainTool give
// false.
bool isPaneName(const QString& name)
{
    for (const char* pane : kPanes)
        if (name == QLatin1String(pane))
            return true;
    return false;
}

// The form's name without any "Frm" (compared without letter case), which names its band.
QString bandNameOfForm(const QWidget* frm)
{
    // Every occurrence is removed, so VolumesFrm gives Volumes and volumesFRM gives volumes. A
    // null form gives an empty name, which no pane name matches.
    QString name = frm ? frm->objectName() : QString();
    name.remove(QStringLiteral("Frm"), Qt::CaseInsensitive);
    return name;
}

// Hosts a run-time control in a named site widget on the form; the constructor ignores the
// returned site.
template <class Control>
qtp::ControlSiteWidget* place(QWidget* form, const char* name, const com::Ref<Control>& control)
{
    auto* site = new qtp::ControlSiteWidget(form);
    site->setObjectName(QString::fromLatin1(name));
    site->setControl(control);
    return site;
}

int32_t handleOf(QWidget* widget)
{
    // A native handle is only available from the Qt window system; any other window system yields
    // 0, and the handle is cast to 32 bits for the dispatch call.
    auto* ws = dynamic_cast<qtp::QtWindowSystem*>(&win::system());
    return ws ? int32_t(ws->handleOf(widget)) : 0;
}

} // namespace

// Members are built in declaration order, so the bar and the MDI area exist before the translator
// control is sited on this window. The translator's Translate event reruns TranslateStep.
MainFrm::MainFrm()
    : AB(new Bar(this, StoredLayout())), mdi_(new QMdiArea(this)), xLanguages1(com::make<VocaryX::xLanguages>()),
      xDictionary1(com::make<VocaryX::xDictionary>()), xTranslator1(this, u"MainFrm", [this] { TranslateStep(); })
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("quorvane Vocary Studio"));
    // Set before Form_Load, so mainForm() already returns this window while loading runs.
    setMainForm(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(mdi_);
    AB->setMdiArea(mdi_);
    resize(1100, 760);

    place(this, "xLanguages1", xLanguages1);
    place(this, "xDictionary1", xDictionary1);
    // The settings the form keeps for its run-time controls.
    xLanguages1->put_RemoteControl(false);
    xLanguages1->put_DebugMessage(false);
    xLanguages1->put_Application(u"VocaryStudio");
    xLanguages1->put_SysCmdID(255);
    xLanguages1->put_MenuCmdID(32768);
    xDictionary1->put_ProjectGUID(kStudioProject);
    xDictionary1->put_Description(u"VocaryStudio");

    // The toolbars show pictures; their captions stay for the menus, their translated tool tips explain them.
    for (const char* toolbar : {"MainTool", "ViewTool"})
        for (const auto& tool : AB->band(QString::fromLatin1(toolbar))->tools())
            if (tool->action() && !tool->action()->isSeparator())
                tool->action()->setIcon(studioIcon(tool->name()));
    // Initial dock sizes: WorkSpace 300 and Property 260 pixels wide, String 190 pixels high.
    resizeDocks({AB->band(QStringLiteral("WorkSpace"))->dock(), AB->band(QStringLiteral("Property"))->dock()},
                {300, 260}, Qt::Horizontal);
    resizeDocks({AB->band(QStringLiteral("String"))->dock()}, {190}, Qt::Vertical);

    // Tool clicks, band opens and band closes all come back through these three handlers.
    connect(AB, &Bar::ToolClick, this, &MainFrm::AB_ToolClick);
    connect(AB, &Bar::BandOpen, this, &MainFrm::AB_BandOpen);
    connect(AB, &Bar::BandClose, this, &MainFrm::AB_BandClose);
    // With the application-wide context, F1 opens help whenever any window of the application is
    // active, not only this one; event() catches F1 as well.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(); });

    // Loading runs last, once every band, dock size and handler is in place.
    Form_Load();
}

MainFrm::~MainFrm()
{
    // Frees the windows and panes only if closeEvent has not already done so. The main form is
    // cleared only while it is still this window.
    UnloadAll();
    if (mainForm() == this)
        setMainForm(nullptr);
}

void MainFrm::Form_Load()
{
    // The file property is put first, then the load method is invoked with no arguments.
    com::Args file{com::Variant(StudioFile(kDictionaryTemplate))};
    com::invoke(*xDictionary1, kDictionaryFileDispid, typelib::Put, file);
    com::Args none;
    com::invoke(*xDictionary1, kDictionaryLoadDispid, typelib::Method, none);

    // The helper hands out the system volumes, projects and their folders. The volumes pane gets
    // both before its own Form_Load, and the profile paths and folder names are set on the helper
    // afterwards.
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    volumes_ = new VolumesFrm;
    volumes_->putref_Volumes(helper->get_SystemVolumes());
    volumes_->putref_VolumesFolder(helper->get_SystemVolumesFolder());
    volumes_->Form_Load();
    // The form goes into the band's form tool, named after the pane plus Frm as StoredLayout
    // stores it.
    AB->band(QStringLiteral("Volumes"))->tool(QStringLiteral("VolumesFrm"))->setForm(volumes_);
    helper->put_VolumesProfile(StudioFile(kVolumesProfile));
    helper->get_SystemVolumesFolder()->put_Name(u"Volumes");

    // The projects pane gets the same two references but has no Form_Load call here.
    projects_ = new ProjectsFrm;
    projects_->putref_Projects(helper->get_SystemProjects());
    projects_->putref_ProjectsFolder(helper->get_SystemProjectsFolder());
    AB->band(QStringLiteral("Projects"))->tool(QStringLiteral("ProjectsFrm"))->setForm(projects_);
    helper->put_ProjectsProfile(StudioFile(kProjectsProfile));
    helper->get_SystemProjectsFolder()->put_Name(u"Projects");

    tools_ = new ToolsFrm;
    AB->band(QStringLiteral("Tools"))->tool(QStringLiteral("ToolsFrm"))->setForm(tools_);
    spy_ = new SpyFrm;
    AB->band(QStringLiteral("Spy"))->tool(QStringLiteral("SpyFrm"))->setForm(spy_);
    string_ = new StringFrm;
    AB->band(QStringLiteral("String"))->tool(QStringLiteral("StringFrm"))->setForm(string_);
    property_ = new PropertyFrm;
    AB->band(QStringLiteral("Property"))->tool(QStringLiteral("PropertyFrm"))->setForm(property_);
    message_ = new MessageFrm;
    AB->band(QStringLiteral("Message"))->tool(QStringLiteral("MessageFrm"))->setForm(message_);

    // Own pane bands are stored visible, so IsSoloBand is true and ToggleAttach moves each of
    // these four into its WorkSpace tab. Property, Message and String stay in their own bands.
    for (PaneFrm* pane : std::initializer_list<PaneFrm*>{projects_, volumes_, spy_, tools_})
        Attach(pane);
    // Called after the moves, for five panes; Property and Message are not included.
    for (PaneFrm* pane : std::initializer_list<PaneFrm*>{volumes_, projects_, tools_, spy_, string_})
        pane->ResizeHandling();

    // Passes this window's native handle and true to the language switcher's system-menu method.
    com::Args systemMenu{com::Variant(handleOf(this)), com::Variant(true)};
    com::invoke(*xLanguages1, kAppendSystemMenuDispid, typelib::Method, systemMenu);

    // The first translation runs here; later ones come from the translator's Translate event.
    TranslateStep();

    // The dialog shows only when its tips loaded. A std::exception from building or showing it is
    // swallowed.
    try {
        TipFrm tip(this);
        if (tip.loaded())
            tip.showModal();
    } catch (const std::exception&) {
        // The tip of the day is no reason to keep the studio from starting.
    }
}

void MainFrm::TranslateStep()
{
    // setTranslateToolTips is switched on for the steps in between and off again at the end.
    setTranslateToolTips(true);
    // The key is the object name plus .Caption, here MainFrm.Caption. If the dictionary lacks it,
    // Text returns the key itself, and that becomes the title.
    setWindowTitle(QString::fromStdU16String(xTranslator1.Text(objectName().toStdU16String() + u".Caption")));
    TranslateMenus();
    TranslateToolbars();
    TranslateBands();
    // The bar is laid out once, after all captions and tips have been replaced.
    AB->RecalcLayout();
    setTranslateToolTips(false);
}

void MainFrm::TranslateMenus()
{
    // The menu bar and its five popups get their tool captions translated.
    for (const char* band : {"MainMenu", "View", "File", "Tool", "Window", "Help"})
        TranslateBandTools(*AB->band(QString::fromLatin1(band)), translator());
}

void MainFrm::TranslateToolbars()
{
    // The toolbars get only tool tips, keeping the captions the menus show. The New drop-down
    // popup gets its tool texts translated like a menu.
    TranslateBandToolTips(*AB->band(QStringLiteral("MainTool")), translator());
    TranslateBandToolTips(*AB->band(QStringLiteral("ViewTool")), translator());
    TranslateBandTools(*AB->band(QStringLiteral("New")), translator());
}

void MainFrm::TranslateBands()
{
    // The tabs of "WorkSpace" are bands too: they follow their parent.
    for (const auto& band : AB->bands()) {
        // Each top-level band, then its child bands, so the seven WorkSpace tabs are translated
        // along with the bands of the same names.
        TranslateBandCaption(*band, translator());
        for (const auto& child : band->childBands())
            TranslateBandCaption(*child, translator());
    }
}

void MainFrm::SetSelect(const com::Ref<com::Object>& obj)
{
    // CopyID exists only on MainTool, so this one tool carries the enabled state. A missing tool
    // is skipped.
    selection_ = obj;
    const bool copyable = com::cast<VocarySrv::Volume>(obj) || com::cast<VocarySrv::Project>(obj) ||
                          com::cast<VocarySrv::TranslateString>(obj);
    if (Tool* tool = AB->band(QStringLiteral("MainTool"))->tool(QStringLiteral("CopyID")))
        tool->setEnabled(copyable);
}

QWidget* MainFrm::paneNamed(const QString& name) const
{
    // An unknown name gives nullptr, and after UnloadAll every name does, since the pointers are
    // nulled.
    const std::pair<const char*, QWidget*> panes[] = {{"Projects", projects_}, {"Volumes", volumes_}, {"Spy", spy_},
                                                      {"Tools", tools_},       {"Property", property_},
                                                      {"Message", message_},   {"String", string_}};
    for (const auto& [pane, form] : panes)
        if (name == QLatin1String(pane))
            return form;
    return nullptr;
}

QString MainFrm::bandNameOf(QWidget* frm) const
{
    // Reverse of paneNamed: the volumes form gives Volumes. A null form, or one that is no pane,
    // gives an empty string.
    for (const char* pane : kPanes)
        if (frm && paneNamed(QString::fromLatin1(pane)) == frm)
            return QString::fromLatin1(pane);
    return {};
}

void MainFrm::Attach(QWidget* frm)
{
    // Non-pane forms get an empty name and are left alone.
    const QString name = bandNameOf(frm);
    if (!name.isEmpty())
        ToggleAttach(name, frm);
}

void MainFrm::ShowFrm(QWidget* frm, bool show)
{
    // Goes by the form's object name rather than by comparing with the pane pointers, unlike
    // Attach.
    ShowBand(bandNameOfForm(frm), show);
}

bool MainFrm::IsSoloBand(const QString& name) const
{
    // Only the own band is checked, so a pane shown as a WorkSpace tab counts as not solo.
    const Band* band = AB->band(name);
    return band && band->isVisible();
}

bool MainFrm::Attachable(QWidget* frm) const
{
    return TestAttachable(bandNameOfForm(frm));
}

bool MainFrm::TestAttachable(const QString& name) const
{
    const Band* own = AB->band(name);
    // tool(0) of the own band is used unchecked; StoredLayout gives every pane band one form tool.
    // An empty first tool means the form has been moved into the tab.
    if (!own || !isPaneName(name) || own->tool(0)->form())
        return false;
    const Band* tab = AB->band(QStringLiteral("WorkSpace"))->childBand(name);
    return tab && tab->tool(0) && tab->tool(0)->form() && tab->isVisible();
}

void MainFrm::showFirstVisibleTab()
{
    // The first visible tab becomes current, and WorkSpace is hidden when no tab is left.
    // Visibility is set only when it differs from the current state.
    Band* workSpace = AB->band(QStringLiteral("WorkSpace"));
    Band* first = nullptr;
    for (const auto& child : workSpace->childBands()) {
        if (child->isVisible()) {
            first = child.get();
            break;
        }
    }
    if (first)
        workSpace->setCurrentChild(first);
    if (workSpace->isVisible() != (first != nullptr))
        workSpace->setVisible(first != nullptr);
}

void MainFrm::ShowBand(const QString& name, bool show)
{
    Band* own = AB->band(name);
    Band* workSpace = AB->band(QStringLiteral("WorkSpace"));
    if (!own || !isPaneName(name))
        return;
    // No form in the own band means the pane lives in its WorkSpace tab, so the tab is shown or
    // hidden instead. Showing also makes it current and reopens WorkSpace; hiding lets another
    // visible tab take over.
    if (!own->tool(0)->form()) {
        Band* tab = workSpace->childBand(name);
        tab->setVisible(show);
        if (show) {
            workSpace->setCurrentChild(tab);
            workSpace->setVisible(true);
        } else {
            showFirstVisibleTab();
        }
    } else {
        // A pane in its own band just shows or hides that band.
        own->setVisible(show);
    }
    AB->RecalcLayout();
}

void MainFrm::ToggleAttach(const QString& name, QWidget* frm)
{
    Band* own = AB->band(name);
    Band* workSpace = AB->band(QStringLiteral("WorkSpace"));
    Band* tab = workSpace->childBand(name);
    // The own band's visibility decides the direction. If it is visible, the form moves into its
    // tab, made current in a visible WorkSpace. Otherwise the form moves back to its reopened own
    // band, and WorkSpace falls back to another tab or hides. The form is cleared from one tool
    // before being set on the other, so only one of them ever holds it.
    if (IsSoloBand(name)) {
        own->setVisible(false);
        own->tool(0)->setForm(nullptr);
        tab->setVisible(true);
        tab->tool(0)->setForm(frm);
        workSpace->setCurrentChild(tab);
        workSpace->setVisible(true);
    } else {
        tab->setVisible(false);
        tab->tool(0)->setForm(nullptr);
        own->setVisible(true);
        own->tool(0)->setForm(frm);
        showFirstVisibleTab();
    }
    AB->RecalcLayout();
}

// Sets the tool named after the pane in both the View popup and the ViewTool toolbar; a band
// without such a tool is skipped.
void MainFrm::checkViewTools(const QString& pane, bool checked)
{
    // The menu's and the toolbar's tools alike: a click on either shows or hides by its check state.
    for (const char* band : {"View", "ViewTool"})
        if (Tool* tool = AB->band(QString::fromLatin1(band))->tool(pane))
            tool->setChecked(checked);
}

void MainFrm::AB_BandOpen(Band* band)
{
    // Only pane bands change check state; opening WorkSpace changes none.
    if (isPaneName(band->name()))
        checkViewTools(band->name(), true);
}

void MainFrm::AB_BandClose(Band* band)
{
    if (isPaneName(band->name())) {
        checkViewTools(band->name(), false);
        return;
    }
    // Closing WorkSpace itself hides each tab that was visible through ShowBand, the same path a
    // view tool takes.
    if (band->name() != QLatin1String("WorkSpace"))
        return;
    for (const auto& child : band->childBands())
        if (child->isVisible())
            ShowBand(child->name(), false);
}

void MainFrm::RunTool(const QString& name)
{
    // Only the first tool returned for the name is clicked; if there is none, nothing runs.
    for (Tool* tool : AB->tools(name)) {
        AB_ToolClick(tool);
        return;
    }
}

void MainFrm::AB_ToolClick(Tool* tool)
{
    // Dispatch is by tool name, so tools sharing a name in different bands, such as Save in File
    // and in MainTool, run the same command.
    const QString name = tool->name();
    try {
        if (name == QLatin1String("ShowTip")) {
            TipFrm tip(this, true);
            if (tip.loaded())
                tip.showModal();
        } else if (name == QLatin1String("NewGUID")) {
            // The clipboard is cleared, then holds the new GUID string when CopyIDFrm opens.
            qtp::prompts().ClipboardClear();
            qtp::prompts().ClipboardSetText(KelbID::NewGUIDString());
            CopyIDFrm(this).showModal();
        } else if (name == QLatin1String("Option")) {
            OptionFrm(this).showModal();
        } else if (name == QLatin1String("Content")) {
            // Help is reached by a synthetic F1 press sent straight to this window, which event()
            // turns into ShowHelp.
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(this, &f1);
        } else if (name == QLatin1String("About")) {
            AboutFrm(this).showModal();
        } else if (name == QLatin1String("Backup")) {
            BackupFrm(this).showModal();
        } else if (name == QLatin1String("Restore")) {
            RestoreFrm(this).showModal();
        } else if (name == QLatin1String("Exit")) {
            close();
        } else if (name == QLatin1String("TileHorizontally")) {
            // Tile Horizontally stacks the windows one above another (Qt::Vertical); Tile
            // Vertically sets them side by side.
            TileWindows(Qt::Vertical);
        } else if (name == QLatin1String("TileVertically")) {
            TileWindows(Qt::Horizontal);
        } else if (name == QLatin1String("Cascade")) {
            mdi_->cascadeSubWindows();
        } else if (name == QLatin1String("ArrangeIcons")) {
            ArrangeIcons();
        } else if (name == QLatin1String("Save")) {
            SaveAll();
        } else if (name == QLatin1String("CopyID")) {
            CopyID();
        } else if (name == QLatin1String("NewVolume")) {
            NewVolFrm dialog(this);
            // Each dialog is handed a newly made Volume or Project object.
            dialog.putref_Volume(com::make<VocarySrv::Volume>());
            dialog.showModal();
        } else if (name == QLatin1String("NewProject")) {
            NewProjFrm dialog(this);
            dialog.putref_Project(com::make<VocarySrv::Project>());
            dialog.showModal();
        } else if (isPaneName(name)) {
            // Example: Spy's tool reading checked gives ShowBand(Spy, false); reading unchecked
            // gives ShowBand(Spy, true).
            ShowBand(name, !tool->checked());
        }
    } catch (const com::Error& e) {
        // Errors from any command are shown under the studio's name instead of leaving the slot.
        MsgBoxT(e.description(), qtp::mb::Critical, u"Vocary Studio", translator());
    } catch (const std::exception& e) {
        MsgBoxT(com::fromUtf8(e.what()), qtp::mb::Critical, u"Vocary Studio", translator());
    }
}

// Saves every changed volume, then both folder profiles. A volume that cannot be saved keeps its changes
// pending and the others are still saved; every failure of the command is reported in one message. Each
// volume is saved whole or not at all, so the user may stop the save between two: the volumes not reached
// keep their changes pending, and the profiles are not written. True when everything was saved.
bool MainFrm::SaveAll()
{
    const std::vector<com::Ref<VocarySrv::Volume>> unsaved = UnsavedVolumes();
    // One step per changed volume plus one per folder profile: 3 changed volumes give 5 steps.
    WorkProgress progress(this, u"Save", u"Saving:", unsaved.size() + 2, WorkProgress::Stopping::Offered);
    std::u16string failures;
    // && short-circuits, so if the user stops during the volumes, SaveFolderProfiles never runs.
    const bool finished = SaveChangedVolumes(unsaved, progress, failures) && SaveFolderProfiles(progress, failures);
    progress.finish();
    // A stop with no failures returns false without a message.
    if (failures.empty())
        return finished;
    MsgBoxT(TranslateStudioText(u"Not everything could be saved; what failed stays unsaved:") + failures,
            qtp::mb::Critical, u"Save", translator());
    return false;
}

bool MainFrm::SaveChangedVolumes(const std::vector<com::Ref<VocarySrv::Volume>>& unsaved, WorkProgress& progress,
                                 std::u16string& failures)
{
    for (const com::Ref<VocarySrv::Volume>& volume : unsaved) {
        // A false step means the user stopped; the loop ends before this volume is saved.
        if (!progress.step(volume->get_Name()))
            return false;
        try {
            volume->Save();
        } catch (const VocarySrv::VolumeNotStored& e) {
            failures += u"\n\n" + e.description();  // names the volume and the reason
        } catch (const std::exception& e) {
            failures += u"\n\n" + TranslateStudioText(u"The volume could not be saved:") + u" " +
                        volume->get_Name() + u"\n" + com::descriptionOf(e);
        }
    }
    return true;
}

bool MainFrm::SaveFolderProfiles(WorkProgress& progress, std::u16string& failures)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    // Volumes folder first, then projects. Each step and each failure text shows the profile's
    // full studio file path.
    const std::pair<com::Ref<VocarySrv::SetFolder>, const char16_t*> profiles[] = {
        {helper->get_SystemVolumesFolder(), kVolumesProfile}, {helper->get_SystemProjectsFolder(), kProjectsProfile}};
    for (const auto& [folder, profile] : profiles) {
        if (!progress.step(StudioFile(profile)))
            return false;
        try {
            folder->Save(StudioFile(profile));
        } catch (const com::Error& e) {
            failures += u"\n\n" + TranslateStudioText(u"The folder profile could not be saved:") + u" " +
                        StudioFile(profile) + u"\n" + e.description();
        }
    }
    return true;
}

std::vector<com::Ref<VocarySrv::Volume>> MainFrm::UnsavedVolumes()
{
    std::vector<com::Ref<VocarySrv::Volume>> unsaved;
    com::Ref<VocarySrv::Volumes> volumes = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    // The collection is indexed from 1 and Count is read on each pass. Null items and unchanged
    // volumes are skipped.
    for (int32_t i = 1; i <= volumes->get_Count(); ++i) {
        com::Ref<VocarySrv::Volume> volume = volumes->get_Item(com::Variant(i));
        if (volume && volume->get_DataChanged())
            unsaved.push_back(volume);
    }
    return unsaved;
}

// Asks before closing while changes are not saved: save them (and close only when that worked), discard
// them, or stay. True when the window may close.
bool MainFrm::QueryUnload()
{
    const std::vector<com::Ref<VocarySrv::Volume>> unsaved = UnsavedVolumes();
    // No changed volumes means no question.
    if (unsaved.empty())
        return true;
    std::u16string names;
    for (const com::Ref<VocarySrv::Volume>& volume : unsaved) {
        // Each volume name goes on its own line under the question.
        names += u'\n';
        names += volume->get_Name();
    }
    const std::u16string question =
        TranslateStudioText(u"These volumes have changes that are not saved. Save them before closing?");
    const int answer =
        MsgBoxT(question + u"\n" + names, qtp::mb::YesNoCancel | qtp::mb::Question, u"Vocary Studio", translator());
    // Yes closes only when SaveAll reports success, and No closes without saving. Cancel, or any
    // other answer, keeps the window open.
    if (answer == qtp::mb::Yes)
        return SaveAll();
    return answer == qtp::mb::No;
}

void MainFrm::CopyID()
{
    // Cleared first, so with no selection, or one of another type, the clipboard stays empty while
    // the dialog still opens.
    qtp::prompts().ClipboardClear();
    if (selection_) {
        std::u16string text;
        // Volumes and projects copy their GUID property, strings their NativeString; an empty
        // value is not copied.
        if (com::cast<VocarySrv::Volume>(selection_) || com::cast<VocarySrv::Project>(selection_))
            text = com::getProperty(*selection_, u"GUID").toString();
        else if (com::cast<VocarySrv::TranslateString>(selection_))
            text = com::getProperty(*selection_, u"NativeString").toString();
        if (!text.empty())
            qtp::prompts().ClipboardSetText(text);
    }
    CopyIDFrm(this).showModal();
}

VolumeStringFrm* MainFrm::ShowStringFrm(const com::Ref<VocarySrv::Volume>& vol)
{
    // A volume whose window is already open has that window brought forward, not a second one
    // opened. Windows are matched by comparing the volume references with ==.
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        auto* form = qobject_cast<VolumeStringFrm*>(window->widget());
        if (form && form->get_Volume() == vol) {
            mdi_->setActiveSubWindow(window);
            window->raise();
            return form;
        }
    }
    auto* form = new VolumeStringFrm;
    form->putref_Volume(vol);
    QMdiSubWindow* window = mdi_->addSubWindow(form);
    // Closing the subwindow deletes it and the form inside, so this lookup never finds a closed
    // one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Placed before show, so the window first appears where placeOfNewWindow puts it.
    window->setGeometry(placeOfNewWindow(window));
    window->show();
    return form;
}

QRect MainFrm::placeOfNewWindow(QMdiSubWindow* window) const
{
    // Alone, a window takes the whole free area; beside others it is cascaded one title bar below and to
    // the right of the last one, as large as the area leaves it, and starts again at the top when that
    // would leave less than the window wants (or than three quarters of a small area).
    const QRect area = mdi_->viewport()->rect();
    if (area.isEmpty())  // the main window is not laid out yet
        return {QPoint(0, 0), window->sizeHint()};
    QMdiSubWindow* last = nullptr;
    // The last visible, unminimised window in creation order, other than the new one, is the one
    // to cascade from.
    for (QMdiSubWindow* other : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (other != window && other->isVisible() && !other->isMinimized())
            last = other;
    // A maximised last window gives no offset to follow, so the whole area is used.
    if (!last || last->isMaximized())
        return area;
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Example: a 1000x700 area, a 24-pixel title bar and the last window at (48,48) give (72,72)
    // and 928x628. With the last window at (300,200) and a hint of 800x600, least becomes 750x525.
    // Only 676 pixels are left across, so the window restarts at (0,0) and fills the area.
    const QSize least = window->sizeHint().boundedTo(area.size() * 3 / 4);
    QPoint at = last->geometry().topLeft() + QPoint(step, step);
    if (area.width() - at.x() < least.width() || area.height() - at.y() < least.height())
        at = QPoint(0, 0);
    return {at, QSize(area.width() - at.x(), area.height() - at.y())};
}

void MainFrm::ArrangeIcons()
{
    // The minimised windows in a row along the bottom of the area, left to right, the next row above it
    // when one is full: wherever the user dragged them, they line up again.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    // Example: a 500x400 area and 160x30 icons put the first three at x 0, 160 and 320, at y 370.
    // The fourth would end at 640, so it starts a new row at x 0, y 340.
    int bottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // The x > 0 test keeps a window wider than the area from opening an empty row; such a
        // window is placed alone at x 0.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(x, bottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void MainFrm::TileWindows(Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> windows;
    // Only visible, unminimised windows take part; showNormal restores maximised ones before they
    // are placed.
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (!window->isMinimized() && window->isVisible())
            windows.append(window);
    if (windows.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (stacking == Qt::Vertical) {
            // Example: three windows in a 900x601 area get 200-pixel slices at y 0, 200 and 400;
            // the pixel left over stays empty.
            const int height = area.height() / count;
            windows[i]->setGeometry(0, i * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            windows[i]->setGeometry(i * width, 0, width, area.height());
        }
    }
}

bool MainFrm::event(QEvent* event)
{
    // Catches F1 presses reaching this window, including the one the Content tool sends, and
    // consumes them.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    return QMainWindow::event(event);
}

void MainFrm::closeEvent(QCloseEvent* event)
{
    // Once UnloadAll has run, closing no longer asks; before that, QueryUnload can keep the window
    // open by ignoring the event.
    if (!unloaded_ && !QueryUnload()) {
        event->ignore();
        return;
    }
    UnloadAll();
    event->accept();
}

void MainFrm::UnloadAll()
{
    if (unloaded_)
        return;
    // Set before the deletions, so this method runs once and closeEvent skips the question
    // afterwards.
    unloaded_ = true;
    // String windows go first, then the panes. Each pane pointer is nulled, so the accessors and
    // paneNamed return nullptr afterwards.
    for (QMdiSubWindow* window : mdi_->subWindowList())
        delete window;
    const auto unload = [](auto*& pane) {
        delete pane;
        pane = nullptr;
    };
    unload(message_);
    unload(property_);
    unload(spy_);
    unload(string_);
    unload(tools_);
    unload(volumes_);
    unload(projects_);
}

} // namespace VocaryStd
