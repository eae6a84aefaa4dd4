// Filter previews in the windows: a test dialog's slider moved 20 times in quick succession over
// a 24 MP picture shown at 1/4, with the manager's timers on the toolkit's timers and its runs
// pumping the toolkit's events. The view ends with the last setting, no run overlaps another, and
// the preview bar's view follows while the bar is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/CachedScaledImageFactory.h"
#include "EditManagerFakes.h"
#include "EditManagerUI/FilterHostWindow.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditPreviewBar.h"
#include "EditUI/EditViewCanvas.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "Win/MulDiv.h"

namespace FilterPreviewWindowTest_cpp {
namespace {
namespace {

// A filter group dialog of the test: its slider is the brightness step of its filter, and each
// move asks the manager for a preview, as a group dialog's page does.
class SliderDialog : public wxDialog {
public:
    SliderDialog(wxWindow* parent, CEditMgr& manager)
        : wxDialog(parent, wxID_ANY, "Brightness", wxPoint(780, 0), wxSize(260, 90)), m_manager(manager) {
        slider = new wxSlider(this, wxID_ANY, 0, 0, 40, wxPoint(10, 10), wxSize(230, 30));
        slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
            if (filter) filter->delta = slider->GetValue(), filter->settings = std::to_wstring(slider->GetValue());
            m_manager.UpdatePreview(0);
        });
    }
    wxSlider* slider = nullptr;
    FakeDialog* filter = nullptr;

private:
    CEditMgr& m_manager;
};

struct FilterPreviewWindowTest : ::testing::Test {
    void SetUp() override {
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "filter previews", wxPoint(0, 0), wxSize(760, 560));
        wxTheApp->SetTopWindow(frame);
        panel = new wxPanel(frame);
        frame->Show();
        Pump([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    EditBundle bundle;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

// The filter's step on the view's copy: the copy the run was given plus the step.
bool ShowsStep(const CDIBPtr& preview, const CDIBPtr& copy, int step) {
    if (preview.IsNull() || copy.IsNull() || preview->GetWidth() > copy->GetWidth()) return false;
    for (int y : {0, preview->GetHeight() / 2, preview->GetHeight() - 1})
        for (int x : {0, preview->GetWidth() / 3, preview->GetWidth() - 1}) {
            uint8_t shown[3], source[3];
            preview->GetPixelRGB(x, y, shown);
            copy->GetPixelRGB(x, y, source);
            for (int c = 0; c < 3; ++c)
                if (shown[c] != std::min(255, source[c] + step)) return false;
        }
    return true;
}

// Smooth ramps and large squares, so that a reduced copy looks as the picture does.
CDIBPtr Pattern(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = uint8_t(x * 200 / width), p[1] = uint8_t(y * 200 / height);
            p[2] = uint8_t(((x / 400 + y / 400) & 1) * 180);
        }
    return image;
}

}  // namespace

TEST_F(FilterPreviewWindowTest, TwentyQuickSliderMovesEndWithTheLastSettingAndNoRunOverlaps) {
    const CDIBPtr picture = Pattern(6000, 4000);
    struct Case {
        bool barShown;
        int scheme;
    };
    for (const Case& c : {Case{true, 0}, Case{true, 2}, Case{false, 0}}) {
        {
            const bool barShown = c.barShown;
            const int scheme = c.scheme;
            SCOPED_TRACE(testing::Message() << "bar " << barShown << " scheme " << scheme);
            SetUiColorScheme(scheme);
            auto* view = new CEditDIBView(panel, wxID_ANY, wxPoint(0, 0), wxSize(520, 400));
            auto* bar = new CEditPreviewBar;
            ASSERT_TRUE(bar->Create(panel));
            bar->SetPosition(wxPoint(530, 0));
            bar->SetSize(200, 320);
            bar->SetShown(barShown);
            bar->SetBeforeImage(picture);
            bar->SetAfterImage(picture);

            CEditMgr manager;
            auto* timers = new CFilterHostWindow(panel, manager);
            CEditViewCanvas main(*view);
            CEditViewCanvas lower(*bar->LowerView(), [bar] { return bar->IsPaneShown(); });
            FakePanel pages;
            FakeEditHost host;
            manager.Initialize(&main, &pages, timers, &host, 0, nullptr);
            manager.SetPreviewBarView(&lower);
            BindEditManagerToToolkit(manager, frame);
            view->SetEditMgr(&manager);

            auto* dialog = new SliderDialog(frame, manager);
            int running = 0, overlaps = 0, runs = 0, busyOutside = 0;
            manager.SetDialogFactory([&](const FilterDialogRequest& request) {
                auto made = std::make_unique<FakeDialog>(request.className, 0);
                made->flags = FilterInfo::kPreviewBarToo;
                made->runFlags = FilterInfo::kRunVisiblePart | FilterInfo::kRunReducedCopy | FilterInfo::kRunAdaptive;
                made->delta = 0;
                made->duringRun = [&] {
                    overlaps += running > 0 || !manager.IsBusy();
                    ++running, ++runs;
                    // A run long enough to report and pump: the moves arrive while it goes on.
                    for (int i = 0; i < 3; ++i) wxMilliSleep(60), CEditMgr::ProgressCallback(&manager, i, 3);
                    --running;
                };
                dialog->filter = made.get();
                return std::unique_ptr<IFilterBase>(std::move(made));
            });
            manager.SetWorkingImage(picture);
            view->SetZoom(1, 4, FALSE);
            ASSERT_TRUE(Pump([&] { return view->GetGeometry().ImageWidth() == 6000; }));
            ASSERT_TRUE(manager.OpenFilterGroup(L"EXPOSURE", 0, 0, 0));
            dialog->Show();
            ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));

            for (int value = 1; value <= 20; ++value) {
                dialog->slider->SetValue(value);
                wxCommandEvent moved(wxEVT_SLIDER, dialog->slider->GetId());
                moved.SetInt(value);
                dialog->slider->GetEventHandler()->AddPendingEvent(moved);
                if (value % 4 == 0) wxTheApp->Yield(true);
                busyOutside += manager.IsBusy();
            }
            // The last setting shown in the view, from the copy of the view's zoom.
            auto copyOf = [&](int width) {
                for (const ScaledImageEntry& entry : manager.GetScaledImageFactory()->GetEntries())
                    if (entry.width == width) return entry.image;
                return CDIBPtr();
            };
            ASSERT_TRUE(Pump([&] {
                return !manager.IsBusy() && !timers->IsTimerRunning(CEditMgr::kTimerPreview) &&
                       ShowsStep(view->GetPreviewImage(), copyOf(1500), 20);
            }, 20000)) << runs << " runs";
            EXPECT_EQ(overlaps, 0) << "every run on its own, with the busy flag set";
            EXPECT_EQ(busyOutside, 0);
            EXPECT_LT(runs, 40) << "moves during a run are folded into the next preview";
            if (barShown) {
                int num = 1, den = 1;
                bar->LowerView()->GetZoom(&num, &den);
                const int barWidth = MulDiv(6000, num, den);
                EXPECT_TRUE(ShowsStep(bar->LowerView()->GetPreviewImage(), copyOf(barWidth), 20))
                    << "the bar's view follows at " << num << "/" << den;
                view->Refresh();
                wxImage shot = CaptureScreenArea(frame->GetScreenRect());
                KeepShot(shot, std::string("filter-preview") + (scheme ? "-dark" : "-light"));
            } else {
                EXPECT_TRUE(bar->LowerView()->GetPreviewImage().IsNull()) << "a hidden bar is not filtered";
            }
            manager.CancelFilter();
            dialog->Destroy();
            timers->Destroy();
            bar->Destroy();
            view->Destroy();
            wxTheApp->ProcessIdle();
        }
    }
}

}  // namespace
}  // namespace FilterPreviewWindowTest_cpp
