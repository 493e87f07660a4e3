/*
 * Keeps GL textures in step with the atlases that live in main memory. Sync uploads the sprite
 * pages whose version has changed, with their smaller levels from UploadMipmaps, and Glyphs does
 * the same for one glyph atlas when asked for its texture. An atlas is told apart by its serial
 * and its contents by a version, both remembered beside the texture's id. Create comes first, as
 * it makes the white texture that SpritePage falls back to and sets how storage is allocated.
 * Uploads bind to the active texture unit and leave the texture bound.
 */
#include "engine/gfx/gl/TextureCache.h"

#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLUtil.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace Engine {

using GLUtil::SetTextureParameters;

void TextureCache::Create(bool textureStorage) {
    m_TextureStorage = textureStorage;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetTextureParameters(GL_NEAREST, GL_NEAREST);
    const uint8_t blank = 0;
    // One-byte pixels need rows without padding. The setting stays in the context, so the later
    // uploads set their own alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_BlankGlyphs);
    glBindTexture(GL_TEXTURE_2D, m_BlankGlyphs);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    SetTextureParameters(GL_NEAREST, GL_NEAREST);
}

void TextureCache::Destroy() {
    // A page that was not uploaded has id 0, which glDeleteTextures ignores.
    for (Cached& page : m_SpritePages)
        glDeleteTextures(1, &page.id);
    m_SpritePages.clear();
    m_SpriteSerial = 0;
    for (auto& [serial, texture] : m_GlyphTextures)
        glDeleteTextures(1, &texture.id);
    m_GlyphTextures.clear();
    for (unsigned* texture : {&m_White, &m_BlankGlyphs})
        if (*texture != 0)
            glDeleteTextures(1, texture);
    m_White = m_BlankGlyphs = 0;
}

// Without an atlas the pages already held are kept.
void TextureCache::Sync(const SpriteAtlas* atlas) {
    if (atlas == nullptr)
        return;
    // Another atlas numbers its versions for itself, so an equal version would prove nothing: all
    // pages go and are uploaded anew.
    if (atlas->Serial() != m_SpriteSerial) {
        for (Cached& page : m_SpritePages)
            glDeleteTextures(1, &page.id);
        m_SpritePages.clear();
        m_SpriteSerial = atlas->Serial();
    }
    m_SpritePages.resize(static_cast<size_t>(atlas->PageCount()));
    for (int i = 0; i < atlas->PageCount(); ++i) {
        Cached& page = m_SpritePages[static_cast<size_t>(i)];
        if (page.id != 0 && page.version == atlas->PageVersion(i))
            continue;
        const PixelImage& image = atlas->PageImage(i);
        if (image.Empty())
            continue; // let go before this renderer took it: drawn white
        // The texture's storage holds every level, made once for its size: set level by level,
        // a software GL would make a one-level texture first and copy it into a full one.
        if (page.id != 0 && (page.width != image.Width() || page.height != image.Height())) {
            // Storage made by glTexStorage2D cannot change its size, so a resized page needs a new
            // texture.
            glDeleteTextures(1, &page.id);
            page.id = 0;
        }
        const bool fresh = page.id == 0;
        if (fresh)
            glGenTextures(1, &page.id);
        glBindTexture(GL_TEXTURE_2D, page.id);
        // Rows of four-byte pixels are a multiple of 4 long at any width. UploadMipmaps relies on
        // this setting too.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (fresh && m_TextureStorage) {
            int levels = 1;
            // Counts the levels down to 1x1: a 1024x512 page gets 11, for the longer sides 1024,
            // 512 and so on to 1. UploadMipmaps must make exactly as many, since this storage
            // cannot grow.
            while ((std::max(image.Width(), image.Height()) >> levels) > 0)
                ++levels;
            glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, image.Width(), image.Height());
        }
        if (m_TextureStorage)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            image.Pixels());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.Pixels());
        UploadMipmaps(image.Pixels(), image.Width(), image.Height());
        SetTextureParameters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        // Noted after the upload, so that the next Sync passes over the page until the atlas
        // changes it.
        page.version = atlas->PageVersion(i);
        page.width = image.Width();
        page.height = image.Height();
    }
}

// The smaller levels of the bound texture, each the 2x2 average of the one above (the pages are
// premultiplied, so a plain average is right). Made here rather than by glGenerateMipmap, which a
// software GL runs as a slow first-use blit.
void TextureCache::UploadMipmaps(const uint8_t* pixels, int width, int height) const {
    const uint8_t* source = pixels;
    int level = 0;
    // Two levels at a time: the one being read and the one being made (freed after the upload).
    std::vector<uint8_t> scratch[2];
    while (width > 1 || height > 1) {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        // The two buffers take turns: level 1 is made in scratch[1] from the caller's pixels,
        // level 2 in scratch[0] from scratch[1], and so on, so no level is written over the one it
        // is read from.
        std::vector<uint8_t>& out = scratch[(level + 1) % 2];
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            // The clamp is for a side that is already 1: in a 4x1 level both rows are row 0, so
            // each pixel counts twice and the average stays right.
            const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
                const uint8_t* a = source + (static_cast<size_t>(y0) * width + x0) * 4;
                const uint8_t* b = source + (static_cast<size_t>(y0) * width + x1) * 4;
                const uint8_t* c = source + (static_cast<size_t>(y1) * width + x0) * 4;
                const uint8_t* d = source + (static_cast<size_t>(y1) * width + x1) * 4;
                uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
                // The 2 rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives 11. The
                // sum is an int, so four times 255 does not overflow and comes out as 255.
                for (int k = 0; k < 4; ++k)
                    o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        ++level;
        if (m_TextureStorage)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        else
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        source = out.data();
        width = w;
        height = h;
    }
    // Tells GL that the chain ends here; with the default limit, a texture sampled with mipmaps
    // could count as incomplete if levels were missing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

// Compares without uploading: true when a Sync with this atlas would find nothing to do. A page
// passed over for its empty image makes it false while it has no texture.
bool TextureCache::Holds(const SpriteAtlas& atlas) const {
    if (atlas.Serial() != m_SpriteSerial || m_SpritePages.size() != static_cast<size_t>(atlas.PageCount()))
        return false;
    for (int i = 0; i < atlas.PageCount(); ++i) {
        const Cached& page = m_SpritePages[static_cast<size_t>(i)];
        if (page.id == 0 || page.version != atlas.PageVersion(i))
            return false;
    }
    return true;
}

// Any page number may be asked for: -1, one past the end or a page not uploaded yet all give the
// white texture.
unsigned TextureCache::SpritePage(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= m_SpritePages.size() ||
        m_SpritePages[static_cast<size_t>(page)].id == 0)
        return m_White;
    return m_SpritePages[static_cast<size_t>(page)].id;
}

unsigned TextureCache::Glyphs(const GlyphAtlas& atlas) {
    // Looking up an unknown serial adds an entry, so several glyph atlases keep a texture side by
    // side until Destroy.
    Cached& texture = m_GlyphTextures[atlas.Serial()];
    if (texture.id != 0 && texture.version == atlas.Version())
        return texture.id;
    if (texture.id == 0)
        glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Glyph pixels are one byte each. With an alignment of 4, an atlas 510 wide would be read as
    // rows of 512 bytes, and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs new storage; otherwise the pixels are replaced in place and the filtering
    // set earlier still holds.
    if (texture.width != atlas.Width() || texture.height != atlas.Height()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels());
        SetTextureParameters(GL_LINEAR, GL_LINEAR);
        texture.width = atlas.Width();
        texture.height = atlas.Height();
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.Width(), atlas.Height(), GL_RED, GL_UNSIGNED_BYTE,
                        atlas.Pixels());
    }
    texture.version = atlas.Version();
    return texture.id;
}

} // namespace Engine
