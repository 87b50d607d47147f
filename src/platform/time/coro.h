// The one place that includes the coroutine header: some toolchains we aim for (Emscripten's
// libc++ 14) only ship it as <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace ps::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace ps::coro
#else
#include <experimental/coroutine>
namespace ps::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ps::coro
#endif
