/*
 * Builds text from live objects. DumpTree walks the transforms depth first, one line per object
 * with its parent above it, and calls DumpFields for the components on that line; DumpFields lets
 * the component present its fields to a visitor that appends each as text.
 */
#include "platform/core/debug_dump.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"

namespace ps {

namespace {
struct DumpVisitor : FieldVisitor {
    std::string out;
    void Visit(const char* name, FieldValue value) override {
        out += fmt::format(" {}=", name);
        std::visit(
            [&](auto&& v) {
                using V = std::decay_t<decltype(v)>;
                // The variant holds pointers to the fields themselves, so the values printed are
                // those at the moment of the dump.
                if constexpr (std::is_same_v<V, int*> || std::is_same_v<V, float*>) {
                    out += fmt::format("{}", *v);
                } else if constexpr (std::is_same_v<V, bool*>) {
                    out += *v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, std::string*>) {
                    out += fmt::format("\"{}\"", *v);
                } else if constexpr (std::is_same_v<V, glm::vec2*>) {
                    out += fmt::format("({}, {})", v->x, v->y);
                } else if constexpr (std::is_same_v<V, glm::vec3*>) {
                    out += fmt::format("({}, {}, {})", v->x, v->y, v->z);
                } else if constexpr (std::is_same_v<V, glm::vec4*> ||
                                     std::is_same_v<V, glm::quat*>) {
                    out += fmt::format("({}, {}, {}, {})", (*v)[0], (*v)[1], (*v)[2], (*v)[3]);
                } else if constexpr (std::is_same_v<V, EnumField>) {
                    out += fmt::format("{}", v.get());
                } else if constexpr (std::is_same_v<V, RefField>) {
                    Object* o = v.get();
                    // A cast of a null pointer gives null, so an empty reference falls through
                    // both casts to "null", as does an object that is neither kind.
                    if (auto* go = dynamic_cast<GameObject*>(o)) {
                        out += "->" + go->Name();
                    } else if (auto* c = dynamic_cast<Component*>(o)) {
                        out += fmt::format("->{}.{}", c->GetGameObject()->Name(), c->TypeName());
                    } else {
                        out += "null";
                    }
                } else {
                    // A field type without a branch above still compiles and shows its name with
                    // an ellipsis.
                    out += "…";
                }
            },
            value);
    }
};

void DumpInto(GameObject& o, int depth, std::string& out) {
    // Pads an empty string to twice the depth: a grandchild of the root, at depth 2, is indented
    // by 4 spaces.
    out += fmt::format("{:{}}{}{}{}", "", depth * 2, o.Name(), o.ActiveSelf() ? "" : " (inactive)",
                       o.Tag() == "Untagged" ? "" : " [" + o.Tag() + "]");
    // Starts at 1, so the first component is left out and an object with no other prints just its
    // name and marks.
    for (std::size_t i = 1; i < o.Components().size(); ++i) {
        out += " {" + DumpFields(*o.Components()[i]) + "}";
    }
    out += "\n";
    for (Transform* child : o.GetTransform()->Children())
        DumpInto(*child->GetGameObject(), depth + 1, out);
}
}  // namespace

std::string DumpFields(Component& component) {
    DumpVisitor v;
    // The type name goes in first and each visited field adds a space, its name and its value, as
    // in "Linker _power=3".
    v.out = component.TypeName();
    component.VisitFields(v);
    return v.out;
}

std::string DumpTree(GameObject& root) {
    std::string out;
    DumpInto(root, 0, out);
    return out;
}

}  // namespace ps
