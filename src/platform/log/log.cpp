/*
 * Sends log lines through one shared spdlog logger to stderr, and lets a LogCapture record them by
 * adding its own sink to that logger. The logger's minimum level is applied before its sinks, so a
 * capture sees only lines that pass it. Captures edit the shared sink list without a lock, so
 * create and destroy them while no other thread is logging.
 */
#include "platform/log/log.h"

#include <algorithm>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace ps {

namespace {
spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Plain:
            break;
    }
    return spdlog::level::info;
}

// The spdlog levels are ordered by severity, so critical also reads as Error, while info, debug
// and trace fall through to Plain.
LogLevel FromSpd(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err) return LogLevel::Error;
    if (level == spdlog::level::warn) return LogLevel::Warning;
    return LogLevel::Plain;
}

std::shared_ptr<spdlog::logger>& Logger() {
    // Built on first use, so code that logs during static initialization already finds a logger.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>(
            "pantry-siege", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}
}  // namespace

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogLine> Lines() {
        // base_sink holds `mutex_` while it calls sink_it_, so readers take the same lock and
        // sink_it_ must not, or it would deadlock.
        std::lock_guard lock(mutex_);
        return _lines;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        _lines.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload only views the caller's text during this call, so it is copied.
        _lines.push_back({FromSpd(msg.level), std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

private:
    std::vector<LogLine> _lines;
};

void Log::Write(LogLevel level, std::string_view message) {
    Logger()->log(ToSpd(level), message);
}

void Log::SetMinimumLevel(LogLevel level) {
    Logger()->set_level(ToSpd(level));
}

LogCapture::LogCapture(bool echo) : _sink(std::make_shared<Sink>()), _echo(echo) {
    auto& sinks = Logger()->sinks();
    if (!_echo) {
        // Keep the console quiet while capturing; restored on destruction.
        for (auto& s : sinks)
            s->set_level(spdlog::level::off);
    }
    // Added after the muting loop, so the capture's own sink still records.
    sinks.push_back(_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(_sink));
    if (!_echo) {
        for (auto& s : sinks)
            s->set_level(spdlog::level::trace);
    }
}

std::vector<LogLine> LogCapture::Lines() const {
    return _sink->Lines();
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : Lines()) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
    const auto lines = Lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    _sink->Clear();
}

}  // namespace ps
