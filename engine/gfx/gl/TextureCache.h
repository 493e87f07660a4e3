#pragma once
// The textures the overlay and the particles read: the pages of the frame's sprite atlas and the
// glyph atlases of its fonts, each uploaded again only when its version changes, and a white and
// a blank glyph texture for quads that have none.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

class GlyphAtlas;
class SpriteAtlas;

class TextureCache {
public:
    // Needs a current GL context. textureStorage: glTexStorage2D makes a texture's levels at once.
    void Create(bool textureStorage);
    void Destroy();

    // Uploads the pages of the atlas that are new or changed; an atlas of another serial replaces
    // every page. Nothing for a null atlas.
    void Sync(const SpriteAtlas* atlas);
    // Whether every page of the atlas, as it is now, has been uploaded (its pixels may then go).
    bool Holds(const SpriteAtlas& atlas) const;
    // A page's texture; white for a page that is not uploaded.
    unsigned SpritePage(int page) const;
    unsigned Glyphs(const GlyphAtlas& atlas);
    unsigned BlankGlyphs() const { return m_BlankGlyphs; }

private:
    struct Cached {
        unsigned id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    void UploadMipmaps(const uint8_t* pixels, int width, int height) const;

    bool m_TextureStorage = false;
    unsigned m_White = 0, m_BlankGlyphs = 0;
    uint32_t m_SpriteSerial = 0;
    std::vector<Cached> m_SpritePages;
    std::unordered_map<uint32_t, Cached> m_GlyphTextures;
};

} // namespace Engine
