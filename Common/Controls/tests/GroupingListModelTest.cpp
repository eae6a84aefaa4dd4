// The grouping list's layout, selection, keyboard, deletion and scrolling rules over rows made
// here, with and without groups.
#include "Controls/grouping/GroupingListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace GroupingListModelTest_cpp {
namespace {
namespace {

// Records what the list tells its window.
class Recorder : public CGroupingListModel {
public:
    void Notify(int message, intptr_t w, intptr_t l, bool post) override {
        if (message == WM_GL_SELCHANGED) lastSel = {int(w), int(l)};
        if (message == WM_GL_BEGINDRAG) ++drags;
        (void)post;
    }
    void InvalidateList() override { ++repaints; }
    // Whether the group's first item had a place when each frame sequence began.
    void AnimateGroup(int row, bool expanding) override {
        animations.push_back({expanding, Row(row + 1).laidOut == 1});
    }
    std::vector<std::pair<bool, bool>> animations;
    std::pair<int, int> lastSel{-2, -2};
    int drags = 0;
    int repaints = 0;
};

// Flat rows; `index` doubles as the item's identity.
std::vector<Item_Tag> Flat(int n) {
    std::vector<Item_Tag> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[size_t(i)].index = i;
    return rows;
}

// Groups of the given sizes, headers first; item `index` is unique across groups.
std::vector<Item_Tag> Grouped(std::initializer_list<int> sizes) {
    std::vector<Item_Tag> rows;
    int ordinal = 0, id = 0;
    for (int size : sizes) {
        const int header = int(rows.size());
        Item_Tag h;
        h.type = 2;
        h.index = -1;
        h.group = 100 + ordinal;
        h.groupOrdinal = ordinal++;
        h.itemCount = size;
        rows.push_back(h);
        for (int k = 0; k < size; ++k) {
            Item_Tag t;
            t.group = header;
            t.index = id++;
            rows.push_back(t);
        }
    }
    return rows;
}

void Fill(CGroupingListModel& m, std::vector<Item_Tag> rows, bool grouping, int cx, int cy) {
    m.SetScrollBarWidth(16);
    m.OnSize(cx, cy);
    m.SetRows(std::move(rows), grouping);
}

std::vector<int> SelectedIds(const CGroupingListModel& m) {
    std::vector<int> ids;
    for (int row : m.SelectedRows()) ids.push_back(m.Row(row).index);
    return ids;
}

// The centre of a row in client coordinates.
POINT Centre(const CGroupingListModel& m, int row) {
    RECT r;
    m.GetRowRect(row, &r, true);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(CGroupingListModel& m, POINT pt, bool ctrl = false, bool shift = false) {
    m.LButtonDown(pt, ctrl, shift);
    m.LButtonUp(pt);
}

}  // namespace

TEST(GroupingListLayout, ContentAsHighAsClientShowsBarWithFullPage) {
    Recorder m;
    // 316 wide gives four 75-pixel cells with or without the bar: two lines of 75.
    Fill(m, Flat(8), false, 316, 150);
    EXPECT_EQ(m.ContentHeight(), 150);
    EXPECT_TRUE(m.VScroll().visible);
    EXPECT_EQ(m.VScroll().max, 150);
    EXPECT_EQ(m.VScroll().page, 150);
    EXPECT_EQ(m.VScroll().Limit(), 0);
}

TEST(GroupingListLayout, ModeRules) {
    Recorder m;
    Fill(m, Flat(6), false, 100, 10);
    m.SetViewMode(2);
    EXPECT_EQ(m.LinesPerColumn(), 1);  // below 18 pixels: still one row per column
    EXPECT_EQ(m.Row(1).top, 0);
    EXPECT_GT(m.Row(1).left, m.Row(0).left);
    EXPECT_EQ(m.GetCellSize(2).cx, 110 + 18);  // the widest label is at least 110

    m.SetViewMode(6);
    EXPECT_EQ(m.GetCellSize(6).cx, 150);  // never narrower than 150
    EXPECT_EQ(m.Row(0).right - m.Row(0).left, 150);

    for (int mode = 0; mode <= 6; ++mode) {
        m.SetViewMode(mode);
        const bool header = mode == 1 || mode == 4;
        EXPECT_EQ(m.IsHeaderShown(), header) << mode;
        if (mode != 2 && mode != 5) {
            EXPECT_EQ(m.Row(0).top, header ? 20 : 0) << mode;
        }
    }
    EXPECT_EQ(m.SetViewMode(7), -1);
}

TEST(GroupingListLayout, SpacingBounds) {
    Recorder m;
    for (auto [value, expected] : {std::pair{0, 10}, {19, 10}, {1, 1}, {18, 18}}) {
        m.SetSpacing(value);
        EXPECT_EQ(m.GetSpacing(), expected) << value;
    }
}

TEST(GroupingListLayout, NoBarFlipFlop) {
    // Around widths where the bar decides whether three or four cells fit, a second size event
    // changes nothing and the layout agrees with the bar it shows.
    for (int cx = 290; cx <= 320; ++cx) {
        for (int cy : {140, 150, 160, 225, 226}) {
            Recorder m;
            Fill(m, Flat(8), false, cx, cy);
            const int n = m.CellsPerLine();
            const bool bar = m.VScroll().visible;
            m.OnSize(cx, cy);
            EXPECT_EQ(m.CellsPerLine(), n) << cx << "x" << cy;
            EXPECT_EQ(m.VScroll().visible, bar) << cx << "x" << cy;
            EXPECT_EQ(bar, m.ContentHeight() >= cy) << cx << "x" << cy;
            EXPECT_EQ(n, std::max(1, (cx - (bar ? 16 : 0)) / 75)) << cx << "x" << cy;
        }
    }
}

TEST(GroupingListLayout, GroupsAndLargeLists) {
    Recorder m;
    Fill(m, Grouped({3, 5}), true, 316, 400);
    EXPECT_EQ(m.Row(0).bottom, 30);
    EXPECT_EQ(m.Row(1).top, 30);
    EXPECT_EQ(m.Row(4).top, 30 + 75 + 0);  // the second header follows the first group's line
    EXPECT_EQ(m.Row(4).type, 2);
    EXPECT_EQ(m.ContentHeight(), 30 + 75 + 30 + 150);

    Recorder big;
    Fill(big, Flat(100000), false, 1280, 1024);
    EXPECT_EQ(big.CellsPerLine(), (1280 - 16) / 75);
    EXPECT_EQ(big.FirstVisibleRow(), 0);
    EXPECT_EQ(big.LastVisibleRow(), 16 * 14 - 1);  // 14 lines reach into 1024 pixels
}

TEST(GroupingListSelection, CtrlClickReports) {
    Recorder m;
    Fill(m, Flat(8), false, 316, 300);
    Click(m, Centre(m, 2), true);
    EXPECT_EQ(m.lastSel, std::pair(-1, 1));
    EXPECT_TRUE(m.IsRowSelected(2));
    Click(m, Centre(m, 2), true);
    EXPECT_EQ(m.lastSel, std::pair(2, 0));
    EXPECT_FALSE(m.IsRowSelected(2));
}

TEST(GroupingListSelection, PressKeepsMultiSelectionUntilRelease) {
    Recorder m;
    Fill(m, Flat(8), false, 316, 300);
    Click(m, Centre(m, 1));
    Click(m, Centre(m, 3), false, true);
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{1, 2, 3}));
    m.LButtonDown(Centre(m, 2), false, false);
    EXPECT_EQ(m.GetSelectedCount(), 3);
    EXPECT_EQ(m.GetFocusedRow(), 2);
    m.LButtonUp(Centre(m, 2));
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{2}));
}

TEST(GroupingListSelection, ShiftClickKeepsFocus) {
    Recorder m;
    Fill(m, Flat(8), false, 316, 300);
    Click(m, Centre(m, 5));
    Click(m, Centre(m, 2), false, true);
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(m.GetFocusedRow(), 5);
}

TEST(GroupingListSelection, BandRules) {
    Recorder m;
    Fill(m, Flat(6), false, 316, 300);  // two lines; the second has two cells and free space
    Click(m, Centre(m, 0));
    // A band under 3 pixels in both directions changes nothing.
    m.LButtonDown({200, 100}, false, false);
    m.MouseMove({202, 102});
    EXPECT_TRUE(m.IsBandActive());
    EXPECT_FALSE(m.IsBandVisible());
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{0}));
    // Released there, it was a click on empty space: the selection goes.
    m.LButtonUp({202, 102});
    EXPECT_EQ(m.GetSelectedCount(), 0);

    // A plain band from free space up over rows 2 and 3.
    m.LButtonDown({300, 100}, false, false);
    m.MouseMove({180, 40});
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{2, 3}));
    m.LButtonUp({180, 40});
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{2, 3}));

    // With Ctrl, remembered items under the band are deselected while it covers them.
    m.LButtonDown({300, 80}, true, false);
    m.MouseMove({100, 40});
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{1}));
    m.MouseMove({280, 140});
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{2, 3}));
    m.LButtonUp({280, 140});
}

TEST(GroupingListSelection, DragNeedsMoreThanFivePixels) {
    Recorder m;
    Fill(m, Flat(8), false, 316, 300);
    const POINT p = Centre(m, 1);
    m.LButtonDown(p, false, false);
    for (POINT q : {POINT{p.x + 5, p.y}, POINT{p.x - 5, p.y + 5}, POINT{p.x, p.y - 5}}) m.MouseMove(q);
    EXPECT_EQ(m.drags, 0);
    m.MouseMove({p.x + 6, p.y});
    EXPECT_EQ(m.drags, 1);
}

// The popup menu a right press opens takes the release: the next move, with no button held, drags
// nothing (it dragged the picture under the menu, and the drag held the pointer and the keys).
TEST(GroupingListSelection, AMoveWithoutAButtonAfterAPressWhoseReleaseWentElsewhereDragsNothing) {
    Recorder m;
    Fill(m, Flat(8), false, 316, 300);
    const POINT p = Centre(m, 1);
    for (bool right : {true, false}) {
        if (right) m.RButtonDown(p, false, false);
        else m.LButtonDown(p, false, false);
        m.MouseMove({p.x + 40, p.y + 40}, false);
        m.MouseMove({p.x + 80, p.y + 80}, true);
        EXPECT_EQ(m.drags, 0) << (right ? "right" : "left");
    }
    m.RButtonDown(p, false, false);
    m.MouseMove({p.x + 40, p.y}, true);
    EXPECT_EQ(m.drags, 1) << "a move with the button held still drags";
}

TEST(GroupingListKeys, EdgesKeepFocus) {
    Recorder m;
    Fill(m, Flat(6), false, 316, 300);
    m.SetFocusedRow(5);
    m.KeyDown(GL_KEY_DOWN, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 5);
    m.SetFocusedRow(2);
    m.KeyDown(GL_KEY_UP, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 2);
    m.SetAnchorRow(2);
    m.KeyDown(GL_KEY_DOWN, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 5);  // the line's last cell when none starts at the anchor's x
    m.KeyDown(GL_KEY_UP, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 2);  // back to the column it came from

    Recorder g;
    Fill(g, Grouped({2, 2}), true, 316, 300);
    g.SetAllGroupsExpanded(false);
    g.SetFocusedRow(3);
    g.KeyDown(GL_KEY_HOME, false, false);
    EXPECT_EQ(g.GetFocusedRow(), 3);
}

TEST(GroupingListKeys, LeftAndRightOnHeaders) {
    Recorder m;
    Fill(m, Grouped({2, 2}), true, 316, 300);
    m.SetFocusedRow(0);
    m.KeyDown(GL_KEY_LEFT, false, false);
    EXPECT_EQ(m.Row(0).expanded, 0);
    EXPECT_EQ(m.Row(1).laidOut, 0);
    EXPECT_EQ(m.Row(3).top, 30);
    m.KeyDown(GL_KEY_LEFT, false, false);
    EXPECT_EQ(m.Row(0).expanded, 0);
    m.KeyDown(GL_KEY_RIGHT, false, false);
    EXPECT_EQ(m.Row(0).expanded, 1);
    EXPECT_EQ(m.Row(3).top, 30 + 75);
    EXPECT_EQ(m.GetFocusedRow(), 0);
}

TEST(GroupingListSelection, InversionFlipsEveryItemAndRecountsTheHeaders) {
    Recorder m;
    Fill(m, Grouped({2, 3}), true, 316, 300);  // rows: header 0, items 1-2, header 3, items 4-6
    m.SelectRow(1, false, false);
    m.SelectRow(4, false, false);
    m.SelectRow(5, false, false);
    const int repaints = m.repaints;
    m.InvertSelection();
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{1, 4}));
    EXPECT_EQ(m.Row(0).selectedCount, 1);
    EXPECT_EQ(m.Row(3).selectedCount, 1);
    EXPECT_EQ(m.repaints, repaints + 1);  // one repaint of the whole list
    // A second inversion gives the first selection back, and deselecting keeps the counts right.
    m.InvertSelection();
    EXPECT_EQ(SelectedIds(m), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m.Row(3).selectedCount, 2);
    m.DeselectRow(5);
    EXPECT_EQ(m.Row(3).selectedCount, 1);
    EXPECT_FALSE(m.IsRowSelected(5));
}

TEST(GroupingListDeletion, GroupsAndEverything) {
    Recorder m;
    Fill(m, Grouped({2, 3, 1}), true, 316, 300);
    m.SelectRow(1, false, false);
    m.SelectRow(2, false, false);
    m.SelectRow(8, false, false);
    m.DeleteSelectedRows();
    // The first and last groups are gone with their items; the middle one is all that remains.
    ASSERT_EQ(m.RowCount(), 4);
    EXPECT_EQ(m.GroupCount(), 1);
    EXPECT_EQ(m.ItemCount(), 3);
    EXPECT_EQ(m.Row(0).type, 2);
    EXPECT_EQ(m.Row(0).groupOrdinal, 0);
    EXPECT_EQ(m.Row(0).itemCount, 3);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(m.Row(i).group, 0);
    EXPECT_EQ(m.GetSelectedCount(), 0);

    for (int i = 1; i < 4; ++i) m.SelectRow(i, false, false);
    m.DeleteSelectedRows();
    EXPECT_EQ(m.RowCount(), 0);
    EXPECT_EQ(m.GetFocusedRow(), -1);
}

TEST(GroupingListDeletion, InsertBeforeSelectionKeepsItems) {
    Recorder flat;
    Fill(flat, Flat(5), false, 316, 300);
    flat.SelectRow(2, false, false);
    flat.SelectRow(4, false, false);
    flat.SetFocusedRow(4);
    Item_Tag added;
    added.index = 99;
    flat.InsertRow(1, added);
    EXPECT_EQ(SelectedIds(flat), (std::vector<int>{2, 4}));
    EXPECT_EQ(flat.Row(flat.GetFocusedRow()).index, 4);
    for (int i = 0; i < flat.RowCount(); ++i) EXPECT_EQ(flat.IsRowSelected(i), flat.SelectedRows().count(i) > 0);

    Recorder g;
    Fill(g, Grouped({2, 2}), true, 316, 300);
    g.SelectRow(5, false, false);  // the second group's second item (id 3)
    Item_Tag item;
    item.group = 0;
    item.index = 99;
    g.InsertRow(1, item);
    EXPECT_EQ(SelectedIds(g), (std::vector<int>{3}));
    EXPECT_EQ(g.Row(0).itemCount, 3);
    EXPECT_EQ(g.Row(4).type, 2);
    EXPECT_EQ(g.Row(6).group, 4);
    EXPECT_EQ(g.Row(4).selectedCount, 1);
    // Rows outside the array are answered with the failure value.
    RECT r;
    EXPECT_FALSE(g.GetRowRect(-1, &r, false));
    EXPECT_FALSE(g.GetRowRect(g.RowCount(), &r, false));
    g.SelectRow(100, true, true);
    g.DeselectRow(-3);
    g.ScrollRowToTop(1000, true, true);
    EXPECT_FALSE(g.EnsureRowVisible(-1, false));
    EXPECT_EQ(g.GetSelectedCount(), 1);
}

// The column-flow modes scroll sideways. Mode 2 at 300 x 90: five rows of 18 per column, columns
// 128 apart (widest label 110 + 18), labels 35 wide; 38 rows make eight columns.
TEST(GroupingListColumnModes, KeysPagesAndSidewaysScrolling) {
    Recorder m;
    Fill(m, Flat(38), false, 300, 90);
    m.SetViewMode(2);
    ASSERT_EQ(m.LinesPerColumn(), 5);
    EXPECT_EQ(m.Row(7).left, 128);
    EXPECT_EQ(m.Row(7).top, 36);
    EXPECT_EQ(m.HScroll().Limit(), 8 * 128 + 300 % 128 - 300);  // the range adds the client's remainder
    EXPECT_FALSE(m.VScroll().visible);

    struct Key {
        int focused;
        GroupingKey key;
        int expected;
        int hpos;  // after the move, from position 0
    };
    const Key keys[] = {
        {7, GL_KEY_LEFT, 2, 0},     // one column back
        {3, GL_KEY_LEFT, 3, 0},     // none before the first column
        {7, GL_KEY_RIGHT, 12, 128}, // reaching the right edge steps one whole column on
        {34, GL_KEY_RIGHT, 37, 768},  // past the end: the last row, scrolled to the end
        {35, GL_KEY_RIGHT, 35, 0},  // the last row in the same column keeps the focus
        {4, GL_KEY_DOWN, 5, 0},     // next row, into the next column
        {5, GL_KEY_UP, 4, 0},
        {0, GL_KEY_UP, 0, 0},
    };
    for (const Key& k : keys) {
        m.ScrollRowToLeft(0);
        m.SetFocusedRow(k.focused);
        m.KeyDown(k.key, false, false);
        EXPECT_EQ(m.GetFocusedRow(), k.expected) << k.focused << " key " << k.key;
        if (k.expected != k.focused) {
            EXPECT_EQ(m.HScroll().pos, k.hpos) << k.focused << " key " << k.key;
        }
    }

    // Pages are whole views of columns (ceil(300 / 128) = 3, so 15 rows); past either end, the row
    // at the same height in the last or first column.
    struct Page {
        int row;
        bool down;
        int expected;
    };
    for (const Page& p : {Page{2, true, 17}, Page{30, true, 35}, Page{7, false, 2}, Page{20, false, 5}}) {
        EXPECT_EQ(m.PageMove(p.row, p.down), p.expected) << p.row;
        EXPECT_EQ(m.HScroll().pos, std::min(m.Row(p.expected).left, m.HScroll().Limit())) << p.row;
    }

    // Making a row visible moves sideways only, and only as far as needed.
    m.ScrollRowToLeft(0);
    EXPECT_TRUE(m.IsRowFullyVisible(5));
    EXPECT_FALSE(m.IsRowFullyVisible(10));  // 256..309 passes 300
    EXPECT_TRUE(m.EnsureRowVisible(30, false));
    EXPECT_EQ(m.HScroll().pos, 768 + 53 - 300);
    EXPECT_EQ(m.VScroll().pos, 0);
    EXPECT_TRUE(m.EnsureRowVisible(0, false));
    EXPECT_EQ(m.HScroll().pos, 0);
    EXPECT_FALSE(m.EnsureRowVisible(1, false));

    // The bar's line steps move by a column.
    m.OnHScroll(GL_LINEUP);
    EXPECT_EQ(m.HScroll().pos, 0);
    m.OnHScroll(GL_LINEDOWN);
    EXPECT_EQ(m.HScroll().pos, 128);
    EXPECT_EQ(m.FirstVisibleRow(), 5);
    m.OnHScroll(GL_LINEUP);
    EXPECT_EQ(m.HScroll().pos, 0);

    // A band dragged past the right edge scrolls sideways and decides rows by their left and right.
    m.ScrollRowToLeft(0);
    m.LButtonDown({100, 5}, false, false);  // between the first column's labels and the second
    m.MouseMove({320, 60});
    EXPECT_EQ(m.AutoScrollStep(), 20);
    m.AutoScrollTick();
    EXPECT_EQ(m.HScroll().pos, 20);
    EXPECT_EQ(m.VScroll().pos, 0);
    EXPECT_EQ(m.SelectedRows(), (std::set<int>{5, 6, 7, 8, 10, 11, 12, 13}));
    m.LButtonUp({320, 60});
    EXPECT_FALSE(m.IsBandActive());

    // Mode 5 is one line of 75-pixel cells: a column is one row.
    m.SetViewMode(5);
    EXPECT_EQ(m.LinesPerColumn(), 1);
    EXPECT_EQ(m.Row(3).left, 225);
    EXPECT_EQ(m.Row(3).top, 0);
    m.ScrollRowToLeft(0);
    m.SetFocusedRow(3);
    m.KeyDown(GL_KEY_RIGHT, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 4);
    EXPECT_EQ(m.HScroll().pos, 75);
    m.SetFocusedRow(0);
    m.ScrollRowToLeft(0);
    m.KeyDown(GL_KEY_LEFT, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 0);
    EXPECT_EQ(m.PageMove(0, true), 4);  // ceil(300 / 75) = 4 cells
}

TEST(GroupingListScrolling, SmoothSteps) {
    // Up to 7 pixels: one jump, still repainted.
    EXPECT_EQ(CGroupingListModel::SmoothScrollSteps(0, 7), (std::vector<int>{7}));
    EXPECT_EQ(CGroupingListModel::SmoothScrollSteps(0, 500), (std::vector<int>{19, 67, 224, 250, 276, 433, 482, 500}));
    EXPECT_EQ(CGroupingListModel::SmoothScrollSteps(500, 0),
              (std::vector<int>{481, 433, 276, 250, 224, 67, 18, 0}));

    Recorder m;
    Fill(m, Flat(40), false, 316, 300);
    m.repaints = 0;
    m.SmoothScrollTo(5);
    EXPECT_EQ(m.VScroll().pos, 5);
    EXPECT_EQ(m.repaints, 1);
}

TEST(GroupingListScrolling, PagesAndGroups) {
    Recorder m;
    Fill(m, Flat(40), false, 316, 300);
    m.SetFocusedRow(0);
    EXPECT_EQ(m.PageMove(0, false), -1);  // no item above the view
    m.KeyDown(GL_KEY_PRIOR, false, false);
    EXPECT_EQ(m.GetFocusedRow(), 0);
    m.KeyDown(GL_KEY_NEXT, false, false);
    EXPECT_GT(m.GetFocusedRow(), 0);
    EXPECT_TRUE(m.IsRowFullyVisible(m.GetFocusedRow()));

    Recorder one;
    Fill(one, Grouped({20}), true, 316, 300);
    EXPECT_TRUE(one.VScroll().visible);
    one.ToggleGroup(0);
    EXPECT_EQ(one.Row(0).laidOut, 1);
    for (int i = 1; i < one.RowCount(); ++i) EXPECT_EQ(one.Row(i).laidOut, 0);
    EXPECT_FALSE(one.VScroll().visible);

    Recorder g;
    Fill(g, Grouped({8, 8, 8}), true, 316, 200);
    g.m_bAnimate = false;
    g.PreviousGroup();  // at row 0: nothing
    EXPECT_EQ(g.VScroll().pos, 0);
    g.NextGroup();
    EXPECT_EQ(g.FirstVisibleRow(), 9);
    EXPECT_EQ(g.VScroll().pos, g.Row(9).top);
    g.m_bAnimate = true;
    g.PreviousGroup();
    EXPECT_EQ(g.VScroll().pos, 0);
    EXPECT_EQ(g.FirstVisibleRow(), 0);
}

TEST(GroupingListScrolling, WheelAndNavigationState) {
    Recorder m;
    Fill(m, Flat(40), false, 316, 300);
    m.SetColumnsWidth(300);
    m.SetViewMode(1);
    m.SetCellSize({75, 75});  // ignored in the details mode
    m.SetThumbnailSize(75, 75);
    m.ApplyColumnWidths();
    m.SetViewMode(0);
    m.SetViewMode(1);
    ASSERT_TRUE(m.VScroll().visible);
    m.OnMouseWheel(-120, true, 3);
    EXPECT_EQ(m.VScroll().pos, 0);  // Shift is ignored
    m.OnMouseWheel(-120, false, 3);
    EXPECT_EQ(m.VScroll().pos, 3 * 18);

    Recorder g;
    Fill(g, Grouped({2, 20}), true, 316, 200);
    EXPECT_EQ(g.TocFirstGroup(), 0);
    EXPECT_EQ(g.TocFirstState(), 4);
    EXPECT_EQ(g.TocLastGroup(), 1);
    EXPECT_EQ(g.TocLastState(), 1);
    EXPECT_FALSE(g.IsLastGroupInView() && g.TocLastState() == 4);
}

TEST(GroupingListScrolling, GroupAnimation) {
    const auto offsets = CGroupingListModel::AnimationOffsets(200, true);
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_LE(offsets.back(), 200);
    int widest = 0, widestAt = 0;
    for (size_t i = 1; i < offsets.size(); ++i) {
        const int step = offsets[i] - offsets[i - 1];
        EXPECT_GE(step, 1);
        if (step > widest) widest = step, widestAt = offsets[i];
    }
    EXPECT_GT(widest, 1);
    EXPECT_LE(widestAt * 4, 200 * 3 + 4 * widest);  // fastest around three quarters of the way
    const auto closing = CGroupingListModel::AnimationOffsets(200, false);
    EXPECT_EQ(closing.front(), 200);

    // Collapsing plays while the items still have their places; expanding after they got them.
    Recorder m;
    Fill(m, Grouped({6, 6}), true, 316, 200);
    EXPECT_EQ(m.GroupAnimationDistance(0), 150);
    m.ToggleGroup(0);
    m.ToggleGroup(0);
    EXPECT_EQ(m.animations, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
    m.m_bAnimate = false;
    m.ToggleGroup(0);
    EXPECT_EQ(m.animations.size(), 2u);
}

// Collapsing a group near the end of a scrolled view: the rows below cannot fill what its items
// leave, so the rows above come down by what the scroll position loses and the rows below rise by
// the rest. Groups of 20, 6 and 1 at 316 x 200: headers at 0, 405 and 585, content 690 high.
TEST(GroupingListScrolling, TwoBandCollapse) {
    Recorder m;
    Fill(m, Grouped({20, 6, 1}), true, 316, 200);
    ASSERT_EQ(m.ContentHeight(), 690);
    ASSERT_EQ(m.Row(21).top, 405);
    struct Case {
        int pos, above, below, belowStart;
    };
    for (const Case& c : {Case{400, 60, 90, 185}, Case{490, 150, 0, 95}, Case{340, 0, 0, 0}, Case{0, 0, 0, 0}}) {
        m.OnVScroll(GL_THUMBTRACK, c.pos);
        ASSERT_EQ(m.VScroll().pos, c.pos);
        const auto bands = m.GroupCollapseBands(21);
        EXPECT_EQ(bands.above, c.above) << c.pos;
        EXPECT_EQ(bands.below, c.below) << c.pos;
        EXPECT_EQ(bands.belowStart, c.belowStart) << c.pos;
    }
    // The first group's header is the content's top: one band.
    m.OnVScroll(GL_THUMBTRACK, 490);
    EXPECT_EQ(m.GroupCollapseBands(0).above, 0);

    // Each band on its own curve; the shorter one waits at its end.
    const auto frames = CGroupingListModel::TwoBandOffsets(60, 90);
    const auto a = CGroupingListModel::AnimationOffsets(60, true), b = CGroupingListModel::AnimationOffsets(90, true);
    ASSERT_EQ(frames.size(), std::max(a.size(), b.size()));
    EXPECT_EQ(frames.front(), (std::pair{0, 0}));
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i].first, frames[i - 1].first);
        EXPECT_GE(frames[i].second, frames[i - 1].second);
    }
    EXPECT_EQ(frames.back(), (std::pair{a.back(), b.back()}));
    EXPECT_TRUE(CGroupingListModel::TwoBandOffsets(0, 0).empty());

    // The collapse ends where the top band said: the position fell by its distance.
    m.OnVScroll(GL_THUMBTRACK, 400);
    m.ToggleGroup(21);
    EXPECT_EQ(m.VScroll().pos, 400 - 60);
    EXPECT_EQ(m.Row(28).top, 435);
}

}  // namespace
}  // namespace GroupingListModelTest_cpp
