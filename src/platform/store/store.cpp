#include "platform/store/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/log/log.h"

namespace ps {

namespace fs = std::filesystem;
using namespace store_detail;

namespace {

bool MakeDirs(const fs::path& dir, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::is_directory(status)) return true;
    if (fs::exists(status)) {
        error = "the data directory " + dir.string() + " is not a directory";
        return false;
    }
    if (dir.has_parent_path() && dir.parent_path() != dir && !MakeDirs(dir.parent_path(), error))
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the data directory " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// In the browser the page keeps the data dir in IndexedDB (web/page_pre.js): a write reaches it
// only once the files are synced, which the page does in the background. A page without that
// mount (tests under node) has nothing to sync.
EM_JS(void, ps_store_sync_js, (const char* path), {
    if (Module['psSyncStore']) Module['psSyncStore'](UTF8ToString(path));
});
#endif

// After every write that reached the file.
void SyncToDisk([[maybe_unused]] const fs::path& file) {
#ifdef __EMSCRIPTEN__
    ps_store_sync_js(file.c_str());
#endif
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's answer to a sync that failed, and to the first that succeeds after it: one line
// each, as a failed write on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void ps_store_sync_failed(const char* path, const char* reason) {
    Log::Error("store: saving {} to the browser's storage failed: {}", path, reason);
}
extern "C" EMSCRIPTEN_KEEPALIVE void ps_store_sync_recovered(const char* path) {
    Log::Info("store: {} is saved to the browser's storage again", path);
}
#endif

fs::path Store::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "pantry-siege";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "pantry-siege";
    return {};
}

std::unique_ptr<Store> Store::OpenInMemory() {
    return std::unique_ptr<Store>(new Store());
}

Store::OpenResult Store::Open(const fs::path& dir) {
    OpenResult result;
    if (dir.empty()) {
        result.error = "no data directory (set XDG_DATA_HOME or HOME, or pass --data-dir)";
        return result;
    }
    if (!MakeDirs(dir, result.error)) return result;
    auto store = std::unique_ptr<Store>(new Store());
    store->_path = dir / kFileName;
    store->_crash = CrashPlan::FromEnvironment();
    // Taken before the start touches any file: a second game must not restore, set aside or
    // rotate under the first. Without a lock file (a read-only directory) the file cannot be
    // written either; the lock is taken again before the store reconnects.
    std::string lockError;
    if (store->_lock.Take(store->_path, lockError) == SaveLock::State::HeldByOther) {
        result.error = lockError;
        return result;
    }

    StartResult start = StartStore(store->_path, store->_lockWait, store->_crash);
    store->Take(start.fallback);
    std::string error;
    if (start.outcome != StartResult::Outcome::Unavailable && !Configure(start.db.get(), error)) {
        start.outcome = StartResult::Outcome::Unavailable;
        start.error = "cannot prepare " + store->_path.string() + ": " + error;
    }
    if (start.outcome == StartResult::Outcome::Unavailable) {
        Log::Error("store: {}; playing on in memory, saving when the file can be written",
                   start.error);
        store->_failing = true;
        store->_base = store->_values;
        result.store = std::move(store);
        return result;
    }
    if (store->_lockWait.waitedMs > 0) {
        Log::Warning("store: {} was locked by another process; waited {} ms for it",
                     store->_path.string(), store->_lockWait.waitedMs);
    }
    store->Adopt(start.db.release());
    // Only a store that opened good and holds something becomes a backup: never an empty one,
    // never one just copied from a backup.
    if (start.outcome == StartResult::Outcome::Opened && !store->_values.empty() &&
        !RotateBackups(store->_db, store->_path, store->_crash, error)) {
        Log::Error("store: cannot write the backup beside {}: {}", store->_path.string(), error);
        store->_failing = true;
        store->_lostWrites = true;
    }
    // A start may have restored, set aside or rotated files.
    SyncToDisk(store->_path);
    result.store = std::move(store);
    return result;
}

Store::~Store() {
    Flush();
    if (!_db) return;
    // Fold the WAL into the main file, so the file alone carries the run.
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
            SQLITE_OK &&
        !_failing) {
        Log::Warning("store: could not fold the WAL into {}: {}", _path.string(),
                     DescribeError(_db));
    }
    sqlite3_close_v2(_db);
    SyncToDisk(_path);
}

void Store::Adopt(sqlite3* db) {
    _db = db;
    sqlite3_wal_hook(_db, &Store::OnWalCommit, this);
}

int Store::OnWalCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    static_cast<Store*>(self)->_walPages = pages;
    return SQLITE_OK;
}

void Store::Take(const Records& records) {
    for (const auto& [key, record] : records)
        _values[key] = {static_cast<Kind>(record.kind), record.bits};
}

std::optional<Store::Value> Store::Find(std::string_view key) const {
    // The game has now seen the stored value: what it writes next is based on it.
    if (auto held = _held.find(key); held != _held.end()) _held.erase(held);
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

int Store::GetInt(std::string_view key, int defaultValue) const {
    auto v = Find(key);
    return v && v->kind == Kind::Int ? static_cast<int>(v->bits) : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) const {
    auto v = Find(key);
    return v && v->kind == Kind::Float ? std::bit_cast<float>(static_cast<std::uint32_t>(v->bits))
                                       : defaultValue;
}

std::vector<Store::Entry> Store::Entries() const {
    std::vector<Entry> entries;
    for (const auto& [key, value] : _values)
        entries.push_back({key, value.kind == Kind::Float, value.bits});
    return entries;
}

void Store::SetEntry(const Entry& entry) {
    Set(entry.key, {entry.isFloat ? Kind::Float : Kind::Int, entry.bits});
}

void Store::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (_held.find(key) != _held.end()) {
        if (it == _values.end() || it->second.kind != value.kind || it->second.bits != value.bits)
            _lostWrites = true;
        return;
    }
    if (it == _values.end()) {
        _values.emplace(std::string(key), value);
    } else {
        if (it->second.kind == value.kind && it->second.bits == value.bits) return;
        it->second = value;
    }
    _dirty.emplace(key);
}

void Store::SetInt(std::string_view key, int value) {
    Set(key, {Kind::Int, value});
}

void Store::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL; a NaN here is a bug upstream, not a value worth keeping.
    if (std::isnan(value)) {
        Log::Warning("store: ignored NaN for '{}'", key);
        return;
    }
    Set(key, {Kind::Float, std::bit_cast<std::uint32_t>(value)});
}

bool Store::HasKey(std::string_view key) const {
    return Find(key).has_value();
}

void Store::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    if (_held.find(key) != _held.end()) {
        _lostWrites = true;
        return;
    }
    _values.erase(it);
    _dirty.emplace(key);
}

void Store::DeleteAll() {
    for (const auto& [key, value] : _values)
        _dirty.insert(key);
    _values.clear();
}

bool Store::Flush() {
    if (_dirty.empty()) return true;
    if (_path.empty()) {
        _dirty.clear();
        return true;
    }
    std::string error;
    if (!(_db || Reconnect(error)) || !WriteDirty(error)) {
        if (!_failing) Log::Error("store: writing {} failed: {}", _path.string(), error);
        _failing = true;
        return false;
    }
    if (_failing) Log::Info("store: {} is written again", _path.string());
    _failing = false;
    _dirty.clear();
    CheckpointIfLarge();
    SyncToDisk(_path);
    return true;
}

namespace {

bool AnyBackup(const fs::path& path) {
    std::error_code ec;
    for (int g = 1; g <= Store::kBackupGenerations; ++g) {
        if (fs::exists(fs::symlink_status(BackupPath(path, g), ec))) return true;
    }
    return false;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "'" : ", '") + key + "'";
    return text;
}

}  // namespace

// An offline store reopens its file only when the file is still a good store; a file gone bad
// meanwhile is left for the next start to set aside. A file that is missing or holds nothing
// gets everything the session has, unless the session could read nothing and backups exist:
// then it is left for the next start to restore, so defaults never become the save.
bool Store::Reconnect(std::string& error) {
    // Where no lock file can be made (the browser, a directory still read-only) the file
    // decides alone, as at the start.
    if (_lock.Take(_path, error) == SaveLock::State::HeldByOther) return false;
    std::error_code ec;
    const bool exists = fs::exists(_path, ec) && fs::file_size(_path, ec) > 0;
    const bool backups = AnyBackup(_path);
    Check check;
    Records stored;
    Db db;
    if (exists || !backups || !(_base && _base->empty()))
        db = OpenDb(_path, !exists, &_lockWait, check);
    if (db) check = Verify(db.get(), &stored);
    const bool readable = db && (check.health == Health::Good || check.health == Health::Empty);
    const bool holdsNothing = (readable && check.records == 0) || !exists;
    // A session that began from the file or its newest backup may refill it; one that could
    // read nothing would put its defaults before the backups.
    const bool beganFromNothing = _base && _base->empty();
    if (holdsNothing && backups && beganFromNothing) {
        db.reset();
        error = std::string(exists ? "it holds nothing now" : "it is missing now") +
                "; the next start restores it from the backups, so this session is not saved "
                "over them";
        if (!_refusalSaid) Log::Error("store: not writing {}: {}", _path.string(), error);
        _refusalSaid = true;
        return false;
    }
    if (!db || check.health == Health::Damaged || check.health == Health::Unavailable) {
        error = check.reason;
        return false;
    }
    if (!Configure(db.get(), error)) return false;
    if (check.records == 0) {
        // A new file, where no backup holds anything, gets everything the player has.
        for (const auto& [key, value] : _values)
            _dirty.insert(key);
    } else {
        MergeInto(stored);
    }
    _base.reset();
    Adopt(db.release());
    return true;
}

// Three-way, key by key: where the file still holds what this session began from, the
// session's change goes in; where it holds something newer, the file's value is kept.
void Store::MergeInto(const Records& stored) {
    // A value as the file holds it, this session began from it, or holds it now; null: absent.
    auto same = [](const Record* file, const Value* value) {
        return file ? value && static_cast<int>(value->kind) == file->kind &&
                          value->bits == file->bits
                    : !value;
    };
    auto in = [](const Values& values, const std::string& key) -> const Value* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    std::vector<std::string> kept;
    for (auto it = _dirty.begin(); it != _dirty.end();) {
        auto found = stored.find(*it);
        const Record* theirs = found == stored.end() ? nullptr : &found->second;
        if (same(theirs, _base ? in(*_base, *it) : nullptr)) {
            ++it;
            continue;
        }
        if (!same(theirs, in(_values, *it))) {
            kept.push_back(*it);
            _held.insert(*it);
        }
        it = _dirty.erase(it);
    }
    // A key the session has not changed may still sit in a manager as the session first saw
    // it; where the file holds something newer than that, a write from that copy is held too,
    // or it would overwrite the stored value (a balance) from a view that never knew it.
    for (const auto& [key, record] : stored) {
        if (_dirty.contains(key) || _held.contains(key)) continue;
        if (!same(&record, _base ? in(*_base, key) : nullptr) && !same(&record, in(_values, key))) {
            kept.push_back(key);
            _held.insert(key);
        }
    }
    std::sort(kept.begin(), kept.end());
    // What the session did not change is read from the file: it is at least as new.
    Values merged;
    for (const auto& [key, record] : stored)
        merged[key] = {static_cast<Kind>(record.kind), record.bits};
    for (const std::string& key : _dirty) {
        if (auto mine = _values.find(key); mine != _values.end()) {
            merged[key] = mine->second;
        } else {
            merged.erase(key);
        }
    }
    _values = std::move(merged);
    if (kept.empty()) return;
    _lostWrites = true;
    Log::Error(
        "store: {} can be written again, but it holds newer {} than this session began from "
        "offline ({}); kept the stored values: this session's changes to them are not saved",
        _path.string(), JoinKeys(kept),
        _base && !_base->empty() ? "an older copy" : "nothing could be read");
}

bool Store::WriteDirty(std::string& error) {
    Stmt put =
        Prepare(_db, "INSERT OR REPLACE INTO kv (key, kind, value, crc) VALUES (?1, ?2, ?3, ?4)");
    Stmt del = Prepare(_db, "DELETE FROM kv WHERE key = ?1");
    bool ok = put && del && Exec(_db, "BEGIN IMMEDIATE", &error);
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        const std::string& key = *it;
        auto found = _values.find(key);
        sqlite3_stmt* s = found == _values.end() ? del.get() : put.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != _values.end()) {
            const Value& v = found->second;
            sqlite3_bind_int(s, 2, static_cast<int>(v.kind));
            if (v.kind == Kind::Float) {
                sqlite3_bind_double(s, 3, std::bit_cast<float>(static_cast<std::uint32_t>(v.bits)));
            } else {
                sqlite3_bind_int64(s, 3, v.bits);
            }
            sqlite3_bind_int64(s, 4, StoreRecordChecksum(key, static_cast<int>(v.kind), v.bits));
        }
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (ok) _crash.Reach("flush-written");
    if (ok) ok = Exec(_db, "COMMIT", &error);
    if (!ok) {
        if (error.empty()) error = DescribeError(_db);
        Exec(_db, "ROLLBACK");
        return false;
    }
    _crash.Reach("flush-committed");
    return true;
}

// A run's flushes are folded into the main file every few dozen pages, so losing the WAL
// loses little and the main file never lags far behind.
void Store::CheckpointIfLarge() {
    if (_walPages < kCheckpointPages) return;
    _crash.Reach("checkpoint");
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
        SQLITE_OK) {
        _walPages = 0;
    }
}

}  // namespace ps
