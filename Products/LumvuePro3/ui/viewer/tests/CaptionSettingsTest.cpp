// Caption settings in the registry, the placement of one part and the caption command.
#include <cstring>

#include <gtest/gtest.h>

#include "Foundation/RegistryKey.h"
#include "Foundation/StoredLogFont.h"
#include "ViewerHelpers/CaptionSettings.h"
#include "ViewerTestSupport.h"

namespace CaptionSettingsTest_cpp {
namespace {
namespace {

// The tests pass different names and so get subkeys of their own; values stored by one do not
// reach another. The name is widened char by char, which holds for ASCII.
std::wstring Key(const char* name) {
    viewertest::Scratch();
    return std::wstring(L"Software\\Lumvue Tests\\Captions\\") + std::wstring(name, name + std::strlen(name));
}

// Header values differ from the defaults where the tests compare them (showBackground 0 against 1,
// horzPos 2 against 1), so a field that was not stored shows up after Load.
CCaptionSettings Sample(const wchar_t* header, const wchar_t* footer) {
    CCaptionSettings s;
    s.header.text = header;
    s.header.color = RGB(1, 2, 3);
    s.header.showBackground = 0;
    s.header.backColor = RGB(4, 5, 6);
    s.header.horzPos = 2;
    s.header.enabled = 1;
    s.header.font.lfHeight = -20;
    s.header.font.lfWeight = 700;
    std::wcscpy(s.header.font.lfFaceName, L"DejaVu Serif");
    s.footer.text = footer;
    s.footer.horzPos = 0;
    return s;
}

}  // namespace

TEST(CaptionSettings, ModesKeepTheirOwnValues) {
    const std::wstring key = Key("modes");
    ASSERT_EQ(Sample(L"viewer <File:Name>", L"v-foot").Save(key.c_str(), kCaptionViewer), 1);
    // Saved second under the same key: if the modes shared value names, the viewer texts read back
    // below would be the slide show's.
    ASSERT_EQ(Sample(L"slides", L"s-foot").Save(key.c_str(), kCaptionSlideShow), 1);
    CCaptionSettings viewer, slides;
    ASSERT_TRUE(viewer.Load(key.c_str(), kCaptionViewer));
    ASSERT_TRUE(slides.Load(key.c_str(), kCaptionSlideShow));
    EXPECT_EQ(viewer.header.text, L"viewer <File:Name>");
    EXPECT_EQ(viewer.footer.text, L"v-foot");
    EXPECT_EQ(slides.header.text, L"slides");
    EXPECT_EQ(viewer.header.color, RGB(1, 2, 3));
    EXPECT_EQ(viewer.header.showBackground, 0);
    EXPECT_EQ(viewer.header.backColor, RGB(4, 5, 6));
    EXPECT_EQ(viewer.header.horzPos, 2);
    EXPECT_EQ(viewer.header.enabled, 1);
    EXPECT_EQ(viewer.header.font.lfHeight, -20);
    EXPECT_EQ(viewer.header.font.lfWeight, 700);
    EXPECT_STREQ(viewer.header.font.lfFaceName, L"DejaVu Serif");
    EXPECT_EQ(viewer.footer.horzPos, 0);

    // Another mode fails at once and changes nothing, neither in the record nor in the registry.
    CCaptionSettings other = viewer;
    EXPECT_FALSE(other.Load(key.c_str(), 2));
    EXPECT_EQ(other.header.text, viewer.header.text);
    EXPECT_EQ(Sample(L"x", L"y").Save(key.c_str(), 2), 0);
    // Loaded again to show that the refused Save left the stored viewer values as they were.
    ASSERT_TRUE(viewer.Load(key.c_str(), kCaptionViewer));
    EXPECT_EQ(viewer.header.text, L"viewer <File:Name>");

    RegistryKey reg;
    ASSERT_EQ(reg.Open(HKEY_CURRENT_USER, key.c_str()), 0);
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(reg.QueryValueAlloc(L"ViewerCaptionHeaderFont", &size));
    // Five 4-byte fields, eight single bytes and 32 UTF-16 units: 20 + 8 + 64 = 92. A LOGFONTW
    // with Linux's 4-byte wchar_t would take 156 bytes, so the size shows that the fixed stored
    // form was written.
    EXPECT_EQ(size, 92u);
    std::wstring text;
    EXPECT_EQ(reg.QueryStringValue(L"SlideShowCaptionFooterText", text), 0);
    EXPECT_EQ(text, L"s-foot");
}

TEST(CaptionSettings, NewUserAndBrokenFonts) {
    const std::wstring key = Key("fonts");
    CCaptionSettings fresh;
    // This test has stored nothing under the key yet; Load still succeeds and fills in the
    // defaults.
    ASSERT_TRUE(fresh.Load(key.c_str(), kCaptionViewer));
    EXPECT_EQ(fresh.header.enabled, 0);
    EXPECT_EQ(fresh.footer.enabled, 0);
    EXPECT_TRUE(fresh.header.text.empty());
    EXPECT_EQ(fresh.header.showBackground, 1);
    EXPECT_EQ(fresh.header.horzPos, 1);
    const CaptionDefaults defaults = GetCaptionDefaults();
    EXPECT_STREQ(fresh.header.font.lfFaceName, defaults.font.lfFaceName);

    // 93 and 91 bytes are no font; a 92-byte record with an unterminated face name is cut.
    RegistryKey reg;
    ASSERT_EQ(reg.Open(HKEY_CURRENT_USER, key.c_str()), 0);
    // One byte above and one below the valid 92, so a check for a minimum or a maximum size alone
    // would let one of them through.
    std::vector<uint8_t> long93(93, 'A'), short91(91, 'A');
    reg.SetBinary(L"ViewerCaptionHeaderFont", long93.data(), DWORD(long93.size()));
    reg.SetBinary(L"ViewerCaptionFooterFont", short91.data(), DWORD(short91.size()));
    StoredLogFont unterminated;
    // All 32 characters are filled and none is a terminator. Load must end the name in the last
    // place, which leaves the 31 letters expected below.
    for (char16_t& c : unterminated.lfFaceName) c = u'Z';
    reg.SetBinary(L"SlideShowCaptionHeaderFont", &unterminated, sizeof unterminated);
    CCaptionSettings s;
    ASSERT_TRUE(s.Load(key.c_str(), kCaptionViewer));
    EXPECT_STREQ(s.header.font.lfFaceName, defaults.font.lfFaceName);
    EXPECT_STREQ(s.footer.font.lfFaceName, defaults.font.lfFaceName);
    ASSERT_TRUE(s.Load(key.c_str(), kCaptionSlideShow));
    EXPECT_EQ(std::wstring(s.header.font.lfFaceName), std::wstring(31, L'Z'));
}

TEST(CaptionSettings, CaptionCommand) {
    const std::wstring key = Key("command");
    CCaptionSettings empty;
    EXPECT_TRUE(ToggleCaptions(empty, key.c_str()));  // both texts empty: the dialog is wanted
    CCaptionSettings stored;
    ASSERT_TRUE(stored.Load(key.c_str(), kCaptionViewer));
    EXPECT_EQ(stored.header.enabled, 0);

    // The two flags are switched as a pair: with either one on, both go off, and with both off,
    // both go on. The mixed state 1, 0 thus gives 0, 0 and not 0, 1.
    struct Case {
        int header, footer, expected;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        CCaptionSettings s = Sample(L"head", L"");
        s.header.enabled = c.header;
        s.footer.enabled = c.footer;
        EXPECT_FALSE(ToggleCaptions(s, key.c_str()));
        ASSERT_TRUE(stored.Load(key.c_str(), kCaptionViewer));
        EXPECT_EQ(stored.header.enabled, c.expected);
        EXPECT_EQ(stored.footer.enabled, c.expected);
        CCaptionSettings slides;
        ASSERT_TRUE(slides.Load(key.c_str(), kCaptionSlideShow));
        EXPECT_EQ(slides.header.enabled, 0);  // the slide show's values are never touched
    }
}

TEST(CaptionSettings, Layout) {
    const RECT image{10, 20, 410, 320};  // 400 x 300
    // The box is the text plus 4 on all sides: 100 x 12 becomes 108 x 20. Centred it starts at 10
    // + (400 - 108) / 2 = 156, at the right at 410 - 108 = 302, and the footer's top is 320 - 20 =
    // 300. A text 5000 wide is cut to 392, so its box fills the 400. A footer is skipped when its
    // box is higher than a tenth of the image: 20 is over 4 for a height of 40, but within 30 for
    // 300.
    struct Case {
        const char* what;
        RECT image;
        SIZE text;
        int which, pos;
        bool draw;
        RECT box;
        int align;
    } cases[] = {
        {"header left", image, {100, 12}, CCaptionSettings::kHeader, 0, true, {10, 20, 118, 40}, 0},
        {"header centre", image, {100, 12}, CCaptionSettings::kHeader, 1, true, {156, 20, 264, 40}, 1},
        {"header right", image, {100, 12}, CCaptionSettings::kHeader, 2, true, {302, 20, 410, 40}, 2},
        {"other positions are left", image, {100, 12}, CCaptionSettings::kHeader, 7, true, {10, 20, 118, 40}, 0},
        {"footer at the bottom", image, {100, 12}, CCaptionSettings::kFooter, 0, true, {10, 300, 118, 320}, 0},
        {"long header cut at width - 8", image, {5000, 12}, CCaptionSettings::kHeader, 1, true, {10, 20, 410, 40}, 1},
        {"footer over a tenth is skipped", {0, 0, 60, 40}, {40, 12}, CCaptionSettings::kFooter, 1, false, {}, 1},
        {"empty image", {0, 0, 0, 0}, {10, 10}, CCaptionSettings::kHeader, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        const CaptionLayout layout = LayoutCaptionPart(c.image, c.text, c.which, c.pos);
        EXPECT_EQ(layout.draw, c.draw) << c.what;
        // The alignment is returned for a skipped part too, so it is compared before the continue.
        EXPECT_EQ(layout.align, c.align) << c.what;
        if (!c.draw) {
            EXPECT_EQ(layout.box.right - layout.box.left, 0) << c.what;
            continue;
        }
        EXPECT_EQ(layout.box.left, c.box.left) << c.what;
        EXPECT_EQ(layout.box.top, c.box.top) << c.what;
        EXPECT_EQ(layout.box.right, c.box.right) << c.what;
        EXPECT_EQ(layout.box.bottom, c.box.bottom) << c.what;
        EXPECT_EQ(layout.textRect.left, c.box.left + 4) << c.what;
        EXPECT_EQ(layout.textRect.bottom, c.box.bottom - 4) << c.what;
    }
}

TEST(CaptionSettings, StoredFontRoundTripsFaceAndFields) {
    LOGFONTW font;
    font.lfHeight = -16;
    font.lfItalic = 1;
    // Above 127, so a signed 8-bit copy on the way would bring it back as -18.
    font.lfCharSet = 0xEE;
    std::wcscpy(font.lfFaceName, L"Noto Sans");
    const LOGFONTW back = ToLogFont(ToStoredLogFont(font));
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfCharSet, 0xEE);
    EXPECT_STREQ(back.lfFaceName, L"Noto Sans");
    StoredLogFont stored = ToStoredLogFont(font);
    // The fields before the name take 5 x 4 + 8 x 1 = 28 bytes, and the low byte of the first
    // UTF-16 unit comes first.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&stored)[28], u'N');  // face name at byte 28, UTF-16LE
}

}  // namespace
}  // namespace CaptionSettingsTest_cpp
