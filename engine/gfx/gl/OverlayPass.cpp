/*
 * Draws the frame's overlay quads from one vertex buffer that is refilled each frame. Prepare has
 * the builder make quads and batches and uploads the vertices; DrawWorld and DrawScreen then each
 * walk the same batch list and draw their own half of it, so Prepare must come first in a frame.
 * The index buffer depends only on the number of quads, so it is rebuilt just when a frame needs
 * more than it holds.
 */
#include "engine/gfx/gl/OverlayPass.h"

#include "engine/core/Log.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/GLUtil.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/Shaders.h"
#include "engine/gfx/gl/TextureCache.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace Engine {

using GLUtil::Offset;

bool OverlayPass::Create(const ProgramCache& programs) {
    m_Program = programs.Build("overlay", Shaders::OVERLAY_VERTEX, Shaders::OVERLAY_FRAGMENT);
    if (m_Program == 0)
        return false;
    m_MatrixUniform = glGetUniformLocation(m_Program, "u_Matrix");
    glUseProgram(m_Program);
    // Sampler units are program state, so setting them once is enough. Units 0 and 1 must agree
    // with the units Draw binds the sprite page and the glyph atlas to.
    glUniform1i(glGetUniformLocation(m_Program, "u_Sprite"), 0);
    glUniform1i(glGetUniformLocation(m_Program, "u_Glyphs"), 1);
    glUseProgram(0);

    // Vertices streamed per frame, indices made once for as many quads as were needed yet.
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Buffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    // The pointers refer to m_Buffer by name, so they stay valid when Prepare gives that buffer
    // new storage. The two colours are bytes scaled to 0..1; a change to OverlayVertex has to be
    // matched here and in the shader's inputs.
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, texCoord)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(OverlayVertex, outlineColor)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, clip)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, params)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBindVertexArray(0);
    return true;
}

void OverlayPass::Destroy() {
    if (m_Program != 0)
        glDeleteProgram(m_Program);
    for (unsigned* buffer : {&m_Buffer, &m_IndexBuffer})
        if (*buffer != 0)
            glDeleteBuffers(1, buffer);
    if (m_Vao != 0)
        glDeleteVertexArrays(1, &m_Vao);
    // Zeroed names make a second Destroy harmless, also after a Create that failed early.
    m_Program = m_Buffer = m_IndexBuffer = m_Vao = 0;
    m_Capacity = 0;
    // A new index buffer starts without storage; a capacity kept from the old one would make
    // Prepare skip filling it.
    m_IndexCapacity = 0;
}

int OverlayPass::Prepare(const RenderFrame& frame, Vector2 viewport) {
    m_Builder.Build(frame, viewport);
    if (m_Builder.MissingGlyphCount() > 0 && !m_WarnedGlyphs) {
        Log::Warning("GLRenderer: {} glyphs do not fit their font atlas even after clearing it; not drawn",
                     m_Builder.MissingGlyphCount());
        // Never reset, so the warning appears once for the life of this object rather than every
        // frame.
        m_WarnedGlyphs = true;
    }
    const int quads = m_Builder.QuadCount();
    if (quads == 0)
        return 0;
    // Must be bound before the index upload below, because GL_ELEMENT_ARRAY_BUFFER means the
    // buffer recorded in the bound vertex array; with another one bound, that mesh's indices would
    // be overwritten.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    GLUtil::Stream(GL_ARRAY_BUFFER, m_Capacity, m_Builder.Vertices().data(),
                   m_Builder.Vertices().size() * sizeof(OverlayVertex));
    if (quads > m_IndexCapacity) {
        // Doubling keeps a slowly growing overlay from rebuilding this each frame: 300 quads make
        // room for 1024, 700 for 1400, which is 8400 indices.
        int capacity = std::max(quads * 2, 1024);
        std::vector<uint32_t> indices(static_cast<size_t>(capacity) * 6);
        for (int q = 0; q < capacity; ++q) {
            const uint32_t v = static_cast<uint32_t>(q) * 4;
            // Quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11: two triangles sharing
            // the diagonal from bottom left to top right, given the builder's corner order.
            const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, indices.begin() + q * 6);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        m_IndexCapacity = capacity;
    }
    return quads;
}

void OverlayPass::DrawWorld(const Matrix4& viewProjection, TextureCache& textures, RenderStats& stats) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values lower the depth. The first scales with the polygon's slope, so quads seen at
    // a steep angle are moved further; the second is a constant step. The offset is switched off
    // afterwards so later passes keep their true depth.
    glPolygonOffset(-1.0f, -2.0f);
    Draw(true, viewProjection, textures, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void OverlayPass::DrawScreen(Vector2Int size, TextureCache& textures, RenderStats& stats) {
    // Both sides of the size must be above zero, as ortho divides by them. At 1280 by 720, pixel
    // (640, 360) lands in the middle of clip space.
    const Matrix4 pixels = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
    Draw(false, pixels, textures, stats);
}

void OverlayPass::Draw(bool world, const Matrix4& matrix, TextureCache& textures, RenderStats& stats) {
    bool any = false;
    for (const OverlayBatch& batch : m_Builder.Batches()) {
        if (batch.world != world)
            continue;
        // State is set at the first matching batch only, so a frame with nothing for this half
        // changes no GL state here.
        if (!any) {
            glUseProgram(m_Program);
            glUniformMatrix4fv(m_MatrixUniform, 1, GL_FALSE, glm::value_ptr(matrix));
            glBindVertexArray(m_Vao);
            any = true;
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D,
                      batch.glyphs != nullptr ? textures.Glyphs(*batch.glyphs) : textures.BlankGlyphs());
        glActiveTexture(GL_TEXTURE0);
        // Unit 0 is handled last, which leaves it the active unit after the loop.
        glBindTexture(GL_TEXTURE_2D, textures.SpritePage(batch.spritePage));
        // The offset is in bytes into the index buffer: firstQuad 3 skips 18 indices, or 72 bytes.
        glDrawElements(GL_TRIANGLES, batch.quadCount * 6, GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
}

} // namespace Engine
