/*
 * Plays a controller's clips as offsets from a rest pose recorded when the animator binds. Each
 * Advance picks a state from the bool flags, moves the clock, fires the events it passed and
 * writes the pose. Play overrides the flags until its non-looping clip ends or SetBool is called.
 * Event handlers run in the middle of this and may change the state, so every entry into a state
 * raises _epoch for the event loop to notice.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/math/det_math.h"

namespace ps {
namespace {

// Slack in seconds between event times and the summed clock. FireEvents adds it to both ends of
// its window, so an event within rounding of a tick's end fires in that tick and not again in the
// next.
constexpr double kEventTolerance = 1e-5;

}  // namespace

// Binds only the first time, so an animator that is disabled and enabled again goes on from the
// state and time it had.
void Animator::OnEnable() {
    _system = GetEngine().GetSystem<AnimationSystem>();
    if (_system) _system->Add(*this);
    if (_controller && !_bound) Bind();
}

void Animator::OnDisable() {
    if (_system) _system->Remove(*this);
    _system = nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Put back what the old clips moved before the new ones take over.
    for (Binding& b : _bindings) {
        // Only transforms the last Sample moved are restored; the others may have been placed by
        // other code since binding.
        if (!b.touched) continue;
        b.transform->SetLocalPosition(b.position);
        b.transform->SetLocalRotation(b.rotation);
        b.transform->SetLocalScale(b.scale);
    }
    _controller = std::move(controller);
    _bound = false;
    _bindings.clear();
    _trackBinding.clear();
    _state = -1;
    _bools.assign(_controller ? _controller->Parameters().size() : 0, 0);
    // A template or an inactive object binds when it first runs.
    if (IsActiveAndEnabled()) Bind();
}

// Takes the transforms as they stand now for the rest pose, so it must not run while a clip has
// them displaced. Each transform gets one binding shared by all states, and
// _trackBinding[state][track] holds its index.
void Animator::Bind() {
    _bindings.clear();
    _trackBinding.clear();
    _state = -1;
    if (!_controller) return;
    _bound = true;
    // A copy made from a template gets the controller but starts with every flag cleared.
    if (_bools.size() != _controller->Parameters().size())
        _bools.assign(_controller->Parameters().size(), 0);
    for (const AnimatorState& state : _controller->States()) {
        auto& indices = _trackBinding.emplace_back();
        for (const AnimationTrack& track : state.clip.tracks) {
            Transform* t =
                track.target.empty() ? GetTransform() : GetTransform()->Find(track.target);
            if (!t) {
                Log::Warning(
                    "Animator on '{}': state '{}' animates '{}', which is not among its children",
                    GetGameObject()->Name(), state.name, track.target);
                // The -1 keeps this list in step with the clip's tracks, which Sample walks with
                // the same index.
                indices.push_back(-1);
                continue;
            }
            auto it = std::find_if(_bindings.begin(), _bindings.end(),
                                   [&](const Binding& b) { return b.transform == t; });
            if (it == _bindings.end()) {
                _bindings.push_back(
                    {t, t->LocalPosition(), t->LocalRotation(), t->LocalScale(), false});
                it = _bindings.end() - 1;
            }
            indices.push_back(static_cast<int>(it - _bindings.begin()));
        }
    }
    if (!_controller->States().empty()) Enter(0);
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = _controller ? _controller->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warning("Animator on '{}': no parameter '{}'", GetGameObject()->Name(), name);
        return;
    }
    _bools[static_cast<std::size_t>(i)] = value ? 1 : 0;
    // Any successful call ends a Play override, even if the value did not change; the flags choose
    // again at the next Advance.
    _held = false;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = _controller ? _controller->FindParameter(name) : -1;
    return i >= 0 && _bools[static_cast<std::size_t>(i)] != 0;
}

void Animator::Play(std::string_view stateName) {
    const int s = _controller ? _controller->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator on '{}': no state '{}'",
                     GetGameObject() ? GetGameObject()->Name() : "", stateName);
        return;
    }
    // An animator that has not run yet (its object still inactive) binds now, or the sample
    // would read track bindings that do not exist.
    if (!_bound) Bind();
    _held = true;
    Enter(s);
    Sample();
}

std::string_view Animator::CurrentState() const {
    if (!_controller || _state < 0) return {};
    return _controller->States()[static_cast<std::size_t>(_state)].name;
}

// The current state stays while its own flag is set; otherwise the first flagged state in list
// order wins. With the flags of states 1 and 2 both set, state 1 keeps running; clearing its flag
// moves to 2, and clearing that one too stays in 2, as no flag asks for anything else. A state
// without a parameter is never chosen here.
int Animator::WantedState() const {
    const auto& states = _controller->States();
    auto isSet = [&](int s) {
        const int p = _controller->StateParameter(s);
        return p >= 0 && _bools[static_cast<std::size_t>(p)] != 0;
    };
    if (_state >= 0 && isSet(_state)) return _state;
    for (int s = 0; s < static_cast<int>(states.size()); ++s) {
        if (isSet(s)) return s;
    }
    return _state;
}

// Entering the state already playing restarts it and still raises _epoch, so a FireEvents loop
// interrupted by a handler stops in that case too.
void Animator::Enter(int state) {
    _state = state;
    _time = 0.0;
    ++_epoch;
    FireEvents(-1.0, 0.0);  // events at time 0 fire on entry
}

void Animator::Advance(float dt) {
    if (!_bound || _state < 0) return;
    // 1. Transitions: a newly wanted state starts and shows its first frame this tick.
    if (!_held) {
        const int wanted = WantedState();
        if (wanted != _state) {
            Enter(wanted);
            Sample();
            return;
        }
    }
    // 2. Time and the events it passes.
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    const double before = _time;
    _time += static_cast<double>(dt) * state.speed;
    FireEvents(before, _time);
    // The last frame is still drawn this tick; the flags take over at the next one.
    if (_held && !state.clip.loop && _time >= state.clip.length) _held = false;
    // 3. The pose.
    Sample();
}

// Fires the events after `from` and up to `to`, both on the unwrapped clock. For a looping clip of
// length 1 with an event at 0.25, a tick from 0.9 to 2.3 skips 0.25, fires at 1.25 and 2.25, and
// stops at pass 3, which starts beyond 2.3. A clip that does not loop gets one pass, so its events
// do not repeat while the clock runs on past its end.
void Animator::FireEvents(double from, double to) {
    const unsigned epoch = _epoch;
    const AnimationClip& clip = _controller->States()[static_cast<std::size_t>(_state)].clip;
    if (clip.events.empty()) return;
    const double length = clip.length;
    const bool loops = clip.loop && length > 0.0;
    // One pass of the clip after another, so that a long tick keeps the events in order.
    const double firstPass = loops && from > 0.0 ? std::floor(from / length) : 0.0;
    for (double pass = firstPass;; pass += 1.0) {
        const double offset = pass * length;
        if (offset > to + kEventTolerance) return;
        for (const AnimationEvent& e : clip.events) {
            const double at = offset + std::clamp<double>(e.time, 0.0, length);
            if (at > from + kEventTolerance && at <= to + kEventTolerance) {
                SendEvent(e.method);
                if (_epoch != epoch) return;  // the handler moved the animator to another state
            }
        }
        if (!loops) return;
    }
}

void Animator::SendEvent(const std::string& method) {
    GameObject* object = GetGameObject();
    bool heard = false;
    // Walked by index with the size read again each round, because a handler may add components to
    // the object.
    for (std::size_t i = 1; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        if (!c->IsActiveAndEnabled() || c->IsBeingDestroyed()) continue;
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c))
            heard |= receiver->OnAnimationEvent(method);
    }
    // Warns once per method name, or a looping clip would repeat the message on every pass.
    if (!heard && std::find(_warned.begin(), _warned.end(), method) == _warned.end()) {
        _warned.push_back(method);
        Log::Warning("Animator on '{}': nothing took the event '{}'", object->Name(), method);
    }
}

// Everything moved last time returns to rest first, since the tracks below add to the current
// transform and would otherwise drift further each tick. This also resets transforms that only the
// previous state animated. Several tracks on one transform combine: a rest scale of 2 with two
// scale tracks at 0.5 becomes 3, then 4.5.
void Animator::Sample() {
    for (Binding& b : _bindings) {
        if (!b.touched) continue;
        b.transform->SetLocalPosition(b.position);
        b.transform->SetLocalRotation(b.rotation);
        b.transform->SetLocalScale(b.scale);
        b.touched = false;
    }
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    const AnimationClip& clip = state.clip;
    const double length = clip.length > 0.0f ? clip.length : 0.0;
    // At time 2.3 a looping clip of length 1 is read at 0.3, while one that does not loop holds
    // its end at 1. A length of 0 reads the curves at 0.
    const float t = static_cast<float>(clip.loop && length > 0.0 ? std::fmod(_time, length)
                                                                 : std::min(_time, length));
    const auto& indices = _trackBinding[static_cast<std::size_t>(_state)];
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        if (indices[i] < 0) continue;
        Binding& b = _bindings[static_cast<std::size_t>(indices[i])];
        const AnimationTrack& track = clip.tracks[i];
        const glm::vec3 v = track.amount * track.curve.Evaluate(t);
        Transform* x = b.transform;
        switch (track.property) {
            case TrackProperty::Position:
                x->SetLocalPosition(x->LocalPosition() + v);
                break;
            case TrackProperty::Rotation:
                // The offset is multiplied on the right, so it turns about the transform's own
                // axes as its rest rotation left them.
                x->SetLocalRotation(x->LocalRotation() *
                                    detmath::FromEulerRadians(glm::radians(v)));
                break;
            case TrackProperty::Scale:
                x->SetLocalScale(x->LocalScale() * (glm::vec3(1.0f) + v));
                break;
        }
        b.touched = true;
    }
}

}  // namespace ps
