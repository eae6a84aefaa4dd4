// The full-page layouts of the layout print kind: a block of picture cells, once for a portrait
// and once for a landscape page, in tenths of a millimetre (254 to the inch).
#pragma once

#include <cstdint>

#include "Foundation/Table.h"
#include "Win/WinTypes.h"

inline constexpr int32_t kLayoutUnitsPerInch = 254;

class CLayout {
public:
    CLayout();
    ~CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    int32_t width = 0;   // the block on a portrait page; 0 for the two page-filling layouts
    int32_t height = 0;
    int32_t id = 0;          // 1 to 10
    int32_t fitInCell = 0;   // 1: whole inside the cell; 0: fills it, cropped centrally
    int32_t autoRotate = 0;  // 1: turned when its orientation differs from its cell's
    // Relative to the block's top-left corner, in placement order; owned.
    Table<RECT, RECT*> portraitCells;
    Table<RECT, RECT*> landscapeCells;
};

// The layouts, owned, with a look-up by id.
class CLayoutTable : public Table<CLayout, CLayout*> {
public:
    CLayoutTable();
    // The first layout with that id, or null.
    CLayout* FindLayout(int32_t id) const;
};

// Appends the ten built-in layouts in their order: 1, 2, 3, 4, 5, 6, 7, 10, 8, 9.
void AddBuiltInLayouts(CLayoutTable& layouts);
