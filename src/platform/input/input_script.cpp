#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

namespace ps {
namespace {

bool ParseKind(std::string_view word, InputScript::Kind& out) {
    static constexpr std::pair<std::string_view, InputScript::Kind> kKinds[] = {
        {"tap", InputScript::Kind::Tap},
        {"down", InputScript::Kind::Down},
        {"up", InputScript::Kind::Up},
        {"move", InputScript::Kind::Move},
    };
    for (const auto& [name, kind] : kKinds) {
        if (word == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

}  // namespace

InputScript::ParseResult InputScript::Parse(std::string_view text, std::string_view source) {
    ParseResult result;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    std::uint64_t lastTick = 0;
    auto fail = [&](const std::string& what) {
        result.error = fmt::format("{}:{}: {}", source, number, what);
        result.script = {};
        return result;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string tickWord, kindWord;
        if (!(words >> tickWord) || tickWord[0] == '#') continue;
        Entry e;
        const char* end = tickWord.data() + tickWord.size();
        auto [ptr, ec] = std::from_chars(tickWord.data(), end, e.tick);
        if (ec != std::errc() || ptr != end || e.tick == 0)
            return fail(fmt::format("tick '{}' is not a whole number from 1 up", tickWord));
        if (e.tick < lastTick)
            return fail(fmt::format("tick {} comes after tick {}", e.tick, lastTick));
        if (!(words >> kindWord) || !ParseKind(kindWord, e.kind))
            return fail("expected tap, down, up or move after the tick");
        if (!(words >> e.position.x >> e.position.y) || !std::isfinite(e.position.x) ||
            !std::isfinite(e.position.y))
            return fail("expected two numbers, x and y in canvas units");
        std::string extra;
        if (words >> extra)
            return fail(fmt::format("unexpected '{}' at the end of the line", extra));
        lastTick = e.tick;
        result.script._entries.push_back(e);
    }
    return result;
}

}  // namespace ps
