// The heal brush on a real edit view, driven by mouse events as the viewer frame hands them on:
// the source and its offset, the points a stroke records and hands to the repair, the preview's
// coverage, a click, a stroke at the edge, a repair that gives nothing, undo and redo, a 16-bit
// picture, and a blemish on a gradient healed (its preview with the source marker as a picture).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <wx/settings.h>

#include "DrawingToolTesting.h"
#include "EditUI/RepairTool.h"
#include "ReferenceImage.h"

namespace RepairToolTest_cpp {
namespace {
namespace {

using namespace drawingtest;

struct RepairToolTest : DrawingToolTest {
    void SetUp() override {
        DrawingToolTest::SetUp();
        host.settings.brushWidth = 12;
        host.settings.featherWidth = 0;
        host.driver.SetDrawingTool(CDrawingTool::kRepair, &host.settings);
        host.settings.opacityPercent = 100;
    }
    CRepairTool* Repair() { return dynamic_cast<CRepairTool*>(host.driver.GetTool()); }
    void Stroke(const std::vector<POINT>& imagePoints, bool release = true) {
        std::vector<POINT> windowPoints;
        for (POINT p : imagePoints) windowPoints.push_back(Window(p.x, p.y));
        Drag(windowPoints, release);
    }
    int Covered(uint8_t above = 0) {
        const CDIBPtr& coverage = Repair()->GetCoverage();
        int n = 0;
        for (int y = 0; y < coverage->GetHeight(); ++y)
            for (int x = 0; x < coverage->GetWidth(); ++x) n += coverage->GetScanLine(y)[x] > above;
        return n;
    }
};

TEST_F(RepairToolTest, TheHostMakesTheHealBrushAtEightyPercent) {
    ASSERT_NE(Repair(), nullptr);
    host.driver.SetDrawingTool(CDrawingTool::kRepair, &host.settings);
    EXPECT_EQ(host.settings.opacityPercent, 80);
    EXPECT_EQ(Repair()->GetToolId(), 24);
    EXPECT_FALSE(Repair()->HasSource());
}

TEST_F(RepairToolTest, ARightPressOffThePictureKeepsTheSource) {
    RightClick(Window(50, 60));
    ASSERT_TRUE(Repair()->HasSource());
    const POINT outside[] = {{-1, 10}, {200, 10}, {10, -1}, {10, 150}, {200, 150}};
    for (POINT p : outside) {
        EXPECT_EQ(Repair()->OnButtonDown(p.x, p.y, CDrawingTool::kRight), 0);
        EXPECT_EQ(Repair()->GetSource(), (POINT{50, 60})) << p.x << "," << p.y;
    }
    // The last row and column are inside.
    Repair()->OnButtonDown(199, 149, CDrawingTool::kRight);
    EXPECT_EQ(Repair()->GetSource(), (POINT{199, 149}));
    EXPECT_FALSE(Repair()->IsStroking());
}

TEST_F(RepairToolTest, AStrokeStartingOnTheTopRowRecordsThatPoint) {
    RightClick(Window(50, 70));
    Stroke({{120, 0}, {124, 2}}, false);
    ASSERT_TRUE(Repair()->IsStroking());
    ASSERT_FALSE(Repair()->GetStrokePoints().empty());
    EXPECT_EQ(Repair()->GetStrokePoints().front(), (POINT{120, 0}));
    Mouse(wxEVT_LEFT_UP, Window(124, 2), false);
    ASSERT_FALSE(Repair()->GetRepairedPoints().empty());
    EXPECT_EQ(Repair()->GetRepairedPoints().front(), (POINT{120, 0}));
}

// The anchor is the first point of the first stroke after a source was set: later strokes keep
// its offset, and a new source takes a new anchor.
TEST_F(RepairToolTest, TheOffsetHoldsUntilANewSource) {
    RightClick(Window(50, 70));
    EXPECT_FALSE(Repair()->IsAnchorCaptured());
    Stroke({{120, 70}, {130, 72}});
    EXPECT_EQ(Repair()->GetOffset(), (POINT{-70, 0}));
    Stroke({{100, 100}, {110, 100}}, false);
    EXPECT_EQ(Repair()->GetOffset(), (POINT{-70, 0}));
    // The marker stands on the source position of the point under the mouse.
    EXPECT_TRUE(Repair()->IsMarkerShown());
    EXPECT_EQ(Repair()->GetMarker(), (POINT{40, 100}));
    Mouse(wxEVT_LEFT_UP, Window(110, 100), false);
    EXPECT_FALSE(Repair()->IsMarkerShown());
    EXPECT_EQ(manager.CanUndo(), 2);

    RightClick(Window(40, 40));
    EXPECT_FALSE(Repair()->IsAnchorCaptured());
    Stroke({{150, 100}, {155, 104}});
    EXPECT_EQ(Repair()->GetOffset(), (POINT{40 - 150, 40 - 100}));
}

// A point counts only when it and its source position both lie in the picture; a segment whose
// source area leaves the picture paints nothing.
TEST_F(RepairToolTest, PointsWhoseSourceLeavesThePictureAreNotRecorded) {
    RightClick(Window(20, 70));
    Stroke({{100, 70}, {90, 70}, {75, 70}, {70, 70}}, false);
    // Offset -80: the source of 75 is -5 (out); 90 reaches 10, whose source box (half 6) stays in.
    const std::vector<POINT> want{{100, 70}, {90, 70}};
    EXPECT_EQ(Repair()->GetStrokePoints(), want);
    Mouse(wxEVT_LEFT_UP, Window(90, 70), false);
}

// A stroke along the right edge heals up to the last column: the rectangle handed to the repair
// ends at the picture's width (excluded), not one short of it.
TEST_F(RepairToolTest, AStrokeAtTheEdgeHealsTheLastColumn) {
    RightClick(Window(100, 70));
    Stroke({{192, 70}, {199, 70}});
    ASSERT_EQ(manager.CanUndo(), 1);
    EXPECT_EQ(Repair()->GetRepairedRect(), (RECT{192 - 12, 70 - 12, 200, 70 + 12}));
    EXPECT_NE(Pixel(Working(), 199, 70), Pixel(original, 199, 70));
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), original));
}

TEST_F(RepairToolTest, AClickPaintsOneDabAndHealsIt) {
    RightClick(Window(50, 70));
    Mouse(wxEVT_LEFT_DOWN, Window(120, 70), true);
    ASSERT_TRUE(Repair()->IsStroking());
    // The dab of width 12: the pixel centres within 6 of the point (its last row and column fall
    // outside the patch).
    const int dab = Covered();
    EXPECT_GT(dab, 100);
    EXPECT_LT(dab, 130);
    EXPECT_EQ(Repair()->GetStrokePoints().size(), 1u);
    Mouse(wxEVT_LEFT_UP, Window(120, 70), false);
    EXPECT_FALSE(Repair()->IsStroking());
    ASSERT_EQ(manager.CanUndo(), 1);
    EXPECT_EQ(Repair()->GetRepairedPoints(), (std::vector<POINT>{{120, 70}}));
    const RECT box = Repair()->GetRepairedRect();
    EXPECT_EQ(box.left, 120 - 12);
    EXPECT_EQ(box.bottom, 70 + 12);
    int changed = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool differs = Pixel(Working(), x, y) != Pixel(original, x, y);
            changed += differs;
            if (differs) {
                ASSERT_TRUE(Distance2(x, y, {{120, 70}}) <= 7.5 * 7.5) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 50);
}

// Feather 0 gives a hard brush: the coverage holds only 0 and 255 at full opacity; a feather
// gives a soft rim.
TEST_F(RepairToolTest, FeatherZeroKeepsTheBrushEdgeHard) {
    for (int feather : {0, 4}) {
        host.settings.featherWidth = feather;
        RightClick(Window(50, 70));
        Stroke({{120, 70}, {126, 72}, {132, 75}}, false);
        std::set<int> levels;
        const CDIBPtr& coverage = Repair()->GetCoverage();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) levels.insert(coverage->GetScanLine(y)[x]);
        if (feather == 0) {
            EXPECT_EQ(levels, (std::set<int>{0, 255}));
        } else {
            EXPECT_GT(levels.size(), 10u);
        }
        Mouse(wxEVT_LEFT_UP, Window(132, 75), false);
    }
}

TEST_F(RepairToolTest, FarApartPointsReachTheRepairAsAnUnbrokenChain) {
    RightClick(Window(30, 75));
    Stroke({{120, 40}, {160, 60}, {125, 100}, {126, 100}});
    const std::vector<POINT>& points = Repair()->GetRepairedPoints();
    ASSERT_EQ(points.size(), 1u + 40 + 40 + 1);
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_EQ(std::max(std::abs(points[i].x - points[i - 1].x), std::abs(points[i].y - points[i - 1].y)), 1) << i;
}

// A heal brush whose repair gives nothing, as a failed or cancelled run does.
class FailingRepairTool : public CRepairTool {
public:
    using CRepairTool::CRepairTool;
    int runs = 0;

protected:
    CDIBPtr Heal(const CDIBPtr&, const CRepairBrushParams&) override { return ++runs, CDIBPtr(); }
};

TEST_F(RepairToolTest, ARepairThatGivesNothingChangesNothing) {
    FailingRepairTool tool(&host);
    ASSERT_EQ(tool.OnButtonDown(50, 70, CDrawingTool::kRight), 0);
    ASSERT_EQ(tool.OnButtonDown(120, 70, CDrawingTool::kLeft), 1);
    tool.OnMove(130, 75, CDrawingTool::kLeft);
    EXPECT_NE(view->GetImage().Get(), Working().Get());  // the preview
    tool.OnButtonUp(130, 75, 0);
    EXPECT_EQ(tool.runs, 1);
    EXPECT_TRUE(SameBytes(Working(), original));
    EXPECT_EQ(manager.CanUndo(), 0);
    EXPECT_EQ(view->GetImage().Get(), Working().Get());
    EXPECT_TRUE(tool.GetStrokePoints().empty());
}

// A stroke whose every segment would read past the picture's edge paints nothing, and so heals
// nothing: no run, no undo step.
TEST_F(RepairToolTest, AStrokeThatPaintsNothingHealsNothing) {
    FailingRepairTool tool(&host);
    tool.OnButtonDown(3, 75, CDrawingTool::kRight);
    ASSERT_EQ(tool.OnButtonDown(120, 75, CDrawingTool::kLeft), 1);
    tool.OnMove(121, 75, CDrawingTool::kLeft);
    tool.OnButtonUp(121, 75, 0);
    EXPECT_EQ(tool.runs, 0);
    EXPECT_EQ(manager.CanUndo(), 0);
    EXPECT_EQ(view->GetImage().Get(), Working().Get());
}

TEST_F(RepairToolTest, UndoGivesThePictureBackAndRedoHealsAgain) {
    host.settings.featherWidth = 3;
    RightClick(Window(50, 70));
    Stroke({{120, 60}, {130, 66}, {140, 70}});
    ASSERT_EQ(manager.CanUndo(), 1);
    const CDIBPtr healed = GetDIBManager()->CopyDIB(Working());
    EXPECT_FALSE(SameBytes(healed, original));
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), original));
    ASSERT_EQ(manager.CanRedo(), 1);
    manager.Redo();
    EXPECT_TRUE(SameBytes(Working(), healed));
}

// A 16-bit picture: the preview runs on the 8-bit copy, the repair on the picture at its own
// depth, and the undo gives back every word.
TEST_F(RepairToolTest, ASixteenBitPictureIsHealedAtItsOwnDepth) {
    // A checker in the third word, so that the repair has something to smooth.
    CDIBPtr deep = Fixture64(200, 150, [](int x, int y) { return uint16_t((x / 10 + y / 10) % 2 ? 50000 : 9000); });
    const CDIBPtr before = GetDIBManager()->CopyDIB(deep);
    manager.SetWorkingImage(deep);
    ASSERT_EQ(manager.OpenFilterGroup(L"HEALING_BRUSH", 0, 0, 0), 1);
    RightClick(Window(40, 75));
    Stroke({{120, 75}, {130, 78}}, false);
    EXPECT_EQ(view->GetImage()->GetBitCount(), 24);
    Mouse(wxEVT_LEFT_UP, Window(130, 78), false);
    ASSERT_EQ(manager.CanUndo(), 1);
    ASSERT_EQ(Working()->GetBitCount(), 64);
    EXPECT_FALSE(SameBytes(Working(), before));
    const RECT box = Repair()->GetRepairedRect();
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                ASSERT_EQ(Pixel(Working(), x, y), Pixel(before, x, y)) << x << "," << y;
            }
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), before));
}

TEST_F(RepairToolTest, APressWithoutASourceTellsTheFrame) {
    Mouse(wxEVT_LEFT_DOWN, Window(100, 80), true);
    Mouse(wxEVT_LEFT_UP, Window(100, 80), false);
    ASSERT_TRUE(Pump([&] { return needSource >= 1; }));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(needSource, 1);
    EXPECT_FALSE(Repair()->IsStroking());
    EXPECT_EQ(manager.CanUndo(), 0);
}

// A smooth gradient with a fine texture and a dark blemish of radius 7 at (130, 75).
CDIBPtr Blemished() {
    CDIBPtr image = Blank(200, 150, 24);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const int grain = ((x * 7 + y * 13) % 5) - 2;
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(90 + x / 4 + grain), p[1] = uint8_t(110 + y / 3 + grain), p[2] = uint8_t(150 + (x + y) / 10 + grain);
            const int dx = x - 130, dy = y - 75;
            if (dx * dx + dy * dy <= 49) p[0] = p[1] = p[2] = 25;
        }
    return image;
}

// The mean grey of the pixels within `inner` of (130, 75), less that of the ring from 12 to 18.
double BlemishContrast(const CDIBPtr& image) {
    double inside = 0, ring = 0;
    int n = 0, m = 0;
    for (int y = 50; y < 100; ++y)
        for (int x = 105; x < 155; ++x) {
            const uint8_t* p = P24(image, x, y);
            const double grey = (p[0] + p[1] + p[2]) / 3.0, d = std::hypot(x - 130, y - 75);
            if (d <= 7) inside += grey, ++n;
            if (d >= 12 && d <= 18) ring += grey, ++m;
        }
    return std::abs(inside / n - ring / m);
}

TEST_F(RepairToolTest, ABlemishOnAGradientIsHealed) {
    original = Blemished();
    manager.SetWorkingImage(GetDIBManager()->CopyDIB(original));
    ASSERT_EQ(manager.OpenFilterGroup(L"HEALING_BRUSH", 0, 0, 0), 1);
    ShowImage(manager.GetWorkingImage());
    host.driver.SetDrawingTool(CDrawingTool::kRepair, &host.settings);
    // The brush a little wider than the blemish: its feathered rim heals only in part.
    host.settings.brushWidth = 26;
    host.settings.featherWidth = 4;
    ASSERT_GT(BlemishContrast(original), 60);

    // The source on clean gradient to the left; the stroke across the blemish.
    RightClick(Window(70, 75));
    Stroke({{122, 73}, {127, 74}, {132, 75}, {138, 76}}, false);
    const wxImage during = Painted();
    KeepShot(during, "repair-stroke");
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    EXPECT_TRUE(MatchesReference(during, "repair-stroke-" + scheme));
    Mouse(wxEVT_LEFT_UP, Window(138, 76), false);

    ASSERT_EQ(manager.CanUndo(), 1);
    EXPECT_LT(BlemishContrast(Working()), 12) << "before: " << BlemishContrast(original);
    // Nothing changes outside the stroke's box grown by the feather and the brush.
    const RECT box{122 - 30, 73 - 30, 138 + 30, 76 + 30};
    EXPECT_EQ(Repair()->GetRepairedRect(), box);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                ASSERT_EQ(Pixel(Working(), x, y), Pixel(original, x, y)) << x << "," << y;
            }
    KeepShot(Painted(), "repair-healed");
}

}  // namespace
}  // namespace
}  // namespace RepairToolTest_cpp
