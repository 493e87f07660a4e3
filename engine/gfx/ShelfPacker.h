#pragma once
// Places rectangles into a bin in rows ("shelves"); the bin may grow and keeps what it placed.
#include <vector>

namespace Engine {

class ShelfPacker {
public:
    void Reset(int width, int height);
    // Makes the bin larger; every rectangle already placed stays where it is.
    void Grow(int width, int height);
    // Finds room for a width x height rectangle; false when the bin has none.
    bool Pack(int width, int height, int& x, int& y);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };
    int m_Width = 0;
    int m_Height = 0;
    int m_Top = 0;
    std::vector<Shelf> m_Shelves;
};

} // namespace Engine
