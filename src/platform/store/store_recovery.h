// Store internals: what a start does before the game reads a value. It decides whether the
// save file can be used, set aside (damaged), replaced from the newest good backup (damaged,
// empty or missing), or must be left alone (the environment is in the way); it rotates the
// backups after a good open. Every step that replaces a file writes a temporary and renames it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/store/store_db.h"

namespace ps::store_detail {

// A crash test names a step and the store kills itself there (PS_STORE_CRASH_AT=step or
// step:N for the Nth time the step is reached). Unset in every real run.
class CrashPlan {
public:
    static CrashPlan FromEnvironment();
    void Reach(std::string_view step);

private:
    std::string _step;
    int _hits = 0;
    int _seen = 0;
};

std::filesystem::path BackupPath(const std::filesystem::path& db, int generation);

struct StartResult {
    enum class Outcome {
        Opened,       // the file was good
        Restored,     // replaced from a backup
        Fresh,        // nothing to keep anywhere: a new store
        Unavailable,  // the file is left where it is; the store runs in memory
    };
    Outcome outcome = Outcome::Fresh;
    Db db;              // open on the main file unless Unavailable
    std::string error;  // Unavailable: the path and the OS error
    Records fallback;   // Unavailable: the newest values that could be read
};

// Everything the start logs goes out as one line from here.
StartResult StartStore(const std::filesystem::path& path, LockWait& wait, CrashPlan& crash);

// Copies the open store into bak1 and shifts the older good backups down; bad ones go first.
// Returns false with `error` when the copy cannot be written.
bool RotateBackups(sqlite3* db, const std::filesystem::path& path, CrashPlan& crash,
                   std::string& error);

}  // namespace ps::store_detail
