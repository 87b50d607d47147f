/*
 * Builds the battle's and the menu's tutorial layers and wires each into its manager. Both follow
 * one pattern: a hidden canvas gets a shade and one text screen per step, then the scene's own
 * controls get drawing layers that rest below that canvas until a step lifts them above it. The
 * builders change no steps themselves; they fill the manager's fields, which must be complete
 * before the scene wakes. The controls are looked up by name, so they have to exist already, and
 * one that is not found is left out.
 */
#include "scenes/tutorial_layers.h"

#include <array>
#include <memory>
#include <string>

#include "combat/magic/magic_cards.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "content/content.h"
#include "match/dynamic_screen.h"
#include "menu/menu_tutorial_link.h"
#include "platform/anim/animator.h"
#include "platform/core/numbered.h"
#include "platform/ui/canvas.h"
#include "scenes/tutorial_layout.h"
#include "tutorial/menu_tutorial_manager.h"
#include "tutorial/tutorial_manager.h"

namespace ps {

namespace {

using namespace tutorial_layout;

// The pointers must not be null: AddScreen turns them into strings and reads the first character
// of `hint`.
struct ScreenText {
    const char* title;
    const char* text;
    const char* hint;
};

// Row i belongs to step i + 1. The array's size comes from the manager, so a surplus row does not
// compile, but a missing one does and leaves null pointers that AddScreen would read. Add a row
// whenever kSteps grows.
constexpr std::array<ScreenText, TutorialManager::kSteps> kBattleScreens{{
    {"WELCOME TO THE COUNTER!", "THE ENEMY'S FOODS MARCH AT YOUR BASE", "TAP TO GO ON"},
    {"BUILD, SEND AND CAST", "TOWERS SHOOT, UNITS ATTACK, MAGIC HELPS", "TAP TO GO ON"},
    {"PICK A TOWER", "TAP A TOWER CARD IN YOUR HAND", ""},
    {"BUILD IT", "TAP A GLOWING CELL: THE MATCH STARTS", ""},
    {"SEND A UNIT", "TAP A UNIT CARD: IT WALKS TO THE ENEMY", ""},
    {"MERGE", "TAP THE TOWER CARD, THEN YOUR TOWER", ""},
    {"CAST MAGIC", "YOUR MAGIC IS READY: TAP IT", ""},
}};

// The order must match the step numbers in MenuTutorialManager, which shows screen `number - 1`:
// step 2 shows row 1, the unlock.
constexpr std::array<ScreenText, MenuTutorialManager::kSteps> kMenuScreens{{
    {"NEW CARDS", "OPEN THE CARDS", ""},
    {"UNLOCK CHEESE", "TAP CHEESE'S PRICE TO UNLOCK IT", ""},
    {"YOUR DECK", "OPEN THE DECK", ""},
    {"TAKE CHEESE ALONG", "TAP CHEESE TO PUT IT IN YOUR DECK", ""},
    {"BACK TO THE FIGHT", "OPEN THE FIGHT", ""},
    {"READY!", "TAP BATTLE", ""},
}};

GameObject* AddScreen(UiBuilder& ui, Transform* layer, const std::string& name,
                      const UiPlace& place, const ScreenText& text) {
    Image* card = ui.Panel(layer, name, place, palette::kPanel);
    card->SetSprite("Panel");
    // The card lets taps pass to what lies beneath it, so the text does not block the step.
    card->raycastTarget = false;
    Transform* t = card->GetTransform();
    Text* title = ui.Label(t, name + "Title", text.title, kScreenTitle);
    title->SetColor(palette::kInk);
    Text* body = ui.Label(t, name + "Text", text.text, kScreenText);
    body->SetColor(palette::kInk);
    // The hint is optional. On the 300-high battle card it spans -130 to -80 from the centre,
    // clear of the text, which ends at -40. On the 260-high menu card the two would touch at -60.
    if (text.hint[0] != '\0') {
        Text* hint = ui.Label(t, name + "Hint", text.hint, kScreenHint);
        hint->SetColor(palette::kTeal);
    }
    // Screens start hidden, and the manager shows the one its current step needs.
    card->GetGameObject()->SetActive(false);
    return card->GetGameObject();
}

// A full-screen shade that also takes every tap nothing raised above it takes.
GameObject* AddShade(UiBuilder& ui, Transform* layer) {
    Image* shade = ui.Panel(layer, "TutorBlackBg", {kCentre, {0, 0}, Canvas::kReferenceResolution},
                            palette::kShade);
    return shade->GetGameObject();
}

// The hand's press, looping; the delayed one half a beat later.
std::shared_ptr<const AnimatorController> HandController() {
    // Builds one press beginning at `start`, which may be at most half a period, or the keys would
    // run past the clip's end. With a period of 1 and start 0.5, the curve leaves 0 at 0.5, peaks
    // at 0.75 and is back at 0 at 1.0.
    auto press = [](float start) {
        AnimationCurve curve({{0.0f, 0.0f},
                              {start, 0.0f},
                              {start + 0.25f * kHandPeriod, 1.0f},
                              {start + 0.5f * kHandPeriod, 0.0f},
                              {kHandPeriod, 0.0f}});
        AnimationClip clip;
        clip.length = kHandPeriod;
        // The amount is -18 / 100 = -0.18 on each axis, weighted by the curve, so the hand is
        // smallest at the peak.
        clip.AddTrack("", TrackProperty::Scale, glm::vec3(-kHandPress / 100.0f), curve);
        return clip;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", AnimationClip::Still(kHandPeriod));
    controller->AddState("TutorHandClickAlpha", press(0.0f));
    // Both presses last one full period, so two hands started together keep alternating, with
    // peaks at 0.25 and 0.75.
    controller->AddState("TutorHandClickAlphaDelay", press(0.5f * kHandPeriod));
    return controller;
}

// The pointing hand, drawn from panels: its element's centre is the fingertip.
GameObject* AddHand(UiBuilder& ui, Transform* parent, const std::string& name) {
    GameObject* hand = ui.Element(parent, name, kHand);
    Transform* t = hand->GetTransform();
    auto part = [&](const char* part, const UiPlace& place, const glm::vec4& color, float grow) {
        // `grow` is added to width and height alike while the centre stays put. An outline of 6
        // therefore needs 12: the 40 by 40 tip becomes 52 by 52, showing 6 on each side.
        Image* image =
            ui.Panel(t, name + part, {place.anchor, place.offset, place.size + grow}, color);
        // The shape is chosen by the part name's first letter, so another part beginning with T
        // would be round too.
        image->SetSprite(part[0] == 'T' ? "Circle" : "Panel");
        // The hand lies over the control it points at and must not catch the tap meant for it.
        image->raycastTarget = false;
    };
    // All ink parts come before all white ones. Outlining part by part would leave ink lines
    // across the joints, where the palm, finger and tip overlap.
    for (const auto& [color, grow] :
         {std::pair{palette::kInk, 2.0f * kHandOutline}, std::pair{palette::kWhite, 0.0f}}) {
        part("Palm", kHandPalm, color, grow);
        part("Finger", kHandFinger, color, grow);
        part("Tip", kHandTip, color, grow);
    }
    auto* animator = hand->AddComponent<Animator>();
    animator->SetController(HandController());
    // Runs on unscaled time, so the hand keeps tapping even when game time is slowed or stopped.
    animator->_updateMode = AnimatorUpdateMode::UnscaledTime;
    return hand;
}

// A control's own drawing layer, resting at `order` until a step raises it.
Canvas* LayerOf(GameObject* control, int order) {
    if (!control) return nullptr;
    // A control that already has a canvas keeps it, so asking twice yields the same layer. Its
    // order is reset to `order` in both cases.
    Canvas* layer = control->GetComponent<Canvas>();
    if (!layer) layer = control->AddComponent<Canvas>();
    layer->SetSortingOrder(order);
    return layer;
}

}  // namespace

void AddBattleTutorial(UiBuilder& ui, GameObject& managers) {
    Scene& scene = ui.GetScene();
    GameObject* layer = ui.Canvas("TutorCanvas", kBattleTutorialOrder);
    auto* tutorial = managers.AddComponent<TutorialManager>();
    tutorial->_tutorCanvas = layer;
    // The shade is made before the screens, so that they are drawn over it.
    tutorial->_blackBg = AddShade(ui, layer->GetTransform());
    for (std::size_t i = 0; i < kBattleScreens.size(); ++i) {
        tutorial->_tutorScreens.emplace_back(AddScreen(ui, layer->GetTransform(),
                                                       "TutorScreen" + std::to_string(i + 1),
                                                       kScreen, kBattleScreens[i]));
    }
    layer->SetActive(false);

    std::vector<GameObject*> towerCards;
    std::vector<GameObject*> unitCards;
    // Each call returns the button components and also collects their objects, which are needed
    // below for the layers and the hand.
    tutorial->_towerCards = FindNumbered<TowerUIButton>(scene, "TowerCard", &towerCards);
    tutorial->_unitCards = FindNumbered<BotButton>(scene, "UnitCard", &unitCards);
    for (GameObject* card : towerCards) {
        // Steps 3 and 6 raise the same tower cards, so both lists share one canvas per card.
        Canvas* raised = LayerOf(card, kBattleRestedOrder);
        tutorial->_highlightCanvasesSt3.emplace_back(raised);
        tutorial->_highlightCanvasesSt6.emplace_back(raised);
    }
    for (GameObject* card : unitCards)
        tutorial->_highlightCanvasesSt5.emplace_back(LayerOf(card, kBattleRestedOrder));
    if (GameObject* magic = scene.Find("MagicCard")) {
        tutorial->_magicButton = magic->GetComponent<MagicButton>();
        tutorial->_highlightCanvasesSt7.emplace_back(LayerOf(magic, kBattleRestedOrder));
    }
    // Step 6: one hand taps the first tower card, the other (the screen hand) the tower.
    if (!towerCards.empty()) {
        // The hand is a child of the first card, so it goes wherever that card goes. kHand is
        // anchored to the bottom left, hence the new anchor: the offset is meant from the card's
        // centre.
        GameObject* hand = AddHand(ui, towerCards.front()->GetTransform(), "TutorCardHand");
        if (auto* rect = hand->GetComponent<RectTransform>()) {
            rect->SetAnchors(kCentre);
            rect->SetAnchoredPosition(kCardHandOffset);
        }
        hand->SetActive(false);
        tutorial->_tutorHandSt6 = hand->GetComponent<Animator>();
    }
    if (DynamicScreen* screen = scene.FindObjectOfType<DynamicScreen>()) {
        // The old hand is read before the field is overwritten, since afterwards nothing here
        // could find it to destroy it. The screen and the tutorial then share the new one.
        GameObject* old = screen->_tutorHand.Get();
        GameObject* hand = AddHand(ui, screen->_spawnRoot.Get(), "TutorFieldHand");
        hand->SetActive(false);
        if (old) scene.Destroy(old);
        screen->_tutorHand = hand;
        tutorial->_tutorFieldHandSt6 = hand->GetComponent<Animator>();
    }
    tutorial->_popSeconds = kPopSeconds;
    tutorial->_handBackOffset = kFieldHandBack;
}

MenuTutorialManager* AddMenuTutorial(UiBuilder& ui, Content& content) {
    Scene& scene = ui.GetScene();
    GameObject* layer = ui.Canvas("MenuTutorCanvas", kMenuTutorialOrder);
    // On an object of its own: the layer waits hidden, and a hidden manager would never wake.
    auto* tutorial = scene.CreateObject("MenuTutorial")->AddComponent<MenuTutorialManager>();
    tutorial->_tutorCanvas = layer;
    AddShade(ui, layer->GetTransform());
    for (std::size_t i = 0; i < kMenuScreens.size(); ++i) {
        tutorial->_tutorScreens.emplace_back(AddScreen(ui, layer->GetTransform(),
                                                       "MenuTutorScreen" + std::to_string(i + 1),
                                                       kMenuScreen, kMenuScreens[i]));
    }
    layer->SetActive(false);
    // Despite its name this only registers a control at its resting order. The manager lifts it
    // when the step starts.
    auto raise = [&](const char* control, std::vector<Ref<Canvas>>& into) {
        if (Canvas* c = LayerOf(scene.Find(control), kMenuRestedOrder)) into.emplace_back(c);
    };
    // Steps 2 and 4 have no entry because their cards are built later; the manager raises those
    // itself in Start.
    raise("MenuButtonCard", tutorial->_highlightCanvasesSt1);
    raise("MenuButtonHeroes", tutorial->_highlightCanvasesSt3);
    raise("MenuButtonFight", tutorial->_highlightCanvasesSt5);
    raise("BattleButton", tutorial->_highlightCanvasesSt6);
    const std::array<std::pair<const char*, int>, 4> bound{{{"MenuButtonCard", 1},
                                                            {"MenuButtonHeroes", 3},
                                                            {"MenuButtonFight", 5},
                                                            {"BattleButton", 6}}};
    // The listeners need no check of their own, as FinishStep ignores any step but the current
    // one. Tapping MenuButtonHeroes during step 1 calls FinishStep(3), which returns at once.
    for (const auto& [control, step] : bound) {
        GameObject* object = scene.Find(control);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) continue;
        Ref<MenuTutorialManager> target(tutorial);
        // `step = step` makes a plain copy, since C++17 does not let a lambda capture a structured
        // binding by name.
        button->AddListener([target, step = step] {
            if (MenuTutorialManager* t = target.Get()) t->FinishStep(step);
        });
    }
    // The tutorial keeps a pointer into `content.Units` to read the card's live state, so the list
    // must outlive it and must not be reallocated. If no name matches, GoalMet reports false for
    // every step.
    for (EnemyWaveParams& unit : content.Units) {
        if (unit.Name == kTutorialUnit) tutorial->_tutorialCard = &unit;
    }
    return tutorial;
}

}  // namespace ps
