#pragma once
// Small GL helpers the renderer's parts share; included by this module's .cpp files only.
#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>

namespace Engine::GLUtil {

inline const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

inline void SetTextureParameters(GLint minFilter, GLint magFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Grows a streaming buffer when needed, otherwise orphans it so the driver need not wait for the
// previous frame's draws, then writes the data.
inline void Stream(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity)
        capacity = std::max(bytes + bytes / 2, static_cast<size_t>(4096));
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace Engine::GLUtil
