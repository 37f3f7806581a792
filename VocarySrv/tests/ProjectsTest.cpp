// Projects: the system projects read from the database, the relayed events, copies, and the service root's
// project members.
#include "ProjectFixture.h"

namespace {

using namespace projtest;
using VocarySrv::Project;
using VocarySrv::Projects;
using VocarySrv::Volume;

class ProjectsTest : public ServiceTest {};

// Carries the GUIDs made in the first run into the second, where the same objects are looked up
// again through the system collection and their GUIDs compared.
struct Stored {
    std::u16string first, second, volumeA, volumeB;
};

TEST_F(ProjectsTest, LoadReadsEveryProjectWithItsVolumesAndPackages)
{
    Stored stored;
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Volume> b = makeVolume(u"B", {kEnglish});
        com::Ref<Project> first = makeProject(u"First", {a, b});
        com::Ref<Project> second = makeProject(u"Second", {b});
        makePackage(second, u"Pack", u"/out/[LangID].txt", {kGerman});
        stored = {first->get_GUID(), second->get_GUID(), a->get_GUID(), b->get_GUID()};
    });
    // Nothing made in the first run is reused here: every check goes through systemProjects().
    run([&] {
        com::Ref<Projects> projects = systemProjects();
        ASSERT_EQ(projects->get_Count(), 2);
        // Integer items are one-based positions in the order the projects were made, so 1 is
        // "First" and 2 is "Second".
        com::Ref<Project> first = projects->get_Item(com::Variant(int32_t(1)));
        com::Ref<Project> second = projects->get_Item(com::Variant(int32_t(2)));
        EXPECT_EQ(first->get_GUID(), stored.first);
        // Each project read into the collection points back to that same collection object.
        EXPECT_EQ(first->get_Projects(), projects);
        EXPECT_TRUE(first->get_Valid());
        // Members are the system volumes' own objects.
        EXPECT_EQ(first->get_Volumes()->get_Item(com::Variant(stored.volumeB)),
                  systemVolumes()->get_Item(com::Variant(stored.volumeB)));
        // Volume B belongs to both projects and is counted in each.
        EXPECT_EQ(first->get_Volumes()->get_Count(), 2);
        EXPECT_EQ(second->get_Packages()->get_Count(), 1);

        // The list is read once.
        projects->Load();
        // A second Load does not append the rows again: the count stays 2, not 4.
        EXPECT_EQ(projects->get_Count(), 2);
    });
}

TEST_F(ProjectsTest, RelaysTheChangesOfItsMembers)
{
    std::u16string guid;
    // The project is made in an earlier run, so that here it is reached as a member of the system
    // collection, whose events relay its changes.
    run([&] { guid = makeProject(u"P")->get_GUID(); });
    run([&] {
        com::Ref<Volume> a = makeVolume(u"A", {kEnglish});
        com::Ref<Projects> projects = systemProjects();
        com::Ref<Project> project = projects->get_Item(com::Variant(guid));
        ASSERT_TRUE(project);
        EventLog log;
        com::ScopedConnection own =
            project->Changed.connect([&log](std::u16string method) { log.add("project " + utf8(method)); });
        com::ScopedConnection changed = projects->Changed.connect(
            [&log](com::Ref<Project> p, std::u16string method) { log.add(utf8(p->get_Name()) + " " + utf8(method)); });
        com::ScopedConnection volumes = projects->VolumeChanged.connect(
            [&log](com::Ref<Project> p, com::Ref<Volume> v, std::u16string method) {
                log.add(utf8(p->get_Name()) + " " + utf8(v->get_Name()) + " " + utf8(method));
            });
        com::ScopedConnection packages = projects->PackageChanged.connect(
            [&log](com::Ref<Project> p, com::Ref<VocarySrv::Package> pak, std::u16string method) {
                log.add(utf8(p->get_Name()) + " " + utf8(pak->get_Name()) + " " + utf8(method));
            });

        // Each change logs the project's own event before the collection's relay of it, which
        // gives the order of the four lines below.
        project->put_Name(u"Renamed");
        project->get_Volumes()->Insert(a);
        makePackage(project, u"Pack", u"/out/[LangID].txt", {kEnglish});
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"project UPDATE", "Renamed UPDATE", "Renamed A INSERT",
                                                         "Renamed Pack INSERT"}));
    });
}

TEST_F(ProjectsTest, InsertAndDeleteTouchNoRow)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        // A collection made on its own, apart from the system collection and the database.
        auto copy = com::make<Projects>();
        EventLog log;
        com::ScopedConnection c = copy->Changed.connect(
            [&log](com::Ref<Project> p, std::u16string method) { log.add(utf8(method)); });
        copy->Insert(project);
        // A second Insert of the same project is ignored, and so is a second Delete, which is why
        // only one INSERT and one DELETE are logged.
        copy->Insert(project);
        EXPECT_EQ(copy->get_Item(com::Variant(project->get_GUID())), project);
        copy->Delete(project);
        copy->Delete(project);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"INSERT", "DELETE"}));
        // The single row is the project made above: the copy's Insert and Delete wrote no rows.
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM project"), "1");
        // The copy never became the project's owning collection.
        EXPECT_EQ(project->get_Projects(), systemProjects());
    });
}

TEST_F(ProjectsTest, ItemFindsAGuidInAnyLetterCase)
{
    run([&] {
        // The project is never stored; only its GUID is set, in upper case.
        auto project = com::make<Project>();
        project->put_GUID(u"{0A1B2C3D-0000-4000-8000-00000000000A}");
        auto projects = com::make<Projects>();
        projects->Insert(project);
        EXPECT_EQ(projects->get_Item(com::Variant(u"{0a1b2c3d-0000-4000-8000-00000000000a}")), project);
        EXPECT_EQ(projects->get_Item(com::Variant(u"{0A1B2C3D-0000-4000-8000-00000000000B}")), nullptr);
        // Position 0 finds nothing because positions start at 1. With one member, 2 is out of
        // range, and a boolean is neither a position nor a GUID.
        EXPECT_EQ(projects->get_Item(com::Variant(int32_t(0))), nullptr);
        EXPECT_EQ(projects->get_Item(com::Variant(int32_t(2))), nullptr);
        EXPECT_EQ(projects->get_Item(com::Variant(true)), nullptr);
    });
}

TEST_F(ProjectsTest, CloneAndAssignChangeOnlyTheDifference)
{
    run([&] {
        com::Ref<Project> a = makeProject(u"A");
        com::Ref<Project> b = makeProject(u"B");
        com::Ref<Project> c = makeProject(u"C");
        // The clone holds exactly the three projects made just above.
        com::Ref<Projects> copy = systemProjects()->Clone();
        EXPECT_EQ(copy->get_Count(), 3);

        auto target = com::make<Projects>();
        target->Insert(a);
        target->Insert(b);
        EventLog log;
        com::ScopedConnection conn = target->Changed.connect(
            [&log](com::Ref<Project> p, std::u16string method) { log.add(utf8(p->get_Name()) + " " + utf8(method)); });
        auto same = com::make<Projects>();
        same->Insert(b);
        same->Insert(a);
        // The same members in another order count as no difference: the result is empty and no
        // event is sent.
        EXPECT_TRUE(target->Assign(same).isEmpty());
        EXPECT_TRUE(log.lines().empty());

        auto other = com::make<Projects>();
        other->Insert(b);
        other->Insert(c);
        // From {A, B} to {B, C}, only A is deleted and C inserted. B keeps its place and becomes
        // position 1, and C is added as position 2.
        target->Assign(other);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"A DELETE", "C INSERT"}));
        EXPECT_EQ(target->get_Item(com::Variant(int32_t(1))), b);
        EXPECT_EQ(target->get_Item(com::Variant(int32_t(2))), c);
    });
}

TEST_F(ProjectsTest, ServiceRootFindsProjectsAfterVolumes)
{
    run([&] {
        com::Ref<VocarySrv::VocarySrvHelper> helper = com::make<VocarySrv::VocarySrvHelper>();
        com::Ref<Project> project = makeProject(u"P");
        std::u16string lower = project->get_GUID();
        // Only the hex letters A to F are lowered. Braces, digits and hyphens stay, so "{0A1B"
        // becomes "{0a1b".
        for (char16_t& ch : lower)
            ch = (ch >= u'A' && ch <= u'F') ? char16_t(ch - u'A' + u'a') : ch;
        // The two leading spaces and the one trailing space are ignored, and so is the letter
        // case.
        EXPECT_EQ(helper->SearchGUID(u"  " + lower + u" "), com::Ref<com::Object>(project));
        EXPECT_EQ(helper->SearchGUID(u"{0A1B2C3D-0000-4000-8000-00000000000A}"), nullptr);

        // A volume of the same GUID is found first.
        auto volume = com::make<Volume>();
        // The stored volume takes the project's GUID, so SearchGUID returning the volume shows
        // that volumes are searched before projects.
        volume->put_GUID(project->get_GUID());
        ASSERT_TRUE(volume->Insert());
        EXPECT_EQ(helper->SearchGUID(project->get_GUID()), com::Ref<com::Object>(volume));

        // The system collections are the thread's own objects, the same on every call.
        EXPECT_EQ(helper->get_SystemProjects(), com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects());
        EXPECT_EQ(helper->get_SystemPackages(), com::make<VocarySrv::VocarySrvHelper>()->get_SystemPackages());
        // No package was made in this test, so the system package collection is empty.
        EXPECT_EQ(helper->get_SystemPackages()->get_Count(), 0);
    });
}

} // namespace
