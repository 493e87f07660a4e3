/*
 * Gives each frame a framebuffer of its size to be drawn into and brings the finished picture to
 * the window. Fit comes first and calls Make when the size has changed; the frame is then drawn
 * into SceneFramebuffer, and Resolve takes one of three ways that Make settled: nothing to do, a
 * triangle that samples the multisampled texture, or blits. m_SceneFramebuffer,
 * m_SceneColorIsTexture and m_ResolveFramebuffer record that choice, and DestroyTargets clears
 * them together. The methods that touch GL need the context current.
 */
#include "engine/gfx/gl/RenderTargets.h"

#include "engine/core/Log.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/Shaders.h"

#include <epoxy/gl.h>

namespace Engine {

// Makes no GL calls: the targets and the resolve program come with the first Fit that needs them.
void RenderTargets::Create(const ProgramCache& programs, int samples) {
    m_Programs = &programs;
    m_Samples = samples;
}

void RenderTargets::Destroy() {
    DestroyTargets();
    if (m_ResolveProgram != 0)
        glDeleteProgram(m_ResolveProgram);
    m_ResolveProgram = 0;
    m_ResolveProgramSamples = 0;
}

// DestroyTargets sets m_Size to zero, so the next Fit makes new targets even at an unchanged size.
// The failed size is forgotten because it may work with another sample count.
void RenderTargets::SetSamples(int samples) {
    m_Samples = samples;
    DestroyTargets(); // remade at the next frame's size with the new sample count
    m_FailedSize = {0, 0};
}

bool RenderTargets::Fit(Vector2Int size) {
    if (size == m_Size)
        return true;
    // The failed size is compared first, so a size that cannot be made costs one attempt and one
    // error line rather than one a frame. Just the latest failure is remembered.
    if (size == m_FailedSize || !Make(size)) {
        m_FailedSize = size;
        return false;
    }
    return true;
}

bool RenderTargets::Make(Vector2Int size) {
    DestroyTargets();
    // The second pass is for the fallback: when a multisampled target fails, m_Samples drops to 0
    // and the same size is tried again, now possibly in the window's own framebuffer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // m_SceneFramebuffer stays 0 here, which is how Resolve and DrawnFramebuffer know that the
        // frame went straight into the window.
        if (m_Samples == 0 && DefaultFramebufferHasDepth()) {
            m_Size = size; // the window's own buffers are the target
            return true;
        }
        glGenFramebuffers(1, &m_SceneFramebuffer);
        glGenRenderbuffers(1, &m_SceneDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFramebuffer);
        // A multisampled picture is averaged into the window by a program of ours: a resolving blit
        // makes a software GL build a shader of its own at the first frame, and needs a copy after.
        m_SceneColorIsTexture = m_Samples > 0 && EnsureResolveProgram();
        if (m_SceneColorIsTexture) {
            glGenTextures(1, &m_SceneColor);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_SceneColor);
            // The last argument asks for fixed sample locations. A framebuffer that mixes textures
            // and renderbuffers, as this one does with its depth, is incomplete without them.
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, m_Samples, GL_RGBA8, size.x, size.y, GL_TRUE);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                                   m_SceneColor, 0);
        } else {
            glGenRenderbuffers(1, &m_SceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, m_SceneColor);
            // With 0 samples this makes ordinary single-sampled storage, so the one call serves
            // both cases.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_RGBA8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_SceneColor);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_SceneDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The renderbuffer way needs a single-sampled stop between the scene and the window, with
        // the same size and colour format as the scene so that the multisampled blit is allowed.
        if (complete && m_Samples > 0 && !m_SceneColorIsTexture) {
            glGenFramebuffers(1, &m_ResolveFramebuffer);
            glGenRenderbuffers(1, &m_ResolveColor);
            glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFramebuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, m_ResolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ResolveColor);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (complete) {
            m_Size = size;
            return true;
        }
        // Frees whatever the failed attempt had made before the next one generates new names.
        DestroyTargets();
        // Without samples there is nothing simpler to fall back to.
        if (m_Samples == 0)
            break;
        Log::Warning("GLRenderer: {}x multisampled framebuffer unavailable; drawing without", m_Samples);
        // The lower count stays for later sizes too, and Samples() reports it, until SetSamples or
        // Create gives another.
        m_Samples = 0;
    }
    Log::Error("GLRenderer: cannot make a {}x{} framebuffer", size.x, size.y);
    return false;
}

bool RenderTargets::EnsureResolveProgram() {
    if (m_Programs == nullptr || m_Programs->IsOpenGLES())
        return false; // GLSL ES 3.00 cannot read a multisampled texture
    // The sample count is compiled in as SAMPLES, so a program serves one count: going from 4 to 8
    // samples builds a new one, while a mere change of window size keeps it.
    if (m_ResolveProgram != 0 && m_ResolveProgramSamples == m_Samples)
        return true;
    if (m_ResolveProgram != 0)
        glDeleteProgram(m_ResolveProgram);
    m_ResolveProgram = m_Programs->Build("resolve", Shaders::BACKGROUND_VERTEX, Shaders::RESOLVE_FRAGMENT,
                                         fmt::format("#define SAMPLES {}\n", m_Samples));
    // After a failed build the count is 0 as well, and Make takes the renderbuffer way instead.
    m_ResolveProgramSamples = m_ResolveProgram != 0 ? m_Samples : 0;
    if (m_ResolveProgram == 0)
        return false;
    glUseProgram(m_ResolveProgram);
    // Unit 3 must match the GL_TEXTURE3 that Resolve binds the scene to. The program keeps the
    // value, so setting it once is enough.
    glUniform1i(glGetUniformLocation(m_ResolveProgram, "u_Scene"), 3);
    glUseProgram(0);
    return true;
}

// Leaves the window's framebuffer bound; Make binds its own afterwards.
bool RenderTargets::DefaultFramebufferHasDepth() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &bits);
    return bits >= 16; // stays 0 when the query fails
}

// The resolve program is left alone, since it depends on the sample count and not on the size.
void RenderTargets::DestroyTargets() {
    const GLuint framebuffers[] = {m_SceneFramebuffer, m_ResolveFramebuffer};
    for (GLuint fb : framebuffers)
        if (fb != 0)
            glDeleteFramebuffers(1, &fb);
    if (m_SceneColorIsTexture && m_SceneColor != 0)
        glDeleteTextures(1, &m_SceneColor);
    // m_SceneColor is a texture name or a renderbuffer name, and the two are numbered apart. A
    // texture's name is replaced by 0 here, or an unrelated renderbuffer with the same number
    // could be deleted.
    const GLuint renderbuffers[] = {m_SceneColorIsTexture ? 0u : m_SceneColor, m_SceneDepth, m_ResolveColor};
    for (GLuint rb : renderbuffers)
        if (rb != 0)
            glDeleteRenderbuffers(1, &rb);
    m_SceneColorIsTexture = false;
    m_SceneFramebuffer = m_ResolveFramebuffer = m_SceneColor = m_SceneDepth = m_ResolveColor = 0;
    m_Size = {0, 0};
}

// Every way out leaves the window's framebuffer bound. The triangle's way also leaves the depth
// test off and no program in its former place, so later drawing has to set both.
void RenderTargets::Resolve(unsigned emptyVao) const {
    if (m_SceneFramebuffer == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return; // drawn in the window already
    }
    const Vector2Int size = m_Size;
    if (m_SceneColorIsTexture) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(m_ResolveProgram);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_SceneColor);
        // The triangle has no vertex arrays, but a core profile still refuses to draw without a
        // vertex array object bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    // Resolve the multisampled picture, then show it.
    GLuint shown = m_SceneFramebuffer;
    if (m_Samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_SceneFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFramebuffer);
        // A blit from a multisampled framebuffer averages the samples, and must have equal source
        // and target rectangles.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        shown = m_ResolveFramebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// After the blits the single-sampled copy is the one to read; after the triangle the picture
// exists averaged in the window alone. Otherwise it is the scene framebuffer, which is 0 when the
// window was drawn into directly.
unsigned RenderTargets::DrawnFramebuffer() const {
    return m_ResolveFramebuffer != 0 ? m_ResolveFramebuffer : m_SceneColorIsTexture ? 0u : m_SceneFramebuffer;
}

} // namespace Engine
