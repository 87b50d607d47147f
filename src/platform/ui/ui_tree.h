// The layout pass: walks the live scenes, finds every canvas and computes each UI element's
// rectangle, in draw order. The renderer draws from it and input hit-tests with it; it knows
// nothing of either.
//
// Draw order: screen-space layers by sorting order (equal orders in the order their canvases
// were found: scene creation order, depth first), and within a layer the tree order (a parent
// before its children, siblings in order). Later elements are drawn on top and tapped first.
//
// Taps: an element blocks a tap at a point when the point lies inside its quad and inside the
// RectMasks above it (scroll_rect.h), it carries an
// enabled Image or Text with raycastTarget set (Images default to on, Texts to off), and no
// CanvasGroup above it (or on it) has blocksRaycasts off. The topmost blocking element takes the
// tap; it acts through the nearest enabled Button or Slider on it or its ancestors inside its
// canvas, if one is interactable there. A blocking element with nothing to act still swallows
// the tap, so a full-screen panel keeps taps off the world below it.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/canvas.h"

namespace ps {

class Button;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Slider;
class Text;

struct UiElement {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null for an object without one (it fills its parent)
    Image* image = nullptr;         // enabled drawables only
    Text* text = nullptr;
    Canvas* layerCanvas = nullptr;  // the canvas whose layer holds the element
    Canvas* rootCanvas = nullptr;
    // Size of the element's own rect in canvas units, before its transform's scale.
    glm::vec2 size{0.0f};
    // The element's local frame (origin at its rect's bottom-left, canvas units) to the root
    // canvas's frame (origin bottom-left of the canvas area).
    glm::mat3 toCanvas{1.0f};
    // Corners bottom-left, bottom-right, top-right, top-left, in the root canvas's frame...
    std::array<glm::vec2, 4> canvasQuad{};
    // ...and in window pixels (origin top-left, y down); screen-space canvases only.
    std::array<glm::vec2, 4> windowQuad{};
    // Where the element may show, in the root canvas's frame: (min x, min y, max x, max y) of
    // the RectMasks above it; unbounded without one.
    glm::vec4 clip{-1e30f, -1e30f, 1e30f, 1e30f};
    // Product of the CanvasGroup alphas from the root down to this element.
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool worldSpace = false;
    int sortingOrder = 0;
    int depth = 0;  // 0 for the root canvas's own element

    // A graphic's colour with the group alpha multiplied in: what the player sees.
    glm::vec4 EffectiveColor(const glm::vec4& graphicColor) const {
        return {graphicColor.r, graphicColor.g, graphicColor.b, graphicColor.a * groupAlpha};
    }
    // Axis-aligned bounds of the quad in canvas units: (min x, min y, width, height).
    glm::vec4 CanvasBounds() const;
    // The part of those bounds inside the clip, the same way; width or height 0 when none is.
    glm::vec4 VisibleBounds() const;
    bool IsClipped() const { return clip.x > -1e29f; }
    // Inside the quad and inside the clip.
    bool Contains(const glm::vec2& canvasPoint) const;
};

struct UiHit {
    const UiElement* element = nullptr;  // the blocking element, or null when nothing blocks
    Button* button = nullptr;            // what acts on the tap, if anything
    Slider* slider = nullptr;
    explicit operator bool() const { return element != nullptr; }
};

class UiTree {
public:
    // Lays out the canvases of the engine's persistent and active scenes.
    void Build(Engine& engine, const CanvasViewport& viewport);
    // Lays out the canvases of the given scenes, in that order.
    void Build(const std::vector<Scene*>& scenes, const CanvasViewport& viewport);

    // Screen-space elements in draw order.
    const std::vector<UiElement>& ScreenElements() const { return _screen; }
    // World-space elements, grouped by canvas, in tree order.
    const std::vector<UiElement>& WorldElements() const { return _world; }
    const CanvasViewport& Viewport() const { return _viewport; }

    // The topmost element that takes a tap at a canvas point (see the banner).
    UiHit HitTest(const glm::vec2& canvasPoint) const;
    // The laid-out element of an object, or null if it was not laid out (inactive, no canvas).
    const UiElement* Find(const GameObject* object) const;

    // A world-space canvas's frame (canvas units, z = 0) to world coordinates: the canvas rect
    // is centred on the canvas object at its pivot and scaled by worldUnitsPerCanvasUnit.
    static glm::mat4 WorldCanvasMatrix(const Canvas& canvas);

private:
    struct Layer {
        Canvas* canvas;
        int order;
        int found;
        std::vector<UiElement> elements;
    };
    struct Walk;

    std::vector<Layer> _layers;
    std::size_t _layerCount = 0;
    std::vector<UiElement> _screen;
    std::vector<UiElement> _world;
    std::vector<Layer*> _sorted;
    std::vector<Scene*> _scenes;
    CanvasViewport _viewport;
};

}  // namespace ps
