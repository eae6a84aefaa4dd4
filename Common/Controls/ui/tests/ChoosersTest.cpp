// The angle control, the colour picker with its palette and the colour button in windows: their
// gallery against reference pictures, and real mouse and keyboard input through the simulator.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorBtn.h"
#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "ControlsUI/choosers/ColorPicker.h"

#include <gtest/gtest.h>

#include "WindowTesting.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ReferenceImage.h"

namespace ChoosersTest_cpp {
namespace {
namespace {

// Opens DrawItem for the gallery.
class GalleryColorBtn : public CColorBtn {
public:
    using CColorBtn::CColorBtn;
    using CColorBtn::DrawItem;
};

// A frame with a panel that records the controls' notifications and hands the block its events.
class ChooserWindows : public ::testing::Test {
protected:
    // The panel belongs to the frame and the controls made on it belong to the panel, so
    // destroying the frame in TearDown frees them all. Tests therefore create controls with plain
    // new and never delete them.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "choosers", wxPoint(0, 0), wxSize(520, 420));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(236, 232, 224));
        // Each notification appends to all four vectors, so index i describes the same event in
        // each of them. Firsts and the tests that compare entries depend on that pairing.
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            messages.push_back(e.Message());
            firsts.push_back(e.First());
            seconds.push_back(e.Second());
            values.push_back(e.Value());
            // Only a block stored in the fixture's member gets its windows' events; a test that
            // keeps its block in a local variable gets nothing forwarded.
            if (block) block->OnParentMessage(e);
        });
        panel->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
            if (block) block->OnParentMessage(e);
        });
        // Stands in for the modal colour dialog, which would otherwise wait for a user. An invalid
        // dialogAnswer plays the user cancelling, a valid one plays OK, and dialogs counts both.
        SetColorDialogRunner([this](wxWindow*, wxColourData& data) {
            ++dialogs;
            if (!dialogAnswer.IsOk()) return false;
            data.SetColour(dialogAnswer);
            return true;
        });
        // The colour table is shared by the whole process. Without the reset, colours picked in
        // one test would change the ages and the replaced entry that another test expects.
        CColorBtn::ResetColorTable();
    }
    // The block goes before the windows it works with. Destroying a frame is deferred, so Settle
    // runs the event loop to let it happen. The runner captures this and must be taken out before
    // the fixture dies.
    void TearDown() override {
        block.reset();
        frame->Destroy();
        Settle(2);
        SetColorDialogRunner(nullptr);
    }
    // Returns the first payload number of each notification with this message, in order of
    // arrival, which lets tests check sequence as well as presence.
    std::vector<long> Firsts(int message) const {
        std::vector<long> out;
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i] == message) out.push_back(firsts[i]);
        return out;
    }
    // Simulated input goes to whatever window is on top at that screen position, so the frame must
    // be visible, raised and settled before a test moves the mouse.
    void Show() {
        frame->Show();
        frame->Raise();
        Settle();
    }
    // Takes client coordinates and converts them, since the simulator works in screen coordinates.
    // Settling afterwards lets the control see the motion before the next action.
    void MoveTo(wxWindow* window, wxPoint at) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(at));
        Settle(5);
    }
    // Press and release are handled separately, so the control has reacted to the press before the
    // button comes up. If the click opens a modal window, its loop runs inside one of these Settle
    // calls and Click returns only after it closes.
    void Click(wxWindow* window, wxPoint at) {
        MoveTo(window, at);
        wxUIActionSimulator sim;
        sim.MouseDown();
        Settle(5);
        sim.MouseUp();
        Settle(5);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    // Empty unless a test sets it; the panel's handlers check it before forwarding.
    std::unique_ptr<CAngleCtrlBlock> block;
    std::vector<int> messages;
    std::vector<long> firsts, seconds;
    std::vector<double> values;
    int dialogs = 0;
    // A default wxColour is not IsOk, so a test that leaves this alone gets a cancelled dialog.
    wxColour dialogAnswer;
};

// Runs `step` once a modal colour drop-down is up and holds the mouse.
class WhenDropDownOpen : public wxTimer {
public:
    // A timer is needed because the test's own code is stuck inside Click while the drop-down is
    // modal, and timer events still arrive in that nested loop. Create the object before the click
    // that opens the drop-down.
    explicit WhenDropDownOpen(std::function<void(CColorBtnDlg*)> step) : m_step(std::move(step)) { Start(50); }
    void Notify() override {
        // Looks again at each tick of 50 ms until the dialog is modal and has the mouse capture.
        // Acting earlier could send the step's click before the drop-down is able to receive it.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dlg = dynamic_cast<CColorBtnDlg*>(window); dlg && dlg->IsModal() && dlg->HasCapture()) {
                // The timer repeats, so it stops before the step to keep a later tick from running
                // it twice.
                Stop();
                m_step(dlg);
                return;
            }
    }

private:
    std::function<void(CColorBtnDlg*)> m_step;
};

}  // namespace

TEST_F(ChooserWindows, Gallery) {
    const wxSize cell(96, 96);
    // Four cells stepping by 98 end at 3 * 98 + 96 = 390, inside the width of 392. Below the dials
    // come the picker row, the button row and the palette field.
    wxBitmap bitmap(cell.x * 4 + 8, cell.y + 8 + 3 * 28 + CColorPalette::kHeight + 8, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
    dc.Clear();
    // Dials enabled and disabled, balls interactive and not.
    for (int i = 0; i < 4; ++i) {
        auto* angle = new CAngleControl(panel, wxID_ANY, wxPoint(0, 0), cell);
        angle->SetAngle(60 + 30 * i);
        if (i == 1) angle->Disable();
        if (i >= 2) {
            angle->SetBallMode(true);
            angle->SetPolar(225, 0.5f);
            angle->SetInteractive(i == 2);
        }
        // Each control draws from its own (0, 0), so the device origin is what places it in the
        // sheet. The frame is never shown here, and the overlapping window positions do not
        // matter.
        dc.SetDeviceOrigin(i * (cell.x + 2), 0);
        angle->Draw(dc);
    }
    // Pickers normal, pressed, focused, disabled.
    auto* picker = new CColorPicker(panel, wxID_ANY, wxPoint(0, 0), wxSize(80, 24));
    picker->SetColor(false, RGB(200, 40, 60));
    const unsigned pickerStates[] = {0, ODS_SELECTED, ODS_FOCUS, ODS_DISABLED};
    for (int i = 0; i < 4; ++i) {
        dc.SetDeviceOrigin(i * 90, cell.y + 8);
        picker->Draw(dc, pickerStates[i]);
    }
    // Colour buttons normal, pressed, disabled, and focused.
    auto* button = new GalleryColorBtn(panel, wxID_ANY, wxPoint(0, 0), wxSize(80, 24));
    button->currentColor = RGB(30, 140, 70);
    const unsigned buttonStates[] = {0, ODS_SELECTED, ODS_DISABLED, ODS_FOCUS};
    for (int i = 0; i < 4; ++i) {
        dc.SetDeviceOrigin(i * 90, cell.y + 8 + 28);
        button->DrawItem(dc, wxRect(0, 0, 80, 24), buttonStates[i]);
    }
    dc.SetDeviceOrigin(0, cell.y + 8 + 2 * 28 + 8);
    dc.DrawBitmap(CColorPalette::Field(), 0, 0);
    dc.SetDeviceOrigin(0, 0);
    // The bitmap has to be released from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();

    // The disabled picker and button show no swatch; the enabled ones do.
    EXPECT_EQ(image.GetRed(20, cell.y + 8 + 12), 200);
    EXPECT_NE(image.GetRed(3 * 90 + 20, cell.y + 8 + 12), 200);
    EXPECT_EQ(image.GetGreen(20, cell.y + 8 + 28 + 12), 140);
    EXPECT_NE(image.GetGreen(2 * 90 + 20, cell.y + 8 + 28 + 12), 140);
    // The disabled button's arrow is embossed: white where the enabled one is black.
    const int arrowY = cell.y + 8 + 28 + 12 - 1;
    EXPECT_EQ(image.GetRed(80 - 4, arrowY), 0);
    EXPECT_EQ(image.GetRed(2 * 90 + 80 - 4, arrowY), 255);
    // The ball's outside takes the panel's colour.
    EXPECT_EQ(image.GetRed(2 * (cell.x + 2) + 1, 1), panel->GetBackgroundColour().Red());
    EXPECT_TRUE(MatchesReference(image, "choosers"));
}

TEST_F(ChooserWindows, DraggingTheDialReportsAnglesInOrder) {
    auto* dial = new CAngleControl(panel, 77, wxPoint(20, 20), wxSize(120, 120));
    Show();
    wxUIActionSimulator sim;
    // The four points lie around (54, 54), the centre that the block test's formula gives for a
    // side of 120: (120 - 12) / 2. This first one is to the right of it, at angle 0.
    MoveTo(dial, {100, 54});
    sim.MouseDown();
    Settle(5);
    // Counter-clockwise from the right: up, left, down.
    for (wxPoint p : {wxPoint(54, 5), wxPoint(5, 54), wxPoint(54, 105)}) MoveTo(dial, p);
    sim.MouseUp();
    Settle(5);
    const std::vector<long> angles = Firsts(CAngleControl::ACN_ANGLE);
    ASSERT_GE(angles.size(), 3u);
    // Looks for 90, 180 and 270 as a subsequence, because intermediate angles may be reported too.
    // 0, 90, 135, 180, 270 passes; 90, 270, 180 stops at next = 2 and fails.
    std::vector<long> wanted = {90, 180, 270};
    size_t next = 0;
    for (long a : angles)
        if (next < wanted.size() && a == wanted[next]) ++next;
    EXPECT_EQ(next, wanted.size()) << "angles reported out of order";
    EXPECT_EQ(dial->GetAngle(), 270);
    EXPECT_FALSE(dial->HasCapture());

    // A non-interactive control ignores the mouse.
    const size_t before = angles.size();
    dial->SetBallMode(true);
    dial->SetInteractive(false);
    Settle();
    // Changing the mode may itself send a report, so the count is taken again after the switch and
    // only mouse input is measured against it.
    const size_t afterSwitch = Firsts(CAngleControl::ACN_ANGLE).size();
    EXPECT_GE(afterSwitch, before);
    MoveTo(dial, {20, 20});
    sim.MouseDown();
    Settle(5);
    MoveTo(dial, {100, 100});
    sim.MouseUp();
    Settle(5);
    EXPECT_EQ(Firsts(CAngleControl::ACN_ANGLE).size(), afterSwitch);
    EXPECT_TRUE(RegisterAngleControlClass());
}

TEST_F(ChooserWindows, BallReportsAngleThenDistance) {
    auto* ball = new CAngleControl(panel, wxID_ANY, wxPoint(20, 20), wxSize(100, 100));
    ball->SetBallMode(true);
    Show();
    // Drops whatever the first display reported, so that index 0 is the first report of the
    // SetPolar below.
    messages.clear();
    values.clear();
    ball->SetPolar(0, 1.0f);
    ball->Refresh();
    Settle();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], CAngleControl::ACN_ANGLE);
    EXPECT_EQ(messages[1], CAngleControl::ACN_DISTANCE);
    // An angle set as 0 is expected back as 360.
    EXPECT_NEAR(values[0], 360, 1e-6);
    EXPECT_NEAR(values[1], 1.0, 1e-6);
}

TEST_F(ChooserWindows, AngleBlockKeepsDialAndEditInStep) {
    block = std::make_unique<CAngleCtrlBlock>(0);
    auto* placeholder = new wxStaticText(panel, 900, "angle", wxPoint(10, 10), wxSize(200, 100));
    ASSERT_TRUE(block->ReplaceControl(placeholder, 900));
    // The dial gives the edit's row the room the toolkit's widgets need: at least 60 pixels.
    const wxRect row = block->Edit()->GetRect().Union(block->UpDown()->GetRect());
    // The placeholder's rectangle is shared out: the row keeps its width at the right, ending at
    // 10 + 200 - 1 = 209, and the dial takes the rest at full height.
    EXPECT_EQ(block->Dial()->GetRect(), wxRect(10, 10, 200 - row.width, 100));
    EXPECT_GE(row.width, 60);
    EXPECT_EQ(row.GetRight(), 209);
    EXPECT_EQ(row.y + row.height / 2, 10 + 50);
    Show();

    // Set by the owner: nothing comes back while the block updates its windows.
    block->SetAngle(30);
    Settle();
    EXPECT_TRUE(Firsts(CAngleCtrlBlock::kAngleChanged).empty());
    EXPECT_EQ(block->Edit()->GetValue(), "30");
    EXPECT_EQ(block->Dial()->GetAngle(), 30);

    // Typing 45 moves the dial and reports 45 once.
    block->Edit()->SetFocus();
    // With the old text selected, typing replaces "30" instead of adding to it.
    block->Edit()->SelectAll();
    Settle();
    wxUIActionSimulator sim;
    sim.Text("45");
    Settle();
    EXPECT_EQ(block->Dial()->GetAngle(), 45);
    const auto reports = Firsts(CAngleCtrlBlock::kAngleChanged);
    // The keystroke 4 may already report an angle of 4, so only entries whose second number is 45
    // are collected. The first number carries the block's id, 900.
    std::vector<long> values45;
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i] == CAngleCtrlBlock::kAngleChanged && seconds[i] == 45) values45.push_back(firsts[i]);
    EXPECT_EQ(values45, std::vector<long>{900});
    EXPECT_EQ(block->UpDown()->GetValue(), 45);

    // Dragging the dial writes the edit.
    wxWindow* dial = block->Dial();
    const int size = std::min(dial->GetClientSize().x, dial->GetClientSize().y);
    // Finds the dial's centre from its smaller side: a side of 100 gives 45, so the press lands at
    // (88, 45), to the right, and the drag ends at (45, 1).
    const int centre = (size - size / 10) / 2;
    MoveTo(dial, {2 * centre - 2, centre});
    sim.MouseDown();
    Settle(5);
    MoveTo(dial, {centre, 1});  // straight up
    sim.MouseUp();
    Settle();
    EXPECT_EQ(block->Edit()->GetValue(), "90");
    EXPECT_EQ(block->GetAngle(), 90);
    EXPECT_EQ(seconds.back(), 90);

    // The block keeps the number as given; GetAngle(true) reduces it to within one turn and keeps
    // the sign, so 370 gives 10 and -370 gives -10.
    block->SetAngle(370);
    EXPECT_EQ(block->GetAngle(true), 10);
    EXPECT_EQ(block->GetAngle(), 370);
    block->SetAngle(-370);
    EXPECT_EQ(block->GetAngle(true), -10);
}

TEST_F(ChooserWindows, StackedAngleBlock) {
    CAngleCtrlBlock stacked(1);
    ASSERT_TRUE(stacked.Create(panel, wxRect(10, 10, 200, 140), 901));
    const wxRect row = stacked.Edit()->GetRect().Union(stacked.UpDown()->GetRect());
    // Here the row takes its height from the bottom of the rectangle, whose last line is 10 + 140
    // - 1 = 149, and the dial keeps the full width.
    EXPECT_EQ(stacked.Dial()->GetRect(), wxRect(10, 10, 200, 140 - row.height));
    EXPECT_EQ(row.x, 10 + (200 - row.width) / 2) << "centred";
    EXPECT_EQ(row.GetBottom(), 149);
    EXPECT_EQ(stacked.UpDown()->GetMin(), 0);
    EXPECT_EQ(stacked.UpDown()->GetMax(), 359);
}

TEST_F(ChooserWindows, PickerReportsAndIgnoresClicksWhenDisabled) {
    auto* picker = new CColorPicker(panel, 31, wxPoint(20, 20), wxSize(80, 24));
    Show();
    // With false as its first argument SetColor changes the colour silently; with true the parent
    // is told. The report goes out while painting, hence Update before each check.
    picker->SetColor(false, RGB(1, 2, 3));
    picker->Update();
    Settle();
    EXPECT_TRUE(Firsts(CColorPicker::CPN_COLORCHANGED).empty());
    picker->SetColor(true, RGB(4, 5, 6));
    picker->Update();
    Settle();
    ASSERT_FALSE(Firsts(CColorPicker::CPN_COLORCHANGED).empty());
    EXPECT_EQ(Firsts(CColorPicker::CPN_COLORCHANGED).back(), long(RGB(4, 5, 6)));

    // A click on the swatch runs the dialog; its colour reaches the parent at the next paint.
    dialogAnswer = wxColour(10, 20, 30);
    Click(picker, {20, 12});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(picker->GetColor(), RGB(10, 20, 30));
    Settle();
    EXPECT_EQ(Firsts(CColorPicker::CPN_COLORCHANGED).back(), long(RGB(10, 20, 30)));

    // Space runs the dialog with a table of its own; the colour shown so far becomes the previous.
    picker->SetFocus();
    Settle();
    dialogAnswer = wxColour(40, 50, 60);
    wxUIActionSimulator sim;
    sim.Char(' ');
    Settle();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(picker->GetColor(), RGB(40, 50, 60));
    EXPECT_EQ(picker->State().Previous(), RGB(10, 20, 30));

    picker->EnablePicker(false);
    // Clearing here makes the final emptiness check cover only what happens after the picker is
    // disabled. The two clicks try the swatch and then the arrow.
    messages.clear();
    Click(picker, {20, 12});
    Click(picker, {75, 12});
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(picker->Palette(), nullptr);
    picker->SetColor(true, RGB(7, 7, 7));
    picker->Update();
    Settle();
    EXPECT_TRUE(Firsts(CColorPicker::CPN_COLORCHANGED).empty());
    EXPECT_FALSE(picker->AcceptsFocusFromKeyboard());
    EXPECT_NE(RegisterColorPickerClasses(), 0);
}

TEST_F(ChooserWindows, PalettePreviewsRestoresAndKeeps) {
    auto* picker = new CColorPicker(panel, 32, wxPoint(20, 20), wxSize(80, 24));
    picker->SetColor(false, RGB(9, 9, 9));
    Show();
    Click(picker, {75, 12});  // the arrow
    CColorPalette* palette = picker->Palette();
    ASSERT_NE(palette, nullptr);
    Settle();
    EXPECT_EQ(palette->GetScreenPosition(), picker->ClientToScreen(wxPoint(0, 24)));

    const wxPoint inside(100, 30);
    MoveTo(palette, inside);
    EXPECT_EQ(picker->GetColor(), PaletteColorAt(inside.x, inside.y, 256, 64));
    // Row 200 is below the palette's 64 rows, so the pointer is outside while the palette stays
    // open.
    MoveTo(palette, {100, 200});
    EXPECT_EQ(picker->GetColor(), RGB(9, 9, 9)) << "leaving restores";
    MoveTo(palette, {200, 10});
    EXPECT_EQ(picker->GetColor(), PaletteColorAt(200, 10, 256, 64)) << "coming back previews";
    wxUIActionSimulator sim;
    sim.MouseDown();
    Settle(5);
    sim.MouseUp();
    Settle();
    EXPECT_EQ(picker->Palette(), nullptr);
    EXPECT_EQ(picker->GetColor(), PaletteColorAt(200, 10, 256, 64)) << "release keeps";
    EXPECT_EQ(Firsts(CColorPicker::CPN_COLORCHANGED).back(), long(PaletteColorAt(200, 10, 256, 64)));

    // The right button goes back to the colour the palette opened with.
    const COLORREF kept = picker->GetColor();
    Click(picker, {75, 12});
    ASSERT_NE(picker->Palette(), nullptr);
    MoveTo(picker->Palette(), {30, 50});
    EXPECT_EQ(picker->GetColor(), PaletteColorAt(30, 50, 256, 64));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    EXPECT_EQ(picker->Palette(), nullptr);
    EXPECT_EQ(picker->GetColor(), kept);
}

TEST_F(ChooserWindows, PaletteNearTheRightEdgeShiftsLeft) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // Leaves about 100 pixels to the right of the picker, too few for the palette, which must then
    // move left until its right edge meets that of the virtual screen.
    frame->Move(screen.GetRight() - 200, 100);
    auto* picker = new CColorPicker(panel, 33, wxPoint(100, 20), wxSize(80, 24));
    Show();
    const RECT all = VirtualScreenRect();
    Click(picker, {75, 12});
    ASSERT_NE(picker->Palette(), nullptr);
    Settle();
    const wxPoint at = picker->Palette()->GetScreenPosition();
    EXPECT_EQ(at.x + CColorPalette::kWidth, all.right);
    picker->Palette()->Close(true);
    Settle();
}

TEST_F(ChooserWindows, ColourButtonDropDown) {
    auto* button = new CColorBtn(panel, 41, wxPoint(20, 20), wxSize(80, 24));
    int clicks = 0;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() == 41) ++clicks;
    });
    Show();

    // A click outside the open drop-down cancels it.
    wxPoint dropDownAt;
    // The step runs during the Click below, so the position is stored and compared only after the
    // drop-down has closed.
    WhenDropDownOpen outside([&](CColorBtnDlg* dlg) {
        dropDownAt = dlg->GetScreenPosition();
        wxUIActionSimulator sim;
        sim.MouseMove(frame->ClientToScreen(wxPoint(400, 300)));
        sim.MouseClick();
    });
    Click(button, {30, 12});
    Settle();
    EXPECT_EQ(dropDownAt, button->ClientToScreen(wxPoint(0, 24)));
    EXPECT_EQ(button->currentColor, RGB(255, 255, 255));
    EXPECT_EQ(clicks, 1) << "the parent hears the click as well";

    // Picking the third swatch takes its colour and makes it the most recent.
    WhenDropDownOpen pick([&](CColorBtnDlg* dlg) {
        // Swatch ids run on from kFirstColorId, so adding 2 gives the third. The offset of 5
        // pixels puts the pointer inside it, not on its border.
        wxWindow* item = dlg->FindWindow(CColorBtnDlg::kFirstColorId + 2);
        wxUIActionSimulator sim;
        sim.MouseMove(item->GetScreenRect().GetPosition() + wxPoint(5, 5));
        sim.MouseClick();
    });
    Click(button, {30, 12});
    Settle();
    EXPECT_EQ(button->currentColor, RGB(0, 128, 0));
    EXPECT_EQ(CColorTable::Shared().Age(2), 1);
}

TEST_F(ChooserWindows, ColourButtonMoreColours) {
    auto* button = new CColorBtn(panel, 42, wxPoint(20, 20), wxSize(80, 24));
    // The dialog is never shown; Choose is called directly, so the outcomes are tested without a
    // modal loop.
    CColorBtnDlg dlg(button);
    // Cancelling the colour dialog leaves the palette open.
    EXPECT_EQ(dlg.Choose(CColorBtnDlg::kOtherId), CColorBtnDlg::Outcome::Stay);
    EXPECT_EQ(dialogs, 1);
    // A colour the table holds selects it; a new one replaces the oldest entry.
    dialogAnswer = wxColour(255, 0, 0);
    EXPECT_EQ(dlg.Choose(CColorBtnDlg::kOtherId), CColorBtnDlg::Outcome::Ok);
    // Red is already in the table at index 13, so that entry is selected and nothing is replaced.
    // The unknown colour then goes into entry 10, the oldest at that point.
    EXPECT_EQ(dlg.Selected(), 13);
    dialogAnswer = wxColour(1, 2, 3);
    EXPECT_EQ(dlg.Choose(CColorBtnDlg::kOtherId), CColorBtnDlg::Outcome::Ok);
    EXPECT_EQ(dlg.Selected(), 10);
    EXPECT_EQ(CColorTable::Shared().Color(10), RGB(1, 2, 3));
    // With the entry switched off, Choose cancels without running the dialog, so the count stays
    // at the three earlier runs.
    dlg.otherEnabled = FALSE;
    EXPECT_EQ(dlg.Choose(CColorBtnDlg::kOtherId), CColorBtnDlg::Outcome::Cancel);
    EXPECT_EQ(dialogs, 3);
}

}  // namespace
}  // namespace ChoosersTest_cpp
