/*
 * Builds the battle's sound, its pause and speed buttons, the pause screen and the settings
 * window, then connects them. AddBattleControls makes the audio first, because the settings window
 * needs its manager, and the widgets before the PauseController that is given them. Button presses
 * go to that controller, except for the settings button, which opens the settings window directly.
 */
#include "scenes/battle_controls.h"

#include "match/audio_manager.h"
#include "match/game_loop_manager.h"
#include "match/pause_controller.h"
#include "match/settings_window.h"
#include "match/sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "scenes/sound_and_settings.h"

namespace ps {

namespace {

using namespace anchor;

// Over the HUD and the floating numbers, under the result screens; the pause screen and the
// settings over everything, so a paused result can still be resumed.
constexpr int kControlsOrder = 7;
constexpr int kPauseOrder = 20;
constexpr int kSettingsOrder = 30;

// The two top corners the opponent's strip leaves free.
constexpr UiPlace kPauseButton{kTopLeft, {70, -72}, {112, 112}};
// Mirrors the pause button: same size and height, with x negative because it is measured from the
// right edge.
constexpr UiPlace kSpeedButton{kTopRight, {-70, -72}, {112, 112}};
constexpr UiLabel kSpeedText{44, {kCentre, {0, 0}, {112, 112}}, true};
// The pause sign: two bars.
constexpr glm::vec2 kPauseBar{18, 52};
// Each bar's offset from the centre, not the space between them: at -14 and 14, bars 18 wide leave
// 10 clear.
constexpr float kPauseBarGap = 14;

// The places below are relative to this card, which is the parent AddPauseScreen gives them.
constexpr UiPlace kCard{kCentre, {0, 0}, {860, 760}};
constexpr UiLabel kTitle{110, {kTop, {0, -130}, {800, 140}}};
constexpr UiLabel kHint{40, {kTop, {0, -240}, {800, 60}}};
constexpr UiPlace kResumeButton{kCentre, {0, -20}, {600, 170}};
constexpr UiPlace kSettingsButton{kBottom, {0, 130}, {600, 130}};

// The Button sits on the same object as the face, where AddBattleControls looks it up to add
// listeners.
Image* CornerButton(UiBuilder& ui, Transform* root, const char* name, const UiPlace& place) {
    Image* face = ui.Panel(root, name, place, palette::kShade);
    face->SetSprite("Panel");
    face->GetGameObject()->AddComponent<Button>();
    return face;
}

void AddPauseSign(UiBuilder& ui, Transform* button) {
    for (float side : {-1.0f, 1.0f}) {
        Image* bar = ui.Panel(button, "PauseBar", {kCentre, {side * kPauseBarGap, 0}, kPauseBar},
                              palette::kWhite);
        // Taps pass through the bars to the button's face.
        bar->raycastTarget = false;
    }
}

// The parts of the pause screen that AddBattleControls has to wire up.
struct PauseScreen {
    GameObject* screen;
    Button* resume;
    Button* settings;
};

PauseScreen AddPauseScreen(UiBuilder& ui) {
    const auto [screen, card] = ui.Modal("PauseScreen", kPauseOrder, "Pause", kCard);
    card->SetSprite("Panel");
    Transform* at = card->GetTransform();
    ui.Label(at, "PauseTitle", "PAUSED", kTitle)->SetColor(palette::kTeal);
    ui.Label(at, "PauseHint", "THE MATCH WAITS FOR YOU", kHint);
    Button* resume = ui.TextButton(at, "ResumeButton", "RESUME", kResumeButton, palette::kTeal);
    Button* settings =
        ui.TextButton(at, "SettingsButton", "SETTINGS", kSettingsButton, palette::kMuted);
    // Relies on TextButton putting an Image on the button's own object; the result is used without
    // a null check.
    for (Button* b : {resume, settings})
        b->GetGameObject()->GetComponent<Image>()->SetSprite("Panel");
    // Hidden until the pause: the layout pass skips inactive objects, so the screen neither shows
    // nor takes taps.
    screen->SetActive(false);
    return {screen, resume, settings};
}

}  // namespace

AudioManager* AddBattleControls(UiBuilder& ui, GameObject& managers, GameLoopManager& loop) {
    Scene& scene = ui.GetScene();
    const SceneAudio audio = AddSceneAudio(scene, "BattleMusic");
    sound::PrepareMatchCues(*audio.manager);
    // The music gives way to the result's stinger.
    Ref<AudioSource> music = audio.music;
    // The listener outlives this function, so it holds its own copy of the Ref and checks that the
    // source still exists when the game ends.
    loop.OnGameEnd.Add([music] {
        if (AudioSource* source = music.Get()) source->Stop();
    });

    Transform* root = ui.Canvas("BattleControls", kControlsOrder)->GetTransform();
    Image* pauseButton = CornerButton(ui, root, "PauseButton", kPauseButton);
    AddPauseSign(ui, pauseButton->GetTransform());
    Image* speedButton = CornerButton(ui, root, "SpeedButton", kSpeedButton);
    Text* speedText = ui.Label(speedButton->GetTransform(), "SpeedText", "", kSpeedText);
    // The label is as large as the button, so it must let taps through to the face.
    speedText->raycastTarget = false;

    const PauseScreen pause = AddPauseScreen(ui);
    SettingsWindow* settings = AddSettingsWindow(ui, *audio.manager, kSettingsOrder);

    // Lives on the managers object, not on the pause screen, so hiding that screen doesn't
    // deactivate it.
    auto* controller = managers.AddComponent<PauseController>();
    controller->_pauseScreen = pause.screen;
    controller->_speedLabel = speedText;
    pauseButton->GetGameObject()->GetComponent<Button>()->AddListener(controller,
                                                                      &PauseController::Pause);
    speedButton->GetGameObject()->GetComponent<Button>()->AddListener(controller,
                                                                      &PauseController::StepSpeed);
    pause.resume->AddListener(controller, &PauseController::Resume);
    // The pause screen is not closed here; the settings' higher order puts them on top of it.
    pause.settings->AddListener(settings, &SettingsWindow::Open);
    return audio.manager;
}

}  // namespace ps
