// AudioMixer: a named group of sounds with named float parameters in dB ("MusicVolume",
// "SoundVolume"). The parameter marked as the volume sets the mixer's gain: 0 dB is full
// level, -80 dB and below is silence. Mixers live in the AudioSystem; set them from the game
// thread only (the audio thread reads just the gain).
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>

namespace ps {

// 10^(dB / 20), and 0 at or below -80 dB.
float DbToGain(float db);

class AudioMixer {
public:
    explicit AudioMixer(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

    // Exposes a parameter; `controlsVolume` makes it the mixer's volume.
    void AddParameter(std::string name, float defaultDb, bool controlsVolume = true);
    bool HasParameter(std::string_view name) const;
    // False (and nothing changes) when the mixer exposes no such parameter.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    // The linear gain the audio thread applies.
    float Gain() const { return _gain.load(std::memory_order_relaxed); }

private:
    std::string _name;
    std::map<std::string, float, std::less<>> _parameters;
    std::string _volumeParameter;
    std::atomic<float> _gain{1.0f};
};

}  // namespace ps
