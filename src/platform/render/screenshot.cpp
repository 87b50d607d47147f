#include "platform/render/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace ps {

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              bool bottomUp, std::string& error) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        error = "no pixels to write to " + path;
        return false;
    }
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const int from = bottomUp ? h - 1 - y : y;
        std::memcpy(&rows[y * stride], &rgba[from * stride], stride);
        for (int x = 0; x < w; ++x)
            rows[y * stride + x * 4 + 3] = 255;
    }
    errno = 0;
    if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), static_cast<int>(stride))) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace ps
