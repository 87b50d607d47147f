/*
 * Turns what the UI painter draws into a JSON snapshot and writes such snapshots to files at the
 * requested ticks. DumpUi paints into a fresh draw list, merges the visible commands of one object
 * into one element, and adds the castles' rectangles as projected through the main camera.
 * UiDumper keeps the requests keyed by tick. Open has to load the font before AfterTick can write
 * anything, and AfterTick drops the requests it has handled, so those left over were never
 * reached.
 */
#include "main/ui_dump.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/font_atlas.h"
#include "platform/render/renderer_pick.h"
#include "platform/render/ui_mesher.h"
#include "platform/render/ui_tree_painter.h"
#include "platform/ui/camera.h"

namespace ps {

namespace {

// The glyphs are measured at the renderer's baked size, so sizes match what a window draws.
constexpr int kFontBakedSize = 64;

// The object is borrowed from the scene, and entries live only while DumpUi runs. An element that
// draws sprites but no text leaves text empty.
struct DumpedElement {
    const GameObject* object;
    UiRect rect;
    std::optional<TextLayout> text;
};

// Whether any of a rect shows inside a command's clip (x0, y0, x1, y1): a card half scrolled out
// of view is dumped whole, one scrolled out entirely not at all.
bool Shows(const UiRect& r, const glm::vec4& clip) {
    // The comparisons are strict, so a rect that only touches the clip's edge does not count: with
    // a clip ending at x = 1080, a rect starting at 1080 is left out.
    return r.w > 0.0f && r.h > 0.0f && r.x < clip.z && r.x + r.w > clip.x && r.y < clip.w &&
           r.y + r.h > clip.y;
}

// The first visible command of an object fixes its rect and its place in the output. The reference
// is good only until the next call, because adding an entry may move the vector's storage.
DumpedElement& EntryFor(std::vector<DumpedElement>& out, const GameObject* object,
                        const UiRect& rect) {
    for (DumpedElement& e : out) {
        if (e.object == object) return e;
    }
    return out.emplace_back(DumpedElement{object, rect, std::nullopt});
}

nlohmann::json RectJson(const UiRect& r) {
    return nlohmann::json::array({r.x, r.y, r.w, r.h});
}

// Where the camera sees a castle (its model and the chief on its wall), y down.
nlohmann::json CastleJson(const Scene& scene, const char* castle, const char* chief) {
    const Camera* camera = Camera::Main(scene);
    if (!camera) return nullptr;
    // Starts inside out so that the first projected corner sets both ends. If no corner is
    // projected, lo stays above hi and the result is null.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const char* name : {castle, chief}) {
        const GameObject* object = scene.Find(name);
        const auto bounds = object ? RenderedBounds(*object) : std::nullopt;
        if (!bounds) continue;
        // The three bits of k choose the low or high bound on each axis: k = 5 takes high x, low y
        // and high z. Under a tilted camera any of the eight corners may be outermost.
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner(k & 1 ? bounds->second.x : bounds->first.x,
                                   k & 2 ? bounds->second.y : bounds->first.y,
                                   k & 4 ? bounds->second.z : bounds->first.z);
            const glm::vec3 s = camera->WorldToScreenPoint(corner);
            // Corners that are not in front of the camera have no usable screen position and would
            // distort the rectangle.
            if (s.z <= 0.0f) continue;
            // Scales screen pixels to canvas units and flips y: a point a quarter of the way up
            // the screen lands at 1440 on the 1920 high canvas.
            const glm::vec2 p(s.x * kCanvasWidth / camera->screenSize.x,
                              kCanvasHeight - s.y * kCanvasHeight / camera->screenSize.y);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) return nullptr;
    return RectJson({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
}

}  // namespace

std::string DumpUi(Engine& engine, const SpriteAtlas& sprites, FontAtlas& font) {
    UiTreePainter painter(engine, sprites);
    UiDrawList list;
    painter.Paint(list);
    std::vector<DumpedElement> elements;
    for (const UiDrawList::Entry& entry : list.Order()) {
        if (entry.text) {
            const UiTextCommand& c = list.TextAt(entry.index);
            if (!c.source || c.text.empty() || c.color.a <= 0.0f) continue;
            if (!Shows(c.rect, c.clip)) continue;
            EntryFor(elements, c.source, c.rect).text = LayOutText(c, font);
        } else {
            const UiSpriteCommand& c = list.SpriteAt(entry.index);
            if (!c.source || c.color.a <= 0.0f || c.fill <= 0.0f) continue;
            if (!Shows(c.rect, c.clip)) continue;
            EntryFor(elements, c.source, c.rect);
        }
    }
    nlohmann::json dump;
    dump["tick"] = engine.GetTime().FrameCount();
    nlohmann::json& out = dump["elements"] = nlohmann::json::array();
    for (const DumpedElement& e : elements) {
        nlohmann::json element;
        element["name"] = e.object->Name();
        element["rect"] = RectJson(e.rect);
        element["text"] = e.text ? nlohmann::json(e.text->text) : nlohmann::json(nullptr);
        element["text_px"] = e.text ? nlohmann::json(e.text->size) : nlohmann::json(nullptr);
        out.push_back(std::move(element));
    }
    const Scene* scene = engine.Scenes().ActiveScene();
    dump["castles"]["player"] = scene ? CastleJson(*scene, "PlayerCastle", "PlayerChief") : nullptr;
    dump["castles"]["enemy"] = scene ? CastleJson(*scene, "EnemyCastle", "EnemyChief") : nullptr;
    return dump.dump();
}

UiDumper::UiDumper(Engine& engine, const SpriteAtlas& sprites, UiDumpRequests requests)
    : _engine(engine), _sprites(sprites), _requests(std::move(requests)) {}

// Defined here because the header only declares FontAtlas, and unique_ptr needs the full type to
// delete it.
UiDumper::~UiDumper() = default;

bool UiDumper::Open(std::string& error) {
    // Without requests the font is not needed, so a run that dumps nothing cannot fail on it.
    if (_requests.empty()) return true;
    _font = FontAtlas::Open(kDefaultFontPath, kFontBakedSize, error);
    return _font != nullptr;
}

void UiDumper::AfterTick() {
    // Several files may be due at one tick; they all get the same text, built once.
    const auto due = _requests.equal_range(_engine.GetTime().FrameCount());
    if (due.first == due.second || !_font) return;
    const std::string text = DumpUi(_engine, _sprites, *_font);
    for (auto it = due.first; it != due.second; ++it) {
        std::ofstream file(it->second, std::ios::binary | std::ios::trunc);
        file << text << '\n';
        // Closing flushes the buffer, so the check below also catches errors that appear only at
        // the final write.
        file.close();
        if (!file) {
            Log::Error("tick {}: the UI dump {} was not written", it->first, it->second);
            ++_failed;
        } else {
            Log::Info("tick {}: UI dump {}", it->first, it->second);
        }
    }
    // Failed files are removed too, so each is counted once and not tried again.
    _requests.erase(due.first, due.second);
}

}  // namespace ps
