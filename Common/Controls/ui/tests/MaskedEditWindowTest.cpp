// Masked edits in real windows: keystrokes from the action simulator, the real clipboard, and the
// frame colour as drawn on screen.
#include "Controls/edits/DateTimeBehavior.h"
#include "Controls/edits/EditLocale.h"
#include "Controls/edits/MaskedBehavior.h"
#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/edits/VykEdit.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "WindowTesting.h"

namespace MaskedEditWindowTest_cpp {
namespace {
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
        // Gone from the screen before the next test looks at it.
        Settle(10);
        SetUserEditLocale(nullptr);
    }
    // Types at the end of the text (focusing an entry selects all of it).
    void TypeInto(wxTextCtrl* edit, const char* keys) {
        edit->SetFocus();
        Settle();
        edit->SetInsertionPointEnd();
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

TEST_F(MaskedEditWindow, DatesAndTimesThroughRealKeystrokes) {
    auto* date = new CAMSEditCtrl<CAMSDateEdit>();
    ASSERT_TRUE(date->Create(panel, wxID_ANY, {}, wxPoint(10, 10), wxSize(140, -1)));
    auto* time = new CAMSEditCtrl<CAMSTimeEdit>();
    ASSERT_TRUE(time->Create(panel, wxID_ANY, {}, wxPoint(10, 60), wxSize(140, -1)));
    Settle();

    // 1 then 3 (months end at 12); the separator after a lone digit pads it; days follow.
    TypeInto(date, "13");
    EXPECT_EQ(date->GetValue(), "1");
    date->ChangeValue("");
    TypeInto(date, "5/");
    EXPECT_EQ(date->GetValue(), "05/");
    TypeInto(date, "312005");
    EXPECT_EQ(date->GetValue(), "05/31/2005");
    date->ChangeValue("02/30/2001");
    EXPECT_EQ(date->GetValue(), "02/28/2001");

    // The separator is written for the digit, the designator completes the time, and p picks PM.
    TypeInto(time, "930p");
    EXPECT_EQ(time->GetValue(), "09:30 PM");
    wxUIActionSimulator sim;
    time->SetInsertionPoint(1);
    sim.Char(WXK_UP);
    Settle();
    EXPECT_EQ(time->GetValue(), "10:30 PM");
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

TEST_F(MaskedEditWindow, AnUncolouredMaskedEditPaintsLikeAPlainOne) {
    // A row of its own: the screen is read back, and no earlier test drew there.
    auto* plain = new CVykEdit(panel, wxID_ANY, "12/31/2005", wxPoint(10, 100), wxSize(120, 30));
    auto* masked = new CAMSEditCtrl<CAMSDateEdit>();
    ASSERT_TRUE(masked->Create(panel, wxID_ANY, "12/31/2005", wxPoint(150, 100), wxSize(120, 30)));
    auto* elsewhere = new wxTextCtrl(panel, wxID_ANY, {}, wxPoint(160, 10), wxSize(60, 30));
    elsewhere->SetFocus();
    Settle(30);

    wxScreenDC screen;
    const auto grab = [&](wxWindow* w) {
        const wxSize size = w->GetSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, w->GetScreenPosition().x, w->GetScreenPosition().y);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const wxImage a = grab(plain), b = grab(masked);
    ASSERT_EQ(a.GetSize(), b.GetSize());
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differing += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace MaskedEditWindowTest_cpp
