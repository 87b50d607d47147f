// The real menu scene, headless: window switching, purchases in the collection and what the
// store holds after them, deck toggles, and damaged stored states.
#include <string>
#include <vector>

#include "match/global_resource_manager.h"
#include "menu/collection.h"
#include "menu/equipment.h"
#include "menu/menu_windows.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/ui/layout.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

// The price of the next upgrade is the CostUpgrade entry at the number already bought: 50 for the
// first, 380 for the fifth. The list therefore needs as many entries as MaxUpgradeNumber.
TowerData Tower(const char* name, bool open, bool selected) {
    TowerData t;
    t.Name = name;
    t.Description = std::string("The ") + name + " tower.";
    t.Cost = 30;
    t.StartLevel = 1;
    t.IsOpen = open;
    t.IsSelected = selected;
    t.MaxUpgradeNumber = 5;
    t.CostUnlock = 100;
    t.CostUpgrade = {50, 100, 170, 260, 380};
    return t;
}

// The balances in the purchase tests are worked out from these prices: an unlock for 40 takes 100
// to 60, and a bank of 39 falls one short.
EnemyWaveParams Unit(const char* name, bool open, bool selected) {
    EnemyWaveParams u;
    u.Name = name;
    u.Description = std::string("A ") + name + ".";
    u.Cost = 12;
    u.Count = 2;
    u.Power = 1;
    u.IsOpen = open;
    u.IsSelected = selected;
    u.MaxUpgradeNumber = 5;
    u.CostUnlock = 40;
    u.CostUpgrade = {50, 100, 170, 260, 380};
    return u;
}

struct MenuTest : GameFixture {
    // The base SetUp runs first, and the records are then replaced before any scene loads, because
    // the menu builds its cards from them. Some tests use positions in these lists: Towers[1] is
    // Grill and Units[0] is Egg. Two towers and one unit start selected, and Grill and Cheese
    // start locked.
    void SetUp() override {
        GameFixture::SetUp();
        content->Towers = {Tower("Axe", true, true), Tower("Grill", false, false),
                           Tower("Plate", true, true), Tower("Stick", true, false),
                           Tower("Wok", true, false)};
        content->Units = {Unit("Egg", true, true),      Unit("Sausage", true, false),
                          Unit("Cheese", false, false), Unit("Grape", true, false),
                          Unit("Steak", true, false),   Unit("Tomato", true, false)};
        content->Battle.DeckLimit = 4;
    }
    // The balance goes into the store before the scene loads, where the resource manager finds it
    // as it would a saved one.
    void OpenMenu(float balance = 0.0f) {
        store->SetFloat(GlobalResourceManager::GlobalResourceKey, balance);
        Load(kMenuScene);
        Ticks(1);
    }
    // The wait lets the change of window finish before a test looks for a card to tap.
    void OpenCollection(float balance) {
        OpenMenu(balance);
        ASSERT_TRUE(TapUi("MenuButtonCard"));
        Ticks(20);
    }
    // This is the running manager's balance; what was saved is read from the store separately.
    float Balance() { return GlobalResourceManager::Instance->Resource(); }
    // A player's tap where the element is drawn.
    bool TapUi(const std::string& name) {
        // FindUiPoint gives no point for an element that cannot be reached on screen, such as a
        // card scrolled out of view, and the helper then returns false without tapping. This goes
        // through the input system, unlike Button::Press, which needs no visible button. The tick
        // at the end lets the tap take effect before the caller checks.
        auto* input = Game().GetSystem<InputSystem>();
        const auto at = input->FindUiPoint(name);
        if (!at) return false;
        input->Tap(*at);
        Ticks(1);
        return true;
    }
    // The cast drops any fraction, so one more tick makes sure the whole time has passed: 0.5
    // seconds become 31 ticks.
    void Wait(float seconds) { Ticks(static_cast<int>(seconds * 60.0f) + 1); }
    // The name must be one of the records made in SetUp, since the result is dereferenced
    // unchecked. The reference is to the live record, so it shows what the menu changes.
    EnemyWaveParams& UnitRecord(const char* name) { return *content->FindUnit(name); }
    TowerData& TowerRecord(const char* name) { return *content->FindTower(name); }
    BotMenuButton* CollectionCard(const char* name) {
        return Get<BotMenuButton>((std::string("CollectionCard") + name).c_str());
    }
    // A result of -1 stands for a button with no enabled layout element, which is how the inactive
    // buttons of the row are told from the widened one.
    float ButtonWidth(const char* name) {
        auto* le = Get<LayoutElement>(name);
        return le && le->Enabled() ? le->PreferredWidth() : -1.0f;
    }
};

// ---- Windows ----

TEST_F(MenuTest, TheStartWindowIsShownAndATapMovesBothButtonAndWindow) {
    OpenMenu();
    Ticks(10);
    EXPECT_TRUE(Shown("FightWindow"));
    EXPECT_FALSE(Shown("CardWindow"));
    EXPECT_FALSE(Shown("HeroesWindow"));
    EXPECT_FLOAT_EQ(ButtonWidth("MenuButtonFight"), BottomUIButton::kActiveWidth);

    struct Step {
        const char* tap;
        const char* shown;
        const char* wide;
    };
    // The steps end on the window the menu started with, so going back to it is covered as well.
    for (const Step s : {Step{"MenuButtonCard", "CardWindow", "MenuButtonCard"},
                         Step{"MenuButtonHeroes", "HeroesWindow", "MenuButtonHeroes"},
                         Step{"MenuButtonFight", "FightWindow", "MenuButtonFight"}}) {
        ASSERT_TRUE(TapUi(s.tap)) << s.tap;
        Ticks(10);
        // All three windows and all three buttons are checked after each tap, so one left open or
        // left wide by the previous step is caught.
        for (const char* w : {"FightWindow", "CardWindow", "HeroesWindow"})
            EXPECT_EQ(Shown(w), std::string(w) == s.shown) << s.tap << " " << w;
        for (const char* b : {"MenuButtonFight", "MenuButtonCard", "MenuButtonHeroes"}) {
            EXPECT_FLOAT_EQ(ButtonWidth(b),
                            std::string(b) == s.wide ? BottomUIButton::kActiveWidth : -1.0f)
                << s.tap << " " << b;
        }
    }
}

TEST_F(MenuTest, TappingTheActiveButtonChangesNothing) {
    OpenMenu();
    Ticks(30);
    // The thirty ticks above let the opening animations end, so any scale other than 1 after the
    // tap comes from the tap.
    Transform* window = Find("FightWindow")->GetTransform();
    ASSERT_TRUE(TapUi("MenuButtonFight"));
    EXPECT_FALSE(Get<BottomUIButton>("MenuButtonFight")->IsWidening());
    EXPECT_EQ(window->LocalScale(), glm::vec3(1.0f));  // no punch started
    Ticks(5);
    EXPECT_EQ(window->LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(Shown("FightWindow"));
}

TEST_F(MenuTest, TwoTapsWithinATenthOfASecondLeaveOnlyTheSecondWidening) {
    OpenMenu();
    Ticks(10);
    // Each TapUi runs one tick, so the second tap arrives while the first button is still
    // widening.
    ASSERT_TRUE(TapUi("MenuButtonCard"));
    ASSERT_TRUE(TapUi("MenuButtonHeroes"));  // one tick later
    auto* card = Get<BottomUIButton>("MenuButtonCard");
    EXPECT_FALSE(card->IsWidening());
    EXPECT_FLOAT_EQ(ButtonWidth("MenuButtonCard"), -1.0f);
    // The interrupted button must be put back to its starting size, not left at whatever size the
    // cut animation had reached.
    EXPECT_EQ(card->_icon->GetTransform()->LocalScale(), card->_startSize);
    EXPECT_TRUE(Get<BottomUIButton>("MenuButtonHeroes")->IsWidening());
    Ticks(10);
    EXPECT_FLOAT_EQ(ButtonWidth("MenuButtonHeroes"), BottomUIButton::kActiveWidth);
    EXPECT_TRUE(Shown("HeroesWindow"));
    EXPECT_FALSE(Shown("CardWindow"));
}

TEST_F(MenuTest, AButtonWithoutAWindowIsLeftOutOfTheRowWithAnError) {
    OpenMenu();
    // The capture starts after the normal menu has opened, so the error found below comes from the
    // row built here.
    LogCapture log;
    Scene& scene = *Game().Scenes().ActiveScene();
    // The fields are filled in inside the batch, and the outcome is checked right after EndBatch
    // without a tick: the controller has to see its list of buttons complete when it first runs.
    scene.BeginBatch();
    GameObject* shop = scene.CreateObject("MenuButtonShop");
    auto* button = shop->AddComponent<BottomUIButton>();
    button->_windowType = MenuWindowType::Shop;
    auto* controller = scene.CreateObject("Row")->AddComponent<MenuUIWindowsController>();
    controller->_buttons.emplace_back(button);
    controller->_startButton = button;
    scene.EndBatch();
    EXPECT_FALSE(shop->ActiveSelf());
    // The only button was also the start button; with it left out there is no window to begin
    // with.
    EXPECT_EQ(controller->CurrentWindow(), nullptr);
    controller->SetActiveButton(button);  // tolerated
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MenuButtonShop"));
}

// ---- Collection ----

TEST_F(MenuTest, PurchasesChangeBalanceCardAndStoreTogether) {
    struct Case {
        const char* name;
        float balance;
        bool open;
        int upgrades;
        float balanceAfter;
        bool openAfter;
        const char* progressAfter;  // "" when the bar is hidden
        bool buyButtonAfter;
    };
    // Each price is tried one below, exactly met and with money to spare: 39 refuses the unlock
    // for 40, and 40 buys it and leaves 0. In the last row four upgrades are already bought, so
    // the fifth costs 380 and takes 400 to 20; after that neither buy button may remain.
    const Case cases[] = {
        {"unlock", 100, false, 0, 60, true, "0/5", true},
        {"unlock refused", 39, false, 0, 39, false, "", true},
        {"unlock at exactly its price", 40, false, 0, 0, true, "0/5", true},
        {"upgrade", 60, true, 0, 10, true, "1/5", true},
        {"upgrade refused", 49, true, 0, 49, true, "0/5", true},
        {"upgrade at exactly its price", 50, true, 0, 0, true, "1/5", true},
        {"last upgrade", 400, true, 4, 20, true, "5/5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the first case, so the address comparison skips
        // a second one there.
        if (&c != cases) {  // a fresh player for each case
            TearDown();
            SetUp();
        }
        // The card's state is stored before the menu loads, which is when the records take it
        // over. The keys must be spelled exactly as the menu reads them.
        store->SetInt("Cheese_bot_IsOpen", c.open ? 1 : 0);
        store->SetInt("Cheese_bot_UpragdeNumber", c.upgrades);
        store->Flush();
        OpenCollection(c.balance);
        // Press works on the button directly, so the card does not have to be in view.
        Get<Button>("CollectionButtonCheese")->Press();
        Ticks(1);
        EXPECT_FLOAT_EQ(Balance(), c.balanceAfter);
        BotMenuButton* card = CollectionCard("Cheese");
        EXPECT_EQ(card->_lockBlock->ActiveSelf(), !c.openAfter);
        // An empty expected text means the card is still locked, and a locked card shows no
        // upgrade bar.
        EXPECT_EQ(card->_upgradeBar->ActiveSelf(), std::string(c.progressAfter) != "");
        if (c.openAfter) {
            EXPECT_EQ(card->_currentUpgradeText->GetText(), c.progressAfter);
        }
        EXPECT_EQ(card->_unlockButton->ActiveSelf() || card->_upgradeButton->ActiveSelf(),
                  c.buyButtonAfter);
        // Balance and card are compared again after a restart, since a purchase that changed only
        // one of the two in the store would look right until then.
        Restart();
        EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey), c.balanceAfter);
        EXPECT_EQ(store->GetInt("Cheese_bot_IsOpen", 0), c.openAfter ? 1 : 0);
    }
}

TEST_F(MenuTest, ARefusedUnlockWritesNothing) {
    // The bank is one short of the unlock price of 40. The key was not stored beforehand, so its
    // absence afterwards shows that the refusal did not even write a 0.
    OpenCollection(39);
    Get<Button>("CollectionButtonCheese")->Press();
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_FALSE(store->HasKey("Cheese_bot_IsOpen"));
    EXPECT_FALSE(UnitRecord("Cheese").IsOpen);
}

TEST_F(MenuTest, FiveUpgradesFillTheBarAndLeaveNoButtonThatStillBuys) {
    store->SetInt("Egg_bot_UpragdeNumber", 0);
    OpenCollection(5000);
    BotMenuButton* card = CollectionCard("Egg");
    EXPECT_EQ(card->_currentUpgradeText->GetText(), "0/5");
    EXPECT_FLOAT_EQ(card->_upgradefillImage->FillAmount(), 0.0f);
    EXPECT_EQ(card->_upgradeCostText->GetText(), "50");
    // The five prices add up to 960, so 5000 ends at 4040. A sixth purchase would have no price,
    // as CostUpgrade has five entries, which is why both the button and Upgrade itself are tried
    // once more below.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Get<Button>("CollectionButtonEgg")->Press());
        Wait(0.5f);  // the purchase animation
    }
    EXPECT_EQ(card->_currentUpgradeText->GetText(), "5/5");
    EXPECT_FLOAT_EQ(card->_upgradefillImage->FillAmount(), 1.0f);
    EXPECT_FALSE(card->_upgradeButton->ActiveSelf());
    EXPECT_FALSE(card->_unlockButton->ActiveSelf());
    EXPECT_FLOAT_EQ(Balance(), 5000 - (50 + 100 + 170 + 260 + 380));
    Get<Button>("CollectionButtonEgg")->Press();  // bound to nothing now
    card->Upgrade();                              // and guarded
    EXPECT_EQ(UnitRecord("Egg").UpgradeNumber, 5);
    EXPECT_FLOAT_EQ(Balance(), 5000 - (50 + 100 + 170 + 260 + 380));
}

TEST_F(MenuTest, TheBuyButtonSaysWhatItBuysWhetherTheBankCoversItAndWhatAnUpgradeAdds) {
    store->SetInt("Egg_bot_UpragdeNumber", 0);
    OpenCollection(45);  // the Cheese unlocks for 40, the Egg's first upgrade costs 50
    BotMenuButton* cheese = CollectionCard("Cheese");
    BotMenuButton* egg = CollectionCard("Egg");
    Ticks(1);
    EXPECT_EQ(cheese->_unlockWordText->GetText(), "UNLOCK");
    EXPECT_EQ(egg->_upgradeWordText->GetText(), "NEED");
    // Colours are compared with each other and not with fixed values, so the palette can change
    // without touching this test. The trailing underscore is there because short is a keyword.
    const glm::vec4 short_ = egg->_upgradeButton->GetComponent<Image>()->Color();
    EXPECT_NE(short_, cheese->_unlockButton->GetComponent<Image>()->Color());
    EXPECT_NE(egg->_upgradeCostText->Color(), cheese->_unlockCostText->Color());
    // The bank growing turns the button back without a new card.
    GlobalResourceManager::Instance->AddResource(10.0f, false);
    // The bank now holds 55 and covers the 50; the card needs a tick to notice.
    Ticks(1);
    EXPECT_EQ(egg->_upgradeWordText->GetText(), "UPGRADE");
    EXPECT_NE(egg->_upgradeButton->GetComponent<Image>()->Color(), short_);
    EXPECT_EQ(egg->_upgradeGainText->GetText(), UpgradeGainText(UnitRecord("Egg")));

    TowerData tower;
    // The gains are fractions shown as percentages: 0.1 and 0.05 are listed apart, two equal ones
    // are joined into a single phrase, and a gain of zero is left out, down to an empty text when
    // there is none at all.
    tower.HealthMultiiplier = 0.1f;
    tower.DamageMultiplierLevelCard = 0.05f;
    EXPECT_EQ(UpgradeGainText(tower), "+10% health, +5% damage");
    tower.DamageMultiplierLevelCard = 0.1f;
    EXPECT_EQ(UpgradeGainText(tower), "+10% health and damage");
    EnemyWaveParams unit;
    EXPECT_EQ(UpgradeGainText(unit), "");
    unit.DamageMultiplierCardLevel = 0.25f;
    EXPECT_EQ(UpgradeGainText(unit), "+25% damage");
}

TEST_F(MenuTest, ACardWithNoUpgradesShowsAFullBarNotNaN) {
    // Filling the bar by bought over maximum would be 0 / 0 here, which is NaN in floating point;
    // zero of zero has to count as full. The change is made before the menu opens because the card
    // is built then.
    content->Units[0].MaxUpgradeNumber = 0;
    OpenMenu();
    BotMenuButton* card = CollectionCard("Egg");
    EXPECT_EQ(card->_currentUpgradeText->GetText(), "0/0");
    EXPECT_FLOAT_EQ(card->_upgradefillImage->FillAmount(), 1.0f);
    EXPECT_FALSE(card->_upgradeButton->ActiveSelf());
}

TEST_F(MenuTest, ADoubleTapOnALockedCardBuysOnlyTheUnlock) {
    OpenCollection(1000);
    ASSERT_TRUE(TapUi("CollectionButtonCheese"));
    // The same button name serves the unlock and the upgrades, and the bank could pay for both. A
    // second tap that got through would buy the first upgrade for 50 and leave 910 in place of
    // 960.
    ASSERT_TRUE(TapUi("CollectionButtonCheese"));
    EXPECT_TRUE(UnitRecord("Cheese").IsOpen);
    EXPECT_EQ(UnitRecord("Cheese").UpgradeNumber, 0);
    EXPECT_FLOAT_EQ(Balance(), 960);
}

TEST_F(MenuTest, ACardBelowTheViewIsTappedOnlyOnceScrolledIntoSight) {
    OpenCollection(1000);
    auto* input = Game().GetSystem<InputSystem>();
    EXPECT_FALSE(input->FindUiPoint("CollectionButtonWok"));  // clipped by the view
    // The y axis grows upward, so this drag of 1000 pulls the content up and brings the lower
    // cards into view. It begins and ends over the list, where a press taken for a tap could buy
    // something.
    input->PointerDown({540, 500});
    input->PointerMove({540, 800});
    input->PointerMove({540, 1500});
    input->PointerUp({540, 1500});
    Ticks(1);
    EXPECT_EQ(Balance(), 1000);  // a drag buys nothing
    ASSERT_TRUE(TapUi("CollectionButtonGrill"));
    EXPECT_TRUE(TowerRecord("Grill").IsOpen);
}

// ---- Deck ----

TEST_F(MenuTest, DeckTogglesKeepTheLimitsAndSaveEachChoice) {
    OpenMenu();
    auto* deck = EquipmentManager::Instance;
    ASSERT_TRUE(TapUi("MenuButtonHeroes"));
    Ticks(20);
    EXPECT_EQ(TextOf("DeckTowersCounter"), "TOWERS 2/4");
    struct Step {
        const char* card;
        int towersAfter;
        bool selectedAfter;
    };
    // From the two towers selected at the start, Stick and Wok fill the deck to four. Locked Grill
    // is refused, and taking Wok out and putting it back shows that a full deck still lets a card
    // go and takes it again.
    for (const Step s : {Step{"DeckCardStick", 3, true}, Step{"DeckCardWok", 4, true},
                         Step{"DeckCardGrill", 4, false},  // locked
                         Step{"DeckCardWok", 3, false}, Step{"DeckCardWok", 4, true}}) {
        ASSERT_TRUE(TapUi(s.card)) << s.card;
        EXPECT_EQ(deck->SelectedTowers(), s.towersAfter) << s.card;
        EXPECT_EQ(TextOf("DeckTowersCounter"), "TOWERS " + std::to_string(s.towersAfter) + "/4");
        // Dropping the eight letters of "DeckCard" leaves the tower's name, as in "Stick".
        const std::string name = std::string(s.card).substr(8);
        EXPECT_EQ(TowerRecord(name.c_str()).IsSelected, s.selectedAfter) << s.card;
    }
    EXPECT_FALSE(store->HasPendingChanges());  // each choice is on disk
    EXPECT_FALSE(store->HasKey("Grill_Tower_IsSelected"));
    // The fifth open tower does not fit: 4/4 stays.
    Ticks(30);
    content->Towers[1].IsOpen = true;  // as if unlocked
    // The deck is told that the tower is open, so the refusal that follows comes from the limit of
    // four and not from the lock.
    deck->CardTowerUlock(&content->Towers[1]);
    ASSERT_TRUE(TapUi("DeckCardGrill"));
    EXPECT_EQ(deck->SelectedTowers(), 4);
    EXPECT_FALSE(TowerRecord("Grill").IsSelected);
}

TEST_F(MenuTest, TheLastCardOfAKindStaysAndALockedCardShakesItsLock) {
    OpenMenu();
    ASSERT_TRUE(TapUi("MenuButtonHeroes"));
    Ticks(20);
    // Egg is the only unit selected at the start, so taking it out would leave the deck with none;
    // the tap must leave the selection and the counter as they were.
    ASSERT_TRUE(TapUi("DeckCardEgg"));
    EXPECT_TRUE(UnitRecord("Egg").IsSelected);
    EXPECT_EQ(TextOf("DeckBotsCounter"), "UNITS 1/4");
    Transform* lock =
        Find("DeckCardCheese")->GetComponent<BotEquipmentButton>()->_lockBlock->GetTransform();
    // The resting position is taken before the tap. The lock must return to exactly this place, or
    // it would drift a little further with each refused tap.
    const glm::vec3 rest = lock->LocalPosition();
    ASSERT_TRUE(TapUi("DeckCardCheese"));
    Ticks(3);
    EXPECT_NE(lock->LocalPosition(), rest);  // shaking
    Wait(0.4f);
    EXPECT_EQ(lock->LocalPosition(), rest);
    EXPECT_FALSE(store->HasKey("Cheese_bot_IsSelected"));
}

TEST_F(MenuTest, AnUnlockInTheCollectionOpensTheDeckCardAtOnce) {
    OpenCollection(100);
    Get<Button>("CollectionButtonCheese")->Press();
    ASSERT_TRUE(UnitRecord("Cheese").IsOpen);
    // The deck's window is not open at this point and no tick has run since the press, so the
    // hidden card must be updated by the purchase itself.
    EXPECT_FALSE(
        Find("DeckCardCheese")->GetComponent<BotEquipmentButton>()->_lockBlock->ActiveSelf());
    ASSERT_TRUE(TapUi("MenuButtonHeroes"));
    Ticks(20);
    ASSERT_TRUE(TapUi("DeckCardCheese"));
    EXPECT_TRUE(UnitRecord("Cheese").IsSelected);
    EXPECT_EQ(TextOf("DeckBotsCounter"), "UNITS 2/4");
}

TEST_F(MenuTest, CharactersStandInTheOrderTheirCardsWereChosen) {
    OpenMenu();
    ASSERT_TRUE(TapUi("MenuButtonHeroes"));
    Ticks(20);
    // Reads the names on the four stands from left to right by index; a free stand has an empty
    // name.
    auto slots = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < 4; ++i)
            names.push_back(
                Get<MenuCharacterSlot>(("BotStand" + std::to_string(i)).c_str())->CharacterName);
        return names;
    };
    EXPECT_EQ(slots(), (std::vector<std::string>{"Egg", "", "", ""}));
    // Grape is chosen before Sausage although Sausage comes first in the content list, so the
    // stands can only match if they follow the order of the taps.
    ASSERT_TRUE(TapUi("DeckCardGrape"));
    ASSERT_TRUE(TapUi("DeckCardSausage"));
    EXPECT_EQ(slots(), (std::vector<std::string>{"Egg", "Grape", "Sausage", ""}));
    ASSERT_TRUE(TapUi("DeckCardEgg"));  // leaves the first stand free
    // The new character takes the first free stand, here the one Egg left, and the others stay
    // where they are without moving up.
    ASSERT_TRUE(TapUi("DeckCardSteak"));
    EXPECT_EQ(slots(), (std::vector<std::string>{"Steak", "Grape", "Sausage", ""}));
    Wait(0.3f);
    EXPECT_EQ(Find("CharacterSteak")->GetTransform()->Position(),
              Find("BotStand0")->GetTransform()->Position());
    // The character that left is still in the scene, shrunk to nothing; the tolerance allows for
    // what the animation leaves over.
    EXPECT_NEAR(Find("CharacterEgg")->GetTransform()->LocalScale().x, 0.0f, 1e-4f);
}

TEST_F(MenuTest, ADamagedStoredStateBuildsAndKeepsAPlayableDeck) {
    store->SetInt("Egg_bot_UpragdeNumber", -7);  // negative upgrades
    store->SetInt("Cheese_bot_IsSelected", 1);   // selected but locked
    // Together with Cheese six units are marked as selected. The locked one is dropped without
    // using up a place, and of the other five the first four in content order stay, so Tomato is
    // the one to go.
    for (const char* u : {"Egg", "Sausage", "Grape", "Steak", "Tomato"})
        store->SetInt(std::string(u) + "_bot_IsSelected", 1);  // five over a limit of four
    store->SetInt("Axe_Tower_IsSelected", 0);                  // no tower selected at all
    store->SetInt("Plate_Tower_IsSelected", 0);
    store->Flush();
    OpenMenu();
    // The stored -7 has to count as no upgrades.
    EXPECT_EQ(CollectionCard("Egg")->_currentUpgradeText->GetText(), "0/5");
    EXPECT_EQ(TextOf("DeckBotsCounter"), "UNITS 4/4");
    EXPECT_EQ(TextOf("DeckTowersCounter"), "TOWERS 1/4");
    EXPECT_FALSE(UnitRecord("Cheese").IsSelected);
    EXPECT_FALSE(UnitRecord("Tomato").IsSelected);
    // With no tower selected in the store, the deck falls back to the first open one, so that it
    // is not left empty.
    EXPECT_TRUE(TowerRecord("Axe").IsSelected);
    Restart();
    // The corrected choices must be saved, not only shown. Tomato had a stored 1 and must now read
    // 0, while the default of -1 would give away a key that had simply been removed.
    EXPECT_EQ(store->GetInt("Tomato_bot_IsSelected", -1), 0);
    EXPECT_EQ(store->GetInt("Axe_Tower_IsSelected", -1), 1);
}

}  // namespace
}  // namespace ps::test
