// The rich-text parser of text layout (<color>, <size>, <sprite>). The first bytes choose the
// layout settings, the rest is the text.
#include "FuzzSupport.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/TextLayout.h"
#include "engine/render/FontLibrary.h"

#include <memory>

namespace {
std::unique_ptr<Engine::Font> s_Font;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    s_Font = std::make_unique<Engine::Font>();
    if (!Engine::FontLibrary::LoadDefault(*s_Font))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::TextSettings settings;
    if (size >= 2) {
        settings.wrapWidth = static_cast<float>(data[0] & 0x7f) * 8.0f;
        settings.alignment = static_cast<Engine::TextAlignment>((data[1] & 0x3) % 3);
        settings.richText = (data[1] & 0x4) == 0;
        settings.size = 8.0f + static_cast<float>(data[1] >> 3);
        data += 2;
        size -= 2;
    }
    Engine::TextLayout layout;
    layout.Build(*s_Font, std::string_view(reinterpret_cast<const char*>(data), size), settings);
    return 0;
}
