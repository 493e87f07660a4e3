/*
 * Parses short labels of the form a/b or a/s from left to right. The three public readers hand
 * their text to ReadSlashed, which moves a Cursor over it and accepts it only if the whole of it
 * fits the pattern. Results are written on success alone, so a caller's variables keep their
 * values after a false.
 */
#include "Bots/LabelReader.h"

#include <cmath>

namespace Bots {

namespace {

// Walks a label as it reads on screen: tags are invisible, blanks are skipped between tokens.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_Text(text) {}

    bool AtEnd() {
        SkipHidden();
        return m_Pos >= m_Text.size();
    }
    bool Take(char c) {
        SkipHidden();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == c) {
            ++m_Pos;
            return true;
        }
        return false;
    }
    // "12", "0" or "1.5K"; the digits of one token, no sign.
    bool Amount(int& out) {
        // Hidden text is skipped only before the first digit, so a blank or tag inside a number
        // ends it: "1 2/5" reads as 1 and then fails where the slash is expected.
        SkipHidden();
        double value = 0.0;
        size_t digits = 0;
        while (m_Pos < m_Text.size() && IsDigit(m_Text[m_Pos])) {
            value = value * 10.0 + (m_Text[m_Pos++] - '0');
            ++digits;
        }
        // Nine digits at most keep a plain number within a 32-bit int, whose limit is 2147483647.
        if (digits == 0 || digits > 9)
            return false;
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.') {
            ++m_Pos;
            double scale = 0.1;
            size_t decimals = 0;
            while (m_Pos < m_Text.size() && IsDigit(m_Text[m_Pos])) {
                value += (m_Text[m_Pos++] - '0') * scale;
                scale *= 0.1;
                ++decimals;
            }
            // A fraction is accepted only in front of K: "1.5K" gives 1 + 0.5 and then 1500, while
            // "1.5" and "1.K" fail.
            if (decimals == 0 || m_Pos >= m_Text.size() || m_Text[m_Pos] != 'K')
                return false;
        }
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == 'K') {
            ++m_Pos;
            value *= 1000.0;
        }
        // Scaling by 0.1 is inexact in binary, so the value is rounded; truncating could turn a
        // product just under a whole number into one less.
        out = static_cast<int>(std::lround(value));
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipHidden() {
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++m_Pos;
            } else if (c == '<') {
                const size_t close = m_Text.find('>', m_Pos);
                // An unclosed tag hides the rest of the text.
                m_Pos = close == std::string_view::npos ? m_Text.size() : close + 1;
            } else {
                return;
            }
        }
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
};

} // namespace

bool LabelReader::ReadSlashed(std::string_view text, bool perSecond, int& left, int& right) {
    Cursor cursor(text);
    int a = 0;
    int b = 0;
    if (!cursor.Amount(a) || !cursor.Take('/'))
        return false;
    if (perSecond ? !cursor.Take('s') : !cursor.Amount(b))
        return false;
    // Anything visible after the pair rejects the label, so "3/10 x" is no match.
    if (!cursor.AtEnd())
        return false;
    left = a;
    right = b;
    return true;
}

bool LabelReader::ReadPaymentLabel(std::string_view text, int& paid, int& needed) {
    const size_t lineBreak = text.rfind('\n');
    const std::string_view last = lineBreak == std::string_view::npos ? text : text.substr(lineBreak + 1);
    return ReadSlashed(last, false, paid, needed);
}

bool LabelReader::ReadCounter(std::string_view text, int& have, int& capacity) {
    return ReadSlashed(text, false, have, capacity);
}

bool LabelReader::ReadRate(std::string_view text, int& rate) {
    int unused = 0;
    return ReadSlashed(text, true, rate, unused);
}

} // namespace Bots
