/*
 * Builds the parts of a fault message and joins them into one line. FaultSink stamps its file name
 * on each fault and appends it to a list the caller owns, with either a path or a line and column.
 * JsonChild and JsonIndex extend such paths step by step, and keys that aren't plain go through
 * Quoted.
 */
#include "content/content_fault.h"

#include <cctype>

namespace ps {

std::string ContentFault::ToString() const {
    std::string text = File;
    if (Line > 0) {
        text += ":" + std::to_string(Line) + ":" + std::to_string(Column);
    }
    if (!Path.empty()) text += ": " + Path;
    text += ": " + Message;
    return text;
}

void FaultSink::Add(std::string path, std::string message) {
    _faults.push_back({_file, std::move(path), 0, 0, std::move(message)});
}

void FaultSink::AddAt(int line, int column, std::string message) {
    _faults.push_back({_file, "", line, column, std::move(message)});
}

namespace {

bool IsPlainKey(std::string_view key) {
    // Keys over 64 characters take the quoted form, which cuts them. A leading digit does too: 2x
    // becomes $["2x"].
    if (key.empty() || key.size() > 64) return false;
    if (std::isdigit(static_cast<unsigned char>(key[0]))) return false;
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '$') return false;
    }
    return true;
}

}  // namespace

// Text comes from the file, so quote it safely: printable ASCII as is, everything else escaped,
// and long text cut so that one fault stays one readable line.
std::string Quoted(std::string_view key) {
    constexpr std::size_t kMaxShown = 48;
    std::string text = "\"";
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < key.size() && i < kMaxShown; ++i) {
        // Where char is signed, a byte such as 0xe9 would be negative and break the range test and
        // the kHex index; unsigned, it prints as \xe9.
        const auto u = static_cast<unsigned char>(key[i]);
        if (u == '"' || u == '\\') {
            text += '\\';
            text += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x7f) {
            text += static_cast<char>(u);
        } else {
            text += "\\x";
            text += kHex[u >> 4];
            text += kHex[u & 15];
        }
    }
    if (key.size() > kMaxShown) text += "...";
    return text + "\"";
}

std::string JsonChild(std::string_view path, std::string_view key) {
    std::string text(path);
    if (IsPlainKey(key)) return text + "." + std::string(key);
    return text + "[" + Quoted(key) + "]";
}

std::string JsonIndex(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

}  // namespace ps
