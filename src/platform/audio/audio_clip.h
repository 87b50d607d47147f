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
// A soft, quiet chord loop of 8 s that repeats without a seam (the menu's music).
AudioClip SynthMusicLoop();
// The battle's music: 8 s of a pulsing bass under brighter chords, seamless like the menu's.
AudioClip SynthBattleMusic();

// A tower set down on its cell: a wooden clunk and a rising pair of notes.
AudioClip SynthBuild();
// Two towers become one: a bright upward sweep with a sparkle.
AudioClip SynthMerge();

// What each kind of tower sounds like: `kind` 0 to 4 is the axe, grill, plate, sticks and wok.
// A shot is the throw (a whoosh, a sizzle, a clink, a thwip, a clang); a hit is its landing.
AudioClip SynthTowerShot(int kind);
AudioClip SynthTowerHit(int kind);

// A food strikes a tower (a short slap) or falls (a falling bloop).
AudioClip SynthUnitStrike();
AudioClip SynthUnitDeath();
// A castle takes a hit: a heavy, low thump.
AudioClip SynthBaseHit();
// A magic card is cast: a shimmering run of notes.
AudioClip SynthMagic();
// The match is won (a rising major fanfare) or lost (a falling minor phrase).
AudioClip SynthWinStinger();
AudioClip SynthLoseStinger();

}  // namespace ps
