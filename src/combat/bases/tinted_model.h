// TintedModel: a model's colour as one tint over all its parts. The parts keep their own
// colours under a white tint; a hit flash tints them and fades back to white. This is the
// "material colour" the bases and units flash.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/task.h"

namespace ps {

class TintedModel final : public Component {
    PS_COMPONENT(TintedModel)

    template <class V>
    void Fields(V& v) {
        v("_parts", _parts);
        v("_partColors", _partColors);
        v("_color", _color);
    }

    // Takes every MeshRenderer under `root` (its own included) with its colour as the base.
    void Collect(GameObject& root);
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color);
    // A hit's flash, the damage feedback of bases and units alike: tinted `color` at once, back
    // to white over `seconds`. A new flash restarts the fade.
    void Flash(const glm::vec4& color, float seconds);

    std::vector<Ref<MeshRenderer>> _parts;
    std::vector<glm::vec4> _partColors;
    glm::vec4 _color{1.0f};

private:
    Task FadeToWhite(float duration);

    TaskSlot _fade{this};
};

// One step of a colour recovery: the colour moves from `c` towards white by the share of the
// elapsed time, so it reaches white exactly at the end.
glm::vec4 TowardsWhite(const glm::vec4& c, float elapsed, float duration);

}  // namespace ps
