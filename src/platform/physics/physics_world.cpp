#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"

namespace ps {
namespace {

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

bool Visible(const btBroadphaseProxy* proxy, QueryTriggers triggers) {
    const auto* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return c && (triggers == QueryTriggers::Collide || !c->IsTrigger());
}

constexpr std::size_t kReserve = 1024;

// The broadphase is sweep and prune on 32-bit keys: units and bullets move a little each step,
// which its sorted axes follow with a few swaps, where a bounding-volume tree would re-insert
// every moved leaf and search the tree for it. Colliders beyond the bounds still meet correctly
// (they are clamped onto the boundary), only slower. Its handles are allocated up front, and so
// are Bullet's pools of contact manifolds and pair algorithms (past them it takes from the heap):
// a level-20 match holds about 50 colliders and 25 manifolds at once, the 200-unit stress fight
// 370 and 600, and every match builds a world, so room for ten times the stress fight is plenty
// where Bullet's defaults (16384 handles, 4096 of each pool) zeroed 5 MB a match.
const glm::vec3 kWorldHalfExtent{5000.0f, 1000.0f, 5000.0f};
constexpr unsigned kMaxColliders = 4096;
constexpr int kPooledManifolds = 1024;

std::unique_ptr<btDefaultCollisionConfiguration> MakeCollisionConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledManifolds;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledManifolds;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

// Sweep and prune hands ray and sweep queries every collider: these skip the ones whose bounds
// the query cannot reach before Bullet casts against their shapes.
bool SegmentMeetsBounds(const btVector3& from, const btVector3& to, const btVector3& lo,
                        const btVector3& hi) {
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = from[axis], delta = to[axis] - start;
        if (std::abs(delta) < 1e-12f) {
            if (start < lo[axis] || start > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - start) / delta, t1 = (hi[axis] - start) / delta;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Bullet's dispatcher lists its contact manifolds in an array that grows as pairs first appear;
// room made up front keeps a warm step from allocating when a crowd forms new pairs.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(static_cast<int>(kReserve));
    }
};

// Gathers the colliders a query shape touches; the caller sorts and deduplicates.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    QueryTriggers triggers;
    std::vector<Collider*>& out;
    OverlapCallback(const btCollisionObject* q, QueryTriggers t, std::vector<Collider*>& o)
        : query(q), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) && Visible(proxy, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(other);
        if (c && (out.empty() || out.back() != c)) out.push_back(c);
        return 0;
    }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    QueryTriggers triggers;
    RayCallback(const btVector3& from, const btVector3& to, QueryTriggers t)
        : ClosestRayResultCallback(from, to), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) && Visible(proxy, triggers) &&
               SegmentMeetsBounds(m_rayFromWorld, m_rayToWorld, proxy->m_aabbMin, proxy->m_aabbMax);
    }
};

// Every collider a fast body's shape meets along its move, not only the first. `lo` and `hi`
// bound the whole move.
template <class Hit>
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const Collider& self;
    std::vector<Hit>& hits;
    btVector3 lo, hi;
    SweepCallback(const Collider& s, std::vector<Hit>& h, const btVector3& l, const btVector3& u)
        : self(s), hits(h), lo(l), hi(u) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) return false;
        const Collider* c =
            ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && c != &self &&
               (!c->AttachedRigidbody() || c->AttachedRigidbody() != self.AttachedRigidbody());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({ColliderOf(r.m_hitCollisionObject), ToGlm(r.m_hitPointLocal), ToGlm(n)});
        // m_closestHitFraction stays at 1, so later hits along the move are reported too.
        return 1;
    }
};

// The broadphase's own filter test, for candidates gathered from its bounds.
bool BroadphaseMeets(const btCollisionObject& x, const btCollisionObject& y) {
    const btBroadphaseProxy* a = x.getBroadphaseHandle();
    const btBroadphaseProxy* b = y.getBroadphaseHandle();
    return a && b && (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : _config(MakeCollisionConfiguration()),
      _dispatcher(std::make_unique<Dispatcher>(_config.get())),
      _broadphase(std::make_unique<bt32BitAxisSweep3>(
          ToBt(-kWorldHalfExtent), ToBt(kWorldHalfExtent), kMaxColliders, nullptr, true)),
      _world(
          std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _config.get())),
      _querySphere(std::make_unique<btSphereShape>(1.0f)),
      _queryObject(std::make_unique<btCollisionObject>()) {
    _queryObject->setCollisionShape(_querySphere.get());
    _colliders.reserve(kReserve);
    _bodies.reserve(kReserve);
    _current.reserve(kReserve);
    _previous.reserve(kReserve);
    _contacts.reserve(4 * kReserve);
    _events.reserve(kReserve);
    _doomed.reserve(64);
    _flipped.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not reach back into it.
    for (Collider* c : _colliders) {
        _world->removeCollisionObject(c->_btObject.get());
        c->_registered = false;
        c->_world = nullptr;
    }
    for (Rigidbody* rb : _bodies) {
        rb->_registered = false;
        rb->_world = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Of(const Component& c) {
    if (!c.GetGameObject() || !c.GetScene()) return nullptr;
    return c.GetEngine().GetSystem<PhysicsWorld>();
}

// ---- Membership ----

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = c.GetTransform(); t; t = t->Parent()) {
        if (auto* rb = t->GetGameObject()->GetComponent<Rigidbody>(); rb && rb->_registered)
            return rb;
    }
    return nullptr;
}

// Broadphase bits: bit 0 is the queries' own group and sits in every mask; each layer then has
// one bit for colliders with a body and one for those without. A collider without a body masks
// in only body bits, so scenery and ranges never meet each other.
static int LayerGroupBit(int layer, bool body) {
    return 1 << (1 + 2 * layer + (body ? 1 : 0));
}

void PhysicsWorld::AddToBullet(Collider& c) {
    const bool body = c._body != nullptr;
    int mask = btBroadphaseProxy::DefaultFilter;
    for (int layer = 0; layer < Collider::kLayerCount; ++layer) {
        if (!(c._layerMask & Collider::LayerBit(layer))) continue;
        mask |= LayerGroupBit(layer, true);
        if (body) mask |= LayerGroupBit(layer, false);
    }
    _world->addCollisionObject(c._btObject.get(), LayerGroupBit(c._layer, body), mask);
    // Sweep and prune keeps a proxy's bounds for its queries only from the first update on.
    _world->updateSingleAabb(c._btObject.get());
}

void PhysicsWorld::Register(Collider& c) {
    if (c._registered) return;
    if (_colliders.size() >= kMaxColliders) {
        Log::Error("PhysicsWorld: more than {} colliders; '{}' takes no part", kMaxColliders,
                   c.GetGameObject()->Name());
        return;
    }
    c._registered = true;
    c._serial = _nextSerial++;
    c._body = FindBody(c);
    c._placedAt = Collider::kNeverPlaced;
    c.MakeBulletObject();
    c.SyncTransform();
    AddToBullet(c);
    _colliders.push_back(&c);
    // The sweep list can hold every collider: it grows here, not in a step.
    _sweepCandidates.reserve(_colliders.capacity());
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c._registered) return;
    _world->removeCollisionObject(c._btObject.get());
    c._registered = false;
    c._body = nullptr;
    // Listed once; a shot or a burst leaving was registered lately, near the back.
    if (const auto it = std::find(_colliders.rbegin(), _colliders.rend(), &c);
        it != _colliders.rend())
        _colliders.erase(std::next(it).base());
    std::erase_if(_previous, [&](const Pair& p) { return p.a == &c || p.b == &c; });
}

void PhysicsWorld::Rejoin(Collider& c) {
    _world->removeCollisionObject(c._btObject.get());
    AddToBullet(c);
}

void PhysicsWorld::Refit(Collider& c) {
    if (c.SyncShape()) Rejoin(c);
    _world->updateSingleAabb(c._btObject.get());
}

void PhysicsWorld::RefreshBodies(GameObject& root) {
    // A list kept with its capacity: a body joins with every bullet fired.
    std::vector<Collider*> found = std::move(_bodyWork);
    found.clear();
    struct Walk {
        static void Run(GameObject& o, std::vector<Collider*>& out) {
            o.GetComponents(out);
            for (Transform* child : o.GetTransform()->Children())
                Run(*child->GetGameObject(), out);
        }
    };
    Walk::Run(root, found);
    for (Collider* c : found) {
        if (!c->_registered) continue;
        Rigidbody* body = FindBody(*c);
        if (body == c->_body) continue;
        c->_body = body;
        Rejoin(*c);
    }
    found.clear();
    _bodyWork = std::move(found);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._registered) return;
    rb._registered = true;
    _bodies.push_back(&rb);
    RefreshBodies(*rb.GetGameObject());
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb._registered) return;
    rb._registered = false;
    std::erase(_bodies, &rb);
    for (Collider* c : _colliders) {
        if (c->_body != &rb) continue;
        c->_body = FindBody(*c);
        Rejoin(*c);
    }
}

// ---- The step ----

void PhysicsWorld::FixedStep(float dt) {
    // 1. Objects destroyed earlier in this tick leave before anything is detected.
    DropDoomed();
    // 2. Bodies move by their velocity.
    Integrate(dt);
    // 3. Bullet sees every collider where its object now is.
    SyncTransforms();
    // 4. Touching pairs: the discrete test at the new positions, plus the moves of fast bodies.
    DetectPairs();
    CollectSweeps();
    // 5. Enter, stay and exit against the last step.
    Diff();
    // 6. Bullet is done: now the components hear of it.
    Dispatch();
}

void PhysicsWorld::DropDoomed() {
    _doomed.clear();
    for (Collider* c : _colliders) {
        if (c->IsBeingDestroyed()) _doomed.push_back(c);
    }
    for (Collider* c : _doomed)
        Unregister(*c);
    for (std::size_t i = 0; i < _bodies.size();) {
        if (_bodies[i]->IsBeingDestroyed()) {
            Unregister(*_bodies[i]);
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::Integrate(float dt) {
    for (Rigidbody* rb : _bodies) {
        rb->_stepMove = rb->Integrates() ? rb->_velocity * dt : glm::vec3(0.0f);
        if (rb->_stepMove == glm::vec3(0.0f)) continue;
        Transform* t = rb->GetTransform();
        t->SetPosition(t->Position() + rb->_stepMove);
    }
}

// Only colliders that moved get new bounds; Bullet's own step would recompute every collider's,
// scenery included. A rebuilt shape gets its bounds when it rejoins. Whether a collider moved is
// one read of its transform's stamp, shared by the shape and the placement.
void PhysicsWorld::SyncTransforms() {
    for (Collider* c : _colliders) {
        const std::uint64_t stamp = c->GetTransform()->ChainStamp();
        if (c->SyncShape(stamp)) Rejoin(*c);
        if (c->SyncTransform(stamp) && c->_btObject->isActive())
            _world->updateSingleAabb(c->_btObject.get());
    }
}

void PhysicsWorld::DetectPairs() {
    _current.clear();
    _contacts.clear();
    // Bullet keeps old points in its manifolds; only this step's may count.
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
        _dispatcher->getManifoldByIndexInternal(i)->clearManifold();
    // Bullet's discrete step without its pass over every collider's bounds (SyncTransforms
    // refreshed those that moved).
    _world->computeOverlappingPairs();
    _dispatcher->dispatchAllCollisionPairs(_broadphase->getOverlappingPairCache(),
                                           _world->getDispatchInfo(), _dispatcher.get());

    ContactPoint points[4];
    const int count = _dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        Collider* x = ColliderOf(m->getBody0());
        Collider* y = ColliderOf(m->getBody1());
        if (!x || !y) continue;
        // Trigger pairs only need to know that they touch; collisions keep their points.
        const bool trigger = x->_isTrigger || y->_isTrigger;
        int touching = 0;
        bool touches = false;
        for (int k = 0; k < m->getNumContacts() && touching < 4; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bounding boxes overlap long before shapes do; only real penetration counts.
            if (pt.getDistance() >= 0.0f) continue;
            touches = true;
            if (trigger) break;
            points[touching++] = {
                ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                ToGlm(pt.m_normalWorldOnB), pt.getDistance()};
        }
        if (touches) AddPair(x, y, points, touching);
    }
}

void PhysicsWorld::CollectSweeps() {
    // Only colliders thinner than a move can be jumped over: list them once a step for the
    // spheres' sweeps (sweep and prune would look at every collider for each fast sphere).
    float fastest = 0.0f;
    for (const Collider* c : _colliders) {
        const Rigidbody* rb = c->_body;
        if (!rb || !rb->Integrates()) continue;
        const float moved = glm::length(rb->_stepMove);
        if (moved > c->Thickness()) fastest = std::max(fastest, moved);
    }
    if (!(fastest > 0.0f)) return;
    _sweepCandidates.clear();
    for (Collider* c : _colliders) {
        if (c->Thickness() < fastest * 1.001f) _sweepCandidates.push_back(c);
    }
    for (Collider* c : _colliders) {
        const Rigidbody* rb = c->_body;
        if (!rb || !rb->Integrates()) continue;
        const float moved = glm::length(rb->_stepMove);
        if (moved <= c->Thickness()) continue;
        const btTransform to = c->_btObject->getWorldTransform();
        if (c->_shape == ColliderShape::Sphere) {
            SweepSphere(*c, ToGlm(to.getOrigin()) - rb->_stepMove, ToGlm(to.getOrigin()));
            continue;
        }
        btTransform from = to;
        from.setOrigin(to.getOrigin() - ToBt(rb->_stepMove));
        _sweepHits.clear();
        btVector3 lo, hi, lo2, hi2;
        c->_btShape->getAabb(from, lo, hi);
        c->_btShape->getAabb(to, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
        SweepCallback<SweepHit> cb(*c, _sweepHits, lo, hi);
        const btBroadphaseProxy* proxy = c->_btObject->getBroadphaseHandle();
        cb.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
        cb.m_collisionFilterMask = proxy->m_collisionFilterMask;
        _world->convexSweepTest(c->_btShape.get(), from, to, cb);
        for (const SweepHit& hit : _sweepHits) {
            if (!hit.collider) continue;
            const ContactPoint p{hit.point, hit.normal, 0.0f};
            AddPair(c, hit.collider, &p, 1);
        }
    }
}

// The closest point of a collider's shape to `p`, in world space.
static glm::vec3 ClosestOnShape(const Collider& c, const btTransform& t, const glm::vec3& p,
                                const glm::vec3& dims) {
    const btVector3 local = t.invXform(ToBt(p));
    btVector3 q;
    switch (c.Shape()) {
        case ColliderShape::Sphere: {
            const float len = local.length();
            q = len > dims.x ? local * (dims.x / len) : local;
            break;
        }
        case ColliderShape::Box:
            q = btVector3(std::clamp(local.x(), -dims.x, dims.x),
                          std::clamp(local.y(), -dims.y, dims.y),
                          std::clamp(local.z(), -dims.z, dims.z));
            break;
        case ColliderShape::Capsule: {
            const btVector3 axis(0, std::clamp(local.y(), -dims.y, dims.y), 0);
            const btVector3 off = local - axis;
            const float len = off.length();
            q = axis + (len > dims.x ? off * (dims.x / len) : off);
            break;
        }
    }
    return ToGlm(t * q);
}

// Fast spheres are swept by hand against what they could have jumped over: along a straight move
// the distance from the centre to a convex shape is convex in time, so a ternary search finds the
// closest approach.
void PhysicsWorld::SweepSphere(Collider& c, const glm::vec3& from, const glm::vec3& to) {
    const float r = c._builtDims.x;
    const float moved = glm::distance(from, to);
    const btVector3 lo = ToBt(glm::min(from, to) - glm::vec3(r)),
                    hi = ToBt(glm::max(from, to) + glm::vec3(r));
    for (Collider* other : _sweepCandidates) {
        if (!other || other == &c || (c._body && other->_body == c._body)) continue;
        if (!BroadphaseMeets(*c._btObject, *other->_btObject)) continue;
        const btBroadphaseProxy* proxy = other->_btObject->getBroadphaseHandle();
        if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        // Anything thicker than the move cannot be jumped over: the discrete test sees it.
        if (other->Thickness() + r >= moved) continue;
        const btTransform& t = other->_btObject->getWorldTransform();
        auto gap = [&](float s) {
            const glm::vec3 centre = from + (to - from) * s;
            return glm::distance(centre, ClosestOnShape(*other, t, centre, other->_builtDims));
        };
        float a = 0.0f, b = 1.0f;
        for (int k = 0; k < 24; ++k) {
            const float m1 = a + (b - a) / 3.0f, m2 = b - (b - a) / 3.0f;
            if (gap(m1) < gap(m2)) {
                b = m2;
            } else {
                a = m1;
            }
        }
        const float s = 0.5f * (a + b);
        const float d = gap(s);
        if (d >= r) continue;
        const glm::vec3 centre = from + (to - from) * s;
        const glm::vec3 onOther = ClosestOnShape(*other, t, centre, other->_builtDims);
        const glm::vec3 normal = d > 1e-6f ? (centre - onOther) / d : -glm::normalize(to - from);
        const ContactPoint p{onOther, normal, d - r};
        AddPair(&c, other, &p, 1);
    }
}

void PhysicsWorld::AddPair(Collider* x, Collider* y, const ContactPoint* contacts, int count) {
    if (!x || !y || x == y) return;
    // Contacts arrive with normals pointing from y towards x; store them as seen by `a`.
    const bool swap = y->_serial < x->_serial;
    Collider* a = swap ? y : x;
    Collider* b = swap ? x : y;
    const auto begin = static_cast<std::uint32_t>(_contacts.size());
    for (int i = 0; i < count; ++i) {
        ContactPoint p = contacts[i];
        if (swap) p.normal = -p.normal;
        _contacts.push_back(p);
    }
    _current.push_back({a, b, a->_serial, b->_serial,
                        (a->_serial << 32) | (b->_serial & 0xffffffffu), begin,
                        static_cast<std::uint32_t>(count), a->_isTrigger || b->_isTrigger});
}

void PhysicsWorld::Diff() {
    // Ties (a discrete pair also found by a sweep) keep the discrete one, which came first.
    std::sort(_current.begin(), _current.end(), [](const Pair& l, const Pair& r) {
        return l.key != r.key ? l.key < r.key : l.contactBegin < r.contactBegin;
    });
    _current.erase(std::unique(_current.begin(), _current.end(),
                               [](const Pair& l, const Pair& r) { return l.key == r.key; }),
                   _current.end());

    _events.clear();
    auto entered = [&](const Pair& p) {
        _events.push_back({p.trigger ? EventKind::Enter : EventKind::CollisionEnter, p});
    };
    auto left = [&](const Pair& p) {
        if (p.trigger) _events.push_back({EventKind::Exit, p});
    };
    std::size_t i = 0, j = 0;
    while (i < _current.size() || j < _previous.size()) {
        if (j == _previous.size() || (i < _current.size() && _current[i] < _previous[j])) {
            entered(_current[i++]);
        } else if (i == _current.size() || _previous[j] < _current[i]) {
            left(_previous[j++]);
        } else {
            const Pair& now = _current[i++];
            const Pair& before = _previous[j++];
            if (now.trigger == before.trigger) {
                if (now.trigger) _events.push_back({EventKind::Stay, now});
            } else {
                // A collider turned into a trigger (or back): the old kind of contact ends.
                left(before);
                entered(now);
            }
        }
    }
    _previous.swap(_current);
    _current.clear();
}

bool PhysicsWorld::Live(const Collider* c, std::uint64_t serial) {
    return c->_registered && c->_serial == serial && !c->IsBeingDestroyed();
}

void PhysicsWorld::Dispatch() {
    _dispatching = true;
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const PairEvent e = _events[i];
        const Pair& p = e.pair;
        // A handler may have disabled or destroyed either side since the step.
        if (!Live(p.a, p.serialA) || !Live(p.b, p.serialB)) continue;
        Raise(e.kind, *p.a, *p.b, p.contactBegin, p.contactCount, false);
        if (!Live(p.a, p.serialA) || !Live(p.b, p.serialB)) continue;
        Raise(e.kind, *p.b, *p.a, p.contactBegin, p.contactCount, true);
    }
    _dispatching = false;
}

void PhysicsWorld::Raise(EventKind kind, Collider& self, Collider& other, std::uint32_t begin,
                         std::uint32_t count, bool flip) {
    Collision collision;
    if (kind == EventKind::CollisionEnter) {
        std::span<const ContactPoint> points(_contacts.data() + begin, count);
        if (flip) {
            _flipped.assign(points.begin(), points.end());
            for (ContactPoint& p : _flipped)
                p.normal = -p.normal;
            points = _flipped;
        }
        collision = {&other, other.GetGameObject(), other._body, points};
    }
    GameObject* object = self.GetGameObject();
    // Index loop: a handler may add components to its object.
    for (std::size_t k = 1; k < object->Components().size(); ++k) {
        Component* comp = object->Components()[k].get();
        if (!comp->IsActiveAndEnabled() || comp->IsBeingDestroyed()) continue;
        switch (kind) {
            case EventKind::Enter:
                comp->OnTriggerEnter(other);
                break;
            case EventKind::Stay:
                comp->OnTriggerStay(other);
                break;
            case EventKind::Exit:
                comp->OnTriggerExit(other);
                break;
            case EventKind::CollisionEnter:
                comp->OnCollisionEnter(collision);
                break;
        }
    }
}

// ---- Queries ----

void PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                                 QueryTriggers triggers) {
    out.clear();
    if (!(radius > 0.0f)) return;
    _querySphere->setUnscaledRadius(radius);
    _queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb(_queryObject.get(), triggers, out);
    _world->contactTest(_queryObject.get(), cb);
    std::sort(out.begin(), out.end(),
              [](const Collider* l, const Collider* r) { return l->_serial < r->_serial; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, out, triggers);
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
    const glm::vec3 to = origin + direction / len * maxDistance;
    RayCallback cb(ToBt(origin), ToBt(to), triggers);
    _world->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    Collider* c = cb.hasHit() ? ColliderOf(cb.m_collisionObject) : nullptr;
    if (!c) return std::nullopt;
    return RaycastHit{c, ToGlm(cb.m_hitPointWorld), ToGlm(cb.m_hitNormalWorld),
                      cb.m_closestHitFraction * maxDistance};
}

}  // namespace ps
