/*
 * Keeps at most one voice id: playing stops the old voice before storing the new id, and 0 stands
 * for no voice, which is also what an unknown clip leaves behind.
 */
#include "platform/audio/audio_source.h"

namespace ps {

AudioSystem* AudioSource::System() const {
    return GetEngine().GetSystem<AudioSystem>();
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    AudioSystem* system = System();
    if (!system) return;
    if (_voice) system->Stop(_voice);
    _voice = system->Play(clip, mixer, volume, loop);
}

void AudioSource::Stop() {
    if (AudioSystem* system = System(); system && _voice) system->Stop(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    AudioSystem* system = System();
    return system && _voice && system->IsPlaying(_voice);
}

}  // namespace ps
