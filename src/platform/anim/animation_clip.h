// AnimationClip: a procedural clip — tracks that move, turn or scale named child transforms
// relative to their rest pose along curves over the clip's time, and events at set times that
// call a named method on the animated object's components. Factories make the usual motions.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animation_curve.h"

namespace ps {

enum class TrackProperty {
    Position,  // rest local position + amount × curve
    Rotation,  // rest local rotation × euler(amount × curve), amount in degrees
    Scale,     // rest local scale × (1 + amount × curve)
};

struct AnimationTrack {
    std::string target;  // a descendant's name; empty for the animator's own object
    TrackProperty property = TrackProperty::Position;
    glm::vec3 amount{0.0f};
    AnimationCurve curve;  // over the clip's time in seconds
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;  // handed to the object's AnimationEventReceiver components
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    AnimationClip& AddTrack(std::string target, TrackProperty property, const glm::vec3& amount,
                            AnimationCurve curve);
    AnimationClip& AddEvent(float time, std::string method);

    // Up and down by `height` once per `length`, looping.
    static AnimationClip Bob(const std::string& target, float height, float length);
    // Forward along local z by `distance` and back, once.
    static AnimationClip Lunge(const std::string& target, float distance, float length);
    // A wind-up back, then a swing forward by `degrees` about local x, and back, once.
    static AnimationClip Swing(const std::string& target, float degrees, float length);
    // Tips over forward by 90 degrees and sinks by `sink`, holding the end.
    static AnimationClip Fall(const std::string& target, float sink, float length);
    // Flattens by `amount` (y shrinks, x and z widen) and recovers, looping.
    static AnimationClip Squash(const std::string& target, float amount, float length);
    // Holds the rest pose.
    static AnimationClip Still(float length);
};

}  // namespace ps
