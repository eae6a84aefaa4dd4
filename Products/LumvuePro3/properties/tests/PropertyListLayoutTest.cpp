/*
 * Checks the arithmetic of a property list: how rows stack, which cell a point hits, how far to
 * scroll, where keys move the selection and how wide the label column is. Rows live in a
 * CPropertyItemArray, which owns them, and point to their group's header, so toggling a header
 * hides or shows its rows. LayoutRows stores each visible row's cells in the row itself, and hit
 * testing and scrolling read them from there. Counting lines, by contrast, follows the collapse
 * state directly. After adding or toggling rows, a test must therefore run the layout again before
 * it relies on positions.
 */
#include <gtest/gtest.h>

#include "Foundation/NumberFormat.h"
#include "Properties/PropertyListLayout.h"

namespace PropertyListLayoutTest_cpp {
namespace {

using namespace lumvue;

namespace {

// Seven pixels a character, eight in bold.
class FixedMeasure : public IPropertyTextMeasure {
public:
    // The width depends on length and weight alone, not on an installed font, so expected widths
    // can be worked out by hand.
    int MeasureText(const std::wstring& text, bool bold) override { return int(text.size()) * (bold ? 8 : 7); }
};

// The pitch is a row plus its one-pixel separator. A three-line row is 3 x 16 = 48 high with a
// single separator after it: it runs from 34 to 82 and the next row starts at 83.
constexpr int kRowHeight = 16, kPitch = kRowHeight + 1, kLabelWidth = 100, kRight = 300;

// Header, plain row, three-line row, collapsed header with one row, a row of no group:
// documents rows at 0, 17, 34 (three lines), 83, (hidden), 100.
struct SampleList {
    CPropertyItemArray items;
    SampleList() {
        // The header pointer is kept because its rows take it as their group; the array deletes
        // the header along with them.
        auto* first = new CPropertyListItemHeader(L"Camera", 1);
        items.AddItem(first);
        items.AddItem(new CPropertyListItem(first, 10, L"Make", L"Acme", false, false, 1, 0));
        items.AddItem(new CPropertyListItemMultiline(first, 1, 11, L"Comment", L"a b c", true, false, 0));
        auto* second = new CPropertyListItemHeader(L"Lens", 2);
        // Collapsed before the layout runs, so the Focal row gets no place and Size moves up to
        // 100.
        second->ToggleCollapsed();
        items.AddItem(second);
        items.AddItem(new CPropertyListItem(second, 12, L"Focal", L"50", false, false, 2, 0));
        items.AddItem(new CPropertyListItem(nullptr, 13, L"Size", L"1 MB", false, false, 0, 0));
        LayoutRows(items, kRight, kRowHeight, kLabelWidth);
    }
};

}  // namespace

TEST(PropertyListLayout, LinesSkipCollapsedGroupsAndCountThreeLineRows) {
    SampleList list;
    EXPECT_EQ(CountLines(list.items), 1 + 1 + 3 + 1 + 1);
    // Camera, Lens and Size remain, one line each. Expanding Lens below then adds Focal, giving 4.
    // No layout is needed in between.
    list.items.GetItem(0)->ToggleCollapsed();  // hides the plain and the three-line row
    EXPECT_EQ(CountLines(list.items), 3);
    list.items.GetItem(3)->ToggleCollapsed();
    EXPECT_EQ(CountLines(list.items), 4);
    CPropertyItemArray empty;
    EXPECT_EQ(CountLines(empty), 0);
}

TEST(PropertyListLayout, RowsStackWithSeparatorsAndLeaveRoomForListButtons) {
    SampleList list;
    list.items.AddItem(new CPropertyListItemMultiline(nullptr, 0, 358, L"Keywords", L"k", true, true, 0));
    // The constructor's layout did not include the added row, so it has to run again. Seven rows
    // give six placements because Focal is hidden; a placement's index therefore differs from its
    // position from there on.
    const auto rows = LayoutRows(list.items, kRight, kRowHeight, kLabelWidth);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].rect, (RECT{0, 34, kRight, 82}));
    EXPECT_EQ(rows[4].index, 5);  // the collapsed group's row takes no room
    EXPECT_EQ(rows[4].rect, (RECT{0, 100, kRight, 116}));
    // A multi-value row gives up kListButtonWidth at its right edge; its height stays three lines,
    // 117 to 165.
    EXPECT_EQ(rows[5].rect, (RECT{0, 117, kRight - kListButtonWidth, 165}));
    EXPECT_EQ(list.items.GetItem(1)->GetLabelRect(), (RECT{0, 17, 100, 33}));
    // The value cell starts 10 pixels right of the label's end. The argument is a scroll offset: a
    // row at 17 scrolled by one pitch of 17 is at 0.
    EXPECT_EQ(list.items.GetItem(1)->GetValueRect(kPitch), (RECT{110, 0, kRight, 16}));
    EXPECT_EQ(list.items.GetItem(0)->GetLabelRect(), (RECT{0, 0, kRight, 16}));  // a header's cell is its row
}

TEST(PropertyListLayout, ItemFromPointAddsTheScrollOffset) {
    SampleList list;
    struct Case {
        int x, y, scrollLines;
        int index;
        PropertyHit hit;
    };
    // The offset is three pitches, 51 pixels, in the scrolled cases. A click at y 0 is then 51 in
    // the document, inside the Comment row at 34 to 82; y 55 is 106, in Size at 100 to 116; y 70
    // is 121, past the end. Bottom edges are exclusive, so y 16 belongs to no row.
    const Case cases[] = {
        {50, 5, 0, 0, kHitHeader},   {250, 5, 0, 0, kHitHeader},  {50, 20, 0, 1, kHitLabel},
        {150, 20, 0, 1, kHitValue},  {103, 20, 0, -1, kHitNone},  // splitter band
        {50, 90, 0, 3, kHitHeader},  {50, 16, 0, -1, kHitNone},   // separator line
        {50, 200, 0, -1, kHitNone},  // below the last row
        {50, 0, 3, 2, kHitLabel},    {50, 40, 3, 3, kHitHeader},  {50, 55, 3, 5, kHitLabel},
        {150, 60, 3, 5, kHitValue},  {50, 70, 3, -1, kHitNone},
    };
    for (const Case& c : cases) {
        const ItemHit hit = ItemFromPoint(list.items, c.x, c.y, c.scrollLines * kPitch);
        EXPECT_EQ(hit.index, c.index) << c.x << "," << c.y << " at " << c.scrollLines;
        EXPECT_EQ(hit.hit, c.hit) << c.x << "," << c.y << " at " << c.scrollLines;
    }
    // The hidden row keeps cells from an earlier layout but is never hit.
    list.items.GetItem(3)->ToggleCollapsed();
    // Laid out while Lens is open, Focal gets real cells at 100 to 116. Collapsing it again
    // without a new layout leaves them in place, so the point 50,105 lies inside its label and the
    // hidden state alone must reject it.
    LayoutRows(list.items, kRight, kRowHeight, kLabelWidth);
    list.items.GetItem(3)->ToggleCollapsed();
    EXPECT_EQ(list.items.GetItem(4)->HitTest(50, 105, 0), kHitNone);
}

TEST(PropertyListLayout, SavedStatesCollapseButNeverExpand) {
    struct Case {
        const char* what;
        bool createdCollapsed;
        std::vector<GroupState> saved;
        bool collapsed;
    };
    const Case cases[] = {
        {"saved collapsed", false, {{7, 1}}, true},
        {"saved expanded", false, {{7, 0}}, false},
        {"page made it collapsed", true, {{7, 0}}, true},
        {"no state", false, {{8, 1}}, false},
        {"first state wins", false, {{7, 0}, {7, 1}}, false},
    };
    for (const Case& c : cases) {
        CPropertyItemArray items;
        auto* header = new CPropertyListItemHeader(L"Group", 7);
        if (c.createdCollapsed) header->ToggleCollapsed();
        items.AddItem(header);
        items.AddItem(new CPropertyListItem(header, 1, L"Row", L"v", false, false, 7, 0));
        // Saved states can add a collapse but not undo one: a header created collapsed stays so
        // against a saved 0. The first entry for a group decides, so 0 followed by 1 leaves it
        // expanded.
        ApplyHeaderStates(items, c.saved);
        EXPECT_EQ(header->IsCollapsed(), c.collapsed) << c.what;
        // The row has no state of its own here; it is hidden exactly when its header is collapsed.
        EXPECT_EQ(items.GetItem(1)->IsHidden(), c.collapsed) << c.what;
    }
    // A toggle is stored in the first state of its group only.
    std::vector<GroupState> states = {{3, 0}, {7, 0}, {7, 0}};
    CPropertyListItemHeader header(L"Group", 7);
    header.ToggleCollapsed();
    EXPECT_TRUE(StoreHeaderState(states, header));
    EXPECT_EQ(states[1].collapsed, 1);
    EXPECT_EQ(states[2].collapsed, 0);
    CPropertyListItemHeader other(L"Other", 9);
    // No entry has group 9, so nothing is stored and the caller learns it from the result.
    EXPECT_FALSE(StoreHeaderState(states, other));
}

TEST(PropertyListLayout, CopyAllPadsToTheLongestLabelAndKeepsHiddenRows) {
    CPropertyItemArray items;
    auto* header = new CPropertyListItemHeader(L"Exif", 1);
    header->ToggleCollapsed();
    items.AddItem(header);
    items.AddItem(new CPropertyListItem(header, 1, L"A", L"1", false, false, 1, 0));
    items.AddItem(new CPropertyListItem(nullptr, 2, L"Four", L"v", true, false, 0, 0));
    items.AddItem(new CPropertyListItemDate(nullptr, 0, 3, L"Date", SYSTEMTIME{}, false));
    // Rows are indented by three spaces and headers are not. Labels are padded to the longest, 4
    // characters, plus three spaces, so "A" is followed by six. The row of the collapsed group is
    // still copied, and the unset date leaves an empty value after its padding.
    EXPECT_EQ(FormatCopyAll(items), L"Exif\r\n   A      1\r\n   Four   v\r\n   Date   \r\n");
    CPropertyItemArray empty;
    EXPECT_EQ(FormatCopyAll(empty), L"");
}

TEST(PropertyListLayout, KeysMoveOverVisibleRowsAndToggleHeaders) {
    // 0 expanded header, 1 its row, 2 collapsed header, 3 its hidden row.
    CPropertyItemArray items;
    auto* open = new CPropertyListItemHeader(L"Open", 1);
    items.AddItem(open);
    items.AddItem(new CPropertyListItem(open, 1, L"Row", L"", false, false, 1, 0));
    auto* shut = new CPropertyListItemHeader(L"Shut", 2);
    shut->ToggleCollapsed();
    items.AddItem(shut);
    items.AddItem(new CPropertyListItem(shut, 2, L"Hidden", L"", false, false, 2, 0));
    // A result of -1 means no change. In each case at most one of select and toggle is set, so a
    // key either moves or toggles.
    struct Case {
        int selected;
        PropertyKey key;
        int select, toggle;
    };
    const Case cases[] = {
        {1, PropertyKey::kHome, 0, -1},   // onto a header
        {0, PropertyKey::kEnd, 2, -1},    // the hidden last row is skipped
        {2, PropertyKey::kUp, 1, -1},     {1, PropertyKey::kDown, 2, -1},
        {2, PropertyKey::kDown, -1, -1},  // nothing visible after
        {0, PropertyKey::kUp, -1, -1},
        {0, PropertyKey::kLeft, -1, 0},   // expanded header collapses
        {2, PropertyKey::kLeft, 1, -1},   // collapsed header: as Up
        {2, PropertyKey::kRight, -1, 2},  // collapsed header expands
        {0, PropertyKey::kRight, 1, -1},  // expanded header: as Down
        {1, PropertyKey::kLeft, 0, -1},   {1, PropertyKey::kRight, 2, -1},
        {-1, PropertyKey::kLeft, -1, -1}, {9, PropertyKey::kRight, -1, -1},  // no selection
    };
    // Indexes outside the array, here -1 and 9 with four rows, count as no selection for Left and
    // Right.
    for (const Case& c : cases) {
        const KeyMove move = MoveForKey(items, c.selected, c.key);
        EXPECT_EQ(move.select, c.select) << c.selected << " key " << int(c.key);
        EXPECT_EQ(move.toggle, c.toggle) << c.selected << " key " << int(c.key);
    }
    // Home and End must find no target in an empty list instead of answering 0.
    CPropertyItemArray empty;
    EXPECT_EQ(MoveForKey(empty, 0, PropertyKey::kHome).select, -1);
    EXPECT_EQ(MoveForKey(empty, 0, PropertyKey::kEnd).select, -1);
}

TEST(PropertyListLayout, LabelsMeasureBoldWhenEditableAndScrollingFollowsTheSelection) {
    SampleList list;
    FixedMeasure measure;
    // "Comment" is editable: 7 x 8 beats every plain label's 7 x 7 ("Comment" is the longest too).
    EXPECT_EQ(MeasureLabels(list.items, measure), 56);
    // Eight plain characters are 8 x 7 = 56, a tie with the bold "Comment"; the ninth character in
    // the next label makes 63 and takes over.
    list.items.AddItem(new CPropertyListItem(nullptr, 1, L"Exposure", L"", false, false, 0, 0));
    EXPECT_EQ(MeasureLabels(list.items, measure), 56);
    list.items.AddItem(new CPropertyListItem(nullptr, 1, L"Exposure+", L"", false, false, 0, 0));
    EXPECT_EQ(MeasureLabels(list.items, measure), 63);

    const CPropertyListItem& make = *list.items.GetItem(1);     // lines 1 to 2 of the document
    const CPropertyListItem& comment = *list.items.GetItem(2);  // 34 to 82
    EXPECT_EQ(ScrollToShow(make, 0, kPitch, 40), 0);
    EXPECT_EQ(ScrollToShow(make, 2, kPitch, 40), 1);       // above the top: back by one line
    // The row ends at 82 and the view is 40 high, so the offset must reach 42. Two lines give 34,
    // which is too little; three give 51.
    EXPECT_EQ(ScrollToShow(comment, 0, kPitch, 40), 3);    // below the bottom: on by three
    // At one line the view covers 17 to 97, which holds the row at 34 to 82, so the position
    // stays.
    EXPECT_EQ(ScrollToShow(comment, 1, kPitch, 80), 1);
}

TEST(PropertyListLayout, SplitterBandClampAndNarrowList) {
    // The values sit on both sides of each edge: for a label width of 100 the band runs from 102
    // to 104.
    for (auto [x, on] : std::initializer_list<std::pair<int, bool>>{{101, false}, {102, true}, {104, true}, {105, false}})
        EXPECT_EQ(IsOnSplitter(x, 100), on) << x;
    // The splitter may be dragged from 10 pixels after the left edge to 12 before the right, both
    // ends included.
    EXPECT_FALSE(SplitterFollows(9, 0, 200));
    EXPECT_TRUE(SplitterFollows(10, 0, 200));
    EXPECT_TRUE(SplitterFollows(188, 0, 200));
    EXPECT_FALSE(SplitterFollows(189, 0, 200));
    // The label column leaves at least 20 pixels of the list for values: a width of 119 cuts it to
    // 99, while 120 leaves it at 100.
    EXPECT_EQ(NarrowedLabelWidth(100, 119), 99);
    EXPECT_EQ(NarrowedLabelWidth(100, 120), 100);
}

namespace {

// Kept outside the rows so the count survives them; the test resets it before use.
int g_deleted = 0;
class CountedRow : public CPropertyListItemSingleLookupList {
public:
    using CPropertyListItemSingleLookupList::CPropertyListItemSingleLookupList;
    // Counts deletions made through a base pointer, which reach this destructor because the base's
    // is virtual.
    ~CountedRow() override { ++g_deleted; }
};

}  // namespace

TEST(PropertyListItems, KindsAnswerTheirOperations) {
    SYSTEMTIME date{};
    date.wYear = 2024;
    date.wMonth = 5;
    date.wDay = 17;
    date.wHour = 13;
    date.wMinute = 4;
    CPropertyListItemDate dated(nullptr, 3, 20, L"Taken", date, true);
    // Compared with the formatter's own output, so the test is not tied to one date format. The
    // next check rules out that both sides are merely empty.
    EXPECT_EQ(dated.GetValueText(), FormatDateTime(date, TRUE, TRUE));
    EXPECT_FALSE(dated.GetValueText().empty());
    EXPECT_EQ(dated.GetEditKind(), kEditDate);
    // Year 0 stands for a wholly zeroed date; the other two years keep the valid month, day and
    // time, so the year alone makes the text empty.
    for (WORD year : {WORD(0), WORD(1700), WORD(2400)}) {
        SYSTEMTIME bad = date;
        if (year == 0) bad = SYSTEMTIME{};
        else bad.wYear = year;
        dated.SetDate(bad);
        EXPECT_EQ(dated.GetValueText(), L"") << year;  // never a formatted 1601 date
    }
    SYSTEMTIME out{};
    dated.GetDate(out);
    // Only the text is suppressed for such a date: the row still holds the last one set.
    EXPECT_EQ(out.wYear, 2400);

    CPropertyListItem plain(nullptr, 5, L"L", L"V", true, true, 4, 30);
    plain.GetDate(out);  // the base leaves it unchanged
    EXPECT_EQ(out.wYear, 2400);
    EXPECT_EQ(plain.GetLineCount(), 1);
    EXPECT_EQ(plain.GetFieldIndex(), 5);
    EXPECT_TRUE(plain.IsNumeric());
    EXPECT_EQ(plain.GetTextLimit(), 30);
    CPropertyListItemHeader header(L"H", 9);
    EXPECT_EQ(header.GetFieldIndex(), -1);
    EXPECT_FALSE(header.IsEditable());
    EXPECT_TRUE(CPropertyListItemMultiline(nullptr, 0, 1, L"", L"", true, true, 0).IsMultiValue());
    EXPECT_EQ(CPropertyListItemCheckBox(nullptr, 0, 1, L"", L"", true).GetEditKind(), kEditCheckBox);

    // The collection owns its rows and deletes them through the base; lookup items go with them.
    g_deleted = 0;
    {
        // The inner block ends the array's life before the last count is checked.
        CPropertyItemArray items;
        auto* row = new CountedRow(nullptr, 0, 1, L"Lookup", L"", true);
        std::vector<CDBLookupListItemRec> lookup(2);
        lookup[1].Value = L"two";
        row->SetLookupItems(std::move(lookup));
        items.AddItem(row);
        std::vector<CDBLookupListItemRec> back;
        items.GetItem(0)->GetLookupItems(back);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1].Value, L"two");
        items.AddItem(new CountedRow(nullptr, 0, 1, L"Other", L"", true));
        EXPECT_EQ(items.GetItem(2), nullptr);
        EXPECT_EQ(items.GetItem(-1), nullptr);
        items.SelectOnly(1);
        // An index outside the array must not clear the selection made on the line before.
        items.SelectOnly(5);  // outside: nothing changes
        EXPECT_FALSE(items.GetItem(0)->IsSelected());
        EXPECT_TRUE(items.GetItem(1)->IsSelected());
        items.Highlight(items.GetItem(0));
        // The row "plain" is on the stack, so it must never be added to the array, which would
        // delete it. Highlighting it leaves the earlier highlight alone.
        items.Highlight(&plain);  // not in the collection
        EXPECT_TRUE(items.GetItem(0)->IsHighlighted());
        EXPECT_EQ(items.IndexOf(&plain), -1);
        items.DeleteAllItems();
        EXPECT_EQ(g_deleted, 2);
        // The array can be used again after being emptied. This row is left in it, so the third
        // deletion comes from the array's destructor.
        items.AddItem(new CountedRow(nullptr, 0, 1, L"Last", L"", true));
    }
    EXPECT_EQ(g_deleted, 3);
}

}  // namespace
}  // namespace PropertyListLayoutTest_cpp
