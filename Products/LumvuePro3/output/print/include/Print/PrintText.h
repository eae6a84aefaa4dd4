// Text and box arithmetic of printing, without a device context: the measuring interface that a
// device context (PrintUI/PrintDrawing.h) or a test's fixed-width fake implements, the word and
// character wrapping that measuring and drawing share, fitting a size into a box, the print
// fonts at device resolution and the soft drop shadow over a pixel buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

// DrawText's flags as measuring leaves them for drawing.
inline constexpr UINT kDrawLeft = 0x0;
inline constexpr UINT kDrawCenter = 0x1;
inline constexpr UINT kDrawRight = 0x2;
inline constexpr UINT kDrawAlignMask = 0x3;
inline constexpr UINT kDrawWordBreak = 0x10;
inline constexpr UINT kDrawSingleLine = 0x20;
inline constexpr UINT kDrawExternalLeading = 0x200;
inline constexpr UINT kDrawCalcRect = 0x400;
inline constexpr UINT kDrawNoPrefix = 0x800;
inline constexpr UINT kDrawEditControl = 0x2000;

// The placeholders of headers and footers.
inline constexpr UINT kPageNumberPlaceholderString = 13348;
inline constexpr UINT kPageCountPlaceholderString = 13349;

enum class PrintTextFont { kCaption, kHeader, kFooter };

class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Measures in that font until the next call.
    virtual void SelectFont(PrintTextFont font) = 0;
    // One line's height with the external leading.
    virtual int LineHeight() = 0;
    virtual SIZE TextExtent(std::wstring_view text) = 0;
    // The offsets where a line may end: after each run of spaces.
    virtual std::vector<size_t> BreakPoints(std::wstring_view text);
};

// One line of wrapped text: its characters in the text and its top from the rectangle's top.
struct TextLine {
    size_t start = 0;
    size_t length = 0;
    int top = 0;
    int height = 0;
};

// The lines of DT_WORDBREAK: a line ends at a line feed or before the word that would pass the
// width; a word wider than the width stands alone, or with `breakWords` (DT_EDITCONTROL) is cut
// where it reaches the width.
std::vector<TextLine> WrapWords(ITextMeasure& measure, std::wstring_view text, int width, bool breakWords);
// The height DT_CALCRECT | DT_WORDBREAK gives: the lines times the line height, at least one.
int WrappedTextHeight(ITextMeasure& measure, std::wstring_view text, int width, bool breakWords);

// The lines of a name that may hold no space, cut at any character, in a rectangle of
// `width` x `height` less `margin`: each line is the first leading part that reaches the width
// (so it may pass it by part of a character), the rest when none does; lines stop when the text
// is used up or one more line would end below the rectangle.
std::vector<TextLine> WrapTextByCharacters(ITextMeasure& measure, std::wstring_view text, int width, int height,
                                           int margin);

// The largest size of the same aspect ratio that fits the box, rounded.
void FitSize(int& width, int& height, int boxWidth, int boxHeight);

// A print font (height in points) as a font of the device: -MulDiv(points, ppi, 72).
LOGFONTW PrintFontAtResolution(LOGFONTW font, int pixelsPerInch);
