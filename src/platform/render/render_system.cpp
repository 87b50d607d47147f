#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace ps {

RenderSystem::RenderSystem() : _renderer(std::make_unique<NullRenderer>()) {}

namespace {

// The same frame as Camera::ViewMatrix: rows right, up and back, with the world's +x kept right.
glm::mat4 LookFrom(const glm::vec3& eye, const glm::vec3& target) {
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f));
    const glm::vec3 u = glm::cross(f, r);
    const glm::vec3 b = -f;
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        view[i][2] = b[i];
    }
    view[3] = glm::vec4(-glm::dot(r, eye), -glm::dot(u, eye), -glm::dot(b, eye), 1.0f);
    return view;
}

void PaintStandIn(int size, const glm::vec4& tint, std::vector<std::uint8_t>& rgba) {
    rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const float half = 0.5f * static_cast<float>(size);
    std::uint8_t colour[3];
    for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<std::uint8_t>(std::lround(tint[c] * 255.0f));
    // Only a ring one pixel wide is partly covered: well inside it the disc is full, well
    // outside it empty (as assigned), and neither needs the root. The margin is far wider than the
    // rounding.
    const float edge = half * 0.8f;
    const float inner = std::max(edge - 0.5f - 0.01f, 0.0f), outer = edge + 0.5f + 0.01f;
    const auto full = static_cast<std::uint8_t>(std::lround(tint.a * 255.0f));
    // Every pixel takes the colour; only the disc takes alpha.
    const auto stride = static_cast<std::size_t>(size) * 4;
    for (std::size_t i = 0; i < stride; i += 4)
        std::copy(colour, colour + 3, &rgba[i]);
    for (int y = 1; y < size; ++y)
        std::copy_n(rgba.begin(), stride, rgba.begin() + static_cast<std::ptrdiff_t>(y * stride));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The offsets are whole halves, so their squares sum exactly and the rounded root
            // is hypot's.
            const float dx = x + 0.5f - half, dy = y + 0.5f - half;
            const float d2 = dx * dx + dy * dy;
            std::uint8_t& alpha = rgba[static_cast<std::size_t>(y) * stride + x * 4 + 3];
            if (d2 < inner * inner) {
                alpha = full;
            } else if (d2 <= outer * outer) {
                const float d = std::sqrt(d2);
                const float a = std::clamp(half * 0.8f - d + 0.5f, 0.0f, 1.0f) * tint.a;
                alpha = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
    }
}

}  // namespace

SpriteId RenderSystem::RenderModelSprite(std::string name, const GameObject& model,
                                         const ModelShot& shot) {
    RenderList list;
    list.hasCamera = true;
    list.view = LookFrom(shot.eye, shot.target);
    list.projection = glm::perspective(glm::radians(shot.fieldOfView), 1.0f, 0.1f, 200.0f);
    list.cameraPosition = shot.eye;
    list.lightDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.6f));
    list.lightColor = glm::vec3(0.85f);
    list.ambientSky = glm::vec3(0.55f);
    list.ambientGround = glm::vec3(0.35f);
    list.CollectTree(model);
    std::vector<std::uint8_t> rgba;
    if (!_renderer->RenderToImage(list, shot.size, shot.size, rgba))
        PaintStandIn(shot.size, shot.standIn, rgba);
    return _sprites.AddImage(std::move(name), shot.size, shot.size, rgba);
}

void RenderSystem::RemovePainter(UiPainter* painter) {
    _painters.erase(std::remove(_painters.begin(), _painters.end(), painter), _painters.end());
}

void RenderSystem::Render(const Scene* cameraScene) {
    _list.Clear();
    _list.clearColor = _clearColor;
    _list.CollectScene(cameraScene);
    _paintOrder = _painters;
    std::stable_sort(_paintOrder.begin(), _paintOrder.end(),
                     [](UiPainter* a, UiPainter* b) { return a->PaintOrder() < b->PaintOrder(); });
    for (UiPainter* p : _paintOrder)
        p->Paint(_list.ui);
    _renderer->Render(_list);
    ++_frames;
}

}  // namespace ps
