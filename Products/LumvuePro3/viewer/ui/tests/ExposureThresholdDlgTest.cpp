// The exposure warnings' thresholds dialog: the boxes enable their sliders and swatches and switch
// the parent's warnings at once, a slider change sends both thresholds, and a swatch shows its
// threshold's grey only while its box is checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include "ControlsUI/FancySlider.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "ShotTheme.h"
#include "ViewerUI/ExposureThresholdDlg.h"
#include "WindowTesting.h"

namespace ExposureThresholdDlgTest_cpp {
namespace {
namespace {

class ExposureThresholdDialog : public testing::Test, public IExposureThresholdsSink {
protected:
    // The opener's side: every report arrives here by a direct call, before the change returns.
    void OnExposureWarningCommand(int command) override { commands_.push_back(command); }
    void OnExposureThresholds(int dark, int bright) override { thresholds_.emplace_back(dark, bright); }

    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));  // the sliders' pictures
        if (!GetDIBManager()) InitDIBManager();
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        // Nothing reaches the frame as an event any more.
        frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { frameEvents_.push_back(e.GetId()); });
    }
    void TearDown() override {
        frame_->Destroy();
        Settle(2);
    }
    std::unique_ptr<CExposureWarningThresholdDlg> Make(int dark, int bright, bool darkOn, bool brightOn) {
        auto dialog = std::make_unique<CExposureWarningThresholdDlg>(frame_, this, &bundle_);
        dialog->SetDarkThreshold(dark);
        dialog->SetBrightThreshold(bright);
        dialog->SetDarkWarning(darkOn);
        dialog->SetBrightWarning(brightOn);
        Settle(2);
        commands_.clear();
        thresholds_.clear();
        return dialog;
    }
    static void Click(wxCheckBox* box, bool on) {
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(on);
        box->ProcessWindowEvent(click);
    }
    ResourceModule bundle_;
    wxFrame* frame_ = nullptr;
    std::vector<int> commands_, frameEvents_;
    std::vector<std::pair<int, int>> thresholds_;
};

TEST_F(ExposureThresholdDialog, BoxesSwitchTheirSideAndTellTheParentAtOnce) {
    auto dialog = Make(10, 245, false, false);
    // Opened with both warnings off: no swatches, both sliders off.
    EXPECT_FALSE(dialog->SwatchColour(false).IsOk());
    EXPECT_FALSE(dialog->SwatchColour(true).IsOk());
    EXPECT_FALSE(dialog->DarkSlider()->IsEnabled());
    EXPECT_FALSE(dialog->BrightSlider()->IsEnabled());
    EXPECT_EQ(dialog->DarkSlider()->GetValue(), 10);
    EXPECT_EQ(dialog->BrightSlider()->GetValue(), 245);

    struct Row {
        bool bright, on;
        int command;
    } rows[] = {{false, true, 2093}, {true, true, 2095}, {false, false, 2093}, {true, false, 2095}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.bright ? "bright " : "dark ") << row.on);
        commands_.clear();
        Click(row.bright ? dialog->BrightBox() : dialog->DarkBox(), row.on);
        EXPECT_EQ(commands_, std::vector<int>{row.command});
        CFancySlider* slider = row.bright ? dialog->BrightSlider() : dialog->DarkSlider();
        EXPECT_EQ(slider->IsEnabled(), row.on);
        EXPECT_EQ((row.bright ? dialog->BrightSwatch() : dialog->DarkSwatch())->IsEnabled(), row.on);
        const int grey = row.bright ? 245 : 10;
        EXPECT_EQ(dialog->SwatchColour(row.bright), row.on ? wxColour(grey, grey, grey) : wxColour());
    }
    EXPECT_TRUE(thresholds_.empty()) << "the boxes move no threshold";
    EXPECT_TRUE(frameEvents_.empty()) << "reported by a call, not an event";
}

TEST_F(ExposureThresholdDialog, SliderChangesSendBothThresholdsWithinTheirRanges) {
    auto dialog = Make(10, 245, true, true);
    struct Row {
        bool bright;
        const char* typed;
        std::pair<int, int> sent;
    } rows[] = {{true, "254", {10, 254}}, {false, "128", {128, 254}}, {false, "1", {1, 254}}, {true, "128", {1, 128}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        thresholds_.clear();
        (row.bright ? dialog->BrightSlider() : dialog->DarkSlider())->GetEdit()->SetValue(row.typed);
        ASSERT_FALSE(thresholds_.empty());
        EXPECT_EQ(thresholds_.back(), row.sent);
        EXPECT_EQ(dialog->GetDarkThreshold(), row.sent.first);
        EXPECT_EQ(dialog->GetBrightThreshold(), row.sent.second);
    }
    EXPECT_EQ(dialog->SwatchColour(true), wxColour(128, 128, 128));
    EXPECT_EQ(dialog->SwatchColour(false), wxColour(1, 1, 1));
    // Beyond a slider's range nothing moves past its end.
    thresholds_.clear();
    dialog->BrightSlider()->GetEdit()->SetValue("300");
    EXPECT_LE(dialog->GetBrightThreshold(), kBrightThresholdMax);
    EXPECT_TRUE(commands_.empty());
}

// The dialog's controls lie inside it and its labels read well (both warnings on: the theme
// greys a disabled label on purpose), in the light and (with LUMVUE_SHOT_THEME=dark) the dark
// variant of the theme.
TEST_F(ExposureThresholdDialog, LooksRight) {
    const bool dark = UseShotTheme();
    auto dialog = Make(5, 250, true, true);
    dialog->Move(20, 20);
    dialog->Show();
    Settle(20);
    const wxImage shot = CaptureFromScreen(dialog.get());
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/thresholds-dark.png" : "/thresholds.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.get()));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog.get(), shot, dialog->GetScreenPosition()));
    // The dark swatch shows its grey on screen.
    const wxPoint swatch = dialog->DarkSwatch()->GetScreenRect().GetPosition() - dialog->GetScreenPosition() + wxPoint(12, 12);
    EXPECT_LT(shot.GetRed(swatch.x, swatch.y), 20);
    dialog->Hide();
}

}  // namespace
}  // namespace
}  // namespace ExposureThresholdDlgTest_cpp
