// The card collection: every tower and unit card with its lock, unlock price, upgrade progress
// and buy button, and the magic cards for information. Purchases are paid from the persistent
// currency; the card's new state and the lower balance reach the disk in one flush.
#pragma once

#include <string>
#include <vector>

#include "content/records.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace ps {

// What a tower and a unit card of the collection share; `Record` is TowerData or
// EnemyWaveParams.
template <class Record>
class CollectionCard : public Component {
public:
    template <class V>
    void CardFields(V& v) {
        v("_name", _name);
        v("_description", _description);
        v("_icon", _icon);
        v("_lockBlock", _lockBlock);
        v("_unlockButton", _unlockButton);
        v("_upgradeButton", _upgradeButton);
        v("_unlockCostText", _unlockCostText);
        v("_upgradeCostText", _upgradeCostText);
        v("_upgradeBar", _upgradeBar);
        v("_currentUpgradeText", _currentUpgradeText);
        v("_upgradefillImage", _upgradefillImage);
        v("_button", _button);
        v("_descriptionLine", _descriptionLine);
        v("_unlockWordText", _unlockWordText);
        v("_upgradeWordText", _upgradeWordText);
        v("_upgradeGainText", _upgradeGainText);
    }

    // Binds the card to its record and shows its state.
    void CreateCard(Record* record);
    void Unlock();
    void Upgrade();
    // Keeps the buy button's look to the balance: its own colour and its word when the player
    // can pay, grey with "NEED" and a red price when not.
    void Update() override;
    // A purchase animation is running: the card takes no tap until it ends, so a double tap
    // cannot buy the unlock and the first upgrade at once.
    bool IsBusy() const { return _punch && _punch->IsActive(); }
    Record* Params() const { return _params; }

    Ref<Text> _name;
    Ref<Text> _description;
    Ref<Image> _icon;
    Ref<GameObject> _lockBlock;
    Ref<GameObject> _unlockButton;
    Ref<GameObject> _upgradeButton;
    Ref<Text> _unlockCostText;
    Ref<Text> _upgradeCostText;
    Ref<GameObject> _upgradeBar;
    Ref<Text> _currentUpgradeText;
    Ref<Image> _upgradefillImage;
    Ref<Button> _button;
    int _descriptionLine = 0;  // characters per description line; 0 keeps one line
    // Optional: the buy buttons' words ("UNLOCK", "UPGRADE") and what one upgrade improves.
    Ref<Text> _unlockWordText;
    Ref<Text> _upgradeWordText;
    Ref<Text> _upgradeGainText;

protected:
    // After a paid unlock: the deck card of the same record, the tutorial.
    virtual void AfterUnlock(Record& record) = 0;

    Record* _params = nullptr;

private:
    void SetCostUnlock();
    void SetCostUpgrade();
    void Bind(void (CollectionCard::*action)());
    // Checks the balance, writes the record, then spends: the spend's flush commits both.
    bool Pay(int price, void (*change)(Record&));
    void Punch(float duration, int vibrato);
    // The price the shown button asks, or -1 when none is shown.
    int ShownPrice() const;

    TweenPtr _punch;
    glm::vec4 _faceColors[2]{};  // the unlock and upgrade faces' own colours
    bool _facesKept = false;
    int _shownAffordable = -1;  // -1 not drawn yet, 0 short, 1 can pay
};

// What one collection upgrade of a card improves, in percent: "+10% health, +5% damage", or
// "+10% health and damage" when both grow alike; empty when it improves nothing.
std::string UpgradeGainText(const TowerData& record);
std::string UpgradeGainText(const EnemyWaveParams& record);

class TowerMenuButton final : public CollectionCard<TowerData> {
    PS_COMPONENT(TowerMenuButton)

    template <class V>
    void Fields(V& v) {
        CardFields(v);
        v("_towerParams", _params);
    }

private:
    void AfterUnlock(TowerData& record) override;
};

class BotMenuButton final : public CollectionCard<EnemyWaveParams> {
    PS_COMPONENT(BotMenuButton)

    template <class V>
    void Fields(V& v) {
        CardFields(v);
        v("_botParams", _params);
    }

private:
    void AfterUnlock(EnemyWaveParams& record) override;
};

class MagicMenuButton final : public Component {
    PS_COMPONENT(MagicMenuButton)

    template <class V>
    void Fields(V& v) {
        v("_magic", _magic);
        v("_name", _name);
        v("_description", _description);
        v("_icon", _icon);
        v("_descriptionLine", _descriptionLine);
    }

    void CreateCard(const Magic* magic);

    const Magic* _magic = nullptr;
    Ref<Text> _name;
    Ref<Text> _description;
    Ref<Image> _icon;
    int _descriptionLine = 0;
};

class CollectionManager final : public Singleton<CollectionManager> {
    PS_COMPONENT(CollectionManager)

    template <class V>
    void Fields(V& v) {
        v("_allTowers", _allTowers);
        v("_allBots", _allBots);
        v("_allMagic", _allMagic);
        v("_towerMenuButton", _towerMenuButton);
        v("_botMenuButton", _botMenuButton);
        v("_magicMenuButton", _magicMenuButton);
        v("_botMenuTutorButton", _botMenuTutorButton);
        v("_towerRoot", _towerRoot);
        v("_botRoot", _botRoot);
        v("_magicRoot", _magicRoot);
    }

    void Awake() override;

    const std::vector<Ref<TowerMenuButton>>& TowerButtons() const { return _towerButtons; }
    const std::vector<Ref<BotMenuButton>>& BotButtons() const { return _botButtons; }

    std::vector<TowerData*> _allTowers;
    std::vector<EnemyWaveParams*> _allBots;
    std::vector<const Magic*> _allMagic;
    Ref<GameObject> _towerMenuButton;
    Ref<GameObject> _botMenuButton;
    Ref<GameObject> _magicMenuButton;
    Ref<GameObject> _botMenuTutorButton;  // optional: "Cheese" while the menu tutorial runs
    Ref<GameObject> _towerRoot;
    Ref<GameObject> _botRoot;
    Ref<GameObject> _magicRoot;

private:
    void BuildBots();
    void BuildTowers();
    void BuildMagic();

    std::vector<Ref<TowerMenuButton>> _towerButtons;
    std::vector<Ref<BotMenuButton>> _botButtons;
};

// A copy of a card template, shown, under `root`; null when either is missing.
GameObject* CopyCard(const Ref<GameObject>& cardTemplate, const Ref<GameObject>& root);

// "3/10"; the fill of the upgrade bar (a card with no upgrades to buy is complete).
std::string UpgradeProgressText(int upgrades, int maxUpgrades);
float UpgradeFill(int upgrades, int maxUpgrades);

}  // namespace ps
