// The property list's arithmetic, each a pure function over its rows: line counts, header
// states, label widths, hit testing, the splitter, keyboard moves, row layout and the copy-all
// text. The window in ui/ calls these and only draws and routes events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Properties/PropertyListItem.h"

namespace lumvue {

// Saved collapsed flag of one group header, keyed by its group ID.
struct GroupState {
    int32_t groupID = 0;
    int32_t collapsed = 0;
};

// Pixels right of the label width where the splitter line stands.
inline constexpr int kSplitterOffset = 4;
// Room right of an editable multi-valued row for its "..." button.
inline constexpr int kListButtonWidth = 20;

// Lines of the rows that are not hidden.
int CountLines(const CPropertyItemArray& items);

// A saved collapsed state collapses its header; a saved expanded state never expands one.
void ApplyHeaderStates(CPropertyItemArray& items, const std::vector<GroupState>& states);
// The first state with the header's group ID takes its collapsed flag; false when none has it.
bool StoreHeaderState(std::vector<GroupState>& states, const CPropertyListItem& header);

// Widest label: editable rows in the bold font, the others in the normal one, nothing added.
int MeasureLabels(const CPropertyItemArray& items, IPropertyTextMeasure& measure);

// Document rectangle of every row and its stored cells, as painting gives them: rows from the
// top, each n lines of `rowHeight` and a 1-pixel separator; hidden rows take no room.
// `clientRight` is the right edge of a row; editable multi-valued rows leave room for their button.
struct RowPlacement {
    int index;
    RECT rect;
};
std::vector<RowPlacement> LayoutRows(CPropertyItemArray& items, int clientRight, int rowHeight, int labelWidth);
// The same layout, each row handed to `visit` as it is placed (painting keeps no list).
void LayoutRows(CPropertyItemArray& items, int clientRight, int rowHeight, int labelWidth,
                const std::function<void(const RowPlacement&)>& visit);

// The first row whose hit at the point (plus the offset) is not a miss: its index, -1 for none.
struct ItemHit {
    int index = -1;
    PropertyHit hit = kHitNone;
};
ItemHit ItemFromPoint(const CPropertyItemArray& items, int x, int y, int scrollOffset);

inline bool IsOnSplitter(int x, int labelWidth) { return labelWidth + 1 < x && x < labelWidth + 5; }
// A drag point the splitter follows: at least 10 px in from the left, 12 from the right.
inline bool SplitterFollows(int x, int clientLeft, int clientRight) {
    return x >= clientLeft + 10 && x <= clientRight - 12;
}
// A measured label width leaves the values at least half of the list, so that a long label
// (which then ends in "...") does not cut every value to a letter; 0 while the list has no width.
inline int MeasuredLabelWidth(int widest, int clientWidth) {
    return clientWidth > 0 && widest > clientWidth / 2 ? clientWidth / 2 : widest;
}
// A list narrower than label width + 20 takes width - 20 as its label width.
inline int NarrowedLabelWidth(int labelWidth, int clientWidth) {
    return clientWidth - 20 < labelWidth ? clientWidth - 20 : labelWidth;
}

enum class PropertyKey { kHome, kEnd, kUp, kDown, kLeft, kRight };
// What a key does: the row to select (-1: none) or the header to toggle (-1: none).
struct KeyMove {
    int select = -1;
    int toggle = -1;
};
KeyMove MoveForKey(const CPropertyItemArray& items, int selected, PropertyKey key);
// The nearest row after (or before) `from` that is not hidden; -1 for none.
int AdjacentVisible(const CPropertyItemArray& items, int from, bool forward);

// The scroll position that brings a selected row's label cell into view: down by its line
// count when it starts above the client top, up when it ends below the bottom.
int ScrollToShow(const CPropertyListItem& item, int scrollPos, int linePitch, int clientHeight);

// Every row, hidden ones included: headers bare, others "   label", padding to the longest
// label plus three spaces, the value; each line ends in "\r\n".
std::wstring FormatCopyAll(const CPropertyItemArray& items);

}  // namespace lumvue
