// The watermark tab's recent list: what adding a path does to it, the stored bytes, a value cut
// short, and the list through the registry in a hive of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Edit/WatermarkHistory.h"
#include "Foundation/RegistryKey.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace WatermarkHistoryTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::wstring>;

// The count includes the leading entry, and the numbers start at the index they stand on.
// Numbered(10) runs from logo0 to logo9, while with a first entry it is followed by logo1 to
// logo9.
Paths Numbered(int count, const std::wstring& first = {}) {
    Paths paths;
    if (!first.empty()) paths.push_back(first);
    for (int i = int(paths.size()); i < count; ++i) paths.push_back(L"/pictures/logo" + std::to_wstring(i) + L".png");
    return paths;
}

// The list runs from oldest to newest, and the result is the index to select, or -1 when nothing
// was added. A listed path moves to the end, so /a.png goes from 0 to 2, but the built-in logo in
// front keeps its place and returns 0. Paths are compared whole and by case.
TEST(WatermarkHistory, AddingKeepsTenAndNeverPushesOutALeadingLogo) {
    const struct {
        const char* name;
        Paths before;
        std::wstring added;
        Paths after;
        int selected;
    } cases[] = {
        {"empty path", {L"/a.png"}, L"", {L"/a.png"}, -1},
        {"new path at the end", {L"/a.png"}, L"/b.png", {L"/a.png", L"/b.png"}, 1},
        {"listed path becomes the newest", {L"/a.png", L"/b.png", L"/c.png"}, L"/a.png",
         {L"/b.png", L"/c.png", L"/a.png"}, 2},
        {"the leading logo stays first", {kBuiltInWatermark, L"/b.png"}, kBuiltInWatermark,
         {kBuiltInWatermark, L"/b.png"}, 0},
        {"a name that begins like a listed one is another file", {L"/x/Logo.png.bak"}, L"/x/logo.png",
         {L"/x/Logo.png.bak", L"/x/logo.png"}, 1},
        {"paths differing in case are two files", {L"/x/logo.png"}, L"/x/LOGO.png", {L"/x/logo.png", L"/x/LOGO.png"}, 1},
    };
    for (const auto& c : cases) {
        // The function edits the list in place, so each row works on a copy.
        Paths paths = c.before;
        EXPECT_EQ(AddWatermarkToHistory(paths, c.added), c.selected) << c.name;
        EXPECT_EQ(paths, c.after) << c.name;
    }

    // The eleventh file pushes out the oldest, or the one after a leading logo.
    Paths full = Numbered(10);
    // logo0 is the oldest here and goes. In the list below, index 0 is the built-in logo, so logo1
    // behind it is dropped and logo2 moves up to index 1.
    AddWatermarkToHistory(full, L"/new.png");
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.front(), L"/pictures/logo1.png");
    EXPECT_EQ(full.back(), L"/new.png");
    Paths withLogo = Numbered(10, kBuiltInWatermark);
    AddWatermarkToHistory(withLogo, L"/new.png");
    ASSERT_EQ(withLogo.size(), 10u);
    EXPECT_EQ(withLogo[0], kBuiltInWatermark);
    EXPECT_EQ(withLogo[1], L"/pictures/logo2.png");
    // A listed path pushes nothing out of a full list.
    Paths again = Numbered(10);
    // The listed path is taken out before it is appended, so the length stays at ten and logo0
    // survives. The index 9 is its new place at the end.
    EXPECT_EQ(AddWatermarkToHistory(again, L"/pictures/logo4.png"), 9);
    EXPECT_EQ(again.size(), 10u);
    EXPECT_EQ(again.front(), L"/pictures/logo0.png");
}

TEST(WatermarkHistory, BytesAreUtf16StringsEndedByAnEmptyOne) {
    // Each character is a UTF-16 unit with the low byte first, and each string has its own
    // two-byte NUL. The last two zero bytes are the empty string that closes the list: 18 + 6 + 2
    // = 26 bytes.
    const std::vector<uint8_t> expected = {'[', 0, 'L', 0, 'u', 0, 'm', 0, 'v', 0, 'u', 0, 'e', 0, ']', 0, 0, 0,
                                           '/', 0, 0xE9, 0, 0, 0, 0, 0};
    EXPECT_EQ(FormatWatermarkHistory({kBuiltInWatermark, L"/\u00e9"}), expected);
    EXPECT_EQ(ParseWatermarkHistory(expected.data(), expected.size()), (Paths{kBuiltInWatermark, L"/\u00e9"}));

    // A string counts once its NUL has been read, so the unfinished /b is dropped while /a before
    // it stays. An empty string ends the list even if more bytes follow, but a list without one is
    // still accepted.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        Paths paths;
    } cases[] = {
        {"empty value", {}, {}},
        {"odd length", {'/', 0, 'a', 0, 0, 0, '/', 0, 'b'}, {L"/a"}},
        {"no final NUL", {'/', 0, 'a', 0, 0, 0, '/', 0, 'b', 0}, {L"/a"}},
        {"no closing empty string", {'/', 0, 'a', 0, 0, 0}, {L"/a"}},
        {"strings after the end are not read", {'/', 0, 0, 0, 0, 0, '/', 0, 'z', 0, 0, 0}, {L"/"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseWatermarkHistory(c.bytes.data(), c.bytes.size()), c.paths) << c.name;

    // Beyond the basic plane: a surrogate pair each way.
    const std::vector<uint8_t> pair = FormatWatermarkHistory({L"/\U0001F600"});
    EXPECT_EQ(pair, (std::vector<uint8_t>{'/', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0, 0}));
    EXPECT_EQ(ParseWatermarkHistory(pair.data(), pair.size()), (Paths{L"/\U0001F600"}));

    // The first ten are the ones kept, so logo10, the newest, is missing after reading.
    const std::vector<uint8_t> eleven = FormatWatermarkHistory(Numbered(11));
    EXPECT_EQ(ParseWatermarkHistory(eleven.data(), eleven.size()), Numbered(10)) << "at most ten are read";
    EXPECT_EQ(WatermarkDisplayName(L"/home/me/logo.png"), L"logo.png");
    EXPECT_EQ(WatermarkDisplayName(kBuiltInWatermark), kBuiltInWatermark);
}

// Gives each test an empty registry folder of its own through the environment variable, so the
// user's settings are neither read nor changed.
class WatermarkHistoryRegistry : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/lumvue-wmhist-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Closed after the variable is set, so that a hive opened earlier from another folder is
        // not used by the test.
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed first, while their folder still exists and the variable still
        // points to it.
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(WatermarkHistoryRegistry, TheListGoesThroughTheValueAndBack) {
    EXPECT_TRUE(ReadWatermarkHistory().empty()) << "no value yet";
    const Paths paths = {kBuiltInWatermark, L"/pictures/logo.png", L"/pictures/\u00e9t\u00e9.png"};
    ASSERT_TRUE(WriteWatermarkHistory(paths));
    // Closing the hives between writing and reading makes the list come back from the store and
    // not from an open hive.
    registry::CloseHives();
    EXPECT_EQ(ReadWatermarkHistory(), paths);

    // A value another writer cut short is read up to its last whole string.
    RegistryKey key;
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, CPlugInManager::kApplicationKey), ERROR_SUCCESS);
    // Nine bytes: /a with its NUL, then a slash and half of the next character. SetBinary stores
    // them as they are, without going through the formatter.
    const uint8_t cut[] = {'/', 0, 'a', 0, 0, 0, '/', 0, 'b'};
    ASSERT_EQ(key.SetBinary(kWatermarkHistoryValue, cut, sizeof cut), ERROR_SUCCESS);
    // The writing key is closed before the list is read through its own access.
    key.Close();
    EXPECT_EQ(ReadWatermarkHistory(), (Paths{L"/a"}));
}

}  // namespace
}  // namespace
}  // namespace WatermarkHistoryTest_cpp
