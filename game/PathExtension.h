#pragma once
// File path text.
#include <string>
#include <string_view>

class PathExtension {
public:
    // The path with every occurrence of its extension (from the last dot of the file name, the
    // dot included) removed: "a/b.png" -> "a/b". Unchanged without an extension, and when the
    // file name ends with its dot.
    static std::string GetPathWithOutExtension(std::string_view path);
};
