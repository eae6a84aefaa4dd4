// Layer work made undoable through the edit manager's step history: a small tool with two image
// layers (the working image and a sticker over it) moves, resizes and fades the sticker and hands
// the composite over as its result, which pushes a step. Each row of the table is a sequence of
// such operations with the working image, CanUndo, CanRedo, the undo balance and the host's own
// undo and redo calls expected after every step.
//
// The step history here follows the edit manager's rules for a dialog with its own history (the
// manager itself comes later and must answer this table the same way): steps are the images
// pushed; Undo goes back one step, to the image from when the dialog opened after the first, and
// past that asks the host (balance - 1); Redo goes forward while the balance is not negative, else
// asks the host (balance + 1); a push drops what could be redone; Cancel restores the opening image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Edit/EditStepHistory.h"
#include "Edit/LayerManager.h"
#include "ImageLibTesting/TestImages.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace LayerUndoTest_cpp {
namespace {

using namespace testimg;

namespace {

// The viewer's side: only its own undo and redo are looked at.
struct FakeHost : PlainHostCallbacks {
    int undos = 0, redos = 0;
    void Undo() override { ++undos; }
    void Redo() override { ++redos; }
    int GetUndoPosition() override { return 3; }  // the viewer has earlier steps of its own
};

// The edit manager's step history for an open dialog that keeps its own history.
class FakeEditManager : public IEditStepHistory {
public:
    explicit FakeEditManager(IHostAppCB* host) : m_host(host) {}
    void OpenDialog(const CDIBPtr& image) {
        m_before = m_image = image;
        m_steps.clear();
        m_position = 0;
        m_balance = 0;
        m_open = true;
    }
    void CancelDialog() {
        m_steps.clear();
        m_position = 0;
        m_balance = 0;
        m_image = m_before;
        m_open = false;
    }
    int GetUndoBalance() const { return m_balance; }

    CDIBPtr GetCurrentImage() override { return m_image; }
    void SetImage(const CDIBPtr& image) override { m_image = image; }
    void PushUndoStep(const CDIBPtr& image, const RECT*) override {
        if (!m_open) return;
        m_steps.resize(m_position);
        m_steps.push_back(image);
        ++m_position;
    }
    void Undo() override {
        if (m_open && m_position > 0) {
            --m_position;
            m_image = m_position == 0 ? m_before : m_steps[m_position - 1];
            return;
        }
        m_host->Undo();
        --m_balance;
    }
    void Redo() override {
        if (m_open && m_position < m_steps.size() && m_balance >= 0) {
            m_image = m_steps[m_position++];
            return;
        }
        m_host->Redo();
        ++m_balance;
    }
    int CanUndo() override { return m_open ? int(m_position) : m_host->GetUndoPosition() > 0; }
    int CanRedo() override { return m_open ? int(m_steps.size() - m_position) : m_host->CanRedo(); }

private:
    IHostAppCB* m_host;
    bool m_open = false;
    CDIBPtr m_image, m_before;
    std::vector<CDIBPtr> m_steps;
    size_t m_position = 0;
    int m_balance = 0;
};

// The tool: the working image as the bottom layer and a masked sticker above it, laid out again
// over the current working image whenever that changes.
class StickerTool {
public:
    explicit StickerTool(IEditStepHistory& editor) : m_editor(editor), m_layers(nullptr) { Lay(); }
    void Lay() {
        m_layers.RemoveAllLayers();
        const CDIBPtr working = m_editor.GetCurrentImage();
        m_layers.CreateCanvas(working->GetWidth(), working->GetHeight());
        m_layers.AddLayer(new CImageLayerContent(working, CDIBPtr()), nullptr, TRUE);
        m_sticker = nullptr;
        m_layers.Compose();
    }
    void AddSticker() {
        CDIBPtr mask = GetDIBManager()->CreateGrayDIB(8, 6);
        std::memset(mask->GetBits(), 255, mask->GetImageSize());
        mask->GetScanLine(mask->MemoryRowOf(0))[0] = 0;  // one transparent corner
        m_sticker = m_layers.AddLayer(new CImageLayerContent(Flat24(8, 6, 20, 220, 90), mask), nullptr, TRUE);
        m_sticker->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
        m_sticker->SetPosition(4, 3);
        m_layers.Compose();
    }
    void Move(int dx, int dy) {
        m_sticker->MoveBy(dx, dy);
        m_layers.Compose();
    }
    void Resize(int handle, int dx, int dy) {
        CLayerController& c = *m_layers.GetController();
        c.SelectLayer(m_sticker);
        c.BeginResize(handle, 0, 0);
        const LayerEdgeDeltas d = ResizeStepForHandle(c.GetDraggedHandle(), dx, dy);
        m_sticker->ResizeBy(d.left, d.top, d.right, d.bottom);
        c.OnLButtonUp(0, 0, 0);
        m_layers.Compose();
    }
    void SetOpacity(int percent) {
        m_sticker->SetOpacity(percent, TRUE);
        m_layers.Compose();
    }
    // The hand-over: the composite is the result, recorded as a step and made the working image.
    void Commit() {
        const CDIBPtr result = GetDIBManager()->CopyDIB(m_layers.GetComposite());
        const RECT changed = m_sticker ? m_sticker->GetRect() : RECT{};
        m_editor.PushUndoStep(result, &changed);
        m_editor.SetImage(result);
        Lay();
    }
    const CLayer* Sticker() const { return m_sticker; }

private:
    IEditStepHistory& m_editor;
    CLayerManager m_layers;
    CLayer* m_sticker = nullptr;
};

uint64_t Checksum(const CDIBPtr& image) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            h = (h ^ Pixel(image, x, y)) * 1099511628211ull;
        }
    return h;
}

enum Op { kAdd, kMove, kResize, kOpacity, kCommit, kUndo, kRedo, kCancel };

struct Step {
    Op op;
    int a = 0, b = 0, c = 0;
    // The working image afterwards: "open" (as the dialog opened) or a commit's name; a commit
    // row names the new image it makes.
    const char* image;
    int canUndo, canRedo, balance, hostUndos, hostRedos;
};

struct Row {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(LayerUndo, StepsOfTheToolsHandOverUndoAndRedo) {
    const Row rows[] = {
        {"commit, undo, redo",
         {{kAdd, 0, 0, 0, "open", 0, 0, 0, 0, 0},
          {kMove, 5, 3, 0, "open", 0, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "moved", 1, 0, 0, 0, 0},
          {kUndo, 0, 0, 0, "open", 0, 1, 0, 0, 0},
          {kRedo, 0, 0, 0, "moved", 1, 0, 0, 0, 0}}},
        {"undo twice, redo after a new commit is empty",
         {{kAdd, 0, 0, 0, "open", 0, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "placed", 1, 0, 0, 0, 0},
          {kAdd, 0, 0, 0, "placed", 1, 0, 0, 0, 0},
          {kResize, 8, 6, 4, "placed", 1, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "grown", 2, 0, 0, 0, 0},
          {kUndo, 0, 0, 0, "placed", 1, 1, 0, 0, 0},
          {kUndo, 0, 0, 0, "open", 0, 2, 0, 0, 0},
          {kRedo, 0, 0, 0, "placed", 1, 1, 0, 0, 0},
          {kAdd, 0, 0, 0, "placed", 1, 1, 0, 0, 0},
          {kMove, 3, 3, 0, "placed", 1, 1, 0, 0, 0},
          {kOpacity, 50, 0, 0, "placed", 1, 1, 0, 0, 0},
          {kCommit, 0, 0, 0, "faded", 2, 0, 0, 0, 0},
          // Nothing of its own to redo: the host's history is asked.
          {kRedo, 0, 0, 0, "faded", 2, 0, 1, 0, 1},
          {kUndo, 0, 0, 0, "placed", 1, 1, 1, 0, 1}}},
        {"undo past the first step goes to the host, and redo comes back from it",
         {{kAdd, 0, 0, 0, "open", 0, 0, 0, 0, 0},
          {kResize, 4, 3, 0, "open", 0, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "narrowed", 1, 0, 0, 0, 0},
          {kUndo, 0, 0, 0, "open", 0, 1, 0, 0, 0},
          {kUndo, 0, 0, 0, "open", 0, 1, -1, 1, 0},
          {kRedo, 0, 0, 0, "open", 0, 1, 0, 1, 1},
          {kRedo, 0, 0, 0, "narrowed", 1, 0, 0, 1, 1}}},
        {"left edge dragged past the right, then cancelled",
         {{kAdd, 0, 0, 0, "open", 0, 0, 0, 0, 0},
          {kResize, 4, 12, 0, "open", 0, 0, 0, 0, 0},
          {kMove, -2, 2, 0, "open", 0, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "flipped", 1, 0, 0, 0, 0},
          {kAdd, 0, 0, 0, "flipped", 1, 0, 0, 0, 0},
          {kCommit, 0, 0, 0, "twice", 2, 0, 0, 0, 0},
          {kUndo, 0, 0, 0, "flipped", 1, 1, 0, 0, 0},
          // The dialog closes: back to the image it opened with, the host answers again.
          {kCancel, 0, 0, 0, "open", 1, 0, 0, 0, 0}}},
    };
    for (const Row& row : rows) {
        FakeHost host;
        FakeEditManager editor(&host);
        editor.OpenDialog(Noise(32, 24, 24, 77));
        StickerTool tool(editor);
        std::map<std::string, uint64_t> images{{"open", Checksum(editor.GetCurrentImage())}};
        int index = 0;
        for (const Step& s : row.steps) {
            const uint64_t before = Checksum(editor.GetCurrentImage());
            switch (s.op) {
                case kAdd: tool.AddSticker(); break;
                case kMove: tool.Move(s.a, s.b); break;
                case kResize: tool.Resize(s.a, s.b, s.c); break;
                case kOpacity: tool.SetOpacity(s.a); break;
                case kCommit: tool.Commit(); break;
                case kUndo: editor.Undo(); tool.Lay(); break;
                case kRedo: editor.Redo(); tool.Lay(); break;
                case kCancel: editor.CancelDialog(); tool.Lay(); break;
            }
            const std::string where = std::string(row.name) + ", step " + std::to_string(index++);
            const uint64_t now = Checksum(editor.GetCurrentImage());
            if (s.op == kCommit) {
                // A commit makes a new picture, unlike any before it.
                EXPECT_NE(now, before) << where;
                EXPECT_FALSE(images.count(s.image)) << where;
                images[s.image] = now;
            }
            ASSERT_TRUE(images.count(s.image)) << where;
            EXPECT_EQ(now, images[s.image]) << where << " should show " << s.image;
            EXPECT_EQ(editor.CanUndo(), s.canUndo) << where;
            EXPECT_EQ(editor.CanRedo(), s.canRedo) << where;
            EXPECT_EQ(editor.GetUndoBalance(), s.balance) << where;
            EXPECT_EQ(host.undos, s.hostUndos) << where;
            EXPECT_EQ(host.redos, s.hostRedos) << where;
        }
    }
}

// The committed picture is the sticker where it was dragged, through its mask, over the working
// image; the transparent corner shows the working image.
TEST(LayerUndo, TheResultIsTheComposedLayers) {
    FakeHost host;
    FakeEditManager editor(&host);
    const CDIBPtr working = Noise(32, 24, 24, 77);
    editor.OpenDialog(working);
    StickerTool tool(editor);
    tool.AddSticker();
    tool.Move(5, 3);
    tool.Commit();
    const CDIBPtr result = editor.GetCurrentImage();
    EXPECT_EQ(Pixel(result, 9, 6), Pixel(working, 9, 6));  // the sticker's transparent corner
    EXPECT_EQ(Pixel(result, 10, 6), 0x5ADC14u);              // blue 20, green 220, red 90
    EXPECT_EQ(Pixel(result, 16, 11), 0x5ADC14u);
    EXPECT_EQ(Pixel(result, 17, 11), Pixel(working, 17, 11));
    EXPECT_EQ(Pixel(result, 9, 5), Pixel(working, 9, 5));
}

}  // namespace
}  // namespace LayerUndoTest_cpp
