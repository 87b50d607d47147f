/*
 * Moves a component through its awake, enabled and disabled states and reaches engine services
 * through its game object's scene. AwakeIfNeeded must come before Refresh, because a component
 * that has not awoken never wants to be enabled.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace ps {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return _gameObject ? _gameObject->GetTransform() : nullptr;
}

Scene* Component::GetScene() const {
    return _gameObject ? _gameObject->GetScene() : nullptr;
}

Engine& Component::GetEngine() const {
    return _gameObject->GetScene()->GetEngine();
}

Time& Component::GetTime() const {
    return GetEngine().GetTime();
}

Random& Component::GetRandom() const {
    return GetEngine().GetRandom();
}

Scheduler* Component::TaskScheduler() const {
    if (!_gameObject || _destroying || !_gameObject->GetScene()->IsLive()) return nullptr;
    if (!_gameObject->ActiveInHierarchy()) return nullptr;
    return &GetEngine().GetScheduler();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // While the scene is batching, only the flag changes here and no hook runs.
    if (_gameObject && !_gameObject->GetScene()->Batching()) {
        AwakeIfNeeded();
        Refresh();
    }
}

bool Component::WantsEnabled() const {
    return _awoken && _enabled && !_destroying && _gameObject->ActiveInHierarchy();
}

void Component::AwakeIfNeeded() {
    if (_destroying || _awoken || !_gameObject->ActiveInHierarchy()) return;
    // Set before the hooks, so a call that comes back here from inside Awake cannot run it twice.
    _awoken = true;
    BeforeAwake();
    Awake();
}

void Component::Refresh() {
    if (_destroying) return;
    const bool want = WantsEnabled();
    if (want && !_onEnableCalled) {
        _onEnableCalled = true;
        // Not cleared on disable, so enabling again calls OnEnable but does not queue a second
        // Start.
        if (!_startQueued) {
            _startQueued = true;
            _gameObject->GetScene()->_pendingStart.push_back(this);
        }
        OnEnable();
    } else if (!want && _onEnableCalled) {
        _onEnableCalled = false;
        OnDisable();
    }
}

}  // namespace ps
