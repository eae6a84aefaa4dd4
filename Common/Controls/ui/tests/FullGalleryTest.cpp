// The whole gallery in one picture against its reference: gradients and dotted frames, the theme
// binding's parts, mode buttons in five states, the flat combo, an icon in three modes and a
// splitter; then the same parts with the binding unavailable, drawn in their classic look.
// (The font combo lists the machine's own fonts, so it has no reference picture.)
#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/ModeSwitchingButton.h"
#include "ControlsUI/SimpleSplitter.h"
#include "ControlsUI/UxTheme.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "ReferenceImage.h"

namespace FullGalleryTest_cpp {
namespace {

using namespace uxtheme;

namespace {

// The array takes its length from ColourCount: one colour too many does not compile, while missing
// ones become 0 without a word, so a new entry in the enumeration needs a new value here.
constexpr std::array<uint32_t, CModeSwitchingButton::ColourCount> kScheme = {
    0xFF303848, 0xFFFFE080, 0xFFB0D0FF, 0xFF203050, 0xFF304870, 0xFF284068, 0xFF1C2C48,
    0xFF586880, 0xFF48586C, 0xFF3C4C60, 0xFF485870, 0xFFFFFFFF};

// The five parts the binding draws; on failure each caller draws its classic look.
void DrawParts(wxWindow* window, wxDC& dc, int y) {
    // The classic member does two jobs: it picks the fallback look, and it decides the width,
    // since the push button alone is drawn 60 wide.
    struct Part {
        const wchar_t* themeClass;
        int part, state;
        ThemePart classic;
    };
    const Part parts[] = {{L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, ThemePart::PushButton},
                          {L"BUTTON", BP_CHECKBOX, MARK_CHECKEDNORMAL, ThemePart::CheckBox},
                          {L"BUTTON", BP_RADIOBUTTON, MARK_CHECKEDNORMAL, ThemePart::RadioButton},
                          {L"COMBOBOX", CP_DROPDOWNBUTTON, CBXS_NORMAL, ThemePart::ComboButton},
                          {L"WINDOW", WP_CLOSEBUTTON, CBS_NORMAL, ThemePart::CloseButton}};
    // Each part starts 10 pixels after the last one ends: 10, 80, 110, 140 and 170, so the row
    // ends at 190 on either canvas.
    int x = 10;
    for (const Part& p : parts) {
        const wxRect rect(x, y, p.classic == ThemePart::PushButton ? 60 : 20, 20);
        CUxTheme theme(window, p.themeClass);
        // The null test comes first, so nothing is drawn through a theme that did not open; a
        // drawing call that fails leads to the same fallback.
        if (theme.IsNull() || FAILED(theme.DrawBackground(dc, p.part, p.state, rect)))
            DrawClassicPart(window, dc, p.classic, p.state, rect);
        x += rect.width + 10;
    }
}

// Copies what the screen shows of the window, so the window has to be shown and painted before the
// call.
wxImage Grab(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxClientDC screen(window);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    // The bitmap has to leave the DC before its pixels are read.
    mem.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

}  // namespace

TEST(FullGallery, MatchesItsReferencesThemedAndClassic) {
    ResourceModule bundle;
    std::wstring error;
    // The artwork loaded here supplies the icon further down, so the test stops if it fails.
    ASSERT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, bundle, error));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "gallery", wxPoint(0, 0), wxSize(480, 360));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(480, 360));
    panel->SetBackgroundColour(wxColour(240, 240, 240));
    std::vector<CModeSwitchingButton*> buttons;
    // These buttons stay hidden and are never read from the screen; DrawItem paints them straight
    // onto the canvas, in rectangles of the same 76 by 28 size.
    for (int i = 0; i < 5; ++i) {
        auto* button = new CModeSwitchingButton;
        ASSERT_TRUE(button->Create(panel, wxID_ANY, "&Mode", wxPoint(400, 300), wxSize(76, 28)));
        button->SetColors(kScheme);
        button->SetHorizontalPadding(16);
        button->Hide();
        buttons.push_back(button);
    }
    auto* flat = new CFlatComboBox;
    ASSERT_TRUE(flat->Create(panel, wxID_ANY, wxPoint(10, 300), wxSize(150, -1)));
    flat->Append("Flat combo");
    flat->SetSelection(0);
    auto* host = new wxPanel(panel, wxID_ANY, wxPoint(250, 200), wxSize(203, 100));
    auto* splitter = new CSimpleSplitter(3, 1, 20, 4);
    ASSERT_TRUE(splitter->Create(host, wxID_ANY));
    const wxColour paneColours[] = {wxColour(200, 80, 60), wxColour(60, 160, 90), wxColour(70, 90, 200)};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new wxPanel(splitter);
        pane->SetBackgroundColour(paneColours[i]);
        splitter->SetPane(i, pane);
    }
    frame->Show();
    // At least 100 ms (20 rounds of 5) for the window system to show and paint the frame; no
    // condition is checked.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    splitter->SetPaneSizes({1, 2, 1});
    // Moving the panes leaves repainting to do, which has to be finished before Grab reads the
    // screen.
    frame->Update();
    wxTheApp->Yield(true);
    const wxImage splitterShot = Grab(splitter);

    HBITMAP section = LoadAlphaIconWithMask(&bundle, 3620, 32, 32, nullptr);
    const wxBitmap icon = AlphaBitmapFromSection(section);
    // The section is freed only after the bitmap has been made from it.
    DeleteObject(section);
    ASSERT_TRUE(icon.IsOk());

    wxBitmap canvas(460, 200, 24);
    {
        // The inner block ends the DC's life, which releases the canvas before it is converted for
        // the comparison.
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
        DrawGradientFill(dc, wxRect(10, 10, 120, 30), wxColour(20, 60, 140), wxColour(230, 240, 255), true, true);
        DrawGradientFill(dc, wxRect(140, 10, 120, 30), wxColour(250, 200, 60), wxColour(120, 40, 0), false, false);
        // The frame lies two pixels outside the gradient: its left edge is at 8, the gradient
        // begins at 10, and column 9 stays background.
        DrawDottedFrame(dc, wxRect(8, 8, 124, 34), *wxBLACK, true, *wxWHITE);
        DrawDottedFrame(dc, wxRect(138, 8, 124, 34), *wxBLACK, false, *wxWHITE);
        DrawParts(panel, dc, 50);

        // Mode buttons: normal, hovered, pressed, selected, selected and hovered.
        struct State {
            // The three parts of a state reach the button by different routes: hover by a mouse
            // event, selected by a setter, and pressed in the item flags given to DrawItem.
            bool hover, selected;
            unsigned item;
        };
        const State states[] = {{false, false, 0}, {true, false, 0}, {true, false, ODS_SELECTED}, {false, true, 0},
                                {true, true, 0}};
        for (int i = 0; i < 5; ++i) {
            CModeSwitchingButton* button = buttons[size_t(i)];
            button->SetSelected(states[i].selected);
            // The event goes directly to the button, so the real pointer plays no part. Nothing
            // here ends the hover, which is why each state has its own button.
            if (states[i].hover) {
                wxMouseEvent move(wxEVT_MOTION);
                move.SetPosition(wxPoint(5, 5));
                button->ProcessWindowEvent(move);
            }
            button->DrawItem(dc, wxRect(10 + i * 86, 80, 76, 28), states[i].item);
        }

        // The combo was created with a default height, so the bitmap takes its size from the
        // window.
        wxBitmap combo(flat->GetClientSize().x, flat->GetClientSize().y, 24);
        {
            wxMemoryDC comboDC(combo);
            flat->DrawFlat(comboDC);
        }
        dc.DrawBitmap(combo, 10, 120);
        for (int i = 0; i < 3; ++i)
            DrawAlphaBitmap(dc, 0, 0, 0, 0, 10 + i * 40, 160, icon, std::array{Normal, Grey, Dark}[size_t(i)]);
        // The canvas ends 80 pixels below this point; lower rows of a taller shot are not
        // compared.
        dc.DrawBitmap(wxBitmap(splitterShot), 250, 120);
    }
    EXPECT_TRUE(MatchesReference(canvas.ConvertToImage(), "gallery-full"));

    // The switch is static and outlives this test. It is turned back before the comparison, and no
    // ASSERT stands in between, as its early return would leave the binding off for later tests.
    CUxTheme::SetUnavailableForTesting(true);
    wxBitmap classic(420, 30, 24);
    {
        wxMemoryDC dc(classic);
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
        DrawParts(panel, dc, 5);
    }
    CUxTheme::SetUnavailableForTesting(false);
    EXPECT_TRUE(MatchesReference(classic.ConvertToImage(), "gallery-classic"));
    // A top-level window is deleted later, not inside Destroy, so the waiting events are run here.
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace FullGalleryTest_cpp
