// ResourceShower: the player's match balance ("57$"), punched on every kill reward.
#pragma once

#include "platform/core/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace ps {

class ResourceShower final : public Component {
    PS_COMPONENT(ResourceShower)

    template <class V>
    void Fields(V& v) {
        v("_resourceText", _resourceText);
    }

    void Start() override;
    void OnDestroy() override;
    void UpdateResource();
    void ShowAnim();

    Ref<Text> _resourceText;

private:
    bool _subscribed = false;
    TweenPtr _punch;  // played again on each reward, while its label lives
    Ref<Transform> _punched;
};

}  // namespace ps
