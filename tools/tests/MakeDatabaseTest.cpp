#include "tools/MakeDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"

#include "platform/com/Error.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-tools-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique suffix over the XXXXXX in place, which
        // is why the pattern is a mutable string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs make-database with `args` and gives its exit status.
int runTool(std::vector<std::string> args)
{
    // The pointers point into program and args, which outlive posix_spawn; the list must end with
    // a null pointer.
    std::vector<char*> argv;
    std::string program = MAKE_DATABASE_PATH;
    argv.push_back(program.data());
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The tool is run by its path, not looked up in PATH. -1 for a failed spawn or an end by
    // signal keeps those apart from the tool's own 0, 1 and 2.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

com::Ref<db::Connection> openDatabase(const std::filesystem::path& file)
{
    auto connection = com::make<db::Connection>();
    // Quoting keeps a path with spaces, like "sub folder", one value of the connection string.
    connection->Open(u"Data Source=" + db::ConnectionString::quote(com::fromUtf8(file.string())));
    return connection;
}

// Every table of the database with its columns in order, names as the schema spells them.
std::map<std::u16string, std::vector<std::u16string>> tablesOf(db::Connection& connection)
{
    std::map<std::u16string, std::vector<std::u16string>> tables;
    auto names = connection.Execute(u"SELECT name FROM sqlite_master WHERE type = 'table'");
    for (; !names->get_EOF(); names->MoveNext()) {
        std::u16string table = names->Field(u"name").str();
        auto columns = connection.Execute(u"SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
        for (; !columns->get_EOF(); columns->MoveNext())
            tables[table].push_back(columns->Field(u"name").str());
    }
    return tables;
}

TEST(MakeDatabase, MakesTheFourEmptyTables)
{
    TempFolder folder;
    auto file = folder / "Data/sub folder/VocaryDat.db";  // missing parent folders are made
    ASSERT_EQ(runTool({file.string()}), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    auto connection = openDatabase(file);
    const std::map<std::u16string, std::vector<std::u16string>> expected = {
        {u"Volume", {u"GUID", u"Volume", u"Description", u"Languages", u"TranslationTable"}},
        {u"project", {u"GUID", u"Project", u"Description", u"xml"}},
        {u"projectVolume", {u"project", u"Volume"}},
        {u"package", {u"GUID", u"Package", u"Description", u"projectguid", u"xml"}},
    };
    // Comparing the whole map also fails on any extra table or column.
    EXPECT_EQ(tablesOf(*connection), expected);
    for (const auto& [table, columns] : expected) {
        auto rs = connection->Execute(u"SELECT count(*) FROM \"" + table + u"\"");
        EXPECT_EQ(rs->Field(0).toI4(), 0);
    }
}

TEST(MakeDatabase, NeverTouchesAnExistingFile)
{
    TempFolder folder;
    auto file = folder / "VocaryDat.db";
    ASSERT_EQ(runTool({file.string()}), 0);
    // With a row in place, a second run that remade the file would show as a count of 0.
    openDatabase(file)->Execute(u"INSERT INTO Volume (GUID) VALUES ('{00000000-0000-0000-0000-000000000001}')");

    EXPECT_EQ(runTool({file.string()}), 1);
    auto rs = openDatabase(file)->Execute(u"SELECT count(*) FROM Volume");
    EXPECT_EQ(rs->Field(0).toI4(), 1);

    // A file that is not a database is refused too, and its text is left as it was.
    auto text = folder / "notes.txt";
    std::ofstream(text) << "keep me";
    EXPECT_EQ(runTool({text.string()}), 1);
    std::ifstream in(text);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");
}

TEST(MakeDatabase, RefusesBadArgumentsAndLeavesNoHalfMadeFile)
{
    EXPECT_EQ(runTool({}), 2);
    // An empty path counts as a usage error, like a missing or extra argument.
    EXPECT_EQ(runTool({""}), 2);
    EXPECT_EQ(runTool({"a.db", "b.db"}), 2);

    TempFolder folder;
    std::ofstream(folder / "file") << "x";
    auto under = folder / "file/VocaryDat.db";  // the parent is a file
    // Called directly, the failure is a std::runtime_error; the tool turns it into exit status 1.
    EXPECT_THROW(tools::makeDatabase(under), std::runtime_error);
    EXPECT_EQ(runTool({under.string()}), 1);
}

TEST(MakeDatabase, TheBuiltInSchemaIsTheSourceFile)
{
    // The built-in schema must match tools/schema.sql byte for byte, so changing one without the
    // other fails here.
    std::ifstream in(std::string(VOCARY_SOURCE_DIR) + "/tools/schema.sql");
    std::string source((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(tools::schemaText(), source);
}

} // namespace
