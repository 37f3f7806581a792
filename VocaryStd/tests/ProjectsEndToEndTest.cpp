// A translator's whole road: in the studio a volume of two languages gets three translated strings, a new
// project from the projects pane takes it in, a package names a dictionary file per language, Save and
// Publish from the pane; then the forms demonstration host, started beside the published files, shows the
// translated texts and switches between the two languages from its system menu.
#include "ProjectsTestSupport.h"

#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/TabPages.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/ProjectEdit.h"
#include "VocaryUI/VolumeCheckList.h"
#include "VocaryUI/tests/ControlTestSupport.h"
#include "VocaryX/Languages.h"
#include "VocaryX/ProcessState.h"
#include "demos/VocaryFormsDemo/Form1.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"
#include "platform/locale/LangID.h"
#include "platform/qt/SystemMenu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

namespace projectstest {
namespace {

using studiotest::messages;

constexpr int32_t kChinese = 2052;

// The three strings: the demonstration form's own texts, with their German and Chinese translations.
struct Translation {
    const char16_t* native;
    const char16_t* german;
    const char16_t* chinese;
};
constexpr Translation kStrings[] = {
    {u"Check1", u"Kontrollkästchen", u"复选框"},
    {u"Frame1", u"Rahmen", u"框架"},
    {u"Command1", u"Weiter", u"继续"},
};

class ProjectsEndToEnd : public ProjectsStudioTest {
protected:
    void TearDown() override
    {
        host.reset();
        ProjectsStudioTest::TearDown();
    }

    // Picks a language in the "Languages" popup of the host's system menu, as its user would.
    void pickLanguage(QWidget& window, int32_t langID)
    {
        qtp::SystemMenu* system = qtp::SystemMenu::of(&window);
        ASSERT_TRUE(system && system->menu());
        QMenu* popup = nullptr;
        for (QAction* action : system->menu()->actions())
            if (action->text() == QStringLiteral("Languages"))
                popup = action->menu();
        ASSERT_TRUE(popup);
        com::Ref<VocaryX::Languages> languages = com::make<VocaryX::Languages>();
        for (int32_t position = 1; position <= languages->get_Count(); ++position) {
            if (languages->get_Item(position)->get_LangID() == langID) {
                popup->actions()[position - 1]->trigger();
                settle();
                return;
            }
        }
        FAIL() << "language " << langID << " is not in the popup";
    }

    void expectTexts(const char* language, const char16_t* Translation::*text)
    {
        SCOPED_TRACE(language);
        EXPECT_EQ(host->Check1->text().toStdU16String(), kStrings[0].*text);
        EXPECT_EQ(host->Frame1->title().toStdU16String(), kStrings[1].*text);
        EXPECT_EQ(host->Command1->text().toStdU16String(), kStrings[2].*text);
    }

    std::unique_ptr<VocaryFormsDemo::Form1> host;
};

TEST_F(ProjectsEndToEnd, AuthoredInTheStudioPublishedFromTheProjectsPaneAndReadByAHost)
{
    open();
    const std::filesystem::path hostFolder = std::filesystem::path(folder()) / "host";
    std::filesystem::create_directories(hostFolder / "bin");

    // A volume of German and Chinese with three strings, translated (the string grid's work, done here
    // through the volume's own objects).
    auto vol = com::make<Volume>();
    vol->put_Name(u"Demo forms");
    projtest::setLanguages(vol->get_VocaryOwner(), {kGerman, kChinese});
    ASSERT_TRUE(vol->Insert());
    for (const Translation& t : kStrings) {
        auto s = com::make<VocarySrv::TranslateString>();
        s->put_NativeString(t.native);
        ASSERT_TRUE(vol->get_TranslationTable()->Add(s));
        s->get_VocaryText()->put_Text(com::Variant(kGerman), t.german);
        s->get_VocaryText()->put_Text(com::Variant(kChinese), t.chinese);
    }
    Ref<SetFolder> volumesFolder = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder();
    if (!volumesFolder->find(vol->get_GUID())) {  // where the volumes pane keeps each volume
        auto item = com::make<VocarySrv::SetItem>();
        item->put_UniqueID(vol->get_GUID());
        item->putref_Tag(vol);
        volumesFolder->Add(item);
    }

    // A new project from the root folder's menu.
    std::u16string projectGUID;
    click(rootNode(), Qt::RightButton);
    popUp("Folder")->hide();
    script.modalHandlers.push_back([&](QDialog& d) {
        auto& dialog = shown<VocaryStd::NewProjFrm>(d);
        typeInto(dialog.Info->txtName, QStringLiteral("Demo"));
        projectGUID = dialog.Info->get_GUID();
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    command("Folder", "NewProject");
    TreeNode* projectNode = node(projectGUID);
    ASSERT_TRUE(projectNode);
    auto project = com::cast<Project>(view().get_SelectedItem());
    ASSERT_TRUE(project);

    // The volume ticked in the project's dialog.
    click(projectNode, Qt::RightButton);
    popUp("Project")->hide();
    script.modalHandlers.push_back([&](QDialog& d) {
        auto& dialog = shown<VocaryStd::ProjectFrm>(d);
        dialog.Tabs->SelectTab(QStringLiteral("VolumeList"));
        uitest::clickCheckBox(dialog.VolumeList->List, dialog.VolumeList->List->Item(vol->get_GUID()));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    command("Project", "Property");
    ASSERT_TRUE(node(projectGUID + u"_" + vol->get_GUID()));

    // A package with a file per language, German and Chinese ticked, nothing else.
    const std::u16string fileTemplate = com::fromUtf8((hostFolder / "Demo[LangID].txt").string());
    click(node(projectGUID), Qt::RightButton);
    popUp("Project")->hide();
    script.modalHandlers.push_back([&](QDialog& d) {
        auto& dialog = shown<VocaryStd::PackageFrm>(d);
        QWidget* editor = dialog.editorWidget();
        typeInto(editor->findChild<QLineEdit*>(QStringLiteral("txtName")), QStringLiteral("Demo files"));
        typeInto(editor->findChild<QLineEdit*>(QStringLiteral("txtPath")), QString::fromStdU16String(fileTemplate));
        dialog.Tabs->SelectTab(QStringLiteral("Languages"));
        VocaryUI::ListView* list = dialog.LangList->List;
        for (int row = 1; row <= list->Count(); ++row) {
            const std::u16string key = list->Row(row)->Key();
            const bool wanted = key == uitest::catalogue(kGerman)->get_Key() ||
                                key == uitest::catalogue(kChinese)->get_Key();
            if (list->Row(row)->Checked() != wanted)
                uitest::clickCheckBox(list, list->Row(row));
        }
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    command("Project", "NewPublish");
    ASSERT_EQ(project->get_Packages()->get_Count(), 1);
    Ref<Package> package = project->get_Packages()->get_Item(com::Variant(int32_t(1)));
    std::vector<int32_t> published = languagesOf(rowOf(package));
    std::sort(published.begin(), published.end());
    EXPECT_EQ(published, (std::vector<int32_t>{kGerman, kChinese}));

    // Save, then publish from the package's menu.
    main->RunTool(QStringLiteral("Save"));
    EXPECT_FALSE(vol->get_DataChanged());
    click(node(package->get_GUID()), Qt::RightButton);
    popUp("Publish")->hide();
    command("Publish", "Publish");
    EXPECT_EQ(messages(script), (std::vector<std::u16string>{u"Publish OK!"}));
    ASSERT_TRUE(std::filesystem::exists(hostFolder / "Demo7.txt"));
    ASSERT_TRUE(std::filesystem::exists(hostFolder / "Demo2052.txt"));

    // The studio ends; the host starts beside the published files, its user speaking German.
    main.reset();
    settle();
    VocaryX::ProcessState::instance().reset();
    VocaryX::ProcessState::instance().spy().setConnector(nullptr);
    locale::setUserDefaultLangID(0x0407);
    locale::setThreadLangID(0x0407);
    // The host creates the run-time component by its class.
    const void* component = reinterpret_cast<const void*>(&VocaryX::ProcessState::instance);
    ASSERT_TRUE(com::registerLibrary(VocaryX::tlb::kLibrary, {com::modulePathOf(component)}));
    host = std::make_unique<VocaryFormsDemo::Form1>((hostFolder / "bin").string());
    host->show();
    settle();
    expectTexts("German at start", &Translation::german);
    pickLanguage(*host, kChinese);
    expectTexts("Chinese", &Translation::chinese);
    pickLanguage(*host, kGerman);
    expectTexts("German again", &Translation::german);
}

} // namespace
} // namespace projectstest
