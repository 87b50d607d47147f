// Tweens: values animated over time, run by the TweenSystem in the engine's tween phase (after
// the animators). A tween waits out its delay, then takes its start value from the target, then
// blends towards its end by its easing; loops repeat it (restart) or play it back and forth
// (yoyo), a count of times or for ever (-1). Sequences place tweens, intervals and callbacks on
// one timeline.
//
// Time: game time by default (frozen at time scale 0), real time with SetUnscaled(). A tween
// made during a tick first advances in the next tick, as timed tasks do: a 1 s tween made in
// tick k ends in tick k + 60 at 60 ticks per second.
//
// Targets: a tween names the object it animates. Once that object is destroyed the tween ends
// silently: no further writes and no completion callback. A sequence ends silently when any of
// its tweens loses its target. TweenSystem::Kill(target) stops every tween of a target (a game
// object's own tweens and those of its components); inside a sequence only the matching tweens
// stop and the rest of the sequence plays on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/math/det_math.h"
#include "platform/tween/easing.h"

namespace ps {

class GameObject;
class Random;
class Sequence;
class Tween;
class TweenSystem;

using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType { Restart = 0, Yoyo = 1 };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween(float duration, Object* target);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts (and takes its start value); not repeated by loops.
    Tween& SetDelay(float seconds);
    // Total plays: 1 plays once, -1 for ever. In yoyo mode each play is one direction.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real time instead of game time (a tween inside a sequence follows the sequence).
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> action);

    // Stops the tween; with `complete`, it first jumps to its final state and runs its
    // completion callback.
    void Kill(bool complete = false);

    Ease GetEase() const { return _ease; }
    float Duration() const { return _duration; }
    float Delay() const { return _delay; }
    int Loops() const { return _loops; }
    LoopType GetLoopType() const { return _loopType; }
    bool Unscaled() const { return _unscaled; }
    // Seconds of play since it was made, delay included.
    double Elapsed() const { return _elapsed; }
    // Delay plus every loop; negative for endless loops.
    double TotalDuration() const;
    Object* Target() const { return _target; }
    bool IsStarted() const { return _started; }
    bool IsComplete() const { return _complete; }
    bool IsKilled() const { return _killed; }
    // Neither finished nor killed.
    bool IsActive() const { return !_complete && !_killed; }

protected:
    // Takes the start value from the target, when the delay is over.
    virtual void Begin() {}
    // Writes the value at eased progress `e` (0 = start, 1 = end; may overshoot).
    virtual void Apply(float e) = 0;
    // Whether the target of this tween, or of any tween it holds, is gone.
    virtual bool LostTarget() const;
    // Puts the tween back to "not complete" for another loop of the sequence that holds it.
    virtual void Rewind() { _complete = false; }
    Random* Rng() const { return _random; }
    TweenSystem* System() const { return _system; }

private:
    friend class Sequence;
    friend class TweenSystem;

    // Plays to `time` seconds since the start of its own timeline (delay included).
    // Returns true once the tween has completed.
    bool PlayTo(double time);
    void Finish();
    bool Matches(const Object* target) const;
    // Killing and counting by target inside a sequence reach its tweens.
    virtual void KillMatching(const Object* target, bool complete);
    virtual int CountMatching(const Object* target) const;
    // A sequence finishes the loop it leaves before starting the next.
    virtual void OnLoopWrap(float endOfLoop) { (void)endOfLoop; }

    float _duration;
    float _delay = 0.0f;
    Ease _ease = kDefaultEase;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    Object* _target;
    std::shared_ptr<LifeToken> _targetLife;
    const GameObject* _targetOwner = nullptr;  // the target's object when it is a component
    std::function<void()> _onComplete;
    double _elapsed = 0.0;
    std::uint64_t _madeInFrame = 0;
    Random* _random = nullptr;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _nested = false;
    long long _loop = 0;
    TweenSystem* _system = nullptr;
};

namespace detail {
inline float Blend(float a, float b, float e) {
    return a + (b - a) * e;
}
template <glm::length_t N>
glm::vec<N, float> Blend(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float e) {
    return a + (b - a) * e;
}
inline glm::quat Blend(const glm::quat& a, const glm::quat& b, float e) {
    return detmath::Slerp(a, b, e);
}
}  // namespace detail

// Any value through a getter and setter: float, glm vectors and colours, or a quaternion
// (blended by spherical interpolation).
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(Object* target, std::function<T()> get, std::function<void(const T&)> set, T end,
               float duration)
        : Tween(duration, target), _get(std::move(get)), _set(std::move(set)), _end(end) {}

    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

private:
    void Begin() override { _start = _get(); }
    void Apply(float e) override { _set(detail::Blend(_start, _end, e)); }

    std::function<T()> _get;
    std::function<void(const T&)> _set;
    T _start{};
    T _end;
};

// A timeline of tweens, intervals and callbacks. Append places after everything so far; Join
// starts together with the last appended or joined item; Insert places at a time. A tween
// handed to a sequence is taken off the system's own list; the sequence plays it.
class Sequence final : public Tween {
public:
    explicit Sequence(Object* target = nullptr) : Tween(0.0f, target) { SetEase(Ease::Linear); }

    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& Insert(float atTime, const TweenPtr& tween);
    // The same for a tween met by reference in a chain (it must be held by a TweenPtr).
    Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
    Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
    Sequence& Insert(float atTime, Tween& tween) {
        return Insert(atTime, tween.shared_from_this());
    }
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(float atTime, std::function<void()> action);

    std::size_t Count() const { return _items.size(); }

private:
    struct Item {
        TweenPtr tween;
        double at;
    };
    struct Callback {
        std::function<void()> action;
        double at;
        bool fired = false;
    };

    bool Place(const TweenPtr& tween, double at);
    void Apply(float e) override;
    bool LostTarget() const override;
    void Rewind() override;
    void KillMatching(const Object* target, bool complete) override;
    int CountMatching(const Object* target) const override;
    void OnLoopWrap(float endOfLoop) override;
    void Grow(double end);

    std::vector<Item> _items;
    std::vector<Callback> _callbacks;
    double _lastStart = 0.0;
    double _end = 0.0;
};

// Runs every live tween in the engine's tween phase. One per engine: install it at start-up
// with engine.AddSystem(std::make_unique<TweenSystem>(engine)).
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine) : _engine(engine) {}

    // Registers a tween made by hand; the shortcut functions (tween_shortcuts.h) call this.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        Register(*tween);
        _tweens.push_back(tween);
        return tween;
    }
    SequencePtr NewSequence(Object* target = nullptr);
    // Calls `action` after `seconds` of game time (real time with `unscaled`).
    TweenPtr DelayedCall(float seconds, std::function<void()> action, bool unscaled = false);
    template <class T>
    std::shared_ptr<ValueTween<T>> To(Object* target, std::function<T()> get,
                                      std::function<void(const T&)> set, T end, float duration) {
        return Add(
            std::make_shared<ValueTween<T>>(target, std::move(get), std::move(set), end, duration));
    }

    // Plays a top-level tween again from its start, finished, killed or not, as a new tween of
    // the same settings made now would play (its completion callback kept): for an effect a
    // caller repeats without making a tween each time.
    void Replay(const TweenPtr& tween);
    // Stops every tween of `target` (see the banner); returns how many stopped.
    int Kill(const Object* target, bool complete = false);
    void KillAll();
    // Live top-level tweens and sequences.
    std::size_t ActiveCount() const;
    // Live tweens of a target, top-level or inside sequences.
    int CountOf(const Object* target) const;

    void RunTweens() override;

    Engine& GetEngine() const { return _engine; }

    // Reduced motion (a player's setting): punches and shakes keep their timing and callbacks
    // but leave their target still.
    void SetReduceMotion(bool reduce) { _reduceMotion = reduce; }
    bool ReduceMotion() const { return _reduceMotion; }

private:
    friend class Sequence;
    void Register(Tween& tween);
    void Unlist(const Tween* tween);

    Engine& _engine;
    // Shakes and other random tweens are cosmetic: their own generator keeps them off the
    // gameplay one, so a change to an effect cannot change a match.
    // Seeded from the run's seed, so a seed still gives the same shakes.
    Random _cosmeticRandom;
    std::uint64_t _cosmeticSeed = ~0ULL;
    bool _reduceMotion = false;
    std::vector<TweenPtr> _tweens;
    // Snapshots of `_tweens` to walk while callbacks add or kill tweens; a kill from a callback
    // walks inside the tick's walk, so each depth has its own, kept for reuse (a deque, so a
    // deeper one never moves a shallower one).
    std::deque<std::vector<TweenPtr>> _walks;
    std::size_t _walkDepth = 0;
    template <class F>
    void WalkSnapshot(F&& visit);
};

// The engine's tween system; aborts with a message when none was installed (a set-up error).
TweenSystem& Tweens(Engine& engine);

}  // namespace ps
