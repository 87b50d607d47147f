// Store internals: the SQLite file of one store and what it takes to trust it. Opening with a
// bounded wait for a lock, the exact table, the check of every record, and the one question the
// store asks of every failure: is the file damaged, or is the environment in the way?
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ps::store_detail {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Stmt Prepare(sqlite3* db, const char* sql);
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr);

// What SQLite said, with the OS error behind it when there is one.
std::string DescribeError(sqlite3* db);

// A record as stored: kind 1 is an int, kind 2 a float's bit pattern.
struct Record {
    int kind;
    std::int64_t bits;
};
using Records = std::map<std::string, Record, std::less<>>;

// How far a file can be trusted.
enum class Health {
    Good,         // opens, passes every check
    Empty,        // a valid file with no tables: killed while it was being created
    Damaged,      // SQLite or a checksum proves it broken: set it aside
    Unavailable,  // the environment is in the way (lock, permission, disk, I/O): leave it be
};

struct Check {
    Health health = Health::Good;
    std::string reason;  // why it is not Good
    std::size_t records = 0;
};

// Damage when SQLite says the bytes are wrong; anything else is the environment.
Health HealthOf(int sqliteCode);

// Waits for another process's lock for a bounded time, counting how long it waited.
struct LockWait {
    static constexpr int kStepMs = 10;
    static constexpr int kLimitMs = 4000;
    int waitedMs = 0;
};

// Opens `path` read-write; `create` makes it 0600 first. On failure `check` says why.
Db OpenDb(const std::filesystem::path& path, bool create, LockWait* wait, Check& check);
// WAL, full sync, the checkpoint limit and the table (created when missing).
bool Configure(sqlite3* db, std::string& error);
// SQLite's structure, the exact table, and every record's checksum; fills `records` if given.
Check Verify(sqlite3* db, Records* records = nullptr);
// Opens and verifies a file that must not be created.
Check VerifyFile(const std::filesystem::path& path, LockWait* wait, Db* keep = nullptr,
                 Records* records = nullptr);

// The file's newest committed records read from its bytes and its WAL's, without SQLite's
// locks or its -shm; empty when they do not make a good store.
Records ReadCommittedImage(const std::filesystem::path& path);

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL,"
    " crc INTEGER NOT NULL) WITHOUT ROWID";

// The WAL is folded into the main file once it holds this many pages.
constexpr int kCheckpointPages = 32;

}  // namespace ps::store_detail
