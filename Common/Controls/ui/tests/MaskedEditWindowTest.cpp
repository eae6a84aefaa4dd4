// Masked edits in real windows: keystrokes from the action simulator, the real clipboard, and the
// frame colour as drawn on screen.
#include "Controls/edits/EditLocale.h"
#include "Controls/edits/MaskedBehavior.h"
#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/edits/VykEdit.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "WindowTesting.h"

namespace {

class MaskedEditWindow : public ::testing::Test {
protected:
    EditLocale locale;  // pinned: '.', ',' and '-'
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    void SetUp() override {
        SetUserEditLocale(&locale);
        frame = new wxFrame(nullptr, wxID_ANY, "edits", wxPoint(0, 0), wxSize(320, 160));
        panel = new wxPanel(frame);
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
        SetUserEditLocale(nullptr);
    }
    void TypeInto(wxTextCtrl* edit, const char* keys) {
        edit->SetFocus();
        Settle();
        wxUIActionSimulator sim;
        sim.Text(keys);
        Settle();
    }
};

}  // namespace

TEST_F(MaskedEditWindow, TypedKeysGoThroughTheRules) {
    auto* numeric = new CAMSEditCtrl<CAMSNumericEdit>(3, 2);
    ASSERT_TRUE(numeric->Create(panel, wxID_ANY, {}, wxPoint(10, 10), wxSize(140, -1)));
    numeric->Rules().SetDigitsInGroup(0);
    auto* mask = new CAMSEditCtrl<CAMSMaskedEdit>(L"##/##/####");
    ASSERT_TRUE(mask->Create(panel, wxID_ANY, {}, wxPoint(10, 60), wxSize(140, -1)));
    Settle();

    TypeInto(numeric, "12a34.567");
    EXPECT_EQ(numeric->GetValue(), "123.56");
    TypeInto(mask, "123x");
    EXPECT_EQ(mask->GetValue(), "12/3");

    numeric->SetValue("-98765.4321");  // set text is filtered too
    EXPECT_EQ(numeric->GetValue(), "-987.43");

    // Up steps the value; Delete before a group separator takes the digit after it.
    auto* money = new CAMSEditCtrl<CAMSNumericEdit>(9, 2);
    ASSERT_TRUE(money->Create(panel, wxID_ANY, {}, wxPoint(160, 10), wxSize(140, -1)));
    money->Rules().SetMask(L"$#,###.##");
    money->ChangeValue("$1,234.00");
    money->SetFocus();
    Settle();
    wxUIActionSimulator sim;
    sim.Char(WXK_UP);
    Settle();
    EXPECT_EQ(money->GetValue(), "$1,235.00");
    money->SetInsertionPoint(2);
    sim.Char(WXK_DELETE);
    Settle();
    EXPECT_EQ(money->GetValue(), "$135.00");
}

TEST_F(MaskedEditWindow, PasteThroughTheRealClipboard) {
    auto* numeric = new CAMSEditCtrl<CAMSNumericEdit>(3, 2);
    ASSERT_TRUE(numeric->Create(panel, wxID_ANY, {}, wxPoint(10, 10), wxSize(140, -1)));
    Settle();
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTheClipboard->SetData(new wxTextDataObject("-12a3.456"));
    }
    numeric->SetFocus();
    numeric->Paste();
    Settle();
    EXPECT_EQ(numeric->GetValue(), "-123.45");
}

TEST_F(MaskedEditWindow, TwoInvalidFieldsSettleTheFocus) {
    auto* first = new CAMSEditCtrl<CAMSNumericEdit>(3, 2);
    ASSERT_TRUE(first->Create(panel, wxID_ANY, {}, wxPoint(10, 10), wxSize(140, -1)));
    auto* second = new CAMSEditCtrl<CAMSNumericEdit>(3, 2);
    ASSERT_TRUE(second->Create(panel, wxID_ANY, {}, wxPoint(10, 60), wxSize(140, -1)));
    for (auto* edit : {first, second}) {
        edit->Rules().SetRange(10, 20);
        // Refocus and beep, without fixing or a message box: both stay invalid.
        edit->Rules().ChangeFlags(CAMSEdit::Behavior::LeaveRefocusIfInvalid, 0);
        edit->ChangeValue("5");
    }
    first->SetFocus();
    Settle();
    second->SetFocus();  // both fields invalid: the focus must settle instead of bouncing forever
    Settle(40);
    wxWindow* settled = wxWindow::FindFocus();
    EXPECT_TRUE(settled == first || settled == second);
    Settle(40);
    EXPECT_EQ(wxWindow::FindFocus(), settled);
}

TEST_F(MaskedEditWindow, FrameColourBesideAndAwayFromASpinBuddy) {
    panel->SetForegroundColour(wxColour(0, 0, 0));
    panel->SetBackgroundColour(wxColour(255, 255, 255));
    auto* plain = new CVykEdit(panel, wxID_ANY, {}, wxPoint(10, 10), wxSize(120, 30));
    auto* buddied = new CVykEdit(panel, wxID_ANY, {}, wxPoint(10, 60), wxSize(120, 30));
    new wxSpinButton(panel, wxID_ANY, wxPoint(130, 60), wxSize(20, 30));
    buddied->SetSpinBuddy(true);
    plain->UpdateFrame();
    Settle(30);
    const wxColour expected = plain->FrameColour();
    EXPECT_EQ(expected, wxColour(63, 63, 63));  // 0.75 x black + 0.25 x white, truncated

    wxScreenDC screen;
    const auto sample = [&](wxWindow* w, int x, int y) {
        const wxPoint at = w->ClientToScreen(wxPoint(0, 0)) + wxPoint(x, y);
        wxColour c;
        screen.GetPixel(at, &c);
        return c;
    };
    const wxSize size = plain->GetSize();
    EXPECT_EQ(sample(plain, 0, size.y / 2), expected);
    EXPECT_EQ(sample(plain, size.x - 1, size.y / 2), expected);
    EXPECT_EQ(sample(buddied, 0, size.y / 2), expected);
    EXPECT_NE(sample(buddied, size.x - 1, size.y / 2), expected);
}
