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
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <random>

namespace Tools {
namespace {

using Games::Scenes::MainGame::Objects::StageObject;
using State = StageObject::ObjectState;

struct Rgb {
    uint8_t r, g, b;
};

Rgb FromColor(const Engine::Color& c) {
    auto v = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {v(c.r), v(c.g), v(c.b)};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

constexpr Rgb CLOSED{120, 130, 150}, OPENED{240, 150, 40}, COMPLETED{70, 170, 80};
constexpr Rgb PAYMENT{235, 110, 20}, PRODUCTION{30, 140, 60}, TARGET{200, 40, 170}, ARROW{40, 40, 160};
constexpr Rgb INK{20, 20, 20}, PAPER{255, 255, 255};

class Canvas {
public:
    Canvas(float minX, float minZ, float maxX, float maxZ, int ppm)
        : m_MinX(minX), m_MaxZ(maxZ), m_Ppm(static_cast<float>(ppm)),
          m_Image(static_cast<int>((maxX - minX) * ppm), static_cast<int>((maxZ - minZ) * ppm), 0xffffffffu) {
    }

    Engine::PixelImage& Image() { return m_Image; }
    // World x/z to pixels: north (+z) up, east (+x) right.
    Engine::Vector2 ToPixel(float x, float z) const { return {(x - m_MinX) * m_Ppm, (m_MaxZ - z) * m_Ppm}; }

    void Blend(int x, int y, Rgb c, float alpha) {
        if (x < 0 || y < 0 || x >= m_Image.Width() || y >= m_Image.Height())
            return;
        uint8_t* p = m_Image.Pixel(x, y);
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * alpha);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * alpha);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * alpha);
        p[3] = 255;
    }

    // A convex polygon in pixels, filled.
    void FillPolygon(const std::vector<Engine::Vector2>& pts, Rgb c, float alpha = 1.0f) {
        if (pts.size() < 3)
            return;
        float top = pts[0].y, bottom = pts[0].y;
        for (auto& p : pts) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        for (int y = std::max(0, static_cast<int>(top));
             y <= std::min(m_Image.Height() - 1, static_cast<int>(bottom)); ++y) {
            const float sy = static_cast<float>(y) + 0.5f;
            float lo = 1e9f, hi = -1e9f;
            for (size_t i = 0; i < pts.size(); ++i) {
                const Engine::Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                    const float x = a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
            for (int x = static_cast<int>(std::floor(lo + 0.5f)); x < static_cast<int>(std::floor(hi + 0.5f));
                 ++x)
                Blend(x, y, c, alpha);
        }
    }

    void Line(Engine::Vector2 a, Engine::Vector2 b, Rgb c, float width = 1.0f, float alpha = 1.0f) {
        const Engine::Vector2 d = b - a;
        const float len = glm::length(d);
        if (len < 0.01f) {
            Blend(static_cast<int>(a.x), static_cast<int>(a.y), c, alpha);
            return;
        }
        const Engine::Vector2 n = Engine::Vector2(-d.y, d.x) / len * (width * 0.5f);
        FillPolygon({a + n, b + n, b - n, a - n}, c, alpha);
    }

    void Rect(Engine::Vector2 center, Engine::Vector2 half, Rgb c, float width) {
        const Engine::Vector2 a = center - half, b = center + half;
        Line({a.x, a.y}, {b.x, a.y}, c, width);
        Line({b.x, a.y}, {b.x, b.y}, c, width);
        Line({b.x, b.y}, {a.x, b.y}, c, width);
        Line({a.x, b.y}, {a.x, a.y}, c, width);
    }

    void Disc(Engine::Vector2 center, float radius, Rgb c) {
        std::vector<Engine::Vector2> pts;
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) / 16.0f * 6.2831853f;
            pts.push_back(center + Engine::Vector2(std::cos(a), std::sin(a)) * radius);
        }
        FillPolygon(pts, c);
    }

    void Arrow(Engine::Vector2 from, Engine::Vector2 to, Rgb c) {
        const Engine::Vector2 d = to - from;
        const float len = glm::length(d);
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
        const float scale = size / static_cast<float>(Engine::Font::BASE_SIZE);
        const float baseline = at.y + font.Ascent(size);
        float pen = at.x;
        for (char32_t cp : Engine::Utf8::Decode(text)) {
            const Engine::AtlasGlyph* g = font.AddGlyph(cp);
            if (g && draw) {
                const Engine::GlyphAtlas& atlas = font.Atlas();
                const float left = pen + g->left * scale, top = baseline - g->top * scale;
                const int w = static_cast<int>(g->width * scale) + 1,
                          h = static_cast<int>(g->height * scale) + 1;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int ax = g->x + std::min(g->width - 1, static_cast<int>(x / scale));
                        const int ay = g->y + std::min(g->height - 1, static_cast<int>(y / scale));
                        if (g->width <= 0 || g->height <= 0)
                            continue;
                        const float d = atlas.Pixels()[static_cast<size_t>(ay) * atlas.Width() + ax] / 255.0f;
                        const float alpha = std::clamp((d - 0.45f) * 8.0f, 0.0f, 1.0f);
                        if (alpha > 0.0f)
                            Blend(static_cast<int>(left) + x, static_cast<int>(top) + y, c, alpha);
                    }
            }
            pen += font.Advance(cp, size);
        }
        return pen - at.x;
    }

    // A label on a white box, centred on a point.
    void Label(Engine::Font& font, const std::string& text, Engine::Vector2 center, float size, Rgb c) {
        const float w = Text(font, text, {0, 0}, size, c, false);
        const float h = font.LineHeight(size);
        const Engine::Vector2 at(center.x - w * 0.5f, center.y - h * 0.5f);
        FillPolygon({{at.x - 4, at.y - 2},
                     {at.x + w + 4, at.y - 2},
                     {at.x + w + 4, at.y + h + 2},
                     {at.x - 4, at.y + h + 2}},
                    PAPER, 0.85f);
        Text(font, text, at, size, c);
    }

private:
    float m_MinX, m_MaxZ, m_Ppm;
    Engine::PixelImage m_Image;
};

// The footprint of a renderer's mesh box seen from above: its lowest face's corners, in world x/z.
std::vector<Engine::Vector3> Footprint(const Engine::MeshRenderer& r, float& topY) {
    const Engine::Mesh* mesh = r.DrawnMesh();
    // The ground's mesh bounds are made huge so that it is never culled: it is a unit cube scaled.
    const bool ground =
        r.GetSceneObject()->GetComponent<Games::Scenes::MainGame::Backgrounds::Ground>() != nullptr;
    Engine::Bounds b = mesh && !ground ? mesh->GetBounds() : Engine::Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    const Engine::Matrix4& m = r.GetTransform()->LocalToWorldMatrix();
    std::vector<Engine::Vector3> out;
    topY = -1e9f;
    const Engine::Vector3 lo = b.Min(), hi = b.Max();
    for (int i = 0; i < 8; ++i) {
        const Engine::Vector3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Engine::Vector3 w = Engine::Vector3(m * glm::vec4(p, 1.0f));
        topY = std::max(topY, w.y);
        if (!(i & 2))
            out.push_back(w);
    }
    // Corners 0,1,4,5 -> order them round the face.
    return {out[0], out[1], out[3], out[2]};
}

} // namespace

int StageMap::Run(Engine::ApplicationOptions options, const std::string& pngPath) {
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
        for (int i = 0; i < 1200 && !view.IsPlaying(); ++i) {
            app.RunFrame(1.0f / 60.0f);
            view.Observe();
        }
        if (!view.IsPlaying())
            Engine::Log::Error("map: the main game did not come into play; the map shows what loaded");
        Engine::World& world = Engine::World::Current();

        struct Shape {
            std::vector<Engine::Vector3> corners;
            float top;
            Rgb colour;
        };
        std::vector<Shape> shapes;
        float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
        bool haveGround = false;
        for (Engine::MeshRenderer* r : world.FindObjectsOfType<Engine::MeshRenderer>(true)) {
            Shape s;
            s.corners = Footprint(*r, s.top);
            const StageObject* owner = r->GetSceneObject()->GetComponentInParent<StageObject>();
            if (!owner) {
                // Walkers and blocks move; only what stands still belongs on the map.
                if (!r->GetSceneObject()->ActiveInHierarchy())
                    continue;
                // The map shows the ground; without one, whatever stands.
                const bool ground =
                    r->GetSceneObject()->GetComponent<Games::Scenes::MainGame::Backgrounds::Ground>() !=
                    nullptr;
                if (ground && !haveGround) {
                    haveGround = true;
                    minX = minZ = 1e9f;
                    maxX = maxZ = -1e9f;
                }
                for (const auto& c : s.corners) {
                    if (haveGround && !ground)
                        break;
                    minX = std::min(minX, c.x);
                    maxX = std::max(maxX, c.x);
                    minZ = std::min(minZ, c.z);
                    maxZ = std::max(maxZ, c.z);
                }
                const auto& mat = r->SharedMaterial();
                s.colour = Mix(mat ? FromColor(mat->GetColor()) : Rgb{200, 200, 200}, PAPER, 0.35f);
            } else {
                const State state = owner->CurrentState();
                s.colour = state == State::Completed ? COMPLETED : state == State::Opened ? OPENED : CLOSED;
            }
            shapes.push_back(std::move(s));
        }
        if (minX > maxX) {
            minX = minZ = -20;
            maxX = maxZ = 20;
        }
        std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
        minX = std::max(minX, -500.0f);
        minZ = std::max(minZ, -500.0f);
        maxX = std::min(maxX, 500.0f);
        maxZ = std::min(maxZ, 500.0f);
        minX = std::floor(minX);
        minZ = std::floor(minZ);
        maxX = std::ceil(maxX);
        maxZ = std::ceil(maxZ);
        const int ppm = std::max(
            2, std::min(PIXELS_PER_METRE, static_cast<int>(4000 / std::max(maxX - minX, maxZ - minZ))));
        Canvas canvas(minX, minZ, maxX, maxZ, ppm);
        for (const Shape& s : shapes) {
            std::vector<Engine::Vector2> pts;
            for (const auto& c : s.corners)
                pts.push_back(canvas.ToPixel(c.x, c.z));
            canvas.FillPolygon(pts, s.colour, 0.9f);
        }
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
        for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x)
            if (x % 5 == 0)
                canvas.Text(font, fmt::format("x{}", x),
                            canvas.ToPixel(static_cast<float>(x), maxZ) + Engine::Vector2(3, 2), 14, INK);
        for (int z = static_cast<int>(minZ); z <= static_cast<int>(maxZ); ++z)
            if (z % 5 == 0)
                canvas.Text(font, fmt::format("z{}", z),
                            canvas.ToPixel(minX, static_cast<float>(z)) + Engine::Vector2(3, 2), 14, INK);

        using namespace Games::Scenes::MainGame;
        const float fieldHalf = 1.2f * static_cast<float>(ppm);
        for (auto* f : world.FindObjectsOfType<Objects::BlockPaymentField>(true)) {
            const Engine::Vector3 p = f->GetTransform()->Position();
            canvas.Rect(canvas.ToPixel(p.x, p.z), {fieldHalf, fieldHalf}, PAYMENT, 3.0f);
            canvas.Text(font, "pay",
                        canvas.ToPixel(p.x, p.z) + Engine::Vector2(-fieldHalf + 3, fieldHalf - 18), 14,
                        PAYMENT);
        }
        for (auto* f : world.FindObjectsOfType<Objects::BlockCreateField>(true)) {
            const Engine::Vector3 p = f->GetTransform()->Position();
            canvas.Rect(canvas.ToPixel(p.x, p.z), {fieldHalf * 1.3f, fieldHalf * 1.3f}, PRODUCTION, 3.0f);
            canvas.Text(font, "make",
                        canvas.ToPixel(p.x, p.z) +
                            Engine::Vector2(-fieldHalf * 1.3f + 3, fieldHalf * 1.3f - 18),
                        14, PRODUCTION);
        }
        for (auto* t : world.FindObjectsOfType<NonPlayers::NonPlayerTargetPointer>(true)) {
            const Engine::Vector3 p = t->GetTransform()->Position();
            canvas.Disc(canvas.ToPixel(p.x, p.z), 6.0f, TARGET);
        }
        if (auto* player = world.FindObjectOfType<Players::BackBasket>(true)) {
            const Engine::Vector3 p = player->GetTransform()->Position();
            canvas.Disc(canvas.ToPixel(p.x, p.z), 9.0f, INK);
            canvas.Label(font, "start", canvas.ToPixel(p.x, p.z) + Engine::Vector2(0, 22), 16, INK);
        }
        // Prerequisite arrows, then each object's id and need on top.
        std::vector<StageObject*> objects = world.FindObjectsOfType<StageObject>(true);
        auto where = [&](int id) -> const StageObject* {
            for (const StageObject* o : objects)
                if (o->ObjectId() == id)
                    return o;
            return nullptr;
        };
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
                row ? fmt::format("#{} {} need {}", o->ObjectId(), o->GetSceneObject()->Name(),
                                  row->NeedBlockNum)
                    : fmt::format("#{} {} (no table row)", o->ObjectId(), o->GetSceneObject()->Name());
            canvas.Label(font, text, canvas.ToPixel(p.x, p.z), 18, INK);
        }
        // Legend.
        const Engine::Vector2 at(12, static_cast<float>(canvas.Image().Height()) - 150);
        canvas.FillPolygon(
            {at, at + Engine::Vector2(330, 0), at + Engine::Vector2(330, 140), at + Engine::Vector2(0, 140)},
            PAPER, 0.9f);
        const std::pair<Rgb, const char*> legend[] = {{CLOSED, "closed at the start"},
                                                      {OPENED, "open at the start"},
                                                      {COMPLETED, "completed at the start"},
                                                      {PAYMENT, "payment field / production field"},
                                                      {TARGET, "walker target"},
                                                      {ARROW, "prerequisite -> dependant"}};
        for (size_t i = 0; i < std::size(legend); ++i) {
            const Engine::Vector2 row = at + Engine::Vector2(10, 8 + 21 * static_cast<float>(i));
            canvas.FillPolygon({row, row + Engine::Vector2(16, 0), row + Engine::Vector2(16, 16),
                                row + Engine::Vector2(0, 16)},
                               legend[i].first);
            canvas.Text(font, legend[i].second, row + Engine::Vector2(24, -1), 15, INK);
        }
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
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}

} // namespace Tools
