/*
 * Advances both clocks by one delta per tick; a fixed step of 0 or less is ignored and the old one
 * stays.
 */
#include "platform/time/time.h"

namespace ps {

void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.0f) _fixedDelta = seconds;
}

void Time::SetTargetFrameRate(int fps) {
    _targetFrameRate = fps >= 1 ? fps : 60;
    _unscaledDelta = 1.0f / static_cast<float>(_targetFrameRate);
}

void Time::BeginTick() {
    ++_frameCount;
    _realTime += _unscaledDelta;
    _gameTime += static_cast<double>(DeltaTime());
}

}  // namespace ps
