// Log: the debug log, on spdlog. Plain, warning and error lines; LogCapture records them for
// tests. Lines go to stderr unless a capture or another sink is installed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace ps {

enum class LogLevel { Plain, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view message) {
    Write(LogLevel::Plain, message);
}
inline void Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
inline void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Plain, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
// Lines below `level` are dropped (the game's --quiet flags use this).
void SetMinimumLevel(LogLevel level);
}  // namespace Log

struct LogLine {
    LogLevel level;
    std::string text;
};

// While alive, every log line is also recorded here (and, unless `echo`, not printed).
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

    class Sink;

private:
    std::shared_ptr<Sink> _sink;
    bool _echo;
};

}  // namespace ps
