/*
 * Cuts the path at its last dot, provided that dot follows the last slash and has text after it.
 */
#include "PathExtension.h"

std::string PathExtension::GetPathWithOutExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // In "a.b/c" the dot comes before the slash, so it belongs to a folder name.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot + 1 == path.size())
        return std::string(path);
    return std::string(path.substr(0, dot));
}
