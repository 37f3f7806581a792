/*
 * Shows the studio's project tree in a pane and turns the tree's clicks, right clicks and Ctrl+C
 * into commands. A right click picks the pop-up band by the type of the clicked object. Every tool
 * except "Hide" and "Attachable", and Ctrl+C too, goes through runCommand, which acts on the
 * tree's selected item under guarded. Commands open the package, project, new-project, volume and
 * copy-ID dialogs modally, or change the stored folders, projects and packages directly. The tree
 * loads once, the first time the pane is parented or shown with a projects folder set.
 */
#include "VocaryStd/ProjectsFrm.h"

#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocarySrv/SetItem.h"
#include "VocaryUI/ProjectsView.h"
#include "VocaryUI/TreeView.h"
#include "common/KelbWin/KelbWin.h"
#include "platform/qt/Prompt.h"

#include <QKeyEvent>

namespace VocaryStd {

namespace {

// Only Ctrl with C and no other modifier counts; Ctrl+Shift+C, for example, does not.
bool isCopyKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier;
}

std::vector<BandDef> projectBands()
{
    // Tools shared by several bands are defined once; the band names are the ones View_RMouse
    // picks from the clicked object's type.
    const ToolDef attachable = attachableTool();
    const ToolDef hide = tool("Hide", "Hide");
    const ToolDef property = tool("Property", "Property...");
    const ToolDef remove = tool("Delete", "Delete");
    const ToolDef copyID = tool("CopyID", "Copy ID");
    auto band = [](const char* name, std::vector<ToolDef> tools) {
        return BandDef{QString::fromLatin1(name), QString::fromLatin1(name), BandKind::Popup, std::move(tools)};
    };
    // "Folder" has no "Hide", and "Volume" has no "Delete"; PaneFrm adds the "Blank" band after
    // these four.
    return {
        band("Project", {tool("NewPublish", "New Publish..."), copyID, separator(), remove, property, separator(),
                         attachable, hide}),
        band("Folder", {tool("NewFolder", "New Folder"), tool("NewProject", "New Project..."), separator(),
                        tool("Rename", "Rename"), remove, separator(), attachable}),
        band("Volume", {copyID, tool("Edit", "Edit"), separator(), property, separator(), attachable, hide}),
        band("Publish", {tool("Publish", "Publish"), remove, separator(), property, separator(), attachable, hide}),
    };
}

} // namespace

ProjectsFrm::ProjectsFrm() : PaneFrm(QStringLiteral("ProjectsFrm"), projectBands()), View(new VocaryUI::ProjectsView(this))
{
    setWindowTitle(QStringLiteral("Projects"));
    View->setObjectName(QStringLiteral("View"));
    // The filter lets the pane take Ctrl+C while the tree has focus.
    View->Tree->installEventFilter(this);
    click_ = View->Click.connect([this](com::Ref<com::Object> o) { View_Click(o); });
    dblClick_ = View->DblClick.connect([this](com::Ref<com::Object> o) { View_DblClick(o); });
    rMouse_ = View->RMouse.connect([this](com::Ref<com::Object> o) { View_RMouse(o); });
    // The tree reports the errors of its own handlers; the pane shows them.
    connect(View, &VocaryUI::UserControl::ErrorRaised, this, [this](int, const QString& description) {
        MsgBoxT(description.toStdU16String(), qtp::mb::Critical, u"Vocary Studio", translator());
    });
}

ProjectsFrm::~ProjectsFrm() = default;

void ProjectsFrm::Form_Load()
{
    // The guard keeps the load to one run, though event may call it on both a parent change and a
    // show.
    if (loaded_)
        return;
    loaded_ = true;
    View->putref_Projects(Projects);
    View->putref_ProjectsFolder(ProjectsFolder);
    View->Load();
    AB->band(QStringLiteral("Blank"))->tool(QStringLiteral("Attachable"))->setChecked(true);
    finishLoad();
}

bool ProjectsFrm::event(QEvent* event)
{
    // The pane loads when the main window first places it in a band (or when it first shows on its own).
    if ((event->type() == QEvent::ParentChange && parentWidget()) || event->type() == QEvent::Show)
        if (!loaded_ && ProjectsFolder)
            guarded(this, [this] { Form_Load(); });
    if (isCopyKey(event)) {
        // Ctrl+C on the pane itself does what the "CopyID" tool does and is not passed on.
        runCommand(QStringLiteral("CopyID"));
        return true;
    }
    return PaneFrm::event(event);
}

bool ProjectsFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C reaches the pane before the tree would copy its node's text.
    if (watched == View->Tree && isCopyKey(event)) {
        runCommand(QStringLiteral("CopyID"));
        return true;
    }
    return PaneFrm::eventFilter(watched, event);
}

void ProjectsFrm::ResizeHandling()
{
    // The client size is read in twips and turned into pixels; negative results are clamped to 0,
    // so the tree never gets a negative size.
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    View->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

void ProjectsFrm::View_Click(const com::Ref<com::Object>& o)
{
    com::Ref<com::Object> selected = o;
    // A set item's tag holds the object it stands for in the tree, and that object is what
    // SetSelect gets; any other object is passed on as clicked.
    if (auto item = com::cast<VocarySrv::SetItem>(o))
        selected = item->get_Tag().toObject();
    SetSelect(selected);
}

void ProjectsFrm::View_DblClick(const com::Ref<com::Object>& o)
{
    // Only a volume opens, in the main window's string window; other objects, or no main window,
    // are ignored.
    if (auto vol = com::cast<VocarySrv::Volume>(o))
        if (MainFrm* main = mainForm())
            main->ShowStringFrm(vol);
}

void ProjectsFrm::View_RMouse(const com::Ref<com::Object>& o)
{
    QString band;
    // A right click on no object pops up the pane's "Blank" band.
    if (!o) {
        band = QStringLiteral("Blank");
    } else if (auto folder = com::cast<VocarySrv::SetFolder>(o)) {
        band = QStringLiteral("Folder");
        // Rename and Delete are judged by the tree's selected item, not the clicked folder; both
        // are disabled for the root, so the root can be neither renamed nor purged from this menu.
        auto selected = com::cast<VocarySrv::SetFolder>(View->get_SelectedItem());
        const bool isRoot = selected && selected->get_IsRoot();
        Band* menu = AB->band(band);
        menu->tool(QStringLiteral("Rename"))->setEnabled(!isRoot);
        menu->tool(QStringLiteral("Delete"))->setEnabled(!isRoot);
    } else if (com::cast<VocarySrv::Project>(o)) {
        band = QStringLiteral("Project");
    } else if (com::cast<VocarySrv::Volume>(o)) {
        band = QStringLiteral("Volume");
    } else if (com::cast<VocarySrv::Package>(o)) {
        band = QStringLiteral("Publish");
    } else {
        // Any other object type shows no menu.
        return;
    }
    popUpBand(band);
}

void ProjectsFrm::ToolClick(Tool* tool)
{
    const QString name = tool->name();
    // These two are handled by PaneFrm against the main window; every other tool is a command on
    // the selection.
    if (name == QLatin1String("Hide") || name == QLatin1String("Attachable"))
        PaneFrm::ToolClick(tool);
    else
        runCommand(name);
}

void ProjectsFrm::runCommand(const QString& name)
{
    guarded(this, [&] {
        // Each command reads the selection when it runs, and a selection of the wrong type makes
        // it do nothing; errors are left to guarded.
        const com::Ref<com::Object> sel = View->get_SelectedItem();
        if (name == QLatin1String("Publish")) {
            if (auto package = com::cast<VocarySrv::Package>(sel))
                PublishPackage(*package, translator(), this);
        } else if (name == QLatin1String("NewPublish")) {
            NewPublish(sel);
        } else if (name == QLatin1String("Edit")) {
            if (auto vol = com::cast<VocarySrv::Volume>(sel))
                if (MainFrm* main = mainForm())
                    main->ShowStringFrm(vol);
        } else if (name == QLatin1String("NewProject")) {
            NewProject(sel);
        } else if (name == QLatin1String("CopyID")) {
            CopyID(sel);
        } else if (name == QLatin1String("Property")) {
            Property(sel);
        } else if (name == QLatin1String("Rename")) {
            View->StartLabelEdit();
        } else if (name == QLatin1String("NewFolder")) {
            NewFolder(sel);
        } else if (name == QLatin1String("Delete")) {
            Delete(sel);
        }
    });
}

void ProjectsFrm::NewPublish(const com::Ref<com::Object>& sel)
{
    auto project = com::cast<VocarySrv::Project>(sel);
    if (!project)
        return;
    PackageFrm dialog(this);
    // The package starts empty and gets the project's Packages, so PackageFrm's Insert stores it
    // there; the dialog stays open until it stores or is cancelled.
    auto package = com::make<VocarySrv::Package>();
    dialog.putref_Package(package);
    package->putref_Packages(project->get_Packages());
    dialog.showModal();
}

void ProjectsFrm::NewProject(const com::Ref<com::Object>& sel)
{
    auto folder = com::cast<VocarySrv::SetFolder>(sel);
    if (!folder)
        return;
    NewProjFrm dialog(this);
    dialog.putref_Project(com::make<VocarySrv::Project>());
    dialog.showModal();
    com::Ref<VocarySrv::Project> project = dialog.get_Project();
    // Valid after the dialog tells whether the project was stored; a cancelled or refused new
    // project leaves the tree untouched.
    if (!project->get_Valid())
        return;
    // The tree made the new project's node under the root when the project service announced it.
    VocaryUI::TreeNode* node = View->Tree->Item(project->get_GUID());
    // The node moves from the root into the folder selected when the command started, and is then
    // looked up again by GUID to be selected.
    if (auto item = node->Tag.toObjectOf<VocarySrv::SetItem>())
        item->MoveTo(folder);
    View->Tree->Select(View->Tree->Item(project->get_GUID()));
}

void ProjectsFrm::NewFolder(const com::Ref<com::Object>& sel)
{
    auto parent = com::cast<VocarySrv::SetFolder>(sel);
    if (!parent)
        return;
    auto folder = com::make<VocarySrv::SetFolder>();
    folder->put_Name(u"New Folder");
    // If Add refuses the folder, nothing is selected or edited; otherwise the label edit lets the
    // user replace "New Folder" at once.
    if (!parent->Add(folder))
        return;
    View->putref_SelectedItem(folder);
    View->StartLabelEdit();
}

void ProjectsFrm::Delete(const com::Ref<com::Object>& sel)
{
    // A folder is purged at once; only projects and packages ask first, with No as the default
    // answer.
    if (auto folder = com::cast<VocarySrv::SetFolder>(sel)) {
        folder->Purge();
        return;
    }
    auto project = com::cast<VocarySrv::Project>(sel);
    auto package = com::cast<VocarySrv::Package>(sel);
    if (!project && !package)
        return;
    if (MsgBoxT(u"Comfirm delete?", qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2, u"Question",
                translator()) != qtp::mb::Yes)
        return;
    if (project)
        project->Delete();
    else
        package->Delete();
}

void ProjectsFrm::Property(const com::Ref<com::Object>& sel)
{
    if (auto package = com::cast<VocarySrv::Package>(sel)) {
        PackageFrm dialog(this);
        dialog.putref_Package(package);
        dialog.showModal();
    } else if (auto vol = com::cast<VocarySrv::Volume>(sel)) {
        VolumeFrm dialog(this);
        dialog.putref_Volume(vol);
        dialog.showModal();
    } else if (auto project = com::cast<VocarySrv::Project>(sel)) {
        ProjectFrm dialog(this);
        dialog.putref_Project(project);
        dialog.showModal();
    }
}

void ProjectsFrm::CopyID(const com::Ref<com::Object>& sel)
{
    // The clipboard is cleared first, so any selection other than a volume or project leaves it
    // empty; the copy-ID dialog shows in both cases.
    qtp::prompts().ClipboardClear();
    if (com::cast<VocarySrv::Volume>(sel) || com::cast<VocarySrv::Project>(sel))
        qtp::prompts().ClipboardSetText(com::getProperty(*sel, u"GUID").toString());
    CopyIDFrm(this).showModal();
}

} // namespace VocaryStd
