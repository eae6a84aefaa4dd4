#include "Print/Layout.h"

namespace {

void DeleteRect(RECT* rect) { delete rect; }
void DeleteLayout(CLayout* layout) { delete layout; }

// A grid generated row by row from the top, each row from the left.
struct Grid {
    int columns, rows, columnStep, rowStep, cellWidth, cellHeight;
};

// One page's cells: up to three listed, or a grid when none is.
struct Cells {
    int count;
    RECT cells[3];
    Grid grid;
};

struct BuiltIn {
    int32_t id, width, height, fitInCell, autoRotate;
    Cells portrait, landscape;
};

constexpr Cells kWholePage{1, {{0, 0, 100, 100}}, {}};

constexpr Cells GridOf(Grid grid) { return Cells{0, {}, grid}; }

// The numbers stand as they are: grid B is no turned grid A, grid D's steps are not grid C's, and
// the landscape cells of layouts 3 and 8 reach 5 units past the turned block.
constexpr BuiltIn kBuiltIns[] = {
    {1, 0, 0, 1, 1, kWholePage, kWholePage},
    {2, 0, 0, 0, 1, kWholePage, kWholePage},
    {3, 1970, 2525, 1, 0, GridOf({5, 7, 400, 365, 375, 260}), GridOf({7, 5, 365, 400, 340, 295})},
    {4, 2032, 2540, 0, 1, {1, {{0, 0, 2032, 2540}}, {}}, {1, {{0, 0, 2540, 2032}}, {}}},
    {5, 1778, 2565, 0, 1, {2, {{0, 0, 1778, 1270}, {0, 1295, 1778, 2565}}, {}},
     {2, {{0, 0, 1270, 1778}, {1295, 0, 2565, 1778}}, {}}},
    {6, 2057, 2565, 0, 1, {3, {{0, 0, 1016, 1524}, {1041, 0, 2057, 1524}, {238, 1549, 1762, 2565}}, {}},
     {3, {{0, 0, 1524, 1016}, {0, 1041, 1524, 2057}, {1549, 238, 2565, 1762}}, {}}},
    {7, 1524, 2082, 0, 0, {2, {{0, 0, 1524, 1016}, {0, 1066, 1524, 2082}}, {}},
     {2, {{0, 0, 1016, 1524}, {1066, 0, 2082, 1524}}, {}}},
    {10, 1500, 2250, 0, 1, {2, {{0, 0, 1500, 1100}, {0, 1150, 1500, 2250}}, {}},
     {2, {{0, 0, 1100, 1500}, {1150, 0, 2250, 1500}}, {}}},
    {8, 1805, 2565, 0, 1, GridOf({2, 2, 915, 1295, 890, 1270}), GridOf({2, 2, 1300, 920, 1270, 890})},
    {9, 1952, 2528, 0, 1, GridOf({3, 3, 660, 851, 635, 826}), GridOf({3, 3, 851, 660, 826, 635})},
};

void AddCells(Table<RECT, RECT*>& table, const Cells& cells) {
    for (int i = 0; i < cells.count; ++i) table.Add(new RECT(cells.cells[i]));
    const Grid& g = cells.grid;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            table.Add(new RECT{c * g.columnStep, r * g.rowStep, c * g.columnStep + g.cellWidth,
                               r * g.rowStep + g.cellHeight});
}

}  // namespace

CLayout::CLayout() : portraitCells(DeleteRect), landscapeCells(DeleteRect) {
    portraitCells.m_owner = 1;
    landscapeCells.m_owner = 1;
}

CLayout::~CLayout() = default;

CLayoutTable::CLayoutTable() : Table(DeleteLayout) { m_owner = 1; }

CLayout* CLayoutTable::FindLayout(int32_t id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (CLayout* layout = GetAt(i); layout->id == id) return layout;
    return nullptr;
}

void AddBuiltInLayouts(CLayoutTable& layouts) {
    for (const BuiltIn& b : kBuiltIns) {
        auto* layout = new CLayout;
        layout->id = b.id;
        layout->width = b.width;
        layout->height = b.height;
        layout->fitInCell = b.fitInCell;
        layout->autoRotate = b.autoRotate;
        AddCells(layout->portraitCells, b.portrait);
        AddCells(layout->landscapeCells, b.landscape);
        layouts.Add(layout);
    }
}
