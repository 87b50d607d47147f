// The everyday way to start tweens: tw::LocalScale(*transform, glm::vec3(1), 0.3f)->SetEase(...).
// Each shortcut registers its tween with the target's engine (which must have a TweenSystem)
// and names the animated component as the tween's target. Rotations are Euler degrees.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/tween/effects.h"
#include "platform/tween/tween.h"

namespace ps {

class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class Transform;

namespace tw {

using Vec3Tween = std::shared_ptr<ValueTween<glm::vec3>>;
using FloatTween = std::shared_ptr<ValueTween<float>>;

// Positions, world and local, whole or one axis.
Vec3Tween Move(Transform& t, const glm::vec3& to, float duration);
FloatTween MoveX(Transform& t, float to, float duration);
FloatTween MoveY(Transform& t, float to, float duration);
FloatTween MoveZ(Transform& t, float to, float duration);
Vec3Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
FloatTween LocalMoveX(Transform& t, float to, float duration);
FloatTween LocalMoveY(Transform& t, float to, float duration);
FloatTween LocalMoveZ(Transform& t, float to, float duration);

// Local scale, whole (a vector or the same value on every axis) or one axis.
Vec3Tween LocalScale(Transform& t, const glm::vec3& to, float duration);
Vec3Tween LocalScale(Transform& t, float to, float duration);
FloatTween LocalScaleX(Transform& t, float to, float duration);
FloatTween LocalScaleY(Transform& t, float to, float duration);
FloatTween LocalScaleZ(Transform& t, float to, float duration);

// Rotation to Euler angles in degrees, by the shortest turn.
TweenPtr Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
TweenPtr LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);

// Punches; vibrato is the number of swings, elasticity 0..1 (see effects.h).
TweenPtr PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenPtr PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
TweenPtr PunchRotation(Transform& t, const glm::vec3& punchDegrees, float duration,
                       int vibrato = 10, float elasticity = 1.0f);

// Shakes of the local position (units) or local rotation (degrees); settings in effects.h.
TweenPtr ShakePosition(Transform& t, float duration, const ShakeTween::Settings& settings);
TweenPtr ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                       float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                       ShakeMode mode = ShakeMode::Full);
TweenPtr ShakeRotation(Transform& t, float duration, const ShakeTween::Settings& settings);
TweenPtr ShakeRotation(Transform& t, float duration, float strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true,
                       ShakeMode mode = ShakeMode::Full);

// UI: colour and alpha of an image or label, group alpha, anchored position, fill amount.
std::shared_ptr<ValueTween<glm::vec4>> Color(Graphic& g, const glm::vec4& to, float duration);
FloatTween Fade(Graphic& g, float to, float duration);
FloatTween Fade(CanvasGroup& group, float to, float duration);
std::shared_ptr<ValueTween<glm::vec2>> AnchorPos(RectTransform& r, const glm::vec2& to,
                                                 float duration);
FloatTween AnchorPosX(RectTransform& r, float to, float duration);
FloatTween AnchorPosY(RectTransform& r, float to, float duration);
FloatTween FillAmount(Image& image, float to, float duration);

// Any float through a getter and setter, on behalf of `owner` (ends when the owner dies).
FloatTween To(Component& owner, std::function<float()> get, std::function<void(const float&)> set,
              float to, float duration);

// Every tween of a component, or of a game object and its components; returns how many.
int Kill(Component& target, bool complete = false);
int Kill(GameObject& target, bool complete = false);

SequencePtr NewSequence(Engine& engine, Object* target = nullptr);
TweenPtr DelayedCall(Engine& engine, float seconds, std::function<void()> action,
                     bool unscaled = false);

}  // namespace tw
}  // namespace ps
