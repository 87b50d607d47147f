/*
 * Builds the battle's screens and hands out pointers to the parts that change during play. Most
 * helpers make panels and labels with empty texts and store them in a views struct or in a shower
 * component, which fills them later. AddBattleHud puts the strips and the hand on one canvas;
 * AddResultScreens adds two hidden modals, whose buttons BindResultButtons then ties to the game
 * loop. The floating text layer and the opponents' health bars work on templates held by the
 * SceneManager, so both look for what is already there before adding to it. Decorative images give
 * up raycasts so that presses reach the button or the field under them.
 */
#include "scenes/battle_hud.h"

#include <string>

#include "combat/health/health_display.h"
#include "combat/magic/magic_pulse.h"
#include "content/template_ids.h"
#include "match/dynamic_screen.h"
#include "match/floating_text.h"
#include "match/game_loop_manager.h"
#include "match/global_resource_manager.h"
#include "match/health.h"
#include "match/match_story.h"
#include "platform/core/engine.h"
#include "scenes/battle_layout.h"

namespace ps {

namespace {

using namespace battle_layout;

// Keeps the side's hue and replaces its alpha with 0.85, whatever alpha the palette colour had.
glm::vec4 StripColor(const glm::vec4& side) {
    return {side.r, side.g, side.b, kStripAlpha};
}

// The name and rank go out through `views`, while the base's health, level and bar go to a shower
// on the strip itself, which reads them from `base`. The base must therefore exist before the HUD
// is built.
void AddEnemyStrip(UiBuilder& ui, Transform* root, EnemyHealth* base, BattleMatchViews& views) {
    Transform* strip =
        ui.Panel(root, "EnemyStrip", kEnemyStrip, StripColor(palette::kCoral))->GetTransform();
    views.enemyName = ui.Label(strip, "EnemyName", "", kEnemyName);
    views.enemyRank = ui.Label(strip, "EnemyRank", "", kEnemyRank);
    auto* shower = strip->GetGameObject()->AddComponent<EnemyHealthShower>();
    shower->_health = ui.Label(strip, "EnemyHealthText", "", kEnemyHealthText);
    shower->_leveltext = ui.Label(strip, "EnemyLevelText", "", kEnemyLevelText);
    shower->_image = ui.Bar(strip, "EnemyHealthBar", kEnemyHealthBar, kBaseHealthFill);
    shower->_enemyHealth = base;
}

// Each text is a child of its panel, and `views` gets the panel's object, so the match can switch
// a panel and its text as one.
void AddCountdownAndBanner(UiBuilder& ui, Transform* root, BattleMatchViews& views) {
    Image* timer = ui.Panel(root, "Timer", kTimer, palette::kShade);
    views.timer = timer->GetGameObject();
    views.timerText = ui.Label(timer->GetTransform(), "TimerText", "", kTimerText);

    Image* vs = ui.Panel(root, "VS", kVs, palette::kShade);
    // It lies over the player's front row, which the first tower is built on.
    vs->raycastTarget = false;
    views.vs = vs->GetGameObject();
    ui.Label(vs->GetTransform(), "VSText", "VS", kVsText);
    ui.Label(vs->GetTransform(), "VSHint", "PLACE A TOWER TO START", kVsHint);
}

// A flare behind an element, hidden until magic changes what the element shows.
void AddPulse(UiBuilder& ui, Transform* at, const std::string& name, const UiPlace& place,
              GameObject& owner) {
    Image* ring = ui.Panel(at, name, place, palette::kWhite);
    ring->SetSprite("Panel");
    ring->raycastTarget = false;
    ring->GetGameObject()->SetActive(false);
    // The component sits on the owner and not on the ring, because the ring starts inactive and is
    // the thing to be switched on.
    owner.AddComponent<MagicPulse>()->_ring = ring;
}

// Takes the whole hud, since this one strip supplies views to the match, the economy and magic.
void AddPlayerStrip(UiBuilder& ui, Transform* root, PlayerHealth* base, BattleHud& hud) {
    Transform* strip =
        ui.Panel(root, "PlayerStrip", kPlayerStrip, StripColor(palette::kTeal))->GetTransform();
    auto* shower = strip->GetGameObject()->AddComponent<PlayerHealthShower>();
    shower->_health = ui.Label(strip, "PlayerHealthText", "", kPlayerHealthText);
    shower->_image = ui.Bar(strip, "PlayerHealthBar", kPlayerHealthBar, kBaseHealthFill);
    shower->_enemyHealth = base;
    hud.match.playerRank = ui.Label(strip, "PlayerRank", "", kPlayerRank);
    hud.economy.balance = ui.Label(strip, "Balance", "", kBalance);
    // An empty element with the income label's rect, there to carry the pulse. The label is made
    // after it as a later sibling, so the text lies over the flare.
    GameObject* cue = ui.Element(strip, "IncomeCue", kIncome.rect);
    AddPulse(ui, cue->GetTransform(), "IncomePulse", kIncomePulse, *cue);
    // AddPulse returns nothing, so the pulse is fetched back from the owner it was added to.
    hud.magic.incomePulse = cue->GetComponent<MagicPulse>();
    hud.economy.income = ui.Label(strip, "Income", "", kIncome);
    hud.economy.income->SetColor(palette::kGold);
}

// A tower card's face, named TowerCardN from the left; the towers give it its behaviour.
TowerCardViews AddTowerCard(UiBuilder& ui, Transform* root, int number) {
    const std::string n = "TowerCard" + std::to_string(number);
    // Numbers start at 1, so the centres fall at x = 116 and 328. Cards 200 wide at a step of 212
    // leave a gap of 12.
    const UiPlace place{
        kBottomLeft,
        {kFirstTowerCardX + kTowerCardStep * static_cast<float>(number - 1), kHandY},
        kTowerCardSize};
    TowerCardViews card;
    // A fully transparent panel the size of the card takes the presses for the Button; the visible
    // parts are its children.
    Image* hit = ui.Panel(root, n, place, {0.0f, 0.0f, 0.0f, 0.0f});
    Transform* at = hit->GetTransform();
    card.button = hit->GetGameObject()->AddComponent<Button>();
    // The flare comes before the frame and the face so that it lies behind them. At 236 by 306
    // against the frame's 220 by 290, it shows 8 units on each side.
    AddPulse(ui, at, n + "Pulse", kCardPulse, *hit->GetGameObject());
    card.frame = ui.Panel(at, n + "Frame", kCardFrame, palette::kGold)->GetGameObject();
    card.mainImage = ui.Panel(at, n + "Face", kCardFace, kCardFaceColor);
    card.icon = ui.Panel(at, n + "Icon", kCardIcon, palette::kWhite);
    card.noMoneyMask = ui.Panel(at, n + "Mask", kCardMask, palette::kShade)->GetGameObject();
    card.name = ui.Label(at, n + "Name", "", kCardName);
    card.starImage = ui.Panel(at, n + "Star", kCardStar, palette::kGold);
    card.starImage->SetSprite("Circle");
    card.level = ui.Label(card.starImage->GetTransform(), n + "Level", "", kCardLevel);
    card.cost = ui.Label(at, n + "Cost", "", kCardCost);
    // With raycasts off, a press anywhere on the card lands on the transparent panel that holds
    // the Button. The star keeps the circle set above, and the icon's sprite is left for the
    // towers to choose.
    for (Image* image : {card.frame->GetComponent<Image>(), card.mainImage, card.icon,
                         card.noMoneyMask->GetComponent<Image>(), card.starImage}) {
        image->raycastTarget = false;
        if (image != card.icon && image != card.starImage) image->SetSprite("Panel");
    }
    return card;
}

// Cards are added from the left, so cards[0] is TowerCard1.
void AddTowerHand(UiBuilder& ui, Transform* root, TowerHandViews& hand) {
    for (int number = 1; number <= kTowerCards; ++number)
        hand.cards.push_back(AddTowerCard(ui, root, number));
    // Both states use the same sprite, so it is the colours below that differ between a card the
    // player can pay for and one they cannot.
    hand.defaultSprite = "Panel";
    hand.noMoneySprite = "Panel";
    hand.defaultColor = palette::kGold;
    hand.noMoneyColor = kCardNoMoneyStar;
}

// Returns the badge's transform, the parent of its text, so the caller holds the group as a whole;
// the label itself comes back through `text`.
Transform* AddBadge(UiBuilder& ui, Transform* card, const std::string& name, const UiPlace& place,
                    const UiLabel& label, const glm::vec4& color, Text*& text) {
    Image* badge = ui.Panel(card, name, place, color);
    badge->SetSprite("Circle");
    badge->raycastTarget = false;
    text = ui.Label(badge->GetTransform(), name + "Text", "", label);
    return badge->GetTransform();
}

// A unit card's face, named UnitCardN from the left; the units give it its behaviour.
UnitCardViews AddUnitCard(UiBuilder& ui, Transform* root, int number) {
    const std::string n = "UnitCard" + std::to_string(number);
    // The centres fall at x = 540 and 752, which carries on the tower cards' step of 212 and
    // leaves 964 for the magic card.
    const UiPlace place{kBottomLeft,
                        {kFirstUnitCardX + kUnitCardStep * static_cast<float>(number - 1), kHandY},
                        kTowerCardSize};
    UnitCardViews card;
    Image* hit = ui.Panel(root, n, place, {0.0f, 0.0f, 0.0f, 0.0f});
    Transform* at = hit->GetTransform();
    card.button = hit->GetGameObject()->AddComponent<Button>();
    // A unit card has no frame, so the flare shows 18 units at each side of the 200 wide face.
    AddPulse(ui, at, n + "Pulse", kCardPulse, *hit->GetGameObject());
    card.mainImage = ui.Panel(at, n + "Face", kCardFace, kCardFaceColor);
    card.icon = ui.Panel(at, n + "Icon", kCardIcon, palette::kWhite);
    card.noMoneyMask = ui.Panel(at, n + "Mask", kCardMask, palette::kShade)->GetGameObject();
    card.name = ui.Label(at, n + "Name", "", kCardName);
    card.cost = ui.Label(at, n + "Cost", "", kCardCost);
    card.countGroup =
        AddBadge(ui, at, n + "Count", kUnitCount, kUnitCountText, kUnitCountColor, card.count);
    card.powerGroup =
        AddBadge(ui, at, n + "Power", kUnitPower, kUnitPowerText, kUnitPowerColor, card.power);
    // One, two or three gold dots: the more dots, the more income the card brings.
    for (int mark = 0; mark < 3; ++mark) {
        // The three groups share one place and are alternatives: income[0] holds one dot,
        // income[1] two and income[2] three. They all start hidden, and showing more than one
        // would lay their dots over each other.
        GameObject* group = ui.Panel(at, n + "Income" + std::to_string(mark + 1),
                                     {kTop, {0, kIncomeDotsY}, {96, 24}}, {0, 0, 0, 0})
                                ->GetGameObject();
        for (int dot = 0; dot <= mark; ++dot) {
            // Centres the row on the group: one dot sits at 0, two at -12 and 12, three at -24, 0
            // and 24.
            const float x =
                (static_cast<float>(dot) - 0.5f * static_cast<float>(mark)) * kIncomeDotStep;
            Image* image = ui.Panel(group->GetTransform(), n + "Dot", {kCentre, {x, 0}, kIncomeDot},
                                    palette::kGold);
            image->SetSprite("Circle");
            image->raycastTarget = false;
        }
        group->GetComponent<Image>()->raycastTarget = false;
        group->SetActive(false);
        card.income[mark] = group;
    }
    // The badges and the dots have already given up their raycasts where they were made, so the
    // remaining images are handled here.
    for (Image* image : {card.mainImage, card.icon, card.noMoneyMask->GetComponent<Image>()}) {
        image->raycastTarget = false;
        if (image != card.icon) image->SetSprite("Panel");
    }
    return card;
}

void AddUnitHand(UiBuilder& ui, Transform* root, UnitHandViews& hand) {
    for (int number = 1; number <= kUnitCards; ++number)
        hand.cards.push_back(AddUnitCard(ui, root, number));
    // Unlike the tower hand, this one gets sprites but no colours.
    hand.defaultSprite = "Panel";
    hand.noMoneySprite = "Panel";
}

// The magic card's face, named MagicCard; magic gives it its behaviour.
MagicCardViews AddMagicCard(UiBuilder& ui, Transform* root) {
    const std::string n = "MagicCard";
    MagicCardViews card;
    Image* hit = ui.Panel(root, n, {kBottomLeft, {kMagicCardX, kHandY}, kTowerCardSize},
                          {0.0f, 0.0f, 0.0f, 0.0f});
    Transform* at = hit->GetTransform();
    card.button = hit->GetGameObject()->AddComponent<Button>();
    card.background = ui.Panel(at, n + "Face", kCardFace, kMagicFace);
    card.icon = ui.Panel(at, n + "Icon", kMagicIcon, palette::kWhite);
    // Made after the icon so that the fan lies over it. It is drawn as a sector of a circle, and a
    // fill amount of 0 shows nothing until a cool-down begins.
    card.timerFill = ui.Panel(at, n + "Fill", kMagicFan, kMagicFanColor);
    card.timerFill->SetSprite("Circle");
    card.timerFill->fillMethod = FillMethod::Radial360;
    card.timerFill->fillAmount = 0.0f;
    Image* mask = ui.Panel(at, n + "NotAvailable", kCardMask, palette::kShade);
    mask->SetSprite("Panel");
    card.notAvailable = mask->GetGameObject();
    card.timerText = ui.Label(at, n + "Timer", "", kMagicTimer);
    card.name = ui.Label(at, n + "Name", "", kMagicName);
    card.cost = ui.Label(at, n + "Cost", "", kMagicCost);
    card.background->SetSprite("Panel");
    for (Image* image : {card.background, card.icon, card.timerFill, mask})
        image->raycastTarget = false;
    // Parented to the HUD's root and not to the card, because its place is measured from the
    // screen's bottom right corner. It starts hidden, as does the banner below.
    card.description = ui.Label(root, n + "Description", "", kMagicDescription);
    card.description->GetGameObject()->SetActive(false);

    Image* banner = ui.Panel(root, "MagicBanner", kMagicBanner, palette::kShade);
    banner->SetSprite("Panel");
    banner->raycastTarget = false;
    Transform* b = banner->GetTransform();
    card.banner = banner->GetGameObject();
    card.bannerIcon = ui.Panel(b, "MagicBannerIcon", kMagicBannerIcon, palette::kWhite);
    card.bannerIcon->raycastTarget = false;
    card.bannerSide = ui.Label(b, "MagicBannerSide", "", kMagicBannerSide);
    card.bannerName = ui.Label(b, "MagicBannerName", "", kMagicBannerName);
    banner->GetGameObject()->SetActive(false);
    return card;
}

// What AddResultScreen hands back: AddResultScreens passes the screen and the reward on to the
// match's views and the two buttons to ResultButtons. The pointers own nothing.
struct ResultScreen {
    GameObject* screen;
    Text* reward;
    Button* menu;
    Button* again;
};

// Dark text on the card's light face.
Text* Ink(Text* label) {
    // The same label is returned so that the call can wrap ui.Label in one expression.
    label->SetColor(palette::kInk);
    label->outlineWidth = 0.0f;
    return label;
}

// The match's story on a result card: why it ended, the castles' health chart and each side's
// damage by card, filled by MatchStoryShower when the screen shows.
void AddStory(UiBuilder& ui, Transform* card, const std::string& n, bool won) {
    // `won` tells the shower which outcome its card stands for, as both result screens carry one.
    // The prefix `n` keeps the element names of the two screens apart.
    auto* story = card->GetGameObject()->AddComponent<MatchStoryShower>();
    story->_won = won;
    story->_reason = Ink(ui.Label(card, n + "Reason", "", kResultReason));
    Ink(ui.Label(card, n + "ChartCaption", "CASTLE HEALTH OVER THE MATCH", kChartCaption));
    // Made before the chart so that it lies behind it, with a margin of 20 at the sides and 15
    // above and below. The chart is an empty element for the shower to draw in.
    ui.Panel(card, n + "ChartBack", kChartBack, kChartBackColor)->raycastTarget = false;
    story->_chart = ui.Element(card, n + "Chart", kChart);
    // The legend tells the sides apart by shape, a circle and a square, as well as by colour.
    ui.Label(card, n + "ChartPlayer", "\u25CF YOU", kChartPlayer)->SetColor(palette::kTeal);
    ui.Label(card, n + "ChartEnemy", "\u25A0 OPPONENT", kChartEnemy)->SetColor(palette::kCoral);
    Ink(ui.Label(card, n + "PlayerDamageCaption", "YOUR CARDS' DAMAGE", kPlayerDamageCaption));
    Ink(ui.Label(card, n + "EnemyDamageCaption", "OPPONENT'S DAMAGE", kEnemyDamageCaption));
    story->_playerDamage = Ink(ui.Label(card, n + "PlayerDamage", "", kPlayerDamage));
    story->_enemyDamage = Ink(ui.Label(card, n + "EnemyDamage", "", kEnemyDamage));
    // Top alignment keeps a short list right under its caption instead of in the middle of its
    // rect.
    story->_playerDamage->alignment = TextAlignment::Top;
    story->_enemyDamage->alignment = TextAlignment::Top;
    // At one line a card, four cards in a rect 180 high leave 45 a line for a font of 36.
    story->_cardsListed = kDamageCardsListed;
}

// `again` names what the second button does: the next level after a win, the same one after a
// loss.
ResultScreen AddResultScreen(UiBuilder& ui, const char* name, const char* title, bool won,
                             const char* again, const glm::vec4& accent) {
    const auto [screen, cardImage] = ui.Modal(name, kResultOrder, "", kResultCard);
    Transform* card = cardImage->GetTransform();
    ui.Label(card, "Title", title, kResultTitle)->SetColor(accent);
    // A std::string, because the names below are joined with +, which two C strings do not allow.
    const std::string n = name;
    AddStory(ui, card, n, won);
    Ink(ui.Label(card, "RewardCaption", "REWARD", kRewardCaption));
    Text* reward = ui.Label(card, n + "Reward", "", kReward);
    reward->SetColor(palette::kGold);
    Ink(ui.Label(card, n + "BankCaption", "IN THE BANK", kBankCaption));
    Text* total = Ink(ui.Label(card, n + "Total", "", kRewardTotal));
    // The shower sits on the label it writes to, so the bank's total needs no place in
    // ResultScreen.
    total->GetGameObject()->AddComponent<GlobalResourceShower>()->_resourceText = total;
    Button* menu = ui.TextButton(card, n + "MenuButton", "MENU", kMenuButton, palette::kMuted);
    // The line below relies on TextButton making the caption the button's first child, with a Text
    // on it; a change there must be matched here.
    Button* replay = ui.TextButton(card, n + "AgainButton", again, kAgainButton, palette::kTeal);
    // The longer caption shrinks to its button.
    replay->GetTransform()->Children()[0]->GetGameObject()->GetComponent<Text>()->bestFit = true;
    screen->SetActive(false);
    return {screen, reward, menu, replay};
}

GameObject* FloatingTextTemplate(SceneManager& scenes, const char* name, const glm::vec4& color,
                                 float fontSize) {
    // Templates outlive the scene, so a later battle finds the one made earlier. In that case
    // `color` and `fontSize` are not applied: a template's look is fixed when it is first made.
    if (GameObject* existing = scenes.Templates().Find(name)) return existing;
    GameObject* t = scenes.CreateTemplate(name);
    t->AddComponent<RectTransform>()->SetSizeDelta(kFloatingTextSize);
    auto* label = t->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->outlineColor = palette::kInk;
    label->outlineWidth = kFloatingOutline;
    t->AddComponent<FloatingText>()->_text = label;
    return t;
}

}  // namespace

// Fills every view but those of the result screens, which AddResultScreens adds to the same
// BattleMatchViews afterwards. Both bases must already be set up in `bases`, as the strips'
// showers keep pointers to them.
BattleHud AddBattleHud(UiBuilder& ui, const BattleBases& bases) {
    BattleHud hud;
    Transform* root = ui.Canvas("HUD", kHudOrder)->GetTransform();
    AddEnemyStrip(ui, root, bases.enemy, hud.match);
    AddCountdownAndBanner(ui, root, hud.match);
    AddPlayerStrip(ui, root, bases.player, hud);
    AddTowerHand(ui, root, hud.towers);
    AddUnitHand(ui, root, hud.units);
    // AddMagicCard returns a fresh MagicCardViews, and assigning it overwrites the income pulse
    // that AddPlayerStrip stored in hud.magic. The pulse is saved here and put back afterwards;
    // without this, magic would lose the flare behind the income.
    MagicPulse* incomePulse = hud.magic.incomePulse;
    hud.magic = AddMagicCard(ui, root);
    hud.magic.incomePulse = incomePulse;
    return hud;
}

ResultButtons AddResultScreens(UiBuilder& ui, BattleMatchViews& views) {
    const ResultScreen win =
        AddResultScreen(ui, "WinScreen", "VICTORY", true, "NEXT LEVEL", palette::kTeal);
    const ResultScreen lose =
        AddResultScreen(ui, "LoseScreen", "DEFEAT", false, "TRY AGAIN", palette::kCoral);
    views.winScreen = win.screen;
    views.winReward = win.reward;
    views.loseScreen = lose.screen;
    views.loseReward = lose.reward;
    // In both arrays index 0 belongs to the win screen and index 1 to the lose screen.
    return {{win.menu, lose.menu}, {win.again, lose.again}};
}

// NEXT LEVEL and TRY AGAIN both call ReloadScene, so the choice of level is not made by the
// button. The listeners refer to `loop`, which must live as long as the buttons can be pressed.
void BindResultButtons(const ResultButtons& buttons, GameLoopManager& loop) {
    for (Button* menu : buttons.menu)
        menu->AddListener(&loop, &GameLoopManager::LoadMenu);
    for (Button* again : buttons.again)
        again->AddListener(&loop, &GameLoopManager::ReloadScene);
}

void AddFloatingTextLayer(UiBuilder& ui) {
    // Order 5 puts the numbers above the HUD at 0 and below the result screens at 10.
    GameObject* canvas = ui.Canvas("DynamicScreen", kFloatingOrder);
    auto* screen = canvas->AddComponent<DynamicScreen>();
    // The canvas itself is the parent for the numbers that are spawned.
    screen->_spawnRoot = canvas->GetTransform();
    SceneManager& scenes = ui.GetScene().GetEngine().Scenes();
    screen->_textTemplate =
        FloatingTextTemplate(scenes, "FloatingText", palette::kWhite, kFloatingTextFont);
    screen->_goldTextTemplate =
        FloatingTextTemplate(scenes, "GoldFloatingText", palette::kGold, kGoldFloatingTextFont);
    screen->_numbersKept = kFloatingNumbersKept;
    screen->_goldNumbersKept = kGoldFloatingNumbersKept;
    // On this canvas the hand is drawn over the HUD it points at. Without raycasts, it lets the
    // press through to the card beneath.
    Image* hand = ui.Panel(canvas->GetTransform(), "TutorHand", kTutorHand, palette::kWhite);
    hand->raycastTarget = false;
    hand->GetGameObject()->SetActive(false);
    screen->_tutorHand = hand->GetGameObject();
}

// Works on the templates and not on live objects, so opponents made from them afterwards come with
// a bar. It must run once the templates exist, as an id that is not found is passed over.
void AddOpponentHealthBars(SceneManager& scenes) {
    for (const TemplateInfo& info : GameTemplates()) {
        const bool tower = info.Kind == TemplateKind::EnemyTower;
        if (!tower && info.Kind != TemplateKind::EnemyUnit) continue;
        GameObject* root = scenes.Templates().Find(info.Id);
        auto* health = root ? root->GetComponent<EnemyHealth>() : nullptr;
        // A missing template leaves `health` null, and that test comes first, so `root` is not
        // null when it is used. The second test keeps a later battle from adding another bar to
        // the same template.
        if (!health || root->GetComponent<EnemyHealthBar>()) continue;
        AddEnemyHealthBar(*root, *health, tower ? kTowerHealthBarHeight : kUnitHealthBarHeight);
    }
}

}  // namespace ps
