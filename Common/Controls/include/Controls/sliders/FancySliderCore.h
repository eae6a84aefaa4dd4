// The parameter slider's table of looks and its arithmetic: ranges and default, page size, the
// value reported in a value range of its own, the number read from the edit, the reporting rule
// and the size. The window (ControlsUI/FancySlider.h) builds the children these describe.
#pragma once

#include "Win/WinTypes.h"

#include <string>

// Twelve 32-bit fields: type, channel and active channel bitmap ids, thumb and active thumb
// bitmap ids, orientation, value in the caption, base width and height, spin, edit, frame.
struct FancySliderStyle {
    int32_t type;
    int32_t channel, activeChannel;
    int32_t thumb, activeThumb;
    int32_t vertical;
    int32_t showValue;
    int32_t width, height;
    int32_t hasSpin;
    int32_t hasEdit;
    int32_t frame;
};
static_assert(sizeof(FancySliderStyle) == 48);

constexpr int kFancySliderStyleCount = 40;
// Styles from this type on are dark: a grey edit and our own spin button.
constexpr int kFirstDarkFancyStyle = 31;
constexpr COLORREF kDarkEditBackground = 0xC2C2C2;
// The top line of the strip above an enabled edit.
constexpr COLORREF kEditStripLine = 0xFFBCB7;
// An unknown type gives style 0.
const FancySliderStyle& GetFancySliderStyle(int type);

// The owner's notifications: the value changed (first the sender), the mouse hovers (second the
// hover value).
constexpr int WM_FANCYSLIDER_CHANGED = 0x0400 + 50;
constexpr int WM_FANCYSLIDER_HOVER = 0x0400 + 51;

// A default of this value leaves the current default.
constexpr float kKeepDefault = -999999.0f;

struct FancySliderParams {
    std::wstring caption;
    float minimum = 0;
    float maximum = 0;
    float defaultValue = kKeepDefault;
    int decimalPlaces = 0;
};

class CFancySliderCore {
public:
    // Range, value range and (when it is given and inside the range) default.
    void SetParams(const FancySliderParams& params);
    void SetRangeAndDefault(float min, float max, float defaultValue);
    // The range GetValue reports in; the setters above make it the slider's range.
    void SetValueRange(float min, float max) { m_valueMin = min, m_valueMax = max; }
    float Minimum() const { return m_min; }
    float Maximum() const { return m_max; }
    float Default() const { return m_default; }
    int DecimalPlaces() const { return m_decimals; }
    // The bitmap slider's range: the bounds truncated.
    int SliderMin() const;
    int SliderMax() const;
    // A tenth of the larger side of zero when the range spans it, else a tenth of the range.
    int PageSize() const;
    // The reported value of slider position `position`, rounded half away from zero.
    int ValueOf(int position) const;

    void SetStep(int step, bool logarithmic) { m_step = step, m_logarithmic = logarithmic; }
    int Step() const { return m_step; }
    bool IsLogarithmic() const { return m_logarithmic; }

    // The reporting rule: true (and remembered) when notifying is on and the value is new.
    bool Report(int value);
    void SetLastValue(int value) { m_lastValue = value; }
    int LastValue() const { return m_lastValue; }
    void SetNotify(bool notify) { m_notify = notify; }
    bool IsNotify() const { return m_notify; }

private:
    float m_min = 0, m_max = 0, m_default = 10.0f;
    float m_valueMin = 0, m_valueMax = 0;
    int m_decimals = 0;
    int m_step = 1;
    bool m_logarithmic = false;
    bool m_notify = true;
    int m_lastValue = -1;
};

// The integer an edit's text stands for: cut before its last decimal point (when one follows the
// first character), group separators dropped, the leading integer read (none: 0).
int FancyEditNumber(const std::wstring& text, wchar_t decimalPoint, wchar_t groupSeparator);

// The children's places in a client rectangle of `width` × `height`; `scrollWidth` is the width
// of a spin button.
struct FancySliderLayout {
    RECT edit{};
    RECT spin{};
};
FancySliderLayout LayOutFancySlider(const FancySliderStyle& style, int width, int height, int scrollWidth);
// The control's size for its style, with its edit and spin as created.
SIZE CalcFancySliderSize(const FancySliderStyle& style, int editWidth, int editHeight, int spinWidth);
