// Project: its row, its membership rows, its packages, and the events it announces and relays.
#include "ProjectFixture.h"

#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"

namespace {

using namespace projtest;
using VocarySrv::Project;
using VocarySrv::Volume;

// Test fixture that adds one query helper to ServiceTest; each test body goes through run, so the
// projects, volumes and connection it makes live on a fresh thread that opens the workspace's
// database.
class ProjectTest : public ServiceTest {
protected:
    // Reads one project's stored membership rows straight from the database, so a test sees what
    // Update and Delete actually wrote rather than what the object holds in memory.
    std::vector<std::string> membershipRows(const com::Ref<Project>& project)
    {
        // Rows come back in insertion order (_rowid_), which lets tests check that older members
        // keep their place ahead of newly inserted ones; the GUID is spliced into the text in its
        // stored, braced form.
        return workspace.column("SELECT Volume FROM projectVolume WHERE project = '" + utf8(project->get_GUID()) +
                                "' ORDER BY _rowid_");
    }
};

// Logs a project's VolumeChanged and PackageChanged as "volume NAME METHOD" and "package NAME METHOD".
struct ProjectListener {
    // Connects three handlers that last as long as the listener; the log is captured by reference,
    // so it must outlive the listener, as it does below where the log is declared first.
    explicit ProjectListener(const com::Ref<Project>& project, EventLog& log)
    {
        // Besides the two events named above, the project's own Changed event is logged as
        // "project METHOD".
        changed = project->Changed.connect([&log](std::u16string method) { log.add("project " + utf8(method)); });
        volumes = project->VolumeChanged.connect([&log](com::Ref<Volume> vol, std::u16string method) {
            // The volume's name is read when the event fires, so a renamed volume shows its new
            // name ("A2" below).
            log.add("volume " + utf8(vol->get_Name()) + " " + utf8(method));
        });
        packages = project->PackageChanged.connect([&log](com::Ref<VocarySrv::Package> pak, std::u16string method) {
            log.add("package " + utf8(pak->get_Name()) + " " + utf8(method));
        });
    }
    // Each ScopedConnection disconnects when the listener is destroyed, so later events reach no
    // log.
    com::ScopedConnection changed, volumes, packages;
};

TEST_F(ProjectTest, IdentityFollowsTheGuidRules)
{
    run([&] {
        auto project = com::make<Project>();
        project->put_GUID(u"{0a1b2c3d-0000-4000-8000-00000000000a}");
        // Lowercase hex comes back uppercased with its braces kept.
        EXPECT_EQ(project->get_GUID(), u"{0A1B2C3D-0000-4000-8000-00000000000A}");
        // The brace-less form is refused with a com error; errorOf catches it and yields its
        // number, expected to be 10.
        EXPECT_EQ(com::testing::errorOf([&] { project->put_GUID(u"0A1B2C3D-0000-4000-8000-00000000000A"); }), 10);

        // Without a GUID, Insert gives one and succeeds; once valid, the GUID is fixed.
        auto fresh = com::make<Project>();
        // guidField exposes the raw stored field, which is empty before any GUID is given.
        EXPECT_TRUE(fresh->guidField().empty());
        EXPECT_TRUE(fresh->Insert());
        const std::u16string guid = fresh->get_GUID();
        // 38 characters is the braced form: 32 hex digits, 4 hyphens and 2 braces.
        EXPECT_EQ(guid.size(), 38u);
        // Once the GUID is valid, a new one is ignored without raising, as the unchanged value on
        // the next line shows.
        fresh->put_GUID(u"not a guid");
        EXPECT_EQ(fresh->get_GUID(), guid);
    });
}

TEST_F(ProjectTest, InsertOfAnExistingRowWritesNothing)
{
    run([&] {
        com::Ref<Project> first = makeProject(u"First");
        auto second = com::make<Project>();
        second->put_GUID(first->get_GUID());
        second->put_Name(u"Second");
        // Insert finds a stored row with this GUID and returns false, leaving the second object
        // invalid; the stored name stays "First" and the system projects still map the GUID to the
        // first object.
        EXPECT_FALSE(second->Insert());
        EXPECT_FALSE(second->get_Valid());
        EXPECT_EQ(workspace.column("SELECT Project FROM project"), std::vector<std::string>{"First"});
        EXPECT_EQ(systemProjects()->get_Item(com::Variant(first->get_GUID())), first);
    });
}

TEST_F(ProjectTest, NamesAreStoredCutToFiftyCharacters)
{
    run([&] {
        const std::u16string sixty(60, u'n');
        auto project = com::make<Project>();
        project->put_Name(sixty);
        project->put_Description(sixty);
        ASSERT_TRUE(project->Insert());
        // The database receives only the first 50 characters of each field, while the object keeps
        // all 60.
        EXPECT_EQ(workspace.scalar("SELECT length(Project) || ',' || length(Description) FROM project"), "50,50");
        EXPECT_EQ(project->get_Name(), sixty);
    });
}

TEST_F(ProjectTest, MembershipRowsFollowTheVolumesOnUpdate)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> project = makeProject(u"P");
        EXPECT_TRUE(membershipRows(project).empty());

        // Adding a volume writes nothing until Update, which inserts exactly one row; a second Update none.
        project->get_Volumes()->Insert(a);
        EXPECT_TRUE(membershipRows(project).empty());
        // Update writes only the missing rows: the first call adds a's row and the second finds
        // nothing to add, so the count stays 1.
        ASSERT_TRUE(project->Update());
        EXPECT_EQ(membershipRows(project), std::vector<std::string>{utf8(a->get_GUID())});
        ASSERT_TRUE(project->Update());
        EXPECT_EQ(membershipRows(project).size(), 1u);

        // A row for a volume the project does not hold is stale: Update deletes it and adds the new member.
        workspace.exec("INSERT INTO projectVolume VALUES ('" + utf8(project->get_GUID()) +
                       "', '{99999999-0000-4000-8000-000000000009}')");
        // The stale row names a GUID that no volume of the project holds; after Update only a and
        // b remain, a first, because b's row is inserted after a's.
        project->get_Volumes()->Insert(b);
        ASSERT_TRUE(project->Update());
        EXPECT_EQ(membershipRows(project), (std::vector<std::string>{utf8(a->get_GUID()), utf8(b->get_GUID())}));

        // Removing a member deletes its row at once.
        project->get_Volumes()->Delete(a);
        // Deleting a member removes its row at once, without an Update.
        EXPECT_EQ(membershipRows(project), std::vector<std::string>{utf8(b->get_GUID())});
    });
}

TEST_F(ProjectTest, UpdateWritesRowAndMembershipsInOneTransaction)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> project = makeProject(u"Before", {a});

        // A stale row would be deleted and the new member's row inserted; the database refuses the insert,
        // and nothing of the update may stay: neither the new name nor the deletion of the stale row.
        const std::string stale = "{99999999-0000-4000-8000-000000000009}";
        workspace.exec("INSERT INTO projectVolume VALUES ('" + utf8(project->get_GUID()) + "', '" + stale + "')");
        // The trigger aborts every insert into projectVolume, so writing b's row fails; the checks
        // that follow expect the rename and the stale row's deletion to be rolled back as well.
        workspace.exec("CREATE TRIGGER refuse BEFORE INSERT ON projectVolume BEGIN SELECT RAISE(ABORT, 'no'); END");
        project->put_Name(u"After");
        project->get_Volumes()->Insert(b);
        EXPECT_FALSE(project->Update());
        EXPECT_EQ(workspace.scalar("SELECT Project FROM project"), "Before");
        // Both a's row and the stale row remain, in their original order.
        EXPECT_EQ(membershipRows(project), (std::vector<std::string>{utf8(a->get_GUID()), stale}));

        workspace.exec("DROP TRIGGER refuse");
        EXPECT_TRUE(project->Update());
        EXPECT_EQ(workspace.scalar("SELECT Project FROM project"), "After");
        // With the trigger gone, the same pending changes succeed: the name becomes "After" and
        // the stale row gives way to b's, leaving two rows.
        EXPECT_EQ(membershipRows(project).size(), 2u);
    });
}

TEST_F(ProjectTest, UpdateWithLeavesTheProjectAndItsRowsAsTheyWereWhenTheUpdateFails)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> project = makeProject(u"Before", {a});
        project->put_Description(u"Old");
        ASSERT_TRUE(project->Update());

        // A dialog's edit: new name and description, A dropped (its row goes at once), B ticked.
        auto ticked = com::make<VocarySrv::Volumes>();
        ticked->Insert(b);
        // This trigger refuses updates of the project row itself, so here the failure comes from
        // writing the name.
        workspace.exec("CREATE TRIGGER refuse BEFORE UPDATE ON project BEGIN SELECT RAISE(ABORT, 'locked'); END");
        EXPECT_FALSE(project->UpdateWith(u"After", u"New", ticked));
        // failure() carries the message of the last error, which must contain the trigger's text.
        EXPECT_NE(project->failure().find(u"locked"), std::u16string::npos);
        EXPECT_EQ(project->get_Name(), u"Before");
        EXPECT_EQ(project->get_Description(), u"Old");
        // In memory, A is back as the only member, at position 1 (items are numbered from 1),
        // although dropping a member normally deletes its row at once.
        ASSERT_EQ(project->get_Volumes()->get_Count(), 1);
        EXPECT_EQ(project->get_Volumes()->get_Item(com::Variant(int32_t(1))), a);
        EXPECT_EQ(workspace.scalar("SELECT Project FROM project"), "Before");
        // A's row is still stored, matching the restored in-memory state.
        EXPECT_EQ(membershipRows(project), std::vector<std::string>{utf8(a->get_GUID())});

        workspace.exec("DROP TRIGGER refuse");
        EXPECT_TRUE(project->UpdateWith(u"After", u"New", ticked));
        EXPECT_EQ(project->get_Name(), u"After");
        EXPECT_EQ(workspace.scalar("SELECT Project FROM project"), "After");
        // On success the stored rows match the ticked set exactly: A's row is gone and B's is
        // present.
        EXPECT_EQ(membershipRows(project), std::vector<std::string>{utf8(b->get_GUID())});
    });
}

TEST_F(ProjectTest, UpdateOfAMissingRowIsFalse)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        auto project = com::make<Project>();
        project->get_Volumes()->Insert(a);
        // The project was never inserted, so Update returns false and writes no membership row for
        // a.
        EXPECT_FALSE(project->Update());
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM projectVolume"), "0");
    });
}

TEST_F(ProjectTest, QueryReadsRowMembersAndPackagesSilently)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        // The volumes are given as b then a, and Query returns them in that order.
        com::Ref<Project> stored = makeProject(u"Stored", {b, a});
        stored->put_Description(u"About");
        // The package is checked below only by name, file, validity and owning collection.
        makePackage(stored, u"Pack", u"/out/App[LangID].lng", {kEnglish, kGerman});
        ASSERT_TRUE(stored->Update());
        // A membership row whose volume is unknown is skipped when read.
        workspace.exec("INSERT INTO projectVolume VALUES ('" + utf8(stored->get_GUID()) +
                       "', '{99999999-0000-4000-8000-000000000009}')");

        auto project = com::make<Project>();
        project->put_GUID(stored->get_GUID());
        EventLog log;
        ProjectListener listener(project, log);
        ASSERT_TRUE(project->Query());
        // No event fires during Query, even though members and packages are filled in.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(project->get_Valid());
        EXPECT_EQ(project->get_Name(), u"Stored");
        EXPECT_EQ(project->get_Description(), u"About");
        // Three rows are stored, but the unknown volume's row is skipped, so the count is 2.
        ASSERT_EQ(project->get_Volumes()->get_Count(), 2);
        EXPECT_EQ(project->get_Volumes()->get_Item(com::Variant(int32_t(1))), b);
        EXPECT_EQ(project->get_Volumes()->get_Item(com::Variant(int32_t(2))), a);
        ASSERT_EQ(project->get_Packages()->get_Count(), 1);
        com::Ref<VocarySrv::Package> pak = project->get_Packages()->get_Item(com::Variant(int32_t(1)));
        EXPECT_EQ(pak->get_Name(), u"Pack");
        EXPECT_EQ(pak->get_File(), u"/out/App[LangID].lng");
        EXPECT_TRUE(pak->get_Valid());
        // The loaded package points back at this project's own Packages collection.
        EXPECT_EQ(pak->get_Packages(), project->get_Packages());

        // The next Update drops the row of the unknown volume.
        ASSERT_TRUE(project->Update());
        // Update deletes the unknown volume's row, leaving the rows of b and a.
        EXPECT_EQ(membershipRows(project).size(), 2u);

        // After the read the project announces its changes again.
        project->get_Volumes()->Delete(a);
        // Only the volume event is logged; no project-level event comes with the member's
        // deletion.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"volume A DELETE"});

        auto missing = com::make<Project>();
        missing->put_GUID(u"{99999999-0000-4000-8000-000000000009}");
        // A GUID with no stored row makes Query return false and leaves the project invalid.
        EXPECT_FALSE(missing->Query());
        EXPECT_FALSE(missing->get_Valid());
    });
}

TEST_F(ProjectTest, DeleteRemovesRowThenMembershipsAndPackages)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> project = makeProject(u"P", {a, b});
        makePackage(project, u"Pack", u"/out/[LangID].txt", {kEnglish});
        EventLog log;
        ProjectListener listener(project, log);

        ASSERT_TRUE(project->Delete());
        // Events come in a fixed order: volumes in membership order, then packages, then the
        // project itself.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"volume A DELETE", "volume B DELETE", "package Pack DELETE",
                                                         "project DELETE"}));
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM project"), "0");
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM projectVolume"), "0");
        // Package rows and volumes stay; the project stays valid but leaves the system projects.
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM package"), "1");
        EXPECT_EQ(systemVolumes()->get_Count(), 2);
        // The object stays valid after deletion but is detached, with no owning collection.
        EXPECT_TRUE(project->get_Valid());
        EXPECT_EQ(project->get_Projects(), nullptr);
        EXPECT_EQ(systemProjects()->get_Count(), 0);
    });
}

TEST_F(ProjectTest, DeleteOfAProjectWhoseRowIsGoneKeepsItsMemberships)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Project> project = makeProject(u"P", {a});
        makePackage(project, u"Pack", u"/out/[LangID].txt", {kEnglish});
        // The row is removed behind the service's back, so Delete finds nothing to delete, returns
        // false, fires nothing, and leaves memberships, packages and the system list untouched.
        workspace.exec("DELETE FROM project");

        EventLog log;
        ProjectListener listener(project, log);
        EXPECT_FALSE(project->Delete());
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(membershipRows(project).size(), 1u);
        EXPECT_EQ(project->get_Volumes()->get_Count(), 1);
        EXPECT_EQ(project->get_Packages()->get_Count(), 1);
        EXPECT_EQ(systemProjects()->get_Count(), 1);
    });
}

TEST_F(ProjectTest, FollowsDeletionAndRenamingInTheSystemVolumes)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> first = makeProject(u"First", {a, b});
        com::Ref<Project> second = makeProject(u"Second", {a});
        // A project held outside the system projects follows too.
        auto loose = com::make<Project>();
        loose->get_Volumes()->Insert(a);

        EventLog log;
        // Each project logs its own event, and the system collection relays it with the project's
        // name; loose is not among the system projects, so it gets no relayed line.
        ProjectListener one(first, log), two(second, log), three(loose, log);
        com::ScopedConnection relayed = systemProjects()->VolumeChanged.connect(
            [&log](com::Ref<Project> prj, com::Ref<Volume> vol, std::u16string method) {
                log.add("projects " + utf8(prj->get_Name()) + " " + utf8(vol->get_Name()) + " " + utf8(method));
            });

        a->put_Name(u"A2");
        // One rename yields five lines: First and Second each log the event and have it relayed,
        // while loose only logs it.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"volume A2 UPDATE", "projects First A2 UPDATE",
                                                         "volume A2 UPDATE", "projects Second A2 UPDATE",
                                                         "volume A2 UPDATE"}));
        log.clear();

        ASSERT_TRUE(a->Delete());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"volume A2 DELETE", "projects First A2 DELETE",
                                                         "volume A2 DELETE", "projects Second A2 DELETE",
                                                         "volume A2 DELETE"}));
        // After a is deleted, first keeps only b, second and loose are empty, and only b's row is
        // left in projectVolume.
        EXPECT_EQ(first->get_Volumes()->get_Count(), 1);
        EXPECT_EQ(second->get_Volumes()->get_Count(), 0);
        EXPECT_EQ(loose->get_Volumes()->get_Count(), 0);
        EXPECT_EQ(workspace.column("SELECT Volume FROM projectVolume"), std::vector<std::string>{utf8(b->get_GUID())});
    });
}

TEST_F(ProjectTest, ChangesAreAnnouncedOnlyWhileValid)
{
    run([&] {
        auto project = com::make<Project>();
        EventLog log;
        ProjectListener listener(project, log);
        // The project is not yet inserted and so is invalid, and put_Name on it fires nothing.
        project->put_Name(u"Draft");
        EXPECT_TRUE(log.lines().empty());

        ASSERT_TRUE(project->Insert());
        project->put_Description(u"Now valid");
        // Insert itself is announced as INSERT, and the change after it as UPDATE.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"project INSERT", "project UPDATE"}));
    });
}

TEST_F(ProjectTest, LateBoundCallsReachTheMembers)
{
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        auto project = com::make<Project>();
        // Calls by name through the dispatch layer reach the same properties and methods as the
        // typed calls.
        com::putProperty(*project, u"Name", com::Variant(u"Late"));
        EXPECT_TRUE(com::callMethod(*project, u"Insert").toBool());
        com::Ref<com::Object> volumes = com::getProperty(*project, u"Volumes").toObject();
        com::callMethod(*volumes, u"Insert", {com::Variant(a)});
        com::Args none;
        // Type-library method number 11, invoked with no arguments, must return true and write the
        // single membership row for a.
        EXPECT_TRUE(com::invoke(*project, VocarySrv::tlb::methodId(11), typelib::Method, none).toBool());
        EXPECT_EQ(membershipRows(project).size(), 1u);
        // The Volumes collection exposes its owning project through its Project property, which is
        // the same object.
        EXPECT_EQ(com::getProperty(*volumes, u"Project").toObject(), com::Ref<com::Object>(project));
    });
}

} // namespace
