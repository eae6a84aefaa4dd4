// The rules of the filter pages' small dialogs and controls without their windows: the custom
// aspect ratio's clamp, the levels tolerance's clamp, spin step and text, the gradient strip's
// two ends, and the characters a numeric edit takes.
#pragma once

#include <optional>
#include <string>

#include "Win/WinTypes.h"

// ---- the custom aspect ratio (template 26009) ----
inline constexpr int kRatioMinimum = 1, kRatioMaximum = 10000;
// The text a ratio field shows instead of `typed` while it is typed into: the limit it crossed
// ("%i"), nothing for a value in range or an empty field, which the user is still typing.
std::optional<std::wstring> ClampRatioText(const std::wstring& typed, int minimum = kRatioMinimum,
                                           int maximum = kRatioMaximum);
// The ratio OK takes from a field: its number clamped into the range; an empty field (or one
// without a number) is the minimum, never 0, which would divide by zero in the crop and resize.
int ReadRatioText(const std::wstring& typed, int minimum = kRatioMinimum, int maximum = kRatioMaximum);

// ---- the levels tolerance (template 26007) ----
inline constexpr double kToleranceSpinMinimum = 0.0, kToleranceSpinMaximum = 10.0;
// "%5.2f" in the C locale.
std::wstring FormatTolerance(double value);
// The number at the start of the text (C locale), 0 without one.
double ParseTolerance(const std::wstring& text);
// A typed value as the focus leaves the field: into 0 to `maximum`.
double ClampTolerance(double value, int maximum);
// The spin's step of `delta` hundredths from `shown`; nothing when it would leave 0 to 10.
std::optional<double> SpinTolerance(double shown, int delta);

// ---- the gradient strip ----
struct GradientEnds {
    COLORREF from = 0, to = 0;
    bool horizontal = true;  // left to right, else top to bottom
};
// Black and the channel's colour (0 red, 1 blue, 2 green, else white): the colour first when
// exactly one of reversed and inverted is set, else black first.
GradientEnds GradientEndsOf(int channel, bool reversed, bool horizontal, bool inverted);

// ---- the numeric edit ----
inline constexpr int kNumEditDecimalPoint = 0x1, kNumEditMinus = 0x2;
// Digits always; with bit 0 the decimal point, with bit 1 the minus sign; control characters
// (backspace, the clipboard's keys) pass.
bool NumEditAccepts(int flags, wchar_t ch);
// Whether a typed character goes into `text` over the selection [selStart, selEnd): a character
// NumEditAccepts takes, but a minus only at the start and only where no sign stays outside the
// selection, and a point only where none stays outside it.
bool NumEditTakes(int flags, const std::wstring& text, size_t selStart, size_t selEnd, wchar_t ch);
// Pasted text as if typed over the selection one character at a time: what typing would refuse
// is dropped, so that no letter gets in. The text after the paste; `caret` where it ends.
std::wstring NumEditPaste(int flags, const std::wstring& text, size_t selStart, size_t selEnd,
                          const std::wstring& pasted, size_t& caret);
