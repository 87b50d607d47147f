// The stand-in entry scene: proves the loop (ticks, Start/Update, timed tasks, the store) until
// the game's own scenes take over.
#pragma once

#include <cstdint>

#include "platform/core/scene_manager.h"

namespace ps {

class LoopProbe : public Component {
    PS_COMPONENT(LoopProbe)

    void Start() override;
    void Update() override { ++_updates; }
    void OnApplicationQuit() override;

    std::uint64_t Updates() const { return _updates; }

private:
    Task Pulse();

    std::uint64_t _updates = 0;
    int _pulses = 0;
    TaskSlot _pulse{this};
};

void RegisterEntryScene(SceneManager& scenes);
inline constexpr const char* kEntrySceneName = "Entry";

}  // namespace ps
