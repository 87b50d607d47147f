#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ps {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kRate = 48000;
// The music holds nothing above a few kHz: a third of the rate is plenty and a third of the work.
constexpr int kMusicRate = 16000;

// A fixed noise source, so the clips are the same on every run.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

AudioClip Make(const char* name, float seconds, int rate = kRate) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate;
    clip.samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.0f);
    return clip;
}

float Seconds(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// A sine whose pitch moves from `from` to `to` Hz over `seconds`, with its phase carried along
// so the sweep has no clicks.
struct Sweep {
    float from, to, seconds;
    float phase = 0.0f;
    float Next(float t) {
        const float k = std::clamp(t / seconds, 0.0f, 1.0f);
        phase += kTwoPi * (from + (to - from) * k) / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        return std::sin(phase);
    }
};

// One-pole low-pass noise: `smooth` near 0 is dull, near 1 is bright.
struct ColouredNoise {
    Noise noise;
    float smooth;
    float value = 0.0f;
    float Next() {
        value += smooth * (noise.Next() - value);
        return value;
    }
};

// A sine from phase 0 by the two-term recurrence: a multiply and a subtract a sample instead of a
// sine, so eight seconds of music take milliseconds to make. In double precision it stays within
// rounding of the true sine over a whole chord.
struct Oscillator {
    Oscillator(float hz, int rate = kRate) {
        const double w = 2.0 * std::numbers::pi * hz / rate;
        c = 2.0 * std::cos(w);
        y1 = std::sin(-w);
        y2 = std::sin(-2.0 * w);
    }
    double Next() {
        const double y = c * y1 - y2;
        y2 = y1;
        y1 = y;
        return y;
    }
    double c, y1, y2;
};

// A short attack so no clip starts with a click, then an exponential fall at `decay` per second.
float Envelope(float t, float decay, float attack = 0.002f) {
    return std::min(1.0f, t / attack) * std::exp(-t * decay);
}

// Notes one after another, each ringing on under the next: a stinger or a run.
AudioClip Arpeggio(const char* name, const float* notes, int count, float step, float tail,
                   float level) {
    AudioClip clip = Make(name, step * static_cast<float>(count) + tail);
    const auto stepSamples = static_cast<std::size_t>(step * kRate);
    for (int n = 0; n < count; ++n) {
        Oscillator tone{notes[n]};
        Oscillator octave{2.0f * notes[n]};
        // The last note rings longest.
        const float decay = n == count - 1 ? 2.5f : 6.0f;
        for (std::size_t i = static_cast<std::size_t>(n) * stepSamples; i < clip.samples.size();
             ++i) {
            const float local = Seconds(i - static_cast<std::size_t>(n) * stepSamples);
            const double v = tone.Next() + 0.3 * octave.Next();
            clip.samples[i] += level * Envelope(local, decay, 0.005f) * static_cast<float>(v);
        }
    }
    // Fades to silence at its very end.
    const std::size_t fade = std::min<std::size_t>(clip.samples.size(), kRate / 20);
    for (std::size_t i = 0; i < fade; ++i)
        clip.samples[clip.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    return clip;
}

// Each tower kind's voice, shared by its shot and (lower, duller) its hit.
struct TowerVoice {
    float tone;     // Hz of the tonal part
    float sweepTo;  // where its pitch goes over the sound
    float toneLevel;
    float noiseLevel;
    float brightness;  // of the noise, 0..1
    float decay;
    float seconds;
};

constexpr TowerVoice kTowerShots[5] = {
    {420.0f, 180.0f, 0.15f, 0.6f, 0.35f, 18.0f, 0.18f},   // axe: a whoosh through the air
    {900.0f, 700.0f, 0.05f, 0.5f, 0.9f, 9.0f, 0.30f},     // grill: a hot sizzle
    {2200.0f, 2150.0f, 0.5f, 0.1f, 0.8f, 22.0f, 0.20f},   // plate: a clink
    {1400.0f, 300.0f, 0.45f, 0.15f, 0.6f, 30.0f, 0.12f},  // sticks: a thwip
    {310.0f, 290.0f, 0.5f, 0.15f, 0.5f, 7.0f, 0.40f},     // wok: a clang
};

AudioClip TowerSound(const char* name, const TowerVoice& voice) {
    AudioClip clip = Make(name, voice.seconds);
    Sweep tone{voice.tone, voice.sweepTo, voice.seconds};
    Sweep overtone{voice.tone * 2.76f, voice.sweepTo * 2.76f, voice.seconds};
    ColouredNoise noise{{}, voice.brightness};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        const float env = Envelope(t, voice.decay);
        const float tonal = tone.Next(t) + 0.35f * overtone.Next(t);
        clip.samples[i] = 0.6f * env * (voice.toneLevel * tonal + voice.noiseLevel * noise.Next());
    }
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

AudioClip SynthBuild() {
    AudioClip clip = Make("Build", 0.32f);
    ColouredNoise knock{{}, 0.25f};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        const float clunk =
            (std::sin(kTwoPi * 140.0f * t) + 0.6f * knock.Next()) * Envelope(t, 35.0f);
        const float first = t < 0.08f ? 0.0f : Envelope(t - 0.08f, 14.0f);
        const float second = t < 0.16f ? 0.0f : Envelope(t - 0.16f, 12.0f);
        const float chime =
            first * std::sin(kTwoPi * 660.0f * t) + second * std::sin(kTwoPi * 880.0f * t);
        clip.samples[i] = 0.45f * clunk + 0.25f * chime;
    }
    return clip;
}

AudioClip SynthMerge() {
    AudioClip clip = Make("Merge", 0.45f);
    Sweep rise{400.0f, 1600.0f, 0.3f};
    Noise sparkle;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        const float body = rise.Next(t) * std::min(1.0f, t / 0.02f) * std::exp(-t * 5.0f);
        // Sparkle: a high shimmer switched on and off by the noise.
        const float glint = std::sin(kTwoPi * 3200.0f * t) * (sparkle.Next() > 0.6f ? 1.0f : 0.0f) *
                            Envelope(t, 8.0f);
        clip.samples[i] = 0.35f * body + 0.12f * glint;
    }
    return clip;
}

AudioClip SynthTowerShot(int kind) {
    static constexpr const char* kNames[5] = {"AxeShot", "GrillShot", "PlateShot", "StickShot",
                                              "WokShot"};
    const int k = std::clamp(kind, 0, 4);
    return TowerSound(kNames[k], kTowerShots[k]);
}

AudioClip SynthTowerHit(int kind) {
    static constexpr const char* kNames[5] = {"AxeHit", "GrillHit", "PlateHit", "StickHit",
                                              "WokHit"};
    const int k = std::clamp(kind, 0, 4);
    TowerVoice voice = kTowerShots[k];
    // The landing: lower, duller and shorter than the throw, with a thump under it.
    voice.tone *= 0.5f;
    voice.sweepTo = voice.tone * 0.6f;
    voice.brightness *= 0.5f;
    voice.decay *= 1.5f;
    voice.seconds = std::max(0.1f, voice.seconds * 0.8f);
    AudioClip clip = TowerSound(kNames[k], voice);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        clip.samples[i] += 0.3f * std::sin(kTwoPi * 90.0f * t) * Envelope(t, 40.0f);
    }
    return clip;
}

AudioClip SynthUnitStrike() {
    AudioClip clip = Make("UnitStrike", 0.1f);
    ColouredNoise slap{{}, 0.5f};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        clip.samples[i] =
            Envelope(t, 45.0f) * (0.5f * slap.Next() + 0.3f * std::sin(kTwoPi * 220.0f * t));
    }
    return clip;
}

AudioClip SynthUnitDeath() {
    AudioClip clip = Make("UnitDeath", 0.32f);
    Sweep fall{520.0f, 110.0f, 0.3f};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        clip.samples[i] = 0.4f * fall.Next(t) * Envelope(t, 9.0f, 0.01f);
    }
    return clip;
}

AudioClip SynthBaseHit() {
    AudioClip clip = Make("BaseHit", 0.38f);
    Sweep boom{110.0f, 45.0f, 0.35f};
    ColouredNoise rubble{{}, 0.1f};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = Seconds(i);
        clip.samples[i] =
            0.7f * boom.Next(t) * Envelope(t, 9.0f) + 0.6f * rubble.Next() * Envelope(t, 16.0f);
    }
    return clip;
}

AudioClip SynthMagic() {
    static constexpr float kRun[] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
    return Arpeggio("Magic", kRun, 5, 0.06f, 0.45f, 0.12f);
}

AudioClip SynthWinStinger() {
    static constexpr float kFanfare[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    return Arpeggio("WinStinger", kFanfare, 4, 0.14f, 1.0f, 0.16f);
}

AudioClip SynthLoseStinger() {
    static constexpr float kFall[] = {392.0f, 311.13f, 261.63f, 196.0f};
    return Arpeggio("LoseStinger", kFall, 4, 0.22f, 1.1f, 0.16f);
}

AudioClip SynthBattleMusic() {
    // Am F C G, two seconds each: a bass note on every beat (120 a minute) under the chord.
    static constexpr float kChords[4][3] = {
        {220.00f, 261.63f, 329.63f},  // Am
        {174.61f, 220.00f, 261.63f},  // F
        {196.00f, 261.63f, 329.63f},  // C
        {196.00f, 246.94f, 293.66f},  // G
    };
    static constexpr float kBass[4] = {110.00f, 87.31f, 130.81f, 98.00f};
    constexpr std::size_t kChordSamples = 2 * kMusicRate;
    constexpr std::size_t kBeatSamples = kMusicRate / 2;
    const double beatFall = std::exp(-7.0 / kMusicRate);
    AudioClip clip = Make("BattleMusic", 8.0f, kMusicRate);
    for (std::size_t chord = 0; chord < 4; ++chord) {
        // Every note starts in silence, so each chord (and each beat) starts its oscillators
        // afresh without a click, and the loop's end meets its start.
        Oscillator pad[6] = {
            {kChords[chord][0], kMusicRate},        {kChords[chord][1], kMusicRate},
            {kChords[chord][2], kMusicRate},        {2.0f * kChords[chord][0], kMusicRate},
            {2.0f * kChords[chord][1], kMusicRate}, {2.0f * kChords[chord][2], kMusicRate}};
        Oscillator swell{0.25f, kMusicRate};  // half a period over the chord
        Oscillator bass{kBass[chord], kMusicRate};
        double fall = 1.0;
        for (std::size_t k = 0; k < kChordSamples; ++k) {
            const std::size_t beat = k % kBeatSamples;
            if (beat == 0) {
                bass = Oscillator{kBass[chord], kMusicRate};
                fall = 1.0;
            }
            const float b = static_cast<float>(beat) / kMusicRate;
            const float edges = std::min({1.0f, b / 0.005f, (0.5f - b) / 0.01f});
            const float low = static_cast<float>(bass.Next() * fall) * edges;
            fall *= beatFall;
            double chordSum = 0.0;
            for (int n = 0; n < 3; ++n)
                chordSum += pad[n].Next() + 0.25 * pad[n + 3].Next();
            const double env = swell.Next();
            clip.samples[chord * kChordSamples + k] =
                0.12f * low + static_cast<float>(0.035 * env * chordSum);
        }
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
    constexpr std::size_t kChordSamples = 2 * kMusicRate;
    AudioClip clip = Make("MusicLoop", 8.0f, kMusicRate);
    for (std::size_t chord = 0; chord < 4; ++chord) {
        // A soft triangle for each note: the first two odd harmonics.
        Oscillator notes[6] = {
            {kChords[chord][0], kMusicRate},        {kChords[chord][1], kMusicRate},
            {kChords[chord][2], kMusicRate},        {3.0f * kChords[chord][0], kMusicRate},
            {3.0f * kChords[chord][1], kMusicRate}, {3.0f * kChords[chord][2], kMusicRate}};
        Oscillator swell{0.25f, kMusicRate};
        for (std::size_t k = 0; k < kChordSamples; ++k) {
            double v = 0.0;
            for (int n = 0; n < 3; ++n)
                v += notes[n].Next() - notes[n + 3].Next() / 9.0;
            const double env = swell.Next();
            clip.samples[chord * kChordSamples + k] = static_cast<float>(0.05 * env * env * v);
        }
    }
    return clip;
}

}  // namespace ps
