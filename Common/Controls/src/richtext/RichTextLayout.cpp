/*
 * Lays out and draws rich text markup in two passes over the same code. Measure runs with
 * m_drawing false and records the lines, table grids and animations; Paint walks the prepared text
 * again, takes those records back by index and calls the surface to draw. Both passes must
 * therefore meet lines, tables and animated images in the same order. LayOutContent splits the
 * text into plain blocks and tables, and table cells call it again for their own content. Link
 * areas are gathered while drawing, so hit tests answer for the last Paint.
 */
#include "Controls/richtext/RichTextLayout.h"

#include <algorithm>
#include <cwctype>

#include "Win/MulDiv.h"

namespace {

constexpr std::wstring_view kBreakCharacters = L" -.,!:;)}]?";

// Sums are made in 64 bits and brought back through this, so large sizes in the markup end at the
// limit instead of overflowing an int.
int ClampSize(int64_t value) { return int(std::clamp<int64_t>(value, -kMaxRichSize, kMaxRichSize)); }

// The count of "br" and "t": written after the name and one separator, 1 when missing.
int BreakCount(std::wstring_view params) {
    if (!params.empty() && params[0] == L'=')
        params.remove_prefix(1);
    int64_t n = 0;
    size_t i = 0;
    // The cap is applied at each digit, so a long number can't overflow. "=3x" stops at the x,
    // while "=0" and "=x" give 1.
    for (; i < params.size() && params[i] >= L'0' && params[i] <= L'9'; ++i)
        n = std::min<int64_t>(n * 10 + (params[i] - L'0'), kMaxRichBreaks);
    return i == 0 || n < 1 ? 1 : int(n);
}

void Transform(std::wstring& text, int transform) {
    // Values from 2 up lower the case, and 3 then raises the first letter of each word: "hELLO
    // wORLD" becomes "Hello World". The raising covers a to z only, and the start of the run
    // counts as the start of a word.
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

// For a run of spaces alone the search gives npos, and npos + 1 is 0, so the whole text is erased.
void TrimRight(std::wstring& text) { text.erase(text.find_last_not_of(L' ') + 1); }

// A tag's place in the text: [start, end) from "<" to after ">".
struct TagSpan {
    size_t start = 0, end = 0;
    std::wstring_view name, params;
    bool closing = false;
};

// The next tag from `pos`, read as the tokeniser reads it ("<<" is no tag).
bool NextTag(std::wstring_view text, size_t& pos, TagSpan& tag) {
    for (;;) {
        const size_t lt = text.find(L'<', pos);
        if (lt == std::wstring_view::npos || lt + 1 >= text.size())
            return false;
        if (text[lt + 1] == L'<') {
            pos = lt + 2;
            continue;
        }
        const size_t gt = text.find(L'>', lt + 1);
        if (gt == std::wstring_view::npos)
            return false;
        pos = gt + 1;
        std::wstring_view inner = text.substr(lt + 1, gt - lt - 1);
        // npos is the largest value, so min picks whichever separator comes first. The separator
        // stays in params: a tag written br=2 gives the name "br" and the params "=2".
        const size_t end = std::min(inner.find(L' '), inner.find(L'='));
        tag.start = lt;
        tag.end = gt + 1;
        tag.name = inner.substr(0, end);
        tag.params = end == std::wstring_view::npos ? std::wstring_view() : inner.substr(end);
        tag.closing = !tag.name.empty() && tag.name[0] == L'/';
        if (tag.closing)
            tag.name.remove_prefix(1);
        return true;
    }
}

// The next opening `name` tag from `pos` outside nested tables, stopping at a closing `stop` tag
// of the same level; false when none comes first.
bool FindTag(std::wstring_view text, size_t pos, std::wstring_view name, std::wstring_view stop, TagSpan& found) {
    // Tables opened on the way raise the depth, which hides their rows and cells from the search;
    // a stray closing table tag can't push it below 0. When `name` is itself "table", the match
    // comes before the counting.
    int depth = 0;
    for (TagSpan tag; NextTag(text, pos, tag);) {
        if (depth == 0 && tag.name == name && !tag.closing) {
            found = tag;
            return true;
        }
        if (depth == 0 && tag.closing && tag.name == stop)
            return false;
        if (tag.name == L"table")
            depth = std::max(0, depth + (tag.closing ? -1 : 1));
    }
    return false;
}

// Where the content that starts at `pos` ends: at the closing `name` tag of its level (nested
// tables counted), or at the end.
size_t FindClose(std::wstring_view text, size_t pos, std::wstring_view name) {
    int depth = 0;
    for (TagSpan tag; NextTag(text, pos, tag);) {
        if (depth == 0 && tag.closing && tag.name == name)
            return tag.start;
        if (tag.name == L"table") {
            if (tag.closing && depth == 0)
                return tag.start;  // the table ends first
            depth += tag.closing ? -1 : 1;
        }
    }
    return text.size();
}

int Span(std::wstring_view value) {
    const int n = CRichTextMarkup::ParseSize(value, 1, false, {});
    return std::clamp(n, 1, kMaxRichColumns);
}

}  // namespace

void CRichTextLayout::StartPass() {
    m_links.clear();
    // The animations carry the frame that StepAnimations has reached, so only a measure pass may
    // drop them.
    if (!m_drawing)
        m_animations.clear();
    m_animationIndex = -1;
    m_lineIndex = m_tableIndex = 0;
    // The reset also wipes the hover link, so it is put back from m_hoverLink, which outlives the
    // passes.
    m_state = {};
    m_state.hoverLink = m_hoverLink;
    m_markup.ApplyRule(L"body", m_state.current, SizeMetrics());
    SelectFont();
}

RichSize CRichTextLayout::Measure(std::wstring_view text) {
    // Paint reads this stored text, so Measure has to run before it, and again when the text
    // changes.
    m_prepared = m_markup.Prepare(text);
    m_drawing = false;
    m_lines.clear();
    m_tables.clear();
    m_top = 0;
    StartPass();
    RichSize size = LayOutContent(m_prepared, 0, m_wrapWidth, 0);
    if (size.cx == 0 && size.cy == 0) {
        m_prepared.clear();
        return {};
    }
    // A word or picture wider than the wrap width can't widen the result: with a width of 200,
    // content of 230 reports 201, the extra pixel included.
    if (m_wrapWidth > 0 && size.cx > m_wrapWidth)
        size.cx = m_wrapWidth;
    return {size.cx + 1, size.cy + 1};
}

void CRichTextLayout::Paint(int left, int top, int width) {
    if (m_prepared.empty())
        return;
    m_drawing = true;
    m_top = top;
    StartPass();
    LayOutContent(m_prepared, left, width, 0);
    m_drawing = false;
}

// The pointer leads into m_links and holds only until the next Measure or Paint, which start the
// list anew. Where areas overlap, the one drawn first wins.
const RichLinkArea* CRichTextLayout::LinkAt(int x, int y) const {
    for (const RichLinkArea& area : m_links)
        if (area.rect.Contains(x, y))
            return &area;
    return nullptr;
}

bool CRichTextLayout::UpdateHover(int x, int y) {
    const RichLinkArea* area = LinkAt(x, y);
    // -2 stands for no link. The callback runs only when the link changes, while the return value
    // tells at each call whether the link under the point has a target. The new hover state
    // reaches the drawing at the next Paint.
    const int hot = area ? area->ordinal : -2;
    if (hot != m_hoverLink) {
        m_hoverLink = hot;
        if (m_notify)
            m_notify(hot);
    }
    return area && !area->target.empty();
}

RichSizeMetrics CRichTextLayout::SizeMetrics() const {
    return {m_font.xHeight, m_font.height, m_surface.PixelsPerInchY()};
}

// Has to follow a change of m_state.current that can affect the font, because line heights and
// text tops come from the metrics cached here.
void CRichTextLayout::SelectFont() {
    m_surface.SelectFont(m_state.current);
    m_font = m_surface.FontMetrics();
}

RichSize CRichTextLayout::LayOutContent(std::wstring_view text, int left, int width, int depth) {
    RichSize size;
    // Pieces stand below one another: widths take the maximum, heights add up. A block of 120 by
    // 30 and a table of 200 by 50 make 200 by 80.
    const auto add = [&size](RichSize piece) {
        size.cx = std::max(size.cx, piece.cx);
        size.cy = ClampSize(int64_t(size.cy) + piece.cy);
    };
    size_t pos = 0;
    TagSpan table;
    // At the depth limit no table is searched for, so its tags go to LayOutBlock with the text and
    // the recursion ends.
    while (depth < kMaxRichTableDepth && FindTag(text, pos, L"table", L"", table)) {
        add(LayOutBlock(text.substr(pos, table.start - pos), left, width));
        const size_t close = FindClose(text, table.end, L"table");
        add(LayOutTable(text.substr(table.start, close - table.start), depth, left, width));
        pos = close;  // the closing tag is passed over by the next block
    }
    add(LayOutBlock(text.substr(pos), left, width));
    return size;
}

RichSize CRichTextLayout::LayOutBlock(std::wstring_view text, int left, int width) {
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
        // A token carries the text in front of its tag, so the text goes out in the old style
        // before the tag changes it.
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
        case kTagBmp:
        case kTagIcon:
        case kTagIlst: OutputImage(tag->code, token); break;
        case kTagString: OutputString(token); break;
        default: break;
        }
    }
    // The last line is closed only if something moved the pen. An empty block, as between two
    // tables that touch, adds no line and no height.
    if (m_x != m_lineStartX)
        EndLine(1, false);
    if (m_drawing) {
        m_top = ClampSize(int64_t(m_top) + m_y);
        return {m_blockWidth, ClampSize(m_y)};
    }
    // The widest line is known only now, so rules with a percentage get their share here: in a
    // block 200 wide, a line holding just a 50% rule goes from 1 to 101.
    for (size_t i = m_blockFirstLine; i < m_lines.size(); ++i) {
        RichLine& line = m_lines[i];
        if (line.percent == 0)
            continue;
        line.width = ClampSize(int64_t(line.width) + MulDiv(line.percent, m_blockWidth, 100));
        m_blockWidth = std::max(m_blockWidth, line.width);
    }
    return {m_blockWidth, ClampSize(m_y)};
}

void CRichTextLayout::PushStyle(const wchar_t* name) {
    m_state.current.name = name;
    m_state.stack.push_back(m_state.current);
}

void CRichTextLayout::PopStyle(const wchar_t* name) {
    RichTextStyle& style = m_state.current;
    // PushStyle stored the name with the saved style, so the old style comes back only if the top
    // entry was pushed under this name. The font is selected again in both cases.
    if (!m_state.stack.empty() && m_state.stack.back().name == name) {
        style = std::move(m_state.stack.back());
        m_state.stack.pop_back();
    }
    style.name.clear();
    SelectFont();
}

// Applies the attributes in the order written, so a later one overrides an earlier one. colspan
// and rowspan keep the caller's values when the tag doesn't set them. With the markup disabled,
// the border colours become the disabled colour, and the background colours and effect are
// skipped.
void CRichTextLayout::ReadTableAttributes(std::wstring_view params, int& colspan, int& rowspan) {
    RichTextStyle& s = m_state.current;
    const RichSizeMetrics metrics = SizeMetrics();
    const bool enabled = !m_markup.IsDisabled();
    const COLORREF disabled = m_markup.DisabledColor();
    for (const auto& [name, value] : ReadRichAttributes(params)) {
        if (name == L"cellpadding") {
            s.cellPadding = CRichTextMarkup::ParseSize(value, s.cellPadding, false, metrics);
        } else if (name == L"cellspacing") {
            s.cellSpacing = CRichTextMarkup::ParseSize(value, s.cellSpacing, false, metrics);
        } else if (name == L"background") {
            s.background = value;
        } else if (name == L"colspan") {
            colspan = Span(value);
        } else if (name == L"rowspan") {
            rowspan = Span(value);
        } else if (name == L"border") {
            s.borderWidth = CRichTextMarkup::ParseSize(value, s.borderWidth, false, metrics);
            // Width and style are kept in step: a width without a style gets style 1, a style
            // without a width gets width 1, and a width of 0 removes the style.
            if (s.borderWidth == 0)
                s.borderStyle = 0;
            else if (s.borderStyle == 0)
                s.borderStyle = 1;
        } else if (name == L"borderstyle") {
            s.borderStyle = ParseRichBorderStyle(value, s.borderStyle);
            if (s.borderStyle != 0 && s.borderWidth == 0)
                s.borderWidth = 1;
        } else if (name == L"bordercolor") {
            s.borderLight = s.borderDark = enabled ? m_markup.ParseColor(value, s.borderLight) : disabled;
        } else if (name == L"bordercolorlight") {
            s.borderLight = enabled ? m_markup.ParseColor(value, s.borderLight) : disabled;
        } else if (name == L"bordercolordark") {
            s.borderDark = enabled ? m_markup.ParseColor(value, s.borderDark) : disabled;
        } else if (name == L"bgcolor" && enabled) {
            s.bkColor = m_markup.ParseColor(value, s.bkColor);
            // A colour alone is enough to ask for a fill; an effect already chosen stays.
            if (s.bgEffect < 0)
                s.bgEffect = 0;
        } else if (name == L"bgmidcolor" && enabled) {
            s.bgMidColor = m_markup.ParseColor(value, s.bgMidColor);
        } else if (name == L"bgendcolor" && enabled) {
            s.bgEndColor = m_markup.ParseColor(value, s.bgEndColor);
        } else if (name == L"bgeffect" && enabled) {
            s.bgEffect = CRichTextMarkup::ParseBgEffect(value, s.bgEffect, metrics);
        } else if (name == L"align") {
            s.hAlign = ParseRichAlign(value, s.hAlign);
        } else if (name == L"valign") {
            s.vAlign = ParseRichVAlign(value, s.vAlign);
        } else if (name == L"width") {
            s.width = CRichTextMarkup::ParseSize(value, s.width, false, metrics);
        } else if (name == L"height") {
            s.height = CRichTextMarkup::ParseSize(value, s.height, false, metrics);
        }
    }
    // Afterwards style and width are both zero or both set, and only style 1 may be wider than one
    // pixel: border 3 with style 6 ends as width 1.
    if (s.borderStyle == 0 || s.borderWidth <= 0)
        s.borderStyle = s.borderWidth = 0;
    else if (s.borderStyle != 1)
        s.borderWidth = 1;
}

RichSize CRichTextLayout::LayOutTable(std::wstring_view table, int depth, int left, int width) {
    TagSpan open;
    size_t pos = 0;
    NextTag(table, pos, open);
    const std::wstring_view body = table.substr(open.end);
    TagSpan row, cell;

    // Tables are numbered as they open, an outer one before those in its cells. The measure pass
    // takes the next free index and the draw pass counts m_tableIndex up in the same order.
    size_t index = m_tables.size();
    if (m_drawing) {
        // Read bounds-checked: a table the measure pass did not see is passed over.
        if (m_tableIndex >= m_tables.size())
            return {};
        index = m_tableIndex++;
    } else {
        // The grid: as many columns as the widest row's spans, one row a "tr".
        int columns = 0, rows = 0;
        for (size_t at = 0; FindTag(body, at, L"tr", L"", row); at = row.end) {
            int sum = 0;
            // A row whose cells span 2 and 1 columns needs 3, so with a second row of two plain
            // cells the grid has 3 columns and 2 rows. Cells of nested tables are hidden by
            // FindTag.
            for (size_t c = row.end; FindTag(body, c, L"td", L"tr", cell); c = cell.end) {
                int colspan = 1;
                for (const auto& [name, value] : ReadRichAttributes(cell.params))
                    if (name == L"colspan")
                        colspan = Span(value);
                sum = std::min(sum + colspan, kMaxRichColumns);
            }
            columns = std::max(columns, sum);
            ++rows;
        }
        // Bounds the number of cells and with it the memory below; the test avoids a division by
        // zero for a table without cells.
        if (columns > 0)
            rows = std::min(rows, kMaxRichCells / columns);
        RichTableLayout layout;
        layout.rows = rows;
        layout.columns = columns;
        layout.cells.resize(size_t(rows) * size_t(columns));
        layout.columnWidths.assign(size_t(columns), 0);
        layout.rowHeights.assign(size_t(rows), 0);
        layout.fixedColumns.assign(size_t(columns), false);
        m_tables.push_back(std::move(layout));
    }

    PushStyle(L"table");
    m_markup.ApplyRule(L"table", m_state.current, SizeMetrics());
    int colspan = 1, rowspan = 1;
    // Sizes inherited from an outer cell or set by the style rule are dropped, so just the tag's
    // own attributes count.
    m_state.current.width = m_state.current.height = 0;
    ReadTableAttributes(open.params, colspan, rowspan);
    const RichTextStyle& style = m_state.current;
    const int spacing = style.cellSpacing;
    const bool doubleFrame = style.borderStyle == 6;
    // The frame's share on both sides together. Style 6 has width 1 by now, so it takes 6 pixels,
    // 3 on each side, which matches the inset used for drawing.
    const int frame = doubleFrame ? 6 * style.borderWidth : 2 * style.borderWidth;
    SelectFont();

    const int rows = m_tables[index].rows;
    RichRect inner;
    const int top = m_top;
    if (m_drawing) {
        const RichRect rect = PlaceTable(m_tables[index], spacing, doubleFrame ? 6 : frame, left, width);
        if (style.bgEffect >= 0)
            m_surface.FillBackground(rect, style);
        else if (!m_markup.IsDisabled())
            TileBackground(rect, style.background);
        if (style.borderWidth > 0) {
            const bool disabled = m_markup.IsDisabled();
            m_surface.DrawFrame(rect, disabled ? m_markup.DisabledColor() : style.borderLight,
                                disabled ? m_markup.DisabledColor() : style.borderDark, style.borderStyle,
                                style.borderWidth);
        }
        const int inset = doubleFrame ? 3 : style.borderWidth;
        inner = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    }
    size_t at = 0;
    for (int r = 0; r < rows && FindTag(body, at, L"tr", L"", row); ++r) {
        const size_t end = FindClose(body, row.end, L"tr");
        LayOutRow(body.substr(row.start, end - row.start), index, r, depth, inner, spacing);
        at = end;
    }

    // The reference is taken only after the rows, because a nested table adds to m_tables and may
    // move its elements.
    RichTableLayout& layout = m_tables[index];
    if (m_drawing) {
        m_top = ClampSize(int64_t(top) + layout.size.cy);
        const RichSize size = layout.size;
        PopStyle(L"table");
        return size;
    }
    const int columns = layout.columns;
    // Narrow spans come first, so wider cells only add what their columns still lack. Columns of
    // 30 and 40 under a cell of 101 lack 31: the last gets 1 more, then both get 15, giving 45 and
    // 56.
    for (int span = 1; span <= columns; ++span)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const RichCell& cell = layout.At(r, c);
                if (cell.colspan != span)
                    continue;
                int64_t sum = 0;
                for (int k = c; k < c + span; ++k) {
                    sum += layout.columnWidths[size_t(k)];
                    if (cell.fixed)
                        layout.fixedColumns[size_t(k)] = true;
                }
                if (sum >= cell.fullWidth)
                    continue;
                const int64_t missing = cell.fullWidth - sum;
                layout.columnWidths[size_t(c + span - 1)] += int(missing % span);  // the odd pixels go last
                for (int k = c; k < c + span; ++k)
                    layout.columnWidths[size_t(k)] += int(missing / span);
            }
    // The same for heights, except that the remainder goes to the first row: rows of 20 and 20
    // beside a cell of 47 become 24 and 23.
    for (int span = 1; span <= rows; ++span)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const RichCell& cell = layout.At(r, c);
                if (cell.rowspan != span)
                    continue;
                int64_t sum = 0;
                for (int k = r; k < r + span; ++k)
                    sum += layout.rowHeights[size_t(k)];
                if (sum >= cell.fullHeight)
                    continue;
                const int64_t missing = cell.fullHeight - sum;
                layout.rowHeights[size_t(r)] += int(missing % span);  // the odd pixels go first
                for (int k = r; k < r + span; ++k)
                    layout.rowHeights[size_t(k)] += int(missing / span);
            }
    // Spacing surrounds the columns and one more pixel lies between neighbours: 3 columns, spacing
    // 2 and a frame of 2 add 8 + 2 + 2 = 12 to the column widths. PlaceTable and the cell
    // positions in LayOutRow rely on the same gaps.
    int64_t tableWidth = int64_t(spacing) * (columns + 1) + std::max(columns - 1, 0) + frame;
    int64_t tableHeight = int64_t(spacing) * (rows + 1) + std::max(rows - 1, 0) + frame;
    for (int w : layout.columnWidths)
        tableWidth += w;
    for (int h : layout.rowHeights)
        tableHeight += h;
    layout.size = {ClampSize(tableWidth), ClampSize(tableHeight)};
    const RichSize size = layout.size;
    PopStyle(L"table");
    return size;
}

RichRect CRichTextLayout::PlaceTable(RichTableLayout& layout, int spacing, int frame, int left, int width) {
    const int columns = layout.columns, rows = layout.rows;
    int64_t w = int64_t(spacing) * (columns + 1) + std::max(columns - 1, 0) + frame;
    int64_t h = int64_t(spacing) * (rows + 1) + std::max(rows - 1, 0) + frame;
    for (int c : layout.columnWidths)
        w += c;
    for (int r : layout.rowHeights)
        h += r;
    if (w < width) {  // the spare width goes to the columns without a width, in order
        // Dividing what is left by the columns still waiting uses up the rest exactly: 10 pixels
        // over 3 columns go out as 3, 3 and 4. The wider columns stay in the layout, so a second
        // Paint at the same width finds nothing to share.
        int64_t spare = width - w;
        int64_t sharing = std::count(layout.fixedColumns.begin(), layout.fixedColumns.end(), false);
        for (int c = 0; c < columns && sharing > 0; ++c) {
            if (layout.fixedColumns[size_t(c)])
                continue;
            const int64_t share = spare / sharing--;
            layout.columnWidths[size_t(c)] += int(share);
            spare -= share;
            w += share;
        }
    }
    int64_t x = left;
    // There is still room only if no column was free to grow. The table then moves as a whole, by
    // half the spare width for align 1 and all of it for align 2.
    if (w < width) {
        const int align = m_state.current.hAlign;
        x += align == 1 ? (width - w) / 2 : align == 2 ? width - w : 0;
    }
    layout.size = {ClampSize(w), ClampSize(h)};
    return {ClampSize(x), m_top, ClampSize(x + w), ClampSize(int64_t(m_top) + h)};
}

void CRichTextLayout::LayOutRow(std::wstring_view row, size_t table, int rowIndex, int depth, const RichRect& inner,
                                int spacing) {
    TagSpan open;
    size_t pos = 0;
    NextTag(row, pos, open);
    PushStyle(L"tr");
    m_markup.ApplyRule(L"tr", m_state.current, SizeMetrics());
    int colspan = 1, rowspan = 1;
    const int width = m_state.current.width, height = m_state.current.height;
    ReadTableAttributes(open.params, colspan, rowspan);
    m_state.current.width = width, m_state.current.height = height;  // a row has no size of its own
    if (m_state.current.borderStyle != 0)
        m_state.current.borderWidth = 1;
    SelectFont();
    int column = 0;
    TagSpan cell;
    for (size_t at = open.end; FindTag(row, at, L"td", L"tr", cell);) {
        const RichTableLayout& layout = m_tables[table];
        // A span below 0 marks a place covered by a cell that began in an earlier row or column,
        // so the next free place is taken.
        while (column < layout.columns && layout.cells[size_t(rowIndex) * size_t(layout.columns) + size_t(column)].colspan < 0)
            ++column;
        const size_t end = FindClose(row, cell.end, L"td");
        if (column >= layout.columns)
            break;  // outside the grid
        RichRect rect;
        if (m_drawing) {
            const RichCell& placed = layout.cells[size_t(rowIndex) * size_t(layout.columns) + size_t(column)];
            // Sums sizes with the gap that follows each one. Columns of 30 and 40 with spacing 2
            // give 33 + 43 = 76; taking off the last gap leaves 73, the width of a cell that spans
            // both.
            const auto edge = [spacing](const std::vector<int>& sizes, int from, int to) {
                int64_t sum = 0;
                for (int k = from; k < to && k < int(sizes.size()); ++k)
                    sum += sizes[size_t(k)] + spacing + 1;
                return sum;
            };
            const int64_t x = int64_t(inner.left) + spacing + edge(layout.columnWidths, 0, column);
            const int64_t y = int64_t(inner.top) + spacing + edge(layout.rowHeights, 0, rowIndex);
            const int64_t w = edge(layout.columnWidths, column, column + placed.colspan) - spacing - 1;
            const int64_t h = edge(layout.rowHeights, rowIndex, rowIndex + placed.rowspan) - spacing - 1;
            rect = {ClampSize(x), ClampSize(y), ClampSize(x + w), ClampSize(y + h)};
        }
        LayOutCell(cell.params, row.substr(cell.end, end - cell.end), table, rowIndex, column, depth, rect);
        // The layout is looked up again, as a nested table may have moved m_tables. The step is at
        // least 1, so the loop moves on.
        column += std::max(m_tables[table].At(rowIndex, column).colspan, 1);
        at = end;
    }
    PopStyle(L"tr");
}

void CRichTextLayout::LayOutCell(std::wstring_view params, std::wstring_view content, size_t table, int row,
                                 int column, int depth, const RichRect& rect) {
    PushStyle(L"td");
    m_markup.ApplyRule(L"td", m_state.current, SizeMetrics());
    m_state.current.width = m_state.current.height = 0;
    int colspan = 1, rowspan = 1;
    ReadTableAttributes(params, colspan, rowspan);
    RichTextStyle& style = m_state.current;
    if (style.borderStyle != 0)
        style.borderWidth = 1;
    const int fixedWidth = std::max(style.width, 0), fixedHeight = std::max(style.height, 0);
    const int inset = style.cellPadding + style.borderWidth;
    SelectFont();

    if (m_drawing) {
        if (style.bgEffect >= 0)
            m_surface.FillBackground(rect, style);
        if (style.borderWidth > 0) {
            const bool disabled = m_markup.IsDisabled();
            m_surface.DrawFrame(rect, disabled ? m_markup.DisabledColor() : style.borderDark,
                                disabled ? m_markup.DisabledColor() : style.borderLight, style.borderStyle, 1);
        }
        const int contentHeight = m_tables[table].At(row, column).contentHeight;
        const int64_t areaTop = int64_t(rect.top) + inset, areaBottom = int64_t(rect.bottom) - inset;
        int64_t top = areaTop;
        // In an area 60 high, content of 20 starts 20 down when centred and 40 down at the bottom.
        // The content height comes from the measure pass, as it must be known before drawing.
        if (style.vAlign == 1)
            top += (areaBottom - areaTop - contentHeight) / 2;
        else if (style.vAlign == 2)
            top = areaBottom - contentHeight;
        // LayOutContent moves m_top to the end of the content; it is put back so that the caller
        // finds it unchanged.
        const int saved = m_top;
        m_top = ClampSize(top);
        LayOutContent(content, ClampSize(int64_t(rect.left) + inset),
                      ClampSize(std::max<int64_t>(int64_t(rect.right) - rect.left - 2 * inset, 0)), depth + 1);
        m_top = saved;
        PopStyle(L"td");
        return;
    }

    // Without a width of its own the cell passes 0, which turns wrapping off and yields its
    // natural width. The finished columns are at least as wide as what is measured here, so the
    // draw pass has the room it needs.
    const RichSize size = LayOutContent(content, 0, fixedWidth, depth + 1);
    RichTableLayout& layout = m_tables[table];
    colspan = std::min(colspan, layout.columns - column);  // spans are cut to the grid
    rowspan = std::min(rowspan, layout.rows - row);
    // The whole spanned area is marked as covered, then the cell's own entry is filled in over its
    // mark.
    for (int r = row; r < row + rowspan; ++r)
        for (int c = column; c < column + colspan; ++c)
            layout.At(r, c).colspan = layout.At(r, c).rowspan = -1;
    RichCell& cell = layout.At(row, column);
    cell.colspan = colspan;
    cell.rowspan = rowspan;
    cell.fixed = fixedWidth > 0;
    cell.contentWidth = std::max(fixedWidth, size.cx);
    cell.contentHeight = size.cy;
    cell.fullWidth = ClampSize(int64_t(cell.contentWidth) + 2 * inset);
    // A fixed height raises the full height only; contentHeight keeps the real value for the
    // vertical alignment.
    cell.fullHeight = ClampSize(int64_t(std::max(cell.contentHeight, fixedHeight)) + 2 * inset);
    PopStyle(L"td");
}

void CRichTextLayout::StartLine() {
    m_x = m_left;
    // The measure pass starts an empty line and fills it; the draw pass loads the finished one,
    // because alignment and text tops need its full width and height before the first piece is
    // drawn.
    if (!m_drawing) {
        m_line = {};
        m_line.align = m_state.current.hAlign;
    } else {
        // Read bounds-checked: when the text measures differently now, a missing line is empty.
        m_line = m_lineIndex < m_lines.size() ? m_lines[m_lineIndex] : RichLine{};
        m_line.width = ClampSize(int64_t(m_line.width) + MulDiv(m_width, m_line.percent, 100));
        const int64_t spare = int64_t(m_width) - m_line.width;
        // A line of 140 in a width of 200 has 60 to spare: centred it moves by 30, right-aligned
        // by 60. Only a line that wrapped under align 3 hands its spare width to its spaces.
        if (m_line.align == 1)
            m_x += spare / 2;
        else if (m_line.align == 2)
            m_x += spare;
        m_extraLeft = m_line.justify && m_line.align == 3 && spare > 0 ? spare : 0;
        m_spacesLeft = m_line.spaces;
    }
    m_lineStartX = m_x;
}

void CRichTextLayout::EndLine(int breaks, bool justify) {
    // Counted in both passes, which keeps the draw pass on the record that belongs to the line.
    ++m_lineIndex;
    if (m_drawing) {
        m_y = std::min<int64_t>(m_y + int64_t(m_line.height) * std::max(breaks, 1), kMaxRichSize);
        StartLine();
        return;
    }
    // A line with nothing on it still takes the height of the font, so a break alone leaves a
    // blank line.
    if (m_line.height == 0)
        m_line.height = m_font.height;
    const int width = ClampSize(m_x - m_left);
    m_blockWidth = std::max(m_blockWidth, width);
    // Until here the parts above and below the baseline are kept apart; the record holds their
    // sum. With 13 above, 3 below and 3 breaks, m_y moves by 48.
    m_line.height = ClampSize(int64_t(m_line.height) + m_line.descent);
    m_line.width = width;
    m_line.justify = justify;
    m_lines.push_back(m_line);
    m_y = std::min<int64_t>(m_y + int64_t(m_line.height) * std::max(breaks, 1), kMaxRichSize);
    StartLine();
}

// Entry i is the width of the first i + 1 characters. Whole prefixes are measured, not single
// characters added up, so the widths agree with what TextWidth gives for the same text.
std::vector<int> IRichSurface::PrefixWidths(std::wstring_view text) {
    std::vector<int> widths(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        widths[i] = TextWidth(text.substr(0, i + 1));
    return widths;
}

// Returns how many characters of the run stay on the line, or npos to move the whole run to the
// next one. At the start of a line the answer is at least 1, so even a very narrow width uses up
// some text.
size_t CRichTextLayout::FittingLength(const std::wstring& run, int remaining, bool lineStart) {
    // One measurement of every prefix: a long run has many break candidates.
    const std::vector<int> widths = m_surface.PrefixWidths(run);
    if (widths.size() != run.size())
        return lineStart ? 1 : std::wstring::npos;
    size_t best = std::wstring::npos;
    // The width is tested without the break character, so a space or comma may stick out. In "one
    // two three" with room for just "one two", the space at index 7 qualifies and 8 characters
    // stay.
    for (size_t i = 1; i < run.size(); ++i)
        if (kBreakCharacters.find(run[i]) != std::wstring_view::npos && widths[i - 1] <= remaining)
            best = i + 1;  // the break character stays on the line
    if (best != std::wstring::npos || !lineStart)
        return best;
    size_t n = 1;
    while (n < run.size() && widths[n] <= remaining)
        ++n;
    return n;
}

void CRichTextLayout::OutputRun(std::wstring run) {
    Transform(run, m_state.current.textTransform);
    while (!run.empty()) {
        const int runWidth = m_surface.TextWidth(run);
        if (!m_drawing) {
            // Largest ascent and largest descent are gathered apart so that fonts of different
            // size can share a baseline: ascents 12 and 20 with descents 3 and 2 need 20 + 3.
            m_line.height = std::max(m_line.height, m_font.ascent);
            m_line.descent = std::max(m_line.descent, m_font.height - m_font.ascent);
        }
        const int64_t remaining = int64_t(m_left) + m_width - m_x;
        std::wstring rest;
        if (m_wrapWidth > 0 && m_width > 0 && runWidth > remaining) {
            const size_t keep = FittingLength(run, int(std::max<int64_t>(remaining, 0)), m_x == m_left);
            // Nothing fits behind what is already on the line: the line ends and the same run is
            // tried again on the next.
            if (keep == std::wstring::npos) {
                EndLine(1, true);
                continue;
            }
            rest = run.substr(keep);
            run.erase(keep);
            // Spaces at the break vanish on both sides, so they neither count towards the line
            // width nor take a share in justification.
            TrimRight(run);
            rest.erase(0, std::min(rest.find_first_not_of(L' '), rest.size()));
        }
        const int spaces = int(std::count(run.begin(), run.end(), L' '));
        int width = m_surface.TextWidth(run);
        if (!m_drawing) {
            m_line.align = m_state.current.hAlign;
            m_line.spaces += spaces;
        } else if (width > 0) {
            DrawPiece(run, width, spaces);
        }
        m_x = std::min<int64_t>(m_x + width, kMaxRichSize);
        if (rest.empty())
            return;
        // Lines that end by wrapping may be justified; those ended by a break tag or by the end of
        // the block pass false.
        EndLine(1, true);
        run = std::move(rest);
    }
}

// Each piece takes its share of the spare width by its number of spaces. With 10 pixels and 3
// spaces, a piece with one space gets 3 and the next with two gets the remaining 7. `width`
// returns the widened size, by which OutputRun then moves the pen.
void CRichTextLayout::DrawPiece(const std::wstring& text, int& width, int spaces) {
    const int64_t extra = m_spacesLeft > 0 ? m_extraLeft * std::min(spaces, m_spacesLeft) / m_spacesLeft : 0;
    m_extraLeft -= extra;
    m_spacesLeft = std::max(m_spacesLeft - spaces, 0);
    width = ClampSize(width + extra);
    const RichTextStyle& style = m_state.current;
    const int x = ClampSize(m_x), top = ClampSize(TextTop());
    // A link drawn in several pieces, as when it wraps, adds one area for each, all with the same
    // ordinal.
    if (style.linkKind != 0)
        m_links.push_back({{x, top, ClampSize(int64_t(x) + width), ClampSize(int64_t(top) + m_font.height)},
                           style.linkKind, m_state.linkCount, style.linkTarget});
    m_surface.DrawText(x, top, text, int(extra), style);
}

void CRichTextLayout::OutputTab(int count) {
    const int64_t offset = m_x - m_left;
    int64_t x = m_x;
    // A part-used tab is finished first and counts as one: with tabs of 40 and an offset of 50, a
    // count of 2 goes to 80 and then to 120. The tab size divides, so it must not be 0.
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
    COLORREF colour = rule.textColor;
    for (const auto& [name, value] : ReadRichAttributes(token.params)) {
        if (name == L"width") {
            if (!value.empty() && value.back() == L'%')
                percent = CRichTextMarkup::ParseSize(value, 100, false, SizeMetrics()), pixels = -1;
            else
                pixels = CRichTextMarkup::ParseSize(value, 0, false, SizeMetrics());
        } else if (name == L"size") {
            thickness = CRichTextMarkup::ParseSize(value, thickness, false, SizeMetrics());
        } else if (name == L"color") {
            colour = m_markup.IsDisabled() ? m_markup.DisabledColor() : m_markup.ParseColor(value, colour);
        }
    }
    if (m_drawing) {
        const int width = pixels >= 0 ? pixels : MulDiv(m_width, percent, 100);
        m_surface.DrawRule(ClampSize(m_x), ClampSize(m_top + m_y + m_line.height / 2), width, thickness, colour);
        m_x = std::min<int64_t>(m_x + std::max(width, 0), kMaxRichSize);
        return;
    }
    if (pixels >= 0) {
        m_x = std::min<int64_t>(m_x + pixels, kMaxRichSize);
    } else {
        // A percentage can't be resolved before the block's width is known, so the line records it
        // and LayOutBlock adds the share later. The single pixel makes the line count as used.
        m_line.percent = ClampSize(int64_t(m_line.percent) + percent);
        m_x += 1;
    }
    m_line.height = std::max(m_line.height, ClampSize(int64_t(thickness) + 8));
    m_line.align = m_state.current.hAlign;
}

// --- Images and strings --------------------------------------------------------------------------

COLORREF RichShadow::Colour() const {
    // Darkness 0 gives white, 100 black and 60 a grey of 102.
    const BYTE level = BYTE(MulDiv(255, 100 - std::clamp(darkness, 0, 100), 100));
    return RGB(level, level, level);
}

namespace {

// "d" darken, "g" grey, "l" lighten, "s" shadow.
UINT ImageStyle(std::wstring_view letters, const RichShadow& shadow) {
    UINT effects = 0;
    for (const wchar_t c : letters) {
        switch (std::towlower(wint_t(c))) {
        case L'd': effects |= CPPDrawManager::EffectDarken; break;
        case L'g': effects |= CPPDrawManager::EffectGrayscale; break;
        case L'l': effects |= CPPDrawManager::EffectLighten; break;
        case L's':
            if (shadow.dx != 0 || shadow.dy != 0)
                effects |= shadow.soft ? CPPDrawManager::EffectSoftShadow : CPPDrawManager::EffectShadow;
            break;
        default: break;
        }
    }
    return effects;
}

// A size attribute: "40%" is a percentage, "40" pixels; bounded either way.
void ReadImageSize(const std::wstring& value, int& size, bool& percent) {
    percent = !value.empty() && value.back() == L'%';
    size = std::clamp(int(std::wcstol(value.c_str(), nullptr, 10)), 0, kMaxRichSize);
}

int Scaled(int base, int value, bool percent) {
    return std::clamp(percent ? MulDiv(base, value, 100) : value, 0, kMaxRichSize);
}

}  // namespace

RichImageRequest ReadRichImageRequest(std::wstring_view params, const RichShadow& shadow,
                                      const CRichTextMarkup& markup) {
    RichImageRequest r;
    const auto number = [](const std::wstring& value) {
        return std::clamp(int(std::wcstol(value.c_str(), nullptr, 10)), 0, kMaxRichSize);
    };
    for (const auto& [name, value] : ReadRichAttributes(params)) {
        if (name == L"index") {
            r.index = number(value);
        } else if (name == L"idres") {
            r.resourceId = number(value);
        } else if (name == L"iddll") {
            r.dllResourceId = number(value);
        } else if (name == L"handle") {
            r.hasHandle = true;
            // Base 0 lets the handle be written in decimal or, with 0x in front, in hexadecimal.
            r.handle = uintptr_t(std::wcstoull(value.c_str(), nullptr, 0));
        } else if (name == L"cx") {
            r.cellWidth = number(value);
        } else if (name == L"cy") {
            r.cellHeight = number(value);
        } else if (name == L"width") {
            ReadImageSize(value, r.width, r.widthIsPercent);
        } else if (name == L"height") {
            ReadImageSize(value, r.height, r.heightIsPercent);
        } else if (name == L"speed") {
            r.speed = number(value);
        } else if (name == L"style") {
            // Also sets the hover style, so a hotstyle attribute takes effect only when it is
            // written after style.
            r.style = r.hotStyle = ImageStyle(value, shadow);
        } else if (name == L"hotstyle") {
            r.hotStyle = ImageStyle(value, shadow);
        } else if (name == L"mask") {
            r.useMask = true;
            r.maskColor = markup.ParseColor(value, r.maskColor);
        } else if (name == L"file") {
            r.file = value;
        } else if (name == L"srcdll") {
            r.sourceDll = value;
        }
    }
    return r;
}

void CRichTextLayout::TileBackground(const RichRect& rect, const std::wstring& value) {
    // "idres:12;", "iddll:12;" or "file:name;": a bitmap tiled from the table's top-left corner.
    const size_t colon = value.find(L':');
    if (value.size() <= 5 || colon == std::wstring::npos)
        return;
    const std::wstring name = value.substr(0, colon);
    // In "file:a.bmp;" the colon is at 4 and the semicolon at 10, so 5 characters are taken.
    // Without a semicolon the count is huge and substr stops at the end.
    const std::wstring source = value.substr(colon + 1, value.find(L';', colon + 1) - colon - 1);
    RichImageRequest request;
    if (name == L"idres")
        request.resourceId = int(std::wcstol(source.c_str(), nullptr, 10));
    else if (name == L"iddll")
        request.dllResourceId = int(std::wcstol(source.c_str(), nullptr, 10));
    else if (name == L"file")
        request.file = source;
    if (!request.HasSource())
        return;
    const RichPicture picture = m_surface.LoadPicture(kTagBmp, request, 0, 0);
    if (picture && !picture->Empty())
        m_surface.TilePicture(rect, picture->ReadView());
}

void CRichTextLayout::SetIconStrip(RichPicture strip, int iconWidth, int iconHeight) {
    // A strip is kept only with positive cell sizes, which is why OutputImage may divide by them
    // once it has found a strip.
    m_iconStrip = iconWidth > 0 && iconHeight > 0 ? std::move(strip) : nullptr;
    m_iconWidth = m_iconStrip ? iconWidth : 0;
    m_iconHeight = m_iconStrip ? iconHeight : 0;
}

bool CRichTextLayout::StepAnimations() {
    bool changed = false;
    for (RichAnimation& a : m_animations) {
        // With a speed of 3, each third call moves on one frame, and the last frame leads back to
        // the first. Animations without frames are passed over, which also keeps the division
        // below from zero.
        if (a.frames <= 0 || ++a.ticks < a.speed)
            continue;
        a.frame = (a.frame + 1) % a.frames;
        a.ticks = 0;
        changed = true;
    }
    return changed;
}

// Meant for drawing, when m_line holds the final height. In case 3, a font with ascent 12 in a
// line of 23 with descent 3 starts at 8 and one with ascent 20 at 0, so both stand on a baseline
// at 20.
int64_t CRichTextLayout::TextTop() const {
    const int64_t lineTop = int64_t(m_top) + m_y;
    switch (m_state.current.vAlign) {
    case 1: return lineTop + (m_line.height - m_font.height) / 2;
    case 2: return lineTop + m_line.height - m_font.ascent;
    case 3: return lineTop + int64_t(m_line.height) - m_font.ascent - m_line.descent;
    default: return lineTop;
    }
}

// Like TextTop, but in case 3 the bottom edge rests on the baseline: in a line of 23 with descent
// 3, a picture 16 high starts at 4 and ends at 20.
int64_t CRichTextLayout::ObjectTop(int height) const {
    const int64_t lineTop = int64_t(m_top) + m_y;
    switch (m_state.current.vAlign) {
    case 1: return lineTop + (m_line.height - height) / 2;
    case 2: return lineTop + m_line.height - height;
    case 3: return lineTop + int64_t(m_line.height) - m_line.descent - height;
    default: return lineTop;
    }
}

void CRichTextLayout::OutputImage(int kind, const RichToken& token) {
    const RichImageRequest r = ReadRichImageRequest(token.params, m_shadow, m_markup);
    const bool source = r.HasSource();
    if (!source && kind != kTagIlst)
        return;
    RichPicture picture;
    PixelView view;
    int drawnWidth = 0, drawnHeight = 0;
    bool drawable = true;
    if (kind == kTagIlst && !source) {
        // An icon of the drawer's own list.
        if (!m_iconStrip)
            return;
        // A strip of 96 by 32 with cells of 16 by 16 has 6 columns and 12 icons; index 8 is column
        // 2 of row 1, at x 32 and y 16.
        const int columns = m_iconStrip->width / m_iconWidth;
        const int count = columns * (m_iconStrip->height / m_iconHeight);
        if (r.index < 0 || r.index >= count)
            return;
        picture = m_iconStrip;
        view = picture->ReadView().Part((r.index % columns) * m_iconWidth,
                                                                (r.index / columns) * m_iconHeight, m_iconWidth,
                                                                m_iconHeight);
        drawnWidth = Scaled(m_iconWidth, r.width, r.widthIsPercent);
        drawnHeight = Scaled(m_iconHeight, r.height, r.heightIsPercent);
    } else if (kind == kTagIcon) {
        const int system = m_surface.SystemIconSize();
        picture = m_surface.LoadPicture(kind, r, Scaled(system, r.width, r.widthIsPercent),
                                        Scaled(system, r.height, r.heightIsPercent));
        if (!picture || picture->Empty())
            return;
        view = picture->ReadView();
        drawnWidth = picture->width;
        drawnHeight = picture->height;
    } else {
        picture = m_surface.LoadPicture(kind, r, 0, 0);
        if (!picture || picture->Empty())
            return;
        view = picture->ReadView();
        int baseWidth = picture->width, baseHeight = picture->height;
        if (kind == kTagIlst) {
            // A strip of cells: "cx" and "cy", one of them for both, or the strip's smaller side.
            int cw = r.cellWidth, ch = r.cellHeight;
            if (cw <= 0 && ch <= 0)
                cw = ch = std::min(picture->width, picture->height);
            else if (cw <= 0)
                cw = ch;
            else if (ch <= 0)
                ch = cw;
            const int columns = picture->width / cw, rows = picture->height / ch;
            int frame = r.index;
            // Both passes count animations, so the n-th one met while drawing reads the n-th
            // record, whose frame StepAnimations moves.
            if (r.speed > 0) {
                ++m_animationIndex;
                if (!m_drawing)
                    m_animations.push_back({r.index, columns * rows, 0, r.speed});
                else if (size_t(m_animationIndex) < m_animations.size())
                    frame = m_animations[size_t(m_animationIndex)].frame;
            }
            // An index outside the strip draws nothing but still takes up its space.
            drawable = columns > 0 && rows > 0 && frame >= 0 && frame < columns * rows;
            if (drawable)
                view = view.Part((frame % columns) * cw, (frame / columns) * ch, cw, ch);
            baseWidth = cw;
            baseHeight = ch;
        }
        drawnWidth = Scaled(baseWidth, r.width, r.widthIsPercent);
        drawnHeight = Scaled(baseHeight, r.height, r.heightIsPercent);
    }

    constexpr UINT kShadowFlags = CPPDrawManager::EffectShadow | CPPDrawManager::EffectSoftShadow;
    // Room for the shadow is kept if either style has one, so the text doesn't move when the
    // pointer comes over the link.
    const bool shadowSpace = ((r.style | r.hotStyle) & kShadowFlags) != 0;
    const bool sized = drawnWidth > 0 && drawnHeight > 0;
    const int occupiedWidth = ClampSize(int64_t(drawnWidth) + (shadowSpace && sized ? m_shadow.dx : 0));
    const int occupiedHeight = ClampSize(int64_t(drawnHeight) + (shadowSpace && sized ? m_shadow.dy : 0));
    if (m_wrapWidth > 0 && m_width > 0 && occupiedWidth > int64_t(m_left) + m_width - m_x)
        EndLine(1, true);
    const int objectHeight = kind == kTagIlst ? occupiedHeight : drawnHeight;
    const RichTextStyle& style = m_state.current;
    if (!m_drawing) {
        m_line.align = style.hAlign;
        m_line.height = std::max(m_line.height, objectHeight);
    } else if (sized) {
        const int x = ClampSize(m_x), top = ClampSize(ObjectTop(objectHeight));
        const bool linked = style.linkKind != 0;
        if (linked)
            m_links.push_back({{x, top, ClampSize(int64_t(x) + occupiedWidth), ClampSize(int64_t(top) + occupiedHeight)},
                               style.linkKind, m_state.linkCount, style.linkTarget});
        UINT effects = linked && m_hoverLink == m_state.linkCount ? r.hotStyle : r.style;
        const bool disabled = m_markup.IsDisabled();
        if (disabled)
            effects = (effects & kShadowFlags) | CPPDrawManager::EffectMonochrome;
        if (drawable && !view.Empty())
            m_surface.DrawPicture({x, top, drawnWidth, drawnHeight, view, r.useMask && kind != kTagIcon, r.maskColor,
                                   effects, shadowSpace, m_shadow,
                                   disabled ? m_markup.DisabledColor() : m_shadow.Colour()});
    }
    m_x = std::min<int64_t>(m_x + occupiedWidth, kMaxRichSize);
}

// The loaded string goes out as one piece: it is neither wrapped nor changed in case, and its
// spaces aren't counted, so justification doesn't stretch it. Of several ids the last wins, and an
// empty string leaves the line untouched.
void CRichTextLayout::OutputString(const RichToken& token) {
    int id = 0;
    for (const auto& [name, value] : ReadRichAttributes(token.params))
        if (name == L"idres" || name == L"iddll")
            id = int(std::wcstol(value.c_str(), nullptr, 10));
    const std::wstring text = m_surface.LoadString(id);
    if (text.empty())
        return;
    const int width = m_surface.TextWidth(text);
    const RichTextStyle& style = m_state.current;
    if (!m_drawing) {
        m_line.align = style.hAlign;
        m_line.height = std::max(m_line.height, m_font.ascent);
        m_line.descent = std::max(m_line.descent, m_font.height - m_font.ascent);
    } else {
        const int x = ClampSize(m_x), top = ClampSize(TextTop());
        if (style.linkKind != 0)
            m_links.push_back({{x, top, ClampSize(int64_t(x) + width), ClampSize(int64_t(top) + m_font.height)},
                               style.linkKind, m_state.linkCount, style.linkTarget});
        m_surface.DrawText(x, top, text, 0, style);
    }
    m_x = std::min<int64_t>(m_x + width, kMaxRichSize);
}
