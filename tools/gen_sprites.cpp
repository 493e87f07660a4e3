// Draws the game's UI sprites as PNGs into <dir>/Sprites/, with Borders.json giving the 9-slice
// insets of the stretchable ones, and the program's icon into <dir>/Icons/blocktown.png (256 pixels) and
// blocktown-<size>.png (48, 64 and 128). Shapes are signed
// distance functions, so every edge is anti-aliased; nothing is random, so the same build always writes the
// same bytes.
//
// Sprites meant to be tinted (buttons, frames, rings, digits) are white with grey shading.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr float PI = 3.14159265358979323846f;

struct Vec {
    float x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}
float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vec a) {
    return std::sqrt(Dot(a, a));
}

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Grey(float v, float a = 1.0f) {
    return {v, v, v, a};
}

float Clamp01(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Pixel coverage of a shape from its signed distance in pixels (negative inside).
float Coverage(float distance) {
    return Clamp01(0.5f - distance);
}

// --- Signed distances, in pixels; y grows downwards like the image rows. ---

float Circle(Vec p, Vec centre, float radius) {
    return Length(p - centre) - radius;
}

float RoundedBox(Vec p, Vec centre, Vec half, float radius) {
    Vec q{std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
    Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vec p, Vec a, Vec b) {
    Vec pa = p - a, ba = b - a;
    float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h);
}

// Any simple polygon: distance to the nearest edge, negative inside (even-odd rule).
float Polygon(Vec p, const std::vector<Vec>& points) {
    float distance = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec& a = points[i];
        const Vec& b = points[j];
        distance = std::min(distance, Segment(p, a, b));
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -distance : distance;
}

class Canvas {
public:
    Canvas(int width, int height)
        : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height) {
        for (Rgba& p : m_Pixels)
            p = {1, 1, 1, 0};
    }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Paints `colour(p)` over the canvas wherever `distance(p)` says the shape is.
    template <typename Distance, typename Colour> void Fill(Distance distance, Colour colour) {
        for (int y = 0; y < m_Height; ++y) {
            for (int x = 0; x < m_Width; ++x) {
                Vec p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                float cover = Coverage(distance(p));
                if (cover <= 0.0f)
                    continue;
                Rgba src = colour(p);
                src.a *= cover;
                Rgba& dst = m_Pixels[static_cast<size_t>(y) * m_Width + x];
                float outA = src.a + dst.a * (1.0f - src.a);
                if (outA <= 0.0f)
                    continue;
                dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / outA;
                dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / outA;
                dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / outA;
                dst.a = outA;
            }
        }
    }
    template <typename Distance> void Fill(Distance distance, Rgba colour) {
        Fill(distance, [colour](Vec) { return colour; });
    }

    // The canvas shrunk to `width` x `height`, each pixel the alpha-weighted mean of those under it.
    Canvas Shrunk(int width, int height) const {
        Canvas out(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int x0 = x * m_Width / width, x1 = std::max(x0 + 1, (x + 1) * m_Width / width);
                const int y0 = y * m_Height / height, y1 = std::max(y0 + 1, (y + 1) * m_Height / height);
                Rgba sum{0, 0, 0, 0};
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) {
                        const Rgba& p = m_Pixels[static_cast<size_t>(sy) * m_Width + sx];
                        sum.r += p.r * p.a;
                        sum.g += p.g * p.a;
                        sum.b += p.b * p.a;
                        sum.a += p.a;
                    }
                const float n = static_cast<float>((x1 - x0) * (y1 - y0));
                Rgba& dst = out.m_Pixels[static_cast<size_t>(y) * width + x];
                dst = sum.a > 0.0f ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n}
                                   : Rgba{1, 1, 1, 0};
            }
        return out;
    }

    bool Write(const std::filesystem::path& path) const {
        std::vector<uint8_t> bytes(m_Pixels.size() * 4);
        for (size_t i = 0; i < m_Pixels.size(); ++i) {
            const Rgba& p = m_Pixels[i];
            bytes[i * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(p.r) * 255.0f));
            bytes[i * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(p.g) * 255.0f));
            bytes[i * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(p.b) * 255.0f));
            bytes[i * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255.0f));
        }
        return stbi_write_png(path.string().c_str(), m_Width, m_Height, 4, bytes.data(), m_Width * 4) != 0;
    }

private:
    int m_Width, m_Height;
    std::vector<Rgba> m_Pixels;
};

// Light from above: a shape's colour eases from `top` to `bottom` across its height.
auto VerticalGradient(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](Vec p) { return Mix(top, bottom, Clamp01((p.y - y0) / (y1 - y0))); };
}

Canvas White() {
    Canvas c(4, 4);
    c.Fill([](Vec) { return -10.0f; }, Rgba{1, 1, 1, 1});
    return c;
}

// A rounded button: a white face over a grey lip, as if raised. 9-slice with 40 px insets.
Canvas Button() {
    Canvas c(128, 128);
    const Vec centre{64, 64};
    c.Fill([&](Vec p) { return RoundedBox(p, {64, 68}, {60, 56}, 34); }, Grey(0.78f));
    c.Fill(
        [&](Vec p) {
            return RoundedBox(p, centre, {60, 56}, 34);
        },
        VerticalGradient(Grey(1.0f), Grey(0.93f), 8, 120));
    return c;
}

// The outline of a field: a rounded square ring. 9-slice with 48 px insets.
Canvas Frame() {
    Canvas c(256, 256);
    c.Fill([](Vec p) { return std::fabs(RoundedBox(p, {128, 128}, {118, 118}, 40)) - 7.0f; }, Grey(1.0f));
    return c;
}

Canvas Ring(int size, float thickness, float innerAlpha) {
    Canvas c(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    const float radius = half - thickness * 0.5f - 2.0f;
    if (innerAlpha > 0.0f)
        c.Fill([&](Vec p) { return Circle(p, {half, half}, radius); }, Grey(1.0f, innerAlpha));
    c.Fill([&](Vec p) { return std::fabs(Circle(p, {half, half}, radius)) - thickness * 0.5f; }, Grey(1.0f));
    return c;
}

// A ring with round caps is what a radial fill turns into a gauge.
Canvas Gauge() {
    return Ring(256, 30.0f, 0.0f);
}

Canvas JoystickRing() {
    return Ring(256, 10.0f, 0.18f);
}

Canvas JoystickKnob() {
    Canvas c(128, 128);
    c.Fill([](Vec p) { return Circle(p, {64, 66}, 58); }, Grey(0.75f, 0.9f));
    c.Fill([](Vec p) { return Circle(p, {64, 62}, 58); }, VerticalGradient(Grey(1.0f), Grey(0.9f), 4, 120));
    c.Fill([](Vec p) { return Circle(p, {52, 44}, 18); }, Grey(1.0f, 0.55f));
    return c;
}

// A small block seen from above at an angle: three faces of a pastel cube.
Canvas BlockIcon() {
    Canvas c(128, 128);
    const float cx = 64, s = 52; // half width of the hexagon
    const float top = 10, mid = 40, low = 88, bottom = 118;
    const std::vector<Vec> upper = {{cx, top}, {cx + s, top + 28}, {cx, mid + 28}, {cx - s, top + 28}};
    const std::vector<Vec> left = {{cx - s, top + 28}, {cx, mid + 28}, {cx, bottom}, {cx - s, low}};
    const std::vector<Vec> right = {{cx + s, top + 28}, {cx + s, low}, {cx, bottom}, {cx, mid + 28}};
    const std::vector<Vec> outline = {{cx, top},    {cx + s, top + 28}, {cx + s, low},
                                      {cx, bottom}, {cx - s, low},      {cx - s, top + 28}};
    // Rounded silhouette: the hexagon grown by a few pixels, darker, behind the faces.
    c.Fill([&](Vec p) { return Polygon(p, outline) - 4.0f; }, Rgba{0.78f, 0.47f, 0.33f, 1});
    c.Fill([&](Vec p) { return Polygon(p, left) + 0.5f; }, Rgba{0.98f, 0.67f, 0.45f, 1});
    c.Fill([&](Vec p) { return Polygon(p, right) + 0.5f; }, Rgba{0.90f, 0.56f, 0.38f, 1});
    c.Fill([&](Vec p) { return Polygon(p, upper) + 0.5f; }, Rgba{1.0f, 0.83f, 0.60f, 1});
    // A soft highlight along the top face's near edges.
    c.Fill(
        [&](Vec p) {
            return std::min(Segment(p, {cx - s + 8, top + 28}, {cx, mid + 22}),
                            Segment(p, {cx, mid + 22}, {cx + s - 8, top + 28})) -
                   2.0f;
        },
        Rgba{1, 0.95f, 0.85f, 0.8f});
    return c;
}

std::vector<Vec> Star(Vec centre, float outer, float inner) {
    std::vector<Vec> points;
    for (int i = 0; i < 10; ++i) {
        float angle = -PI / 2.0f + static_cast<float>(i) * PI / 5.0f;
        float r = (i % 2 == 0) ? outer : inner;
        points.push_back({centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r});
    }
    return points;
}

// A gold star badge for a full field.
Canvas FullMarker() {
    Canvas c(128, 128);
    const std::vector<Vec> star = Star({64, 68}, 56, 26);
    c.Fill([&](Vec p) { return Polygon(p, star) - 5.0f; }, Rgba{0.93f, 0.62f, 0.18f, 1});
    c.Fill([&](Vec p) { return Polygon(p, star) + 1.0f; },
           VerticalGradient(Rgba{1.0f, 0.90f, 0.45f, 1}, Rgba{1.0f, 0.74f, 0.25f, 1}, 12, 120));
    const std::vector<Vec> shine = Star({60, 62}, 26, 11);
    c.Fill([&](Vec p) { return Polygon(p, shine) + 2.0f; }, Rgba{1, 0.98f, 0.8f, 0.7f});
    return c;
}

// A ribbon banner: a wide band in front of two notched tails.
Canvas ClearBanner() {
    Canvas c(512, 160);
    const Rgba tail{0.86f, 0.36f, 0.44f, 1}, fold{0.66f, 0.24f, 0.32f, 1};
    const std::vector<Vec> leftTail = {{8, 52}, {110, 52}, {110, 140}, {8, 140}, {40, 96}};
    const std::vector<Vec> rightTail = {{504, 52}, {402, 52}, {402, 140}, {504, 140}, {472, 96}};
    c.Fill([&](Vec p) { return Polygon(p, leftTail); }, tail);
    c.Fill([&](Vec p) { return Polygon(p, rightTail); }, tail);
    const std::vector<Vec> leftFold = {{80, 124}, {110, 124}, {110, 146}};
    const std::vector<Vec> rightFold = {{432, 124}, {402, 124}, {402, 146}};
    c.Fill([&](Vec p) { return Polygon(p, leftFold); }, fold);
    c.Fill([&](Vec p) { return Polygon(p, rightFold); }, fold);
    c.Fill(
        [](Vec p) {
            return RoundedBox(p, {256, 76}, {176, 52}, 10);
        },
        VerticalGradient(Rgba{1.0f, 0.58f, 0.62f, 1}, Rgba{0.96f, 0.44f, 0.52f, 1}, 24, 128));
    c.Fill([](Vec p) { return RoundedBox(p, {256, 36}, {166, 4}, 4); }, Rgba{1, 0.82f, 0.84f, 0.8f});
    return c;
}

// Seven-segment digits with round ends; segments a..g clockwise from the top, g in the middle.
Canvas Digit(int digit) {
    static const char* const SEGMENTS[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                             "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    Canvas c(64, 96);
    const float left = 13, right = 51, top = 11, middle = 48, bottom = 85, thickness = 13, gap = 6;
    struct Bar {
        char name;
        Vec a, b;
    };
    const Bar bars[7] = {
        {'a', {left + gap, top}, {right - gap, top}},
        {'b', {right, top + gap}, {right, middle - gap}},
        {'c', {right, middle + gap}, {right, bottom - gap}},
        {'d', {left + gap, bottom}, {right - gap, bottom}},
        {'e', {left, middle + gap}, {left, bottom - gap}},
        {'f', {left, top + gap}, {left, middle - gap}},
        {'g', {left + gap, middle}, {right - gap, middle}},
    };
    const std::string on = SEGMENTS[digit];
    c.Fill(
        [&](Vec p) {
            float d = 1e9f;
            for (const Bar& bar : bars)
                if (on.find(bar.name) != std::string::npos)
                    d = std::min(d, Segment(p, bar.a, bar.b) - thickness * 0.5f);
            return d;
        },
        Grey(1.0f));
    return c;
}

// The guide's arrow, pointing down (image rows grow downwards): a white head and shaft inside a
// dark rim, so it reads over sky, grass and roofs alike.
Canvas GuideArrow() {
    Canvas c(128, 128);
    const std::vector<Vec> arrow = {{44, 10}, {84, 10}, {84, 58}, {112, 58}, {64, 116}, {16, 58}, {44, 58}};
    c.Fill([&](Vec p) { return Polygon(p, arrow) - 6.0f; }, Rgba{0.23f, 0.16f, 0.30f, 0.9f});
    c.Fill([&](Vec p) { return Polygon(p, arrow) + 1.0f; },
           VerticalGradient(Grey(1.0f), Grey(0.9f), 10, 116));
    return c;
}

// A pointing hand seen from the back, finger up: the first-run hint that shows the drag.
Canvas Hand() {
    Canvas c(128, 128);
    const Rgba rim{0.23f, 0.16f, 0.30f, 0.9f}, skin{1.0f, 0.93f, 0.86f, 1};
    auto shape = [](Vec p) {
        float d = Segment(p, {56, 18}, {56, 70}) - 11.0f;       // the pointing finger
        d = std::min(d, RoundedBox(p, {66, 88}, {28, 26}, 14)); // the palm and folded fingers
        d = std::min(d, Segment(p, {36, 74}, {26, 58}) - 9.0f); // the thumb
        return d;
    };
    c.Fill([&](Vec p) { return shape(p) - 5.0f; }, rim);
    c.Fill([&](Vec p) { return shape(p); }, skin);
    c.Fill([&](Vec p) { return Segment(p, {74, 70}, {74, 80}) - 1.5f; }, Grey(0.8f));
    c.Fill([&](Vec p) { return Segment(p, {86, 70}, {86, 80}) - 1.5f; }, Grey(0.8f));
    return c;
}

// A cog with eight teeth around a hole: the settings button's icon.
Canvas Gear() {
    Canvas c(128, 128);
    const Vec centre{64, 64};
    auto cog = [&](Vec p) {
        float d = Circle(p, centre, 40.0f);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * PI / 4.0f;
            const Vec dir{std::cos(a), std::sin(a)};
            d = std::min(d, Segment(p, {centre.x + dir.x * 30, centre.y + dir.y * 30},
                                    {centre.x + dir.x * 48, centre.y + dir.y * 48}) -
                                9.0f);
        }
        return std::max(d, -Circle(p, centre, 17.0f));
    };
    c.Fill([&](Vec p) { return cog(p); }, Grey(1.0f));
    return c;
}

// A pastel cube seen from above at an angle, `s` its half width, its top corner at (cx, top).
void Cube(Canvas& c, float cx, float top, float s, Rgba upperColour, Rgba leftColour, Rgba rightColour) {
    const float slope = s * 0.55f, depth = s * 1.0f;
    const std::vector<Vec> upper = {
        {cx, top}, {cx + s, top + slope}, {cx, top + 2 * slope}, {cx - s, top + slope}};
    const std::vector<Vec> left = {{cx - s, top + slope},
                                   {cx, top + 2 * slope},
                                   {cx, top + 2 * slope + depth},
                                   {cx - s, top + slope + depth}};
    const std::vector<Vec> right = {{cx + s, top + slope},
                                    {cx + s, top + slope + depth},
                                    {cx, top + 2 * slope + depth},
                                    {cx, top + 2 * slope}};
    const std::vector<Vec> outline = {{cx, top},
                                      {cx + s, top + slope},
                                      {cx + s, top + slope + depth},
                                      {cx, top + 2 * slope + depth},
                                      {cx - s, top + slope + depth},
                                      {cx - s, top + slope}};
    c.Fill([&](Vec p) { return Polygon(p, outline) - 3.0f; }, Rgba{0.35f, 0.28f, 0.30f, 0.55f});
    c.Fill([&](Vec p) { return Polygon(p, left) + 0.5f; }, leftColour);
    c.Fill([&](Vec p) { return Polygon(p, right) + 0.5f; }, rightColour);
    c.Fill([&](Vec p) { return Polygon(p, upper) + 0.5f; }, upperColour);
}

// The sizes the icon is installed at besides its own 256 pixels (the desktop's usual ones).
constexpr int ICON_SIZES[] = {48, 64, 128};

// The program's icon: three stacked blocks on a green field under a blue sky, in a rounded tile.
Canvas AppIcon() {
    Canvas c(256, 256);
    const auto tile = [](Vec p) { return RoundedBox(p, {128, 128}, {120, 120}, 44); };
    c.Fill(tile, VerticalGradient(Rgba{0.47f, 0.74f, 0.96f, 1}, Rgba{0.78f, 0.91f, 0.99f, 1}, 8, 170));
    c.Fill(
        [&](Vec p) {
            return std::max(tile(p), Circle(p, {128, 420}, 250));
        },
        VerticalGradient(Rgba{0.55f, 0.82f, 0.42f, 1}, Rgba{0.36f, 0.66f, 0.30f, 1}, 170, 248));
    // Two blocks side by side and one on top of them.
    Cube(c, 86, 128, 42, Rgba{1.0f, 0.83f, 0.60f, 1}, Rgba{0.98f, 0.67f, 0.45f, 1},
         Rgba{0.90f, 0.56f, 0.38f, 1});
    Cube(c, 170, 128, 42, Rgba{0.74f, 0.86f, 1.0f, 1}, Rgba{0.52f, 0.70f, 0.95f, 1},
         Rgba{0.42f, 0.60f, 0.88f, 1});
    Cube(c, 128, 58, 42, Rgba{1.0f, 0.74f, 0.80f, 1}, Rgba{0.96f, 0.55f, 0.64f, 1},
         Rgba{0.88f, 0.45f, 0.55f, 1});
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_sprites <generated-assets-dir>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sprites";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "gen_sprites: cannot create %s: %s\n", dir.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    struct Output {
        std::string name;
        Canvas canvas;
    };
    std::vector<Output> outputs;
    outputs.push_back({"White", White()});
    outputs.push_back({"Button", Button()});
    outputs.push_back({"Frame", Frame()});
    outputs.push_back({"Gauge", Gauge()});
    outputs.push_back({"JoystickRing", JoystickRing()});
    outputs.push_back({"JoystickKnob", JoystickKnob()});
    outputs.push_back({"BlockIcon", BlockIcon()});
    outputs.push_back({"FullMarker", FullMarker()});
    outputs.push_back({"ClearBanner", ClearBanner()});
    outputs.push_back({"GuideArrow", GuideArrow()});
    outputs.push_back({"Hand", Hand()});
    outputs.push_back({"Gear", Gear()});
    for (int d = 0; d <= 9; ++d)
        outputs.push_back({"Digit" + std::to_string(d), Digit(d)});
    for (const Output& out : outputs) {
        if (!out.canvas.Write(dir / (out.name + ".png"))) {
            std::fprintf(stderr, "gen_sprites: cannot write %s.png in %s\n", out.name.c_str(),
                         dir.string().c_str());
            return 1;
        }
    }
    std::ofstream borders(dir / "Borders.json");
    borders << "{\n  \"Button\": [40, 40, 40, 40],\n  \"Frame\": [48, 48, 48, 48]\n}\n";
    if (!borders) {
        std::fprintf(stderr, "gen_sprites: cannot write Borders.json in %s\n", dir.string().c_str());
        return 1;
    }
    const std::filesystem::path icons = std::filesystem::path(argv[1]) / "Icons";
    std::filesystem::create_directories(icons, error);
    const Canvas icon = AppIcon();
    if (error || !icon.Write(icons / "blocktown.png")) {
        std::fprintf(stderr, "gen_sprites: cannot write blocktown.png in %s\n", icons.string().c_str());
        return 1;
    }
    for (int size : ICON_SIZES) {
        const std::string name = "blocktown-" + std::to_string(size) + ".png";
        if (!icon.Shrunk(size, size).Write(icons / name)) {
            std::fprintf(stderr, "gen_sprites: cannot write %s in %s\n", name.c_str(),
                         icons.string().c_str());
            return 1;
        }
    }
    return 0;
}
