/*
 * Builds a model as a tree of objects: Part makes its object through Pivot, then adds scale,
 * rotation and a renderer, so both share one rule for choosing the parent.
 */
#include "platform/render/model_builder.h"

#include "platform/core/scene.h"
#include "platform/math/det_math.h"

namespace ps {

glm::quat EulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first, so a vector turns about the parent's z, then x, then y;
    // reordering the factors would change rotations about more than one axis.
    return detmath::AngleAxis(r.y, glm::vec3(0, 1, 0)) *
           detmath::AngleAxis(r.x, glm::vec3(1, 0, 0)) *
           detmath::AngleAxis(r.z, glm::vec3(0, 0, 1));
}

GameObject* ModelBuilder::Pivot(const std::string& name, const glm::vec3& position,
                                GameObject* parent) {
    GameObject* p = parent ? parent : _root;
    GameObject* o = p->GetScene()->CreateObject(name, p->GetTransform());
    o->GetTransform()->SetLocalPosition(position);
    return o;
}

MeshRenderer* ModelBuilder::Part(const std::string& name, MeshPtr mesh, const glm::vec4& color,
                                 const glm::vec3& position, const glm::vec3& scale,
                                 const glm::vec3& eulerDegrees, GameObject* parent) {
    GameObject* o = Pivot(name, position, parent);
    o->GetTransform()->SetLocalScale(scale);
    o->GetTransform()->SetLocalRotation(EulerDegrees(eulerDegrees));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetColor(color);
    return r;
}

}  // namespace ps
