// Timed tasks: C++20 coroutines that wait for game time, real time, the next frame or the end of
// the frame. A task runs inside a TaskSlot owned by a component; starting a task in a slot stops
// the slot's previous one, and a component's tasks die with it. Not thread-safe: one scheduler
// per engine, driven by its tick.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/time/coro.h"
#include "platform/time/frame_pool.h"

namespace ps {

class Scheduler;
class TaskSlot;
class Time;
class TaskOwner;

// The return type of a timed task: `Task Foo::Blink() { co_await WaitSeconds(0.5f); ... }`.
// A Task may also be awaited from another task, which then continues when it ends.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        promise_type* root = this;              // the outermost task of an awaiting chain
        coro::coroutine_handle<> continuation;  // the task awaiting this one, if any
        TaskSlot* slot = nullptr;               // roots only: the slot that owns the chain
        bool cancelled = false;                 // roots only: stopped while running
        std::int8_t waitList = -1;              // scheduler list this task waits in, or -1
        std::uint32_t waitIndex = 0;

        Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Game code throws nothing; an escaping exception is a programmer error.
        void unhandled_exception() const noexcept { std::terminate(); }
        ~promise_type();

        // A component's member task without arguments or with one number (the reloads,
        // flashes and attack loops) takes its frame from its scheduler's pool; any other task,
        // or one whose owner is not in a running scene, from the heap. Plain overloads rather
        // than one template: GCC reads a template allocator as not matching the delete below.
        static void* operator new(std::size_t size, TaskOwner& owner);
        static void* operator new(std::size_t size, TaskOwner& owner, float&);
        static void* operator new(std::size_t size, TaskOwner& owner, int&);
        static void* operator new(std::size_t size) { return FramePool::Allocate(nullptr, size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            FramePool::Free(frame, size);
        }
    };

    Task() = default;
    Task(Task&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a task runs it as a child of the awaiting task.
    bool await_ready() const noexcept { return !_handle; }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class TaskSlot;
    explicit Task(Handle h) : _handle(h) {}
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    Handle _handle;
};

// What a suspended task waits for.
enum class WaitKind : std::int8_t { GameTime = 0, RealTime = 1, NextFrame = 2, EndOfFrame = 3 };

struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time; frozen while the time scale is 0. A wait begun in tick k ends in
// the first later tick whose game time reaches the start time plus `seconds` (1e-6 s tolerance):
// at 60 ticks per second WaitSeconds(1) begun in tick k ends in tick k + 60.
inline WaitAwaiter WaitSeconds(float seconds) {
    return {WaitKind::GameTime, seconds};
}
// Waits `seconds` of real time; runs on while the time scale is 0.
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitKind::RealTime, seconds};
}
// Resumes in the task phase of the next tick.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0f};
}
// Resumes in the end-of-frame phase: this tick's if it has not run yet, else the next one's.
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0f};
}

// Calls `action` after `seconds` of game time / real time.
Task CallAfter(float seconds, std::function<void()> action);
Task CallAfterRealtime(float seconds, std::function<void()> action);

// Something that owns slots and knows the scheduler: the engine's Component.
class TaskOwner {
public:
    TaskOwner() = default;
    TaskOwner(const TaskOwner&) = delete;
    TaskOwner& operator=(const TaskOwner&) = delete;
    virtual ~TaskOwner();

    // Starts a task that needs no handle; it runs until it ends or the owner stops its tasks.
    bool StartTask(Task task);
    // Stops every task of this owner, slotted or not.
    void StopAllTasks();
    // The scheduler tasks run on; null while the owner is not part of a running scene.
    virtual Scheduler* TaskScheduler() const = 0;

private:
    friend class TaskSlot;
    std::vector<TaskSlot*> _slots;
    std::vector<std::unique_ptr<TaskSlot>> _looseSlots;
};

// A handle slot holding at most one running task.
class TaskSlot {
public:
    explicit TaskSlot(TaskOwner* owner);
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;
    ~TaskSlot();

    // Stops the running task, if any, then runs `task` at once up to its first wait.
    // Returns false (and drops the task) when the owner has no scheduler.
    bool Start(Task task);
    void Stop();
    bool IsRunning() const { return static_cast<bool>(_handle); }

private:
    friend struct Task::FinalAwaiter;
    friend class Scheduler;
    TaskOwner* _owner;
    Task::Handle _handle;
};

// Resumes waiting tasks in the engine's task phases.
class Scheduler {
public:
    explicit Scheduler(const Time& time);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Frame phase 4: tasks waiting for game time, real time or the next frame.
    void RunFrameTasks();
    // Frame phase 6: tasks waiting for the end of the frame.
    void RunEndOfFrameTasks();

    // Tasks currently waiting, for tests and the debug dump.
    std::size_t WaitingCount() const;
    FramePool* Frames() const { return _frames; }

private:
    friend class TaskSlot;
    friend struct WaitAwaiter;
    friend struct Task::FinalAwaiter;
    friend struct Task::promise_type;

    struct Entry {
        Task::Handle handle;
        double wakeAt;
        std::uint64_t tick;
    };
    static constexpr int kListCount = 4;

    void Suspend(Task::Handle h, WaitKind kind, float seconds);
    void Unregister(Task::promise_type& p);
    void RunList(WaitKind kind);
    void Compact(std::vector<Entry>& list);
    bool IsRunning(const Task::promise_type* root) const;
    void Resume(Task::Handle h);

    const Time& _time;
    FramePool* _frames = FramePool::Create();
    std::vector<Entry> _lists[kListCount];
    std::vector<const Task::promise_type*> _running;  // roots on the call stack, innermost last
};

}  // namespace ps
