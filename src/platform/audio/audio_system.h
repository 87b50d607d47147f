// Audio: clips, mixers and the voices that play them, mixed in our own code and handed to a
// back end: SDL's audio device (which pulls the mix from its own thread) or the null back end
// for headless runs (which mixes into a scratch buffer as real time passes, so headless runs
// exercise the same mixing and voices end when they would have). Nothing here feeds back into
// the game's rules.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace ps {

using VoiceId = std::uint64_t;

// The voices and their mix. Render runs on the back end's thread; the rest on the game's.
class MixCore {
public:
    static constexpr int kChannels = 2;

    // Room for a busy moment's voices, so starting one does not grow the list mid-match.
    MixCore() { _voices.reserve(64); }

    void SetOutputRate(int rate) { _outputRate = rate; }
    int OutputRate() const { return _outputRate; }

    VoiceId Play(std::shared_ptr<const AudioClip> clip, const AudioMixer* mixer, float volume,
                 bool loop);
    void Stop(VoiceId id);
    void StopAll();
    bool IsPlaying(VoiceId id) const;
    std::size_t VoiceCount() const;

    // Mixes `frames` stereo frames into `out` (interleaved), replacing its contents.
    void Render(float* out, int frames);
    // Moves every voice on by `frames` without mixing them (voices that end are dropped), for a
    // back end that only needs to know where the voices are.
    void Skip(std::uint64_t frames);

    // Silences the whole mix without touching a mixer's own volume (the player's mute).
    void SetMuted(bool muted) { _master.store(muted ? 0.0f : 1.0f, std::memory_order_relaxed); }
    bool Muted() const { return _master.load(std::memory_order_relaxed) == 0.0f; }

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        const AudioMixer* mixer;
        float volume;
        bool loop;
        double position = 0.0;  // in clip samples
    };

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    VoiceId _nextId = 1;
    int _outputRate = 48000;
    std::atomic<float> _master{1.0f};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Opens the output; false with `error` set when it cannot.
    virtual bool Start(MixCore& core, std::string& error) = 0;
    virtual void Stop() = 0;
    // Called from the game thread with the run's real time; the null back end mixes here.
    virtual void Pump(double /*realSeconds*/) {}
    // Stereo frames mixed so far, and the loudest sample of the last mix.
    virtual std::uint64_t FramesRendered() const = 0;
    virtual float LastPeak() const = 0;
};

// Mixes only the last kMixedFrames of each pump (its peak says whether anything sounds) and moves
// the voices over the rest, so a headless match does not pay for mixing audio nobody hears.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool Start(MixCore& core, std::string& error) override;
    void Stop() override { _core = nullptr; }
    void Pump(double realSeconds) override;
    std::uint64_t FramesRendered() const override { return _frames; }
    float LastPeak() const override { return _peak; }

    static constexpr int kMixedFrames = 64;

private:
    MixCore* _core = nullptr;
    std::vector<float> _scratch;
    std::uint64_t _frames = 0;
    float _peak = 0.0f;
};

// SDL's audio device; its callback thread pulls the mix.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend();

// The synthesized clips depend on nothing but their names, so engines in one process (the
// simulator's matches, a benchmark's) can share one set instead of each making its own.
// Safe to use from several threads.
class ClipBank {
public:
    std::shared_ptr<const AudioClip> Find(const std::string& name,
                                          const std::function<AudioClip()>& make);

private:
    std::mutex _mutex;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
};

class AudioSystem final : public EngineSystem {
public:
    // Starts `backend`; when it cannot open, logs why and falls back to the null back end.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    const AudioBackend& Backend() const { return *_backend; }

    // Clips by name; registering a name again replaces the clip for later plays.
    void RegisterClip(AudioClip clip);
    // A clip made by `make` on its first play, so start-up does not pay for sounds it may never
    // play (the music loop takes tens of milliseconds to synthesize).
    void RegisterClip(std::string name, std::function<AudioClip()> make);
    // The game's sounds under their names: "ButtonClick", "Hit", "MusicLoop" (the menu's) and
    // "BattleMusic", "Build", "Merge", each tower kind's "AxeShot"/"AxeHit" ... "WokHit",
    // "UnitStrike", "UnitDeath", "BaseHit", "Magic", "WinStinger", "LoseStinger"; each is
    // synthesized on first use.
    void RegisterSynthesizedClips();
    // Synthesized clips come from `bank` (shared with other engines) from now on.
    void ShareSynthesizedClips(std::shared_ptr<ClipBank> bank) { _bank = std::move(bank); }
    // The clip, made now if it was registered for making on first use.
    std::shared_ptr<const AudioClip> FindClip(std::string_view name);
    // Whether a clip of that name exists and its samples have been made.
    bool IsClipMade(std::string_view name) const;

    // A mixer by name (made on first use).
    AudioMixer& Mixer(std::string_view name);
    AudioMixer* FindMixer(std::string_view name);

    // Plays a clip through a mixer (none: straight to the output); 0 when the clip is unknown.
    VoiceId Play(std::string_view clip, std::string_view mixer, float volume = 1.0f,
                 bool loop = false);
    void Stop(VoiceId id);
    bool IsPlaying(VoiceId id);
    std::size_t VoiceCount();
    // How many voices of the clip have been started in this run.
    int PlayCount(std::string_view clip) const;

    // The player's mute: every voice keeps playing, at no level.
    void SetMuted(bool muted) { _core.SetMuted(muted); }
    bool Muted() const { return _core.Muted(); }

    // Lets the null back end catch up with real time (every call above does this first).
    void Pump();

private:
    Engine& _engine;
    MixCore _core;
    std::unique_ptr<AudioBackend> _backend;
    struct ClipEntry {
        std::shared_ptr<const AudioClip> clip;
        std::function<AudioClip()> make;  // until the clip is made
        bool synthesized = false;         // made by name alone, so a bank may share it
    };
    std::shared_ptr<ClipBank> _bank;
    std::map<std::string, ClipEntry, std::less<>> _clips;
    void AddClip(std::string name, ClipEntry entry);
    std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> _mixers;
    std::map<std::string, int, std::less<>> _plays;
};

}  // namespace ps
