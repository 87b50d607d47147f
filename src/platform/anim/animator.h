// Animator: runs a controller's state machine on its object.
//
// Protocol: one bool parameter per state. A state plays while its parameter is set; when the
// current state's parameter is cleared, the first state (in controller order) whose parameter is
// set starts from its beginning. With none set the current state keeps playing. Play(name) starts
// a state at once without touching parameters; it holds until the next SetBool or, for a
// non-looping clip, until the clip ends.
//
// Each tick (animate phase, game time) the state's time advances, events whose time was passed
// fire once per pass (so once per loop), and the clip is sampled onto the child transforms. An
// animator on real time (UnscaledTime) keeps moving while the time scale freezes the game, as a
// tutorial's pointing hand must.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace ps {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator final : public Component {
    PS_COMPONENT(Animator)

    template <class V>
    void Fields(V& v) {
        v("_controller", _controller);
        v("_updateMode", _updateMode);
    }

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // Unknown names are logged and ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void Play(std::string_view stateName);

    // The playing state's name; empty without a controller.
    std::string_view CurrentState() const;
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    // Seconds since the current state started (times its speed).
    double StateTime() const { return _time; }

    // One tick of `dt` seconds; the animation system calls it with the delta of the animator's
    // update mode.
    void Advance(float dt);

    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool touched;
    };

    void Bind();
    void Enter(int state);
    int WantedState() const;
    void FireEvents(double from, double to);
    void Sample();
    void SendEvent(const std::string& method);

    std::shared_ptr<const AnimatorController> _controller;

    AnimationSystem* _system = nullptr;
    std::vector<char> _bools;
    int _state = -1;
    double _time = 0.0;
    bool _held = false;  // a direct Play holds until the next SetBool
    bool _bound = false;
    unsigned _epoch = 0;  // bumped by every state entry, so events of a left state stop
    std::vector<std::string> _warned;
    std::vector<Binding> _bindings;
    std::vector<std::vector<int>> _trackBinding;  // per state, per track: index into _bindings
};

}  // namespace ps
