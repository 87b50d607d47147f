// Object: the base of everything a Ref can point at (game objects and components). Each object
// carries a shared life token that flips to dead when the object is destroyed, so weak
// references test it instead of touching freed memory.
#pragma once

#include <memory>

namespace ps {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return _life; }
    bool IsAlive() const { return _life->alive; }
    // For pooled objects ending one use: Refs taken during it go dead, as if the object had been
    // destroyed, so a later use never shows through them. Free when nobody holds one.
    void EndLife() {
        if (_life.use_count() == 1) return;
        _life->alive = false;
        _life = std::make_shared<LifeToken>();
    }

private:
    friend class Scene;
    friend class ObjectPool;
    void MarkDead() { _life->alive = false; }

    std::shared_ptr<LifeToken> _life;
};

}  // namespace ps
