// Store: the persistent key-value store of ints and floats, on SQLite. Values are read from
// memory; Set marks them dirty and Flush writes every change since the last flush in one durable
// transaction (WAL, synchronous=FULL). Each record carries a CRC-32 over key, kind and value, so
// damage inside a record is detected rather than read back as a wrong number.
//
// Opening keeps three rolling backups of the last good file (save.db.bak1 newest). A file that
// is damaged in any way is renamed aside as save.db.corrupt-<UTC time>, the newest good backup
// is restored (an empty store when none is good), and an error naming the paths is logged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;

namespace ps {

class Store {
public:
    struct OpenResult {
        std::unique_ptr<Store> store;  // null only when the directory or file cannot be made
        std::string error;             // why it is null
    };

    // Opens (or creates) `dir`/save.db; `dir` is created 0700 and the file 0600.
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
    // Flushes pending changes.
    ~Store();

    // A key holding the other kind reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush. On failure the error is logged, the changes
    // stay pending, and false is returned.
    bool Flush();
    bool HasPendingChanges() const { return !_dirty.empty(); }

    // The file, or empty for an in-memory store.
    const std::filesystem::path& Path() const { return _path; }

private:
    enum class Kind : int { Int = 1, Float = 2 };
    struct Value {
        Kind kind;
        std::int64_t bits;  // an int, or a float's bit pattern
    };

    Store() = default;
    void Set(std::string_view key, Value value);
    std::optional<Value> Find(std::string_view key) const;
    bool LoadAll(std::string& error);

    sqlite3* _db = nullptr;
    std::filesystem::path _path;
    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // set or deleted since the last flush
};

// CRC-32 (IEEE) of a record: exposed for the tests that damage files on purpose.
std::uint32_t StoreRecordChecksum(std::string_view key, int kind, std::int64_t bits);

}  // namespace ps
