// A script of timed pointer events, for demos and end-to-end runs. One event per line:
//     <tick> tap|down|up|move <x> <y>
// with x and y in canvas units; blank lines and lines starting with '#' are skipped. Ticks
// count from 1 (the first tick of the run) and must not decrease.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ps {

class InputScript {
public:
    enum class Kind { Tap, Down, Up, Move };
    struct Entry {
        std::uint64_t tick = 0;
        Kind kind = Kind::Tap;
        glm::vec2 position{0.0f};
    };
    struct ParseResult;

    // `source` names the text in error messages (a file name).
    static ParseResult Parse(std::string_view text, std::string_view source);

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
    std::vector<Entry> _entries;
    std::size_t _next = 0;
};

struct InputScript::ParseResult {
    InputScript script;
    std::string error;  // empty on success: "<source>:<line>: <what is wrong>"
    bool Ok() const { return error.empty(); }
};

}  // namespace ps
