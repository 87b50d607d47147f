// Engine: one running game. Owns the clock, the task scheduler, the random generator, the scenes
// and the engine systems (physics, input, animation, tweens), and runs one tick in this order:
//   1. physics steps owed by the fixed step;  2. input;  3. Start, then Update;
//   4. tasks waiting for a frame or for time;  5. animators, then tweens;
//   6. end-of-frame tasks;  7. scene load.  (Deferred destroys are flushed after every phase.)
// Rendering is the runner's business, after the tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/scene_manager.h"
#include "platform/random/random.h"
#include "platform/time/task.h"
#include "platform/time/time.h"

namespace ps {

class Store;

// A subsystem ticked by the engine. Each hook runs in its frame phase, for every system in the
// order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void ProcessInput() {}
    virtual void Animate() {}
    virtual void RunTweens() {}
    // Before a scene's objects are destroyed (scene load, shutdown).
    virtual void OnSceneUnloading(Scene&) {}
};

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Scheduler& GetScheduler() { return _scheduler; }
    Random& GetRandom() { return _random; }
    SceneManager& Scenes() { return _scenes; }
    // The persistent store, or null when the run has none (some tests).
    Store* GetStore() const { return _store; }
    void SetStore(Store* store) { _store = store; }

    template <class S>
    S* AddSystem(std::unique_ptr<S> system) {
        S* raw = system.get();
        _systems.push_back(std::move(system));
        _found.clear();
        return raw;
    }
    // The first system of type S, or null. Looked up by type once (absence too) and then found
    // by a pointer compare: components ask every tick (the trace above all).
    template <class S>
    S* GetSystem() const {
        const void* key = &kSystemKey<S>;
        for (const FoundSystem& f : _found) {
            if (f.key == key) return static_cast<S*>(f.system);
        }
        S* typed = nullptr;
        for (const auto& s : _systems) {
            if ((typed = dynamic_cast<S*>(s.get()))) break;
        }
        _found.push_back({key, typed});
        return typed;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return _systems; }

    void Tick();

    // Asks the runner to stop after the current tick.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    // OnApplicationQuit to every active component, then every scene is unloaded. Idempotent.
    void Shutdown();
    // OnApplicationFocus to every active component when the focus changes. A run starts with
    // the focus, so the window's first focus-gained (sent as it opens) is no regained focus,
    // and a repeat of the current state changes nothing.
    void NotifyFocus(bool focused);
    bool HasFocus() const { return _focused; }

    // How fast a windowed run plays: ticks per real second as a multiple of the tick rate (the
    // battle's speed control). The simulation never reads it, so a match plays the same ticks
    // at every speed; headless runs tick back to back whatever it says.
    static constexpr float kPlaybackSpeeds[] = {0.5f, 1.0f, 2.0f, 4.0f};
    static bool IsPlaybackSpeed(float speed);
    float PlaybackSpeed() const { return _playbackSpeed; }
    // False (and nothing changes) for a speed not in kPlaybackSpeeds.
    bool SetPlaybackSpeed(float speed);

    // Physics steps are capped per tick so a long stall cannot snowball.
    static constexpr int kMaxPhysicsStepsPerTick = 4;

private:
    // One address per system type, for the lookup: never written.
    template <class S>
    static constexpr char kSystemKey = 0;
    struct FoundSystem {
        const void* key;
        EngineSystem* system;
    };

    void FlushDestroys();
    template <class F>
    void ForEachLiveScene(F&& f);

    Time _time;
    Scheduler _scheduler{_time};
    Random _random;
    Store* _store = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    mutable std::vector<FoundSystem> _found;
    SceneManager _scenes{*this};
    double _physicsAccumulator = 0.0;
    bool _quitRequested = false;
    bool _shutDown = false;
    bool _focused = true;
    float _playbackSpeed = 1.0f;
};

}  // namespace ps
