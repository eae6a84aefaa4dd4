// The thumbnail display page's values over a fresh options container in a registry of the
// test's own: each overlay written alone by its index, and restore then save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "OptionsDialog/ThumbnailAspect.h"
#include "OptionsDialog/ThumbnailDisplayValues.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace ThumbnailDisplayValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Each test runs in a registry directory made for it alone, so no stored setting from another test
// or from the user can change what a page loads, and nothing it saves outlives the test.
class ThumbnailDisplayValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-thumb-display-XXXXXX";
        // mkdtemp fills in the X's in place and returns the same buffer, which is why the pattern
        // is a writable array and not a pointer to a literal.
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed while their files still exist; only then is the directory deleted.
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // Lays the group out in the order of the page's rows: labels at 0, overlay i at 1 + i. A row
    // number can therefore index both this array and the page.
    static std::array<int, kThumbnailDisplayValueCount> Stored(COptions& options) {
        std::array<int, kThumbnailDisplayValueCount> all{};
        auto lock = options.GetThumbnailOptions().Lock();
        all[0] = lock->m_showLabels;
        for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) all[1 + i] = lock->GetOverlay(i);
        return all;
    }
    fs::path m_root;
};

}  // namespace

TEST_F(ThumbnailDisplayValuesTest, EachValueChangedAloneWritesOnlyItsIndex) {
    for (int row = 0; row < kThumbnailDisplayValueCount; ++row) {
        SCOPED_TRACE(ThumbnailDisplayRows()[row].name);
        COptions options(kLumvueRegistryKeyPath);
        CThumbnailDisplayValues page;
        page.Load(options);
        // Taken before the edit and compared whole after the save, so a write to any other row
        // fails the test too.
        auto expected = Stored(options);
        page[row] = !page[row];
        expected[row] = page[row];
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(Stored(options), expected);
    }
    COptions options(kLumvueRegistryKeyPath);
    CThumbnailDisplayValues page;
    page.Load(options);
    EXPECT_FALSE(page.Save(options));
}

TEST_F(ThumbnailDisplayValuesTest, RestoreThenSaveWritesOnlyWhatDiffers) {
    COptions options(kLumvueRegistryKeyPath);
    {
        // The inner block ends the lock before the page loads from the same group.
        auto lock = options.GetThumbnailOptions().Lock();
        lock->m_showLabels = 0;
        lock->SetOverlay(CThumbnailOptions::Metadata, 1);
        lock->SetOverlay(CThumbnailOptions::Tagged, 0);
    }
    CThumbnailDisplayValues page;
    page.Load(options);
    page.RestoreDefaults();
    EXPECT_EQ(Stored(options)[0], 0);  // nothing written before the save
    ASSERT_TRUE(page.Save(options));
    std::array<int, kThumbnailDisplayValueCount> expected{};
    // The expected values come from the row table, so rows not set above are checked as well.
    for (int row = 0; row < kThumbnailDisplayValueCount; ++row) expected[row] = ThumbnailDisplayRows()[row].restoreValue;
    EXPECT_EQ(Stored(options), expected);
}

TEST_F(ThumbnailDisplayValuesTest, AppearanceSpacingsWrittenTogetherOnlyForY) {
    COptions options(kLumvueRegistryKeyPath);
    {
        auto lock = options.GetThumbnailOptions().Lock();
        // X and Y start out different, so a mix-up of the two would show.
        lock->m_thumbSpacingX = 5;
        lock->m_thumbSpacingY = 7;
        lock->m_thumbAspect = 0.755f;
    }
    CThumbnailAppearanceValues page;
    page.Load(options);
    EXPECT_FLOAT_EQ(page.aspect, 0.755f);
    // X alone is never written.
    page.spacingX = 9;
    EXPECT_FALSE(page.Save(options));
    EXPECT_EQ(options.GetThumbnailOptions().Lock()->m_thumbSpacingX, 5);
    // Y changed: both.
    page.spacingX = page.spacingY = 3;
    page.aspect = 0.75f;
    EXPECT_TRUE(page.Save(options));
    auto lock = options.GetThumbnailOptions().Lock();
    EXPECT_EQ(lock->m_thumbSpacingX, 3);
    EXPECT_EQ(lock->m_thumbSpacingY, 3);
    EXPECT_FLOAT_EQ(lock->m_thumbAspect, 0.75f);
    // The test never sets the shadow, so this shows that the save left it on.
    EXPECT_EQ(lock->m_showDropShadow, 1);
}

}  // namespace
}  // namespace ThumbnailDisplayValuesTest_cpp
