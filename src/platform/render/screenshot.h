// PNG files of frames, through stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ps {

// `rgba` holds w × h pixels; `bottomUp` when its first row is the bottom of the image (as GL
// reads them). Alpha is written opaque: a frame has no holes. False with `error` on failure.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              bool bottomUp, std::string& error);

}  // namespace ps
