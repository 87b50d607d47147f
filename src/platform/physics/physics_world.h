// PhysicsWorld: the engine system that steps colliders and bodies on Bullet's collision world
// (broadphase and narrowphase only; no dynamics) and answers overlap and ray queries.
//
// One step: integrate bodies by velocity, sync transforms, detect, then — after Bullet has
// finished — raise trigger enter/stay/exit and collision enter by diffing this step's touching
// pairs against the last step's. A pair touches only when a contact point has a negative
// distance; a body that moves further than half its thinnest extent in one step is also swept
// along its move against every collider it could have jumped over, so fast bullets cannot pass
// through thin targets. Only pairs in which at least one collider has a Rigidbody are tested:
// scenery and ranges never meet each other, and only pairs whose collision layers let them meet
// (see Collider::SetLayer). At most 16384 colliders take part at once; one more is left out with
// an error line.
//
// Disabling a collider, deactivating or destroying its object ends its pairs silently: no exit
// is raised on either side. The object may be gone before the next step could report it, and
// game code already treats a vanished target as gone. A collider enabled again while still
// overlapping gets a fresh enter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

class btCollisionWorld;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSphereShape;

namespace ps {

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the engine a component runs in, or null.
    static PhysicsWorld* Of(const Component& c);

    void FixedStep(float dt) override;
    void Step(float dt) { FixedStep(dt); }

    // Every collider whose shape lies at least partly within the sphere, in the order the
    // colliders joined the world. The second form reuses `out` (cleared first).
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    void OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Collide);
    // The nearest collider along the ray within maxDistance. Triggers are skipped by default so
    // that taps reach the body of a tower and not its range.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance,
                                      QueryTriggers triggers = QueryTriggers::Ignore);

    // Copies every collider's transform into Bullet. Steps do this themselves; call it before a
    // query when objects have moved since the last step.
    void SyncTransforms();

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    int TouchingPairCount() const { return static_cast<int>(_previous.size()); }

private:
    friend class Collider;
    friend class Rigidbody;

    struct Pair {
        Collider* a;  // lower serial
        Collider* b;
        std::uint64_t serialA;
        std::uint64_t serialB;
        std::uint64_t key;  // both serials, for one-compare sorting
        std::uint32_t contactBegin;
        std::uint32_t contactCount;
        bool trigger;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    enum class EventKind : std::uint8_t { Enter, Stay, Exit, CollisionEnter };
    struct PairEvent {
        EventKind kind;
        Pair pair;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    // Re-adds the Bullet object after a change of shape or of body.
    void Rejoin(Collider& c);
    void Refit(Collider& c);
    void AddToBullet(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;
    void RefreshBodies(GameObject& root);

    // Phases of a step.
    void DropDoomed();
    void Integrate(float dt);
    void DetectPairs();
    void CollectSweeps();
    void SweepSphere(Collider& c, const glm::vec3& from, const glm::vec3& to);
    void Diff();
    void Dispatch();

    void AddPair(Collider* x, Collider* y, const ContactPoint* contacts, int count);
    static bool Live(const Collider* c, std::uint64_t serial);
    void Raise(EventKind kind, Collider& self, Collider& other, std::uint32_t begin,
               std::uint32_t count, bool flip);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    std::unique_ptr<btSphereShape> _querySphere;
    std::unique_ptr<btCollisionObject> _queryObject;

    std::uint64_t _nextSerial = 1;
    std::vector<Collider*> _colliders;  // join order
    std::vector<Rigidbody*> _bodies;    // join order
    std::vector<Pair> _current;
    std::vector<Pair> _previous;
    std::vector<ContactPoint> _contacts;
    std::vector<PairEvent> _events;
    std::vector<Collider*> _doomed;
    std::vector<ContactPoint> _flipped;
    // Sweep scratch, kept between steps so a warm step allocates nothing. Every candidate and
    // every hit is kept: a fast body may cross any number of thin colliders in one step.
    struct SweepHit {
        Collider* collider;
        glm::vec3 point;
        glm::vec3 normal;
    };
    std::vector<Collider*> _sweepCandidates;
    std::vector<SweepHit> _sweepHits;
    std::vector<Collider*> _bodyWork;
    bool _dispatching = false;
};

}  // namespace ps
