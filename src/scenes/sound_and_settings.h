// What the battle and the menu share for sound and settings: the scene's AudioManager with its
// two mixers, its sources and the scene's music loop; the click on every button; and the
// settings window (the two volume sliders, mute, reduced motion, replaying the tutorials).
#pragma once

#include <string>

#include "scenes/ui_builder.h"

namespace ps {

class AudioManager;
class AudioSource;
class SettingsWindow;

struct SceneAudio {
    AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
};

// `music` names the scene's looping clip.
SceneAudio AddSceneAudio(Scene& scene, const std::string& music);
// The settings window, hidden until opened, drawn over everything at `sortingOrder`.
SettingsWindow* AddSettingsWindow(UiBuilder& ui, AudioManager& audio, int sortingOrder);
// Every button of the scene clicks when tapped; call after the scene's UI is built.
void AddClickSounds(Scene& scene, AudioManager& audio);

}  // namespace ps
