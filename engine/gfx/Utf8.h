#pragma once
// UTF-8 to code points and back. Broken sequences decode as U+FFFD, one byte at a time.
#include <string>
#include <string_view>

namespace Engine::Utf8 {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point starting at text[index] and moves index past it.
char32_t Next(std::string_view text, size_t& index);
void Append(std::string& out, char32_t codePoint);
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);

} // namespace Engine::Utf8
