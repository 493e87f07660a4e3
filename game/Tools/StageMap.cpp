/*
 * Draws the stage as a picture seen from above and writes it to a PNG. Run boots the game
 * headless, loads the stage with every table row completed to copy its nav mesh triangles, then
 * loads it again from an empty set and paints that fresh state. World x/z become pixels through
 * Canvas, which clips at its edges, and later paint covers earlier paint, so the order of the
 * drawing steps is the order of the layers. Labels are first collected as wanted boxes, spread
 * apart by PlaceLabels and drawn near the end. A stage that fails to load is logged and the map is
 * still drawn; the exit code turns 1 when encoding or writing the picture fails.
 */
#include "Tools/StageMap.h"

#include "Bots/StageView.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Scenes/MainGame/Backgrounds/Ground.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Libraries/Files/AtomicFile.h"
#include "Tools/SceneIndex.h"
#include "Tools/StageSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/Utf8.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <set>

namespace Tools {
namespace {

using Games::Scenes::MainGame::Objects::StageObject;
using State = StageObject::ObjectState;
using Games::DataTables::ObjectTable;

struct Rgb {
    uint8_t r, g, b;
};

Rgb FromColor(const Engine::Color& c) {
    auto v = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {v(c.r), v(c.g), v(c.b)};
}

// Goes from a at t = 0 to b at t = 1 and cuts the fraction off. The difference is taken in int, so
// it may be negative and the mix works in both directions. For example 200 towards 255 at 0.35 is
// 200 + 19.25, stored as 219. Keep t within 0 to 1, since the result is not clamped.
Rgb Mix(Rgb a, Rgb b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The drawing in Run and the entries of Legend read the same constants, so a colour changed here
// stays right in the key as well.
constexpr Rgb PAYMENT{235, 110, 20}, PRODUCTION{30, 140, 60}, TARGET{200, 40, 170}, ARROW{40, 40, 160};
constexpr Rgb INK{20, 20, 20}, PAPER{255, 255, 255};
constexpr Rgb HEDGE{30, 90, 40}, WALKABLE{255, 236, 140}, LOT{20, 100, 220};
// Used twice: as the opacity of the nav mesh triangles over the ground, and in Legend to mix the
// swatch that stands for them.
constexpr float WALKABLE_ALPHA = 0.5f;
// The buildings' colours, by their place in id order, far enough apart to tell neighbours apart.
constexpr Rgb BUILDINGS[] = {{214, 39, 40},  {31, 119, 180},  {255, 127, 14},  {148, 103, 189},
                             {23, 190, 207}, {227, 119, 194}, {140, 86, 75},   {188, 189, 34},
                             {44, 160, 44},  {255, 187, 120}, {100, 100, 220}, {127, 127, 127}};
// A closed building (not standing yet for a new player) is drawn pale.
Rgb BuildingColour(size_t index, State state) {
    // The palette has twelve colours and wraps round, so the object at index 12 gets the colour of
    // index 0 again. The wrap also keeps an index past the end of the object list inside the
    // array.
    const Rgb own = BUILDINGS[index % std::size(BUILDINGS)];
    return state == State::Closed ? Mix(own, PAPER, 0.55f) : own;
}
// Whatever is neither Completed nor Opened reads as closed.
const char* StateWord(State state) {
    return state == State::Completed ? "completed" : state == State::Opened ? "open" : "closed";
}

// An image with a fixed mapping from world metres to pixels. The shapes, lines and text all end in
// Blend, which drops pixels outside the image, so callers may draw over the edges without clipping
// first. Sizes, widths and radii are in pixels; ToPixel is the step from the world.
class Canvas {
public:
    // The north-west corner (minX, maxZ) becomes pixel 0,0, which is why those two edges are the
    // ones kept. With minX = -20, maxZ = 20 and 20 pixels per metre, the world point 0,0 lands on
    // pixel 400,400. The image size is cut to whole pixels, so pass edges on whole metres, as Run
    // does, to lose no strip. The image starts out opaque white.
    Canvas(float minX, float minZ, float maxX, float maxZ, int ppm)
        : m_MinX(minX), m_MaxZ(maxZ), m_Ppm(static_cast<float>(ppm)),
          m_Image(static_cast<int>((maxX - minX) * ppm), static_cast<int>((maxZ - minZ) * ppm), 0xffffffffu) {
    }

    Engine::PixelImage& Image() { return m_Image; }
    // World x/z to pixels: north (+z) up, east (+x) right.
    Engine::Vector2 ToPixel(float x, float z) const { return {(x - m_MinX) * m_Ppm, (m_MaxZ - z) * m_Ppm}; }

    // Moves the pixel towards c by alpha, which must lie in 0 to 1: 0 leaves it, 1 replaces it.
    // Painting the same spot twice at half strength therefore shows darker than once, which
    // matters for shapes that share edges.
    void Blend(int x, int y, Rgb c, float alpha) {
        if (x < 0 || y < 0 || x >= m_Image.Width() || y >= m_Image.Height())
            return;
        uint8_t* p = m_Image.Pixel(x, y);
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * alpha);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * alpha);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * alpha);
        // The blend strength is already worked into the three colours, so the picture itself stays
        // opaque.
        p[3] = 255;
    }

    // A convex polygon in pixels, filled.
    void FillPolygon(const std::vector<Engine::Vector2>& pts, Rgb c, float alpha = 1.0f) {
        // Two points enclose nothing, and an empty list would make the read of pts[0] below
        // invalid.
        if (pts.size() < 3)
            return;
        float top = pts[0].y, bottom = pts[0].y;
        for (auto& p : pts) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // Rows are held to the image here, so a polygon far larger than the picture costs no more
        // than the visible rows. Columns are clipped later, pixel by pixel, in Blend.
        for (int y = std::max(0, static_cast<int>(top));
             y <= std::min(m_Image.Height() - 1, static_cast<int>(bottom)); ++y) {
            // Each row is sampled through the middle of its pixels. The leftmost and rightmost
            // crossings of that line with the edges bound one span, which is why the polygon has
            // to be convex: a dent would be filled over.
            const float sy = static_cast<float>(y) + 0.5f;
            float lo = 1e9f, hi = -1e9f;
            for (size_t i = 0; i < pts.size(); ++i) {
                const Engine::Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
                // One end counts when it lies on the line and the other does not, so a horizontal
                // edge is passed over and the division by b.y - a.y below cannot be by zero.
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                    const float x = a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
            // Takes the columns whose middles lie between the crossings: from 2.3 to 5.3 that is
            // 2, 3 and 4. A pixel on an edge shared by two polygons goes to one of them, so the
            // half-transparent nav mesh triangles do not show their seams. A row without crossings
            // keeps lo above hi and draws nothing.
            for (int x = static_cast<int>(std::floor(lo + 0.5f)); x < static_cast<int>(std::floor(hi + 0.5f));
                 ++x)
                Blend(x, y, c, alpha);
        }
    }

    void Line(Engine::Vector2 a, Engine::Vector2 b, Rgb c, float width = 1.0f, float alpha = 1.0f) {
        const Engine::Vector2 d = b - a;
        const float len = glm::length(d);
        // Two ends on the same spot give no direction to divide by, so a single pixel stands for
        // the line.
        if (len < 0.01f) {
            Blend(static_cast<int>(a.x), static_cast<int>(a.y), c, alpha);
            return;
        }
        // The direction turned by a quarter and scaled to half the width; adding and subtracting
        // it at both ends gives the four corners of a thin rectangle.
        const Engine::Vector2 n = Engine::Vector2(-d.y, d.x) / len * (width * 0.5f);
        FillPolygon({a + n, b + n, b - n, a - n}, c, alpha);
    }

    // half runs from the centre to the middle of the stroke, so the outline reaches width / 2
    // further out than half says. A caller that must stay inside an area has to take that off
    // first.
    void Rect(Engine::Vector2 center, Engine::Vector2 half, Rgb c, float width) {
        const Engine::Vector2 a = center - half, b = center + half;
        Line({a.x, a.y}, {b.x, a.y}, c, width);
        Line({b.x, a.y}, {b.x, b.y}, c, width);
        Line({b.x, b.y}, {a.x, b.y}, c, width);
        Line({a.x, b.y}, {a.x, a.y}, c, width);
    }

    // A polygon of 16 corners stands in for the circle; it is convex, as FillPolygon needs.
    void Disc(Engine::Vector2 center, float radius, Rgb c) {
        std::vector<Engine::Vector2> pts;
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) / 16.0f * 6.2831853f;
            pts.push_back(center + Engine::Vector2(std::cos(a), std::sin(a)) * radius);
        }
        FillPolygon(pts, c);
    }

    // The arrow keeps 14 pixels away from both points, so it does not cover what it joins. Over
    // 100 pixels the shaft runs from 14 to 76 and the head from 70 to its tip at 86; the overlap
    // of 6 leaves no gap between them.
    void Arrow(Engine::Vector2 from, Engine::Vector2 to, Rgb c) {
        const Engine::Vector2 d = to - from;
        const float len = glm::length(d);
        // Points less than a pixel apart give no usable direction, and dividing by a length of
        // zero would spoil every corner.
        if (len < 1.0f)
            return;
        const Engine::Vector2 u = d / len, n(-u.y, u.x);
        const Engine::Vector2 tip = to - u * 14.0f;
        Line(from + u * 14.0f, tip - u * 10.0f, c, 3.0f, 0.85f);
        FillPolygon({tip, tip - u * 16.0f + n * 8.0f, tip - u * 16.0f - n * 8.0f}, c, 0.9f);
    }

    // Text from its top-left corner, `size` pixels per em; returns its width.
    float Text(Engine::Font& font, const std::string& text, Engine::Vector2 at, float size, Rgb c,
               bool draw = true) {
        // Glyph measures and atlas pixels are in the font's base size, so each is multiplied by
        // this to reach the wanted size, while Ascent and Advance take that size directly.
        const float scale = size / static_cast<float>(Engine::Font::BASE_SIZE);
        const float baseline = at.y + font.Ascent(size);
        float pen = at.x;
        for (char32_t cp : Engine::Utf8::Decode(text)) {
            // A character without a glyph draws nothing but still moves the pen by its advance, so
            // the returned width is the same with draw on or off.
            const Engine::AtlasGlyph* g = font.AddGlyph(cp);
            if (g && draw) {
                const Engine::GlyphAtlas& atlas = font.Atlas();
                const float left = pen + g->left * scale, top = baseline - g->top * scale;
                const int w = static_cast<int>(g->width * scale) + 1,
                          h = static_cast<int>(g->height * scale) + 1;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Walks the target pixels and looks up the atlas pixel under each. The box
                        // is one pixel larger than the scaled glyph so its last fraction is not
                        // cut off, and min keeps that extra row and column from reading the
                        // neighbouring glyph.
                        const int ax = g->x + std::min(g->width - 1, static_cast<int>(x / scale));
                        const int ay = g->y + std::min(g->height - 1, static_cast<int>(y / scale));
                        // An empty glyph still gets a box of one pixel from the + 1 above, and its
                        // lookup could point outside it, so it is dropped before the atlas is
                        // read.
                        if (g->width <= 0 || g->height <= 0)
                            continue;
                        const float d = atlas.Pixels()[static_cast<size_t>(ay) * atlas.Width() + ax] / 255.0f;
                        // Turns the atlas value into an edge a little softer than a hard cut: 0.45
                        // and below is clear, 0.5 gives 0.4, and from 0.575 on the pixel is full
                        // ink.
                        const float alpha = std::clamp((d - 0.45f) * 8.0f, 0.0f, 1.0f);
                        if (alpha > 0.0f)
                            Blend(static_cast<int>(left) + x, static_cast<int>(top) + y, c, alpha);
                    }
            }
            pen += font.Advance(cp, size);
        }
        return pen - at.x;
    }

    // The box a label takes, centred on a point.
    static Engine::Rect LabelBox(Engine::Font& font, const std::string& text, Engine::Vector2 center,
                                 float size) {
        // The 8 pixels here and the 4 in the height are the padding on both sides together. Label
        // starts its text 4 right and 2 down from the box's corner, so these numbers must change
        // together. The box fits only if Label later gets the same text, font and size.
        float w = 8.0f;
        for (char32_t cp : Engine::Utf8::Decode(text))
            w += font.Advance(cp, size);
        const float h = font.LineHeight(size) + 4.0f;
        return {center.x - w * 0.5f, center.y - h * 0.5f, w, h};
    }
    // A label on a white box with a border of its own colour.
    void Label(Engine::Font& font, const std::string& text, const Engine::Rect& box, float size, Rgb border) {
        FillPolygon({{box.xMin(), box.yMin()},
                     {box.xMax(), box.yMin()},
                     {box.xMax(), box.yMax()},
                     {box.xMin(), box.yMax()}},
                    PAPER, 0.9f);
        Rect(box.center(), {box.width * 0.5f, box.height * 0.5f}, border, 2.0f);
        Text(font, text, {box.x + 4.0f, box.y + 2.0f}, size, INK);
    }

private:
    // The world coordinates of the image's left and top edges. The other two edges are needed for
    // the size alone and are not kept.
    float m_MinX, m_MaxZ, m_Ppm;
    Engine::PixelImage m_Image;
};

// The footprint of a renderer's mesh box seen from above: its lowest face's corners, in world x/z.
std::vector<Engine::Vector3> Footprint(const Engine::MeshRenderer& r, float& topY) {
    const Engine::Mesh* mesh = r.DrawnMesh();
    // The ground's mesh bounds are made huge so that it is never culled: it is a unit cube scaled.
    const bool ground =
        r.GetSceneObject()->GetComponent<Games::Scenes::MainGame::Backgrounds::Ground>() != nullptr;
    // A renderer without a mesh gets the same box as the ground, one metre on a side before
    // scaling, so it still has a footprint and a height.
    Engine::Bounds b = mesh && !ground ? mesh->GetBounds() : Engine::Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    const Engine::Matrix4& m = r.GetTransform()->LocalToWorldMatrix();
    std::vector<Engine::Vector3> out;
    topY = -1e9f;
    const Engine::Vector3 lo = b.Min(), hi = b.Max();
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5 is high x,
    // low y, high z. Each corner goes through the full matrix, so turned and scaled models come
    // out right in x/z.
    for (int i = 0; i < 8; ++i) {
        const Engine::Vector3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Engine::Vector3 w = Engine::Vector3(m * glm::vec4(p, 1.0f));
        topY = std::max(topY, w.y);
        // Keeps the four corners with low local y, in the order low-low, high-low, low-high,
        // high-high. The return swaps the last two: taken as they come, the outline would cross
        // itself like a bow tie and could not be filled as a convex shape. All eight corners count
        // for topY.
        if (!(i & 2))
            out.push_back(w);
    }
    // Corners 0,1,4,5 -> order them round the face.
    return {out[0], out[1], out[3], out[2]};
}

// What stands on the map: a model's footprint seen from above.
struct Shape {
    // The corners go round the face in order, ready for filling and for the inside test in
    // FreeLots.
    std::vector<Engine::Vector3> corners;
    float top = 0.0f;
    Rgb colour{};
    bool ground = false;
};

// Run keeps the legend's box as the first entry, with no text, so that entry has to be skipped
// wherever labels are drawn. size must be the one its box was measured with.
struct MapLabel {
    std::string text;
    Rgb border;
    float size;
    Engine::Vector2 anchor; // the pixel it names
    Engine::Rect box;
};

// Where the stage keeps its hedges.
constexpr const char* HEDGES_PATH = "Stage/Hedges/";

// The legend's entries: a swatch (filled, or an outline) and what it means.
struct LegendEntry {
    Rgb colour;
    bool outline;
    const char* text;
};
constexpr float LEGEND_TEXT = 15.0f, LEGEND_ROW = 21.0f;

// The ground's colour is passed in because it is known only after the scene's material was read.
// The walkable swatch is mixed from it, since on the map that colour lies half transparent over
// the ground.
std::vector<LegendEntry> Legend(Rgb groundColour) {
    return {{Mix(groundColour, WALKABLE, WALKABLE_ALPHA), false, "walkable ground (the nav mesh)"},
            {groundColour, false, "ground the player cannot walk on"},
            {HEDGE, false, "hedge"},
            {LOT, true, "free lot: 4 x 4 m clear, reachable once all stands"},
            {BUILDINGS[0], false, "a building in its own colour (label: id, need, state)"},
            {Mix(BUILDINGS[0], PAPER, 0.55f), false, "the same building, pale: closed at the start"},
            {PAYMENT, true, "payment field (pay)"},
            {PRODUCTION, true, "production field (make)"},
            {TARGET, false, "walker target"},
            {INK, false, "the player's start"},
            {ARROW, false, "prerequisite -> the building that waits for it"}};
}

// Measures the box and wants it in the bottom left corner, 12 pixels from both edges. The colours
// do not change the size, so PAPER stands in for the ground here. Eleven rows of 21 pixels and 16
// of padding make 247 pixels in height.
Engine::Rect LegendBox(Engine::Font& font, float canvasHeight) {
    float width = 0.0f;
    for (const LegendEntry& e : Legend(PAPER))
        width = std::max(width, Canvas::LabelBox(font, e.text, {0, 0}, LEGEND_TEXT).width);
    const float height = 16.0f + LEGEND_ROW * static_cast<float>(Legend(PAPER).size());
    return {12.0f, canvasHeight - height - 12.0f, width + 44.0f, height};
}

// Draws into the box that PlaceLabels returned, not the wanted one, because the box may have been
// pushed back inside a small picture.
void DrawLegend(Canvas& canvas, Engine::Font& font, const Engine::Rect& box, Rgb groundColour) {
    canvas.FillPolygon({{box.xMin(), box.yMin()},
                        {box.xMax(), box.yMin()},
                        {box.xMax(), box.yMax()},
                        {box.xMin(), box.yMax()}},
                       PAPER, 0.92f);
    const std::vector<LegendEntry> entries = Legend(groundColour);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Engine::Vector2 row(box.x + 10.0f, box.y + 8.0f + LEGEND_ROW * static_cast<float>(i));
        // Both kinds of swatch fill about the same 16 pixels: the outline's centre is 8 in, and 7
        // plus half the stroke of 2.5 reaches 8.25.
        if (entries[i].outline)
            canvas.Rect(row + Engine::Vector2(8, 8), {7, 7}, entries[i].colour, 2.5f);
        else
            canvas.FillPolygon({row, row + Engine::Vector2(16, 0), row + Engine::Vector2(16, 16),
                                row + Engine::Vector2(0, 16)},
                               entries[i].colour);
        canvas.Text(font, entries[i].text, row + Engine::Vector2(24, -1), LEGEND_TEXT, INK);
    }
}

// The free lots, as centres in world x/z: squares of LOT_METRES on whole metres, all of whose
// ground the player can walk to from the start and on which nothing stands. Found on a grid of
// half-metre cells, from the north-west on, none overlapping another.
std::vector<Engine::Vector2> FreeLots(const std::vector<Engine::Vector3>& walkable,
                                      const std::vector<Shape>& shapes, const Engine::Vector3& start,
                                      float minX, float minZ, float maxX, float maxZ) {
    constexpr float CELL = 0.5f;
    const int w = static_cast<int>((maxX - minX) / CELL), h = static_cast<int>((maxZ - minZ) / CELL);
    // Without a nav mesh, or with an area less than one cell across, there are no lots to find,
    // and the grid below would be empty.
    if (walkable.empty() || w <= 0 || h <= 0)
        return {};
    // A cell moves from OUTSIDE to WALKABLE_CELL to REACHED, and TAKEN replaces any of them. Only
    // a cell still REACHED at the end can be part of a lot.
    enum : uint8_t { OUTSIDE, WALKABLE_CELL, REACHED, TAKEN };
    std::vector<uint8_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h), OUTSIDE);
    // Does not check its range; each user has to hold x and z inside the grid first.
    auto at = [&](int x, int z) -> uint8_t& {
        return cells[static_cast<size_t>(z) * static_cast<size_t>(w) + x];
    };
    // Marks the cells whose centres lie inside a convex polygon in x/z.
    auto mark = [&](const std::vector<Engine::Vector2>& poly, uint8_t value) {
        // Vector2 carries world z in its y here. The bounding box limits the cells to test, and
        // the loops hold it to the grid, so a polygon may reach beyond the map.
        float lx = 1e9f, lz = 1e9f, hx = -1e9f, hz = -1e9f;
        for (const Engine::Vector2& p : poly) {
            lx = std::min(lx, p.x);
            hx = std::max(hx, p.x);
            lz = std::min(lz, p.y);
            hz = std::max(hz, p.y);
        }
        for (int z = std::max(0, static_cast<int>((lz - minZ) / CELL));
             z < std::min(h, static_cast<int>((hz - minZ) / CELL) + 1); ++z)
            for (int x = std::max(0, static_cast<int>((lx - minX) / CELL));
                 x < std::min(w, static_cast<int>((hx - minX) / CELL) + 1); ++x) {
                const Engine::Vector2 c(minX + (static_cast<float>(x) + 0.5f) * CELL,
                                        minZ + (static_cast<float>(z) + 0.5f) * CELL);
                // A centre is inside when it lies on the same side of every edge. The first side
                // met sets the sign, so clockwise and anticlockwise outlines both work, and a
                // centre exactly on an edge does not count against being inside.
                int sign = 0;
                bool inside = true;
                for (size_t i = 0; i < poly.size() && inside; ++i) {
                    const Engine::Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
                    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                    const int s = cross > 0.0f ? 1 : cross < 0.0f ? -1 : 0;
                    if (s != 0 && sign != 0 && s != sign)
                        inside = false;
                    if (s != 0)
                        sign = s;
                }
                // A walkable mark fills untouched cells and leaves the rest, while TAKEN
                // overwrites. This is what makes the order of the steps below matter: walkable
                // ground, then the walk from the start, then what is taken.
                if (inside && (value == TAKEN || at(x, z) == OUTSIDE))
                    at(x, z) = value;
            }
    };
    // Three points in a row make one triangle. Testing i + 2 instead of subtracting from the size
    // avoids the wrap of an unsigned number and skips an incomplete triple at the end.
    for (size_t i = 0; i + 2 < walkable.size(); i += 3)
        mark({{walkable[i].x, walkable[i].z},
              {walkable[i + 1].x, walkable[i + 1].z},
              {walkable[i + 2].x, walkable[i + 2].z}},
             WALKABLE_CELL);
    // What can be walked to from the start.
    const int sx = static_cast<int>((start.x - minX) / CELL), sz = static_cast<int>((start.z - minZ) / CELL);
    std::vector<std::pair<int, int>> open;
    // A start outside the grid or off the walkable ground leaves the stack empty; nothing is
    // reached and the function returns no lots.
    if (sx >= 0 && sz >= 0 && sx < w && sz < h && at(sx, sz) == WALKABLE_CELL) {
        at(sx, sz) = REACHED;
        open.emplace_back(sx, sz);
    }
    // A flood fill with its own stack. A cell is marked as it is pushed, so it enters once at
    // most. Steps go to the four sides and not diagonally, so two cells touching at a corner do
    // not join two areas.
    while (!open.empty()) {
        const auto [x, z] = open.back();
        open.pop_back();
        constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : STEPS) {
            const int nx = x + step[0], nz = z + step[1];
            if (nx >= 0 && nz >= 0 && nx < w && nz < h && at(nx, nz) == WALKABLE_CELL) {
                at(nx, nz) = REACHED;
                open.emplace_back(nx, nz);
            }
        }
    }
    // Comes after the walk on purpose: a footprint takes its own cells but does not cut off the
    // ground behind it. Whether that ground can be reached is decided by the nav mesh alone.
    for (const Shape& s : shapes)
        if (!s.ground) {
            std::vector<Engine::Vector2> poly;
            for (const Engine::Vector3& c : s.corners)
                poly.emplace_back(c.x, c.z);
            mark(poly, TAKEN);
        }
    // The start keeps room around it.
    mark({{start.x - 2, start.z - 2},
          {start.x + 2, start.z - 2},
          {start.x + 2, start.z + 2},
          {start.x - 2, start.z + 2}},
         TAKEN);
    std::vector<Engine::Vector2> lots;
    // Cells along one side of a lot: 4 m over half a metre gives 8, so 64 cells have to be free.
    const int side = static_cast<int>(StageMap::LOT_METRES / CELL);
    for (float top = std::floor(maxZ); top - StageMap::LOT_METRES >= minZ; top -= 1.0f)
        for (float left = std::ceil(minX); left + StageMap::LOT_METRES <= maxX; left += 1.0f) {
            // The lot's south-west corner as a cell. Adding 0.5 rounds, so a quotient a hair under
            // a whole number does not slip to the cell before. With minX = -20 and left = -18 this
            // is 2 / 0.5 = cell 4.
            const int x0 = static_cast<int>((left - minX) / CELL + 0.5f);
            const int z0 = static_cast<int>((top - StageMap::LOT_METRES - minZ) / CELL + 0.5f);
            // The range is settled first; a lot that reaches out of the grid leaves free false and
            // the loops that read cells do not start.
            bool free = x0 >= 0 && z0 >= 0 && x0 + side <= w && z0 + side <= h;
            for (int z = z0; free && z < z0 + side; ++z)
                for (int x = x0; free && x < x0 + side; ++x)
                    free = at(x, z) == REACHED;
            if (!free)
                continue;
            const float half = StageMap::LOT_METRES * 0.5f;
            lots.emplace_back(left + half, top - half);
            // Taken at once, so the candidates that follow cannot overlap it. Cell centres next
            // door lie a quarter of a metre outside the edge, so a lot may still share a side with
            // this one.
            mark({{left, top - StageMap::LOT_METRES},
                  {left + StageMap::LOT_METRES, top - StageMap::LOT_METRES},
                  {left + StageMap::LOT_METRES, top},
                  {left, top}},
                 TAKEN);
        }
    return lots;
}

} // namespace

// Places the boxes one after another: an earlier box keeps its place and a later one gives way, so
// the order of wanted is a ranking. The result has one box for each wanted one, at the same index.
// Boxes that share just an edge do not count as overlapping.
std::vector<Engine::Rect> StageMap::PlaceLabels(const std::vector<Engine::Rect>& wanted, float width,
                                                float height) {
    std::vector<Engine::Rect> placed;
    auto overlaps = [&placed](const Engine::Rect& r) {
        for (const Engine::Rect& p : placed)
            if (r.xMin() < p.xMax() && p.xMin() < r.xMax() && r.yMin() < p.yMax() && p.yMin() < r.yMax())
                return true;
        return false;
    };
    // The inner max keeps the upper limit from going below 0 for a box wider or higher than the
    // picture, which std::clamp does not allow; such a box is put at 0.
    auto inside = [width, height](Engine::Rect r) {
        r.x = std::clamp(r.x, 0.0f, std::max(0.0f, width - r.width));
        r.y = std::clamp(r.y, 0.0f, std::max(0.0f, height - r.height));
        return r;
    };
    constexpr int RINGS = 60;
    for (const Engine::Rect& want : wanted) {
        // This place also stands if all rings turn out full, so on a crowded picture a label may
        // overlap others rather than be lost.
        Engine::Rect best = inside(want);
        // Rings of places around the wanted one, each ring nearest first.
        const float step = std::max(4.0f, want.height * 0.5f);
        for (int ring = 1; overlaps(best) && ring <= RINGS; ++ring) {
            std::vector<Engine::Vector2> offsets;
            // Offsets on the border of a square, 8 in the first ring and 16 in the second. The
            // inside was tried by the rings before.
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == ring)
                        offsets.emplace_back(static_cast<float>(dx) * step, static_cast<float>(dy) * step);
            // The straight neighbours, at distance 1, come before the diagonal ones, at about
            // 1.41. Equal distances keep their order from the loops, so the same boxes give the
            // same map each time.
            std::stable_sort(offsets.begin(), offsets.end(),
                             [](const Engine::Vector2& a, const Engine::Vector2& b) {
                                 return glm::length(a) < glm::length(b);
                             });
            for (const Engine::Vector2& d : offsets) {
                // Each try starts from the wanted place, not from the clamped one, and is brought
                // back inside afterwards; near an edge several offsets may end on the same spot.
                Engine::Rect candidate = want;
                candidate.x += d.x;
                candidate.y += d.y;
                candidate = inside(candidate);
                if (!overlaps(candidate)) {
                    best = candidate;
                    break;
                }
            }
        }
        placed.push_back(best);
    }
    return placed;
}

// Returns 0 once the picture is written and 1 when it cannot be encoded or saved. Trouble with the
// stage is logged but does not change the code.
int StageMap::Run(Engine::ApplicationOptions options, const std::string& pngPath) {
    // The random number gives the run a data folder of its own in the temporary directory, apart
    // from other runs at the same time; it is removed at the end.
    std::random_device rd;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("blocktown-map-" + std::to_string(rd()));
    options.dataDir = data.string();
    options.headless = true;
    options.firstScene = 0;
    int code = 0;
    {
        Games::Apps::AppInitializer::Instance().SetCreateDebugMenu(false);
        Engine::Application app(options);
        Games::Apps::GameWiring::Install(app);
        app.Boot();
        Bots::StageView view;
        // Free lots are where a building can go once every other one stands, so they are found
        // on the nav mesh of the stage completed; the map itself shows the fresh stage.
        std::vector<Engine::Vector3> built;
        if (!StageSetup::RunToPlay(app, view)) {
            Engine::Log::Error("map: the main game did not come into play; the map shows what loaded");
        } else if (ObjectTable* table = ObjectTable::Instance(); table && table->Elements()) {
            std::set<int> all;
            for (const ObjectTable::Data& row : *table->Elements())
                all.insert(row.Id);
            std::string fault;
            // The triangles are copied out before the second load below replaces this stage. If
            // this load fails, built stays empty and the map comes out without lots.
            if (StageSetup::Load(app, all, fault)) {
                Engine::NavigationSystem& nav =
                    Engine::World::Current().GetSystem<Engine::NavigationSystem>();
                if (nav.HasNavMesh())
                    nav.NavMesh()->GetTriangles(built);
            }
            // A fault from the first load skips the second one, and the message then carries that
            // first fault.
            if (!fault.empty() || !StageSetup::Load(app, {}, fault))
                Engine::Log::Error("map: {}; the map shows what loaded", fault);
        }
        // Fetched after the loads, like every object pointer below, because each of them belongs
        // to the stage that is now drawn.
        Engine::World& world = Engine::World::Current();

        // Stage objects in id order: their place gives their colour.
        std::vector<StageObject*> objects = world.FindObjectsOfType<StageObject>(true);
        // The index in this list picks the colour, so the order has to be fixed by id and not by
        // how the objects were found. Adding an object shifts the colours of those with higher
        // ids.
        std::stable_sort(objects.begin(), objects.end(), [](const StageObject* a, const StageObject* b) {
            return a->ObjectId() < b->ObjectId();
        });
        auto placeOf = [&](const StageObject* o) {
            return static_cast<size_t>(std::find(objects.begin(), objects.end(), o) - objects.begin());
        };

        std::vector<Shape> shapes;
        // The limits start inside out, so the first corner sets them; if they are still that way
        // after the loop, nothing was found to measure.
        float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
        bool haveGround = false;
        Rgb groundColour = PAPER;
        for (Engine::MeshRenderer* r : world.FindObjectsOfType<Engine::MeshRenderer>(true)) {
            Shape s;
            s.corners = Footprint(*r, s.top);
            // A renderer under a stage object is kept even while inactive, so closed buildings get
            // a footprint too. Such footprints do not widen the map's area.
            const StageObject* owner = r->GetSceneObject()->GetComponentInParent<StageObject>();
            if (!owner) {
                // Walkers and blocks move; only what stands still belongs on the map.
                if (!r->GetSceneObject()->ActiveInHierarchy())
                    continue;
                // The map shows the ground; without one, whatever stands.
                s.ground =
                    r->GetSceneObject()->GetComponent<Games::Scenes::MainGame::Backgrounds::Ground>() !=
                    nullptr;
                // The first ground throws away the limits gathered so far, and from then on other
                // things no longer widen them. The result is the same whichever renderer comes
                // first, and several grounds are joined.
                if (s.ground && !haveGround) {
                    haveGround = true;
                    minX = minZ = 1e9f;
                    maxX = maxZ = -1e9f;
                }
                for (const auto& c : s.corners) {
                    if (haveGround && !s.ground)
                        break;
                    minX = std::min(minX, c.x);
                    maxX = std::max(maxX, c.x);
                    minZ = std::min(minZ, c.z);
                    maxZ = std::max(maxZ, c.z);
                }
                const auto& mat = r->SharedMaterial();
                // Material colours are lightened by 35 percent so that lines and labels stand out;
                // without a material a light grey is used.
                s.colour = Mix(mat ? FromColor(mat->GetColor()) : Rgb{200, 200, 200}, PAPER, 0.35f);
                if (s.ground)
                    groundColour = s.colour;
                // A prefix test: rfind with position 0 looks at the start of the path alone. It
                // comes after the lightening, so hedges keep their full colour and match the
                // legend.
                if (SceneIndex::NamePath(*r->GetSceneObject()).rfind(HEDGES_PATH, 0) == 0)
                    s.colour = HEDGE;
            } else {
                s.colour = BuildingColour(placeOf(owner), owner->CurrentState());
            }
            shapes.push_back(std::move(s));
        }
        // Nothing to measure was found, so an empty area of 40 by 40 metres is drawn instead of an
        // image with a negative size.
        if (minX > maxX) {
            minX = minZ = -20;
            maxX = maxZ = 20;
        }
        // What lies wholly under the ground, such as the grass backdrop that reaches past it, is
        // hidden by it: it neither covers the walkable ground nor takes a lot.
        if (haveGround) {
            float groundTop = -1e9f;
            for (const Shape& s : shapes)
                if (s.ground)
                    groundTop = std::max(groundTop, s.top);
            // The margin of 5 mm keeps flat things level with the ground: with the ground's top at
            // 0, a top at -0.003 stays and one at -0.01 goes.
            std::erase_if(shapes,
                          [groundTop](const Shape& s) { return !s.ground && s.top < groundTop - 0.005f; });
        }
        std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
        // Rounding outwards to whole metres lets the grid lines, the lots and the image size work
        // out exactly. The limit of 500 m each way keeps a stray far-off ground from making the
        // picture huge.
        minX = std::floor(std::max(minX, -500.0f));
        minZ = std::floor(std::max(minZ, -500.0f));
        maxX = std::ceil(std::min(maxX, 500.0f));
        maxZ = std::ceil(std::min(maxZ, 500.0f));
        // Holds the longer side to about 4000 pixels: 200 m allows at most 20 per metre, and the
        // largest area, 1000 m, gives 4.
        const int ppm = std::max(
            2, std::min(PIXELS_PER_METRE, static_cast<int>(4000 / std::max(maxX - minX, maxZ - minZ))));
        Canvas canvas(minX, minZ, maxX, maxZ, ppm);
        auto fill = [&canvas](const std::vector<Engine::Vector3>& corners, Rgb colour, float alpha) {
            std::vector<Engine::Vector2> pts;
            for (const auto& c : corners)
                pts.push_back(canvas.ToPixel(c.x, c.z));
            canvas.FillPolygon(pts, colour, alpha);
        };
        // The ground, the walkable ground over it, then whatever stands, lowest first.
        for (const Shape& s : shapes)
            if (s.ground)
                fill(s.corners, s.colour, 0.9f);
        // These triangles belong to the fresh stage and are the ones painted. They are not the
        // same as built, which comes from the completed stage and serves the free lots.
        std::vector<Engine::Vector3> walkable;
        Engine::NavigationSystem& nav = world.GetSystem<Engine::NavigationSystem>();
        if (nav.HasNavMesh())
            nav.NavMesh()->GetTriangles(walkable);
        else
            Engine::Log::Error(
                "map: the stage has no nav mesh; the walkable ground and the free lots are left out");
        for (size_t i = 0; i + 2 < walkable.size(); i += 3)
            fill({walkable[i], walkable[i + 1], walkable[i + 2]}, WALKABLE, WALKABLE_ALPHA);
        for (const Shape& s : shapes)
            if (!s.ground)
                fill(s.corners, s.colour, 0.9f);

        Engine::Font font;
        Engine::FontLibrary::LoadDefault(font, true);
        // The metre grid, stronger every 5 m, with coordinates along the top and left edges.
        for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x)
            canvas.Line(canvas.ToPixel(static_cast<float>(x), minZ),
                        canvas.ToPixel(static_cast<float>(x), maxZ), INK, x % 5 == 0 ? 1.5f : 1.0f,
                        x % 5 == 0 ? 0.45f : 0.12f);
        for (int z = static_cast<int>(minZ); z <= static_cast<int>(maxZ); ++z)
            canvas.Line(canvas.ToPixel(minX, static_cast<float>(z)),
                        canvas.ToPixel(maxX, static_cast<float>(z)), INK, z % 5 == 0 ? 1.5f : 1.0f,
                        z % 5 == 0 ? 0.45f : 0.12f);
        // The remainder is 0 for negative multiples of five as well, so the marks run through x =
        // -5, 0 and 5 without a shift. The same holds for the grid lines and for z.
        for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x)
            if (x % 5 == 0)
                canvas.Text(font, fmt::format("x{}", x),
                            canvas.ToPixel(static_cast<float>(x), maxZ) + Engine::Vector2(3, 2), 14, INK);
        for (int z = static_cast<int>(minZ); z <= static_cast<int>(maxZ); ++z)
            if (z % 5 == 0)
                canvas.Text(font, fmt::format("z{}", z),
                            canvas.ToPixel(minX, static_cast<float>(z)) + Engine::Vector2(3, 2), 14, INK);

        using namespace Games::Scenes::MainGame;
        Engine::Vector3 start{0.0f};
        // The player's position is read from the transform of its BackBasket. Without one, start
        // stays at the origin, the free lots are searched from there, and no start mark is drawn.
        auto* player = world.FindObjectOfType<Players::BackBasket>(true);
        if (player)
            start = player->GetTransform()->Position();
        // Free lots, each outlined with its centre written in it.
        std::vector<MapLabel> labels;
        // The legend goes first, so the labels keep clear of it.
        labels.push_back({"", PAPER, 0.0f, {}, LegendBox(font, static_cast<float>(canvas.Image().Height()))});
        const float lotHalf = LOT_METRES * 0.5f * static_cast<float>(ppm);
        // Joins two states: ground walkable once all is completed, and the footprints of the fresh
        // stage, which include the closed buildings.
        const std::vector<Engine::Vector2> lots = FreeLots(built, shapes, start, minX, minZ, maxX, maxZ);
        std::string lotWords;
        for (const Engine::Vector2& lot : lots)
            lotWords += fmt::format("{}({:.0f}, {:.0f})", lotWords.empty() ? "" : ", ", lot.x, lot.y);
        Engine::Log::Info("map: free lots of {:.0f} x {:.0f} m at {}", LOT_METRES, LOT_METRES,
                          lots.empty() ? "none" : lotWords);
        for (const Engine::Vector2& lot : lots) {
            const Engine::Vector2 at = canvas.ToPixel(lot.x, lot.y);
            // With 2 pixels taken off and a stroke of 2, the outline ends 1 pixel inside the lot,
            // so two lots side by side keep separate frames.
            canvas.Rect(at, {lotHalf - 2.0f, lotHalf - 2.0f}, LOT, 2.0f);
            const std::string text = fmt::format("lot {:.0f}, {:.0f}", lot.x, lot.y);
            labels.push_back({text, LOT, 14.0f, at,
                              Canvas::LabelBox(font, text, at + Engine::Vector2(0, lotHalf - 16.0f), 14.0f)});
        }

        // A fixed drawing size of 2.4 m across, not read from the field. Production squares are
        // 1.3 times as large and carry their word at the bottom instead of the top, so both can be
        // read where the two kinds share a place.
        const float fieldHalf = 1.2f * static_cast<float>(ppm);
        for (auto* f : world.FindObjectsOfType<Objects::BlockPaymentField>(true)) {
            const Engine::Vector3 p = f->GetTransform()->Position();
            canvas.Rect(canvas.ToPixel(p.x, p.z), {fieldHalf, fieldHalf}, PAYMENT, 3.0f);
            canvas.Text(font, "pay",
                        canvas.ToPixel(p.x, p.z) + Engine::Vector2(-fieldHalf + 4, -fieldHalf + 2), 14,
                        PAYMENT);
        }
        for (auto* f : world.FindObjectsOfType<Objects::BlockCreateField>(true)) {
            const Engine::Vector3 p = f->GetTransform()->Position();
            canvas.Rect(canvas.ToPixel(p.x, p.z), {fieldHalf * 1.3f, fieldHalf * 1.3f}, PRODUCTION, 3.0f);
            canvas.Text(font, "make",
                        canvas.ToPixel(p.x, p.z) +
                            Engine::Vector2(-fieldHalf * 1.3f + 4, fieldHalf * 1.3f - 18),
                        14, PRODUCTION);
        }
        for (auto* t : world.FindObjectsOfType<NonPlayers::NonPlayerTargetPointer>(true)) {
            const Engine::Vector3 p = t->GetTransform()->Position();
            canvas.Disc(canvas.ToPixel(p.x, p.z), 6.0f, TARGET);
        }
        if (player) {
            const Engine::Vector2 at = canvas.ToPixel(start.x, start.z);
            canvas.Disc(at, 9.0f, INK);
            labels.push_back({"start", INK, 16.0f, at,
                              Canvas::LabelBox(font, "start", at + Engine::Vector2(0, 22), 16.0f)});
        }
        // Prerequisite arrows, then each object's id, need and state on a label of its colour.
        auto where = [&](int id) -> const StageObject* {
            for (const StageObject* o : objects)
                if (o->ObjectId() == id)
                    return o;
            return nullptr;
        };
        // Objects without a table row have no arrows, and a prerequisite id that no stage object
        // carries is passed over.
        for (const StageObject* o : objects)
            if (const auto* row = o->ObjectTableData())
                for (int id : row->CompletedIds)
                    if (const StageObject* from = where(id)) {
                        const Engine::Vector3 a = from->GetTransform()->Position(),
                                              b = o->GetTransform()->Position();
                        canvas.Arrow(canvas.ToPixel(a.x, a.z), canvas.ToPixel(b.x, b.z), ARROW);
                    }
        for (const StageObject* o : objects) {
            const Engine::Vector3 p = o->GetTransform()->Position();
            const auto* row = o->ObjectTableData();
            const std::string text =
                row ? fmt::format("#{} {} need {}, {}", o->ObjectId(), o->GetSceneObject()->Name(),
                                  row->NeedBlockNum, StateWord(o->CurrentState()))
                    : fmt::format("#{} {} (no table row)", o->ObjectId(), o->GetSceneObject()->Name());
            const Engine::Vector2 at = canvas.ToPixel(p.x, p.z);
            // Asks for the colour as if completed, so the border is the full one even where the
            // building is drawn pale; the state is told in the text.
            labels.push_back({text, BuildingColour(placeOf(o), State::Completed), 18.0f, at,
                              Canvas::LabelBox(font, text, at, 18.0f)});
        }
        std::vector<Engine::Rect> wanted;
        for (const MapLabel& label : labels)
            wanted.push_back(label.box);
        // The order of labels decides who gives way: first the legend, then the lots, the start,
        // and last the buildings, which move off if a place is taken.
        const std::vector<Engine::Rect> placed = PlaceLabels(
            wanted, static_cast<float>(canvas.Image().Width()), static_cast<float>(canvas.Image().Height()));
        // A label moved off its place hangs on a line from it.
        for (size_t i = 1; i < labels.size(); ++i)
            if (!placed[i].Contains(labels[i].anchor))
                canvas.Line(labels[i].anchor, placed[i].center(), INK, 1.5f, 0.7f);
        // A separate pass after the lines, so the boxes cover the line ends under them and no line
        // runs through a text. Index 0 is left out in both passes because it is the legend's
        // place.
        for (size_t i = 1; i < labels.size(); ++i)
            canvas.Label(font, labels[i].text, placed[i], labels[i].size, labels[i].border);
        DrawLegend(canvas, font, placed[0], groundColour);
        std::string png, error;
        if (!canvas.Image().EncodePng(png)) {
            Engine::Log::Error("map: the picture could not be encoded as PNG");
            code = 1;
        } else if (!Libraries::Files::AtomicFile::Write(pngPath, png, error)) {
            Engine::Log::Error("map: {} could not be written: {}", pngPath, error);
            code = 1;
        } else {
            Engine::Log::Info("map: {} ({}x{} pixels, {} per metre)", pngPath, canvas.Image().Width(),
                              canvas.Image().Height(), ppm);
        }
    }
    // The application went out of scope with the block above, so it is gone before its data folder
    // is deleted. With the error code, a failed removal neither throws nor changes the result.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}

} // namespace Tools
