// GameRunner: runs an engine's ticks until the run is over, headless or in a window. Headless,
// ticks run back to back as fast as the CPU allows (tests, the match simulator, benchmarks);
// windowed, real time decides how many ticks run before each frame is drawn.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ps {

class Engine;
class InputSystem;
class WindowedFrames;

struct RunLimits {
    std::optional<std::uint64_t> ticks;        // stop after this many ticks; none: run on
    const volatile std::sig_atomic_t* stop{};  // stop when this reads non-zero
    // False: the window's focus changes are not passed on. A run that is not played by a
    // person takes its focus from its script, so another window on the desktop cannot pause it.
    bool windowFocus = true;
    // Where the GL renderer keeps its linked shader programs between launches; empty: nowhere.
    std::filesystem::path programCache;
};

// What a replay records or plays back around the ticks (either may be empty).
struct RunHooks {
    std::function<void()> afterTick;
    std::function<void(bool focused)> onFocus;  // the window's focus, handed to the engine
};

// Frames to save as PNG files: tick -> file.
using ScreenshotRequests = std::multimap<std::uint64_t, std::string>;

struct WindowedResult {
    bool opened = false;      // false: no window or GL renderer (the error is printed)
    int screenshotsFailed{};  // taken but not written
    int screenshotsMissed{};  // never taken
};

class GameRunner {
public:
    GameRunner(Engine& engine, RunLimits limits);
    ~GameRunner();

    // Quit asked for, the stop flag raised, or the tick limit reached.
    bool Done() const;
    void SetHooks(RunHooks hooks) { _hooks = std::move(hooks); }
    const RunHooks& Hooks() const { return _hooks; }
    const RunLimits& Limits() const { return _limits; }
    // One tick of the engine, then the after-tick hook.
    void Tick();
    void RunHeadless();
    // Opens the window and its GL renderer ahead of the run, so the first scene is built with
    // them (card icons are drawn from the models then); false with the error printed.
    bool OpenWindow(InputSystem& input);
    // Opens the window first if OpenWindow has not. A frame is drawn right after each screenshot
    // tick, so the picture is of exactly that tick. In the browser it never returns: the page
    // calls the frames from then on, and the last one hands the result to `browserEnd`.
    using BrowserEnd = std::function<void(const WindowedResult&)>;
    WindowedResult RunWindowed(InputSystem& input, ScreenshotRequests screenshots,
                               BrowserEnd browserEnd = {});

private:
    Engine& _engine;
    RunLimits _limits;
    RunHooks _hooks;
    std::unique_ptr<WindowedFrames> _frames;
};

}  // namespace ps
