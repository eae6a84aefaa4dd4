// Flat, plain and font combos in a window, against the reference picture.
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/FontComboBox.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace ComboGalleryTest_cpp {
namespace {

TEST(ComboGallery, FlatPlainAndFontCombos) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combos", wxPoint(0, 0), wxSize(320, 140));
    auto* panel = new wxPanel(frame);
    auto* flat = new CFlatComboBox;
    // These combos are built in two steps: the constructor makes no window, and Create must
    // succeed before items are added.
    ASSERT_TRUE(flat->Create(panel, wxID_ANY, wxPoint(10, 10), wxSize(140, -1)));
    flat->Append("Flat");
    flat->SetSelection(0);
    auto* plain = new CFlatComboBox;
    ASSERT_TRUE(plain->Create(panel, wxID_ANY, wxPoint(160, 10), wxSize(140, -1)));
    plain->SetFlat(false);
    plain->Append("Plain");
    plain->SetSelection(0);
    auto* fonts = new CFontComboBox;
    ASSERT_TRUE(fonts->Create(panel, wxID_ANY, wxPoint(10, 60), wxSize(290, -1)));
    fonts->Init();
    ASSERT_GT(fonts->GetCount(), 0u);
    // The lookup ignores case, and rfind with position 0 tests for a prefix, so a family name that
    // continues after "DejaVu Sans" passes too. The font has to be installed on the machine.
    EXPECT_GE(fonts->SelectFont(L"dejavu sans"), 0);
    EXPECT_EQ(fonts->GetSelectedFont().rfind(L"DejaVu Sans", 0), 0u);
    EXPECT_EQ(fonts->SelectFont(L"no such family"), wxNOT_FOUND);
    frame->Show();
    wxTheApp->Yield(true);

    // The flat look: frame 110, the button framed in 128 and filled with 172, the white arrow.
    const wxSize size = flat->GetClientSize();
    wxBitmap drawn(size.x, size.y, 24);
    {
        // The inner scope destroys the DC, which releases the bitmap before it is converted. The
        // black background makes any pixel DrawFlat misses differ from the greys expected below.
        wxMemoryDC dc(drawn);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        flat->DrawFlat(dc);
    }
    const wxImage look = drawn.ConvertToImage();
    const auto at = [&](int x, int y) {
        return wxColour(look.GetRed(x, y), look.GetGreen(x, y), look.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
    };
    const auto hex = [](const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX); };
    const wxRect edit = flat->GetTextRect();
    const int right = edit.GetRight() + 1;  // the button's left edge
    EXPECT_EQ(at(0, 0), hex(wxColour(110, 110, 110)));
    EXPECT_EQ(at(size.x - 1, size.y - 1), hex(wxColour(110, 110, 110)));
    EXPECT_EQ(at(right, size.y / 2), hex(wxColour(128, 128, 128)));
    EXPECT_EQ(at(right + 2, 3), hex(wxColour(172, 172, 172)));
    // Centre of the button's inside. With a 140 by 24 combo and right at 122, cx = (123 + 138) / 2
    // = 130 and cy = 12. The arrow is widest at cy - 1, reaching cx + 2, and is one pixel wide at
    // cy + 1.
    const int cx = (right + 1 + size.x - 2) / 2, cy = (2 + size.y - 2) / 2;
    EXPECT_EQ(at(cx, cy - 1), hex(*wxWHITE));
    EXPECT_EQ(at(cx + 2, cy - 1), hex(*wxWHITE));
    EXPECT_EQ(at(cx + 3, cy - 1), hex(wxColour(172, 172, 172)));  // end points are left out
    EXPECT_EQ(at(cx, cy + 1), hex(*wxWHITE));
    EXPECT_EQ(at(cx + 1, cy + 1), hex(wxColour(172, 172, 172)));
    EXPECT_EQ(at(1, size.y / 2), hex(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    // Gives the toolkit at least 150 ms of event handling to finish painting before the screen is
    // copied.
    for (int i = 0; i < 30; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // A picture of the panel for people to look at; the plain combo is toolkit-drawn, so no reference.
    wxClientDC screen(panel);
    const wxSize whole = panel->GetClientSize();
    wxBitmap shot(whole.x, whole.y, 24);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, whole.x, whole.y, &screen, 0, 0);
    mem.SelectObject(wxNullBitmap);
    // The picture is written only when the variable names a directory; an ordinary run saves
    // nothing.
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/controls-combos.png", wxBITMAP_TYPE_PNG);
    // The frame's destruction is deferred, so the Yield lets it finish within this test.
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace ComboGalleryTest_cpp
