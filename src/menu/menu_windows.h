// The menu's windows: a row of bottom buttons, one per window. The controller shows exactly one
// window at a time and puts its button in the active pose (wider, icon moved); what each window
// holds is built by the scene, not driven from here.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/time/task.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace ps {

enum class MenuWindowType { Base = 0, Card = 1, Fight = 2, Heroes = 3, Shop = 4 };

// "Card", "Fight", ...: the suffix of the bottom buttons' names.
const char* MenuWindowTypeName(MenuWindowType type);

// Tags a panel with the window type it is.
class MenuWindow final : public Component {
    PS_COMPONENT(MenuWindow)

    template <class V>
    void Fields(V& v) {
        v("_menuType", _menuType);
    }

    MenuWindowType MenuType() const { return _menuType; }

    MenuWindowType _menuType = MenuWindowType::Base;
};

class MenuUIWindowsController;

// One button of the bottom row. Active, it claims a width that grows to kActiveWidth over
// kWidenSeconds while its icon moves into its active pose.
class BottomUIButton final : public Component {
    PS_COMPONENT(BottomUIButton)

    template <class V>
    void Fields(V& v) {
        v("_windowType", _windowType);
        v("_layoutElement", _layoutElement);
        v("_image", _image);
        v("_controller", _controller);
        v("_text", _text);
        v("_icon", _icon);
        v("_startSize", _startSize);
        v("_activeSize", _activeSize);
        v("_startPos", _startPos);
        v("_activePos", _activePos);
        v("_activeColor", _activeColor);
        v("_defaultColor", _defaultColor);
    }

    static constexpr float kActiveWidth = 150.0f;
    static constexpr float kWidenSeconds = 0.1f;

    MenuWindowType MenuType() const { return _windowType; }

    // The bottom button's tap action.
    void Onlick();
    void SetActive(const std::string& sprite);
    void SetDefault(const std::string& sprite);
    bool IsWidening() const { return _animation.IsRunning(); }

    MenuWindowType _windowType = MenuWindowType::Base;
    Ref<LayoutElement> _layoutElement;
    Ref<Image> _image;  // optional
    Ref<MenuUIWindowsController> _controller;
    Ref<GameObject> _text;
    Ref<Image> _icon;  // optional
    glm::vec3 _startSize{1.0f};
    glm::vec3 _activeSize{1.0f};
    glm::vec3 _startPos{0.0f};
    glm::vec3 _activePos{0.0f};
    // The face's colour while its window is open and while it is not; alpha 0 keeps the face's
    // own colour.
    glm::vec4 _activeColor{0.0f};
    glm::vec4 _defaultColor{0.0f};

private:
    Task Widen();
    // Width and icon at a fraction p of the way into the active pose.
    void Pose(float p);

    TaskSlot _animation{this};
};

class MenuUIWindowsController final : public Component {
    PS_COMPONENT(MenuUIWindowsController)

    template <class V>
    void Fields(V& v) {
        v("_startButton", _startButton);
        v("_buttons", _buttons);
        v("_windows", _windows);
        v("_default", _default);
        v("_active", _active);
    }

    void Awake() override;
    void SetActiveButton(BottomUIButton* button);

    BottomUIButton* CurrentButton() const { return _currentBtn.Get(); }
    MenuWindow* CurrentWindow() const { return _currentUI.Get(); }
    // The first window of a type, or null.
    MenuWindow* FindWindow(MenuWindowType type) const;

    Ref<BottomUIButton> _startButton;
    std::vector<Ref<BottomUIButton>> _buttons;
    std::vector<Ref<MenuWindow>> _windows;
    std::string _default;  // sprites of the button backgrounds
    std::string _active;

private:
    void OpenWindow(MenuWindowType type);

    Ref<BottomUIButton> _currentBtn;
    Ref<MenuWindow> _currentUI;
};

// Buttons whose window type has no window, named for a clear error when a scene is built.
std::vector<std::string> ButtonsWithoutWindow(const MenuUIWindowsController& controller);

}  // namespace ps
