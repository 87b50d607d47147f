/*
 * Runs the unit cards of both sides through deal, change and play. A card copies count and power
 * from the dealt unit's record, so UpdateCount and UpdatePower alter this card alone, while cost
 * and income are still read from the record. On the player's side Click pays, sends the units and
 * empties the card, and CloseAnimation then draws the next one. The opponent's hand has nothing to
 * animate, so Spawn refills it directly. Both draw functions return early while a unit is held, so
 * the card must be emptied first.
 */
#include "combat/units/bot_button.h"

#include <algorithm>
#include <string>

#include "combat/units/spawners.h"
#include "content/battle_settings.h"
#include "economy/passive_income_manager.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace ps {

namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

void SetLabel(const Ref<Text>& label, int value) {
    if (Text* text = label.Get()) text->SetText(std::to_string(value));
}

}  // namespace

// ---- The player's card ----

void BotButton::Start() {
    // The flag records that the handler was added, so OnDisable removes it just when there is one.
    if (ResourceManager::Instance && !_listening) {
        ResourceManager::Instance->OnResourceValueChange.Add(this, &BotButton::ChangeVisual);
        _listening = true;
    }
    GetCurrentBot();
    // Sets the first look by hand, since the balance may not change for a while after the deal.
    if (_currentBot) ChangeVisual();
}

void BotButton::OnDisable() {
    if (ResourceManager::Instance && _listening)
        ResourceManager::Instance->OnResourceValueChange.Remove(this, &BotButton::ChangeVisual);
    _listening = false;
}

void BotButton::GetCurrentBot() {
    if (_currentBot || !PlayerBotSpawner::Instance) return;
    BotPlayer* bot = PlayerBotSpawner::Instance->GetCurrentBotAndUpdate();
    const EnemyWaveParams* record = bot ? bot->Params() : nullptr;
    // The card stays empty when the spawner has no unit or the unit has no record; nothing has
    // been written to it yet.
    if (!record) return;
    _currentBot = bot;
    if (Text* name = _name.Get()) name->SetText(record->Name);
    SetLabel(_cost, record->Cost);
    SetLabel(_power, record->Power);
    SetLabel(_count, record->Count);
    _currentCount = record->Count;
    _currentPower = record->Power;
    ShowIncome();
    if (Image* icon = _icon.Get()) icon->SetSprite(record->Icon);
    _cardTask.Start(OpenAnimation());
}

void BotButton::Click() {
    BotPlayer* bot = _currentBot.Get();
    const EnemyWaveParams* record = bot ? bot->Params() : nullptr;
    ResourceManager* bank = ResourceManager::Instance;
    // Before the match starts the opponent is idle: a unit sent then would meet no defence.
    const GameLoopManager* loop = GameLoopManager::Instance;
    // A missing game loop counts as a match not started, so the tap does nothing.
    if (!loop || !loop->IsGameStart()) return;
    if (!record || !bank || bank->Resource() < static_cast<float>(record->Cost)) return;
    // One payment whatever the count; every card's look follows while this one still holds.
    bank->RemoveResource(static_cast<float>(record->Cost));
    // Income rises once for each unit: a count of 3 with an IncreaseIncome of 2 adds 6 in total,
    // for a single payment.
    for (int i = 0; i < _currentCount; ++i) {
        if (PlayerBotSpawner::Instance) PlayerBotSpawner::Instance->SpawnBot(bot, _currentPower);
        if (PassiveIncomeManager::Instance)
            PassiveIncomeManager::Instance->AddPassiveIncome(record->IncreaseIncome);
    }
    _currentCount = 0;
    _currentPower = 0;
    // Emptied before closing, so a second tap during the animation finds no record and sends
    // nothing, and GetCurrentBot can refill at the end.
    _currentBot.Reset();
    _cardTask.Start(CloseAnimation());
}

void BotButton::UpdateCount(int value) {
    // An empty card ignores the change; the next deal overwrites count and power from its record
    // anyway.
    if (!_currentBot) return;
    _currentCount += value;
    ShowIncome();
    SetLabel(_count, _currentCount);
    _countTask.Start(Bump(_countGroup.Get()));
}

void BotButton::UpdatePower(int value) {
    if (!_currentBot) return;
    _currentPower += value;
    ShowIncome();
    SetLabel(_power, _currentPower);
    _powerTask.Start(Bump(_powerGroup.Get()));
}

void BotButton::ShowIncome() {
    const BotPlayer* bot = _currentBot.Get();
    if (!bot || !bot->Params()) return;
    // Yields the index of the one mark to show; the loop switches the others off, so an earlier
    // card's mark does not linger.
    const int shown = IncomeMarker(_incomeMarkers, bot->Params()->IncreaseIncome);
    for (std::size_t i = 0; i < _passiveIncome.size(); ++i) {
        if (GameObject* mark = _passiveIncome[i].Get())
            mark->SetActive(static_cast<int>(i) == shown);
    }
}

void BotButton::ChangeVisual() {
    const BotPlayer* bot = _currentBot.Get();
    if (!bot || !bot->Params() || !ResourceManager::Instance) return;
    // Uses the same comparison as Click, so a card that looks affordable can also be paid for.
    const bool affordable =
        ResourceManager::Instance->Resource() >= static_cast<float>(bot->Params()->Cost);
    if (Image* face = _mainImage.Get())
        face->SetSprite(affordable ? _defaultSprite : _noMoneySprite);
    if (Text* cost = _cost.Get()) cost->SetColor(affordable ? kWhite : kRed);
    if (GameObject* mask = _iconMaskNoMoney.Get()) mask->SetActive(!affordable);
}

Task BotButton::OpenAnimation() {
    const float duration = _showAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        const float p = std::clamp(t / duration, 0.0f, 1.0f);
        Transform* card = GetTransform();
        const glm::vec3 s = card->LocalScale();
        // Each step covers the share p of what is left to full size: from 0.5 with p at 0.5 the
        // scale goes to 0.75.
        card->SetLocalScale(s + (glm::vec3(1.0f) - s) * p);
        co_await NextFrame();
    }
    // Fixes the final size even when the duration is 0 and the loop does not run.
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
}

Task BotButton::CloseAnimation() {
    const float duration = _closeAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        const float p = std::clamp(t / duration, 0.0f, 1.0f);
        const float k = _useCurve.Evaluate(p);
        Transform* card = GetTransform();
        const glm::vec3 s = card->LocalScale();
        // Multiplies the current scale by 1 + (k - 1) × p: with k and p both 0.5 the card shrinks
        // to 0.75 of its size in that frame, and the next frame starts from there.
        card->SetLocalScale(s + (s * k - s) * p);
        co_await NextFrame();
    }
    // Draws the next unit once the card has closed; if one is dealt, this starts the opening
    // animation.
    GetCurrentBot();
}

Task BotButton::Bump(Transform* group) {
    // Held as a Ref across the frames, so the loop ends if the group is destroyed or was null from
    // the start.
    Ref<Transform> target(group);
    const float duration = _closeAnimationDuration;
    float t = 0.0f;
    while (t < duration && target) {
        t += GetTime().DeltaTime();
        const float p = std::clamp(t / duration, 0.0f, 1.0f);
        const float k = _sizeCurve.Evaluate(p);
        const glm::vec3 s = target->LocalScale();
        // The blend aims at the curve's value, and p is 1 in the last step, so the group ends at
        // the curve's final value; that should be 1 to restore its normal size.
        target->SetLocalScale(s + (glm::vec3(k) - s) * p);
        co_await NextFrame();
    }
}

// ---- The opponent's card ----

void EnemyBotHand::Start() {
    EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    if (!spawner) return;
    // Subscribes first and then checks, so the hand is dealt whether the spawner's set-up comes
    // later or is already done.
    spawner->OnSetup.Add(this, &EnemyBotHand::GetCurrentBot);
    if (spawner->IsSetup()) GetCurrentBot();
}

void EnemyBotHand::GetCurrentBot() {
    // Keeps a repeated set-up event from replacing a card not yet played.
    if (_currentEnemy || !EnemySpawnManager::Instance) return;
    Enemy* enemy = EnemySpawnManager::Instance->GetCurrentEnemyAndUpdate();
    if (!enemy || !enemy->Params()) return;
    _currentEnemy = enemy;
    _currentCount = enemy->Params()->Count;
    _currentPower = enemy->Params()->Power;
}

// An empty card sends nothing, rather than handing an empty template on.
void EnemyBotHand::Spawn() {
    Enemy* enemy = _currentEnemy.Get();
    EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    if (!enemy || !enemy->Params() || !spawner) return;
    // Count and power come from the card, with the changes made to it since the deal, and income
    // rises for each unit sent.
    for (int i = 0; i < _currentCount; ++i) {
        spawner->SpawnEnemy(enemy, _currentPower);
        if (EnemyPassiveIncomeManager::Instance)
            EnemyPassiveIncomeManager::Instance->AddPassiveIncome(enemy->Params()->IncreaseIncome);
    }
    _currentEnemy.Reset();
    _currentCount = 0;
    _currentPower = 0;
    // Must follow the reset above, or the early return would leave the old unit in the hand with a
    // count of 0.
    GetCurrentBot();
}

}  // namespace ps
