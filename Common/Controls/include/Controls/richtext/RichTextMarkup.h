// The rich-text drawer's markup: preparing a text, cutting it into runs and tags, the tag,
// entity, colour and rule tables, the style sheet, the value parsers and what each container tag
// does to the current style. Headless: the measuring a size needs comes in as `RichSizeMetrics`.
#pragma once

#include "Win/WinTypes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sizes are worked out in 64 bits and clamped to this many pixels either way, so that sums of
// sizes in the layout stay far from overflowing.
inline constexpr int kMaxRichSize = 1 << 20;

struct RichTextStyle {
    std::wstring name;  // style name of the tag that saved this record
    int size = 16;
    int weight = 400;
    bool italic = false, underline = false, strikeout = false, overline = false;
    std::wstring face = L"Verdana";
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF borderLight = RGB(0, 0, 0);
    COLORREF borderDark = RGB(0, 0, 0);
    COLORREF bgMidColor = RGB(255, 255, 255);
    COLORREF bgEndColor = RGB(255, 255, 255);
    bool bkOpaque = false;
    int bgEffect = -1;
    std::wstring background;
    int hAlign = 0;  // 0 left, 1 center, 2 right, 3 justify
    int vAlign = 3;  // 0 top, 1 middle, 2 bottom, 3 baseline
    int borderStyle = 0;
    int borderWidth = 0;
    int width = 0, height = 0;
    int textTransform = 0;  // 0 none, 1 upper, 2 lower, 3 capitalize
    int cellPadding = 2;
    int cellSpacing = 0;
    int linkKind = 0;  // 0 none, 1 href, 2 msg
    std::wstring linkTarget;
};

// What a size in units of the current font or the device needs.
struct RichSizeMetrics {
    int xHeight = 0;     // height of "x" in the current font
    int fontHeight = 0;  // the current font's height
    int dpiY = 96;       // logical pixels an inch, vertically
};

// A text run and the tag after it (none when `name` is empty).
struct RichToken {
    std::wstring text;
    std::wstring name;
    std::wstring params;
    bool closing = false;
};

enum RichTagCode : int {
    kTagBold = 1, kTagItalic, kTagUnderline, kTagStrikeout, kTagFont, kTagHr, kTagBr, kTagTab,
    kTagLeft, kTagCenter, kTagRight, kTagJustify, kTagBaseline, kTagTop, kTagVCenter, kTagBottom,
    kTagBmp, kTagIcon, kTagIlst, kTagString, kTagRule, kTagSpan, kTagLink
};

struct RichTag {
    int code = 0;
    std::wstring styleName;  // empty for a single tag
};

using RichAttributes = std::vector<std::pair<std::wstring, std::wstring>>;

// The style of a pass: the current record, the stack of saved ones and the link counter.
struct RichStyleState {
    RichTextStyle current;
    std::vector<RichTextStyle> stack;
    int linkCount = -1;  // ordinal of the current link; the first gets 0
    int hoverLink = -2;  // ordinal of the hovered link; -2 none
};

// The system colours' values by their markup names ("buttonface", "windowtext"...).
using RichSystemColors = std::function<COLORREF(std::wstring_view name)>;

// A token from `pos` of a prepared text; false once `pos` is at the end.
bool NextRichToken(std::wstring_view text, size_t& pos, RichToken& token);
// The attributes of a tag's parameter text, in order, names and values as written.
RichAttributes ReadRichAttributes(std::wstring_view params);
// The properties of a style-sheet rule body, lower-cased.
RichAttributes ReadRichDeclarations(std::wstring_view body);
// The default style sheet for the user's character set.
std::wstring DefaultRichStyleSheet(BYTE charset);
// Markup that shows `text` literally (outside text must pass through this).
std::wstring EscapeRichText(std::wstring_view text);

// Keyword parsers: any other word gives `fallback`.
bool ParseRichFontStyle(std::wstring_view value, bool fallback);
int ParseRichWeight(std::wstring_view value);  // any other value: the number at its start
int ParseRichAlign(std::wstring_view value, int fallback);
int ParseRichVAlign(std::wstring_view value, int fallback);
int ParseRichTextTransform(std::wstring_view value, int fallback);
int ParseRichBorderStyle(std::wstring_view value, int fallback);

class CRichTextMarkup {
public:
    explicit CRichTextMarkup(RichSystemColors systemColors = {});

    // Entities replaced, carriage returns removed, line feeds and tabs made tags (or removed).
    std::wstring Prepare(std::wstring_view text) const;
    void SetEscapeSequences(bool on) { m_escapes = on; }

    void SetDisabled(bool disabled, COLORREF disabledColor);
    bool IsDisabled() const { return m_disabled; }
    COLORREF DisabledColor() const { return m_disabledColor; }

    void AddEntity(std::wstring entity, std::wstring replacement);
    void AddTag(std::wstring name, RichTag tag);
    void AddColorName(std::wstring name, COLORREF colour);
    void AddRule(std::wstring_view selector, std::wstring body);
    void RemoveRule(std::wstring_view selector);
    std::wstring GetRule(std::wstring_view selector) const;
    const RichTag* FindTag(std::wstring_view name) const;

    void SetStyleSheet(std::wstring_view sheet);
    const std::wstring& GetStyleSheet() const { return m_sheet; }
    // Applies the rule of `selector` (lower-cased) to `style`; no rule changes nothing.
    void ApplyRule(std::wstring_view selector, RichTextStyle& style, const RichSizeMetrics& metrics) const;

    COLORREF GetColorByName(std::wstring_view name, COLORREF fallback) const;
    COLORREF ParseColor(std::wstring_view value, COLORREF fallback) const;
    static int ParseSize(std::wstring_view value, int base, bool htmlSizes, const RichSizeMetrics& metrics);
    static int ParseBorderWidth(std::wstring_view value, int current, const RichSizeMetrics& metrics);
    static int ParseBgEffect(std::wstring_view value, int fallback, const RichSizeMetrics& metrics);

    // Acts on a container tag of the token: pushes or pops the state and changes the current
    // record. The tag found (null when the name is no tag) tells the caller whether a single tag
    // wants output.
    const RichTag* ApplyTag(const RichToken& token, RichStyleState& state, const RichSizeMetrics& metrics) const;

private:
    void ApplyDeclaration(std::wstring_view name, std::wstring_view value, RichTextStyle& style,
                          const RichSizeMetrics& metrics) const;
    void ApplyFont(const RichAttributes& attributes, RichTextStyle& style, const RichSizeMetrics& metrics) const;

    std::map<std::wstring, std::wstring, std::less<>> m_entities;
    std::map<std::wstring, RichTag, std::less<>> m_tags;
    std::map<std::wstring, COLORREF, std::less<>> m_colors;
    std::map<std::wstring, std::wstring, std::less<>> m_rules;
    std::wstring m_sheet;
    bool m_escapes = true;
    bool m_disabled = false;
    COLORREF m_disabledColor = RGB(128, 128, 128);
};
