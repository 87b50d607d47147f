// The magic cards: MagicButton in the player's hand shows the current magic, counts a cool-down
// down (label and rising fill), then opens a window for use (draining fill); a paid tap in the
// window casts, a window run out skips, and either way the card shrinks away, takes the next
// magic and grows back into the next cool-down. EnemyMagicHand holds the opponent's current
// magic for its decision maker, which pays and activates it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/records.h"
#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace ps {

class MagicButton final : public Component {
    PS_COMPONENT(MagicButton)

    template <class V>
    void Fields(V& v) {
        v("_reverseCd", _reverseCd);
        v("_magic", _magic);
        v("_name", _name);
        v("_description", _description);
        v("_cost", _cost);
        v("_icon", _icon);
        v("_timerText", _timerText);
        v("_timerFill", _timerFill);
        v("_background", _background);
        v("_iconNotAvliable", _iconNotAvliable);
        v("_defaultBGSprite", _defaultBGSprite);
        v("_notAvliableBGSprite", _notAvliableBGSprite);
        v("_lastCD", _lastCD);
        v("_timerInSeconds", _timerInSeconds);
        v("_closeAnimationDuration", _closeAnimationDuration);
        v("_showAnimationDuration", _showAnimationDuration);
        v("_useCurve", _useCurve);
        v("_firstMagic", _firstMagic);
        v("_descriptionLineChars", _descriptionLineChars);
    }

    // Where the card is, for taps and for what it shows.
    enum class State { Closed, Waiting, CoolingDown, WindowOpen, Closing };

    const Magic* CurrentMagic() const { return _magic; }
    State CurrentState() const { return _state; }
    float TimerInSeconds() const { return _timerInSeconds; }

    void Start() override;
    void OnDisable() override;

    // The card's button: a paid tap while the window for use is open casts the magic.
    void Click();

    float _reverseCd = 0.0f;  // seconds of the window for use
    const Magic* _magic = nullptr;
    Ref<Text> _name;
    Ref<Text> _description;
    Ref<Text> _cost;
    Ref<Image> _icon;
    Ref<Text> _timerText;
    Ref<Image> _timerFill;
    Ref<Image> _background;
    Ref<GameObject> _iconNotAvliable;
    std::string _defaultBGSprite;
    std::string _notAvliableBGSprite;
    int _lastCD = 0;
    float _timerInSeconds = 0.0f;
    float _closeAnimationDuration = 0.2f;
    float _showAnimationDuration = 0.25f;
    AnimationCurve _useCurve;
    bool _firstMagic = false;
    // The description breaks between words into lines of at most this many characters (0: one
    // line).
    int _descriptionLineChars = 0;

private:
    void Subscribe(bool on);
    // The set's descriptions wrapped once, and the labels and the icon sized for the longest
    // texts, so that dealing the next magic during the match copies into buffers already there.
    void PrepareTexts();
    const std::string& WrappedDescription(const Magic& magic);
    void UpdateMagic();
    void ChangeVisual();
    void OnGameStart();
    void ShowCooldown();
    void StartCooldown(int seconds);
    void EndCooldown();
    void SetFill(float amount);
    Task Timer();
    Task ReverseColdown();
    Task AnimationClose();
    Task AnimationShow();

    TaskSlot _scaleTask{this};
    TaskSlot _timerTask{this};
    TaskSlot _reverseTask{this};
    State _state = State::Closed;
    bool _listening = false;
    std::vector<std::pair<const Magic*, std::string>> _wrappedDescriptions;
};

// A short banner for each cast on either side: who cast, the magic's name and its icon, shown for
// `_seconds` of game time; a new cast replaces the one shown.
class MagicBanner final : public Component {
    PS_COMPONENT(MagicBanner)

    template <class V>
    void Fields(V& v) {
        v("_banner", _banner);
        v("_side", _side);
        v("_name", _name);
        v("_icon", _icon);
        v("_seconds", _seconds);
    }

    void Start() override;
    void OnDestroy() override;
    void Show(const Magic& magic, bool opponent);

    Ref<GameObject> _banner;
    Ref<Text> _side;
    Ref<Text> _name;
    Ref<Image> _icon;
    float _seconds = 2.0f;

private:
    void OnPlayerCast(const Magic& magic) { Show(magic, false); }
    void OnEnemyCast(const Magic& magic) { Show(magic, true); }
    Task HideLater();
    bool _subscribed = false;
    TaskSlot _hide{this};
};

class EnemyMagicHand final : public Component {
    PS_COMPONENT(EnemyMagicHand)

    template <class V>
    void Fields(V& v) {
        v("_magic", _magic);
    }

    const ::ps::Magic* Magic() const { return _magic; }

    void Start() override;
    void OnDisable() override;
    // Casts the held magic; the decision maker has paid for it.
    void Activate();

    const ::ps::Magic* _magic = nullptr;

private:
    void UpdateMagic();

    bool _listening = false;
};

}  // namespace ps
