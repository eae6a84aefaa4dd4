// The control group wrappers in a frame: placeholders replaced (in a sizer the room stays), the
// button group's radio and check-box modes through its calls and through clicks that reach the
// parent with the buttons' ids, the colour picker made inactive by its check box, the angle's
// edit, up-down and dial kept in step without rewriting what the edit already shows, and the
// three wrappers' picture at 96 and 120 dots per inch in the light and the dark scheme.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "EditUI/ControlGroupWrappers.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SchemeBrushes.h"
#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"

namespace ControlGroupWrappersWindowTest_cpp {
namespace {
namespace {

constexpr int kChecked = 1;

struct ControlGroupWrappersTest : ::testing::Test {
    void SetUp() override {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "wrappers", wxPoint(0, 0), wxSize(320, 420));
        panel = new wxPanel(frame);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
        panel->SetSize(frame->GetClientSize());
        panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
        panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        ResetUiColorSchemeForTesting();
    }
    wxWindow* Placeholder(int id, const wxRect& rect) { return new wxWindow(panel, id, rect.GetPosition(), rect.GetSize()); }
    // A click at the left of `window` (its mark), once the event loop is idle.
    void Click(wxWindow* window) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->GetScreenRect().GetLeftTop() + wxPoint(6, window->GetSize().y / 2));
        mouse.MouseClick();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<int> clicks;
};

TEST_F(ControlGroupWrappersTest, APlaceholderGivesItsPlaceAndItsSizerSlot) {
    wxWindow* loose = Placeholder(26469, wxRect(14, 20, 200, 80));
    CButtonGroupWrapper group;
    group.Configure(true, true, true, false, L"Group", L"One", L"Two", L"", 1);
    ASSERT_TRUE(group.CreateOver(loose));
    EXPECT_EQ(panel->FindWindow(26469), nullptr);
    EXPECT_EQ(group.GetGroupBox()->GetRect(), wxRect(14, 20, 200, 80));
    EXPECT_EQ(group.GetButton(0)->GetParent(), panel);

    // In a sizer the slot keeps the placeholder's size, so that its neighbours stay where they were.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* held = new wxWindow(panel, 26467, wxDefaultPosition, wxSize(200, 40));
    wxWindow* below = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 20));
    sizer->AddSpacer(120);
    sizer->Add(held, 0, wxLEFT, 14);
    sizer->Add(below);
    panel->SetSizer(sizer);
    panel->Layout();
    const wxPoint belowAt = below->GetPosition();
    CColorPickerWrapper picker;
    picker.Configure(true, L"Colour", L"Original");
    ASSERT_TRUE(picker.CreateOver(held));
    panel->Layout();
    EXPECT_EQ(below->GetPosition(), belowAt);
    EXPECT_EQ(picker.GetFrame()->GetPosition(), wxPoint(14, 120));
    EXPECT_FALSE(CButtonGroupWrapper().CreateOver(nullptr));
}

TEST_F(ControlGroupWrappersTest, ButtonGroupsInRadioAndCheckBoxMode) {
    struct Case {
        int exclusive;
        std::array<int, 3> afterSecond;  // checks after SetCheck1(1), SetCheck2(1)
        std::array<int, 3> afterClear;   // then SetCheck2(0)
    };
    // A radio button cannot be cleared under GTK: the group keeps one checked.
    const Case cases[] = {{1, {0, 1, 0}, {0, 1, 0}}, {0, {1, 1, 1}, {1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exclusive);
        CButtonGroupWrapper group;
        group.Configure(true, true, true, true, L"Group", L"One", L"Two", L"Three", c.exclusive);
        group.SetInitialChecks(0, 0, 1);
        ASSERT_TRUE(group.Create(panel, wxRect(14, 10, 200, 80)));
        EXPECT_EQ(group.GetCheck3(), kChecked);
        group.SetCheck1(1);
        group.SetCheck2(1);
        EXPECT_EQ((std::array<int, 3>{group.GetCheck1(), group.GetCheck2(), group.GetCheck3()}), c.afterSecond);
        group.SetCheck2(0);
        EXPECT_EQ((std::array<int, 3>{group.GetCheck1(), group.GetCheck2(), group.GetCheck3()}), c.afterClear);
        // A click on the third reaches the parent with its id; radio mode clears the others.
        clicks.clear();
        Click(group.GetButton(2));
        ASSERT_TRUE(Pump([&] { return !clicks.empty(); }));
        EXPECT_EQ(clicks.back(), CButtonGroupWrapper::kButtonIds[2]);
        EXPECT_EQ(group.GetCheck3(), c.exclusive ? kChecked : 0);
        if (c.exclusive) {
            EXPECT_EQ(group.GetCheck2(), 0);
        }
        for (int b = 0; b < 3; ++b) group.GetButton(b)->Destroy();
        group.GetGroupBox()->Destroy();
    }
    // A group without a second button: the calls on it do nothing.
    CButtonGroupWrapper two;
    two.Configure(false, true, false, true, L"ignored", L"One", L"ignored", L"Three", 0);
    ASSERT_TRUE(two.Create(panel, wxRect(14, 200, 200, 60)));
    EXPECT_EQ(two.GetGroupBox(), nullptr);
    EXPECT_EQ(two.GetButton(1), nullptr);
    two.SetCheck2(1);
    EXPECT_EQ(two.GetCheck2(), 0);
    EXPECT_EQ(two.GetCheck(7), 0);
}

TEST_F(ControlGroupWrappersTest, AColourPickerIsInactiveWhileItsBoxIsChecked) {
    CColorPickerWrapper picker;
    picker.Configure(true, L"Background", L"Use the original");
    picker.SetInitialCheck(1);
    ASSERT_TRUE(picker.Create(panel, wxRect(14, 10, 200, 40)));
    EXPECT_EQ(picker.GetCheck(), kChecked);
    EXPECT_FALSE(picker.GetPicker()->State().Enabled());
    picker.SetColor(RGB(10, 20, 30));
    EXPECT_EQ(picker.GetColor(), RGB(10, 20, 30));
    // The user clears the box: the picker comes alive and the parent hears 3323.
    Click(picker.GetCheckBox());
    ASSERT_TRUE(Pump([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks.back(), CColorPickerWrapper::kCheckId);
    EXPECT_EQ(picker.GetCheck(), 0);
    EXPECT_TRUE(picker.GetPicker()->State().Enabled());
    picker.SetCheck(1);
    EXPECT_FALSE(picker.GetPicker()->State().Enabled());

    // A label instead of the box: no check, always active.
    CColorPickerWrapper plain;
    plain.Configure(false, L"Colour", L"ignored");
    plain.SetInitialCheck(1);
    ASSERT_TRUE(plain.Create(panel, wxRect(14, 100, 200, 20)));
    EXPECT_EQ(plain.GetCheckBox(), nullptr);
    EXPECT_EQ(plain.GetCheck(), 0);
    EXPECT_TRUE(plain.GetPicker()->State().Enabled());
}

TEST_F(ControlGroupWrappersTest, TheAngleEditUpDownAndDialStayInStep) {
    CAngleCtrlWrapper angle;
    angle.Configure(L"Angle", 0);
    angle.SetInitialAngle(44.5);
    int changes = 0, texts = 0;
    panel->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        ++texts;
        angle.OnParentMessage(e);
    });
    panel->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (angle.OnParentMessage(e)) return;
        if (e.Message() == CAngleCtrlBlock::kAngleChanged) ++changes;
    });
    ASSERT_TRUE(angle.Create(panel, wxRect(14, 10, 160, 64), 26468));
    CAngleCtrlBlock* block = angle.GetBlock();
    EXPECT_EQ(block->Edit()->GetValue(), "45");
    EXPECT_EQ(block->Dial()->GetAngle(), 45);
    EXPECT_EQ(block->Edit()->GetId(), CAngleCtrlWrapper::kEditId);
    for (wxWindow* w : {static_cast<wxWindow*>(block->Dial()), static_cast<wxWindow*>(block->Edit()),
                        static_cast<wxWindow*>(block->UpDown())})
        EXPECT_EQ(CAngleCtrlWrapper::FromWindow(w), &angle);
    EXPECT_EQ(CAngleCtrlWrapper::FromWindow(panel), nullptr);

    // The shown value is not written again.
    texts = 0;
    angle.SetAngle(45, true, true);
    EXPECT_EQ(texts, 0);
    // Typed: the up-down and the dial follow, the page hears one change.
    block->Edit()->SetValue("120");
    ASSERT_TRUE(Pump([&] { return changes == 1; }));
    EXPECT_EQ(block->UpDown()->GetValue(), 120);
    EXPECT_EQ(block->Dial()->GetAngle(), 120);
    EXPECT_EQ(angle.GetAngle(false), 120);
    // The dial alone, as the page does after a drag; the edit keeps its text.
    angle.SetAngle(200, false, true);
    EXPECT_EQ(block->Dial()->GetAngle(), 200);
    EXPECT_EQ(block->Edit()->GetValue(), "120");

    const std::pair<int, int> modulo[] = {{370, 10}, {-30, -30}, {720, 0}, {359, 359}};
    for (auto [set, wrapped] : modulo) {
        angle.SetAngle(set, true, true);
        EXPECT_EQ(angle.GetAngle(true), wrapped) << set;
        EXPECT_EQ(angle.GetAngle(false), set);
    }
    angle.Show(false);
    EXPECT_FALSE(block->Dial()->IsShown());
    EXPECT_FALSE(angle.GetLabel()->IsShown());
    EXPECT_FALSE(block->UpDown()->IsShown());
}

TEST_F(ControlGroupWrappersTest, TheWrappersLookAsRecordedAt96And120Dpi) {
    for (int dpi : {96, 120}) {
        for (int scheme : {0, 2}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, scheme " << scheme);
            SetUiColorScheme(scheme);
            auto* page = new wxPanel(panel, wxID_ANY, wxPoint(0, 0), panel->GetClientSize());
            page->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
            page->SetForegroundColour(SchemeColour(EditorColorRecord::Instance().TextColor()));
            CButtonGroupWrapper group;
            group.SetResolution(dpi);
            group.Configure(true, true, true, true, L"Direction", L"Up", L"Down", L"Both", 1);
            group.SetInitialChecks(0, 1, 0);
            group.Create(page, wxRect(14, 10, 200, 88));
            CColorPickerWrapper picker;
            picker.SetResolution(dpi);
            picker.Configure(true, L"Background", L"Use the original");
            picker.Create(page, wxRect(14, 110, 200, 44));
            picker.SetColor(RGB(40, 120, 200));
            CAngleCtrlWrapper angle;
            angle.Configure(L"Angle", 0);
            angle.SetInitialAngle(30);
            angle.Create(page, wxRect(14, 170, 160, 64), 26468);
            wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
            wxImage shot;
            ASSERT_TRUE(Pump([&] {
                page->Refresh();
                page->Update();
                wxTheApp->Yield(true);
                const wxImage next = CaptureScreenArea(wxRect(page->GetScreenPosition(), wxSize(300, 250)));
                const bool same = shot.IsOk() && next.IsOk() && next.GetSize() == shot.GetSize() &&
                                  std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                             shot.GetData());
                shot = next;
                return same;
            }));
            const std::string name = "control-group-wrappers-" + std::to_string(dpi) + (scheme ? "-dark" : "-light");
            KeepShot(shot, name);
            EXPECT_TRUE(MatchesReference(shot, name));
            page->Destroy();
            wxTheApp->ProcessIdle();
        }
    }
}

}  // namespace
}  // namespace
}  // namespace ControlGroupWrappersWindowTest_cpp
