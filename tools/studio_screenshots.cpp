// studio-screenshots: pictures of the studio without a user. It runs the studio's own windows from the
// studio's library over the studio's staged folder and saves a picture of its main window (and of its tip,
// about, new-volume and new-project dialogs) in each language of its dictionary, one of its volumes pane,
// tools pane and restore dialog over sample volumes, a string window as it opens and one with the string
// pane, each in two languages, the menu a right click on a project opens, and one of its spy, property and
// message panes watching the first host that runs beside it, then quits.
//
// Usage: studio-screenshots STUDIO_FOLDER OUT_FOLDER   (tools/screenshots runs it under Xvfb)
#include "tools/ScreenshotData.h"

#include "VocaryStd/AboutFrm.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/ProjectsFrm.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/SpyFrm.h"
#include "VocaryStd/SpyKind.h"
#include "VocaryStd/SpyView.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/StudioSession.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryStd/VolumesFrm.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/TransTable.h"
#include "VocaryUI/ProjectsView.h"
#include "VocaryUI/VolumesView.h"
#include "platform/qt/Prompt.h"
#include "platform/qt/WindowPicture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

void settle()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

bool saveDialog(VocaryStd::StudioDialog& dialog, const QDir& into, const QString& stem)
{
    dialog.show();
    settle();
    const bool saved = qtp::windowPicture(dialog).save(into.filePath(stem + QStringLiteral(".png")));
    dialog.hide();
    return saved;
}

// The tools pane in front of the work space.
bool saveToolsPicture(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::Band* workSpace = form.bar().band(QStringLiteral("WorkSpace"));
    workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Tools")));
    settle();
    return qtp::windowPicture(form).save(into.filePath(QStringLiteral("VocaryStd-tools.png")));
}

// The restore dialog after choosing a backup of the sample volumes.
bool saveRestorePicture(VocaryStd::MainFrm& form, const QDir& into, qtp::ScriptedPrompt& prompts)
{
    QTemporaryDir folder;
    const std::u16string file = folder.filePath(QStringLiteral("Weekly.vbk")).toStdU16String();
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    // 14 December 2024, noon.
    if (!helper->Backup(helper->get_SystemVolumes()->Clone(), file, {u"Weekly", u"Before the release", 45640.5}))
        return false;
    VocaryStd::RestoreFrm dialog(&form);
    prompts.textAnswers.push_back(file);
    prompts.msgBoxAnswers = {qtp::mb::OK, qtp::mb::Yes};
    dialog.btnSelectBackup->click();
    return saveDialog(dialog, into, QStringLiteral("VocaryStd-RestoreFrm"));
}

// The first host beside the studio (a process with a translator that is not the studio's own), waited for
// a few seconds; null when none shows.
QTreeWidgetItem* waitForHost(VocaryStd::SpyView& view)
{
    const QString studio = QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QTreeWidgetItem* root = view.root();
        for (int i = 0; root && i < root->childCount(); ++i) {
            QTreeWidgetItem* process = root->child(i);
            if (!process->text(0).endsWith(studio) && process->childCount() > 1)
                return process;
        }
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return nullptr;
}

// The spy pane with a host's translator selected: its answers in the property pane, its log below.
bool saveSpyPicture(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::Band* workSpace = form.bar().band(QStringLiteral("WorkSpace"));
    workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Spy")));
    VocaryStd::SpyView& view = *form.spyFrm()->view();
    QTreeWidgetItem* process = waitForHost(view);
    if (!process)
        return false;
    QTreeWidgetItem* selected = process;
    for (int i = 0; i < process->childCount(); ++i)
        if (VocaryStd::spyKindOf(view.tagOf(process->child(i))) == VocaryStd::SpyKind::Translator)
            selected = process->child(i);
    process->setExpanded(true);
    view.tree()->setCurrentItem(selected);
    form.spyFrm()->View_Click(view.tagOf(selected));
    settle();
    return qtp::windowPicture(form).save(into.filePath(QStringLiteral("VocaryStd-spy.png")));
}

// The projects pane in front of the work space, its sample projects in their folders, every node open.
bool saveProjectsPicture(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::Band* workSpace = form.bar().band(QStringLiteral("WorkSpace"));
    workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Projects")));
    form.projectsFrm()->View->Tree->expandAll();
    settle();
    return qtp::windowPicture(form).save(into.filePath(QStringLiteral("VocaryStd-projects.png")));
}

// The volumes pane with the sample volumes in their folders, every folder open and one volume selected.
bool saveVolumesPicture(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::Band* workSpace = form.bar().band(QStringLiteral("WorkSpace"));
    workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Volumes")));
    VocaryUI::TreeView* tree = form.volumesFrm()->View->Tree;
    tree->expandAll();
    if (VocaryUI::TreeNode* root = tree->FirstNode(); root && root->childCount() > 0) {
        QTreeWidgetItem* first = root->child(0);
        tree->Select(static_cast<VocaryUI::TreeNode*>(first->childCount() > 0 ? first->child(0) : first));
    }
    settle();
    return qtp::windowPicture(form).save(into.filePath(QStringLiteral("VocaryStd-volumes.png")));
}

// The main window in English and in German (stem, the language id, ".png"), then in English again; the
// number of pictures that could not be saved.
int saveInEnglishAndGerman(VocaryStd::MainFrm& form, const QDir& into, const QString& stem)
{
    int failed = 0;
    for (int langID : {1033, 1031}) {
        form.languages().put_UserLanguage(langID);
        settle();
        failed += !qtp::windowPicture(form).save(into.filePath(stem + QString::number(langID) + QStringLiteral(".png")));
    }
    form.languages().put_UserLanguage(1033);
    return failed;
}

// A string window of a sample volume, one string selected and shown in German in the string pane, in
// English and in German.
int saveStringPictures(VocaryStd::MainFrm& form, const QDir& into)
{
    com::Ref<VocarySrv::Volume> vol = VocaryStd::screenshotStringsVolume();
    VocaryStd::VolumeStringFrm* window = form.ShowStringFrm(vol);
    window->parentWidget()->showMaximized();
    com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
    if (com::Ref<VocarySrv::TranslateString> str = table->get_Item(com::Variant(int32_t(2)))) {
        window->putref_SelectedString(str);
        form.stringFrm()->putref_SelectedString(str);
        form.stringFrm()->putref_SelectedLanguage(KelbVocary::SystemLanguages()->ItemByID(7));
    }
    const int failed = saveInEnglishAndGerman(form, into, QStringLiteral("VocaryStd-strings-"));
    window->parentWidget()->close();
    settle();
    return failed;
}

// A string window as it opens, neither maximised nor arranged, in English and in German.
int saveNewStringWindowPictures(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::VolumeStringFrm* window = form.ShowStringFrm(VocaryStd::screenshotStringsVolume());
    const int failed = saveInEnglishAndGerman(form, into, QStringLiteral("VocaryStd-strings-new-"));
    window->parentWidget()->close();
    settle();
    return failed;
}

// The projects pane right after a right click on a project: the menus that show, over the main window.
bool saveProjectMenuPicture(VocaryStd::MainFrm& form, const QDir& into)
{
    VocaryStd::Band* workSpace = form.bar().band(QStringLiteral("WorkSpace"));
    workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Projects")));
    VocaryUI::TreeView* tree = form.projectsFrm()->View->Tree;
    tree->expandAll();
    settle();
    VocaryUI::TreeNode* root = tree->FirstNode();
    if (!root || root->childCount() == 0)
        return false;
    QWidget* viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(root->child(0)).center();
    const QPoint global = viewport->mapToGlobal(at);
    QCursor::setPos(global);
    // A right click as the window system delivers it: the press, the context menu event, the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(viewport, &menu);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    settle();

    QImage picture = qtp::windowPicture(form);
    const int strip = picture.height() - form.height();  // the caption above the window's contents
    const QPoint origin = form.mapToGlobal(QPoint(0, 0)) - QPoint(0, strip);
    QPainter painter(&picture);
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<QMenu*>(shown); popup && popup->isVisible()) {
            painter.drawPixmap(popup->pos() - origin, popup->grab());
            popup->hide();
        }
    }
    painter.end();
    return picture.save(into.filePath(QStringLiteral("VocaryStd-projects-menu.png")));
}

int takeScreenshots(const QString& folder)
{
    qtp::ScriptedPrompt prompts;  // no modal window may wait for a user here
    if (VocaryStd::StartUp() != VocaryStd::StartUpResult::Run)
        return 1;
    QDir().mkpath(folder);
    const QDir into(folder);
    VocaryStd::MainFrm form;
    form.resize(1180, 780);
    VocaryStd::seedScreenshotData();
    form.show();
    int failed = 0;
    for (int langID : {1033, 1031, 2052}) {
        form.languages().put_UserLanguage(langID);
        settle();
        const QString stem = QStringLiteral("VocaryStd-") + QString::number(langID);
        failed += !qtp::windowPicture(form).save(into.filePath(stem + QStringLiteral(".png")));
        VocaryStd::TipFrm tip(&form, true);
        failed += !saveDialog(tip, into, stem + QStringLiteral("-TipFrm"));
        VocaryStd::AboutFrm about(&form);
        failed += !saveDialog(about, into, stem + QStringLiteral("-AboutFrm"));
        VocaryStd::NewVolFrm newVolume(&form);
        newVolume.putref_Volume(com::make<VocarySrv::Volume>());
        failed += !saveDialog(newVolume, into, stem + QStringLiteral("-NewVolFrm"));
        VocaryStd::NewProjFrm newProject(&form);
        newProject.putref_Project(com::make<VocarySrv::Project>());
        newProject.showModal();  // answered by the script: the dialog loads its project
        failed += !saveDialog(newProject, into, stem + QStringLiteral("-NewProjFrm"));
    }
    form.languages().put_UserLanguage(1033);
    settle();
    failed += !saveVolumesPicture(form, into);
    failed += saveNewStringWindowPictures(form, into);
    failed += saveStringPictures(form, into);
    failed += !saveProjectMenuPicture(form, into);
    failed += !saveProjectsPicture(form, into);
    failed += !saveToolsPicture(form, into);
    failed += !saveRestorePicture(form, into, prompts);
    if (!saveSpyPicture(form, into))
        std::fprintf(stderr, "no host beside the studio: no picture of its spy pane\n");
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocary Studio"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves pictures of the studio in each language, then quits."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("studio"),
                                 QStringLiteral("The studio's folder: its dictionaries, database and configuration."));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder the pictures go into."));
    parser.process(app);
    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 2)
        parser.showHelp(1);

    // The studio's files are those of the staged studio, not of this program's folder.
    VocaryStd::setStudioFolder(QDir(folders[0]).absolutePath().toStdU16String());
    VocaryStd::StudioSession session;
    VocaryStd::SpyFrm::ReachSpyServer();
    return takeScreenshots(folders[1]);
}
