// The arithmetic of the develop tabs' group column, without a window: where a caption's four
// buttons sit and which one a point hits, which groups to collapse so that the column fits its
// pane, the margin that centres the column, the wheel's scroll step and which group becomes
// current when the stored expand states come back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace develop_groups {

inline constexpr int kCaptionHeight = 18;
// The caption text starts this far in, after the expander.
inline constexpr int kCaptionTextOffset = 20;
inline constexpr int kColumnWidth = 260;
// The pane's gap above, between and below the groups.
inline constexpr int kVerticalMargin = 2;
// What one wheel notch scrolls, whatever the delta's size.
inline constexpr int kWheelStep = 360;

enum class CaptionCell { None, Expander, Reset, Presets, OnOff };

// Which of a caption's buttons a group shows.
struct CaptionButtons {
    bool expander = true, onOff = true, presets = true, reset = true;
};

// The cell of one caption button for a caption rectangle (left, top, right, bottom; right and
// bottom exclusive). Every cell is 16 or 18 pixels wide and 16 high, one pixel below the top.
RECT CaptionCellRect(const RECT& caption, CaptionCell cell);
// The shown button whose cell holds the point; the reset cell is shown with the presets button.
CaptionCell HitCaptionCell(const RECT& caption, const CaptionButtons& shown, int x, int y);
// Where the caption's text goes: after the expander, before the buttons on the right.
RECT CaptionTextRect(const RECT& caption, const CaptionButtons& shown);

// One group of the column as the fit rule sees it: the caption's and the open body's height.
struct GroupExtent {
    int captionHeight = kCaptionHeight;
    int bodyHeight = 0;  // the body's height when open
    bool collapsed = false;
};
// The column's height: the margins and every caption, with the bodies of the open groups, plus
// `extra` (the body of a group about to open).
int NeededHeight(const std::vector<GroupExtent>& groups, int margin, int extra);
// The groups to collapse, last first, until the column fits `clientHeight`: never `excluded`
// (-1: none) nor one already collapsed. When even that does not fit, every candidate is chosen
// and the rule stops there.
std::vector<int> GroupsToCollapse(const std::vector<GroupExtent>& groups, int clientHeight, int margin, int excluded,
                                  int extra);

// The margin on each side that centres the column in a pane `clientWidth` wide.
int ColumnMargin(int clientWidth);
// The wheel's step for a delta: +360 for any positive delta, -360 otherwise.
inline int WheelScroll(int delta) { return delta > 0 ? kWheelStep : -kWheelStep; }

// The group that becomes current after the expand states are read: the one whose title matches
// the stored title without regard to case, else the first expanded one; none without either.
std::optional<size_t> CurrentGroupAfterLoad(const std::vector<std::wstring>& titles,
                                            const std::vector<bool>& expanded, const std::wstring& storedTitle);

}  // namespace develop_groups
