/*
 * Turns a frame's RGBA pixels into a PNG on disk. The rows are copied top down with opaque alpha,
 * encoded in memory by stb, then written in one go, and a failure at any of these stages comes
 * back as false with a message.
 */
#include "platform/render/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ps {
namespace {

bool WriteFile(const std::string& path, const unsigned char* data, std::size_t size,
               std::string& error) {
    // Cleared so that the message can't quote an error left by some earlier call.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    ok = f && std::fflush(f) == 0 && ok;
    // fclose comes before `ok` in the condition, so the file is closed even after a failed write;
    // its own result counts because buffered data can still fail here.
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok)
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
    return ok;
}

}  // namespace

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              bool bottomUp, std::string& error) {
    // Widening w first keeps the product from overflowing int.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        error = "no pixels to write to " + path;
        return false;
    }
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With h = 4 and bottomUp, output row 0 is read from row 3.
        const int from = bottomUp ? h - 1 - y : y;
        std::memcpy(&rows[y * stride], &rgba[from * stride], stride);
        for (int x = 0; x < w; ++x)
            rows[y * stride + x * 4 + 3] = 255;
    }
    // Encoded in memory and written here, because stb's own file writer ignores a failed write
    // or close (a full disk would leave an empty file reported as written).
    int size = 0;
    unsigned char* png =
        stbi_write_png_to_mem(rows.data(), static_cast<int>(stride), w, h, 4, &size);
    if (!png) {
        error = "cannot encode " + path;
        return false;
    }
    const bool ok = WriteFile(path, png, static_cast<std::size_t>(size), error);
    // The buffer belongs to this function once stb returns it, so it is released whether or not
    // the write worked.
    STBIW_FREE(png);
    return ok;
}

}  // namespace ps
