#pragma once
// Reads the numbers a player reads off the stage's labels: a payment field's "paid/needed", the
// carried-block counter's "have/capacity" and a production field's rate "n/s". Rich-text tags
// (the inline block icon) are skipped; amounts of a thousand and more read as "1.5K".
#include <string_view>

namespace Bots {

class LabelReader {
public:
    // The last line of "CREATE\n<sprite ...>paid/needed"; false when it holds no such pair.
    static bool ReadPaymentLabel(std::string_view text, int& paid, int& needed);
    // "have/capacity", as the play screen's counter shows it.
    static bool ReadCounter(std::string_view text, int& have, int& capacity);
    // "<sprite ...>rate/s", as a production field shows it.
    static bool ReadRate(std::string_view text, int& rate);

private:
    // "a/b" where b is an amount, or "a/s" when `perSecond`; tags and blanks around are skipped.
    static bool ReadSlashed(std::string_view text, bool perSecond, int& left, int& right);
};

} // namespace Bots
