// The text overlay's preview tool on an edit view: a drag of the text tells the observers once,
// at its end; Escape or a lost mouse capture during a move or a resize puts the text back and
// tells nobody; setting the tool again keeps the text's place; a box with neither fill nor border
// shows the text's frame; a record changed only in the fill colour draws the box, its shadow and
// the text's shadow again, one that only moves the box draws nothing again; a layer made 0 wide is
// 1 wide; a drag, and records that only move the box one after another, end with the layers
// composed afresh; on a large preview 200 rapid changes end with the last record's text shown.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BatchUI/BatchTextTool.h"
#include "CanvasWindowTest.h"
#include "BatchOperations/TextOverlayRenderer.h"
#include "Edit/LayerManager.h"
#include "ImageLibTesting/TestImages.h"
#include "WindowTesting.h"

namespace BatchTextToolTest_cpp {
namespace {
namespace {

std::unique_ptr<TextOverlayDrawParams> Overlay(RECT box, bool fill) {
    auto r = std::make_unique<TextOverlayDrawParams>();
    r->box.rcBox = box;
    r->box.bFill = fill ? 1 : 0;
    r->box.nFillOpacity = 60;
    r->box.crFill = RGB(40, 40, 160);
    r->box.shadow.bApply = 1;
    r->box.shadow.nOpacity = 80;
    r->text.strFaceName = L"DejaVu Sans";
    r->text.nSize = 24;
    r->text.strText = L"Dunes 2026";
    r->text.nOpacity = 100;
    r->text.shadow.bApply = 1;
    r->text.shadow.nOpacity = 80;
    r->nEffectMarginX = r->nEffectMarginY = 6;
    return r;
}

struct DragLog : IObserver {
    void Update(int code, void* data) override {
        if (code == CBatchTextTool::kDragEvent) drags.push_back(*static_cast<TextToolDrag*>(data));
    }
    std::vector<TextToolDrag> drags;
};

struct BatchTextToolTest : EditViewToolTest {
    void SetUp() override {
        EditViewToolTest::SetUp();
        OpenEditView("text tool", testimg::Blank(300, 200, 24));
        edit->SetTool(&tool);
        tool.Attach(&log);
    }
    CBatchTextTool tool;
    DragLog log;
};

TEST_F(BatchTextToolTest, ADragOfTheTextTellsTheObserversOnceWithTheNewAndTheOldRectangle) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    ASSERT_EQ(tool.GetTextRect(), (RECT{40, 40, 200, 90}));
    Mouse(wxEVT_LEFT_DOWN, Client(100, 60), true);
    for (int step = 1; step <= 5; ++step) Mouse(wxEVT_MOTION, Client(100 + 6 * step, 60 + 4 * step), true);
    EXPECT_TRUE(log.drags.empty()) << "nobody hears of the drag while it goes on";
    Mouse(wxEVT_LEFT_UP, Client(130, 80), false);

    ASSERT_EQ(log.drags.size(), 1u);
    EXPECT_EQ(log.drags[0].before, (RECT{40, 40, 200, 90}));
    EXPECT_EQ(log.drags[0].after, (RECT{70, 60, 230, 110}));
    EXPECT_EQ(tool.GetTextRect(), log.drags[0].after);
    EXPECT_EQ(tool.GetTextOverlay()->box.rcBox, (RECT{40, 40, 200, 90})) << "the tool changes no settings itself";
}

// What gives a drag up: Escape pressed on the view, or the mouse taken away from it.
void GiveUp(CEditDIBView* view, bool escape) {
    if (escape) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(key);
    } else {
        wxMouseCaptureLostEvent lost(view->GetId());
        lost.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(lost);
    }
}

TEST_F(BatchTextToolTest, EscapeOrALostCaptureDuringADragPutsTheTextBackAndTellsNobody) {
    const RECT start{40, 40, 200, 90};
    const struct {
        const char* name;
        bool escape;
        wxPoint press;  // image pixels: the text's inside, or its bottom-right handle
    } rows[] = {{"move, Escape", true, {100, 60}},
                {"move, capture lost", false, {100, 60}},
                {"resize, Escape", true, {200, 90}}};
    for (const auto& row : rows) {
        tool.SetTextOverlay(Overlay(start, true));
        log.drags.clear();
        // The pointer comes to the text first, as a hand brings it: the frame shows its handles.
        const wxPoint press = Client(row.press.x, row.press.y);
        edit->WarpPointer(press.x, press.y);
        for (int round = 0; round < 200 && !tool.AreFrameHandlesShown(); ++round) {
            wxSetCursorEvent near(press.x, press.y);
            near.SetEventObject(edit);
            edit->GetEventHandler()->ProcessEvent(near);
            Settle(1);
        }
        ASSERT_TRUE(tool.AreFrameHandlesShown()) << row.name;
        Mouse(wxEVT_LEFT_DOWN, Client(row.press.x, row.press.y), true);
        for (int step = 1; step <= 4; ++step)
            Mouse(wxEVT_MOTION, Client(row.press.x + 8 * step, row.press.y + 5 * step), true);
        ASSERT_NE(tool.GetTextRect(), start) << row.name << ": the drag went on";
        GiveUp(edit, row.escape);
        EXPECT_EQ(tool.GetTextRect(), start) << row.name;
        // The release that follows ends nothing.
        Mouse(wxEVT_LEFT_UP, Client(row.press.x + 40, row.press.y + 25), false);
        EXPECT_EQ(tool.GetTextRect(), start) << row.name;
        EXPECT_TRUE(log.drags.empty()) << row.name << ": nobody hears of a drag given up";
    }
    // A drag after one given up is told as before.
    Mouse(wxEVT_LEFT_DOWN, Client(100, 60), true);
    Mouse(wxEVT_MOTION, Client(110, 60), true);
    Mouse(wxEVT_LEFT_UP, Client(110, 60), false);
    ASSERT_EQ(log.drags.size(), 1u);
    EXPECT_EQ(log.drags[0].before, start);
}

TEST_F(BatchTextToolTest, SettingTheToolAgainKeepsTheTextWhereItWas) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    Mouse(wxEVT_LEFT_DOWN, Client(100, 60), true);
    Mouse(wxEVT_MOTION, Client(120, 70), true);
    Mouse(wxEVT_LEFT_UP, Client(120, 70), false);
    const RECT moved = tool.GetTextRect();
    ASSERT_EQ(moved.left, 60);
    edit->SetTool(nullptr);
    edit->SetTool(&tool);
    EXPECT_EQ(tool.GetTextLayer()->GetPosition().x, moved.left);
    EXPECT_EQ(tool.GetTextLayer()->GetPosition().y, moved.top);
}

TEST_F(BatchTextToolTest, TheTextsFrameShowsWhenTheBoxHasNeitherFillNorBorder) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, false));
    EXPECT_TRUE(tool.IsFrameShown()) << "the text can be found without a box";
    EXPECT_FALSE(tool.AreFrameHandlesShown()) << "the pointer is away";
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    EXPECT_FALSE(tool.IsFrameShown()) << "the box shows where the text is";
    // Nor does the view draw one: moving the layer gave it the layer controller's frame.
    for (const RECT box : {RECT{40, 40, 200, 90}, RECT{60, 50, 220, 100}}) {
        tool.SetTextOverlay(Overlay(box, true));
        const wxPoint corner = Client(box.right, box.bottom);
        EXPECT_EQ(edit->HitTestHandle(corner.x, corner.y), 0) << box.left;
    }
}

TEST_F(BatchTextToolTest, AFillColourChangeDrawsTheBoxItsShadowAndTheTextsShadowAgain) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    const int boxes = tool.GetBoxDrawCount(), boxShadows = tool.GetBoxShadowDrawCount(),
              textShadows = tool.GetTextShadowDrawCount();
    ASSERT_GT(boxes, 0);
    ASSERT_GT(boxShadows, 0);
    ASSERT_GT(textShadows, 0);

    auto same = Overlay({40, 40, 200, 90}, true);
    tool.SetTextOverlay(std::move(same));
    EXPECT_EQ(tool.GetBoxDrawCount(), boxes) << "an equal record leaves the box";
    EXPECT_EQ(tool.GetBoxShadowDrawCount(), boxShadows);

    auto recoloured = Overlay({40, 40, 200, 90}, true);
    recoloured->box.crFill = RGB(200, 30, 30);
    tool.SetTextOverlay(std::move(recoloured));
    EXPECT_EQ(tool.GetBoxDrawCount(), boxes + 1);
    EXPECT_EQ(tool.GetBoxShadowDrawCount(), boxShadows + 1);
    EXPECT_GT(tool.GetTextShadowDrawCount(), textShadows);
}

TEST_F(BatchTextToolTest, AMovedBoxDrawsNothingAgain) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    const int texts = tool.GetTextDrawCount(), boxes = tool.GetBoxDrawCount(), shadows = tool.GetTextShadowDrawCount();
    tool.SetTextOverlay(Overlay({60, 70, 220, 120}, true));
    EXPECT_EQ(tool.GetTextRect(), (RECT{60, 70, 220, 120}));
    EXPECT_EQ(tool.GetTextDrawCount(), texts);
    EXPECT_EQ(tool.GetBoxDrawCount(), boxes);
    EXPECT_EQ(tool.GetTextShadowDrawCount(), shadows);
    EXPECT_EQ(tool.GetTextLayer()->GetPosition().x, 60);
}

// The view's composite laid again from every layer: what it shows when nothing is held.
CDIBPtr ComposedAfresh(CLayerManager& layers) {
    const CDIBPtr before = GetDIBManager()->CopyDIB(layers.GetComposite());
    const RECT all{0, 0, LONG(before->GetWidth()), LONG(before->GetHeight())};
    layers.InvalidateArea(&all);
    layers.Compose();
    const CDIBPtr fresh = GetDIBManager()->CopyDIB(layers.GetComposite());
    std::memcpy(layers.GetComposite()->GetBits(), before->GetBits(), before->GetImageSize());
    return fresh;
}

bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    return a->GetImageSize() == b->GetImageSize() && std::memcmp(a->GetBits(), b->GetBits(), a->GetImageSize()) == 0;
}

// While the text is dragged, or records that only move the box follow each other, its four layers
// are held as one group over the picture; the drag's release, and the application's next idle
// after the records, lay them again from the layers: the view then shows what a compose of every
// layer shows, byte for byte.
// Over a picture of noise, where laying the group in one pass and blend by blend differ.
struct BatchTextToolNoiseTest : EditViewToolTest {
    void SetUp() override {
        EditViewToolTest::SetUp();
        OpenEditView("text tool over noise", testimg::Noise(300, 200, 24, 5));
        edit->SetTool(&tool);
    }
    CBatchTextTool tool;
};

TEST_F(BatchTextToolNoiseTest, ADragOrARunOfMovedRecordsEndsWithTheLayersComposedAfresh) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    CLayerManager* layers = edit->GetLayerManager();
    ASSERT_NE(layers, nullptr);
    Mouse(wxEVT_LEFT_DOWN, Client(100, 60), true);
    Mouse(wxEVT_MOTION, Client(106, 64), true);
    EXPECT_TRUE(layers->IsMoveHeld()) << "a drag holds the layers";
    EXPECT_TRUE(layers->IsMoveFlattened());
    for (int step = 2; step <= 5; ++step) Mouse(wxEVT_MOTION, Client(100 + 6 * step, 60 + 4 * step), true);
    Mouse(wxEVT_LEFT_UP, Client(130, 80), false);
    EXPECT_FALSE(layers->IsMoveHeld());
    EXPECT_TRUE(SamePixels(layers->GetComposite(), ComposedAfresh(*layers))) << "after the drag";

    tool.SetTextOverlay(Overlay({20, 30, 180, 80}, true));
    EXPECT_FALSE(layers->IsMoveHeld()) << "a move alone is composed as always";
    for (int step = 1; step <= 6; ++step) tool.SetTextOverlay(Overlay({20 + 9 * step, 30 + 5 * step, 180 + 9 * step, 80 + 5 * step}, true));
    EXPECT_TRUE(layers->IsMoveHeld()) << "moves that follow each other hold the layers";
    EXPECT_EQ(tool.GetTextRect(), (RECT{74, 60, 234, 110}));
    Settle(1);
    EXPECT_FALSE(layers->IsMoveHeld());
    EXPECT_TRUE(SamePixels(layers->GetComposite(), ComposedAfresh(*layers))) << "once the application is idle";
    EXPECT_TRUE(SamePixels(edit->GetImage(), layers->GetComposite())) << "the view shows the composite";
}

TEST_F(BatchTextToolTest, ALayerMadeNoWideIsOneWide) {
    tool.SetTextOverlay(Overlay({40, 40, 200, 90}, true));
    tool.Resize(0, 30);
    EXPECT_EQ(tool.GetTextRect().right - tool.GetTextRect().left, 1);
    EXPECT_EQ(tool.GetTextRect().bottom - tool.GetTextRect().top, 30);
}

// A preview large enough for the worker: the pictures come back through the event loop, and only
// the last record's is shown.
struct BatchTextToolLargeTest : EditViewToolTest {};

TEST_F(BatchTextToolLargeTest, RapidChangesEndWithTheLastRecordsTextShown) {
    OpenEditView("large text tool", testimg::Blank(1600, 1067, 24));
    CBatchTextTool tool;
    edit->SetTool(&tool);
    const auto record = [](int step) {
        auto r = Overlay({100, 300, 1500, 700}, false);
        r->text.nSize = 60 + step % 40;
        r->text.strText = L"Dunes " + std::to_wstring(step);
        return r;
    };
    for (int step = 1; step <= 200; ++step) tool.SetTextOverlay(record(step));
    EXPECT_TRUE(tool.IsTextPending()) << "a text this large is drawn off the window's thread";
    for (int round = 0; round < 500 && tool.IsTextPending(); ++round) Settle(1);
    ASSERT_FALSE(tool.IsTextPending());
    CTextOverlayRenderer fresh;
    const CDIBPtr expected = fresh.RenderText(*record(200), 1);
    const CDIBPtr shown = tool.GetTextLayer()->GetMask();
    ASSERT_FALSE(shown.IsNull());
    ASSERT_EQ(shown->GetWidth(), expected->GetWidth());
    bool same = shown->GetHeight() == expected->GetHeight();
    for (int y = 0; same && y < shown->GetHeight(); ++y)
        same = std::memcmp(shown->GetScanLine(y), expected->GetScanLine(y), size_t(shown->GetWidth())) == 0;
    EXPECT_TRUE(same) << "the mask shown is the last record's";
    edit->SetTool(nullptr);
}

}  // namespace
}  // namespace
}  // namespace BatchTextToolTest_cpp
