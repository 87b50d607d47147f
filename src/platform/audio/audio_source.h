// AudioSource: plays one clip on one mixer, both named in its fields (scene data).
#pragma once

#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/component.h"

namespace ps {

class AudioSource : public Component {
    PS_COMPONENT(AudioSource)

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("mixer", mixer);
        v("volume", volume);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
    }

    std::string clip;
    std::string mixer;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Awake() override;
    void OnDestroy() override { Stop(); }

    // Starts the clip again from its beginning (stopping this source's previous play). Does
    // nothing when the engine has no audio system or the clip is unknown.
    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    AudioSystem* System() const;
    VoiceId _voice = 0;
};

}  // namespace ps
