// Runs the real game four times over a data dir holding a progression and good backups, after
// each kind of damage or trouble in the environment, and checks what the game read, what the
// backups hold and that exactly one line named the cause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/store.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// The output is stdout and stderr in one stream. exitCode stays -1 when the game ended by a signal
// or the pipe could not be made; killed is set for SIGKILL alone.
struct GameRun {
    int exitCode = -1;
    bool killed = false;
    std::string output;
};

// A short start: the launch reads the save, and the game stores the level it holds at quit.
const std::vector<std::string> kShortStart = {"--ticks", "30"};
// A whole match: the reward is paid and saved while the game runs.
const std::vector<std::string> kMatchStart = {"--scene", "TestGameplay", "--autoplay",
                                              "idle",    "--ticks",      "11500"};

// Reads the game's output and, when `atMatchStart` is given, its trace from a FIFO whose small
// buffer keeps the game waiting on it: `atMatchStart` runs on the match's first line while
// the match is still on, and the trace ends up in `trace` as a file.
void Collect(int out, int fifo, const fs::path& trace, const std::function<void()>& atMatchStart,
             GameRun& run) {
    std::string traced, pending;
    bool lifted = false;
    auto takeTrace = [&](const char* data, std::size_t n) {
        pending.append(data, n);
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol + 1);
            pending.erase(0, eol + 1);
            traced += line;
            if (!lifted && line.find(R"("event":"match_started")") != std::string::npos) {
                lifted = true;
                atMatchStart();
            }
        }
    };
    char buf[4096];
    for (bool open = true; open;) {
        pollfd fds[2] = {{out, POLLIN, 0}, {fifo, POLLIN, 0}};
        ::poll(fds, fifo >= 0 ? 2 : 1, -1);
        if (fifo >= 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(fifo, buf, sizeof buf);
            if (n > 0) takeTrace(buf, static_cast<std::size_t>(n));
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n > 0) run.output.append(buf, static_cast<std::size_t>(n));
            open = n > 0;
        }
    }
    if (fifo < 0) return;
    // The game has closed its output: what is left of the trace is in the FIFO already.
    ::fcntl(fifo, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(fifo, buf, sizeof buf)) > 0;)
        takeTrace(buf, static_cast<std::size_t>(n));
    ::close(fifo);
    fs::remove(trace);
    std::ofstream(trace, std::ios::binary) << traced << pending;
}

// One headless start of the game; `inChild` runs in the child just before exec.
GameRun RunGame(const fs::path& dataDir, const fs::path& trace,
                const std::function<void()>& inChild = {},
                const std::vector<std::string>& args = kShortStart,
                const std::function<void()>& atMatchStart = {}) {
    const std::string game = std::string(std::getenv("PS_TEST_BIN_DIR")) + "/pantry-siege";
    int fifo = -1;
    if (atMatchStart) {
        // Held open for reading and writing, so the game's open never waits and the buffer's
        // size is set before the game writes.
        if (::mkfifo(trace.c_str(), 0600) != 0) return {};
        fifo = ::open(trace.c_str(), O_RDWR | O_CLOEXEC);
        ::fcntl(fifo, F_SETPIPE_SZ, 4096);
    }
    std::vector<std::string> argv = {game,         "--headless",     "--seed",  "1",
                                     "--data-dir", dataDir.string(), "--trace", trace.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        if (inChild) inChild();
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(game.c_str(), raw.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    GameRun run;
    Collect(fds[0], fifo, trace, atMatchStart, run);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> StoreProblemLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Other files in the data dir (the services' logs) report their own failures.
        if (line.starts_with("[error] store:") || line.starts_with("[warning] store:"))
            lines.push_back(line);
    }
    return lines;
}

// The records as a raw read of the file sees them: key -> value as text.
std::map<std::string, std::string> RawRecords(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    // Read-only mode keeps the check from creating a missing file. A file that is missing or is no
    // database gives an empty map.
    const std::string uri = "file:" + file.string() + "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT key, value FROM kv",
            [](void* sink, int, char** values, char**) {
                (*static_cast<std::map<std::string, std::string>*>(sink))[values[0]] =
                    values[1] ? values[1] : "";
                // Anything but 0 would stop the query after this row.
                return 0;
            },
            &out, nullptr);
    }
    // Called after a failed open too, because SQLite can hand out a handle even then.
    sqlite3_close(db);
    return out;
}

float Number(const std::string& text) {
    return text.empty() ? -1.0f : static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool HoldsTheProgression(const fs::path& file, float balance = 1234.5f) {
    auto r = RawRecords(file);
    return r["LEVEL_KEY"] == "3" && Number(r["GlobalResourceKey"]) == balance &&
           r["GameplayTutorial"] == "1";
}

// A file that cannot be opened reads as empty text, so a search in a missing trace simply finds
// nothing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Changes the file behind the store's back, with errors ignored.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Starts : ::testing::Test {
    fs::path root;  // holds the data dir and, outside it, the traces
    fs::path dir;
    fs::path mounted;
    pid_t lockHolder = -1;
    void SetUp() override {
        char tmpl[] = "/tmp/ps-starts-XXXXXX";
        root = ::mkdtemp(tmpl);
        dir = root / "data";
    }
    void TearDown() override {
        ReleaseTheLock();
        if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
        fs::remove_all(root);
    }
    // The progression moves onto a small tmpfs that is then filled up.
    std::string MoveOntoAFullDisk() {
        const fs::path disk = root / "disk";
        fs::create_directories(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        mounted = disk;
        fs::copy(dir, disk / "data");
        fs::remove_all(dir);
        dir = disk / "data";
        std::ofstream fill(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), block.size()))
            fill.flush();
        return "";
    }
    // Another process holds the file exclusively until ReleaseTheLock, never committing.
    std::string HoldTheFileLocked() {
        int ready[2];
        if (::pipe(ready) != 0) return "no pipe";
        const fs::path file = dir / "save.db";
        lockHolder = ::fork();
        if (lockHolder == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         " UPDATE kv SET kind = kind;",
                         nullptr, nullptr, nullptr);
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        return "";
    }
    void ReleaseTheLock() {
        if (lockHolder <= 0) return;
        ::kill(lockHolder, SIGKILL);
        ::waitpid(lockHolder, nullptr, 0);
        lockHolder = -1;
    }
    // A progression written through the store, then three starts that each back it up.
    void PlantProgression() {
        {
            auto s = Store::Open(dir);
            ASSERT_TRUE(s.store) << s.error;
            s.store->SetInt("LEVEL_KEY", 3);
            s.store->SetFloat("GlobalResourceKey", 1234.5f);
            s.store->SetInt("GameplayTutorial", 1);
        }
        for (int i = 0; i < Store::kBackupGenerations; ++i)
            ASSERT_TRUE(Store::Open(dir).store);
    }
    fs::path Trace(int start) const { return root / ("trace" + std::to_string(start) + ".jsonl"); }
};

struct Trouble {
    const char* name;
    const char* cause;                           // what the one line says
    std::function<std::string(Starts&)> before;  // sets it up; a reason to skip, or ""
    std::function<void()> inFirstChild;          // in the game's process, first start only
    std::function<void(Starts&)> afterFirst;     // lifts it
    bool firstStartKilled = false;
    // The first start plays a match, and the trouble is lifted as soon as it has begun: the
    // store finds its file writable while the game plays on.
    bool liftedMidMatch = false;
    // The lines after the first, when the session could read nothing and so saved nothing
    // over the save; without them the session read the save and nothing it did may be lost.
    std::vector<const char*> laterCauses = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Trouble's namespace.
// Failures then show the name instead of raw bytes.
void PrintTo(const Trouble& t, std::ostream* os) {
    *os << t.name;
}

// putenv keeps the pointer it is given instead of copying the text, so the string must outlive the
// call; a literal does.
const char* kCrashAtRestore = "PS_STORE_CRASH_AT=restore-written";

class StoreStarts : public Starts, public ::testing::WithParamInterface<Trouble> {};

// The last value of `field` in the trace's `event` lines, or "" when there is none.
std::string LastTraced(const std::string& trace, const char* event, const char* field) {
    std::string value;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(std::string(R"("event":")") + event + '"') == std::string::npos) continue;
        const std::string key = std::string("\"") + field + "\":";
        const auto at = line.find(key);
        if (at == std::string::npos) continue;
        const auto from = at + key.size();
        value = line.substr(from, line.find_first_of(",}", from) - from);
    }
    return value;
}

TEST_P(StoreStarts, FourStartsKeepTheProgressionWithOneLineNamingTheCause) {
    const Trouble& t = GetParam();
    PlantProgression();
    if (const std::string skip = t.before(*this); !skip.empty()) GTEST_SKIP() << skip;

    std::vector<std::string> problems;
    std::string outputs;
    float balance = 1234.5f;  // what the save must hold at the end
    for (int start = 1; start <= 4; ++start) {
        const bool match = start == 1 && t.liftedMidMatch;
        const GameRun run =
            RunGame(dir, Trace(start), start == 1 ? t.inFirstChild : nullptr,
                    match ? kMatchStart : kShortStart,
                    match ? std::function<void()>([&] { t.afterFirst(*this); }) : nullptr);
        outputs += "--- start " + std::to_string(start) + "\n" + run.output;
        for (auto& line : StoreProblemLines(run.output))
            problems.push_back(line);
        if (start == 1 && t.afterFirst && !t.liftedMidMatch) t.afterFirst(*this);
        if (start == 1 && t.firstStartKilled) {
            EXPECT_TRUE(run.killed) << outputs;
            continue;
        }
        EXPECT_FALSE(run.killed) << outputs;
        if (start > 1) {
            EXPECT_EQ(run.exitCode, 0) << outputs;
        }
        if (match) {
            const std::string trace = ReadAll(Trace(1));
            ASSERT_NE(LastTraced(trace, "reward_paid", "balance"), "") << outputs;
            if (!t.laterCauses.empty()) {
                // It read nothing, so it saved nothing over the save, and said so.
                EXPECT_EQ(run.exitCode, 3) << outputs;
            } else {
                // It played on the save's own values, and its result is what is stored.
                EXPECT_NE(trace.find(R"("event":"match_started","level":3)"), std::string::npos)
                    << trace;
                balance = Number(LastTraced(trace, "reward_paid", "balance"));
                EXPECT_EQ(balance, 1234.5f + Number(LastTraced(trace, "reward_paid", "amount")));
            }
            continue;
        }
        // What the game read: it stores the level it holds when it quits.
        EXPECT_NE(ReadAll(Trace(start)).find(R"("event":"level_stored","level":3)"),
                  std::string::npos)
            << "start " << start << "\n"
            << outputs;
    }
    EXPECT_TRUE(HoldsTheProgression(dir / "save.db", balance)) << outputs;
    int goodBackups = 0;
    for (int g = 1; g <= Store::kBackupGenerations; ++g)
        goodBackups += HoldsTheProgression(dir / ("save.db.bak" + std::to_string(g)), balance);
    EXPECT_GE(goodBackups, 1);
    ASSERT_EQ(problems.size(), 1 + t.laterCauses.size()) << outputs;
    EXPECT_NE(problems[0].find(t.cause), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find((dir / "save.db").string()), std::string::npos) << problems[0];
    for (std::size_t i = 0; i < t.laterCauses.size(); ++i)
        EXPECT_NE(problems[i + 1].find(t.laterCauses[i]), std::string::npos) << problems[i + 1];
}

std::string Ok(Starts&) {
    return "";
}

std::string RecordSql(const char* key, int value) {
    return "UPDATE kv SET value = " + std::to_string(value) +
           ", crc = " + std::to_string(StoreRecordChecksum(key, 1, value)) + " WHERE key = '" +
           key + "';";
}

std::string RecordSql(const char* key, float value) {
    // With its decimals, so SQLite keeps it a REAL as the store writes floats.
    return "UPDATE kv SET value = " + std::to_string(static_cast<double>(value)) + ", crc = " +
           std::to_string(StoreRecordChecksum(key, 2, std::bit_cast<std::uint32_t>(value))) +
           " WHERE key = '" + key + "';";
}

// The main file goes back to level 0 with 60 to spend, and the progression lives only in its
// WAL, committed by a writer that never folded it in: what a kill after a flush leaves.
std::string ProgressionOnlyInTheWal(Starts& s) {
    const fs::path file = s.dir / "save.db";
    Sql(file, (RecordSql("LEVEL_KEY", 0) + RecordSql("GlobalResourceKey", 60.0f)).c_str());
    const pid_t writer = ::fork();
    if (writer == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        const std::string sql = "PRAGMA wal_autocheckpoint=0;" + RecordSql("LEVEL_KEY", 3) +
                                RecordSql("GlobalResourceKey", 1234.5f);
        ::_exit(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "cannot write the WAL";
    const auto withWal = RawRecords(file);
    if (withWal.at("LEVEL_KEY") != "3") return "the WAL does not hold the progression";
    // As a copied save or a new boot finds it: the next open must build the shared index anew.
    fs::remove(s.dir / "save.db-shm");
    return "";
}

// Drops the capabilities that let root ignore mode bits, for the game's process only.
void WithoutFileCapabilities() {
    // Dropping from the bounding set takes effect at exec, when root's capabilities are worked out
    // anew, so this must run before it. For an ordinary user the calls fail, and there is nothing
    // to drop.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

// The save and its backups, unreadable to the game (its lock file stays usable).
std::string AllSaveFilesMode000(Starts& s) {
    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
        return "root without CAP_SETPCAP ignores mode bits";
    for (const auto& e : fs::directory_iterator(s.dir)) {
        if (e.path().filename().string().starts_with("save.db") && e.path().extension() != ".lock")
            fs::permissions(e.path(), fs::perms::none);
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreStarts,
    ::testing::Values(
        Trouble{"ZeroByteMain", "is empty",
                [](Starts& s) {
                    fs::resize_file(s.dir / "save.db", 0);
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"MissingMain", "is missing",
                [](Starts& s) {
                    fs::remove(s.dir / "save.db");
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"OrphanWal", "orphan WAL",
                [](Starts& s) {
                    // A real WAL, taken from a live store, left beside no main file.
                    const fs::path kept = s.root / "live-wal";
                    {
                        auto live = Store::Open(s.dir);
                        live.store->SetInt("LEVEL_KEY", 9);
                        live.store->Flush();
                        fs::copy_file(s.dir / "save.db-wal", kept);
                        live.store->SetInt("LEVEL_KEY", 3);
                    }
                    fs::remove(s.dir / "save.db");
                    fs::copy_file(kept, s.dir / "save.db-wal");
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"ZeroByteBackupBesideAGoodOne", "save.db.bak1: empty",
                [](Starts& s) {
                    fs::resize_file(s.dir / "save.db", 0);
                    fs::resize_file(s.dir / "save.db.bak1", 0);
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"DiskFull", "No space left on device",
                [](Starts& s) { return s.MoveOntoAFullDisk(); }, nullptr,
                [](Starts& s) { fs::remove(s.mounted / "filler"); }},
        Trouble{"FileSizeLimit", "File too large", Ok,
                [] {
                    const rlimit limit{4096, 4096};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                },
                nullptr},
        Trouble{"LockHeld", "locked", [](Starts& s) { return s.HoldTheFileLocked(); }, nullptr,
                [](Starts& s) { s.ReleaseTheLock(); }},
        Trouble{"Mode000", "Permission denied",
                [](Starts& s) {
                    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
                        return std::string("root without CAP_SETPCAP ignores mode bits");
                    fs::permissions(s.dir / "save.db", fs::perms::none);
                    return std::string();
                },
                WithoutFileCapabilities,
                [](Starts& s) {
                    fs::permissions(s.dir / "save.db",
                                    fs::perms::owner_read | fs::perms::owner_write);
                }},
        Trouble{"ReadOnlyDirectory", "Permission denied",
                [](Starts& s) {
                    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
                        return std::string("root without CAP_SETPCAP ignores mode bits");
                    fs::permissions(s.dir, fs::perms::owner_read | fs::perms::owner_exec);
                    return std::string();
                },
                WithoutFileCapabilities,
                [](Starts& s) { fs::permissions(s.dir, fs::perms::owner_all); }},
        Trouble{"ExtraColumn", "is not the store's",
                [](Starts& s) {
                    Sql(s.dir / "save.db",
                        "CREATE TABLE kv2 (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                        " value NOT NULL, crc INTEGER NOT NULL, extra INTEGER NOT NULL)"
                        " WITHOUT ROWID; INSERT INTO kv2 SELECT *, 0 FROM kv; DROP TABLE kv;"
                        " ALTER TABLE kv2 RENAME TO kv;");
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"SymlinkToDevNull", "not a regular file",
                [](Starts& s) {
                    fs::remove(s.dir / "save.db");
                    fs::create_symlink("/dev/null", s.dir / "save.db");
                    return std::string();
                },
                nullptr, nullptr},
        // Offline sessions that find the file writable while the match is on.
        Trouble{"EverySaveFileMode000ThenWritableMidMatch",
                "Permission denied",
                [](Starts& s) { return AllSaveFilesMode000(s); },
                WithoutFileCapabilities,
                [](Starts& s) {
                    for (const auto& e : fs::directory_iterator(s.dir))
                        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
                },
                false,
                true,
                {"holds newer 'GlobalResourceKey', 'LEVEL_KEY'"}},
        Trouble{"EverySaveFileMode000ThenTheMainFileGoneMidMatch",
                "Permission denied",
                [](Starts& s) { return AllSaveFilesMode000(s); },
                WithoutFileCapabilities,
                [](Starts& s) {
                    for (const char* gone : {"save.db", "save.db-wal", "save.db-shm"})
                        fs::remove(s.dir / gone);
                    for (const auto& e : fs::directory_iterator(s.dir))
                        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
                },
                false,
                true,
                {"the next start restores it from the backups", "is missing; restored"}},
        Trouble{"WalOverAnOlderMainOnAFullDiskFreedMidMatch", "No space left on device",
                [](Starts& s) {
                    const std::string skip = ProgressionOnlyInTheWal(s);
                    return skip.empty() ? s.MoveOntoAFullDisk() : skip;
                },
                nullptr, [](Starts& s) { fs::remove(s.mounted / "filler"); }, false, true},
        Trouble{"WalOverAnOlderMainUnderAForeignLockReleasedMidMatch", "locked",
                [](Starts& s) {
                    const std::string skip = ProgressionOnlyInTheWal(s);
                    return skip.empty() ? s.HoldTheFileLocked() : skip;
                },
                nullptr, [](Starts& s) { s.ReleaseTheLock(); }, false, true},
        Trouble{"KillDuringRestore", "is empty",
                [](Starts& s) {
                    fs::resize_file(s.dir / "save.db", 0);
                    return std::string();
                },
                [] { ::putenv(const_cast<char*>(kCrashAtRestore)); }, nullptr, true}),
    [](const auto& info) { return info.param.name; });

// SetUp creates root but not dir, so the first start finds no data directory at all. Unlike
// MissingMain there are no backups either, and a missing save is then no problem to report. The
// second start opens what the first one made.
TEST_F(Starts, AFreshDataDirLogsNoError) {
    for (int start = 1; start <= 2; ++start) {
        const GameRun run = RunGame(dir, Trace(start));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(StoreProblemLines(run.output).empty()) << run.output;
    }
    // Shows that the silence does not come from a store that wrote nothing.
    EXPECT_TRUE(fs::exists(dir / "save.db"));
}

// Two games on one save: the second is refused with one line naming the save and the game
// that holds it, and every reward a game paid is in the file; over several trials, some with the
// second game started while the first plays its match, some with both started at once.
TEST_F(Starts, ASecondGameOnOneSaveIsRefusedAndNoResultIsLost) {
    PlantProgression();
    float balance = 1234.5f;
    int refused = 0;
    auto paid = [](const fs::path& trace) {
        const std::string amount = LastTraced(ReadAll(trace), "reward_paid", "amount");
        return amount.empty() ? 0.0f : Number(amount);
    };
    auto checkRefusal = [&](const GameRun& run, const std::string& what) {
        if (run.exitCode == 0) return;
        ++refused;
        EXPECT_EQ(run.exitCode, 1) << what << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << what << ": one line\n"
                                                                << run.output;
        EXPECT_NE(run.output.find((dir / "save.db").string() + " is in use by another game"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("process "), std::string::npos) << run.output;
    };
    for (int trial = 0; trial < 6; ++trial) {
        const fs::path first = Trace(10 + 2 * trial), second = Trace(11 + 2 * trial);
        GameRun a, b;
        if (trial % 2 == 0) {
            // The second starts while the first is in its match and waits on its trace.
            a = RunGame(dir, first, nullptr, kMatchStart,
                        [&] { b = RunGame(dir, second, nullptr, kMatchStart); });
            EXPECT_EQ(a.exitCode, 0) << a.output;
            EXPECT_NE(b.exitCode, 0) << "the second game played on a save in use\n" << b.output;
        } else {
            std::thread other([&] { b = RunGame(dir, second, nullptr, kMatchStart); });
            a = RunGame(dir, first, nullptr, kMatchStart);
            other.join();
        }
        checkRefusal(a, "first game");
        checkRefusal(b, "second game");
        if (a.exitCode == 0) balance += paid(first);
        if (b.exitCode == 0) balance += paid(second);
        EXPECT_EQ(Number(RawRecords(dir / "save.db")["GlobalResourceKey"]), balance)
            << "trial " << trial << "\n"
            << a.output << b.output;
    }
    EXPECT_GE(refused, 3);
}

}  // namespace
}  // namespace ps
