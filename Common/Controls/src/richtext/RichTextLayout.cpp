#include "Controls/richtext/RichTextLayout.h"

#include <algorithm>
#include <cwctype>

#include "Win/MulDiv.h"

namespace {

constexpr std::wstring_view kBreakCharacters = L" -.,!:;)}]?";

int ClampSize(int64_t value) { return int(std::clamp<int64_t>(value, -kMaxRichSize, kMaxRichSize)); }

// The count of "br" and "t": written after the name and one separator, 1 when missing.
int BreakCount(std::wstring_view params) {
    if (!params.empty() && params[0] == L'=')
        params.remove_prefix(1);
    int64_t n = 0;
    size_t i = 0;
    for (; i < params.size() && params[i] >= L'0' && params[i] <= L'9'; ++i)
        n = std::min<int64_t>(n * 10 + (params[i] - L'0'), kMaxRichBreaks);
    return i == 0 || n < 1 ? 1 : int(n);
}

void Transform(std::wstring& text, int transform) {
    if (transform == 1) {
        for (wchar_t& c : text)
            c = wchar_t(std::towupper(c));
    } else if (transform >= 2) {
        for (wchar_t& c : text)
            c = wchar_t(std::towlower(c));
    }
    if (transform == 3)
        for (size_t i = 0; i < text.size(); ++i)
            if ((i == 0 || text[i - 1] == L' ') && text[i] >= L'a' && text[i] <= L'z')
                text[i] = wchar_t(text[i] - L'a' + L'A');
}

void TrimRight(std::wstring& text) { text.erase(text.find_last_not_of(L' ') + 1); }

}  // namespace

RichSize CRichTextLayout::Measure(std::wstring_view text) {
    const std::wstring prepared = m_markup.Prepare(text);
    m_lines.clear();
    m_state = {};
    m_state.hoverLink = m_hoverLink;
    m_markup.ApplyRule(L"body", m_state.current, SizeMetrics());
    SelectFont();
    RichSize size;
    LayOutBlock(prepared, 0, m_wrapWidth, size);
    if (size.cx == 0 && size.cy == 0)
        return {};
    if (m_wrapWidth > 0 && size.cx > m_wrapWidth)
        size.cx = m_wrapWidth;
    return {size.cx + 1, size.cy + 1};
}

RichSizeMetrics CRichTextLayout::SizeMetrics() const {
    return {m_font.xHeight, m_font.height, m_surface.PixelsPerInchY()};
}

void CRichTextLayout::SelectFont() {
    m_surface.SelectFont(m_state.current);
    m_font = m_surface.FontMetrics();
}

void CRichTextLayout::LayOutBlock(std::wstring_view text, int left, int width, RichSize& size) {
    m_left = left;
    m_width = width;
    m_x = left;
    m_y = 0;
    m_blockWidth = 0;
    m_blockFirstLine = m_lines.size();
    StartLine();
    const std::wstring body = L"<body>" + std::wstring(text) + L"</body>";
    RichToken token;
    for (size_t pos = 0; NextRichToken(body, pos, token);) {
        if (!token.text.empty())
            OutputRun(std::move(token.text));
        const RichTag* tag = m_markup.ApplyTag(token, m_state, SizeMetrics());
        if (!tag)
            continue;
        if (!tag->styleName.empty()) {
            SelectFont();
            continue;
        }
        switch (tag->code) {
        case kTagBr: EndLine(BreakCount(token.params), false); break;
        case kTagTab: OutputTab(BreakCount(token.params)); break;
        case kTagHr: OutputRule(token); break;
        default: break;  // images and string resources come with their loaders
        }
    }
    if (m_x != m_left)
        EndLine(1, false);
    for (size_t i = m_blockFirstLine; i < m_lines.size(); ++i) {
        RichLine& line = m_lines[i];
        if (line.percent == 0)
            continue;
        line.width = ClampSize(int64_t(line.width) + MulDiv(line.percent, m_blockWidth, 100));
        m_blockWidth = std::max(m_blockWidth, line.width);
    }
    size.cx = std::max(size.cx, m_blockWidth);
    size.cy = ClampSize(int64_t(size.cy) + m_y);
}

void CRichTextLayout::StartLine() {
    m_line = {};
    m_line.align = m_state.current.hAlign;
    m_x = m_left;
}

void CRichTextLayout::EndLine(int breaks, bool justify) {
    if (m_line.height == 0)
        m_line.height = m_font.height;
    const int width = ClampSize(m_x - m_left);
    m_blockWidth = std::max(m_blockWidth, width);
    m_line.height = ClampSize(int64_t(m_line.height) + m_line.descent);
    m_line.width = width;
    m_line.justify = justify;
    m_lines.push_back(m_line);
    m_y = std::min<int64_t>(m_y + int64_t(m_line.height) * std::max(breaks, 1), kMaxRichSize);
    StartLine();
}

size_t CRichTextLayout::FittingLength(const std::wstring& run, int remaining, bool lineStart) {
    size_t best = std::wstring::npos;
    for (size_t i = 1; i < run.size(); ++i)
        if (kBreakCharacters.find(run[i]) != std::wstring_view::npos &&
            m_surface.TextWidth(std::wstring_view(run).substr(0, i)) <= remaining)
            best = i + 1;  // the break character stays on the line
    if (best != std::wstring::npos || !lineStart)
        return best;
    size_t n = 1;
    while (n < run.size() && m_surface.TextWidth(std::wstring_view(run).substr(0, n + 1)) <= remaining)
        ++n;
    return n;
}

void CRichTextLayout::OutputRun(std::wstring run) {
    Transform(run, m_state.current.textTransform);
    while (!run.empty()) {
        const int runWidth = m_surface.TextWidth(run);
        m_line.height = std::max(m_line.height, m_font.ascent);
        m_line.descent = std::max(m_line.descent, m_font.height - m_font.ascent);
        const int64_t remaining = int64_t(m_left) + m_width - m_x;
        std::wstring rest;
        if (m_wrapWidth > 0 && m_width > 0 && runWidth > remaining) {
            const size_t keep = FittingLength(run, int(std::max<int64_t>(remaining, 0)), m_x == m_left);
            if (keep == std::wstring::npos) {
                EndLine(1, true);
                continue;
            }
            rest = run.substr(keep);
            run.erase(keep);
            TrimRight(run);
            rest.erase(0, std::min(rest.find_first_not_of(L' '), rest.size()));
        }
        m_line.align = m_state.current.hAlign;
        m_line.spaces += int(std::count(run.begin(), run.end(), L' '));
        m_x = std::min<int64_t>(m_x + m_surface.TextWidth(run), kMaxRichSize);
        if (rest.empty())
            return;
        EndLine(1, true);
        run = std::move(rest);
    }
}

void CRichTextLayout::OutputTab(int count) {
    const int64_t offset = m_x - m_left;
    int64_t x = m_x;
    if (offset % m_tabSize != 0) {
        x = m_left + (offset / m_tabSize + 1) * m_tabSize;
        --count;
    }
    m_x = std::min<int64_t>(x + int64_t(count) * m_tabSize, kMaxRichSize);
}

void CRichTextLayout::OutputRule(const RichToken& token) {
    RichTextStyle rule = m_state.current;
    rule.borderWidth = 1;
    m_markup.ApplyRule(L"hr", rule, SizeMetrics());
    int thickness = rule.borderWidth;
    int percent = 100;
    int pixels = -1;
    for (const auto& [name, value] : ReadRichAttributes(token.params)) {
        if (name == L"width") {
            if (!value.empty() && value.back() == L'%')
                percent = CRichTextMarkup::ParseSize(value, 100, false, SizeMetrics()), pixels = -1;
            else
                pixels = CRichTextMarkup::ParseSize(value, 0, false, SizeMetrics());
        } else if (name == L"size") {
            thickness = CRichTextMarkup::ParseSize(value, thickness, false, SizeMetrics());
        }
    }
    if (pixels >= 0) {
        m_x = std::min<int64_t>(m_x + pixels, kMaxRichSize);
    } else {
        m_line.percent = ClampSize(int64_t(m_line.percent) + percent);
        m_x += 1;
    }
    m_line.height = std::max(m_line.height, ClampSize(int64_t(thickness) + 8));
    m_line.align = m_state.current.hAlign;
}
