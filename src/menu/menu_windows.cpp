/*
 * Switches the menu between windows as the buttons of the bottom row are tapped. A tap goes from
 * the button to the controller, which puts the previous button back to rest, gives the new one the
 * active look and swaps the visible window. Button and window are matched only by window type.
 * Awake brings buttons and windows to a known resting state before it opens the start window.
 */
#include "menu/menu_windows.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/tween/shortcuts.h"

namespace ps {

const char* MenuWindowTypeName(MenuWindowType type) {
    switch (type) {
        case MenuWindowType::Base:
            return "Base";
        case MenuWindowType::Card:
            return "Card";
        case MenuWindowType::Fight:
            return "Fight";
        case MenuWindowType::Heroes:
            return "Heroes";
        case MenuWindowType::Shop:
            return "Shop";
    }
    return "Unknown";
}

// The button changes nothing itself: the controller decides whether the tap counts, so its record
// of the current button stays true.
void BottomUIButton::Onlick() {
    if (_controller) _controller->SetActiveButton(this);
}

// The preferred width goes back to 0 before the animation starts, so a button activated earlier
// does not show its old full width first.
void BottomUIButton::SetActive(const std::string& sprite) {
    if (_image) _image->SetSprite(sprite);
    if (_image && _activeColor.a > 0.0f) _image->SetColor(_activeColor);
    if (_layoutElement) {
        _layoutElement->SetEnabled(true);
        _layoutElement->SetPreferredWidth(0.0f);
    }
    _animation.Start(Widen());
}

// The animation stops first, or a Widen still running would pose the icon again after this reset.
// Awake also calls this on buttons that were never active.
void BottomUIButton::SetDefault(const std::string& sprite) {
    _animation.Stop();
    if (_layoutElement) _layoutElement->SetEnabled(false);
    if (_image) _image->SetSprite(sprite);
    if (_image && _defaultColor.a > 0.0f) _image->SetColor(_defaultColor);
    if (_icon) {
        _icon->GetTransform()->SetLocalScale(_startSize);
        _icon->GetTransform()->SetLocalPosition(_startPos);
    }
}

// Linear in p: at 0.5 the preferred width is 75 and the icon is halfway between its two poses.
void BottomUIButton::Pose(float p) {
    if (_layoutElement) _layoutElement->SetPreferredWidth(kActiveWidth * p);
    if (_icon) {
        _icon->GetTransform()->SetLocalScale(_startSize + (_activeSize - _startSize) * p);
        _icon->GetTransform()->SetLocalPosition(_startPos + (_activePos - _startPos) * p);
    }
}

// Frames of 0.04 s give fractions 0.4, 0.8 and then 1, where the clamp stops 0.12 / 0.1 from
// overshooting the pose.
Task BottomUIButton::Widen() {
    float t = 0.0f;
    while (t < kWidenSeconds) {
        t += GetTime().DeltaTime();
        Pose(std::min(t / kWidenSeconds, 1.0f));
        co_await NextFrame();
    }
    Pose(1.0f);
}

std::vector<std::string> ButtonsWithoutWindow(const MenuUIWindowsController& controller) {
    std::vector<std::string> names;
    for (const Ref<BottomUIButton>& button : controller._buttons) {
        if (button && !controller.FindWindow(button->MenuType()))
            names.push_back(button->GetGameObject()->Name());
    }
    return names;
}

MenuWindow* MenuUIWindowsController::FindWindow(MenuWindowType type) const {
    for (const Ref<MenuWindow>& window : _windows) {
        if (window && window->MenuType() == type) return window.Get();
    }
    return nullptr;
}

void MenuUIWindowsController::Awake() {
    // A button with no window to open would show nothing: it leaves the row.
    for (const Ref<BottomUIButton>& button : _buttons) {
        if (!button) continue;
        button->SetDefault(_default);
        if (!FindWindow(button->MenuType())) {
            Log::Error("Menu button '{}' opens a {} window the menu does not have; left out",
                       button->GetGameObject()->Name(), MenuWindowTypeName(button->MenuType()));
            button->GetGameObject()->SetActive(false);
        }
    }
    for (const Ref<MenuWindow>& window : _windows) {
        if (window) window->GetGameObject()->SetActive(false);
    }
    BottomUIButton* start = _startButton.Get();
    // A start button left out above is inactive by now, so the menu then opens with no window
    // until a button is tapped.
    if (!start || !start->GetGameObject()->ActiveSelf()) return;
    start->SetActive(_active);
    _currentBtn = start;
    OpenWindow(start->MenuType());
}

void MenuUIWindowsController::SetActiveButton(BottomUIButton* button) {
    // Tapping the current button must not replay its animation, and a button without a window must
    // not close the one that is open.
    if (!button || button == _currentBtn.Get() || !FindWindow(button->MenuType())) return;
    if (_currentBtn) _currentBtn->SetDefault(_default);
    _currentBtn = button;
    button->SetActive(_active);
    OpenWindow(button->MenuType());
}

void MenuUIWindowsController::OpenWindow(MenuWindowType type) {
    if (_currentUI) _currentUI->GetGameObject()->SetActive(false);
    _currentUI = FindWindow(type);
    if (!_currentUI) return;
    Transform& frame = *_currentUI->GetTransform();
    // A window reopened within 0.3 s may still be in its last punch; ending that and restoring the
    // scale lets the new punch start from full size.
    tw::Kill(frame);
    frame.SetLocalScale(glm::vec3(1.0f));
    tw::PunchScale(frame, glm::vec3(0.1f), 0.3f, 2, 1.0f);
    _currentUI->GetGameObject()->SetActive(true);
}

}  // namespace ps
