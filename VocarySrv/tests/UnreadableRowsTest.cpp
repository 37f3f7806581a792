// Rows that cannot be read (a GUID that is none, a Null name, binary data where text belongs), planted by
// another program or left by damage: the service loads every other row, names those it left out and why,
// and never rewrites or deletes them, nor the memberships that name them.
#include "ProjectFixture.h"

#include <algorithm>

namespace {

using namespace projtest;
using VocarySrv::Project;

constexpr char kFirst[] = "{00000000-0000-4000-8000-000000000001}";
constexpr char kNullName[] = "{00000000-0000-4000-8000-000000000002}";
constexpr char kBinaryLanguages[] = "{00000000-0000-4000-8000-000000000003}";
constexpr char kLast[] = "{00000000-0000-4000-8000-000000000004}";
constexpr char kProject[] = "{00000000-0000-4000-8000-0000000000A1}";
constexpr char kNullProject[] = "{00000000-0000-4000-8000-0000000000A2}";
constexpr char kPackage[] = "{00000000-0000-4000-8000-0000000000B1}";
constexpr char kNullPackage[] = "{00000000-0000-4000-8000-0000000000B2}";

// One row left out: how it is named, and a word of its reason.
struct Skipped {
    std::u16string row;
    std::u16string reason;
};

class UnreadableRows : public ServiceTest {
protected:
    // Every row of every table, each value quoted as SQL writes it, so that a change of any shows (but for the
    // packages document of a project, which a project's save writes).
    std::vector<std::string> everyRow() const
    {
        std::vector<std::string> rows;
        for (const char* select :
             {"SELECT quote(GUID) || quote(Volume) || quote(Description) || quote(Languages) || "
              "quote(TranslationTable) FROM Volume ORDER BY _rowid_",
              "SELECT quote(GUID) || quote(Project) || quote(Description) FROM project ORDER BY _rowid_",
              "SELECT quote(project) || quote(Volume) FROM projectVolume ORDER BY _rowid_",
              "SELECT quote(GUID) || quote(Package) || quote(projectguid) || quote(xml) FROM package "
              "ORDER BY _rowid_"}) {
            for (std::string& row : workspace.column(select))
                rows.push_back(std::move(row));
        }
        return rows;
    }
};

TEST_F(UnreadableRows, TheOtherRowsLoadAndThoseLeftOutAreNamedAndNeverTouched)
{
    workspace.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + std::string(kFirst) + "', 'first')");
    workspace.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + std::string(kNullName) + "', NULL)");
    workspace.exec("INSERT INTO Volume (GUID, Volume) VALUES ('not a guid', 'plain name')");
    workspace.exec("INSERT INTO Volume (GUID, Volume) VALUES (x'7B00', 'binary GUID')");  // row number 4
    workspace.exec("INSERT INTO Volume (GUID, Volume, Languages) VALUES ('" + std::string(kBinaryLanguages) +
                   "', 'binary languages', x'3C4C')");
    workspace.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + std::string(kLast) + "', 'last')");
    workspace.exec("INSERT INTO project (GUID, Project, Description) VALUES ('" + std::string(kProject) +
                   "', 'Demo', '')");
    workspace.exec("INSERT INTO project (GUID, Project) VALUES ('" + std::string(kNullProject) + "', NULL)");
    workspace.exec("INSERT INTO project (GUID, Project) VALUES (x'01', 'binary GUID')");  // row number 3
    // The project's members: a volume that loads, one left out, and a row that cannot be read (number 3).
    workspace.exec("INSERT INTO projectVolume (project, Volume) VALUES ('" + std::string(kProject) + "', '" + kFirst +
                   "'), ('" + kProject + "', '" + kNullName + "'), ('" + kProject + "', x'02')");
    workspace.exec("INSERT INTO package (GUID, Package, projectguid, xml) VALUES ('" + std::string(kPackage) +
                   "', 'Release', '" + kProject + "', '<Package Path=\"/out/App[LangID].lng\"/>')");
    workspace.exec("INSERT INTO package (GUID, Package, projectguid) VALUES ('" + std::string(kNullPackage) +
                   "', NULL, '" + kProject + "')");
    const std::vector<std::string> before = everyRow();

    run([&] {
        com::Ref<VocarySrv::Volumes> volumes = systemVolumes();
        ASSERT_EQ(volumes->get_Count(), 2);
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(1)))->get_Name(), u"first");
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(2)))->get_Name(), u"last");
        com::Ref<VocarySrv::Projects> projects = systemProjects();
        ASSERT_EQ(projects->get_Count(), 1);
        com::Ref<Project> project = projects->get_Item(com::Variant(int32_t(1)));
        EXPECT_EQ(project->get_Name(), u"Demo");
        ASSERT_EQ(project->get_Volumes()->get_Count(), 1);
        EXPECT_EQ(project->get_Volumes()->get_Item(com::Variant(int32_t(1)))->get_Name(), u"first");
        ASSERT_EQ(project->get_Packages()->get_Count(), 1);

        const std::vector<Skipped> expected = {
            {u"Volume \"" + u16(kNullName) + u"\"", u"Null"},
            {u"Volume \"not a guid\"", u"Not a valid GUID string"},
            {u"Volume row number 4", u"binary data"},
            {u"Volume \"" + u16(kBinaryLanguages) + u"\"", u"\"Languages\""},
            {u"projectVolume row number 3", u"binary data"},
            {u"package \"" + u16(kNullPackage) + u"\"", u"Null"},
            {u"project \"" + u16(kNullProject) + u"\"", u"Null"},
            {u"project row number 3", u"binary data"},
        };
        const std::vector<VocarySrv::SkippedRow> skipped =
            com::make<VocarySrv::VocarySrvHelper>()->SkippedRows();
        ASSERT_EQ(skipped.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(skipped[i].row, expected[i].row) << i;
            EXPECT_NE(skipped[i].reason.find(expected[i].reason), std::u16string::npos) << utf8(skipped[i].reason);
        }

        // Saving the project keeps the memberships it could not read or whose volume it could not load.
        ASSERT_TRUE(project->Update());
    });
    EXPECT_EQ(everyRow(), before);
}

} // namespace
