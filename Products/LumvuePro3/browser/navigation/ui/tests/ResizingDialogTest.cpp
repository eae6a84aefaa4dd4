// The resizing dialog on screen: its anchored controls and grip follow the size, it never gets
// smaller than it opened, a fixed direction keeps its extent, the grip can be hidden, and its
// pictures at two sizes match their references.
#include "BrowserNavigationUI/ResizingDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "LooksRight.h"
#include "NavigationTesting.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace ResizingDialogTest_cpp {
namespace {
namespace {

// Shows a small dialog built on CResizingDialog and checks where its controls land as the client
// area changes. The constructor creates the controls for a 300 by 200 client area, OnInitDialog
// gives them anchors, and every expected rectangle is the opening one plus the growth since then.
// Each test shows the dialog and settles before it measures, because the layout is read from real
// windows. The picture tests also repaint and settle before they capture the screen.
enum { kLabel = 100, kField, kList, kOk, kThird };

// A small search dialog: a label, a field that stretches, a list that grows both ways, a button
// in the bottom-right corner and a marker at a third of the width.
class SmallDialog : public CResizingDialog {
public:
    explicit SmallDialog(bool horizontal = true) : CResizingDialog(900, nullptr, "Find"), m_horizontal(horizontal) {
        SetClientSize(300, 200);
        new wxStaticText(this, kLabel, "Name:", wxPoint(10, 14), wxSize(50, 20));
        new wxTextCtrl(this, kField, "holiday", wxPoint(64, 10), wxSize(226, 28));
        // The temporary array lives until the end of this statement, which is enough because
        // wxArrayString copies the strings.
        new wxListBox(this, kList, wxPoint(10, 46), wxSize(280, 100), wxArrayString(2, std::array<wxString, 2>{"one", "two"}.data()));
        new wxButton(this, kOk, "Search", wxPoint(200, 158), wxSize(90, 32));
        new wxWindow(this, kThird, wxPoint(100, 160), wxSize(20, 20));
    }

protected:
    // The constructor has already created the controls, so each id given to AddAnchor names an
    // existing child.
    void OnInitDialog() override {
        CResizingDialog::OnInitDialog();
        AddAnchor(kLabel, kAnchorFixed, kAnchorFixed);
        AddAnchor(kField, kAnchorStretch, kAnchorFixed);
        AddAnchor(kList, kAnchorStretch, kAnchorStretch);
        AddAnchor(kOk, kAnchorMove, kAnchorMove);
        AddAnchor(kThird, kAnchorProportional, kAnchorMove, true);
        SetResizable(m_horizontal, true);
    }

private:
    bool m_horizontal;
};

class ResizingDialog : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestBundle();
        // Schemes are program-wide, so each test starts from 0 even when an earlier one stopped at
        // a failed ASSERT before its own reset.
        ApplyUiColorScheme(0);
    }
    // Takes the client size, not the outer size with its frame, and settles so that rectangles
    // read afterwards are the new ones.
    static void Resize(wxDialog& dialog, int width, int height) {
        dialog.SetClientSize(width, height);
        Settle();
    }
    // The rectangle is relative to the dialog's client area. The id must belong to a child, since
    // the result of FindWindow is used unchecked.
    static wxRect Rect(wxDialog& dialog, int id) { return dialog.FindWindow(id)->GetRect(); }
};

TEST_F(ResizingDialog, ControlsAndGripFollowTheSize) {
    SmallDialog dialog;
    dialog.Show();
    Settle();
    ASSERT_TRUE(dialog.IsInitialised());
    EXPECT_EQ(dialog.GetInitialClientSize(), (SIZE{300, 200}));
    // Grows, shrinks partway and returns to the opening size, so an offset that piled up from step
    // to step would show at the end.
    struct {
        int width, height;
    } const sizes[] = {{600, 400}, {450, 260}, {300, 200}};
    for (const auto& s : sizes) {
        Resize(dialog, s.width, s.height);
        ASSERT_EQ(dialog.GetClientSize(), wxSize(s.width, s.height));
        // At 600 by 400, dx is 300 and dy is 200: the field becomes 526 wide, the list 580 by 300,
        // and the button moves to (500, 358).
        const int dx = s.width - 300, dy = s.height - 200;
        EXPECT_EQ(Rect(dialog, kLabel), wxRect(10, 14, 50, 20));
        EXPECT_EQ(Rect(dialog, kField), wxRect(64, 10, 226 + dx, 28)) << s.width;
        EXPECT_EQ(Rect(dialog, kList), wxRect(10, 46, 280 + dx, 100 + dy)) << s.width;
        EXPECT_EQ(Rect(dialog, kOk), wxRect(200 + dx, 158 + dy, 90, 32)) << s.width;
        // The marker opened at 100 of 300, so it belongs at 200 of 600 and 150 of 450.
        EXPECT_EQ(Rect(dialog, kThird).x, s.width / 3) << s.width;
        const wxRect grip = dialog.GetGrip()->GetRect();
        // GetBottomRight is the last pixel inside the rectangle, hence the minus one.
        EXPECT_EQ(grip.GetBottomRight(), wxPoint(s.width - 1, s.height - 1)) << s.width;
    }
}

TEST_F(ResizingDialog, NeverSmallerThanItOpenedAndAFixedWidthStays) {
    SmallDialog dialog(false);
    dialog.Show();
    Settle();
    // The outer size, because the minimum and maximum sizes below are outer sizes too.
    const wxSize opened = dialog.GetSize();
    EXPECT_EQ(dialog.GetMinSize(), opened);
    EXPECT_EQ(dialog.GetMaxSize().x, opened.x);  // maximising keeps the width too
    // -1 is wxWidgets' "no limit", so the height may still grow.
    EXPECT_EQ(dialog.GetMaxSize().y, -1);
    Resize(dialog, 200, 120);
    EXPECT_GE(dialog.GetSize().x, opened.x);
    EXPECT_GE(dialog.GetSize().y, opened.y);
    EXPECT_EQ(Rect(dialog, kOk), wxRect(200, 158, 90, 32));
    Resize(dialog, 600, 400);
    EXPECT_EQ(dialog.GetSize().x, opened.x);
    EXPECT_EQ(dialog.GetClientSize().y, 400);
    // Only the 200 extra pixels of height reach the button: 158 + 200 = 358, with x unchanged.
    EXPECT_EQ(Rect(dialog, kOk), wxRect(200, 358, 90, 32));
    // Resizable again, the width follows.
    dialog.SetResizable(true, true);
    Resize(dialog, 600, 400);
    EXPECT_EQ(dialog.GetClientSize().x, 600);
}

TEST_F(ResizingDialog, PicturesAtTwoSizes) {
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        SmallDialog dialog;
        dialog.Move(40, 40);
        dialog.Show();
        Settle();
        // The larger size comes last, and the hidden-grip check after the loop relies on the
        // dialog still being 420 by 260.
        for (const auto& [width, height] : {std::pair{300, 200}, std::pair{420, 260}}) {
            Resize(dialog, width, height);
            dialog.Refresh();
            // Refresh only marks the window for repainting; Update paints it now, before the
            // capture.
            dialog.Update();
            Settle(10);
            const wxImage shot = CaptureClient(&dialog);
            ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
            // Only the width goes into the name, as in resizing-dialog-420-scheme2, so two sizes
            // of equal width would share one reference.
            const std::string name = "resizing-dialog-" + std::to_string(width) + "-scheme" + std::to_string(scheme);
            EXPECT_TRUE(MatchesReference(shot, name));
            // The ground is the scheme's dialog colour, the grip's dots stand out in the corner, the
            // labels read well and nothing lies outside the dialog.
            EXPECT_EQ(looks::PixelAt(shot, width / 2, height - 4), UiColour(GetUiSearchPanelColor())) << name;
            // Ten pixels above the list's bottom edge: y is 136 at height 200 and 196 at height
            // 260.
            EXPECT_EQ(looks::PixelAt(shot, 150, 46 + 100 + height - 200 - 10), UiColour(GetUiSearchFieldBackColor())) << name;
            EXPECT_TRUE(looks::HasContent(shot, wxRect(width - 12, height - 12, 12, 12), UiColour(GetUiSearchPanelColor())));
            const wxPoint origin = dialog.GetScreenPosition() + dialog.GetClientAreaOrigin();
            EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, origin)) << name;
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog)) << name;
        }
        // Hidden, the grip's corner is ground like the rest.
        dialog.HideGrip();
        dialog.Refresh();
        dialog.Update();
        Settle(10);
        const wxImage hidden = CaptureClient(&dialog);
        ASSERT_TRUE(hidden.IsOk());
        // Three pixels in from the corner, inside the 12 by 12 square that had to show the grip's
        // dots above.
        EXPECT_EQ(looks::PixelAt(hidden, 420 - 3, 260 - 3), UiColour(GetUiSearchPanelColor()));
    }
    ApplyUiColorScheme(0);
}

TEST_F(ResizingDialog, ASchemeSwitchedWhileOpenShowsAtTheNextPaint) {
    SmallDialog dialog;
    dialog.Move(40, 40);
    dialog.Show();
    Settle();
    ApplyUiColorScheme(2);
    dialog.Refresh();
    dialog.Update();
    Settle(10);
    const wxImage shot = CaptureClient(&dialog);
    ASSERT_TRUE(shot.IsOk());
    // Bare ground at the opening size: below the list, which ends at 146, and between the marker
    // and the button.
    EXPECT_EQ(looks::PixelAt(shot, 150, 190), UiColour(GetUiSearchPanelColor()));
    EXPECT_EQ(looks::PixelAt(shot, 150, 136), UiColour(GetUiSearchFieldBackColor()));
    EXPECT_EQ(dialog.FindWindow(kLabel)->GetForegroundColour(), UiColour(GetUiSearchTextColor()));
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace ResizingDialogTest_cpp
