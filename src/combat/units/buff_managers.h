// The timed buffs of both sides: PlayerBuffManager and EnemyBuffManager own the side's fire-rate
// and speed multipliers, which the side's units read, and put each back to 1 once its time is
// up. The player's manager also carries out enrage (power added to units on the field) and shows
// which units a buff reaches. Towers do not read these multipliers.
#pragma once

#include <vector>

#include "content/records.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"

namespace ps {

class BotPlayer;

// What both sides' managers share; `Self` is the manager itself, for its Instance.
template <class Self>
class BuffManagerBody : public Singleton<Self> {
public:
    float CurrentFirerateMultiplier() const { return _currentFirerateMultiplier; }
    float CurrentSpeedMultiplier() const { return _currentSpeedMultiplier; }
    bool FirerateBuffRunning() const { return _firerateEnd.IsRunning(); }
    bool SpeedBuffRunning() const { return _speedEnd.IsRunning(); }

    // A new buff of a kind replaces the running one: its multiplier, and its whole duration
    // counted from now.
    void SetFirerateBuff(float multiplier, float duration) {
        _currentFirerateMultiplier = multiplier;
        _firerateBuffDuration = duration;
        _firerateEnd.Start(
            WaitWithCallback(_firerateBuffDuration, [this] { _currentFirerateMultiplier = 1.0f; }));
        FirerateBuffStarted();
    }
    void SetSpeedBuff(float multiplier, float duration) {
        _currentSpeedMultiplier = multiplier;
        _speedBuffDuration = duration;
        UpdateSpeed(true);
        _speedEnd.Start(WaitWithCallback(_speedBuffDuration, [this] {
            _currentSpeedMultiplier = 1.0f;
            UpdateSpeed(false);
        }));
    }

    // Scene values: the start (1 is neutral, the value every buff restores at its end).
    float _currentFirerateMultiplier = 1.0f;
    float _currentSpeedMultiplier = 1.0f;
    float _firerateBuffDuration = 0.0f;
    float _speedBuffDuration = 0.0f;

protected:
    template <class V>
    void BuffFields(V& v) {
        v("_currentFirerateMultiplier", _currentFirerateMultiplier);
        v("_currentSpeedMultiplier", _currentSpeedMultiplier);
        v("_firerateBuffDuration", _firerateBuffDuration);
        v("_speedBuffDuration", _speedBuffDuration);
    }

    // The side's units take their speed afresh; `started`: a speed buff began rather than ended.
    virtual void UpdateSpeed(bool started) = 0;
    virtual void FirerateBuffStarted() {}

private:
    // The callback lives in the task's frame: no std::function to allocate per buff.
    template <class Callback>
    Task WaitWithCallback(float duration, Callback callback) {
        co_await WaitSeconds(duration);
        callback();
    }

    TaskSlot _firerateEnd{this};
    TaskSlot _speedEnd{this};
};

class PlayerBuffManager final : public BuffManagerBody<PlayerBuffManager> {
    PS_COMPONENT(PlayerBuffManager)

    template <class V>
    void Fields(V& v) {
        BuffFields(v);
        v("_speedFX", _speedFX);
        v("_enrageFX", _enrageFX);
        v("_firerateFX", _firerateFX);
    }

    // Power for units on the field: `All` each unit, otherwise RandomCount draws with
    // replacement. There is no end: the power stays with the unit.
    void SetEnrageBuff(const Magic& magic);
    // A unit set up while a speed buff runs shows it too.
    void OnUnitSetup(BotPlayer& unit);

    // Templates of the effects a buffed unit carries (one while a speed buff runs) and an
    // enraged unit is given (one per portion of power).
    Ref<GameObject> _speedFX;
    Ref<GameObject> _enrageFX;
    // A short burst on each unit a fire-rate buff reaches (optional).
    Ref<GameObject> _firerateFX;

private:
    void UpdateSpeed(bool started) override;
    void FirerateBuffStarted() override;
    void AttachSpeedFX(BotPlayer& unit);
    void Enrage(BotPlayer& unit, int power);

    // The speed effects now attached, one per unit at most.
    std::vector<Ref<GameObject>> _speedFXCopies;
};

class EnemyBuffManager final : public BuffManagerBody<EnemyBuffManager> {
    PS_COMPONENT(EnemyBuffManager)

    template <class V>
    void Fields(V& v) {
        BuffFields(v);
    }

private:
    void UpdateSpeed(bool started) override;
};

}  // namespace ps
