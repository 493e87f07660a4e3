#pragma once
// Copies of textures whose pixels can be read.
#include "engine/gfx/Texture.h"

#include <memory>

class TextureExtension {
public:
    // A new 24-bit RGB texture of the same size without mipmaps, holding the source drawn through
    // a render target with a 32-bit depth buffer and read back on the processor side. The pixels
    // are not uploaded again, and no render target is current afterwards.
    static std::shared_ptr<Engine::Texture> Copy(const Engine::Texture& texture);
};
