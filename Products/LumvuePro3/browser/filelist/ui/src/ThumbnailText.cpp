#include "FileListUI/ThumbnailText.h"

#include <algorithm>

#include "Controls/LabelLayout.h"

std::vector<std::wstring> WrapTextLines(const std::wstring& text, int width, int maxLines,
                                        const std::function<int(const std::wstring&)>& measure) {
    maxLines = std::max(1, maxLines);
    std::vector<std::wstring> lines;
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n && int(lines.size()) < maxLines) {
        if (int(lines.size()) == maxLines - 1) {
            // The last line takes the rest, cut with an ellipsis when it does not fit.
            lines.push_back(FitText(text.substr(pos), width, measure));
            pos = n;
            break;
        }
        // The longest run of whole words that fits; a word wider than the line stands alone.
        size_t lastFit = std::wstring::npos;
        for (size_t end = pos;;) {
            size_t next = text.find(L' ', end);
            if (next == std::wstring::npos) next = n;
            const bool fits = measure(text.substr(pos, next - pos)) <= width;
            if (!fits && lastFit != std::wstring::npos) break;
            lastFit = next;
            if (!fits || next >= n) break;
            end = next + 1;
        }
        if (lastFit == std::wstring::npos) lastFit = n;
        const std::wstring line = text.substr(pos, lastFit - pos);
        lines.push_back(measure(line) > width ? FitText(line, width, measure) : line);
        pos = lastFit;
        while (pos < n && text[pos] == L' ') ++pos;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

namespace {

std::function<int(const std::wstring&)> Measurer(wxDC& dc) {
    return [&dc](const std::wstring& s) { return dc.GetTextExtent(wxString(s)).x; };
}

}  // namespace

int MeasureBoxText(wxDC& dc, int width, const std::wstring& text) {
    const int lineHeight = dc.GetCharHeight();
    // As many lines as the text needs, never cut.
    const std::vector<std::wstring> lines = WrapTextLines(text, width, 1 << 16, Measurer(dc));
    return int(lines.size()) * lineHeight;
}

int DrawBoxText(wxDC& dc, const RECT& rect, const std::wstring& text, UINT align, bool singleLine) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || text.empty()) return 0;
    const int lineHeight = std::max(1, dc.GetCharHeight());
    const int maxLines = singleLine ? 1 : std::max(1, height / lineHeight);
    const std::vector<std::wstring> lines = WrapTextLines(text, width, maxLines, Measurer(dc));
    int y = rect.top;
    if (singleLine) y = rect.top + (height - lineHeight) / 2;
    wxDCClipper clip(dc, wxRect(rect.left, rect.top, width, std::max(0, height)));
    for (const std::wstring& line : lines) {
        const int w = dc.GetTextExtent(wxString(line)).x;
        int x = rect.left;
        if (align & kThumbAlignCenter) x = rect.left + (width - w) / 2;
        else if (align & kThumbAlignRight) x = rect.right - w;
        dc.DrawText(wxString(line), x, y);
        y += lineHeight;
    }
    return int(lines.size()) * lineHeight;
}
