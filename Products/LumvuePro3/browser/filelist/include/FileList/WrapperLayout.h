// The layout of the manage-mode file-list area as a pure function: from the wrapper's client
// rectangle, which children it holds, their heights, the file-list options and the side panes'
// states, the rectangle and visibility of every child, and the widths to store back into the
// side panes. The wrapper window applies the answer in one batch; tests need no window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Win/WinTypes.h"

// A collapsed side pane keeps a strip this wide to open it again.
inline constexpr int kCollapsedPaneWidth = 7;
// The thumbnail-size control's width at the right end of the bottom row, and the narrowest
// client that still shows it beside at least this much bar.
inline constexpr int kThumbSizeControlWidth = 150;
inline constexpr int kThumbSizeBarMinimum = 100;
inline constexpr int kCaptionBarHeight = 20;
inline constexpr int kMinimumPreviewHeight = 40;

struct WrapperSidePane {
    bool present = false;
    bool shownByFilter = false;   // the view filter shows it
    bool collapsed = false;
    bool temporarilyOpen = false;  // collapsed, but slid open for now
    int width = 0;                 // its expanded width
};

// The caption the list builds for the rating filter value and a category (-1 for none); false
// when it cannot build one.
using CaptionBuilder = std::function<bool(int32_t rating, int32_t categoryID, std::wstring& text)>;

struct WrapperLayoutInput {
    RECT client{};
    bool viewFilterBar = false;
    int viewFilterBarHeight = 6;  // its inner control's height plus 6 (6 without one)
    bool toolBar = false;
    int toolBarRowHeight = 0;
    bool captionBar = false;
    bool listControl = false;
    bool bottomBar = false;
    int bottomBarRowHeight = 0;
    bool thumbSizeControl = false;
    bool viewPane = false;
    int filmstripRowHeight = 0;  // the list's row in film-strip mode
    WrapperSidePane selectiveBrowsing, tableOfContents;
    // The file-list options.
    bool showToolbar = true;        // ShowFilelistToolbar
    bool showBottomToolbar = true;  // ShowFilelistBottomToolbar
    int flStyle = 0;                // FLStyle
    bool filmstripMode = false;     // FilmstripMode
    int viewByRating = -1;          // ViewByRating (-1: no rating filter)
    int viewByCategoryID = -1;      // ViewByCategoryID, read with rating value 10
    CaptionBuilder buildCaption;
};

// What happens to one child: left as it is, hidden, or placed at `rect` and shown.
struct ChildPlacement {
    enum Action { kLeave, kHide, kShow } action = kLeave;
    RECT rect{};
};

struct WrapperLayoutResult {
    ChildPlacement viewFilterBar, toolBar, captionBar, bottomBar, thumbSizeControl;
    ChildPlacement selectiveBrowsing, tableOfContents, viewPane, list;
    std::wstring captionText;  // with captionBar shown
    // A side pane's shrunk width to keep; -1 when it keeps its own.
    int selectiveBrowsingWidth = -1, tableOfContentsWidth = -1;
};

WrapperLayoutResult LayoutWrapper(const WrapperLayoutInput& in);

// The client rectangle right of the selective-browsing pane, when the view filter shows it
// (7 wide while collapsed and not slid open).
RECT GetListClientRect(const RECT& client, const WrapperSidePane& selectiveBrowsing);
// 0 when the pane is absent or hidden by the view filter, 7 when collapsed, else its width.
int GetSelectiveBrowsingPaneWidth(const WrapperSidePane& selectiveBrowsing);

struct TocPlacement {
    bool placed = false;  // the pane is shown and was placed
    RECT rect{};
    int storedWidth = -1;  // the shrunk width to keep; -1 when it keeps its own
    bool expanded = false;
};
// The table-of-contents pane right of `besides`, with its top and height, inside a client of
// `clientWidth`: 7 wide when collapsed, else its width, shrunk to fit beside `besides`.
TocPlacement PlaceTocPane(const RECT& besides, int clientWidth, const WrapperSidePane& toc);
