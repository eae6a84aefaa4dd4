// The print settings records over a registry of the test's own: their defaults, the values as
// the hive holds them (read back through the store's own typed reads), the checks after reading,
// values of the wrong size, the printer-settings block, the preset keys and the record's copy.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/StoredLogFont.h"
#include "Print/PrintSettings.h"
#include "Print/PrinterSettingsBlock.h"
#include "Registry/RegistryValues.h"
#include "WinTesting/ScratchRegistry.h"

namespace PrintSettingsTest_cpp {
namespace {

using Settings = CPrintDlgSettings;
using FullPage = CPrintDlgSettings::FullPageSettingsStruct;
using Sheet = CPrintDlgSettings::ContactSheetSettingsStruct;

// Every path is relative to HKEY_CURRENT_USER, which Hive supplies. The three paths below are
// built from this one, so it has to stay first: namespace-scope objects of one file are
// initialised in the order they are defined.
const std::wstring kPrintKey = L"Software\\Lumvue Print Test\\PrintOptions";
const std::wstring kFullPageKey = kPrintKey + L"\\FullPage";
// The two preset collections end in a backslash so that a preset's name can be appended directly,
// as in kPrintPresets + L"Default". kFullPageKey has no such ending because it names a key itself.
const std::wstring kPrintPresets = kPrintKey + L"\\Presets\\PrintContactSheet\\";
const std::wstring kOutputPresets = kPrintKey + L"\\Presets\\OutputContactSheet\\";

class PrintSettingsTest : public ScratchRegistryTest {
protected:
    // The test's strings have to be the default module before a settings record is constructed,
    // since the default fonts take their face name from them. That is why this happens here and
    // not in the tests, and why the module in use before is remembered first.
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        previous_ = GetDefaultResourceModule();
        // The face has 47 characters, while lfFaceName holds 32 units including the terminator. A
        // default font therefore shows 31 of them, up to and including the space after "Of", so
        // each test that compares a default font also checks the cut.
        strings_.SetString(kDefaultPrintFontFaceString, L"Print Test Face With A Name Of Forty Characters");
        SetDefaultResourceModule(&strings_);
    }
    // Undoes SetUp in reverse. The former module goes back while strings_ is still alive;
    // otherwise the global pointer would outlast the fixture member it points to.
    void TearDown() override {
        SetDefaultResourceModule(previous_);
        ScratchRegistryTest::TearDown();
    }

    // A key of the hive, opened with the store's own calls.
    struct Hive {
        // RegCreateKeyExW opens the key or creates it with its missing parents, so constructing a
        // Hive changes the registry. A test that wants to show a key is absent has to use
        // RegOpenKeyExW instead. The check is an EXPECT because gtest's ASSERT macros cannot be
        // used in a constructor.
        explicit Hive(const std::wstring& path) {
            EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
        }
        // The handle lives exactly as long as the Hive. In an expression such as Hive(path).key
        // the temporary lasts to the end of the full statement, so the handle can be passed to a
        // call there but must not be kept.
        ~Hive() { RegCloseKey(key); }
        // With no buffers passed the call reports just whether the value exists, whatever its type
        // or size.
        bool Has(const wchar_t* name) const {
            return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        }
        // Asks for the size first and for the data second. A missing value gives an empty vector
        // and leaves *type as it was; a present value of zero length also gives an empty vector
        // but sets the type. Callers that must tell the two apart use Has or look at the type.
        std::vector<BYTE> Binary(const wchar_t* name, DWORD* type = nullptr) const {
            DWORD t = 0, size = 0;
            if (RegQueryValueExW(key, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS) return {};
            std::vector<BYTE> bytes(size);
            RegQueryValueExW(key, name, nullptr, &t, bytes.data(), &size);
            if (type) *type = t;
            return bytes;
        }
        // Takes bytes of any length, which is how the tests plant values whose size does not fit
        // their field.
        void SetBinary(const wchar_t* name, const std::vector<BYTE>& bytes) const {
            RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        }
        HKEY key = nullptr;
    };

    // SetDefaultResourceModule receives the address of this member, so the fixture has to keep it
    // alive until TearDown has put previous_ back.
    ResourceModule strings_;
    const ResourceModule* previous_ = nullptr;
};

// The font expected in all six font fields, those of the full page and of the contact sheet alike,
// until a value of the right size is read over it.
LOGFONTW ExpectedDefaultFont() {
    LOGFONTW font;
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfQuality = 4;
    font.lfPitchAndFamily = 0x10;
    std::wcscpy(font.lfFaceName, L"Print Test Face With A Name Of ");  // 31 of the face's 47
    return font;
}

// Compares member by member and the face as a terminated string, so that units left behind the
// face's terminator do not count. Escapement, orientation and the two precision members are not
// compared.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

// Every number of the full-page record with the value a fresh profile shows.
struct FullPageDefault {
    const char* field;
    // Returning double lets one table hold floats, flags, small integers and colours: float and
    // 32-bit integers convert to double without loss, so comparing with EXPECT_EQ stays exact.
    std::function<double(const FullPage&)> get;
    // For a float field whose decimal value has no exact binary form the entry must be written as
    // a float literal. 1.2f widens to the same double as the field does, about 1.2000000477, while
    // a plain 1.2 would differ from it and fail.
    double value;
};
// A new numeric field of the record needs a row here, or its default goes unchecked. The name in
// the row is used just for the failure message; the lambda decides which field is read.
const FullPageDefault kFullPageDefaults[] = {
    {"MarginLeft", [](const FullPage& r) { return r.MarginLeft; }, 1.0},
    {"MarginRight", [](const FullPage& r) { return r.MarginRight; }, 1.0},
    {"MarginTop", [](const FullPage& r) { return r.MarginTop; }, 1.0},
    {"MarginBottom", [](const FullPage& r) { return r.MarginBottom; }, 1.0},
    {"netDPI", [](const FullPage& r) { return r.netDPI; }, 0},
    {"nPosition", [](const FullPage& r) { return r.nPosition; }, 1},
    {"nSize", [](const FullPage& r) { return r.nSize; }, 6},
    {"fMaintainAspect", [](const FullPage& r) { return r.fMaintainAspect; }, 1},
    {"fGamma", [](const FullPage& r) { return r.fGamma; }, 0},
    {"gamma", [](const FullPage& r) { return r.gamma; }, 1.2f},
    {"xSize", [](const FullPage& r) { return r.xSize; }, 6.0},
    {"ySize", [](const FullPage& r) { return r.ySize; }, 6.0},
    {"nThumbsCols", [](const FullPage& r) { return r.nThumbsCols; }, 5},
    {"nThumbRows", [](const FullPage& r) { return r.nThumbRows; }, 5},
    {"xThumbSpacing", [](const FullPage& r) { return r.xThumbSpacing; }, 0.1f},
    {"yThumbSpacing", [](const FullPage& r) { return r.yThumbSpacing; }, 0.1f},
    {"fUseHeader", [](const FullPage& r) { return r.fUseHeader; }, 0},
    {"fUseFooter", [](const FullPage& r) { return r.fUseFooter; }, 0},
    {"fUseCaption", [](const FullPage& r) { return r.fUseCaption; }, 0},
    {"fInches", [](const FullPage& r) { return r.fInches; }, 1},
    {"HeaderNumLines", [](const FullPage& r) { return r.HeaderNumLines; }, 1},
    {"FooterNumLines", [](const FullPage& r) { return r.FooterNumLines; }, 1},
    {"CaptionNumLines", [](const FullPage& r) { return r.CaptionNumLines; }, 1},
    {"bHeaderNumLines", [](const FullPage& r) { return r.bHeaderNumLines; }, 0},
    {"bFooterNumLines", [](const FullPage& r) { return r.bFooterNumLines; }, 0},
    {"bCaptionNumLines", [](const FullPage& r) { return r.bCaptionNumLines; }, 0},
    {"hdrAlign", [](const FullPage& r) { return r.hdrAlign; }, 1},
    {"ftrAlign", [](const FullPage& r) { return r.ftrAlign; }, 1},
    {"capAlign", [](const FullPage& r) { return r.capAlign; }, 1},
    {"clrHeader", [](const FullPage& r) { return r.clrHeader; }, 0},
    {"clrFooter", [](const FullPage& r) { return r.clrFooter; }, 0},
    {"clrCaption", [](const FullPage& r) { return r.clrCaption; }, 0},
    {"fIsAutoRotate", [](const FullPage& r) { return r.fIsAutoRotate; }, 0},
    {"fIsCropToFit", [](const FullPage& r) { return r.fIsCropToFit; }, 0},
    {"nFilter", [](const FullPage& r) { return r.nFilter; }, -1},
    {"iLastUsedFormat", [](const FullPage& r) { return r.iLastUsedFormat; }, -1},
    {"iLastUsedLayout", [](const FullPage& r) { return r.iLastUsedLayout; }, -1},
    {"bUseExifPrinting", [](const FullPage& r) { return r.bUseExifPrinting; }, 0},
};

// The same scheme as FullPageDefault; it is a type of its own because the getter takes the other
// record.
struct SheetDefault {
    const char* field;
    std::function<double(const Sheet&)> get;
    double value;
};
// Covers a selection of the record's numbers. The spacings start at 0.5 here and at 0.1 on the
// full page, so the two tables cannot share rows blindly. Colours are COLORREF values with red in
// the lowest byte: 0xFFD7D7 is blue 255, green 215, red 215.
const SheetDefault kSheetDefaults[] = {
    {"MarginLeft", [](const Sheet& r) { return r.MarginLeft; }, 1.0},
    {"MarginBottom", [](const Sheet& r) { return r.MarginBottom; }, 1.0},
    {"netDPI", [](const Sheet& r) { return r.netDPI; }, 0},
    {"nPosition", [](const Sheet& r) { return r.nPosition; }, 1},
    {"nSize", [](const Sheet& r) { return r.nSize; }, 6},
    {"fMaintainAspect", [](const Sheet& r) { return r.fMaintainAspect; }, 1},
    {"gamma", [](const Sheet& r) { return r.gamma; }, 1.2f},
    {"xSize", [](const Sheet& r) { return r.xSize; }, 6.0},
    {"iThumbColumns", [](const Sheet& r) { return r.iThumbColumns; }, 5},
    {"iThumbRows", [](const Sheet& r) { return r.iThumbRows; }, 5},
    {"xThumbSpacing", [](const Sheet& r) { return r.xThumbSpacing; }, 0.5},
    {"yThumbSpacing", [](const Sheet& r) { return r.yThumbSpacing; }, 0.5},
    {"fInches", [](const Sheet& r) { return r.fInches; }, 1},
    {"capAlign", [](const Sheet& r) { return r.capAlign; }, 1},
    {"captionSide", [](const Sheet& r) { return r.captionSide; }, 7},
    {"fUseFrameSolidColor", [](const Sheet& r) { return r.fUseFrameSolidColor; }, 1},
    {"fUseBkgndSolidColor", [](const Sheet& r) { return r.fUseBkgndSolidColor; }, 1},
    {"xFrameThickness", [](const Sheet& r) { return r.xFrameThickness; }, 0.25},
    {"yFrameThickness", [](const Sheet& r) { return r.yFrameThickness; }, 0.25},
    {"fUseDropShadow", [](const Sheet& r) { return r.fUseDropShadow; }, 0},
    {"clrFrame", [](const Sheet& r) { return r.clrFrame; }, 0xFFD7D7},
    {"clrDropShadow", [](const Sheet& r) { return r.clrDropShadow; }, 0xBBBBBB},
    {"clrColorMatte", [](const Sheet& r) { return r.clrColorMatte; }, 0xFFAEAE},
    {"clrEdgeFade", [](const Sheet& r) { return r.clrEdgeFade; }, 0xCACAFF},
    {"clrBKGND", [](const Sheet& r) { return r.clrBKGND; }, 0xFFFFFF},
    {"siOutputPage.cx", [](const Sheet& r) { return r.siOutputPage.cx; }, 1000},
    {"siOutputPage.cy", [](const Sheet& r) { return r.siOutputPage.cy; }, 1000},
    {"dwFormatID", [](const Sheet& r) { return r.dwFormatID; }, 0x0047504A},
    {"fImageMap", [](const Sheet& r) { return r.fImageMap; }, 0},
    {"nFilter", [](const Sheet& r) { return r.nFilter; }, -1},
};

TEST_F(PrintSettingsTest, AFreshProfileShowsEveryDefaultBeforeAndAfterLoading) {
    Settings settings(kPrintKey);
    // Both passes use the same object. Pass 0 sees what the constructor set; pass 1 sees it after
    // loading from a registry without any stored values, so a load that zeroed or replaced a field
    // with no stored value would fail there.
    for (int loaded : {0, 1}) {
        SCOPED_TRACE(loaded ? "after loading an empty key" : "after construction");
        if (loaded) {
            settings.LoadFullPageSettings();
            // The sheet's preset name is empty, so this loads the default preset. Its key does not
            // exist yet, and that counts as success, not as an error.
            ASSERT_EQ(settings.LoadContactSheetPreset(settings.m_contactSheetSettings), ERROR_SUCCESS);
        }
        const FullPage& page = settings.m_fullPageSettings;
        for (const auto& d : kFullPageDefaults) EXPECT_EQ(d.get(page), d.value) << d.field;
        const Sheet& sheet = settings.m_contactSheetSettings;
        for (const auto& d : kSheetDefaults) EXPECT_EQ(d.get(sheet), d.value) << d.field;
        for (const LOGFONTW* font : {&page.fntCaption, &page.fntHeader, &page.fntFooter, &sheet.fntCaption,
                                     &sheet.fntHeader, &sheet.fntFooter})
            EXPECT_TRUE(SameFont(*font, ExpectedDefaultFont())) << font->lfHeight;
        EXPECT_TRUE(page.LastDevMode.empty());
        EXPECT_TRUE(page.LastPrinter.empty() && page.CustomFormats.empty() && sheet.strPresetName.empty());
    }
}

// What a save leaves in the hive, read with the store's typed reads: reals as "%.8f" text,
// numbers as DWORDs widened with their sign, fonts as 92 bytes, colours 4, sizes 8.
TEST_F(PrintSettingsTest, SavingWritesTheValuesInTheirStoredForms) {
    Settings settings(kPrintKey);
    FullPage& page = settings.m_fullPageSettings;
    // A negative number has to reach the DWORD with its sign: -1 is expected as 0xFFFFFFFF below,
    // not as the 0xFF or 0xFFFF a narrow field would give without sign extension.
    page.nPosition = -1;
    // Saving does not apply the range check. -2 goes to the hive as 0xFFFFFFFE; it is reading that
    // replaces a resolution out of range.
    page.netDPI = -2;
    page.xThumbSpacing = 0.1f;
    page.clrHeader = RGB(1, 2, 3);
    page.fntHeader.lfWeight = 700;
    settings.SaveFullPageSettings();
    Hive full(kFullPageKey);
    // Eight decimals make the float's rounding visible. The float nearest 1.2 is about
    // 1.2000000477, hence "1.20000005"; the one nearest 0.1 is about 0.1000000015, hence
    // "0.10000000".
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } reals[] = {{L"MarginLeft", L"1.00000000"}, {L"gamma", L"1.20000005"}, {L"xThumbSpacing", L"0.10000000"},
                 {L"xSize", L"6.00000000"}};
    for (const auto& r : reals) {
        DWORD type = 0;
        // Called for the type alone; the text itself is read by RegReadString two lines down. Its
        // fallback "?" matches none of the expected texts, so a missing value cannot pass.
        full.Binary(r.name, &type);
        EXPECT_EQ(type, DWORD(REG_SZ));
        EXPECT_EQ(RegReadString(full.key, r.name, L"?"), r.text);
    }
    const struct {
        const wchar_t* name;
        DWORD value;
    } dwords[] = {{L"nPosition", 0xFFFFFFFF}, {L"netDPI", 0xFFFFFFFE}, {L"nSize", 6},
                  {L"nFilter", 0xFFFFFFFF}, {L"iLastUsedLayout", 0xFFFFFFFF}, {L"fInches", 1}};
    // The fallback 12345 is none of the expected numbers, so a value that was not written fails
    // the comparison.
    for (const auto& d : dwords) EXPECT_EQ(RegReadDword(full.key, d.name, 12345), d.value) << d.name;
    DWORD type = 0;
    const std::vector<BYTE> font = full.Binary(L"fntHeader", &type);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // 92 is five 4-byte members, eight single bytes and a face of 32 two-byte units: 20 + 8 + 64.
    // This has to be an ASSERT, because the copy below reads that many bytes from the vector.
    ASSERT_EQ(font.size(), 92u);
    // The stored face consists of char16_t units, so the layout in the registry does not depend on
    // how wide wchar_t is. That is also why the face is compared as a u16string.
    StoredLogFont stored;
    std::memcpy(&stored, font.data(), sizeof stored);
    EXPECT_EQ(stored.lfHeight, 12);
    EXPECT_EQ(stored.lfWeight, 700);
    EXPECT_EQ(std::u16string(stored.lfFaceName), u"Print Test Face With A Name Of ");
    // RGB(1, 2, 3) is 0x00030201, which lies in memory lowest byte first as red, green, blue, 0.
    EXPECT_EQ(full.Binary(L"clrHeader"), (std::vector<BYTE>{1, 2, 3, 0}));
    // Texts the full page keeps even when empty; the printer settings only when there are some.
    EXPECT_EQ(RegReadString(full.key, L"CustomFormats", L"?"), L"");
    EXPECT_EQ(RegReadString(full.key, L"LastPrinter", L"?"), L"");
    EXPECT_EQ(RegReadString(full.key, L"strHdrText", L"?"), L"");
    EXPECT_FALSE(full.Has(L"LastDevMode"));

    settings.m_contactSheetSettings.siOutputPage = {1200, 800};
    ASSERT_EQ(settings.SaveContactSheetPreset(settings.m_contactSheetSettings, true), ERROR_SUCCESS);
    Hive preset(kPrintPresets + L"Default");
    // The width comes first, each side as a little-endian 32-bit number: 1200 is 0x04B0, stored as
    // B0 04 00 00, and 800 is 0x0320, stored as 20 03 00 00.
    EXPECT_EQ(preset.Binary(L"siOutputPage"), (std::vector<BYTE>{0xB0, 0x04, 0, 0, 0x20, 0x03, 0, 0}));
    EXPECT_EQ(preset.Binary(L"clrFrame"), (std::vector<BYTE>{0xD7, 0xD7, 0xFF, 0}));
    EXPECT_EQ(RegReadDword(preset.key, L"dwFormatID", 0), 0x0047504Au);
    // The sheet's file names and its preset name are kept only when set.
    for (const wchar_t* name : {L"strFrameImageFN", L"strBkgndImageFN", L"strPresetName", L"strLastOutputFilePath"})
        EXPECT_FALSE(preset.Has(name)) << name;
}

// Reals are text in the C locale both ways, whatever the process's locale says.
TEST_F(PrintSettingsTest, RealsReadWhatEarlierVersionsWrote) {
    {
        // The values are planted by hand and not by SaveFullPageSettings, since the save would
        // never produce the leading blanks, the comma or the letters tested here.
        Hive full(kFullPageKey);
        RegWriteString(full.key, L"MarginLeft", L"0.25000000");
        RegWriteString(full.key, L"MarginTop", L"  2.5");
        RegWriteString(full.key, L"gamma", L"1,8");  // a decimal comma: the number stops there
        RegWriteString(full.key, L"xSize", L"abc");
    }
    Settings settings(kPrintKey);
    settings.LoadFullPageSettings();
    EXPECT_EQ(settings.m_fullPageSettings.MarginLeft, 0.25f);
    EXPECT_EQ(settings.m_fullPageSettings.MarginTop, 2.5f);
    // The number read up to the comma wins: "1,8" gives 1.0, neither 1.8 nor the default 1.2.
    EXPECT_EQ(settings.m_fullPageSettings.gamma, 1.0f);
    // A text without any number reads as zero. The value exists, so the default of 6.0 does not
    // come back; the default stays just for a value that is missing.
    EXPECT_EQ(settings.m_fullPageSettings.xSize, 0.0f);
}

// A process whose numbers use a decimal comma still writes and reads the stored form.
TEST_F(PrintSettingsTest, RealsKeepTheirFormUnderADecimalCommaLocale) {
    // setlocale acts on the whole process and returns null where the locale is not installed, in
    // which case there is nothing to test and the locale is unchanged.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    Settings settings(kPrintKey);
    settings.m_fullPageSettings.MarginRight = 0.25f;
    settings.SaveFullPageSettings();
    // Written in the stored form directly, so that reading is tested apart from writing. A writer
    // and a reader that both used the comma would still agree with each other on MarginRight.
    RegWriteString(Hive(kFullPageKey).key, L"ySize", L"7.50000000");
    Settings back(kPrintKey);
    back.LoadFullPageSettings();
    // Has to come after the load, which is to run under the comma locale. Left out, the locale
    // would carry over to the tests that run later in the same process.
    std::setlocale(LC_NUMERIC, "C");
    // Looks at the text itself; a stored "0,25000000" would fail here even if it read back
    // correctly.
    EXPECT_EQ(RegReadString(Hive(kFullPageKey).key, L"MarginRight", L""), L"0.25000000");
    EXPECT_EQ(back.m_fullPageSettings.MarginRight, 0.25f);
    EXPECT_EQ(back.m_fullPageSettings.ySize, 7.5f);
}

// Stored values out of range are put back; numbers are cut to their field's width first.
TEST_F(PrintSettingsTest, ValuesOutOfRangeAreReplacedAfterReading) {
    // A resolution of 600 is kept, while 700 and -1 become 0. A filter of 6 is kept, while 9 and
    // -5 become -1. Cutting comes before checking: 0x105 keeps its low byte and becomes 5, 0x10007
    // becomes 7, and 0xFFFFFFFF becomes -1, which nPosition accepts.
    const struct {
        const wchar_t* name;
        DWORD stored;
        int expected;
    } cases[] = {{L"netDPI", 700, 0},       {L"netDPI", 600, 600},        {L"netDPI", 0xFFFFFFFF, 0},
                 {L"nFilter", 9, -1},       {L"nFilter", DWORD(-5), -1},  {L"nFilter", 6, 6},
                 {L"nPosition", 0x105, 5},  {L"nThumbsCols", 0x10007, 7}, {L"nPosition", 0xFFFFFFFF, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)) << " " << c.stored);
        {
            // The key is not emptied between cases, so values of earlier ones stay in it. That
            // does no harm because each case writes its own value again and looks at that field
            // alone.
            Hive full(kFullPageKey);
            RegWriteDword(full.key, c.name, int32_t(c.stored));
        }
        Settings settings(kPrintKey);
        settings.LoadFullPageSettings();
        const FullPage& p = settings.m_fullPageSettings;
        const std::wstring name = c.name;
        // Picks the field that belongs to the value's name; a case with a new name needs a branch
        // here, otherwise it would be compared with nThumbsCols.
        const int got = name == L"netDPI" ? p.netDPI : name == L"nFilter" ? p.nFilter
                                                     : name == L"nPosition" ? p.nPosition : p.nThumbsCols;
        EXPECT_EQ(got, c.expected);
    }
    // A zero on either side replaces the whole size: 0 x 5000 becomes 1000 x 1000, not 1000 x
    // 5000. A negative side is replaced alone, so -4 x 20 becomes 1000 x 20. Small positive sides
    // such as 1 are kept.
    const struct {
        SIZE stored;
        SIZE expected;
    } pages[] = {{{0, 5000}, {1000, 1000}}, {{5000, 0}, {1000, 1000}}, {{3000, 1}, {3000, 1}}, {{-4, 20}, {1000, 20}}};
    for (const auto& c : pages) {
        {
            Hive preset(kPrintPresets + L"Default");
            std::vector<BYTE> bytes(8);
            std::memcpy(bytes.data(), &c.stored, 8);
            preset.SetBinary(L"siOutputPage", bytes);
            // The contact sheet has a filter field of its own, and this shows that it goes through
            // the same check as the full page's.
            RegWriteDword(preset.key, L"nFilter", 9);
        }
        Settings settings(kPrintKey);
        ASSERT_EQ(settings.LoadContactSheetPreset(settings.m_contactSheetSettings), ERROR_SUCCESS);
        EXPECT_EQ(settings.m_contactSheetSettings.siOutputPage, c.expected) << c.stored.cx << " x " << c.stored.cy;
        EXPECT_EQ(settings.m_contactSheetSettings.nFilter, -1);
    }
}

TEST_F(PrintSettingsTest, TextsAreWrittenBelowTheirBufferAndThePrinterNameIsCutToIt) {
    Settings settings(kPrintKey);
    settings.m_fullPageSettings.strHdrText = L"earlier";
    // Puts a known text in the hive first. A save that refuses a long text leaves this one
    // standing, and that is how the refusal becomes visible after reading back.
    settings.SaveFullPageSettings();
    // The limit lies between 2047 and 2048 characters: 2047 and the terminator fill 2048 units,
    // one more character does not fit. A text over the limit is not shortened; it is not written
    // at all.
    const struct {
        size_t length;
        bool written;
    } cases[] = {{2047, true}, {2048, false}, {5000, false}};
    for (const auto& c : cases) {
        settings.m_fullPageSettings.strHdrText = std::wstring(c.length, L'h');
        settings.SaveFullPageSettings();
        Settings back(kPrintKey);
        back.LoadFullPageSettings();
        EXPECT_EQ(back.m_fullPageSettings.strHdrText, c.written ? std::wstring(c.length, L'h') : L"earlier") << c.length;
        // After a text that was written, "earlier" has to be stored again, or the next case would
        // find the 2047 letters and not the text it compares with.
        if (c.written) {
            settings.m_fullPageSettings.strHdrText = L"earlier";
            settings.SaveFullPageSettings();
        }
    }
    // A text too long for the reading buffer, written by another hand, leaves the field.
    {
        Hive full(kFullPageKey);
        // Goes past the save and its length check, so that the reader meets a text the save would
        // have refused.
        RegWriteString(full.key, L"strFtrText", std::wstring(2048, L'f'));
        RegWriteString(full.key, L"LastPrinter", std::wstring(200, L'p'));
    }
    Settings back(kPrintKey);
    // Set before loading, so that a field left alone can be told from one that was cleared.
    back.m_fullPageSettings.strFtrText = L"kept";
    back.LoadFullPageSettings();
    EXPECT_EQ(back.m_fullPageSettings.strFtrText, L"kept");
    // The same load treats the two long texts differently: the footer is dropped whole, while the
    // printer name is cut from 200 characters to the 129 its field takes.
    EXPECT_EQ(back.m_fullPageSettings.LastPrinter, std::wstring(129, L'p'));
}

// A value of another length than its field's is not that field: the field keeps its value.
TEST_F(PrintSettingsTest, BinaryValuesOfTheWrongSizeLeaveTheirFields) {
    // The sizes that would fit are 92 for a font, 4 for a colour and 8 for a size. Values both
    // shorter and longer are tried, down to a single byte off, such as 93 and 3.
    const struct {
        const wchar_t* name;
        size_t size;
    } cases[] = {{L"fntCaption", 40}, {L"fntCaption", 93}, {L"fntCaption", 300}, {L"clrHeader", 3},
                 {L"clrHeader", 8},   {L"siThumbnail", 4}, {L"siOutputPage", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)) << " " << c.size);
        {
            // Deleting and planting use separate Hives, because a deleted registry key is not gone
            // until its last open handle is closed. Each case is to see its own value and not that
            // of the case before.
            Hive preset(kPrintPresets + L"Default");
            RegDeleteKeyW(preset.key, L"");
        }
        {
            Hive preset(kPrintPresets + L"Default");
            // The filler 0x55 differs from what each field holds, so even a partly copied value
            // would show up in the comparisons below.
            preset.SetBinary(c.name, std::vector<BYTE>(c.size, 0x55));
        }
        Settings settings(kPrintKey);
        Sheet& sheet = settings.m_contactSheetSettings;
        // These two fields get values other than their defaults, to show that a rejected value
        // leaves what the record held before and does not reset the field.
        sheet.clrHeader = RGB(9, 8, 7);
        sheet.siThumbnail = {11, 22};
        // A value of the wrong size is passed over without an error: the load as a whole still
        // succeeds.
        ASSERT_EQ(settings.LoadContactSheetPreset(sheet), ERROR_SUCCESS);
        EXPECT_TRUE(SameFont(sheet.fntCaption, ExpectedDefaultFont()));
        EXPECT_EQ(sheet.clrHeader, RGB(9, 8, 7));
        EXPECT_EQ(sheet.siThumbnail, (SIZE{11, 22}));
        EXPECT_EQ(sheet.siOutputPage, (SIZE{1000, 1000}));
    }
    // At its size a font is taken, its face ending at 31 units whatever follows.
    StoredLogFont stored = ToStoredLogFont(ExpectedDefaultFont());
    stored.lfHeight = 20;
    // Fills all 32 units and leaves no terminator. The reader has to end the face itself, or using
    // it as a string would run past the array; 31 letters remain.
    for (char16_t& unit : stored.lfFaceName) unit = u'x';
    std::vector<BYTE> bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);
    Hive(kFullPageKey).SetBinary(L"fntFooter", bytes);
    Settings settings(kPrintKey);
    settings.LoadFullPageSettings();
    EXPECT_EQ(settings.m_fullPageSettings.fntFooter.lfHeight, 20);
    EXPECT_EQ(std::wstring(settings.m_fullPageSettings.fntFooter.lfFaceName), std::wstring(31, L'x'));
}

// Gives each call an equal value, so tests can encode it again and compare, with no shared object
// that one of them might change. The copies are 3 because a stored block comes back with 1, and
// the difference has to be visible.
PrinterSettings SomePrinter() {
    PrinterSettings p;
    p.printerName = L"Büro Laser";
    p.mediaName = L"iso_a4_210x297mm";
    p.orientation = 2;
    p.copies = 3;
    p.color = 2;
    p.duplex = 2;
    p.resolution = 600;
    p.keyFile = "[Print Settings]\nprinter=Büro Laser\n";
    return p;
}

TEST_F(PrintSettingsTest, ThePrinterSettingsBlockIsStoredForOneCopyAndCheckedWhenRead) {
    Settings settings(kPrintKey);
    settings.m_fullPageSettings.LastDevMode = EncodePrinterSettings(SomePrinter());
    settings.SaveFullPageSettings();
    Settings back(kPrintKey);
    back.LoadFullPageSettings();
    const auto read = DecodePrinterSettings(back.m_fullPageSettings.LastDevMode);
    // Must stop the test here if decoding failed, since the result is dereferenced below.
    ASSERT_TRUE(read);
    PrinterSettings expected = SomePrinter();
    // The number of copies is the one member that does not survive the round trip; the comparison
    // requires each of the others to come back as it was.
    expected.copies = 1;
    EXPECT_EQ(*read, expected);

    // The block begins with 32-bit words: its total size at offset 0, its version at offset 4, and
    // at offset 8 the word that says how far the printer name reaches. The cases below each damage
    // one of these and leave the rest intact.
    const std::vector<BYTE> good = EncodePrinterSettings(SomePrinter());
    // Takes the block by value, so the caller's bytes stay unchanged and the cases do not affect
    // one another.
    auto withSize = [](std::vector<BYTE> b, uint32_t size) {
        std::memcpy(b.data(), &size, 4);
        return b;
    };
    auto changed = [&](size_t at, uint32_t value) {
        std::vector<BYTE> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    // One byte too many at the end. The size word is later raised to match, so the block is
    // refused for the surplus byte and not for a wrong size. The four-byte block is similar: its
    // size word, 4, is correct, yet there is no room for the rest.
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<BYTE> block;
    } bad[] = {
        {"a size word larger than the value", withSize(good, uint32_t(good.size() + 1))},
        {"a size word smaller than the value", withSize(good, uint32_t(good.size() - 1))},
        {"an unknown version", changed(4, 2)},
        {"a printer name running past the end", changed(8, 0x7FFFFFFF)},
        {"bytes after the last text", withSize(longer, uint32_t(longer.size()))},
        {"four bytes only", std::vector<BYTE>{4, 0, 0, 0}},
        {"nothing", {}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodePrinterSettings(c.block));
        // Each block is tried twice, by the decoder directly and then through the hive, where
        // LoadFullPageSettings has to come to the same verdict.
        Hive(kFullPageKey).SetBinary(L"LastDevMode", c.block);
        Settings loaded(kPrintKey);
        // Starts from a valid block to show that a refused one empties the field. This differs
        // from fonts, colours and sizes, where a rejected value leaves the field as it was.
        loaded.m_fullPageSettings.LastDevMode = good;
        loaded.LoadFullPageSettings();
        EXPECT_TRUE(loaded.m_fullPageSettings.LastDevMode.empty());
    }
}

TEST_F(PrintSettingsTest, ACopyOfARecordHasAPrinterSettingsBlockOfItsOwn) {
    Sheet original;
    original.LastDevMode = EncodePrinterSettings(SomePrinter());
    original.strPresetName = L"Evening";
    Sheet copy = original;
    // Changes a byte in place and then the length; if the copy shared its bytes with the original,
    // either would show in the comparison with a fresh encoding.
    copy.LastDevMode[8] ^= 0xFF;
    copy.LastDevMode.push_back(1);
    EXPECT_EQ(original.LastDevMode, EncodePrinterSettings(SomePrinter()));
    // Assigning to an existing record is a separate operation from constructing a copy, so it is
    // checked on its own: equal contents, but in a different buffer.
    Sheet assigned;
    assigned = original;
    EXPECT_EQ(assigned.strPresetName, L"Evening");
    EXPECT_EQ(assigned.LastDevMode, original.LastDevMode);
    EXPECT_NE(assigned.LastDevMode.data(), original.LastDevMode.data());
}

// The launch mode picks the collection; an empty name is the default preset, and a name must
// be one key's name.
TEST_F(PrintSettingsTest, PresetsLiveInTheirLaunchModesCollection) {
    // The general and the contact-sheet launch share one collection, so a preset saved under one
    // is found under the other. Presets for sheets written to files stay apart.
    const struct {
        int mode;
        std::wstring collection;
    } modes[] = {{Settings::kLaunchGeneral, kPrintPresets},
                 {Settings::kLaunchContactSheet, kPrintPresets},
                 {Settings::kLaunchContactSheetOutput, kOutputPresets}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Settings settings(kPrintKey);
        settings.m_nLaunchMode = m.mode;
        // asDefault wins over a name: "Evening" with true gives "Default". With false an empty
        // result means that there is no key to use, be it for an empty name, one holding a
        // backslash or one of spaces alone. Spaces around a real name are kept, not trimmed.
        const struct {
            const wchar_t* name;
            bool asDefault;
            std::wstring key;
        } keys[] = {{L"", true, m.collection + L"Default"},
                    {L"Evening", true, m.collection + L"Default"},
                    {L"Evening", false, m.collection + L"Evening"},
                    {L" two words ", false, m.collection + L" two words "},
                    {L"", false, L""},
                    {L"a\\b", false, L""},
                    {L"\\", false, L""},
                    {L"   ", false, L""}};
        for (const auto& k : keys) EXPECT_EQ(settings.PresetKeyPath(k.name, k.asDefault), k.key);
    }
}

TEST_F(PrintSettingsTest, PresetsAreSavedAndLoadedByTheKeyRule) {
    Settings settings(kPrintKey);
    settings.m_nLaunchMode = Settings::kLaunchContactSheetOutput;
    Sheet evening;
    evening.strPresetName = L"Evening";
    evening.clrBKGND = RGB(10, 20, 30);
    ASSERT_EQ(settings.SaveContactSheetPreset(evening, false), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(Hive(kOutputPresets + L"Evening").key, L"strPresetName", L""), L"Evening");

    // Without a name and not as the default nothing is written, not even the key.
    Sheet unnamed;
    unnamed.clrBKGND = RGB(1, 1, 1);
    // Success here means that there was nothing to do, so a caller cannot conclude from the result
    // that a preset was written.
    EXPECT_EQ(settings.SaveContactSheetPreset(unnamed, false), ERROR_SUCCESS);
    HKEY probe = nullptr;
    // Uses RegOpenKeyExW because a Hive would create the very key whose absence is being checked.
    // The open is expected to fail, so probe holds no handle to close.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kOutputPresets + L"Default").c_str(), 0, KEY_READ, &probe),
              LONG(ERROR_FILE_NOT_FOUND));

    // A name holding "\" is refused and creates no key; nor does one of spaces only.
    for (const wchar_t* name : {L"a\\b", L"\\", L"  "}) {
        Sheet bad;
        bad.strPresetName = name;
        EXPECT_EQ(settings.SaveContactSheetPreset(bad, false), LONG(ERROR_INVALID_NAME));
        // Set after the refused save and before the refused load, so the check below shows that a
        // load with a bad name leaves the record alone.
        bad.clrBKGND = RGB(5, 5, 5);
        EXPECT_EQ(settings.LoadContactSheetPreset(bad), LONG(ERROR_INVALID_NAME));
        EXPECT_EQ(bad.clrBKGND, RGB(5, 5, 5));
    }
    // As a plain path, "a\b" would have created the key "a" with a subkey "b". That "a" does not
    // exist shows the name was refused before any part of it was used.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kOutputPresets + L"a").c_str(), 0, KEY_READ, &probe),
              LONG(ERROR_FILE_NOT_FOUND));

    // Saved as the default, the record goes to "Default", which an empty name loads; key names
    // compare without case, so "default" is that same preset.
    ASSERT_EQ(settings.SaveContactSheetPreset(evening, true), ERROR_SUCCESS);
    for (const wchar_t* name : {L"", L"default"}) {
        Sheet loaded;
        loaded.strPresetName = name;
        ASSERT_EQ(settings.LoadContactSheetPreset(loaded), ERROR_SUCCESS);
        EXPECT_EQ(loaded.clrBKGND, RGB(10, 20, 30));
    }
    // The printed sheets' collection holds none of these.
    settings.m_nLaunchMode = Settings::kLaunchContactSheet;
    Sheet printed;
    ASSERT_EQ(settings.LoadContactSheetPreset(printed), ERROR_SUCCESS);
    // White is the record's own default, so nothing was read from the output collection although
    // both presets are called "Default".
    EXPECT_EQ(printed.clrBKGND, RGB(255, 255, 255));
}

// Sheets written to files measure in pixels: what their preset lacks starts from pixel values;
// a printed preset keeps the record's.
TEST_F(PrintSettingsTest, MissingLengthsOfAnOutputPresetTakePixelDefaults) {
    // Gives both collections a default preset that holds the top margin and nothing else, so each
    // other length counts as missing.
    for (const std::wstring& collection : {kPrintPresets, kOutputPresets}) {
        RegWriteString(Hive(collection + L"Default").key, L"MarginTop", L"3.00000000");
    }
    // For output the missing lengths become margin 0, spacing 30 and frame 1. For a printed sheet
    // they stay at the 7 set below.
    const struct {
        int mode;
        float margin, spacing, frame;
    } cases[] = {{Settings::kLaunchContactSheetOutput, 0.0f, 30.0f, 1.0f}, {Settings::kLaunchContactSheet, 7.0f, 7.0f, 7.0f}};
    for (const auto& c : cases) {
        Settings settings(kPrintKey);
        settings.m_nLaunchMode = c.mode;
        Sheet sheet;
        // 7 is neither one of the record's defaults nor one of the pixel values, so the result
        // tells whether a length was kept, reset or given its pixel value.
        sheet.MarginLeft = sheet.MarginRight = sheet.MarginBottom = 7.0f;
        sheet.xThumbSpacing = sheet.yThumbSpacing = sheet.xFrameThickness = sheet.yFrameThickness = 7.0f;
        ASSERT_EQ(settings.LoadContactSheetPreset(sheet), ERROR_SUCCESS);
        EXPECT_EQ(sheet.MarginLeft, c.margin);
        EXPECT_EQ(sheet.MarginBottom, c.margin);
        // A stored length wins in both modes; the pixel values fill in for what is missing and do
        // not override.
        EXPECT_EQ(sheet.MarginTop, 3.0f);
        EXPECT_EQ(sheet.yThumbSpacing, c.spacing);
        EXPECT_EQ(sheet.xFrameThickness, c.frame);
    }
}

TEST_F(PrintSettingsTest, TheCancelPathWritesOnlyTheCustomSizes) {
    Settings settings(kPrintKey);
    settings.m_fullPageSettings.CustomFormats = L"4x6;5x7";
    // A change the save must not carry along: the check at the end looks for this value's absence.
    settings.m_fullPageSettings.MarginLeft = 3.0f;
    settings.SaveCustomFormats();
    Hive full(kFullPageKey);
    EXPECT_EQ(RegReadString(full.key, L"CustomFormats", L""), L"4x6;5x7");
    EXPECT_FALSE(full.Has(L"MarginLeft"));
}

TEST_F(PrintSettingsTest, TheWindowPlacementIsARectangleAndAFlag) {
    Settings settings(kPrintKey);
    settings.m_nLaunchMode = Settings::kLaunchContactSheetOutput;
    // The output launch keeps its window placement in a subkey of its own, while the layout launch
    // uses the print key itself.
    EXPECT_EQ(settings.WindowPlacementKey(), kPrintKey + L"\\OutputContactSheet");
    settings.m_nLaunchMode = Settings::kLaunchLayout;
    EXPECT_EQ(settings.WindowPlacementKey(), kPrintKey);

    Settings::WindowPlacementStruct placement{{10, 20, 810, 620}, 1};
    Settings::SaveWindowPlacement(kPrintKey, placement);
    Hive key(kPrintKey);
    // A RECT is four 32-bit numbers, 16 bytes. The load relies on that size, as the 12-byte value
    // further down shows.
    EXPECT_EQ(key.Binary(L"DlgPosSize").size(), 16u);
    EXPECT_EQ(RegReadDword(key.key, L"bIsMaximized", 0), 1u);
    Settings::WindowPlacementStruct back;
    EXPECT_TRUE(Settings::LoadWindowPlacement(kPrintKey, back));
    EXPECT_EQ(back.rect, placement.rect);
    EXPECT_EQ(back.maximized, 1);
    key.SetBinary(L"DlgPosSize", std::vector<BYTE>(12, 1));
    // The short value makes the load return false, and the caller's rectangle stays as it was, so
    // a caller can fill in a starting position first and ignore the failure.
    Settings::WindowPlacementStruct kept{{1, 2, 3, 4}, 0};
    EXPECT_FALSE(Settings::LoadWindowPlacement(kPrintKey, kept));
    EXPECT_EQ(kept.rect, (RECT{1, 2, 3, 4}));
}

// Needs no fixture, as the fitting works on its arguments alone and touches neither registry nor
// window.
TEST(PrintDialogRect, StoredRectanglesAreFittedToTheScreen) {
    const RECT work{0, 0, 1280, 1000};
    const SIZE minimum{600, 400};
    // A rectangle off the screen or below the minimum is given up entirely and becomes the minimum
    // size at the work area's corner. One that is too tall keeps its place and has its height cut:
    // 100 to 1300 is 1200 high, becomes 1000 and ends at 1100, below the work area's bottom edge.
    // A right edge of exactly 1280 still counts as on the screen.
    const struct {
        RECT stored, fitted;
    } cases[] = {
        {{10, 20, 810, 620}, {10, 20, 810, 620}},
        {{1000, 20, 1800, 620}, {0, 0, 600, 400}},  // past the virtual screen's right edge
        {{-5, 20, 795, 620}, {0, 0, 600, 400}},
        {{10, 20, 300, 620}, {0, 0, 600, 400}},  // smaller than the minimum
        {{0, 0, 1280, 1500}, {0, 0, 1280, 1000}},  // cut to the work area, keeping its corner
        {{100, 100, 1280, 1300}, {100, 100, 1280, 1100}},
    };
    for (const auto& c : cases) {
        const RECT got = FitPrintDialogRect(c.stored, 1280, work, minimum);
        EXPECT_EQ(got, c.fitted) << c.stored.left << "," << c.stored.top << "," << c.stored.right << "," << c.stored.bottom;
    }
}

}  // namespace
}  // namespace PrintSettingsTest_cpp
