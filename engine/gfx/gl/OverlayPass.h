#pragma once
// The overlay on GL: the frame's world sprites and text, screen UI and fade, built into quads by
// the OverlayBuilder, streamed into one buffer and drawn batch by batch over a fixed index
// pattern of two triangles per quad.
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/gl/OverlayBuilder.h"

namespace Engine {

class ProgramCache;
class TextureCache;
struct RenderStats;

class OverlayPass {
public:
    // Needs a current GL context. False when the program does not build.
    bool Create(const ProgramCache& programs);
    void Destroy();

    // Builds the frame's quads at the viewport's size in pixels and uploads them; the quad count.
    int Prepare(const RenderFrame& frame, Vector2 viewport);
    // The quads in the world, pulled a touch towards the camera so they win over the surfaces
    // they lie on; depth tested, as the caller set it.
    void DrawWorld(const Matrix4& viewProjection, TextureCache& textures, RenderStats& stats);
    // The screen's quads, in pixels with the origin at the bottom left.
    void DrawScreen(Vector2Int size, TextureCache& textures, RenderStats& stats);

private:
    void Draw(bool world, const Matrix4& matrix, TextureCache& textures, RenderStats& stats);

    unsigned m_Program = 0;
    int m_MatrixUniform = -1;
    unsigned m_Vao = 0, m_Buffer = 0, m_IndexBuffer = 0;
    size_t m_Capacity = 0;
    int m_IndexCapacity = 0; // in quads
    OverlayBuilder m_Builder;
    bool m_WarnedGlyphs = false;
};

} // namespace Engine
