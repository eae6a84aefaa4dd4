/*
 * Turns text with HTML-like tags into text runs and style changes, reading colours, sizes and
 * CSS-like rules along the way. Prepare expands entities and line breaks, NextRichToken cuts the
 * result into runs, and ApplyTag applies the tag that ends a run, so a run's text belongs to the
 * style in force before that call. Styles nest through the stack in RichStyleState, which the
 * caller keeps from token to token. The constructor body fills the entity, tag and colour tables
 * but loads no rules, so SetStyleSheet or AddRule must come before the tags that depend on them.
 */
#include "Controls/richtext/RichTextMarkup.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "Win/MulDiv.h"

namespace {

// Tells where a name may start in attributes, declarations and selectors. The dot lets class
// selectors such as .cpp-comment be found. A hyphen is not accepted, but the scanners test only
// the first character this way and then run to a delimiter, so font-size is still read whole.
bool IsNameChar(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'.';
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Folds only A to Z, so the result does not depend on the locale and other letters keep their
// case.
std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return out;
}

// Takes 64 bits so that products of sizes can be formed first and cut to the range afterwards;
// narrowing them to int before the clamp could wrap.
int Clamp(int64_t value) { return int(std::clamp<int64_t>(value, -kMaxRichSize, kMaxRichSize)); }

// The decimal integer at the start (an optional sign first), saturated; 0 when none.
int64_t LeadingInteger(std::wstring_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t n = 0;
    // The cap of 2^40 is applied after each digit, so n * 10 plus a digit stays well inside 64
    // bits however long the number is.
    for (; i < text.size() && IsDigit(text[i]); ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - L'0'), INT64_C(1) << 40);
    return negative ? -n : n;
}

// An unsigned number in C notation (decimal, 0x hexadecimal, leading-0 octal), saturated.
uint64_t CNumber(std::wstring_view text) {
    // The prefix picks the base: 0x1F is 31, 010 is 8, and 08 is 0 because 8 is no octal digit and
    // ends the number.
    unsigned base = 10;
    size_t i = 0;
    if (text.size() > 1 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        base = 16, i = 2;
    else if (!text.empty() && text[0] == L'0')
        base = 8;
    uint64_t n = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit;
        if (IsDigit(c))
            digit = unsigned(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = unsigned(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = unsigned(c - L'A' + 10);
        else
            break;
        // The letters a to f get a digit value in any base, so this check is what ends a decimal
        // number at them: 12ab gives 12.
        if (digit >= base)
            break;
        n = std::min<uint64_t>(n * base + digit, UINT64_C(1) << 40);
    }
    return n;
}

int HexDigit(wchar_t c) {
    if (IsDigit(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

void ReplaceAll(std::wstring& text, std::wstring_view what, std::wstring_view with) {
    // An empty search string matches at any position, so the loop below would never end.
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // string is not expanded again within this call.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

struct ColorName {
    const wchar_t* name;
    uint32_t rgb;  // 0xRRGGBB
};

// The web colour names; "darkseagreen" is (143, 188, 139) here, as the suite has always drawn it.
constexpr ColorName kWebColors[] = {
    {L"aqua", 0x00ffff},
    {L"black", 0x000000},
    {L"blue", 0x0000ff},
    {L"brown", 0xa52a2a},
    {L"cyan", 0x00ffff},
    {L"gold", 0xffd700},
    {L"gray", 0x808080},
    {L"green", 0x008000},
    {L"magenta", 0xff00ff},
    {L"maroon", 0x800000},
    {L"navy", 0x000080},
    {L"olive", 0x808000},
    {L"orange", 0xffa500},
    {L"pink", 0xffc0cb},
    {L"purple", 0x800080},
    {L"red", 0xff0000},
    {L"silver", 0xc0c0c0},
    {L"snow", 0xfffafa},
    {L"violet", 0xee82ee},
    {L"white", 0xffffff},
    {L"yellow", 0xffff00},
    {L"aliceblue", 0xf0f8ff},
    {L"antiquewhite", 0xfaebd7},
    {L"aquamarine", 0x7fffd4},
    {L"azure", 0xf0ffff},
    {L"beige", 0xf5f5dc},
    {L"bisque", 0xffe4c4},
    {L"blanchedalmond", 0xffebcd},
    {L"blueviolet", 0x8a2be2},
    {L"burlywood", 0xdeb887},
    {L"cadetblue", 0x5f9ea0},
    {L"chartreuse", 0x7fff00},
    {L"chocolate", 0xd2691e},
    {L"coral", 0xff7f50},
    {L"cornflowerblue", 0x6495ed},
    {L"cornsilk", 0xfff8dc},
    {L"crimson", 0xdc143c},
    {L"darkblue", 0x00008b},
    {L"darkcyan", 0x008b8b},
    {L"darkgoldenrod", 0xb8860b},
    {L"darkgray", 0xa9a9a9},
    {L"darkgreen", 0x006400},
    {L"darkkhaki", 0xbdb76b},
    {L"darkmagenta", 0x8b008b},
    {L"darkolivegreen", 0x556b2f},
    {L"darkorange", 0xff8c00},
    {L"darkorchid", 0x9932cc},
    {L"darkred", 0x8b0000},
    {L"darksalmon", 0xe9967a},
    {L"darkseagreen", 0x8fbc8b},
    {L"darkslateblue", 0x483d8b},
    {L"darkslategray", 0x2f4f4f},
    {L"darkturquoise", 0x00ced1},
    {L"darkviolet", 0x9400d3},
    {L"deeppink", 0xff1493},
    {L"deepskyblue", 0x00bfff},
    {L"dimgray", 0x696969},
    {L"dodgerblue", 0x1e90ff},
    {L"firebrick", 0xb22222},
    {L"floralwhite", 0xfffaf0},
    {L"forestgreen", 0x228b22},
    {L"fuchsia", 0xff00ff},
    {L"gainsboro", 0xdcdcdc},
    {L"ghostwhite", 0xf8f8ff},
    {L"goldenrod", 0xdaa520},
    {L"greenyellow", 0xadff2f},
    {L"honeydew", 0xf0fff0},
    {L"hotpink", 0xff69b4},
    {L"indianred", 0xcd5c5c},
    {L"indigo", 0x4b0082},
    {L"ivory", 0xfffff0},
    {L"khaki", 0xf0e68c},
    {L"lavender", 0xe6e6fa},
    {L"lavenderblush", 0xfff0f5},
    {L"lawngreen", 0x7cfc00},
    {L"lemonchiffon", 0xfffacd},
    {L"lightblue", 0xadd8e6},
    {L"lightcoral", 0xf08080},
    {L"lightcyan", 0xe0ffff},
    {L"lightgoldenrodyellow", 0xfafad2},
    {L"lightgreen", 0x90ee90},
    {L"lightgrey", 0xd3d3d3},
    {L"lightpink", 0xffb6c1},
    {L"lightsalmon", 0xffa07a},
    {L"lightseagreen", 0x20b2aa},
    {L"lightskyblue", 0x87cefa},
    {L"lightslategray", 0x778899},
    {L"lightsteelblue", 0xb0c4de},
    {L"lightyellow", 0xffffe0},
    {L"lime", 0x00ff00},
    {L"limegreen", 0x32cd32},
    {L"linen", 0xfaf0e6},
    {L"mediumaquamarine", 0x66cdaa},
    {L"mediumblue", 0x0000cd},
    {L"mediumorchid", 0xba55d3},
    {L"mediumpurple", 0x9370db},
    {L"mediumseagreen", 0x3cb371},
    {L"mediumslateblue", 0x7b68ee},
    {L"mediumspringgreen", 0x00fa9a},
    {L"mediumturquoise", 0x48d1cc},
    {L"mediumvioletred", 0xc71585},
    {L"midnightblue", 0x191970},
    {L"mintcream", 0xf5fffa},
    {L"mistyrose", 0xffe4e1},
    {L"moccasin", 0xffe4b5},
    {L"navajowhite", 0xffdead},
    {L"oldlace", 0xfdf5e6},
    {L"olivedrab", 0x6b8e23},
    {L"orangered", 0xff4500},
    {L"orchid", 0xda70d6},
    {L"palegoldenrod", 0xeee8aa},
    {L"palegreen", 0x98fb98},
    {L"paleturquoise", 0xafeeee},
    {L"palevioletred", 0xdb7093},
    {L"papayawhip", 0xffefd5},
    {L"peachpuff", 0xffdab9},
    {L"peru", 0xcd853f},
    {L"plum", 0xdda0dd},
    {L"powderblue", 0xb0e0e6},
    {L"rosybrown", 0xbc8f8f},
    {L"royalblue", 0x4169e1},
    {L"saddlebrown", 0x8b4513},
    {L"salmon", 0xfa8072},
    {L"sandybrown", 0xf4a460},
    {L"seagreen", 0x2e8b57},
    {L"seashell", 0xfff5ee},
    {L"sienna", 0xa0522d},
    {L"skyblue", 0x87ceeb},
    {L"slateblue", 0x6a5acd},
    {L"slategray", 0x708090},
    {L"springgreen", 0x00ff7f},
    {L"steelblue", 0x4682b4},
    {L"tan", 0xd2b48c},
    {L"teal", 0x008080},
    {L"thistle", 0xd8bfd8},
    {L"tomato", 0xff6347},
    {L"turquoise", 0x40e0d0},
    {L"wheat", 0xf5deb3},
    {L"whitesmoke", 0xf5f5f5},
    {L"yellowgreen", 0x9acd32},
};

constexpr const wchar_t* kSystemColorNames[] = {
    L"activeborder", L"activecaption", L"appworkspace", L"background", L"buttonface", L"threedface",
    L"buttonhighlight", L"threedhighlight", L"buttonshadow", L"threedshadow", L"buttontext",
    L"captiontext", L"graytext", L"highlight", L"highlighttext", L"inactiveborder", L"inactivecaption",
    L"inactivecaptiontext", L"infobackground", L"infotext", L"menu", L"menutext", L"scrollbar",
    L"threeddarkshadow", L"threedlightshadow", L"window", L"windowframe", L"windowtext"};

// Ties a tag name to the code ApplyTag switches on and to the style name that pairs an opening tag
// with its closing one.
struct TagEntry {
    const wchar_t* name;
    int code;
    const wchar_t* style;
};

// Aliases share a style name and can therefore close one another: em and i both use italic, so a
// closing i ends an opening em.
constexpr TagEntry kTags[] = {
    {L"b", kTagBold, L"bold"}, {L"i", kTagItalic, L"italic"}, {L"em", kTagItalic, L"italic"},
    {L"u", kTagUnderline, L"underline"}, {L"s", kTagStrikeout, L"strikeout"},
    {L"strike", kTagStrikeout, L"strikeout"}, {L"font", kTagFont, L"font"}, {L"hr", kTagHr, L""},
    {L"br", kTagBr, L""}, {L"t", kTagTab, L""}, {L"left", kTagLeft, L"left"},
    {L"center", kTagCenter, L"center"}, {L"right", kTagRight, L"right"},
    {L"justify", kTagJustify, L"justify"}, {L"baseline", kTagBaseline, L"baseline"},
    {L"top", kTagTop, L"top"}, {L"vcenter", kTagVCenter, L"vcenter"}, {L"middle", kTagVCenter, L"vcenter"},
    {L"bottom", kTagBottom, L"bottom"}, {L"bmp", kTagBmp, L""}, {L"icon", kTagIcon, L""},
    {L"ilst", kTagIlst, L""}, {L"string", kTagString, L""}, {L"span", kTagSpan, L"span"},
    {L"a", kTagLink, L"link"}};

// These tags have no built-in effect. The constructor gives each the code kTagRule, and ApplyTag
// then looks for a style sheet rule under the tag's name.
constexpr const wchar_t* kRuleTags[] = {L"body", L"h1",  L"h2",  L"h3",    L"h4",  L"h5", L"h6",
                                        L"code", L"pre", L"big", L"small", L"sub", L"sup"};

// The less-than entity becomes a doubled "<", which NextRichToken reads as a literal character; a
// single one would open a tag.
constexpr std::pair<const wchar_t*, const wchar_t*> kEntities[] = {
    {L"&amp;", L"&"},       {L"&bull;", L"\u2022"},  {L"&copy;", L"\u00A9"}, {L"&euro;", L"\u20AC"},
    {L"&gt;", L">"},        {L"&iquest;", L"\u00BF"}, {L"&lt;", L"<<"},      {L"&nbsp;", L" "},
    {L"&para;", L"\u00B6"}, {L"&pound;", L"\u00A3"}, {L"&quot;", L"\""},    {L"&reg;", L"\u00AE"},
    {L"&trade;", L"\u2122"}};

// Index of `value` in `words`, or -1.
int Keyword(std::wstring_view value, std::initializer_list<std::wstring_view> words) {
    // The position is the result, so a caller's results array must keep the order and length of
    // its word list. The comparison is exact, including letter case.
    int i = 0;
    for (std::wstring_view w : words) {
        if (w == value)
            return i;
        ++i;
    }
    return -1;
}

// The value of a quoted or plain item from `i`; `stop` ends a plain one.
std::wstring ReadValue(std::wstring_view text, size_t& i, std::wstring_view quotes, wchar_t stop) {
    const size_t n = text.size();
    // A quoted item runs to the same quote character, so it may contain the stop character.
    // Without a closing quote it takes the rest of the text, and the min calls keep i within
    // bounds.
    if (i < n && quotes.find(text[i]) != std::wstring_view::npos) {
        const wchar_t quote = text[i++];
        const size_t close = std::min(text.find(quote, i), n);
        std::wstring value(text.substr(i, close - i));
        i = std::min(close + 1, n);
        return value;
    }
    // A plain item leaves i on the stop character, which the callers' next scan skips because it
    // cannot start a name.
    const size_t close = std::min(text.find(stop, i), n);
    std::wstring value(text.substr(i, close - i));
    i = close;
    return value;
}

void SetBackground(std::wstring_view value, bool disabled, RichTextStyle& style, const CRichTextMarkup& markup) {
    // Disabled text loses its background instead of having it recoloured. In the other branch an
    // unreadable colour still makes the background opaque, with the colour the style already had.
    if (disabled || value.empty() || value == L"transparent") {
        style.bkOpaque = false;
    } else {
        style.bkOpaque = true;
        style.bkColor = markup.ParseColor(value, style.bkColor);
    }
}

}  // namespace

// Yields the literal run up to the next tag together with that tag. For "a<b>c" the first call
// gives text a and name b, the second text c and no name, and the third returns false. The token
// is reset on each call and pos is the only state between calls. Text and name can both be empty
// while the result is true, so callers must go by the result.
bool NextRichToken(std::wstring_view text, size_t& pos, RichToken& token) {
    token = {};
    if (pos >= text.size())
        return false;
    const size_t lt = text.find(L'<', pos);
    if (lt == std::wstring_view::npos) {
        token.text = text.substr(pos);
        pos = text.size();
        return true;
    }
    token.text = text.substr(pos, lt - pos);
    // A doubled "<" ends the token after one literal character, so a run may be split over two
    // tokens: "a<<b" yields "a<" and then "b".
    if (lt + 1 < text.size() && text[lt + 1] == L'<') {
        token.text += L'<';
        pos = lt + 2;
        return true;
    }
    const size_t gt = text.find(L'>', lt + 1);
    if (gt == std::wstring_view::npos) {  // the lone "<" is dropped
        token.text += text.substr(lt + 1);
        pos = text.size();
        return true;
    }
    pos = gt + 1;
    if (gt == lt + 1) {  // "<>" is no tag; its ">" stays
        token.text += L'>';
        return true;
    }
    const std::wstring_view tag = text.substr(lt + 1, gt - lt - 1);
    // npos is the largest size_t, so the minimum is the delimiter that comes first, or npos when
    // there is neither. An equals sign right after the name stays at the front of the params,
    // where ReadRichAttributes skips it.
    const size_t end = std::min(tag.find(L' '), tag.find(L'='));
    std::wstring_view name = tag.substr(0, end);
    if (end != std::wstring_view::npos) {
        std::wstring_view params = tag.substr(end);
        params.remove_prefix(std::min(params.find_first_not_of(L' '), params.size()));
        token.params = params;
    }
    if (!name.empty() && name[0] == L'/') {
        token.closing = true;
        name.remove_prefix(1);
    }
    token.name = name;
    return true;
}

// Reads the name=value pairs of a tag and keeps their order, duplicates and letter case. Spaces
// around the equals sign are allowed, and a name without one gets an empty value: "size = 3
// nowrap" gives size with 3 and nowrap with nothing.
RichAttributes ReadRichAttributes(std::wstring_view params) {
    RichAttributes out;
    size_t i = 0;
    const size_t n = params.size();
    for (;;) {
        // Stopping on a name character guarantees that the scan below consumes at least one
        // character, so the outer loop cannot stall on stray punctuation.
        while (i < n && !IsNameChar(params[i]))
            ++i;
        if (i >= n)
            return out;
        const size_t start = i;
        while (i < n && params[i] != L' ' && params[i] != L'=')
            ++i;
        std::wstring name(params.substr(start, i - start));
        while (i < n && params[i] == L' ')
            ++i;
        std::wstring value;
        if (i < n && params[i] == L'=') {
            while (i < n && (params[i] == L' ' || params[i] == L'='))
                ++i;
            value = ReadValue(params, i, L"\"'", L' ');
        }
        out.emplace_back(std::move(name), std::move(value));
    }
}

// Reads a rule body as name:value pairs. The whole body is lowered first, so keywords, units and
// font faces all come out in lower case. A plain value runs to the semicolon and keeps its inner
// spaces, which a text-decoration of several words needs.
RichAttributes ReadRichDeclarations(std::wstring_view body) {
    const std::wstring text = Lower(body);
    RichAttributes out;
    size_t i = 0;
    const size_t n = text.size();
    for (;;) {
        while (i < n && !IsNameChar(text[i]))
            ++i;
        if (i >= n)
            return out;
        const size_t start = i;
        while (i < n && text[i] != L' ' && text[i] != L':')
            ++i;
        std::wstring name = text.substr(start, i - start);
        while (i < n && text[i] == L' ')
            ++i;
        std::wstring value;
        if (i < n && text[i] == L':') {
            ++i;
            while (i < n && text[i] == L' ')
                ++i;
            value = ReadValue(text, i, L"\"", L';');
        }
        out.emplace_back(std::move(name), std::move(value));
    }
}

// Builds only the text of a sheet; it has no effect until it is passed to SetStyleSheet. The
// charset decides the body face alone. A rule changes just what it names, so big keeps the
// surrounding face and its 125% turns a current size of 16 into 20.
std::wstring DefaultRichStyleSheet(BYTE charset) {
    const wchar_t* face = charset == 128   ? L"MS UI Gothic"
                          : charset == 136 ? L"PMingLiu"
                          : charset == 134 ? L"SimSun"
                                           : L"Verdana";
    std::wstring sheet = L"body {font-size: 10pt; color:black; font-family:";
    sheet += face;
    sheet += L"}\r\n"
             L"p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
             L"h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
             L"h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
             L"h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
             L"h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
             L"h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
             L"h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
             L"pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
             L"code {color:#990000; font-family:Arial}\r\n"
             L"a:link {text-decoration:none; color:blue}\r\n"
             L"a:hover {text-decoration:underline; color:blue}\r\n"
             L"sub {font-size:65%; vertical-align:bottom}\r\n"
             L"sup {font-size:65%; vertical-align:top}\r\n"
             L"big {font-size:125%}\r\n"
             L"small {font-size:75%}\r\n"
             L".cpp-comment {color:green; font-style:italic}\r\n";
    return sheet;
}

// Guards "<" and "&" so that Prepare and NextRichToken give them back as literals: "a<b" becomes
// "a<<b". Line feeds and tabs pass unchanged and are still converted by Prepare.
std::wstring EscapeRichText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'<')
            out += L"<<";
        else if (c == L'&')
            out += L"&< >";  // an empty tag keeps any entity from forming; "&amp;" would be replaced again
        else
            out += c;
    }
    return out;
}

bool ParseRichFontStyle(std::wstring_view value, bool fallback) {
    const int k = Keyword(value, {L"normal", L"", L"italic", L"oblique"});
    // Words from index 2 on mean italic, so the order of the list matters.
    return k < 0 ? fallback : k >= 2;
}

// The words bolder and lighter are fixed at 900 and 100, not steps from the current weight. Other
// text is read as a number: 650 stays 650, and an unknown word gives 0 since there is no fallback
// here.
int ParseRichWeight(std::wstring_view value) {
    static constexpr int results[] = {400, 400, 700, 900, 100};
    const int k = Keyword(value, {L"normal", L"", L"bold", L"bolder", L"lighter"});
    return k < 0 ? Clamp(LeadingInteger(value)) : results[k];
}

// The codes are 0 for left, 1 for center and 2 for right; an unknown word returns the fallback.
int ParseRichAlign(std::wstring_view value, int fallback) {
    static constexpr int results[] = {0, 0, 1, 2};
    const int k = Keyword(value, {L"left", L"", L"center", L"right"});
    return k < 0 ? fallback : results[k];
}

// The codes are 0 for top, 1 for middle, 2 for bottom and 3 for baseline. ApplyTag writes the same
// numbers directly, so both places must change together.
int ParseRichVAlign(std::wstring_view value, int fallback) {
    static constexpr int results[] = {3, 3, 1, 1, 0, 2};
    const int k = Keyword(value, {L"baseline", L"", L"middle", L"vcenter", L"top", L"bottom"});
    return k < 0 ? fallback : results[k];
}

int ParseRichTextTransform(std::wstring_view value, int fallback) {
    static constexpr int results[] = {0, 0, 1, 2, 3};
    const int k = Keyword(value, {L"none", L"", L"uppercase", L"lowercase", L"capitalize"});
    return k < 0 ? fallback : results[k];
}

// The codes are not consecutive: double is 6, after 1 to 3 for solid, dashed and dotted.
// ApplyDeclaration treats 0 as no border.
int ParseRichBorderStyle(std::wstring_view value, int fallback) {
    static constexpr int results[] = {0, 0, 1, 2, 3, 6};
    const int k = Keyword(value, {L"none", L"", L"solid", L"dashed", L"dotted", L"double"});
    return k < 0 ? fallback : results[k];
}

CRichTextMarkup::CRichTextMarkup(RichSystemColors systemColors) {
    for (const auto& [entity, replacement] : kEntities)
        m_entities.emplace(entity, replacement);
    for (const TagEntry& t : kTags)
        m_tags.emplace(t.name, RichTag{t.code, t.style});
    for (const wchar_t* name : kRuleTags)
        m_tags.emplace(name, RichTag{kTagRule, name});
    // The table holds red in the high byte while a COLORREF holds it in the low one, so the bytes
    // are taken apart: gold, 0xffd700, is stored as 0x00d7ff.
    for (const ColorName& c : kWebColors)
        m_colors.emplace(c.name, RGB(BYTE(c.rgb >> 16), BYTE(c.rgb >> 8), BYTE(c.rgb)));
    // System colours are asked for once, here. A later change in the system is not seen unless
    // AddColorName overwrites the entry. Without a callback they are all black.
    for (const wchar_t* name : kSystemColorNames)
        m_colors.emplace(name, systemColors ? systemColors(name) : RGB(0, 0, 0));
}

// Brings raw text into the form NextRichToken expects. Each entity is replaced over the whole text
// before the next, so the output of one can match a later one: "&amp;lt;" becomes "&lt;" and then
// "<<".
std::wstring CRichTextMarkup::Prepare(std::wstring_view text) const {
    std::wstring out(text);
    for (const auto& [entity, replacement] : m_entities)  // ascending order of the entity text
        ReplaceAll(out, entity, replacement);
    // Dropping carriage returns first turns a CR LF pair into one break. Line feeds and tabs
    // follow the entities, so those that come from a replacement are converted too. With m_escapes
    // off they vanish without leaving a space.
    std::erase(out, L'\r');
    ReplaceAll(out, L"\n", m_escapes ? L"<br>" : L"");
    ReplaceAll(out, L"\t", m_escapes ? L"<t>" : L"");
    return out;
}

// Affects later parsing only; colours already stored in a RichTextStyle stay until a tag or rule
// sets them again.
void CRichTextMarkup::SetDisabled(bool disabled, COLORREF disabledColor) {
    m_disabled = disabled;
    m_disabledColor = disabledColor;
}

// Overrides an existing entity of the same text. The replacement may contain tags, because Prepare
// works before the text is tokenized.
void CRichTextMarkup::AddEntity(std::wstring entity, std::wstring replacement) {
    m_entities.insert_or_assign(std::move(entity), std::move(replacement));
}

void CRichTextMarkup::AddTag(std::wstring name, RichTag tag) { m_tags.insert_or_assign(std::move(name), std::move(tag)); }

void CRichTextMarkup::AddColorName(std::wstring name, COLORREF colour) { m_colors.insert_or_assign(std::move(name), colour); }

// Stores the body unparsed; ApplyRule parses it at each use. A second rule for the same selector
// replaces the first as a whole, without merging declarations.
void CRichTextMarkup::AddRule(std::wstring_view selector, std::wstring body) {
    m_rules.insert_or_assign(Lower(selector), std::move(body));
}

void CRichTextMarkup::RemoveRule(std::wstring_view selector) { m_rules.erase(Lower(selector)); }

// A missing rule and a rule with an empty body both give an empty string.
std::wstring CRichTextMarkup::GetRule(std::wstring_view selector) const {
    const auto it = m_rules.find(Lower(selector));
    return it == m_rules.end() ? std::wstring() : it->second;
}

// Returns null for an unknown name. Otherwise the pointer leads into m_tags, so it must not
// outlive this object, and a later AddTag for that name changes what it shows.
const RichTag* CRichTextMarkup::FindTag(std::wstring_view name) const {
    const auto it = m_tags.find(name);
    return it == m_tags.end() ? nullptr : &it->second;
}

void CRichTextMarkup::SetStyleSheet(std::wstring_view sheet) {
    // Rules added through AddRule are dropped as well, so such additions must follow this call.
    m_rules.clear();
    m_sheet = sheet;
    size_t i = 0;
    const size_t n = sheet.size();
    for (;;) {
        while (i < n && !IsNameChar(sheet[i]))
            ++i;
        if (i >= n)
            return;
        const size_t start = i;
        while (i < n && sheet[i] != L' ' && sheet[i] != L'{')
            ++i;
        // Only the first word counts as the selector. Whatever stands between it and the brace is
        // passed over, so "h1 h2 {...}" defines h1 alone.
        const std::wstring_view selector = sheet.substr(start, i - start);
        const size_t open = sheet.find(L'{', i);
        const size_t close = open == std::wstring_view::npos ? open : sheet.find(L'}', open + 1);
        // A rule that lacks a brace ends the scan, while the rules before it stay in force.
        if (close == std::wstring_view::npos)
            return;
        AddRule(selector, std::wstring(sheet.substr(open + 1, close - open - 1)));
        i = close + 1;
    }
}

void CRichTextMarkup::ApplyRule(std::wstring_view selector, RichTextStyle& style, const RichSizeMetrics& metrics) const {
    const auto it = m_rules.find(Lower(selector));
    if (it == m_rules.end())
        return;
    // Declarations apply in written order on top of the current style, so later ones win and
    // properties not named are inherited.
    for (const auto& [name, value] : ReadRichDeclarations(it->second))
        ApplyDeclaration(name, value, style, metrics);
}

void CRichTextMarkup::ApplyDeclaration(std::wstring_view name, std::wstring_view value, RichTextStyle& style,
                                       const RichSizeMetrics& metrics) const {
    if (name == L"font-size") {
        // A percentage refers to the size so far and compounds when nested: 65% applied twice
        // takes 100 to 65 and then to 42.
        style.size = ParseSize(value, style.size, true, metrics);
    } else if (name == L"font-family") {
        if (!value.empty())
            style.face = value;
    } else if (name == L"font-style") {
        style.italic = ParseRichFontStyle(value, style.italic);
    } else if (name == L"font-weight") {
        style.weight = ParseRichWeight(value);
    } else if (name == L"text-align") {
        style.hAlign = ParseRichAlign(value, style.hAlign);
    } else if (name == L"text-transform") {
        style.textTransform = ParseRichTextTransform(value, style.textTransform);
    } else if (name == L"color") {
        style.textColor = m_disabled ? m_disabledColor : ParseColor(value, style.textColor);
    } else if (name == L"background-color") {
        SetBackground(value, m_disabled, style, *this);
    } else if (name == L"text-decoration") {
        if (value.empty())
            style.underline = style.strikeout = style.overline = false;
        // Words act from left to right on the current flags. Thus "underline" alone leaves an
        // existing strikeout on, while "none underline" clears everything first. Repeated
        // separators give empty words, which match nothing.
        for (size_t i = 0; i < value.size();) {
            const size_t end = std::min(value.find_first_of(L" ,", i), value.size());
            const std::wstring_view word = value.substr(i, end - i);
            if (word == L"none")
                style.underline = style.strikeout = style.overline = false;
            else if (word == L"underline")
                style.underline = true;
            else if (word == L"line-through")
                style.strikeout = true;
            else if (word == L"overline")
                style.overline = true;
            i = end + 1;
        }
    } else if (name == L"vertical-align") {
        style.vAlign = ParseRichVAlign(value, style.vAlign);
    } else if (name == L"border-color") {
        style.borderLight = style.borderDark = m_disabled ? m_disabledColor : ParseColor(value, style.borderLight);
    } else if (name == L"border-width" || name == L"size") {
        style.borderWidth = ParseBorderWidth(value, style.borderWidth, metrics);
        // A width implies a visible border: zero removes the style, and any other width turns a
        // missing style into solid. The name size means border width here, but font size in
        // ApplyFont.
        if (style.borderWidth == 0)
            style.borderStyle = 0;
        else if (style.borderStyle == 0)
            style.borderStyle = 1;
    } else if (name == L"border-style") {
        // A visible style needs a width, so 0 becomes 1. Setting none keeps the width, which makes
        // the order count: "border-style:none" before "border-width:2" ends with a solid border,
        // after it with no border style.
        style.borderStyle = ParseRichBorderStyle(value, style.borderStyle);
        if (style.borderStyle != 0 && style.borderWidth == 0)
            style.borderWidth = 1;
    } else if (name == L"margin") {
        style.cellPadding = ParseSize(value, style.cellPadding, false, metrics);
    } else if (name == L"padding") {
        style.cellSpacing = ParseSize(value, style.cellSpacing, false, metrics);
    }
}

COLORREF CRichTextMarkup::GetColorByName(std::wstring_view name, COLORREF fallback) const {
    // While disabled, even an unknown name gives the disabled colour and the fallback is not used.
    if (m_disabled)
        return m_disabledColor;
    const auto it = m_colors.find(name);
    return it == m_colors.end() ? fallback : it->second;
}

// Only the name branch looks at m_disabled, so callers that colour text or borders test the flag
// themselves before calling.
COLORREF CRichTextMarkup::ParseColor(std::wstring_view value, COLORREF fallback) const {
    if (value.empty())
        return fallback;
    if (value[0] == L'#') {
        // Exactly six hex digits are accepted; a three-digit form returns the fallback.
        if (value.size() != 7)
            return fallback;
        int d[6];
        for (size_t i = 0; i < 6; ++i)
            if ((d[i] = HexDigit(value[i + 1])) < 0)
                return fallback;
        return RGB(BYTE(d[0] * 16 + d[1]), BYTE(d[2] * 16 + d[3]), BYTE(d[4] * 16 + d[5]));
    }
    // A number is taken as a raw COLORREF with red in the low byte, so 0x0000ff is red whereas
    // #0000ff is blue.
    if (IsDigit(value[0]))
        return COLORREF(CNumber(value));
    return GetColorByName(value, fallback);
}

// Converts a length with an optional unit. The base serves only empty values and percentages; em
// and ex scale by the metrics. Fractions are cut before scaling, so 1.5em counts as 1em. Units are
// matched in lower case.
int CRichTextMarkup::ParseSize(std::wstring_view value, int base, bool htmlSizes, const RichSizeMetrics& metrics) {
    if (value.empty())
        return base;
    // Checked before the sign is stripped, so -50% gives a negative size while -3 becomes 3 below.
    // As an example, 65% of 16 is 1040 / 100, or 10.
    if (value.back() == L'%')
        return Clamp(int64_t(base) * LeadingInteger(value) / 100);
    if (value[0] == L'+' || value[0] == L'-')
        value.remove_prefix(1);
    const int64_t n = LeadingInteger(value);
    const std::wstring_view unit = value.size() >= 2 ? value.substr(value.size() - 2) : std::wstring_view();
    // Multiplying before dividing keeps small sizes from vanishing: 10pt at 96 dpi is 960 / 72, or
    // 13, while 10 / 72 would already be 0.
    const int64_t perInch = n * metrics.dpiY;
    if (unit == L"px")
        return Clamp(n);
    if (unit == L"ex")
        return Clamp(n * metrics.xHeight);
    if (unit == L"em")
        return Clamp(n * metrics.fontHeight);
    if (unit == L"in")
        return Clamp(perInch);
    if (unit == L"cm")
        return Clamp(int64_t(double(perInch) / 2.54));
    if (unit == L"mm")
        return Clamp(int64_t(double(perInch) / 25.4));
    if (unit == L"pt")
        return Clamp(perInch / 72);
    if (unit == L"pc")
        return Clamp(perInch / 6);
    // Without a known unit the number follows C notation. With htmlSizes set, 1 to 7 pick from the
    // table, so 3 gives 12, while 8 stays 8. Table sizes are not scaled by the dpi.
    const uint64_t number = CNumber(value);
    static constexpr int kHtmlSizes[] = {8, 10, 12, 14, 18, 24, 36};
    if (htmlSizes && number >= 1 && number <= 7)
        return kHtmlSizes[number - 1];
    return Clamp(int64_t(number));
}

// The words thin and thick scale the current width rather than naming a fixed one: from 4 they
// give 3 and 5, and from 0 they stay at 0.
int CRichTextMarkup::ParseBorderWidth(std::wstring_view value, int current, const RichSizeMetrics& metrics) {
    if (value == L"thin")
        return MulDiv(75, current, 100);
    if (value == L"thick")
        return MulDiv(125, current, 100);
    if (value == L"medium")
        return current;
    return ParseSize(value, current, false, metrics);
}

int CRichTextMarkup::ParseBgEffect(std::wstring_view value, int fallback, const RichSizeMetrics& metrics) {
    if (value.empty())
        return fallback;
    if (value == L"transparent")
        return -1;
    // The index is the effect code, from 0 for solid to 15 for metal, so the order must not
    // change. Words go before numbers because 3hgradient, code 5, would otherwise be read as the
    // number 3.
    const int k = Keyword(value, {L"solid", L"hgradient", L"vgradient", L"hcgradient", L"vcgradient", L"3hgradient",
                                  L"3vgradient", L"noise", L"diagshade", L"hshade", L"vshade", L"hbump", L"vbump",
                                  L"softbump", L"hardbump", L"metal"});
    return k >= 0 ? k : ParseSize(value, fallback, false, metrics);
}

void CRichTextMarkup::ApplyFont(const RichAttributes& attributes, RichTextStyle& style,
                                const RichSizeMetrics& metrics) const {
    // Attributes apply in written order, so a repeated one overrides the earlier. Unlike rule
    // bodies they were not lowered, and a name in capitals matches nothing.
    for (const auto& [name, value] : attributes) {
        if (name == L"face") {
            if (!value.empty())
                style.face = value;
        } else if (name == L"size") {
            style.size = ParseSize(value, style.size, true, metrics);
        } else if (name == L"color") {
            style.textColor = m_disabled ? m_disabledColor : ParseColor(value, style.textColor);
        } else if (name == L"style") {
            bool set = true;  // "-" clears with the next letter only
            // For "-bu" the minus clears bold, setting the weight to 400, and then set returns to
            // true, so u switches underline on. The continue statements skip that reset, which
            // lets a minus survive an unknown letter: "-xb" still clears bold.
            for (wchar_t c : value) {
                switch (c) {
                case L'-': set = false; continue;
                case L'+': set = true; continue;
                case L'b': style.weight = set ? 700 : 400; break;
                case L'i': style.italic = set; break;
                case L'u': style.underline = set; break;
                case L's': style.strikeout = set; break;
                case L'o': style.overline = set; break;
                default: continue;
                }
                set = true;
            }
        } else if (name == L"weight") {
            style.weight = ParseRichWeight(value);
        } else if (name == L"bkgnd") {
            SetBackground(value, m_disabled, style, *this);
        }
    }
}

const RichTag* CRichTextMarkup::ApplyTag(const RichToken& token, RichStyleState& state,
                                         const RichSizeMetrics& metrics) const {
    const RichTag* tag = FindTag(token.name);
    // An unknown tag, or one without a style name, leaves style and stack alone. The caller still
    // gets the entry, or null, and can act on the code itself.
    if (!tag || tag->styleName.empty())
        return tag;
    RichTextStyle& style = state.current;
    style.name = tag->styleName;
    if (token.closing) {  // pops only a record of its own name
        // A closing tag that does not match the top record is ignored. In "<b><i></b></i>" the
        // closing b finds italic on top and does nothing, the closing i then restores the bold
        // style, and bold stays on.
        if (!state.stack.empty() && state.stack.back().name == tag->styleName) {
            style = std::move(state.stack.back());
            state.stack.pop_back();
        }
        style.name.clear();
        return tag;
    }
    // The copy is taken before any change but already carries this tag's name, so the closing tag
    // can both recognise it and restore the earlier style.
    state.stack.push_back(style);
    switch (tag->code) {
    // Doubles the weight up to 900: 400 becomes 800, and 700 becomes 900.
    case kTagBold: style.weight = std::min(style.weight * 2, 900); break;
    // Italic, underline and strikeout toggle, so an i tag inside italic text makes it upright
    // until it closes.
    case kTagItalic: style.italic = !style.italic; break;
    case kTagUnderline: style.underline = !style.underline; break;
    case kTagStrikeout: style.strikeout = !style.strikeout; break;
    case kTagFont: ApplyFont(ReadRichAttributes(token.params), style, metrics); break;
    // The difference must match the codes of ParseRichAlign, so kTagLeft, kTagCenter and kTagRight
    // have to stay consecutive in this order.
    case kTagLeft: case kTagCenter: case kTagRight: case kTagJustify: style.hAlign = tag->code - kTagLeft; break;
    case kTagBaseline: style.vAlign = 3; break;
    case kTagTop: style.vAlign = 0; break;
    case kTagVCenter: style.vAlign = 1; break;
    case kTagBottom: style.vAlign = 2; break;
    // The rule is looked up by the tag's name, not its style name, which matters for tags added
    // through AddTag.
    case kTagRule: ApplyRule(token.name, style, metrics); break;
    case kTagSpan:
        for (const auto& [name, value] : ReadRichAttributes(token.params))
            if (name == L"class")
                ApplyRule(L"." + value, style, metrics);
        break;
    case kTagLink:
        // A link without href or msg keeps kind 2 and an empty target. If both are present, the
        // later one wins.
        style.linkKind = 2;
        style.linkTarget.clear();
        for (const auto& [name, value] : ReadRichAttributes(token.params)) {
            if (name == L"href")
                style.linkKind = 1, style.linkTarget = value;
            else if (name == L"msg")
                style.linkKind = 2, style.linkTarget = value;
        }
        // Links are numbered from 1 in the order of their opening tags. The count must restart
        // with each pass over the text for the numbers to agree, and the cap keeps it from
        // overflowing.
        if (state.linkCount < kMaxRichSize)
            ++state.linkCount;
        // Compared after the increment, so with hoverLink at 2 the second link gets the hover
        // rule.
        ApplyRule(state.linkCount == state.hoverLink ? L"a:hover" : L"a:link", style, metrics);
        break;
    default: break;
    }
    return tag;
}
