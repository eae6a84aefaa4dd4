// The rich-text drawer's measure pass for text blocks: lines, runs and word breaking,
// justification counts, tabs, line breaks and horizontal rules, over a surface that measures
// text in the style's font. The draw pass reads the line records kept here.
#pragma once

#include "Controls/richtext/RichTextMarkup.h"

#include <string_view>
#include <vector>

// Line-break and tab counts above this are taken as this.
inline constexpr int kMaxRichBreaks = 1000;
// Tables nested deeper than this are shown as their plain text.
inline constexpr int kMaxRichTableDepth = 32;
// A table grid holds at most this many columns and cells; spans are cut to the grid.
inline constexpr int kMaxRichColumns = 256;
inline constexpr int kMaxRichCells = 65536;

struct RichFontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;   // ascent + descent
    int xHeight = 0;  // height of "x"
};

// What the layout needs of a device: a font made from a style, its metrics and text widths.
class IRichSurface {
public:
    virtual ~IRichSurface() = default;
    virtual void SelectFont(const RichTextStyle& style) = 0;
    virtual RichFontMetrics FontMetrics() = 0;
    virtual int TextWidth(std::wstring_view text) = 0;
    virtual int PixelsPerInchY() { return 96; }
};

struct RichLine {
    int width = 0;
    int height = 0;   // ascent plus descent once the line has ended
    int descent = 0;
    int percent = 0;  // percent widths of the line's horizontal rules
    int align = 0;
    int spaces = 0;
    bool justify = false;  // ended by wrapping
};

struct RichSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const RichSize&) const = default;
};

struct RichCell {
    int colspan = 1, rowspan = 1;  // -1 both: covered by another cell's span
    int contentWidth = 0, contentHeight = 0;
    int fullWidth = 0, fullHeight = 0;
    bool fixed = false;
};

struct RichTableLayout {
    int rows = 0, columns = 0;
    std::vector<RichCell> cells;  // rows x columns
    std::vector<int> columnWidths, rowHeights;
    std::vector<bool> fixedColumns;
    RichSize size;
    RichCell& At(int row, int column) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
};

class CRichTextLayout {
public:
    CRichTextLayout(const CRichTextMarkup& markup, IRichSurface& surface) : m_markup(markup), m_surface(surface) {}

    void SetWrapWidth(int width) { m_wrapWidth = width; }
    void SetTabStopWidth(int width) { m_tabSize = width > 0 ? width : 1; }
    void SetHoverLink(int ordinal) { m_hoverLink = ordinal; }

    // Size of `text` (unprepared) plus 1 each way, limited to the wrap width; 0 × 0 when empty.
    RichSize Measure(std::wstring_view text);
    const std::vector<RichLine>& Lines() const { return m_lines; }
    const std::vector<RichTableLayout>& Tables() const { return m_tables; }

private:
    // Blocks and tables of `text` one below the other; tables below the depth limit only.
    RichSize LayOutContent(std::wstring_view text, int left, int width, int depth);
    RichSize LayOutBlock(std::wstring_view text, int left, int width);
    RichSize LayOutTable(std::wstring_view table, int depth);
    void LayOutRow(std::wstring_view row, size_t table, int rowIndex, int depth);
    void LayOutCell(std::wstring_view params, std::wstring_view content, size_t table, int row, int column,
                    int depth);
    void PushStyle(const wchar_t* name);
    void PopStyle(const wchar_t* name);
    // Reads table, row or cell attributes into the current style; the spans come back.
    void ReadTableAttributes(std::wstring_view params, int& colspan, int& rowspan);
    void StartLine();
    void EndLine(int breaks, bool justify);
    void OutputRun(std::wstring run);
    void OutputTab(int count);
    void OutputRule(const RichToken& token);
    void SelectFont();
    RichSizeMetrics SizeMetrics() const;
    // How much of `run` stays on a line with `remaining` pixels; npos: none.
    size_t FittingLength(const std::wstring& run, int remaining, bool lineStart);

    const CRichTextMarkup& m_markup;
    IRichSurface& m_surface;
    int m_wrapWidth = 0;
    int m_tabSize = 32;
    int m_hoverLink = -2;

    RichStyleState m_state;
    RichFontMetrics m_font;
    std::vector<RichLine> m_lines;
    std::vector<RichTableLayout> m_tables;
    RichLine m_line;
    int m_left = 0, m_width = 0;
    int64_t m_x = 0, m_y = 0;
    int m_blockWidth = 0;
    size_t m_blockFirstLine = 0;
};
