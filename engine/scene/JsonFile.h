#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

// Parses JSON text; on failure writes one error line with the file and the parser's byte position.
bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out);

} // namespace Engine
