// Store: the persistent key-value store of ints and floats, on SQLite. Values are read from
// memory; Set marks them dirty and Flush writes every change since the last flush in one durable
// transaction (WAL, synchronous=FULL, folded into the main file at a bounded size and at close).
// Each record carries a CRC-32 over key, kind and value, so damage inside a record is detected
// rather than read back as a wrong number.
//
// The store holds the player's progress and never trades it for a fresh start. A file proven
// damaged (by SQLite, the exact table or a checksum) is renamed aside as save.db.corrupt-<UTC>
// and answered from the newest good backup; an empty or missing file is fresh only when no
// backup is good. An error of the environment (lock, permission, full disk, I/O) is not damage:
// the file stays, one error line says why, and the store plays on in memory, writing at the next
// flush that can. A store that started offline never replaces the file with what it began from:
// when the file can be written again it is read, and only what this session changed since its
// start goes in; a key the file holds newer than that is kept, and said so. Three backups
// (save.db.bak1 newest) rotate only after a good open of a store that holds something. One
// game plays on a save at a time (store_lock.h). Backup and recovery live in store_recovery.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_lock.h"
#include "platform/store/store_recovery.h"

struct sqlite3;

namespace ps {

class Store {
public:
    struct OpenResult {
        // null when the data directory cannot be made or another game plays on the save
        std::unique_ptr<Store> store;
        std::string error;  // why it is null
    };

    // Opens (or creates) `dir`/save.db; `dir` is created 0700 and the file 0600. When the file
    // cannot be used the store still opens, in memory (see IsOffline).
    static OpenResult Open(const std::filesystem::path& dir);
    // A store that lives in memory only (tests, tools); Flush succeeds and writes nothing.
    static std::unique_ptr<Store> OpenInMemory();
    // $XDG_DATA_HOME/pantry-siege, else ~/.local/share/pantry-siege; empty when neither
    // XDG_DATA_HOME nor HOME is set.
    static std::filesystem::path DefaultDataDir();
    static constexpr const char* kFileName = "save.db";
    static constexpr int kBackupGenerations = 3;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // Flushes pending changes and folds the WAL into the main file.
    ~Store();

    // A key holding the other kind reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    // Every value as it stands, for a replay to start from: a float by its bit pattern.
    struct Entry {
        std::string key;
        bool isFloat = false;
        std::int64_t bits = 0;
    };
    std::vector<Entry> Entries() const;
    void SetEntry(const Entry& entry);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush (reopening the file first when the store is
    // offline). On failure the changes stay pending and false is returned; the error, naming the
    // file and the reason, is logged once until a write succeeds again.
    bool Flush();
    bool HasPendingChanges() const { return !_dirty.empty(); }
    // A backup that could not be written, or changes of this session that were not saved
    // because the file held newer values: the run ends as a failed write.
    bool HasLostWrites() const { return _lostWrites; }

    // The file, or empty for an in-memory store.
    const std::filesystem::path& Path() const { return _path; }
    // True while a file-backed store cannot reach its file and keeps its values in memory.
    bool IsOffline() const { return !_path.empty() && !_db; }

private:
    enum class Kind : int { Int = 1, Float = 2 };
    struct Value {
        Kind kind;
        std::int64_t bits;  // an int, or a float's bit pattern
    };

    Store() = default;
    void Set(std::string_view key, Value value);
    std::optional<Value> Find(std::string_view key) const;
    void Adopt(sqlite3* db);
    void Take(const store_detail::Records& records);
    bool Reconnect(std::string& error);
    void MergeInto(const store_detail::Records& stored);
    bool WriteDirty(std::string& error);
    void CheckpointIfLarge();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* _db = nullptr;
    std::filesystem::path _path;
    store_detail::LockWait _lockWait;
    store_detail::CrashPlan _crash;
    int _walPages = 0;
    bool _failing = false;  // a write failure is logged and no write has succeeded since
    bool _lostWrites = false;
    bool _refusalSaid = false;
    store_detail::SaveLock _lock;
    using Values = std::map<std::string, Value, std::less<>>;
    using Keys = std::set<std::string, std::less<>>;
    Values _values;
    Keys _dirty;  // set or deleted since the last flush
    // What an offline start began from, until the file is reached: a change is merged only
    // where the file still holds this.
    std::optional<Values> _base;
    // Keys the file held newer than this session at the merge: a write from the session's old
    // view is dropped until the game reads the key again.
    mutable Keys _held;
};

// CRC-32 (IEEE) of a record: exposed for the tests that damage files on purpose.
std::uint32_t StoreRecordChecksum(std::string_view key, int kind, std::int64_t bits);

}  // namespace ps
