/*
 * Keeps the mute and reduced motion flags in the store and applies them to the audio and tween
 * systems. The store is the single source: a toggle writes its flag, then both the systems and the
 * labels are refreshed by reading it back. SliderView separately makes a slider's fill and knob
 * follow its value each update.
 */
#include "match/settings_window.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

PS_COMPONENT_DEFINE(SettingsWindow)
PS_COMPONENT_DEFINE(SliderView)

bool SettingsWindow::IsMuted(const Store* store) {
    // With no store or no saved key, the sound is on.
    return store && store->GetInt(MuteKey, 0) != 0;
}

bool SettingsWindow::IsMotionReduced(const Store* store) {
    return store && store->GetInt(ReduceMotionKey, 0) != 0;
}

// Static, so the saved settings can be applied without a window; a system the engine lacks is
// skipped.
void SettingsWindow::ApplyStored(Engine& engine) {
    const Store* store = engine.GetStore();
    if (auto* audio = engine.GetSystem<AudioSystem>()) audio->SetMuted(IsMuted(store));
    if (auto* tweens = engine.GetSystem<TweenSystem>())
        tweens->SetReduceMotion(IsMotionReduced(store));
}

void SettingsWindow::Awake() {
    ApplyStored(GetEngine());
    ShowLabels();
}

void SettingsWindow::Open() {
    // Puts back the caption that ShowTutorialsWillReplay may have replaced.
    if (_replayLabel) _replayLabel->SetText("REPLAY THE TUTORIALS");
    ShowLabels();
    if (_window) _window->SetActive(true);
}

void SettingsWindow::Close() {
    if (_window) _window->SetActive(false);
    // Toggles only set values in the store; closing the window flushes them.
    if (Store* store = GetEngine().GetStore()) store->Flush();
}

bool SettingsWindow::IsOpen() const {
    return _window && _window->ActiveSelf();
}

void SettingsWindow::ToggleMute() {
    SetFlag(MuteKey, !IsMuted(GetEngine().GetStore()));
}

void SettingsWindow::ToggleReduceMotion() {
    SetFlag(ReduceMotionKey, !IsMotionReduced(GetEngine().GetStore()));
}

void SettingsWindow::ShowTutorialsWillReplay() {
    if (_replayLabel) _replayLabel->SetText("TUTORIALS WILL REPLAY");
}

void SettingsWindow::SetFlag(const char* key, bool on) {
    Store* store = GetEngine().GetStore();
    if (!store) return;
    // Must come before the two calls below, since both read the flag from the store.
    store->SetInt(key, on ? 1 : 0);
    ApplyStored(GetEngine());
    ShowLabels();
}

void SettingsWindow::ShowLabels() {
    const Store* store = GetEngine().GetStore();
    if (_muteLabel) _muteLabel->SetText(IsMuted(store) ? "SOUND: MUTED" : "SOUND: ON");
    if (_motionLabel)
        _motionLabel->SetText(IsMotionReduced(store) ? "MOTION: REDUCED" : "MOTION: FULL");
}

void SliderView::Update() {
    const Slider* slider = _slider.Get();
    if (!slider) return;
    const float t = slider->NormalizedValue();
    if (Image* fill = _fill.Get()) fill->fillAmount = t;
    const auto* track = slider->GetGameObject()->GetComponent<RectTransform>();
    if (RectTransform* knob = _knob.Get(); knob && track) {
        const glm::vec2 at = knob->AnchoredPosition();
        // Offsets the knob from the middle of the track: on a track 200 wide, 0.75 gives x = 50
        // and 0 gives -100. Its height is kept.
        knob->SetAnchoredPosition({(t - 0.5f) * track->SizeDelta().x, at.y});
    }
}

}  // namespace ps
