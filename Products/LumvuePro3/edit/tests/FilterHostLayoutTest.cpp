// The filter host dialog's layouts, its growing for the tall layout, its scroll arithmetic, the
// step tool tips and its keys, without a window.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Edit/FilterHostLayout.h"

namespace FilterHostLayoutTest_cpp {
namespace {

using namespace filterhost;

namespace {

// Keyed by id, so a test can ask for one window's place without knowing the order of the list. Two
// placements with the same id would collapse into one here, so the number of placements is checked
// on the list itself.
std::map<int, FilterHostPlacement> ById(const std::vector<FilterHostPlacement>& placements) {
    std::map<int, FilterHostPlacement> out;
    for (const FilterHostPlacement& p : placements) out[p.id] = p;
    return out;
}

// The sheet placeholder is left out because it is shown next to the buttons; otherwise each
// expected set would have to name it. Its own flag is checked separately in the edit layout test.
std::set<int> Shown(const std::vector<FilterHostPlacement>& placements) {
    std::set<int> out;
    for (const FilterHostPlacement& p : placements)
        if (p.shown && p.id != kSheetPlaceholder) out.insert(p.id);
    return out;
}

}  // namespace

TEST(FilterHostLayoutTest, EditLayoutShowsTheButtonsItsSwitchesAllow) {
    struct Row {
        const char* name;
        FilterHostSwitches switches;
        std::set<int> shown;
    };
    FilterHostSwitches none;
    // Only the five show switches are turned off and allowCancel keeps its default, so the row
    // proves that the help button hangs on none of these five.
    none.showPreviewToggle = none.showApply = none.showCancel = none.showApplyNoClose = none.showUndoRedo = 0;
    FilterHostSwitches noCancelAllowed;
    // showCancel keeps its default, which the first row proves to be on. Cancel therefore has to
    // disappear through allowCancel alone: both switches must agree before the button is shown.
    noCancelAllowed.allowCancel = 0;
    FilterHostSwitches noUndo;
    noUndo.showUndoRedo = 0;
    const Row rows[] = {
        {"all", {}, {kHelp, kPreviewToggle, kUndo, kRedo, kApplyNoClose, kApply, kCancel}},
        {"none: help stays", none, {kHelp}},
        {"cancel not allowed", noCancelAllowed, {kHelp, kPreviewToggle, kUndo, kRedo, kApplyNoClose, kApply}},
        {"no undo and redo", noUndo, {kHelp, kPreviewToggle, kApplyNoClose, kApply, kCancel}},
    };
    CFilterHostGeometry geometry;
    const FilterHostTemplate t = FilterHostTemplate::Default();
    for (const Row& row : rows) {
        const auto placements = geometry.Layout({340, 560}, false, row.switches);
        // Hidden windows stay in the list with shown set to false, so the count does not depend on
        // the switches: seven edit buttons, five develop buttons and the sheet make 13.
        EXPECT_EQ(placements.size(), 13u) << row.name;
        EXPECT_EQ(Shown(placements), row.shown) << row.name;
        auto by = ById(placements);
        // The edit layout keeps the template's places; the sheet takes the placeholder's.
        for (int id : kEditButtons) EXPECT_EQ(by[id].rect, t.Button(id)) << row.name << " " << id;
        EXPECT_EQ(by[kSheetPlaceholder].rect, t.sheet) << row.name;
        EXPECT_TRUE(by[kSheetPlaceholder].shown);
    }
}

TEST(FilterHostLayoutTest, DevelopLayoutRowsTheFiveButtonsCentredAtTheBottom) {
    CFilterHostGeometry geometry;
    const FilterHostTemplate t = FilterHostTemplate::Default();
    struct Row {
        SIZE client;
    };
    // The odd width 251 brings the rounding of the centring into play: its half is 125 after
    // truncation.
    for (const Row row : {Row{{340, 560}}, Row{{500, 700}}, Row{{251, 300}}}) {
        const auto placements = geometry.Layout(row.client, true, {});
        EXPECT_EQ(Shown(placements), (std::set<int>{kDevelopApply, kDevelopMenu, kDevelopCancel, kDevelopA, kDevelopB}));
        auto by = ById(placements);
        const LONG left = t.sheet.left, top = t.sheet.top, h = 28;
        // The template's sheet origin doubles as the margin: the row of buttons ends top pixels
        // above the lower edge of the client area.
        const LONG y = row.client.cy - h - top;
        for (int id : kDevelopButtons) {
            EXPECT_EQ(by[id].rect.top, y) << id;
            EXPECT_EQ(by[id].rect.bottom - by[id].rect.top, h) << id;
        }
        EXPECT_EQ(by[kDevelopMenu].rect.left, left);
        // Cancel keeps the same distance from the right edge as the menu button has from the left
        // one.
        EXPECT_EQ(by[kDevelopCancel].rect.right, row.client.cx - left);
        // B, apply, A without gaps, centred on the middle.
        EXPECT_EQ(by[kDevelopB].rect.right, by[kDevelopApply].rect.left);
        EXPECT_EQ(by[kDevelopApply].rect.right, by[kDevelopA].rect.left);
        const LONG middle = (by[kDevelopB].rect.left + by[kDevelopA].rect.right) / 2;
        // Both halvings truncate, and a group of whole-pixel buttons cannot always sit exactly in
        // the middle, so one pixel of difference is allowed.
        EXPECT_LE(std::abs(middle - row.client.cx / 2), 1);
        // The sheet runs to the right edge without a margin. With its bottom at cy - 28 - 3 * top
        // and the buttons starting at cy - 28 - top, a gap of 2 * top remains between them.
        EXPECT_EQ(by[kSheetPlaceholder].rect, (RECT{left, top, row.client.cx, row.client.cy - h - 3 * top}));
    }
}

// FollowTallLayout returns the change of height, not the height: 90 when the tall layout comes on,
// -90 when it goes off and 0 when the state is repeated. A caller can add the result to its window
// each time without growing it twice.
TEST(FilterHostLayoutTest, TallLayoutGrowsAndShrinksByNinetyPixelsOnce) {
    CFilterHostGeometry geometry;
    const FilterHostTemplate t = FilterHostTemplate::Default();
    const LONG design = t.client.bottom;
    struct Step {
        bool tall;
        int grown;
        int extra;
    };
    // off -> on -> on -> off -> off
    const Step steps[] = {{false, 0, 0}, {true, 90, 90}, {true, 0, 90}, {false, -90, 0}, {false, 0, 0}};
    // All steps use one geometry, so each row starts from the state the row before left. The third
    // step returns 0 while ExtraHeight stays at 90.
    for (const Step& step : steps) {
        EXPECT_EQ(geometry.FollowTallLayout(step.tall), step.grown);
        EXPECT_EQ(geometry.ExtraHeight(), step.extra);
        EXPECT_EQ(geometry.DesignHeight(), design + step.extra);
        // The sheet is stretched, with its bottom edge moving down by the extra height, while the
        // edit buttons below are shifted by the same amount.
        EXPECT_EQ(geometry.Current().sheet.bottom, t.sheet.bottom + step.extra);
        for (int id : kEditButtons) EXPECT_EQ(geometry.Current().Button(id).top, t.Button(id).top + step.extra) << id;
        // The develop buttons have computed places; the template's stay.
        for (int id : kDevelopButtons) EXPECT_EQ(geometry.Current().Button(id), t.Button(id)) << id;
    }
}

TEST(FilterHostLayoutTest, ScrollRangeStepsAndCodesInFourPixelUnits) {
    struct Row {
        int client;
        // The range is clamped at zero but the page step is not: a client of 700 against a design
        // of 600 gives -100 / 4 = -25 for the page and 0 for the range.
        int range, page;
        // position after: line down, page down, line up, thumb track to 7, top, bottom, page up
        int positions[7];
    };
    const Row rows[] = {
        {600, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {500, 25, 25, {1, 25, 24, 7, 0, 25, 0}},
        {403, 49, 49, {1, 49, 48, 7, 0, 49, 0}},  // 197 / 4 truncated
        {700, 0, -25, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        FilterHostTemplate t = FilterHostTemplate::Default();
        // A fixed design height makes the expected numbers easy to work out: 600 - 500 = 100
        // pixels are out of sight, which is 25 units of four pixels.
        t.client.bottom = 600;
        CFilterHostGeometry geometry(t);
        geometry.SetClientHeight(row.client);
        EXPECT_EQ(geometry.Range(), row.range) << row.client;
        EXPECT_EQ(geometry.PageStep(), row.page) << row.client;
        const std::pair<int, int> codes[] = {{kLineDown, 0}, {kPageDown, 0}, {kLineUp, 0}, {kThumbTrack, 7},
                                             {kTop, 0},      {kBottom, 0},   {kPageUp, 0}};
        int previous = 0;
        // The codes run one after another on the same geometry. With a client of 500, line down
        // gives 1, page down asks for 26 and is held at 25, line up gives 24, the thumb goes to 7,
        // then top 0, bottom 25 and page up 0.
        for (size_t i = 0; i < std::size(codes); ++i) {
            const int moved = geometry.Scroll(codes[i].first, codes[i].second);
            EXPECT_EQ(geometry.Position(), row.positions[i]) << row.client << " code " << codes[i].first;
            // Scroll returns the units really moved after clamping, so the page down from 1 to 25
            // returns 24 and not the page step of 25.
            EXPECT_EQ(moved, row.positions[i] - previous);
            previous = geometry.Position();
        }
        // A thumb past the range and an unknown code stay inside.
        geometry.Scroll(kThumbTrack, 1000);
        EXPECT_EQ(geometry.Position(), row.range);
        // The final thumb position is not acted on: the position stays where the tracking left it,
        // although 3 lies inside the range of the scrollable rows.
        EXPECT_EQ(geometry.Scroll(kThumbPosition, 3), 0);
    }
}

TEST(FilterHostLayoutTest, ScrolledLayoutMovesEveryWindowUpAndGrowingResetsIt) {
    FilterHostTemplate t = FilterHostTemplate::Default();
    CFilterHostGeometry geometry(t);
    geometry.SetClientHeight(400);
    geometry.Scroll(kThumbTrack, 10);
    ASSERT_EQ(geometry.Position(), 10);
    auto by = ById(geometry.Layout({340, 400}, false, {}));
    // Positions count units while rectangles count pixels, so position 10 lifts each window by 10
    // * 4 = 40 pixels. The untouched template t supplies the places before scrolling.
    EXPECT_EQ(by[kApply].rect.top, t.Button(kApply).top - 40);
    EXPECT_EQ(by[kSheetPlaceholder].rect.top, t.sheet.top - 40);
    // Growing back (a taller window, the tall layout) starts at the top again.
    geometry.SetClientHeight(300);
    geometry.Scroll(kBottom);
    // The tall layout makes the range longer, so the old position would still be valid; it is
    // reset to the top all the same.
    geometry.FollowTallLayout(true);
    EXPECT_EQ(geometry.Position(), 0);
    geometry.SetClientHeight(400);
    geometry.Scroll(kBottom);
    // 900 exceeds even the design height with its extra 90 pixels, so nothing is left to scroll
    // and the position must not survive from the smaller window.
    geometry.SetClientHeight(900);
    EXPECT_EQ(geometry.Position(), 0);
    EXPECT_EQ(geometry.Range(), 0);
}

TEST(FilterHostLayoutTest, StepTooltipsAreCutToTheBuffer) {
    EXPECT_EQ(StepTooltip(L"Undo ", L"Brightness"), L"Undo Brightness");
    // A null step name is allowed and leaves the prefix alone.
    EXPECT_EQ(StepTooltip(L"Undo ", nullptr), L"Undo ");
    const std::wstring longStep(120, L'x');
    const std::wstring cut = StepTooltip(L"Redo ", longStep.c_str());
    // The limit counts prefix and step together: of 5 + 120 characters 79 remain, so the cut takes
    // the end of the step and the prefix stays whole.
    EXPECT_EQ(cut.size(), 79u);
    EXPECT_EQ(cut.substr(0, 5), L"Redo ");
    // Exactly 79 characters is the longest text that passes uncut.
    EXPECT_EQ(StepTooltip(std::wstring(79, L'a'), L"").size(), 79u);
}

TEST(FilterHostLayoutTest, HostKeysAreEOnceTheZoomKeysAndUndoRedo) {
    using A = PageKeyAction;
    // An empty route means that the dialog leaves the key alone; the true in the other routes
    // claims it, even when the action is Swallow and nothing is to be done.
    struct Row {
        PageKeyEvent event;
        bool host;
        PageKeyRoute route;
    };
    // The third member marks a key repeat and the fourth the Ctrl key. The repeat must be told
    // from the first press, because a held E would otherwise start its action again and again.
    const PageKeyEvent eDown{PageKeyEvent::Down, pagekey::kE}, eRepeat{PageKeyEvent::Down, pagekey::kE, true},
        eUp{PageKeyEvent::Up, pagekey::kE};
    // The Ctrl state decides in both directions: E with Ctrl is not taken, and Z without Ctrl is
    // not taken either. Releases are routed for E alone among the keys listed.
    const Row rows[] = {
        {eDown, true, {A::EDown, true}},
        {eRepeat, true, {A::Swallow, true}},
        {eUp, true, {A::EUp, true}},
        {eDown, false, {}},
        {{PageKeyEvent::Down, pagekey::kE, false, true}, true, {}},  // Ctrl+E
        {{PageKeyEvent::Down, pagekey::kAdd}, true, {A::Plus, true}},
        {{PageKeyEvent::Down, pagekey::kPlusEquals}, true, {A::Plus, true}},
        {{PageKeyEvent::Down, pagekey::kSubtract}, true, {A::Minus, true}},
        {{PageKeyEvent::Down, pagekey::kMultiply}, true, {A::Multiply, true}},
        {{PageKeyEvent::Down, pagekey::kDivide}, true, {A::Divide, true}},
        {{PageKeyEvent::Down, pagekey::kZ, false, true}, true, {A::Undo, true}},
        {{PageKeyEvent::Down, pagekey::kY, false, true}, true, {A::Redo, true}},
        {{PageKeyEvent::Down, pagekey::kZ}, true, {}},
        {{PageKeyEvent::Up, pagekey::kZ}, true, {}},
        {{PageKeyEvent::Up, pagekey::kNumpad5}, true, {}},
        {{PageKeyEvent::Down, pagekey::kSpace}, true, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RouteHostKey(row.event, row.host, 1, 1), row.route) << row.event.key << " " << row.event.kind;
    // Nothing to undo: Ctrl+Z is still the dialog's, and does nothing.
    EXPECT_EQ(RouteHostKey({PageKeyEvent::Down, pagekey::kZ, false, true}, true, 0, 0), (PageKeyRoute{A::Swallow, true}));
    // In a text field E, + and - are typed; Ctrl+Z stays the dialog's.
    for (const int key : {pagekey::kE, pagekey::kAdd, pagekey::kSubtract})
        EXPECT_EQ(RouteHostKey({PageKeyEvent::Down, key}, true, 1, 1, true), PageKeyRoute{}) << key;
    EXPECT_EQ(RouteHostKey({PageKeyEvent::Down, pagekey::kZ, false, true}, true, 1, 1, true), (PageKeyRoute{A::Undo, true}));
}

}  // namespace
}  // namespace FilterHostLayoutTest_cpp
