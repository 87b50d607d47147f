#include "platform/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/log/log.h"

namespace ps {

namespace fs = std::filesystem;

// ---- checksum ----

namespace {
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

std::uint32_t Crc(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
}  // namespace

std::uint32_t StoreRecordChecksum(std::string_view key, int kind, std::int64_t bits) {
    std::uint32_t crc = 0xFFFFFFFFu;
    crc = Crc(crc, key.data(), key.size());
    const unsigned char sep = 0;
    crc = Crc(crc, &sep, 1);
    unsigned char tail[9];
    tail[0] = static_cast<unsigned char>(kind);
    for (int i = 0; i < 8; ++i)
        tail[1 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(bits) >> (8 * i));
    crc = Crc(crc, tail, sizeof tail);
    return crc ^ 0xFFFFFFFFu;
}

// ---- SQLite helpers ----

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::string SidePath(const fs::path& db, const char* suffix) {
    return db.string() + suffix;
}

fs::path BackupPath(const fs::path& db, int generation) {
    return SidePath(db, (".bak" + std::to_string(generation)).c_str());
}

// Creates the file 0600 if it is missing, so SQLite (and its -wal/-shm, which copy the
// database file's mode) never make it world-readable.
bool Touch(const fs::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

Db OpenDb(const fs::path& path, bool create, std::string& error) {
    if (create && !Touch(path, error)) return nullptr;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

bool UseWal(sqlite3* db, std::string& error) {
    Stmt s = Prepare(db, "PRAGMA journal_mode=WAL");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    if (!mode || std::strcmp(mode, "wal") != 0) {
        error = "the file would not switch to WAL mode";
        return false;
    }
    s.reset();
    return Exec(db, "PRAGMA synchronous=FULL", &error);
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL,"
    " crc INTEGER NOT NULL) WITHOUT ROWID";

// Checks the whole file: SQLite's own structure, our table, and every record's checksum.
bool Verify(sqlite3* db, std::string& reason) {
    {
        Stmt s = Prepare(db, "PRAGMA integrity_check");
        if (!s) {
            reason = sqlite3_errmsg(db);
            return false;
        }
        const int rc = sqlite3_step(s.get());
        const char* first = rc == SQLITE_ROW
                                ? reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))
                                : nullptr;
        if (!first || std::strcmp(first, "ok") != 0) {
            reason = first ? std::string("integrity check: ") + first : sqlite3_errmsg(db);
            return false;
        }
    }
    // A valid file with no tables at all holds nothing: a store killed while it was being
    // created. It is fresh, not damaged.
    {
        Stmt tables = Prepare(db, "SELECT count(*) FROM sqlite_master");
        if (tables && sqlite3_step(tables.get()) == SQLITE_ROW &&
            sqlite3_column_int(tables.get(), 0) == 0) {
            return true;
        }
    }
    Stmt rows = Prepare(db, "SELECT key, kind, value, crc FROM kv");
    if (!rows) {
        reason = std::string("no store table: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const std::string key(text ? text : "", sqlite3_column_bytes(rows.get(), 0));
        const int kind = sqlite3_column_int(rows.get(), 1);
        std::int64_t bits = 0;
        if (kind == 1 && sqlite3_column_type(rows.get(), 2) == SQLITE_INTEGER) {
            bits = sqlite3_column_int64(rows.get(), 2);
        } else if (kind == 2 && sqlite3_column_type(rows.get(), 2) == SQLITE_FLOAT) {
            bits = std::bit_cast<std::uint32_t>(
                static_cast<float>(sqlite3_column_double(rows.get(), 2)));
        } else {
            reason = "record '" + key + "' has a malformed value";
            return false;
        }
        const auto crc = static_cast<std::uint32_t>(sqlite3_column_int64(rows.get(), 3));
        if (crc != StoreRecordChecksum(key, kind, bits)) {
            reason = "record '" + key + "' fails its checksum";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool VerifyFile(const fs::path& path, std::string& reason, Db* keep = nullptr) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        reason = "missing";
        return false;
    }
    Db db = OpenDb(path, false, reason);
    if (!db || !Verify(db.get(), reason)) return false;
    if (keep) *keep = std::move(db);
    return true;
}

// Copies `src` into `dst` with SQLite's backup API, through a temporary file and a rename so
// that a crash never leaves a half-written `dst`.
bool CopyDb(sqlite3* src, const fs::path& dst, std::string& error) {
    const fs::path tmp = SidePath(dst, ".tmp");
    std::error_code ec;
    fs::remove(tmp, ec);
    {
        Db out = OpenDb(tmp, true, error);
        if (!out) return false;
        sqlite3_backup* b = sqlite3_backup_init(out.get(), "main", src, "main");
        if (!b) {
            error = sqlite3_errmsg(out.get());
            return false;
        }
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errstr(rc);
            return false;
        }
        // A standalone copy: no WAL beside it.
        Exec(out.get(), "PRAGMA journal_mode=DELETE");
    }
    const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    fs::rename(tmp, dst, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void RotateBackups(sqlite3* db, const fs::path& path) {
    std::error_code ec;
    fs::remove(BackupPath(path, Store::kBackupGenerations), ec);
    for (int g = Store::kBackupGenerations - 1; g >= 1; --g) {
        if (fs::exists(BackupPath(path, g), ec))
            fs::rename(BackupPath(path, g), BackupPath(path, g + 1), ec);
    }
    std::string error;
    if (!CopyDb(db, BackupPath(path, 1), error)) {
        Log::Warning("store: could not write the backup {}: {}", BackupPath(path, 1).string(),
                     error);
    }
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames the damaged file (and its WAL and shared-memory files) aside; never overwrites.
fs::path SetAside(const fs::path& path) {
    const std::string base = SidePath(path, ".corrupt-") + UtcStamp();
    std::error_code ec;
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error("store: cannot move the damaged {} aside: {}", path.string(), ec.message());
        return {};
    }
    for (const char* side : {"-wal", "-shm"}) {
        if (fs::exists(SidePath(path, side), ec))
            fs::rename(SidePath(path, side), SidePath(target, side), ec);
    }
    return target;
}

// Restores the newest good backup over `path`; returns it, or empty when none is good.
fs::path RestoreNewestBackup(const fs::path& path) {
    for (int g = 1; g <= Store::kBackupGenerations; ++g) {
        const fs::path backup = BackupPath(path, g);
        std::string reason;
        Db db;
        if (!VerifyFile(backup, reason, &db)) continue;
        std::string error;
        if (CopyDb(db.get(), path, error)) return backup;
        Log::Error("store: cannot restore {}: {}", backup.string(), error);
    }
    return {};
}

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

}  // namespace

// ---- Store ----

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
    const fs::path path = dir / kFileName;
    std::error_code ec;
    const bool existed = fs::exists(path, ec) || fs::exists(SidePath(path, "-wal"), ec);

    Db db;
    if (existed) {
        std::string reason;
        if (VerifyFile(path, reason, &db)) {
            RotateBackups(db.get(), path);
        } else {
            db.reset();
            const fs::path aside = SetAside(path);
            if (aside.empty()) {
                result.error = "the save file " + path.string() + " is damaged (" + reason +
                               ") and cannot be moved aside";
                return result;
            }
            const fs::path restored = RestoreNewestBackup(path);
            if (!restored.empty()) {
                Log::Error("store: {} was damaged ({}); kept it as {} and restored {}",
                           path.string(), reason, aside.string(), restored.string());
            } else {
                Log::Error(
                    "store: {} was damaged ({}); kept it as {}; no good backup, starting empty",
                    path.string(), reason, aside.string());
            }
        }
    }
    if (!db) db = OpenDb(path, true, result.error);
    if (!db) {
        result.error = "cannot open " + path.string() + ": " + result.error;
        return result;
    }
    std::string error;
    if (!UseWal(db.get(), error) || !Exec(db.get(), kSchema, &error)) {
        result.error = "cannot prepare " + path.string() + ": " + error;
        return result;
    }
    auto store = std::unique_ptr<Store>(new Store());
    store->_db = db.release();
    store->_path = path;
    if (!store->LoadAll(error)) {
        result.error = "cannot read " + path.string() + ": " + error;
        return result;
    }
    result.store = std::move(store);
    return result;
}

Store::~Store() {
    Flush();
    if (_db) sqlite3_close_v2(_db);
}

bool Store::LoadAll(std::string& error) {
    Stmt s = Prepare(_db, "SELECT key, kind, value FROM kv");
    if (!s) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        std::string key(text ? text : "", sqlite3_column_bytes(s.get(), 0));
        const auto kind = static_cast<Kind>(sqlite3_column_int(s.get(), 1));
        const std::int64_t bits = kind == Kind::Float
                                      ? std::bit_cast<std::uint32_t>(
                                            static_cast<float>(sqlite3_column_double(s.get(), 2)))
                                      : sqlite3_column_int64(s.get(), 2);
        _values[std::move(key)] = {kind, bits};
    }
    return true;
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
    if (!_db) {
        _dirty.clear();
        return true;
    }
    std::string error;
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
    if (ok) ok = Exec(_db, "COMMIT", &error);
    if (!ok) {
        if (error.empty()) error = sqlite3_errmsg(_db);
        Exec(_db, "ROLLBACK");
        Log::Error("store: writing {} failed: {}", _path.string(), error);
        return false;
    }
    _dirty.clear();
    return true;
}

}  // namespace ps
