// The layout of the file-list area: the bars top and bottom, the size control's threshold, the
// caption under the tool bar, the side panes' widths and the film-strip preview.
#include "FileList/WrapperLayout.h"

#include <gtest/gtest.h>

namespace WrapperLayoutTest_cpp {
namespace {
namespace {

// Checks the placement arithmetic of the file-list area without creating a window. Most tests take
// the input from Full, change a few fields, pass it to LayoutWrapper and compare the rectangles
// and actions that come back; the last one calls the side-pane helpers directly. Bars take their
// height from the top and bottom of the client, side panes take width from the left, and the list
// gets what remains. A child can be shown, hidden or left as it is, and the tests keep the last
// two apart.
RECT R(LONG l, LONG t, LONG r, LONG b) {
    RECT x;
    x.left = l, x.top = t, x.right = r, x.bottom = b;
    return x;
}

// Every child present in an 800 × 600 wrapper: a 26-high filter bar, bars of 22-pixel rows.
WrapperLayoutInput Full(LONG width = 800, LONG height = 600) {
    WrapperLayoutInput in;
    in.client = R(0, 0, width, height);
    in.viewFilterBar = true;
    in.viewFilterBarHeight = 26;
    // The two side panes aren't set here, so tests that need them supply their own.
    in.toolBar = in.captionBar = in.listControl = in.bottomBar = in.thumbSizeControl = in.viewPane = true;
    in.toolBarRowHeight = in.bottomBarRowHeight = 22;
    in.filmstripRowHeight = 100;
    // The text repeats the arguments, so a test can see which rating and category the layout
    // passed on.
    in.buildCaption = [](int32_t rating, int32_t category, std::wstring& text) {
        text = L"rating " + std::to_wstring(rating) + L" category " + std::to_wstring(category);
        return true;
    };
    return in;
}

TEST(WrapperLayoutTest, BarsAndTheListFillTheClient) {
    const WrapperLayoutResult out = LayoutWrapper(Full());
    EXPECT_EQ(out.viewFilterBar.rect, R(0, 0, 800, 26));
    // A 22-pixel row makes a bar 25 high: the tool bar spans 26 to 51 and the bottom bar 575 to
    // 600. The size control takes the right 150 pixels of the bottom strip, from 650 on.
    EXPECT_EQ(out.toolBar.rect, R(0, 26, 800, 51));
    EXPECT_EQ(out.captionBar.action, ChildPlacement::kHide);  // no rating filter
    EXPECT_EQ(out.bottomBar.rect, R(0, 575, 650, 600));
    EXPECT_EQ(out.thumbSizeControl.rect, R(650, 575, 800, 600));
    EXPECT_EQ(out.viewPane.action, ChildPlacement::kHide);
    EXPECT_EQ(out.list.rect, R(0, 51, 800, 575));
    EXPECT_EQ(out.selectiveBrowsing.action, ChildPlacement::kLeave);  // absent
}

TEST(WrapperLayoutTest, TheSizeControlNeedsRoomAndAThumbnailStyle) {
    struct Case {
        // The control appears from a client width of 250, which leaves 100 for the bottom bar, and
        // only for styles 0, 4 and 5. When it is hidden, the bottom bar gets the full width.
        LONG width;
        int style;
        bool shown;
    } cases[] = {{249, 0, false}, {250, 0, true}, {800, 0, true}, {800, 1, false}, {800, 2, false},
                 {800, 3, false}, {800, 4, true},  {800, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, style " << c.style);
        WrapperLayoutInput in = Full(c.width);
        in.flStyle = c.style;
        const WrapperLayoutResult out = LayoutWrapper(in);
        EXPECT_EQ(out.thumbSizeControl.action, c.shown ? ChildPlacement::kShow : ChildPlacement::kHide);
        EXPECT_EQ(out.bottomBar.rect, R(0, 575, c.width - (c.shown ? 150 : 0), 600));
    }
    WrapperLayoutInput in = Full();
    // Without the bottom bar the size control goes as well, even at a width and style that would
    // allow it.
    in.showBottomToolbar = false;
    const WrapperLayoutResult out = LayoutWrapper(in);
    EXPECT_EQ(out.bottomBar.action, ChildPlacement::kHide);
    EXPECT_EQ(out.thumbSizeControl.action, ChildPlacement::kHide);
    EXPECT_EQ(out.list.rect.bottom, 600);
}

TEST(WrapperLayoutTest, TheCaptionBarFollowsTheToolBar) {
    struct Case {
        const char* name;
        bool showToolbar;
        int rating;
        bool builds;
        ChildPlacement::Action caption;
        // 71 is the tool bar's bottom at 51 plus a caption 20 high. A caption that isn't shown
        // takes no height, and with the tool bar hidden too the list starts at 26, right under the
        // filter bar.
        LONG listTop;
        const wchar_t* text;
    } cases[] = {
        {"filter shown", true, 3, true, ChildPlacement::kShow, 71, L"rating 3 category -1"},
        {"category filter", true, 10, true, ChildPlacement::kShow, 71, L"rating 10 category 42"},
        {"no text", true, 3, false, ChildPlacement::kLeave, 51, L""},
        {"no filter", true, -1, true, ChildPlacement::kHide, 51, L""},
        {"tool bar hidden", false, 3, true, ChildPlacement::kLeave, 26, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperLayoutInput in = Full();
        in.showToolbar = c.showToolbar;
        in.viewByRating = c.rating;
        // Set in every case, yet it reaches the caption only with rating 10; rating 3 passes -1 as
        // the category.
        in.viewByCategoryID = 42;
        if (!c.builds) in.buildCaption = [](int32_t, int32_t, std::wstring&) { return false; };
        const WrapperLayoutResult out = LayoutWrapper(in);
        EXPECT_EQ(out.captionBar.action, c.caption);
        EXPECT_EQ(out.toolBar.action, c.showToolbar ? ChildPlacement::kShow : ChildPlacement::kHide);
        EXPECT_EQ(out.list.rect.top, c.listTop);
        EXPECT_EQ(out.captionText, c.text);
        if (c.caption == ChildPlacement::kShow) {
            EXPECT_EQ(out.captionBar.rect, R(0, 51, 800, 71));
        }
    }
}

TEST(WrapperLayoutTest, SidePanesCollapseOpenAndShrink) {
    struct Case {
        const char* name;
        LONG width;
        // The values are present, shown by the filter, collapsed, slid open and the expanded
        // width. A collapsed pane is 7 wide unless it is slid open.
        WrapperSidePane selective, toc;
        // In a 300 client a pane of 320 is cut to 286, 14 short of the edge. Contents of 150
        // beside a pane of 200 would end at 350, so they stop at 293 and become 93 wide. In a
        // client of 10 both keep the minimum of 7, so the second ends at 14, past the client.
        LONG selectiveRight, tocRight;
        // The reduced width to store, or -1 when the stored one stays, as it does for a collapsed
        // pane.
        int storedSelective, storedToc;
    } cases[] = {
        {"both expanded", 800, {true, true, false, false, 200}, {true, true, false, false, 150}, 200, 350, -1, -1},
        {"both collapsed", 800, {true, true, true, false, 200}, {true, true, true, false, 150}, 7, 14, -1, -1},
        {"slid open", 800, {true, true, true, true, 200}, {true, true, false, false, 150}, 200, 350, -1, -1},
        {"hidden by the filter", 800, {true, false, false, false, 200}, {true, true, false, false, 150}, 0, 150, -1, -1},
        {"selective wider than the client", 300, {true, true, false, false, 320}, {false}, 286, 286, 286, -1},
        {"contents beside it too wide", 300, {true, true, false, false, 200}, {true, true, false, false, 150}, 200, 293,
         -1, 93},
        {"a tiny client", 10, {true, true, false, false, 200}, {true, true, false, false, 150}, 7, 14, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperLayoutInput in = Full(c.width);
        in.selectiveBrowsing = c.selective;
        in.tableOfContents = c.toc;
        const WrapperLayoutResult out = LayoutWrapper(in);
        if (c.selective.shownByFilter) {
            EXPECT_EQ(out.selectiveBrowsing.rect, R(0, 51, c.selectiveRight, 575));
        } else {
            EXPECT_EQ(out.selectiveBrowsing.action, ChildPlacement::kHide);
        }
        if (c.toc.present) {
            EXPECT_EQ(out.tableOfContents.rect.right, c.tocRight);
        }
        EXPECT_EQ(out.selectiveBrowsingWidth, c.storedSelective);
        EXPECT_EQ(out.tableOfContentsWidth, c.storedToc);
        EXPECT_EQ(out.list.rect.left, c.toc.present ? c.tocRight : c.selectiveRight);
    }
}

TEST(WrapperLayoutTest, TheFilmStripPreviewIsAtLeast40High) {
    struct Case {
        LONG height;
        // At height 600 the preview gets 372 and the list starts at 423. At 200 the same sum gives
        // -28, so the minimum of 40 applies and the list starts at 91.
        LONG preview;
    } cases[] = {{600, 600 - 26 - 25 - 25 - 100 - 12 - 40}, {200, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        WrapperLayoutInput in = Full(800, c.height);
        in.filmstripMode = true;
        const WrapperLayoutResult out = LayoutWrapper(in);
        EXPECT_EQ(out.viewPane.rect, R(0, 51, 800, 51 + c.preview));
        EXPECT_EQ(out.list.rect.top, 51 + c.preview);
    }
}

TEST(WrapperLayoutTest, AMissingChildIsPassedOver) {
    struct Case {
        const char* name;
        // A pointer to member lets each row switch off one child of the full input.
        bool WrapperLayoutInput::*child;
        // A missing size control gives the list the whole bottom strip, down to 600, just as a
        // missing bottom bar does.
        LONG listTop, listBottom;
    } cases[] = {
        {"view-filter bar", &WrapperLayoutInput::viewFilterBar, 25, 575},
        {"tool bar", &WrapperLayoutInput::toolBar, 26, 575},
        {"bottom bar", &WrapperLayoutInput::bottomBar, 51, 600},
        {"size control", &WrapperLayoutInput::thumbSizeControl, 51, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperLayoutInput in = Full();
        in.*c.child = false;
        const WrapperLayoutResult out = LayoutWrapper(in);
        EXPECT_EQ(out.list.rect.top, c.listTop);
        EXPECT_EQ(out.list.rect.bottom, c.listBottom);
    }
    WrapperLayoutInput in = Full();
    in.listControl = false;
    in.viewByRating = 3;
    const WrapperLayoutResult out = LayoutWrapper(in);
    EXPECT_EQ(out.list.action, ChildPlacement::kLeave);
    EXPECT_EQ(out.captionBar.action, ChildPlacement::kLeave);  // only the list builds its text
}

TEST(WrapperLayoutTest, TheListClientRectAndTheContentsPanesPlace) {
    const RECT client = R(0, 0, 400, 300);
    struct Case {
        WrapperSidePane pane;
        LONG left;
        // Differs from left only for a pane slid open: the list's rectangle starts at 120, but the
        // pane's width still counts as the collapsed 7.
        int width;
    } cases[] = {{{false}, 0, 0},
                 {{true, false, false, false, 120}, 0, 0},
                 {{true, true, false, false, 120}, 120, 120},
                 {{true, true, true, false, 120}, 7, 7},
                 {{true, true, true, true, 120}, 120, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetListClientRect(client, c.pane).left, c.left);
        EXPECT_EQ(GetSelectiveBrowsingPaneWidth(c.pane), c.width);
    }
    const RECT besides = R(0, 10, 120, 290);
    TocPlacement fits = PlaceTocPane(besides, 400, {true, true, false, false, 150});
    EXPECT_TRUE(fits.placed && fits.expanded);
    EXPECT_EQ(fits.rect, R(120, 10, 270, 290));
    EXPECT_EQ(fits.storedWidth, -1);
    // 120 + 150 = 270 doesn't fit in 250, so the pane stops 7 short of the edge at 243, and its
    // new width of 123 is handed back for storing.
    TocPlacement shrunk = PlaceTocPane(besides, 250, {true, true, false, false, 150});
    EXPECT_EQ(shrunk.rect, R(120, 10, 243, 290));
    EXPECT_EQ(shrunk.storedWidth, 123);
    TocPlacement collapsed = PlaceTocPane(besides, 400, {true, true, true, false, 150});
    EXPECT_FALSE(collapsed.expanded);
    EXPECT_EQ(collapsed.rect.right, 127);
    EXPECT_FALSE(PlaceTocPane(besides, 400, {true, false, false, false, 150}).placed);
}

}  // namespace
}  // namespace
}  // namespace WrapperLayoutTest_cpp
