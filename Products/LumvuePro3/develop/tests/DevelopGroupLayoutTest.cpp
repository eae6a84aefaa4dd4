// The group column's arithmetic: which groups collapse so that five groups fit panes of several
// heights, the group being opened kept, the rule ending when nothing more can close, the caption
// buttons hit at their cells and nowhere else, the centring margin, the wheel step and the group
// that becomes current after the expand states are read.
#include <gtest/gtest.h>

#include "DevelopMode/DevelopGroupLayout.h"

namespace DevelopGroupLayoutTest_cpp {
namespace {

using namespace develop_groups;

namespace {

// Bodies of 100, 200, 150, 80 and 120 pixels under captions of 18, two pixels apart:
// 2 + 5 x (18 + 2) = 102 pixels of captions and gaps, 752 with every body open.
std::vector<GroupExtent> FiveGroups() {
    std::vector<GroupExtent> groups;
    for (int body : {100, 200, 150, 80, 120}) groups.push_back({kCaptionHeight, body, false});
    return groups;
}

}  // namespace

TEST(DevelopGroupLayout, CollapseToFitClosesFromTheBottomUpUntilTheColumnFits) {
    EXPECT_EQ(NeededHeight(FiveGroups(), kVerticalMargin, 0), 752);
    struct Row {
        int client, excluded, extra;
        std::vector<int> collapsed;
    };
    const Row rows[] = {
        {2000, -1, 0, {}},
        {752, -1, 0, {}},               // exactly fits
        {751, -1, 0, {4}},              // one pixel short: the last group goes
        {600, -1, 0, {4, 3}},           // 752 - 120 - 80 = 552
        {300, -1, 0, {4, 3, 2, 1}},     // 752 - 550 = 202
        {300, 4, 0, {3, 2, 1, 0}},      // the excluded last group stays open: 222 at the end
        {600, 1, 0, {4, 3}},
        {2000, 2, 1300, {4}},           // the opening group's body counts: 2052, then 1932
        {50, -1, 0, {4, 3, 2, 1, 0}},   // every group closed and still too tall: the rule stops
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "client " << r.client << " excluded " << r.excluded);
        EXPECT_EQ(GroupsToCollapse(FiveGroups(), r.client, kVerticalMargin, r.excluded, r.extra), r.collapsed);
    }
}

TEST(DevelopGroupLayout, CollapseToFitLeavesClosedGroupsAlone) {
    std::vector<GroupExtent> groups = FiveGroups();
    groups[4].collapsed = groups[3].collapsed = true;  // 552 pixels remain
    EXPECT_EQ(NeededHeight(groups, kVerticalMargin, 0), 552);
    EXPECT_EQ(GroupsToCollapse(groups, 500, kVerticalMargin, -1, 0), (std::vector<int>{2}));
    EXPECT_EQ(GroupsToCollapse(groups, 100, kVerticalMargin, 0, 0), (std::vector<int>{2, 1}));
    EXPECT_TRUE(GroupsToCollapse({}, 0, kVerticalMargin, -1, 0).empty());
}

TEST(DevelopGroupLayout, CaptionButtonsAnswerAtTheirCellsOnly) {
    const RECT caption{10, 40, 270, 58};  // 260 wide
    const CaptionButtons all;
    struct Row {
        int x, y;
        CaptionCell all, withoutPresets;
    };
    const Row rows[] = {
        {11, 41, CaptionCell::Expander, CaptionCell::Expander},   // top left corner of the expander
        {26, 56, CaptionCell::Expander, CaptionCell::Expander},   // its bottom right pixel
        {27, 48, CaptionCell::None, CaptionCell::None},           // just right of it: the caption
        {10, 48, CaptionCell::None, CaptionCell::None},           // the caption's own first column
        {210, 48, CaptionCell::Reset, CaptionCell::None},         // right - 60
        {227, 48, CaptionCell::Reset, CaptionCell::None},         // right - 43
        {228, 48, CaptionCell::None, CaptionCell::None},          // the gap between reset and presets
        {230, 48, CaptionCell::Presets, CaptionCell::None},
        {245, 56, CaptionCell::Presets, CaptionCell::None},
        {250, 41, CaptionCell::OnOff, CaptionCell::OnOff},
        {265, 56, CaptionCell::OnOff, CaptionCell::OnOff},
        {266, 48, CaptionCell::None, CaptionCell::None},          // right - 4 is outside
        {255, 40, CaptionCell::None, CaptionCell::None},          // the caption's top row is above the cells
        {255, 57, CaptionCell::None, CaptionCell::None},          // and so is its bottom row
    };
    CaptionButtons noPresets;
    noPresets.presets = false;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(HitCaptionCell(caption, all, r.x, r.y), r.all);
        EXPECT_EQ(HitCaptionCell(caption, noPresets, r.x, r.y), r.withoutPresets);
    }
    CaptionButtons none{false, false, false, false};
    EXPECT_EQ(HitCaptionCell(caption, none, 11, 41), CaptionCell::None);
    EXPECT_EQ(HitCaptionCell(caption, none, 255, 48), CaptionCell::None);
}

TEST(DevelopGroupLayout, CaptionTextStopsBeforeTheButtons) {
    const RECT caption{0, 0, 260, 18};
    struct Row {
        CaptionButtons shown;
        LONG left, right;
    };
    const Row rows[] = {{{true, true, true, true}, 20, 199},
                        {{false, true, true, true}, 4, 199},
                        {{true, false, true, true}, 20, 217},
                        {{true, true, false, false}, 20, 235},
                        {{false, false, false, false}, 4, 253}};
    for (const Row& r : rows) {
        const RECT text = CaptionTextRect(caption, r.shown);
        EXPECT_EQ(text.left, r.left);
        EXPECT_EQ(text.right, r.right);
    }
}

TEST(DevelopGroupLayout, TheColumnIsCentredAndTheWheelStepsByAWholeSlice) {
    EXPECT_EQ(ColumnMargin(200), 30);
    EXPECT_EQ(ColumnMargin(260), 0);
    EXPECT_EQ(ColumnMargin(300), 20);
    EXPECT_EQ(ColumnMargin(301), 20);
    EXPECT_EQ(WheelScroll(120), 360);
    EXPECT_EQ(WheelScroll(480), 360);
    EXPECT_EQ(WheelScroll(-120), -360);
    EXPECT_EQ(WheelScroll(0), -360);
}

TEST(DevelopGroupLayout, TheCurrentGroupAfterLoadingIsTheStoredOneOrTheFirstOpenOne) {
    const std::vector<std::wstring> titles{L"Exposure", L"White Balance", L"Curves"};
    struct Row {
        std::vector<bool> expanded;
        std::wstring stored;
        std::optional<size_t> current;
    };
    const Row rows[] = {
        {{true, true, true}, L"white balance", 1},   // case does not matter
        {{false, false, true}, L"Exposure", 0},      // a collapsed group may be the stored one
        {{false, true, true}, L"Histogram", 1},      // unknown title: the first open group
        {{false, true, true}, L"", 1},
        {{false, false, false}, L"Nothing", std::nullopt},
        {{true, true, true}, L"Exposur", 0},         // no prefix match: the first open group
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::string(r.stored.begin(), r.stored.end()));
        EXPECT_EQ(CurrentGroupAfterLoad(titles, r.expanded, r.stored), r.current);
    }
}

}  // namespace
}  // namespace DevelopGroupLayoutTest_cpp
