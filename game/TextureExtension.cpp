/*
 * Draws the texture into a temporary render target and reads the pixels back from there, which is
 * why the target has to be active during the read.
 */
#include "TextureExtension.h"

#include "engine/gfx/RenderTexture.h"

std::shared_ptr<Engine::Texture> TextureExtension::Copy(const Engine::Texture& texture) {
    const int width = texture.Width(), height = texture.Height();
    auto copy = std::make_shared<Engine::Texture>(width, height, Engine::TextureFormat::RGB24, false);
    auto target = std::make_unique<Engine::RenderTexture>(width, height, 32);
    Engine::RenderTexture::Blit(texture, *target);
    Engine::RenderTexture::SetActive(target.get());
    copy->ReadPixels({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    // Deactivated before it is destroyed, so that no dead target stays current.
    Engine::RenderTexture::SetActive(nullptr);
    target.reset();
    return copy;
}
