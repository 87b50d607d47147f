/*
 * Writes each event as one JSON object on its own line, stamped with the engine's tick and game
 * time. Open passes an already opened stream to the constructor, which also hooks scene loading so
 * that each loaded scene is recorded. Writing and closing both go through CheckStream, which turns
 * the first stream error into a log entry and a lasting failed flag.
 */
#include "platform/trace/trace.h"

#include <cerrno>
#include <cstring>

#include "platform/log/log.h"

namespace ps {

std::unique_ptr<MatchTrace> MatchTrace::Open(Engine& engine, const std::filesystem::path& path,
                                             std::string& error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "cannot write the trace file " + path.string();
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<MatchTrace>(new MatchTrace(engine, path, std::move(out)));
}

MatchTrace::MatchTrace(Engine& engine, std::filesystem::path path, std::ofstream out)
    : _engine(engine), _path(std::move(path)), _out(std::move(out)) {
    // The engine's scenes die before its systems, so the handler never outlives the trace.
    _engine.Scenes().OnSceneLoaded.Add([this] { OnSceneLoaded(); });
}

MatchTrace::~MatchTrace() {
    Close();
}

void MatchTrace::Emit(std::string_view event, const nlohmann::json& fields) {
    if (!_out.is_open()) return;
    nlohmann::json line = {{"tick", _engine.GetTime().FrameCount()},
                           {"time", _engine.GetTime().GameTime()},
                           {"event", event}};
    // Only an object can be merged, so the default null adds nothing. A field named tick, time or
    // event replaces the value set above.
    if (fields.is_object()) line.update(fields);
    // Cleared so that CheckStream does not report the reason of some earlier, unrelated call.
    errno = 0;
    _out << line.dump() << '\n';
    _out.flush();
    CheckStream("writing");
}

bool MatchTrace::Close() {
    if (_out.is_open()) {
        errno = 0;
        _out.close();
        CheckStream("closing");
    }
    return Ok();
}

void MatchTrace::CheckStream(const char* what) {
    if (_out || _failed) return;
    _failed = true;
    // The stream keeps no reason of its own; errno is the one the failing call left.
    const std::string reason = errno ? std::strerror(errno) : "the stream reports an error";
    Log::Error("trace: {} {} failed: {}", what, _path.string(), reason);
}

void MatchTrace::OnSceneLoaded() {
    const Scene* scene = _engine.Scenes().ActiveScene();
    Emit("scene_loaded", {{"scene", scene ? scene->Name() : std::string()}});
}

}  // namespace ps
