/*
 * Packs named pictures into shared pages and hands out ids that index the sprite list. Adding
 * premultiplies the picture, finds it a place, copies it in with a padded rim, then records its
 * rectangle and name hash. Pages grow when full, and a page's version rises when its pixels change
 * through a copy or growth. Once pixels are released, existing sprites keep their rectangles, but
 * new ones go to other pages.
 */
#include "engine/gfx/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/gfx/NameHash.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace Engine {

namespace {

// Gives each constructed atlas its own number; atomic, so atlases built on different threads do
// not share one.
std::atomic<uint32_t> s_NextSerial{1};
constexpr int FIRST_PAGE_SIZE = 512;

PixelImage SoftDot(int size) {
    PixelImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = Math::Clamp01(1.0f - r);
            // Smoothstep flattens the falloff at the centre and the rim: at r = 0.75, a goes from
            // 0.25 to about 0.156, stored as 40.
            a = a * a * (3.0f - 2.0f * a);
            uint8_t* p = image.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return image;
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

} // namespace

// Ids follow the order of adding, so these two take 0 and 1 and must stay first, in this order.
SpriteAtlas::SpriteAtlas() : m_Serial(s_NextSerial++) {
    Add("White", PixelImage(4, 4, 0xFFFFFFFFu));
    Add("SoftDot", SoftDot(64));
}

SpriteId SpriteAtlas::Add(std::string_view name, PixelImage image) {
    if (image.Empty()) {
        Log::Error("SpriteAtlas: sprite '{}' has no pixels", name);
        return NONE;
    }
    // The image was taken by value, so the caller's copy keeps its straight alpha.
    image.PremultiplyAlpha();
    int page = 0, x = 0, y = 0;
    // Space is reserved for the rim on both sides; the sprite's own rectangle, set below, leaves
    // the rim out.
    Place(image.Width() + 2 * PADDING, image.Height() + 2 * PADDING, page, x, y);
    Blit(m_Pages[static_cast<size_t>(page)], image, x, y);

    Sprite sprite;
    sprite.name = std::string(name);
    sprite.page = page;
    sprite.x = x + PADDING;
    sprite.y = y + PADDING;
    sprite.width = image.Width();
    sprite.height = image.Height();
    uint32_t hash = HashName(name);
    auto existing = m_ByHash.find(hash);
    // Adding a known name again keeps its id and border but points it at the new pixels. The old
    // area is not given back to the packer.
    if (existing != m_ByHash.end() && m_Sprites[existing->second].name == name) {
        sprite.border = m_Sprites[existing->second].border;
        m_Sprites[existing->second] = std::move(sprite);
        return existing->second;
    }
    // On a hash clash the older sprite stays valid by id, but looking up its name now fails,
    // because the hash leads to the newer one.
    if (existing != m_ByHash.end())
        Log::Warning("SpriteAtlas: sprite names '{}' and '{}' hash alike; '{}' now wins lookups",
                     m_Sprites[existing->second].name, name, name);
    SpriteId id = static_cast<SpriteId>(m_Sprites.size());
    m_Sprites.push_back(std::move(sprite));
    m_ByHash[hash] = id;
    return id;
}

SpriteId SpriteAtlas::LoadPng(const std::string& path) {
    PixelImage image;
    if (!image.LoadPng(path))
        return NONE;
    return Add(std::filesystem::path(path).stem().string(), std::move(image));
}

SpriteId SpriteAtlas::Find(std::string_view name) const {
    SpriteId id = FindByHash(HashName(name));
    // The name check rejects a different name with the same hash; FindByHash has no name to
    // compare and skips this.
    return id != NONE && m_Sprites[id].name == name ? id : NONE;
}

SpriteId SpriteAtlas::FindByHash(uint32_t nameHash) const {
    auto it = m_ByHash.find(nameHash);
    return it == m_ByHash.end() ? NONE : it->second;
}

void SpriteAtlas::SetBorder(SpriteId id, Vector4 border) {
    if (id < m_Sprites.size())
        m_Sprites[id].border = glm::max(border, Vector4(0.0f));
}

void SpriteAtlas::Place(int width, int height, int& page, int& x, int& y) {
    // A picture too large for a normal page gets one of exactly its size, marked single so that no
    // later sprite is tried there.
    if (width > MAX_PAGE_SIZE || height > MAX_PAGE_SIZE) {
        Page single;
        single.single = true;
        single.image.Resize(width, height);
        single.size = {width, height};
        single.packer.Reset(width, height);
        single.packer.Pack(width, height, x, y);
        m_Pages.push_back(std::move(single));
        page = PageCount() - 1;
        return;
    }
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        Page& candidate = m_Pages[i];
        // Released pages have no pixel buffer left to copy into.
        if (candidate.single || candidate.released)
            continue;
        // Packs, grows and retries until the sprite fits or the page is at full size on both
        // sides, so an earlier page is used up before the next is tried.
        for (;;) {
            if (candidate.packer.Pack(width, height, x, y)) {
                page = static_cast<int>(i);
                return;
            }
            if (candidate.image.Width() >= MAX_PAGE_SIZE && candidate.image.Height() >= MAX_PAGE_SIZE)
                break;
            GrowPage(candidate);
        }
    }
    Page fresh;
    // A padded size of 600 starts a 1024 page; anything up to 512 starts at 512.
    int size = std::max(FIRST_PAGE_SIZE, NextPowerOfTwo(std::max(width, height)));
    fresh.image.Resize(size, size);
    fresh.size = {size, size};
    fresh.packer.Reset(size, size);
    fresh.packer.Pack(width, height, x, y);
    m_Pages.push_back(std::move(fresh));
    page = PageCount() - 1;
}

// A full page grows by a few rows at a time up to a square, then to twice the width: the shipped
// sprites fill 1024 x 704 where a square page would be 1024 x 1024 (1.8 MB more with its levels).
void SpriteAtlas::GrowPage(Page& page) {
    const int width = page.image.Width(), height = page.image.Height();
    // A 512 x 512 page becomes 1024 x 512, then gains 64 rows at a time until it is square again.
    const int grownWidth = height < width || width >= MAX_PAGE_SIZE ? width : width * 2;
    const int grownHeight =
        grownWidth > width ? height : std::min(height + std::max(64, width / 16), MAX_PAGE_SIZE);
    PixelImage grown(grownWidth, grownHeight);
    // Rows are copied one by one because a wider page has a longer row stride. Pixel positions do
    // not move, so rectangles already handed out stay valid.
    for (int row = 0; row < height; ++row)
        std::memcpy(grown.Pixel(0, row), page.image.Pixel(0, row), static_cast<size_t>(width) * 4);
    page.image = std::move(grown);
    page.size = {grownWidth, grownHeight};
    page.packer.Grow(grownWidth, grownHeight);
    ++page.version;
}

void SpriteAtlas::ReleasePixels() {
    for (Page& page : m_Pages) {
        // Only the pixels go; `size` still holds the page's dimensions.
        page.image = PixelImage();
        page.released = true;
    }
}

// Copies the picture with its edge pixels repeated into the padding around it.
void SpriteAtlas::Blit(Page& page, const PixelImage& image, int x, int y) {
    const int w = image.Width(), h = image.Height();
    for (int row = -PADDING; row < h + PADDING; ++row) {
        // Clamping repeats the border: row -1 reads row 0, and row h reads h - 1. Filtering at a
        // sprite's edge then meets its own colours instead of a neighbour's.
        int sy = std::clamp(row, 0, h - 1);
        for (int col = -PADDING; col < w + PADDING; ++col) {
            int sx = std::clamp(col, 0, w - 1);
            std::memcpy(page.image.Pixel(x + PADDING + col, y + PADDING + row), image.Pixel(sx, sy), 4);
        }
    }
    ++page.version;
}

} // namespace Engine
