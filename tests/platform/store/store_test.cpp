#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/ps-store-XXXXXX";
        path = ::mkdtemp(tmpl);
        path /= "data";  // not yet there: Open must create it
    }
    ~TempDir() { fs::remove_all(path.parent_path()); }
};

std::unique_ptr<Store> OpenOk(const fs::path& dir) {
    auto r = Store::Open(dir);
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
}

std::vector<fs::path> CorruptFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            out.push_back(e.path());
        }
    }
    return out;
}

TEST(Store, ValuesSurviveARestart) {
    TempDir d;
    {
        auto s = OpenOk(d.path);
        s->SetInt("LEVEL_KEY", 3);
        s->SetFloat("GlobalResourceKey", 12.5f);
        s->SetInt("gone", 1);
        s->DeleteKey("gone");
        s->SetInt("flushedThenGone", 1);
        EXPECT_TRUE(s->Flush());
        s->DeleteKey("flushedThenGone");  // a delete of a key already on disk is written too
        EXPECT_TRUE(s->Flush());
    }
    auto s = OpenOk(d.path);
    EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3);
    EXPECT_FLOAT_EQ(s->GetFloat("GlobalResourceKey", -1), 12.5f);
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_FALSE(s->HasKey("flushedThenGone"));
    EXPECT_EQ(s->GetInt("missing", 42), 42);
    // The other kind reads as the default.
    EXPECT_EQ(s->GetInt("GlobalResourceKey", -7), -7);
    EXPECT_TRUE(s->HasKey("GlobalResourceKey"));
}

TEST(Store, DirectoryAndFilesArePrivate) {
    TempDir d;
    auto s = OpenOk(d.path);
    s->SetInt("a", 1);
    s->Flush();
    struct stat st {};
    ASSERT_EQ(::stat(d.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* name : {"save.db", "save.db-wal"}) {
        ASSERT_EQ(::stat((d.path / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

TEST(Store, KeysWithQuotesAndSqlArePlainKeys) {
    TempDir d;
    const std::string nasty = "x'); DROP TABLE kv; --\"\\%_";
    {
        auto s = OpenOk(d.path);
        s->SetInt(nasty, 5);
        s->SetInt("x", 6);
        s->Flush();
    }
    auto s = OpenOk(d.path);
    EXPECT_EQ(s->GetInt(nasty, 0), 5);
    EXPECT_EQ(s->GetInt("x", 0), 6);
    EXPECT_TRUE(CorruptFiles(d.path).empty());
}

TEST(Store, KeepsThreeRollingBackups) {
    TempDir d;
    for (int launch = 1; launch <= 5; ++launch) {
        auto s = OpenOk(d.path);
        s->SetInt("launch", launch);
    }
    for (int g = 1; g <= 3; ++g)
        EXPECT_TRUE(fs::exists(d.path / ("save.db.bak" + std::to_string(g))));
    EXPECT_FALSE(fs::exists(d.path / "save.db.bak4"));
    // bak1 was taken at the start of launch 5, holding what launch 4 wrote.
    fs::create_directories(d.path / "restore-check");
    fs::copy_file(d.path / "save.db.bak1", d.path / "restore-check" / "save.db");
    auto b = OpenOk(d.path / "restore-check");
    EXPECT_EQ(b->GetInt("launch", 0), 4);
}

// Ways to damage a save file, each of which must be caught.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A value whose 4 big-endian bytes are easy to find in the file.
constexpr int kMarker = 0x5A3C5A3C;

class StoreDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(StoreDamage, IsDetectedSetAsideAndAnsweredByTheNewestGoodBackup) {
    TempDir d;
    {
        auto s = OpenOk(d.path);
        s->SetInt("marker", kMarker);
        s->SetFloat("coins", 250.0f);
        for (int i = 0; i < 300; ++i)
            s->SetInt("filler" + std::to_string(i), i);  // several pages
    }
    OpenOk(d.path);  // this start backs up the file holding the values
    {
        auto s = OpenOk(d.path);
        s->SetInt("marker", kMarker);  // unchanged: nothing newer than the backup to lose
    }
    const fs::path file = d.path / "save.db";
    ASSERT_FALSE(fs::exists(d.path / "save.db-wal"));  // closed cleanly, all in the main file
    const std::string before = ReadAll(file);
    GetParam().apply(file);
    ASSERT_NE(ReadAll(file), before);

    LogCapture log;
    auto s = OpenOk(d.path);
    EXPECT_EQ(s->GetInt("marker", 0), kMarker);
    EXPECT_FLOAT_EQ(s->GetFloat("coins", 0), 250.0f);
    const auto aside = CorruptFiles(d.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_FALSE(ReadAll(aside[0]).empty());  // the damaged file is kept as it was
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, aside[0].string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "save.db.bak1"));
    for (const LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "one line: " << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamage,
    ::testing::Values(
        Damage{"ZeroedHeader",
               [](const fs::path& f) {
                   std::string b = ReadAll(f);
                   std::fill(b.begin(), b.begin() + 100, '\0');
                   WriteAll(f, b);
               }},
        Damage{"CutInHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        Damage{"BytesChangedInsideAValue",
               [](const fs::path& f) {
                   std::string b = ReadAll(f);
                   const char marker[] = {0x5A, 0x3C, 0x5A, 0x3C};
                   const auto at = b.find(std::string(marker, 4));
                   ASSERT_NE(at, std::string::npos);
                   b[at + 1] = 0x3D;  // 0x5A3D5A3C: still a plausible integer
                   WriteAll(f, b);
               }},
        Damage{"NotADatabase",
               [](const fs::path& f) { WriteAll(f, "just some text, not a save file\n"); }},
        Damage{"CellOutsideItsPage",
               [](const fs::path& f) {
                   // The first record page's first cell points past the page: SQLite's
                   // integrity check reports it over several lines.
                   std::string b = ReadAll(f);
                   for (std::size_t page = 4096; page + 4096 <= b.size(); page += 4096) {
                       if (b[page] != 0x0A) continue;
                       b[page + 8] = static_cast<char>(0xFF);
                       b[page + 9] = static_cast<char>(0xF0);
                       break;
                   }
                   WriteAll(f, b);
               }}),
    [](const auto& info) { return info.param.name; });

TEST(Store, DamageWithNoGoodBackupStartsEmptyAndKeepsTheOldFile) {
    TempDir d;
    fs::create_directories(d.path);
    WriteAll(d.path / "save.db", std::string(4096, 'x'));
    LogCapture log;
    auto s = OpenOk(d.path);
    EXPECT_FALSE(s->HasKey("anything"));
    ASSERT_EQ(CorruptFiles(d.path).size(), 1u);
    EXPECT_EQ(ReadAll(CorruptFiles(d.path)[0]), std::string(4096, 'x'));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no good backup"));
    s->SetInt("fresh", 1);
    EXPECT_TRUE(s->Flush());
}

TEST(Store, AnEmptyDatabaseFileIsFreshNotDamaged) {
    TempDir d;
    fs::create_directories(d.path);
    WriteAll(d.path / "save.db", "");  // what a kill right after creating the file leaves
    LogCapture log;
    auto s = OpenOk(d.path);
    EXPECT_TRUE(CorruptFiles(d.path).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    s->SetInt("a", 1);
    EXPECT_TRUE(s->Flush());
}

TEST(Store, UnwritableDirectoryIsAnErrorNotACrash) {
    TempDir d;
    fs::create_directories(d.path.parent_path());
    WriteAll(d.path, "a file where the directory should be");
    auto r = Store::Open(d.path / "inner");
    EXPECT_FALSE(r.store);
    EXPECT_NE(r.error.find(d.path.string()), std::string::npos) << r.error;
}

// Runs the writer with the store told to kill itself at `crashAt`; returns whether it died of
// SIGKILL and how many flushes it reported.
struct WriterRun {
    bool killed = false;
    int reported = 0;
};

WriterRun RunWriter(const fs::path& dir, const std::string& crashAt) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("PS_STORE_CRASH_AT", crashAt.c_str(), 1);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(PS_STORE_WRITER, PS_STORE_WRITER, dir.c_str(), "500", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    WriterRun run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (char c : out)
        run.reported += c == '\n';
    return run;
}

// Where a kill lands, and how many flushes of that run reach the file: a kill after COMMIT
// keeps the flush the writer never got to report.
struct KillStep {
    const char* step;
    int maxHits;
    int unreportedFlushes;
};

TEST(Store, WriterKilledAtSeededStepsLosesNothingItFlushed) {
    constexpr KillStep kSteps[] = {
        {"flush-written", 25, 0},  {"flush-committed", 25, 1}, {"checkpoint", 2, 1},
        {"rotate-written", 1, 0},  {"rotate-shifted", 1, 0},   {"restore-begun", 1, 0},
        {"restore-written", 1, 0},
    };
    TempDir d;
    std::mt19937 rng(12345);  // fixed: the kill points repeat from run to run
    int counter = 0;
    int killsDuringFlushes = 0;
    for (int round = 0; round < 40; ++round) {
        // Only a store that holds something rotates; the first round must write.
        const KillStep& k = round == 0 ? kSteps[1] : kSteps[rng() % std::size(kSteps)];
        const int hits = 1 + static_cast<int>(rng() % static_cast<unsigned>(k.maxHits));
        const std::string crashAt = std::string(k.step) + ":" + std::to_string(hits);
        const bool restoring = std::string_view(k.step).starts_with("restore");
        if (restoring) fs::resize_file(d.path / "save.db", 0);  // the next start restores
        const WriterRun run = RunWriter(d.path, crashAt);
        ASSERT_TRUE(run.killed) << "round " << round << ": never reached " << crashAt;
        const bool inFlush = std::string_view(k.step).starts_with("flush");
        if (inFlush) {
            EXPECT_EQ(run.reported, hits - 1) << "round " << round << " " << crashAt;
            ++killsDuringFlushes;
        } else if (std::string_view(k.step) != "checkpoint") {
            EXPECT_EQ(run.reported, 0) << "round " << round << " " << crashAt;
        }

        LogCapture log;
        auto s = OpenOk(d.path);
        const int expected = counter + run.reported + k.unreportedFlushes;
        ASSERT_EQ(s->GetInt("counter", 0), expected) << "round " << round << " " << crashAt;
        counter = expected;
        // Every flush is one transaction: the other keys match the counter exactly.
        EXPECT_FLOAT_EQ(s->GetFloat("half", 0), counter * 0.5f);
        for (int j = 0; j < 20 && counter >= 20; ++j) {
            const int last = counter - ((counter - j) % 20 + 20) % 20;
            EXPECT_EQ(s->GetInt("k" + std::to_string(j), -1), last) << "round " << round;
        }
        // Only the emptied file is worth a line: a kill never leaves damage behind.
        EXPECT_EQ(log.Count(LogLevel::Error), restoring ? 1u : 0u) << "round " << round;
        EXPECT_FALSE(fs::exists(d.path / "save.db.tmp"));
        EXPECT_FALSE(fs::exists(d.path / "save.db.bak1.tmp"));
    }
    EXPECT_TRUE(CorruptFiles(d.path).empty());
    EXPECT_GE(killsDuringFlushes, 10);
    EXPECT_GT(counter, 100);  // real work: the runs flushed a few hundred times in all
}

// ---- the record format and the file it makes ----

TEST(Store, RecordChecksumIsCrc32OfKeyKindAndValue) {
    // Every save and backup on a player's disk carries these: a change of formula makes each
    // of them fail its check.
    EXPECT_EQ(StoreRecordChecksum("LEVEL_KEY", 1, 3), 111736785u);
    EXPECT_EQ(StoreRecordChecksum("GlobalResourceKey", 2, std::bit_cast<std::uint32_t>(1234.5f)),
              4165813815u);
}

TEST(Store, ASaveFileWrittenByAnEarlierBuildStillOpens) {
    TempDir d;
    fs::create_directories(d.path);
    fs::copy_file(fs::path(PS_STORE_FIXTURES) / "progress-v1.db", d.path / "save.db");
    LogCapture log;
    auto s = OpenOk(d.path);
    EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3);
    EXPECT_FLOAT_EQ(s->GetFloat("GlobalResourceKey", -1), 1234.5f);
    EXPECT_EQ(s->GetInt("GameplayTutorial", -1), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(CorruptFiles(d.path).empty());
}

// ---- starts that must answer from a backup ----

// A data dir holding a progression (level 3) and three good backups of it.
void PlantProgression(const fs::path& dir) {
    {
        auto s = OpenOk(dir);
        s->SetInt("LEVEL_KEY", 3);
        s->SetFloat("GlobalResourceKey", 1234.5f);
        s->SetInt("GameplayTutorial", 1);
    }
    for (int i = 0; i < Store::kBackupGenerations; ++i)
        OpenOk(dir);
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Rebuilds the table under a different definition, with every record and checksum intact.
void RetableKv(const fs::path& file, const std::string& definition, const char* columns) {
    const std::string sql = "CREATE TABLE kv2 " + definition + "; INSERT INTO kv2 SELECT " +
                            columns + " FROM kv; DROP TABLE kv; ALTER TABLE kv2 RENAME TO kv;";
    Sql(file, sql.c_str());
}

struct MainFault {
    const char* name;
    std::function<void(const fs::path& dir)> apply;
    bool setAside;  // damaged: kept under a new name
};

class StoreMainFault : public ::testing::TestWithParam<MainFault> {};

TEST_P(StoreMainFault, RestoresTheProgressionWithOneErrorLine) {
    TempDir d;
    PlantProgression(d.path);
    GetParam().apply(d.path);

    for (int start = 1; start <= 4; ++start) {
        LogCapture log;
        auto s = OpenOk(d.path);
        EXPECT_FALSE(s->IsOffline());
        EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3) << "start " << start;
        EXPECT_FLOAT_EQ(s->GetFloat("GlobalResourceKey", -1), 1234.5f) << "start " << start;
        EXPECT_EQ(log.Count(LogLevel::Error), start == 1 ? 1u : 0u) << "start " << start;
        if (start == 1) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "restored")) << "start 1";
        }
    }
    EXPECT_EQ(CorruptFiles(d.path).size(), GetParam().setAside ? 1u : 0u);
    for (int g = 1; g <= Store::kBackupGenerations; ++g) {
        const fs::path copy = d.path.parent_path() / ("check" + std::to_string(g));
        fs::create_directories(copy);
        fs::copy_file(d.path / ("save.db.bak" + std::to_string(g)), copy / "save.db");
        EXPECT_EQ(OpenOk(copy)->GetInt("LEVEL_KEY", -1), 3) << "bak" << g;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreMainFault,
    ::testing::Values(
        MainFault{"ZeroBytes", [](const fs::path& d) { fs::resize_file(d / "save.db", 0); }, false},
        MainFault{"Missing", [](const fs::path& d) { fs::remove(d / "save.db"); }, false},
        MainFault{"MissingBesideAnOrphanWal",
                  [](const fs::path& d) {
                      fs::remove(d / "save.db");
                      WriteAll(d / "save.db-wal", std::string(4096, 'w'));
                  },
                  false},
        MainFault{"NoTable", [](const fs::path& d) { Sql(d / "save.db", "DROP TABLE kv"); }, false},
        MainFault{"SymlinkToDevNull",
                  [](const fs::path& d) {
                      fs::remove(d / "save.db");
                      fs::create_symlink("/dev/null", d / "save.db");
                  },
                  false},
        MainFault{"ExtraNotNullColumn",
                  [](const fs::path& d) {
                      RetableKv(d / "save.db",
                                "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT "
                                "NULL, crc INTEGER NOT NULL, extra INTEGER NOT NULL) WITHOUT ROWID",
                                "*, 0");
                  },
                  true},
        MainFault{"NoPrimaryKey",
                  [](const fs::path& d) {
                      RetableKv(d / "save.db",
                                "(key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL, crc "
                                "INTEGER NOT NULL)",
                                "*");
                  },
                  true},
        MainFault{"RetypedColumn",
                  [](const fs::path& d) {
                      RetableKv(d / "save.db",
                                "(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT "
                                "NULL, crc INTEGER NOT NULL) WITHOUT ROWID",
                                "*");
                  },
                  true}),
    [](const auto& info) { return info.param.name; });

// Which backup answers: the newest that verifies and holds something, down to the oldest.
struct BackupCase {
    const char* name;
    const char* bak[3];  // "good", "empty" (0 bytes), "damaged", "nothing" (no records), "-"
    int restored;        // generation expected to answer; 0 when none is good
};

class StoreBackupChoice : public ::testing::TestWithParam<BackupCase> {};

TEST_P(StoreBackupChoice, SkipsBadBackupsDownToTheOldest) {
    TempDir d;
    fs::create_directories(d.path);
    const fs::path scratch = d.path.parent_path() / "scratch";
    for (int g = 1; g <= 3; ++g) {
        const std::string kind = GetParam().bak[g - 1];
        const fs::path target = d.path / ("save.db.bak" + std::to_string(g));
        if (kind == "-") continue;
        if (kind == "empty") WriteAll(target, "");
        if (kind == "damaged") WriteAll(target, std::string(8192, 'x'));
        if (kind == "good" || kind == "nothing") {
            fs::remove_all(scratch);
            {
                auto s = OpenOk(scratch);
                if (kind == "good") s->SetInt("generation", g);
            }
            fs::copy_file(scratch / "save.db", target);
        }
    }
    LogCapture log;
    auto s = OpenOk(d.path);
    EXPECT_EQ(s->GetInt("generation", 0), GetParam().restored);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    if (GetParam().restored != 0) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, "restored " + (d.path / "save.db.bak").string() +
                                                      std::to_string(GetParam().restored)));
    } else {
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no good backup"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreBackupChoice,
    ::testing::Values(BackupCase{"NewestIsGood", {"good", "good", "good"}, 1},
                      BackupCase{"NewestEmpty", {"empty", "good", "good"}, 2},
                      BackupCase{"OnlyTheOldestIsGood", {"empty", "damaged", "good"}, 3},
                      BackupCase{"OldestBehindHoldingNothing", {"nothing", "-", "good"}, 3},
                      BackupCase{"NoneGood", {"empty", "damaged", "nothing"}, 0}),
    [](const auto& info) { return info.param.name; });

// ---- backups ----

std::vector<int> GoodBackupLevels(const fs::path& dir) {
    std::vector<int> levels;
    for (int g = 1; g <= 3; ++g) {
        const fs::path file = dir / ("save.db.bak" + std::to_string(g));
        const fs::path copy = dir.parent_path() / ("look" + std::to_string(g));
        fs::remove_all(copy);
        if (!fs::exists(file) || fs::file_size(file) == 0) {
            levels.push_back(-1);
            continue;
        }
        fs::create_directories(copy);
        fs::copy_file(file, copy / "save.db");
        levels.push_back(OpenOk(copy)->GetInt("LEVEL_KEY", -1));
    }
    return levels;
}

TEST(Store, ADamagedBackupBesideAGoodFileIsReplacedWithALine) {
    TempDir d;
    PlantProgression(d.path);
    WriteAll(d.path / "save.db.bak2", "not a save file");
    LogCapture log;
    EXPECT_EQ(OpenOk(d.path)->GetInt("LEVEL_KEY", -1), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Plain, (d.path / "save.db.bak2").string() + " was damaged"))
        << "a line names it";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(GoodBackupLevels(d.path), (std::vector<int>{3, 3, 3}));
}

TEST(Store, OnlyTheNewestFewSetAsideCopiesAreKept) {
    TempDir d;
    PlantProgression(d.path);
    for (const char* old :
         {"20200101T000000Z", "20200102T000000Z", "20200102T000000Z-2", "20200102T000000Z-10"})
        WriteAll(d.path / (std::string("save.db.corrupt-") + old), "an old damaged copy");
    WriteAll(d.path / "save.db", std::string(4096, 'x'));
    LogCapture log;
    EXPECT_EQ(OpenOk(d.path)->GetInt("LEVEL_KEY", -1), 3);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "removed 2 older corrupt copies, keeping the newest 3"));
    std::vector<std::string> kept;
    for (const fs::path& p : CorruptFiles(d.path))
        kept.push_back(p.filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], "save.db.corrupt-20200102T000000Z-10");  // -10 is newer than -2
    EXPECT_FALSE(kept[2].starts_with("save.db.corrupt-2020"));  // today's
}

TEST(Store, BackupsNeverRotateFromAnEmptyOrJustRestoredStore) {
    TempDir d;
    OpenOk(d.path);
    OpenOk(d.path);  // an empty store: nothing to back up
    EXPECT_FALSE(fs::exists(d.path / "save.db.bak1"));

    for (int launch = 0; launch <= 3; ++launch)
        OpenOk(d.path)->SetInt("launch", launch);  // three distinct generations
    std::vector<std::string> before;
    for (int g = 1; g <= 3; ++g)
        before.push_back(ReadAll(d.path / ("save.db.bak" + std::to_string(g))));
    fs::resize_file(d.path / "save.db", 0);
    EXPECT_EQ(OpenOk(d.path)->GetInt("launch", -1), 2);  // restored from bak1
    for (int g = 1; g <= 3; ++g)                         // and the backups stay as they were
        EXPECT_EQ(ReadAll(d.path / ("save.db.bak" + std::to_string(g))), before[g - 1]) << g;
}

TEST(Store, ABadBackupMakesRoomBeforeAGoodOne) {
    TempDir d;
    PlantProgression(d.path);
    WriteAll(d.path / "save.db.bak1", "");
    {
        auto s = OpenOk(d.path);
        s->SetInt("LEVEL_KEY", 4);
    }
    OpenOk(d.path);
    // The empty bak1 went; both older good generations stayed behind the new one.
    EXPECT_EQ(GoodBackupLevels(d.path), (std::vector<int>{4, 3, 3}));
}

// ---- the WAL stays small and the main file carries the run ----

TEST(Store, TheMainFileCarriesTheRunWithoutItsWal) {
    TempDir d;
    auto s = OpenOk(d.path);
    constexpr int kFlushes = 300;
    for (int i = 1; i <= kFlushes; ++i) {
        s->SetInt("counter", i);
        s->SetFloat("half", i * 0.5f);
        ASSERT_TRUE(s->Flush());
    }
    EXPECT_LE(fs::file_size(d.path / "save.db-wal"), 64u * 4096u);
    // A copy of the main file alone, as if the WAL were lost, lags by a bounded few flushes.
    const fs::path lost = d.path.parent_path() / "lost-wal";
    fs::create_directories(lost);
    fs::copy_file(d.path / "save.db", lost / "save.db");
    EXPECT_GE(OpenOk(lost)->GetInt("counter", 0), kFlushes - 40);
    s.reset();
    EXPECT_FALSE(fs::exists(d.path / "save.db-wal"));  // folded in at close
}

// ---- errors of the environment ----

// A small tmpfs, so a full disk is real; skipped where the test cannot mount one.
struct SmallDisk {
    fs::path mount;
    bool mounted = false;
    SmallDisk() {
        char tmpl[] = "/tmp/ps-store-disk-XXXXXX";
        mount = ::mkdtemp(tmpl);
        mounted = ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(mount.c_str(), MNT_DETACH);
        fs::remove_all(mount);
    }
    // Fills what is left; returns the filler so the space can be freed again.
    fs::path Fill() const {
        const fs::path filler = mount / "filler";
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), block.size()))
            out.flush();
        return filler;
    }
};

TEST(Store, AFullDiskIsNotDamageAndNothingSetIsLost) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const fs::path dir = disk.mount / "data";
    PlantProgression(dir);
    const fs::path filler = disk.Fill();

    LogCapture log;
    {
        auto s = OpenOk(dir);
        EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3);
        for (int i = 0; i < 200; ++i)
            s->SetInt("fill" + std::to_string(i), i);
        EXPECT_FALSE(s->Flush());
        s->SetInt("LEVEL_KEY", 4);
        EXPECT_FALSE(s->Flush());
        EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 4);   // acknowledged values stay in memory
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // one line for the whole episode
        EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "save.db").string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device"));
        fs::remove(filler);
        EXPECT_TRUE(s->Flush());  // retried once there is room
    }
    EXPECT_TRUE(CorruptFiles(dir).empty());
    auto s = OpenOk(dir);
    EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 4);
    EXPECT_EQ(s->GetInt("fill199", -1), 199);
}

// A file the store cannot open at all runs the game in memory from the newest readable copy,
// and the file itself is left where it is. Once it can be written again, the store reconnects:
// to the file as it was (the pending change goes in), or to an emptied or missing one (which
// gets everything the player has, not only what changed).
TEST(Store, AFileThatCannotBeOpenedIsLeftAloneAndPlayedInMemory) {
    enum class Then { Back, Emptied, Missing };
    for (const Then then : {Then::Back, Then::Emptied, Then::Missing}) {
        SCOPED_TRACE(static_cast<int>(then));
        TempDir d;
        PlantProgression(d.path);
        // A directory where the WAL must go: SQLite cannot open the file, whoever runs the test.
        fs::create_directory(d.path / "save.db-wal");
        const std::string before = ReadAll(d.path / "save.db");
        {
            LogCapture log;
            auto s = OpenOk(d.path);
            EXPECT_TRUE(s->IsOffline());
            EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3);
            EXPECT_EQ(log.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Error, (d.path / "save.db").string()));
            s->SetInt("LEVEL_KEY", 5);
            EXPECT_FALSE(s->Flush());
            EXPECT_EQ(log.Count(LogLevel::Error), 1u);
            fs::remove(d.path / "save.db-wal");
            if (then == Then::Emptied) std::ofstream(d.path / "save.db", std::ios::trunc);
            if (then == Then::Missing) fs::remove(d.path / "save.db");
            EXPECT_TRUE(s->Flush());
            EXPECT_FALSE(s->IsOffline());
        }
        EXPECT_TRUE(CorruptFiles(d.path).empty());
        EXPECT_NE(before, "");
        auto s = OpenOk(d.path);
        EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 5);
        EXPECT_FLOAT_EQ(s->GetFloat("GlobalResourceKey", -1.0f), 1234.5f);
    }
}

// Offline from the start, the session changes values; meanwhile the file moves on. When the
// file can be written again, only the session's own changes go in, and a value stored newer
// than what the session began from is kept.
TEST(Store, AnOfflineSessionWritesOnlyItsChangesAndKeepsNewerStoredValues) {
    TempDir d;
    PlantProgression(d.path);
    fs::create_directory(d.path / "save.db-wal");
    LogCapture log;
    auto s = OpenOk(d.path);
    ASSERT_TRUE(s->IsOffline());
    EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 3);
    s->SetFloat("GlobalResourceKey", 1300.0f);
    s->SetInt("LEVEL_KEY", 4);
    s->SetInt("NewKey", 7);
    EXPECT_FALSE(s->Flush());

    fs::remove(d.path / "save.db-wal");
    const std::string level5 =
        "UPDATE kv SET value = 5, crc = " + std::to_string(StoreRecordChecksum("LEVEL_KEY", 1, 5)) +
        " WHERE key = 'LEVEL_KEY'";
    Sql(d.path / "save.db", level5.c_str());
    EXPECT_TRUE(s->Flush());
    EXPECT_FALSE(s->IsOffline());
    EXPECT_TRUE(s->HasLostWrites());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "holds newer 'LEVEL_KEY'"));
    // The session's old view of the level is not written until it reads the stored one.
    s->SetInt("LEVEL_KEY", 4);
    EXPECT_TRUE(s->Flush());
    EXPECT_EQ(s->GetInt("LEVEL_KEY", -1), 5);
    s->SetInt("LEVEL_KEY", 6);
    s.reset();
    auto again = OpenOk(d.path);
    EXPECT_EQ(again->GetInt("LEVEL_KEY", -1), 6);
    EXPECT_FLOAT_EQ(again->GetFloat("GlobalResourceKey", -1), 1300.0f);
    EXPECT_EQ(again->GetInt("NewKey", -1), 7);
    EXPECT_EQ(again->GetInt("GameplayTutorial", -1), 1);
}

// A second store on the same data dir, in this process or another, is refused.
TEST(Store, OneStoreASave) {
    TempDir d;
    auto first = OpenOk(d.path);
    const auto second = Store::Open(d.path);
    EXPECT_FALSE(second.store);
    EXPECT_NE(second.error.find((d.path / "save.db").string() + " is in use by another game"),
              std::string::npos)
        << second.error;
    first.reset();
    EXPECT_TRUE(Store::Open(d.path).store) << "released when the store closes";
}

TEST(Store, InMemoryStoreWorksWithoutAFile) {
    auto s = Store::OpenInMemory();
    s->SetInt("a", 1);
    EXPECT_TRUE(s->Flush());
    EXPECT_EQ(s->GetInt("a", 0), 1);
    EXPECT_TRUE(s->Path().empty());
}

}  // namespace
}  // namespace ps
