// A frame's place and its owner's routing, as tables: the stored corner, a new frame's corner,
// the monitors' clamp and edges, the fade, the slide period and the browser's folder.
#include "FramoriaWindows/FramePlacement.h"

#include <gtest/gtest.h>

namespace framoria {
namespace FramePlacementTest_cpp {
namespace {
namespace {

// Checks the pure decisions behind a frame's place and its owner's commands by passing plain
// values in and comparing the result, with no window made. Monitors and existing frames go in as
// lists of rectangles whose right and bottom edges lie outside, and several expected values turn
// on that rule. The tests share no state, so each can run alone. Within a test the rows are
// independent too, except for the new frame's corner, where one input is built up step by step and
// the order of the steps matters.
TEST(FramePlacement, ParsePositionTakesTwoNumbersAroundTheFirstComma) {
    struct Row {
        const wchar_t* text;
        bool parsed;
        int x, y;
    };
    // 99 is the value both outputs hold before the call, so a row that expects 99 shows that a
    // failed parse leaves them untouched. A number is needed before the comma, while text after it
    // that is no number reads as 0, as in "3,x". Values outside the int range stop at its limits.
    const Row rows[] = {
        {L"10,10", true, 10, 10},  {L" -4, 7", true, -4, 7}, {L"3,x", true, 3, 0},  {L"1,2,3", true, 1, 2},
        {L"100", false, 99, 99},   {L",5", false, 99, 99},   {L"", false, 99, 99},
        {L"99999999999,-99999999999", true, 2147483647, -2147483647 - 1},
    };
    for (const Row& row : rows) {
        int x = 99, y = 99;
        EXPECT_EQ(ParsePosition(row.text, &x, &y), row.parsed) << row.text;
        EXPECT_EQ(x, row.x) << row.text;
        EXPECT_EQ(y, row.y) << row.text;
    }
}

TEST(FramePlacement, OverlapsFrameLooksAtTheFourCorners) {
    const std::vector<RECT> frames{{100, 100, 200, 180}};
    struct Row {
        POINT at;
        bool overlaps;
    };
    // The rectangle tried is 50 by 50. At (50, 150) its top-right corner is (100, 150), which
    // counts because a frame's left edge is inside, while a corner at x = 200 is already past the
    // frame.
    const Row rows[] = {
        {{100, 100}, true},  // top-left inside
        {{50, 50}, true},    // bottom-right (100, 100) inside
        {{150, 50}, true},   // bottom-left inside
        {{50, 150}, true},   // top-right inside
        {{200, 100}, false}, // the right edge is outside
        {{40, 40}, false},   // bottom-right (90, 90) short of it
    };
    for (const Row& row : rows)
        EXPECT_EQ(OverlapsFrame(row.at, 50, 50, frames), row.overlaps) << row.at.x << "," << row.at.y;
    // With no frames there is nothing to overlap, wherever the corner is.
    EXPECT_FALSE(OverlapsFrame({100, 100}, 50, 50, {}));
}

TEST(FramePlacement, ANewFrameCornerFollowsTheProfileOrTheLastFrame) {
    // This input is carried through the whole test: each step changes one part and keeps the rest,
    // so the frames added below still count in the later steps.
    NewFrameCornerInput input;
    input.firstMonitor = {0, 0, 1600, 1200};
    input.width = 320, input.height = 240;
    input.storedTopLeft = L"10,10";
    // Never saved: 35 pixels in from the first monitor's top-right corner.
    POINT p = ChooseNewFrameCorner(input);
    EXPECT_EQ(p.x, 1600 - 320 - 35);
    EXPECT_EQ(p.y, 35);
    // Saved: the stored corner, even "10,10" while no frame is there.
    input.everSaved = true;
    p = ChooseNewFrameCorner(input);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    // "10,10" over a frame: 2 pixels right of the last frame, at its top.
    input.frames = {{10, 10, 330, 250}, {332, 10, 652, 250}};
    p = ChooseNewFrameCorner(input);
    EXPECT_EQ(p.x, 654);
    EXPECT_EQ(p.y, 10);
    // Past the base width of 1280: x = 10, 2 pixels below the last frame.
    input.frames.push_back({960, 10, 1280, 250});
    p = ChooseNewFrameCorner(input);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 252);
    // Another stored corner is taken as it stands; one that does not parse stays at 10,10.
    input.storedTopLeft = L"400,300";
    p = ChooseNewFrameCorner(input);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
}

TEST(FramePlacement, ClampToMonitorsKeepsTheSize) {
    // The monitors meet at x = 1000, and that column belongs to the second one.
    const std::vector<RECT> monitors{{0, 0, 1000, 800}, {1000, 0, 2000, 800}};
    struct Row {
        const char* what;
        RECT in, out;
    };
    // The top-left and bottom-right corners decide. A rectangle from -100 to 200 has only its
    // second corner on a monitor and moves 100 to the right. One ending at x = 1000 has that
    // corner on the second monitor and stays. One ending at y = 800 has it on neither, so it goes
    // to the monitor's far corner: 1000 - 300 = 700 and 800 - 200 = 600.
    const Row rows[] = {
        {"both corners on one monitor", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"neither", {-900, -900, -600, -700}, {0, 0, 300, 200}},
        {"only the bottom-right", {-100, 100, 200, 300}, {0, 100, 300, 300}},
        {"only the top-left", {1800, 100, 2100, 300}, {1700, 100, 2000, 300}},
        {"two monitors", {900, 100, 1200, 300}, {900, 100, 1200, 300}},
        {"the right edge is outside", {800, 100, 1000, 300}, {800, 100, 1000, 300}},
        {"the bottom edge is outside: only the top-left", {100, 600, 400, 800}, {700, 600, 1000, 800}},
    };
    for (const Row& row : rows) {
        RECT r = row.in;
        ClampToMonitors(&r, monitors);
        EXPECT_TRUE(r == row.out) << row.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(FramePlacement, SnapToEdgesTakesTheFirstMatchingRow) {
    const std::vector<RECT> monitors{{0, 0, 1000, 800}, {1000, 0, 2000, 800}};
    const int w = 200, h = 150;
    struct Row {
        const char* what;
        POINT at;
        std::optional<POINT> to;
    };
    // An edge attracts from up to 30 pixels away: 30 snaps and 31 does not. Pairs of edges come
    // before single ones, so a place near both left and top moves on both axes instead of stopping
    // at the first edge found.
    const Row rows[] = {
        {"20 from the left, 25 from the top", {20, 25}, POINT{0, 0}},
        {"31 from both", {31, 31}, std::nullopt},
        {"left and bottom", {10, 800 - h - 5}, POINT{0, 800 - h}},
        {"top and right", {1000 - w - 5, 10}, POINT{1000 - w, 0}},
        {"bottom and right", {1000 - w - 30, 800 - h - 30}, POINT{1000 - w, 800 - h}},
        {"left", {30, 300}, POINT{0, 300}},
        {"top", {300, 12}, POINT{300, 0}},
        {"right", {1000 - w - 29, 300}, POINT{1000 - w, 300}},
        {"bottom", {300, 800 - h - 1}, POINT{300, 800 - h}},
        {"the second monitor's left", {1010, 300}, POINT{1000, 300}},
        {"spanning two", {950, 300}, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<POINT> to = SnapToEdges({row.at.x, row.at.y, row.at.x + w, row.at.y + h}, monitors);
        // A mismatch has to end the test here, because the lines below read both optionals.
        ASSERT_EQ(to.has_value(), row.to.has_value()) << row.what;
        if (to) {
            EXPECT_EQ(to->x, row.to->x) << row.what;
            EXPECT_EQ(to->y, row.to->y) << row.what;
        }
    }
}

TEST(FramePlacement, TheFadeDrawsFiveLevelsAndEndsOnTheSixthTick) {
    std::vector<int> levels;
    // The level is stepped before it is stored, so the start value is not in the list, and the
    // value that ends the loop is not either.
    for (int level = kFadeStart; (level = NextFadeLevel(level)) > 0;) levels.push_back(level);
    EXPECT_EQ(levels, (std::vector<int>{205, 155, 105, 55, 5}));
    // Levels fall by 50, yet 5 gives -1 and not -45: the end is one fixed value.
    EXPECT_EQ(NextFadeLevel(5), -1);
}

TEST(FramePlacement, TheSlidePeriodStaysInRange) {
    // Seconds become milliseconds, held between 1 and 900 seconds. 5000000 seconds times 1000
    // would not fit in 32 bits, so the upper limit has to hold for such values as well.
    const std::pair<int, uint32_t> rows[] = {{0, 1000},      {-5, 1000},      {1, 1000},     {10, 10000},
                                             {900, 900000},  {901, 900000},   {5000000, 900000},
                                             {2147483647, 900000}};
    for (const auto& [seconds, period] : rows) EXPECT_EQ(SlidePeriod(seconds), period) << seconds;
}

TEST(FramePlacement, TheButtonsStandOnThePictureWhereTheBordersCoverTheirPlace) {
    const std::array<int, 5> widths{28, 28, 28, 28, 28};
    auto inside = [](const RECT& area, POINT at) {
        return at.x >= area.left && at.y >= area.top && at.x + 28 <= area.right && at.y + 28 <= area.bottom;
    };
    // A thin border leaves the row where it has always been.
    const std::array<POINT, 5> thin = ButtonPositions(RECT{10, 10, 310, 230}, 320, widths);
    // The second and third buttons share one place, so five buttons fill four. The step is 28 + 8
    // = 36, which gives 20, 56 and 92; the last button is placed from the right.
    const POINT thinWanted[] = {{20, 20}, {56, 20}, {56, 20}, {92, 20}, {269, 20}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(thin[size_t(i)], thinWanted[i]) << i;
    // The shipped themes' 36-pixel borders are drawn after the buttons: the row moves onto the
    // picture, every button whole on it.
    for (const int width : {213, 320, 640}) {
        SCOPED_TRACE(width);
        // At width 213 the area runs from 36 to 177. The fourth button then ends at 112 + 28 = 140
        // and the last starts at 145, so the row still fits without touching it.
        const RECT area{36, 36, width - 36, width * 3 / 4 - 36};
        const std::array<POINT, 5> row = ButtonPositions(area, width, widths);
        EXPECT_EQ(row[0], (POINT{40, 40}));
        EXPECT_EQ(row[3].x, 40 + 2 * (28 + 8));
        for (const POINT& at : row) EXPECT_TRUE(inside(area, at)) << at.x << "," << at.y;
        // The close button's place can also be asked for alone, and both ways must agree.
        EXPECT_EQ(ClosePosition(area, width, 28), row[4]);
        EXPECT_EQ(row[4].x, width - 36 - 4 - 28);
    }
}

TEST(FramePlacement, TheBrowsersFolderGoesToTheNamedOrWaitingFrame) {
    const std::vector<std::wstring> titles{L"Lumvue Promavo 1", L"Lumvue Promavo 2"};
    struct Row {
        const wchar_t* payload;
        bool waiting;
        int target;
    };
    // A title that matches wins over a waiting frame, and a waiting frame takes what matches no
    // title. An empty payload goes nowhere, even while a frame waits.
    const Row rows[] = {
        {L"", false, -1},  {L"", true, -1},  {L"Lumvue Promavo 1", false, 0}, {L"Lumvue Promavo 2", true, 1},
        {L"Other 1", true, 0}, {L"Other 1", false, -1},
    };
    for (const Row& row : rows) EXPECT_EQ(ExchangeTarget(row.payload, titles, row.waiting), row.target) << row.payload;
    EXPECT_EQ(ExchangeTarget(L"Lumvue Promavo 1", {}, true), -1);
}

TEST(FramePlacement, TheOwnerTakesEachCommandAsItsTableSays) {
    // Builds an expected result from a default OwnerSteps, so a row names just the steps it wants
    // and leaves the others at their defaults.
    auto steps = [](auto fill) {
        OwnerSteps s;
        fill(s);
        return s;
    };
    const auto forwardAndBell = steps([](OwnerSteps& s) { s.bringDialogForward = s.bell = true; });
    const auto bell = steps([](OwnerSteps& s) { s.bell = true; });
    const auto make = steps([](OwnerSteps& s) { s.makeFrame = true; });
    struct Row {
        const char* what;
        int code;
        OwnerState state;
        OwnerSteps expected;
    };
    // A state holds, in order, whether a dialog is open, the number of frames, the frame the
    // payload goes to and the frame that closed, with -1 for none. The limit of 16 stops new
    // frames but not an exchange with an existing one. Closing the last frame also removes the
    // tray icon and ends the loop.
    const Row rows[] = {
        {"9 with a dialog open", kCodeExchange, {true, 3, 1, -1}, forwardAndBell},
        {"18 with a dialog open", kCodeNewFrame, {true, 3, -1, -1}, forwardAndBell},
        {"9 naming a frame", kCodeExchange, {false, 3, 1, -1}, steps([](OwnerSteps& s) { s.exchangeFrame = 1; })},
        {"9 naming a frame at 16", kCodeExchange, {false, 16, 0, -1}, steps([](OwnerSteps& s) { s.exchangeFrame = 0; })},
        {"9 naming none", kCodeExchange, {false, 3, -1, -1}, make},
        {"9 naming none at 16", kCodeExchange, {false, 16, -1, -1}, bell},
        {"18", kCodeNewFrame, {false, 15, -1, -1}, make},
        {"18 at 16 frames", kCodeNewFrame, {false, 16, -1, -1}, bell},
        {"16", kCodeExit, {false, 2, -1, -1}, steps([](OwnerSteps& s) { s.removeTrayIcon = s.destroyAll = true; })},
        {"17 with an unknown handle", kCodeFrameClosed, {false, 1, -1, -1}, OwnerSteps{}},
        {"17 of one of two", kCodeFrameClosed, {false, 2, -1, 1}, steps([](OwnerSteps& s) { s.dropFrame = 1; })},
        {"17 of the last frame", kCodeFrameClosed, {false, 1, -1, 0},
         steps([](OwnerSteps& s) { s.dropFrame = 0, s.removeTrayIcon = s.endLoop = true; })},
        {"19", kCodeDialogOpens, {false, 2, -1, -1}, steps([](OwnerSteps& s) { s.menusAllowed = 0; })},
        {"20", kCodeDialogCloses, {true, 2, -1, -1}, steps([](OwnerSteps& s) { s.menusAllowed = 1; })},
        {"21 with a dialog open", kCodeSecondStart, {true, 2, -1, -1}, forwardAndBell},
        {"21 without", kCodeSecondStart, {false, 2, -1, -1}, forwardAndBell},
        {"an unknown code", 22, {false, 2, -1, -1}, OwnerSteps{}},
    };
    for (const Row& row : rows) EXPECT_EQ(PlanFrameCommand(row.code, row.state), row.expected) << row.what;
}

}  // namespace
}  // namespace
}  // namespace FramePlacementTest_cpp
}  // namespace framoria
