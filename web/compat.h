// Force-included into the browser build only. Emscripten's libc++ 13 lacks a few C++20 library
// pieces the game uses; they are filled in here so the sources stay as the desktop compilers
// see them. Each stands down as soon as the library provides its own.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
namespace ps_web_detail {
// from_chars for floating point in its default (general) form: no leading space, no '+', no
// hex prefix; the value as strtod reads it, out of range when it overflows.
template <class T>
from_chars_result FromCharsFloat(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n')
        return {first, errc::invalid_argument};
    string text(first, last);
    // strtod would read "0x1p3" as hex; the general form reads only its leading "0".
    const size_t sign = first != p ? 1 : 0;
    if (text.size() > sign + 1 && text[sign] == '0' &&
        (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    char* end = nullptr;
    errno = 0;
    const T parsed = is_same_v<T, float> ? static_cast<T>(strtof(text.c_str(), &end))
                                         : static_cast<T>(strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}
}  // namespace ps_web_detail

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return ps_web_detail::FromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return ps_web_detail::FromCharsFloat(first, last, value);
}
}  // namespace std
#endif
