#pragma once
// A number shown with one digit object per digit, the most significant first. The digits are
// children of one parent whose layout places them in sibling order; the first one is authored in
// the scene and cloned when a number needs more. Clones are kept and only deactivated. The image
// and the sprite-renderer displays differ only in TDigit, a digit component with SetNumber(int).
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Clone.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace Common::UI {

template <typename TDigit> class NumberDigitsDisplay : public Engine::Component {
public:
    // A negative number hides the display (its own object is deactivated).
    void SetNumber(int number);
    // The number with floatDigit digits after the decimal point: the digits of the number as it
    // prints, cut (not rounded) after floatDigit places and padded with zeros. The point object
    // moves to the sibling index equal to the count of integer digits.
    void SetNumber(float number, int floatDigit);
    // How many digits SetNumber(num) shows: 1 for 0; a negative number counts its magnitude.
    static int Digit(int num);

    // The digit objects in use, the authored one first.
    const std::vector<Engine::Ref<TDigit>>& DigitImages() const { return m_DigitImages; }

    static void RegisterFields(Engine::FieldList<NumberDigitsDisplay>& fields) {
        fields.Add("m_DigitImageBase", &NumberDigitsDisplay::m_DigitImageBase);
        fields.Add("m_Dot", &NumberDigitsDisplay::m_Dot);
    }

protected:
    void Awake() override;

private:
    // Clones the authored digit until count digits exist; false without an authored digit.
    bool EnsureDigitObjects(int count);
    // A clone of the authored digit's whole object, as it is now, under the same parent.
    TDigit* CloneBase(const TDigit& base) const;
    // Deactivates the digits from position count on, the last first.
    void DeactivateFrom(int count);
    void ShowDigit(int position, int digit);

    Engine::Ref<TDigit> m_DigitImageBase;
    Engine::Ref<Engine::Transform> m_Dot;
    std::vector<Engine::Ref<TDigit>> m_DigitImages;
};

template <typename TDigit> void NumberDigitsDisplay<TDigit>::Awake() {
    if (!m_DigitImageBase)
        Engine::Log::Error("{} on '{}': m_DigitImageBase is not set; no number is shown", TypeName(),
                           GetSceneObject()->Name());
    EnsureDigitObjects(1);
}

template <typename TDigit> int NumberDigitsDisplay<TDigit>::Digit(int num) {
    // In 64 bits, so that the magnitude of the lowest int fits.
    long long rest = std::llabs(static_cast<long long>(num));
    int count = 1;
    while (rest >= 10) {
        rest /= 10;
        ++count;
    }
    return count;
}

template <typename TDigit> void NumberDigitsDisplay<TDigit>::SetNumber(int number) {
    if (number < 0) {
        GetSceneObject()->SetActive(false);
        return;
    }
    const int count = Digit(number);
    if (!EnsureDigitObjects(count))
        return;
    DeactivateFrom(count);
    for (int i = count - 1; i >= 0; --i) {
        ShowDigit(i, number % 10);
        number /= 10;
    }
}

template <typename TDigit> void NumberDigitsDisplay<TDigit>::SetNumber(float number, int floatDigit) {
    if (!std::isfinite(number)) {
        Engine::Log::Error("{} on '{}': {} cannot be shown; the display is left as it was", TypeName(),
                           GetSceneObject()->Name(), number);
        return;
    }
    if (number < 0) {
        GetSceneObject()->SetActive(false);
        return;
    }
    if (number == 0.0f)
        number = 0.0f; // -0 would print a sign
    floatDigit = std::max(floatDigit, 0);
    // The shortest decimal text that reads back as the same float: 2.3f is "2.3", not 2.2999999.
    // The largest float has 39 integer digits, the smallest fraction 45 places.
    char text[64];
    const std::to_chars_result printed =
        std::to_chars(std::begin(text), std::end(text), number, std::chars_format::fixed);
    if (printed.ec != std::errc())
        return;
    const char* end = printed.ptr;
    const char* point = std::find(static_cast<const char*>(text), end, '.');
    const int integerDigits = static_cast<int>(point - text);
    const char* fraction = point == end ? end : point + 1;
    const int count = integerDigits + floatDigit;
    if (!EnsureDigitObjects(count))
        return;
    DeactivateFrom(count);
    for (int i = 0; i < integerDigits; ++i)
        ShowDigit(i, text[i] - '0');
    for (int i = 0; i < floatDigit; ++i) {
        const char* c = fraction + i;
        ShowDigit(integerDigits + i, c < end ? *c - '0' : 0);
    }
    if (Engine::Transform* dot = m_Dot.Get())
        dot->SetSiblingIndex(integerDigits);
}

template <typename TDigit> bool NumberDigitsDisplay<TDigit>::EnsureDigitObjects(int count) {
    TDigit* base = m_DigitImageBase.Get();
    if (!base)
        return false;
    if (m_DigitImages.empty())
        m_DigitImages.emplace_back(base);
    while (static_cast<int>(m_DigitImages.size()) < count)
        m_DigitImages.emplace_back(CloneBase(*base));
    return true;
}

template <typename TDigit> TDigit* NumberDigitsDisplay<TDigit>::CloneBase(const TDigit& base) const {
    const Engine::SceneObject& from = *base.GetSceneObject();
    Engine::SceneObject* clone = Engine::Instantiate(from, from.GetTransform()->Parent());
    TDigit* digit = clone->GetComponent<TDigit>();
    if (digit == nullptr)
        Engine::Log::Error("{} on '{}': the clone of '{}' has no digit", TypeName(), GetSceneObject()->Name(),
                           from.Name());
    return digit;
}

template <typename TDigit> void NumberDigitsDisplay<TDigit>::DeactivateFrom(int count) {
    for (int i = static_cast<int>(m_DigitImages.size()) - 1; i >= count; --i)
        if (TDigit* digit = m_DigitImages[static_cast<size_t>(i)].Get())
            digit->GetSceneObject()->SetActive(false);
}

template <typename TDigit> void NumberDigitsDisplay<TDigit>::ShowDigit(int position, int digit) {
    if (TDigit* image = m_DigitImages[static_cast<size_t>(position)].Get()) {
        image->GetSceneObject()->SetActive(true);
        image->SetNumber(digit);
    }
}

} // namespace Common::UI
