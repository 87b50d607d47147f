// MatchTrace: the match's main events as JSON lines (scene loads, match start, balances and base
// healths each second, purchases, result, rewards, stored level), for tests and for chasing a
// bug after the fact. An engine system, present only when the run asked for a trace; game code
// writes through MatchTrace::Write, which does nothing without one.
#pragma once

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
    // One line: {"tick":…, "time":…, "event":…, …fields}. Flushed at once, so a crash keeps it.
    void Emit(std::string_view event, const nlohmann::json& fields);

    static void Write(Engine& engine, std::string_view event, const nlohmann::json& fields = {}) {
        if (auto* trace = engine.GetSystem<MatchTrace>()) trace->Emit(event, fields);
    }

private:
    MatchTrace(Engine& engine, std::ofstream out);
    void OnSceneLoaded();

    Engine& _engine;
    std::ofstream _out;
};

}  // namespace ps
