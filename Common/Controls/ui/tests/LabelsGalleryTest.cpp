// The labels, links and small buttons painted into one picture and compared with its reference;
// also the radio button's caption behaviour.
#include "ControlsUI/HyperlinkBtn.h"
#include "ControlsUI/Label.h"
#include "ControlsUI/LinkControls.h"
#include "ControlsUI/ShadeFaceBitmap.h"
#include "ControlsUI/SmallButtons.h"
#include "ControlsUI/VykRadioButton.h"

#include "Controls/LabelLayout.h"
#include "Win/CrtRandom.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "ReferenceImage.h"

namespace LabelsGalleryTest_cpp {
namespace {
namespace {

// Paints `window` into `dc` at its place in the parent.
template <class Window> void PaintAt(wxDC& dc, Window* window) {
    // Render draws from (0, 0), so the origin is moved to the window's place first and the
    // clipping, given in the moved coordinates, follows. A window at (170, 10) of size 30x60 can
    // then touch only columns 170 to 199 and rows 10 to 69.
    const wxPoint at = window->GetPosition();
    dc.SetDeviceOrigin(at.x, at.y);
    dc.SetClippingRegion(wxPoint(0, 0), window->GetClientSize());
    window->Render(dc);
    // A clipping region left in place would be intersected with the next one and could cut the
    // next window away entirely.
    dc.DestroyClippingRegion();
    dc.SetDeviceOrigin(0, 0);
}

// A fixed-size alpha picture: a blue disc on transparent ground.
wxBitmap Disc(int size) {
    wxImage image(size, size);
    // Makes room for the alpha values, which setting them by pixel requires; the loop then fills
    // in each one.
    image.SetAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances from the centre are doubled to stay whole numbers. For size 16 the corner
            // has dx = dy = -15, and 450 > 256 makes it transparent; x = 0, y = 7 gives 225 + 1 =
            // 226, which is opaque.
            const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
            image.SetRGB(x, y, 30, 60, 200);
            image.SetAlpha(x, y, dx * dx + dy * dy <= size * size ? 255 : 0);
        }
    // Depth 32 keeps the alpha channel in the bitmap.
    return wxBitmap(image, 32);
}

}  // namespace

// The frame is never shown: each control is put into its state, then asked to draw into a memory
// bitmap. Moving a control or changing its state here changes the picture and so needs a new
// reference.
TEST(LabelsGallery, MatchesTheReference) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gallery", wxDefaultPosition, wxSize(560, 300));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(540, 260));
    panel->SetBackgroundColour(wxColour(236, 236, 236));
    // Set explicitly on the controls with text, so that their size does not follow the desktop's
    // default font.
    const wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));

    auto* ramp = new CLabel(panel, wxID_ANY, "Ramp", wxPoint(10, 10), wxSize(150, 24), textfmt::SS_CENTERIMAGE);
    ramp->SetBkColor(RGB(255, 200, 0), RGB(0, 120, 255), true).SetLabelFont(font).SetTextColor(RGB(0, 0, 0));
    auto* shadow = new CLabel(panel, wxID_ANY, "Shadowed label text", wxPoint(10, 40), wxSize(150, 24));
    shadow->SetBkColor(RGB(60, 60, 60)).SetTextColor(RGB(255, 255, 255)).SetLabelFont(font).SetShadow(true, true)
        .SetShadowColor(RGB(0, 0, 0));
    auto* rotated = new CLabel(panel, wxID_ANY, "Up", wxPoint(170, 10), wxSize(30, 60));
    rotated->SetBkColor(RGB(255, 255, 255)).SetLabelFont(font).SetRotationAngle(90, true);
    auto* clear = new CLabel(panel, wxID_ANY, "Transparent", wxPoint(10, 70), wxSize(150, 20));
    clear->SetTransparent(true).SetLabelFont(font).SetTextColor(RGB(150, 0, 0));

    CHyperlinkBtn* links[3];
    for (int i = 0; i < 3; ++i) {
        links[i] = new CHyperlinkBtn;
        links[i]->Create(panel, wxID_ANY, wxPoint(210, 10 + 28 * i), wxSize(180, 24));
        links[i]->SetFont(font);
        links[i]->SetLink(Disc(16), "Catalogue", 16, false, false);
        links[i]->SetBackgroundColors(RGB(255, 255, 255), RGB(210, 225, 245));
        links[i]->SetTextColor(RGB(0, 60, 160));
        links[i]->SetHotTextColor(RGB(200, 0, 0));
    }
    // Only the second link gets the move, at a point on its caption to the right of the picture.
    // With the third disabled, the three links show the normal, hot and disabled looks.
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition({40, 10});
    links[1]->GetEventHandler()->ProcessEvent(move);  // hot
    links[2]->Disable();

    auto* radio = new CVykRadioButton;
    radio->Create(panel, wxID_ANY, "A radio caption long enough to wrap", wxPoint(10, 92), wxSize(152, 36), wxRB_GROUP);
    radio->SetFont(font);
    auto* quiet = new CVykRadioButton;
    quiet->Create(panel, wxID_ANY, "Disabled", wxPoint(10, 128), wxSize(140, 20));
    quiet->SetFont(font);
    quiet->EnableQuietly(false);

    CGroupingButton* groups[4];
    for (int i = 0; i < 4; ++i) {
        groups[i] = new CGroupingButton;
        // The kinds come out as 1, 3, 2, 3 for i = 0 to 3. Kind 3 appears twice so that it can be
        // drawn both at rest and, for i = 3, under the pointer.
        groups[i]->Create(panel, wxID_ANY, i == 2 ? 2 : i % 2 ? 3 : 1, wxPoint(400 + 20 * i, 10), wxSize(16, 16));
        groups[i]->SetColors(RGB(120, 120, 120), RGB(240, 240, 240), RGB(60, 60, 160), RGB(210, 220, 255),
                             RGB(0, 0, 0), RGB(160, 160, 160));
    }
    groups[0]->SetActive(true);
    groups[2]->SetActive(true);
    groups[3]->SetHover(true);

    auto* iconOnly = new CSXButton;
    iconOnly->Create(panel, wxID_ANY, "", wxPoint(400, 40), wxSize(30, 30));
    iconOnly->SetImage(Disc(16));
    auto* both = new CSXButton;
    both->Create(panel, wxID_ANY, "&Run", wxPoint(400, 80), wxSize(110, 30));
    both->SetFont(font);
    both->SetImage(Disc(16));
    both->SetColorTab(RGB(220, 0, 0));

    auto* close = new CTitleBarButton;
    close->Create(panel, wxID_ANY, wxPoint(440, 40), wxSize(20, 20));

    auto* window = new CHyperLinkWnd(panel, wxID_ANY, "https://example.org", wxPoint(210, 100), wxSize(180, 20),
                                     CHyperLinkWnd::Center);
    window->SetFont(font.Underlined());

    wxBitmap bitmap(540, 200, 24);
    {
        // The block ends the DC's life before the bitmap is converted below; until then the bitmap
        // is still selected into it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
        dc.Clear();
        // Lies exactly under the transparent label, so a background painted by the label would
        // hide it.
        dc.GradientFillLinear(wxRect(10, 70, 150, 20), wxColour(255, 255, 255), wxColour(120, 200, 120));
        for (CLabel* label : {ramp, shadow, rotated}) PaintAt(dc, label);
        // The same shift as in PaintAt, without its clipping.
        dc.SetDeviceOrigin(10, 70);
        clear->Render(dc);  // over the gradient already drawn: no background of its own but the panel's
        dc.SetDeviceOrigin(0, 0);
        for (auto* link : links) PaintAt(dc, link);
        // Only the captions are painted, not the radio buttons they belong to.
        PaintAt(dc, radio->Caption());
        PaintAt(dc, quiet->Caption());
        for (auto* group : groups) PaintAt(dc, group);
        PaintAt(dc, iconOnly);
        PaintAt(dc, both);
        PaintAt(dc, close);
        PaintAt(dc, window);

        // Shaded faces of every type, normal and hover, from a seeded generator.
        win::CrtSrand(1);
        // Passed in as fixed values, so the faces do not follow the desktop's theme. The generator
        // is seeded once before the loop, so a face may also depend on those built before it: keep
        // the order of the types.
        const ShadeColours system{RGB(128, 128, 128), RGB(212, 208, 200), RGB(255, 255, 255)};
        for (int type = 1; type <= 8; ++type) {
            const ShadeFaces faces = BuildShadeFaces(50, 20, type, 8, 40, 30, RGB(0, 80, 200), system);
            // Type 1 lands at x = 10 and type 8 at 430, 50 wide with gaps of 10. The normal row
            // ends at 170, the hover row runs from 174 to 194, and both fit the 200 rows of the
            // bitmap.
            dc.DrawBitmap(ShadeFaceBitmap(faces.normal), 10 + 60 * (type - 1), 150);
            dc.DrawBitmap(ShadeFaceBitmap(faces.hover), 10 + 60 * (type - 1), 174);
        }
        // A face of zero width has to give an invalid bitmap rather than fail.
        EXPECT_FALSE(ShadeFaceBitmap(BuildShadeFaces(0, 5, 1, 0, 0, 0, 0).normal).IsOk());
    }
    EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "gallery-labels"));
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(VykRadioButton, CaptionClickSelectsWithinTheGroup) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "radio");
    auto* panel = new wxPanel(frame);
    auto* first = new CVykRadioButton;
    // wxRB_GROUP starts a group, which the second button joins by being created next without it.
    first->Create(panel, 1, "First", wxPoint(0, 0), wxSize(120, 20), wxRB_GROUP);
    auto* second = new CVykRadioButton;
    second->Create(panel, 2, "Second", wxPoint(0, 20), wxSize(120, 20));
    int selected = 0;
    panel->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent& e) { selected = e.GetId(); });
    // Setting the value from code sends no event, so `selected` stays 0 until the click.
    first->SetValue(true);

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    second->Caption()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(second->GetValue());
    EXPECT_FALSE(first->GetValue());
    EXPECT_EQ(selected, 2);

    first->EnableQuietly(false);
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_FALSE(first->Caption()->IsEnabled());
    // The handler is called directly, so the toolkit's own blocking of input to disabled windows
    // does not help: the caption itself has to refuse. The second button is selected at this
    // point, so a click let through would show in first's value.
    first->Caption()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(first->GetValue());  // a disabled caption selects nothing
    first->EnableQuietly(true);
    EXPECT_TRUE(first->Caption()->IsEnabled());
    // A Freeze without its Thaw would keep the button from repainting, so the two quiet calls must
    // leave none behind.
    EXPECT_FALSE(first->IsFrozen());
    frame->Destroy();
    wxTheApp->Yield(true);
}

namespace {

// How many pixels of the label's picture have `colour`.
int CountColour(CLabel* label, const wxColour& colour) {
    // Counts exact matches only: the blended pixels at the edges of smooth letters have another
    // colour and are left out.
    const wxSize size = label->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        label->Render(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    int count = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            count += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
    return count;
}

}  // namespace

// The label is rendered afresh for each count, so the checks see what it would draw at that
// moment. No event loop runs between them, so the only ticks are those sent by hand.
TEST(LabelFlash, TextVanishesAndBackgroundAlternatesEachTick) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "flash");
    auto* label = new CLabel(frame, wxID_ANY, "Flashing", wxPoint(0, 0), wxSize(100, 20));
    const wxColour back(20, 120, 20);
    label->SetBkColor(RGB(20, 120, 20)).SetTextColor(RGB(255, 255, 255));
    // The whole label is 2000 pixels; a count that high means that no text can be seen.
    const int all = 100 * 20;
    EXPECT_LT(CountColour(label, back), all);  // the text shows

    label->FlashText(true);
    EXPECT_EQ(CountColour(label, back), all);  // first half second: text in the background colour
    // Never started: a timer event just needs a timer to be built from.
    wxTimer source;
    wxTimerEvent tick(source);
    label->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(label->IsFlashOn());
    EXPECT_LT(CountColour(label, back), all);
    label->FlashText(false);

    label->FlashBackground(true);
    // Flashing begins with the label's own background. The text covers some of it, so more than
    // half, 1000 pixels, is asked for rather than all.
    EXPECT_GT(CountColour(label, back), all / 2);
    label->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(CountColour(label, back), 0);  // the face colour for this half second
    // Switched off while the other colour shows: the label must return to its own background at
    // once, without waiting for a tick.
    label->FlashBackground(false);
    EXPECT_FALSE(label->IsFlashOn());
    EXPECT_GT(CountColour(label, back), all / 2);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace LabelsGalleryTest_cpp
