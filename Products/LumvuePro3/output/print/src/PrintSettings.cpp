/*
 * Keeps the settings of full page printing, the contact sheet presets and the dialog's window
 * placement in the registry under m_printKey. The Visit functions list each record's values once,
 * and passing them a Reader or a Writer decides the direction, so loading and saving agree on
 * names and types. The field's type selects the stored form through overloads. Values that are
 * missing or unreadable mostly leave their field alone, so a record has to hold its defaults
 * before it is loaded. Some numeric ranges are checked after reading.
 */
#include "Print/PrintSettings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/SystemQueries.h"
#include "Foundation/StoredLogFont.h"
#include "Print/PrinterSettingsBlock.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

constexpr LONG kFontWeightNormal = 400;
constexpr BYTE kAntialiasedQuality = 4;
constexpr BYTE kRomanFamily = 0x10;

// The reading buffers: reals, colours, fonts and sizes in 260 bytes, texts in 2048 characters
// with their terminator; the printer's name keeps what 260 bytes hold.
constexpr DWORD kSmallBuffer = 260;
constexpr DWORD kTextUnits = 2048;
// 260 bytes are 130 UTF-16 units, which leaves 129 for the name beside its terminator.
constexpr size_t kPrinterNameUnits = kSmallBuffer / 2 - 1;

// How a text is written: always, when shorter than the text buffer (also when empty), or only
// when it is not empty either.
enum class TextRule { Always, Short, ShortAndSet };

// A text field, and the printer's name, which is read cut to its buffer; `S` is const for writing.
template <class S>
struct Text {
    // Refers to the record's own string, so reading assigns straight into the record.
    S& value;
    TextRule rule;
};
template <class S>
struct PrinterName {
    S& value;
};
// Spelled out for compilers without deduction for aggregates.
template <class S>
Text(S&, TextRule) -> Text<S>;
template <class S>
PrinterName(S&) -> PrinterName<S>;

std::wstring FormatReal(float value) {
    // Large enough for any float: the largest takes 39 digits, a point and 8 decimals. to_chars
    // ignores the locale, so 0.5 is stored as "0.50000000" on each system and ParseReal can read
    // it back.
    char buffer[320];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 8);
    return ec == std::errc() ? std::wstring(buffer, end) : std::wstring(L"0.00000000");
}

// The leading number of the text in the C locale, 0 when there is none.
float ParseReal(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r')) ++i;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a plus.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::string narrow;
    // Copying ends at the first character outside ASCII, which cannot belong to a number.
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i) narrow += char(text[i]);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // "1.5 cm" gives 1.5, and a text without a number gives 0.
    if (ec != std::errc() || end == narrow.data()) return 0.0f;
    return float(negative ? -value : value);
}

// At most 2047 characters, which with the terminator fill the 2048 units that reading allows.
bool IsShortText(const std::wstring& text) { return text.size() < kTextUnits; }

// A binary value of exactly `size` bytes; any other length is not this field's.
bool ReadFixed(const RegistryKey& key, const wchar_t* name, void* out, DWORD size) {
    // Reads into a buffer of its own, so that out is changed only once the length is known to fit.
    // A value larger than the buffer makes the query fail and is refused as well.
    BYTE buffer[kSmallBuffer];
    DWORD got = sizeof buffer;
    if (key.QueryValue(name, nullptr, buffer, &got) != ERROR_SUCCESS || got != size) return false;
    std::memcpy(out, buffer, size);
    return true;
}

// Reads the values of a record into it; a missing or unreadable value leaves its field.
class Reader {
public:
    // Only a reference to the key is kept, so the key must stay open as long as the reader is
    // used.
    explicit Reader(const RegistryKey& key) : key_(key) {}

    void operator()(const wchar_t* name, float& value) const {
        if (auto text = String(name, kSmallBuffer)) value = ParseReal(*text);
    }
    // The current value serves as the default, so a missing entry changes nothing. Negative
    // numbers survive the way through the unsigned DWORD: -1 becomes 0xFFFFFFFF and then -1 again.
    void operator()(const wchar_t* name, int8_t& value) const { value = int8_t(Dword(name, value)); }
    void operator()(const wchar_t* name, int16_t& value) const { value = int16_t(Dword(name, value)); }
    void operator()(const wchar_t* name, int32_t& value) const { value = int32_t(Dword(name, value)); }
    void operator()(const wchar_t* name, COLORREF& value) const { Fixed(name, &value, sizeof value); }
    void operator()(const wchar_t* name, SIZE& value) const { Fixed(name, &value, sizeof value); }
    void operator()(const wchar_t* name, LOGFONTW& value) const {
        StoredLogFont stored;
        // Fonts are stored in the layout of StoredLogFont, not in that of LOGFONTW in memory. A
        // value of another size is ignored and the default font stays.
        if (Fixed(name, &stored, sizeof stored)) value = ToLogFont(stored);
    }
    void operator()(const wchar_t* name, Text<std::wstring> text) const {
        // The limit counts bytes, and each UTF-16 unit takes two. A longer text is refused as a
        // whole, not cut.
        if (auto read = String(name, kTextUnits * 2)) text.value = std::move(*read);
    }
    void operator()(const wchar_t* name, PrinterName<std::wstring> printer) const {
        // Here the length is not limited on reading; the name is cut to 129 characters afterwards.
        if (auto read = String(name, ~DWORD(0))) printer.value = read->substr(0, kPrinterNameUnits);
    }
    // The block is taken only when it reads as one; otherwise the record has none.
    void operator()(const wchar_t* name, std::vector<BYTE>& block) const {
        // Unlike the other fields, this one is emptied first, so a missing value does not keep the
        // settings of another printer.
        block.clear();
        DWORD size = 0;
        std::unique_ptr<BYTE[]> bytes(key_.QueryValueAlloc(name, &size));
        // Decoding serves only as a test; the record keeps the bytes as they were stored.
        if (bytes && DecodePrinterSettings({bytes.get(), size})) block.assign(bytes.get(), bytes.get() + size);
    }

    bool Has(const wchar_t* name) const {
        // Asks for the size alone, so a value counts as present whatever its type or content.
        DWORD size = 0;
        return key_.QueryValue(name, nullptr, nullptr, &size) == ERROR_SUCCESS;
    }

private:
    DWORD Dword(const wchar_t* name, int32_t current) const { return key_.GetDWORD(name, DWORD(current)); }

    // A string value of at most `limit` bytes with its terminator, not empty.
    std::optional<std::wstring> String(const wchar_t* name, DWORD limit) const {
        DWORD type = 0, size = 0;
        // The first query fetches just type and size, so a value of the wrong type or above the
        // limit is turned away before memory is taken.
        if (key_.QueryValue(name, &type, nullptr, &size) != ERROR_SUCCESS || size == 0 || size > limit ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        std::vector<BYTE> bytes(size);
        if (key_.QueryValue(name, &type, bytes.data(), &size) != ERROR_SUCCESS) return std::nullopt;
        std::wstring text = win::Utf16LEToWide(bytes.data(), size);
        // Cutting at the first null drops the terminator, and anything stored behind it.
        if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
        return text;
    }

    bool Fixed(const wchar_t* name, void* out, DWORD size) const { return ReadFixed(key_, name, out, size); }

    const RegistryKey& key_;
};

class Writer {
public:
    explicit Writer(RegistryKey& key) : key_(key) {}

    // The overloads here must mirror those of Reader. Changing the type of a record's field
    // changes its stored form, and values saved earlier may then no longer be read.
    void operator()(const wchar_t* name, float value) const { key_.SetString(name, FormatReal(value).c_str()); }
    void operator()(const wchar_t* name, int8_t value) const { key_.SetDWORD(name, DWORD(int32_t(value))); }
    void operator()(const wchar_t* name, int16_t value) const { key_.SetDWORD(name, DWORD(int32_t(value))); }
    void operator()(const wchar_t* name, int32_t value) const { key_.SetDWORD(name, DWORD(value)); }
    // COLORREF is unsigned and so distinct from int32_t; colours therefore go out as binary
    // values, as Reader expects them.
    void operator()(const wchar_t* name, COLORREF value) const { key_.SetBinary(name, &value, sizeof value); }
    void operator()(const wchar_t* name, SIZE value) const { key_.SetBinary(name, &value, sizeof value); }
    void operator()(const wchar_t* name, const LOGFONTW& value) const {
        const StoredLogFont stored = ToStoredLogFont(value);
        key_.SetBinary(name, &stored, sizeof stored);
    }
    void operator()(const wchar_t* name, Text<const std::wstring> text) const {
        // A text that is skipped, here or by the next test, leaves the value already in the key as
        // it was.
        if (text.rule != TextRule::Always && !IsShortText(text.value)) return;
        if (text.rule == TextRule::ShortAndSet && text.value.empty()) return;
        key_.SetString(name, text.value.c_str());
    }
    void operator()(const wchar_t* name, PrinterName<const std::wstring> printer) const { key_.SetString(name, printer.value.c_str()); }
    // Always stored for one copy, whatever the printer dialog showed.
    void operator()(const wchar_t* name, const std::vector<BYTE>& block) const {
        // The block is decoded, changed and encoded again, so the record itself keeps its number
        // of copies. A block that cannot be decoded is not written.
        auto settings = DecodePrinterSettings(block);
        if (!settings) return;
        settings->copies = 1;
        const std::vector<BYTE> bytes = EncodePrinterSettings(*settings);
        key_.SetBinary(name, bytes.data(), DWORD(bytes.size()));
    }

private:
    RegistryKey& key_;
};

// The values both records store, in their order; `V` reads or writes each.
template <class R, class V>
void VisitCommonHead(R& r, const V& v) {
    // These names are the stored format: renaming one makes the values saved under the old name
    // unreachable.
    v(L"MarginLeft", r.MarginLeft);
    v(L"MarginRight", r.MarginRight);
    v(L"MarginTop", r.MarginTop);
    v(L"MarginBottom", r.MarginBottom);
    v(L"netDPI", r.netDPI);
    v(L"nPosition", r.nPosition);
    v(L"nSize", r.nSize);
    v(L"fMaintainAspect", r.fMaintainAspect);
    v(L"fGamma", r.fGamma);
    v(L"gamma", r.gamma);
    v(L"xSize", r.xSize);
    v(L"ySize", r.ySize);
}

template <class R, class V>
void VisitCommonStyles(R& r, const V& v) {
    v(L"xThumbSpacing", r.xThumbSpacing);
    v(L"yThumbSpacing", r.yThumbSpacing);
    v(L"fUseHeader", r.fUseHeader);
    v(L"fUseFooter", r.fUseFooter);
    v(L"fUseCaption", r.fUseCaption);
    v(L"fInches", r.fInches);
    v(L"fntCaption", r.fntCaption);
    v(L"fntHeader", r.fntHeader);
    v(L"fntFooter", r.fntFooter);
    v(L"HeaderNumLines", r.HeaderNumLines);
    v(L"FooterNumLines", r.FooterNumLines);
    v(L"CaptionNumLines", r.CaptionNumLines);
    v(L"bHeaderNumLines", r.bHeaderNumLines);
    v(L"bFooterNumLines", r.bFooterNumLines);
    v(L"bCaptionNumLines", r.bCaptionNumLines);
    v(L"hdrAlign", r.hdrAlign);
    v(L"ftrAlign", r.ftrAlign);
    v(L"capAlign", r.capAlign);
    // PrinterName and Text take over the constness of the record. A const record therefore matches
    // the overloads of Writer and a mutable one those of Reader.
    v(L"LastPrinter", PrinterName{r.LastPrinter});
    v(L"LastDevMode", r.LastDevMode);
    v(L"strHdrText", Text{r.strHdrText, TextRule::Short});
    v(L"strFtrText", Text{r.strFtrText, TextRule::Short});
    v(L"strCaptionText", Text{r.strCaptionText, TextRule::Short});
    v(L"clrHeader", r.clrHeader);
    v(L"clrFooter", r.clrFooter);
    v(L"clrCaption", r.clrCaption);
}

// Full page record: the thumbnail counts sit between the common parts because the two records use
// different names for them.
template <class R, class V>
void Visit(R& r, const V& v) {
    VisitCommonHead(r, v);
    v(L"nThumbsCols", r.nThumbsCols);
    v(L"nThumbRows", r.nThumbRows);
    VisitCommonStyles(r, v);
    v(L"fIsAutoRotate", r.fIsAutoRotate);
    v(L"fIsCropToFit", r.fIsCropToFit);
    v(L"CustomFormats", Text{r.CustomFormats, TextRule::Always});
    v(L"nFilter", r.nFilter);
    v(L"iLastUsedFormat", r.iLastUsedFormat);
    v(L"iLastUsedLayout", r.iLastUsedLayout);
    v(L"bUseExifPrinting", r.bUseExifPrinting);
}

// Contact sheet record. Paths and the preset name use ShortAndSet, so an empty one does not
// overwrite what the key holds.
template <class R, class V>
void VisitSheet(R& r, const V& v) {
    VisitCommonHead(r, v);
    v(L"iThumbColumns", r.iThumbColumns);
    v(L"iThumbRows", r.iThumbRows);
    VisitCommonStyles(r, v);
    v(L"fUseFrame", r.fUseFrame);
    v(L"fUseFrameSolidColor", r.fUseFrameSolidColor);
    v(L"fUseBevelEdges", r.fUseBevelEdges);
    v(L"fUseColorEdgeFrame", r.fUseColorEdgeFrame);
    v(L"fUseColorMatte", r.fUseColorMatte);
    v(L"fUseBkgndSolidColor", r.fUseBkgndSolidColor);
    v(L"xFrameThickness", r.xFrameThickness);
    v(L"yFrameThickness", r.yFrameThickness);
    v(L"fUseDropShadow", r.fUseDropShadow);
    v(L"iMaxColumns", r.iMaxColumns);
    v(L"iMaxRows", r.iMaxRows);
    v(L"siThumbFrame", r.siThumbFrame);
    v(L"siThumbnail", r.siThumbnail);
    v(L"clrFrame", r.clrFrame);
    v(L"clrDropShadow", r.clrDropShadow);
    v(L"clrColorMatte", r.clrColorMatte);
    v(L"clrEdgeFade", r.clrEdgeFade);
    v(L"clrBKGND", r.clrBKGND);
    v(L"strFrameImageFN", Text{r.strFrameImageFN, TextRule::ShortAndSet});
    v(L"strBkgndImageFN", Text{r.strBkgndImageFN, TextRule::ShortAndSet});
    v(L"siOutputPage", r.siOutputPage);
    v(L"dwFormatID", r.dwFormatID);
    v(L"fImageMap", r.fImageMap);
    v(L"nFilter", r.nFilter);
    v(L"strLastOutputFilePath", Text{r.strLastOutputFilePath, TextRule::ShortAndSet});
    v(L"strLastOutputImageMap", Text{r.strLastOutputImageMap, TextRule::ShortAndSet});
    v(L"bUseExifPrinting", r.bUseExifPrinting);
    v(L"strPresetName", Text{r.strPresetName, TextRule::ShortAndSet});
}

template <class R>
void CheckCommon(R& r) {
    // The registry may hold any number, so values out of range fall back instead of being clamped:
    // a netDPI of 720 becomes 0, not 600.
    if (r.netDPI < 0 || r.netDPI > 600) r.netDPI = 0;
    if (r.nFilter < -1 || r.nFilter > 6) r.nFilter = -1;
}

// The same holds for the sides of an output page: 0 and 5000 both become 1000, while 1 and 3000
// are kept.
void CheckSide(LONG& side) {
    if (side < 1 || side > 3000) side = 1000;
}

template <class R>
void SetDefaultFonts(R& r) {
    r.fntCaption = DefaultPrintFont();
    r.fntHeader = r.fntCaption;
    r.fntFooter = r.fntCaption;
}

}  // namespace

// The name becomes one key below the preset folder, and a backslash would split it into nested
// keys. At least one character must not be blank.
bool IsPresetKeyName(const std::wstring& name) {
    if (name.find(L'\\') != std::wstring::npos) return false;
    return name.find_first_not_of(L" \t\r\n") != std::wstring::npos;
}

LOGFONTW DefaultPrintFont() {
    LOGFONTW font;
    font.lfHeight = 12;
    font.lfWeight = kFontWeightNormal;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = kAntialiasedQuality;
    font.lfPitchAndFamily = kRomanFamily;
    const std::wstring face = LoadResourceStringOr(nullptr, kDefaultPrintFontFaceString, L"Serif");
    // The face name is cut to leave room for the terminator set below, since the array has a fixed
    // length.
    const size_t units = std::min<size_t>(face.size(), std::size(font.lfFaceName) - 1);
    std::copy_n(face.begin(), units, font.lfFaceName);
    font.lfFaceName[units] = 0;
    return font;
}

CPrintDlgSettings::FullPageSettingsStruct::FullPageSettingsStruct() { SetDefaultFonts(*this); }

CPrintDlgSettings::ContactSheetSettingsStruct::ContactSheetSettingsStruct() { SetDefaultFonts(*this); }

CPrintDlgSettings::CPrintDlgSettings(std::wstring printKey) : m_printKey(std::move(printKey)) {}

void CPrintDlgSettings::LoadFullPageSettings() {
    RegistryKey key;
    // If the key cannot be opened, the record keeps the values it has.
    if (key.Open(HKEY_CURRENT_USER, (m_printKey + L"\\FullPage").c_str()) != ERROR_SUCCESS) return;
    Visit(m_fullPageSettings, Reader(key));
    CheckCommon(m_fullPageSettings);
}

void CPrintDlgSettings::SaveFullPageSettings() const {
    registry::WriteBatch batch;  // the record in one durable transaction
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, (m_printKey + L"\\FullPage").c_str()) != ERROR_SUCCESS) return;
    Visit(m_fullPageSettings, Writer(key));
}

// Writes the custom formats alone, so they can be kept without also storing other changes made to
// the record.
void CPrintDlgSettings::SaveCustomFormats() const {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, (m_printKey + L"\\FullPage").c_str()) != ERROR_SUCCESS) return;
    const Writer write(key);
    write(L"CustomFormats", Text{m_fullPageSettings.CustomFormats, TextRule::Always});
}

// asDefault wins over any name given. An empty result stands for a name that cannot be used, and
// callers turn it into ERROR_INVALID_NAME.
std::wstring CPrintDlgSettings::PresetKeyPath(const std::wstring& presetName, bool asDefault) const {
    std::wstring name = presetName;
    if (asDefault) name = L"Default";
    else if (name.empty()) return {};
    else if (!IsPresetKeyName(name)) return {};
    return PresetFolderPath() + L"\\" + name;
}

// Sheets for paper and sheets for files have separate folders, so the same preset name can exist
// in both without a clash.
std::wstring CPrintDlgSettings::PresetFolderPath() const {
    return m_printKey + (m_nLaunchMode == kLaunchContactSheetOutput ? L"\\Presets\\OutputContactSheet"
                                                                     : L"\\Presets\\PrintContactSheet");
}

// The preset is chosen by the name inside settings, and an empty name loads the default one. When
// the name is unusable or the key cannot be opened, settings is returned unchanged.
LONG CPrintDlgSettings::LoadContactSheetPreset(ContactSheetSettingsStruct& settings) const {
    const std::wstring path = PresetKeyPath(settings.strPresetName, settings.strPresetName.empty());
    if (path.empty()) return ERROR_INVALID_NAME;
    RegistryKey key;
    if (LONG r = key.Open(HKEY_CURRENT_USER, path.c_str()); r != ERROR_SUCCESS) return r;
    const Reader reader(key);
    // Sheets written to files measure in pixels: what the preset lacks starts from their own.
    if (m_nLaunchMode == kLaunchContactSheetOutput) {
        // Has to run before VisitSheet: the reader leaves missing fields alone, so the pixel
        // values set here remain. A preset without xThumbSpacing ends up with 30, and one that
        // stores 12 ends up with 12. Each entry holds a reference, so the loop writes straight
        // into settings.
        const struct {
            const wchar_t* name;
            float& field;
            float value;
        } pixels[] = {{L"MarginLeft", settings.MarginLeft, 0.0f},          {L"MarginRight", settings.MarginRight, 0.0f},
                      {L"MarginTop", settings.MarginTop, 0.0f},            {L"MarginBottom", settings.MarginBottom, 0.0f},
                      {L"xThumbSpacing", settings.xThumbSpacing, 30.0f},   {L"yThumbSpacing", settings.yThumbSpacing, 30.0f},
                      {L"xFrameThickness", settings.xFrameThickness, 1.0f}, {L"yFrameThickness", settings.yFrameThickness, 1.0f}};
        for (const auto& p : pixels)
            if (!reader.Has(p.name)) p.field = p.value;
    }
    VisitSheet(settings, reader);
    CheckCommon(settings);
    CheckSide(settings.siOutputPage.cx);
    CheckSide(settings.siOutputPage.cy);
    return ERROR_SUCCESS;
}

LONG CPrintDlgSettings::SaveContactSheetPreset(const ContactSheetSettingsStruct& settings, bool asDefault) const {
    // Without a name there is no preset to write to, which counts as success and not as an error.
    if (!asDefault && settings.strPresetName.empty()) return ERROR_SUCCESS;
    const std::wstring path = PresetKeyPath(settings.strPresetName, asDefault);
    if (path.empty()) return ERROR_INVALID_NAME;
    // Declared before the key, so it is destroyed after it and spans all the writes made through
    // the key.
    registry::WriteBatch batch;
    RegistryKey key;
    if (LONG r = key.Open(HKEY_CURRENT_USER, path.c_str()); r != ERROR_SUCCESS) return r;
    VisitSheet(settings, Writer(key));
    return ERROR_SUCCESS;
}

// The output dialog remembers its window apart from the print dialog, which uses the print key
// itself.
std::wstring CPrintDlgSettings::WindowPlacementKey() const {
    return m_nLaunchMode == kLaunchContactSheetOutput ? m_printKey + L"\\OutputContactSheet" : m_printKey;
}

// The result tells only whether a rectangle was read. The maximized flag is taken over even when
// false is returned, provided the key could be opened.
bool CPrintDlgSettings::LoadWindowPlacement(const std::wstring& keyPath, WindowPlacementStruct& placement) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return false;
    const bool stored = ReadFixed(key, L"DlgPosSize", &placement.rect, sizeof placement.rect);
    placement.maximized = int32_t(key.GetDWORD(L"bIsMaximized", DWORD(placement.maximized)));
    return stored;
}

void CPrintDlgSettings::SaveWindowPlacement(const std::wstring& keyPath, const WindowPlacementStruct& placement) {
    registry::WriteBatch batch;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    key.SetBinary(L"DlgPosSize", &placement.rect, sizeof placement.rect);
    key.SetDWORD(L"bIsMaximized", DWORD(placement.maximized));
}

// Makes a remembered dialog rectangle fit the present screens. One that is off screen or too small
// is not moved but replaced by the minimum size at the origin; the result is then limited to the
// work area.
RECT FitPrintDialogRect(RECT rect, LONG virtualRight, const RECT& workArea, SIZE minimum) {
    // Computed in 64 bits because stored edges can be any numbers, and their difference might not
    // fit in a LONG.
    const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
    if (rect.right > virtualRight || rect.left < 0 || rect.top < 0 || width < minimum.cx || height < minimum.cy)
        rect = RECT{0, 0, minimum.cx, minimum.cy};
    const int64_t maxWidth = int64_t(workArea.right) - workArea.left, maxHeight = int64_t(workArea.bottom) - workArea.top;
    // Left and top stay, and only the far edge moves: 100 to 1500 in a work area 1000 wide becomes
    // 100 to 1100. This also limits a minimum size that is larger than the work area.
    if (int64_t(rect.right) - rect.left > maxWidth) rect.right = LONG(rect.left + maxWidth);
    if (int64_t(rect.bottom) - rect.top > maxHeight) rect.bottom = LONG(rect.top + maxHeight);
    return rect;
}
