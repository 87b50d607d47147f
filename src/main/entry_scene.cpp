#include "main/entry_scene.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps {

void LoopProbe::Start() {
    // Counts launches in the store, so a run shows the store working end to end.
    if (Store* store = GetEngine().GetStore()) {
        store->SetInt("Launches", store->GetInt("Launches", 0) + 1);
        store->Flush();
        Log::Info("launch {}", store->GetInt("Launches", 0));
    }
    _pulse.Start(Pulse());
}

Task LoopProbe::Pulse() {
    for (;;) {
        co_await WaitSeconds(1.0f);
        ++_pulses;
        Log::Info("tick {}: {} s of game time", GetTime().FrameCount(), _pulses);
    }
}

void LoopProbe::OnApplicationQuit() {
    Log::Info("quitting after {} ticks ({} updates, {:.2f} s of game time)", GetTime().FrameCount(),
              _updates, GetTime().GameTime());
}

void RegisterEntryScene(SceneManager& scenes) {
    scenes.RegisterScene(kEntrySceneName, [](Scene& scene) {
        scene.CreateObject("LoopProbe")->AddComponent<LoopProbe>();
    });
}

}  // namespace ps
