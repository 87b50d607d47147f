/*
 * Turns the object trees of the given scenes into flat lists of placed UI elements. Build starts
 * Visit at each root object; Visit opens a layer for a canvas, places the object, appends it to
 * the current layer and hands a changed copy of its Context to the children. Once the walk is
 * over, the layers are sorted and copied into the screen and world lists that HitTest and Find
 * read. Pointers those two return lead into these lists, so they hold only until the next Build.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/det_math.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace ps {
namespace {

glm::mat3 Translate2(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    // glm matrices are stored by column, so index 2 is the translation column.
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Scales first, then turns counter-clockwise with y up. A quarter turn with s = (2, 1) takes (1,
// 0) to (0, 2).
glm::mat3 RotateScale2(float radians, const glm::vec2& s) {
    const float c = detmath::Cos(radians);
    const float n = detmath::Sin(radians);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, n * s.x, 0.0f);
    m[1] = glm::vec3(-n * s.y, c * s.y, 0.0f);
    return m;
}

glm::vec2 Apply(const glm::mat3& m, const glm::vec2& p) {
    return glm::vec2(m * glm::vec3(p, 1.0f));
}

// A disabled component counts as absent, so callers need only a null check.
template <class T>
T* EnabledComponent(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->Enabled() ? c : nullptr;
}

// Signed area test: the point is on the inner side of every edge of a convex quad.
bool InsideQuad(const std::array<glm::vec2, 4>& q, const glm::vec2& p) {
    // The first non-zero cross product sets the sign that the others must match. Either winding
    // passes, which matters because a negative scale on one axis mirrors the quad.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = q[i];
        const glm::vec2 b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge's line has no side there and leaves the decision to the other edges,
        // so the border counts as inside.
        if (cross == 0.0f) continue;
        const int s = cross > 0.0f ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// A child's rect in its parent's frame (origin bottom-left) when a row places it.
struct Slot {
    // Stays false for inactive children; Place then uses the child's own rect.
    bool placed = false;
    glm::vec4 rect{0.0f};
};

// Only sizeDelta counts, not the anchors' spread: a stretched child with sizeDelta 0 claims no
// width in a row.
float OwnWidth(const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    return rt ? rt->sizeDelta.x : 0.0f;
}

float OwnHeight(const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    return rt ? rt->sizeDelta.y : 0.0f;
}

// Two passes: the widths must be summed before the leftover can be shared. In a row 400 wide with
// 10 padding each side, spacing 20 and two children of 100, inner is 380 and total 220. With
// expansion each child gets 80 more, so they start at 10 and 210 and the last ends at 390.
void LayOutRow(const HorizontalLayoutGroup& row, const glm::vec2& size,
               const std::vector<Transform*>& children, std::vector<Slot>& slots) {
    slots.assign(children.size(), Slot{});
    const float padL = row.padding.x, padR = row.padding.y, padT = row.padding.z,
                padB = row.padding.w;
    int count = 0;
    float total = 0.0f;
    std::vector<float> widths(children.size(), 0.0f);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const GameObject& child = *children[i]->GetGameObject();
        if (!child.ActiveSelf()) continue;
        const LayoutElement* le = EnabledComponent<LayoutElement>(child);
        widths[i] = le && le->preferredWidth >= 0.0f ? le->preferredWidth : OwnWidth(child);
        total += widths[i];
        ++count;
    }
    // Every slot is still unplaced here; going on would count -1 gaps and could divide by zero.
    if (count == 0) return;
    total += row.spacing * static_cast<float>(count - 1);
    const float inner = size.x - padL - padR;
    // Children are never shrunk: when they claim more than inner, the share is 0 and they run on
    // past the right padding.
    const float share = row.childForceExpandWidth && inner > total
                            ? (inner - total) / static_cast<float>(count)
                            : 0.0f;
    const float innerHeight = size.y - padT - padB;
    float x = padL;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const GameObject& child = *children[i]->GetGameObject();
        if (!child.ActiveSelf()) continue;
        const float w = widths[i] + share;
        const float h = row.childControlHeight ? innerHeight : OwnHeight(child);
        // y grows upwards, so the offset starts from the bottom padding. A child taller than the
        // inner height sticks out equally above and below.
        slots[i] = {true, {x, padB + (innerHeight - h) * 0.5f, w, h}};
        x += w + row.spacing;
    }
}

// Counts by ActiveSelf, as LayOutGrid does, so the fitted height matches the cells really filled.
int ActiveChildren(const GameObject& object) {
    int count = 0;
    for (const Transform* child : object.GetTransform()->Children()) {
        if (child->GetGameObject()->ActiveSelf()) ++count;
    }
    return count;
}

void LayOutGrid(const GridLayoutGroup& grid, const glm::vec2& size,
                const std::vector<Transform*>& children, std::vector<Slot>& slots) {
    slots.assign(children.size(), Slot{});
    // A column count of 0 or less acts as 1, which keeps the division below valid; HeightFor
    // clamps the same way.
    const int columns = std::max(1, grid.columns);
    int n = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->GetGameObject()->ActiveSelf()) continue;
        // n counts active children only, so an inactive one leaves no empty cell.
        const int col = n % columns, row = n / columns;
        const float x =
            grid.padding.x + static_cast<float>(col) * (grid.cellSize.x + grid.spacing.x);
        // Rows go down while y grows up. With height 500, top padding 20, cells 100 high and
        // spacing 10, row 1 has its top at 370 and its corner at y = 270.
        const float top =
            size.y - grid.padding.z - static_cast<float>(row) * (grid.cellSize.y + grid.spacing.y);
        slots[i] = {true, {x, top - grid.cellSize.y, grid.cellSize.x, grid.cellSize.y}};
        ++n;
    }
}

// Takes boxes as (min x, min y, max x, max y), not as corner and size. Boxes that don't meet give
// a max below the min: Contains then rejects every point and VisibleBounds clamps the size to 0.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

}  // namespace

float GridLayoutGroup::HeightFor(int count) const {
    // Division rounded up: 7 children in 3 columns make (7 + 2) / 3 = 3 rows. No children make 0
    // rows, which leaves just the padding.
    const int rows = (std::max(0, count) + std::max(1, columns) - 1) / std::max(1, columns);
    const float cells = static_cast<float>(rows) * cellSize.y +
                        static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return padding.z + padding.w + cells;
}

glm::vec4 UiElement::VisibleBounds() const {
    const glm::vec4 b = CanvasBounds();
    const glm::vec4 v = Intersect({b.x, b.y, b.x + b.z, b.y + b.w}, clip);
    return {v.x, v.y, std::max(0.0f, v.z - v.x), std::max(0.0f, v.w - v.y)};
}

glm::vec4 UiElement::CanvasBounds() const {
    glm::vec2 lo = canvasQuad[0], hi = canvasQuad[0];
    for (const glm::vec2& c : canvasQuad) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiElement::Contains(const glm::vec2& canvasPoint) const {
    const bool inClip = canvasPoint.x >= clip.x && canvasPoint.y >= clip.y &&
                        canvasPoint.x <= clip.z && canvasPoint.y <= clip.w;
    return inClip && InsideQuad(canvasQuad, canvasPoint);
}

// The state handed from a parent element to its children.
struct UiTree::Walk {
    UiTree& tree;
    const CanvasViewport& viewport;
    int found = 0;

    // Visit takes this by value, so what an object changes reaches its descendants but not its
    // siblings. A layer of -1 means no canvas has been met yet.
    struct Context {
        // An index, not a pointer: a nested canvas's new layer may move the list's storage.
        int layer = -1;
        Canvas* root = nullptr;
        glm::vec2 parentSize{0.0f};
        glm::mat3 parentToCanvas{1.0f};
        glm::vec4 clip{-1e30f, -1e30f, 1e30f, 1e30f};
        float alpha = 1.0f;
        bool blocks = true;
        bool interactable = true;
        int depth = 0;
    };

    int NewLayer(Canvas* canvas) {
        // Layers left from earlier builds are reused with their element storage; the list grows
        // only when this build needs more than it holds.
        if (tree._layerCount == tree._layers.size()) tree._layers.push_back({});
        const int index = static_cast<int>(tree._layerCount++);
        Layer& layer = tree._layers[static_cast<std::size_t>(index)];
        layer.canvas = canvas;
        layer.order = canvas->sortingOrder;
        layer.found = found++;
        layer.elements.clear();
        return index;
    }
    Layer& LayerOf(const Context& ctx) { return tree._layers[static_cast<std::size_t>(ctx.layer)]; }

    void Visit(GameObject& object, Context ctx, const Slot& slot) {
        if (!object.ActiveInHierarchy()) return;
        Canvas* canvas = EnabledComponent<Canvas>(object);
        // Outside a canvas an object gets no element, but its children are still searched. The
        // first canvas met becomes the root, with depth 0.
        if (ctx.layer < 0) {
            if (!canvas) {
                VisitChildren(object, ctx);
                return;
            }
            ctx.root = canvas;
            ctx.layer = NewLayer(canvas);
        } else if (canvas && canvas->renderMode == CanvasRenderMode::ScreenSpace &&
                   ctx.root->renderMode == CanvasRenderMode::ScreenSpace) {
            // A nested canvas gets its own layer, and so its own sorting order, but keeps the
            // outer root and its frame. In the other mode combinations it is laid out as an
            // ordinary element of the current layer.
            ctx.layer = NewLayer(canvas);
        }

        UiElement e;
        e.object = &object;
        e.rect = object.GetComponent<RectTransform>();
        e.image = EnabledComponent<Image>(object);
        e.text = EnabledComponent<Text>(object);
        e.layerCanvas = LayerOf(ctx).canvas;
        e.rootCanvas = ctx.root;
        e.worldSpace = ctx.root->renderMode == CanvasRenderMode::WorldSpace;
        e.sortingOrder = LayerOf(ctx).order;
        e.depth = ctx.depth;
        // Must run while ctx still holds the parent's size and frame; they are replaced by this
        // element's own further down.
        Place(e, ctx, slot);

        // Applied before the element copies the values, so a group affects its own object too.
        // Alphas multiply (0.5 inside 0.5 gives 0.25), and a flag turned off above can't be turned
        // on again below.
        if (const CanvasGroup* group = EnabledComponent<CanvasGroup>(object)) {
            ctx.alpha *= group->alpha;
            ctx.blocks = ctx.blocks && group->blocksRaycasts;
            ctx.interactable = ctx.interactable && group->interactable;
        }
        e.groupAlpha = ctx.alpha;
        e.blocksRaycasts = ctx.blocks;
        e.interactable = ctx.interactable;
        for (int i = 0; i < 4; ++i) {
            static constexpr glm::vec2 kCorner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            e.canvasQuad[i] = Apply(e.toCanvas, kCorner[i] * e.size);
            e.windowQuad[i] =
                e.worldSpace ? glm::vec2(0.0f) : viewport.CanvasToWindow(e.canvasQuad[i]);
        }
        e.clip = ctx.clip;
        LayerOf(ctx).elements.push_back(e);

        // Narrowed after the element is stored, so a mask clips its descendants and not itself.
        // The clip is an upright box: a rotated mask clips to its bounds.
        if (EnabledComponent<RectMask>(object)) {
            const glm::vec4 b = e.CanvasBounds();
            ctx.clip = Intersect(ctx.clip, {b.x, b.y, b.x + b.z, b.y + b.w});
        }
        ctx.parentSize = e.size;
        ctx.parentToCanvas = e.toCanvas;
        ctx.depth += 1;
        VisitChildren(object, ctx);
    }

    // The element's size and frame from its parent's: the root canvas fills the canvas area,
    // others follow their rect (or the row's slot) and their transform.
    void Place(UiElement& e, const Context& ctx, const Slot& slot) {
        // The root canvas defines the frame, so its own position, scale and rotation are left out
        // here; WorldCanvasMatrix brings them in for world-space canvases.
        if (ctx.depth == 0) {
            const bool world = e.worldSpace;
            e.size = world ? (e.rect ? e.rect->sizeDelta : glm::vec2(100.0f))
                           : ctx.root->referenceResolution;
            e.toCanvas = glm::mat3(1.0f);
            return;
        }
        glm::vec4 r{0.0f, 0.0f, ctx.parentSize.x, ctx.parentSize.y};
        glm::vec2 pivot{0.5f};
        // A slot replaces the child's anchors and position, but its pivot and Transform still
        // apply.
        if (slot.placed) {
            r = slot.rect;
        } else if (e.rect) {
            r = e.rect->RectInParent(ctx.parentSize);
        }
        if (e.rect) pivot = e.rect->pivot;
        if (const auto* grid = EnabledComponent<GridLayoutGroup>(*e.object);
            grid && grid->fitHeight) {
            const float h = grid->HeightFor(ActiveChildren(*e.object));
            // For example, y 0 and height 300 with h 420 give y = -120, and the top stays at 300.
            r.y += r.w - h;  // the top edge stays
            r.w = h;
        }
        e.size = {r.z, r.w};
        const Transform* t = e.object->GetTransform();
        const glm::vec2 pivotOffset = e.size * pivot;
        const glm::vec2 at = glm::vec2(r.x, r.y) + pivotOffset + glm::vec2(t->LocalPosition());
        const glm::vec2 scale{t->LocalScale().x, t->LocalScale().y};
        const float roll = detmath::Roll(t->LocalRotation());
        // Read from the right: the pivot goes to the origin, the element is scaled and turned
        // there, then the pivot goes to its place in the parent. A 100 by 50 rect at (10, 20) with
        // a centred pivot and scale 2 gets its corner at (-40, -5).
        e.toCanvas = ctx.parentToCanvas * Translate2(at) * RotateScale2(roll, scale) *
                     Translate2(-pivotOffset);
    }

    // By now ctx.parentSize is this object's own size, fitted height included. If both groups are
    // enabled, the row wins.
    void VisitChildren(GameObject& object, const Context& ctx) {
        const std::vector<Transform*>& children = object.GetTransform()->Children();
        std::vector<Slot> slots;
        if (ctx.layer >= 0) {
            if (const auto* row = EnabledComponent<HorizontalLayoutGroup>(object)) {
                LayOutRow(*row, ctx.parentSize, children, slots);
            } else if (const auto* grid = EnabledComponent<GridLayoutGroup>(object)) {
                LayOutGrid(*grid, ctx.parentSize, children, slots);
            }
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            Visit(*children[i]->GetGameObject(), ctx, slots.empty() ? Slot{} : slots[i]);
        }
    }
};

void UiTree::Build(Engine& engine, const CanvasViewport& viewport) {
    _scenes.clear();
    // The persistent scene goes first, so at equal sorting orders its canvases are drawn below the
    // active scene's.
    _scenes.push_back(&engine.Scenes().PersistentScene());
    if (Scene* active = engine.Scenes().ActiveScene()) _scenes.push_back(active);
    Build(_scenes, viewport);
}

void UiTree::Build(const std::vector<Scene*>& scenes, const CanvasViewport& viewport) {
    _viewport = viewport;
    _layerCount = 0;
    Walk walk{*this, _viewport};
    for (Scene* scene : scenes) {
        for (const auto& object : scene->Objects()) {
            // Children are reached through their parents; starting from them as well would lay
            // them out twice.
            if (object->GetTransform()->Parent() || object->IsBeingDestroyed()) continue;
            walk.Visit(*object, {}, Slot{});
        }
    }
    _sorted.clear();
    // Pointers are taken only after the walk, since NewLayer may move the layers' storage.
    for (std::size_t i = 0; i < _layerCount; ++i)
        _sorted.push_back(&_layers[i]);
    std::stable_sort(_sorted.begin(), _sorted.end(), [](const Layer* a, const Layer* b) {
        return a->order != b->order ? a->order < b->order : a->found < b->found;
    });
    _screen.clear();
    _world.clear();
    // World-space canvases keep their found order: the renderer sorts them by depth.
    for (std::size_t i = 0; i < _layerCount; ++i) {
        const Layer& layer = _layers[i];
        if (layer.canvas->renderMode != CanvasRenderMode::WorldSpace) continue;
        _world.insert(_world.end(), layer.elements.begin(), layer.elements.end());
    }
    for (const Layer* layer : _sorted) {
        if (!layer->elements.empty() && layer->elements.front().worldSpace) continue;
        _screen.insert(_screen.end(), layer->elements.begin(), layer->elements.end());
    }
}

UiHit UiTree::HitTest(const glm::vec2& canvasPoint) const {
    // Backwards through the draw order, so the topmost element answers first. World-space elements
    // are not tested.
    for (auto it = _screen.rbegin(); it != _screen.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.blocksRaycasts) continue;
        const bool target =
            (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget);
        if (!target || !e.Contains(canvasPoint)) continue;
        UiHit hit;
        hit.element = &e;
        // The hit carries the element but no control, so the tap is swallowed.
        if (!e.interactable) return hit;
        // The nearest control up the tree, inside the element's root canvas.
        for (const Transform* t = e.object->GetTransform(); t; t = t->Parent()) {
            const GameObject& o = *t->GetGameObject();
            // The nearest enabled control ends the climb even when it isn't interactable, so a
            // control further up doesn't act in its place.
            if (Button* b = EnabledComponent<Button>(o)) {
                if (b->interactable) hit.button = b;
                break;
            }
            if (Slider* s = EnabledComponent<Slider>(o)) {
                if (s->interactable) hit.slider = s;
                break;
            }
            // Checked after the controls, so one on the root canvas's own object still counts.
            if (o.GetComponent<Canvas>() == e.rootCanvas) break;
        }
        return hit;
    }
    return {};
}

const UiElement* UiTree::Find(const GameObject* object) const {
    for (const auto* list : {&_screen, &_world}) {
        for (const UiElement& e : *list) {
            if (e.object == object) return &e;
        }
    }
    return nullptr;
}

// The pivot is moved to the origin in canvas units before scaling. A 200 by 100 canvas with a
// centred pivot and s = 0.01 has its bottom-left corner at (-1, -0.5) in the object's space. The
// fallback size of 100 must match the one in Place.
glm::mat4 UiTree::WorldCanvasMatrix(const Canvas& canvas) {
    const RectTransform* rt = canvas.GetComponent<RectTransform>();
    const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(100.0f);
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    const float s = canvas.worldUnitsPerCanvasUnit;
    glm::mat4 m = canvas.GetTransform()->LocalToWorldMatrix();
    m = glm::scale(m, glm::vec3(s, s, s));
    return glm::translate(m, glm::vec3(-size * pivot, 0.0f));
}

}  // namespace ps
