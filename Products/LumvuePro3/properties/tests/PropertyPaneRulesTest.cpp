// The pane's tab choice, scroll memory and notification rules, the page host's stacking and
// scrolling, and the tab strip's hit testing, all without a window.
#include <gtest/gtest.h>

#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Properties/PageStack.h"
#include "Properties/PropertyPaneRules.h"
#include "Properties/PropertyTabModel.h"

namespace PropertyPaneRulesTest_cpp {
namespace {
namespace {

constexpr uint32_t kAllTabs = kTabCatalog | kTabFile | kTabExif | kTabIptc | kTabCustom;

struct TabRow {
    const char* what;
    bool empty;
    uint32_t applying;  // the tabs whose deciding page exists and applies
    int preferred;
    int currentBefore;  // the tab shown before: the choice never depends on it
    std::vector<int> tabs;
    int current;
};

}  // namespace

TEST(PropertyPaneRules, TabChoiceFollowsTheSelectionAndThePreference) {
    const TabRow rows[] = {
        {"empty selection", true, kAllTabs, kTabExif, kTabExif, {kTabNoSelection}, kTabNoSelection},
        {"one image, preference offered", false, kAllTabs, kTabExif, kTabFile,
         {kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom}, kTabExif},
        {"one image, catalog preferred", false, kAllTabs, kTabCatalog, kTabNoSelection,
         {kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom}, kTabCatalog},
        {"one audio file: no EXIF", false, kTabCatalog | kTabFile, kTabExif, kTabExif, {kTabCatalog, kTabFile},
         kTabCatalog},
        {"two images", false, kAllTabs, kTabIptc, kTabCatalog, {kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom},
         kTabIptc},
        {"a folder: file tab only", false, kTabFile, kTabCatalog, kTabCatalog, {kTabFile}, kTabFile},
        {"custom page absent", false, kTabCatalog | kTabFile | kTabExif | kTabIptc, kTabCustom, kTabFile,
         {kTabCatalog, kTabFile, kTabExif, kTabIptc}, kTabCatalog},
        {"no-selection preference never shows on a selection", false, kAllTabs, kTabNoSelection, kTabNoSelection,
         {kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom}, kTabCatalog},
    };
    for (const TabRow& row : rows) {
        SCOPED_TRACE(row.what);
        const TabChoice choice = ChooseTabs(row.empty, row.applying, row.preferred);
        EXPECT_EQ(choice.tabs, row.tabs);
        EXPECT_EQ(choice.current, row.current);
    }
    // Picking a tab makes it preferred, except the no-selection tab.
    EXPECT_EQ(PreferenceAfterPick(kTabExif, kTabCatalog), kTabExif);
    EXPECT_EQ(PreferenceAfterPick(kTabNoSelection, kTabExif), kTabExif);
}

TEST(PropertyPaneRules, ScrollMemoryKeepsOnlyTheFileAndCatalogTabs) {
    TabScrollMemory memory;
    memory.Leave(kTabFile, 120);
    memory.Leave(kTabCatalog, 30);
    memory.Leave(kTabExif, 77);
    EXPECT_EQ(memory.PositionFor(kTabFile), 120);
    EXPECT_EQ(memory.PositionFor(kTabCatalog), 30);
    EXPECT_EQ(memory.PositionFor(kTabExif), 0);
    EXPECT_EQ(memory.PositionFor(kTabIptc), 0);
    memory.Forget();
    EXPECT_EQ(memory.PositionFor(kTabFile), 0);
    EXPECT_EQ(memory.PositionFor(kTabCatalog), 0);
}

TEST(PropertyPaneRules, NotificationsMapToThePanesMessages) {
    struct Row {
        int32_t kind;
        uint32_t flags;
        bool empty, reselect, refreshPages, keywords;
        int refreshAll;
    };
    const Row rows[] = {
        {kUpdateDirEntriesChanged, 0, false, false, true, true, 0},
        {kUpdateDirEntriesRefreshed, 0, false, false, true, true, 0},
        {kUpdateFileListRefresh, 0, false, false, false, true, 0},
        {kUpdateBrowseFinished, 0, true, false, false, false, kUpdateBrowseFinished},
        {kUpdateCurrentItemChanged, 0, false, false, false, false, kUpdateCurrentItemChanged},
        {kUpdateFolderChanged, 0, false, false, false, false, kUpdateFolderChanged},
        {kUpdateKind45, 0, false, false, false, false, kUpdateKind45},
        {kUpdateOptions, kOptionsChangedByViewer, false, true, false, false, kUpdateOptions},
        {kUpdateOptions, kOptionsChangedUiColours, false, false, false, false, 0},
        {kUpdateKind46, kOptionsChangedByViewer, false, false, false, false, 0},
        {kUpdateDirEntriesAdded, 0, false, false, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const PaneUpdateAction a = ActionForUpdate(row.kind, row.flags);
        EXPECT_EQ(a.emptySelection, row.empty);
        EXPECT_EQ(a.reselectCurrentTab, row.reselect);
        EXPECT_EQ(a.refreshPagesIfVisible, row.refreshPages);
        EXPECT_EQ(a.reloadKeywords, row.keywords);
        EXPECT_EQ(a.refreshAll, row.refreshAll);
    }
}

TEST(PageStack, PagesStackAndFillInTwoClientHeights) {
    // 40, a filling page, one that does not apply, and a second filling page.
    const std::vector<StackedPage> pages = {{40, true}, {kFillHeight, true}, {300, false}, {kFillHeight, true}};
    // Each filling page counts -1 towards the range.
    EXPECT_EQ(ContentHeight(pages), 38);
    struct Row {
        int client, offset;
        std::vector<int> ys, heights;
    };
    const Row rows[] = {{200, 0, {0, 40, 0, 235}, {40, 195, 0, 195}},
                        {50, 0, {0, 40, 0, 85}, {40, 45, 0, 45}},
                        {50, 10, {-10, 30, 0, 75}, {40, 45, 0, 45}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.client);
        const std::vector<PagePlacement> placed = StackPages(pages, row.client, row.offset);
        ASSERT_EQ(placed.size(), 4u);
        EXPECT_FALSE(placed[2].shown);
        for (size_t i = 0; i < 4; ++i) {
            if (i == 2) continue;
            EXPECT_TRUE(placed[i].shown);
            EXPECT_EQ(placed[i].y, row.ys[i]) << i;
            EXPECT_EQ(placed[i].height, row.heights[i]) << i;
        }
    }
    // A page that does not apply takes no room: the next one moves up.
    const std::vector<PagePlacement> skipped = StackPages({{50, false}, {70, true}}, 200, 0);
    EXPECT_EQ(skipped[1].y, 0);
    EXPECT_EQ(ContentHeight({{50, false}, {70, true}}), 70);
}

TEST(PageStack, RestoreAndScrollStayInTheRange) {
    const ScrollState scroll{0, 500, 200};
    EXPECT_EQ(RestoredPosition(scroll, 120), 120);
    EXPECT_EQ(RestoredPosition(scroll, 900), 300);  // beyond the range: its end
    EXPECT_EQ(RestoredPosition(ScrollState{0, 150, 200}, 90), 0);  // everything fits
    EXPECT_EQ(RestoredPosition(scroll, -5), 0);

    const ScrollState at{100, 500, 200};
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::LineUp, 0), 88);
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::LineDown, 0), 112);
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::PageDown, 0), 300);
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::PageUp, 0), -100);
    EXPECT_EQ(at.Clamp(RequestedPosition(at, ScrollRequest::PageUp, 0)), 0);
    EXPECT_EQ(at.Clamp(RequestedPosition(at, ScrollRequest::Bottom, 0)), 300);
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::Thumb, 250), 250);
    EXPECT_EQ(RequestedPosition(at, ScrollRequest::Other, 250), 100);
    // The wheel moves 35 pixels per message, whatever the rotation.
    EXPECT_EQ(WheelPosition(at, 240), 65);
    EXPECT_EQ(WheelPosition(at, -120), 135);
    EXPECT_EQ(WheelPosition(at, -480), 135);
    EXPECT_EQ(WheelPosition(at, 0), 100);
}

TEST(PropertyTabModel, HeightShapeAndClicks) {
    EXPECT_EQ(PropertyTabModel::TabHeightFor(14), 17);
    EXPECT_EQ(PropertyTabModel::TabHeightFor(15), 19);

    PropertyTabModel strip;
    strip.SetTabHeight(17);
    EXPECT_EQ(strip.GetPreferredHeight(), 20);
    for (int id : {1, 2, 4, 8}) strip.AddTab(L"T" + std::to_wstring(id), id);
    int measured = 0;
    strip.Layout(0, 20, [&](const std::wstring&) { return ++measured, 30; });
    EXPECT_EQ(measured, 4);
    // Tab 0 spans 0..51 (30 + 17 + 4), the next starts at 8 + 30 + 4 = 42.
    EXPECT_EQ(strip.Tab(0).Right(), 51);
    EXPECT_EQ(strip.Tab(1).Left(), 42);
    const auto shape = strip.Tab(0).Shape();
    EXPECT_EQ(shape[1].x, 8);
    EXPECT_EQ(shape[1].y, 17);
    EXPECT_EQ(shape[2].x, 43);
    // Labels are measured once; a tab added later at the next layout.
    strip.AddTab(L"later", 16);
    strip.Layout(0, 20, [&](const std::wstring&) { return ++measured, 30; });
    EXPECT_EQ(measured, 5);

    // The overlap of tabs 0 and 1 near the top (x 45, y 1): display order decides, unless the
    // current tab covers the point.
    strip.SetCurTabIndex(3);
    EXPECT_EQ(strip.ClickTarget({45, 1}), 0);
    strip.SetCurTabIndex(1);
    EXPECT_EQ(strip.ClickTarget({45, 1}), -1);
    EXPECT_EQ(strip.ClickTarget({20, 5}), 0);
    // Below the tabs' bottom, or outside a slanted edge: no tab.
    EXPECT_EQ(strip.ClickTarget({20, 18}), -1);
    EXPECT_EQ(strip.ClickTarget({1, 15}), -1);
    EXPECT_EQ(strip.ClickTarget({1000, 5}), -1);

    // Previous from the first and from none wraps to the last; next from the last to the first.
    strip.SetCurTabIndex(0);
    EXPECT_EQ(strip.PreviousIndex(), 4);
    strip.SetCurTabIndex(4);
    EXPECT_EQ(strip.NextIndex(), 0);
    EXPECT_TRUE(strip.SelectTabById(4));
    EXPECT_EQ(strip.GetCurTabId(), 4);
    EXPECT_FALSE(strip.SelectTabById(64));  // unknown id: no current tab
    EXPECT_EQ(strip.GetCurTabIndex(), -1);
    EXPECT_EQ(strip.GetCurTabLabel(), L"");
    EXPECT_EQ(strip.PreviousIndex(), 4);
    EXPECT_EQ(strip.NextIndex(), 0);
    strip.RemoveAllTabs();
    EXPECT_EQ(strip.GetCurTabIndex(), -1);
    EXPECT_EQ(strip.NextIndex(), -1);
}

}  // namespace
}  // namespace PropertyPaneRulesTest_cpp
