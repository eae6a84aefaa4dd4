/*
 * Keeps the settings of a text overlay as a tree and moves the tree to and from a batch profile's
 * XML. The operation holds the text, which holds its font, and two sets of effects, each with
 * shadow, bevel and further effects. SetDefaults, GetXML and Dump pass from each parent to its
 * children. A matching tree of readers does the reverse: each reads the attributes of its own
 * element and then binds its child readers to the sub-objects of its target. The overlay text is
 * encoded when written and has to be decoded when read.
 */
#include "BatchOperations/BatchTextOverlay.h"

#include "BatchProfiles/BatchParser.h"
#include "Foundation/FileVersion.h"
#include "Foundation/ResourceModule.h"
#include "Options/EqualsUtf8.h"
#include "OverlayXml.h"

using overlayxml::As;
using overlayxml::Attr;
using overlayxml::Flag;
using overlayxml::Int;
using overlayxml::StoreByName;

namespace {

// String resource that supplies the text of a new overlay.
constexpr UINT kDefaultTextId = 2227;
// Built during static initialisation, so the readers that use it may be constructed only after
// this file's own statics are ready.
const std::wstring kTextOverlayPrefix = std::wstring(kBatchProcessKeyPath) + L".TextOverlay";

// The XML escapes of an attribute value; with `controls` also carriage return, line feed and tab,
// which the parser would otherwise fold into blanks.
std::wstring EscapeXml(std::wstring_view text, bool controls) {
    std::wstring escaped;
    // A lower bound that spares regrowth for plain text; each escape makes the result longer than
    // this.
    escaped.reserve(text.size());
    // A single pass over the input, so the ampersands of escapes already produced are not escaped
    // again. The apostrophe stays as it is, which means that the result fits attribute values in
    // double quotes.
    for (wchar_t c : text) {
        switch (c) {
            case L'&': escaped += L"&amp;"; break;
            case L'"': escaped += L"&#34;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            case L'\r': escaped += controls ? L"&#13;" : L"\r"; break;
            case L'\n': escaped += controls ? L"&#10;" : L"\n"; break;
            case L'\t': escaped += controls ? L"&#9;" : L"\t"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The casts keep the low eight bits of each channel, so channels are expected to lie between 0 and
// 255.
COLORREF Pack(int32_t red, int32_t green, int32_t blue) { return RGB(BYTE(red), BYTE(green), BYTE(blue)); }

}  // namespace

// Escaping comes first, so EncodeEqualsUtf8 works on text without raw quotes, angle brackets, line
// breaks or tabs. The text reader applies DecodeEqualsUtf8 to the attribute value; a change to one
// side needs the same change on the other.
std::wstring EncodeOverlayText(std::wstring_view text) { return EncodeEqualsUtf8(EscapeXml(text, true)); }

// Compares the whole identifier, regional part included, so a variant that is not listed gets the
// default entry even if a related one is listed.
BatchDefaultFace BatchDefaultFaceForLanguage(WORD language) {
    switch (language) {
        case 0x0411: return {L"MS Gothic", 128};
        case 0x0804: return {L"Arial", 134};
        case 0x0404:
        case 0x0c04:
        case 0x1004:
        case 0x1404: return {L"Arial", 136};
        default: return {L"Arial", 1};
    }
}

BatchDefaultFace UserBatchDefaultFace() { return BatchDefaultFaceForLanguage(GetUserDefaultLangID()); }

// ---- Font ----------------------------------------------------------------------------------

CBatchFont::CBatchFont() {
    SetDefaults();
    static constexpr const wchar_t* kNames[] = {L"normal", L"top-left",    L"top",      L"top-right",
                                                L"left",   L"center",      L"right",    L"bottomleft",
                                                L"bottom", L"bottomright", L"relative", L"pixels"};
    // A code is the position in the list plus one: "normal" is 1, "center" 6, "bottomright" 10,
    // and the size types "relative" and "pixels" are 11 and 12. Inserting or reordering a name
    // shifts the codes that follow, which would also upset the grid in GetAnchor.
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) AddName(kNames[i], i + 1);
}

// Lists the members by hand, so a new one must be added here too, or copies will not receive its
// value.
CBatchFont::CBatchFont(const CBatchFont& other)
    : CBatchProOperation(other),
      m_nSize(other.m_nSize),
      m_nSizeType(other.m_nSizeType),
      m_nOpacity(other.m_nOpacity),
      m_bBold(other.m_bBold),
      m_bItalic(other.m_bItalic),
      m_bUnderline(other.m_bUnderline),
      m_nAlignment(other.m_nAlignment),
      m_nRed(other.m_nRed),
      m_nGreen(other.m_nGreen),
      m_nBlue(other.m_nBlue),
      m_strFaceName(other.m_strFaceName),
      m_nCharSet(other.m_nCharSet) {}

void CBatchFont::SetDefaults() {
    m_nSize = 50, m_nSizeType = kSizeRelative, m_nOpacity = 100;
    m_bBold = m_bItalic = m_bUnderline = 0;
    m_nAlignment = kAlignCenter;
    m_nRed = m_nGreen = m_nBlue = 255;
    // The face and its character set come from the user's language, so two users can start with
    // different defaults.
    BatchDefaultFace face = UserBatchDefaultFace();
    // Moves just the name out of the local value; the character set read on the next line is
    // unaffected. GetXML writes the face name but not the character set.
    m_strFaceName = std::move(face.faceName);
    m_nCharSet = face.charSet;
}

bool CBatchFont::SetSizeTypeByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nSizeType, kSizeRelative);
}
bool CBatchFont::SetAlignmentByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nAlignment, kAlignLeft);
}

// Each grid entry is the row times 4 plus the column, both counted from 0. "center" has code 6, so
// index 4, and yields 1 × 4 + 1 = 5.
int32_t CBatchFont::GetAnchor() const {
    // Alignments 2 to 10 are the cells of a three-by-three grid, read row by row.
    static constexpr int32_t kAnchors[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    // The range test guards the array index. "normal", which is 1, and any code outside the grid
    // give -1, so callers must handle -1 before using the result as an anchor.
    return m_nAlignment >= 2 && m_nAlignment <= 10 ? kAnchors[m_nAlignment - 2] : -1;
}

std::wstring CBatchFont::GetXML(int indent) {
    // The face name is escaped because it is free text; the other strings come from the fixed name
    // table, which holds no characters that need it.
    std::wstring xml = batch::Spaces(indent) + L"<Font" + Int(L"size", m_nSize) +
                       Attr(L"size-type", GetName(m_nSizeType)) + Int(L"opacity", m_nOpacity) + Flag(L"bold", m_bBold) +
                       Flag(L"italic", m_bItalic) + Flag(L"underline", m_bUnderline) +
                       Attr(L"facename", EscapeXml(m_strFaceName, false)) + Attr(L"alignment", GetName(m_nAlignment)) +
                       L">\n";
    // The colour goes into a child element, which is why the reader asks for it under the
    // Foreground key.
    xml += batch::Spaces(indent + 4) + L"<Foreground" + Int(L"red", m_nRed) + Int(L"green", m_nGreen) +
           Int(L"blue", m_nBlue) + L"/>\n";
    return xml + batch::Spaces(indent) + L"</Font>\n";
}

void CBatchFont::Dump() {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(L"Batch Font :");
    batch::Trace(L"size = %d (%ls)", m_nSize, GetName(m_nSizeType).c_str());
    batch::Trace(L"opacity = %d, bold = %d, italic = %d, underline = %d", m_nOpacity, m_bBold, m_bItalic, m_bUnderline);
    batch::Trace(L"alignment = %ls", GetName(m_nAlignment).c_str());
    batch::Trace(L"colour = %d, %d, %d", m_nRed, m_nGreen, m_nBlue);
    batch::Trace(L"face name = %ls (%d)", m_strFaceName.c_str(), int(m_nCharSet));
    batch::TraceLine(GetDebugInfo());
}

// ---- Text ----------------------------------------------------------------------------------

CBatchTextOverlayText::CBatchTextOverlayText() {
    SetDefaults();
    static constexpr const wchar_t* kNames[] = {L"automatic",          L"pixels from left",   L"pixels from right",
                                                L"percent from left",  L"percent from right", L"pixels from top",
                                                L"pixels from bottom", L"percent from top",   L"percent from bottom"};
    // Codes again follow the order of the list, from "automatic" as 1 to "percent from bottom" as
    // 9. The defaults below are written as plain numbers, so they depend on this order.
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) AddName(kNames[i], i + 1);
}

// Copies member by member, the font included, so a new member needs a line here. SetDefaults is
// not run for a copy.
CBatchTextOverlayText::CBatchTextOverlayText(const CBatchTextOverlayText& other)
    : CBatchProOperation(other),
      m_strText(other.m_strText),
      m_font(other.m_font),
      m_nMarginLeft(other.m_nMarginLeft),
      m_nMarginRight(other.m_nMarginRight),
      m_nMarginTop(other.m_nMarginTop),
      m_nMarginBottom(other.m_nMarginBottom),
      m_dAngle(other.m_dAngle),
      m_nLeftOffsetType(other.m_nLeftOffsetType),
      m_nRightOffsetType(other.m_nRightOffsetType),
      m_nTopOffsetType(other.m_nTopOffsetType),
      m_nBottomOffsetType(other.m_nBottomOffsetType),
      m_nLeftOffset(other.m_nLeftOffset),
      m_nRightOffset(other.m_nRightOffset),
      m_nTopOffset(other.m_nTopOffset),
      m_nBottomOffset(other.m_nBottomOffset),
      m_bBorder(other.m_bBorder),
      m_nBorderThickness(other.m_nBorderThickness),
      m_nBorderOpacity(other.m_nBorderOpacity),
      m_nBorderRed(other.m_nBorderRed),
      m_nBorderGreen(other.m_nBorderGreen),
      m_nBorderBlue(other.m_nBorderBlue),
      m_bFill(other.m_bFill),
      m_nFillOpacity(other.m_nFillOpacity),
      m_nFillRed(other.m_nFillRed),
      m_nFillGreen(other.m_nFillGreen),
      m_nFillBlue(other.m_nFillBlue),
      m_nEffectMarginX(other.m_nEffectMarginX),
      m_nEffectMarginY(other.m_nEffectMarginY) {}

void CBatchTextOverlayText::SetDefaults() {
    // Loaded again each time the defaults are set, so the starting text follows the program's
    // resources and is not fixed in code.
    m_strText = LoadResourceString(nullptr, kDefaultTextId);
    // The font has set itself up on construction, but SetDefaults can also be called on an object
    // in use, and then the font must be reset with the rest.
    m_font.SetDefaults();
    m_nMarginLeft = 2, m_nMarginRight = 2, m_nMarginTop = 1, m_nMarginBottom = 1;
    m_dAngle = 0.0;
    // In the name table these are "percent from left", "percent from right", "automatic" and
    // "percent from bottom". With the offsets of 1 below, the box is set 1 percent in from the
    // left, right and bottom, and its top is left automatic.
    m_nLeftOffsetType = 4, m_nRightOffsetType = 5, m_nTopOffsetType = 1, m_nBottomOffsetType = 9;
    m_nLeftOffset = m_nRightOffset = m_nTopOffset = m_nBottomOffset = 1;
    m_bBorder = 0, m_nBorderThickness = 1, m_nBorderOpacity = 100;
    m_nBorderRed = m_nBorderGreen = m_nBorderBlue = 0;
    m_bFill = 0, m_nFillOpacity = 75, m_nFillRed = 64, m_nFillGreen = 0, m_nFillBlue = 128;
    // The effect margins are copied with the object but appear in neither GetXML nor ReadSettings,
    // so a profile does not carry them.
    m_nEffectMarginX = 30, m_nEffectMarginY = 30;
}

// Shared by the setters of the sides: the caller passes the field to fill. The 1 is the code of
// "automatic".
bool CBatchTextOverlayText::SetOffsetType(std::wstring_view name, int32_t& field) {
    return StoreByName(*this, name, field, 1);
}

COLORREF CBatchTextOverlayText::GetBorderColor() const { return Pack(m_nBorderRed, m_nBorderGreen, m_nBorderBlue); }
COLORREF CBatchTextOverlayText::GetFillColor() const { return Pack(m_nFillRed, m_nFillGreen, m_nFillBlue); }

// Splits the packed colour into the separate channels that the XML stores, the reverse of
// GetBorderColor.
void CBatchTextOverlayText::SetBorderColor(COLORREF colour) {
    m_nBorderRed = GetRValue(colour), m_nBorderGreen = GetGValue(colour), m_nBorderBlue = GetBValue(colour);
}

void CBatchTextOverlayText::SetFillColor(COLORREF colour) {
    m_nFillRed = GetRValue(colour), m_nFillGreen = GetGValue(colour), m_nFillBlue = GetBValue(colour);
}

// The nesting and names written here are repeated as keys in
// BatchTextOverlayTextImpl::ReadSettings, so both must change together. Border and fill are
// written even when they are switched off, which preserves their values.
std::wstring CBatchTextOverlayText::GetXML(int indent) {
    const std::wstring n4 = batch::Spaces(indent + 4), n8 = batch::Spaces(indent + 8), n12 = batch::Spaces(indent + 12);
    const auto colour = [](int32_t r, int32_t g, int32_t b) {
        return Int(L"red", r) + Int(L"green", g) + Int(L"blue", b);
    };
    // The attribute called offset carries the name of the offset type, while the number itself
    // goes into value; the reader makes the same distinction.
    const auto place = [this](int32_t type, int32_t value) {
        return Attr(L"offset", GetName(type)) + Int(L"value", value);
    };
    std::wstring xml = batch::Spaces(indent) + L"<Text>\n";
    // An inner element with the same name as the outer one holds the string, hence the reader's
    // key for Text within an element that is itself Text.
    xml += n4 + L"<Text" + Attr(L"value", EncodeOverlayText(m_strText)) + L"/>\n";
    xml += m_font.GetXML(indent + 4);
    xml += n4 + L"<Margins" + Int(L"left", m_nMarginLeft) + Int(L"right", m_nMarginRight) + Int(L"top", m_nMarginTop) +
           Int(L"bottom", m_nMarginBottom) + L"/>\n";
    xml += n4 + L"<Rotate" + Attr(L"angle", batch::DoubleToText(m_dAngle)) + L"/>\n";
    xml += n4 + L"<Box>\n";
    xml += n8 + L"<Border" + Flag(L"enabled", m_bBorder) + Int(L"thickness", m_nBorderThickness) +
           Int(L"opacity", m_nBorderOpacity) + L">\n";
    xml += n12 + L"<Color" + colour(m_nBorderRed, m_nBorderGreen, m_nBorderBlue) + L"/>\n";
    xml += n8 + L"</Border>\n";
    xml += n8 + L"<Fill" + Flag(L"enabled", m_bFill) + Int(L"opacity", m_nFillOpacity) + L">\n";
    xml += n12 + L"<Color" + colour(m_nFillRed, m_nFillGreen, m_nFillBlue) + L"/>\n";
    xml += n8 + L"</Fill>\n";
    xml += n8 + L"<Location>\n";
    xml += n12 + L"<Left" + place(m_nLeftOffsetType, m_nLeftOffset) + L"/>\n";
    xml += n12 + L"<Right" + place(m_nRightOffsetType, m_nRightOffset) + L"/>\n";
    xml += n12 + L"<Top" + place(m_nTopOffsetType, m_nTopOffset) + L"/>\n";
    xml += n12 + L"<Bottom" + place(m_nBottomOffsetType, m_nBottomOffset) + L"/>\n";
    xml += n8 + L"</Location>\n";
    xml += n4 + L"</Box>\n";
    return xml + batch::Spaces(indent) + L"</Text>\n";
}

void CBatchTextOverlayText::Dump() {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(L"Text :");
    batch::Trace(L"text = %ls", m_strText.c_str());
    batch::Trace(L"margins = %d, %d, %d, %d", m_nMarginLeft, m_nMarginRight, m_nMarginTop, m_nMarginBottom);
    batch::Trace(L"angle = %f", m_dAngle);
    batch::Trace(L"left = %d (%ls), right = %d (%ls)", m_nLeftOffset, GetName(m_nLeftOffsetType).c_str(),
                 m_nRightOffset, GetName(m_nRightOffsetType).c_str());
    batch::Trace(L"top = %d (%ls), bottom = %d (%ls)", m_nTopOffset, GetName(m_nTopOffsetType).c_str(), m_nBottomOffset,
                 GetName(m_nBottomOffsetType).c_str());
    batch::Trace(L"border = %d, %d, %d", m_bBorder, m_nBorderThickness, m_nBorderOpacity);
    batch::Trace(L"fill = %d, %d", m_bFill, m_nFillOpacity);
    batch::TraceLine(GetDebugInfo());
    m_font.Dump();
}

// ---- Effect objects ----------------------------------------------------------------------

CBatchTextOverlayEffect::CBatchTextOverlayEffect() {
    // Inside this constructor the call runs this class's own version, so the shadow that
    // CBatchTextOverlayTextEffect switches on is set only when its own SetDefaults is called.
    SetDefaults();
    static constexpr const wchar_t* kNames[] = {L"normal",     L"screen",     L"multiply",   L"dodge",   L"burn",
                                                L"overlay",    L"difference", L"darken",     L"lighten", L"hard light",
                                                L"soft light", L"hue",        L"saturation", L"color",   L"luminosity"};
    // Blend modes are numbered from 4, not from 1: "normal" is 4 and "luminosity", the last of the
    // fifteen, is 18.
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) AddName(kNames[i], i + 4);
}

void CBatchTextOverlayEffect::SetDefaults() {
    // The code of "normal", which SetBlendModeByName also passes on.
    m_nBlendMode = 4;
    m_shadow.SetDefaults();
    m_bevel.SetDefaults();
    m_effects.SetDefaults();
}

void CBatchTextOverlayTextEffect::SetDefaults() {
    // The base version resets the shadow, so it has to run before the shadow is switched on.
    CBatchTextOverlayEffect::SetDefaults();
    GetShadow().SetApply(1);
}

bool CBatchTextOverlayEffect::SetBlendModeByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nBlendMode, 4);
}

std::wstring CBatchTextOverlayEffect::GetXML(int indent) {
    // The element name is asked for once and used for both the opening and the closing tag, so
    // they always agree. It must also match the key prefix given to the reader of this effect set.
    const std::wstring element = GetElementName();
    return batch::Spaces(indent) + L"<" + element + Attr(L"BlendMode", GetName(m_nBlendMode)) + L">\n" +
           m_shadow.GetXML(indent + 4) + m_bevel.GetXML(indent + 4) + m_effects.GetXML(indent + 4) +
           batch::Spaces(indent) + L"</" + element + L">\n";
}

// Logs the object's own values first and then those of its three parts.
void CBatchTextOverlayEffect::Dump() {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::Trace(L"Batch TextOverlay %ls :", GetElementName().c_str());
    batch::Trace(L"blend mode = %ls", GetName(m_nBlendMode).c_str());
    batch::TraceLine(GetDebugInfo());
    m_shadow.Dump();
    m_bevel.Dump();
    m_effects.Dump();
}

// ---- Operation -----------------------------------------------------------------------------

CBatchTextOverlay::CBatchTextOverlay() {
    // Can run before the names are added because the defaults store codes, not names.
    SetDefaults();
    AddName(L"text", 1);
    AddName(L"box effect", 2);
    AddName(L"text effect", 3);
}

// Resets the tab and the whole tree below it, but does not touch the activated flag.
void CBatchTextOverlay::SetDefaults() {
    m_nCurrentTab = 1;
    m_text.SetDefaults();
    m_textEffects.SetDefaults();
    m_boxEffects.SetDefaults();
}

bool CBatchTextOverlay::SetTabByName(std::wstring_view name) { return StoreByName(*this, name, m_nCurrentTab, 1); }

// Text and both effect sets are written whatever the current tab is; the tab is saved as one more
// attribute.
std::wstring CBatchTextOverlay::GetXML(int indent) {
    return batch::Spaces(indent) + L"<TextOverlay" + Flag(L"Activated", IsEnabled()) +
           Attr(L"tab", GetName(m_nCurrentTab)) + L">\n" + m_text.GetXML(indent + 4) +
           m_textEffects.GetXML(indent + 4) + m_boxEffects.GetXML(indent + 4) + batch::Spaces(indent) +
           L"</TextOverlay>\n";
}

void CBatchTextOverlay::Dump() {
    m_text.Dump();
    m_textEffects.Dump();
    m_boxEffects.Dump();
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(L"Batch TextOverlay :");
    batch::Trace(L"enabled = %d, tab = %ls", IsEnabled(), GetName(m_nCurrentTab).c_str());
    batch::TraceLine(GetDebugInfo());
}

// ---- Readers -------------------------------------------------------------------------------

BatchFontImpl::BatchFontImpl() : CBatchOperationReader(L"BatchFontImpl", kTextOverlayPrefix + L".Text.Font") {}

void BatchFontImpl::ReadSettings() {
    // The target must be a CBatchFont: the reader fills the object it was bound to and creates
    // none itself.
    auto& f = As<CBatchFont>(Target());
    ReadInt(L"@opacity", [&f](int32_t v) { f.SetOpacity(v); });
    ReadInt(L"@size", [&f](int32_t v) { f.SetSize(v); });
    ReadString(L"@size-type", [&f](const std::wstring& v) { return f.SetSizeTypeByName(v); });
    ReadInt(L".Foreground@red", [&f](int32_t v) { f.SetRed(v); });
    ReadInt(L".Foreground@green", [&f](int32_t v) { f.SetGreen(v); });
    ReadInt(L".Foreground@blue", [&f](int32_t v) { f.SetBlue(v); });
    ReadBool(L"@bold", [&f](int32_t v) { f.SetBold(v); });
    ReadBool(L"@italic", [&f](int32_t v) { f.SetItalic(v); });
    ReadBool(L"@underline", [&f](int32_t v) { f.SetUnderline(v); });
    // The string setters hand their result back to ReadString, whereas the number setters return
    // nothing.
    ReadString(L"@facename", [&f](const std::wstring& v) { return f.SetFaceName(v); });
    ReadString(L"@alignment", [&f](const std::wstring& v) { return f.SetAlignmentByName(v); });
}

BatchTextOverlayTextImpl::BatchTextOverlayTextImpl()
    : CBatchOperationReader(L"BatchTextOverlayTextImpl", kTextOverlayPrefix + L".Text") {}

void BatchTextOverlayTextImpl::ReadSettings() {
    auto& t = As<CBatchTextOverlayText>(Target());
    // The attribute holds the encoded form made by EncodeOverlayText, so it must be decoded before
    // it is stored; otherwise the next GetXML would encode it a second time.
    ReadString(L".Text@value", [&t](const std::wstring& v) { return t.SetText(DecodeEqualsUtf8(v)); });
    ReadInt(L".Margins@left", [&t](int32_t v) { t.SetMarginLeft(v); });
    ReadInt(L".Margins@right", [&t](int32_t v) { t.SetMarginRight(v); });
    ReadInt(L".Margins@top", [&t](int32_t v) { t.SetMarginTop(v); });
    ReadInt(L".Margins@bottom", [&t](int32_t v) { t.SetMarginBottom(v); });
    ReadDouble(L".Rotate@angle", [&t](double v) { t.SetAngle(v); });
    ReadBool(L".Box.Border@enabled", [&t](int32_t v) { t.SetBorder(v); });
    ReadInt(L".Box.Border@thickness", [&t](int32_t v) { t.SetBorderThickness(v); });
    ReadInt(L".Box.Border@opacity", [&t](int32_t v) { t.SetBorderOpacity(v); });
    ReadInt(L".Box.Border.Color@red", [&t](int32_t v) { t.SetBorderRed(v); });
    ReadInt(L".Box.Border.Color@green", [&t](int32_t v) { t.SetBorderGreen(v); });
    ReadInt(L".Box.Border.Color@blue", [&t](int32_t v) { t.SetBorderBlue(v); });
    ReadBool(L".Box.Fill@enabled", [&t](int32_t v) { t.SetFill(v); });
    ReadInt(L".Box.Fill@opacity", [&t](int32_t v) { t.SetFillOpacity(v); });
    ReadInt(L".Box.Fill.Color@red", [&t](int32_t v) { t.SetFillRed(v); });
    ReadInt(L".Box.Fill.Color@green", [&t](int32_t v) { t.SetFillGreen(v); });
    ReadInt(L".Box.Fill.Color@blue", [&t](int32_t v) { t.SetFillBlue(v); });
    // The offset attribute goes to the type and the value attribute to the number, for each of the
    // four sides.
    ReadString(L".Box.Location.Left@offset", [&t](const std::wstring& v) { return t.SetLeftOffsetTypeByName(v); });
    ReadInt(L".Box.Location.Left@value", [&t](int32_t v) { t.SetLeftOffset(v); });
    ReadString(L".Box.Location.Right@offset", [&t](const std::wstring& v) { return t.SetRightOffsetTypeByName(v); });
    ReadInt(L".Box.Location.Right@value", [&t](int32_t v) { t.SetRightOffset(v); });
    ReadString(L".Box.Location.Top@offset", [&t](const std::wstring& v) { return t.SetTopOffsetTypeByName(v); });
    ReadInt(L".Box.Location.Top@value", [&t](int32_t v) { t.SetTopOffset(v); });
    ReadString(L".Box.Location.Bottom@offset", [&t](const std::wstring& v) { return t.SetBottomOffsetTypeByName(v); });
    ReadInt(L".Box.Location.Bottom@value", [&t](int32_t v) { t.SetBottomOffset(v); });
    // Binds to the font inside the text object, so the values land in the target itself. Passing
    // this element lets the font reader look for its own element beneath it.
    m_font.Bind(&t.GetFont(), Element());
}

// Serves both the text and the box effects, which differ in the key prefix. The prefix must be
// copied, not moved, into the base class, because the base is initialised first and the members
// below still need the string.
BatchTextOverlayEffectImpl::BatchTextOverlayEffectImpl(std::wstring keyPrefix)
    : CBatchOperationReader(L"BatchTextOverlayEffectImpl", keyPrefix),
      m_bevel(keyPrefix + L".Bevel"),
      m_shadow(keyPrefix + L".Shadow"),
      m_effects(keyPrefix + L".Effects") {}

// Reads just the blend mode itself; bevel, shadow and effects each have a reader, bound here to
// the matching part of the same target.
void BatchTextOverlayEffectImpl::ReadSettings() {
    auto& e = As<CBatchTextOverlayEffect>(Target());
    ReadString(L"@BlendMode", [&e](const std::wstring& v) { return e.SetBlendModeByName(v); });
    m_bevel.Bind(&e.GetBevel(), Element());
    m_shadow.Bind(&e.GetShadow(), Element());
    m_effects.Bind(&e.GetEffects(), Element());
}

// The two effect readers get their prefixes here because they share one class; the text reader has
// its prefix built in.
BatchTextOverlayImpl::BatchTextOverlayImpl()
    : CBatchOperationReader(L"BatchTextOverlayImpl", kTextOverlayPrefix),
      m_textEffects(kTextOverlayPrefix + L".TextEffects"),
      m_boxEffects(kTextOverlayPrefix + L".BoxEffects") {}

// Starts the descent through the tree: the operation's own attributes are read here, and each Bind
// passes on a sub-object together with the current element.
void BatchTextOverlayImpl::ReadSettings() {
    auto& o = As<CBatchTextOverlay>(Target());
    ReadActivated();
    ReadString(L"@tab", [&o](const std::wstring& v) { return o.SetTabByName(v); });
    m_text.Bind(&o.GetText(), Element());
    m_textEffects.Bind(&o.GetTextEffects(), Element());
    m_boxEffects.Bind(&o.GetBoxEffects(), Element());
}

// Registers the outermost reader alone; the nested ones are its members and are reached through
// Bind.
bool RegisterBatchTextOverlayReader() { return RegisterBatchReader(L"TextOverlay", &BatchTextOverlayImpl::Make); }
