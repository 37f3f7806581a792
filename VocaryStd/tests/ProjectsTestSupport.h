// What the tests of the projects pane and its dialogs share: a studio whose class registry knows the control
// library (the package editor is made by its ProgID), tips switched off, small makers of stored volumes,
// projects and packages, and a look at the rows the database holds.
#pragma once

#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/ProjectsFrm.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/tests/ProjectFixture.h"
#include "VocaryUI/ProjectsView.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace projectstest {

using com::Ref;
using projtest::kEnglish;
using projtest::kFrench;
using projtest::kGerman;
using VocarySrv::Package;
using VocarySrv::Project;
using VocarySrv::SetFolder;
using VocarySrv::Volume;
using VocaryUI::TreeNode;

class ProjectsStudioTest : public studiotest::StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        writeFile("/VocaryStd.cfg", "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Configure>");
        studiotest::registerControlLibrary();
    }
    void TearDown() override
    {
        main.reset();
        StudioTest::TearDown();
    }

    // Opens the studio (which opens the database: the makers below need it).
    void open()
    {
        main = openStudio();
        ASSERT_TRUE(main);
        main->ShowFrm(&pane(), true);  // the projects tab in front
        settle();
    }
    VocaryStd::ProjectsFrm& pane() const { return *main->projectsFrm(); }
    VocaryUI::ProjectsView& view() const { return *pane().View; }
    Ref<SetFolder> rootFolder() const { return view().get_ProjectsFolder(); }

    TreeNode* node(const std::u16string& key) const { return view().Tree->Find(key); }
    TreeNode* nodeOf(const Ref<Project>& prj) const { return node(prj->get_GUID()); }
    TreeNode* rootNode() const { return static_cast<TreeNode*>(view().Tree->topLevelItem(0)); }
    QPoint at(TreeNode* n) const
    {
        view().Tree->scrollToItem(n);
        return view().Tree->visualItemRect(n).center();
    }
    void click(TreeNode* n, Qt::MouseButton button = Qt::LeftButton) const
    {
        if (button == Qt::RightButton)
            studiotest::rightClick(view().Tree->viewport(), at(n));
        else
            QTest::mouseClick(view().Tree->viewport(), button, {}, at(n));
    }
    // Runs a command of the pane's bands as a click on its tool would.
    void command(const char* band, const char* tool) const
    {
        pane().bar().band(QString::fromLatin1(band))->tool(QString::fromLatin1(tool))->click();
    }
    QMenu* popUp(const char* band) const { return pane().bar().band(QString::fromLatin1(band))->menu(); }

    Ref<SetFolder> addFolder(const std::u16string& name, const Ref<SetFolder>& parent) const
    {
        auto folder = com::make<SetFolder>();
        folder->put_Name(name);
        EXPECT_TRUE(parent->Add(folder));
        return folder;
    }

    // The project's row as the database holds it, read into an object of its own.
    static Ref<Project> rowOf(const Ref<Project>& prj)
    {
        auto row = com::make<Project>();
        row->put_GUID(prj->get_GUID());
        return row->Query() ? row : nullptr;
    }
    static Ref<Package> rowOf(const Ref<Package>& pak)
    {
        auto row = com::make<Package>();
        row->put_GUID(pak->get_GUID());
        auto holder = com::make<VocarySrv::Packages>();  // the package links to its collection weakly
        row->putref_Packages(holder);
        return row->Query() ? row : nullptr;
    }
    static std::vector<int32_t> languagesOf(const Ref<Package>& pak)
    {
        std::vector<int32_t> ids;
        for (const auto& l : pak->get_VocaryOwner()->get_Languages()->snapshot())
            ids.push_back(l->get_LangID());
        return ids;
    }

    // The open label editor of the tree (closed ones linger until the event loop deletes them).
    QLineEdit* openEditor() const
    {
        for (QLineEdit* editor : view().Tree->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Shows a dialog that the script was asked to show modally, so the test can click in it.
    template <class Dialog>
    static Dialog& shown(QDialog& d)
    {
        auto& dialog = dynamic_cast<Dialog&>(d);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        return dialog;
    }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

} // namespace projectstest
