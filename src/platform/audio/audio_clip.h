// Audio clips: mono float samples, and the game's synthesized sounds (no sound files needed).
#pragma once

#include <string>
#include <vector>

namespace ps {

struct AudioClip {
    std::string name;
    int sampleRate = 48000;
    std::vector<float> samples;  // mono, -1..1

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
    float Peak() const;
};

// A short bright tick, about 40 ms.
AudioClip SynthButtonClick();
// A dull thump with a crunch on top, about 150 ms.
AudioClip SynthHit();
// A soft, quiet chord loop of 8 s that repeats without a seam.
AudioClip SynthMusicLoop();

}  // namespace ps
