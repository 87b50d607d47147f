// Input scripts: timed pointer actions that drive the real game for demos and end-to-end runs.
// One action per line, `TICK ACTION ARGS`; '#' starts a comment:
//   30  tap 540 1500            a point on the 1080 x 1920 canvas, y down from the top
//   60  tap-ui DemoButton       the centre of the UI element (or painted target) with this name
//   90  tap-object EnemyCastle  where the main camera sees the named object
//   95  down 540 1500           a press, a drag and a release, for held presses and sliders
//   96  move 700 1500
//   97  up 700 1500
//   120 send Cheese             a named request handed to the game's sender (the game sends
//                               one opponent unit of that food)
//   150 focus lost              the window loses (or, `focus gained`, regains) the focus
//   200 speed 2                 the playback speed from here on: 0.5, 1, 2 or 4
// Ticks count from 1, as the engine's frame count does, and must not decrease; the actions of
// a tick run, in file order, in that tick's input phase. A script sends at most
// kMaxSendsPerTick units at one tick and kMaxSends in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ps {

class InputScript {
public:
    enum class Kind { Tap, Down, Up, Move, TapUi, TapObject, Send, Focus, Speed };
    struct Entry {
        std::uint64_t tick = 0;
        Kind kind = Kind::Tap;
        glm::vec2 point{0.0f};  // as written: canvas units, y down from the top
        std::string name;       // tap-ui, tap-object and send
        float speed = 1.0f;     // speed
        bool focused = false;   // focus: gained
        int line = 0;
    };
    struct ParseResult;

    // `source` names the text in error messages (a file name).
    static ParseResult Parse(std::string_view text, std::string_view source);
    // A script is a regular file of at most kMaxBytes; anything else is refused unread.
    static ParseResult Load(const std::filesystem::path& file);
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // A send spawns a unit, and every unit costs every later tick: a script is refused past
    // these, so a file within its size cap still plays in bounded time.
    static constexpr int kMaxSendsPerTick = 20;
    static constexpr int kMaxSends = 2000;

    const std::string& Source() const { return _source; }
    const std::vector<Entry>& Entries() const { return _entries; }
    bool Empty() const { return _entries.empty(); }
    // Entries of `tick` not handed out yet; entries of earlier ticks are skipped.
    template <class F>
    void TakeTick(std::uint64_t tick, F&& f) {
        while (_next < _entries.size() && _entries[_next].tick <= tick) {
            if (_entries[_next].tick == tick) f(_entries[_next]);
            ++_next;
        }
    }

private:
    std::string _source;
    std::vector<Entry> _entries;
    std::size_t _next = 0;
};

struct InputScript::ParseResult {
    InputScript script;
    std::string error;  // empty on success: "<source>:<line>: <what is wrong>"
    bool Ok() const { return error.empty(); }
};

}  // namespace ps
