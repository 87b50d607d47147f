/*
 * Advances tweens each tick and turns elapsed time into eased writes on their targets. RunTweens
 * adds the tick's delta to a tween's elapsed time and calls PlayTo, which takes off the delay,
 * finds the current loop, eases the progress and passes it to Apply. A sequence is a tween whose
 * Apply turns progress back into seconds and calls PlayTo on its own tweens, so sequences nest.
 * Flags mark a tween as finished or killed, and RunTweens sweeps such tweens from the list after
 * its walk.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace ps {
namespace {

// Matches the timed tasks' tolerance, so a 1 s tween ends in the same tick as a 1 s wait.
constexpr double kEndTolerance = 1e-6;

// A delayed call: a tween with nothing to write.
class CallTween final : public Tween {
public:
    explicit CallTween(float seconds) : Tween(seconds, nullptr) { SetEase(Ease::Linear); }

private:
    void Apply(float) override {}
};

}  // namespace

// ---- Tween ----

Tween::Tween(float duration, Object* target)
    : _duration(duration < 0.0f ? 0.0f : duration), _target(target) {
    // The shared life token can still be read after the object is gone, so LostTarget need not
    // touch the target.
    if (target) {
        _targetLife = target->Life();
        if (const auto* c = dynamic_cast<const Component*>(target))
            _targetOwner = c->GetGameObject();
    }
}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = seconds < 0.0f ? 0.0f : seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    _unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    _onComplete = std::move(action);
    return *this;
}

double Tween::TotalDuration() const {
    if (_loops < 0) return -1.0;
    return _delay + static_cast<double>(_duration) * _loops;
}

bool Tween::LostTarget() const {
    return _targetLife && !_targetLife->alive;
}

// Null matches nothing; without that test it would match tweens made without a target.
bool Tween::Matches(const Object* target) const {
    return target && (_target == target || _targetOwner == target);
}

void Tween::KillMatching(const Object*, bool) {}

int Tween::CountMatching(const Object* target) const {
    return IsActive() && Matches(target) ? 1 : 0;
}

void Tween::Finish() {
    _complete = true;
    // The callback may kill or destroy anything, this tween included: run a copy.
    if (auto action = _onComplete) action();
}

bool Tween::PlayTo(double time) {
    if (_killed) return true;
    if (time < _delay) {
        // Only a sequence playing backwards brings a started tween back before its start.
        if (_started) Apply(0.0f);
        return false;
    }
    // Begin runs once per play, and Rewind leaves _started set, so later loops of a sequence reuse
    // the first start value.
    if (!_started) {
        _started = true;
        Begin();
    }
    // With a delay of 1 and 2 s loops, time 4.5 gives local 3.5, loop 1 and u 0.75; a yoyo plays
    // loop 1 backwards, so u becomes 0.25.
    const double local = time - _delay;
    const bool finite = _loops >= 0;
    // A zero duration ends at once, even when endless, which also keeps the divisions below from
    // dividing by zero. The tolerance absorbs rounding in the summed tick times.
    if (_duration <= 0.0f ||
        (finite && local >= _duration * static_cast<double>(_loops) - kEndTolerance)) {
        // A sequence keeps calling PlayTo on tweens that have ended; this test stops them writing
        // over later tweens or repeating their callbacks.
        if (!_complete) {
            const bool endsBack = _loopType == LoopType::Yoyo && finite && _loops % 2 == 0;
            // The previous step may have stopped in an earlier loop. That loop is closed first, at
            // 0 if it ran backwards, so a sequence fires its remaining callbacks before the final
            // state.
            if (_duration > 0.0f && _loop != _loops - 1)
                OnLoopWrap(_loop % 2 == 1 && _loopType == LoopType::Yoyo ? 0.0f : 1.0f);
            Apply(endsBack ? 0.0f : 1.0f);
            Finish();
        }
        return true;
    }
    const long long loop = static_cast<long long>(std::floor(local / _duration));
    if (loop != _loop) {
        const bool wasBack = _loopType == LoopType::Yoyo && _loop % 2 == 1;
        OnLoopWrap(wasBack ? 0.0f : 1.0f);
        _loop = loop;
    }
    double u = (local - static_cast<double>(loop) * _duration) / _duration;
    // Mirrored before easing, so the way back retraces the same curve.
    if (_loopType == LoopType::Yoyo && loop % 2 == 1) u = 1.0 - u;
    Apply(Evaluate(_ease, static_cast<float>(u)));
    return false;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        if (_loops >= 0) {
            PlayTo(TotalDuration());
        } else {
            // An endless tween has no last loop, so it jumps to its end value; Begin comes first
            // because Apply may need the start value.
            if (!_started) {
                _started = true;
                Begin();
            }
            Apply(1.0f);
            Finish();
        }
    }
    // Set last, because PlayTo returns at once on a killed tween.
    _killed = true;
}

// ---- Sequence ----

bool Sequence::Place(const TweenPtr& tween, double at) {
    if (!tween || tween.get() == this) return false;
    if (tween->_nested || tween->_started || !tween->IsActive() || tween->_loops < 0) {
        Log::Error(
            "Sequence: a tween that is nested, playing, finished or endless cannot be added");
        return false;
    }
    tween->_nested = true;
    if (tween->_system) tween->_system->Unlist(tween.get());
    if (!tween->_random) tween->_random = _random;
    _items.push_back({tween, at});
    // The length is read once, here, so set delay and loops before adding the tween; later changes
    // do not move the timeline's end.
    Grow(at + tween->TotalDuration());
    return true;
}

Sequence& Sequence::Append(const TweenPtr& tween) {
    // Read before Place moves it: after a 2 s Append and a 3 s Join, both at 0, the next Append
    // starts at 3.
    const double at = _end;
    if (Place(tween, at)) _lastStart = at;
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
    Place(tween, _lastStart);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenPtr& tween) {
    Place(tween, atTime < 0.0f ? 0.0 : atTime);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The Join point stays put, so a Join after an interval still starts with the last appended
    // tween.
    if (seconds > 0.0f) Grow(_end + seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (seconds <= 0.0f) return *this;
    for (Item& item : _items)
        item.at += seconds;
    for (Callback& cb : _callbacks)
        cb.at += seconds;
    _lastStart += seconds;
    Grow(_end + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    _callbacks.push_back({std::move(action), _end});
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> action) {
    const double at = atTime < 0.0f ? 0.0 : atTime;
    _callbacks.push_back({std::move(action), at});
    Grow(at);
    return *this;
}

void Sequence::Grow(double end) {
    if (end > _end) _end = end;
    _duration = static_cast<float>(_end);
}

void Sequence::Apply(float e) {
    // Halfway through a 4 s timeline, time is 2, and a tween placed at 1.5 is played to 0.5. A
    // negative result means its place is not reached.
    const double time = static_cast<double>(e) * _end;
    // Index loops: a callback may append to the lists.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        TweenPtr tween = _items[i].tween;
        if (!tween->_killed) tween->PlayTo(time - _items[i].at);
    }
    for (std::size_t i = 0; i < _callbacks.size(); ++i) {
        if (_callbacks[i].fired || time < _callbacks[i].at - kEndTolerance) continue;
        // Marked before the call, so re-entry cannot fire it twice; it stays marked until Rewind.
        _callbacks[i].fired = true;
        if (auto action = _callbacks[i].action) action();
    }
}

void Sequence::OnLoopWrap(float endOfLoop) {
    // Reaching the loop's end comes before clearing the flags; the other order would fire the
    // loop's callbacks again.
    Apply(endOfLoop);
    Rewind();
}

void Sequence::Rewind() {
    Tween::Rewind();
    for (Item& item : _items) {
        item.tween->Rewind();
        item.tween->_loop = 0;
    }
    for (Callback& cb : _callbacks)
        cb.fired = false;
}

bool Sequence::LostTarget() const {
    if (Tween::LostTarget()) return true;
    for (const Item& item : _items) {
        // Killed tweens are passed over, so losing the target of one does not end the sequence.
        if (!item.tween->_killed && item.tween->LostTarget()) return true;
    }
    return false;
}

void Sequence::KillMatching(const Object* target, bool complete) {
    for (Item& item : _items) {
        if (item.tween->Matches(target)) {
            item.tween->Kill(complete);
        } else {
            item.tween->KillMatching(target, complete);
        }
    }
}

int Sequence::CountMatching(const Object* target) const {
    if (!IsActive()) return 0;
    int n = Tween::CountMatching(target);
    for (const Item& item : _items)
        n += item.tween->CountMatching(target);
    return n;
}

// ---- TweenSystem ----

void TweenSystem::Register(Tween& tween) {
    tween._system = this;
    // Compared at each registration, so a changed run seed restarts the cosmetic generator.
    if (_cosmeticSeed != _engine.GetRandom().SeedValue()) {
        _cosmeticSeed = _engine.GetRandom().SeedValue();
        _cosmeticRandom.Seed(_cosmeticSeed ^ 0x7ee2c05e71cULL);
    }
    tween._random = &_cosmeticRandom;
    tween._madeInFrame = _engine.GetTime().FrameCount();
}

void TweenSystem::Unlist(const Tween* tween) {
    std::erase_if(_tweens, [&](const TweenPtr& t) { return t.get() == tween; });
}

SequencePtr TweenSystem::NewSequence(Object* target) {
    return Add(std::make_shared<Sequence>(target));
}

TweenPtr TweenSystem::DelayedCall(float seconds, std::function<void()> action, bool unscaled) {
    auto call = Add(std::make_shared<CallTween>(seconds));
    call->SetUnscaled(unscaled).OnComplete(std::move(action));
    return call;
}

void TweenSystem::Replay(const TweenPtr& tween) {
    if (!tween || tween->_nested) return;
    Tween& t = *tween;
    t._elapsed = 0.0;
    t._loop = 0;
    // Makes the next play call Begin again, so a value tween takes a fresh start value.
    t._started = false;
    t._complete = false;
    t._killed = false;
    // Last in the list, where a new tween goes.
    Unlist(&t);
    Add(tween);
}

// Each nested walk takes the next depth: the tick uses 0, a Kill from its callback 1. The copied
// pointers also keep tweens alive while they are visited.
template <class F>
void TweenSystem::WalkSnapshot(F&& visit) {
    if (_walkDepth == _walks.size()) _walks.emplace_back();
    std::vector<TweenPtr>& walk = _walks[_walkDepth++];
    walk = _tweens;
    for (const TweenPtr& t : walk)
        visit(t);
    walk.clear();
    --_walkDepth;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    WalkSnapshot([&](const TweenPtr& t) {
        if (!t->IsActive()) return;
        // Counted before the kill, since a killed tween counts as 0.
        const int before = t->CountMatching(target);
        if (t->Matches(target)) {
            t->Kill(complete);
        } else {
            t->KillMatching(target, complete);
        }
        count += before;
    });
    return count;
}

void TweenSystem::KillAll() {
    // Flagged as well as dropped, so a walk in progress skips them. No completion callbacks run.
    for (const TweenPtr& t : _tweens)
        t->_killed = true;
    _tweens.clear();
}

std::size_t TweenSystem::ActiveCount() const {
    std::size_t n = 0;
    for (const TweenPtr& t : _tweens)
        n += t->IsActive() ? 1 : 0;
    return n;
}

int TweenSystem::CountOf(const Object* target) const {
    int n = 0;
    for (const TweenPtr& t : _tweens)
        n += t->CountMatching(target);
    return n;
}

void TweenSystem::RunTweens() {
    const Time& time = _engine.GetTime();
    const std::uint64_t frame = time.FrameCount();
    // Callbacks may add or kill tweens: walk a snapshot.
    WalkSnapshot([&](const TweenPtr& t) {
        // An earlier callback in this walk may have ended this tween or put it in a sequence.
        if (!t->IsActive() || t->_nested) return;
        if (t->LostTarget()) {
            t->_killed = true;
            return;
        }
        if (t->_madeInFrame == frame) return;
        t->_elapsed += t->_unscaled ? time.UnscaledDeltaTime() : time.DeltaTime();
        t->PlayTo(t->_elapsed);
    });
    std::erase_if(_tweens, [](const TweenPtr& t) { return !t->IsActive() || t->_nested; });
}

// Stops the program instead of returning null, so callers can use the reference without a test.
TweenSystem& Tweens(Engine& engine) {
    TweenSystem* system = engine.GetSystem<TweenSystem>();
    if (!system) {
        std::fputs("TweenSystem is not installed on this engine\n", stderr);
        std::abort();
    }
    return *system;
}

}  // namespace ps
