#pragma once
// A digit drawn by an interface image: m_Sprites[n] is the picture of digit n.
#include "Common/UI/IDigitImage.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace Common::UI {

class DigitImage : public Engine::Component, public IDigitImage {
    ENGINE_COMPONENT(DigitImage)
public:
    void SetNumber(int number) override;

protected:
    // Without an authored image, the image on the digit's own object draws it.
    void Awake() override;

private:
    Engine::Ref<Engine::UI::Image> m_Image;
    std::vector<std::string> m_Sprites;
};

} // namespace Common::UI
