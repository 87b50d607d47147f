/*
 * Tests that cloning a template gives a live, independent tree. A small Tower with one Muzzle
 * child is built among the templates, and a Linker on it holds references into the tree, out of it
 * and to itself. Each test copies that tree and checks where the references land, what state is
 * carried over, or what the debug dump prints. Cloner and dump both rely on a component's Fields
 * list, so the tests cover the two together.
 */
#include <gtest/gtest.h>

#include "platform/core/debug_dump.h"
#include "platform/core/scene.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

// A component with one field of each kind the cloner treats differently.
class Linker : public Component {
    // Fields is the one list of what is copied and dumped, under the names given there.
    // awakeSawPower is left out of it on purpose, as the exact dump text below shows.
    PS_COMPONENT(Linker)

    template <class V>
    void Fields(V& v) {
        v("_power", _power);
        v("_inside", _inside);
        v("_outside", _outside);
        v("_list", _list);
        v("_self", _self);
    }

    int _power = 1;
    Ref<GameObject> _inside;   // points into the cloned tree
    Ref<GameObject> _outside;  // points at something else
    std::vector<Ref<Transform>> _list;
    Ref<Linker> _self;
    // -1 means Awake hasn't run; afterwards it holds the power Awake found, which shows whether
    // fields were copied before the hook.
    int awakeSawPower = -1;

    void Awake() override { awakeSawPower = _power; }
};

// Declared with its field walks out of line, naming its reference's type before that type is
// complete, as a header that forward-declares it does.
class Target;
class ForwardLinker : public Component {
    PS_COMPONENT_DECLARE(ForwardLinker)

    template <class V>
    void Fields(V& v) {
        v("_target", _target);
    }

    Ref<Target> _target;
};

class Target : public Component {
    PS_COMPONENT(Target)

    template <class V>
    void Fields(V&) {}
};

// Placed after Target is complete, because the field walks generated here need the full type
// behind the reference.
PS_COMPONENT_DEFINE(ForwardLinker)

struct InstantiateTest : ::testing::Test {
    EngineFixture f;
    GameObject* outside = nullptr;
    GameObject* prefab = nullptr;
    GameObject* prefabChild = nullptr;
    Linker* link = nullptr;

    void SetUp() override {
        outside = f.scene->CreateObject("Outside");
        prefab = f.engine.Scenes().CreateTemplate("Tower");
        prefabChild = f.engine.Scenes().Templates().CreateObject("Muzzle", prefab->GetTransform());
        prefabChild->GetTransform()->SetLocalPosition({0, 2, 0});
        link = prefab->AddComponent<Linker>();
        link->_inside = prefabChild;
        link->_outside = outside;
        // One entry inside the tree and one outside, so the elements of a list have to be remapped
        // one by one.
        link->_list = {prefabChild->GetTransform(), outside->GetTransform()};
        link->_self = link;
        // A tick gives the template a chance to wake by mistake; a test below checks that it
        // didn't.
        f.Ticks(1);
    }
};

TEST_F(InstantiateTest, InternalRefsPointIntoTheCopyExternalOnesAreKept) {
    // glm's quaternion constructor takes w first, so this is no rotation.
    GameObject* copy = Instantiate(prefab, glm::vec3(5, 0, 1), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* l = copy->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    GameObject* copyChild = copy->GetTransform()->Find("Muzzle")->GetGameObject();
    EXPECT_NE(copyChild, prefabChild);
    EXPECT_EQ(l->_inside.Get(), copyChild);
    EXPECT_EQ(l->_outside.Get(), outside);
    ASSERT_EQ(l->_list.size(), 2u);
    EXPECT_EQ(l->_list[0].Get(), copyChild->GetTransform());
    EXPECT_EQ(l->_list[1].Get(), outside->GetTransform());
    // A reference to the component itself must follow the copy too, not lead back to the
    // template's Linker.
    EXPECT_EQ(l->_self.Get(), l);
    // Placed where asked, the child keeps its local offset.
    EXPECT_EQ(copy->GetTransform()->Position(), glm::vec3(5, 0, 1));
    // The Muzzle's local (0, 2, 0) added to the root's (5, 0, 1) gives (5, 2, 1).
    EXPECT_EQ(copyChild->GetTransform()->Position(), glm::vec3(5, 2, 1));
    // The copy of a template is live; the template itself never woke.
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_TRUE(l->IsActiveAndEnabled());
    EXPECT_EQ(link->awakeSawPower, -1);
}

TEST_F(InstantiateTest, TemplateStateIsCarriedByLaterCopiesOnly) {
    GameObject* before = Instantiate(prefab);
    // Changed between two copies: the earlier one keeps 1, so it shares no state with the
    // template, and the later one takes 7.
    link->_power = 7;
    GameObject* after = Instantiate(prefab);
    EXPECT_EQ(before->GetComponent<Linker>()->_power, 1);
    EXPECT_EQ(after->GetComponent<Linker>()->_power, 7);
    // Fields are in place before Awake runs.
    EXPECT_EQ(after->GetComponent<Linker>()->awakeSawPower, 7);
}

TEST_F(InstantiateTest, CopyUnderItsOwnOriginalCopiesTheTreeOnce) {
    GameObject* live = Instantiate(prefab);
    // The new parent is itself the tree being copied. If the copy were attached while its source's
    // children were still being walked, the walk would meet its own result and copy it again.
    GameObject* nested = Instantiate(live, live->GetTransform());
    EXPECT_EQ(nested->GetTransform()->Parent(), live->GetTransform());
    EXPECT_EQ(live->GetTransform()->ChildCount(), 2);    // Muzzle + the nested copy
    EXPECT_EQ(nested->GetTransform()->ChildCount(), 1);  // its own Muzzle only
}

TEST_F(InstantiateTest, TheFieldListAlsoDrivesTheDebugDump) {
    GameObject* copy = Instantiate(prefab);
    // Set on the copy, so the dump must show 3 and not the template's 1.
    copy->GetComponent<Linker>()->_power = 3;
    // A reference prints as an arrow and the object's name, with the component's type added when
    // it points at a component. A list prints as an ellipsis, and children are indented under
    // their parent.
    EXPECT_EQ(
        DumpTree(*copy),
        "Tower {Linker _power=3 _inside=->Muzzle _outside=->Outside _list=… _self=->Tower.Linker}\n"
        "  Muzzle\n");
}

TEST_F(InstantiateTest, AnOutOfLineFieldListClonesAndDumpsAsAnInlineOne) {
    auto* forward = prefab->AddComponent<ForwardLinker>();
    // The target sits on the child, so the reference has to be remapped across objects within the
    // tree, through the out-of-line walk.
    forward->_target = prefabChild->AddComponent<Target>();
    GameObject* copy = Instantiate(prefab);
    Target* copied = copy->GetTransform()->Find("Muzzle")->GetGameObject()->GetComponent<Target>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy->GetComponent<ForwardLinker>()->_target.Get(), copied);
    EXPECT_EQ(DumpFields(*copy->GetComponent<ForwardLinker>()),
              "ForwardLinker _target=->Muzzle.Target");
}

}  // namespace
}  // namespace ps::test
