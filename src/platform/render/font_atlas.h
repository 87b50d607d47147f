// FontAtlas: glyphs of one TrueType font rendered by SDL2_ttf into an RGBA atlas on first use,
// each in a plain and an outlined version (the dark outline that keeps labels readable on
// light ground). Text of any size is drawn from the one baked size, scaled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace ps {

// The font the game's text uses, from a Debian fonts package.
inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAtlas {
public:
    struct Glyph {
        glm::vec4 uv;      // u0, v0, u1, v1
        glm::vec2 size;    // pixels at the baked size
        glm::vec2 offset;  // from the pen at the top of the line to the glyph's top left
        float advance;
    };

    // Null with `error` set when the font cannot be opened.
    static std::unique_ptr<FontAtlas> Open(const std::string& path, int pixelSize,
                                           std::string& error);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes the glyph on first use; null for a character the font cannot draw.
    const Glyph* GetGlyph(char32_t c, bool outlined);
    int BakedSize() const { return _pixelSize; }
    float LineHeight() const { return _lineHeight; }
    // Width of the widest line and the height of all lines of `text` at text size `size`.
    glm::vec2 Measure(std::string_view text, float size);

    int Width() const { return kSize; }
    int Height() const { return kSize; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    // Set when glyphs were added since the renderer last uploaded the atlas.
    bool Dirty() const { return _dirty; }
    void ClearDirty() { _dirty = false; }

    static constexpr int kOutline = 3;

private:
    FontAtlas() = default;
    bool Place(int w, int h, int& x, int& y);

    static constexpr int kSize = 1024;
    TTF_Font* _font = nullptr;
    TTF_Font* _outlineFont = nullptr;
    int _pixelSize = 0;
    float _lineHeight = 0;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, bool> _missing;
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    bool _dirty = true;
};

// Next code point of a UTF-8 string; malformed bytes come out as U+FFFD one at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace ps
