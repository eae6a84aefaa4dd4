#include "ThumbnailUI/ThumbnailText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "Controls/LabelLayout.h"

std::vector<std::wstring> WrapTextLines(const std::wstring& text, int width, int maxLines,
                                        const std::function<int(const std::wstring&)>& measure) {
    maxLines = std::max(1, maxLines);
    // Most texts fit on their first line: one measure.
    if (text.empty() || measure(text) <= width) return {text};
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

// Measures through the DC, remembering the last answers: the drawing asks again for the
// widths of the lines it aligns.
class Measurer {
public:
    explicit Measurer(wxDC& dc) : m_dc(dc) {}
    int operator()(const std::wstring& s) {
        for (const auto& [text, width] : m_last)
            if (text == s) return width;
        const int width = m_dc.GetTextExtent(wxString(s)).x;
        m_last[m_next] = {s, width};
        m_next = (m_next + 1) % m_last.size();
        return width;
    }

private:
    wxDC& m_dc;
    std::array<std::pair<std::wstring, int>, 4> m_last{};
    size_t m_next = 0;
};

}  // namespace

int MeasureBoxText(wxDC& dc, int width, const std::wstring& text, int lineHeight) {
    // As many lines as the text needs, never cut.
    Measurer measure(dc);
    const std::vector<std::wstring> lines = WrapTextLines(text, width, 1 << 16, std::ref(measure));
    return int(lines.size()) * lineHeight;
}

int DrawBoxText(wxDC& dc, const RECT& rect, const std::wstring& text, UINT align, bool singleLine, int lineHeight) {
    Measurer measure(dc);
    return DrawBoxText(dc, rect, text, align, singleLine, lineHeight, std::ref(measure));
}

int DrawBoxText(wxDC& dc, const RECT& rect, const std::wstring& text, UINT align, bool singleLine, int lineHeight,
                const std::function<int(const std::wstring&)>& measure) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || text.empty()) return 0;
    lineHeight = std::max(1, lineHeight);
    const int maxLines = singleLine ? 1 : std::max(1, height / lineHeight);
    const std::vector<std::wstring> lines = WrapTextLines(text, width, maxLines, measure);
    int y = rect.top;
    if (singleLine) y = rect.top + (height - lineHeight) / 2;
    // Clipping costs as much as the text: only lines that would leave the box get it.
    bool spills = y < rect.top || y + int(lines.size()) * lineHeight > rect.bottom;
    for (const std::wstring& line : lines) spills = spills || measure(line) > width;
    std::optional<wxDCClipper> clip;
    if (spills) clip.emplace(dc, wxRect(rect.left, rect.top, width, std::max(0, height)));
    for (const std::wstring& line : lines) {
        const int w = measure(line);
        int x = rect.left;
        if (align & kThumbAlignCenter)
            x = rect.left + (width - w) / 2;
        else if (align & kThumbAlignRight)
            x = rect.right - w;
        dc.DrawText(wxString(line), x, y);
        y += lineHeight;
    }
    return int(lines.size()) * lineHeight;
}
