/*
 * Builds one square RGBA image that holds every UI sprite, along with a table of where each lies.
 * The constructor paints the fixed shapes from coverage functions; AddImage later copies finished
 * images onto shelves below them. A SpriteId is an index into the table, and entries are only ever
 * appended, so an id stays valid for the atlas's lifetime.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace ps {

namespace {

// Coverage of a rounded rectangle (half size `half`, corner `r`) at point `p` from its centre,
// antialiased over one pixel.
float RoundedRect(glm::vec2 p, glm::vec2 half, float r) {
    // Signed distance to the outline: q is measured from the centre of the corner arc, `outside`
    // covers points beyond it and `inside` those nearer the middle. A point exactly on the outline
    // has distance 0 and coverage 0.5.
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    const float outside = glm::length(glm::max(q, glm::vec2(0.0f)));
    const float inside = std::min(std::max(q.x, q.y), 0.0f);
    const float distance = outside + inside - r;
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

// The order of the Paint calls fixes the ids, so it must match kWhite to kRing in the header; a
// new shape goes after the last one.
SpriteAtlas::SpriteAtlas() : _pixels(kSize * kSize * 4, 0) {
    // A solid block: plain rectangles, and fills that must not fade at their edges.
    Paint("White", 0, 0, 8, 8, 0.0f, [](glm::vec2) { return 1.0f; });
    Paint("Panel", 8, 0, 96, 96, 32.0f,
          [](glm::vec2 p) { return RoundedRect(p - glm::vec2(48.0f), glm::vec2(48.0f), 28.0f); });
    Paint("Circle", 104, 0, 128, 128, 0.0f, [](glm::vec2 p) {
        return std::clamp(64.0f - glm::length(p - glm::vec2(64.0f)) + 0.5f, 0.0f, 1.0f);
    });
    // A border of 31 on a 64 pixel sprite leaves a 2 pixel middle to stretch, so the round ends
    // keep their shape at any length.
    Paint("Bar", 0, 128, 64, 64, 31.0f,
          [](glm::vec2 p) { return RoundedRect(p - glm::vec2(32.0f), glm::vec2(32.0f), 31.0f); });
    // Squaring the falloff makes the glow fade gently into its rim: halfway out the alpha is 0.25,
    // not 0.5.
    Paint("Glow", 64, 128, 64, 64, 0.0f, [](glm::vec2 p) {
        const float d = glm::length(p - glm::vec2(32.0f)) / 32.0f;
        const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
        return t * t;
    });
    // A band centred on radius 56 and 8 pixels to either side, so its outer edge at 64 just
    // touches the square.
    Paint("Ring", 128, 128, 128, 128, 0.0f, [](glm::vec2 p) {
        const float d = std::abs(glm::length(p - glm::vec2(64.0f)) - 56.0f);
        return std::clamp(8.5f - d, 0.0f, 1.0f);
    });
}

template <class Coverage>
void SpriteAtlas::Paint(std::string name, int x, int y, int w, int h, float border,
                        Coverage&& coverage) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Sampled at the pixel's centre, hence the half.
            const float a = coverage(glm::vec2(i + 0.5f, j + 0.5f));
            std::uint8_t* px = &_pixels[((y + j) * kSize + (x + i)) * 4];
            // White even where alpha is 0, so filtering across an edge doesn't blend in a dark
            // colour.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    // Half a pixel in from the edges, so filtering never picks up a neighbour.
    const float s = static_cast<float>(kSize);
    _sprites.push_back({std::move(name),
                        {(x + 0.5f) / s, (y + 0.5f) / s, (x + w - 0.5f) / s, (y + h - 0.5f) / s},
                        {static_cast<float>(w), static_cast<float>(h)},
                        border});
}

SpriteId SpriteAtlas::AddImage(std::string name, int w, int h, std::span<const std::uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4) return -1;
    int x = 0, y = 0;
    const SpriteId existing = Find(name);
    if (existing >= 0 && Get(existing).size == glm::vec2(w, h)) {
        const glm::vec4 uv = Get(existing).uv;
        // The stored uv is half a pixel in, and the cast drops that half: an image at x = 65 has
        // uv.x * 1024 = 65.5 and gives 65 again.
        x = static_cast<int>(uv.x * kSize);
        y = static_cast<int>(uv.y * kSize);
    } else {
        // Shelves left to right, a pixel apart so filtering never bleeds between images.
        if (_shelfX + w > kSize) {
            // The row is full: the next shelf starts below the tallest image of this one.
            _shelfX = 0;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        if (w > kSize || _shelfY + h > kSize) return -1;
        x = _shelfX;
        y = _shelfY;
        _shelfX += w + 1;
        _shelfHeight = std::max(_shelfHeight, h);
    }
    for (int j = 0; j < h; ++j) {
        const std::uint8_t* from = &rgba[static_cast<std::size_t>(j * w) * 4];
        std::copy(from, from + w * 4, &_pixels[((y + j) * kSize + x) * 4]);
    }
    // Counts for replaced pixels as well as new sprites, since both change the image.
    ++_version;
    if (existing >= 0 && Get(existing).size == glm::vec2(w, h)) return existing;
    const float s = static_cast<float>(kSize);
    _sprites.push_back({std::move(name),
                        {(x + 0.5f) / s, (y + 0.5f) / s, (x + w - 0.5f) / s, (y + h - 0.5f) / s},
                        {static_cast<float>(w), static_cast<float>(h)},
                        0.0f});
    return static_cast<SpriteId>(_sprites.size() - 1);
}

// A linear search in which the first sprite of a name wins; an unknown name gives -1.
SpriteId SpriteAtlas::Find(std::string_view name) const {
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        if (_sprites[i].name == name) return static_cast<SpriteId>(i);
    }
    return -1;
}

}  // namespace ps
