// AnimatorController: the shared description of a character's state machine — its states, each
// with a clip, and its bool parameters (one per state name, plus any extra). Built once in code
// and shared by every animator that uses it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace ps {

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
};

class AnimatorController {
public:
    // Adds a state and a bool parameter of the same name. The first state is the default.
    AnimatorController& AddState(std::string name, AnimationClip clip, float speed = 1.0f) {
        AddBool(name);
        _stateParameters.push_back(FindParameter(name));
        _states.push_back({std::move(name), std::move(clip), speed});
        return *this;
    }
    AnimatorController& AddBool(const std::string& name) {
        if (FindParameter(name) < 0) _parameters.push_back(name);
        return *this;
    }

    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<std::string>& Parameters() const { return _parameters; }
    int FindState(std::string_view name) const { return Find(_states, name); }
    // The bool parameter named as state `s`, found once when the state was added: animators ask
    // for it every tick.
    int StateParameter(int s) const { return _stateParameters[static_cast<std::size_t>(s)]; }
    int FindParameter(std::string_view name) const {
        for (std::size_t i = 0; i < _parameters.size(); ++i) {
            if (_parameters[i] == name) return static_cast<int>(i);
        }
        return -1;
    }

private:
    static int Find(const std::vector<AnimatorState>& states, std::string_view name) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<AnimatorState> _states;
    std::vector<std::string> _parameters;
    std::vector<int> _stateParameters;  // by state
};

}  // namespace ps
