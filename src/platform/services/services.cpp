/*
 * Turns analytics events and app activations into JSON lines, each kind appended to its own file,
 * and runs the start-up hooks. An event is checked, numbered and serialised when reported, then
 * either written or held in memory until Activate flushes it. A failed append is logged and sets a
 * flag that stays set, which Services::WriteFailed combines for both services.
 */
#include "platform/services/services.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace ps {
namespace {

// Appends one line; on failure `error` says why, in the OS's words.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
    // The result is not examined: if the directory cannot be made, opening the file fails and
    // reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Cleared so that an error left by an earlier call is not given as the reason.
    errno = 0;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) {
        out << line << '\n';
        // Pushes the buffer out before the stream is tested; otherwise a full disk would only show
        // when the destructor runs, after success was returned.
        out.flush();
    }
    if (out) return true;
    error = errno != 0 ? std::strerror(errno) : "write failed";
    return false;
}

}  // namespace

// ---- Analytics ----

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDir)
    : _file(std::move(dataDir) / "events.jsonl") {}

void LocalAnalyticsService::Activate(const AnalyticsConfig& config) {
    _config = config;
    _active = true;
    // Held lines already carry their numbers, so writing them in order keeps `seq` rising in the
    // file.
    for (const std::string& line : _pending)
        Write(line);
    _pending.clear();
}

void LocalAnalyticsService::ReportEvent(std::string_view name, std::string_view jsonParameters) {
    // With exceptions turned off, malformed text gives a discarded value; valid JSON such as [1]
    // is refused too, because it is not an object.
    nlohmann::json params = nlohmann::json::parse(jsonParameters, nullptr, false);
    if (params.is_discarded() || !params.is_object()) {
        Log::Error("analytics: the parameters of event '{}' are not a JSON object", name);
        return;
    }
    nlohmann::json line;
    // Counted after the check, so a refused event uses up no number.
    line["seq"] = ++_seq;
    line["event"] = std::string(name);
    line["params"] = std::move(params);
    // Indent -1 keeps the event on one line, and `replace` substitutes invalid UTF-8 in the name
    // where dump would otherwise throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_active) {
        Write(text);
    } else {
        // Said here, because the caller's echo of the event cannot tell it was not written.
        Log::Info("analytics: event '{}' held until the service is activated", name);
        _pending.push_back(std::move(text));
    }
}

void LocalAnalyticsService::Write(const std::string& line) {
    std::string error;
    if (AppendLine(_file, line, error)) {
        ++_written;
    } else {
        // Set on each failure, while the log gets only the first, so a run with an unwritable file
        // does not flood it.
        _writeFailed = true;
        if (!_reportedFailure)
            Log::Error("analytics: cannot append to {}: {}", _file.string(), error);
        _reportedFailure = true;
    }
}

// ---- Social ----

LocalSocialService::LocalSocialService(std::filesystem::path dataDir, bool failInit)
    : _file(std::move(dataDir) / "social.jsonl"), _failInit(failInit) {}

// The callback runs before Init returns, on failure as well, so it must ask IsInitialized for the
// outcome.
void LocalSocialService::Init(std::function<void()> onComplete) {
    ++_initAttempts;
    _initialized = !_failInit;
    if (onComplete) onComplete();
}

void LocalSocialService::ActivateApp() {
    if (!_initialized) return;
    ++_activations;
    nlohmann::json line;
    line["activation"] = _activations;
    std::string error;
    if (!AppendLine(_file, line.dump(), error)) {
        _writeFailed = true;
        Log::Error("social: cannot append to {}: {}", _file.string(), error);
    }
}

// ---- JSON of a string map ----

std::string ToJson(const std::map<std::string, std::string>& values) {
    // Starts as an object so that an empty map gives {} and not null, which ReportEvent would
    // refuse.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : values)
        object[name] = value;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- Services ----

Services::Services(std::unique_ptr<AnalyticsService> analytics,
                   std::unique_ptr<SocialService> social)
    : _analytics(std::move(analytics)), _social(std::move(social)) {}

std::unique_ptr<Services> Services::Local(const std::filesystem::path& dataDir) {
    return std::make_unique<Services>(std::make_unique<LocalAnalyticsService>(dataDir),
                                      std::make_unique<LocalSocialService>(dataDir));
}

void Services::AddStartupHook(std::string name, std::function<void(Engine&)> hook) {
    _hooks.push_back({std::move(name), std::move(hook)});
}

int Services::RunStartupHooks(Engine& engine) {
    int ran = 0;
    // A hook may add another: index the list.
    for (std::size_t i = 0; i < _hooks.size(); ++i) {
        if (_hooks[i].done) continue;
        // Marked before the call, so a hook that itself calls RunStartupHooks is not entered
        // again.
        _hooks[i].done = true;
        // A copy, because a hook that adds another may reallocate `_hooks` and destroy the
        // function while it runs.
        auto run = _hooks[i].run;
        if (run) run(engine);
        ++ran;
    }
    return ran;
}

}  // namespace ps
