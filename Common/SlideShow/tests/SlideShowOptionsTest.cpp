// The slide-show options over a registry of the test's own: the defaults of a fresh user, the two
// prefixes, the transition list and its count, the clamped times, the screen saver's copy, and the
// stored bytes as another reader of the hive (the sqlite3 tool) sees them, decoded here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"
#include "SlideShow/SlideShowDefaults.h"
#include "SlideShow/SlideShowOptions.h"
#include "WinTesting/RunProgram.h"
#include "WinTesting/ScratchRegistry.h"

namespace SlideShowOptionsTest_cpp {
namespace {

// Stored() looks for a key named Options, the last part of this path, so the two have to change
// together.
const wchar_t* const kKey = L"Software\\Lumvue Slide Test\\Options";

// Every test gets an empty registry from the base class and a string table of its own. Default
// names and the mapping of layout and effect texts go through that table, so the expected texts do
// not depend on a language.
class SlideShowOptionsTest : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        previous_ = GetDefaultResourceModule();
        strings_.SetString(kDefaultTransitionNameText, L"Test Fade");
        strings_.SetString(kDefaultSlideLayoutText, L"Test One Image");
        strings_.SetString(kPanAndZoomLayoutText, L"Pan");
        strings_.SetString(kTwoImagesLayoutText, L"Two");
        strings_.SetString(kFourImagesLayoutText, L"Four");
        strings_.SetString(kCollageLayoutText, L"Collage");
        strings_.SetString(kBlackAndWhiteEffectText, L"Mono");
        strings_.SetString(kSepiaEffectText, L"Sepia");
        strings_.SetString(kVividEffectText, L"Vivid");
        strings_.SetString(kSoftEffectText, L"Soft");
        // From here the process uses a pointer into this fixture, so TearDown has to put the
        // previous module back before the fixture is destroyed.
        SetDefaultResourceModule(&strings_);
    }
    void TearDown() override {
        SetDefaultResourceModule(previous_);
        ScratchRegistryTest::TearDown();
    }

    // The options' key, opened anew for each look (the sqlite3 reads close the hive).
    struct Key {
        // RegCreateKeyExW opens the key or creates it, so a test may store values before any
        // options object has existed.
        Key() { RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr); }
        ~Key() { RegCloseKey(key); }
        HKEY key = nullptr;
    };

    void SetDword(const wchar_t* name, DWORD value) const {
        // The temporary Key lives until the end of the full statement, so the handle is open
        // during the call and closed right after it.
        RegSetValueExW(Key().key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    void SetBytes(const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes) const {
        RegSetValueExW(Key().key, name, 0, type, bytes.data(), DWORD(bytes.size()));
    }
    bool Has(const wchar_t* name) const {
        // With no buffers passed, the call only tells whether the value exists.
        return RegQueryValueExW(Key().key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    DWORD Dword(const wchar_t* name) const {
        // The result of the query is not checked; a missing value shows as this pattern, which
        // cannot be taken for a stored 0 or 1.
        DWORD value = 0xDEADBEEF, size = sizeof value;
        RegQueryValueExW(Key().key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return value;
    }

    // "type|hex of the data" of a value, read by the sqlite3 tool from the closed hive.
    static std::string Stored(const std::string& name) {
        // The hive must be closed first, so that another process finds the finished data in the
        // file. This is also why no test keeps a key handle open across a call.
        registry::CloseHives();
        const std::string db = std::string(std::getenv("LUMVUE_REGISTRY_DIR")) + "/user.db";
        const wintest::ProgramRun run = wintest::RunProgram(
            {"/usr/bin/sqlite3", db,
             "select v.type || '|' || hex(v.data) from vals v join keys k on v.key = k.id "
             "where k.name = 'Options' and v.name = '" + name + "'"});
        // The tool ends its row with a newline, which is cut off. A value that does not exist
        // yields no row and so an empty string, and tests use that to prove absence.
        std::string out = run.output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    ResourceModule strings_;
    const ResourceModule* previous_ = nullptr;
};

std::vector<BYTE> FromHex(const std::string& hex) {
    std::vector<BYTE> bytes;
    // Two digits make one byte, so "0C" becomes 12; a single digit left at the end is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The UTF-16LE names of a stored list (ASCII here), up to its final empty string.
std::vector<std::string> Names(const std::vector<BYTE>& bytes) {
    std::vector<std::string> names;
    std::string current;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 0x46, 0x00 is the letter F.
        const unsigned unit = bytes[i] | unsigned(bytes[i + 1]) << 8;
        // Each zero unit ends a name, even an empty one, so an empty name inside the list is kept.
        // Characters after the last zero unit are dropped.
        if (unit == 0) {
            names.push_back(current);
            current.clear();
        } else {
            current += char(unit);
        }
    }
    if (!names.empty() && names.back().empty()) names.pop_back();  // the list's terminator
    return names;
}

TEST_F(SlideShowOptionsTest, AFreshUserGetsTheDefaults) {
    // Both prefixes must start from the same defaults, so the whole list of checks runs once for
    // each.
    for (const wchar_t* prefix : {kSlideShowValuePrefix, kScreenSaverValuePrefix}) {
        CSlideShowOptions o(kKey, prefix);
        std::vector<std::wstring> transitions;
        o.GetTransitions(transitions);
        EXPECT_EQ(transitions, std::vector<std::wstring>{L"Test Fade"});
        EXPECT_EQ(o.GetDelay(), 9);
        // The delay is kept in seconds and handed out in milliseconds as well: 9 * 1000.
        EXPECT_EQ(o.GetDelayMs(), 9000);
        EXPECT_EQ(o.GetTheme(), L"Test One Image");
        EXPECT_EQ(o.GetEffect(), L"");
        EXPECT_EQ(ColorThemeFromEffectText(o.GetEffect()), 0);
        EXPECT_EQ(o.GetBGColor(), 0u);
        EXPECT_EQ(o.GetCacheSize(), 40);
        EXPECT_EQ(o.GetAutoHide(), 1);
        EXPECT_EQ(o.GetDirection(), 0);
        EXPECT_EQ(o.GetRepeat(), 1);
        // A sum of switches that are each 0 or 1 is 0 only when all of them are off; in the same
        // way a sum equal to the number of switches, as further below, means that all are on.
        EXPECT_EQ(o.GetPlayExif() + o.GetStretchImages() + o.GetStretchVideo(), 0);
        EXPECT_EQ(o.GetUseHeader() + o.GetUseFooter(), 0);
        EXPECT_EQ(o.GetUseHeaderBG() + o.GetUseFooterBG(), 2);
        EXPECT_EQ(o.GetHeaderAlign() + o.GetFooterAlign(), 2);
        EXPECT_EQ(o.GetHeaderFontColor(), 0xFFFFFFu);
        EXPECT_EQ(o.GetFooterFontColor(), 0xFFFFFFu);
        // The combined bits are 0 only if both colours are black.
        EXPECT_EQ(o.GetHeaderBGColor() | o.GetFooterBGColor(), 0u);
        LOGFONTW header, footer;
        o.GetHeaderFont(&header);
        o.GetFooterFont(&footer);
        // Without a stored font both texts take the desktop's font from the slide-show defaults.
        const LOGFONTW gui = GetSlideShowDefaults().guiFont;
        EXPECT_EQ(header.lfHeight, gui.lfHeight);
        EXPECT_EQ(std::wstring(footer.lfFaceName), std::wstring(gui.lfFaceName));
        EXPECT_EQ(o.GetNoSel(), 0);
        EXPECT_EQ(o.GetMedia(), 2);
        EXPECT_EQ(o.GetFolder(), 3);
        EXPECT_EQ(o.GetMediaFolder(), 5);
        EXPECT_EQ(o.GetNoSelDontAsk() + o.GetMediaDontAsk() + o.GetFolderDontAsk() + o.GetMediaFolderDontAsk(), 4);
        EXPECT_EQ(o.GetShowSlideshowWarning(), 1);
        EXPECT_EQ(o.GetSetAsDefaultScreenSaver(), 1);
        EXPECT_EQ(o.GetMonitor(), L"");
        EXPECT_EQ(o.GetMusicFolder(), L"");
    }
}

TEST_F(SlideShowOptionsTest, ThePrefixesKeepTheirOwnValuesButShareTheScreenSaverSwitch) {
    {
        // The object goes out of scope before the next one is made, so the second can learn of
        // these values only through the registry.
        CSlideShowOptions show(kKey, kSlideShowValuePrefix);
        show.SetDelay(5);
        show.SetSetAsDefaultScreenSaver(0);
    }
    {
        CSlideShowOptions saver(kKey, kScreenSaverValuePrefix);
        EXPECT_EQ(saver.GetDelay(), 9) << "the screen saver's delay is its own value";
        EXPECT_EQ(saver.GetSetAsDefaultScreenSaver(), 0) << "one value for both";
        saver.SetDelay(12);
    }
    EXPECT_EQ(CSlideShowOptions(kKey, kSlideShowValuePrefix).GetDelay(), 5);
    EXPECT_EQ(CSlideShowOptions(kKey, kScreenSaverValuePrefix).GetDelay(), 12);
    // The type comes first, 4 for REG_DWORD, and then the data with its low byte first: 5 is
    // 05000000 and 12 is 0C000000. The screen saver's values carry the prefix Tindle in their
    // names.
    EXPECT_EQ(Stored("SlideShowDelay"), "4|05000000");
    EXPECT_EQ(Stored("TindleDelay"), "4|0C000000");
    EXPECT_EQ(Stored("SetAsDefaultScreenSaver"), "4|00000000");
    EXPECT_EQ(Stored("SlideShowSetAsDefaultScreenSaver"), "") << "never prefixed";
}

TEST_F(SlideShowOptionsTest, TheStoredFormsAsAnotherReaderSeesThem) {
    {
        CSlideShowOptions o(kKey, kSlideShowValuePrefix);
        // The empty name in the middle is the hard case: in a list of zero-terminated strings it
        // looks like the end, so reading must not stop at the first empty string.
        o.SetTransitions({L"Fade", L"", L"Wipe"});
        o.SetTheme(L"Pan");
        o.SetBGColor(RGB(0x11, 0x22, 0x33));
        LOGFONTW font;
        font.lfHeight = -21;
        font.lfWeight = 700;
        font.lfItalic = 1;
        std::wcscpy(font.lfFaceName, L"Slide Serif");
        o.SetHeaderFont(&font);
    }
    // The count includes the empty name.
    EXPECT_EQ(Stored("SlideShowTransCount"), "4|03000000");
    const std::string list = Stored("SlideShowTransitions");
    ASSERT_EQ(list.substr(0, 2), "3|");
    // The type is 3, REG_BINARY, and not a multi-string type. On disk the names are Fade, an empty
    // one and Wipe, each with its zero, followed by one more zero unit that Names() takes off.
    EXPECT_EQ(Names(FromHex(list.substr(2))), (std::vector<std::string>{"Fade", "", "Wipe"}));
    EXPECT_EQ(Stored("SlideShowTheme"), "1|500061006E000000") << "REG_SZ with its terminator";
    // RGB(0x11, 0x22, 0x33) is the number 0x00332211, so its bytes lie in the order 11 22 33 00.
    EXPECT_EQ(Stored("SlideShowBGColor"), "4|11223300") << "COLORREF 0x00BBGGRR as a DWORD";

    const std::string font = Stored("SlideShowHeaderFont");
    ASSERT_EQ(font.substr(0, 2), "3|");
    const std::vector<BYTE> bytes = FromHex(font.substr(2));
    // The record has the Windows layout whatever the size of wchar_t here: five 4-byte numbers,
    // eight single bytes and 32 UTF-16 units, 20 + 8 + 64 = 92. That puts the weight at byte 16,
    // italic at 20 and the face name at 28.
    ASSERT_EQ(bytes.size(), 92u);
    int32_t height, weight;
    std::memcpy(&height, &bytes[0], 4);
    std::memcpy(&weight, &bytes[16], 4);
    EXPECT_EQ(height, -21);
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(bytes[20], 1) << "italic";
    std::vector<BYTE> face(bytes.begin() + 28, bytes.end());
    // Eleven letters and the terminator are 12 units, or 24 bytes. The name therefore ends at byte
    // 28 + 24 = 52, and everything from there on must be zero.
    face.resize(24);  // "Slide Serif" and its terminator
    EXPECT_EQ(Names(face), (std::vector<std::string>{"Slide Serif"}));
    EXPECT_TRUE(std::all_of(bytes.begin() + 52, bytes.end(), [](BYTE b) { return b == 0; })) << "zeros after the name";

    CSlideShowOptions back(kKey, kSlideShowValuePrefix);
    std::vector<std::wstring> names;
    back.GetTransitions(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Fade", L"", L"Wipe"})) << "an empty name inside the list stays";
    // The theme is stored as its text, and Pan is the text this fixture gives to layout 1.
    EXPECT_EQ(DisplayKindFromThemeText(back.GetTheme()), 1);
}

TEST_F(SlideShowOptionsTest, TransitionListsAndTheirCount) {
    // Saving no names writes a count of 0 and leaves the old list, which is then not read.
    {
        CSlideShowOptions o(kKey, kSlideShowValuePrefix);
        o.SetTransitions({L"Fade", L"Wipe"});
    }
    // The list's bytes are kept to show below that saving an empty selection does not touch them.
    const std::string old = Stored("SlideShowTransitions");
    {
        CSlideShowOptions o(kKey, kSlideShowValuePrefix);
        o.SetTransitions({});
    }
    EXPECT_EQ(Stored("SlideShowTransCount"), "4|00000000");
    EXPECT_EQ(Stored("SlideShowTransitions"), old);
    {
        CSlideShowOptions o(kKey, kSlideShowValuePrefix);
        // The vector starts with an entry, so an empty result proves that GetTransitions clears
        // what it is given.
        std::vector<std::wstring> names{L"stale"};
        o.GetTransitions(names);
        EXPECT_TRUE(names.empty()) << "not the default either";
    }

    // A count of -1 stands for a user who never saved and gives the default name, even with a list
    // present. Other counts below 1 give no names. A positive count only says that the list is to
    // be read: with a count of 1 both A and B still come back. A list with an odd number of bytes,
    // or none at all, yields nothing.
    struct Case {
        const char* what;
        int32_t count;
        std::vector<BYTE> list;  // empty: no value
        std::vector<std::wstring> expected;
    };
    // A and B, each with its zero unit, then the zero unit that ends the list: ten bytes in all.
    const std::vector<BYTE> ab = {'A', 0, 0, 0, 'B', 0, 0, 0, 0, 0};
    for (const Case& c : {
             Case{"odd length", 2, {'A', 0, 0, 0, 'B'}, {}},
             Case{"missing list", 2, {}, {}},
             Case{"count below the names", 1, ab, {L"A", L"B"}},
             Case{"negative count", -2, ab, {}},
             Case{"never saved", -1, ab, {L"Test Fade"}},
             Case{"empty name inside", 3, {'A', 0, 0, 0, 0, 0, 'B', 0, 0, 0, 0, 0}, {L"A", L"", L"B"}},
         }) {
        // The list of the previous row has to go first, or the row without a list would read that
        // one.
        RegDeleteValueW(Key().key, L"SlideShowTransitions");
        SetDword(L"SlideShowTransCount", DWORD(c.count));
        if (!c.list.empty()) SetBytes(L"SlideShowTransitions", REG_BINARY, c.list);
        {
            CSlideShowOptions o(kKey, kSlideShowValuePrefix);
            std::vector<std::wstring> names;
            o.GetTransitions(names);
            EXPECT_EQ(names, c.expected) << c.what;
            // Read while the options object is still alive; loading must not correct a count that
            // disagrees with the list. The cast turns the stored DWORD back into the signed number
            // of the table.
            EXPECT_EQ(int32_t(Dword(L"SlideShowTransCount")), c.count) << "loading leaves the count: " << c.what;
        }
    }
}

TEST_F(SlideShowOptionsTest, StoredTimesAndCountsAreHeldToTheirRangesWhereTheyAreUsed) {
    struct Case {
        int32_t delay, cache;
        int delayMs, cacheCount;
    };
    // The delay in use is held to 1 to 30 seconds and the cache to 3 to 50 pictures. The delay
    // must be limited before it is multiplied, since 4000000 * 1000 does not fit in a 32-bit int.
    for (const Case& c : {Case{0, 0, 1000, 3}, Case{-5, -5, 1000, 3}, Case{4000000, 4000000, 30000, 50},
                          Case{7, 12, 7000, 12}, Case{30, 50, 30000, 50}}) {
        SetDword(L"SlideShowDelay", DWORD(c.delay));
        SetDword(L"SlideShowCacheSize", DWORD(c.cache));
        {
            CSlideShowOptions o(kKey, kSlideShowValuePrefix);
            // The plain getters return the stored number as it is; only GetDelayMs and
            // GetCacheCount apply the limits.
            EXPECT_EQ(o.GetDelay(), c.delay);
            EXPECT_EQ(o.GetDelayMs(), c.delayMs) << c.delay;
            EXPECT_EQ(o.GetCacheSize(), c.cache);
            EXPECT_EQ(o.GetCacheCount(), c.cacheCount) << c.cache;
        }
        // Checked after the object is gone, so a limited number written back at its end would show
        // here.
        EXPECT_EQ(int32_t(Dword(L"SlideShowDelay")), c.delay) << "saved back unchanged";
        EXPECT_EQ(int32_t(Dword(L"SlideShowCacheSize")), c.cache);
    }
}

TEST_F(SlideShowOptionsTest, OddValuesLoadAsTheirDefaults) {
    // The two bytes are just a terminator, so the text exists but is empty, and the default name
    // is used instead.
    SetBytes(L"SlideShowTheme", REG_SZ, {0, 0});           // present but empty
    SetBytes(L"SlideShowDelay", REG_BINARY, {1, 0, 0, 0, 0});  // longer than a DWORD
    // A font shorter than its record: the bytes are taken, the rest is zero.
    SetBytes(L"SlideShowHeaderFont", REG_BINARY, {0xEC, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0});
    // One byte more than the 92 of a font record is enough for the whole value to be passed over.
    SetBytes(L"SlideShowFooterFont", REG_BINARY, std::vector<BYTE>(93, 1));  // longer: not this field's
    CSlideShowOptions o(kKey, kSlideShowValuePrefix);
    EXPECT_EQ(o.GetTheme(), L"Test One Image");
    EXPECT_EQ(o.GetDelay(), 9);
    LOGFONTW header, footer;
    o.GetHeaderFont(&header);
    // The bytes EC FF FF FF are 0xFFFFFFEC, which is -20 as a signed number, and 5 follows as the
    // width. The fields after them are zero and not filled in from the desktop's font.
    EXPECT_EQ(header.lfHeight, -20);
    EXPECT_EQ(header.lfWidth, 5);
    EXPECT_EQ(header.lfWeight, 0);
    EXPECT_EQ(header.lfFaceName[0], L'\0');
    o.GetFooterFont(&footer);
    EXPECT_EQ(footer.lfHeight, GetSlideShowDefaults().guiFont.lfHeight);
}

TEST_F(SlideShowOptionsTest, TheScreenSaversCopyLacksThreeValues) {
    // The three values are stored with contents other than their defaults, so reading any of them
    // would show in the checks below.
    SetDword(L"SetAsDefaultScreenSaver", 0);
    SetBytes(L"TindleMusicFolder", REG_SZ, {'m', 0, 0, 0});
    SetDword(L"TindleShowSlideshowWarning", 0);
    {
        CSlideShowOptions copy(kKey, kScreenSaverValuePrefix, CSlideShowOptions::ScreenSaverCopy);
        EXPECT_EQ(copy.GetMusicFolder(), L"") << "not read";
        EXPECT_EQ(copy.GetShowSlideshowWarning(), 1);
        EXPECT_EQ(copy.GetSetAsDefaultScreenSaver(), 1);
        // The setters are called with new values for the same three, to see that saving skips them
        // as well. The delay is set alongside as a value that must get through.
        copy.SetMusicFolder(L"/music");
        copy.SetShowSlideshowWarning(1);
        copy.SetSetAsDefaultScreenSaver(1);
        copy.SetDelay(3);
    }
    EXPECT_EQ(Dword(L"SetAsDefaultScreenSaver"), 0u) << "not written";
    EXPECT_EQ(Dword(L"TindleShowSlideshowWarning"), 0u);
    // Still the single letter m and its terminator, not the folder set above.
    EXPECT_EQ(Stored("TindleMusicFolder"), "1|6D000000");
    EXPECT_EQ(Dword(L"TindleDelay"), 3u) << "the rest is the screen saver's as ever";
    // Nothing may appear under the slide show's own prefix.
    EXPECT_FALSE(Has(L"SlideShowDelay"));
}

TEST_F(SlideShowOptionsTest, LayoutAndEffectTextsMapToTheirNumbers) {
    struct Case {
        const wchar_t* text;
        int kind, theme;
    };
    // The comparison is exact, so pan in lower case is no layout. Unknown and empty texts give 0,
    // the ordinary layout or no filter. Every text is put to both functions, to show that a
    // layout's name is not taken for an effect or the other way round.
    for (const Case& c : {Case{L"Pan", 1, 0}, Case{L"Two", 2, 0}, Case{L"Four", 3, 0}, Case{L"Collage", 4, 0},
                          Case{L"Mono", 0, 1}, Case{L"Sepia", 0, 2}, Case{L"Vivid", 0, 3}, Case{L"Soft", 0, 4},
                          Case{L"pan", 0, 0}, Case{L"", 0, 0}, Case{L"Test One Image", 0, 0}}) {
        // The text is narrowed letter by letter for the failure message, which works because the
        // names here are ASCII.
        EXPECT_EQ(DisplayKindFromThemeText(c.text), c.kind) << std::string(c.text, c.text + std::wcslen(c.text));
        EXPECT_EQ(ColorThemeFromEffectText(c.text), c.theme);
    }
}

}  // namespace
}  // namespace SlideShowOptionsTest_cpp
