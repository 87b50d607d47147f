#include "platform/core/engine.h"

#include <algorithm>
#include <iterator>

namespace ps {

Engine::Engine() {
    // Room for every system type asked for, so the first lookups of a tick allocate nothing.
    _found.reserve(32);
}

Engine::~Engine() {
    Shutdown();
}

template <class F>
void Engine::ForEachLiveScene(F&& f) {
    f(_scenes.PersistentScene());
    if (Scene* active = _scenes.ActiveScene()) f(*active);
}

void Engine::FlushDestroys() {
    ForEachLiveScene([](Scene& s) { s.FlushDestroys(); });
}

void Engine::Tick() {
    _time.BeginTick();

    // 1. Physics steps owed by the fixed step, in game time.
    _physicsAccumulator += _time.DeltaTime();
    const double step = _time.FixedDeltaTime();
    int steps = 0;
    while (_physicsAccumulator + 1e-7 >= step && steps < kMaxPhysicsStepsPerTick) {
        for (const auto& s : _systems)
            s->FixedStep(static_cast<float>(step));
        _physicsAccumulator -= step;
        ++steps;
    }
    _physicsAccumulator = std::min(_physicsAccumulator, step);
    FlushDestroys();

    // 2. Input: pointer events to the UI, else to the tapped collider.
    for (const auto& s : _systems)
        s->ProcessInput();
    FlushDestroys();

    // 3. Start for new components, then Update for all.
    ForEachLiveScene([](Scene& s) { s.RunStarts(); });
    ForEachLiveScene([](Scene& s) { s.RunUpdates(); });
    FlushDestroys();

    // 4. Tasks waiting for a frame, game time or real time.
    _scheduler.RunFrameTasks();
    FlushDestroys();

    // 5. Animators, then tweens.
    for (const auto& s : _systems)
        s->Animate();
    FlushDestroys();
    for (const auto& s : _systems)
        s->RunTweens();
    FlushDestroys();

    // 6. End-of-frame waits.
    _scheduler.RunEndOfFrameTasks();
    FlushDestroys();

    // 7. Scene load.
    _scenes.ApplyPendingLoad();
}

void Engine::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    ForEachLiveScene(
        [](Scene& s) { s.ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); }); });
    _scenes.UnloadAll();
}

void Engine::NotifyFocus(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    ForEachLiveScene([&](Scene& s) {
        s.ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(focused); });
    });
    FlushDestroys();
}

bool Engine::IsPlaybackSpeed(float speed) {
    return std::find(std::begin(kPlaybackSpeeds), std::end(kPlaybackSpeeds), speed) !=
           std::end(kPlaybackSpeeds);
}

bool Engine::SetPlaybackSpeed(float speed) {
    if (!IsPlaybackSpeed(speed)) return false;
    _playbackSpeed = speed;
    return true;
}

}  // namespace ps
