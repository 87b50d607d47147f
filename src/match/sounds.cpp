/*
 * Maps tower kinds and fixed cue names to clip names and hands them to the scene's AudioManager,
 * either to prepare them ahead or to play one as its event happens.
 */
#include "match/sounds.h"

#include <array>

#include "match/audio_manager.h"

namespace ps::sound {

namespace {

// By TowerType; the clip names the audio system registers.
constexpr std::array<std::string_view, 5> kShots{"AxeShot", "GrillShot", "PlateShot", "StickShot",
                                                 "WokShot"};
// Must keep the order of kShots, since one TowerType value indexes both.
constexpr std::array<std::string_view, 5> kHits{"AxeHit", "GrillHit", "PlateHit", "StickHit",
                                                "WokHit"};

// A type past the tables gives an empty name, which Play drops, so an unlisted kind is silent
// instead of reading out of range.
std::string_view Of(const std::array<std::string_view, 5>& names, TowerType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < names.size() ? names[i] : std::string_view();
}

}  // namespace

void Play(std::string_view clip) {
    if (clip.empty()) return;
    if (AudioManager* audio = AudioManager::Instance) audio->PlaySound(clip);
}

void PrepareMatchCues(AudioManager& audio) {
    audio.Prepare(kShots);
    audio.Prepare(kHits);
    constexpr std::array<std::string_view, 6> kOthers{kBuild,     kMerge,   kUnitStrike,
                                                      kUnitDeath, kBaseHit, kMagic};
    audio.Prepare(kOthers);
}

void TowerShot(TowerType type) {
    Play(Of(kShots, type));
}

void TowerHit(TowerType type) {
    Play(Of(kHits, type));
}

}  // namespace ps::sound
