#include "PathExtension.h"

std::string PathExtension::GetPathWithOutExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot + 1 == path.size())
        return std::string(path);
    const std::string extension(path.substr(dot));
    std::string out(path);
    for (size_t at = out.find(extension); at != std::string::npos; at = out.find(extension, at))
        out.erase(at, extension.size());
    return out;
}
