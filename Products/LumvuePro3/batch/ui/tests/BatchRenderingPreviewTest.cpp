// The batch main page's rendering preview on generated JPEGs: the sepia result reaches the result
// view and the Z key shows the source, the preview's next button moves to the next file, and the
// progress popup appears only for a render that outlasts its timer (the test expires the timers);
// the crop and resize tabs' tools stand in for the result view while their rows are shown.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "BatchWizardFixture.h"
#include "BatchUI/BatchCropTool.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchRenderingPreview.h"
#include "BatchUI/BatchResizeTool.h"
#include "EditUI/BatchViewTabManager.h"
#include "EditUI/EditDIBView.h"
#include "BatchWizard/BatchOperationRows.h"
#include "ChromeUI/UiDrawing.h"
#include "ScreenCapture.h"

namespace BatchRenderingPreviewTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;

int Row(int type) { return RowOfType(type); }

// The page's timers as the test runs them: started ones are noted, none expires by itself.
class TestTimers : public IBatchPreviewTimers {
public:
    void StartTimer(int id, int) override {
        std::lock_guard lock(m_lock);
        m_running.insert(id);
    }
    void KillTimer(int id) override {
        std::lock_guard lock(m_lock);
        m_running.erase(id);
    }
    bool IsRunning(int id) {
        std::lock_guard lock(m_lock);
        return m_running.count(id) > 0;
    }

private:
    std::mutex m_lock;
    std::set<int> m_running;
};

// A sepia stand-in that holds its render, reporting progress, until released or told to stop.
class HeldFilter : public CBatchFilterThru {
public:
    explicit HeldFilter(std::shared_ptr<std::atomic<int>> state) : m_state(std::move(state)) {}
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t a, int32_t b, int32_t c, int32_t w, int32_t h,
                  const SIZE* box, PixelProgressFunc progress, void* context, CBatchProOperation* settings,
                  DirEntryRefCountPtr item, const CBrowserOptions* options) override {
        if (*m_state == kHold) *m_state = kHeld;
        while (*m_state == kHeld)
            if (!progress(context, 1, 2)) return 0;
        return CBatchFilterThru::Apply(source, target, a, b, c, w, h, box, progress, context, settings, item, options);
    }
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<HeldFilter>(m_state); }
    static constexpr int kPass = 0, kHold = 1, kHeld = 2;

private:
    std::shared_ptr<std::atomic<int>> m_state;
};

class BatchRenderingPreviewTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        SetBatchPreviewFactory({});  // the page's own preview
    }
    static CBatchRenderingPreview* PreviewOf(Page& page) { return dynamic_cast<CBatchRenderingPreview*>(page.GetPreview()); }
    // The middle pixel of a view's picture (blue, green, red).
    static std::array<int, 3> Middle(const CDIBPtr& image) {
        const uint8_t* pixel = image->GetScanLine(image->GetHeight() / 2) + 3 * (image->GetWidth() / 2);
        return {pixel[0], pixel[1], pixel[2]};
    }
    static bool Idle(CBatchRenderingPreview& preview) {
        return !preview.GetRenderer()->IsRendering() && !preview.GetResultView()->GetImage().IsNull();
    }
};

TEST_F(BatchRenderingPreviewTest, TheSepiaResultIsShownAndZShowsTheSource) {
    MakePictures(2, 300, 200);
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard& wizard, Page& page) {
            CBatchRenderingPreview* preview = PreviewOf(page);
            ASSERT_NE(preview, nullptr) << "the page renders its preview";
            page.ToggleRow(Row(CBatchProfile::kSepia));
            page.SelectRow(Row(CBatchProfile::kSepia));
            // Until the sepia render has reached the result view.
            const auto warm = [&] {
                const CDIBPtr shown = preview->GetResultView()->GetImage();
                return Idle(*preview) && Middle(shown)[2] > Middle(shown)[0];
            };
            ASSERT_TRUE(SettleUntil(warm));
            // The first picture is blue (0, 120, 200); sepia tones are warm.
            const auto source = Middle(preview->GetSourceView()->GetImage());
            const auto result = Middle(preview->GetResultView()->GetImage());
            EXPECT_GT(source[0], source[2]) << "the source is blue";
            EXPECT_GT(result[2], result[0]) << "the result is sepia, not the source";
            EXPECT_TRUE(preview->GetResultView()->IsShown());
            EXPECT_FALSE(preview->GetSourceView()->IsShown());
            wizard.Raise();
            Settle(10);
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
                const wxImage shot = CaptureFromScreen(&wizard);
                ASSERT_TRUE(shot.IsOk());
                shot.SaveFile(std::string(dir) + "/batch-preview-sepia" + (scheme ? "-dark" : "") + ".png");
            }
            // Z held shows the source, released the result again.
            page.SetZKeyState(0);
            EXPECT_TRUE(preview->GetSourceView()->IsShown());
            EXPECT_FALSE(preview->GetResultView()->IsShown());
            page.SetZKeyState(1);
            EXPECT_TRUE(preview->GetResultView()->IsShown());

            // The views' step-right button: the second picture (60, 120, 150) is rendered.
            wxWindow* next = preview->GetViewTabs()->GetButton(CBatchViewTabManager::kStepRightId);
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(next->IsEnabled());
            wxCommandEvent click(wxEVT_BUTTON, next->GetId());
            click.SetEventObject(next);
            next->GetEventHandler()->ProcessEvent(click);
            // The new picture's decode shows it in both views first; its sepia result comes with a
            // later event, so the wait is for the sepia result itself.
            EXPECT_TRUE(SettleUntil([&] {
                if (preview->GetPreviewItem() != items_.GetAt(1) || !Idle(*preview) ||
                    preview->GetSourceView()->GetImage().IsNull() ||
                    Middle(preview->GetSourceView()->GetImage())[2] <= 30)
                    return false;
                const auto result = Middle(preview->GetResultView()->GetImage());
                return result[2] > result[0];
            })) << "the second picture's result is sepia";
        });
    }
    ApplyUiColorScheme(0);
}

TEST_F(BatchRenderingPreviewTest, TheProgressPopupShowsOnlyForALongRender) {
    MakePictures(1, 300, 200);
    RunWizard([&](Wizard&, Page& page) {
        CBatchRenderingPreview* preview = PreviewOf(page);
        ASSERT_NE(preview, nullptr);
        page.ToggleRow(Row(CBatchProfile::kSepia));
        page.SelectRow(Row(CBatchProfile::kSepia));
        ASSERT_TRUE(SettleUntil([&] { return Idle(*preview); }));
        TestTimers timers;
        preview->SetTimers(&timers);
        auto state = std::make_shared<std::atomic<int>>(HeldFilter::kHold);
        preview->GetRenderer()->SetFilter(CBatchProfile::kSepia, std::make_unique<HeldFilter>(state));

        // A render that is still going when the popup's timer expires shows the popup.
        preview->RequestRender({false, true, false}, false);
        preview->TimerExpired(CBatchPreviewRenderer::kStartTimer);
        ASSERT_TRUE(SettleUntil([&] { return *state == HeldFilter::kHeld; }));
        EXPECT_TRUE(timers.IsRunning(CBatchPreviewRenderer::kPopupTimer));
        EXPECT_FALSE(preview->GetPopup()->IsShown());
        preview->TimerExpired(CBatchPreviewRenderer::kPopupTimer);
        EXPECT_TRUE(preview->GetPopup()->IsShown());
        const wxRect inside(wxPoint(0, 0), preview->GetClientSize());
        EXPECT_TRUE(inside.Contains(preview->GetPopup()->GetRect())) << "placed inside the preview";
        EXPECT_EQ(preview->GetPopup()->GetPosition().x, 0) << "at the bottom-left corner";
        *state = HeldFilter::kPass;
        ASSERT_TRUE(SettleUntil([&] { return !preview->GetRenderer()->IsRendering() && !preview->GetPopup()->IsShown(); }));

        // A render over before the timer expires shows nothing.
        preview->RequestRender({false, true, false}, false);
        preview->TimerExpired(CBatchPreviewRenderer::kStartTimer);
        ASSERT_TRUE(SettleUntil([&] { return !preview->GetRenderer()->IsRendering(); }));
        preview->TimerExpired(CBatchPreviewRenderer::kPopupTimer);
        Settle(3);
        EXPECT_FALSE(preview->GetPopup()->IsShown());

        // Cancel during a long render waits for it and leaves no render behind.
        *state = HeldFilter::kHold;
        preview->RequestRender({false, true, false}, false);
        preview->TimerExpired(CBatchPreviewRenderer::kStartTimer);
        ASSERT_TRUE(SettleUntil([&] { return *state == HeldFilter::kHeld; }));
        page.Cancel();
        EXPECT_FALSE(preview->GetRenderer()->IsRendering());
        preview->SetTimers(nullptr);
    });
}


TEST_F(BatchRenderingPreviewTest, TheCropAndResizeToolsStandInForTheResultViewWhileTheirRowsAreShown) {
    MakePictures(1, 300, 200);
    RegisterBatchGeometryTabs();  // the real crop and resize tabs, which ask the page for their tools
    RunWizard([&](Wizard&, Page& page) {
        CBatchRenderingPreview* preview = PreviewOf(page);
        ASSERT_NE(preview, nullptr);
        const auto toolShown = [&] {
            return preview->GetToolView()->IsShown() && !preview->GetViewTabs()->IsShown() && Idle(*preview);
        };
        page.SelectRow(Row(CBatchProfile::kCrop));
        page.ToggleRow(Row(CBatchProfile::kCrop));
        ASSERT_TRUE(SettleUntil(toolShown)) << "the crop tool is set once the preview settled";
        auto* crop = dynamic_cast<CBatchCropTool*>(preview->GetToolView()->GetTool());
        ASSERT_NE(crop, nullptr);
        EXPECT_EQ(page.GetTool(), static_cast<CSubject*>(crop)) << "the host hands out the tool's subject";
        EXPECT_FALSE(preview->GetToolView()->GetImage().IsNull()) << "the tool is drawn over the preview picture";

        page.SelectRow(Row(CBatchProfile::kResize));
        page.ToggleRow(Row(CBatchProfile::kResize));
        ASSERT_TRUE(SettleUntil([&] {
            return toolShown() && dynamic_cast<CBatchResizeTool*>(preview->GetToolView()->GetTool()) != nullptr;
        })) << "the resize row replaces the crop tool by its own";

        page.SelectRow(Row(CBatchProfile::kSepia));
        ASSERT_TRUE(SettleUntil([&] { return preview->GetViewTabs()->IsShown() && preview->GetResultView()->IsShown(); }));
        EXPECT_FALSE(preview->GetToolView()->IsShown());
        EXPECT_EQ(preview->GetToolView()->GetTool(), nullptr) << "a row without a tool gives the result view back";
        EXPECT_EQ(page.GetTool(), nullptr);
    });
}

// The resize row's layered preview: while its tool is set the source view shows the tool's picture
// at 100 percent (Z shows it), the tool stands in the result's place; another row ends it and the
// views get back the zoom they had.
TEST_F(BatchRenderingPreviewTest, TheResizeRowShowsTheSourceAtFullSizeAndAnotherRowGivesTheZoomBack) {
    MakePictures(1, 300, 200);
    RegisterBatchGeometryTabs();
    RunWizard([&](Wizard&, Page& page) {
        CBatchRenderingPreview* preview = PreviewOf(page);
        ASSERT_NE(preview, nullptr);
        CBatchViewTabManager* tabs = preview->GetViewTabs();
        page.SelectRow(Row(CBatchProfile::kSepia));
        ASSERT_TRUE(SettleUntil([&] { return Idle(*preview) && !preview->GetSourceView()->GetImage().IsNull(); }));
        tabs->SetZoom(50, 100, FALSE);
        ASSERT_EQ(tabs->GetZoomPercent(), 50);

        page.SelectRow(Row(CBatchProfile::kResize));
        page.ToggleRow(Row(CBatchProfile::kResize));
        ASSERT_TRUE(SettleUntil([&] {
            return Idle(*preview) && preview->IsLayered() &&
                   dynamic_cast<CBatchResizeTool*>(preview->GetToolView()->GetTool()) != nullptr;
        })) << "the resize tool begins the layered preview";
        EXPECT_TRUE(preview->GetToolView()->IsShown()) << "the tool stands in the result's place";
        int num = 0, den = 0;
        preview->GetSourceView()->GetZoom(&num, &den);
        EXPECT_EQ(num, den) << "the source at its own pixels";
        EXPECT_EQ(tabs->GetZoomPercent(), 100);
        EXPECT_TRUE(preview->GetSourceView()->GetImage().IsSameBlock(preview->GetPreviewImage()))
            << "the source view shows the picture the tool is handed";
        EXPECT_TRUE(preview->GetToolView()->GetImage().IsSameBlock(preview->GetPreviewImage()));
        preview->ShowSourceView(true);
        EXPECT_TRUE(SettleUntil([&] { return tabs->IsShown() && preview->GetSourceView()->IsShownOnScreen(); }))
            << "Z shows the source";
        preview->ShowSourceView(false);

        page.SelectRow(Row(CBatchProfile::kSepia));
        ASSERT_TRUE(SettleUntil([&] { return Idle(*preview) && !preview->IsLayered() && tabs->IsShown(); }));
        EXPECT_EQ(tabs->GetZoomPercent(), 50) << "the zoom from before the resize row";
        EXPECT_EQ(preview->GetToolView()->GetTool(), nullptr);
    });
}

// A drag on the tool's view holds the mouse: the tool refresh that a render of the row's input
// brings meanwhile waits, since laying the tool anew would drop the layer under the pointer, and comes
// once the button is released.
TEST_F(BatchRenderingPreviewTest, AToolRefreshWaitsUntilTheDragOnTheToolEnds) {
    MakePictures(1, 300, 200);
    RegisterBatchGeometryTabs();
    RunWizard([&](Wizard&, Page& page) {
        CBatchRenderingPreview* preview = PreviewOf(page);
        ASSERT_NE(preview, nullptr);
        page.SelectRow(Row(CBatchProfile::kCrop));
        page.ToggleRow(Row(CBatchProfile::kCrop));
        ASSERT_TRUE(SettleUntil([&] { return preview->GetToolView()->IsShown() && Idle(*preview); }));
        CEditDIBView* view = preview->GetToolView();
        CEditViewTool* tool = view->GetTool();
        ASSERT_NE(tool, nullptr);
        view->CaptureMouse();
        ASSERT_TRUE(view->HasCapture());
        // The rotate row ticked above the crop: the crop's input is rendered again.
        page.ToggleRow(Row(CBatchProfile::kRotate));
        ASSERT_TRUE(SettleUntil([&] { return preview->IsToolRefreshHeld(); })) << "the render's refresh waits";
        EXPECT_TRUE(view->HasCapture()) << "nothing took the drag's mouse away";
        EXPECT_EQ(view->GetTool(), tool);
        view->ReleaseMouse();
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(up);
        EXPECT_TRUE(SettleUntil([&] { return !preview->IsToolRefreshHeld(); })) << "the release lets it run";
        EXPECT_EQ(view->GetTool(), tool);
    });
}

}  // namespace
}  // namespace
}  // namespace BatchRenderingPreviewTest_cpp
