/*
 * Turns a text script into a list of timed input entries, one per line: a tick, an action, then
 * what that action needs. Load vets and reads a file and hands its text to Parse, which cuts it
 * into lines, drops comments and blanks, and lets ParseLine fill an entry from each remaining
 * line. Parse itself keeps the rules that span lines: tick order and the limits on sends. The
 * first mistake ends the parse with a message naming source and line.
 */
#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "platform/core/engine.h"

namespace ps {
namespace {

std::string_view Trim(std::string_view s) {
    // '\r' counts as blank, so files with Windows line ends parse the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Cuts the first word off `s`: "5 tap 10 20" gives "5" and leaves " tap 10 20". With nothing left
// it returns an empty view, which callers report as a missing word.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    const auto end = s.find_first_of(" \t");
    const std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x".
    return ec == std::errc{} && ptr == word.data() + word.size();
}

struct KindName {
    std::string_view word;
    InputScript::Kind kind;
};
constexpr KindName kKinds[] = {
    {"tap", InputScript::Kind::Tap},      {"down", InputScript::Kind::Down},
    {"up", InputScript::Kind::Up},        {"move", InputScript::Kind::Move},
    {"tap-ui", InputScript::Kind::TapUi}, {"tap-object", InputScript::Kind::TapObject},
    {"send", InputScript::Kind::Send},    {"focus", InputScript::Kind::Focus},
    {"speed", InputScript::Kind::Speed},
};

// Parses one non-empty line into `e`; returns what is wrong, or an empty string.
std::string ParseLine(std::string_view line, InputScript::Entry& e) {
    const std::string_view tickWord = NextWord(line);
    if (!ParseNumber(tickWord, e.tick) || e.tick < 1)
        return fmt::format("'{}' is not a tick (a whole number from 1)", tickWord);
    const std::string_view action = NextWord(line);
    if (action.empty()) return "a tick needs an action after it";
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds) {
        if (k.word == action) kind = &k;
    }
    if (!kind) {
        return fmt::format(
            "unknown action '{}' (expected tap, tap-ui, tap-object, down, up, move, send, focus "
            "or speed)",
            action);
    }
    e.kind = kind->kind;
    if (e.kind == InputScript::Kind::TapUi || e.kind == InputScript::Kind::TapObject ||
        e.kind == InputScript::Kind::Send) {
        // The name is the whole rest of the line, so it may contain spaces.
        e.name = std::string(Trim(line));
        if (e.name.empty()) return fmt::format("{} needs a name", action);
        return {};
    }
    if (e.kind == InputScript::Kind::Focus) {
        const std::string_view state = NextWord(line);
        if (state != "lost" && state != "gained") return "focus needs 'lost' or 'gained'";
        e.focused = state == "gained";
        if (!Trim(line).empty()) return fmt::format("unexpected '{}' after focus", Trim(line));
        return {};
    }
    if (e.kind == InputScript::Kind::Speed) {
        const std::string_view value = NextWord(line);
        if (!ParseNumber(value, e.speed) || !Engine::IsPlaybackSpeed(e.speed))
            return fmt::format("speed needs 0.5, 1, 2 or 4, not '{}'", value);
        if (!Trim(line).empty()) return fmt::format("unexpected '{}' after speed", Trim(line));
        return {};
    }
    // The declarators run left to right, so x takes the first word and y the second.
    const std::string_view x = NextWord(line), y = NextWord(line);
    // from_chars accepts "inf" and "nan" as floating-point numbers, hence the finite checks.
    if (!ParseNumber(x, e.point.x) || !ParseNumber(y, e.point.y) || !std::isfinite(e.point.x) ||
        !std::isfinite(e.point.y))
        return fmt::format("{} needs a canvas point: two numbers, x and y", action);
    if (!Trim(line).empty()) return fmt::format("unexpected '{}' after {}", Trim(line), action);
    return {};
}

}  // namespace

InputScript::ParseResult InputScript::Parse(std::string_view text, std::string_view source) {
    ParseResult result;
    result.script._source = std::string(source);
    int number = 0;
    std::uint64_t lastTick = 0;
    int sends = 0, sendsThisTick = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines count too, so the number in an error matches the text.
        ++number;
        // A '#' cuts the line wherever it stands, even inside a name; without one, the npos count
        // keeps the whole line.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        Entry e;
        e.line = number;
        std::string error = ParseLine(line, e);
        // Equal ticks are fine: 5, 5, 7 passes, while 5, 7, 6 fails at the 6.
        if (error.empty() && e.tick < lastTick)
            error = fmt::format("tick {} comes after tick {}", e.tick, lastTick);
        // `lastTick` still holds the previous entry's tick here, so the per-tick count restarts
        // just when the tick moves on.
        if (e.tick != lastTick) sendsThisTick = 0;
        if (error.empty() && e.kind == Kind::Send) {
            if (++sendsThisTick > kMaxSendsPerTick) {
                error = fmt::format("more than {} sends at tick {}", kMaxSendsPerTick, e.tick);
            } else if (++sends > kMaxSends) {
                error = fmt::format("more than {} sends in one script", kMaxSends);
            }
        }
        if (!error.empty()) {
            result.error = fmt::format("{}:{}: {}", source, number, error);
            // Entries read before the mistake are dropped, so a failed parse never yields half a
            // script.
            result.script._entries.clear();
            return result;
        }
        lastTick = e.tick;
        result.script._entries.push_back(std::move(e));
    }
    return result;
}

InputScript::ParseResult InputScript::Load(const std::filesystem::path& file) {
    ParseResult failed;
    // Checked before opening: opening a FIFO would block, and a device has no end.
    std::error_code ec;
    // status follows symbolic links, so a link is judged by its target.
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        failed.error = fmt::format("cannot read the script {}", file.string());
        return failed;
    }
    if (!std::filesystem::is_regular_file(status)) {
        failed.error = fmt::format("the script {} is not a regular file", file.string());
        return failed;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        failed.error = fmt::format("cannot read the script {}", file.string());
        return failed;
    }
    // Read one byte past the cap, so a file that grew after the check is still refused.
    std::string text(kMaxBytes + 1, '\0');
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case; only
    // bad() means a read error.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        failed.error = fmt::format("cannot read the script {}", file.string());
        return failed;
    }
    // A file of exactly kMaxBytes passes; a longer one fills the extra byte and is refused below.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        failed.error =
            fmt::format("the script {} is larger than {} bytes", file.string(), kMaxBytes);
        return failed;
    }
    return Parse(text, file.string());
}

}  // namespace ps
