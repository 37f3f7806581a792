// Package and Packages: the package row, validity and its events, the collection, and both documents.
#include "ProjectFixture.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/xml/Document.h"

namespace {

using namespace projtest;
using VocarySrv::Package;
using VocarySrv::Packages;
using VocarySrv::Project;

// Fixture whose helper reads one column or expression of the package row that has the given
// package's GUID, as text.
class PackageTest : public ServiceTest {
protected:
    std::string column(const std::string& name, const com::Ref<Package>& pak)
    {
        // The expression and the GUID are pasted into the statement text, so name may be any SQL
        // expression over the package row.
        return workspace.scalar("SELECT " + name + " FROM package WHERE GUID = '" + utf8(pak->get_GUID()) + "'");
    }
};

// Logs a package's own Changed and its collection's as "package M" and "packages NAME M". The project
// subscribed to its collection first, so its relay comes before the collection's other subscribers.
struct PackageListener {
    // The lambdas hold log by reference, so log must outlive every event raised while these
    // connections exist. The own connection logs the method name; the relayed one also logs the
    // package's name as read when the event fires.
    PackageListener(const com::Ref<Package>& pak, const com::Ref<Packages>& packages, EventLog& log)
    {
        own = pak->Changed.connect([&log](std::u16string method) { log.add("package " + utf8(method)); });
        relayed = packages->Changed.connect([&log](com::Ref<Package> p, std::u16string method) {
            log.add("packages " + utf8(p->get_Name()) + " " + utf8(method));
        });
    }
    // Scoped connections, so the logging ends together with the listener.
    com::ScopedConnection own, relayed;
};

// A package begins with a 38-character GUID, no collection, no validity, a UniqueID starting with
// "str__", and no languages at all.
TEST_F(PackageTest, ANewPackageHasAGuidAndIsNotValid)
{
    run([&] {
        auto pak = com::make<Package>();
        EXPECT_EQ(pak->get_GUID().size(), 38u);
        EXPECT_FALSE(pak->get_Valid());
        EXPECT_EQ(pak->get_Packages(), nullptr);
        // rfind with position 0 returns 0 exactly when the text starts with the prefix.
        EXPECT_EQ(pak->get_UniqueID().rfind(u"str__", 0), 0u);
        // No language, not even the system default one: a package publishes only what its user chose.
        EXPECT_EQ(pak->get_VocaryOwner()->get_Languages()->get_Count(), 0);
        EXPECT_EQ(pak->get_VocaryOwner()->get_Default(), 0);
        // The GUID is stored as given: no check, no upper case.
        pak->put_GUID(u"anything");
        EXPECT_EQ(pak->get_GUID(), u"anything");
    });
}

// Insert refuses a package without a name and writes nothing. With a name it writes the row,
// cutting name and description to 50 characters there while the object keeps all 60. It stores the
// owning project's GUID and adds the package to the project's collection under its GUID.
TEST_F(PackageTest, InsertNeedsANameAndWritesTheRow)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        auto pak = com::make<Package>();
        pak->putref_Packages(project->get_Packages());
        EXPECT_FALSE(pak->Insert());
        EXPECT_FALSE(pak->get_Valid());
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM package"), "0");

        const std::u16string sixty(60, u'x');
        pak->put_Name(sixty);
        pak->put_Description(sixty);
        pak->put_File(u"/out/App[LangID].lng");
        ASSERT_TRUE(pak->Insert());
        EXPECT_TRUE(pak->get_Valid());
        // Both lengths come back in one text, e.g. "50,50" for the 60-character inputs.
        EXPECT_EQ(column("length(Package) || ',' || length(Description)", pak), "50,50");
        EXPECT_EQ(column("projectguid", pak), utf8(project->get_GUID()));
        EXPECT_EQ(pak->get_Name(), sixty);
        EXPECT_EQ(project->get_Packages()->get_Item(com::Variant(pak->get_GUID())), pak);
    });
}

// Insert returns false when a row with the package's GUID already exists, whether it is called on
// another object or again on the inserted one. The row keeps the name First. The separate
// collection means the second package is not refused for already being held there.
TEST_F(PackageTest, InsertOfAnExistingRowWritesNothing)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        com::Ref<Package> first = makePackage(project, u"First", u"/a/[LangID].txt", {kEnglish});
        auto second = com::make<Package>();
        second->put_GUID(first->get_GUID());
        second->put_Name(u"Second");
        // A collection of the same project that does not hold the first package yet.
        auto other = com::make<Packages>();
        other->putref_Project(project);
        second->putref_Packages(other);
        EXPECT_FALSE(second->Insert());
        EXPECT_FALSE(first->Insert());
        EXPECT_TRUE(first->get_Valid());
        EXPECT_EQ(workspace.column("SELECT Package FROM package"), std::vector<std::string>{"First"});
    });
}

// Query, Insert and Delete raise 91 while the package has no collection, and Insert raises 91 for
// a collection without a project as well. Nothing reaches the table.
TEST_F(PackageTest, OperationsWithoutACollectionRaise)
{
    run([&] {
        auto pak = com::make<Package>();
        pak->put_Name(u"Alone");
        EXPECT_EQ(com::testing::errorOf([&] { pak->Query(); }), 91);
        EXPECT_EQ(com::testing::errorOf([&] { pak->Insert(); }), 91);
        EXPECT_EQ(com::testing::errorOf([&] { pak->Delete(); }), 91);
        // A collection without a project is not enough to insert.
        auto packages = com::make<Packages>();
        pak->putref_Packages(packages);
        EXPECT_EQ(com::testing::errorOf([&] { pak->Insert(); }), 91);
        EXPECT_EQ(workspace.scalar("SELECT count(*) FROM package"), "0");
    });
}

// Setters announce nothing while the package is invalid. After Insert, each announcement reaches
// the package, the project and the collection in that order. Name and File announce an UPDATE,
// Description announces nothing, and after Delete the package is invalid, unlinked and silent
// again.
TEST_F(PackageTest, ChangesAreAnnouncedOnlyWhileValid)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        auto pak = com::make<Package>();
        pak->putref_Packages(project->get_Packages());
        EventLog log;
        PackageListener listener(pak, project->get_Packages(), log);
        com::ScopedConnection viaProject = project->PackageChanged.connect(
            [&log](com::Ref<Package> p, std::u16string method) { log.add("project " + utf8(method)); });

        pak->put_Name(u"Pack");
        pak->put_File(u"/a/[LangID].txt");
        // Name and File were set before Insert, while the package was invalid, so nothing was
        // logged.
        EXPECT_TRUE(log.lines().empty());

        ASSERT_TRUE(pak->Insert());
        pak->put_Name(u"Renamed");
        pak->put_File(u"/b/[LangID].txt");
        pak->put_Description(u"never announced");
        // Insert gives three lines, put_Name three, put_File three, and put_Description none, so
        // nine in all. From the first UPDATE on, the collection's line already carries the new
        // name, since the name is read when the event runs.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"package INSERT", "project INSERT", "packages Pack INSERT",
                                            "package UPDATE", "project UPDATE", "packages Renamed UPDATE",
                                            "package UPDATE", "project UPDATE", "packages Renamed UPDATE"}));
        log.clear();

        ASSERT_TRUE(pak->Delete());
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"package DELETE", "project DELETE", "packages Renamed DELETE"}));
        EXPECT_FALSE(pak->get_Valid());
        EXPECT_EQ(pak->get_Packages(), nullptr);
        EXPECT_EQ(project->get_Packages()->get_Count(), 0);
        log.clear();
        pak->put_Name(u"Silent again");
        EXPECT_TRUE(log.lines().empty());
    });
}

// With the row deleted through SQL, Update and Delete both return false. The package stays valid
// and in its collection.
TEST_F(PackageTest, DeleteOrUpdateOfAMissingRowChangesNothing)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        com::Ref<Package> pak = makePackage(project, u"Pack", u"/a/[LangID].txt", {kEnglish});
        workspace.exec("DELETE FROM package");
        EXPECT_FALSE(pak->Update());
        EXPECT_FALSE(pak->Delete());
        EXPECT_TRUE(pak->get_Valid());
        EXPECT_EQ(project->get_Packages()->get_Count(), 1);
    });
}

// Update rewrites the name and description columns and the xml document, where the file template
// is stored in the Path attribute.
TEST_F(PackageTest, UpdateRewritesNameDescriptionAndDocument)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        com::Ref<Package> pak = makePackage(project, u"Pack", u"/a/[LangID].txt", {kEnglish});
        pak->put_Name(u"New");
        pak->put_Description(u"Described");
        pak->put_File(u"/b/[HexLangID].lng");
        ASSERT_TRUE(pak->Update());
        EXPECT_EQ(column("Package", pak), "New");
        EXPECT_EQ(column("Description", pak), "Described");
        EXPECT_NE(column("xml", pak).find("Path=\"/b/[HexLangID].lng\""), std::string::npos);
    });
}

// The stored document is a Package root carrying the VOCARY namespace, one VOCARY:Language element
// per language, and the file template in Path, backslashes included.
TEST_F(PackageTest, PackageDocumentHoldsNamespaceLanguagesAndTemplate)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        com::Ref<Package> pak = makePackage(project, u"Pack", u"C:\\Out\\App[LangID].lng", {kGerman, kFrench});
        xml::Document document;
        // The column comes back as UTF-8 and is converted to UTF-16 for the parser.
        ASSERT_TRUE(document.loadXML(u16(column("xml", pak))));
        xml::Element root = document.get_documentElement();
        EXPECT_EQ(root.get_tagName(), u"Package");
        EXPECT_TRUE(root.get_attributes().getNamedItem(u"xmlns:VOCARY"));
        EXPECT_EQ(root.selectNodes(u"VOCARY:Language").size(), 2u);
        EXPECT_EQ(root.get_attributes().getNamedItem(u"Path").get_value(), u"C:\\Out\\App[LangID].lng");
    });
}

// Query on a fresh object that has only the stored GUID reads back the name, description, template
// and languages in stored order. It also puts the package into the given collection.
TEST_F(PackageTest, QueryReadsTheRowBack)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        com::Ref<Package> stored = makePackage(project, u"Pack", u"/a/[HexLangID].lng", {kGerman, kFrench});
        stored->put_Description(u"About");
        ASSERT_TRUE(stored->Update());

        auto packages = com::make<Packages>();
        auto pak = com::make<Package>();
        pak->put_GUID(stored->get_GUID());
        pak->putref_Packages(packages);
        ASSERT_TRUE(pak->Query());
        EXPECT_TRUE(pak->get_Valid());
        EXPECT_EQ(pak->get_Name(), u"Pack");
        EXPECT_EQ(pak->get_Description(), u"About");
        EXPECT_EQ(pak->get_File(), u"/a/[HexLangID].lng");
        std::vector<int32_t> ids;
        for (const auto& l : pak->get_VocaryOwner()->get_Languages()->snapshot())
            ids.push_back(l->get_LangID());
        EXPECT_EQ(ids, (std::vector<int32_t>{kGerman, kFrench}));
        EXPECT_EQ(packages->get_Count(), 1);

        // A package whose fresh GUID has no row makes Query return false and stays invalid.
        auto missing = com::make<Package>();
        missing->putref_Packages(packages);
        EXPECT_FALSE(missing->Query());
        EXPECT_FALSE(missing->get_Valid());
    });
}

// A row planted directly in the table, and the error Query should raise when reading it.
struct StoredRowCase {
    const char* what;
    const char* name;  // SQL literal
    const char* xml;   // SQL literal
    int32_t error;     // 0: Query reads the row
};

// Lets the test output show the case's name for each parameter.
void PrintTo(const StoredRowCase& c, std::ostream* os)
{
    *os << c.what;
}

class PackageStoredRow : public ServiceTest, public ::testing::WithParamInterface<StoredRowCase> {};

TEST_P(PackageStoredRow, QueryOfAStoredRow)
{
    const StoredRowCase& c = GetParam();
    run([&] {
        // The values are given by position, in the column order of the package table.
        const std::string guid = "{0A1B2C3D-0000-4000-8000-00000000000A}";
        workspace.exec(std::string("INSERT INTO package VALUES ('") + guid + "', " + c.name + ", NULL, NULL, " +
                       c.xml + ")");
        auto packages = com::make<Packages>();
        auto pak = com::make<Package>();
        pak->put_GUID(u16(guid));
        pak->putref_Packages(packages);
        EXPECT_EQ(com::testing::errorOf([&] { pak->Query(); }), c.error) << c.what;
        // The package becomes valid exactly when Query raises nothing.
        EXPECT_EQ(pak->get_Valid(), c.error == 0) << c.what;
    });
}

// A missing or empty document is read without error. A NULL name raises InvalidUseOfNull, and XML
// that does not parse or a root without Path raises 91.
INSTANTIATE_TEST_SUITE_P(
    Rows, PackageStoredRow,
    ::testing::Values(StoredRowCase{"no document", "'N'", "NULL", 0}, StoredRowCase{"empty document", "'N'", "''", 0},
                      StoredRowCase{"Null name", "NULL", "NULL", com::err::InvalidUseOfNull},
                      StoredRowCase{"no XML", "'N'", "'<Package'", 91},
                      StoredRowCase{"no Path", "'N'", "'<Package/>'", 91}));

// Add refuses a second package with a GUID already held and links the packages it accepts. Item
// finds a GUID in any letter case and counts positions from 1, so 0 and 3 give null for two
// members.
TEST_F(PackageTest, CollectionKeysAndPositions)
{
    run([&] {
        auto packages = com::make<Packages>();
        auto a = com::make<Package>();
        auto b = com::make<Package>();
        b->put_GUID(u"{0A1B2C3D-0000-4000-8000-00000000000A}");
        auto twin = com::make<Package>();
        twin->put_GUID(b->get_GUID());

        EXPECT_TRUE(packages->Add(a));
        EXPECT_TRUE(packages->Add(b));
        EXPECT_FALSE(packages->Add(twin));
        EXPECT_EQ(packages->get_Count(), 2);
        EXPECT_EQ(a->get_Packages(), packages);
        EXPECT_EQ(packages->get_Item(com::Variant(u"{0a1b2c3d-0000-4000-8000-00000000000a}")), b);
        EXPECT_EQ(packages->get_Item(com::Variant(int32_t(1))), a);
        EXPECT_EQ(packages->get_Item(com::Variant(int32_t(0))), nullptr);
        EXPECT_EQ(packages->get_Item(com::Variant(int32_t(3))), nullptr);

        // A package given names the member under its GUID: its twin takes b out, and b is unlinked.
        twin->put_GUID(u"{0a1b2c3d-0000-4000-8000-00000000000a}");
        EXPECT_TRUE(packages->Remove(com::Variant(twin)));
        EXPECT_EQ(b->get_Packages(), nullptr);
        // After b is gone, the same package, b's GUID text and a position past the end all return
        // false, leaving only a.
        EXPECT_FALSE(packages->Remove(com::Variant(twin)));
        EXPECT_FALSE(packages->Remove(com::Variant(u"{0A1B2C3D-0000-4000-8000-00000000000A}")));
        EXPECT_FALSE(packages->Remove(com::Variant(int32_t(5))));
        EXPECT_EQ(packages->get_Count(), 1);
    });
}

// The collection's own Insert and Delete announce their change even for an invalid package, and
// Insert does not link the package to the collection. A repeated Insert raises 457, deleting an
// absent package raises InvalidArgument, and inserting null raises 91. None of these failures is
// logged.
TEST_F(PackageTest, PlainInsertAndDeleteAnnounceWhateverTheValidity)
{
    run([&] {
        auto packages = com::make<Packages>();
        EventLog log;
        com::ScopedConnection c = packages->Changed.connect(
            [&log](com::Ref<Package> p, std::u16string method) { log.add(utf8(method)); });
        auto pak = com::make<Package>();
        packages->Insert(pak);
        EXPECT_EQ(pak->get_Packages(), nullptr);
        EXPECT_EQ(com::testing::errorOf([&] { packages->Insert(pak); }), 457);
        packages->Delete(pak);
        EXPECT_EQ(com::testing::errorOf([&] { packages->Delete(pak); }), com::err::InvalidArgument);
        EXPECT_EQ(com::testing::errorOf([&] { packages->Insert({}); }), 91);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"INSERT", "DELETE"}));
    });
}

// The project's Update stores a Packages document holding one package element per package. Each
// package element carries its own VOCARY namespace, languages and Path.
TEST_F(PackageTest, ProjectUpdateWritesThePackagesDocument)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        makePackage(project, u"One", u"/a/[LangID].txt", {kEnglish});
        makePackage(project, u"Two", u"/b/[HexLangID].txt", {kGerman, kFrench});
        ASSERT_TRUE(project->Update());

        xml::Document document;
        ASSERT_TRUE(document.loadXML(u16(workspace.scalar("SELECT xml FROM project"))));
        xml::Element root = document.get_documentElement();
        EXPECT_EQ(root.get_tagName(), u"Packages");
        EXPECT_TRUE(root.get_attributes().getNamedItem(u"xmlns:VOCARY"));
        xml::NodeList elements = root.selectNodes(u"package");
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_TRUE(elements[1].get_attributes().getNamedItem(u"xmlns:VOCARY"));
        EXPECT_EQ(elements[1].selectNodes(u"VOCARY:Language").size(), 2u);
        EXPECT_EQ(elements[1].get_attributes().getNamedItem(u"Path").get_value(), u"/b/[HexLangID].txt");
    });
}

// Packages written with TransformNode are read back with TransformFromNode after one element was
// given a Component naming another class and an empty package element was appended.
TEST_F(PackageTest, TransformFromNodeMakesOnlyPackages)
{
    run([&] {
        com::Ref<Project> project = makeProject(u"P");
        makePackage(project, u"One", u"/a/[LangID].txt", {kGerman});
        makePackage(project, u"Two", u"/b/[LangID].txt", {kFrench});
        xml::Document document = xml::Document();
        document.loadXML(u"<Packages/>");
        // The VOCARY namespace is put on the empty root before the packages are written into it.
        KelbVocary::GetVocaryHelper()->ApplyVocaryNameSpace(document.get_documentElement());
        project->get_Packages()->TransformNode(document.get_documentElement());

        // Whatever class an element names, a package is made; an element without "Path" ends the reading.
        xml::NodeList elements = document.get_documentElement().selectNodes(u"package");
        xml::Attribute component = document.createAttribute(u"Component");
        component.put_value(u"VocarySrv.Project");
        elements[0].get_attributes().setNamedItem(component);
        xml::Element broken = document.createElement(u"package");
        document.get_documentElement().appendChild(broken);

        auto read = com::make<Packages>();
        read->TransformFromNode(document.get_documentElement());
        // Only the two written packages are read: the Component attribute is ignored and the
        // appended element without Path stops the reading.
        ASSERT_EQ(read->get_Count(), 2);
        EXPECT_EQ(read->get_Item(com::Variant(int32_t(1)))->get_File(), u"/a/[LangID].txt");
        EXPECT_EQ(read->get_Item(com::Variant(int32_t(2)))->get_File(), u"/b/[LangID].txt");
        // French is the second package's only language, and it becomes its default.
        EXPECT_EQ(read->get_Item(com::Variant(int32_t(2)))->get_VocaryOwner()->get_Default(), kFrench);
        // Packages read from a document have no row behind them and are not valid.
        EXPECT_FALSE(read->get_Item(com::Variant(int32_t(1)))->get_Valid());
    });
}

} // namespace

namespace {

using namespace projtest;

class PackageLateBinding : public ServiceTest {};

// The package and collection members are reached through property and method names, and two
// methods by dispatch id. Method 16 takes no arguments and writes the template's file for the
// package's one language. Method 19 takes a path and a number and writes a file whose header shows
// that number.
TEST_F(PackageLateBinding, MembersAreReachedByNameAndDispatchId)
{
    run([&] {
        com::Ref<VocarySrv::Project> project = makeProject(u"P");
        // The generated files go into this folder, so it must exist beforehand.
        stdfs::create_directory(workspace.folder() / "out");
        com::Ref<VocarySrv::Package> typed = com::make<VocarySrv::Package>();
        // The one language is set before the package is inserted, so that language is stored with
        // it.
        setLanguages(typed->get_VocaryOwner(), {kEnglish});
        com::Ref<com::Object> pak = typed;
        com::Ref<com::Object> packages = com::getProperty(*project, u"Packages").toObject();
        com::putRefProperty(*pak, u"Packages", com::Variant(packages));
        com::putProperty(*pak, u"Name", com::Variant(u"Late"));
        com::putProperty(*pak, u"File", com::Variant(u16((workspace.folder() / "out" / "L[LangID].txt").string())));
        EXPECT_TRUE(com::callMethod(*pak, u"Insert").toBool());
        EXPECT_EQ(com::getProperty(*packages, u"Item", {com::Variant(int32_t(1))}).toObject(), pak);
        EXPECT_EQ(com::getProperty(*packages, u"Count").toI4(), 1);

        com::Args none;
        EXPECT_TRUE(com::invoke(*pak, VocarySrv::tlb::methodId(16), typelib::Method, none).toBool());
        EXPECT_EQ(workspace.files("out"), std::set<std::string>{"L9.txt"});
        com::Args generate{com::Variant(u16((workspace.folder() / "out" / "Any.txt").string())), com::Variant(int32_t(7))};
        EXPECT_TRUE(com::invoke(*pak, VocarySrv::tlb::methodId(19), typelib::Method, generate).toBool());
        EXPECT_NE(readBytes(workspace.folder() / "out" / "Any.txt").find("// Language: 7\r\n"), std::string::npos);
    });
}

} // namespace
