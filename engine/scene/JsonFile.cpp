#include "engine/scene/JsonFile.h"

#include "engine/core/Log.h"

namespace Engine {

bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("{}: not valid JSON at byte {}: {}", file, e.byte, e.what());
        return false;
    }
}

} // namespace Engine
