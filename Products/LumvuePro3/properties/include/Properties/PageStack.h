// The page host's arithmetic: where the pages of a tab go in the scrolling host, how tall the
// content is, and how the scroll position moves.
#pragma once

#include <vector>

// A page's wish: its height (kFillHeight: the host's client height minus 5) and whether it has
// anything to show for the selection.
inline constexpr int kFillHeight = -1;
struct StackedPage {
    int height = 0;
    bool applicable = true;
};

struct PagePlacement {
    bool shown = false;
    int y = 0;       // client y of the page's top
    int height = 0;  // the height the page is given
};

// The height a page is given in a client area of `clientHeight`.
inline int PlacedHeight(int height, int clientHeight) { return height == kFillHeight ? clientHeight - 5 : height; }
// The content height: the pages' wishes summed over the applicable ones. A filling page counts
// its wish (-1), not its placed height: it fits the client area and is not scrolled to.
int ContentHeight(const std::vector<StackedPage>& pages);
// Stacks the applicable pages top to bottom from `-offset`; the others are hidden and take no room.
std::vector<PagePlacement> StackPages(const std::vector<StackedPage>& pages, int clientHeight, int offset);

// The scroll bar's state: positions run from 0 to range - page.
struct ScrollState {
    int position = 0;
    int range = 0;  // the content height (never below 0)
    int page = 0;   // the client height
    int Clamp(int wanted) const;
};
// A restored position: 0 when the content fits, else at most the end of the range.
int RestoredPosition(const ScrollState& scroll, int wanted);

inline constexpr int kScrollLine = 12;
// One wheel message moves this far, however many notches it carries.
inline constexpr int kWheelStep = 35;
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb, Other };
// The position a scroll request asks for, before clamping.
int RequestedPosition(const ScrollState& scroll, ScrollRequest request, int thumb);
// The position a wheel message asks for, before clamping: 35 up for a positive rotation, 35 down
// for a negative one.
int WheelPosition(const ScrollState& scroll, int rotation);
