// SpriteAtlas: the procedural sprites the UI is drawn with (rounded panels, circles, bars, a
// soft glow), painted once into one RGBA image: white shapes whose alpha is their coverage, so a
// colour tints them. Sliced sprites keep their corners when stretched. Images made at run time
// (icons drawn from models) are packed in below the shapes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ps {

using SpriteId = int;

struct Sprite {
    std::string name;
    glm::vec4 uv;         // u0, v0, u1, v1 (v down the image)
    glm::vec2 size;       // pixels
    float border = 0.0f;  // sliced corner size in pixels; 0 = not sliced
};

class SpriteAtlas {
public:
    SpriteAtlas();

    static constexpr SpriteId kWhite = 0;
    static constexpr SpriteId kPanel = 1;
    static constexpr SpriteId kCircle = 2;
    static constexpr SpriteId kBar = 3;
    static constexpr SpriteId kGlow = 4;
    static constexpr SpriteId kRing = 5;

    // -1 when no sprite has this name.
    SpriteId Find(std::string_view name) const;
    // Adds an RGBA image (rows top down) as a sprite, or replaces the pixels of the one of that
    // name and size; -1 when the atlas has no room left for it.
    SpriteId AddImage(std::string name, int w, int h, std::span<const std::uint8_t> rgba);
    // Changes with every added image, so a renderer knows to upload the pixels again.
    std::uint64_t Version() const { return _version; }
    const Sprite& Get(SpriteId id) const { return _sprites.at(static_cast<std::size_t>(id)); }
    int Count() const { return static_cast<int>(_sprites.size()); }

    int Width() const { return kSize; }
    int Height() const { return kSize; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }  // RGBA, rows top down
    std::uint8_t AlphaAt(int x, int y) const { return _pixels[(y * kSize + x) * 4 + 3]; }

private:
    static constexpr int kSize = 1024;
    static constexpr int kImagesTop = 256;  // the shapes fill the rows above
    template <class Coverage>
    void Paint(std::string name, int x, int y, int w, int h, float border, Coverage&& coverage);

    std::vector<Sprite> _sprites;
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0, _shelfY = kImagesTop, _shelfHeight = 0;
    std::uint64_t _version = 0;
};

}  // namespace ps
