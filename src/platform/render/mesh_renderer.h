// MeshRenderer: draws one shared mesh at its object's transform in its material's colour. Models
// are trees of objects, each part with its own MeshRenderer.
#pragma once

#include "platform/core/component.h"
#include "platform/render/component_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ps {

class MeshRenderer : public Component {
    PS_COMPONENT(MeshRenderer)

    template <class V>
    void Fields(V& v) {
        v("_mesh", _mesh);
        v("_color", _material.color);
        v("_emission", _material.emission);
    }

    const MeshPtr& GetMesh() const { return _mesh; }
    void SetMesh(MeshPtr mesh) { _mesh = std::move(mesh); }
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    const glm::vec4& Color() const { return _material.color; }
    void SetColor(const glm::vec4& color) { _material.color = color; }

    void OnEnable() override { ComponentList<MeshRenderer>::Add(this); }
    void OnDisable() override { ComponentList<MeshRenderer>::Remove(this); }

private:
    MeshPtr _mesh;
    Material _material;
};

}  // namespace ps
