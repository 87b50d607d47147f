// Store internals: one game to a save. An advisory lock on save.db.lock beside the file, held
// for the life of the store; the kernel drops it when the process ends, by a crash too. The
// holder's process id is written into the file so the next game can name it.
#pragma once

#include <filesystem>
#include <string>

namespace ps::store_detail {

class SaveLock {
public:
    enum class State {
        Held,         // ours
        HeldByOther,  // another game plays on this save: `error` names it
        Unavailable,  // no lock file can be made (a read-only directory): `error` says why
    };

    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

    // Takes the lock of `db` if it is not held yet; says what it found.
    State Take(const std::filesystem::path& db, std::string& error);
    bool IsHeld() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace ps::store_detail
