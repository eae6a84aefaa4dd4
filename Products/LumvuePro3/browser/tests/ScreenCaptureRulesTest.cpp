/*
 * Checks the capture rules as plain functions, with every input passed in as an argument: the
 * system version, the screen size and the editor path are parameters, so no screen or hot key is
 * needed. Region entries are followed from formatting to parsing, then through the reordering of
 * the list and its form as bytes, where reading back applies the same idea of a valid size. Hot
 * keys and editor command lines are separate tables of cases.
 */
#include "Browser/ScreenCaptureRules.h"

#include <gtest/gtest.h>

namespace ScreenCaptureRulesTest_cpp {
namespace {

using namespace screencapture;

TEST(ScreenCaptureRulesTest, EntriesArePaddedByTheWidthsDigitsAndReadBack) {
    struct Case {
        int width, height;
        // Two spaces stand in for each digit the width has fewer than four: six before 5, four
        // before 64, two before 800, none before 1600. The height is not padded.
        const wchar_t* entry;
    };
    for (const Case& c : {Case{5, 7, L"      5 x 7"}, Case{64, 48, L"    64 x 48"}, Case{800, 600, L"  800 x 600"},
                          Case{1600, 1200, L"1600 x 1200"}}) {
        EXPECT_EQ(FormatRegionEntry(c.width, c.height), c.entry);
        int width = 0, height = 0;
        ASSERT_TRUE(ParseRegionEntry(c.entry, width, height)) << c.entry;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    int width = 0, height = 0;
    // In turn: no numbers at all, no height, no width, a letter among the digits, a sign, and a
    // width too large for an int.
    for (const wchar_t* bad : {L"Custom size...", L"800 x", L"x 600", L"8a0 x 600", L"-5 x 7", L"99999999999 x 1"})
        EXPECT_FALSE(ParseRegionEntry(bad, width, height)) << bad;
}

TEST(ScreenCaptureRulesTest, HotKeysWithoutModifiers) {
    struct Case {
        WORD flags, key;
        DWORD major, minor;
        // The message to show, or 0 when the key is accepted.
        UINT message;
    };
    const Case cases[] = {
        {0, 0, 10, 0, kCaptureNoHotKeyText},
        {0, VK_F12, 5, 1, kCaptureF12AloneText},   // Windows XP keeps F12 for its debugger
        {0, VK_F12, 4, 0, kCaptureF12AloneText},
        {0, VK_F12, 3, 51, kCaptureF12AloneText},
        {0, VK_F12, 10, 0, 0},                      // the version this system reports
        {HOTKEYF_SHIFT, VK_F12, 5, 1, 0},
        {HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'P', 5, 1, 0},
        {0, 'P', 5, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckHotKey(c.flags, c.key, c.major, c.minor), c.message) << c.flags << " " << c.key << " " << c.major;
    // The bits change places: Shift is 1 in the HOTKEYF flags and 4 in the result, Alt is 4 and
    // becomes 1, Control is 2 in both. All three together give 7 with or without the swap, so the
    // single-key checks below are the ones that prove it.
    EXPECT_EQ(ModifierFlagsOfHotKey(HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT), 1 | 2 | 4);
    EXPECT_EQ(ModifierFlagsOfHotKey(HOTKEYF_SHIFT), 4);
    EXPECT_EQ(ModifierFlagsOfHotKey(HOTKEYF_ALT), 1);
}

TEST(ScreenCaptureRulesTest, TheChosenEntryIsStoredFirstUnlessItIsTheCustomOne) {
    const std::vector<std::wstring> entries{L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"custom"};
    // Index 4 is "e". It moves to the front, "a" to "d" each move down one place, and what
    // followed it stays put.
    EXPECT_EQ(RegionListToStore(entries, 4), (std::vector<std::wstring>{L"e", L"a", L"b", L"c", L"d", L"f", L"g", L"custom"}));
    // Index 7 is the last entry, the custom one, and leaves the list as it was.
    EXPECT_EQ(RegionListToStore(entries, 7), entries);
    EXPECT_EQ(RegionListToStore(entries, 0), entries);
}

TEST(ScreenCaptureRulesTest, StoredListsDropWhatIsNotASizeOnTheScreen) {
    const std::vector<std::wstring> stored{L"  640 x 480", L"1600 x 1200", L"junk", L"  800 x 600", L"Custom size..."};
    const std::vector<uint8_t> bytes = RegionListBytes(stored);
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    EXPECT_EQ(bytes[bytes.size() - 4], 0);  // the last entry's zero, then the list's
    EXPECT_EQ(ReadRegionList(bytes, 1024, 768), (std::vector<std::wstring>{L"  640 x 480", L"  800 x 600"}));
    // A region exactly as large as the screen is kept, so 1600 x 1200 now joins the other two.
    EXPECT_EQ(ReadRegionList(bytes, 1600, 1200).size(), 3u);

    // A list cut off inside an entry keeps the whole entries before it; an odd byte is ignored.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 30);
    // The first entry takes 11 characters and a zero, 24 bytes at two bytes each. The other 6 of
    // the 30 bytes hold "160" of the second entry, and this makes the length odd.
    cut.push_back(0x41);
    EXPECT_EQ(ReadRegionList(cut, 1600, 1200), (std::vector<std::wstring>{L"  640 x 480"}));
    EXPECT_TRUE(ReadRegionList({}, 1600, 1200).empty());
}

TEST(ScreenCaptureRulesTest, EditorsGetTheirArgumentsAsWords) {
    struct Case {
        const wchar_t* editor;
        EditorKind kind;
        std::vector<std::wstring> arguments;
    };
    // The space and the quotes must arrive unchanged: each argument is a word of its own, so
    // nothing is quoted or escaped.
    const std::wstring bitmap = L"/home/me/Desktop/Screen Capture \"1\".bmp";
    const Case cases[] = {
        {L"/opt/Vyk/VykPhotoEditor", EditorKind::kPhotoEditor, {L"/[TEMP]", bitmap}},
        {L"/usr/bin/LumvuePro3", EditorKind::kMainProgram, {bitmap, L"/ee"}},
        {L"/opt/BrushWell/brushwell", EditorKind::kBrushwell, {bitmap}},
        {L"/usr/bin/gimp", EditorKind::kOther, {bitmap}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorKindOf(c.editor), c.kind) << c.editor;
        EXPECT_EQ(EditorArguments(c.kind, bitmap), c.arguments) << c.editor;
    }
}

}  // namespace
}  // namespace ScreenCaptureRulesTest_cpp
