#include <gtest/gtest.h>

#include "GlimvexViewer/ViewRules.h"

namespace ViewRulesTest_cpp {
namespace {

using namespace glimvex;
using namespace glimvex::view_command;

TEST(ViewRules, FitShrinksNeverEnlarges) {
    struct Case {
        int viewW, viewH, imageW, imageH;
        double zoom;
        int step;
    };
    const Case cases[] = {
        {1000, 600, 4000, 3000, 0.2, 3},   // the smaller ratio (600 / 3000)
        {1000, 600, 300, 200, 1.0, 7},     // fits: actual size
        {1000, 600, 1000, 600, 1.0, 7},    // exactly fits
        {1000, 600, 2000, 300, 0.5, 5},    // only the width is too large
        {10, 10, 100000, 100, 0.01, 0},    // never below 1 %
        {1000, 600, 0, 0, 1.0, 7},         // no size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.imageW << "x" << c.imageH);
        const double zoom = FitZoom(c.viewW, c.viewH, c.imageW, c.imageH);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        EXPECT_EQ(NearestZoomStep(int(zoom * 100)), c.step);
    }
}

TEST(ViewRules, ZoomStepsInAndOut) {
    EXPECT_DOUBLE_EQ(ZoomInFrom(1.0), 1.5);
    EXPECT_DOUBLE_EQ(ZoomInFrom(100.0), 100.0);   // 10000 % stays
    EXPECT_DOUBLE_EQ(ZoomInFrom(0.23), 0.3);
    EXPECT_DOUBLE_EQ(ZoomInFrom(0.995), 1.5);     // rounds to 100 % first
    EXPECT_DOUBLE_EQ(ZoomOutFrom(0.05), 0.05);    // 5 % stays
    EXPECT_DOUBLE_EQ(ZoomOutFrom(0.23), 0.2);
    EXPECT_DOUBLE_EQ(ZoomOutFrom(1.0), 0.7);
    EXPECT_DOUBLE_EQ(ZoomOutFrom(0.01), 0.05);    // below every step: the smallest
    // Nearest over all twenty steps, the first on ties.
    EXPECT_EQ(NearestZoomStep(5000), 17);
    EXPECT_EQ(NearestZoomStep(9000), 19);
    EXPECT_EQ(NearestZoomStep(125), 7);
    EXPECT_EQ(NearestZoomStep(0), 0);
}

TEST(ViewRules, ImageWindowPlacement) {
    struct Case {
        int areaW, areaH, imageW, imageH;
        double zoom;
        WindowPlace place;
    };
    const Case cases[] = {
        {800, 600, 10, 10, 0.1, {399, 299, 5, 5}},       // 1 by 1 grows to 5 by 5
        {800, 600, 400, 200, 1.0, {200, 200, 400, 200}},  // centred
        {801, 601, 400, 200, 1.0, {200, 200, 400, 200}},  // integer halves
        {800, 600, 2000, 300, 1.0, {0, 150, 800, 300}},   // wider than the area: at 0, no wider
        {800, 600, 333, 333, 1.5, {150, 50, 500, 500}},   // 499.5 rounds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.imageW << "x" << c.imageH << " at " << c.zoom);
        const WindowPlace p = PlaceImage(c.areaW, c.areaH, c.imageW, c.imageH, c.zoom);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_EQ(p.width, c.place.width);
        EXPECT_EQ(p.height, c.place.height);
    }
}

TEST(ViewRules, ZoomToSelectionStaysPositive) {
    // A selection larger than the area zooms out: the ratio, not its whole part.
    SelectionZoom z = ZoomToSelection(1000, 500, RECT{0, 0, 3999, 1999}, SIZE{1000, 500}, POINT{1000, 500});
    EXPECT_DOUBLE_EQ(z.zoom, 0.25);
    EXPECT_EQ(z.scroll.x, 0);  // the centre (2000 * 0.25 - 500) is 0
    EXPECT_EQ(z.scroll.y, 0);
    // A small selection: limited to 100, and the centre scrolled to the middle.
    z = ZoomToSelection(1000, 500, RECT{100, 100, 100, 100}, SIZE{1000, 500}, POINT{1000000, 1000000});
    EXPECT_DOUBLE_EQ(z.zoom, 100.0);
    EXPECT_EQ(z.scroll.x, 100 * 100 - 500);
    EXPECT_EQ(z.scroll.y, 100 * 100 - 250);
    // A ratio with a fraction: the scroll uses it unrounded, clamped to the range.
    z = ZoomToSelection(1000, 1000, RECT{0, 0, 399, 399}, SIZE{500, 500}, POINT{300, 100});
    EXPECT_DOUBLE_EQ(z.zoom, 2.5);
    EXPECT_EQ(z.scroll.x, 248);  // 199.5 * 2.5 - 250 = 248.75
    EXPECT_EQ(z.scroll.y, 100);  // clamped to the range
}

namespace {

ViewKeyInput Key(WPARAM key, const char* mods = "") {
    ViewKeyInput in;
    in.key = key;
    for (const char* m = mods; *m; ++m) {
        if (*m == 's') in.shift = true;
        if (*m == 'c') in.ctrl = true;
        if (*m == 'a') in.alt = true;
        if (*m == 'y') in.system = in.alt = true;
        if (*m == 'f') in.fullScreen = true;
        if (*m == 'r') in.scrolls = true;
    }
    in.frameClient = SIZE{640, 480};
    return in;
}

ViewKeyAction Post(UINT command) { return {ViewKeyAction::kPost, command}; }
ViewKeyAction Do(ViewKeyAction::Kind kind) { return {kind}; }
ViewKeyAction Scroll(int dx, int dy) { return {ViewKeyAction::kScroll, 0, dx, dy}; }

}  // namespace

TEST(ViewRules, KeyTable) {
    struct Row {
        WPARAM key;
        const char* mods;
        ViewKeyAction action;
    };
    const Row rows[] = {
        {8, "", Do(ViewKeyAction::kStepBack)},
        {13, "", Post(kOpenMain)},
        {32, "", Do(ViewKeyAction::kStepForward)},
        {33, "", Post(kPrevious)},      {33, "s", Post(kPagePrevious)},
        {34, "", Post(kNext)},          {34, "s", Post(kPageNext)},
        {35, "", Post(kLast)},          {35, "s", Post(kPageLast)},
        {36, "", Post(kFirst)},         {36, "s", Post(kPageFirst)},
        // Arrows over a picture that fits step through the folder (Shift: its pages).
        {37, "", Post(kPrevious)},      {37, "s", Post(kPagePrevious)},  {100, "", Post(kPrevious)},
        {38, "", Post(kPrevious)},      {104, "s", Post(kPagePrevious)},
        {39, "", Post(kNext)},          {102, "s", Post(kPageNext)},
        {40, "", Post(kNext)},          {98, "", Post(kNext)},
        // Over a larger one they scroll a tenth of the frame's client size (Shift: all of it).
        {37, "r", Scroll(-64, 0)},      {37, "rs", Scroll(-640, 0)},
        {38, "r", Scroll(0, -48)},      {104, "rs", Scroll(0, -480)},
        {39, "r", Scroll(64, 0)},       {40, "r", Scroll(0, 48)},        {98, "rs", Scroll(0, 480)},
        // Ctrl+Alt with left and right rotates, scrolling or not.
        {37, "ca", Post(kRotateLeft)},  {100, "car", Post(kRotateLeft)},
        {39, "ca", Post(kRotateRight)}, {102, "car", Post(kRotateRight)},
        {42, "", Do(ViewKeyAction::kFit)}, {56, "", Do(ViewKeyAction::kFit)}, {106, "", Do(ViewKeyAction::kFit)},
        {46, "", Post(kDelete)},
        {'B', "cs", Post(kToggleStatus)}, {'B', "c", {}},                 {'B', "", {}},
        {'C', "c", Post(kCopy)},         {'C', "", {}},
        {'F', "", Post(kFullScreen)},    {'F', "s", {}},                  {'F', "c", {}},
        {'P', "c", Post(kPrint)},        {'P', "", {}},
        {'R', "c", Post(kWallpaperRestore)},
        // R and L, ] and [ rotate without the Ctrl+Alt a window manager takes.
        {'R', "", Post(kRotateRight)},   {'R', "r", Post(kRotateRight)},  {'R', "s", {}},   {'R', "a", {}},
        {'L', "", Post(kRotateLeft)},    {'L', "c", {}},
        {221, "", Post(kRotateRight)},   {219, "", Post(kRotateLeft)},    {219, "c", {}},
        {'S', "c", Post(kSaveAs)},       {'S', "", {}},
        {'T', "cs", Post(kToggleToolbar)}, {'T', "c", {}},
        {'W', "csa", Post(kWallpaperCentred)}, {'W', "ca", Post(kWallpaperScaled)},
        {'W', "cs", Post(kWallpaperTiled)}, {'W', "c", Do(ViewKeyAction::kCloseFrame)}, {'W', "", {}},
        {107, "", Post(kZoomIn)},        {187, "", Post(kZoomIn)},
        {109, "", Post(kZoomOut)},       {189, "", Post(kZoomOut)},
        {111, "", Do(ViewKeyAction::kActualSize)}, {191, "", Do(ViewKeyAction::kActualSize)},
        {220, "", Do(ViewKeyAction::kActualSize)},
        {112, "", Post(kHelp)},          {116, "", Post(kRefresh)},
        {'X', "", {}},                   {'Z', "c", {}},
        // With Alt alone: W restores the wallpaper outside full screen, O opens the options.
        {'W', "y", Post(kWallpaperRestore)}, {'W', "yf", {}},
        {'O', "y", Post(kOptions)},      {'O', "yf", Post(kOptions)},     {'F', "y", {}},
        {32, "y", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "key " << row.key << " " << row.mods);
        const ViewKeyAction got = MapViewKey(Key(row.key, row.mods));
        EXPECT_EQ(got.kind, row.action.kind);
        EXPECT_EQ(got.command, row.action.command);
        EXPECT_EQ(got.dx, row.action.dx);
        EXPECT_EQ(got.dy, row.action.dy);
    }
}

TEST(ViewRules, WheelTable) {
    struct Row {
        int delta;
        bool ctrl, shift;
        UINT command;
    };
    const Row rows[] = {
        {-120, true, false, kZoomOut},  {120, true, false, kZoomIn},   {120, true, true, kZoomIn},
        {-120, false, true, kPageNext}, {120, false, true, kPagePrevious},
        {-120, false, false, kNext},    {120, false, false, kPrevious}, {-1, false, false, kNext},
        {0, false, false, 0},           {0, true, false, 0},            {0, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.delta << " ctrl " << row.ctrl << " shift " << row.shift);
        EXPECT_EQ(WheelCommand(row.delta, row.ctrl, row.shift), row.command);
    }
}

}  // namespace
}  // namespace ViewRulesTest_cpp
