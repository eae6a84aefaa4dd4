// The layer model without a window: the handle flips and the resize step table driven through the
// controller, hit testing through masks and over layers that may not be picked, the dirty
// rectangles that changes leave, composing checked against a reference made pixel by pixel here,
// and the controller's press, drag and release against a canvas that only records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Edit/CanvasGeometry.h"
#include "Edit/LayerManager.h"
#include "Effects/Composite.h"
#include "ImageLibTesting/TestImages.h"

namespace LayerModelTest_cpp {
namespace {

using namespace testimg;

namespace {

// A canvas at 1/1 without scrolling that keeps what the layer model asks of it.
struct RecordingCanvas : ILayerCanvas {
    CDIBPtr image;
    RECT frame{};
    BOOL handles = FALSE;
    CLayerManager* manager = nullptr;
    CLayerController* controller = nullptr;
    int captures = 0, releases = 0, updates = 0;
    std::vector<RECT> invalidated;
    COLORREF highlight = RGB(0, 120, 215);

    void SetImage(CDIBPtr i, BOOL) override { image = std::move(i); }
    const CDIBPtr& GetImage() const override { return image; }
    POINT* WindowToImage(POINT* out, int x, int y, POINT*) const override {
        *out = {x, y};
        return out;
    }
    int HitTestHandle(int x, int y) const override {
        if (frame.right <= frame.left || frame.bottom <= frame.top) return 0;
        return HitTestFrameHandle(frame, x, y);
    }
    void SetFrameRect(const RECT* r, BOOL h) override {
        frame = r ? *r : RECT{};
        handles = h;
    }
    void InvalidateFrame(BOOL) override {}
    void InvalidateImageRect(const RECT* r, BOOL) override { invalidated.push_back(*r); }
    void InvalidateImageRectInflated(const RECT* r, BOOL) override { invalidated.push_back(*r); }
    void SetLayerManager(CLayerManager* m) override { manager = m; }
    void SetLayerController(CLayerController* c) override { controller = c; }
    void InvalidateCanvas() override {}
    void UpdateCanvas() override { ++updates; }
    void CaptureCanvasMouse() override { ++captures; }
    void ReleaseCanvasMouse() override { ++releases; }
    COLORREF GetHighlightColour() const override { return highlight; }
};

// The handler's calls as text: "begin-move 10,10,30,26" and the like.
struct RecordingHandler : CLayerHandler {
    std::vector<std::string> calls;
    void Note(const char* what, const RECT* r) {
        calls.push_back(std::string(what) + " " + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                        std::to_string(r->right) + "," + std::to_string(r->bottom));
    }
    void OnDoubleClick(int x, int y) override { calls.push_back("double " + std::to_string(x) + "," + std::to_string(y)); }
    void OnBeginMove(const RECT* r) override { Note("begin-move", r); }
    void OnMove(const RECT* r) override { Note("move", r); }
    void OnEndMove(const RECT* r) override { Note("end-move", r); }
    void OnBeginResize(const RECT* r) override { Note("begin-resize", r); }
    void OnResize(const RECT* r) override { Note("resize", r); }
    void OnEndResize(const RECT* r) override { Note("end-resize", r); }
    void OnCancelDrag(const RECT* r) override { Note("cancel", r); }
};

CDIBPtr GreyMask(int width, int height, uint8_t value) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    std::memset(mask->GetBits(), value, mask->GetImageSize());
    return mask;
}

void SetMask(const CDIBPtr& mask, int x, int y, uint8_t value) { mask->GetScanLine(mask->MemoryRowOf(y))[x] = value; }

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A manager over a recording canvas with a 64 × 48 bottom image.
struct LayerStack {
    RecordingCanvas canvas;
    CLayerManager manager{&canvas};
    CLayer* bottom = nullptr;
    LayerStack(int width = 64, int height = 48) {
        manager.CreateCanvas(width, height);
        bottom = manager.AddLayer(new CImageLayerContent(Noise(width, height, 24, 3), CDIBPtr()), nullptr, TRUE);
        bottom->SetSelectable(FALSE);
    }
    CLayer* Add(const CDIBPtr& image, const CDIBPtr& mask, int x, int y, int flags) {
        CLayer* layer = manager.AddLayer(new CImageLayerContent(image, mask), nullptr, TRUE);
        layer->SetPosition(x, y);
        layer->SetFlags(kLayerResizable | kLayerMovable, flags);
        return layer;
    }
};

}  // namespace

// Every handle crossed across only, down only, both ways and not at all: corners go to the
// opposite corner of the flip, edge handles to the opposite edge.
TEST(LayerHandles, FlipHandleTable) {
    const RECT proper{10, 10, 30, 26}, across{30, 10, 10, 26}, down{10, 26, 30, 10}, both{30, 26, 10, 10};
    struct Row { int handle, across, down, both; } rows[] = {
        {1, 3, 6, 8}, {2, 7, 7, 7}, {3, 1, 8, 6}, {4, 5, 5, 5},
        {5, 4, 4, 4}, {6, 8, 1, 3}, {7, 2, 2, 2}, {8, 6, 3, 1},
    };
    auto flip = [](int handle, const RECT& r) { return FlipHandle(handle, r.left, r.top, r.right, r.bottom); };
    for (const Row& row : rows) {
        EXPECT_EQ(flip(row.handle, proper), row.handle) << row.handle;
        EXPECT_EQ(flip(row.handle, across), row.across) << row.handle;
        EXPECT_EQ(flip(row.handle, down), row.down) << row.handle;
        EXPECT_EQ(flip(row.handle, both), row.both) << row.handle;
    }
    // An edge dragged exactly onto its opposite counts as turned.
    EXPECT_EQ(FlipHandle(4, 20, 10, 20, 26), 5);
}

// Drags of each handle through the controller, from a 20 × 16 layer at (10, 10) over a 64 × 48
// image: the rectangle after the drag, the handle then held, and after a second drag with it.
TEST(LayerHandles, ResizeStepTable) {
    struct Row {
        int handle, dx, dy;
        RECT after;
        int heldHandle;
        int dx2, dy2;
        RECT afterSecond;
    } rows[] = {
        {1, -3, -2, {7, 8, 30, 26}, 1, 0, 0, {7, 8, 30, 26}},
        {2, 5, 4, {10, 14, 30, 26}, 2, 0, 0, {10, 14, 30, 26}},
        {3, 4, -2, {10, 8, 34, 26}, 3, 0, 0, {10, 8, 34, 26}},
        {4, -5, 9, {5, 10, 30, 26}, 4, 0, 0, {5, 10, 30, 26}},
        {5, 6, 0, {10, 10, 36, 26}, 5, 0, 0, {10, 10, 36, 26}},
        {6, 2, 3, {12, 10, 30, 29}, 6, 0, 0, {12, 10, 30, 29}},
        {7, 0, -4, {10, 10, 30, 22}, 7, 0, 0, {10, 10, 30, 22}},
        {8, -2, -1, {10, 10, 28, 25}, 8, 0, 0, {10, 10, 28, 25}},
        // The left edge past the right: the right handle is held and keeps resizing.
        {4, 25, 0, {30, 10, 35, 26}, 5, 3, 0, {30, 10, 38, 26}},
        // Onto the right edge exactly: one pixel stays, and the drag goes on from there.
        {4, 20, 0, {30, 10, 31, 26}, 5, 4, 0, {30, 10, 35, 26}},
        // Past both opposite edges: the corner becomes the opposite corner.
        {1, 30, 20, {30, 26, 40, 30}, 8, -5, 0, {30, 26, 35, 30}},
        {7, 0, -20, {10, 6, 30, 10}, 2, 0, -2, {10, 4, 30, 10}},
        // No edge beyond one pixel outside the bottom image (64 × 48), none left of or above it.
        {8, 100, 100, {10, 10, 65, 49}, 8, 5, 5, {10, 10, 65, 49}},
        {1, -50, -50, {0, 0, 30, 26}, 1, -1, 0, {0, 0, 30, 26}},
    };
    for (const Row& row : rows) {
        LayerStack s;
        CLayer* layer = s.Add(Noise(20, 16, 24, 9), GreyMask(20, 16, 255), 10, 10, kLayerResizable | kLayerMovable);
        CLayerController& c = *s.manager.GetController();
        c.SelectLayer(layer);
        c.BeginResize(row.handle, 100, 100);
        c.OnMouseMove(1, 100 + row.dx, 100 + row.dy);
        EXPECT_EQ(layer->GetRect(), row.after) << row.handle << " " << row.dx << "," << row.dy << ": "
                                               << Text(layer->GetRect());
        EXPECT_EQ(c.GetDraggedHandle(), row.heldHandle) << row.handle;
        // The content follows: image and mask of the new size, and the frame shows it.
        EXPECT_EQ(layer->GetImage()->GetWidth(), row.after.right - row.after.left) << row.handle;
        EXPECT_EQ(layer->GetMask()->GetHeight(), row.after.bottom - row.after.top) << row.handle;
        EXPECT_EQ(layer->GetMask()->GetBitCount(), 8);
        EXPECT_EQ(s.canvas.frame, row.after) << row.handle;
        c.OnMouseMove(1, 100 + row.dx + row.dx2, 100 + row.dy + row.dy2);
        EXPECT_EQ(layer->GetRect(), row.afterSecond) << row.handle << ": " << Text(layer->GetRect());
        c.OnLButtonUp(0, 0, 0);
    }
    for (int handle : {0, 9})
        EXPECT_EQ(ResizeStepForHandle(handle, 5, 5), LayerEdgeDeltas{});
}

// A resized mask is scaled, not left at 24 bits: the layer still composes through it.
TEST(LayerContent, ResizedMaskStaysEightBitAndScales) {
    LayerStack s;
    CDIBPtr mask = GreyMask(4, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) SetMask(mask, x, y, 255);
    CLayer* layer = s.Add(Flat24(4, 4, 10, 200, 30), mask, 0, 0, kLayerResizable);
    const RECT bigger{0, 0, 40, 40};
    layer->SetRect(&bigger);
    ASSERT_EQ(layer->GetMask()->GetBitCount(), 8);
    EXPECT_EQ(Pixel(layer->GetMask(), 2, 20), 0u);
    EXPECT_EQ(Pixel(layer->GetMask(), 37, 20), 255u);
    // 64-bit sources are taken as 24 bits at their own size.
    CLayer* deep = s.Add(Noise(5, 3, 64), CDIBPtr(), 0, 0, 0);
    EXPECT_EQ(deep->GetImage()->GetBitCount(), 24);
    EXPECT_EQ(deep->GetRect(), (RECT{0, 0, 5, 3}));
}

// The topmost layer hit at a point: through masks (more than 25 counts), with precise hit testing
// off, hidden, without an image, and a layer that may not be picked over one that may.
TEST(LayerHitTest, MasksHiddenLayersAndUnselectableOnes) {
    enum Top { kMasked, kImprecise, kHidden, kNoImage, kUnselectable };
    struct Row {
        Top top;
        uint8_t maskValue;
        bool hitsTop;      // the manager's HitTest answers the top layer (else the one below)
        bool pressSelects;  // a press there selects the layer below the top
        bool topSelected;   // ... or the top one
    } rows[] = {
        {kMasked, 26, true, false, true},        {kMasked, 25, false, true, false},
        {kMasked, 0, false, true, false},        {kImprecise, 25, true, false, true},
        {kHidden, 26, true, false, true},        {kHidden, 25, false, true, false},
        {kNoImage, 255, false, true, false},     {kUnselectable, 255, true, false, false},
    };
    for (const Row& row : rows) {
        LayerStack s;
        CLayer* below = s.Add(Noise(30, 20, 24, 5), CDIBPtr(), 5, 5, kLayerMovable);
        CDIBPtr mask = GreyMask(10, 10, 255);
        SetMask(mask, 3, 4, row.maskValue);
        CLayer* top = row.top == kNoImage ? s.manager.AddLayer(new CLayerContent, nullptr, TRUE)
                                          : s.Add(Noise(10, 10, 24, 6), mask, 10, 10, kLayerMovable);
        if (row.top == kNoImage) top->SetPosition(10, 10);
        if (row.top == kImprecise) top->SetPreciseHitTest(FALSE);
        if (row.top == kHidden) top->SetVisible(FALSE);
        if (row.top == kUnselectable) top->SetSelectable(FALSE);
        const POINT p{13, 14};  // mask pixel (3, 4) of the top layer
        EXPECT_EQ(s.manager.HitTest(p.x, p.y), row.hitsTop ? top : below) << row.top << " " << int(row.maskValue);
        CLayerController& c = *s.manager.GetController();
        c.OnLButtonDown(1, p.x, p.y);
        c.OnLButtonUp(0, p.x, p.y);
        EXPECT_EQ(below->IsSelected(), row.pressSelects ? TRUE : FALSE) << row.top << " " << int(row.maskValue);
        EXPECT_EQ(top->IsSelected(), row.topSelected ? TRUE : FALSE) << row.top;
    }
    LayerStack s;
    EXPECT_EQ(s.manager.GetLayer(-1), nullptr);
    EXPECT_EQ(s.manager.GetLayer(1), nullptr);
    EXPECT_EQ(s.manager.GetLayer(0), s.bottom);
    EXPECT_EQ(s.manager.HitTest(64, 10), nullptr);  // right of the bottom image
}

// What each change leaves to compose: old and new places of a move, the doubled growth of a drag
// step, opacity only when asked, a highlighted layer's selection, union and clipping.
TEST(LayerDirtyArea, ChangesMarkTheirRectangles) {
    struct Row {
        const char* change;
        RECT dirty;
    } rows[] = {
        {"position", {10, 10, 40, 36}},  // (10, 10) 20 × 16 to (20, 20)
        {"move", {7, 4, 39, 28}},        // by (3, -2): the new place grown by 6 and 4
        {"opacity", {}},
        {"opacity-dirty", {10, 10, 30, 26}},
        {"select-highlighted", {10, 10, 30, 26}},
        {"select-plain", {}},
        {"visible", {10, 10, 30, 26}},
        {"outside", {50, 40, 64, 48}},   // (50, 40, 80, 60) clipped to the composite
        {"union", {10, 10, 64, 48}},
    };
    for (const Row& row : rows) {
        LayerStack s;
        CLayer* layer = s.Add(Noise(20, 16, 24), CDIBPtr(), 10, 10, kLayerMovable);
        s.manager.Compose();
        ASSERT_FALSE(s.manager.IsDirty());
        const std::string change = row.change;
        if (change == "position") layer->SetPosition(20, 20);
        if (change == "move") layer->MoveBy(3, -2);
        if (change == "opacity") layer->SetOpacity(40, FALSE);
        if (change == "opacity-dirty") layer->SetOpacity(40, TRUE);
        if (change == "select-highlighted") layer->SetHighlightWhenSelected(TRUE);
        if (change.rfind("select", 0) == 0) layer->SetSelected(TRUE);
        if (change == "visible") layer->SetVisible(FALSE);
        const RECT outside{50, 40, 80, 60};
        if (change == "outside" || change == "union") s.manager.InvalidateArea(&outside);
        if (change == "union") layer->SetOpacity(20, TRUE);
        EXPECT_EQ(s.manager.IsDirty() ? s.manager.GetDirtyRect() : RECT{}, row.dirty)
            << row.change << ": " << Text(s.manager.GetDirtyRect());
    }
    // A rectangle wholly outside leaves nothing to compose.
    LayerStack s;
    s.manager.Compose();
    const RECT away{70, 50, 90, 60};
    EXPECT_FALSE(s.manager.InvalidateArea(&away));
}

namespace {

struct RefLayer {
    CDIBPtr image, mask;
    POINT at;
    int mode, opacity;
    bool visible, highlighted;
};

// The composite as the layers give it, pixel by pixel: black, then each visible layer bottom up,
// weighted by its mask and opacity, a highlighted one tinted half with the highlight colour.
void Reference(uint8_t* out, int x, int y, const std::vector<RefLayer>& layers, COLORREF highlight) {
    int c[3] = {0, 0, 0};
    for (const RefLayer& l : layers) {
        const int lx = x - l.at.x, ly = y - l.at.y;
        if (!l.visible || lx < 0 || ly < 0 || lx >= l.image->GetWidth() || ly >= l.image->GetHeight()) continue;
        const uint8_t* p = P24(l.image, lx, ly);
        const int m = l.mask.IsNull() ? 255 : int(Pixel(l.mask, lx, ly));
        int s[3] = {p[0], p[1], p[2]};
        const int h[3] = {GetBValue(highlight), GetGValue(highlight), GetRValue(highlight)};
        if (l.highlighted && m != 0)
            for (int k = 0; k < 3; ++k) s[k] = s[k] / 2 + h[k] / 2;
        const int weight = m * (l.opacity * 255 / 100) / 255;
        if (!weight) continue;
        for (int k = 0; k < 3; ++k) {
            const int mixed = l.mode == BLEND_DARKEN ? std::min(c[k], s[k]) : l.mode == BLEND_DIFFERENCE ? std::abs(c[k] - s[k]) : s[k];
            c[k] = weight >= 255 ? mixed : c[k] + (((mixed - c[k]) * weight) >> 8);
        }
    }
    out[0] = uint8_t(c[0]), out[1] = uint8_t(c[1]), out[2] = uint8_t(c[2]);
}

}  // namespace

// Two layers over the bottom one, composed into a dirty rectangle that reaches past the
// composite's edges, against the reference: blend modes 0 and another, opacity 100 and 50, masks,
// the highlight tint; pixels outside the rectangle keep what they held, and the layers' own
// pictures are never changed.
TEST(LayerCompose, MatchesThePixelReferenceInsideTheDirtyRectangleOnly) {
    struct Row {
        int mode, opacity;
        bool masked, highlighted, visible;
    } rows[] = {
        {BLEND_NORMAL, 100, true, false, true},     {BLEND_DARKEN, 50, true, false, true},
        {BLEND_DIFFERENCE, 100, false, true, true}, {BLEND_NORMAL, 50, true, true, true},
        {BLEND_DARKEN, 100, false, false, false},
    };
    const COLORREF highlight = RGB(40, 130, 250);
    for (const Row& row : rows) {
        LayerStack s(24, 18);
        s.canvas.highlight = highlight;
        CDIBPtr mask = Noise(9, 7, 8, 21);
        for (int x = 0; x < 9; ++x) SetMask(mask, x, 0, 0), SetMask(mask, x, 1, 255);  // rows of both ends
        CLayer* a = s.Add(Noise(9, 7, 24, 11), row.masked ? mask : CDIBPtr(), 6, 4, kLayerMovable);
        a->SetBlendMode(row.mode);
        a->SetOpacity(row.opacity, TRUE);
        a->SetHighlightWhenSelected(row.highlighted);
        a->SetSelected(row.highlighted);
        a->SetVisible(row.visible);
        // The second layer hangs over the composite's bottom-left corner.
        CLayer* b = s.Add(Noise(8, 8, 24, 12), GreyMask(8, 8, 200), -3, 13, kLayerMovable);
        const CDIBPtr aBefore = GetDIBManager()->CopyDIB(a->GetImage());
        s.manager.Compose();
        // Everything is marked; mark each pixel, then compose a rectangle partly outside.
        const CDIBPtr composite = s.manager.GetComposite();
        std::memset(composite->GetBits(), 0x5A, composite->GetImageSize());
        const RECT area{-4, 3, 12, 30};
        s.manager.InvalidateArea(&area);
        EXPECT_EQ(s.manager.GetDirtyRect(), (RECT{0, 3, 12, 18}));
        s.manager.Compose();
        const std::vector<RefLayer> layers = {
            {s.bottom->GetImage(), CDIBPtr(), {0, 0}, 0, 100, true, false},
            {a->GetImage(), a->GetMask(), {6, 4}, row.mode, row.opacity, row.visible, row.highlighted},
            {b->GetImage(), b->GetMask(), {-3, 13}, 0, 100, true, false},
        };
        int wrong = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x) {
                uint8_t expected[3] = {0x5A, 0x5A, 0x5A};
                if (x < 12 && y >= 3) Reference(expected, x, y, layers, highlight);
                const uint8_t* got = P24(composite, x, y);
                if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2]) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << row.mode << " " << row.opacity << " " << row.masked << row.highlighted;
        EXPECT_TRUE(SameBytes(a->GetImage(), aBefore));
        // The canvas repainted just that area.
        ASSERT_FALSE(s.canvas.invalidated.empty());
        EXPECT_EQ(s.canvas.invalidated.back(), (RECT{0, 3, 12, 18}));
    }
}

// With nothing visible the dirty area ends black: hiding the only layer marks all of it.
TEST(LayerCompose, NoVisibleLayerLeavesTheDirtyAreaBlack) {
    LayerStack s(16, 12);
    s.manager.Compose();
    EXPECT_EQ(Pixel(s.manager.GetComposite(), 3, 4), Pixel(s.bottom->GetImage(), 3, 4));
    s.bottom->SetVisible(FALSE);
    EXPECT_EQ(s.manager.GetDirtyRect(), (RECT{0, 0, 16, 12}));
    s.manager.Compose();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(s.manager.GetComposite(), x, y), 0u) << x << "," << y;
}

// A press on a movable layer selects it alone and starts a move; a drag moves it and its frame;
// the release ends the move. A press on a handle of the current layer resizes it; a press on a
// layer that cannot move only selects, and its release still ends as a move.
// A release away from the last motion (the toolkit merged the motions into it) ends the drag
// where the pointer is.
TEST(LayerController, AReleaseElsewhereEndsTheDragThere) {
    LayerStack s;
    RecordingHandler handler;
    CLayer* a = s.Add(Noise(20, 16, 24), CDIBPtr(), 10, 10, kLayerMovable | kLayerResizable);
    a->SetHandler(&handler);
    CLayerController& c = *s.manager.GetController();
    c.OnLButtonDown(1, 15, 15);
    c.OnLButtonUp(0, 25, 20);
    EXPECT_EQ(a->GetRect(), (RECT{20, 15, 40, 31}));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin-move 10,10,30,26", "move 20,15,40,31", "end-move 20,15,40,31"}));
}

TEST(LayerController, PressDragAndReleaseReachTheHandler) {
    LayerStack s;
    RecordingHandler ha, hb;
    CLayer* a = s.Add(Noise(20, 16, 24), CDIBPtr(), 10, 10, kLayerMovable | kLayerResizable);
    CLayer* b = s.Add(Noise(10, 10, 24), CDIBPtr(), 40, 30, 0);
    a->SetHandler(&ha);
    b->SetHandler(&hb);
    CLayerController& c = *s.manager.GetController();
    c.OnLButtonDown(1, 15, 15);
    EXPECT_EQ(c.GetCurrentLayer(), a);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(s.canvas.frame, (RECT{10, 10, 30, 26}));
    EXPECT_TRUE(s.canvas.handles);
    EXPECT_EQ(s.canvas.captures, 1);
    c.OnMouseMove(1, 18, 13);
    c.OnMouseMove(1, 18, 13);  // no change, no step
    c.OnLButtonUp(0, 18, 13);
    EXPECT_EQ(s.canvas.releases, 1);
    EXPECT_EQ(a->GetRect(), (RECT{13, 8, 33, 24}));
    EXPECT_EQ(s.canvas.frame, (RECT{13, 8, 33, 24}));
    // Bottom-right handle of the frame: a resize.
    c.OnLButtonDown(1, 33, 24);
    c.OnMouseMove(1, 36, 28);
    c.OnLButtonUp(0, 36, 28);
    EXPECT_EQ(a->GetRect(), (RECT{13, 8, 36, 28}));
    c.OnDoubleClick(1, 20, 10);
    // The layer that cannot move: selected, the other deselected, nothing moves.
    c.OnLButtonDown(1, 45, 35);
    c.OnMouseMove(1, 50, 40);
    c.OnLButtonUp(0, 50, 40);
    EXPECT_EQ(c.GetCurrentLayer(), b);
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(b->GetRect(), (RECT{40, 30, 50, 40}));
    EXPECT_FALSE(s.canvas.handles);
    EXPECT_EQ(ha.calls, (std::vector<std::string>{"begin-move 10,10,30,26", "move 13,8,33,24", "end-move 13,8,33,24",
                                                  "begin-resize 13,8,33,24", "resize 13,8,36,28",
                                                  "end-resize 13,8,36,28", "double 7,2"}));
    EXPECT_EQ(hb.calls, (std::vector<std::string>{"end-move 40,30,50,40"}));
    // A frame without handles has no corners to grab: the press there selects and moves nothing.
    c.OnLButtonDown(1, 40, 30);
    EXPECT_FALSE(c.IsResizing());
    c.OnLButtonUp(0, 40, 30);
    // Removing the current layer clears the frame.
    s.manager.RemoveLayer(b);
    EXPECT_EQ(c.GetCurrentLayer(), nullptr);
    EXPECT_EQ(s.canvas.frame, RECT{});
    EXPECT_EQ(s.manager.GetLayerCount(), 2);
}

// A listener hears every input in window coordinates after the controller's own work, and of each
// selection change; keys go only to it.
TEST(LayerController, EscapeGivesUpAMoveOrResizeAndTheReleaseEndsNothing) {
    LayerStack s;
    RecordingHandler h;
    CLayer* a = s.Add(Noise(20, 16, 24), CDIBPtr(), 10, 10, kLayerMovable | kLayerResizable);
    a->SetHandler(&h);
    CLayerController& c = *s.manager.GetController();
    constexpr int kEscape = 27;
    const struct {
        const char* name;
        POINT press, to;
        const char* began;
    } rows[] = {{"move", {15, 15}, {25, 20}, "begin-move 10,10,30,26"},
                {"resize", {30, 26}, {40, 30}, "begin-resize 10,10,30,26"}};
    for (const auto& row : rows) {
        h.calls.clear();
        const int releases = s.canvas.releases;
        c.OnLButtonDown(1, row.press.x, row.press.y);
        c.OnMouseMove(1, row.to.x, row.to.y);
        ASSERT_NE(a->GetRect(), (RECT{10, 10, 30, 26})) << row.name;
        c.OnKeyDown(kEscape, 1, 0);
        EXPECT_EQ(a->GetRect(), (RECT{10, 10, 30, 26})) << row.name;
        EXPECT_EQ(s.canvas.frame, (RECT{10, 10, 30, 26})) << row.name;
        EXPECT_EQ(s.canvas.releases, releases + 1) << row.name << ": the mouse is let go";
        EXPECT_FALSE(c.IsDragging());
        c.OnMouseMove(1, row.to.x + 5, row.to.y + 5);
        c.OnLButtonUp(0, row.to.x + 5, row.to.y + 5);
        EXPECT_EQ(a->GetRect(), (RECT{10, 10, 30, 26})) << row.name << ": nothing follows the pointer";
        ASSERT_EQ(h.calls.size(), 3u) << row.name;
        EXPECT_EQ(h.calls[0], row.began);
        EXPECT_EQ(h.calls[2], "cancel 10,10,30,26") << row.name << ": no end after the cancel";
    }
    EXPECT_FALSE(c.CancelDrag()) << "nothing under way";
    // The next gesture ends as before.
    h.calls.clear();
    c.OnLButtonDown(1, 15, 15);
    c.OnLButtonUp(0, 15, 15);
    EXPECT_EQ(h.calls.back(), "end-move 10,10,30,26");
}

TEST(LayerController, TheListenerHearsTheInputAfterTheController) {
    struct Listener : LayerInputListener {
        std::vector<std::string> calls;
        const CLayerController* controller = nullptr;
        void Note(const std::string& what) { calls.push_back(what); }
        void OnLButtonDown(int f, int x, int y) override {
            Note("down " + std::to_string(f) + " " + std::to_string(x) + "," + std::to_string(y) +
                 (controller->IsDragging() ? " dragging" : ""));
        }
        void OnLButtonUp(int, int x, int y) override { Note("up " + std::to_string(x) + "," + std::to_string(y)); }
        void OnMouseMove(int, int x, int y) override { Note("move " + std::to_string(x) + "," + std::to_string(y)); }
        void OnDoubleClick(int, int x, int y) override { Note("double " + std::to_string(x) + "," + std::to_string(y)); }
        void OnLayerSelected(CLayer*, BOOL selected) override { Note(selected ? "selected" : "deselected"); }
        void OnKeyDown(int key, int repeat, int) override { Note("key " + std::to_string(key) + "x" + std::to_string(repeat)); }
    } listener;
    LayerStack s;
    CLayer* a = s.Add(Noise(20, 16, 24), CDIBPtr(), 10, 10, kLayerMovable);
    s.Add(Noise(8, 8, 24), CDIBPtr(), 40, 30, kLayerMovable)->SetSelected(TRUE);
    CLayerController& c = *s.manager.GetController();
    listener.controller = &c;
    c.SetListener(&listener);
    c.OnLButtonDown(1, 12, 12);
    c.OnMouseMove(1, 14, 12);
    c.OnLButtonUp(0, 14, 12);
    c.OnDoubleClick(1, 14, 12);
    c.OnKeyDown(27, 2, 0);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"deselected", "selected", "down 1 12,12 dragging", "move 14,12",
                                                        "up 14,12", "double 14,12", "key 27x2"}));
    EXPECT_EQ(a->GetPosition(), (POINT{12, 10}));
}

// The manager's life on a canvas: registered while it lives, the composite shown, and at the end
// the canvas shows nothing and knows no manager.
TEST(LayerManager, RegistersWithTheCanvasAndLeavesItEmpty) {
    RecordingCanvas canvas;
    {
        CLayerManager manager(&canvas);
        EXPECT_EQ(canvas.manager, &manager);
        EXPECT_EQ(canvas.controller, manager.GetController());
        EXPECT_FALSE(manager.CreateCanvas(0, 10));
        EXPECT_TRUE(canvas.image.IsNull());
        ASSERT_TRUE(manager.CreateCanvas(8, 6));
        EXPECT_TRUE(canvas.image.IsSameBlock(manager.GetComposite()));
        EXPECT_EQ(Pixel(manager.GetComposite(), 7, 5), 0u);
        manager.AddLayer(new CImageLayerContent(Noise(8, 6, 24), CDIBPtr()), nullptr, TRUE);
    }
    EXPECT_EQ(canvas.manager, nullptr);
    EXPECT_EQ(canvas.controller, nullptr);
    EXPECT_TRUE(canvas.image.IsNull());
}

namespace {

// A picture with three masked layers over it that move together, and one that stays above them.
struct MovingGroup {
    LayerStack s{40, 30};
    std::vector<CLayer*> group;
    CLayer* above = nullptr;
    MovingGroup(int mode, bool withAbove) {
        CDIBPtr soft = Noise(14, 9, 8, 31);
        for (int x = 0; x < 14; ++x) SetMask(soft, x, 0, 255), SetMask(soft, x, 1, 0);
        group.push_back(s.Add(Noise(16, 11, 24, 41), GreyMask(16, 11, 90), 4, 5, kLayerMovable));
        group.push_back(s.Add(Noise(14, 9, 24, 42), soft, 5, 6, kLayerMovable));
        group.push_back(s.Add(Noise(10, 5, 24, 43), GreyMask(10, 5, 255), 7, 8, kLayerMovable));
        group[1]->SetOpacity(70, TRUE);
        group[2]->SetBlendMode(mode);
        if (withAbove) above = s.Add(Noise(12, 12, 24, 44), GreyMask(12, 12, 128), 14, 10, 0);
        s.manager.Compose();
    }
    void MoveBy(int dx, int dy) {
        for (CLayer* layer : group) {
            const POINT at = layer->GetPosition();
            layer->SetPosition(at.x + dx, at.y + dy);
        }
    }
    RECT Bounds() const {
        RECT r = group[0]->GetRect();
        for (const CLayer* layer : group) {
            const RECT l = layer->GetRect();
            r = {std::min(r.left, l.left), std::min(r.top, l.top), std::max(r.right, l.right), std::max(r.bottom, l.bottom)};
        }
        return r;
    }
    // What composing every layer afresh gives now: a stack of its own with the same layers.
    CDIBPtr Fresh() const {
        CLayerManager fresh(nullptr);
        fresh.CreateCanvas(40, 30);
        for (int i = 0; i < s.manager.GetLayerCount(); ++i) {
            const CLayer& layer = *s.manager.GetLayer(i);
            CLayer* copy = fresh.AddLayer(new CImageLayerContent(layer.GetImage(), layer.GetMask()), nullptr, TRUE);
            copy->SetPosition(layer.GetPosition().x, layer.GetPosition().y);
            copy->SetBlendMode(layer.GetBlendMode());
            copy->SetOpacity(layer.GetOpacity(), TRUE);
            copy->SetVisible(layer.IsVisible());
        }
        fresh.Compose();
        return GetDIBManager()->CopyDIB(fresh.GetComposite());
    }
};

}  // namespace

namespace {

// The largest difference of a channel between two composites, inside `inside` or outside it.
int LargestDifference(const CDIBPtr& a, const CDIBPtr& b, const RECT& inside, bool in) {
    int largest = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x) {
            const bool within = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
            if (within != in) continue;
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(P24(a, x, y)[c] - P24(b, x, y)[c]));
        }
    return largest;
}

}  // namespace

// A group held while it moves is laid as one picture when all its layers blend plainly and layer by
// layer otherwise; a layer above it is composed over it at each step. While it moves, the pixels
// outside the group are those of a fresh compose and the group's within two levels of them; each
// step repaints the old and the new place only; the move's end leaves the composite a fresh
// compose's, byte for byte, also after a layer of the group or below it got a new picture.
TEST(LayerMoveHold, AMoveEndsAsAFreshComposeAndEachStepRepaintsTheOldAndNewPlaces) {
    const struct {
        const char* name;
        int mode;
        bool above, flat;
        const char* change;  // during the move: "" none, "group" a new picture in the group, "below"
    } rows[] = {
        {"plain", BLEND_NORMAL, false, true, ""},
        {"plain, a layer above", BLEND_NORMAL, true, true, ""},
        {"darken in the group", BLEND_DARKEN, true, false, ""},
        {"a new picture in the group", BLEND_NORMAL, false, true, "group"},
        {"a new picture below", BLEND_NORMAL, true, true, "below"},
    };
    const POINT steps[] = {{3, 2}, {5, -1}, {-2, 4}, {7, 3}, {-30, -20}};
    for (const auto& row : rows) {
        MovingGroup g(row.mode, row.above);
        ASSERT_TRUE(g.s.manager.BeginMove(g.group)) << row.name;
        int step = 0;
        for (const POINT& by : steps) {
            const RECT before = g.Bounds();
            g.s.canvas.invalidated.clear();
            g.MoveBy(by.x, by.y);
            if (++step == 3 && std::string(row.change) == "group")
                g.group[1]->GetContent()->SetImages(Noise(14, 9, 24, 51), Noise(14, 9, 8, 52));
            if (step == 3 && std::string(row.change) == "below")
                g.s.bottom->GetContent()->SetImages(Noise(40, 30, 24, 53), CDIBPtr());
            g.s.manager.Compose();
            EXPECT_EQ(bool(g.s.manager.IsMoveFlattened()), row.flat) << row.name;
            const RECT after = g.Bounds();
            const RECT both{std::max<LONG>(0, std::min(before.left, after.left)),
                            std::max<LONG>(0, std::min(before.top, after.top)),
                            std::min<LONG>(40, std::max(before.right, after.right)),
                            std::min<LONG>(30, std::max(before.bottom, after.bottom))};
            ASSERT_FALSE(g.s.canvas.invalidated.empty());
            if (step != 3 || !*row.change) {
                EXPECT_EQ(g.s.canvas.invalidated.back(), both) << row.name << " step " << step;
            }
            const CDIBPtr shown = GetDIBManager()->CopyDIB(g.s.manager.GetComposite());
            const CDIBPtr fresh = g.Fresh();
            EXPECT_EQ(LargestDifference(shown, fresh, after, false), 0) << row.name << " step " << step;
            EXPECT_LE(LargestDifference(shown, fresh, after, true), row.flat ? 2 : 0) << row.name << " step " << step;
        }
        g.s.manager.EndMove();
        EXPECT_FALSE(g.s.manager.IsMoveHeld());
        const CDIBPtr ended = GetDIBManager()->CopyDIB(g.s.manager.GetComposite());
        EXPECT_TRUE(SameBytes(ended, g.Fresh())) << row.name << ": the end is a fresh compose";
    }
}

// Only neighbours in the stack move as a group; removing a layer while a group is held lets it go,
// and the group's place is composed afresh.
TEST(LayerMoveHold, OnlyNeighboursAreHeldAndARemovedLayerEndsTheHold) {
    MovingGroup g(BLEND_NORMAL, true);
    EXPECT_FALSE(g.s.manager.BeginMove({g.group[0], g.group[2]})) << "a layer lies between them";
    EXPECT_FALSE(g.s.manager.IsMoveHeld());
    ASSERT_TRUE(g.s.manager.BeginMove(g.group));
    g.MoveBy(4, 4);
    g.s.manager.Compose();
    g.s.manager.RemoveLayer(g.above);
    EXPECT_FALSE(g.s.manager.IsMoveHeld());
    g.s.manager.Compose();
    const CDIBPtr shown = GetDIBManager()->CopyDIB(g.s.manager.GetComposite());
    EXPECT_TRUE(SameBytes(shown, g.Fresh()));
}

}  // namespace
}  // namespace LayerModelTest_cpp
