// Where everything of the hover tip goes, from the measured sizes of its texts: the size of each
// kind of tip, its place on the monitor, the boxes of the group and item tips, how a group title
// that does not fit is shortened, and the outline of the rounded body. The window side measures
// the texts and draws; all numbers live here.
#pragma once

#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace info_tip {

enum Kind : int { kTextTip = 1, kPictureTip = 2, kGroupTip = 3, kItemTip = 4 };

// The tip opens this far below the anchor.
constexpr int kAnchorOffset = 16;
// The margin around a text tip's text, both ways together.
constexpr int kTextMargin = 16;
// A picture tip without a picture leaves this much room for the icon, and is at least this high.
constexpr int kNoPictureExtra = 40;
constexpr int kNoPictureMinHeight = 56;
constexpr int kTextLeft = 6;
constexpr int kPictureLeft = 6;
// The largest picture a picture tip shows (never enlarged) and the side of an item box.
constexpr int kPictureMax = 320;
constexpr int kBox = 100;
constexpr int kBoxTop = 20;
constexpr int kMaxBoxes = 4;
constexpr int kGroupHeight = 140;
constexpr int kItemWidth = 218;
// The body leaves this strip at the right and bottom to the shadow.
constexpr int kShadow = 4;
constexpr int kCornerPercent = 5;
// The large icon of an item without a picture.
constexpr int kIconSize = 32;

// The picture's size drawn fitted into `maxW` x `maxH`, rounded to the nearest pixel, never
// enlarged unless `enlarge`; 0 x 0 for an empty picture.
SIZE FitPicture(SIZE picture, int maxW, int maxH, bool enlarge = false);

// A text or picture tip: the measured text (0 x 0 when none is shown), the picture's own size
// (0 x 0 for none) and whether an item icon stands in for it.
struct TextTipInput {
    Kind kind = kTextTip;
    SIZE text{0, 0};
    bool hasText = false;
    SIZE picture{0, 0};
    bool hasIcon = false;
};
struct TextTipLayout {
    bool shown = false;  // false: nothing to show, the tip stays as it was
    SIZE size{0, 0};
    RECT pictureBox{0, 0, 0, 0};  // empty without a picture
    bool iconShown = false;
    POINT icon{0, 0};
    POINT text{0, 0};  // the text's top-left corner
};
TextTipLayout LayoutTextTip(const TextTipInput& in);

// A group tip is sized by at most four boxes, however many items the group has.
SIZE GroupTipSize(int itemCount);
int GroupBoxCount(int itemCount);
SIZE ItemTipSize();
// The gap between the boxes of a tip `width` wide, and the left edge of box `index`.
int BoxGap(int width, int boxes);
int BoxLeft(int width, int boxes, int index);

// How a group title that does not fit beside the second text is shortened.
enum class TitleTrim { kNone, kPath, kWord };
struct GroupTitleLayout {
    int titleWidth = 0;  // the title's layout width
    int secondLeft = 0;
    TitleTrim trim = TitleTrim::kNone;
};
// `titleWidth` and `secondWidth` are the measured texts (an empty second text is 0 wide); a title
// holding `separator` is shortened in the middle of its path, any other at a word.
GroupTitleLayout LayoutGroupTitle(int tipWidth, const std::wstring& title, int titleWidth, int secondWidth,
                                  wchar_t separator);

// Where a tip of `size` opens for `anchor` on a monitor of the full rectangle `monitor`: below
// the anchor; past the bottom above it, and when that crosses the top, against the bottom (its
// top no higher than the monitor's); past the right edge against it (its left no further left
// than the monitor's).
POINT PlaceTip(SIZE size, POINT anchor, const RECT& monitor);

// The rounded body's outline: four corner arcs, each in its box and from its start angle (in
// degrees) sweeping 90, joined by straight lines, closed by a line along the top.
struct CornerArc {
    RECT box;
    int startAngle;
};
struct RoundedOutline {
    std::vector<CornerArc> arcs;
    POINT closeFrom{0, 0}, closeTo{0, 0};
};
RoundedOutline RoundedRectangle(RECT rect, int percent = kCornerPercent);

}  // namespace info_tip
