/*
 * Builds a scene's sound objects and its settings window, and hands back pointers for the scene to
 * keep. AddSceneAudio has to run before AddSettingsWindow, whose sliders are tied to the
 * AudioManager made there. Slider moves go straight to that manager, while the window's buttons go
 * to a SettingsWindow component that lives apart from the card it shows. AddClickSounds belongs at
 * the end, since it reaches just the buttons that exist when it runs.
 */
#include "scenes/sound_and_settings.h"

#include "match/audio_manager.h"
#include "match/settings_window.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "tutorial/tutorial_keys.h"

namespace ps {

namespace {

using namespace anchor;

// The sources and the manager must name the same mixers that NeedMixer prepares, so a mixer is
// renamed here and nowhere else.
constexpr const char* kMusicMixer = "Music";
constexpr const char* kSoundMixer = "Sounds";
// The mixers' scene values, until the player moves a slider.
constexpr float kMusicDefaultDb = -12.0f;
// Each default has two uses: the level NeedMixer gives a newly added parameter, and the slider's
// first position. Sharing the constant keeps the two equal.
constexpr float kSoundDefaultDb = -3.0f;

// The settings card, offsets from its centre.
constexpr UiPlace kCard{kCentre, {0, 0}, {920, 1240}};
// The rows are placed from the card's centre, but the title hangs from its top edge and the close
// button stands on its bottom edge. With a card 1240 high the edges lie at 620 and -620, so the
// title is centred at 620 - 90 = 530 and the close button at -620 + 110 = -510. A new card height
// moves these two and leaves the rows where they are.
constexpr UiLabel kTitle{88, {kTop, {0, -90}, {800, 120}}};
constexpr UiLabel kMusicCaption{48, {kCentre, {0, 400}, {760, 64}}};
constexpr UiPlace kMusicSlider{kCentre, {0, 320}, {720, 48}};
constexpr UiLabel kSoundsCaption{48, {kCentre, {0, 210}, {760, 64}}};
constexpr UiPlace kSoundsSlider{kCentre, {0, 130}, {720, 48}};
// Taller than the 48-high track: a knob centred at 320 reaches up to 360, just below the MUSIC
// caption's lower edge at 400 - 32 = 368. The sounds row keeps the same gap of 8.
constexpr glm::vec2 kKnob{80, 80};
constexpr glm::vec2 kWideButton{760, 120};
constexpr float kButtonFont = 48;
// The three wide buttons are 150 apart and 120 high, which leaves 30 between them.
constexpr UiPlace kMuteButton{kCentre, {0, -30}, kWideButton};
constexpr UiPlace kMotionButton{kCentre, {0, -180}, kWideButton};
constexpr UiPlace kReplayButton{kCentre, {0, -330}, kWideButton};
constexpr UiPlace kCloseButton{kBottom, {0, 110}, {420, 130}};

void NeedMixer(AudioSystem& audio, const char* mixer, const char* parameter, float defaultDb) {
    AudioMixer& m = audio.Mixer(mixer);
    // Mixers outlive scenes: the level set in an earlier scene stays.
    if (!m.HasParameter(parameter)) m.AddParameter(parameter, defaultDb);
}

// Gives the source a child object of its own under `parent`. The mixer is set by name, so the
// level of that mixer governs this source.
AudioSource* AddSource(Scene& scene, Transform* parent, const char* name, const std::string& clip,
                       const char* mixer) {
    auto* source = scene.CreateObject(name, parent)->AddComponent<AudioSource>();
    source->clip = clip;
    source->mixer = mixer;
    return source;
}

// A button with a caption in the settings' text size, and the caption.
Text* AddButton(UiBuilder& ui, Transform* card, const char* name, const char* caption,
                const UiPlace& place, const glm::vec4& color, Button*& button) {
    Image* face = ui.Panel(card, name, place, color);
    face->SetSprite("Panel");
    // Handed out by reference because the return value is the caption, which the settings window
    // keeps for three of its four buttons.
    button = face->GetGameObject()->AddComponent<Button>();
    Text* label = ui.Label(face->GetTransform(), std::string(name) + "Label", caption,
                           {kButtonFont, {kCentre, {0, 0}, place.size}, true});
    // The label is as large as the face and lies over it, so it must let taps through to the
    // Button below.
    label->raycastTarget = false;
    return label;
}

// A volume slider in the mixers' own unit (dB), its fill and knob drawn by a SliderView.
Slider* AddVolumeSlider(UiBuilder& ui, Transform* card, const char* name, const UiPlace& place,
                        VolumeSliderType type, float value) {
    Image* track = ui.Panel(card, name, place, palette::kShade);
    track->SetSprite("Panel");
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    // The range goes in before the value, so that a level such as -12 dB meets the dB limits and
    // not the range a new slider starts with.
    slider->SetRange(AudioManager::kMinDb, AudioManager::kMaxDb);
    // Placing the knob is not a move by the player, so no change event is raised.
    slider->SetValueWithoutNotify(value);
    auto* volume = track->GetGameObject()->AddComponent<VolumeSlider>();
    volume->_volumeType = type;
    volume->_slider = slider;
    GameObject* fillObject = ui.Fill(track->GetTransform(), std::string(name) + "Fill");
    auto* fill = fillObject->AddComponent<Image>();
    fill->SetColor(palette::kTeal);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = FillOrigin::Left;
    // The fill and the knob both ignore taps, leaving them to the track, which carries the Slider.
    fill->raycastTarget = false;
    Image* knob = ui.Panel(track->GetTransform(), std::string(name) + "Knob",
                           {kCentre, {0, 0}, kKnob}, palette::kWhite);
    knob->SetSprite("Circle");
    knob->raycastTarget = false;
    auto* view = track->GetGameObject()->AddComponent<SliderView>();
    view->_slider = slider;
    view->_fill = fill;
    view->_knob = knob->GetGameObject()->GetComponent<RectTransform>();
    return slider;
}

}  // namespace

SceneAudio AddSceneAudio(Scene& scene, const std::string& music) {
    // With no audio system the mixers are skipped, but the manager and its sources are still
    // created, so both returned pointers are set either way.
    if (auto* audio = scene.GetEngine().GetSystem<AudioSystem>()) {
        NeedMixer(*audio, kMusicMixer, AudioManager::kMusicParameter, kMusicDefaultDb);
        NeedMixer(*audio, kSoundMixer, AudioManager::kSoundParameter, kSoundDefaultDb);
    }
    GameObject* object = scene.CreateObject("[AudioManager]");
    auto* manager = object->AddComponent<AudioManager>();
    manager->_musicMixer = kMusicMixer;
    manager->_soundMixer = kSoundMixer;
    Transform* at = object->GetTransform();
    manager->_buttonClicSource =
        AddSource(scene, at, "ButtonClickSource", "ButtonClick", kSoundMixer);
    manager->_hitSource = AddSource(scene, at, "HitSource", "Hit", kSoundMixer);
    // Music plays through a mixer of its own, so its level can change without touching the clicks
    // and hits.
    AudioSource* loop = AddSource(scene, at, "MusicSource", music, kMusicMixer);
    loop->loop = true;
    loop->playOnAwake = true;
    return {manager, loop};
}

SettingsWindow* AddSettingsWindow(UiBuilder& ui, AudioManager& audio, int sortingOrder) {
    const auto [screen, cardImage] = ui.Modal("SettingsWindow", sortingOrder, "Settings", kCard);
    cardImage->SetSprite("Panel");
    Transform* card = cardImage->GetTransform();
    ui.Label(card, "SettingsTitle", "SETTINGS", kTitle)->SetColor(palette::kTeal);

    ui.Label(card, "MusicCaption", "MUSIC", kMusicCaption);
    Slider* music = AddVolumeSlider(ui, card, "MusicSlider", kMusicSlider, VolumeSliderType::Music,
                                    kMusicDefaultDb);
    // The slider holds dB, so its value can go to the manager as it is, with no conversion between
    // them.
    music->onValueChanged.Add(&audio, &AudioManager::SetMusicLevel);
    ui.Label(card, "SoundsCaption", "SOUNDS", kSoundsCaption);
    Slider* sounds = AddVolumeSlider(ui, card, "SoundsSlider", kSoundsSlider,
                                     VolumeSliderType::Sound, kSoundDefaultDb);
    sounds->onValueChanged.Add(&audio, &AudioManager::SetSoundLevel);

    // On an object of its own that stays active, so it applies the stored settings as the scene
    // wakes, not when the window first opens.
    auto* settings = ui.GetScene().CreateObject("Settings")->AddComponent<SettingsWindow>();
    settings->_window = screen;
    Button* mute = nullptr;
    Button* motion = nullptr;
    Button* replay = nullptr;
    Button* close = nullptr;
    settings->_muteLabel = AddButton(ui, card, "MuteButton", "", kMuteButton, palette::kTeal, mute);
    settings->_motionLabel =
        AddButton(ui, card, "ReduceMotionButton", "", kMotionButton, palette::kTeal, motion);
    settings->_replayLabel = AddButton(ui, card, "ReplayTutorialsButton", "REPLAY THE TUTORIALS",
                                       kReplayButton, palette::kMuted, replay);
    AddButton(ui, card, "SettingsCloseButton", "CLOSE", kCloseButton, palette::kCoral, close);
    mute->AddListener(settings, &SettingsWindow::ToggleMute);
    motion->AddListener(settings, &SettingsWindow::ToggleReduceMotion);
    // The handler keeps a Ref and not a bare pointer, so a window that is gone reads as null.
    // Without a window or a store it leaves early, and the caption does not announce a replay that
    // was not set up.
    Ref<SettingsWindow> shown = settings;
    replay->AddListener([shown] {
        SettingsWindow* window = shown.Get();
        Store* store = window ? window->GetEngine().GetStore() : nullptr;
        if (!store) return;
        RestartGameplayTutorial(*store);
        RestartMenuTutorial(*store);
        window->ShowTutorialsWillReplay();
    });
    close->AddListener(settings, &SettingsWindow::Close);
    screen->SetActive(false);
    return settings;
}

// Nothing records which buttons were done, so call this once per scene: a second pass would add
// the listener again.
void AddClickSounds(Scene& scene, AudioManager& audio) {
    for (const auto& object : scene.Objects()) {
        if (auto* button = object->GetComponent<Button>())
            button->AddListener(&audio, &AudioManager::PlayerButtonClick);
    }
}

}  // namespace ps
