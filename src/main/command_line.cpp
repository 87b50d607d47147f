/*
 * Turns argv into an Options, or into an exit code when the run must end before it starts. CLI11
 * writes some values straight into Options and others as text into a RawOptions, whose numbers and
 * TICK:FILE pairs are converted here. CheckGivenValues runs first and refuses empty values, so
 * CheckValues and its helpers can read an empty string as "flag not given". The first check that
 * fails prints to stderr and returns false, and that false travels up until ParseCommandLine sets
 * kExitBadInput. Options may then be half filled, so a caller has to look at exitCode before using
 * them.
 */
#include "main/command_line.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "harness/autoplay.h"
#include "platform/core/engine.h"

namespace ps {
namespace {

// The flags as written, before their values are checked.
struct RawOptions {
    // An empty string here means the flag was not given, which holds only once CheckGivenValues
    // has passed.
    std::string ticks, seed, demoUnits, level, speed;
    std::vector<std::string> screenshotRequests;
    std::vector<std::string> uiDumpRequests;
};

// A whole decimal number as written: digits only (no sign, no spaces) and within `max`.
std::optional<std::uint64_t> ParseCount(std::string_view text, std::uint64_t min,
                                        std::uint64_t max) {
    // find_first_not_of also returns npos for an empty text, so emptiness needs its own test.
    // Leading zeros pass: "007" is 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves value at 0 and still moves ptr to the end, so only ec tells.
    // Without it, --seed 18446744073709551616 would pass as seed 0, which lies inside that flag's
    // range.
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// The result is false in every case, so a check can print its message and fail in one `return
// Refuse(...)`.
bool Refuse(const char* flag, const std::string& value, const std::string& expected) {
    std::fprintf(stderr, "pantry-siege: %s '%s': expected %s\n", flag, value.c_str(),
                 expected.c_str());
    return false;
}

// An empty value is bad input, never "not given": `--data-dir ''` must not reach the player's
// own save, nor `--ticks ''` run for ever.
bool CheckGivenValues(const std::vector<std::pair<const CLI::Option*, const char*>>& flags) {
    for (const auto& [option, expected] : flags) {
        // A flag that was not given has no results and passes. A repeatable flag has one result
        // per value, so one empty value among several good ones is still refused.
        for (const std::string& value : option->results()) {
            if (value.empty()) return Refuse(option->get_name().c_str(), value, expected);
        }
    }
    return true;
}

// A --data-dir that is not there is made only under a folder that is: a typing slip must not
// grow a tree of folders (as root, anywhere).
bool CheckDataDir(const std::string& dir) {
    if (dir.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(dir);
    // With ec given, a file system error comes back in the status instead of being thrown, so a
    // path that cannot be looked up does not end the program with an exception.
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        return fs::is_directory(status) ||
               Refuse("--data-dir", dir, "a directory (it is not a directory)");
    }
    // Normalising first makes the parent the real one: "a/../new" becomes "new", whose parent is
    // empty, while "saves/new" has the parent "saves".
    const fs::path parent = path.lexically_normal().parent_path();
    // An empty parent means a bare name in the working directory, which needs no further test.
    // Nothing is created here; the path is only accepted or refused.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        const char* what = fs::exists(parent, ec) ? " is not a directory" : " is not there";
        return Refuse(
            "--data-dir", dir,
            "a directory, or a new one in an existing directory (" + parent.string() + what + ")");
    }
    return true;
}

// Leaves `out` untouched when the flag was not given, so an empty optional keeps that meaning for
// later checks. Both ends of the range are allowed: with min 1, "1" passes and "0" is refused.
bool CheckCount(const char* flag, const std::string& text, std::uint64_t min, std::uint64_t max,
                std::optional<std::uint64_t>& out) {
    if (text.empty()) return true;
    out = ParseCount(text, min, max);
    if (out) return true;
    return Refuse(flag, text,
                  "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
}

// "TICK:FILE" requests of `flag` into `out`; false with a message naming the bad value.
bool CheckTickFiles(const char* flag, const char* shape, const std::vector<std::string>& requests,
                    const Options& options, std::multimap<std::uint64_t, std::string>& out) {
    // Good requests are stored as they are met, so `out` may hold the earlier ones when a later
    // one is refused.
    for (const std::string& request : requests) {
        // The first colon splits the request, so the file name may hold more of them:
        // "60:C:/a.png" is tick 60 and file "C:/a.png".
        const auto colon = request.find(':');
        const std::optional<std::uint64_t> tick =
            colon == std::string::npos
                ? std::nullopt
                : ParseCount(std::string_view(request).substr(0, colon), 1, kMaxTicks);
        const std::string file = colon == std::string::npos ? "" : request.substr(colon + 1);
        // Catches a missing colon, a bad tick such as "0:a.png", and a missing file name such as
        // "60:".
        if (!tick || file.empty()) {
            std::fprintf(stderr,
                         "pantry-siege: %s '%s': expected TICK:%s with TICK a whole number "
                         "from 1\n",
                         flag, request.c_str(), shape);
            return false;
        }
        // Relies on --ticks having been converted already. The last tick itself is allowed: with
        // --ticks 600, "600:a.png" passes and "601:a.png" is refused. Without --ticks there is no
        // upper limit but kMaxTicks.
        if (options.ticks && *tick > *options.ticks) {
            std::fprintf(stderr,
                         "pantry-siege: %s '%s': tick %llu comes after the last tick "
                         "(--ticks %llu)\n",
                         flag, request.c_str(), static_cast<unsigned long long>(*tick),
                         static_cast<unsigned long long>(*options.ticks));
            return false;
        }
        // A multimap, so several files can be asked for at the same tick.
        out.emplace(*tick, file);
    }
    return true;
}

// "TICK:FILE.png" into `options.screenshots`; false with a message naming the bad value.
bool CheckScreenshots(const std::vector<std::string>& requests, Options& options) {
    if (!CheckTickFiles("--screenshot", "FILE.png", requests, options, options.screenshots))
        return false;
    // Reads headless, so it must run after anything that can turn headless on.
    if (options.headless && !options.screenshots.empty()) {
        std::fprintf(
            stderr,
            "pantry-siege: --screenshot needs a window (the headless run draws no pixels)\n");
        return false;
    }
    return true;
}

// The order matters. Counts are converted first because the later tests read options.ticks and
// options.level, and --replay sets headless before --speed and the tick files are looked at. The
// || and && chains stop at the first refusal, so one bad value gives one message.
bool CheckValues(const RawOptions& raw, Options& options) {
    std::optional<std::uint64_t> demoUnits;
    if (!CheckDataDir(options.dataDir) ||
        !CheckCount("--ticks", raw.ticks, 1, kMaxTicks, options.ticks) ||
        !CheckCount("--seed", raw.seed, 0, UINT64_MAX, options.seed) ||
        !CheckCount("--demo-units", raw.demoUnits, 0, kMaxDemoUnits, demoUnits) ||
        !CheckCount("--level", raw.level, 1, 1'000'000, options.level))
        return false;
    // It writes the stored level, so it is kept away from the player's own save.
    if (options.level && options.dataDir.empty())
        return Refuse("--level", raw.level, "a --data-dir beside it (it rewrites the saved level)");
    // The word is checked before the need for --data-dir, so a misspelt value is reported as such
    // even when both are wrong.
    if (!options.tutorials.empty() && options.tutorials != "done" && options.tutorials != "fresh")
        return Refuse("--tutorials", options.tutorials, "done or fresh");
    if (!options.tutorials.empty() && options.dataDir.empty())
        return Refuse("--tutorials", options.tutorials,
                      "a --data-dir beside it (it rewrites the saved tutorials)");
    if (!options.towers.empty() && options.dataDir.empty())
        return Refuse("--towers", options.towers,
                      "a --data-dir beside it (it rewrites the saved tower deck)");
    // The cast cannot overflow, as the count is at most kMaxDemoUnits. Without the flag the
    // default in Options stays.
    if (demoUnits) options.demoUnits = static_cast<int>(*demoUnits);
    // A replay brings its own seed, start, policy, store and length.
    if (!options.replay.empty()) {
        // Names only the first clash in this order: --seed and --ticks together report --seed. The
        // scene is tested through sceneGiven because options.scene is filled with the entry scene
        // even when no flag was given.
        const char* clash = !raw.seed.empty()                 ? "--seed"
                            : !options.script.empty()         ? "--script"
                            : !options.autoplay.empty()       ? "--autoplay"
                            : options.sceneGiven              ? "--scene"
                            : !options.record.empty()         ? "--record"
                            : options.level                   ? "--level"
                            : !options.towers.empty()         ? "--towers"
                            : options.ticks                   ? "--ticks"
                            : !raw.screenshotRequests.empty() ? "--screenshot"
                                                              : nullptr;
        if (clash) {
            std::fprintf(stderr,
                         "pantry-siege: --replay '%s': %s cannot go with it (the replay brings "
                         "its own)\n",
                         options.replay.c_str(), clash);
            return false;
        }
        // Set before the speed check below, so --replay with --speed 2 is refused for want of a
        // window.
        options.headless = true;
    }
    // Parsed only to test it; the text itself is what stays in options.autoplay.
    if (!options.autoplay.empty() && !ParseAutoplayPolicy(options.autoplay))
        return Refuse("--autoplay", options.autoplay,
                      "idle, mirror, greedy, towers-only, units-only or without:CARD");
    if (!raw.speed.empty()) {
        float speed = 0.0f;
        const char* end = raw.speed.data() + raw.speed.size();
        const auto [ptr, ec] = std::from_chars(raw.speed.data(), end, speed);
        // from_chars stops at the first character it cannot use, so "2x" yields 2 with ptr short
        // of the end; comparing ptr with end refuses it.
        if (ec != std::errc{} || ptr != end || !Engine::IsPlaybackSpeed(speed))
            return Refuse("--speed", raw.speed, "0.5, 1, 2 or 4");
        if (options.headless)
            return Refuse("--speed", raw.speed,
                          "a window (headless runs tick as fast as they can)");
        options.speed = speed;
    }
    // --ui-dump has no window test, so it passes in headless runs and beside --replay.
    return CheckScreenshots(raw.screenshotRequests, options) &&
           CheckTickFiles("--ui-dump", "FILE.json", raw.uiDumpRequests, options, options.uiDumps);
}

}  // namespace

// Registers the flags, parses, then checks. An empty exitCode in the result means the run may go
// on.
CommandLine ParseCommandLine(int argc, char** argv, const std::string& entryScene) {
    CLI::App app{"Pantry Siege: a lane-battle game on a kitchen counter."};
    CommandLine result;
    Options& options = result.options;
    // Set before parsing, so it stands unless --scene overwrites it.
    options.scene = entryScene;
    RawOptions raw;
    // The Option pointers belong to `app`, so this list is usable only while `app` lives.
    std::vector<std::pair<const CLI::Option*, const char*>> valued;
    // Numbers are taken as text and checked here: CLI11 would wrap "-1" into a huge seed.
    app.add_flag("--headless", options.headless, "Run without a window, audio or real-time pacing");
    // Each flag that takes a value, with what its value must be.
    auto option = [&](const char* flag, auto& into, const char* help, const char* expected) {
        // CLI11 keeps a reference to `into` and writes it during parse, so the target must outlive
        // that call. A vector target collects the values of a repeated flag.
        CLI::Option* added = app.add_option(flag, into, help);
        valued.emplace_back(added, expected);
        return added;
    };
    // The range is spelled out in both texts, so a change to kMaxTicks has to be made here as
    // well.
    option("--ticks", raw.ticks, "Run this many ticks (1 to 100000000), then quit cleanly",
           "a whole number from 1 to 100000000");
    option("--seed", raw.seed,
           "Seed of the random generator, 0 to 2^64-1 (default: a fresh one, logged)",
           "a whole number from 0 to 18446744073709551615");
    option("--data-dir", options.dataDir,
           "Where the save file lives (default: $XDG_DATA_HOME/pantry-siege)", "a directory");
    // Its value is optional: an empty one is the game's own content, as no value is.
    app.add_option("--check-content", options.checkContent,
                   "Check the content (default: the game's content folder) and exit: 0 if sound, "
                   "2 if not")
        ->expected(0, 1);
    option("--screenshot", raw.screenshotRequests,
           "Write the frame of tick TICK as a PNG (TICK:FILE.png; repeatable; windowed only)",
           "TICK:FILE.png");
    option("--ui-dump", raw.uiDumpRequests,
           "After tick TICK, write every visible UI element and the castles' screen rects as "
           "JSON (TICK:FILE.json; repeatable; headless too)",
           "TICK:FILE.json");
    option("--script", options.script,
           "Play the timed taps of this file (lines: TICK tap X Y | tap-ui NAME | tap-object "
           "NAME | down X Y | move X Y | up X Y | send FOOD)",
           "a script file");
    option("--scene", options.scene, "The scene to start in (default: the entry scene; try Demo)",
           "a scene name");
    // The limit and the default are written out here too and must follow kMaxDemoUnits and
    // Options::demoUnits.
    option("--demo-units", raw.demoUnits,
           "Walking foods in the demo scene, 0 to 5000 (default 14: each kind once per side)",
           "a whole number from 0 to 5000");
    option("--trace", options.trace,
           "Write the match's main events to FILE, one JSON object a line",
           "a file to write the trace to");
    option("--record", options.record,
           "Write a replay to FILE: the seed, the content's hash, the store, every input and "
           "every tick's state hash",
           "a file to write the replay to");
    option("--replay", options.replay,
           "Play FILE back headless and check every hash; exit 4 naming the first tick that "
           "differs",
           "a replay file");
    option("--autoplay", options.autoplay,
           "A bot plays the player's side through the taps: idle (one tower to start the "
           "match), mirror (the opponent's decision rules on the player's hand), greedy (the "
           "dearest card it can pay for), towers-only, units-only, or without:CARD (mirror "
           "that never plays CARD)",
           "idle, mirror, greedy, towers-only, units-only or without:CARD");
    // The check in this file stops at 1000000, since the number of levels is not known here.
    option("--level", raw.level,
           "Store level N (1 to the number of levels) as the level to play next, before the "
           "first scene; needs --data-dir",
           "a level number");
    option("--speed", raw.speed,
           "Play a windowed run at 0.5, 1, 2 or 4 times the normal speed (the match plays the "
           "same ticks at every speed)",
           "0.5, 1, 2 or 4");
    option("--tutorials", options.tutorials,
           "Store both tutorials as done (play straight on) or fresh (run them again) before the "
           "first scene; needs --data-dir",
           "done or fresh");
    option("--towers", options.towers,
           "Store the tower deck as exactly these cards, unlocked and chosen (names "
           "comma-separated, e.g. Wok or Axe,Plate), every other tower card locked, before the "
           "first scene; needs --data-dir",
           "tower names");
    // A plain flag has no value that could be empty, so it does not go through `option` into
    // `valued`.
    app.add_flag("--quit-after-match", options.quitAfterMatch,
                 "Quit cleanly in the tick a match ends, once its result, reward and level are "
                 "stored");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is an exit of its own kind; every other parse error is bad input.
        const int code = app.exit(e);
        // CLI11 has its own numbers for parse errors; they are folded into kExitBadInput so that
        // only this game's codes leave the program.
        result.exitCode = code == 0 ? kExitOk : kExitBadInput;
        return result;
    }
    // Must come after the parse, which fills the count, and before CheckValues, which reads
    // sceneGiven for the --replay clash.
    options.sceneGiven = app.count("--scene") > 0;
    // The || keeps CheckValues from running on empty values, which it would take for flags not
    // given.
    if (!CheckGivenValues(valued) || !CheckValues(raw, options)) result.exitCode = kExitBadInput;
    return result;
}

}  // namespace ps
