// Per-scene singletons: a manager derives from Singleton<Manager> and is reachable through
// Manager::Instance from its Awake until it is destroyed. Thread-local, so that headless
// matches can run on worker threads side by side. Two engines live at once on one thread would
// cross-wire (the second's managers answering the first's calls), so a manager that would take
// the Instance of another engine's live one stops the program with the reason.
#pragma once

#include "platform/core/assert.h"
#include "platform/core/component.h"

namespace ps {

// True when `live` (a published Instance, or null) may be replaced by `next`.
inline bool MayPublishOver(const Component* live, const Component& next) {
    return !live || live == &next || &live->GetEngine() == &next.GetEngine();
}

template <class T>
class Singleton : public Component {
public:
    static inline thread_local T* Instance = nullptr;

private:
    void BeforeAwake() override {
        if (!MayPublishOver(Instance, *this)) {
            // In every build: a silent cross-wire would play one engine's match on another's.
            detail::AssertFailed("MayPublishOver(Instance, *this)",
                                 "two engines on one thread: run each on its own thread", __FILE__,
                                 __LINE__);
        }
        Instance = static_cast<T*>(this);
    }
    void AfterDestroy() override {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
};

}  // namespace ps
