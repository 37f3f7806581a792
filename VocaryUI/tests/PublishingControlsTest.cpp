// DictFileEdit and PublishList: the package editor's Changed and Locked, Query and Archive and its creation
// by ProgID; the package list following a project's stored packages, its clicks and the right button.
#include "ControlTestSupport.h"

#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocaryUI/DictFileEdit.h"
#include "VocaryUI/PublishList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace uitest {
namespace {

using VocaryUI::DictFileEdit;
using VocaryUI::PublishList;

// Builds a package that is not attached to any Packages collection, so changing it announces
// nothing to a list until `stored` attaches and inserts it.
com::Ref<VocarySrv::Package> package(const char16_t* name, const char16_t* file, const char16_t* description)
{
    auto pak = com::make<VocarySrv::Package>();
    pak->put_Name(name);
    pak->put_File(file);
    pak->put_Description(description);
    return pak;
}

class DictFileEditTest : public ControlTest {
protected:
    DictFileEdit* edit = nullptr;
    // `edit` stays null until this runs, so each test calls `make` before touching the control.
    void make() { edit = place<DictFileEdit>(400, 200); }
};

TEST_F(DictFileEditTest, SettingThePackageLeavesChangedFalseAndTheFirstEditSetsIt)
{
    make();
    auto pak = package(u"Demo", u"\\..\\Demo[LangID].txt", u"All demos");
    edit->putref_Package(pak);
    EXPECT_EQ(edit->get_PublishName(), u"Demo");
    EXPECT_EQ(edit->get_Path(), u"\\..\\Demo[LangID].txt");
    EXPECT_EQ(edit->get_Description(), u"All demos");
    EXPECT_FALSE(edit->Changed);
    EXPECT_FALSE(edit->Locked);

    // No key is sent to `edit` beforehand, so this single keystroke into the path box is the first
    // edit after `putref_Package`, and it alone turns Changed on.
    QTest::keyClick(edit->txtPath, Qt::Key_X);
    EXPECT_TRUE(edit->Changed);
}

TEST_F(DictFileEditTest, LockedKeepsEditsFromCountingAndADirectQueryClearsChanged)
{
    make();
    auto pak = package(u"Demo", u"a[LangID].txt", u"");
    edit->putref_Package(pak);
    // Locked is set after the package is in place, so the keystroke below goes into the
    // description box without setting Changed.
    edit->Locked = true;
    QTest::keyClick(edit->txtDescription, Qt::Key_Q);
    EXPECT_FALSE(edit->Changed);

    // Unlocked, a Query fills the boxes (which counts as edits) and then clears Changed and Locked.
    edit->Locked = false;
    // The package's description is empty, so the "q" typed while locked is replaced by the empty
    // text; Changed is still false after the refill.
    edit->Query();
    EXPECT_FALSE(edit->Changed);
    EXPECT_EQ(edit->get_Description(), u"");
}

TEST_F(DictFileEditTest, ArchiveWritesTheBoxesIntoThePackageAsTheyStand)
{
    make();
    auto pak = package(u"Old", u"old[LangID].txt", u"old");
    edit->putref_Package(pak);
    edit->put_Path(u"\\..\\Demo[LangID].txt");
    edit->put_PublishName(u" New ");
    edit->put_Description(u"two\nlines");
    // Nothing is trimmed or normalised: the leading and trailing spaces of " New " and the line
    // break reach the package unchanged.
    edit->Archive();
    EXPECT_EQ(pak->get_File(), u"\\..\\Demo[LangID].txt");
    EXPECT_EQ(pak->get_Name(), u" New ");
    EXPECT_EQ(pak->get_Description(), u"two\nlines");
}

TEST_F(DictFileEditTest, WithoutAPackageQueryAndArchiveFail)
{
    make();
    // Each method is called by name through late binding; with no package set, each must throw a
    // `com::Error` carrying the number the test expects.
    for (const char16_t* method : {u"Query", u"Archive"}) {
        try {
            com::callMethod(*edit, method);
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), 91);
        }
    }
}

TEST_F(DictFileEditTest, EachChildReachesTo200TwipsBeforeTheRightEdge)
{
    // The caption text is set before the control exists; the check below shows the created label
    // took it.
    studioText("lblPath.Caption", "Pfad");
    make();
    edit->putref_Package(package(u"A", u"[LangID]", u""));
    EXPECT_EQ(edit->lblPath->text(), "Pfad");
    edit->resize(500, 200);
    // 200 twips at 96 dpi is 200 * 96 / 1440 = 19200 / 1440, which integer division makes 13; the
    // tolerance of 1 below absorbs the rounding.
    const int margin = 200 * 96 / 1440;  // 13 pixels at 96 dpi
    for (QWidget* child : {static_cast<QWidget*>(edit->txtName), static_cast<QWidget*>(edit->lblDescription),
                           static_cast<QWidget*>(edit->txtDescription)})
        EXPECT_NEAR(child->x() + child->width(), 500 - margin, 1) << child->objectName().toStdString();
}

TEST_F(DictFileEditTest, TheStudioDrivesItByDispatchIdOnly)
{
    make();
    auto pak = package(u"Demo", u"d[LangID].txt", u"x");
    // The package goes in by reference and must come back as the same object; the id read next
    // stays false until the put below renames the package through the dispatch interface.
    latePutRef(*edit, 0x68030003, com::Variant(pak));
    EXPECT_EQ(lateGet(*edit, 0x68030003).obj(), com::Ref<com::Object>(pak));
    EXPECT_FALSE(lateGet(*edit, 0x40030000).toBool());
    latePut(*edit, 0x68030002, com::Variant(u"Renamed"));
    EXPECT_TRUE(lateGet(*edit, 0x40030000).toBool());
    latePut(*edit, 0x40030001, true);
    EXPECT_TRUE(lateGet(*edit, 0x40030001).toBool());
    latePut(*edit, 0x68030001, com::Variant(u"p[HexLangID].txt"));
    EXPECT_EQ(lateGet(*edit, 0x68030001).toString(), u"p[HexLangID].txt");
    // The name and path set through dispatch ids are in the package only after this call.
    lateCall(*edit, 0x60030005);
    EXPECT_EQ(pak->get_Name(), u"Renamed");
    EXPECT_EQ(pak->get_File(), u"p[HexLangID].txt");
    lateCall(*edit, 0x60030004);
    EXPECT_FALSE(lateGet(*edit, 0x40030001).toBool());
    EXPECT_EQ(lateGet(*edit, 0x68030000).toString(), u"x");
    // Only checks that calling this id does not throw.
    lateCall(*edit, 0x60030009);
}

// A project database of the test's own, so that packages are stored and announce their changes.
class PublishListTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        project = com::make<VocarySrv::Project>();
        project->put_Name(u"Demo project");
        // `ASSERT_TRUE` ends `SetUp` here if the project cannot be stored, so no list is placed
        // for an unstored project.
        ASSERT_TRUE(project->Insert());
        list = place<PublishList>(300, 200);
        // The connections are held in `ScopedConnection` members, so every handler stays connected
        // for the whole test.
        events = list->RMouse.connect([this](com::Ref<VocarySrv::Package> p) { log.add("RMouse " + nameOf(p)); });
        dbl = list->DblClick.connect([this](com::Ref<VocarySrv::Package> p) { log.add("DblClick " + nameOf(p)); });
        click = list->ItemClick.connect([this](com::Ref<VocarySrv::Package> p) { log.add("ItemClick " + nameOf(p)); });
    }
    // A null package is logged as "nothing", which is what a right click below the last row
    // reports.
    static std::string nameOf(const com::Ref<VocarySrv::Package>& p) { return p ? utf8(p->get_Name()) : "nothing"; }

    com::Ref<VocarySrv::Package> stored(const char16_t* name)
    {
        auto pak = package(name, u"out/[LangID].txt", u"");
        // The package joins the project's collection before `Insert`, so a list bound to that
        // collection hears of the new package.
        pak->putref_Packages(project->get_Packages());
        EXPECT_TRUE(pak->Insert());
        return pak;
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> texts;
        // Rows are numbered from 1 to `Count` inclusive.
        for (int i = 1; i <= list->List->Count(); ++i)
            texts.push_back(utf8(list->List->Row(i)->Text()));
        return texts;
    }
    // Centre of the row's rectangle in viewport coordinates, which is what clicks on the viewport
    // below expect.
    QPoint rowPoint(int index) { return list->List->visualItemRect(list->List->Row(index)).center(); }

    com::Ref<VocarySrv::Project> project;
    PublishList* list = nullptr;
    EventLog log;
    com::ScopedConnection events, dbl, click;
    // Built with the fixture, so it already exists when `SetUp` inserts the project.
    ProjectDatabase database;
};

TEST_F(PublishListTest, FollowsTheProjectsPackages)
{
    com::Ref<VocarySrv::Package> first = stored(u"First");
    // First was stored before the list was bound, so it comes from the initial fill; Second below
    // arrives only through the collection's events.
    list->putref_Packages(project->get_Packages());
    EXPECT_EQ(rows(), std::vector<std::string>{"First"});
    EXPECT_EQ(list->List->Row(1)->Key(), first->get_UniqueID());

    com::Ref<VocarySrv::Package> second = stored(u"Second");
    EXPECT_EQ(rows(), (std::vector<std::string>{"First", "Second"}));
    first->put_Name(u"Renamed");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Renamed", "Second"}));
    ASSERT_TRUE(first->Delete());
    EXPECT_EQ(rows(), std::vector<std::string>{"Second"});
}

// A package's row goes into the list bare and takes its text and picture after: the view reads the picture
// from the row and hears that it came.
TEST_F(PublishListTest, APackageRowShowsThePublishPicture)
{
    list->putref_Packages(project->get_Packages());
    // Connected before the package is stored, so the row's later change of picture is recorded.
    std::vector<std::pair<QModelIndex, QList<int>>> changes;
    QObject::connect(list->List->model(), &QAbstractItemModel::dataChanged,
                     [&changes](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         changes.emplace_back(from, roles);
                     });
    stored(u"First");
    ASSERT_EQ(list->List->Count(), 1);

    const QModelIndex cell = list->List->model()->index(0, 0);
    const QIcon shown = list->List->model()->data(cell, Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(shown.cacheKey(), list->Img16.Icon(u"Publish").cacheKey());
    EXPECT_EQ(list->List->Row(1)->icon(0).cacheKey(), shown.cacheKey());
    const bool pictureAnnounced = std::any_of(changes.begin(), changes.end(), [&cell](const auto& change) {
        // An empty roles list in `dataChanged` means every role of the cell changed, which also
        // covers the picture.
        return change.first == cell && (change.second.isEmpty() || change.second.contains(Qt::DecorationRole));
    });
    EXPECT_TRUE(pictureAnnounced);
}

TEST_F(PublishListTest, AnUpdateForAPackageWithoutARowIsReportedAndTheListStaysUsable)
{
    list->putref_Packages(project->get_Packages());
    com::Ref<VocarySrv::Package> pak = stored(u"Shown");
    // The row is removed behind the list's back, so the rename below finds no row to update.
    list->List->RemoveRow(list->List->Row(1));
    std::vector<int> errors;
    QObject::connect(list, &VocaryUI::UserControl::ErrorRaised, [&errors](int number, const QString&) {
        errors.push_back(number);
    });
    pak->put_Name(u"Gone");
    // Exactly one error is raised, carrying the number the test expects.
    EXPECT_EQ(errors, std::vector<int>{35601});
    // After the error, a new package still gets its row, and it is the only row left.
    stored(u"Next");
    EXPECT_EQ(rows(), std::vector<std::string>{"Next"});

    // Without a listener the owner sees a message box.
    QObject::disconnect(list, &VocaryUI::UserControl::ErrorRaised, nullptr, nullptr);
    pak->put_Name(u"Again");
    // With no `ErrorRaised` handler, the error goes to a single message box titled with the
    // control's name.
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, u"PublishList");
}

TEST_F(PublishListTest, ClicksDoubleClicksAndTheRightButton)
{
    stored(u"First");
    stored(u"Second");
    list->putref_Packages(project->get_Packages());

    QTest::mouseClick(list->List->viewport(), Qt::LeftButton, {}, rowPoint(2));
    EXPECT_EQ(list->get_SelectedItem()->get_Name(), u"Second");
    // The double click lands on row 1, so First becomes the selection that the right click below
    // keeps.
    doubleClickAt(list->List, rowPoint(1));
    EXPECT_EQ(log.count("ItemClick Second"), 1u);
    EXPECT_EQ(log.count("DblClick First"), 1u);

    // The right button below the last row reports nothing under it and keeps the selection.
    log.clear();
    // Three pixels above the bottom of a 200-pixel list with two rows; the `ASSERT` confirms that
    // no row is under this point.
    const QPoint below(20, list->List->viewport()->height() - 3);
    ASSERT_EQ(list->List->itemAt(below), nullptr);
    QTest::mouseClick(list->List->viewport(), Qt::RightButton, {}, below);
    EXPECT_EQ(log.lines, std::vector<std::string>{"RMouse nothing"});
    EXPECT_EQ(list->get_SelectedItem()->get_Name(), u"First");
    // On a row it selects the row first.
    log.clear();
    QTest::mouseClick(list->List->viewport(), Qt::RightButton, {}, rowPoint(2));
    EXPECT_EQ(log.lines, std::vector<std::string>{"RMouse Second"});
    EXPECT_EQ(list->get_SelectedItem()->get_Name(), u"Second");
}

TEST_F(PublishListTest, TheStudioDrivesItByDispatchIdOnly)
{
    stored(u"Only");
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*list, late);
    latePutRef(*list, 0x68030000, com::Variant(project->get_Packages()));
    EXPECT_EQ(lateGet(*list, 0x68030000).obj(), com::Ref<com::Object>(project->get_Packages()));
    // Reads null before any row is selected.
    EXPECT_TRUE(lateGet(*list, 0x68030001).obj() == nullptr);
    list->List->Select(list->List->Row(1));
    // Once the row is selected, the object returned late is the package, read back through its
    // "Name" property.
    EXPECT_EQ(com::getProperty(*lateGet(*list, 0x68030001).obj(), u"Name").toString(), u"Only");
    lateCall(*list, 0x60030002);
    EXPECT_EQ(rows(), std::vector<std::string>{"Only"});
    QTest::mouseClick(list->List->viewport(), Qt::LeftButton, {}, rowPoint(1));
    // Of the click, only this one late event reaches the sink, and it carries an object.
    EXPECT_EQ(late.lines, std::vector<std::string>{"event 3 object"});
}

} // namespace
} // namespace uitest
