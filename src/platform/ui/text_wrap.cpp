/*
 * Wraps greedily: characters gather in word, words in line, and line moves to out once the next
 * word would overflow it.
 */
#include "platform/ui/text_wrap.h"

namespace ps {

std::string WrapWords(const std::string& text, int width) {
    if (width <= 0) return text;
    std::string out, line, word;
    const auto flushWord = [&] {
        if (word.empty()) return;
        // The 1 counts the joining space: at width 5, "ab" and "cd" still share a line.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            out += (out.empty() ? "" : "\n") + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

}  // namespace ps
