// PauseController: the battle's pause and speed control. The window losing the focus, the
// pause button or the back key pause the battle: game time freezes on a claim of its own (so a
// result's freeze outlives a resume), the save is flushed and the pause screen shows. Only the
// resume button lifts it; regaining the focus does not. The speed button steps the playback
// speed 1x -> 2x -> 4x -> 0.5x -> 1x; the simulation never sees it.
#pragma once

#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/time/time_scale.h"
#include "platform/ui/graphic.h"

namespace ps {

class PauseController final : public Singleton<PauseController> {
    PS_COMPONENT(PauseController)

    template <class V>
    void Fields(V& v) {
        v("_pauseScreen", _pauseScreen);
        v("_speedLabel", _speedLabel);
    }

    Ref<GameObject> _pauseScreen;
    Ref<Text> _speedLabel;

    void Start() override;
    void Update() override;
    // A speed the player chose is the battle's own: the next scene starts at the run's speed.
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

    void Pause();
    void Resume();
    bool IsPaused() const { return _pause.IsHeld(); }
    void StepSpeed();
    // The speed after `speed` in the button's cycle.
    static float NextSpeed(float speed);

private:
    void ShowSpeed();

    TimeScaleClaim _pause;
    float _runSpeed = 1.0f;
    bool _stepped = false;
};

}  // namespace ps
