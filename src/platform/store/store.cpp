#include "platform/store/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/log/log.h"

namespace ps {

namespace fs = std::filesystem;
using namespace store_detail;

namespace {

bool MakeDirs(const fs::path& dir, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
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
    return _values.find(key) != _values.end();
}

void Store::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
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

// An offline store reopens its file only when the file is still a good store (or none at
// all); a file gone bad meanwhile is left for the next start to set aside.
bool Store::Reconnect(std::string& error) {
    std::error_code ec;
    const bool exists = fs::exists(_path, ec) && fs::file_size(_path, ec) > 0;
    Check check;
    Db db = OpenDb(_path, !exists, &_lockWait, check);
    if (db) check = Verify(db.get());
    if (!db || check.health == Health::Damaged || check.health == Health::Unavailable) {
        error = check.reason;
        return false;
    }
    if (!Configure(db.get(), error)) return false;
    // A new file gets everything the player has, not just what changed.
    if (check.records == 0) {
        for (const auto& [key, value] : _values)
            _dirty.insert(key);
    }
    Adopt(db.release());
    return true;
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
