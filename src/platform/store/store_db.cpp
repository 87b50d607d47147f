/*
 * Opens, configures and checks the SQLite file behind the store, and sorts what goes wrong into
 * damage, emptiness or a file that cannot be used just now. A connection comes from OpenDb, is
 * judged by Verify and is made ready for writing by Configure; VerifyFile joins the first two.
 * Verify recomputes the checksum that Store::WriteDirty saved with each record, so both sides
 * depend on the same byte layout. Nothing here keeps mutable state of its own: time spent waiting
 * on locks adds up in the caller's LockWait.
 */
#include "platform/store/store_db.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/store/store.h"

namespace ps {

// ---- checksum ----

namespace {
// Entry i is the CRC register after the single byte i has been shifted out, low bit first. For i =
// 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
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

// Takes and returns the raw register, without the inversions at either end, so a record can be fed
// in pieces with the same result as one run.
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
    // Low byte first whatever the machine's byte order: bits = 258 gives 2, 1, then six zeros.
    // Changing this layout would make records already on disk fail their check.
    for (int i = 0; i < 8; ++i)
        tail[1 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(bits) >> (8 * i));
    crc = Crc(crc, tail, sizeof tail);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace ps

namespace ps::store_detail {

namespace fs = std::filesystem;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

// The message is read at once, since the next call on the connection may replace it; `error` is
// untouched on success.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error) *error = DescribeError(db);
    return rc == SQLITE_OK;
}

std::string DescribeError(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int os = sqlite3_system_errno(db); os != 0)
        text += std::string(" (") + std::strerror(os) + ")";
    return text;
}

Health HealthOf(int sqliteCode) {
    // An extended code keeps its primary code in the low byte: 779 (a corrupt index) & 0xFF is 11,
    // SQLITE_CORRUPT. Codes not listed count as Unavailable, so a doubtful error never condemns
    // the file.
    switch (sqliteCode & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Health::Damaged;
        default:
            return Health::Unavailable;
    }
}

namespace {

Check Fail(sqlite3* db) {
    return {HealthOf(sqlite3_extended_errcode(db)), DescribeError(db), 0};
}

Check Damage(std::string reason) {
    return {Health::Damaged, std::move(reason), 0};
}

// SQLite calls this while another connection holds the lock: 1 tries again, 0 gives up with a busy
// error. The limit covers the total wait of one LockWait, not each lock separately.
int WaitForLock(void* arg, int /*attempt*/) {
    auto* wait = static_cast<LockWait*>(arg);
    if (wait->waitedMs >= LockWait::kLimitMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(LockWait::kStepMs));
    wait->waitedMs += LockWait::kStepMs;
    return 1;
}

// Creates the file 0600 if it is missing, so SQLite (and its -wal/-shm, which copy the
// database file's mode) never make it world-readable.
bool Touch(const fs::path& path, Check& check) {
    // Without O_TRUNC, an existing file keeps its contents and only its mode is changed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        check = {Health::Unavailable, std::string("cannot create it: ") + std::strerror(errno)};
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

const char* Text(sqlite3_stmt* s, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return t ? t : "";
}

// The table must be exactly ours: an extra or retyped column makes every write fail, a
// missing key lets duplicates pile up.
Check VerifySchema(sqlite3* db) {
    Stmt objects = Prepare(
        db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex_%'");
    if (!objects) return Fail(db);
    int count = 0;
    bool hasKv = false;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        ++count;
        hasKv |= std::strcmp(Text(objects.get(), 0), "table") == 0 &&
                 std::strcmp(Text(objects.get(), 1), "kv") == 0;
    }
    if (rc != SQLITE_DONE) return Fail(db);
    // A newly created file of zero bytes ends up here: SQLite reads it as a valid database without
    // objects, which is not damage.
    if (count == 0) return {Health::Empty, "it holds no table", 0};
    if (!hasKv) return Damage("it has no store table");
    if (count != 1) return Damage("it has tables, indexes or triggers that are not the store's");

    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    // `value` has no declared type, so SQLite keeps integers and floats as they were bound; Verify
    // relies on that difference.
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}, {"crc", "INTEGER", 0}};
    Stmt info = Prepare(db, "PRAGMA table_info(kv)");
    if (!info) return Fail(db);
    std::size_t n = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = Text(info.get(), 1);
        // The bound on n comes first, so a fifth column is refused before kColumns is read past
        // its end.
        const bool matches = n < std::size(kColumns) && name == kColumns[n].name &&
                             std::strcmp(Text(info.get(), 2), kColumns[n].type) == 0 &&
                             sqlite3_column_int(info.get(), 3) == 1 &&
                             sqlite3_column_type(info.get(), 4) == SQLITE_NULL &&
                             sqlite3_column_int(info.get(), 5) == kColumns[n].pk;
        if (!matches) return Damage("the store table's column '" + name + "' is not the store's");
        ++n;
    }
    if (rc != SQLITE_DONE) return Fail(db);
    if (n != std::size(kColumns)) return Damage("the store table lacks columns");
    return {};
}

}  // namespace

Db OpenDb(const fs::path& path, bool create, LockWait* wait, Check& check) {
    if (create && !Touch(path, check)) return nullptr;
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error. Opening does not prove the contents
    // good: a damaged file may only show itself in Verify.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        check = raw ? Fail(raw) : Check{HealthOf(rc), sqlite3_errstr(rc), 0};
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // The connection keeps this pointer, so the LockWait must outlive it. With null, a locked file
    // fails at once.
    if (wait) sqlite3_busy_handler(raw, WaitForLock, wait);
    return db;
}

bool Configure(sqlite3* db, std::string& error) {
    Stmt s = Prepare(db, "PRAGMA journal_mode=WAL");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) {
        error = DescribeError(db);
        return false;
    }
    // A refused switch can come back as a row naming the mode still in force, not as an error.
    if (std::strcmp(Text(s.get(), 0), "wal") != 0) {
        error = "the file would not switch to WAL mode";
        return false;
    }
    s.reset();
    // The store checkpoints itself at a bounded WAL size (see Store::Flush); a reset WAL is
    // cut back to that size.
    const std::string limit =
        "PRAGMA journal_size_limit=" + std::to_string(kCheckpointPages * 4096);
    return Exec(db, "PRAGMA synchronous=FULL", &error) &&
           Exec(db, "PRAGMA wal_autocheckpoint=0", &error) && Exec(db, limit.c_str(), &error) &&
           Exec(db, kSchema, &error);
}

// `records` may be null. It fills as rows pass, so after a failure it can hold part of the table.
Check Verify(sqlite3* db, Records* records) {
    {
        Stmt s = Prepare(db, "PRAGMA integrity_check");
        if (!s) return Fail(db);
        const int rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(db);
        if (std::strcmp(Text(s.get(), 0), "ok") != 0) {
            // SQLite's report runs over several lines; the store says it in one.
            std::string report = Text(s.get(), 0);
            std::replace(report.begin(), report.end(), '\n', ' ');
            return Damage("integrity check: " + report);
        }
    }
    if (Check schema = VerifySchema(db); schema.health != Health::Good) return schema;
    Stmt rows = Prepare(db, "SELECT key, kind, value, crc FROM kv");
    if (!rows) return Fail(db);
    Check check;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key(Text(rows.get(), 0), sqlite3_column_bytes(rows.get(), 0));
        const int kind = sqlite3_column_int(rows.get(), 1);
        std::int64_t bits = 0;
        if (kind == 1 && sqlite3_column_type(rows.get(), 2) == SQLITE_INTEGER) {
            bits = sqlite3_column_int64(rows.get(), 2);
        } else if (kind == 2 && sqlite3_column_type(rows.get(), 2) == SQLITE_FLOAT) {
            // A float survives the trip through SQLite's double exactly, so the bits match those
            // that were checksummed: 1.5 gives 0x3FC00000 again.
            bits = std::bit_cast<std::uint32_t>(
                static_cast<float>(sqlite3_column_double(rows.get(), 2)));
        } else {
            return Damage("record '" + key + "' has a malformed value");
        }
        const auto crc = static_cast<std::uint32_t>(sqlite3_column_int64(rows.get(), 3));
        if (crc != StoreRecordChecksum(key, kind, bits))
            return Damage("record '" + key + "' fails its checksum");
        ++check.records;
        if (records) (*records)[key] = {kind, bits};
    }
    // A read that breaks off midway must not pass as a shorter but good table.
    if (rc != SQLITE_DONE) return Fail(db);
    return check;
}

Check VerifyFile(const fs::path& path, LockWait* wait, Db* keep, Records* records) {
    Check check;
    Db db = OpenDb(path, false, wait, check);
    if (!db) return check;
    check = Verify(db.get(), records);
    // The connection is handed over only for a Good file; otherwise `keep` stays as it was.
    if (check.health == Health::Good && keep) *keep = std::move(db);
    return check;
}

}  // namespace ps::store_detail
