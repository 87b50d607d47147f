// The game's command line: the flags, their checks and the exit codes. Every refusal is one line
// that names the flag and the value, and comes before anything opens.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ps {

// Exit codes of the game (documented in the README).
enum ExitCode : int {
    kExitOk = 0,
    kExitStartupFailed = 1,  // no display, or the save file, trace or window would not open
    kExitBadInput = 2,       // bad command line, script or content
    kExitWriteFailed = 3,    // the final save, a trace line or a screenshot was not written
    kExitReplayDiffers = 4,  // a replay's state hash differs from the recording
};

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> ticks;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::optional<std::string> checkContent;  // set (maybe empty) by --check-content [DIR]
    std::multimap<std::uint64_t, std::string> screenshots;  // tick -> PNG file
    std::multimap<std::uint64_t, std::string> uiDumps;      // tick -> JSON file
    std::string script;
    std::string scene;
    bool sceneGiven = false;
    int demoUnits = 14;
    std::string trace;
    std::string autoplay;                // empty: a person plays; else "idle" or "mirror"
    std::optional<std::uint64_t> level;  // 1-based; checked against the level table later
    float speed = 1.0f;                  // the windowed run's playback speed
    std::string tutorials;               // empty: as stored; else "done" or "fresh"
    std::string towers;                  // empty: as stored; else the tower deck, comma-separated
    std::string record;                  // write a replay here
    std::string replay;                  // play this replay back
    bool quitAfterMatch = false;         // end the run at the first match's result
};

inline constexpr std::uint64_t kMaxTicks = 100'000'000;  // about 19 days at 60 ticks a second
inline constexpr int kMaxDemoUnits = 5000;

struct CommandLine {
    Options options;
    std::optional<int> exitCode;  // set when the run ends here: --help, or a refused value
};

// `entryScene` is the scene a run starts in without --scene.
CommandLine ParseCommandLine(int argc, char** argv, const std::string& entryScene);

}  // namespace ps
