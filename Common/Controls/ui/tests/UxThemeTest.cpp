// The visual-style binding: what it draws when bound, and the classic fallbacks when it is not.
#include "ControlsUI/UxTheme.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace UxThemeTest_cpp {
namespace {

using namespace uxtheme;

namespace {

// Gives a test a frame to open themes on and undoes the one process-wide change a test makes, so
// the order of the tests does not matter.
class UxTheme : public ::testing::Test {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "theme"); }
    void TearDown() override {
        // The switch is static and outlives the test. It is reset here because TearDown also runs
        // after a failed ASSERT, which would skip a reset at the end of the test body.
        CUxTheme::SetUnavailableForTesting(false);
        // Destroying a top-level window is deferred, so the event loop gets a turn to finish it
        // before the next test.
        frame_->Destroy();
        wxTheApp->Yield(true);
    }

    // How many pixels of a 40 x 24 white picture the drawing changed.
    static int Changed(const std::function<void(wxDC&)>& paint) {
        // A fresh bitmap for each call, so the result counts this drawing alone, from 0 up to 40 *
        // 24 = 960 pixels.
        wxBitmap bitmap(40, 24, 24);
        {
            // The inner scope ends the DC and so releases the bitmap before its pixels are read
            // back.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            paint(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        int changed = 0;
        // A pixel counts once if any of its channels left 255, however many of them changed.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                changed += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
        return changed;
    }

    wxFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(UxTheme, BindingDrawsItsPartsAndRefusesOthers) {
    ASSERT_TRUE(CUxTheme::IsAvailable());
    EXPECT_TRUE(CUxTheme::IsAppThemed());
    EXPECT_TRUE(CUxTheme::IsThemeActive());
    EXPECT_TRUE(CUxTheme::GetProc("DrawThemeBackground", nullptr));
    EXPECT_FALSE(CUxTheme::GetProc("GetThemeColor", nullptr));  // not bound: the fallback runs

    // Neither name in the semicolon-separated list has a theme here, so the object stays null
    // instead of failing in some other way.
    CUxTheme none(frame_, L"TOOLBAR;LISTVIEW");
    EXPECT_TRUE(none.IsNull());
    struct Case {
        const wchar_t* classList;
        int part;
        int state;
    };
    // "Button" and "BUTTON" both have to open, so the case of a name does not matter.
    // "EDIT;ComboBox" has to yield a theme that can draw a combo box part.
    for (const Case& c : {Case{L"Button", BP_PUSHBUTTON, PBS_HOT}, Case{L"BUTTON", BP_CHECKBOX, MARK_CHECKEDNORMAL},
                          Case{L"BUTTON", BP_RADIOBUTTON, MARK_CHECKEDNORMAL},
                          Case{L"EDIT;ComboBox", CP_DROPDOWNBUTTON, CBXS_NORMAL},
                          Case{L"WINDOW", WP_CLOSEBUTTON, CBS_NORMAL}}) {
        CUxTheme theme(frame_, c.classList);
        ASSERT_FALSE(theme.IsNull()) << c.classList;
        // The rectangle covers 20 * 18 = 360 pixels. Asking for more than 20 proves that something
        // visible was drawn without fixing the exact look.
        EXPECT_GT(Changed([&](wxDC& dc) {
                      EXPECT_EQ(theme.DrawBackground(dc, c.part, c.state, wxRect(2, 2, 20, 18)), S_OK);
                  }),
                  20)
            << c.classList << " " << c.part;
        // A part the class does not have draws nothing.
        EXPECT_EQ(Changed([&](wxDC& dc) { EXPECT_EQ(theme.DrawBackground(dc, 77, 1, wxRect(2, 2, 20, 18)), E_INVALIDARG); }),
                  0);
    }

    // Clipping keeps the drawing inside the clip rectangle.
    CUxTheme button(frame_, L"BUTTON");
    // The button spans columns 2 to 31 and the clip columns 0 to 9, so an ignored clip would leave
    // paint in columns 10 to 31. The loop below starts at 10, the first column outside the clip.
    wxBitmap clipped(40, 24, 24);
    {
        wxMemoryDC dc(clipped);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxRect clip(0, 0, 10, 24);
        button.DrawBackground(dc, BP_PUSHBUTTON, PBS_NORMAL, wxRect(2, 2, 30, 18), &clip);
    }
    const wxImage image = clipped.ConvertToImage();
    for (int y = 0; y < 24; ++y)
        for (int x = 10; x < 40; ++x)
            ASSERT_EQ(image.GetRed(x, y), 255) << x << "," << y;
}

TEST_F(UxTheme, HandlesAreOwnedAndCheckedByTheBinding) {
    CUxTheme theme(frame_, L"BUTTON");
    ASSERT_FALSE(theme.IsNull());
    // Detach hands the handle to the caller and leaves the object null, so the test has to close
    // the handle itself.
    const HTHEME handle = theme.Detach();
    EXPECT_TRUE(theme.IsNull());
    EXPECT_EQ(CUxTheme::CloseThemeData(handle), S_OK);
    EXPECT_EQ(CUxTheme::CloseThemeData(handle), E_INVALIDARG);  // a closed handle is refused, not followed

    CUxTheme kept(frame_, L"BUTTON");
    CUxTheme::Unload();  // frees every open theme
    // `kept` still holds the handle it had before Unload. Drawing with it must leave the picture
    // white, and closing it must report an error.
    EXPECT_EQ(Changed([&](wxDC& dc) { kept.DrawBackground(dc, BP_PUSHBUTTON, PBS_NORMAL, wxRect(2, 2, 20, 18)); }), 0);
    EXPECT_EQ(kept.Close(), E_INVALIDARG);
}

TEST_F(UxTheme, UnavailableBindingGivesEveryFallback) {
    CUxTheme::SetUnavailableForTesting(true);
    EXPECT_FALSE(CUxTheme::IsAvailable());
    // An unavailable binding hands back the caller's own fallback unchanged, even for a name that
    // is bound otherwise. The marker only has to be recognisable and is never called.
    const CUxTheme::Proc marker = [] {};
    EXPECT_EQ(CUxTheme::GetProc("DrawThemeBackground", marker), marker);

    CUxTheme theme(frame_, L"BUTTON");
    EXPECT_TRUE(theme.IsNull());
    wxBitmap bitmap(8, 8, 24);
    wxMemoryDC dc(bitmap);
    wxRect rect(0, 0, 8, 8);
    int value = 7;
    BOOL flag = TRUE;
    COLORREF colour = 0;
    wchar_t text[8] = L"";
    wxFont font;
    // Calls that report an HRESULT all answer E_FAIL here, which differs from the E_INVALIDARG of
    // a bad part or a closed handle.
    EXPECT_EQ(theme.DrawBackground(dc, BP_PUSHBUTTON, PBS_NORMAL, rect), E_FAIL);
    EXPECT_EQ(theme.DrawThemeText(dc, 1, 1, L"a", 1, 0, 0, rect), E_FAIL);
    EXPECT_EQ(theme.GetThemeBackgroundContentRect(dc, 1, 1, rect, &rect), E_FAIL);
    EXPECT_EQ(theme.GetThemeColor(1, 1, 3803, &colour), E_FAIL);
    EXPECT_EQ(theme.GetThemeInt(1, 1, 2401, &value), E_FAIL);
    EXPECT_EQ(theme.GetThemeBool(1, 1, 2201, &flag), E_FAIL);
    EXPECT_EQ(theme.GetThemeString(1, 1, 3201, text, 8), E_FAIL);
    EXPECT_EQ(theme.GetThemeSysFont(801, &font), E_FAIL);
    EXPECT_EQ(theme.IsThemePartDefined(1, 1), FALSE);
    EXPECT_EQ(theme.IsThemeBackgroundPartiallyTransparent(1, 1), FALSE);
    // Queries that return their value directly have no error code to give, so they fall back to 0,
    // FALSE, an invalid brush or white (0x00FFFFFF).
    EXPECT_EQ(theme.GetThemeSysSize(0), 0);
    EXPECT_EQ(theme.GetThemeSysBool(0), FALSE);
    EXPECT_FALSE(theme.GetThemeSysColorBrush(5).IsOk());
    EXPECT_EQ(theme.GetThemeSysColor(5), COLORREF(0x00FFFFFF));
    EXPECT_EQ(CUxTheme::IsAppThemed(), FALSE);
    EXPECT_EQ(CUxTheme::IsThemeActive(), FALSE);
    EXPECT_EQ(CUxTheme::GetWindowTheme(frame_), nullptr);
    EXPECT_EQ(CUxTheme::GetThemeAppProperties(), 0u);
    CUxTheme::SetThemeAppProperties(3);  // does nothing
    EXPECT_EQ(CUxTheme::SetWindowTheme(frame_, L"", L""), E_FAIL);
    EXPECT_EQ(CUxTheme::EnableDialogTexture(frame_, 6), E_FAIL);
    EXPECT_EQ(CUxTheme::DrawThemeParentBackground(frame_, dc, nullptr), E_FAIL);
    EXPECT_EQ(CUxTheme::EnableTheming(TRUE), E_FAIL);
    EXPECT_EQ(CUxTheme::GetCurrentThemeName(text, 8, nullptr, 0, nullptr, 0), E_FAIL);

    // The switch works both ways within one process, and an object that was null while the binding
    // was unavailable can still be opened afterwards.
    CUxTheme::SetUnavailableForTesting(false);
    EXPECT_TRUE(CUxTheme::IsAvailable());
    EXPECT_TRUE(theme.Open(frame_, L"BUTTON"));
}

}  // namespace
}  // namespace UxThemeTest_cpp
