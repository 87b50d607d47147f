// PS_ASSERT(cond, msg): a check on an invariant of our own code, for programmer errors only (bad
// content and save files get an error value instead). Debug and sanitizer builds print the file,
// line, condition and message, then abort; builds with NDEBUG (release) compile it out and never
// evaluate the condition.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace ps::detail {

[[noreturn]] inline void AssertFailed(const char* condition, const char* message, const char* file,
                                      int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace ps::detail

#ifdef NDEBUG
#define PS_ASSERTS_ENABLED 0
// sizeof keeps the condition compiled (names stay used) but never evaluated.
#define PS_ASSERT(cond, msg) static_cast<void>(sizeof(static_cast<bool>(cond)))
#else
#define PS_ASSERTS_ENABLED 1
#define PS_ASSERT(cond, msg)                        \
    (static_cast<bool>(cond) ? static_cast<void>(0) \
                             : ::ps::detail::AssertFailed(#cond, msg, __FILE__, __LINE__))
#endif
