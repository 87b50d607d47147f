/*
 * Runs the player's magic card as a chain of tasks, keeps the opponent's current magic at hand and
 * announces casts. On the player's card Timer ends in EndCooldown, which starts ReverseColdown;
 * that, or a paid Click before it runs out, starts AnimationClose, whose end calls UpdateMagic to
 * fetch the manager's current magic and begin again. `_state` decides whether taps and the match
 * start count, and it changes before the matching task starts. Casting and dealing belong to the
 * managers; the card and the hand hold plain pointers to magics, and the banner just listens for
 * casts.
 */
#include "combat/magic/magic_cards.h"

#include <algorithm>
#include <string>

#include "combat/magic/magic_managers.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "match/tutorial_link.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/ui/text_wrap.h"

namespace ps {

namespace {
// The banner's face in its caster's colour, dimmed so its white text reads.
constexpr glm::vec4 kPlayerBanner{0.10f, 0.45f, 0.44f, 0.92f};
constexpr glm::vec4 kOpponentBanner{0.70f, 0.28f, 0.22f, 0.92f};
}  // namespace

namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// For a Ref<GameObject> this plain overload is preferred to the template below, which would ask
// the object itself for its GameObject.
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}
template <class T>
void Show(const Ref<T>& part, bool shown) {
    if (T* p = part.Get()) p->GetGameObject()->SetActive(shown);
}
void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->SetText(text);
}

}  // namespace

// ---- The player's card ----

void MagicButton::Start() {
    Subscribe(true);
    PrepareTexts();
    UpdateMagic();
}

void MagicButton::OnDisable() {
    Subscribe(false);
}

void MagicButton::Subscribe(bool on) {
    // Repeated calls with the same value do nothing, so a handler is not added or removed twice.
    if (on == _listening) return;
    _listening = on;
    ResourceManager* bank = ResourceManager::Instance;
    GameLoopManager* loop = GameLoopManager::Instance;
    if (on) {
        if (bank) bank->OnResourceValueChange.Add(this, &MagicButton::ChangeVisual);
        if (loop) loop->OnGameStart.Add(this, &MagicButton::OnGameStart);
    } else {
        if (bank) bank->OnResourceValueChange.Remove(this, &MagicButton::ChangeVisual);
        if (loop) loop->OnGameStart.Remove(this, &MagicButton::OnGameStart);
    }
}

void MagicButton::PrepareTexts() {
    const PlayerMagicManager* manager = PlayerMagicManager::Instance;
    if (!manager) return;
    // Room for the whole set up front keeps the stored strings in place while entries are added;
    // WrappedDescription returns references into this vector.
    _wrappedDescriptions.reserve(manager->_magicPlayerHave.size());
    std::size_t name = 0, description = 0, icon = 0;
    for (const Magic* magic : manager->_magicPlayerHave) {
        if (!magic) continue;
        name = std::max(name, magic->Name.size());
        description = std::max(description, WrappedDescription(*magic).size());
        icon = std::max(icon, magic->Icon.size());
    }
    if (Text* label = _name.Get()) label->text.reserve(name);
    if (Text* label = _description.Get()) label->text.reserve(description);
    if (Image* image = _icon.Get()) image->sprite.reserve(icon);
}

const std::string& MagicButton::WrappedDescription(const Magic& magic) {
    // The cache is keyed by the magic's address, so a magic has to stay where it is while the card
    // lives. A linear search serves, as there is one entry per magic wrapped.
    for (const auto& [of, text] : _wrappedDescriptions) {
        if (of == &magic) return text;
    }
    return _wrappedDescriptions
        .emplace_back(&magic, WrapWords(magic.Description, _descriptionLineChars))
        .second;
}

// Takes the manager's current magic and opens: into the first cool-down's wait before the match,
// into a global cool-down during it. With no magic at all the card stays closed.
void MagicButton::UpdateMagic() {
    _firstMagic = true;
    PlayerMagicManager* manager = PlayerMagicManager::Instance;
    _magic = manager ? manager->CurrentMagic() : nullptr;
    if (!_magic) {
        _state = State::Closed;
        // Left running, Timer would end in EndCooldown and set the state to WindowOpen on a card
        // without a magic.
        _timerTask.Stop();
        _reverseTask.Stop();
        _scaleTask.Stop();
        GetTransform()->SetLocalScale(glm::vec3(0.0f));
        return;
    }
    SetLabel(_name, _magic->Name);
    SetLabel(_description, WrappedDescription(*_magic));
    SetLabel(_cost, std::to_string(_magic->CurrentCost));
    if (Image* icon = _icon.Get()) icon->SetSprite(_magic->Icon);
    ChangeVisual();
    // After the match start the cool-down runs at once; before it the first cool-down's length is
    // shown standing still, and OnGameStart sets it going.
    if (GameLoopManager::Instance && GameLoopManager::Instance->IsGameStart()) {
        StartCooldown(manager->CDGlobal());
    } else {
        _lastCD = manager->CDFirstMagic();
        _timerInSeconds = static_cast<float>(_lastCD);
        ShowCooldown();
        SetLabel(_timerText, std::to_string(_lastCD));
        _state = State::Waiting;
    }
    _scaleTask.Start(AnimationShow());
}

// Affordability alone sets the look; a cool-down does not change it.
void MagicButton::ChangeVisual() {
    if (!_magic || !ResourceManager::Instance) return;
    const bool affordable =
        ResourceManager::Instance->Resource() >= static_cast<float>(_magic->CurrentCost);
    if (Image* background = _background.Get())
        background->SetSprite(affordable ? _defaultBGSprite : _notAvliableBGSprite);
    if (Text* cost = _cost.Get()) cost->SetColor(affordable ? kWhite : kRed);
}

void MagicButton::OnGameStart() {
    // A card that is closed or already counting is left alone; the cool-down is read afresh rather
    // than taken from `_lastCD`.
    if (_state == State::Waiting && PlayerMagicManager::Instance)
        StartCooldown(PlayerMagicManager::Instance->CDFirstMagic());
}

void MagicButton::ShowCooldown() {
    Show(_iconNotAvliable, true);
    Show(_timerText, true);
    Show(_description, false);
    SetFill(0.0f);
}

void MagicButton::StartCooldown(int seconds) {
    _timerInSeconds = static_cast<float>(seconds);
    _lastCD = seconds;
    ShowCooldown();
    _state = State::CoolingDown;
    _timerTask.Start(Timer());
}

void MagicButton::EndCooldown() {
    Show(_timerText, false);
    Show(_iconNotAvliable, false);
    Show(_description, true);
    _state = State::WindowOpen;
    _reverseTask.Start(ReverseColdown());
    if (GameplayTutorialLink* t = tutorial::Gameplay(); t && t->CurrentStep() == 6) t->StartStep(7);
}

void MagicButton::SetFill(float amount) {
    if (Image* fill = _timerFill.Get()) fill->SetFillAmount(amount);
}

void MagicButton::Click() {
    // Only an open window takes a tap: not before the match, not in a cool-down, and not while
    // the card closes on a magic already used or skipped.
    if (_state != State::WindowOpen || !_magic) return;
    ResourceManager* bank = ResourceManager::Instance;
    PlayerMagicManager* manager = PlayerMagicManager::Instance;
    const auto cost = static_cast<float>(_magic->CurrentCost);
    if (!bank || !manager || bank->Resource() < cost) return;
    bank->RemoveResource(cost);
    // Leaving WindowOpen makes a further tap during the closing animation do nothing, so the cost
    // is taken once.
    _state = State::Closing;
    // Left running, the window could run out during the close and also skip the magic that was
    // just cast.
    _reverseTask.Stop();
    manager->UseCurrentMagic(*_magic);
    _scaleTask.Start(AnimationClose());
    tutorial::FinishStep(7);
}

// ---- Timed parts ----

// The label shows the time left truncated to whole seconds; the fill rises from 0 to 1. A
// cool-down of 0 s shows a full fill rather than dividing by it.
Task MagicButton::Timer() {
    while (true) {
        SetLabel(_timerText, std::to_string(static_cast<int>(_timerInSeconds)));
        co_await EndOfFrame();
        _timerInSeconds -= GetTime().DeltaTime();
        // With `_lastCD` 10 and 7.5 s left the fill is 1 - 7.5 / 10 = 0.25, and the label written
        // on the next pass reads 7.
        SetFill(_lastCD > 0 ? 1.0f - _timerInSeconds / static_cast<float>(_lastCD) : 1.0f);
        if (_timerInSeconds <= 0.0f) break;
    }
    EndCooldown();
}

// The fill drains from 1 to 0 over the window; a window run out skips the magic.
Task MagicButton::ReverseColdown() {
    float t = 0.0f;
    SetFill(1.0f);
    while (true) {
        co_await EndOfFrame();
        // The test comes after the wait, so even a window of 0 s stays open until the end of one
        // frame.
        if (t >= _reverseCd) break;
        t += GetTime().DeltaTime();
        SetFill(_reverseCd > 0.0f ? 1.0f - t / _reverseCd : 0.0f);
    }
    _state = State::Closing;
    if (_magic && PlayerMagicManager::Instance)
        PlayerMagicManager::Instance->SkipCurrentMagic(*_magic);
    _scaleTask.Start(AnimationClose());
}

Task MagicButton::AnimationClose() {
    const float duration = _closeAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        const float p = duration > 0.0f ? t / duration : 1.0f;
        Transform* card = GetTransform();
        // k multiplies the scale left by the previous frame, so the shrinking compounds. A curve
        // value of 1 leaves the size alone; a value of 0.5 at p = 0.5 gives 1 - 0.5 × 0.5 = 0.75.
        const float k = 1.0f + (_useCurve.Evaluate(p) - 1.0f) * std::min(p, 1.0f);
        card->SetLocalScale(card->LocalScale() * k);
        co_await NextFrame();
    }
    // UpdateMagic starts AnimationShow in `_scaleTask`, the slot this task runs in, or stops that
    // slot, so the call has to stay the last step.
    UpdateMagic();
}

Task MagicButton::AnimationShow() {
    const float duration = _showAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        const float p = duration > 0.0f ? std::min(t / duration, 1.0f) : 1.0f;
        Transform* card = GetTransform();
        const glm::vec3 s = card->LocalScale();
        // Growth starts from whatever scale the close left, and p is capped at 1, so the last step
        // lands on full size.
        card->SetLocalScale(s + (glm::vec3(1.0f) - s) * p);
        co_await NextFrame();
    }
}

// ---- The opponent's card ----

void EnemyMagicHand::Start() {
    if (EnemyMagicManager* manager = EnemyMagicManager::Instance; manager && !_listening) {
        manager->OnMagicUpdate.Add(this, &EnemyMagicHand::UpdateMagic);
        _listening = true;
    }
    // The event reports later changes; a magic dealt before this subscription has to be fetched
    // here.
    UpdateMagic();
}

void EnemyMagicHand::OnDisable() {
    if (EnemyMagicManager::Instance && _listening)
        EnemyMagicManager::Instance->OnMagicUpdate.Remove(this, &EnemyMagicHand::UpdateMagic);
    _listening = false;
}

void EnemyMagicHand::UpdateMagic() {
    _magic = EnemyMagicManager::Instance ? EnemyMagicManager::Instance->CurrentMagic() : nullptr;
}

void EnemyMagicHand::Activate() {
    // The manager raises OnMagicUpdate during this call, so `_magic` has been read again by the
    // time it returns; the argument refers to the magic itself, not to the pointer, and is
    // unaffected.
    if (_magic && EnemyMagicManager::Instance)
        EnemyMagicManager::Instance->UseCurrentMagic(*_magic);
}

// ---- MagicBanner ----

void MagicBanner::Start() {
    if (PlayerMagicManager* player = PlayerMagicManager::Instance)
        player->OnMagicUsed.Add(this, &MagicBanner::OnPlayerCast);
    if (EnemyMagicManager* enemy = EnemyMagicManager::Instance)
        enemy->OnMagicUsed.Add(this, &MagicBanner::OnEnemyCast);
    _subscribed = true;
    if (_banner) _banner->SetActive(false);
}

void MagicBanner::OnDestroy() {
    if (!_subscribed) return;
    if (PlayerMagicManager* player = PlayerMagicManager::Instance)
        player->OnMagicUsed.Remove(this, &MagicBanner::OnPlayerCast);
    if (EnemyMagicManager* enemy = EnemyMagicManager::Instance)
        enemy->OnMagicUsed.Remove(this, &MagicBanner::OnEnemyCast);
}

void MagicBanner::Show(const Magic& magic, bool opponent) {
    if (_side) _side->SetText(opponent ? "OPPONENT" : "YOU");
    if (_name) _name->SetText(magic.Name);
    if (_icon) _icon->SetSprite(magic.Icon);
    if (_banner) {
        _banner->SetActive(true);
        if (auto* face = _banner->GetComponent<Image>())
            face->SetColor(opponent ? kOpponentBanner : kPlayerBanner);
    }
    // Starting the slot again replaces the earlier wait, so a second cast 1.5 s into a 2 s banner
    // is shown for its own full 2 s.
    _hide.Start(HideLater());
}

Task MagicBanner::HideLater() {
    co_await WaitSeconds(_seconds);
    if (_banner) _banner->SetActive(false);
}

}  // namespace ps
