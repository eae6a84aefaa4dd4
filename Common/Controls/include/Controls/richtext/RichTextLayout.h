// The rich-text drawer's layout: the measure pass sets text blocks into lines (runs and word
// breaking, justification counts, tabs, line breaks, horizontal rules) and measures tables; the
// draw pass reads the line records back, places and draws the text blocks and collects the link
// areas. Both work on a surface that makes fonts, measures and draws.
#pragma once

#include "Controls/richtext/DrawManager.h"
#include "Controls/richtext/RichTextMarkup.h"

#include <cstdint>
#include <functional>
#include <memory>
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

// The drop shadow of images: offsets, blur and darkness (the shadow is grey at
// 255 x (100 - darkness) / 100, rounded).
struct RichShadow {
    bool soft = true;
    int dx = 4, dy = 4;
    int blurWidth = 7, blurHeight = 7;
    int darkness = 50;
    COLORREF Colour() const;
};

// What an image tag ("bmp", "icon", "ilst") asks for.
struct RichImageRequest {
    int index = 0;
    int resourceId = 0, dllResourceId = 0;
    bool hasHandle = false;
    uintptr_t handle = 0;
    int cellWidth = 0, cellHeight = 0;
    int width = 100, height = 100;
    bool widthIsPercent = true, heightIsPercent = true;
    int speed = 0;
    UINT style = 0, hotStyle = 0;  // CPPDrawManager effect flags
    bool useMask = false;
    COLORREF maskColor = RGB(255, 0, 255);
    std::wstring file, sourceDll;

    bool HasSource() const { return resourceId != 0 || dllResourceId != 0 || hasHandle || !file.empty(); }
};

// Reads an image tag's attributes; "s" in a style becomes the soft or hard shadow flag, and only
// when the shadow is offset at all.
class CRichTextMarkup;
RichImageRequest ReadRichImageRequest(std::wstring_view params, const RichShadow& shadow, const CRichTextMarkup& markup);

// A picture of an image tag: 32-bit pixels, icons with their alpha.
using RichPicture = std::shared_ptr<const PixelBuffer>;

// One image as the draw pass places it: the picture (a whole bitmap or icon, or one strip cell)
// stretched to width x height at (x, y).
struct RichImageDraw {
    int x = 0, y = 0, width = 0, height = 0;
    PixelView picture;
    bool useMask = false;
    COLORREF maskColor = 0;
    UINT effects = 0;
    bool shadowSpace = false;
    RichShadow shadow;
    COLORREF shadowColour = 0;
};

// An animated strip: frame shown, frames in the strip, ticks since the last step, ticks a frame.
struct RichAnimation {
    int frame = 0, frames = 0, ticks = 0, speed = 0;
};

// What the layout needs of a device: a font made from a style, its metrics and text widths.
class IRichSurface {
public:
    virtual ~IRichSurface() = default;
    virtual void SelectFont(const RichTextStyle& style) = 0;
    virtual RichFontMetrics FontMetrics() = 0;
    virtual int TextWidth(std::wstring_view text) = 0;
    // Widths of every prefix of the text (entry i: the first i + 1 characters). Devices that shape
    // a text once for all its prefixes override this.
    virtual std::vector<int> PrefixWidths(std::wstring_view text);
    virtual int PixelsPerInchY() { return 96; }
    // Text at (x, y) in the selected font, `extra` pixels shared out over its spaces.
    virtual void DrawText(int x, int y, std::wstring_view text, int extra, const RichTextStyle& style) {}
    virtual void DrawRule(int x, int y, int width, int thickness, COLORREF colour) {}
    // The style's background effect (`bgEffect` 0 or more) over a table or cell.
    virtual void FillBackground(const struct RichRect& rect, const RichTextStyle& style) {}
    virtual void DrawFrame(const struct RichRect& rect, COLORREF topLeft, COLORREF bottomRight, int style, int width) {}
    // The picture of an image tag (kind kTagBmp, kTagIcon or kTagIlst); icons are asked for at
    // width x height. Null when the source is missing, refused or unreadable.
    virtual RichPicture LoadPicture(int kind, const RichImageRequest& request, int width, int height) { return {}; }
    virtual int SystemIconSize() { return 32; }
    // String resource `id` of the application; empty when there is none.
    virtual std::wstring LoadString(int id) { return {}; }
    virtual void DrawPicture(const RichImageDraw& image) {}
    // A table's background picture repeated over its rectangle from the top-left corner.
    virtual void TilePicture(const struct RichRect& rect, const PixelView& picture) {}
};

struct RichRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // edges included
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const RichRect&) const = default;
};

struct RichLinkArea {
    RichRect rect;
    int kind = 0;  // 1 href, 2 msg
    int ordinal = 0;
    std::wstring target;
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
    // Told the new hovered ordinal (-2: none) whenever it changes.
    void SetHotAreaNotify(std::function<void(int)> notify) { m_notify = std::move(notify); }
    void SetShadow(const RichShadow& shadow) { m_shadow = shadow; }
    const RichShadow& Shadow() const { return m_shadow; }
    // Icons of "ilst" tags without a source: a strip of cells of this size (null: none).
    void SetIconStrip(RichPicture strip, int iconWidth, int iconHeight);
    // Advances the animated strips of the last measure; true when a frame changed.
    bool StepAnimations();
    const std::vector<RichAnimation>& Animations() const { return m_animations; }

    // Size of `text` (unprepared) plus 1 each way, limited to the wrap width; 0 × 0 when empty.
    RichSize Measure(std::wstring_view text);
    // Draws the text last measured into the area at (left, top), `width` wide.
    void Paint(int left, int top, int width);
    const std::vector<RichLinkArea>& LinkAreas() const { return m_links; }
    // Hovers the link under the point; true when it has a target (the link cursor shows).
    bool UpdateHover(int x, int y);
    int HotLink() const { return m_hoverLink; }
    const RichLinkArea* LinkAt(int x, int y) const;
    const std::vector<RichLine>& Lines() const { return m_lines; }
    const std::vector<RichTableLayout>& Tables() const { return m_tables; }

private:
    // Blocks and tables of `text` one below the other; tables below the depth limit only.
    RichSize LayOutContent(std::wstring_view text, int left, int width, int depth);
    RichSize LayOutBlock(std::wstring_view text, int left, int width);
    RichSize LayOutTable(std::wstring_view table, int depth, int left, int width);
    // Shares the spare width out among columns without a width and returns the table's rectangle.
    RichRect PlaceTable(RichTableLayout& layout, int spacing, int frame, int left, int width);
    void LayOutRow(std::wstring_view row, size_t table, int rowIndex, int depth, const RichRect& inner, int spacing);
    void LayOutCell(std::wstring_view params, std::wstring_view content, size_t table, int row, int column,
                    int depth, const RichRect& rect);
    void PushStyle(const wchar_t* name);
    void PopStyle(const wchar_t* name);
    // Reads table, row or cell attributes into the current style; the spans come back.
    void ReadTableAttributes(std::wstring_view params, int& colspan, int& rowspan);
    void StartPass();
    void StartLine();
    void EndLine(int breaks, bool justify);
    void OutputRun(std::wstring run);
    void DrawPiece(const std::wstring& text, int& width, int spaces);
    void OutputTab(int count);
    void OutputRule(const RichToken& token);
    void OutputImage(int kind, const RichToken& token);
    void TileBackground(const RichRect& rect, const std::wstring& value);
    void OutputString(const RichToken& token);
    // Tops of a text run and of an object of height h in the current line, by the style's
    // vertical alignment.
    int64_t TextTop() const;
    int64_t ObjectTop(int height) const;
    void SelectFont();
    RichSizeMetrics SizeMetrics() const;
    // How much of `run` stays on a line with `remaining` pixels; npos: none.
    size_t FittingLength(const std::wstring& run, int remaining, bool lineStart);

    const CRichTextMarkup& m_markup;
    IRichSurface& m_surface;
    int m_wrapWidth = 0;
    int m_tabSize = 32;
    int m_hoverLink = -2;
    std::function<void(int)> m_notify;
    std::wstring m_prepared;
    bool m_drawing = false;
    std::vector<RichLinkArea> m_links;
    size_t m_lineIndex = 0;
    size_t m_tableIndex = 0;
    int m_top = 0;
    int64_t m_lineStartX = 0;
    int64_t m_extraLeft = 0;  // justification pixels still to share on the line
    int m_spacesLeft = 0;

    RichShadow m_shadow;
    RichPicture m_iconStrip;
    int m_iconWidth = 0, m_iconHeight = 0;
    std::vector<RichAnimation> m_animations;
    int m_animationIndex = -1;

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
