#pragma once
// Where a frame is drawn and how it reaches the window. Without multisampling the frame goes
// straight into the window's framebuffer when that has a depth buffer. A multisampled frame is
// drawn into a texture that a program of ours averages into the window (the resolve); where that
// cannot be (OpenGL ES), into a renderbuffer that is blitted into a single-sampled target and
// copied from there.
#include "engine/gfx/RenderFrame.h"

namespace Engine {

class ProgramCache;

class RenderTargets {
public:
    // The programs the resolve program is built with; they must outlive this.
    void Create(const ProgramCache& programs, int samples);
    // Drops the targets and the resolve program.
    void Destroy();
    // A new sample count: the targets are remade at the next frame's size.
    void SetSamples(int samples);
    int Samples() const { return m_Samples; }

    // Makes the targets for a frame of this size when they are not made for it yet. False when
    // they cannot be (an error line; that size is not tried again). A multisampled target that
    // cannot be made falls back to none, with a warning.
    bool Fit(Vector2Int size);
    Vector2Int Size() const { return m_Size; }
    // The framebuffer the frame is drawn into; 0 for the window's own.
    unsigned SceneFramebuffer() const { return m_SceneFramebuffer; }
    // Shows the drawn frame in the window's framebuffer; `emptyVao` draws the resolve's triangle.
    void Resolve(unsigned emptyVao) const;
    // The framebuffer that holds the last frame's picture after Resolve (0: the window's).
    unsigned DrawnFramebuffer() const;

private:
    bool Make(Vector2Int size);
    void DestroyTargets();
    bool EnsureResolveProgram();
    bool DefaultFramebufferHasDepth() const;

    const ProgramCache* m_Programs = nullptr;
    int m_Samples = 0;
    // Averages the multisampled picture into the window; made with the first multisampled target,
    // for its sample count (0 where the context cannot).
    unsigned m_ResolveProgram = 0;
    int m_ResolveProgramSamples = 0;
    unsigned m_SceneFramebuffer = 0, m_SceneColor = 0, m_SceneDepth = 0;
    bool m_SceneColorIsTexture = false;
    unsigned m_ResolveFramebuffer = 0, m_ResolveColor = 0;
    Vector2Int m_Size{0, 0};
    Vector2Int m_FailedSize{0, 0}; // a size the framebuffer could not be made at; not retried
};

} // namespace Engine
