// Line breaks for card descriptions, shared by the menu's cards and the battle's magic card.
#pragma once

#include <string>

namespace ps {

// Breaks `text` into lines of at most `width` characters at spaces (a longer word keeps its
// own line); width 0 or less leaves it whole.
std::string WrapWords(const std::string& text, int width);

}  // namespace ps
