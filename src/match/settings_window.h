// The player's settings beyond the two volumes (AudioManager keeps those), each in the store:
// mute silences every sound and keeps the volumes; reduced motion stills shakes and punches;
// replaying the tutorials (which the scene binds to the tutorials' own restart) runs each again
// the next time it would start.
// SettingsWindow is the screen that changes them; any scene that has one applies the stored
// settings as it wakes. None of them reaches the simulation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace ps {

class Engine;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Store;
class Text;

class SettingsWindow final : public Component {
    PS_COMPONENT_DECLARE(SettingsWindow)

    template <class V>
    void Fields(V& v) {
        v("_window", _window);
        v("_muteLabel", _muteLabel);
        v("_motionLabel", _motionLabel);
        v("_replayLabel", _replayLabel);
    }

    static constexpr const char* MuteKey = "Mute_Key";
    static constexpr const char* ReduceMotionKey = "ReduceMotion_Key";

    Ref<GameObject> _window;
    Ref<Text> _muteLabel;
    Ref<Text> _motionLabel;
    Ref<Text> _replayLabel;

    void Awake() override;

    void Open();
    // Writes the settings through at once: the player may close the game next.
    void Close();
    bool IsOpen() const;
    void ToggleMute();
    void ToggleReduceMotion();
    // The scene restarts both tutorials (the tutorials own their keys); this says so.
    void ShowTutorialsWillReplay();

    static bool IsMuted(const Store* store);
    static bool IsMotionReduced(const Store* store);
    // Hands the stored mute and reduced motion to the audio and tween systems.
    static void ApplyStored(Engine& engine);

private:
    void SetFlag(const char* key, bool on);
    void ShowLabels();
};

// Draws a slider's value: its fill up to the value and the knob at it.
class SliderView final : public Component {
    PS_COMPONENT_DECLARE(SliderView)

    template <class V>
    void Fields(V& v) {
        v("_slider", _slider);
        v("_fill", _fill);
        v("_knob", _knob);
    }

    Ref<Slider> _slider;
    Ref<Image> _fill;
    Ref<RectTransform> _knob;  // a child of the slider, moved along its width

    void Update() override;
};

}  // namespace ps
