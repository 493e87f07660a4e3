#pragma once
// One digit picture of a number display, whatever draws it.
namespace Common::UI {

class IDigitImage {
public:
    virtual ~IDigitImage() = default;
    // Shows the digit number, 0 to 9.
    virtual void SetNumber(int number) = 0;
};

} // namespace Common::UI
