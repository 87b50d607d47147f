/*
 * Writes events to a file as JSON, one object per line. Open creates the file and the trace
 * together, the constructor subscribes to scene loads, and both those loads and outside calls to
 * Write end in Emit.
 */
#include "app/match_trace.h"

namespace ps {

std::unique_ptr<MatchTrace> MatchTrace::Open(Engine& engine, const std::filesystem::path& path,
                                             std::string& error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "cannot write the trace file " + path.string();
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<MatchTrace>(new MatchTrace(engine, std::move(out)));
}

MatchTrace::MatchTrace(Engine& engine, std::ofstream out) : _engine(engine), _out(std::move(out)) {
    // The engine's scenes die before its systems, so the handler never outlives the trace.
    _engine.Scenes().OnSceneLoaded.Add([this] { OnSceneLoaded(); });
}

void MatchTrace::Emit(std::string_view event, const nlohmann::json& fields) {
    nlohmann::json line = {{"tick", _engine.GetTime().FrameCount()},
                           {"time", _engine.GetTime().GameTime()},
                           {"event", event}};
    // Merged last, so a field named tick, time or event replaces the common value. Anything but an
    // object, such as Write's default, adds nothing.
    if (fields.is_object()) line.update(fields);
    _out << line.dump() << '\n';
    _out.flush();
}

void MatchTrace::OnSceneLoaded() {
    const Scene* scene = _engine.Scenes().ActiveScene();
    Emit("scene_loaded", {{"scene", scene ? scene->Name() : std::string()}});
}

}  // namespace ps
