/*
 * Builds the menu's card templates and the empty containers meant for their copies. Each template
 * builder makes a card's panel, adds its card component, stores the created images and labels in
 * that component's fields, and leaves the object inactive. The two public functions lay out the
 * collection and the deck, then return the roots, counters and templates together. Texts that
 * depend on a card are created empty here, and the grids get no cards. The collection's sections
 * share one running height, so they must be added from top to bottom.
 */
#include "scenes/menu_cards.h"

#include <algorithm>
#include <string>

#include "content/content.h"
#include "menu/collection.h"
#include "menu/equipment.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/menu_layout.h"

namespace ps {

namespace {

using namespace menu_layout;

// Restyles a label for the light card faces: ink colour, no outline, and no part in hit tests, so
// it cannot take a tap meant for the button beneath it. It returns the same label, which lets
// callers wrap the creating call and assign the result in one line.
Text* Dark(Text* label) {
    label->SetColor(palette::kInk);
    label->outlineWidth = 0.0f;
    label->raycastTarget = false;
    return label;
}

// A card face that takes no taps of its own, so taps reach the card's button.
Image* Face(UiBuilder& ui, Transform* parent, const char* name, const UiPlace& place,
            const glm::vec4& color) {
    Image* image = ui.Panel(parent, name, place, color);
    image->raycastTarget = false;
    return image;
}

// A buy button's word and the coin before its price.
Text* BuyWord(UiBuilder& ui, Transform* face, const char* name, const char* word) {
    // The word, the coin and the price added by the caller share one 460-wide face without
    // overlapping: the word's rect spans 10 to 260, the coin 280 to 320 and the price 320 to 450.
    // Widening one of them means moving the others.
    Text* text = ui.Label(face, name, word, kCardBuyWord);
    text->raycastTarget = false;
    Image* coin = Face(ui, face, "Coin", kCardCoin, kCoinColor);
    coin->SetSprite("Circle");
    return text;
}

// The common base of a collection card: a white panel of exactly one grid cell, with its own image
// left out of hit tests. The caller adds the card component and the contents.
GameObject* CollectionTemplate(UiBuilder& ui, Transform* templates, const char* name) {
    GameObject* card = ui.Panel(templates, name, {kTop, {0, 0}, kCollectionCell}, palette::kWhite)
                           ->GetGameObject();
    card->GetComponent<Image>()->raycastTarget = false;
    return card;
}

// Builds a card that can be unlocked and upgraded. `Card` must have all the fields assigned below;
// the unit and tower buttons both fit. The unlock and upgrade faces are built side by side in the
// code but occupy the same place, and the component holds both so that it can choose between them.
template <class Card>
GameObject* BuyableCard(UiBuilder& ui, Transform* templates, const char* name) {
    GameObject* object = CollectionTemplate(ui, templates, name);
    Transform* t = object->GetTransform();
    auto* card = object->AddComponent<Card>();
    card->_icon = Face(ui, t, "Icon", kCardIcon, palette::kWhite);  // untinted model icon
    card->_name = Dark(ui.Label(t, "Name", "", kCardName));
    card->_description = Dark(ui.Label(t, "Description", "", kCardDescription));
    card->_descriptionLine = kDescriptionLine;
    Button* buy = ui.TextButton(t, "CollectionButton", "", kCardBuy, glm::vec4(0.0f));
    buy->GetComponent<Image>()->SetColor({0, 0, 0, 0.001f});  // a tap area, drawn by its faces
    // Switches off the child that TextButton made, since the faces carry their own words. This has
    // to run before the faces are added, while the first child can only be one that TextButton
    // created.
    buy->GetGameObject()->GetTransform()->Children()[0]->GetGameObject()->SetActive(false);
    card->_button = buy;
    Transform* face = buy->GetTransform();
    // Each face is centred on the button and has its full size, so either one covers it
    // completely. Faces take no taps, so the button under them still does.
    Image* unlock = Face(ui, face, "UnlockFace", {kCentre, {0, 0}, kCardBuy.size}, palette::kCoral);
    card->_unlockButton = unlock->GetGameObject();
    card->_unlockWordText = BuyWord(ui, unlock->GetTransform(), "UnlockWord", "UNLOCK");
    card->_unlockCostText = ui.Label(unlock->GetTransform(), "UnlockCost", "", kCardBuyText);
    Image* upgrade =
        Face(ui, face, "UpgradeFace", {kCentre, {0, 0}, kCardBuy.size}, palette::kTeal);
    card->_upgradeButton = upgrade->GetGameObject();
    card->_upgradeWordText = BuyWord(ui, upgrade->GetTransform(), "UpgradeWord", "UPGRADE");
    card->_upgradeCostText = ui.Label(upgrade->GetTransform(), "UpgradeCost", "", kCardBuyText);
    card->_upgradeGainText = Dark(ui.Label(t, "UpgradeGain", "", kCardGain));
    // The bar sits over the whole card, so its parts place themselves from the card's bottom.
    GameObject* bar = ui.Element(t, "UpgradeBar", {kCentre, {0, 0}, kCollectionCell});
    Image* fill = ui.Bar(bar->GetTransform(), "UpgradeFill", kCardBar, palette::kTeal);
    // ui.Bar returns the fill, while the bar's background image sits on the fill's parent, so it
    // is reached through there to keep it from taking taps.
    fill->GetTransform()->Parent()->GetGameObject()->GetComponent<Image>()->raycastTarget = false;
    card->_upgradefillImage = fill;
    card->_currentUpgradeText = Dark(ui.Label(bar->GetTransform(), "Progress", "", kCardProgress));
    card->_upgradeBar = bar;
    Image* lock = Face(ui, t, "Lock", kCardLock, palette::kShade);
    ui.Label(lock->GetTransform(), "LockText", "LOCKED", kCardLockText);
    card->_lockBlock = lock->GetGameObject();
    // Switched off only after everything is wired, so the template itself never appears as a card.
    object->SetActive(false);
    return object;
}

// A magic card has only an icon, a name and a description. Without a button, bar or lock it shares
// the base with BuyableCard but not the rest.
GameObject* MagicCard(UiBuilder& ui, Transform* templates) {
    GameObject* object = CollectionTemplate(ui, templates, "MagicCardTemplate");
    Transform* t = object->GetTransform();
    auto* card = object->AddComponent<MagicMenuButton>();
    card->_icon = Face(ui, t, "Icon", kCardIcon, palette::kWhite);  // the effect's own emblem
    card->_name = Dark(ui.Label(t, "Name", "", kCardName));
    card->_description = Dark(ui.Label(t, "Description", "", kCardDescription));
    card->_descriptionLine = kDescriptionLine;
    object->SetActive(false);
    return object;
}

// A section of the collection: its title and a grid of `count` cards, from `top` down.
GameObject* Section(UiBuilder& ui, Transform* content, const char* title, int count, float& top) {
    // The title is centred in its band, half the band's height below `top`. With `top` at 30 and a
    // band of 80 its centre is at -70, so it covers 30 to 110 and the grid starts at 110. The font
    // size is the band less 24, which is 56.
    ui.Label(content, std::string(title) + "Title", title,
             {kSectionTitleHeight - 24,
              {kTop, {0, -top - kSectionTitleHeight / 2}, {1000, kSectionTitleHeight}}});
    top += kSectionTitleHeight;
    GameObject* grid = ui.Element(content, std::string(title) + "Grid", {kTop, {0, 0}, {1040, 0}});
    auto* rect = grid->GetComponent<RectTransform>();
    // With the pivot on the top edge, the grid grows downwards from `top` when its height changes.
    // A centred pivot would push it up into the title.
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0, -top};
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->columns = kCollectionColumns;
    layout->cellSize = kCollectionCell;
    layout->spacing = kCollectionSpacing;
    // The width left over after the columns and the gaps between them is split evenly, which
    // centres the cards: (1040 - 2 * 510 - 1 * 15) / 2 = 2.5 on each side. Cells or spacing too
    // wide for 1040 would make this negative.
    const float side = (1040 - kCollectionColumns * kCollectionCell.x -
                        (kCollectionColumns - 1) * kCollectionSpacing.x) /
                       2;
    layout->padding = {side, side, kCollectionPad, kCollectionPad};
    layout->fitHeight = true;
    // The grid has no cards yet, so its height comes from the expected count. A count that differs
    // from the cards really added would misplace the sections below and give the scroll content
    // the wrong length.
    top += layout->HeightFor(count) + kSectionGap;
    return grid;
}

// Builds the part of a deck card that towers and units share. Unlike a collection card, the whole
// panel is the button, so its image keeps taking taps while the faces on it do not. `Card` must
// have the fields assigned here; AddDeckView adds the stats that differ.
template <class Card>
GameObject* DeckTemplate(UiBuilder& ui, Transform* templates, const char* name,
                         const glm::vec2& size) {
    Image* panel = ui.Panel(templates, name, {kTop, {0, 0}, size}, palette::kWhite);
    GameObject* object = panel->GetGameObject();
    object->AddComponent<Button>();
    Transform* t = object->GetTransform();
    auto* card = object->AddComponent<Card>();
    card->_selectedImage = Face(ui, t, "Selected", kDeckSelected, palette::kGold)->GetGameObject();
    card->_icon = Face(ui, t, "Icon", kDeckIcon, palette::kWhite);
    card->_name = Dark(ui.Label(t, "Name", "", kDeckName));
    card->_price = Dark(ui.Label(t, "Price", "", kDeckPrice));
    // The shade covers the full card, whose size differs between towers and units, so it uses
    // `size` and not a fixed place.
    Image* lock = Face(ui, t, "Lock", {kCentre, {0, 0}, size}, palette::kShade);
    ui.Label(lock->GetTransform(), "LockText", "LOCKED", kDeckLockText);
    card->_lockBlock = lock->GetGameObject();
    object->SetActive(false);
    return object;
}

GameObject* DeckGrid(UiBuilder& ui, Transform* panel, const char* name, const UiPlace& place,
                     int columns, const glm::vec2& cell) {
    GameObject* grid = ui.Element(panel, name, place);
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->columns = columns;
    layout->cellSize = cell;
    layout->spacing = kDeckSpacing;
    // Centres the columns as in Section, but within the given place. Five tower cells fill the
    // width exactly, (1040 - 5 * 200 - 4 * 10) / 2 = 0, while four unit cells leave (1040 - 4 *
    // 250 - 3 * 10) / 2 = 5 on each side.
    const float side = (place.size.x - static_cast<float>(columns) * cell.x -
                        static_cast<float>(columns - 1) * kDeckSpacing.x) /
                       2;
    layout->padding = {side, side, 0, 0};
    return grid;
}

}  // namespace

CollectionViews AddCollectionView(UiBuilder& ui, Transform* window, Transform* templates,
                                  const Content& content) {
    ui.Panel(window, "CollectionBackground", kBackground, palette::kPanel);
    Image* view = ui.Panel(window, "CollectionView", kCollectionView, palette::kShade);
    view->GetGameObject()->AddComponent<RectMask>();
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    GameObject* list =
        ui.Element(view->GetTransform(), "CollectionContent", {kTop, {0, 0}, {1040, 0}});
    auto* rect = list->GetComponent<RectTransform>();
    // Pinned by its top edge, so the height set below extends the list downwards.
    rect->pivot = {0.5f, 1.0f};
    scroll->content = rect;

    // Only units meant for the collection are counted, because this number sizes their section.
    // The rule must match the one used when the cards are made.
    const auto shown =
        std::count_if(content.Units.begin(), content.Units.end(),
                      [](const EnemyWaveParams& u) { return !u.IsNotNeedShowInCollection; });
    // Each Section call reads this height and moves it on, so the order of the three calls is the
    // order on screen.
    float top = kSectionGap;
    CollectionViews v;
    v.botRoot = Section(ui, list->GetTransform(), "UNITS", static_cast<int>(shown), top);
    v.towerRoot =
        Section(ui, list->GetTransform(), "TOWERS", static_cast<int>(content.Towers.size()), top);
    v.magicRoot =
        Section(ui, list->GetTransform(), "MAGIC", static_cast<int>(content.Magics.size()), top);
    // After the last section `top` is the height of the whole list, including the closing gap, and
    // becomes the length of the scroll content.
    rect->sizeDelta.y = top;
    v.botCard = BuyableCard<BotMenuButton>(ui, templates, "BotCardTemplate");
    v.towerCard = BuyableCard<TowerMenuButton>(ui, templates, "TowerCardTemplate");
    v.magicCard = MagicCard(ui, templates);
    return v;
}

DeckViews AddDeckView(UiBuilder& ui, Transform* window, Transform* templates,
                      const Content& content) {
    Transform* panel = ui.Panel(window, "DeckPanel", kDeckPanel, palette::kPanel)->GetTransform();
    DeckViews v;
    v.towersCounter = ui.Label(panel, "DeckTowersCounter", "", kDeckTowersCounter);
    v.towerRoot =
        DeckGrid(ui, panel, "DeckTowers", kDeckTowerGrid, kDeckTowerColumns, kDeckTowerCell);
    v.botsCounter = ui.Label(panel, "DeckBotsCounter", "", kDeckBotsCounter);
    v.botRoot = DeckGrid(ui, panel, "DeckBots", kDeckBotGrid, kDeckBotColumns, kDeckBotCell);

    v.towerCard =
        DeckTemplate<TowerEquipmentButton>(ui, templates, "DeckTowerTemplate", kDeckTowerCell);
    auto* tower = v.towerCard->GetComponent<TowerEquipmentButton>();
    // Only tower cards have a level, so it is added to the finished template here.
    tower->_level = Dark(ui.Label(v.towerCard->GetTransform(), "Level", "", kDeckStat));

    v.botCard = DeckTemplate<BotEquipmentButton>(ui, templates, "DeckBotTemplate", kDeckBotCell);
    auto* bot = v.botCard->GetComponent<BotEquipmentButton>();
    bot->_incomeMarkers = content.Battle.IncomeMarkers;
    Transform* t = v.botCard->GetTransform();
    bot->_count = Dark(ui.Label(t, "Count", "", kDeckCount));
    bot->_power = Dark(ui.Label(t, "Power", "", kDeckPower));
    // The markers stand in a row with left-anchored offsets of 20, 48 and 76. At 24 wide and a
    // pitch of 28, there is a gap of 4 between neighbours.
    for (int i = 0; i < 3; ++i) {
        const UiPlace marker{kTopLeft,
                             {kDeckIncome.offset.x + kDeckIncomePitch * static_cast<float>(i),
                              kDeckIncome.offset.y - 20},
                             kDeckIncome.size};
        bot->_passiveIncome.emplace_back(
            Face(ui, t, ("Income" + std::to_string(i)).c_str(), marker, palette::kGold)
                ->GetGameObject());
    }
    return v;
}

}  // namespace ps
