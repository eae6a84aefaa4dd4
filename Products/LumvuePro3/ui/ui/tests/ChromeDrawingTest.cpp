// Owner-drawn pieces of the chrome painted into a memory DC, and the scheme switch.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/MemDC.h"
#include "Foundation/BitmapHelpers.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace ChromeDrawingTest_cpp {
namespace {
namespace {

// RGB puts red in the lowest byte, so the expected values in these tests read blue, green, red:
// 0x0000ff is pure red and 0x00ff00 pure green.
COLORREF Pixel(const wxImage& image, int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A canvas filled with one colour; `draw` paints into it; the picture comes back as an image.
template <class Draw>
wxImage Paint(int width, int height, Draw draw, const wxColour& fill = *wxWHITE) {
    wxBitmap bitmap(width, height, 24);
    {
        // The block ends the DC before the bitmap is converted; while a wxMemoryDC still has the
        // bitmap selected, its drawing may not have reached it.
        wxMemoryDC dc(bitmap);
        // Clear paints with the background brush, so the brush has to be set first.
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

class ChromeDrawing : public testing::Test {
protected:
    // The scheme is state of the whole process. Each test starts from scheme 0, whatever ran
    // before, and leaves scheme 2 behind even when its body switched schemes.
    void SetUp() override { SetUiColorScheme(0); }
    void TearDown() override { SetUiColorScheme(2); }
};

TEST_F(ChromeDrawing, RectFrameIsOnePixelInsideAndFillsThinRectangles) {
    // The rectangle covers x 2 to 11 (2 + 10 - 1) and y 3 to 10 (3 + 8 - 1), so x 12 below is the
    // first column outside it.
    const wxImage frame = Paint(20, 20, [](wxDC& dc) { DrawRectFrame(dc, wxRect(2, 3, 10, 8), 0x0000ff); });
    EXPECT_EQ(Pixel(frame, 2, 3), 0x0000ffu);
    EXPECT_EQ(Pixel(frame, 11, 10), 0x0000ffu);  // bottom-right corner, inside
    EXPECT_EQ(Pixel(frame, 12, 10), 0xffffffu);
    EXPECT_EQ(Pixel(frame, 6, 6), 0xffffffu);  // hollow
    // A rectangle one pixel wide or high has no hollow part, so its whole area must take the frame
    // colour: the first covers x 4, y 2 to 10, the second x 1 to 12, y 5.
    for (const wxRect thin : {wxRect(4, 2, 1, 9), wxRect(1, 5, 12, 1)}) {
        const wxImage line = Paint(20, 20, [&](wxDC& dc) { DrawRectFrame(dc, thin, 0x00ff00); });
        for (int y = thin.y; y <= thin.GetBottom(); ++y)
            for (int x = thin.x; x <= thin.GetRight(); ++x) EXPECT_EQ(Pixel(line, x, y), 0x00ff00u) << x << "," << y;
    }
    // An empty rectangle makes FillRectSolid return false. The outer Paint only supplies a DC for
    // that check.
    EXPECT_TRUE(Paint(4, 4, [](wxDC& dc) { EXPECT_FALSE(FillRectSolid(dc, wxRect(1, 1, 0, 2), 0)); }).IsOk());
}

TEST_F(ChromeDrawing, PressedUncheckedButtonIsDarkenedAndOnePixelIn) {
    const wxImage image = Paint(24, 40, [](wxDC& dc) {
        CLumvueVisualStyle::FillButton(dc, wxRect(0, 0, 24, 40), ToolButtonState::pressed, kButtonStylePressed);
    });
    EXPECT_EQ(Pixel(image, 0, 10), 0xffffffu) << "one pixel in";
    EXPECT_EQ(Pixel(image, 10, 0), 0xffffffu);
    EXPECT_EQ(Pixel(image, 23, 39), 0xffffffu);
    // The fill runs from the hot-light colour at the top to the hot colour at the bottom, both
    // blended with black. Rows 1 and 38 are the first and last inside the one-pixel margin of the
    // 40 rows.
    const COLORREF top = BlendColors(GetUiPaneHotLightColor(), 0, 0.9);
    const COLORREF bottom = BlendColors(GetUiPaneHotColor(), 0, 0.9);
    // Compares red, green and blue separately and allows a difference of 8 in each, since a
    // gradient's end rows need not hit the end colours exactly. The casts to int keep the
    // subtraction from wrapping below zero.
    auto near = [](COLORREF a, COLORREF b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 8) return false;
        return true;
    };
    EXPECT_PRED2(near, Pixel(image, 10, 1), top);
    EXPECT_PRED2(near, Pixel(image, 10, 38), bottom);
    // At rest nothing is drawn.
    const wxImage rest = Paint(8, 8, [](wxDC& dc) {
        CLumvueVisualStyle::FillButton(dc, wxRect(0, 0, 8, 8), ToolButtonState::normal, 0);
    });
    EXPECT_EQ(Pixel(rest, 4, 4), 0xffffffu);
}

TEST_F(ChromeDrawing, StatusBarFillIsFlatInEveryScheme) {
    for (int scheme = 0; scheme < 4; ++scheme) {
        SetUiColorScheme(scheme);
        const wxImage image = Paint(60, 22, [](wxDC& dc) { CLumvueVisualStyle::FillStatusBar(dc, wxRect(0, 0, 60, 22)); });
        // The top, middle and bottom rows are read, so a vertical gradient would miss the flat
        // colour in at least one of them.
        for (int y : {0, 11, 21}) EXPECT_EQ(Pixel(image, 30, y), GetUiStyleFillColor()) << scheme << " row " << y;
    }
}

TEST_F(ChromeDrawing, BufferWithoutCopyLeavesItsTargetAloneAndFlushCopiesOnce) {
    const wxImage untouched = Paint(20, 20, [](wxDC& dc) {
        // With the last argument true the buffer keeps its picture to itself: the red square
        // covers (3, 3) in the buffer, yet that pixel of the target stays white.
        CBufferMemDC buffer(dc, wxRect(0, 0, 20, 20), *wxGREEN, true);
        buffer->SetBrush(*wxRED_BRUSH);
        buffer->DrawRectangle(2, 2, 5, 5);
    });
    EXPECT_EQ(Pixel(untouched, 3, 3), 0xffffffu);
    // After a flush what is drawn on the target stays: the closing copy is left out.
    const wxImage flushed = Paint(20, 20, [](wxDC& dc) {
        CBufferMemDC buffer(dc, wxRect(0, 0, 20, 20), *wxGREEN);
        buffer.Flush();
        // The buffer is destroyed after this fill, at the end of the lambda. A second copy there
        // would cover the red square with green; the green at (10, 10) shows that Flush itself did
        // copy.
        FillRectSolid(dc, wxRect(0, 0, 5, 5), 0x0000ff);
    });
    EXPECT_EQ(Pixel(flushed, 2, 2), 0x0000ffu);
    EXPECT_EQ(Pixel(flushed, 10, 10), 0x00ff00u);
}

// A window that keeps its background in step with the scheme, as the chrome's windows do.
class SchemeFollower : public wxWindow {
public:
    explicit SchemeFollower(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
        Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
            ++notices;
            SetBackgroundColour(UiColour(GetUiMenuBackColor()));
            // Skip lets wxWindow's own handling of the event run as well, which passes the notice
            // on to child windows.
            e.Skip();
        });
    }
    int notices = 0;
};

TEST_F(ChromeDrawing, ApplyingASchemeReachesEveryWindow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scheme");
    auto* panel = new wxWindow(frame, wxID_ANY);
    // The follower sits two levels below the frame, so the notice has to travel past the frame's
    // direct children.
    auto* follower = new SchemeFollower(panel);
    frame->Show();
    ApplyUiColorScheme(2);
    Settle(5);
    EXPECT_EQ(GetUiColorScheme(), 2);
    EXPECT_GE(follower->notices, 1);
    EXPECT_EQ(follower->GetBackgroundColour(), UiColour(0x2d2d2d));  // entry 108 of the dark scheme
    ApplyUiColorScheme(0);
    // Nothing settles between the switch and this check, so the new background must be in place
    // when ApplyUiColorScheme returns.
    EXPECT_EQ(follower->GetBackgroundColour(), UiColour(0xffffff));
    frame->Destroy();
    Settle(2);
}

// Once the toolkit follows the scheme, a dialog's own widgets take the theme's light or dark form
// with it (here under GTK_THEME=Adwaita, which the windows of these tests start in), the system
// scheme follows the desktop's colour-scheme setting, and GTK_THEME stays for programs started
// from here.
TEST_F(ChromeDrawing, TheToolkitsWidgetsFollowTheSchemeOnceAsked) {
    // Builds a new dialog at each call and reports two answers: whether the dialog's background is
    // dark on the screen, and whether the text field's background colour is. The pixel at (5, 5)
    // lies outside the field, which starts at (10, 10).
    auto dialogIsDark = [] {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "theme");
        auto* field = new wxTextCtrl(dialog, wxID_ANY, "text", wxPoint(10, 10), wxSize(200, 30));
        dialog->Show();
        Settle(5);
        const wxImage shot = CaptureFromScreen(dialog);
        const wxColour back(shot.GetRed(5, 5), shot.GetGreen(5, 5), shot.GetBlue(5, 5));
        const wxColour text = field->GetBackgroundColour();
        dialog->Destroy();
        Settle(2);
        return std::pair(back.GetLuminance() < 0.4, text.GetLuminance() < 0.4);
    };
    // This check has to come before LetToolkitFollowUiColorScheme, as nothing here switches the
    // following off again.
    ApplyUiColorScheme(2);
    EXPECT_EQ(dialogIsDark(), std::pair(false, false)) << "tests keep the theme they started in";

    LetToolkitFollowUiColorScheme();
    ApplyUiColorScheme(2);
    EXPECT_EQ(dialogIsDark(), std::pair(true, true));
    ApplyUiColorScheme(0);
    EXPECT_EQ(dialogIsDark(), std::pair(false, false));
    ApplyUiColorScheme(1);
    EXPECT_EQ(dialogIsDark(), std::pair(false, false));
    ASSERT_STREQ(std::getenv("GTK_THEME"), "Adwaita");

    GSettings* interface = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_string(interface, "color-scheme", "prefer-dark");
    // Scheme 3 is applied after each change of the setting, so the dialog that follows is built
    // with the new preference already taken up.
    ApplyUiColorScheme(3);
    EXPECT_EQ(dialogIsDark(), std::pair(true, true)) << "the desktop prefers dark";
    g_settings_set_string(interface, "color-scheme", "default");
    ApplyUiColorScheme(3);
    EXPECT_EQ(dialogIsDark(), std::pair(false, false));
    g_object_unref(interface);
}

}  // namespace
}  // namespace
}  // namespace ChromeDrawingTest_cpp
