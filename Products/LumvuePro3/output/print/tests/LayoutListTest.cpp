// The built-in layouts and the layout list without its window: the cells and flags of each
// layout, the filter by paper size and unit, refilling and the choice of a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Print/Layout.h"
#include "Print/LayoutList.h"

namespace LayoutListTest_cpp {
namespace {

// Exercises CLayoutList through its own calls and reads the outcome back from its rows, so no
// window is needed. CreateLayouts builds the layout table and the full set of entries, Fill then
// picks the entries that suit the paper and unit and selects a layout, and Refill does the same
// while trying to keep the selection. The helpers turn the rows into plain numbers: ListedEntries
// finds each row's place among all entries by comparing pointers, in the order shown.
std::vector<int> ListedEntries(const CLayoutList& list) {
    std::vector<int> indices;
    for (int i = 0; i < list.GetCount(); ++i)
        for (int e = 0; e < list.Entries().GetCount(); ++e)
            if (list.Entries().GetAt(e) == list.GetItem(i)) indices.push_back(e);
    return indices;
}

// Gives -1 when the list has no current item, and 0 for a heading, whose entry carries layout
// number 0.
int SelectedId(const CLayoutList& list) {
    const CLayoutList::LayoutParam* entry = list.GetItem(list.GetCurSel());
    return entry ? entry->layoutId : -1;
}

// Copies the rectangles out of the table so that they can be bounds-checked and compared by value.
std::vector<RECT> CellsOf(const Table<RECT, RECT*>& table) {
    std::vector<RECT> cells;
    for (int i = 0; i < table.GetCount(); ++i) cells.push_back(*table.GetAt(i));
    return cells;
}

class LayoutListTest : public testing::Test {
protected:
    // Each test gets its own list with the layouts created but not yet filled; a test must call
    // Fill or Refill before it looks at rows.
    void SetUp() override { list.CreateLayouts(); }
    CLayoutList list;
};

TEST_F(LayoutListTest, TheLayoutsComeInTheirOrderWithTheirFlagsAndBlocks) {
    const CLayoutTable& layouts = *list.Layouts();
    // The rows are in table order, which is not the order of the numbers: layout 10 stands between
    // 7 and 8. Code that wants a given layout must therefore use FindLayout and not the number as
    // an index. Layouts 1 and 2 have no fixed block, hence the zero sizes.
    const struct {
        int id, width, height, fitInCell, autoRotate, cells;
    } expected[] = {{1, 0, 0, 1, 1, 1},         {2, 0, 0, 0, 1, 1},         {3, 1970, 2525, 1, 0, 35},
                    {4, 2032, 2540, 0, 1, 1},   {5, 1778, 2565, 0, 1, 2},   {6, 2057, 2565, 0, 1, 3},
                    {7, 1524, 2082, 0, 0, 2},   {10, 1500, 2250, 0, 1, 2},  {8, 1805, 2565, 0, 1, 4},
                    {9, 1952, 2528, 0, 1, 9}};
    ASSERT_EQ(layouts.GetCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const CLayout& l = *layouts.GetAt(i);
        const auto& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(l.id, e.id);
        EXPECT_EQ(l.width, e.width);
        EXPECT_EQ(l.height, e.height);
        EXPECT_EQ(l.fitInCell, e.fitInCell);
        EXPECT_EQ(l.autoRotate, e.autoRotate);
        EXPECT_EQ(l.portraitCells.GetCount(), e.cells);
        EXPECT_EQ(l.landscapeCells.GetCount(), e.cells);
        // Compares addresses: the search must return the table's own object.
        EXPECT_EQ(layouts.FindLayout(e.id), &l);
    }
    EXPECT_EQ(layouts.FindLayout(11), nullptr);
}

// The cells as the numbers give them, grids row by row, including where the landscape cells reach
// past the turned block.
TEST_F(LayoutListTest, TheCellsAreThoseOfTheTables) {
    const CLayoutTable& layouts = *list.Layouts();
    // Layout 3 shows the numbering: upright it has five columns, 400 apart, and rows 365 apart, so
    // cell 34 is row 6, column 4, at left 4 x 400 = 1600 and top 6 x 365 = 2190. Turned, it has
    // seven columns, and the same index is row 4, column 6, at left 2190 and top 1600.
    const struct {
        int id;
        bool landscape;
        int index;
        RECT cell;
    } cases[] = {
        {1, false, 0, {0, 0, 100, 100}},        {2, true, 0, {0, 0, 100, 100}},
        {3, false, 0, {0, 0, 375, 260}},        {3, false, 1, {400, 0, 775, 260}},
        {3, false, 5, {0, 365, 375, 625}},      {3, false, 34, {1600, 2190, 1975, 2450}},
        {3, true, 6, {2190, 0, 2530, 295}},     {3, true, 34, {2190, 1600, 2530, 1895}},
        {4, true, 0, {0, 0, 2540, 2032}},       {5, false, 1, {0, 1295, 1778, 2565}},
        {6, false, 2, {238, 1549, 1762, 2565}}, {6, true, 2, {1549, 238, 2565, 1762}},
        {7, true, 1, {1066, 0, 2082, 1524}},    {10, false, 1, {0, 1150, 1500, 2250}},
        {8, false, 3, {915, 1295, 1805, 2565}}, {8, true, 3, {1300, 920, 2570, 1810}},
        {9, false, 4, {660, 851, 1295, 1677}},  {9, true, 8, {1702, 1320, 2528, 1955}},
    };
    for (const auto& c : cases) {
        const CLayout* layout = layouts.FindLayout(c.id);
        ASSERT_NE(layout, nullptr);
        const std::vector<RECT> cells = CellsOf(c.landscape ? layout->landscapeCells : layout->portraitCells);
        // The index is checked first, as reading past the vector would be undefined.
        ASSERT_LT(size_t(c.index), cells.size());
        EXPECT_EQ(cells[size_t(c.index)], c.cell) << c.id << (c.landscape ? " landscape " : " portrait ") << c.index;
    }
}

// The layouts with a fixed block need a shorter side of at least 2000 and a longer side of at
// least 2500. 2000 x 2499 and 1999 x 5000 each miss one limit by 1 and keep just the first three
// entries, while 2000 x 2500 lists them all. Entries 12 and 13 also require metric units.
TEST_F(LayoutListTest, ThePaperAndTheUnitDecideWhatIsListed) {
    std::vector<int> allButMetric;
    for (int e = 0; e < 18; ++e)
        if (e != 12 && e != 13) allButMetric.push_back(e);
    std::vector<int> all;
    for (int e = 0; e < 18; ++e) all.push_back(e);
    const struct {
        int width, height;
        bool metric;
        std::vector<int> entries;
    } cases[] = {
        {2100, 2970, false, allButMetric},
        {2970, 2100, false, allButMetric},  // sides compared after sorting
        {2100, 2970, true, all},
        {2000, 2499, false, {0, 1, 2}},
        {2499, 2000, true, {0, 1, 2}},
        {1999, 5000, true, {0, 1, 2}},
        {2000, 2500, true, all},
    };
    for (const auto& c : cases) {
        list.Fill(c.width, c.height, c.metric, 1);
        EXPECT_EQ(ListedEntries(list), c.entries) << c.width << " x " << c.height << (c.metric ? " mm" : " in");
        EXPECT_EQ(list.IsMetric(), c.metric);
    }
}

// Fill returns the number it was asked for, even when that layout is not listed and the first one
// is selected instead. Asking for 10 in inches answers 10 but selects layout 1 at row 1, so the
// layout in use must be read from the selection.
TEST_F(LayoutListTest, SelectingALayoutFallsBackToTheFirstAndAnswersWhatWasAsked) {
    const struct {
        bool metric;
        int asked, answer, selectedId, selectedIndex;
    } cases[] = {
        {false, 0, 0, 1, 1},     // the first layout, never the heading at index 0
        {false, -3, -3, 1, 1},
        {false, 7, 7, 7, 11},
        {false, 10, 10, 1, 1},  // not listed in inches
        {true, 10, 10, 10, 13},
        {true, 42, 42, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.Fill(2100, 2970, c.metric, c.asked), c.answer) << c.asked;
        EXPECT_EQ(SelectedId(list), c.selectedId) << c.asked;
        EXPECT_EQ(list.GetCurSel(), c.selectedIndex) << c.asked;
        ASSERT_NE(list.GetSelectedLayout(), nullptr);
        EXPECT_EQ(list.GetSelectedLayout()->id, c.selectedId);
    }
}

// The steps build on each other, since Refill starts from the selection that the previous step
// left.
TEST_F(LayoutListTest, RefillingKeepsTheSelectedLayoutOrTakesLayoutOne) {
    // A heading selected: layout 1.
    list.Fill(2100, 2970, true, 5);
    // Row 3 is a heading, which can be the current item but has no layout behind it.
    list.SetCurSel(3);
    EXPECT_EQ(list.GetSelectedLayout(), nullptr);
    EXPECT_EQ(list.Refill(2100, 2970, true), 1);
    EXPECT_EQ(SelectedId(list), 1);
    // Layout 10 gone after a switch to inches: layout 1 is selected, 10 is answered.
    list.Fill(2100, 2970, true, 10);
    ASSERT_EQ(SelectedId(list), 10);
    EXPECT_EQ(list.Refill(2100, 2970, false), 10);
    EXPECT_EQ(SelectedId(list), 1);
    // Nothing selected: layout 1; a layout that stays listed stays selected.
    list.SetCurSel(-1);
    EXPECT_EQ(list.Refill(2970, 2100, false), 1);
    list.SelectLayout(9);
    EXPECT_EQ(list.Refill(2100, 2970, true), 9);
    EXPECT_EQ(SelectedId(list), 9);
    // On small paper only the page-filling layouts stay.
    EXPECT_EQ(list.Refill(1000, 1500, true), 9);
    EXPECT_EQ(SelectedId(list), 1);
}

// A second list is needed because the fixture's own was created before these strings were in
// place.
TEST_F(LayoutListTest, ItemHeightsAndTextsFollowTheEntries) {
    ResourceModule strings;
    strings.SetString(13418, L"8 x 10 in");
    strings.SetString(13419, L"20 x 25 cm");
    // Longer than the 55 characters that an entry's name keeps, so that the cut shows below.
    strings.SetString(13420, std::wstring(70, L'n'));
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&strings);
    CLayoutList named;
    named.CreateLayouts();
    // The default can be put back straight after CreateLayouts because the texts are taken over
    // there. Doing it before the first ASSERT also means that a failing one cannot leave the
    // default pointing at this local module.
    SetDefaultResourceModule(previous);
    named.Fill(2100, 2970, false, 1);
    // Row 0, a heading, is 30 high, the later headings are 40 and a layout row is 70.
    EXPECT_EQ(named.MeasureItem(0), 30);
    EXPECT_EQ(named.MeasureItem(1), 70);
    EXPECT_EQ(named.MeasureItem(3), 40);
    EXPECT_EQ(named.MeasureItem(5), 40);
    const CLayoutList::LayoutParam* heading = named.GetItem(5);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->layoutId, 0);
    EXPECT_EQ(std::wstring(named.ItemName(*heading)), L"8 x 10 in");
    EXPECT_EQ(std::wstring(named.GetItem(6)->name), std::wstring(55, L'n'));
    named.Fill(2100, 2970, true, 1);
    // The same heading row carries a text for each unit, and the unit given to Fill chooses
    // between them.
    EXPECT_EQ(std::wstring(named.ItemName(*named.GetItem(5))), L"20 x 25 cm");
}

}  // namespace
}  // namespace LayoutListTest_cpp
