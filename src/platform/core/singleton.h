// Per-scene singletons: a manager derives from Singleton<Manager> and is reachable through
// Manager::Instance from its Awake until it is destroyed. Thread-local, so that headless
// matches can run on worker threads side by side.
#pragma once

#include "platform/core/component.h"

namespace ps {

template <class T>
class Singleton : public Component {
public:
    static inline thread_local T* Instance = nullptr;

private:
    void BeforeAwake() override { Instance = static_cast<T*>(this); }
    void AfterDestroy() override {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
};

}  // namespace ps
