/*
 * Assembles the menu: the stage with its characters, one canvas holding three windows, a header
 * and a row of window buttons, and a separate canvas for the opponent search. The views are built
 * first and collected in local variables; the managers are added afterwards and given those views,
 * so a manager never has to be wired before its widgets exist. Each window and each bottom button
 * carries a MenuWindowType, which is what ties a button to the window it opens. The battle button
 * leads to the search screen through GameStartManager.
 */
#include "scenes/game_scenes.h"

#include <cmath>

#include "content/content.h"
#include "content/models/model_icons.h"
#include "match/enter_point.h"
#include "match/match_setup.h"
#include "menu/decor.h"
#include "menu/menu_setup.h"
#include "menu/menu_windows.h"
#include "platform/log/log.h"
#include "platform/ui/layout.h"
#include "scenes/menu_cards.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_rank.h"
#include "scenes/menu_stage.h"
#include "scenes/tutorial_layers.h"

namespace ps {

namespace {

using namespace menu_layout;

// The opponent-search screen over the menu, hidden until a battle is asked for.
GameObject* AddSearchScreen(UiBuilder& ui) {
    // Its canvas order is 10 against the menu's 0, which puts it above the windows, the header and
    // the bottom row.
    GameObject* search = ui.Canvas("SearchScreen", kSearchOrder);
    ui.Panel(search->GetTransform(), "Shade", kBackground, palette::kShade);
    auto* spinner = search->AddComponent<SearchSpinner>();
    spinner->_text = "LOOKING FOR AN OPPONENT";
    spinner->_caption = ui.Label(search->GetTransform(), "SearchText", spinner->_text, kSearchText);
    spinner->_caption->alignment = TextAlignment::Left;
    for (int i = 0; i < kSearchDots; ++i) {
        // Sine for x and cosine for y start the ring at the top and run clockwise. Dot 0 has angle
        // 0 and lands at (0, -160 + 110) = (0, -50); each further dot is 36 degrees on. The dots
        // are stored in that order, so index order is also the order round the ring.
        const float a = glm::radians(360.0f * static_cast<float>(i) / kSearchDots);
        const glm::vec2 at =
            kSearchRing.offset + kSearchRingRadius * glm::vec2(std::sin(a), std::cos(a));
        Image* dot = ui.Panel(search->GetTransform(), "SearchDot", {kCentre, at, kSearchRing.size},
                              palette::kGold);
        dot->SetSprite("Circle");
        dot->raycastTarget = false;
        spinner->_dots.emplace_back(dot);
    }
    search->SetActive(false);
    return search;
}

// Makes an empty window that fills `root` and tags it with its type. The caller puts the contents
// in.
MenuWindow* AddWindow(UiBuilder& ui, Transform* root, MenuWindowType type) {
    GameObject* window = ui.Fill(root, std::string(MenuWindowTypeName(type)) + "Window");
    auto* tag = window->AddComponent<MenuWindow>();
    tag->_menuType = type;
    return tag;
}

// The buttons in their order from left to right. `fight` points to one of the entries in
// `buttons`, not to an extra button, and is kept apart because the window controller is given it
// separately.
struct BottomRow {
    std::vector<BottomUIButton*> buttons;
    BottomUIButton* fight = nullptr;
};

// `icon` names a card icon from the atlas (drawn from the models), or is empty for none.
BottomUIButton* AddBottomButton(UiBuilder& ui, Transform* row, MenuWindowType type,
                                const char* caption, const glm::vec4& color,
                                const std::string& icon) {
    const std::string name = std::string("MenuButton") + MenuWindowTypeName(type);
    // The size has no width, so the button depends on the row's layout group to get one. The
    // layout element added below is stored in the button so that it can change its share.
    Image* face = ui.Panel(row, name, {kBottom, {0, 0}, kBottomButtonSize}, color);
    face->GetGameObject()->AddComponent<Button>();
    auto* button = face->GetGameObject()->AddComponent<BottomUIButton>();
    button->_windowType = type;
    button->_image = face;
    button->_layoutElement = face->GetGameObject()->AddComponent<LayoutElement>();
    Text* text = ui.Label(face->GetTransform(), name + "Caption", caption, kBottomCaption);
    button->_text = text->GetGameObject();
    Image* iconImage = ui.Panel(face->GetTransform(), name + "Icon", kBottomIcon, palette::kWhite);
    iconImage->raycastTarget = false;
    if (!icon.empty()) iconImage->SetSprite(icon);
    button->_icon = iconImage;
    button->_activeSize = kIconActiveScale;
    button->_activePos = kIconActivePos;
    // The face is created in its active colour; the button keeps both colours to switch between
    // them.
    button->_activeColor = color;
    button->_defaultColor = kBottomDefaultColor;
    return button;
}

// The row's pictures are the game's own characters: a food for the collection, the first tower
// for the fight, another food for the deck.
std::string IconOf(const Content& content, bool tower, std::size_t index) {
    // An index past the end of the list gives an empty name, and AddBottomButton then leaves the
    // icon without a sprite, so short content lists do not break the row.
    if (tower) return index < content.Towers.size() ? content.Towers[index].Icon : std::string();
    return index < content.Units.size() ? content.Units[index].Icon : std::string();
}

BottomRow AddBottomRow(UiBuilder& ui, Transform* root, const Content& content) {
    Image* bar = ui.Panel(root, "BottomRow", kBottomRow, palette::kInk);
    auto* layout = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    // Shared equally, the row would give each of its three buttons (1080 - 2 * 12 - 2 * 12) / 3 =
    // 344. The vertical padding of 10 above and below leaves 180 of the row's 200, the height of a
    // button.
    layout->childForceExpandWidth = true;
    layout->spacing = kBottomRowSpacing;
    layout->padding = {kBottomRowSpacing, kBottomRowSpacing, 10, 10};
    Transform* row = bar->GetTransform();
    BottomRow r;
    r.buttons.push_back(AddBottomButton(ui, row, MenuWindowType::Card, "CARDS", palette::kTeal,
                                        IconOf(content, false, 2)));
    r.fight = AddBottomButton(ui, row, MenuWindowType::Fight, "FIGHT", palette::kCoral,
                              IconOf(content, true, 0));
    r.buttons.push_back(r.fight);
    r.buttons.push_back(AddBottomButton(ui, row, MenuWindowType::Heroes, "DECK", palette::kTeal,
                                        IconOf(content, false, 0)));
    return r;
}

// The Fight window: the rank card and the battle button on the menu's background.
Button* FillFightWindow(UiBuilder& ui, Transform* window, RankController*& rank,
                        const Content& content) {
    ui.Panel(window, "Background", kBackground, palette::kPanel);
    rank = AddRankCard(ui, window, content.Levels);
    return ui.TextButton(window, "BattleButton", "BATTLE", kBattleButton, palette::kCoral);
}

}  // namespace

void BuildMenuScene(Scene& scene, Content& content) {
    AddAnalytics(scene);
    // The cards show the icons the battle's hand uses, drawn once from the models.
    models::AddCardIcons(scene.GetEngine(), content);
    // The characters are made with the stage, before the deck that shows them; the pointer is kept
    // and put into the deck's views further down.
    MenuCharacters* characters = AddMenuStage(scene, content);
    UiBuilder ui(scene);
    Transform* root = ui.Canvas("MenuUI", kMenuOrder)->GetTransform();
    // Card templates wait here, never shown: copies are made of them.
    GameObject* templates = scene.CreateObject("CardTemplates", root);
    // With the holder inactive, nothing under it shows, whatever state a single template is in.
    templates->SetActive(false);

    MenuWindow* fight = AddWindow(ui, root, MenuWindowType::Fight);
    RankController* rank = nullptr;
    Button* battle = FillFightWindow(ui, fight->GetTransform(), rank, content);
    MenuWindow* cards = AddWindow(ui, root, MenuWindowType::Card);
    ui.Label(cards->GetTransform(), "CollectionTitle", "COLLECTION", kWindowTitle);
    const CollectionViews collection =
        AddCollectionView(ui, cards->GetTransform(), templates->GetTransform(), content);
    MenuWindow* heroes = AddWindow(ui, root, MenuWindowType::Heroes);
    DeckViews deck = AddDeckView(ui, heroes->GetTransform(), templates->GetTransform(), content);
    // AddDeckView knows nothing of the stage, so this field is filled here, before AddEquipment
    // receives the views.
    deck.characters = characters;

    Transform* header = ui.Panel(root, "Header", kHeader, palette::kTeal)->GetTransform();
    Text* balance = ui.Label(header, "GlobalBalance", "", kGlobalBalance);
    balance->SetColor(palette::kGold);
    Text* playerRank = ui.Label(header, "PlayerRank", "", kPlayerRank);
    const BottomRow row = AddBottomRow(ui, root, content);
    GameObject* search = AddSearchScreen(ui);
    AddMenuTutorial(ui, content);

    GameObject& managers = *scene.CreateObject("Managers");
    auto* start = managers.AddComponent<GameStartManager>();
    start->_searchScreen = search;
    // The search screen is assigned before the listener is added, so a tap cannot reach the
    // manager without it.
    battle->AddListener(start, &GameStartManager::ShowSearchScreen);
    // `rank` was set by FillFightWindow above; this call must stay after it, or it would pass
    // null.
    AddMenuLevels(managers, content, rank, playerRank, balance);
    AddEquipment(managers, content, deck);
    AddCollection(managers, content, collection);
    // The buttons come as Card, Fight, Heroes and the windows as Fight, Card, Heroes, so the two
    // lists must be matched by window type and not by position.
    MenuUIWindowsController* windows =
        AddMenuWindows(managers, row.buttons, {fight, cards, heroes}, row.fight);
    windows->_active = "Panel";
    windows->_default = "Panel";
    // A button whose type has no window is reported by name, and the scene is still built. Adding
    // a button to the row therefore also means adding its window to the list above.
    for (const std::string& name : ButtonsWithoutWindow(*windows))
        Log::Error("Menu button '{}' has no window to open", name);
}

}  // namespace ps
