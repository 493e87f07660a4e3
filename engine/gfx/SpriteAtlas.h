#pragma once
// Every sprite picture packed into a few large pages, premultiplied by alpha, so the renderer can
// draw many sprites from one texture. Sprites are named by their file's stem. CPU only: the GL
// renderer uploads a page when its version changes.
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/ShelfPacker.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

using SpriteId = uint32_t;

struct Sprite {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0; // pixels in the page, rows top to bottom
    Vector4 border{0.0f};                    // 9-slice insets in pixels: left, bottom, right, top
};

class SpriteAtlas {
public:
    static constexpr SpriteId WHITE = 0;    // 4x4 opaque white, for flat colour
    static constexpr SpriteId SOFT_DOT = 1; // white disc fading out to its rim, for particles
    static constexpr SpriteId NONE = 0xFFFFFFFFu;
    static constexpr int MAX_PAGE_SIZE = 2048;
    static constexpr int PADDING = 2; // edge pixels repeated around each sprite against bleeding

    SpriteAtlas();

    // Adds (or replaces) a sprite. The picture is premultiplied here.
    SpriteId Add(std::string_view name, PixelImage image);
    // Loads a PNG and names it by its stem; NONE with an error line when it cannot be read.
    SpriteId LoadPng(const std::string& path);

    SpriteId Find(std::string_view name) const;
    SpriteId FindByHash(uint32_t nameHash) const;
    // The sprite for an id; an unknown id gives WHITE's.
    const Sprite& Get(SpriteId id) const { return id < m_Sprites.size() ? m_Sprites[id] : m_Sprites[WHITE]; }
    void SetBorder(SpriteId id, Vector4 border);
    size_t Count() const { return m_Sprites.size(); }

    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    // A page's pixels; empty once ReleasePixels has let them go.
    const PixelImage& PageImage(int page) const { return m_Pages[static_cast<size_t>(page)].image; }
    // A page's size in pixels, also after its pixels are released.
    Vector2Int PageSize(int page) const { return m_Pages[static_cast<size_t>(page)].size; }
    // Lets go of every page's pixels, once the renderer holds them (a 1024 page is 4 MB). The
    // sprites keep their places; a sprite added afterwards goes on a page of its own.
    void ReleasePixels();
    uint64_t PageVersion(int page) const { return m_Pages[static_cast<size_t>(page)].version; }
    uint32_t Serial() const { return m_Serial; }

private:
    struct Page {
        PixelImage image;
        ShelfPacker packer;
        uint64_t version = 1;
        Vector2Int size{0, 0};
        bool single = false;   // one sprite too big to share a page
        bool released = false; // the pixels are let go: nothing more goes on it
    };
    void Place(int width, int height, int& page, int& x, int& y);
    void GrowPage(Page& page);
    void Blit(Page& page, const PixelImage& image, int x, int y);

    std::vector<Sprite> m_Sprites;
    std::vector<Page> m_Pages;
    std::unordered_map<uint32_t, SpriteId> m_ByHash;
    uint32_t m_Serial = 0;
};

} // namespace Engine
