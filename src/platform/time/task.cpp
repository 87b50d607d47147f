/*
 * Runs timed coroutines. TaskSlot::Start gives a task its scheduler and resumes it at once; at a
 * wait the task enters one of four lists, by kind of wait, and the scheduler's phase calls resume
 * the entries that are due. An awaited child takes over its parent's scheduler and root, and hands
 * control back when it ends. Stopping destroys the root's frame and the chain with it, unless that
 * chain is running; then a flag on the root puts this off to the next wait or the end of a child.
 */
#include "platform/time/task.h"

#include <algorithm>

#include "platform/time/time.h"

namespace ps {

namespace {
// Game and real time are sums of float deltas; this tolerance absorbs their rounding.
constexpr double kWaitTolerance = 1e-6;

// The awaited Task sits in its parent's frame, so destroying the root's frame destroys the
// children's in turn.
void DestroyChain(Task::promise_type* root) {
    Task::Handle::from_promise(*root).destroy();
}
}  // namespace

// ---- Task ----

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Task::~Task() {
    if (_handle) _handle.destroy();
}

coro::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    promise_type& child = _handle.promise();
    promise_type& p = parent.promise();
    child.scheduler = p.scheduler;
    // Handing the root down gives each depth the same one: if A awaits B and B awaits C, C's root
    // is A, where the cancelled flag is kept.
    child.root = p.root;
    child.continuation = parent;
    return _handle;
}

coro::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // A child: hand control back to the task that awaited it, unless the chain was stopped.
        if (p.root->cancelled) {
            DestroyChain(p.root);
            return coro::noop_coroutine();
        }
        return p.continuation;
    }
    // A root frees itself here. Its slot is emptied first, or a later Stop would destroy a frame
    // already gone.
    if (p.slot) p.slot->_handle = {};
    p.slot = nullptr;
    h.destroy();
    return coro::noop_coroutine();
}

namespace {
FramePool* FramePoolOf(const TaskOwner& owner) {
    const Scheduler* scheduler = owner.TaskScheduler();
    return scheduler ? scheduler->Frames() : nullptr;
}
}  // namespace

void* Task::promise_type::operator new(std::size_t size, TaskOwner& owner) {
    return FramePool::Allocate(FramePoolOf(owner), size);
}
void* Task::promise_type::operator new(std::size_t size, TaskOwner& owner, float&) {
    return FramePool::Allocate(FramePoolOf(owner), size);
}
void* Task::promise_type::operator new(std::size_t size, TaskOwner& owner, int&) {
    return FramePool::Allocate(FramePoolOf(owner), size);
}

Task::promise_type::~promise_type() {
    // A frame destroyed in mid-wait clears its list entry, or the scheduler would resume freed
    // memory.
    if (waitList >= 0 && scheduler) scheduler->Unregister(*this);
}

void WaitAwaiter::await_suspend(Task::Handle h) const noexcept {
    h.promise().scheduler->Suspend(h, kind, seconds);
}

Task CallAfter(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    // Calling an empty function would throw, and unhandled_exception would then end the program.
    if (action) action();
}

Task CallAfterRealtime(float seconds, std::function<void()> action) {
    co_await WaitRealtime(seconds);
    if (action) action();
}

// ---- TaskOwner ----

TaskOwner::~TaskOwner() {
    _looseSlots.clear();
}

bool TaskOwner::StartTask(Task task) {
    for (auto& slot : _looseSlots) {
        // Reuses the first idle slot, so a new one is made only when all the loose slots are busy.
        if (!slot->IsRunning()) return slot->Start(std::move(task));
    }
    _looseSlots.push_back(std::make_unique<TaskSlot>(this));
    return _looseSlots.back()->Start(std::move(task));
}

void TaskOwner::StopAllTasks() {
    for (TaskSlot* slot : _slots)
        slot->Stop();
}

// ---- TaskSlot ----

TaskSlot::TaskSlot(TaskOwner* owner) : _owner(owner) {
    if (_owner) _owner->_slots.push_back(this);
}

TaskSlot::~TaskSlot() {
    Stop();
    if (_owner) std::erase(_owner->_slots, this);
}

bool TaskSlot::Start(Task task) {
    Stop();
    if (!task.Valid()) return false;
    Scheduler* scheduler = _owner ? _owner->TaskScheduler() : nullptr;
    if (!scheduler) return false;
    Task::Handle h = task.Release();
    Task::promise_type& p = h.promise();
    p.scheduler = scheduler;
    p.slot = this;
    // Set before the first run: the task may end or stop its own slot during it, and assigning
    // afterwards would bring back a dead handle.
    _handle = h;
    scheduler->Resume(h);
    return true;
}

void TaskSlot::Stop() {
    if (!_handle) return;
    Task::Handle h = _handle;
    _handle = {};
    Task::promise_type& p = h.promise();
    // A task stopped while running goes on for a while, and its slot may already hold a new one;
    // without a slot it cannot clear the new handle when it ends.
    p.slot = nullptr;
    // A task cannot be freed while its own code is on the stack (it may be stopping itself);
    // it is freed at its next wait instead.
    if (p.scheduler && p.scheduler->IsRunning(&p)) {
        p.cancelled = true;
        return;
    }
    h.destroy();
}

// ---- Scheduler ----

Scheduler::Scheduler(const Time& time) : _time(time) {
    _running.reserve(16);
    for (auto& list : _lists)
        list.reserve(64);
}

Scheduler::~Scheduler() {
    // Tasks outliving the scheduler must not reach back into it.
    for (auto& list : _lists) {
        for (Entry& e : list) {
            if (!e.handle) continue;
            e.handle.promise().waitList = -1;
            e.handle.promise().scheduler = nullptr;
        }
    }
    _frames->Release();
}

void Scheduler::Suspend(Task::Handle h, WaitKind kind, float seconds) {
    Task::promise_type& p = h.promise();
    if (p.root->cancelled) {
        DestroyChain(p.root);
        return;
    }
    double wakeAt = 0.0;
    if (kind == WaitKind::GameTime) wakeAt = _time.GameTime() + seconds;
    if (kind == WaitKind::RealTime) wakeAt = _time.RealTime() + seconds;
    auto& list = _lists[static_cast<int>(kind)];
    p.waitList = static_cast<std::int8_t>(kind);
    p.waitIndex = static_cast<std::uint32_t>(list.size());
    list.push_back({h, wakeAt, _time.FrameCount()});
}

void Scheduler::Unregister(Task::promise_type& p) {
    // Leaves a hole instead of erasing, so the other entries' indexes stay right and a RunList
    // loop under way does not skip any; Compact closes it.
    _lists[p.waitList][p.waitIndex].handle = {};
    p.waitList = -1;
}

void Scheduler::RunFrameTasks() {
    RunList(WaitKind::GameTime);
    RunList(WaitKind::RealTime);
    RunList(WaitKind::NextFrame);
}

void Scheduler::RunEndOfFrameTasks() {
    RunList(WaitKind::EndOfFrame);
}

void Scheduler::RunList(WaitKind kind) {
    auto& list = _lists[static_cast<int>(kind)];
    const std::uint64_t tick = _time.FrameCount();
    // Tasks that start waiting while this list runs are left for a later pass.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because the resumed task may wait again and push onto this list, moving its
        // storage.
        const Entry e = list[i];
        if (!e.handle) continue;
        bool ready = true;
        switch (kind) {
            case WaitKind::GameTime:
                // The tick test keeps a wait from ending in the tick it began: WaitSeconds(0)
                // begun in tick 7 is due at once but resumes in tick 8.
                ready = e.tick < tick && _time.GameTime() + kWaitTolerance >= e.wakeAt;
                break;
            case WaitKind::RealTime:
                ready = e.tick < tick && _time.RealTime() + kWaitTolerance >= e.wakeAt;
                break;
            case WaitKind::NextFrame:
                ready = e.tick < tick;
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (!ready) continue;
        // Cleared before resuming: the task may wait again, which sets its wait fields anew, or
        // end and free its frame.
        list[i].handle = {};
        e.handle.promise().waitList = -1;
        Resume(e.handle);
    }
    Compact(list);
}

void Scheduler::Compact(std::vector<Entry>& list) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].handle) continue;
        if (out != i) list[out] = list[i];
        // Unregister finds an entry by this index, so a move must update it: in A, hole, C, the
        // index of C goes from 2 to 1.
        list[out].handle.promise().waitIndex = static_cast<std::uint32_t>(out);
        ++out;
    }
    list.resize(out);
}

bool Scheduler::IsRunning(const Task::promise_type* root) const {
    // Searches the whole stack: if A starts B and B stops A, A is still running beneath B.
    return std::find(_running.begin(), _running.end(), root) != _running.end();
}

void Scheduler::Resume(Task::Handle h) {
    // Only the root is recorded: stopping any task of a running chain must wait.
    _running.push_back(h.promise().root);
    h.resume();
    // The task may have ended and freed its frame, so h is not touched again.
    _running.pop_back();
}

std::size_t Scheduler::WaitingCount() const {
    std::size_t n = 0;
    for (const auto& list : _lists) {
        for (const Entry& e : list)
            n += e.handle ? 1 : 0;
    }
    return n;
}

}  // namespace ps
