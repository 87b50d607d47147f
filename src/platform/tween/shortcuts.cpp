/*
 * Binds properties of transforms, graphics and UI elements to tweens. Value tweens pair a getter
 * with a setter and head for an absolute end value, while punches and shakes capture a start value
 * and write start plus offset. Both kinds are registered with the tween system of the component's
 * engine, with that component as their target, which is also the address the Kill functions pass
 * on. The closures hold bare pointers, so a tween must not read or write after its object is gone.
 */
#include "platform/tween/shortcuts.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/math/det_math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps::tw {
namespace {

// The system is looked up through the component on each call, so the component must already belong
// to an engine.
TweenSystem& SystemOf(const Component& c) {
    return Tweens(c.GetEngine());
}

// Common path of the value shortcuts. The component serves twice: it leads to the tween system and
// it becomes the tween's target. T has to be spelled out by callers, since lambdas do not let the
// compiler deduce it through std::function.
template <class T>
std::shared_ptr<ValueTween<T>> Value(Component& target, std::function<T()> get,
                                     std::function<void(const T&)> set, const T& to,
                                     float duration) {
    return SystemOf(target).To<T>(&target, std::move(get), std::move(set), to, duration);
}

// One axis of a vector held by a transform.
FloatTween Axis(Transform& t, int axis, float to, float duration,
                glm::vec3 (*get)(const Transform&), void (*set)(Transform&, const glm::vec3&)) {
    // The closures outlive this call, so they copy the pointer, the axis number and the two
    // function pointers instead of referring to the parameters.
    Transform* p = &t;
    return Value<float>(
        t, [p, axis, get] { return get(*p)[axis]; },
        [p, axis, get, set](const float& v) {
            // The whole vector is read afresh at each write and only one component is replaced.
            // That lets MoveX and MoveY run side by side on one transform: each keeps what the
            // other has just written. A vector remembered from the start would undo the other
            // axis.
            glm::vec3 value = get(*p);
            value[axis] = v;
            set(*p, value);
        },
        to, duration);
}

// These small wrappers give each property the same pair of signatures, so Axis and Punch can take
// them as plain function pointers.
glm::vec3 WorldPos(const Transform& t) {
    return t.Position();
}
void SetWorldPos(Transform& t, const glm::vec3& v) {
    t.SetPosition(v);
}
glm::vec3 LocalPos(const Transform& t) {
    return t.LocalPosition();
}
void SetLocalPos(Transform& t, const glm::vec3& v) {
    t.SetLocalPosition(v);
}
glm::vec3 LocalScl(const Transform& t) {
    return t.LocalScale();
}
void SetLocalScl(Transform& t, const glm::vec3& v) {
    t.SetLocalScale(v);
}

// Callers give degrees while the math helper takes radians. Rotation targets and rotation offsets
// both pass through here, so they share one Euler convention.
glm::quat FromEuler(const glm::vec3& degrees) {
    return detmath::FromEulerRadians(glm::radians(degrees));
}

// Shared by the position and scale punches; the get and set pair decides which property is pushed.
TweenPtr Punch(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity,
               glm::vec3 (*get)(const Transform&), void (*set)(Transform&, const glm::vec3&)) {
    Transform* p = &t;
    // Both closures share this vector: the capture fills it when the tween begins, and each write
    // adds its offset to it. Adding to the current value instead would pile up the offsets from
    // tick to tick. Capturing at the beginning rather than here also picks up changes made between
    // creating the tween and its start.
    auto start = std::make_shared<glm::vec3>();
    return SystemOf(t).Add(std::make_shared<PunchTween>(
        &t, [p, start, get] { *start = get(*p); },
        [p, start, set](const glm::vec3& off) { set(*p, *start + off); }, punch, duration, vibrato,
        elasticity));
}

// An offset tween on the local rotation: the offset is Euler degrees on top of the start.
template <class Make>
TweenPtr OnRotation(Transform& t, Make make) {
    // `make` receives the capture and write callbacks and returns the tween, so punch and shake
    // can share the same handling of the start rotation.
    Transform* p = &t;
    auto start = std::make_shared<glm::quat>();
    // The offset stands on the right of the product, so it turns about the start rotation's own
    // axes. A zero offset gives the identity, which leaves the start rotation as it was.
    return SystemOf(t).Add(
        make([p, start] { *start = p->LocalRotation(); },
             [p, start](const glm::vec3& off) { p->SetLocalRotation(*start * FromEuler(off)); }));
}

}  // namespace

// Writes all three axes at each step, so it overrides a MoveX, MoveY or MoveZ running on the same
// transform; use the axis versions when other axes must stay free.
Vec3Tween Move(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return Value<glm::vec3>(
        t, [p] { return p->Position(); }, [p](const glm::vec3& v) { p->SetPosition(v); }, to,
        duration);
}
// The axis number indexes the vector: 0 is x, 1 is y and 2 is z.
FloatTween MoveX(Transform& t, float to, float d) {
    return Axis(t, 0, to, d, WorldPos, SetWorldPos);
}
FloatTween MoveY(Transform& t, float to, float d) {
    return Axis(t, 1, to, d, WorldPos, SetWorldPos);
}
FloatTween MoveZ(Transform& t, float to, float d) {
    return Axis(t, 2, to, d, WorldPos, SetWorldPos);
}

// The getter and setter both use the local position, so `to` must be given in that space as well.
Vec3Tween LocalMove(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return Value<glm::vec3>(
        t, [p] { return p->LocalPosition(); }, [p](const glm::vec3& v) { p->SetLocalPosition(v); },
        to, duration);
}
FloatTween LocalMoveX(Transform& t, float to, float d) {
    return Axis(t, 0, to, d, LocalPos, SetLocalPos);
}
FloatTween LocalMoveY(Transform& t, float to, float d) {
    return Axis(t, 1, to, d, LocalPos, SetLocalPos);
}
FloatTween LocalMoveZ(Transform& t, float to, float d) {
    return Axis(t, 2, to, d, LocalPos, SetLocalPos);
}

Vec3Tween LocalScale(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return Value<glm::vec3>(
        t, [p] { return p->LocalScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, to,
        duration);
}
// One number is spread over the three axes: 2 becomes (2, 2, 2).
Vec3Tween LocalScale(Transform& t, float to, float duration) {
    return LocalScale(t, glm::vec3(to), duration);
}
FloatTween LocalScaleX(Transform& t, float to, float d) {
    return Axis(t, 0, to, d, LocalScl, SetLocalScl);
}
FloatTween LocalScaleY(Transform& t, float to, float d) {
    return Axis(t, 1, to, d, LocalScl, SetLocalScl);
}
FloatTween LocalScaleZ(Transform& t, float to, float d) {
    return Axis(t, 2, to, d, LocalScl, SetLocalScl);
}

// The angles become a quaternion once, up front, and the tween blends quaternions rather than
// angles. Whole turns are therefore lost: 360 degrees names the same rotation as 0.
TweenPtr Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    Transform* p = &t;
    return Value<glm::quat>(
        t, [p] { return p->Rotation(); }, [p](const glm::quat& q) { p->SetRotation(q); },
        FromEuler(eulerDegrees), duration);
}

// Same conversion as Rotate, but the target is compared with and written to the local rotation.
TweenPtr LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    Transform* p = &t;
    return Value<glm::quat>(
        t, [p] { return p->LocalRotation(); }, [p](const glm::quat& q) { p->SetLocalRotation(q); },
        FromEuler(eulerDegrees), duration);
}

// Acts on the local position, so `punch` is a vector in that space.
TweenPtr PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato,
                       float elasticity) {
    return Punch(t, punch, duration, vibrato, elasticity, LocalPos, SetLocalPos);
}

// The punch is added to the scale, not multiplied: 0.2 on a start scale of 1 swings up towards
// 1.2, and on a start scale of 2 towards 2.2.
TweenPtr PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato,
                    float elasticity) {
    return Punch(t, punch, duration, vibrato, elasticity, LocalScl, SetLocalScl);
}

TweenPtr PunchRotation(Transform& t, const glm::vec3& punchDegrees, float duration, int vibrato,
                       float elasticity) {
    // Capturing by reference works because OnRotation calls this lambda before it returns; the
    // tween itself receives its own callbacks and values.
    return OnRotation(t, [&](OffsetTween::Capture c, OffsetTween::Write w) {
        return std::make_shared<PunchTween>(&t, std::move(c), std::move(w), punchDegrees, duration,
                                            vibrato, elasticity);
    });
}

TweenPtr ShakePosition(Transform& t, float duration, const ShakeTween::Settings& settings) {
    Transform* p = &t;
    // Same shared start as in Punch: filled by the capture, then read by each write.
    auto start = std::make_shared<glm::vec3>();
    return SystemOf(t).Add(std::make_shared<ShakeTween>(
        &t, [p, start] { *start = p->LocalPosition(); },
        [p, start](const glm::vec3& off) { p->SetLocalPosition(*start + off); }, duration,
        settings));
}

TweenPtr ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut, ShakeMode mode) {
    // The braces fill Settings in the order of its fields, so reordering that struct changes what
    // these arguments mean. The single strength applies to x, y and z alike.
    return ShakePosition(t, duration,
                         {glm::vec3(strength), vibrato, randomness, snapping, fadeOut, mode});
}

TweenPtr ShakeRotation(Transform& t, float duration, const ShakeTween::Settings& settings) {
    return OnRotation(t, [&](OffsetTween::Capture c, OffsetTween::Write w) {
        return std::make_shared<ShakeTween>(&t, std::move(c), std::move(w), duration, settings);
    });
}

TweenPtr ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut, ShakeMode mode) {
    // The fixed false is the snapping flag: this overload has no such parameter, so its angles are
    // not rounded to whole degrees. Pass a Settings to get that.
    return ShakeRotation(t, duration,
                         {glm::vec3(strength), vibrato, randomness, false, fadeOut, mode});
}

// Blends all four channels, alpha included, so a Fade running on the same graphic competes with it
// for the alpha.
std::shared_ptr<ValueTween<glm::vec4>> Color(Graphic& g, const glm::vec4& to, float duration) {
    Graphic* p = &g;
    return Value<glm::vec4>(
        g, [p] { return p->color; }, [p](const glm::vec4& c) { p->color = c; }, to, duration);
}

// Touches the alpha alone, which leaves red, green and blue free for other code to change
// meanwhile.
FloatTween Fade(Graphic& g, float to, float duration) {
    Graphic* p = &g;
    return Value<float>(
        g, [p] { return p->color.a; }, [p](const float& a) { p->color.a = a; }, to, duration);
}

FloatTween Fade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* p = &group;
    return Value<float>(
        group, [p] { return p->alpha; }, [p](const float& a) { p->alpha = a; }, to, duration);
}

// Writes x and y together; the single-axis versions below leave the other coordinate alone and can
// run side by side.
std::shared_ptr<ValueTween<glm::vec2>> AnchorPos(RectTransform& r, const glm::vec2& to,
                                                 float duration) {
    RectTransform* p = &r;
    return Value<glm::vec2>(
        r, [p] { return p->anchoredPosition; },
        [p](const glm::vec2& v) { p->anchoredPosition = v; }, to, duration);
}

FloatTween AnchorPosX(RectTransform& r, float to, float duration) {
    RectTransform* p = &r;
    return Value<float>(
        r, [p] { return p->anchoredPosition.x; },
        [p](const float& v) { p->anchoredPosition.x = v; }, to, duration);
}

FloatTween AnchorPosY(RectTransform& r, float to, float duration) {
    RectTransform* p = &r;
    return Value<float>(
        r, [p] { return p->anchoredPosition.y; },
        [p](const float& v) { p->anchoredPosition.y = v; }, to, duration);
}

// Reads the field directly but writes through the setter, unlike the other UI shortcuts, which
// assign their fields.
FloatTween FillAmount(Image& image, float to, float duration) {
    Image* p = &image;
    return Value<float>(
        image, [p] { return p->fillAmount; }, [p](const float& v) { p->SetFillAmount(v); }, to,
        duration);
}

// For values without a shortcut. `owner` need not hold the value itself; it supplies the engine
// and is the target under which Kill can find the tween.
FloatTween To(Component& owner, std::function<float()> get, std::function<void(const float&)> set,
              float to, float duration) {
    return Value<float>(owner, std::move(get), std::move(set), to, duration);
}

// Matches by the component's address, the same one the shortcuts above register as target.
// `complete` and the returned number are the tween system's.
int Kill(Component& target, bool complete) {
    return SystemOf(target).Kill(&target, complete);
}

// Reaches the engine through the scene, so the object must be in a scene when this is called. The
// address passed is the object's own, not that of one of its components.
int Kill(GameObject& target, bool complete) {
    return Tweens(target.GetScene()->GetEngine()).Kill(&target, complete);
}

// Takes the engine outright, because `target` is a plain Object pointer that offers no route to
// one here.
SequencePtr NewSequence(Engine& engine, Object* target) {
    return Tweens(engine).NewSequence(target);
}

// No target is passed along, so keep the returned pointer if the call may have to be addressed
// later.
TweenPtr DelayedCall(Engine& engine, float seconds, std::function<void()> action, bool unscaled) {
    return Tweens(engine).DelayedCall(seconds, std::move(action), unscaled);
}

}  // namespace ps::tw
