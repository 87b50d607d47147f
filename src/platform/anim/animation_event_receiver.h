// AnimationEventReceiver: what a component implements to hear a clip's events. The animator
// hands each event's method name to every such component on its object; the component calls its
// method of that name and returns true, or returns false when it has none.
#pragma once

#include <string_view>

namespace ps {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view method) = 0;
};

}  // namespace ps
