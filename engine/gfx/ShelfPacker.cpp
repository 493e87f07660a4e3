#include "engine/gfx/ShelfPacker.h"

namespace Engine {

void ShelfPacker::Reset(int width, int height) {
    m_Width = width;
    m_Height = height;
    m_Top = 0;
    m_Shelves.clear();
}

void ShelfPacker::Grow(int width, int height) {
    if (width > m_Width)
        m_Width = width;
    if (height > m_Height)
        m_Height = height;
}

bool ShelfPacker::Pack(int width, int height, int& x, int& y) {
    if (width <= 0 || height <= 0 || width > m_Width || height > m_Height)
        return false;
    // The tightest shelf that fits; a new shelf when the fitting ones would waste a third of
    // their height; any fitting shelf when no new one fits.
    Shelf* best = nullptr;
    for (Shelf& shelf : m_Shelves) {
        if (shelf.height < height || shelf.used + width > m_Width)
            continue;
        if (best == nullptr || shelf.height < best->height)
            best = &shelf;
    }
    bool wasteful = best != nullptr && height * 3 < best->height * 2;
    if (best == nullptr || (wasteful && m_Top + height <= m_Height)) {
        if (m_Top + height > m_Height)
            return false;
        m_Shelves.push_back({m_Top, height, 0});
        m_Top += height;
        best = &m_Shelves.back();
    }
    x = best->used;
    y = best->y;
    best->used += width;
    return true;
}

} // namespace Engine
