// The zoom-to dialog: the range check with its message, the steps in the list, the five-character
// limit and the choice read back from the radio buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include <cstdlib>

#include <gtk/gtk.h>

#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "ShotTheme.h"
#include "ScreenCapture.h"
#include "ViewerUI/ZoomToDlg.h"
#include "WindowTesting.h"

namespace ZoomToDlgTest_cpp {
namespace {
namespace {

class ZoomToDialog : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            messages_.push_back(text);
            types_.push_back(type);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        frame_->Destroy();
        Settle(2);
    }
    std::unique_ptr<CZoomToDlg> Make(int choice, double zoom) {
        auto dialog = std::make_unique<CZoomToDlg>(frame_);
        dialog->SetChoice(choice);
        dialog->SetZoom(zoom);
        dialog->TransferDataToWindow();
        return dialog;
    }
    wxFrame* frame_ = nullptr;
    MessageBoxHandler previous_;
    std::vector<std::wstring> messages_;
    std::vector<UINT> types_;
};

TEST_F(ZoomToDialog, PercentagesOutsideTheStepsShowTheRangeAndSelectTheNearestEnd) {
    struct Row {
        const char* typed;
        bool accepted;
        int selected;  // the list's selection after a refusal
    } rows[] = {{"0", false, 0}, {"10001", false, 22}, {"1", true, -1}, {"10000", true, -1}, {"", false, 0}, {"250", true, -1}};
    for (const Row& row : rows) {
        messages_.clear();
        auto dialog = Make(kZoomChoicePercent, 1.0);
        dialog->PercentBox()->ChangeValue(row.typed);
        EXPECT_EQ(dialog->Accept(), row.accepted) << row.typed;
        if (row.accepted) {
            EXPECT_TRUE(messages_.empty()) << row.typed;
            EXPECT_EQ(dialog->GetChoice(), kZoomChoicePercent);
            EXPECT_DOUBLE_EQ(dialog->GetZoom(), std::stod(row.typed) / 100);
        } else {
            ASSERT_EQ(messages_.size(), 1u) << row.typed;
            EXPECT_EQ(messages_[0], L"Enter a zoom between 1 and 10000 percent.");
            EXPECT_EQ(types_[0], MB_OK | MB_ICONERROR);
            EXPECT_EQ(dialog->PercentBox()->GetSelection(), row.selected) << row.typed;
        }
    }
}

TEST_F(ZoomToDialog, ListHoldsTheStepsOnlyForAPercentageAndASixthCharacterNeverCounts) {
    auto percent = Make(kZoomChoicePercent, 1.5);
    ASSERT_EQ(percent->PercentBox()->GetCount(), 23u);
    EXPECT_EQ(percent->PercentBox()->GetString(0), "1");
    EXPECT_EQ(percent->PercentBox()->GetString(11), "100");
    EXPECT_EQ(percent->PercentBox()->GetString(22), "10000");
    EXPECT_EQ(percent->PercentBox()->GetValue(), "150");
    EXPECT_TRUE(percent->Radio(kZoomToPercentRadio)->GetValue());
    // Typed past five characters: the field keeps at most five, and no zoom is taken from more.
    percent->PercentBox()->SetFocus();
    percent->PercentBox()->ChangeValue("");
    percent->PercentBox()->WriteText("123456");
    EXPECT_LE(percent->PercentBox()->GetValue().length(), 5u);
    EXPECT_FALSE(percent->Accept());

    auto fit = Make(kZoomChoiceWidth, 0.25);
    EXPECT_EQ(fit->PercentBox()->GetCount(), 0u);
    EXPECT_TRUE(fit->Radio(kZoomToFitWidthRadio)->GetValue());
    // Chosen in the dialog: the height fit, kept.
    fit->Radio(kZoomToFitHeightRadio)->SetValue(true);
    fit->KeepBox()->SetValue(true);
    EXPECT_TRUE(fit->Accept());
    EXPECT_EQ(fit->GetChoice(), kZoomChoiceHeight);
    EXPECT_TRUE(fit->GetKeepZoom());
}

// The dialog's controls lie inside it and its labels read well, in the light and (with
// LUMVUE_SHOT_THEME=dark) the dark variant of the theme.
TEST_F(ZoomToDialog, LooksRight) {
    const bool dark = UseShotTheme();
    auto dialog = Make(kZoomChoicePercent, 2.0);
    dialog->Move(20, 20);
    dialog->Show();
    Settle(20);
    const wxImage shot = CaptureFromScreen(dialog.get());
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/zoom-to-dark.png" : "/zoom-to.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.get()));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog.get(), shot, dialog->GetScreenPosition()));
    dialog->Hide();
}

}  // namespace
}  // namespace
}  // namespace ZoomToDlgTest_cpp
