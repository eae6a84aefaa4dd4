// The dither page's values over a fresh options container in a registry of the test's own: the
// entries at 8, 16 and 4 bits, the entry-to-mode mapping both ways, and the depth-change rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "OptionsDialog/DitherPageValues.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace DitherPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives each test a registry in a temporary directory of its own, so modes stored by one test, or
// by the user, can't reach another.
class DitherPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumvue-dither-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        // Closed only after the variable is set, so that a hive left open from another directory
        // isn't used further.
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // Reads the six modes under one lock, in the order of Case::stored below; comparing them as a
    // whole also shows a write to the wrong list or depth.
    static std::array<int, 6> Stored(COptions& options) {
        auto lock = options.GetDisplayOptions().Lock();
        return {lock->m_dither8, lock->m_dither8PV, lock->m_dither8TN,
                lock->m_dither16, lock->m_dither16PV, lock->m_dither16TN};
    }
    fs::path m_root;
};

}  // namespace

TEST_F(DitherPageValuesTest, EntriesAndMappingByDepth) {
    using V = std::vector<UINT>;
    EXPECT_EQ(DitherListEntries(8, kDitherViewer), (V{1018, 1020, 1019}));
    EXPECT_EQ(DitherListEntries(8, kDitherPreview), (V{1018, 1020, 1019}));
    EXPECT_EQ(DitherListEntries(8, kDitherThumbnails), (V{1018, 1020}));
    // Only at 8 bits does the thumbnails' list differ from the other two; at 16 and 4 bits all
    // lists share their entries.
    for (int list = 0; list < kDitherListCount; ++list) {
        EXPECT_EQ(DitherListEntries(16, list), (V{1017, 1018}));
        EXPECT_EQ(DitherListEntries(4, list), (V{1017}));
    }
    EXPECT_FALSE(DitherListsEnabled(4));
    EXPECT_FALSE(DitherListsEnabled(24));

    // At 8 bits value v is entry v - 1, or -1 when the list has no such entry: 3 is entry 2 for
    // the viewer but -1 for the shorter thumbnails' list. At 16 bits 1 is entry 1 and the other
    // values tried fall to entry 0.
    struct Case {
        int depth, list, value, entry;
    } cases[] = {
        {8, kDitherViewer, 1, 0},     {8, kDitherViewer, 2, 1},     {8, kDitherViewer, 3, 2},
        {8, kDitherViewer, 0, -1},    {8, kDitherThumbnails, 3, -1}, {8, kDitherThumbnails, 2, 1},
        {16, kDitherViewer, 1, 1},    {16, kDitherViewer, 0, 0},    {16, kDitherViewer, 2, 0},
        {4, kDitherViewer, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DitherEntryOfValue(c.depth, c.list, c.value), c.entry) << c.depth << " " << c.list << " " << c.value;
    for (int index : {0, 1, 2}) EXPECT_EQ(DitherValueOfEntry(8, index), index + 1);
    // Index + 1 would turn -1 into a 0 to be stored, so no selection needs its own answer.
    EXPECT_EQ(DitherValueOfEntry(8, -1), -1) << "no selection stores nothing at 8 bits";
    EXPECT_EQ(DitherValueOfEntry(16, 0), 0);
    EXPECT_EQ(DitherValueOfEntry(16, 1), 1);
    EXPECT_EQ(DitherValueOfEntry(4, 0), -1);
    // Restore picks the entry that stores 1.
    EXPECT_EQ(DitherValueOfEntry(8, DitherDefaultEntry(8)), 1);
    EXPECT_EQ(DitherValueOfEntry(16, DitherDefaultEntry(16)), 1);
    EXPECT_EQ(DitherDefaultEntry(4), -1);
}

TEST_F(DitherPageValuesTest, SaveWritesChangesOrTheNewDepthsWholeSet) {
    struct Case {
        const char* what;
        int loadDepth, saveDepth;
        CDitherPageValues::Entries entries;
        bool modified;
        std::array<int, 6> stored;  // 8, 8PV, 8TN, 16, 16PV, 16TN; all 1 before
    } cases[] = {
        {"8 bits, nothing changed", 8, 8, {0, 0, 0}, false, {1, 1, 1, 1, 1, 1}},
        {"8 bits, thumbnails to the second entry", 8, 8, {0, 0, 1}, true, {1, 1, 2, 1, 1, 1}},
        {"8 bits, a list without a selection", 8, 8, {2, -1, 0}, true, {3, 1, 1, 1, 1, 1}},
        {"16 bits, viewer to none", 16, 16, {0, 1, 1}, true, {1, 1, 1, 0, 1, 1}},
        {"4 bits writes nothing", 4, 4, {0, 0, 0}, false, {1, 1, 1, 1, 1, 1}},
        {"8 to 16 bits writes the whole 16-bit set", 8, 16, {1, 0, 1}, true, {1, 1, 1, 1, 0, 1}},
        {"16 to 4 bits writes nothing but is a change", 16, 4, {0, 0, 0}, true, {1, 1, 1, 1, 1, 1}},
    };
    // With the depth unchanged, only entries that differ are written. From 8 to 16 bits, entries
    // {1, 0, 1} land as 1, 0, 1 in the 16-bit fields while the 8-bit ones keep their 1s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the factory 1s again: the hives are closed before their files go, and
        // remove_all deletes the root too, so it is created anew.
        registry::CloseHives();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        COptions options(kLumvueRegistryKeyPath);
        CDitherPageValues page;
        page.Load(options, c.loadDepth);
        EXPECT_EQ(page.LoadedDepth(), c.loadDepth);
        EXPECT_EQ(page.Save(options, c.saveDepth, c.entries), c.modified);
        EXPECT_EQ(Stored(options), c.stored);
    }
    // The thumbnails' 8-bit mode can never become 3 through the list.
    COptions options(kLumvueRegistryKeyPath);
    CDitherPageValues page;
    page.Load(options, 8);
    // Two entries make the last index 1, which stores 2.
    const int last = int(DitherListEntries(8, kDitherThumbnails).size()) - 1;
    page.Save(options, 8, {0, 0, last});
    EXPECT_EQ(options.GetDisplayOptions().Lock()->m_dither8TN, 2);
}

}  // namespace
}  // namespace DitherPageValuesTest_cpp
