/*
 * Builds the menu's collection from card templates and turns taps on the cards into purchases.
 * CollectionManager loads each unit and tower record from the store before a card is made for it,
 * so cards open on the saved state. CreateCard then draws the record and binds the single button
 * to Unlock or Upgrade. A purchase passes through Pay, which checks the balance, changes and saves
 * the record and spends, after which CreateCard draws the same record again. Between purchases,
 * Update compares the shown price with the bank's balance and recolours the card when the answer
 * changes.
 */
#include "menu/collection.h"

#include <cmath>

#include "match/global_resource_manager.h"
#include "match/number_text.h"
#include "menu/equipment.h"
#include "menu/menu_tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/store/store.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_wrap.h"

namespace ps {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void Write(const Ref<Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// The card's own drawing layer, if it carries one.
Canvas* OwnLayer(GameObject& card) {
    return card.GetComponent<Canvas>();
}

}  // namespace

std::string UpgradeProgressText(int upgrades, int maxUpgrades) {
    return std::to_string(upgrades) + "/" + std::to_string(maxUpgrades);
}

namespace {

// What one upgrade adds, short enough for the band over the upgrade bar.
std::string GainText(float health, float damage) {
    // Takes a fraction, so 0.1 is written as 10 percent.
    const auto percent = [](float k) { return "+" + FormatNumber(k * 100.0f) + "%"; };
    // The short form needs the two gains to be exactly equal and above zero; a pair of zeros falls
    // through to the empty text.
    if (health > 0.0f && health == damage) return percent(health) + " health and damage";
    std::string out;
    if (health > 0.0f) out = percent(health) + " health";
    if (damage > 0.0f) out += (out.empty() ? "" : ", ") + percent(damage) + " damage";
    return out;
}

constexpr glm::vec4 kShortFace{0.55f, 0.52f, 0.48f, 1.0f};
constexpr glm::vec4 kShortPrice{1.0f, 0.42f, 0.36f, 1.0f};
constexpr glm::vec4 kPrice{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

std::string UpgradeGainText(const TowerData& record) {
    return GainText(record.HealthMultiiplier, record.DamageMultiplierLevelCard);
}

std::string UpgradeGainText(const EnemyWaveParams& record) {
    return GainText(record.HealthMultiplierCardLevel, record.DamageMultiplierCardLevel);
}

// The early return also keeps a maximum of 0 out of the division. Otherwise the fill is a
// fraction: 3 of 10 gives 0.3.
float UpgradeFill(int upgrades, int maxUpgrades) {
    if (maxUpgrades <= 0) return 1.0f;
    return static_cast<float>(upgrades) / static_cast<float>(maxUpgrades);
}

// The copy is switched on explicitly, so the template itself can stay inactive in the scene.
GameObject* CopyCard(const Ref<GameObject>& cardTemplate, const Ref<GameObject>& root) {
    if (!cardTemplate || !root) return nullptr;
    GameObject* card = Instantiate(cardTemplate.Get(), root->GetTransform());
    if (card) card->SetActive(true);
    return card;
}

// ---- CollectionCard ----

template <class Record>
void CollectionCard<Record>::CreateCard(Record* record) {
    // Runs again after every purchase, so each part must be set for both states and not only when
    // the card is new.
    _params = record;
    if (!record) return;
    if (_button) _button->GetGameObject()->SetName("CollectionButton" + record->Name);
    Write(_name, record->Name);
    Write(_description, WrapWords(record->Description, _descriptionLine));
    if (_icon) _icon->SetSprite(record->Icon);
    Show(_lockBlock, !record->IsOpen);
    if (record->IsOpen) {
        SetCostUpgrade();
    } else {
        SetCostUnlock();
    }
    // Update computes 0 or 1, which never equals -1, so the call below redraws the colours and
    // words even if affordability is the same as before the purchase.
    _shownAffordable = -1;
    Update();
}

// An upgrade needs both a level left and a listed price. With UpgradeNumber 2, a maximum of 10 and
// three prices it returns CostUpgrade[2]; at UpgradeNumber 3 the list has run out and it returns
// -1. SetCostUpgrade and Upgrade test the same two limits, so change all three together.
template <class Record>
int CollectionCard<Record>::ShownPrice() const {
    if (!_params) return -1;
    const Record& r = *_params;
    if (!r.IsOpen) return r.CostUnlock;
    if (r.UpgradeNumber < r.MaxUpgradeNumber &&
        r.UpgradeNumber < static_cast<int>(r.CostUpgrade.size()))
        return r.CostUpgrade[r.UpgradeNumber];
    return -1;
}

template <class Record>
void CollectionCard<Record>::Update() {
    const int price = ShownPrice();
    const GlobalResourceManager* bank = GlobalResourceManager::Instance;
    // A card with nothing to buy keeps its last look; its buy buttons are hidden by then.
    if (price < 0 || !bank) return;
    // A balance equal to the price counts as enough, which agrees with Pay refusing only when the
    // price is greater.
    const int affordable = bank->Resource() >= static_cast<float>(price) ? 1 : 0;
    // This runs every frame, so the components are looked up and written only when the answer
    // flips.
    if (affordable == _shownAffordable) return;
    _shownAffordable = affordable;
    Image* faces[2] = {_unlockButton ? _unlockButton->GetComponent<Image>() : nullptr,
                       _upgradeButton ? _upgradeButton->GetComponent<Image>() : nullptr};
    // The faces' own colours are read once, before the first tint. Reading them later could pick
    // up kShortFace and lose the original colour for good.
    if (!_facesKept) {
        for (int i = 0; i < 2; ++i)
            if (faces[i]) _faceColors[i] = faces[i]->Color();
        _facesKept = true;
    }
    for (int i = 0; i < 2; ++i)
        if (faces[i]) faces[i]->SetColor(affordable ? _faceColors[i] : kShortFace);
    for (const Ref<Text>* price : {&_unlockCostText, &_upgradeCostText})
        if (*price) (*price)->SetColor(affordable ? kPrice : kShortPrice);
    Write(_unlockWordText, affordable ? "UNLOCK" : "NEED");
    Write(_upgradeWordText, affordable ? "UPGRADE" : "NEED");
}

// Clears the old listeners first, because CreateCard binds again after each purchase: without
// that, an unlocked card would still call Unlock, and repeated upgrades would stack calls. A null
// action leaves the button with nothing to do.
template <class Record>
void CollectionCard<Record>::Bind(void (CollectionCard::*action)()) {
    if (!_button) return;
    _button->RemoveAllListeners();
    if (action) _button->AddListener(this, action);
}

// Expects _params to be set; CreateCard returns before this when the record is null.
template <class Record>
void CollectionCard<Record>::SetCostUnlock() {
    Bind(&CollectionCard::Unlock);
    Show(_upgradeButton, false);
    Show(_upgradeBar, false);
    Show(_unlockButton, true);
    Write(_unlockCostText, std::to_string(_params->CostUnlock));
    Write(_upgradeGainText, UpgradeGainText(*_params));
}

template <class Record>
void CollectionCard<Record>::SetCostUpgrade() {
    const Record& r = *_params;
    // Upgrade prices may be fewer than the upgrades content offers: the card stops at the last.
    const bool more = r.UpgradeNumber < r.MaxUpgradeNumber &&
                      r.UpgradeNumber < static_cast<int>(r.CostUpgrade.size());
    Show(_unlockButton, false);
    Show(_upgradeButton, more);
    if (more) {
        Bind(&CollectionCard::Upgrade);
        Write(_upgradeCostText, std::to_string(r.CostUpgrade[r.UpgradeNumber]));
    } else {
        Bind(nullptr);  // a hidden button must not buy past the last price
    }
    Show(_upgradeBar, true);
    Write(_currentUpgradeText, UpgradeProgressText(r.UpgradeNumber, r.MaxUpgradeNumber));
    Write(_upgradeGainText, more ? UpgradeGainText(r) : std::string("Fully upgraded"));
    // The bar counts against the record's maximum, not the price list, so a card whose prices end
    // early can read "Fully upgraded" with the bar part full.
    if (_upgradefillImage)
        _upgradefillImage->SetFillAmount(UpgradeFill(r.UpgradeNumber, r.MaxUpgradeNumber));
}

// Returns true only when the spend went through, and the callers redraw the card only then.
// `change` is a plain function pointer, so the lambdas passed in cannot capture; they work on the
// record they are given.
template <class Record>
bool CollectionCard<Record>::Pay(int price, void (*change)(Record&)) {
    GlobalResourceManager* bank = GlobalResourceManager::Instance;
    if (!bank) return false;
    // Nothing is changed until the balance covers the price: with 80 held and 100 asked the record
    // stays as it was, while exactly 100 goes on to the purchase.
    if (static_cast<float>(price) > bank->Resource()) {
        bank->TryGetResource(static_cast<float>(price));  // refused: the balance label reacts
        return false;
    }
    change(*_params);
    // Without a store the change stays in the record in memory, and the price is still spent.
    if (Store* store = GetEngine().GetStore()) _params->Save(*store);
    return bank->TryGetResource(static_cast<float>(price));
}

// Stops any tween on the card and restores its scale to 1 first, since a punch cut off midway
// would leave the card off its size and the next would start from there. The kept handle is what
// IsBusy reads.
template <class Record>
void CollectionCard<Record>::Punch(float duration, int vibrato) {
    Transform& frame = *GetTransform();
    tw::Kill(frame);
    frame.SetLocalScale(glm::vec3(1.0f));
    _punch = tw::PunchScale(frame, glm::vec3(0.1f), duration, vibrato, 1.0f);
}

// The order matters: CreateCard moves the button on from Unlock once the record is open,
// AfterUnlock passes the opened record on, and Punch comes last to start the busy time.
template <class Record>
void CollectionCard<Record>::Unlock() {
    if (!_params || _params->IsOpen || IsBusy()) return;
    if (!Pay(_params->CostUnlock, [](Record& r) { r.IsOpen = true; })) return;
    CreateCard(_params);
    AfterUnlock(*_params);
    Punch(0.5f, 6);
}

template <class Record>
void CollectionCard<Record>::Upgrade() {
    if (!_params || !_params->IsOpen || IsBusy()) return;
    const Record& r = *_params;
    if (r.UpgradeNumber >= r.MaxUpgradeNumber ||
        r.UpgradeNumber >= static_cast<int>(r.CostUpgrade.size()))
        return;
    // The price is read with the old UpgradeNumber and passed by value before the change runs:
    // going from 2 to 3 costs CostUpgrade[2].
    if (!Pay(r.CostUpgrade[r.UpgradeNumber], [](Record& rec) { rec.UpgradeNumber += 1; })) return;
    CreateCard(_params);
    Punch(0.3f, 2);
}

// The template's members are defined in this file, so both record types are instantiated here for
// code elsewhere to link against.
template class CollectionCard<TowerData>;
template class CollectionCard<EnemyWaveParams>;

// The deck keeps its own card for the same record, which has to lose its lock as well.
void TowerMenuButton::AfterUnlock(TowerData& record) {
    if (EquipmentManager::Instance) EquipmentManager::Instance->CardTowerUlock(&record);
}

// Does the same for units. Unlocking the tutorial unit also finishes menu tutorial step 2 and
// takes its card down from the highlight order that BuildBots may have given it.
void BotMenuButton::AfterUnlock(EnemyWaveParams& record) {
    if (EquipmentManager::Instance) EquipmentManager::Instance->CardBotUnlock(&record);
    if (record.Name != kTutorialUnit) return;
    FinishMenuTutorialStep(2);
    if (Canvas* layer = OwnLayer(*GetGameObject())) layer->SetSortingOrder(kTutorialRestoredOrder);
}

// Magic cards only inform: no price, button or record state is touched here.
void MagicMenuButton::CreateCard(const Magic* magic) {
    _magic = magic;
    if (!magic) return;
    Write(_name, magic->Name);
    Write(_description, WrapWords(magic->Description, _descriptionLine));
    if (_icon) _icon->SetSprite(magic->Icon);
}

// ---- CollectionManager ----

void CollectionManager::Awake() {
    BuildBots();
    BuildTowers();
    BuildMagic();
}

void CollectionManager::BuildBots() {
    const Store* store = GetEngine().GetStore();
    for (EnemyWaveParams* record : _allBots) {
        if (!record) continue;
        // Loading comes before the visibility check, so a unit hidden from the collection still
        // gets its stored state.
        if (store) record->Load(*store);
        if (record->IsNotNeedShowInCollection) continue;
        // The tutorial unit gets its own template while the menu tutorial runs, and falls back to
        // the common one if none is assigned.
        const bool tutorial = record->Name == kTutorialUnit && !MenuTutorialIsFinished();
        GameObject* card = CopyCard(
            tutorial && _botMenuTutorButton ? _botMenuTutorButton : _botMenuButton, _botRoot);
        if (!card) continue;
        card->SetName("CollectionCard" + record->Name);
        auto* button = card->GetComponent<BotMenuButton>();
        if (!button) continue;
        button->CreateCard(record);
        // Only cards that carry the expected component are listed, so BotButtons holds no entry
        // for a skipped record.
        _botButtons.emplace_back(button);
        if (Canvas* layer = OwnLayer(*card); layer && tutorial) {
            layer->SetSortingOrder(kTutorialHighlightOrder);
        }
    }
}

// Works as BuildBots does, without the hidden records and the tutorial card.
void CollectionManager::BuildTowers() {
    const Store* store = GetEngine().GetStore();
    for (TowerData* record : _allTowers) {
        if (!record) continue;
        if (store) record->Load(*store);
        GameObject* card = CopyCard(_towerMenuButton, _towerRoot);
        if (!card) continue;
        card->SetName("CollectionCard" + record->Name);
        auto* button = card->GetComponent<TowerMenuButton>();
        if (!button) continue;
        button->CreateCard(record);
        _towerButtons.emplace_back(button);
    }
}

void CollectionManager::BuildMagic() {
    for (const Magic* magic : _allMagic) {
        GameObject* card = CopyCard(_magicMenuButton, _magicRoot);
        if (!card || !magic) continue;
        card->SetName("CollectionMagic" + magic->Name);
        if (auto* button = card->GetComponent<MagicMenuButton>()) button->CreateCard(magic);
    }
}

}  // namespace ps
