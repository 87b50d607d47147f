#include "main/game_runner.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/store/store.h"

namespace ps {

// The window, its renderer and the frame counters of one windowed run.
class WindowedFrames {
public:
    WindowedFrames(Engine& engine, InputSystem& input, std::filesystem::path programCache)
        : _engine(engine), _input(input), _programCache(std::move(programCache)) {}

    bool Open();
    // Real time owes ticks from here on.
    void StartClock() { _begin = _last = _lastFrame = _lastReport = SDL_GetPerformanceCounter(); }
    void PollEvents(const GameRunner& runner);
    // Sleeps until a tick's worth of real time has passed since the last frame, so frames are
    // never drawn faster than the ticks that change them (no sleep in the browser, whose
    // animation frames pace the loop).
    void WaitForFrameSlot();
    // Runs the ticks real time owes at the playback speed, stopping after a screenshot tick;
    // the number run, none while paused. A frame catches up at most kCatchUpSeconds of real time:
    // beyond that the game slows down, and the log says so.
    int TickOwed(GameRunner& runner, const ScreenshotRequests& screenshots);
    // While paused no tick runs, and the time spent paused is never owed afterwards.
    void SetPaused(bool paused) {
        if (_paused && !paused) _last = SDL_GetPerformanceCounter();
        _paused = paused;
    }
    void Draw();
    // Saves the screenshots of the tick just drawn and forgets them.
    void SaveScreenshots(ScreenshotRequests& screenshots, WindowedResult& result);
    void Close();

private:
    std::uint64_t Tick() const { return _engine.GetTime().FrameCount(); }

    void Focus(const GameRunner& runner, bool focused) {
        if (!runner.Limits().windowFocus) return;
        if (runner.Hooks().onFocus) runner.Hooks().onFocus(focused);
        _engine.NotifyFocus(focused);
    }

    Engine& _engine;
    InputSystem& _input;
    std::unique_ptr<Window> _window;
    RenderSystem* _render = nullptr;
    GlRenderer* _renderer = nullptr;
    double _frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t _begin = 0, _last = 0, _frames = 0;
    // Start-up, in ms: the window with its GL context, the renderer (its shaders), and the
    // first frame's draw and swap; logged once the first frame is on screen.
    double _windowMs = 0.0, _rendererMs = 0.0, _firstDrawMs = 0.0;
    std::filesystem::path _programCache;
    double Ms(std::uint64_t from, std::uint64_t to) const {
        return 1000.0 * static_cast<double>(to - from) / _frequency;
    }
    long long _drawCalls = 0;
    double _owed = 0.0;  // seconds of play (real time x speed) not yet ticked
    bool _paused = false;
    SdlInput _sdl;
    std::uint64_t _lastFrame = 0;
    // Ticks real time owed that were not run, since the last report and in all.
    std::uint64_t _droppedSinceReport = 0, _droppedTotal = 0, _lastReport = 0;

    static constexpr double kCatchUpSeconds = 0.25;
    static constexpr double kReportEverySeconds = 5.0;
};

bool WindowedFrames::Open() {
    std::string error;
    const std::uint64_t t0 = SDL_GetPerformanceCounter();
    _window = Window::Open({}, error);
    const std::uint64_t t1 = SDL_GetPerformanceCounter();
    _render = _engine.GetSystem<RenderSystem>();
    std::unique_ptr<GlRenderer> gl =
        _window ? GlRenderer::Create(_render->Sprites(), error, _programCache) : nullptr;
    _windowMs = Ms(t0, t1);
    _rendererMs = Ms(t1, SDL_GetPerformanceCounter());
    if (!gl) {
        std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
        return false;
    }
    _renderer = gl.get();
    // Pointer events come in window points; later sizes arrive as window events.
    int w = 0, h = 0;
    SDL_GetWindowSize(_window->Handle(), &w, &h);
    CanvasViewport viewport = _input.Viewport();
    viewport.windowSize = {static_cast<float>(w), static_cast<float>(h)};
    _input.SetViewport(viewport);
    _render->SetRenderer(std::move(gl));
    Log::Info("window: GL renderer on {}, vsync {}", kGlContextName,
              _window->VsyncOn() ? "on" : "off");
    StartClock();
    return true;
}

void WindowedFrames::PollEvents(const GameRunner& runner) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) _engine.Quit();
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Focus(runner, true);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Focus(runner, false);
        _sdl.Handle(_input, event);
    }
}

void WindowedFrames::WaitForFrameSlot() {
#ifndef __EMSCRIPTEN__
    const double tick = _engine.GetTime().UnscaledDeltaTime();
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - _lastFrame) / _frequency;
    if (since < tick) SDL_Delay(static_cast<Uint32>((tick - since) * 1000.0));
#endif
    _lastFrame = SDL_GetPerformanceCounter();
}

int WindowedFrames::TickOwed(GameRunner& runner, const ScreenshotRequests& screenshots) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double speed = _engine.PlaybackSpeed();
    _owed += static_cast<double>(now - _last) / _frequency * speed;
    _last = now;
    if (_paused) {
        _owed = 0.0;
        return 0;
    }
    const double tick = _engine.GetTime().UnscaledDeltaTime();
    const int cap = std::max(1, static_cast<int>(std::ceil(kCatchUpSeconds * speed / tick)));
    int ran = 0;
    bool shot = false;
    while (ran < cap && _owed >= tick && !runner.Done()) {
        runner.Tick();
        _owed -= tick;
        ++ran;
        if (screenshots.count(Tick())) {
            shot = true;
            break;
        }
    }
    // After a stall or on a slow machine: let the owed ticks go rather than spiral, and say so.
    if (!shot && ran == cap && _owed >= tick) {
        const auto dropped = static_cast<std::uint64_t>(_owed / tick);
        _droppedSinceReport += dropped;
        _droppedTotal += dropped;
        _owed -= static_cast<double>(dropped) * tick;
    }
    if (_droppedSinceReport > 0 &&
        static_cast<double>(now - _lastReport) / _frequency >= kReportEverySeconds) {
        Log::Warning(
            "windowed: behind real time: {} ticks ({:.2f} s of play) not run in the last "
            "{:.0f} s; the game runs slower than {}x",
            _droppedSinceReport, static_cast<double>(_droppedSinceReport) * tick,
            static_cast<double>(now - _lastReport) / _frequency, speed);
        _droppedSinceReport = 0;
        _lastReport = now;
    }
    return ran;
}

void WindowedFrames::Draw() {
    const std::uint64_t t0 = SDL_GetPerformanceCounter();
    const PixelRect view = _window->GameView();
    const glm::ivec2 drawable = _window->DrawableSize();
    _renderer->SetViewport(view, drawable.x, drawable.y);
    _render->Render(_engine.Scenes().ActiveScene());
    if (_frames == 0) _firstDrawMs = Ms(t0, SDL_GetPerformanceCounter());
    ++_frames;
    _drawCalls += _render->LastFrame().drawCalls;
}

void WindowedFrames::SaveScreenshots(ScreenshotRequests& screenshots, WindowedResult& result) {
    const auto shots = screenshots.equal_range(Tick());
    const PixelRect view = _window->GameView();
    for (auto it = shots.first; it != shots.second; ++it) {
        std::string error;
        if (_renderer->SaveScreenshot(it->second, error)) {
            Log::Info("tick {}: screenshot {} ({}x{})", it->first, it->second, view.w, view.h);
        } else {
            Log::Error("tick {}: {}", it->first, error);
            ++result.screenshotsFailed;
        }
    }
    screenshots.erase(shots.first, shots.second);
    const std::uint64_t swap = SDL_GetPerformanceCounter();
    _window->Swap();
    if (_frames == 1) {
        _firstDrawMs += Ms(swap, SDL_GetPerformanceCounter());
        // Between the window and the draw: the scene built and its first ticks (ours, with the
        // uploads of its meshes and icons), and the draw itself (mostly the driver's).
        Log::Info(
            "start-up: window and GL context {:.1f} ms, renderer {:.1f} ms; first frame "
            "{:.1f} ms later, {:.1f} ms of it drawing",
            _windowMs, _rendererMs, Ms(_begin, SDL_GetPerformanceCounter()), _firstDrawMs);
    }
}

void WindowedFrames::Close() {
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - _begin) / _frequency;
    const auto ticks = Tick();
    const FrameStats& f = _render->LastFrame();
    if (_droppedTotal > 0)
        Log::Warning("windowed: {} ticks owed by real time were not run (the machine fell behind)",
                     _droppedTotal);
    Log::Info(
        "windowed: {} ticks and {} frames in {:.2f} s: {:.1f} ticks/s, {:.1f} frames/s; "
        "{:.1f} draw calls per frame (last frame: {} draw calls, {} mesh instances in {} batches, "
        "{} shadows, {} particles)",
        ticks, _frames, seconds, ticks / seconds, _frames / seconds,
        _frames ? static_cast<double>(_drawCalls) / _frames : 0.0, f.drawCalls, f.meshInstances,
        f.batches, f.shadows, f.particles);
    _render->SetRenderer(std::make_unique<NullRenderer>());
}

namespace {

// After the last frame: the window goes, and a screenshot whose tick never came is an error.
void EndFrames(WindowedFrames& frames, ScreenshotRequests& screenshots, WindowedResult& result) {
    frames.Close();
    for (const auto& [tick, file] : screenshots) {
        Log::Error("screenshot {} at tick {} was never taken", file, tick);
        ++result.screenshotsMissed;
    }
    screenshots.clear();
}

}  // namespace

// Without a tick limit only the stop flag or a quit request ends the run. The limit is compared
// with the engine's total count, not with ticks run here, so a limit already reached runs none.
bool GameRunner::Done() const {
    if ((_limits.stop && *_limits.stop) || _engine.QuitRequested()) return true;
    return _limits.ticks && _engine.GetTime().FrameCount() >= *_limits.ticks;
}

void GameRunner::Tick() {
    _engine.Tick();
    if (_hooks.afterTick) _hooks.afterTick();
}

void GameRunner::RunHeadless() {
    while (!Done())
        Tick();
}

#ifdef __EMSCRIPTEN__
namespace {

// In the browser the page owns the loop: it calls one step per animation frame, and the run
// never returns to its caller, so everything the steps use lives on the heap.
struct BrowserLoop {
    BrowserLoop(Engine& e, RunLimits limits, std::unique_ptr<WindowedFrames> window,
                ScreenshotRequests shots, GameRunner::BrowserEnd onEnd)
        : engine(e),
          runner(e, limits),
          frames(std::move(window)),
          screenshots(std::move(shots)),
          end(std::move(onEnd)) {}
    Engine& engine;
    GameRunner runner;
    std::unique_ptr<WindowedFrames> frames;
    ScreenshotRequests screenshots;
    WindowedResult result;
    GameRunner::BrowserEnd end;
    bool ended = false;
};

void BrowserStep(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    if (loop.runner.Done()) {
        emscripten_cancel_main_loop();
        EndFrames(*loop.frames, loop.screenshots, loop.result);
        loop.ended = true;
        if (loop.end) loop.end(loop.result);
        return;
    }
    loop.frames->PollEvents(loop.runner);
    if (loop.frames->TickOwed(loop.runner, loop.screenshots) == 0) return;
    loop.frames->Draw();
    loop.frames->SaveScreenshots(loop.screenshots, loop.result);
}

}  // namespace

// The page's pause hook (web/page_pre.js calls it when the page is hidden or shown, and a pause
// screen may call it too): no tick runs while paused, every component hears OnApplicationFocus,
// and the save is flushed on the way out, as a phone may close a hidden page without a word.
extern "C" EMSCRIPTEN_KEEPALIVE void ps_web_set_paused(void* arg, int paused) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    if (loop.ended) return;
    loop.frames->SetPaused(paused != 0);
    loop.engine.NotifyFocus(paused == 0);
    if (paused && loop.engine.GetStore()) loop.engine.GetStore()->Flush();
}
#endif

GameRunner::GameRunner(Engine& engine, RunLimits limits) : _engine(engine), _limits(limits) {}
// Defined here because destroying _frames needs the complete WindowedFrames type, which is defined
// above.
GameRunner::~GameRunner() = default;

bool GameRunner::OpenWindow(InputSystem& input) {
    if (_frames) return true;
    auto frames = std::make_unique<WindowedFrames>(_engine, input, _limits.programCache);
    if (!frames->Open()) return false;
    _frames = std::move(frames);
    return true;
}

WindowedResult GameRunner::RunWindowed(InputSystem& input, ScreenshotRequests screenshots,
                                       BrowserEnd browserEnd) {
    WindowedResult result;
    if (!OpenWindow(input)) return result;
#ifdef __EMSCRIPTEN__
    auto* loop = new BrowserLoop(_engine, _limits, std::move(_frames), std::move(screenshots),
                                 std::move(browserEnd));
    loop->result.opened = true;
    loop->frames->StartClock();
    EM_ASM({ Module['psLoop'] = $0; }, loop);
    // Does not return: the browser calls BrowserStep from here on.
    emscripten_set_main_loop_arg(BrowserStep, loop, 0, true);
#else
    (void)browserEnd;
#endif
    result.opened = true;
    WindowedFrames& frames = *_frames;
    frames.StartClock();
    while (!Done()) {
        frames.PollEvents(*this);
        frames.WaitForFrameSlot();
        // An unchanged frame is not drawn again.
        if (frames.TickOwed(*this, screenshots) == 0) continue;
        frames.Draw();
        frames.SaveScreenshots(screenshots, result);
    }
    EndFrames(frames, screenshots, result);
    _frames.reset();
    return result;
}

}  // namespace ps
