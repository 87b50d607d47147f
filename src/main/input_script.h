// Input scripts: timed pointer actions that drive the real game for demos and end-to-end tests.
// One action per line, `TICK ACTION ARGS`; '#' starts a comment:
//   30  tap 540 1500          a point on the 1080 x 1920 canvas
//   60  tap-ui DemoButton     the centre of the UI element with this name
//   90  tap-object EnemyCastle  the middle of the named object's models, as seen by the camera
// Ticks count from 1, as the engine's frame count does; the actions of a tick run, in file
// order, in that tick's input phase.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace ps {

class TapRouter;

struct ScriptAction {
    enum class Kind { Point, UiElement, WorldObject };
    long long tick = 0;
    Kind kind = Kind::Point;
    glm::vec2 point{0.0f};
    std::string name;
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptAction> actions;  // sorted by tick, file order within a tick
    std::string error;                  // "FILE:LINE: what is wrong"; empty when fine
};

ScriptParse ParseScript(std::string_view text, const std::string& fileName);
ScriptParse LoadScript(const std::filesystem::path& file);

class ScriptPlayer final : public EngineSystem {
public:
    ScriptPlayer(Engine& engine, TapRouter& router, std::vector<ScriptAction> actions,
                 std::string fileName);
    void ProcessInput() override;
    std::size_t Played() const { return _next; }
    // Actions whose target could not be found when their tick came.
    int Misses() const { return _misses; }

private:
    Engine& _engine;
    TapRouter& _router;
    std::vector<ScriptAction> _actions;
    std::string _fileName;
    std::size_t _next = 0;
    int _misses = 0;
};

}  // namespace ps
