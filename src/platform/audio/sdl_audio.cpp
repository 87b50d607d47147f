// The SDL back end: a float stereo device whose callback mixes the voices.
#include <SDL.h>

#include <atomic>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace ps {
namespace {

// SDL calls the static Callback on its audio thread, with this object as user data, and that mixes
// straight into SDL's buffer. The frame count and peak are atomics because the game thread reads
// them meanwhile.
class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override { Stop(); }

    const char* Name() const override { return "SDL"; }

    bool Start(MixCore& core, std::string& error) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Recorded before the device is opened, so that Stop also releases the subsystem when
        // opening fails.
        _subsystem = true;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = MixCore::kChannels;
        want.samples = 1024;
        want.callback = &SdlAudioBackend::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Set before the device exists, since the callback uses it without a null check.
        _core = &core;
        // Frequency may differ; format and channels are converted by SDL.
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (_device == 0) {
            error = SDL_GetError();
            Stop();
            return false;
        }
        // The device opens paused, so the real rate, say 44100, is in place before the first
        // callback computes its steps.
        core.SetOutputRate(have.freq);
        SDL_PauseAudioDevice(_device, 0);
        return true;
    }

    // May run more than once, as the destructor calls it again; the cleared device and flag make a
    // repeat do nothing. Closing the device comes first and ends the callbacks, so none can touch
    // the core afterwards.
    void Stop() override {
        if (_device != 0) SDL_CloseAudioDevice(_device);
        _device = 0;
        if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
    }

    std::uint64_t FramesRendered() const override { return _frames.load(); }
    float LastPeak() const override { return _peak.load(); }

private:
    static void Callback(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioBackend*>(userdata);
        auto* out = reinterpret_cast<float*>(stream);
        // A frame is two 4-byte floats, so 8192 bytes are 1024 frames.
        const int frames = bytes / static_cast<int>(sizeof(float) * MixCore::kChannels);
        self->_core->Render(out, frames);
        float peak = 0.0f;
        for (int i = 0; i < frames * MixCore::kChannels; ++i)
            peak = std::fmax(peak, std::fabs(out[i]));
        self->_peak.store(peak);
        self->_frames.fetch_add(static_cast<std::uint64_t>(frames));
    }

    MixCore* _core = nullptr;
    SDL_AudioDeviceID _device = 0;
    bool _subsystem = false;
    std::atomic<std::uint64_t> _frames{0};
    std::atomic<float> _peak{0.0f};
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend() {
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace ps
