// The decisions of the manage-mode list's input kept apart from the window: where a type-ahead
// search starts and what it finds, whether the group commands apply, and how long a click on a
// selected label waits before the name is edited in place.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "Controls/grouping/GroupingListModel.h"
#include "Win/WinTypes.h"

namespace AdvancedFileList {

// How long typed characters keep adding to one search.
inline constexpr int kTypeAheadMs = 600;

// The row a search for `typedLength` characters starts at: the focused row (0 without one), one
// further when it is a group header and one further again for a first character, so that
// typing one letter again steps to the next item with it; past the last row it wraps to the
// start. -1 for no rows.
int TypeAheadStartRow(std::span<const Item_Tag> rows, int focusedRow, size_t typedLength);

// The first item row in view (not inside a collapsed group) from `startRow` on, wrapping to the
// start, whose name begins with `typed` in either case; -1 when none does. `nameOf` fills the name of an item row (the buffer is
// reused) and answers false for a row without a name.
int FindTypeAheadRow(std::span<const Item_Tag> rows, int startRow, const std::wstring& typed,
                     const std::function<bool(int row, std::wstring& name)>& nameOf);

// Collapse all applies while some group is expanded, expand all while some group is collapsed;
// neither in an ungrouped listing.
bool CanCollapseAllGroups(std::span<const Item_Tag> rows, bool grouped);
bool CanExpandAllGroups(std::span<const Item_Tag> rows, bool grouped);

// How long a click on a selected item's label waits for a second click before the editor opens:
// long in the row layouts (details, list, icons, tiles: kinds 1 to 4), where a double click is
// the usual way to open, short in the thumbnail layouts (kinds 0 and 5).
int ClickToRenameDelayMs(int layoutKind);

// Where an item's name lies in its cell, for the click that renames and for the editor.
struct LabelGeometry {
    int layoutKind = 0;
    RECT cell{};           // the item's cell in client coordinates, margins removed
    RECT pictureLabel{};   // kinds 0, 4 and 5: the painter's label rectangle within the cell
    int lineHeight = 0;    // the label font's line
    int firstColumnRight = 0;  // details: the right edge of the first column in client coordinates
};
// The part of the cell that is the name: the painter's label in the picture layouts, the first
// column after the small icon in details, the text after the small icon in the list, the text
// below the large icon in icons. Empty where the cell has none.
RECT LabelZone(const LabelGeometry& g);
// The editor over the name: the label zone, at least one line and its frame high (two lines in
// the multi-line kinds), never narrower than 40 pixels.
RECT LabelEditorRect(const LabelGeometry& g);
// The editor wraps the name in the thumbnail layouts and under large icons.
inline bool IsMultiLineLabelEdit(int layoutKind) { return layoutKind == 0 || layoutKind == 3 || layoutKind == 5; }

// Where a point on an item row of the layouts with columns lies: on the row, in the divider zone
// (the first 4 pixels of the first column, which hits nothing), or off it (right of the first
// column when whole rows do not select).
enum class DetailsHit { row, divider, outside };
inline constexpr int kDividerZoneWidth = 4;
DetailsHit DetailsRowHit(int x, int firstColumnLeft, int firstColumnRight, bool fullRowSelect);

}  // namespace AdvancedFileList
