/*
 * Lays text out in lines using widths from an ITextMeasure, and scales sizes and fonts for output.
 * WrapWords breaks at spaces and newlines, and WrappedTextHeight counts its lines, so both agree
 * on the layout. WrapTextByCharacters ignores words and stops when the height is used up. The
 * lines hold offsets and lengths into the caller's text, not copies of it.
 */
#include "Print/PrintText.h"

#include <cstdlib>

#include "Win/MulDiv.h"

// A break point is the index after a run of spaces, so the spaces stay with the line before: "ab
// cd" gives 4.
std::vector<size_t> ITextMeasure::BreakPoints(std::wstring_view text) {
    std::vector<size_t> points;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == L' ' && (i + 1 == text.size() || text[i + 1] != L' ')) points.push_back(i + 1);
    return points;
}

namespace {

// The first leading part of `text` that reaches `width`, at least one character.
size_t CharactersReaching(ITextMeasure& measure, std::wstring_view text, int width) {
    for (size_t n = 1; n < text.size(); ++n)
        if (measure.TextExtent(text.substr(0, n)).cx >= width) return n;
    return text.size();
}

// A line's width without the spaces it ends with, which DrawText does not count.
int LineWidth(ITextMeasure& measure, std::wstring_view line) {
    while (!line.empty() && line.back() == L' ') line.remove_suffix(1);
    return measure.TextExtent(line).cx;
}

}  // namespace

// Empty text gives one empty line, and a final newline adds another. Offsets count from the start
// of `text`; the newline and a '\r' before it belong to no line.
std::vector<TextLine> WrapWords(ITextMeasure& measure, std::wstring_view text, int width, bool breakWords) {
    std::vector<TextLine> lines;
    const int lineHeight = measure.LineHeight();
    size_t paragraph = 0;
    while (paragraph <= text.size()) {
        size_t end = text.find(L'\n', paragraph);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view rest = text.substr(paragraph, end - paragraph);
        if (!rest.empty() && rest.back() == L'\r') rest.remove_suffix(1);
        size_t offset = paragraph;
        do {
            size_t take = rest.size();
            if (LineWidth(measure, rest) > width) {
                take = 0;
                for (size_t point : measure.BreakPoints(rest)) {
                    // Widths are measured without trailing spaces, so a word that just fits is not
                    // moved down because of the space after it.
                    if (LineWidth(measure, rest.substr(0, point)) > width) break;
                    take = point;
                }
                if (take == 0) {
                    // The first word alone passes the width.
                    const std::vector<size_t> points = measure.BreakPoints(rest);
                    const size_t word = points.empty() ? rest.size() : points.front();
                    take = breakWords ? CharactersReaching(measure, rest.substr(0, word), width) : word;
                    // CharactersReaching may return one character too many. At 10 units a
                    // character and width 25 it gives 3, cut here to 2; at width 30 the 3 fit
                    // exactly. One character is kept even if too wide, so the loop advances.
                    if (breakWords && take > 1 && measure.TextExtent(rest.substr(0, take)).cx > width) --take;
                }
            }
            lines.push_back({offset, take, int(lines.size()) * lineHeight, lineHeight});
            rest.remove_prefix(take);
            offset += take;
        } while (!rest.empty());
        paragraph = end + 1;
    }
    return lines;
}

int WrappedTextHeight(ITextMeasure& measure, std::wstring_view text, int width, bool breakWords) {
    const size_t lines = WrapWords(measure, text, width, breakWords).size();
    return int(lines ? lines : 1) * measure.LineHeight();
}

std::vector<TextLine> WrapTextByCharacters(ITextMeasure& measure, std::wstring_view text, int width, int height,
                                           int margin) {
    std::vector<TextLine> lines;
    // A line includes the character that reaches this width, so it can run into the margin: with
    // 75 available and 10 per character, it takes 8.
    const int available = width - margin;
    int top = 0;
    size_t start = 0;
    while (start < text.size() && available > 0) {
        const std::wstring_view rest = text.substr(start);
        size_t length = rest.size();
        int lineHeight = 0;
        if (rest.size() >= 2) {
            for (size_t n = 1; n < rest.size(); ++n) {
                const SIZE extent = measure.TextExtent(rest.substr(0, n));
                lineHeight = extent.cy;
                if (extent.cx >= available) {
                    length = n;
                    break;
                }
            }
        } else {
            lineHeight = measure.TextExtent(rest).cy;
        }
        lines.push_back({start, length, top, lineHeight});
        start += length;
        top += lineHeight;
        // Text that no longer fits the height is left out, though the first line is added whatever
        // its height. A zero line height would never use up the height.
        if (lineHeight <= 0 || top + lineHeight > height) break;
    }
    return lines;
}

void FitSize(int& width, int& height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
    // Compares the two aspect ratios. A 400 x 200 size in a 300 x 300 box gives d = 2, so the
    // width fills the box and the height becomes 150. Smaller sizes are enlarged too.
    const double d = (double(width) / height) / (double(boxWidth) / boxHeight);
    if (d < 1) {
        width = int(boxWidth * d + 0.5);
        height = boxHeight;
    } else {
        width = boxWidth;
        height = int(boxHeight / d + 0.5);
    }
}

LOGFONTW PrintFontAtResolution(LOGFONTW font, int pixelsPerInch) {
    // The height is taken as points whatever its sign: 12 at 300 pixels per inch gives -50. A
    // negative lfHeight asks for character height rather than cell height.
    font.lfHeight = -MulDiv(std::abs(font.lfHeight), pixelsPerInch, 72);
    return font;
}
