/*
 * Holds a fixed table of slider looks and the arithmetic around them: page size, scaling of a
 * slider position to a shown value, parsing of typed text, and the size and places of the edit and
 * spin fields. CFancySliderCore keeps two ranges, one for the slider and one for the value; both
 * setters make them equal, and ValueOf scales only while they differ. Report lets a value through
 * only when it differs from the last one let through.
 */
#include "Controls/sliders/FancySliderCore.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cwctype>

namespace {

FancySliderStyle Horizontal(int type, int channel, int active, int showValue, int width, int height, int withEdit,
                            int frame) {
    // Values go to the struct by position, so their order must follow its fields. withEdit fills
    // two neighbouring flags, so a style made here has both or neither.
    return {type, channel, active, 3604, 3605, 0, showValue, width, height, withEdit, withEdit, frame};
}

FancySliderStyle Vertical(int type, int channel, int active, int width) {
    return {type, channel, active, 3628, 3629, 1, 0, width, 35, 0, 1, 0};
}

std::array<FancySliderStyle, kFancySliderStyleCount> BuildStyles() {
    std::array<FancySliderStyle, kFancySliderStyleCount> s{};
    s[0] = Horizontal(0, 3602, 3603, 0, 170, 24, 1, 0);
    s[1] = Horizontal(1, 3608, 3606, 1, 105, 16, 0, 0);
    s[2] = Horizontal(2, 3610, 3609, 1, 105, 17, 0, 0);
    s[3] = Horizontal(3, 3612, 3611, 1, 105, 17, 0, 0);
    s[4] = Horizontal(4, 3618, 3619, 1, 170, 24, 1, 0);
    s[5] = Horizontal(5, 3624, 3625, 1, 170, 17, 0, 0);
    // The first argument repeats the table index; i = 2 fills s[8] with 7027 and 7026.
    for (int i = 0; i < 3; ++i) s[6 + i] = Horizontal(6 + i, 7023 + 2 * i, 7022 + 2 * i, 0, 170, 24, 1, 0);
    s[9] = Vertical(9, 3626, 3626, 105);
    for (int i = 0; i < 8; ++i) s[10 + i] = Vertical(10 + i, 19013 + i, 19013 + i, 105);
    const int coloured[] = {7029, 7037, 7035, 7030, 7033, 7031, 7032, 7036, 7034};
    for (int i = 0; i < 9; ++i) s[18 + i] = Vertical(18 + i, coloured[i], coloured[i], 105);
    const int wide[] = {7040, 7041, 7039};
    for (int i = 0; i < 3; ++i) s[27 + i] = Vertical(27 + i, wide[i], wide[i], 220);
    s[30] = Vertical(30, 7042, 7042, 105);
    s[31] = Horizontal(31, 7043, 7043, 0, 170, 24, 1, 1);
    s[32] = Horizontal(32, 7044, 7044, 0, 170, 24, 1, 1);
    s[33] = Horizontal(33, 7045, 7046, 0, 170, 24, 1, 1);
    s[34] = Horizontal(34, 7047, 7048, 1, 105, 24, 0, 1);
    s[35] = Horizontal(35, 7045, 7046, 1, 170, 17, 0, 1);
    const int dark[][2] = {{7049, 7053}, {7051, 7055}, {7050, 7054}, {7052, 7056}};
    for (int i = 0; i < 4; ++i) s[36 + i] = Horizontal(36 + i, dark[i][0], dark[i][1], 0, 170, 24, 1, 1);
    return s;
}

int Truncated(float value) {
    if (std::isnan(value))
        return 0;
    return int(std::clamp(double(value), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

const FancySliderStyle& GetFancySliderStyle(int type) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A type outside the table gets style 0.
    static const auto styles = BuildStyles();
    return styles[type >= 0 && type < kFancySliderStyleCount ? type : 0];
}

void CFancySliderCore::SetParams(const FancySliderParams& params) {
    m_min = m_valueMin = params.minimum;
    m_max = m_valueMax = params.maximum;
    if (params.defaultValue != kKeepDefault && params.defaultValue >= m_min && params.defaultValue <= m_max)
        m_default = params.defaultValue;
    m_decimals = params.decimalPlaces;
}

void CFancySliderCore::SetRangeAndDefault(float min, float max, float defaultValue) {
    m_min = m_valueMin = min;
    m_max = m_valueMax = max;
    m_default = defaultValue;
}

int CFancySliderCore::SliderMin() const { return Truncated(m_min); }
int CFancySliderCore::SliderMax() const { return Truncated(m_max); }

int CFancySliderCore::PageSize() const {
    // Around zero the longer side alone counts: -50 to 200 gives 20, not 25.
    if (m_min < 0 && m_max > 0)
        return Truncated(std::max(-m_min, m_max) / 10);
    return Truncated((m_max - m_min) / 10);
}

int CFancySliderCore::ValueOf(int position) const {
    if (m_valueMin == m_min && m_valueMax == m_max)
        return position;
    if (m_min == m_max)
        return 0;
    // A slider of 0 to 100 over values of -1000 to 1000 turns position 75 into 500.
    const double value = double(m_valueMin) + (double(position) - m_min) / (double(m_max) - m_min) *
                                                 (double(m_valueMax) - m_valueMin);
    // Halves round away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

bool CFancySliderCore::Report(int value) {
    // While notification is off m_lastValue stays as it was, so a value reached meanwhile can
    // still be reported later.
    if (!m_notify || value == m_lastValue)
        return false;
    m_lastValue = value;
    return true;
}

int FancyEditNumber(const std::wstring& text, wchar_t decimalPoint, wchar_t groupSeparator) {
    std::wstring digits = text;
    // Cuts at the last decimal point without rounding, then drops the group separators: "1,234.56"
    // gives 1234. A point in first place is not cut, but the digit loop stops at it, so ".5" gives
    // 0.
    const size_t point = digits.rfind(decimalPoint);
    if (point != std::wstring::npos && point > 0)
        digits.resize(point);
    if (groupSeparator)
        std::erase(digits, groupSeparator);
    size_t i = 0;
    while (i < digits.size() && std::iswspace(digits[i])) ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == L'-' || digits[i] == L'+'))
        negative = digits[i++] == L'-';
    int64_t value = 0;
    // The cap lies one above INT_MAX so that INT_MIN can still be formed by negation, and a long
    // run of digits cannot overflow.
    for (; i < digits.size() && digits[i] >= L'0' && digits[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (digits[i] - L'0'), int64_t(INT_MAX) + 1);
    value = negative ? -value : value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

FancySliderLayout LayOutFancySlider(const FancySliderStyle& style, int width, int height, int scrollWidth) {
    FancySliderLayout layout;
    if (style.vertical) {
        layout.edit = {0, height - 16, width, height};
        return layout;
    }
    // 170 is the width of every horizontal style in the table that has an edit. A total width of
    // 228 with a frame and a 17-pixel spin puts the edit at 170 to 210 and the spin at 210 to 227.
    layout.edit = {170, 5, width - (style.frame ? 1 : 0) - (style.hasSpin ? scrollWidth : 0), 23};
    layout.spin = {layout.edit.right, style.frame ? 1 : -1, layout.edit.right + scrollWidth, style.frame ? 23 : 25};
    return layout;
}

// Counterpart of LayOutFancySlider, to be changed together with it: 170 + 40 + 1 + 17 = 228 leaves
// that layout an edit 40 wide.
SIZE CalcFancySliderSize(const FancySliderStyle& style, int editWidth, int editHeight, int spinWidth) {
    SIZE size{style.width, style.height};
    if (!style.vertical && style.hasEdit)
        size.cx += editWidth + (style.frame ? 1 : 0);
    if (!style.vertical && style.hasSpin)
        size.cx += spinWidth;
    if (style.vertical && style.hasEdit)
        size.cy += editHeight;
    return size;
}
