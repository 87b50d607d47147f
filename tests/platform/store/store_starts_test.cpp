// Runs the real game four times over a data dir holding a progression and good backups, after
// each kind of damage or trouble in the environment, and checks what the game read, what the
// backups hold and that exactly one line named the cause.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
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

// One headless start of the game; `inChild` runs in the child just before exec.
GameRun RunGame(const fs::path& dataDir, const fs::path& trace,
                const std::function<void()>& inChild = {}) {
    // PS_TEST_BIN_DIR must be set to the directory that holds the game's binary.
    const std::string game = std::string(std::getenv("PS_TEST_BIN_DIR")) + "/pantry-siege";
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        // Limits, environment and capability changes made here outlast exec but touch neither the
        // test process nor later starts.
        if (inChild) inChild();
        ::execl(game.c_str(), game.c_str(), "--headless", "--ticks", "30", "--seed", "1",
                "--data-dir", dataDir.c_str(), "--trace", trace.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    GameRun run;
    char buf[4096];
    ssize_t n;
    // Reads to the end before waiting: a game blocked on a full pipe would never exit if the wait
    // came first. The end is seen because the parent has closed its own copy of the write end.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        run.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A code of 127 means that exec itself failed, since the child then falls through to _exit.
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

bool HoldsTheProgression(const fs::path& file) {
    // A copy that is not const, because operator[] adds an empty string for a missing key. A lost
    // record thus compares unequal, and so does a file that could not be read.
    auto r = RawRecords(file);
    return r["LEVEL_KEY"] == "3" && r["GlobalResourceKey"] == "1234.5" &&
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

// The members are public because the troubles below get this fixture by reference and change it;
// one moves dir elsewhere and sets mounted.
struct Starts : ::testing::Test {
    fs::path root;  // holds the data dir and, outside it, the traces
    fs::path dir;
    fs::path mounted;
    void SetUp() override {
        // An array and not a pointer to a literal, since mkdtemp writes the final name into it.
        char tmpl[] = "/tmp/ps-starts-XXXXXX";
        root = ::mkdtemp(tmpl);
        dir = root / "data";
    }
    void TearDown() override {
        // The mount has to go first, as a mount point cannot be removed. MNT_DETACH works even
        // while something still uses it.
        if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
        fs::remove_all(root);
    }
    // A progression written through the store, then three starts that each back it up.
    void PlantProgression() {
        {
            // The inner block closes this store before the loop below opens the same directory
            // again.
            auto s = Store::Open(dir);
            ASSERT_TRUE(s.store) << s.error;
            s.store->SetInt("LEVEL_KEY", 3);
            // 1234.5 has an exact binary form, so it reads back as the text "1234.5" that
            // HoldsTheProgression expects.
            s.store->SetFloat("GlobalResourceKey", 1234.5f);
            s.store->SetInt("GameplayTutorial", 1);
        }
        for (int i = 0; i < Store::kBackupGenerations; ++i)
            ASSERT_TRUE(Store::Open(dir).store);
    }
    // One trace for each start, kept out of dir so that a full or read-only data directory does
    // not stop it from being written.
    fs::path Trace(int start) const { return root / ("trace" + std::to_string(start) + ".jsonl"); }
};

// One kind of damage or trouble. The test calls before, starts the game with inFirstChild, calls
// afterFirst and then starts it three more times undisturbed. before must be set; the other two
// may be null.
struct Trouble {
    const char* name;
    const char* cause;                           // what the one line says
    std::function<std::string(Starts&)> before;  // sets it up; a reason to skip, or ""
    std::function<void()> inFirstChild;          // in the game's process, first start only
    std::function<void(Starts&)> afterFirst;     // lifts it
    // The first start is expected to die by SIGKILL, so its trace is not checked.
    bool firstStartKilled = false;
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

TEST_P(StoreStarts, FourStartsKeepTheProgressionWithOneLineNamingTheCause) {
    const Trouble& t = GetParam();
    PlantProgression();
    // Runs after the planting, because it damages the files that were just written. A non-empty
    // text is the reason for skipping.
    if (const std::string skip = t.before(*this); !skip.empty()) GTEST_SKIP() << skip;

    std::vector<std::string> problems;
    std::string outputs;
    for (int start = 1; start <= 4; ++start) {
        const GameRun run = RunGame(dir, Trace(start), start == 1 ? t.inFirstChild : nullptr);
        outputs += "--- start " + std::to_string(start) + "\n" + run.output;
        for (auto& line : StoreProblemLines(run.output))
            problems.push_back(line);
        // Lifted before the checks, so that it happens for a killed start as well and the second
        // start finds a normal environment.
        if (start == 1 && t.afterFirst) t.afterFirst(*this);
        if (start == 1 && t.firstStartKilled) {
            EXPECT_TRUE(run.killed) << outputs;
            continue;
        }
        EXPECT_FALSE(run.killed) << outputs;
        // The first start's exit code is left open. It must still have read level 3, as the trace
        // check below demands.
        if (start > 1) {
            EXPECT_EQ(run.exitCode, 0) << outputs;
        }
        // What the game read: it stores the level it holds when it quits.
        EXPECT_NE(ReadAll(Trace(start)).find(R"("event":"level_stored","level":3)"),
                  std::string::npos)
            << "start " << start << "\n"
            << outputs;
    }
    EXPECT_TRUE(HoldsTheProgression(dir / "save.db")) << outputs;
    int goodBackups = 0;
    // Each true result adds 1 to the count.
    for (int g = 1; g <= Store::kBackupGenerations; ++g)
        goodBackups += HoldsTheProgression(dir / ("save.db.bak" + std::to_string(g)));
    EXPECT_GE(goodBackups, 1);
    // One line over the four starts together: the later ones must be silent once the trouble is
    // dealt with. It is an ASSERT because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << outputs;
    EXPECT_NE(problems[0].find(t.cause), std::string::npos) << problems[0];
    // Uses dir as it is now, since before may have moved the data.
    EXPECT_NE(problems[0].find((dir / "save.db").string()), std::string::npos) << problems[0];
}

std::string Ok(Starts&) {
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

INSTANTIATE_TEST_SUITE_P(
    Store, StoreStarts,
    ::testing::Values(
        Trouble{"ZeroByteMain", "is empty",
                [](Starts& s) {
                    // SQLite opens a file of zero bytes as a valid, empty database, so a
                    // successful open alone would not show the loss.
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
                        // The WAL must be copied while the store is open, because SQLite removes
                        // it when the last connection closes. The copy carries level 9 and the
                        // level is then put back to 3, so a game that believed the orphan would
                        // show 9.
                        auto live = Store::Open(s.dir);
                        live.store->SetInt("LEVEL_KEY", 9);
                        // Gets the new level into the WAL before the copy is taken.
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
                    // With the main file and the first backup both empty, the progression has to
                    // come from another backup. The single line allowed must mention that first
                    // backup too.
                    fs::resize_file(s.dir / "save.db", 0);
                    fs::resize_file(s.dir / "save.db.bak1", 0);
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"DiskFull", "No space left on device",
                [](Starts& s) {
                    // The progression moves onto a small tmpfs that is then filled up.
                    const fs::path disk = s.root / "disk";
                    fs::create_directories(disk);
                    // Mounting needs privileges that a test run may lack; the case is then
                    // skipped.
                    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
                        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
                    // Noted right after the mount, so that TearDown unmounts it even if a later
                    // step throws.
                    s.mounted = disk;
                    fs::copy(s.dir, disk / "data");
                    fs::remove_all(s.dir);
                    // The game's starts and the final checks use the new place from here on.
                    s.dir = disk / "data";
                    std::ofstream fill(disk / "filler", std::ios::binary);
                    const std::string block(4096, 'f');
                    // Flushing after each block brings the failure to light at once: the stream
                    // turns bad and the next write ends the loop. A disk of 256 KiB takes at most
                    // 64 blocks of 4096 bytes.
                    while (fill.write(block.data(), block.size()))
                        fill.flush();
                    return std::string();
                },
                nullptr, [](Starts& s) { fs::remove(s.mounted / "filler"); }},
        Trouble{"FileSizeLimit", "File too large", Ok,
                [] {
                    // The limit covers each file the game writes. Passing it raises SIGXFSZ, which
                    // by default ends a process, so the game must outlast the signal to report the
                    // error text expected here.
                    const rlimit limit{4096, 4096};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                },
                nullptr},
        Trouble{"LockHeld", "locked",
                [](Starts& s) {
                    // Another process holds the file exclusively for two seconds.
                    int ready[2];
                    // The pipe tells the parent when the lock is held.
                    if (::pipe(ready) != 0) return std::string("no pipe");
                    const fs::path file = s.dir / "save.db";
                    if (::fork() == 0) {
                        sqlite3* db = nullptr;
                        sqlite3_open(file.c_str(), &db);
                        // The update changes no value but makes the transaction a writing one.
                        sqlite3_exec(db,
                                     "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                     " UPDATE kv SET kind = kind;",
                                     nullptr, nullptr, nullptr);
                        (void)!::write(ready[1], "x", 1);
                        ::usleep(2'000'000);
                        ::_exit(0);  // never commits
                    }
                    // Blocks until the child has taken the lock; otherwise the game could open the
                    // file first and meet no trouble. The wait in afterFirst collects the child,
                    // so the second start finds the lock gone.
                    char c;
                    (void)!::read(ready[0], &c, 1);
                    ::close(ready[0]);
                    ::close(ready[1]);
                    return std::string();
                },
                nullptr, [](Starts&) { ::wait(nullptr); }},
        Trouble{"Mode000", "Permission denied",
                [](Starts& s) {
                    // Root ignores mode bits unless the game's process can drop the capabilities,
                    // and dropping needs CAP_SETPCAP. An ordinary user goes straight on.
                    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
                        return std::string("root without CAP_SETPCAP ignores mode bits");
                    fs::permissions(s.dir / "save.db", fs::perms::none);
                    return std::string();
                },
                WithoutFileCapabilities,
                [](Starts& s) {
                    // Gives the owner access again, so that the later starts and the final read
                    // can open the file.
                    fs::permissions(s.dir / "save.db",
                                    fs::perms::owner_read | fs::perms::owner_write);
                }},
        Trouble{"ReadOnlyDirectory", "Permission denied",
                [](Starts& s) {
                    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP, 0, 0, 0) != 1)
                        return std::string("root without CAP_SETPCAP ignores mode bits");
                    // Without write permission on the directory, existing files can still be
                    // opened, but none can be created, renamed or removed there.
                    fs::permissions(s.dir, fs::perms::owner_read | fs::perms::owner_exec);
                    return std::string();
                },
                WithoutFileCapabilities,
                [](Starts& s) { fs::permissions(s.dir, fs::perms::owner_all); }},
        Trouble{"ExtraColumn", "is not the store's",
                [](Starts& s) {
                    // Rebuilds the table with one column more and gives it the old name. The
                    // records themselves stay intact, so only a check of the table's shape can
                    // notice.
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
                    // The link opens without an error and reads as empty. The restore has to
                    // replace it, since data written through it would be lost.
                    fs::remove(s.dir / "save.db");
                    fs::create_symlink("/dev/null", s.dir / "save.db");
                    return std::string();
                },
                nullptr, nullptr},
        Trouble{"KillDuringRestore", "is empty",
                [](Starts& s) {
                    // The same damage as ZeroByteMain, but the first start is killed in the middle
                    // of the repair. The variable is set in that child alone, so the second start
                    // can finish the work, and both together may log one line.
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

}  // namespace
}  // namespace ps
