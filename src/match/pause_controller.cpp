/*
 * Holds a time claim while the battle is paused and steps the engine's playback speed separately
 * from it. Focus loss and the back key both go through Pause, which can be called repeatedly,
 * while Resume releases only this claim.
 */
#include "match/pause_controller.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps {

void PauseController::Start() {
    if (_pauseScreen) _pauseScreen->SetActive(false);
    ShowSpeed();
}

void PauseController::OnDestroy() {
    if (_stepped) GetEngine().SetPlaybackSpeed(_runSpeed);
}

void PauseController::Update() {
    const InputSystem* input = GetEngine().GetSystem<InputSystem>();
    // The back key only pauses; pressing it again does not resume.
    if (input && input->BackPressedThisFrame() && !IsPaused()) Pause();
}

void PauseController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) Pause();
}

void PauseController::Pause() {
    // Progress is written before the player walks away; a failed write says so itself.
    if (Store* store = GetEngine().GetStore()) store->Flush();
    // Checked after the flush, so a repeated call still saves but does not take the claim again.
    if (IsPaused()) return;
    _pause.Hold(GetScene()->TimeClaims(), 0.0f);
    if (_pauseScreen) _pauseScreen->SetActive(true);
}

void PauseController::Resume() {
    if (!IsPaused()) return;
    _pause.Release();
    if (_pauseScreen) _pauseScreen->SetActive(false);
}

float PauseController::NextSpeed(float speed) {
    if (speed == 1.0f) return 2.0f;
    if (speed == 2.0f) return 4.0f;
    if (speed == 4.0f) return 0.5f;
    return 1.0f;
}

void PauseController::StepSpeed() {
    // Only the first step records the run's speed; later steps would overwrite it with one the
    // player chose, and OnDestroy would restore that.
    if (!_stepped) _runSpeed = GetEngine().PlaybackSpeed();
    _stepped = true;
    GetEngine().SetPlaybackSpeed(NextSpeed(GetEngine().PlaybackSpeed()));
    ShowSpeed();
}

void PauseController::ShowSpeed() {
    if (!_speedLabel) return;
    const float speed = GetEngine().PlaybackSpeed();
    _speedLabel->text = speed == 0.5f ? std::string("0.5x") : fmt::format("{}x", speed);
}

}  // namespace ps
