// libFuzzer target for the rich-text markup and its measure and draw passes: a style sheet, a zero byte,
// then the text, measured on a fixed-advance surface. Every size stays within the clamp, the
// style stack never holds more records than tags were read, and table grids stay in their bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Controls/richtext/RichTextLayout.h"

namespace {

class FixedSurface : public IRichSurface {
public:
    void SelectFont(const RichTextStyle& style) override { m_size = std::clamp(style.size, 1, 200); }
    RichFontMetrics FontMetrics() override { return {m_size * 3 / 4, m_size / 4, m_size, m_size / 2}; }
    int TextWidth(std::wstring_view text) override { return int(text.size()) * (m_size / 2 + 1); }

private:
    int m_size = 16;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring input(data, data + size);
    const size_t split = input.find(L'\0');
    CRichTextMarkup markup;
    if (split != std::wstring::npos) {
        markup.SetStyleSheet(std::wstring_view(input).substr(0, split));
        input.erase(0, split + 1);
    }
    markup.SetDisabled(size % 2 == 1, RGB(128, 128, 128));
    const RichSizeMetrics metrics{8, 16, 96};
    const std::wstring text = markup.Prepare(input);
    RichStyleState state;
    state.hoverLink = 0;
    RichToken token;
    size_t tags = 0;
    for (size_t pos = 0; NextRichToken(text, pos, token);) {
        if (!token.name.empty())
            ++tags;
        markup.ApplyTag(token, state, metrics);
        const RichTextStyle& s = state.current;
        if (state.stack.size() > tags || std::abs(s.size) > kMaxRichSize || std::abs(s.cellPadding) > kMaxRichSize ||
            std::abs(s.cellSpacing) > kMaxRichSize || std::abs(s.borderWidth) > kMaxRichSize)
            std::abort();
    }

    FixedSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.SetWrapWidth(int(size % 300));
    const RichSize measured = layout.Measure(input);
    if (measured.cx < 0 || measured.cy < 0 || layout.Tables().size() > size)
        std::abort();
    for (const RichTableLayout& table : layout.Tables())
        if (table.columns > kMaxRichColumns || size_t(table.rows) * size_t(table.columns) > size_t(kMaxRichCells))
            std::abort();
    // The draw pass, at the measured width and at another one where the lines break differently.
    layout.Paint(0, 0, measured.cx);
    layout.Paint(3, 7, int(size % 97));
    for (const RichLinkArea& area : layout.LinkAreas())
        if (area.ordinal < 0 || area.rect.right < area.rect.left)
            std::abort();
    layout.UpdateHover(5, 5);
    return 0;
}
