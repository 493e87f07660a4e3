#pragma once
// File path text.
#include <string>
#include <string_view>

class PathExtension {
public:
    // The path without its final extension (from the last dot of the file name, the dot included):
    // "a/b.png" -> "a/b", "x.png/b.png" -> "x.png/b". Unchanged without an extension, and when the
    // file name ends with its dot.
    static std::string GetPathWithOutExtension(std::string_view path);
};
