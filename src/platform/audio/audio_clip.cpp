#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ps {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kRate = 48000;

// A fixed noise source, so the clips are the same on every run.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

AudioClip Make(const char* name, float seconds) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.samples.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
    return clip;
}

}  // namespace

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

AudioClip SynthButtonClick() {
    AudioClip clip = Make("ButtonClick", 0.04f);
    Noise noise;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::exp(-t * 120.0f);
        clip.samples[i] = 0.5f * env * (std::sin(kTwoPi * 1800.0f * t) + 0.2f * noise.Next());
    }
    return clip;
}

AudioClip SynthHit() {
    AudioClip clip = Make("Hit", 0.15f);
    Noise noise;
    float low = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The thump falls in pitch as it dies away.
        const float thump = std::sin(kTwoPi * (160.0f - 200.0f * t) * t) * std::exp(-t * 30.0f);
        low += 0.15f * (noise.Next() - low);
        const float crunch = low * std::exp(-t * 60.0f);
        clip.samples[i] = 0.6f * thump + 0.5f * crunch;
    }
    return clip;
}

AudioClip SynthMusicLoop() {
    // Four chords of two seconds; each note fades in and out inside its chord, so the loop
    // starts and ends in silence and repeats without a click.
    static constexpr float kChords[4][3] = {
        {261.63f, 329.63f, 392.00f},  // C
        {220.00f, 261.63f, 329.63f},  // Am
        {174.61f, 220.00f, 261.63f},  // F
        {196.00f, 246.94f, 293.66f},  // G
    };
    constexpr float kChordSeconds = 2.0f;
    AudioClip clip = Make("MusicLoop", 4 * kChordSeconds);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int chord = std::min(3, static_cast<int>(t / kChordSeconds));
        const float local = t - static_cast<float>(chord) * kChordSeconds;
        const float env = std::sin(std::numbers::pi_v<float> * local / kChordSeconds);
        float v = 0.0f;
        for (float f : kChords[chord]) {
            // A soft triangle: the first two odd harmonics.
            v += std::sin(kTwoPi * f * t) - std::sin(kTwoPi * 3.0f * f * t) / 9.0f;
        }
        clip.samples[i] = 0.05f * env * env * v;
    }
    return clip;
}

}  // namespace ps
