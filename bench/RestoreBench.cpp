// Restoring a backup, on a backup file of 2,000 volumes of 50 strings each in three languages:
//   restore   restoring every volume of the file into an empty project database, against inserting the same
//             rows into an empty database with SQLite directly, in one transaction.
// Each restore runs on a thread of its own, as the volume service keeps its connection and system volumes
// per thread; only the restore (or the inserts) is timed.
#include "Ratios.h"
#include "SampleVolumes.h"

#include "VocarySrv/BackupFile.h"
#include "VocarySrv/Volumes.h"
#include "tools/MakeDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kVolumes = 2000;
constexpr int kStringsPerVolume = 50;

using Row = std::array<std::string, 5>;  // GUID, name, description, languages, string table

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Restores every volume of the backup into the database on a thread of its own; the time of the restore.
double restoreOnce(const std::filesystem::path& backup, const std::filesystem::path& database)
{
    double seconds = 0;
    std::thread worker([&] {
        bench::connectTo(database);
        VocarySrv::VocaryBackupInfo info;
        com::Ref<VocarySrv::Volumes> volumes;
        if (!VocarySrv::BackupFile::readInfo(com::fromUtf8(backup.string()), info, volumes))
            fail("reading the backup's header failed");
        const auto start = std::chrono::steady_clock::now();
        if (!VocarySrv::BackupFile::restore(com::fromUtf8(backup.string()), volumes))
            fail("the restore failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    worker.join();
    return seconds;
}

std::vector<Row> readRows(const std::filesystem::path& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open the restored database");
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT GUID, Volume, Description, Languages, TranslationTable FROM Volume", -1, &select,
                       nullptr);
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < 5; ++i) {
            const unsigned char* text = sqlite3_column_text(select, i);
            row[size_t(i)] = text ? reinterpret_cast<const char*>(text) : "";
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The backup file of the generated volumes, made once, and the rows that restoring it stores.
struct Corpus {
    bench::TemporaryFolder folder{"restore"};
    std::filesystem::path backup = folder.path() / "Volumes.xml";
    std::vector<Row> rows;
    int databases = 0;

    Corpus()
    {
        std::thread writer([&] {
            bench::connectTo(newDatabase());
            auto selected = com::make<VocarySrv::Volumes>();
            for (int v = 0; v < kVolumes; ++v) {
                selected->AddVolume(bench::makeSampleVolume(v, kStringsPerVolume));
            }
            VocarySrv::VocaryBackupInfo info{u"Bench", u"Generated volumes", 46000.5};
            if (!VocarySrv::BackupFile::write(selected, com::fromUtf8(backup.string()), info))
                fail("writing the backup failed");
        });
        writer.join();
        const std::filesystem::path restored = newDatabase();
        restoreOnce(backup, restored);
        rows = readRows(restored);
        if (rows.size() != size_t(kVolumes))
            fail("the restore stored another number of volumes");
    }

    // A new, empty project database in the corpus folder.
    std::filesystem::path newDatabase()
    {
        std::filesystem::path path = folder.path() / ("VocaryDat" + std::to_string(++databases) + ".db");
        tools::makeDatabase(path);
        return path;
    }
};

Corpus& corpus()
{
    static Corpus made;
    return made;
}

void restore(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st)
        st.SetIterationTime(restoreOnce(c.backup, c.newDatabase()));
}

// The floor: the restored rows inserted into an empty database in one transaction.
void insertRows(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        const std::filesystem::path database = c.newDatabase();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("cannot open an empty database");
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Volume (GUID, Volume, Description, Languages, TranslationTable) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (const Row& row : c.rows) {
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_text(insert, i + 1, row[size_t(i)].data(), int(row[size_t(i)].size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail("an insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("the commit failed");
        st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        sqlite3_close(db);
    }
}

BENCHMARK(restore)->Name("restore/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(insertRows)->Name("restore/insert-rows")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

const bool kRatios = (bench::addRatio("restore", "restore/ours", "restore/insert-rows"), true);

} // namespace
