/*
 * Keeps parameters in dB in a map and mirrors the volume one as a linear gain in an atomic, which
 * another thread can read without touching the map.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

namespace ps {

float DbToGain(float db) {
    // Written as a negation so that NaN also gives silence.
    if (!(db > -80.0f)) return 0.0f;
    // -20 dB gives 0.1; values above 0 dB amplify, with no upper limit.
    return std::pow(10.0f, db / 20.0f);
}

void AudioMixer::AddParameter(std::string name, float defaultDb, bool controlsVolume) {
    // Copied before the next line moves `name` away; a later volume parameter takes over from an
    // earlier one.
    if (controlsVolume) _volumeParameter = name;
    _parameters[std::move(name)] = defaultDb;
    if (controlsVolume) _gain.store(DbToGain(defaultDb), std::memory_order_relaxed);
}

bool AudioMixer::HasParameter(std::string_view name) const {
    return _parameters.find(name) != _parameters.end();
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = _parameters.find(name);
    // Infinite or NaN values are refused too, keeping the old level.
    if (it == _parameters.end() || !std::isfinite(value)) return false;
    it->second = value;
    if (it->first == _volumeParameter) _gain.store(DbToGain(value), std::memory_order_relaxed);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    value = it->second;
    return true;
}

}  // namespace ps
