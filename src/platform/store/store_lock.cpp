#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace ps::store_detail {

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string WrittenPid(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string pid(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return pid.substr(0, pid.find_first_not_of("0123456789"));
}

// "process 1234 (pantry-siege)", from the pid the holder wrote and what /proc says of it. A
// holder that has just taken the lock writes its id a moment later. The browser takes no lock,
// so there nothing calls it.
[[maybe_unused]] std::string Holder(int fd) {
    std::string pid = WrittenPid(fd);
    for (int tries = 0; pid.empty() && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pid = WrittenPid(fd);
    }
    if (pid.empty()) return "another process";
    const std::string name = FirstLine(fs::path("/proc") / pid / "comm");
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

SaveLock::~SaveLock() {
    if (_fd >= 0) ::close(_fd);
}

SaveLock::State SaveLock::Take(const fs::path& db, std::string& error) {
    if (_fd >= 0) return State::Held;
#ifdef __EMSCRIPTEN__
    // A page is one game; the browser's file system keeps no locks between pages.
    (void)db;
    (void)error;
    return State::Unavailable;
#else
    const fs::path file = db.string() + ".lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot lock " + file.string() + ": " + std::strerror(errno);
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            error = db.string() + " is in use by another game, " + Holder(fd) +
                    "; close that one first";
        } else {
            error = "cannot lock " + file.string() + ": " + std::strerror(why);
        }
        ::close(fd);
        return why == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
    }
    // The id is only a name for the message; a failed write leaves the lock as good.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    _fd = fd;
    return State::Held;
#endif
}

}  // namespace ps::store_detail
