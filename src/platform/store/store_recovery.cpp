#include "platform/store/store_recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps::store_detail {

namespace fs = std::filesystem;

// ---- crash points ----

CrashPlan CrashPlan::FromEnvironment() {
    CrashPlan plan;
    const char* setting = std::getenv("PS_STORE_CRASH_AT");
    if (!setting || !*setting) return plan;
    const std::string_view text(setting);
    const auto colon = text.find(':');
    // With no colon, substr takes the whole text. A count that does not parse leaves _hits at 1.
    // "rotate-written:2" fires at the second visit, and a count of 0 never fires, since _seen is
    // already 1 at the first comparison.
    plan._step = std::string(text.substr(0, colon));
    plan._hits = 1;
    if (colon != std::string_view::npos)
        std::from_chars(text.data() + colon + 1, text.data() + text.size(), plan._hits);
    return plan;
}

void CrashPlan::Reach(std::string_view step) {
    // The order of the tests matters: _seen goes up only for the named step. SIGKILL cannot be
    // caught, so no destructor or flush runs after it.
    if (_step.empty() || step != _step || ++_seen != _hits) return;
    ::raise(SIGKILL);
}

// ---- files ----

namespace {

std::string SidePath(const fs::path& db, const char* suffix) {
    return db.string() + suffix;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A rename is only durable once the directory holding it is synced.
void SyncDir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Rename(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) error = "cannot rename " + from.string() + ": " + ec.message();
    return !ec;
}

// Looks at the link itself, so a dangling symlink still counts as a taken name.
bool Present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// `path.<tag>-<UTC>` that is not taken yet: nothing set aside is ever overwritten.
std::string AsideName(const fs::path& path, const char* tag) {
    // The stamp counts whole seconds, so a second file in the same second gets "-2", the next
    // "-3". The "-wal" name is tested too, because MoveOrphanWal leaves a WAL with no main file
    // beside it.
    const std::string base = path.string() + "." + tag + "-" + UtcStamp();
    std::string name = base;
    for (int n = 2; Present(name) || Present(name + "-wal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Set-aside copies are kept for a look by hand, not for the game: the newest few are enough.
constexpr std::size_t kKeptAside = 3;

// Removes all but the newest kKeptAside `path.<tag>-<UTC>[-n]` copies (and their WAL and
// shared-memory files); returns how many went.
std::size_t PruneAside(const fs::path& path, const char* tag) {
    const std::string prefix = path.filename().string() + "." + tag + "-";
    struct Copy {
        std::string stamp;
        long n;
        fs::path file;
    };
    std::vector<Copy> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        const std::string rest = name.substr(prefix.size());
        const std::string stamp = rest.substr(0, rest.find('-'));
        long n = 1;
        if (stamp.size() < rest.size())
            n = std::strtol(rest.c_str() + stamp.size() + 1, nullptr, 10);
        copies.push_back({stamp, n, entry.path()});
    }
    if (copies.size() <= kKeptAside) return 0;
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    std::size_t removed = 0;
    for (std::size_t i = kKeptAside; i < copies.size(); ++i) {
        const std::string file = copies[i].file.string();
        removed += fs::remove(file, ec) ? 1 : 0;
        fs::remove(file + "-wal", ec);
        fs::remove(file + "-shm", ec);
    }
    return removed;
}

// Renames the file and its WAL and shared-memory files aside; returns the new name.
fs::path MoveAside(const fs::path& path, const char* tag, std::string& error) {
    const std::string target = AsideName(path, tag);
    // The main file goes first: if it cannot move, nothing has changed, and the empty result tells
    // Replace to stop.
    if (!Rename(path, target, error)) return {};
    for (const char* side : {"-wal", "-shm"}) {
        // Each side file takes the new main name plus its own suffix, which is where SQLite looks
        // for the WAL when the set-aside file is opened.
        if (Present(SidePath(path, side))) Rename(SidePath(path, side), target + side, error);
    }
    SyncDir(path.parent_path());
    return target;
}

// A WAL beside a missing or empty main file belongs to no database we can open: applied to a
// restored file it would corrupt it, so it is kept under another name.
// Returns the new name, or empty when there was none; false when it is still in the way.
bool MoveOrphanWal(const fs::path& path, fs::path& kept, std::string& error) {
    const fs::path wal = SidePath(path, "-wal");
    std::error_code ec;
    const bool holdsFrames = fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0;
    // The shared-memory file is only an index that SQLite rebuilds from the WAL, so it is dropped
    // rather than kept.
    fs::remove(SidePath(path, "-shm"), ec);
    if (!holdsFrames) {
        fs::remove(wal, ec);
        return !Present(wal);
    }
    kept = AsideName(path, "orphan") + "-wal";
    return Rename(wal, kept, error);
}

// A kill between writing a copy and renaming it leaves these behind. Errors are ignored, as
// WriteCopy removes its target again before using it.
void RemoveStaleTemporaries(const fs::path& path) {
    std::error_code ec;
    std::vector<fs::path> targets{path};
    for (int g = 1; g <= Store::kBackupGenerations; ++g)
        targets.push_back(BackupPath(path, g));
    for (const fs::path& t : targets) {
        fs::remove(SidePath(t, ".tmp"), ec);
        fs::remove(SidePath(t, ".tmp-journal"), ec);
    }
}

std::string BackupError(sqlite3* out, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (const int os = sqlite3_system_errno(out); os != 0)
        text += std::string(" (") + std::strerror(os) + ")";
    return text;
}

// Writes a standalone copy of `src` (no WAL beside it) into `tmp` and syncs it.
bool WriteCopy(sqlite3* src, const fs::path& tmp, std::string& error) {
    std::error_code ec;
    fs::remove(tmp, ec);
    {
        // This block closes the connection before the sync below, so whatever SQLite writes on
        // closing is covered by it.
        Check check;
        Db out = OpenDb(tmp, true, nullptr, check);
        if (!out) {
            error = tmp.string() + ": " + check.reason;
            return false;
        }
        // Reading through `src` includes commits that are still only in its WAL, which copying the
        // main file's bytes would miss.
        sqlite3_backup* b = sqlite3_backup_init(out.get(), "main", src, "main");
        if (!b) {
            error = tmp.string() + ": " + DescribeError(out.get());
            return false;
        }
        // -1 copies all pages in one step. The finish call must follow whatever the step returned,
        // or the backup object leaks.
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            error = tmp.string() + ": " + BackupError(out.get(), rc);
            return false;
        }
        // The copied header carries the source's WAL setting. DELETE mode makes the copy a single
        // file, so one rename moves the whole database.
        if (!Exec(out.get(), "PRAGMA journal_mode=DELETE", &error)) {
            error = tmp.string() + ": " + error;
            return false;
        }
    }
    // Synced before the caller renames it; otherwise a power cut could leave the final name on
    // incomplete contents.
    const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = tmp.string() + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// Replaces `dst` with a copy of `src` through a temporary: a kill at any point leaves either
// the old `dst` or the whole copy.
bool CopyDb(sqlite3* src, const fs::path& dst, CrashPlan& crash, std::string& error) {
    // Kept beside `dst`, so both are in one directory and the rename can replace `dst` in a single
    // step.
    const fs::path tmp = SidePath(dst, ".tmp");
    std::error_code ec;
    if (!WriteCopy(src, tmp, error)) {
        fs::remove(tmp, ec);
        return false;
    }
    crash.Reach("restore-written");
    if (!Rename(tmp, dst, error)) {
        fs::remove(tmp, ec);
        return false;
    }
    SyncDir(dst.parent_path());
    return true;
}

// The newest backup that verifies and holds something; the others are named in `skipped`.
struct BackupChoice {
    fs::path path;
    Db db;
    Records records;
    bool anyPresent = false;
    std::string skipped;
};

BackupChoice NewestGoodBackup(const fs::path& path, LockWait& wait) {
    BackupChoice choice;
    for (int g = 1; g <= Store::kBackupGenerations; ++g) {
        const fs::path backup = BackupPath(path, g);
        if (!Present(backup)) continue;
        choice.anyPresent = true;
        std::error_code ec;
        std::string why;
        if (!fs::is_regular_file(backup, ec)) {
            why = "not a regular file";
        } else if (fs::file_size(backup, ec) == 0) {
            why = "empty";
        } else {
            Records records;
            const Check check = VerifyFile(backup, &wait, &choice.db, &records);
            // A backup with no records is passed over, so that an older one holding progress can
            // be chosen.
            if (check.health == Health::Good && check.records > 0) {
                choice.path = backup;
                choice.records = std::move(records);
                return choice;
            }
            // VerifyFile hands over the connection of a Good file even when it has no records. It
            // must be dropped, because Replace takes a non-null db to mean a backup was found.
            choice.db.reset();
            why = check.health == Health::Good ? "holds nothing" : check.reason;
        }
        // Builds up as "save.db.bak1: empty; save.db.bak2: holds nothing".
        choice.skipped +=
            (choice.skipped.empty() ? "" : "; ") + backup.filename().string() + ": " + why;
    }
    return choice;
}

// What the player can still play with when the file cannot be used: the file's newest committed
// state when its bytes can be read (a full disk, a file-size limit or a foreign lock still read),
// WAL included, else the newest good backup.
Records FallbackValues(const fs::path& path, LockWait& wait) {
    Records records = ReadCommittedImage(path);
    if (!records.empty()) return records;
    return NewestGoodBackup(path, wait).records;
}

StartResult Unavailable(const fs::path& path, std::string error, LockWait& wait) {
    StartResult r;
    r.outcome = StartResult::Outcome::Unavailable;
    r.error = std::move(error);
    // SQLite blames the file when it cannot make its WAL beside it: name the directory.
    const fs::path dir = path.parent_path();
    // Asks as the effective user, as opening a file does. Creating a file in a directory needs
    // both write and search permission.
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        r.error += " (" + dir.string() + ": " + std::strerror(errno) + ")";
    r.fallback = FallbackValues(path, wait);
    return r;
}

// The main file is damaged, empty, missing or not a file: keep what it was, then answer from
// the newest good backup, or start fresh when there is none.
StartResult Replace(const fs::path& path, Health health, std::string subject, bool notAFile,
                    LockWait& wait, CrashPlan& crash) {
    std::string error;
    bool worthALine = health == Health::Damaged || notAFile;
    if (health == Health::Damaged || notAFile) {
        const char* tag = notAFile ? "unusable" : "corrupt";
        const fs::path aside = MoveAside(path, tag, error);
        if (aside.empty())
            return Unavailable(path, path.string() + " " + subject + "; " + error, wait);
        subject += (notAFile ? "; moved it to " : "; kept it as ") + aside.string();
        if (const std::size_t pruned = PruneAside(path, tag); pruned > 0) {
            subject += " (removed " + std::to_string(pruned) + " older " + tag +
                       " copies, keeping the newest " + std::to_string(kKeptAside) + ")";
        }
    } else {
        fs::path orphan;
        if (!MoveOrphanWal(path, orphan, error)) {
            return Unavailable(path, path.string() + " " + subject + " beside a WAL; " + error,
                               wait);
        }
        if (!orphan.empty()) {
            subject += " beside an orphan WAL; kept that as " + orphan.string();
            worthALine = true;
        }
    }
    crash.Reach("restore-begun");

    BackupChoice backup = NewestGoodBackup(path, wait);
    const std::string skipped = backup.skipped.empty() ? "" : " (skipped " + backup.skipped + ")";
    StartResult r;
    if (backup.db) {
        if (!CopyDb(backup.db.get(), path, crash, error)) {
            r = Unavailable(path,
                            path.string() + " " + subject + "; cannot restore " +
                                backup.path.string() + ": " + error,
                            wait);
            if (r.fallback.empty()) r.fallback = std::move(backup.records);
            return r;
        }
        Log::Error("store: {} {}; restored {}{}", path.string(), subject, backup.path.string(),
                   skipped);
        r.outcome = StartResult::Outcome::Restored;
        r.fallback = std::move(backup.records);
    } else {
        if (worthALine || backup.anyPresent) {
            Log::Error("store: {} {}; no good backup{}, starting empty", path.string(), subject,
                       skipped);
        }
        r.outcome = StartResult::Outcome::Fresh;
    }
    Check check;
    r.db = OpenDb(path, true, &wait, check);
    if (!r.db) {
        Records values = std::move(r.fallback);
        r = Unavailable(path, "cannot open " + path.string() + ": " + check.reason, wait);
        if (!values.empty()) r.fallback = std::move(values);
    }
    return r;
}

}  // namespace

fs::path BackupPath(const fs::path& db, int generation) {
    return SidePath(db, (".bak" + std::to_string(generation)).c_str());
}

StartResult StartStore(const fs::path& path, LockWait& wait, CrashPlan& crash) {
    RemoveStaleTemporaries(path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing file may also set `ec`, so that code is let through to the next test. Other
    // errors, such as a directory that cannot be searched, do not prove the file is gone.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return Unavailable(path, "cannot look at " + path.string() + ": " + ec.message(), wait);
    if (!fs::exists(status)) return Replace(path, Health::Empty, "is missing", false, wait, crash);
    if (!fs::is_regular_file(status))
        return Replace(path, Health::Empty, "is not a regular file", true, wait, crash);
    // SQLite accepts a 0-byte file as a valid empty database, so the size is tested before it is
    // opened.
    if (fs::file_size(path, ec) == 0)
        return Replace(path, Health::Empty, "is empty (0 bytes)", false, wait, crash);

    StartResult r;
    Check check;
    r.db = OpenDb(path, false, &wait, check);
    // The records land in `fallback` for a good file too, so an Opened result carries its values.
    // What a failed check leaves there is discarded with `r`.
    if (r.db) check = Verify(r.db.get(), &r.fallback);
    switch (check.health) {
        case Health::Good:
            r.outcome = StartResult::Outcome::Opened;
            return r;
        case Health::Unavailable:
            return Unavailable(path, "cannot open " + path.string() + ": " + check.reason, wait);
        case Health::Empty:
            r.db.reset();
            return Replace(path, Health::Empty, "holds no store (" + check.reason + ")", false,
                           wait, crash);
        case Health::Damaged:
            break;
    }
    // Closed before Replace renames the file, or the connection would stay attached to the
    // set-aside copy.
    r.db.reset();
    return Replace(path, Health::Damaged, "was damaged (" + check.reason + ")", false, wait, crash);
}

bool RotateBackups(sqlite3* db, const fs::path& path, CrashPlan& crash, std::string& error) {
    const fs::path fresh = SidePath(BackupPath(path, 1), ".tmp");
    std::error_code ec;
    if (!WriteCopy(db, fresh, error)) {
        fs::remove(fresh, ec);
        return false;
    }
    crash.Reach("rotate-written");
    // Bad backups make room first, so a good one is never pushed out while a bad one stays.
    std::vector<int> good;
    for (int g = 1; g <= Store::kBackupGenerations; ++g) {
        const fs::path backup = BackupPath(path, g);
        if (!Present(backup)) continue;
        const Check check = VerifyFile(backup, nullptr);
        if (check.health == Health::Unavailable) {
            error = backup.string() + ": " + check.reason;
            fs::remove(fresh, ec);
            return false;
        }
        const bool usable = check.health == Health::Good && check.records > 0;
        if (usable && static_cast<int>(good.size()) < Store::kBackupGenerations - 1) {
            good.push_back(g);
            continue;
        }
        fs::remove(backup, ec);
        // The oldest good one leaving is the rotation itself; a bad one is worth a line.
        if (!usable) {
            Log::Info("store: {} {}; replaced it with a copy of the good {}", backup.string(),
                      check.health == Health::Good ? "held nothing"
                                                   : "was damaged (" + check.reason + ")",
                      path.filename().string());
        }
    }
    for (int i = static_cast<int>(good.size()) - 1; i >= 0; --i) {
        if (good[i] != i + 2 && !Rename(BackupPath(path, good[i]), BackupPath(path, i + 2), error))
            return false;
    }
    crash.Reach("rotate-shifted");
    if (!Rename(fresh, BackupPath(path, 1), error)) return false;
    SyncDir(path.parent_path());
    return true;
}

}  // namespace ps::store_detail
