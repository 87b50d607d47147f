// Time: the clock the game reads. One tick is one frame of the game's rules; game time is real
// time times the time scale. Nothing here reads the wall clock: the runner feeds ticks in.
#pragma once

#include <cstdint>

#include "platform/time/time_scale.h"

namespace ps {

class Time {
public:
    // Seconds of game time the current tick covers (unscaled delta × time scale).
    float DeltaTime() const { return _unscaledDelta * TimeScale(); }
    // Seconds of real time the current tick covers; 1 / target frame rate.
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    // The physics step, in game time.
    float FixedDeltaTime() const { return _fixedDelta; }
    void SetFixedDeltaTime(float seconds);

    // The base scale times the product of the active scene's claims (see time_scale.h).
    float TimeScale() const { return _claims ? _timeScale * _claims->Scale() : _timeScale; }
    // The engine's own base factor, for tools and engine tests. Game code holds a
    // TimeScaleClaim in its scene's claims instead, so holders never undo each other.
    // Clamped at 0; a negative scale would run the clock backwards.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    // The claims that count: the active scene's, set by the scene manager on each load.
    void FollowClaims(const TimeScaleClaims* claims) { _claims = claims; }

    int TargetFrameRate() const { return _targetFrameRate; }
    // Ticks per second of the simulation; values below 1 fall back to 60.
    void SetTargetFrameRate(int fps);

    // Game seconds since the run began (sum of DeltaTime over finished ticks plus this one).
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    // Ticks begun since the run began; the first tick is 1.
    std::uint64_t FrameCount() const { return _frameCount; }

    // Called by the engine at the start of each tick.
    void BeginTick();

private:
    float _unscaledDelta = 1.0f / 60.0f;
    float _fixedDelta = 0.02f;
    float _timeScale = 1.0f;
    const TimeScaleClaims* _claims = nullptr;
    int _targetFrameRate = 60;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    std::uint64_t _frameCount = 0;
};

}  // namespace ps
