// MatchTrace: a run's main events as JSON lines, for tests and for chasing a bug after the fact.
// It knows nothing of what the events mean: callers name the event and its fields. An engine
// system, present only when the run asked for a trace; code writes through MatchTrace::Write,
// which does nothing without one. A write that fails is logged once and remembered, so the run
// can end with a failure instead of a silently short file.
#pragma once

#include <concepts>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace ps {

class MatchTrace final : public EngineSystem {
public:
    // Opens (truncating) `path`; null with `error` set when it cannot be written.
    static std::unique_ptr<MatchTrace> Open(Engine& engine, const std::filesystem::path& path,
                                            std::string& error);
    ~MatchTrace() override;
    // One line: {"tick":…, "time":…, "event":…, …fields}. Flushed at once, so a crash keeps it.
    void Emit(std::string_view event, const nlohmann::json& fields);
    // Flushes and closes the file; false when this or any earlier write failed.
    bool Close();
    // False once a write has failed; the first failure is logged with the file and the reason.
    bool Ok() const { return !_failed; }
    const std::filesystem::path& Path() const { return _path; }
    // Ticks between two state lines (the state hash and where the units stand); 0, the default,
    // writes none. The game's --trace asks for one a second.
    int StatePeriod() const { return _statePeriod; }
    void SetStatePeriod(int ticks) { _statePeriod = ticks < 0 ? 0 : ticks; }

    static void Write(Engine& engine, std::string_view event, const nlohmann::json& fields = {}) {
        if (auto* trace = engine.GetSystem<MatchTrace>()) trace->Emit(event, fields);
    }
    // Building the fields allocates: `fields()` runs only when a trace is written, so a match
    // without one pays nothing for its events.
    template <std::invocable MakeFields>
    static void Write(Engine& engine, std::string_view event, MakeFields&& fields) {
        if (auto* trace = engine.GetSystem<MatchTrace>()) trace->Emit(event, fields());
    }

private:
    MatchTrace(Engine& engine, std::filesystem::path path, std::ofstream out);
    void OnSceneLoaded();
    void CheckStream(const char* what);

    Engine& _engine;
    std::filesystem::path _path;
    std::ofstream _out;
    bool _failed = false;
    int _statePeriod = 0;
};

}  // namespace ps
