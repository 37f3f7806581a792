// The spy pane: the tree of a registry's hosts, kept in step with its events, the poll and its guard, the
// queries a selection sends, the pop-ups of a right click, and a studio that no spy server answers.
#include "SpyTestSupport.h"

#include "VocaryStd/MessageFrm.h"
#include "VocaryStd/MessageList.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/PropertyList.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/SpyView.h"
#include "VocarySrv/Project.h"
#include "platform/com/Error.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Errors.h"

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using com::Variant;
using Lines = std::vector<std::string>;
using VocaryStd::SpyFrm;
using VocaryStd::SpyView;

// The tree as indented "text" lines, "*" marking active nodes.
Lines treeOf(const SpyView& view)
{
    // Walks the tree depth first, children in their shown order, so an expected list also checks
    // the order of nodes and not only their presence.
    Lines lines;
    // The walk goes through std::function because a lambda cannot name itself to recurse.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
        // Each depth indents two spaces, and an active node gets " *": a translator at depth 2
        // named Form1 with volume {FORM1} becomes "    Form1:{FORM1} *".
        lines.push_back(std::string(size_t(depth) * 2, ' ') + node->text(0).toStdString() +
                        (SpyView::activeMark(node) ? " *" : ""));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    // Every top-level item is walked, not only the "Processes" root, so a stray top-level node
    // would show up in the lines too.
    for (int i = 0; i < view.tree()->topLevelItemCount(); ++i)
        walk(view.tree()->topLevelItem(i), 0);
    return lines;
}

// Lists the property pane's rows as "name=value" from columns 0 and 1, e.g. "Alive=True".
Lines rowsOf(const VocaryStd::PropertyList& list)
{
    Lines rows;
    for (int i = 0; i < list.list()->topLevelItemCount(); ++i)
        rows.push_back(list.list()->topLevelItem(i)->text(0).toStdString() + "=" +
                       list.list()->topLevelItem(i)->text(1).toStdString());
    return rows;
}

class SpyPaneTest : public studiotest::SpyStudioTest {
protected:
    // These accessors dereference main, so each test asserts that openStudio gave a studio before
    // it uses them.
    SpyFrm& pane() const { return *main->spyFrm(); }
    SpyView& view() const { return *pane().view(); }
    Lines properties() const { return rowsOf(*main->propertyFrm()->list()); }

    // A stored project that the dictionary names, and a right click on the dictionary (its pop-up closed
    // again); null when the project cannot be stored.
    com::Ref<VocarySrv::Project> rightClickOfAStoredProjectsDictionary(const com::Ref<VocarySpy::AppDictionary>& dictionary)
    {
        // The project is made and inserted before the dictionary names it, so the right click can
        // find the project through its GUID.
        auto project = com::make<VocarySrv::Project>();
        project->put_Name(u"Demo");
        // A failed Insert gives null, and both callers ASSERT_TRUE the result before they go on.
        if (!project->Insert())
            return nullptr;
        // The pop-up remembers this GUID as the pane's selected key, which the AddPublish test
        // checks.
        dictionary->put_ProjectGUID(project->get_GUID());
        pane().View_RMouse(dictionary);
        // Hiding the pop-up makes later isVisible checks and tool clicks start from a closed menu.
        pane().bar().band(QStringLiteral("AppDictionary"))->menu()->hide();
        return project;
    }
};

// Besides the order, the expected tree shows how node texts are made: a process as Name:PID, a
// dictionary as Name:ProjectGUID, a translator as Name:VolumeGUID, and "<NoName>" for an empty
// name.
TEST_F(SpyPaneTest, TheTreeShowsEachHostWithItsDictionariesBeforeItsTranslators)
{
    auto named = host(u"Demo", 4321);
    auto translator = named->CreateAppTranslator();  // made first, listed after the dictionaries
    translator->put_Name(u"Form1");
    translator->put_VolumeGUID(u"{FORM1}");
    // No name and no GUID: this dictionary shows as the bare "<NoName>".
    auto bare = named->CreateAppDictionary();
    auto dictionary = named->CreateAppDictionary();
    dictionary->put_Name(u"main");
    dictionary->put_ProjectGUID(u"{4473FF5F-8212-4E95-9800-81B784D7356F}");
    auto nameless = host(u"", 1234);
    nameless->CreateAppTranslator();
    // Only the process loses its star; its translator stays marked active, as "    <NoName> *"
    // under "<NoName>:1234" shows.
    nameless->put_Active(false);

    main = openStudio();
    ASSERT_TRUE(main);
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Demo:4321 *", "    <NoName> *",
                                     "    main:{4473FF5F-8212-4E95-9800-81B784D7356F} *", "    Form1:{FORM1} *",
                                     "  <NoName>:1234", "    <NoName> *"}));
    EXPECT_TRUE(view().root()->isExpanded());
    // nodeOf finds a node by the object's UniqueID, and tagOf gives back the very object that node
    // stands for.
    EXPECT_EQ(view().tagOf(view().nodeOf(QString::fromStdU16String(dictionary->get_UniqueID()))).get(),
              dictionary.get());
    // The root stands for no object, so its tag is null.
    EXPECT_FALSE(view().tagOf(view().root()));
}

TEST_F(SpyPaneTest, RegistryEventsTouchOneNodeEach)
{
    main = openStudio();
    ASSERT_TRUE(main);
    EXPECT_EQ(treeOf(view()), (Lines{"Processes"}));

    auto demo = host(u"Demo", 4321);  // INSERT adds only the process
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Demo:4321 *"}));
    auto dictionary = demo->CreateAppDictionary();
    auto translator = demo->CreateAppTranslator();
    translator->put_Name(u"Form1");
    // Deactivating only drops the star from that node; the process keeps its own.
    dictionary->put_Active(false);
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Demo:4321 *", "    <NoName>", "    Form1 *"}));

    // Removing one translator drops its node alone and leaves the dictionary's node in place.
    demo->RemoveTranslator(Variant(translator));
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Demo:4321 *", "    <NoName>"}));
    registry()->Remove(Variant(demo));  // the process goes with its children
    EXPECT_EQ(treeOf(view()), (Lines{"Processes"}));
    // The removed process's children leave the view's id lookup too, not only the tree.
    EXPECT_FALSE(view().nodeOf(QString::fromStdU16String(dictionary->get_UniqueID())));

    // Events of a registry the pane does not watch change nothing.
    dictionary->put_Name(u"gone");
    EXPECT_EQ(treeOf(view()), (Lines{"Processes"}));
}

TEST_F(SpyPaneTest, ClearInactiveObjectsRemovesEndedHostsFromEveryPopUp)
{
    // Before the clear the tree has four lines: Processes, Ended:11, Running:12 * and its inactive
    // <NoName> dictionary; afterwards the inactive dictionary is gone as well as the ended host.
    auto ended = host(u"Ended", 11);
    auto running = host(u"Running", 12);
    running->CreateAppDictionary()->put_Active(false);
    ended->put_Active(false);
    main = openStudio();
    ASSERT_TRUE(main);
    ASSERT_EQ(treeOf(view()).size(), 4u);

    // The same command is clicked here from the process pop-up's band rather than the blank one.
    pane().bar().band(QStringLiteral("AppProcess"))->tool(QStringLiteral("ClearInactiveObjects"))->click();
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Running:12 *"}));
}

TEST_F(SpyPaneTest, SelectingAnObjectShowsItsAnswersAndItsLog)
{
    auto demo = host(u"Demo", 4321);
    auto dictionary = demo->CreateAppDictionary();
    // The entry is posted before the studio opens, yet it is the first row of the log at the later
    // check, so selecting the dictionary shows what was logged earlier.
    post(dictionary, 151, Variant(u"/demo/Demo1033.txt"));
    main = openStudio();
    ASSERT_TRUE(main);

    // While this subscription is held the fake host answers the pane's queries; the expected rows
    // carry the answered values in order, e.g. 4321 and Demo as ProcessID and Application.
    rpc::Subscription hostAnswers = answer(demo, {{0, {}}, {1, Variant(int32_t(4321))}, {2, Variant(u"Demo")},
                                                 {3, Variant(int32_t(1))}, {4, Variant(int32_t(2))},
                                                 {5, Variant(int32_t(3))}, {6, Variant(int32_t(1031))},
                                                 {7, Variant(int32_t(2))}});
    pane().View_Click(demo);
    EXPECT_EQ(properties(), (Lines{"Alive=True", "ProcessID=4321", "Application=Demo", "DictionaryCount=1",
                                   "VolumeCount=2", "TranslatorCount=3", "CurrentLanguage=1031", "LanguageCount=2"}));

    rpc::Subscription dictionaryAnswers = answer(
        dictionary, {{32, {}}, {33, Variant(u"")}, {34, Variant(u"main")}, {35, Variant(int32_t(3))},
                     {36, Variant(int32_t(3))}, {37, Variant(u"\\..\\Demo[LangID].txt")}, {38, Variant(int32_t(4))}});
    pane().View_Click(dictionary);
    EXPECT_EQ(properties(), (Lines{"Alive=True", "ProjectGUID=", "Name=main", "VolumeCount=3", "LanguageCount=3",
                                   "DictionaryFile=\\..\\Demo[LangID].txt", "DictionaryFileCount=4"}));
    ASSERT_EQ(main->messageFrm()->list()->rowCount(), 1);
    EXPECT_EQ(main->messageFrm()->list()->rowAt(0).text, QStringLiteral("Load /demo/Demo1033.txt"));
    // An entry posted while the dictionary is selected adds a row at once, taking the count from 1
    // to 2.
    post(dictionary, 148, Variant(u"x"));
    EXPECT_EQ(main->messageFrm()->list()->rowCount(), 2);

    // A host that has ended answers nothing.
    dictionaryAnswers.disconnect();
    pane().View_Click(dictionary);
    EXPECT_EQ(properties(), (Lines{"Alive=False"}));
}

TEST_F(SpyPaneTest, ClicksOnTheRootChangeNeitherPane)
{
    auto demo = host(u"Demo", 4321);
    main = openStudio();
    ASSERT_TRUE(main);
    pane().View_Click(demo);
    const com::Ref<VocaryStd::PropValues> shown = main->propertyFrm()->get_PropValues();
    const com::Ref<com::Object> log = main->messageFrm()->get_MsgCol();

    SpyView& tree = view();
    // The view must be sized and shown so visualItemRect gives a real spot for the simulated
    // clicks.
    tree.resize(300, 200);
    tree.show();
    int clicks = 0;
    int rights = 0;
    QObject::connect(&tree, &SpyView::Click, [&] { ++clicks; });
    QObject::connect(&tree, &SpyView::RMouse, [&] { ++rights; });
    const QPoint rootAt = tree.tree()->visualItemRect(tree.root()).center();
    QTest::mouseClick(tree.tree()->viewport(), Qt::LeftButton, {}, rootAt);
    QTest::mouseClick(tree.tree()->viewport(), Qt::RightButton, {}, rootAt);
    // The root has no tag, so neither signal fires and both panes keep the very objects they held,
    // compared by pointer.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rights, 0);
    EXPECT_EQ(main->propertyFrm()->get_PropValues().get(), shown.get());
    EXPECT_EQ(main->messageFrm()->get_MsgCol().get(), log.get());

    const QPoint processAt = tree.tree()->visualItemRect(tree.root()->child(0)).center();
    // A click on the process node does fire Click, once, and makes that node current.
    QTest::mouseClick(tree.tree()->viewport(), Qt::LeftButton, {}, processAt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree.tree()->currentItem(), tree.root()->child(0));
}

TEST_F(SpyPaneTest, AddPublishAndPublishOpenThePackageDialogsOfTheDictionarysProject)
{
    auto demo = host(u"Demo", 4321);
    auto dictionary = demo->CreateAppDictionary();
    dictionary->put_DictionaryFile(u"\\..\\Demo[LangID].txt");
    // Registered here so the package editor can be made; the failing-command test leaves it out.
    studiotest::registerControlLibrary();
    main = openStudio();
    ASSERT_TRUE(main);
    com::Ref<VocarySrv::Project> project = rightClickOfAStoredProjectsDictionary(dictionary);
    ASSERT_TRUE(project);
    EXPECT_EQ(pane().selectedKey(), project->get_GUID());
    // Clearing the records lets the modals check at the end count only the two dialogs the tools
    // open.
    script.records.clear();

    com::Ref<VocarySrv::Package> made;
    // The handler runs when the package dialog opens and keeps its package; the dialog then ends
    // without being accepted.
    script.modalHandlers.push_back([&](QDialog& d) { made = dynamic_cast<VocaryStd::PackageFrm&>(d).get_Package(); });
    pane().bar().band(QStringLiteral("AppDictionary"))->tool(QStringLiteral("AddPublish"))->click();
    ASSERT_TRUE(made);
    // The new package takes a fixed name, copies the dictionary's DictionaryFile and belongs to
    // the project's packages.
    EXPECT_EQ(made->get_Name(), u"New Publish");
    EXPECT_EQ(made->get_File(), u"\\..\\Demo[LangID].txt");
    EXPECT_EQ(made->get_Packages(), project->get_Packages());
    EXPECT_FALSE(made->get_Valid());  // the dialog was cancelled

    com::Ref<VocarySrv::Packages> offered;
    script.modalHandlers.push_back([&](QDialog& d) { offered = dynamic_cast<VocaryStd::PublishsFrm&>(d).get_Packages(); });
    pane().bar().band(QStringLiteral("AppDictionary"))->tool(QStringLiteral("Publish"))->click();
    EXPECT_EQ(offered, project->get_Packages());
    // Both dialogs appear in the record, in the order they were opened.
    EXPECT_EQ(studiotest::modals(script), (std::vector<std::u16string>{u"PackageFrm", u"PublishsFrm"}));
}

// A registry whose server has stopped answering between two polls.
class GoneRegistry : public com::Object {
public:
    // ClearInactiveObjects always raises here, while NewEnum gives an empty enumerator, so a poll
    // through this registry sees no hosts.
    const com::MemberTable* members() const override
    {
        // A function-local static: the table is built once and shared by every instance.
        static const com::MemberTable table =
            com::MemberTableBuilder<GoneRegistry>()
                .method("ClearInactiveObjects", 7,
                        [](GoneRegistry&, com::Args&) -> Variant {
                            // The test expects this message text to reach the user unchanged.
                            com::raise(-2147023170, u"The remote procedure call failed");
                        })
                .get("NewEnum", typelib::DISPID_NEWENUM,
                     [](GoneRegistry&, com::Args&) { return Variant(com::make<com::Enumerator>(com::Array{})); })
                .build();
        return &table;
    }
};

TEST_F(SpyPaneTest, CommandsThatFailSayWhy)
{
    auto demo = host(u"Demo", 4321);
    auto dictionary = demo->CreateAppDictionary();
    dictionary->put_DictionaryFile(u"\\..\\Demo[LangID].txt");
    main = openStudio();  // the control library that makes the package editor is not registered
    ASSERT_TRUE(main);
    com::Ref<VocarySrv::Project> project = rightClickOfAStoredProjectsDictionary(dictionary);
    ASSERT_TRUE(project);
    script.records.clear();

    pane().bar().band(QStringLiteral("AppDictionary"))->tool(QStringLiteral("AddPublish"))->click();
    // Without the control library the package editor cannot be made, and the pane reports it as
    // one critical box titled "Spy" with some text.
    ASSERT_EQ(script.records.size(), 1u);
    EXPECT_EQ(script.records[0].buttons & qtp::mb::Critical, qtp::mb::Critical);
    EXPECT_EQ(script.records[0].title, u"Spy");
    EXPECT_FALSE(script.records[0].text.empty());

    auto gone = com::make<GoneRegistry>();
    // From now on the pane's registry calls reach GoneRegistry, so the blank pop-up's command
    // meets its error.
    SpyFrm::setRegistrySource([gone] { return com::Ref<com::Object>(gone); });
    script.records.clear();
    pane().bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("ClearInactiveObjects"))->click();
    EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"The remote procedure call failed"});
}

TEST_F(SpyPaneTest, RightClicksOfferTheCommandsOfTheirObject)
{
    auto demo = host(u"Demo", 4321);
    auto dictionary = demo->CreateAppDictionary();
    dictionary->put_ProjectGUID(u"{4473FF5F-8212-4E95-9800-81B784D7356F}");
    auto translator = demo->CreateAppTranslator();
    main = openStudio();
    ASSERT_TRUE(main);
    // Looks a band's pop-up menu up by name, for the visibility checks below.
    auto menuOf = [&](const char* band) { return pane().bar().band(QString::fromLatin1(band))->menu(); };
    auto addPublish = [&] {
        return pane().bar().band(QStringLiteral("AppDictionary"))->tool(QStringLiteral("AddPublish"))->enabled();
    };

    pane().View_RMouse(dictionary);
    EXPECT_TRUE(menuOf("AppDictionary")->isVisible());
    // AddPublish stays disabled while the dictionary has no DictionaryFile.
    EXPECT_FALSE(addPublish());  // no DictionaryFile
    EXPECT_EQ(pane().selectedKey(), u"{4473FF5F-8212-4E95-9800-81B784D7356F}");
    // The pop-up is hidden before the next right click so the next check sees only what that click
    // opened.
    menuOf("AppDictionary")->hide();
    dictionary->put_DictionaryFile(u"\\..\\Demo[LangID].txt");
    pane().View_RMouse(dictionary);
    EXPECT_TRUE(addPublish());
    // Besides the key, the right click remembers the dictionary's DictionaryFile as the selected
    // value.
    EXPECT_EQ(pane().selectedValue().toString(), u"\\..\\Demo[LangID].txt");
    menuOf("AppDictionary")->hide();

    pane().View_RMouse(translator);  // no pop-up; the remembered value stays
    EXPECT_TRUE(pane().selectedKey().empty());
    EXPECT_EQ(pane().selectedValue().toString(), u"\\..\\Demo[LangID].txt");
    for (const char* band : {"Blank", "AppProcess", "AppDictionary"})
        EXPECT_FALSE(menuOf(band)->isVisible()) << band;

    pane().View_RMouse(demo);
    EXPECT_TRUE(menuOf("AppProcess")->isVisible());
    // For a process the selected key is its UniqueID.
    EXPECT_EQ(pane().selectedKey(), demo->get_UniqueID());
    menuOf("AppProcess")->hide();

    // Refresh sends the remembered process command 17.
    std::vector<int32_t> heard;
    // Records the first element of the array passed by reference in dispid 2 calls on demo, which
    // is where the command number arrives.
    rpc::Subscription listen = rpc::subscribe(demo, [&](int32_t dispid, com::Args& args) {
        if (dispid == 2)
            heard.push_back(args[0].deref().array()[0].toI4());
    });
    pane().bar().band(QStringLiteral("AppProcess"))->tool(QStringLiteral("Refresh"))->click();
    // Exactly one call, carrying 17, proves Refresh sent the remembered command once.
    EXPECT_EQ(heard, std::vector<int32_t>{17});

    SpyView& tree = view();
    tree.resize(300, 400);
    tree.show();
    // The point lies below every row of the 400-pixel-high view, so no item is hit and the Blank
    // pop-up opens.
    QTest::mouseClick(tree.tree()->viewport(), Qt::RightButton, {}, QPoint(150, 390));  // empty space
    EXPECT_TRUE(menuOf("Blank")->isVisible());
    menuOf("Blank")->hide();
}

// A registry whose Spy lets the poll tick again while it runs.
class ReentrantRegistry : public com::Object {
public:
    // When set, runs inside each Spy call, letting a test tick the poll or raise mid-call.
    std::function<void()> onSpy;
    int spies = 0;
    const com::MemberTable* members() const override
    {
        static const com::MemberTable table =
            com::MemberTableBuilder<ReentrantRegistry>()
                .method("Spy", 6,
                        [](ReentrantRegistry& self, com::Args&) {
                            // Counted before the hook runs, so a call whose hook raises is still
                            // counted.
                            ++self.spies;
                            if (self.onSpy)
                                self.onSpy();
                            return Variant();
                        })
                .get("NewEnum", typelib::DISPID_NEWENUM,
                     [](ReentrantRegistry&, com::Args&) { return Variant(com::make<com::Enumerator>(com::Array{})); })
                .build();
        return &table;
    }
};

TEST_F(SpyPaneTest, ATickDuringARunningSpyCallDoesNothing)
{
    auto fake = com::make<ReentrantRegistry>();
    SpyFrm::setRegistrySource([fake] { return com::Ref<com::Object>(fake); });
    main = openStudio();
    ASSERT_TRUE(main);
    // Opening the studio starts the poll timer at 2000 ms.
    EXPECT_EQ(pane().timer()->interval(), 2000);
    EXPECT_TRUE(pane().timer()->isActive());

    // The hook ticks again from inside Spy; the count staying at 1 shows the nested tick made no
    // second Spy call.
    fake->onSpy = [&] { pane().Timer_Timer(); };
    pane().Timer_Timer();
    EXPECT_EQ(fake->spies, 1);
    // The guard is released once the call returns, so the next tick polls again and the count
    // reaches 2.
    pane().Timer_Timer();
    EXPECT_EQ(fake->spies, 2);
}

TEST_F(SpyPaneTest, WithoutASpyServerThePaneSaysSoAndFillsInOnceOneAnswers)
{
    enum { None, Dying, Running } server = None;
    auto dying = com::make<ReentrantRegistry>();
    // While no server runs the source raises, so opening shows the "No spy server answers." line
    // under the root.
    SpyFrm::setRegistrySource([&]() -> com::Ref<com::Object> {
        if (server == None)
            com::raise(429, u"Cannot create object");
        return server == Dying ? com::Ref<com::Object>(dying) : com::Ref<com::Object>(registry());
    });
    host(u"Demo", 4321);
    main = openStudio();
    ASSERT_TRUE(main);
    auto now = std::chrono::steady_clock::now();
    // A fixed clock decides when the back-off pause has passed, so each tick is timed exactly.
    pane().backOff().setClock([&] { return now; });
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  No spy server answers."}));
    now += SpyFrm::kLongestBackOff;  // past any pause
    pane().Timer_Timer();
    EXPECT_TRUE(view().noServerShown());

    // A server answers, then fails on the poll: the pane says so again and binds the next one.
    server = Dying;
    // The pause from the failed opening must pass before the dying server is tried; its empty
    // enumerator leaves just the root.
    now += SpyFrm::kLongestBackOff;
    pane().Timer_Timer();
    EXPECT_EQ(treeOf(view()), (Lines{"Processes"}));
    // Now the poll itself fails on a server that was bound, and the pane falls back to the
    // no-server line.
    dying->onSpy = [] { com::raise(-2147023170, u"The remote procedure call failed"); };
    pane().Timer_Timer();
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  No spy server answers."}));
    server = Running;
    // The failure started a new pause, so the clock moves past it before the real registry is
    // bound and Demo:4321 shows.
    now += SpyFrm::kLongestBackOff;
    pane().Timer_Timer();
    EXPECT_EQ(treeOf(view()), (Lines{"Processes", "  Demo:4321 *"}));
}

// A spy object that notes how long the call that reads its log may wait.
class WaitProbe : public com::Object {
public:
    // Empty until the log is read; then it holds the wait limit in force at that call.
    std::optional<std::chrono::milliseconds> wait;
    const com::MemberTable* members() const override
    {
        static const com::MemberTable table = com::MemberTableBuilder<WaitProbe>()
                                                  .get("MsgCol", 1,
                                                       [](WaitProbe& self, com::Args&) {
                                                           self.wait = rpc::WaitLimit::current();
                                                           return Variant();
                                                       })
                                                  .build();
        return &table;
    }
};

TEST_F(SpyPaneTest, AServerThatDoesNotAnswerIsTriedAfterLongerAndLongerPausesEachTryWaitingAMoment)
{
    using namespace std::chrono_literals;
    bool answering = false;
    std::vector<std::chrono::milliseconds> waits;  // the wait in force at each try
    auto stalled = com::make<ReentrantRegistry>();
    SpyFrm::setRegistrySource([&]() -> com::Ref<com::Object> {
        // Records the wait in force at each try, 0ms when none is set.
        waits.push_back(rpc::WaitLimit::current().value_or(0ms));
        if (!answering)
            com::raise(rpc::err::Timeout, u"This operation returned because the timeout period expired");
        return stalled;
    });
    main = openStudio();
    ASSERT_TRUE(main);
    ASSERT_FALSE(waits.empty());
    // The failed try made while opening sets the first pause.
    EXPECT_EQ(pane().backOff().pause(), SpyFrm::kFirstBackOff);
    // Starting the clock at the end of the first pause makes the next tick try again, fail, and
    // double the pause.
    auto now = std::chrono::steady_clock::now() + SpyFrm::kFirstBackOff;
    pane().backOff().setClock([&] { return now; });
    pane().Timer_Timer();
    // The number of tries so far, which the loop counts its failures from.
    const size_t tries = waits.size();

    // A tick within the pause asks nothing; the pause doubles after each failure, up to the longest.
    std::chrono::milliseconds pause = 2 * SpyFrm::kFirstBackOff;
    for (size_t failure = 1; failure <= 8; ++failure) {
        SCOPED_TRACE(failure);
        EXPECT_EQ(pane().backOff().pause(), pause);
        // One millisecond short of the pause: the tick asks nothing and the try count stays put.
        now += pause - 1ms;
        pane().Timer_Timer();
        EXPECT_EQ(waits.size(), tries + failure - 1);
        // At the pause's exact end one try is made, and it may wait only kPollWait.
        now += 1ms;
        pane().Timer_Timer();
        ASSERT_EQ(waits.size(), tries + failure);
        EXPECT_EQ(waits.back(), SpyFrm::kPollWait);
        // The doubling stops at the longest pause; the test expects eight failures to reach it.
        pause = std::min(2 * pause, SpyFrm::kLongestBackOff);
    }
    EXPECT_EQ(pane().backOff().pause(), SpyFrm::kLongestBackOff);
    // What the user asks for meanwhile waits only a moment too.
    auto object = com::make<WaitProbe>();
    // Even a user's click waits only kPollWait while the server is not answering.
    pane().View_Click(object);
    EXPECT_EQ(object->wait, SpyFrm::kPollWait);

    // Once it answers, every tick polls again, each waiting a moment too.
    answering = true;
    // pause already equals the longest, so this moves the clock exactly to the end of the current
    // pause.
    now += pause;
    pane().Timer_Timer();
    EXPECT_FALSE(view().noServerShown());
    // A successful try clears the pause, so every tick polls from now on.
    EXPECT_EQ(pane().backOff().pause(), 0ms);
    std::optional<std::chrono::milliseconds> spyWait;
    stalled->onSpy = [&] { spyWait = rpc::WaitLimit::current(); };
    pane().Timer_Timer();
    pane().Timer_Timer();
    EXPECT_EQ(stalled->spies, 2);
    EXPECT_EQ(spyWait, SpyFrm::kPollWait);
    pane().View_Click(object);  // a host may take its time to answer the user
    // Once the server answers, a selection may wait longer than a poll does.
    EXPECT_GT(object->wait, SpyFrm::kPollWait);

    // A poll that fails starts the pauses again from the first.
    stalled->onSpy = [] { com::raise(rpc::err::Timeout, u"This operation returned because the timeout period expired"); };
    // The third Spy call raises: the pane shows no server and the pauses start again from the
    // first.
    pane().Timer_Timer();
    EXPECT_TRUE(view().noServerShown());
    EXPECT_EQ(pane().backOff().pause(), SpyFrm::kFirstBackOff);
    // The clock has not moved, so this tick falls within the new pause and Spy's count stays at 3.
    pane().Timer_Timer();
    EXPECT_EQ(stalled->spies, 3);
}

} // namespace
