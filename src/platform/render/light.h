// DirectionalLight: the scene's sun. It shines along its object's forward axis; its ambient
// colour lights every surface from all sides, brighter from above than below.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/component_list.h"

namespace ps {

class DirectionalLight : public Component {
    PS_COMPONENT(DirectionalLight)

    template <class V>
    void Fields(V& v) {
        v("_color", _color);
        v("_intensity", _intensity);
        v("_ambientSky", _ambientSky);
        v("_ambientGround", _ambientGround);
    }

    glm::vec3 _color{1.0f, 0.97f, 0.9f};
    float _intensity = 0.85f;
    glm::vec3 _ambientSky{0.55f, 0.58f, 0.65f};
    glm::vec3 _ambientGround{0.38f, 0.33f, 0.3f};

    void OnEnable() override { ComponentList<DirectionalLight>::Add(this); }
    void OnDisable() override { ComponentList<DirectionalLight>::Remove(this); }
};

// BlobShadow: a soft dark disc on the ground under its object, cheaper and calmer than real
// shadows on a phone.
class BlobShadow : public Component {
    PS_COMPONENT(BlobShadow)

    template <class V>
    void Fields(V& v) {
        v("_radius", _radius);
        v("_opacity", _opacity);
        v("_groundHeight", _groundHeight);
    }

    float _radius = 0.5f;
    float _opacity = 0.45f;
    float _groundHeight = 0.0f;

    void OnEnable() override { ComponentList<BlobShadow>::Add(this); }
    void OnDisable() override { ComponentList<BlobShadow>::Remove(this); }
};

}  // namespace ps
