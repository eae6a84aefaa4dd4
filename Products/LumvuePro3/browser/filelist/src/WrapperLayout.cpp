/*
 * Divides the wrapper window's client area among its bars, side panes, preview and list, as pure
 * arithmetic that returns placements and moves no window. LayoutWrapper cuts strips off a
 * shrinking rectangle, so the order of its steps decides which part spans which: bars take the
 * full width, side panes the height between them, and the list gets the rest. The smaller
 * functions answer single questions about the side panes by related rules.
 */
#include "FileList/WrapperLayout.h"

#include <algorithm>

namespace {

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
    RECT r;
    r.left = left, r.top = top, r.right = right, r.bottom = bottom;
    return r;
}

ChildPlacement Show(const RECT& rect) { return {ChildPlacement::kShow, rect}; }
ChildPlacement Hide() { return {ChildPlacement::kHide, {}}; }

// A collapsed pane that is temporarily open counts as wide.
bool IsNarrow(const WrapperSidePane& pane) { return pane.collapsed && !pane.temporarilyOpen; }

// A side pane's width at the left edge; shrinks to `shrunk` (at least 7, kept) when wider than
// `limit`.
int SidePaneWidth(const WrapperSidePane& pane, int limit, int shrunk, int& stored) {
    if (IsNarrow(pane)) return kCollapsedPaneWidth;
    if (pane.width <= limit) return pane.width;
    // The only path that writes stored; a pane that fits or is narrow leaves the caller's value
    // alone.
    stored = std::max(kCollapsedPaneWidth, shrunk);
    return stored;
}

}  // namespace

WrapperLayoutResult LayoutWrapper(const WrapperLayoutInput& in) {
    WrapperLayoutResult out;
    const RECT& c = in.client;
    const LONG width = c.right - c.left;
    LONG top = c.top, bottom = c.bottom, left = c.left;

    // From here on top, bottom and left mark the free area, and each part placed moves one of them
    // inwards.
    if (in.viewFilterBar) {
        out.viewFilterBar = Show(Rect(c.left, top, c.right, top + in.viewFilterBarHeight));
        top += in.viewFilterBarHeight;
    }

    // The caption bar belongs to the tool bar: with the bar hidden it is neither placed nor hidden.
    if (in.showToolbar) {
        if (in.toolBar) {
            const LONG height = in.toolBarRowHeight + 3;
            out.toolBar = Show(Rect(c.left, top, c.right, top + height));
            top += height;
        }
        if (in.captionBar && in.listControl) {
            // Without a rating view the bar is hidden. Otherwise it is placed only if buildCaption
            // exists and returns true; if not, its placement keeps the default. The category ID is
            // passed on for the value 10 alone, -1 for the others.
            if (in.viewByRating == -1) {
                out.captionBar = Hide();
            } else if (std::wstring text;
                       in.buildCaption &&
                       in.buildCaption(in.viewByRating, in.viewByRating == 10 ? in.viewByCategoryID : -1, text)) {
                out.captionText = std::move(text);
                out.captionBar = Show(Rect(c.left, top, c.right, top + kCaptionBarHeight));
                top += kCaptionBarHeight;
            }
        }
    } else if (in.toolBar) {
        out.toolBar = Hide();
    }

    if (in.bottomBar && in.thumbSizeControl) {
        if (in.showBottomToolbar) {
            const LONG height = in.bottomBarRowHeight + 3;
            const bool listStyle = in.flStyle == 1 || in.flStyle == 2 || in.flStyle == 3;
            // Styles 1 to 3 and windows too narrow for both get no size control, and the bottom
            // bar then takes the full width.
            const LONG control = listStyle || width < kThumbSizeControlWidth + kThumbSizeBarMinimum ? 0 : kThumbSizeControlWidth;
            out.bottomBar = Show(Rect(c.left, bottom - height, c.right - control, bottom));
            const RECT controlRect = Rect(std::max(c.left, c.right - control), bottom - height, c.right, bottom);
            out.thumbSizeControl = control ? Show(controlRect) : Hide();
            bottom -= height;
        } else {
            out.bottomBar = out.thumbSizeControl = Hide();
        }
    }

    LONG selectiveWidth = 0;
    if (in.selectiveBrowsing.present) {
        if (in.selectiveBrowsing.shownByFilter) {
            // A pane wider than the window is cut to 14 less than it: in a window of 300, a pane
            // of 400 becomes 286, while one of 295 stays.
            selectiveWidth = SidePaneWidth(in.selectiveBrowsing, width, width - 14, out.selectiveBrowsingWidth);
            out.selectiveBrowsing = Show(Rect(left, top, left + selectiveWidth, bottom));
            left += selectiveWidth;
        } else {
            out.selectiveBrowsing = Hide();
        }
    }
    if (in.tableOfContents.present) {
        if (in.tableOfContents.shownByFilter) {
            // Keeps a strip as wide as a collapsed pane free for the list. With a window of 500, a
            // first pane of 200 and a strip of 7, the limit is 293, and a pane of 350 shrinks to
            // that.
            const int limit = width - selectiveWidth - kCollapsedPaneWidth;
            const int tocWidth = SidePaneWidth(in.tableOfContents, limit, limit, out.tableOfContentsWidth);
            out.tableOfContents = Show(Rect(left, top, left + tocWidth, bottom));
            left += tocWidth;
        } else {
            out.tableOfContents = Hide();
        }
    }

    if (in.viewPane) {
        if (in.filmstripMode) {
            const LONG height =
                std::max<LONG>(kMinimumPreviewHeight, bottom - top - in.filmstripRowHeight - 12 - kMinimumPreviewHeight);
            out.viewPane = Show(Rect(left, top, c.right, top + height));
            top += height;
        } else {
            out.viewPane = Hide();
        }
    }

    // In a low window the parts above can push top past bottom; the maximum then gives the list a
    // height of 0 instead of a negative one.
    if (in.listControl) out.list = Show(Rect(left, top, c.right, std::max(top, bottom)));
    return out;
}

// Takes off the pane's set width without the limit that LayoutWrapper applies; a temporarily open
// pane counts with its full width.
RECT GetListClientRect(const RECT& client, const WrapperSidePane& selectiveBrowsing) {
    RECT rect = client;
    if (selectiveBrowsing.present && selectiveBrowsing.shownByFilter)
        rect.left += IsNarrow(selectiveBrowsing) ? kCollapsedPaneWidth : selectiveBrowsing.width;
    return rect;
}

// Goes by collapsed alone, so a temporarily open pane still reports the narrow width, unlike in
// GetListClientRect.
int GetSelectiveBrowsingPaneWidth(const WrapperSidePane& selectiveBrowsing) {
    if (!selectiveBrowsing.present || !selectiveBrowsing.shownByFilter) return 0;
    return selectiveBrowsing.collapsed ? kCollapsedPaneWidth : selectiveBrowsing.width;
}

// Puts the pane directly right of besides, with the same top and bottom. A pane that is absent or
// filtered out returns with the defaults, placed not being set.
TocPlacement PlaceTocPane(const RECT& besides, int clientWidth, const WrapperSidePane& toc) {
    TocPlacement out;
    if (!toc.present || !toc.shownByFilter) return out;
    out.placed = true;
    out.expanded = !toc.collapsed;
    const int limit = clientWidth - (besides.right - besides.left) - kCollapsedPaneWidth;
    // Collapsed is tested first, so temporarilyOpen has no effect here. Otherwise the limit works
    // as in LayoutWrapper, and storedWidth is written only when the pane had to shrink.
    const int tocWidth = toc.collapsed ? kCollapsedPaneWidth : SidePaneWidth(toc, limit, limit, out.storedWidth);
    out.rect = Rect(besides.right, besides.top, besides.right + tocWidth, besides.bottom);
    return out;
}
