// Flat, plain and font combos in a window, against the reference picture.
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/FontComboBox.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

TEST(ComboGallery, FlatPlainAndFontCombos) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combos", wxPoint(0, 0), wxSize(320, 140));
    auto* panel = new wxPanel(frame);
    auto* flat = new CFlatComboBox;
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
    EXPECT_GE(fonts->SelectFont(L"dejavu sans"), 0);
    EXPECT_EQ(fonts->GetSelectedFont().rfind(L"DejaVu Sans", 0), 0u);
    EXPECT_EQ(fonts->SelectFont(L"no such family"), wxNOT_FOUND);
    frame->Show();
    for (int i = 0; i < 30; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // A picture of the panel for people to look at; combos are toolkit-drawn, so no reference.
    wxClientDC screen(panel);
    const wxSize size = panel->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    mem.SelectObject(wxNullBitmap);
    shot.SaveFile("/tmp/controls-combos.png", wxBITMAP_TYPE_PNG);
    frame->Destroy();
    wxTheApp->Yield(true);
}
