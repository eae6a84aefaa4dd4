/*
 * Exercises the list model and the layout rules of its choice popup without a window or a running
 * timer. The fixture fills a four-row list, and its tests press the mouse at client coordinates
 * and then read cells, selection and header state back from the model. Editing a choice is a
 * sequence: a click on the button opens it, ListEntries and ListOpened stand for the popup, and
 * hand-made Timer ticks carry out preview, cancel and commit. The remaining tests check plain
 * calculations with fixed numbers.
 */
#include "Controls/xlist/ChoiceLayout.h"
#include "Controls/xlist/XListModel.h"

#include <gtest/gtest.h>

namespace XListModelTest_cpp {
namespace {
namespace {

constexpr COLORREF kText = RGB(0, 0, 0), kWindow = RGB(255, 255, 255);

// Three columns 100 wide, rows 18 high; column 0 has check boxes, column 1 choices.
struct XList : ::testing::Test {
    CXListModel list{kText, kWindow};
    // The empty choice sits before the last one, so an index here and an index in the shown
    // entries can differ: High is 3 here but 2 in the popup.
    std::vector<std::wstring> choices{L"Low", L"Medium", L"", L"High"};
    void SetUp() override {
        list.InsertColumn(0, L"Do");
        list.InsertColumn(1, L"Quality");
        list.InsertColumn(2, L"Progress");
        for (int row = 0; row < 4; ++row) {
            list.InsertRow(row, L"");
            list.SetCellCheck(row, 0, 0);
            list.SetCellCombo(row, 1, true, &choices, 5, 1);
        }
        // Header state 1 means that not every box in the column is checked, and 2 that all are.
        // Column 1 gets no header check, which ColumnClick relies on to refuse it.
        list.SetHeaderCheck(0, 1);
    }
    // The middle of a row's check box.
    XListClick ClickCheck(int row) {
        const RECT box = list.CheckBoxRect(row, 0);
        return list.ButtonDown((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // x 195 lies 5 short of the right edge of column 1, inside the button square. For row 2, y is
    // 2 * 18 + 9 = 45, the middle of 36 to 54.
    XListClick ClickButton(int row) { return list.ButtonDown(195, row * 18 + 9); }
};

}  // namespace

TEST_F(XList, DisabledRowNeitherTogglesNorSelects) {
    list.EnableRow(2, false);
    const XListClick click = ClickCheck(2);
    EXPECT_TRUE(click.swallowed);
    EXPECT_FALSE(click.checkToggled);
    EXPECT_EQ(list.GetCellCheck(2, 0), 0);
    EXPECT_FALSE(list.IsSelected(2));

    const XListClick enabled = ClickCheck(1);
    EXPECT_TRUE(enabled.checkToggled);
    EXPECT_EQ(enabled.row, 1);
    EXPECT_EQ(enabled.column, 0);
    EXPECT_TRUE(list.IsSelected(1));
    EXPECT_FALSE(ClickCheck(1).swallowed);  // a second click clears it
    EXPECT_EQ(list.GetCellCheck(1, 0), 0);
}

TEST_F(XList, LockedCheckAndHeaderCheck) {
    list.LockCellChecked(0, 0);
    EXPECT_FALSE(ClickCheck(0).checkToggled);
    // True although the locked box keeps its 1: the result does not tell whether the value
    // changed.
    EXPECT_TRUE(list.SetCellCheck(0, 0, 0));
    EXPECT_EQ(list.GetCellCheck(0, 0), 1);  // stays checked
    EXPECT_EQ(list.GetHeaderCheck(0), 1);

    list.SetCellCheck(1, 0, 1);
    list.SetCellCheck(2, 0, 1);
    // Rows 0 to 2 are checked now, but row 3 is not, so the header stays at 1.
    EXPECT_EQ(list.GetHeaderCheck(0), 1);
    EXPECT_TRUE(ClickCheck(3).checkToggled);  // the last unchecked row checks the header
    EXPECT_EQ(list.GetHeaderCheck(0), 2);
    ClickCheck(2);
    EXPECT_EQ(list.GetHeaderCheck(0), 1);

    EXPECT_TRUE(list.ColumnClick(0));  // checks every box
    EXPECT_EQ(list.CountCheckedCells(0), 4);
    EXPECT_TRUE(list.ColumnClick(0));  // clears every box, the locked one too
    EXPECT_EQ(list.CountCheckedCells(0), 0);
    EXPECT_EQ(list.GetHeaderCheck(0), 1);
    EXPECT_FALSE(list.ColumnClick(1));  // no header check
}

TEST_F(XList, OutOfRangeChangesNothing) {
    // -1 sets a missing cell apart from an unchecked box, which reads 0.
    EXPECT_EQ(list.GetCellCheck(9, 0), -1);
    EXPECT_EQ(list.GetCellCheck(0, 3), -1);
    EXPECT_FALSE(list.SetCellCheck(-1, 0, 1));
    EXPECT_FALSE(list.SetCellText(0, 7, L"x"));
    EXPECT_EQ(list.GetCellText(4, 0), L"");
    EXPECT_EQ(list.GetHeaderCheck(5), -1);
    EXPECT_EQ(list.InsertRow(-1, L"x"), -1);
    EXPECT_EQ(list.InsertRow(99, L"end"), 4);  // past the end appends
    EXPECT_FALSE(list.SetCellCombo(0, 1, true, nullptr));
    // Index 9 is beyond the four choices, so the cell starts with choice 0, Low.
    EXPECT_TRUE(list.SetCellCombo(0, 1, true, &choices, 5, 9));  // a bad initial choice is 0
    EXPECT_EQ(list.GetCellText(0, 1), L"Low");
    EXPECT_FALSE(list.DeleteRow(5));
    EXPECT_EQ(list.GetRowData(12), 0u);
    EXPECT_FALSE(list.SetCellToolTip(0, 3, L"tip"));
}

TEST_F(XList, ColumnAddedAfterRowsExist) {
    list.SetRowData(1, 42);
    EXPECT_EQ(list.InsertColumn(3, L"Late"), 3);
    // Row 1 is older than column 3, yet its new cell can be written and already has the default
    // text colour.
    EXPECT_TRUE(list.SetCellText(1, 3, L"late text"));
    EXPECT_TRUE(list.SetCellBold(1, 3, true));
    EXPECT_EQ(list.GetCellText(1, 3), L"late text");
    EXPECT_EQ(list.Cell(1, 3)->textColor, kText);

    // Cells move right with their columns: the check box goes from 0 to 1 and the late text from 3
    // to 4. Row data belongs to the row and does not move.
    list.InsertColumn(0, L"First");  // the row's own values stay with column 0
    EXPECT_EQ(list.GetRowData(1), 42u);
    EXPECT_EQ(list.GetCellCheck(1, 1), 0);
    EXPECT_EQ(list.GetCellText(1, 4), L"late text");
    list.DeleteColumn(0);
    EXPECT_EQ(list.GetRowData(1), 42u);
    EXPECT_EQ(list.GetCellCheck(1, 0), 0);
    EXPECT_TRUE(list.DeleteColumn(3));
    EXPECT_EQ(list.GetCellText(1, 3), L"");

    // The row's text and data must survive until a column exists; the text then shows up in column
    // 0.
    CXListModel bare(kText, kWindow);  // rows before any column
    bare.InsertRow(0, L"early");
    bare.SetRowData(0, 7);
    bare.InsertColumn(0, L"Only");
    EXPECT_EQ(bare.GetCellText(0, 0), L"early");
    EXPECT_EQ(bare.GetRowData(0), 7u);
}

TEST_F(XList, ChoiceEditEscapeRestoresReturnCommitsOnce) {
    list.SelectAndFocusRow(2);
    const XListClick click = ClickButton(2);
    ASSERT_TRUE(click.openList);
    EXPECT_TRUE(list.IsButtonHeld());
    EXPECT_EQ(list.Cell(2, 1)->comboButtonDown, 1);
    std::vector<std::wstring> entries;
    const int selected = list.ListEntries(entries);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Low", L"Medium", L"High"}));  // empty choices left out
    EXPECT_EQ(selected, 1);
    // The text passed here is what CancelEdit later puts back, so it must be the one selected at
    // opening.
    list.ListOpened(entries[size_t(selected)]);
    // Timers is a bit mask in which the bit number is the timer's id.
    EXPECT_TRUE(list.Timers() & (1 << CXListModel::kTimerHeld));

    // The pointer leaves the button: released, the list stays.
    const XListTick held = list.Timer(CXListModel::kTimerHeld, false, nullptr);
    EXPECT_FALSE(list.IsButtonHeld());
    EXPECT_EQ(list.Cell(2, 1)->comboButtonDown, 0);
    EXPECT_FALSE(held.closeList);

    // A key previews within one tick and keeps the list open.
    const std::wstring high = L"High";
    list.ListKeyDown();
    EXPECT_TRUE(list.Timers() & (1 << CXListModel::kTimerPreview));
    EXPECT_FALSE(list.Timer(CXListModel::kTimerPreview, false, &high).closeList);
    EXPECT_EQ(list.GetCellText(2, 1), L"High");
    EXPECT_TRUE(list.IsEditing());

    // The text is restored at once, but the list closes only on the cancel tick that follows, and
    // that tick reports no selection.
    list.CancelEdit();  // Escape: back to the text selected at opening
    EXPECT_EQ(list.GetCellText(2, 1), L"Medium");
    const XListTick cancel = list.Timer(CXListModel::kTimerCancel, false, &high);
    EXPECT_TRUE(cancel.closeList);
    EXPECT_FALSE(cancel.notifySelection);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.Timers(), 0);

    ClickButton(2);
    list.ListEntries(entries);
    list.ListOpened(L"Medium");
    // Return alone does not finish the edit: the commit tick below writes High, closes the list
    // and notifies. A second tick must not notify again.
    list.ListReturn();
    EXPECT_EQ(list.Timers() & (1 << CXListModel::kTimerHeld), 0);
    const XListTick commit = list.Timer(CXListModel::kTimerCommit, true, &high);
    EXPECT_TRUE(commit.notifySelection);
    EXPECT_TRUE(commit.closeList);
    EXPECT_EQ(list.GetCellText(2, 1), L"High");
    EXPECT_FALSE(list.Timer(CXListModel::kTimerCommit, true, &high).notifySelection);  // once
}

TEST_F(XList, ClickElsewhereCancelsAndButtonOnlyInItsSquare) {
    EXPECT_FALSE(list.ButtonDown(120, 9).openList);  // the text part of a choice cell
    ClickButton(0);
    list.ListOpened(L"Medium");
    // Changes the cell while the list is open, so that the Medium read below can only come from
    // the restore.
    list.SetCellText(0, 1, L"Low");
    list.ButtonDown(250, 9);  // another cell
    EXPECT_EQ(list.GetCellText(0, 1), L"Medium");
    EXPECT_TRUE(list.Timers() & (1 << CXListModel::kTimerCancel));
    ClickButton(1);  // a new button closes the open list at once
    EXPECT_TRUE(list.IsButtonHeld());
}

TEST(XListRules, ProgressCaptionToolTipsAndEmptyClick) {
    XListCellData cell;
    cell.showProgress = 1;
    EXPECT_EQ(CXListModel::ProgressCaption(cell), L"");  // 0 % draws nothing
    cell.progressPercent = 100;
    EXPECT_EQ(CXListModel::ProgressCaption(cell), L"100%");
    EXPECT_EQ(CXListModel::ProgressFillRight(10, 110, 100), 110);  // all of the caption on the fill
    // Both results fit a fill that starts at 12 and can be 98 wide: 50 % gives 49, and 100 % gives
    // 98, ending at 110.
    EXPECT_EQ(CXListModel::ProgressFillRight(10, 110, 50), 12 + 49);
    // Only %d and %% are replaced. Handing this text to a printf-style function instead would make
    // %s and %n read arguments that do not exist.
    cell.progressText = L"%s %d%% done %n";  // only the percent goes in
    EXPECT_EQ(CXListModel::ProgressCaption(cell), L"%s 100% done %n");
    cell.showProgressText = 0;
    EXPECT_EQ(CXListModel::ProgressCaption(cell), L"");
    EXPECT_EQ(CXListModel::ToolTipId(3, 2), 3003);

    CXListModel list(kText, kWindow);
    list.InsertColumn(0, L"A");
    list.InsertRow(0, L"a");
    list.InsertRow(1, L"b");
    EXPECT_EQ(list.ButtonDown(10, 500).row, -1);
    list.SetSelectOnEmptyClick(true);
    list.SelectAndFocusRow(1);
    const XListClick empty = list.ButtonDown(10, 500);  // below the rows: the selected row again
    EXPECT_EQ(empty.row, 1);
    EXPECT_EQ(empty.column, 0);
    EXPECT_EQ(list.GetFirstSelectedRow(), 1);
}

TEST(ChoiceLayout, KeysWidthAndPlace) {
    struct Case {
        ComboKey key;
        int s, letter, expected;
    };
    // A page of 10 lines moves by 9: 12 goes to 3 or 21. Results are held between 0 and the last
    // position, 30, so 28 + 9 = 37 becomes 30. A letter without a match gives -1.
    const Case cases[] = {{ComboKey::PageUp, 12, -1, 3},  {ComboKey::PageUp, 2, -1, 0},   {ComboKey::PageDown, 12, -1, 21},
                          {ComboKey::PageDown, 28, -1, 30}, {ComboKey::Home, 7, -1, 0}, {ComboKey::End, 7, -1, 30},
                          {ComboKey::Up, 0, -1, 0},         {ComboKey::Down, 30, -1, 30}, {ComboKey::Letter, 4, 9, 9},
                          {ComboKey::Letter, 4, -1, -1}};
    for (const Case& c : cases) EXPECT_EQ(ComboListPosition(c.key, c.s, 10, 30, c.letter), c.expected) << int(c.key);
    // Part lines are dropped, 100 / 15 giving 6, but at least one line remains even when the
    // height is less than a line.
    EXPECT_EQ(ComboListWholeLines(100, 15), 6);
    EXPECT_EQ(ComboListWholeLines(10, 15), 1);

    EXPECT_EQ(ChoicePopupWidth(80, 30, 2, 20), 80);   // short texts keep the button's width
    // 120 + 2 + 20 = 142 exceeds the button's 80, while 30 + 2 + 20 = 52 above does not.
    EXPECT_EQ(ChoicePopupWidth(80, 120, 2, 20), 142);  // long ones widen it
    const RECT work{0, 0, 1024, 768};
    // With false the popup stays at the button's lower left corner, even though 990 + 150 and 720
    // + 100 both pass the work area. With true it is moved back inside.
    const POINT below = ChoicePopupOrigin({990, 700, 1020, 720}, 150, 100, work, false);
    EXPECT_EQ(below.x, 990);
    EXPECT_EQ(below.y, 720);
    const POINT beside = ChoicePopupOrigin({990, 700, 1020, 720}, 150, 100, work, true);
    EXPECT_EQ(beside.x, 1024 - 150);
    EXPECT_EQ(beside.y, 768 - 100);

    CChoiceList list;
    list.AddChoice(L"One", 1);
    // A missing entry reads the same as an unchecked one, so the result cannot tell them apart.
    EXPECT_EQ(list.GetChoiceCheck(1), 0);  // outside: 0, nothing happens
    list.SetChoiceCheck(-1, 1);
    EXPECT_FALSE(list.RemoveChoice(3));
    EXPECT_EQ(list.GetChoiceCheck(0), 1);
}

}  // namespace
}  // namespace XListModelTest_cpp
