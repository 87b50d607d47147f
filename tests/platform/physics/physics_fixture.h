// A live scene with a physics world stepped by hand, and a component that journals contacts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace ps::test {

using Journal = std::vector<std::string>;

// Turns the contact callbacks of its object into strings of the form self.What(other), such as
// "a.Hit(b)". A pair that meets can therefore leave two entries, one from each side. Logs that
// point to the same journal write into it in the order the callbacks arrive.
class ContactLog : public Component {
    PS_COMPONENT(ContactLog)

    Journal* journal = nullptr;
    std::vector<Collision> collisions;
    std::vector<ContactPoint> firstContacts;

    void OnTriggerEnter(Collider& c) override { Note("Enter", c); }
    void OnTriggerStay(Collider& c) override { Note("Stay", c); }
    void OnTriggerExit(Collider& c) override { Note("Exit", c); }
    void OnCollisionEnter(const Collision& c) override {
        Note("Hit", *c.collider);
        // A collision without contact points still adds a default one, so entry i belongs to the
        // i-th Hit of this object.
        firstContacts.push_back(c.contacts.empty() ? ContactPoint{} : c.contacts[0]);
    }
    void Note(const char* what, Collider& other) {
        if (journal)
            journal->push_back(GetGameObject()->Name() + "." + what + "(" +
                               other.GetGameObject()->Name() + ")");
    }
};

struct PhysicsFixture : OneSceneEngine {
    PhysicsWorld* world = nullptr;
    Journal journal;

    // The engine takes ownership of the world; the member is only a pointer for the tests to use.
    PhysicsFixture() { world = engine.AddSystem(std::make_unique<PhysicsWorld>()); }

    // radiusOrEdge is the full edge of a cube for Box and the radius for the other shapes. A body
    // starts kinematic, so it stays where it is put unless a test changes that.
    GameObject* Make(const std::string& name, const glm::vec3& at, ColliderShape shape,
                     float radiusOrEdge, bool trigger, bool body) {
        GameObject* o = scene->CreateObject(name);
        o->GetTransform()->SetPosition(at);
        auto* c = o->AddComponent<Collider>();
        c->SetShape(shape);
        if (shape == ColliderShape::Box) {
            c->SetSize(glm::vec3(radiusOrEdge));
        } else {
            c->SetRadius(radiusOrEdge);
        }
        c->SetTrigger(trigger);
        if (body) o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<ContactLog>()->journal = &journal;
        return o;
    }

    // One physics step; returns what it raised.
    Journal Step(float dt = 0.02f) {
        // Cleared first, so the result holds this step's contacts only. It is returned as a copy
        // that later steps leave alone.
        journal.clear();
        world->Step(dt);
        return journal;
    }
};

}  // namespace ps::test
