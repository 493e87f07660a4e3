/*
 * Converts between UTF-8 bytes and code points one character at a time; Decode and Encode are
 * loops over Next and Append. Bad input becomes REPLACEMENT in both directions instead of stopping
 * the conversion.
 */
#include "engine/gfx/Utf8.h"

namespace Engine::Utf8 {

// The index must be inside the text. Every path advances it by at least one byte, so callers'
// loops end; after an error it moves by exactly one, so decoding resumes at the very next byte.
char32_t Next(std::string_view text, size_t& index) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int extra = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++index;
        return REPLACEMENT;
    }
    for (int i = 1; i <= extra; ++i) {
        if (index + i >= text.size() || (byte(index + i) & 0xC0) != 0x80) {
            ++index;
            return REPLACEMENT;
        }
        // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (byte(index + i) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past Unicode are not characters.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++index;
        return REPLACEMENT;
    }
    index += static_cast<size_t>(extra) + 1;
    return codePoint;
}

void Append(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so the output never encodes a surrogate.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = REPLACEMENT;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this is enough for the whole result.
    out.reserve(text.size());
    size_t index = 0;
    while (index < text.size())
        out.push_back(Next(text, index));
    return out;
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints)
        Append(out, c);
    return out;
}

} // namespace Engine::Utf8
