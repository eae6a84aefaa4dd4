// The viewer's status bar texts, widths and shrinking with a fixed measurer (6 pixels a
// character), the load progress and the title.
#include <gtest/gtest.h>

#include "Foundation/NumberFormat.h"
#include "Viewer/StatusBarModel.h"

namespace StatusBarModelTest_cpp {
namespace {
namespace {

// Each test fills a ViewerStatusFacts, mostly starting from Loaded(), passes it with a set of
// strings to BuildViewerStatus, ViewerStatusName or ViewerTitle, and compares the result with
// texts and widths worked out by hand. Measure makes the width proportional to the text length, so
// the expected widths are plain sums and need no font. ShrinkStatusWidths, NextLoadProgress and
// FormatStatusNumbers take plain numbers and are called directly. Tests share no state, but inside
// a test the facts change step by step, so a later check depends on the assignments before it.
int Measure(const std::wstring& text) { return int(text.size()) * 6; }

ViewerStatusFacts Loaded() {
    ViewerStatusFacts f;
    // The index counts from zero: current 2 of 12 is expected as "3/12".
    f.count = 12, f.current = 2, f.hasItem = true;
    f.name = L"big.jpg", f.path = L"/photos/big.jpg";
    // Only level 3 knows a size, so the size pane can be filled only if that level is asked for.
    f.sizeAt = [](int level) -> int64_t { return level == 3 ? 5'432'100 : 0; };
    f.hasImage = true;
    f.description = L"6000 x 4000 x 24 bit JPEG";
    f.zoom = 0.25;
    f.dateText = L"Taken: 1/2/2024 10:00";
    f.decodeTimeMs = 2345;
    return f;
}

TEST(ViewerStatus, EmptyListShowsItsTextAndNoItemFacts) {
    const ViewerStatusStrings strings;
    ViewerStatusFacts f;
    const ViewerStatusLayout l = BuildViewerStatus(f, strings, Measure, 2000, 0);
    EXPECT_EQ(l.texts[kPanePosition], strings.emptyList);
    // The loop relies on the name, size, description and date panes having consecutive numbers.
    for (int pane = kPaneName; pane <= kPaneDate; ++pane) EXPECT_EQ(l.texts[size_t(pane)], L"") << pane;
    EXPECT_EQ(l.texts[kPaneZoom], L"");
    EXPECT_EQ(ViewerTitle(f, strings), strings.appTitle);
}

TEST(ViewerStatus, LoadedPictureTextsAndWidths) {
    const ViewerStatusStrings strings;
    ViewerStatusFacts f = Loaded();
    ViewerStatusLayout l = BuildViewerStatus(f, strings, Measure, 2000, 100);
    EXPECT_EQ(l.texts[kPanePosition], L"3/12");
    EXPECT_EQ(l.texts[kPaneName], L"big.jpg");
    EXPECT_EQ(l.texts[kPaneSize], FormatByteSize(nullptr, 5'432'100));
    EXPECT_EQ(l.texts[kPaneDescription], f.description);
    EXPECT_EQ(l.texts[kPaneDate], f.dateText);
    EXPECT_EQ(l.texts[kPaneZoom], L"25%");
    EXPECT_EQ(l.texts[kPaneLoadTime], L"2.34 s");  // 2345 ms: 2 seconds, 34 hundredths
    // "3/12" has 4 characters: 24 pixels of text and 10 of padding give 34.
    EXPECT_EQ(l.widths[kPanePosition], 4 * 6 + 10);
    EXPECT_EQ(l.widths[kPaneLoadTime], int(strings.loadTimeMeasure.size()) * 6 + 10);  // by string 962
    EXPECT_EQ(l.widths[kPaneImportActivity], 20);
    EXPECT_EQ(l.widths[kPaneActivity], 20);
    // The last argument, the reserved width, becomes the width of the stretch pane.
    EXPECT_EQ(l.widths[kPaneStretch], 100);
    EXPECT_TRUE(l.activityInCaption);
    EXPECT_EQ(l.widths[kPaneCaption], 20);  // room for the activity's picture
    EXPECT_TRUE(l.borderless[kPaneCaption]);
    // Pan lock or fit mode 4, a caption, an icon, the background loader.
    f.zoomLocked = true, f.caption = L"Harbour", f.iconWidth = 16, f.loaderBusy = true;
    l = BuildViewerStatus(f, strings, Measure, 2000, 100);
    EXPECT_EQ(l.texts[kPaneZoom], L"*25%");
    EXPECT_EQ(l.texts[kPaneCaption], L"Harbour");
    EXPECT_EQ(l.captionTip, L"Harbour");
    EXPECT_FALSE(l.borderless[kPaneCaption]);
    // The icon widens the name pane by its own width and a gap of 5: 42 + 10 + 16 + 5 = 73.
    EXPECT_EQ(l.widths[kPaneName], 7 * 6 + 10 + 16 + 5);
    // The busy text wins over the decode time, which is still 2345 here.
    EXPECT_EQ(l.texts[kPaneLoadTime], strings.loaderBusy);
    // The size falls back to level 5; an error text replaces the description and the zoom goes.
    f.sizeAt = [](int level) -> int64_t { return level == 5 ? 999 : 0; };
    // The 200 characters check the cut to 79. The zoom is still 0.25, so its pane empties because
    // of the failed load alone.
    f.loadStatus = -3, f.errorText = std::wstring(200, L'e');
    l = BuildViewerStatus(f, strings, Measure, 2000, 100);
    EXPECT_EQ(l.texts[kPaneSize], FormatByteSize(nullptr, 999));
    EXPECT_EQ(l.texts[kPaneDescription].size(), 79u);
    EXPECT_EQ(l.texts[kPaneZoom], L"");
    // The error text is still set, yet status -11 in develop mode leaves the description empty.
    f.developMode = true, f.loadStatus = -11;
    EXPECT_EQ(BuildViewerStatus(f, strings, Measure, 2000, 100).texts[kPaneDescription], L"");
    // Not a picture: no progress bar.
    f = Loaded();
    f.decodeTimeMs = 0, f.displayable = false;
    EXPECT_TRUE(BuildViewerStatus(f, strings, Measure, 2000, 100).progressOff);
}

TEST(ViewerStatus, NameMarkersAndPHeld) {
    const ViewerStatusStrings strings;
    ViewerStatusFacts f = Loaded();
    EXPECT_EQ(ViewerStatusName(f, strings), L"big.jpg");
    f.pHeld = true;
    EXPECT_EQ(ViewerStatusName(f, strings), L"/photos/big.jpg");
    EXPECT_EQ(ViewerTitle(f, strings), L"big.jpg - " + strings.appTitle) << "P is the status bar's only";
    f.pHeld = false, f.showFullPath = true;
    EXPECT_EQ(ViewerTitle(f, strings), L"/photos/big.jpg - " + strings.appTitle);
    f.showFullPath = false;
    struct Case {
        bool modified, flag7, extra, develop;
        std::wstring name;
    };
    // The markers don't add up: the extra status replaces both others, and the star of a modified
    // item hides the caret of flag 7.
    const Case cases[] = {
        {true, true, false, false, L"big.jpg*"},
        {false, true, false, false, L"big.jpg^"},
        {true, true, true, true, L"big.jpg" + strings.extraStatus},
        {false, false, true, false, L"big.jpg" + strings.extraStatus},
    };
    for (const Case& c : cases) {
        f.assetModified = c.modified, f.pageFlag7 = c.flag7, f.extraMarker = c.extra, f.developSession = c.develop;
        EXPECT_EQ(ViewerStatusName(f, strings), c.name);
        EXPECT_EQ(ViewerTitle(f, strings), c.name + L" - " + strings.appTitle);
    }
}

// Four window widths with and without a caption: the caption shrinks first, then the load time.
TEST(ViewerStatus, ShrinkingTakesFromTheCaptionThenTheLoadTime) {
    const ViewerStatusStrings strings;
    ViewerStatusFacts f = Loaded();
    // Adds the reserved 100 back, so that a case's available width is what the panes really share.
    auto build = [&](const std::wstring& caption, int available) {
        f.caption = caption;
        return BuildViewerStatus(f, strings, Measure, available + 100, 100);  // 100 reserved
    };
    auto needed = [](const ViewerStatusLayout& l) {
        // The 40 stands for the two activity panes of 20 each, which lie behind the caption and
        // are not reached by the loop.
        int sum = 40;
        for (int pane = 0; pane <= kPaneCaption; ++pane) sum += l.widths[size_t(pane)];
        return sum;
    };
    const std::wstring caption(10, L'c');
    // At this width nothing has to shrink, so both layouts hold the natural widths that the cases
    // subtract from.
    const ViewerStatusLayout full = build(caption, 100000), bare = build(L"", 100000);
    struct Case {
        const char* name;
        std::wstring caption;
        int available;
        int caption7, loadTime6;
    };
    const Case cases[] = {
        {"wide enough", caption, needed(full), full.widths[7], full.widths[6]},
        {"the caption gives 30", caption, needed(full) - 30, full.widths[7] - 30, full.widths[6]},
        {"the caption goes, the load time gives 8", caption, needed(full) - full.widths[7] - 8, 0, full.widths[6] - 8},
        {"no caption: the load time gives 20", L"", needed(bare) - 20, bare.widths[7], bare.widths[6] - 20},
    };
    for (const Case& c : cases) {
        const ViewerStatusLayout l = build(c.caption, c.available);
        EXPECT_EQ(l.widths[kPaneCaption], c.caption7) << c.name;
        EXPECT_EQ(l.widths[kPaneLoadTime], c.loadTime6) << c.name;
        EXPECT_EQ(l.widths[kPaneZoom], full.widths[kPaneZoom]) << c.name;
        // An empty caption pane loses its border even when it keeps its width, and so does one
        // shrunk to nothing.
        EXPECT_EQ(l.borderless[kPaneCaption], c.caption7 <= 0 || c.caption.empty()) << c.name;
        EXPECT_FALSE(l.borderless[kPaneLoadTime]) << c.name;
    }
    // The exact order down to pane 0.
    std::array<int, kViewerStatusPanes> w{10, 10, 10, 10, 10, 10, 10, 10, 20, 20, 0};
    // 120 pixels are needed and 95 are there. The missing 25 come from the right: pane 7 gives 10,
    // pane 6 gives 10, pane 5 gives 5.
    ShrinkStatusWidths(w, 80 + 40 - 25, false);
    EXPECT_EQ(w, (std::array<int, kViewerStatusPanes>{10, 10, 10, 10, 10, 5, 0, 0, 20, 20, 0}));
    w = {10, 10, 10, 10, 10, 10, 10, 10, 20, 20, 0};
    ShrinkStatusWidths(w, 80 + 40 - 25, true);  // without caption pane 7 keeps its width
    EXPECT_EQ(w, (std::array<int, kViewerStatusPanes>{10, 10, 10, 10, 5, 0, 0, 10, 20, 20, 0}));
    w = {10, 10, 10, 10, 10, 10, 10, 10, 20, 20, 0};
    // Even the fixed 40 don't fit in 10. The widths stop at zero instead of going negative, and
    // the activity panes keep their 20.
    ShrinkStatusWidths(w, 10, false);  // everything goes
    EXPECT_EQ(w, (std::array<int, kViewerStatusPanes>{0, 0, 0, 0, 0, 0, 0, 0, 20, 20, 0}));
}

TEST(ViewerStatus, LoadProgressSteps) {
    struct Case {
        int rows, height, shown;
        bool enable;
        std::optional<int> position;
    };
    // Positions run to 10000: 404 of 4000 rows is 1010. With 1010 shown, 800 rows make 2000, only
    // 990 further, so the bar stays. From 9000, 3700 rows make 9250 and show although the step is
    // just 250.
    const Case cases[] = {
        {0, 4000, 0, true, 0},          // the first call enables the bar at 0
        {400, 4000, 0, true, std::nullopt},   // 1000 is not more than 1000 from 0
        {404, 4000, 0, true, 1010},
        {800, 4000, 1010, false, std::nullopt},
        {1000, 4000, 1010, false, 2500},
        {3700, 4000, 9000, false, 9250},      // within the last 1000 every step shows
        {4000, 4000, 9250, false, 10000},
        {100, 0, 0, false, std::nullopt},     // the height is not known yet: no progress
    };
    for (const Case& c : cases) {
        const LoadProgressStep s = NextLoadProgress(c.rows, c.height, c.shown);
        EXPECT_EQ(s.enable, c.enable) << c.rows << "/" << c.height;
        // An empty position means the bar is not moved, which differs from moving it to 0.
        EXPECT_EQ(s.position, c.position) << c.rows << "/" << c.height;
    }
}

TEST(ViewerStatus, NumberFormat) {
    EXPECT_EQ(FormatStatusNumbers(L"%d.%02d s", {2, 3}), L"2.03 s");
    // With one number given, only the first %d is filled and %% becomes a percent sign; the
    // remaining specifiers stay as text.
    EXPECT_EQ(FormatStatusNumbers(L"%d%% %s %d", {7}), L"7% %s %d");
}

}  // namespace
}  // namespace
}  // namespace StatusBarModelTest_cpp
