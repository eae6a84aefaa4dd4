// The viewer pages' values over a fresh options container in a registry of the test's own: each
// value changed alone writes only itself, the button choices as the buttons show them, the
// automatic fitting list and restore.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "OptionsDialog/ViewerPageValues.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace ViewerPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives each test a new registry directory, so the values it starts from do not depend on the
// order in which tests run.
class ViewerPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-viewer-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        // Follows the change of the variable, so that hives opened from here on belong to the new
        // directory.
        registry::CloseHives();
    }
    void TearDown() override {
        // Must come before the removal, or hives would still be open on files that are gone.
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // Every value either page edits, as the groups hold it.
    static std::vector<int> Stored(COptions& options) {
        // The order is a contract with the tests, which compute indexes into it: the boxes, the
        // choices, then shrink, zoom, zoom mode, sticky zoom, style and colour. The background
        // image is text and is not included, so it has to be checked separately.
        std::vector<int> all;
        for (const auto& row : ViewerPageBoxRows()) all.push_back(row.access.read(options));
        for (const auto& row : ViewerChoiceRows()) all.push_back(row.access.read(options));
        // Locked only after the rows have been read, since their readers are handed the whole
        // container and not this lock.
        auto lock = options.GetViewerOptions().Lock();
        for (int v : {lock->m_autoShrink, lock->m_autoZoom, lock->m_zoomMode, lock->m_stickyZoom,
                      lock->m_backgroundStyle, lock->m_backgroundColour})
            all.push_back(v);
        return all;
    }
    fs::path m_root;
};

}  // namespace

TEST_F(ViewerPageValuesTest, EachBoxAndChoiceChangedAloneWritesOnlyItself) {
    for (int box = 0; box < kViewerPageBoxCount; ++box) {
        SCOPED_TRACE(ViewerPageBoxRows()[box].access.name);
        COptions options(kLumvueRegistryKeyPath);
        CViewerPageValues page;
        page.Load(options);
        // A snapshot of both pages' values. Only one entry is altered below, so the comparison
        // also catches a save that touches a neighbour.
        auto expected = Stored(options);
        page[box] = !page[box];
        expected[size_t(box)] = page[box];
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(Stored(options), expected);
    }
    // Each choice moved to its other button.
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) {
        const ViewerChoiceRow& row = ViewerChoiceRows()[choice];
        SCOPED_TRACE(row.access.name);
        COptions options(kLumvueRegistryKeyPath);
        // Remembered because two of the three choices must leave this level as it was.
        const int level = options.GetDisplayOptions().Lock()->m_viewingResampleLevel;
        CViewerPageValues page;
        page.Load(options);
        auto expected = Stored(options);
        // Guarantees a real change: a choice at values[0] moves to values[1], and one at any other
        // value moves to values[0].
        const int other = page.Choice(choice) == row.values[0] ? row.values[1] : row.values[0];
        page.Choice(choice) = other;
        // Choices follow the boxes in Stored, so choice 0 sits at index kViewerPageBoxCount.
        expected[size_t(kViewerPageBoxCount) + size_t(choice)] = other;
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(Stored(options), expected);
        // The level lives in the display group, the other two in the viewer's.
        EXPECT_EQ(options.GetDisplayOptions().Lock()->m_viewingResampleLevel,
                  choice == kViewingResampleLevel ? other : level);
    }
    COptions options(kLumvueRegistryKeyPath);
    CViewerPageValues page;
    page.Load(options);
    EXPECT_FALSE(page.Save(options)) << "nothing changed, nothing written";
}

TEST_F(ViewerPageValuesTest, ButtonsOfTheChoices) {
    const auto& rows = ViewerChoiceRows();
    // A button of 0 means that none is checked for the stored value. Whether 0 has a button
    // depends on the row: startup mode 0 shows 3167, while drop target mode 0 shows none.
    struct Case {
        int choice, stored, button;
    } cases[] = {
        {kViewingResampleLevel, 0, 3163}, {kViewingResampleLevel, 1, 3164}, {kViewingResampleLevel, 2, 3272},
        {kViewingResampleLevel, 5, 0},    {kViewingResampleLevel, -1, 0},   {kViewerStartupMode, 0, 3167},
        {kViewerStartupMode, 1, 3165},    {kViewerDropTargetMode, 1, 3168}, {kViewerDropTargetMode, 2, 3169},
        {kViewerDropTargetMode, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rows[c.choice].access.name << " " << c.stored);
        const int button = ChoiceButtonFor(rows[c.choice], c.stored);
        EXPECT_EQ(button, c.button);
        // Read back from the buttons: what a button shows comes back; no button gives 0.
        const int back = ChoiceValueFrom(rows[c.choice], [&](int control) { return control == button; });
        // Level 2 gives button 3272 and comes back as 2. Level 5 gives button 0, which matches
        // none of the row's controls, so it comes back as 0 and the 5 is lost.
        EXPECT_EQ(back, c.button ? c.stored : 0);
    }
    // Two buttons checked at once: the later one in the row wins.
    EXPECT_EQ(ChoiceValueFrom(rows[kViewingResampleLevel], [](int c) { return c == 3164 || c == 3272; }), 2);
}

TEST_F(ViewerPageValuesTest, OutOfRangeLevelIsWrittenAsZeroAndDropModeZeroStays) {
    {
        COptions options(kLumvueRegistryKeyPath);
        options.GetDisplayOptions().Lock()->m_viewingResampleLevel = 5;
        options.GetViewerOptions().Lock()->m_dropTargetMode = 0;
        CViewerPageValues page;
        page.Load(options);
        // The window turns the buttons into values before saving: none is checked for either.
        for (int choice : {kViewingResampleLevel, kViewerDropTargetMode}) {
            const ViewerChoiceRow& row = ViewerChoiceRows()[choice];
            // Level 5 and drop mode 0 both yield button 0, and the next line turns that into the
            // value 0. For the level this is a change from 5; for the drop mode it equals what was
            // loaded.
            const int button = ChoiceButtonFor(row, page.Choice(choice));
            page.Choice(choice) = ChoiceValueFrom(row, [&](int control) { return control == button; });
        }
        // The level's change from 5 to 0 is enough for the save to report a write.
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(options.GetDisplayOptions().Lock()->m_viewingResampleLevel, 0);
        EXPECT_EQ(options.GetViewerOptions().Lock()->m_dropTargetMode, 0);
    }
}

TEST_F(ViewerPageValuesTest, RestoreSetsTheHiddenSharpenToZero) {
    COptions options(kLumvueRegistryKeyPath);
    // Sharpen and startup mode are set to the opposite of what restore gives, so the checks below
    // cannot pass on values that were merely left alone.
    options.GetViewerOptions().Lock()->m_sharpen = 1;
    options.GetViewerOptions().Lock()->m_startupMode = 0;
    CViewerPageValues page;
    page.Load(options);
    page.RestoreDefaults();
    EXPECT_TRUE(page.Save(options));
    auto lock = options.GetViewerOptions().Lock();
    EXPECT_EQ(lock->m_sharpen, 0);
    EXPECT_EQ(lock->m_startupMode, 1);
    EXPECT_EQ(lock->m_dropTargetMode, 2);
}

TEST_F(ViewerPageValuesTest, AutoFitList) {
    // The same three fields serve both directions: flags to list entry in loads, list entry to
    // flags in picks.
    struct Case {
        int shrink, zoom, entry;
    } loads[] = {{1, 0, kAutoFitShrinkOnly}, {0, 1, kAutoFitZoomOnly}, {1, 1, kAutoFitBoth}, {0, 0, kAutoFitNone}};
    for (const Case& c : loads) EXPECT_EQ(AutoFitEntryFor(c.shrink, c.zoom), c.entry) << c.shrink << c.zoom;
    // kAutoFitNone is absent here; it is tested only as the entry shown when both flags are off.
    const Case picks[] = {{1, 0, kAutoFitShrinkOnly}, {0, 1, kAutoFitZoomOnly}, {1, 1, kAutoFitBoth}};
    for (const Case& c : picks) {
        // The page is not loaded first, so the flags checked owe nothing to stored options.
        CViewerWndPageValues page;
        page.ChooseAutoFit(c.entry);
        EXPECT_EQ(page.shrink, c.shrink) << c.entry;
        EXPECT_EQ(page.zoom, c.zoom) << c.entry;
    }
    // Modes 0 and 4 test both edges of the range 1 to 3 in which automatic fitting applies.
    for (int mode : {0, 1, 2, 3, 4}) EXPECT_EQ(IsAutoFitUsed(mode), mode >= 1 && mode <= 3) << mode;

    // Neither on, and no entry picked: both stay 0 and nothing is written.
    COptions options(kLumvueRegistryKeyPath);
    {
        // Scoped so that the lock is gone before the page loads.
        auto lock = options.GetViewerOptions().Lock();
        lock->m_autoShrink = 0;
        lock->m_autoZoom = 0;
    }
    CViewerWndPageValues page;
    page.Load(options);
    // The page loads 0 and 0 and still holds them, so the save finds no difference and does not
    // turn either flag on.
    EXPECT_FALSE(page.Save(options));
    EXPECT_EQ(options.GetViewerOptions().Lock()->m_autoShrink, 0);
}

TEST_F(ViewerPageValuesTest, WindowPageWritesEachChangeAndRestoreKeepsTheImage) {
    // Each case's value has to differ from the one the page loads, because a save without a
    // difference answers false. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    struct Case {
        const char* what;
        void (*change)(CViewerWndPageValues&);
        int index;  // into the viewer window part of Stored
        int value;
    } cases[] = {
        {"style", [](CViewerWndPageValues& p) { p.style = 2; }, 4, 2},
        {"colour", [](CViewerWndPageValues& p) { p.colour = 0x123456; }, 5, 0x123456},
        {"zoom mode", [](CViewerWndPageValues& p) { p.zoomMode = 1; }, 2, 1},
        {"shrink", [](CViewerWndPageValues& p) { p.shrink = 0; }, 0, 0},
        {"sticky", [](CViewerWndPageValues& p) { p.stickyZoom = 1; }, 3, 1},
        {"zoom", [](CViewerWndPageValues& p) { p.zoom = 1; }, 1, 1},
    };
    // The window values start after the boxes and choices in Stored, so style, with index 4, is
    // compared at base + 4.
    const size_t base = size_t(kViewerPageBoxCount) + size_t(kViewerPageChoiceCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COptions options(kLumvueRegistryKeyPath);
        CViewerWndPageValues page;
        page.Load(options);
        auto expected = Stored(options);
        c.change(page);
        expected[base + size_t(c.index)] = c.value;
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(Stored(options), expected);
    }

    COptions options(kLumvueRegistryKeyPath);
    {
        auto lock = options.GetViewerOptions().Lock();
        lock->m_backgroundImage = L"/pictures/Back.png";
        // Style 2, zoom mode 0 and colour 0xff all differ from the 0, 3 and 0 expected after the
        // restore, so each check proves a write.
        lock->m_backgroundStyle = 2;
        lock->m_zoomMode = 0;
        lock->m_backgroundColour = 0xff;
    }
    CViewerWndPageValues page;
    page.Load(options);
    page.image = L"/pictures/back.png";  // differs only in case: written
    EXPECT_TRUE(page.Save(options));
    EXPECT_EQ(options.GetViewerOptions().Lock()->m_backgroundImage, L"/pictures/back.png");

    // Loading again makes the values just saved the starting point for the restore, including the
    // image path with its new case.
    page.Load(options);
    page.RestoreDefaults();
    // Checked in the page here and in the container at the end: restore must neither clear the
    // path nor cause the save to replace it.
    EXPECT_EQ(page.image, L"/pictures/back.png");
    EXPECT_TRUE(page.Save(options));
    auto lock = options.GetViewerOptions().Lock();
    EXPECT_EQ(lock->m_backgroundStyle, 0);
    EXPECT_EQ(lock->m_backgroundColour, 0);
    EXPECT_EQ(lock->m_zoomMode, 3);
    EXPECT_EQ(lock->m_backgroundImage, L"/pictures/back.png");
}

}  // namespace
}  // namespace ViewerPageValuesTest_cpp
