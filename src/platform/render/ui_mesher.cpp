/*
 * Walks a draw list in its order and appends plain triangles, six vertices to a quad, to one
 * shared vertex list. A sprite becomes a single quad, a nine-part frame or a radial fan; a label
 * is first fitted to its rect by LayOutText and then becomes one quad per visible glyph, or two
 * when it is outlined. The functions only append, so the order of the vertices is the order of
 * drawing. MeshUi stamps the clip on the new vertices after each entry, which is why the helpers
 * never set it. Y grows downward throughout.
 */
#include "platform/render/ui_mesher.h"

#include <algorithm>
#include <cmath>

namespace ps {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A fill amount in 0..1. NaN (a bar over a maximum of 0) counts as empty: std::clamp lets it
// through, and it would reach a float-to-int cast below.
float ClampFill(float fill) {
    return std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
}

// p0 is the top left corner and p1 the bottom right; a, b, c, d run clockwise from p0, and the two
// triangles share the diagonal a-c.
void AddQuad(std::vector<UiVertex>& out, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
             const glm::vec4& color, float page) {
    const UiVertex a{p0, uv0, color, page}, b{{p1.x, p0.y}, {uv1.x, uv0.y}, color, page};
    const UiVertex c{p1, uv1, color, page}, d{{p0.x, p1.y}, {uv0.x, uv1.y}, color, page};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Nine quads whose corners keep the sprite's border size (shrunk when the rect is too small).
void AddSliced(std::vector<UiVertex>& out, const UiRect& r, const Sprite& s,
               const glm::vec4& color) {
    // One border serves both axes, so corners stay square: a border of 20 in a rect 30 wide and
    // 100 high becomes min(20, 15, 50) = 15.
    const float border = std::min({s.border, 0.5f * r.w, 0.5f * r.h});
    const float xs[4] = {r.x, r.x + border, r.x + r.w - border, r.x + r.w};
    const float ys[4] = {r.y, r.y + border, r.y + r.h - border, r.y + r.h};
    // The texture step uses the sprite's full border, not the shrunk one, so a small rect squeezes
    // the whole corner instead of cropping it. With a border of 16 on a 64-wide sprite whose u
    // runs 0 to 0.5, du is 0.5 * 16 / 64 = 0.125.
    const float du = (s.uv.z - s.uv.x) * s.border / s.size.x;
    const float dv = (s.uv.w - s.uv.y) * s.border / s.size.y;
    const float us[4] = {s.uv.x, s.uv.x + du, s.uv.z - du, s.uv.z};
    const float vs[4] = {s.uv.y, s.uv.y + dv, s.uv.w - dv, s.uv.w};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A border shrunk to half the rect leaves the middle column or row with no extent;
            // such cells are skipped.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AddQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                    {us[i + 1], vs[j + 1]}, color, 0.0f);
        }
    }
}

// A clockwise fan from the top centre covering `fill` of the full turn.
void AddRadial(std::vector<UiVertex>& out, const UiRect& r, const Sprite& s, const glm::vec4& color,
               float fill) {
    const glm::vec2 centre = r.Center();
    const auto uvAt = [&](glm::vec2 p) {
        // Divides by the rect's size, so the rect must not be empty; MeshSprite has already turned
        // those away.
        const glm::vec2 t = (p - glm::vec2(r.x, r.y)) / glm::vec2(r.w, r.h);
        return glm::vec2(s.uv.x + t.x * (s.uv.z - s.uv.x), s.uv.y + t.y * (s.uv.w - s.uv.y));
    };
    // The point of the rect's edge in direction `angle` (0 = up, growing clockwise on screen).
    const auto edgeAt = [&](float angle) {
        // Angle 0 gives (0, -1), up the screen, and a quarter turn gives (1, 0), to the right.
        const glm::vec2 dir(std::sin(angle), -std::cos(angle));
        // sx and sy are the distances along `dir` to the side edges and to the top or bottom edge;
        // the nearer one is where the ray leaves the rect. A direction nearly parallel to an edge
        // gets a huge distance in place of a division by almost zero, so the other one wins.
        const float sx = std::abs(dir.x) > 1e-6f ? 0.5f * r.w / std::abs(dir.x) : 1e30f;
        const float sy = std::abs(dir.y) > 1e-6f ? 0.5f * r.h / std::abs(dir.y) : 1e30f;
        return centre + dir * std::min(sx, sy);
    };
    const float end = ClampFill(fill) * kTwoPi;
    // At most 1/32 of a turn per triangle: a fill of 0.3 spans 9.6 such steps and gets 10 equal
    // ones. The minimum of 1 keeps the division by `steps` valid for an empty fill.
    const int steps = std::max(1, static_cast<int>(std::ceil(end / (kTwoPi / 32.0f))));
    glm::vec2 prev = edgeAt(0.0f);
    for (int k = 1; k <= steps; ++k) {
        const glm::vec2 next = edgeAt(end * static_cast<float>(k) / static_cast<float>(steps));
        out.insert(out.end(), {UiVertex{centre, uvAt(centre), color, 0.0f},
                               UiVertex{prev, uvAt(prev), color, 0.0f},
                               UiVertex{next, uvAt(next), color, 0.0f}});
        prev = next;
    }
}

constexpr std::string_view kEllipsis = "\u2026";

// Measures each piece between '\n' characters separately and keeps the largest width; text without
// a newline is one piece.
float WidestLine(std::string_view text, float size, FontAtlas& font) {
    float widest = 0.0f;
    for (std::string_view rest = text;;) {
        const std::size_t cut = rest.find('\n');
        widest = std::max(widest, font.Measure(rest.substr(0, cut), size).x);
        if (cut == std::string_view::npos) return widest;
        rest = rest.substr(cut + 1);
    }
}

// Greedy breaks at spaces so each line is at most `width` wide; a word wider than that keeps a
// line of its own (the caller elides it).
std::vector<std::string> BreakLines(std::string_view text, float size, float width,
                                    FontAtlas& font) {
    std::vector<std::string> lines;
    for (std::string_view rest = text;;) {
        const std::size_t cut = rest.find('\n');
        std::string_view paragraph = rest.substr(0, cut);
        std::string line;
        while (!paragraph.empty()) {
            const std::size_t space = paragraph.find(' ');
            const std::string_view word = paragraph.substr(0, space);
            paragraph =
                space == std::string_view::npos ? std::string_view{} : paragraph.substr(space + 1);
            // Leading or repeated spaces yield empty words, so a text that goes through here comes
            // out with single spaces.
            if (word.empty()) continue;
            std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The first word is taken whatever its width; otherwise an overlong word would push an
            // empty line ahead of itself.
            if (!line.empty() && font.Measure(joined, size).x > width) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(joined);
            }
        }
        // Pushed even when empty, so blank lines survive: "a\n\nb" gives three lines.
        lines.push_back(std::move(line));
        if (cut == std::string_view::npos) return lines;
        rest = rest.substr(cut + 1);
    }
}

// Drops whole characters from the end until the line and "…" fit `width`.
std::string Elide(std::string line, float size, float width, FontAtlas& font) {
    // Stops at an empty line at the latest, so a very narrow width yields the ellipsis alone, even
    // if that is wider than `width`.
    while (!line.empty() && font.Measure(line + std::string(kEllipsis), size).x > width) {
        std::size_t last = line.size() - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx. Stepping back over them finds the
        // character's lead byte, so "é" (C3 A9) loses both bytes and no broken sequence is left.
        while (last > 0 && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80)
            --last;
        line.erase(last);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
    }
    return line + std::string(kEllipsis);
}

}  // namespace

TextLayout LayOutText(const UiTextCommand& c, FontAtlas& font) {
    TextLayout out{c.size, c.text};
    if (c.text.empty() || c.rect.w <= 0.0f || c.size <= 0.0f) return out;
    // Line height per unit of text size, so it can be scaled to whichever size the label ends up
    // with.
    const float lineRatio = font.LineHeight() / static_cast<float>(font.BakedSize());
    const int written = 1 + static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n'));
    float widest = WidestLine(c.text, out.size, font);
    if (c.fit) {
        float k = 1.0f;
        if (widest > c.rect.w) k = c.rect.w / widest;
        const float tall = lineRatio * out.size * static_cast<float>(written);
        if (c.rect.h > 0.0f && tall > c.rect.h) k = std::min(k, c.rect.h / tall);
        out.size = std::max(out.size * k, std::min(kMinTextSize, c.size));
        widest = WidestLine(c.text, out.size, font);
    }
    const float lineHeight = lineRatio * out.size;
    // The 0.01 keeps a rect exactly two lines high from dropping to one through rounding. At least
    // one line is allowed, even in a rect without height.
    const int room = std::max(1, static_cast<int>(std::floor(c.rect.h / lineHeight + 0.01f)));
    // Half a unit of slack absorbs rounding after a shrink to the exact width; text that fits is
    // returned with its spacing untouched.
    if (widest <= c.rect.w + 0.5f && written <= room) return out;
    // When only the height is short, the huge width makes BreakLines split at the written newlines
    // alone.
    std::vector<std::string> lines = widest <= c.rect.w + 0.5f
                                         ? BreakLines(c.text, out.size, 1e30f, font)
                                         : BreakLines(c.text, out.size, c.rect.w, font);
    const bool cut = static_cast<int>(lines.size()) > room;
    if (cut) lines.resize(static_cast<std::size_t>(room));
    out.text.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        const bool last = i + 1 == lines.size();
        // The last kept line gets its ellipsis even if it fits, to show that lines were dropped;
        // other lines get one only when a single word is too wide.
        if ((last && cut) || font.Measure(line, out.size).x > c.rect.w + 0.5f)
            line = Elide(std::move(line), out.size, c.rect.w, font);
        if (i) out.text += '\n';
        out.text += line;
    }
    return out;
}

void MeshSprite(const UiSpriteCommand& c, const SpriteAtlas& sprites, std::vector<UiVertex>& out) {
    if (c.sprite < 0 || c.sprite >= sprites.Count() || c.color.a <= 0.0f) return;
    const Sprite& s = sprites.Get(c.sprite);
    const float fill = ClampFill(c.fill);
    if (fill <= 0.0f || c.rect.w <= 0.0f || c.rect.h <= 0.0f) return;
    // A full radial fill takes the ordinary path below, so a bordered sprite keeps its nine-part
    // frame.
    if (c.method == SpriteFill::Radial360 && fill < 1.0f) {
        AddRadial(out, c.rect, s, c.color, fill);
        return;
    }
    UiRect r = c.rect;
    glm::vec4 uv = s.uv;
    if (c.method == SpriteFill::Horizontal) {
        // Keeps the left part. A borderless sprite is cropped to match, while a bordered one is
        // sliced anew into the narrower rect with its full texture.
        r.w *= fill;
        if (s.border <= 0.0f) uv.z = uv.x + (uv.z - uv.x) * fill;
    } else if (c.method == SpriteFill::Vertical) {
        // Keeps the bottom part: y 100 and height 80 at a fill of 0.25 become y 160 and height 20.
        r.y += r.h * (1.0f - fill);
        r.h *= fill;
        if (s.border <= 0.0f) uv.y = uv.w - (uv.w - uv.y) * fill;
    }
    if (s.border > 0.0f) {
        AddSliced(out, r, s, c.color);
    } else {
        AddQuad(out, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {uv.x, uv.y}, {uv.z, uv.w}, c.color, 0.0f);
    }
}

void MeshText(const UiTextCommand& c, FontAtlas& font, std::vector<UiVertex>& out) {
    if (c.text.empty() || c.color.a <= 0.0f) return;
    const TextLayout laid = LayOutText(c, font);
    const std::string& text = laid.text;
    const float size = laid.size;
    const float scale = size / static_cast<float>(font.BakedSize());
    const float lineHeight = font.LineHeight() * scale;
    int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // Negative when the lines are taller than the rect: middle alignment then overflows equally
    // above and below, bottom alignment upward.
    const float spare = c.rect.h - lineHeight * static_cast<float>(lineCount);
    float top = c.rect.y;
    if (c.valign == TextVAlign::Middle) top += 0.5f * spare;
    if (c.valign == TextVAlign::Bottom) top += spare;
    const bool outlined = c.outlineColor.a > 0.0f;
    std::string_view rest = text;
    while (true) {
        const std::size_t cut = rest.find('\n');
        const std::string_view line = rest.substr(0, cut);
        const float width = font.Measure(line, size).x;
        float left = c.rect.x;
        if (c.align == TextAlign::Center) left += 0.5f * (c.rect.w - width);
        if (c.align == TextAlign::Right) left += c.rect.w - width;
        // Outlines first, so every letter's fill sits over its neighbours' outlines.
        for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
            const bool outlinePass = pass == 0;
            const glm::vec4& color = outlinePass ? c.outlineColor : c.color;
            float pen = left;
            for (std::size_t i = 0; i < line.size();) {
                // The loop has no step of its own: NextCodePoint moves `i` on, so skipping a
                // missing glyph below still makes progress.
                const FontAtlas::Glyph* g = font.GetGlyph(NextCodePoint(line, i), outlinePass);
                if (!g) continue;
                // A glyph without a size, such as a space, draws nothing but still moves the pen.
                if (g->size.x > 0.0f) {
                    const glm::vec2 p0(pen + g->offset.x * scale, top + g->offset.y * scale);
                    AddQuad(out, p0, p0 + g->size * scale, {g->uv.x, g->uv.y}, {g->uv.z, g->uv.w},
                            color, 1.0f);
                }
                pen += g->advance * scale;
            }
        }
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
        top += lineHeight;
    }
}

void MeshUi(const UiDrawList& list, const SpriteAtlas& sprites, FontAtlas* font,
            std::vector<UiVertex>& out) {
    for (const UiDrawList::Entry& e : list.Order()) {
        // An index rather than an iterator, since appending may reallocate `out`.
        const std::size_t first = out.size();
        glm::vec4 clip = kNoClip;
        if (!e.text) {
            clip = list.SpriteAt(e.index).clip;
            MeshSprite(list.SpriteAt(e.index), sprites, out);
        } else if (font) {
            clip = list.TextAt(e.index).clip;
            MeshText(list.TextAt(e.index), *font, out);
        }
        for (std::size_t i = first; i < out.size(); ++i)
            out[i].clip = clip;
    }
}

}  // namespace ps
