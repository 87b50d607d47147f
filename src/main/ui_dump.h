// --ui-dump: after chosen ticks, every visible UI element of the screen and where the two castles
// stand on it, as JSON on the 1080×1920 canvas with y down. Layout tests and tools read it; it
// runs headless too, since the layout needs no window.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ps {

class Engine;
class FontAtlas;
class SpriteAtlas;

// Dumps to write: tick -> JSON file.
using UiDumpRequests = std::multimap<std::uint64_t, std::string>;

// The screen as the painter draws it now: {"tick", "elements": [{"name", "rect": [x, y, w, h],
// "text", "text_px"}], "castles": {"player", "enemy"}}. Text is as drawn (fitted, wrapped or
// elided) and text_px is its drawn size; an element partly scrolled out of view keeps its whole
// rect. A castle that is not there is null.
std::string DumpUi(Engine& engine, const SpriteAtlas& sprites, FontAtlas& font);

class UiDumper {
public:
    UiDumper(Engine& engine, const SpriteAtlas& sprites, UiDumpRequests requests);
    ~UiDumper();

    // False with `error` set when the font that measures text cannot be opened.
    bool Open(std::string& error);
    // Writes the dumps asked for the tick just run; a file that fails is logged and counted.
    void AfterTick();
    int Failed() const { return _failed; }
    // Dumps whose tick never came.
    const UiDumpRequests& Pending() const { return _requests; }

private:
    Engine& _engine;
    const SpriteAtlas& _sprites;
    UiDumpRequests _requests;
    std::unique_ptr<FontAtlas> _font;
    int _failed = 0;
};

}  // namespace ps
