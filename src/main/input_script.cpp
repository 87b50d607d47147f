/*
 * Turns script text into a tick-sorted list of actions and plays that list against the running
 * engine. Parsing works on views into the text, cutting one line and then one word at a time, and
 * the first bad line fails the whole script. The player keeps a cursor into the sorted list; each
 * input phase it resolves the actions that are due to canvas points and queues them on the
 * TapRouter. Names are looked up only when their tick comes, so a target may appear or move during
 * the run.
 */
#include "main/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "main/tap_router.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace ps {

namespace {

// Stripping '\r' as well lets files with CRLF line ends parse like the rest. The result is a view
// into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Cuts the first word off `s` and leaves the rest, leading blanks included, for the next call to
// trim. From "30  tap 540 1500" it returns "30" and leaves "  tap 540 1500"; with nothing left it
// returns an empty word.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    const auto end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

// The whole word must be used up: "30x" yields 30 but stops at the 'x', so it is refused. Empty
// words and values out of range for T fail too.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc{} && ptr == word.data() + word.size();
}

// Parses one non-empty line into `a`; returns what is wrong, or an empty string.
std::string ParseLine(std::string_view line, ScriptAction& a) {
    const std::string_view tickWord = NextWord(line);
    if (!ParseNumber(tickWord, a.tick) || a.tick < 1) {
        return "'" + std::string(tickWord) + "' is not a tick (a whole number from 1)";
    }
    const std::string_view action = NextWord(line);
    if (action == "tap") {
        // The declarators run left to right, so x takes the first word and y the second.
        const std::string_view x = NextWord(line), y = NextWord(line);
        if (!ParseNumber(x, a.point.x) || !ParseNumber(y, a.point.y)) {
            return "tap needs a canvas point: two numbers, x and y";
        }
        if (!Trim(line).empty()) return "unexpected '" + std::string(Trim(line)) + "' after tap";
        a.kind = ScriptAction::Kind::Point;
        return {};
    }
    if (action == "tap-ui" || action == "tap-object") {
        // The name is the rest of the line, so it may contain spaces.
        a.name = std::string(Trim(line));
        if (a.name.empty()) return std::string(action) + " needs a name";
        a.kind =
            action == "tap-ui" ? ScriptAction::Kind::UiElement : ScriptAction::Kind::WorldObject;
        return {};
    }
    if (action.empty()) return "a tick needs an action after it";
    return "unknown action '" + std::string(action) + "' (expected tap, tap-ui or tap-object)";
}

}  // namespace

ScriptParse ParseScript(std::string_view text, const std::string& fileName) {
    ScriptParse result;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // The comment is cut before trimming, so a line holding only a comment counts as empty. It
        // also means a name cannot contain '#'.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptAction a;
        a.line = lineNumber;
        const std::string error = ParseLine(line, a);
        if (!error.empty()) {
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + error;
            // Actions parsed so far are dropped, so a failed parse never hands back half a script.
            result.actions.clear();
            return result;
        }
        result.actions.push_back(std::move(a));
    }
    // The player stops at the first action that is not yet due, so ticks must ascend. The sort has
    // to be stable to keep file order within a tick.
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.tick < b.tick; });
    return result;
}

// An empty file gives empty text, hence no actions and no error; only a file that cannot be opened
// fails here.
ScriptParse LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptParse failed;
        failed.error = "cannot read the script " + file.string();
        return failed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), file.string());
}

ScriptPlayer::ScriptPlayer(Engine& engine, TapRouter& router, std::vector<ScriptAction> actions,
                           std::string fileName)
    : _engine(engine),
      _router(router),
      _actions(std::move(actions)),
      _fileName(std::move(fileName)) {}

void ScriptPlayer::ProcessInput() {
    const auto tick = static_cast<long long>(_engine.GetTime().FrameCount());
    // Using <= rather than == lets an action whose tick has already passed still run. The cursor
    // also moves past misses, so Played() counts them.
    for (; _next < _actions.size() && _actions[_next].tick <= tick; ++_next) {
        const ScriptAction& a = _actions[_next];
        std::optional<glm::vec2> point;
        if (a.kind == ScriptAction::Kind::Point) {
            point = a.point;
        } else if (a.kind == ScriptAction::Kind::UiElement) {
            point = _router.FindTarget(a.name);
        } else if (Scene* scene = _engine.Scenes().ActiveScene()) {
            if (const GameObject* o = scene->Find(a.name)) point = TapRouter::ObjectOnCanvas(*o);
        }
        // Reached for an unknown name, for a missing scene, and for an object that exists but has
        // no point on the canvas.
        if (!point) {
            ++_misses;
            Log::Error("{}:{}: tick {}: nothing named '{}' to tap", _fileName, a.line, tick,
                       a.name);
            continue;
        }
        _router.QueueTap(*point);
    }
}

}  // namespace ps
