/*
 * Builds clips as plain data for an animator to sample. The factories that move something take a
 * blank clip from Make and add tracks whose curve is a weight with a top of 1, spread over
 * `length`; the track's amount gives that weight its size and axis. AddTrack and AddEvent append
 * and return the clip, so calls can be chained.
 */
#include "platform/anim/animation_clip.h"

namespace ps {

AnimationClip& AnimationClip::AddTrack(std::string target, TrackProperty property,
                                       const glm::vec3& amount, AnimationCurve curve) {
    tracks.push_back({std::move(target), property, amount, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string method) {
    // Within one pass events fire in the order they were added, so add them by rising time.
    events.push_back({time, std::move(method)});
    return *this;
}

namespace {

// 0 → 1 → 0 with flat ends and a flat top at `peak` (a fraction of the length).
AnimationCurve Bump(float length, float peak) {
    // `peak` belongs strictly between 0 and 1: at 1 the last key would replace the top and leave a
    // flat 0.
    return AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {peak * length, 1.0f, 0.0f, 0.0f}, {length, 0.0f, 0.0f, 0.0f}});
}

AnimationClip Make(const char* name, float length, bool loop) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

}  // namespace

AnimationClip AnimationClip::Bob(const std::string& target, float height, float length) {
    AnimationClip c = Make("Bob", length, true);
    c.AddTrack(target, TrackProperty::Position, {0, height, 0}, Bump(length, 0.5f));
    return c;
}

AnimationClip AnimationClip::Lunge(const std::string& target, float distance, float length) {
    AnimationClip c = Make("Lunge", length, false);
    c.AddTrack(target, TrackProperty::Position, {0, 0, distance}, Bump(length, 0.3f));
    return c;
}

AnimationClip AnimationClip::Swing(const std::string& target, float degrees, float length) {
    AnimationClip c = Make("Swing", length, false);
    // 90 degrees over 1 s gives -27 at 0.35 s, 90 at 0.55 s and 0 at 1 s; zero tangents prevent
    // overshoot.
    c.AddTrack(target, TrackProperty::Rotation, {degrees, 0, 0},
               AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                               {0.35f * length, -0.3f, 0.0f, 0.0f},
                               {0.55f * length, 1.0f, 0.0f, 0.0f},
                               {length, 0.0f, 0.0f, 0.0f}}));
    return c;
}

AnimationClip AnimationClip::Fall(const std::string& target, float sink, float length) {
    AnimationClip c = Make("Fall", length, false);
    // Slow at first, fast as it hits the ground.
    const AnimationCurve tip(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {length, 1.0f, 2.0f / length, 2.0f / length}});
    // The end slope makes the curve the square of the elapsed fraction: at half time 0.25, so 22.5
    // degrees and a quarter of `sink`.
    c.AddTrack(target, TrackProperty::Rotation, {90, 0, 0}, tip);
    c.AddTrack(target, TrackProperty::Position, {0, -sink, 0}, tip);
    return c;
}

AnimationClip AnimationClip::Squash(const std::string& target, float amount, float length) {
    AnimationClip c = Make("Squash", length, true);
    c.AddTrack(target, TrackProperty::Scale, {amount, -amount, amount}, Bump(length, 0.5f));
    return c;
}

AnimationClip AnimationClip::Still(float length) {
    return Make("Still", length, true);
}

}  // namespace ps
