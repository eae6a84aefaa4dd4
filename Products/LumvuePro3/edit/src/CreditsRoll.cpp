/*
 * Feeds a fixed table of credit lines into a scrolling roll that advances one step per Tick.
 * StyleOfCreditsLine reads the last character of a line as its style, and the height found there
 * tells Tick how many steps pass before the next line loads, wrapping round at the end of the
 * table. While a bitmap height is set, that count is suspended until the picture has scrolled
 * through.
 */
#include "Edit/CreditsRoll.h"

const std::array<std::wstring_view, kCreditsLineCount>& CreditsLines() {
    static const std::array<std::wstring_view, kCreditsLineCount> lines = {
        L"The edit mode by\n",
        L"",
        L"Lumvue edit mode team",
        L"",
        L"Lumvue filter pages team",
        L"",
        L"Lumvue edit engines team",
        L"",
        L"",
        L"",
        L"",
        L"",
    };
    return lines;
}

CreditsStyle StyleOfCreditsLine(std::wstring_view line) {
    CreditsStyle style;
    if (line.empty()) return style;
    style.text = line.substr(0, line.size() - 1);
    style.kind = CreditsLineKind::Text;
    style.weight = 700;
    switch (line.back()) {
    case L'\b': style.kind = CreditsLineKind::Bitmap, style.weight = 0; break;
    case L'\t': style.height = 17, style.colour = 0xFFFF00; break;
    case L'\n': style.height = 21, style.colour = 0x0000FF, style.underline = true; break;
    case L'\r': style.height = 19, style.colour = 0x00FFFF; break;
    default: style.height = 15, style.weight = 100, style.colour = 0xFFFFFF; break;
    }
    return style;
}

bool CreditsRoll::WantsBitmap() const {
    return m_bitmapHeight < 0 && StyleOfCreditsLine(m_current).kind == CreditsLineKind::Bitmap;
}

bool CreditsRoll::Tick() {
    if (m_stopped) return false;
    const int before = m_ticks++;
    // A picture holds its line until it has scrolled in whole.
    const bool holding = m_bitmapHeight >= 0;
    // m_ticks restarts at 1 when a line loads, so after a line of height 21 the next one loads 21
    // ticks later, when before reaches 21.
    if (!holding && before % m_lineHeight == 0) {
        m_ticks = 1;
        m_current = m_lines[size_t(m_index)];
        m_index = (m_index + 1) % kCreditsLineCount;
        m_scrolled = 0;
        // An empty line, or a picture, keeps the height of the line before.
        if (const CreditsStyle style = StyleOfCreditsLine(m_current); style.height > 0) m_lineHeight = style.height;
    }
    ++m_scrolled;
    if (holding && m_scrolled > m_bitmapHeight) {
        // Clearing the line makes WantsBitmap false again. Counting from 1 leaves one more line
        // height of blank before the next line loads.
        m_current = {};
        m_scrolled = 0;
        m_ticks = 1;
        m_bitmapHeight = -1;
    }
    return true;
}
