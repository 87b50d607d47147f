/*
 * Decodes UTF-8 and bakes glyphs into one square RGBA image as they are first asked for. GetGlyph
 * looks in its caches, renders through SDL_ttf on a miss, lets Place find room, copies the pixels
 * and marks the atlas dirty for the renderer to upload. Measure takes the same path, so measuring
 * text also bakes its plain glyphs.
 */
#include "platform/render/font_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace ps {

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The number of continuation bytes that the lead byte announces; -1 for a byte that cannot
    // start a character. The caller must keep i below the string's size.
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, leaving 3; the
    // loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Steps past the lead byte alone, so the byte that broke the sequence is decoded
            // afresh.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

std::unique_ptr<FontAtlas> FontAtlas::Open(const std::string& path, int pixelSize,
                                           std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->_font = TTF_OpenFont(path.c_str(), pixelSize);
    // The outline is a setting of an open font, so the outlined style needs a handle of its own.
    atlas->_outlineFont = TTF_OpenFont(path.c_str(), pixelSize);
    if (!atlas->_font || !atlas->_outlineFont) {
        error = "cannot open the font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontOutline(atlas->_outlineFont, kOutline);
    atlas->_pixelSize = pixelSize;
    atlas->_lineHeight = static_cast<float>(TTF_FontHeight(atlas->_font));
    atlas->_pixels.assign(kSize * kSize * 4, 0);
    // A white block at the origin for the renderer's untextured needs.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* px = &atlas->_pixels[(y * kSize + x) * 4];
            px[0] = px[1] = px[2] = px[3] = 255;
        }
    }
    // Starts the first shelf to the right of the white block, so no glyph overwrites it.
    atlas->_shelfX = 6;
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (_font) TTF_CloseFont(_font);
    if (_outlineFont) TTF_CloseFont(_outlineFont);
}

// Fills shelves from left to right with a one-pixel gap after each glyph, which limits bleeding
// when the texture is filtered. With _shelfX at 1000, a width of 30 needs 1031 pixels, over 1024,
// so a new shelf opens below the tallest glyph of the old one.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (_shelfX + w + 1 > kSize) {
        _shelfY += _shelfH + 1;
        _shelfX = 0;
        _shelfH = 0;
    }
    if (_shelfY + h + 1 > kSize || w + 1 > kSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfH = std::max(_shelfH, h);
    return true;
}

const FontAtlas::Glyph* FontAtlas::GetGlyph(char32_t c, bool outlined) {
    // The low bit holds the style: 'A' (65) has key 130 plain and 131 outlined.
    const std::uint64_t key = (static_cast<std::uint64_t>(c) << 1) | (outlined ? 1 : 0);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;
    if (_missing.count(key)) return nullptr;
    int advance = 0;
    // The advance comes from the plain font for both styles, so outlined text is as wide as
    // Measure says.
    if (!TTF_GlyphIsProvided32(_font, c) ||
        TTF_GlyphMetrics32(_font, c, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        _missing[key] = true;
        return nullptr;
    }
    Glyph g{};
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = nullptr;
    if (c != U' ') {
        rendered = TTF_RenderGlyph32_Blended(outlined ? _outlineFont : _font, c,
                                             SDL_Color{255, 255, 255, 255});
    }
    if (rendered) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        int x = 0, y = 0;
        if (!rgba || !Place(rgba->w, rgba->h, x, y)) {
            if (rgba) SDL_FreeSurface(rgba);
            // A glyph that found no room is remembered too, and is not rendered again on later
            // calls.
            _missing[key] = true;
            return nullptr;
        }
        for (int j = 0; j < rgba->h; ++j) {
            // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + j * rgba->pitch;
            for (int i = 0; i < rgba->w; ++i) {
                std::uint8_t* px = &_pixels[((y + j) * kSize + (x + i)) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = row[i * 4 + 3];
            }
        }
        const float s = static_cast<float>(kSize);
        g.uv = {x / s, y / s, (x + rgba->w) / s, (y + rgba->h) / s};
        g.size = {static_cast<float>(rgba->w), static_cast<float>(rgba->h)};
        // The outline widens the bitmap on each side; moving it up and left by that much keeps the
        // letter over its plain version.
        const float shift = outlined ? static_cast<float>(-kOutline) : 0.0f;
        g.offset = {shift, shift};
        SDL_FreeSurface(rgba);
        _dirty = true;
    }
    // Pointers to map elements survive a rehash, so glyphs handed out earlier stay valid.
    return &_glyphs.emplace(key, g).first->second;
}

glm::vec2 FontAtlas::Measure(std::string_view text, float size) {
    const float scale = size / static_cast<float>(_pixelSize);
    float width = 0.0f, line = 0.0f;
    int lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c == U'\n') {
            width = std::max(width, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        if (const Glyph* g = GetGlyph(c, false)) line += g->advance * scale;
    }
    // The last line has no newline to close it, so it is compared here. Empty text measures one
    // line high and 0 wide.
    return {std::max(width, line), static_cast<float>(lines) * _lineHeight * scale};
}

}  // namespace ps
