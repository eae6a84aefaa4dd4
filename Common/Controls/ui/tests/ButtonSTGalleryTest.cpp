// The owner-drawn and shaded buttons and the owner-drawn menu items painted into pictures and compared with
// their references.
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ShadeButtonST.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "Win/CrtRandom.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "ReferenceImage.h"

namespace ButtonSTGalleryTest_cpp {
namespace {
namespace {

// One fixed font for the pictures here, created at the first call. Size and family are part of the
// references: changing either one changes the text in them.
const wxFont& GalleryFont() {
    static const wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    return font;
}

// A 16 x 16 icon: a red disc on clear ground, with a black outline pixel ring.
HICON DiscIcon() {
    BITMAPINFO info{};
    // A positive height means bottom-up rows. The disc is symmetrical, so the loop below can
    // ignore that.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(&info, &bits);
    // BITMAPINFO has room for one colour entry, but a 1-bit bitmap needs two, so the header is
    // laid over a byte buffer that is large enough for both.
    std::vector<uint8_t> maskInfo(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* m = reinterpret_cast<BITMAPINFO*>(maskInfo.data());
    m->bmiHeader = info.bmiHeader;
    m->bmiHeader.biBitCount = 1;
    m->bmiHeader.biClrUsed = 2;
    void* maskBits = nullptr;
    HBITMAP mask = CreateDIBSection(m, &maskBits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubled coordinates keep the centre at 7.5 in whole numbers. In row 7, x = 0 gives
            // 225 + 1 = 226 and is clear, x = 1 gives 169 + 1 = 170 and is outline, and x = 2
            // gives 121 + 1 = 122 and is red.
            const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            uint8_t* p = static_cast<uint8_t*>(bits) + (y * 16 + x) * 4;
            if (d > 225) {
                // A set mask bit means transparent. A mask row has 16 bits but is padded to 4
                // bytes, hence y * 4, and the leftmost pixel is the highest bit: x = 10 sets 0x80
                // >> 2 = 0x20 in byte 1. The colour pixel stays zero.
                static_cast<uint8_t*>(maskBits)[y * 4 + x / 8] |= uint8_t(0x80 >> (x % 8));
                continue;
            }
            const bool edge = d > 160;
            // The bytes are in the order blue, green, red, alpha, so the 220 is the red.
            p[0] = edge ? 0 : 40;
            p[1] = edge ? 0 : 40;
            p[2] = edge ? 0 : 220;
            p[3] = 255;
        }
    ICONINFO icon;
    icon.hbmColor = colour;
    icon.hbmMask = mask;
    HICON result = CreateIconIndirect(&icon);
    // The icon has its own copy of the pixels, so both bitmaps are released here and only the icon
    // goes to the caller.
    DeleteObject(colour);
    DeleteObject(mask);
    return result;
}

// Renders a button at its place within a larger picture. A button paints from (0, 0), so the
// origin is moved first and the clipping region is then given in the button's own coordinates.
// Both are undone afterwards, because a new clipping region is intersected with the old one and
// the next button would be cut away.
template <class Button> void PaintAt(wxDC& dc, Button* button, unsigned state) {
    const wxPoint at = button->GetPosition();
    dc.SetDeviceOrigin(at.x, at.y);
    dc.SetClippingRegion(wxPoint(0, 0), button->GetClientSize());
    button->Render(dc, state);
    dc.DestroyClippingRegion();
    dc.SetDeviceOrigin(0, 0);
}

// Puts a button into its hover state with a made-up motion event inside it. The event is handled
// before the call returns, so neither a shown window nor a real pointer is needed.
void MakeHot(CButtonST* button) {
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition({5, 5});
    button->GetEventHandler()->ProcessEvent(move);
}

}  // namespace

// The frame is never shown. Buttons are created and configured first and painted together at the
// end, so a setting made after add still appears in the picture. The item state is handed to
// Render explicitly and does not come from the real focus or mouse.
TEST(ButtonGallery, MatchesTheReference) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(520, 260));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 240));
    panel->SetBackgroundColour(wxColour(236, 236, 236));
    struct Shot {
        CButtonST* button;
        unsigned state;
    };
    std::vector<Shot> shots;
    // Creates the button, lists it for painting and returns it for further settings. The font is
    // set after Create, when the window exists.
    const auto add = [&](CButtonST* button, const wxString& label, int x, int y, int w, int h, unsigned state,
                         DWORD style = BS_PUSHBUTTON) {
        button->Create(panel, wxID_ANY, label, wxPoint(x, y), wxSize(w, h), style);
        button->SetFont(GalleryFont());
        shots.push_back({button, state});
        return button;
    };
    // Raised buttons: normal, pressed, focused, disabled, default.
    for (int i = 0; i < 5; ++i) {
        // The first and the last button have the same state 0; the last differs by its
        // default-button style alone.
        static const wxString labels[] = {"Normal", "Pressed", "Focused", "Disabled", "Default"};
        static const unsigned states[] = {0, ODS_SELECTED, ODS_FOCUS, ODS_DISABLED, 0};
        auto* b = add(new CButtonST, labels[i], 10 + 95 * i, 10, 90, 26, states[i],
                      i == 4 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b->SetFlat(false);
    }
    // Flat: hot with a border, checked in check-box mode, coloured.
    MakeHot(add(new CButtonST, "Hot", 10, 44, 90, 26, 0));
    auto* check = add(new CButtonST, "Checked", 105, 44, 90, 26, 0, BS_CHECKBOX);
    // The check mark is held by the button, not by the painted state, which stays 0.
    check->SetCheck(1);
    auto* coloured = add(new CButtonST, "Coloured", 200, 44, 90, 26, 0);
    coloured->SetColor(BTNST_COLOR_BK_OUT, RGB(40, 90, 160));
    coloured->SetColor(BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    auto* wrapped = add(new CButtonST, "Text on two lines", 295, 40, 70, 40, 0);
    wrapped->SetFlat(false);
    // Each alignment of an icon with text, an icon alone, and a grey idle copy.
    for (int align = 0; align < 4; ++align) {
        auto* b = add(new CButtonST, "Icon", 10 + 95 * align, 86, 90, 44, 0);
        b->SetFlat(false);
        b->SetAlign(align);
        b->SetIcons(DiscIcon(), nullptr);
    }
    auto* alone = add(new CButtonST, "", 390, 86, 44, 44, ODS_SELECTED);
    alone->SetFlat(false);
    alone->SetIcons(DiscIcon(), nullptr);
    auto* grey = add(new CButtonST, "", 440, 86, 44, 44, 0);
    // The second icon is not a handle here but a marker value in its place, which asks for a grey
    // version of the first icon.
    grey->SetIcons(DiscIcon(), reinterpret_cast<HICON>(intptr_t(BTNST_AUTO_GRAY)));
    // Colour-scheme buttons: face, highlight scheme, hot with glow and hot border, rounded, pressed,
    // disabled.
    const auto vyk = [&](const wxString& label, int x, unsigned state) {
        // Places a button in the row at y = 140 and gives it the common colours. The caller makes
        // its one special setting on the result.
        auto* b = new CVykButtonST;
        add(b, label, x, 140, 76, 28, state);
        b->SetColorScheme(RGB(70, 120, 200), RGB(255, 255, 255), RGB(30, 50, 90), RGB(230, 160, 40), false);
        return b;
    };
    vyk("Face", 10, 0);
    vyk("Highlight", 90, 0)->m_bHighlightScheme = true;
    auto* hot = vyk("Hot", 170, 0);
    hot->SetHotBorder(true);
    MakeHot(hot);
    vyk("Round", 250, 0)->SetRoundBorder(true);
    vyk("Pressed", 330, ODS_SELECTED)->SetPressedBorder(true);
    vyk("Disabled", 410, ODS_DISABLED);
    auto* plain = vyk("Underived", 10, 0);
    // The helper puts its buttons into one row, where x = 10 is already taken by the first. This
    // one moves a row down, which works because PaintAt reads the position only when painting.
    plain->SetPosition(wxPoint(10, 176));
    plain->SetDerivedColors(false);
    auto* focus = vyk("Focus", 90, ODS_FOCUS);
    focus->SetPosition(wxPoint(90, 176));
    focus->SetFocusBorder(true);
    // Transparent: the parent's background (its colour here), or a colour of the button's own.
    panel->SetBackgroundColour(wxColour(200, 225, 200));
    // The panel now differs from the picture's own ground of (236, 236, 236), so the reference
    // shows whether a transparent button takes its parent's colour or leaves the canvas as it is.
    add(new CButtonST, "Clear", 180, 176, 76, 28, 0)->DrawTransparent();
    auto* tinted = add(new CButtonST, "Tinted", 260, 176, 76, 28, 0);
    tinted->DrawTransparent();
    tinted->SetTransparentBkColor(RGB(250, 230, 180));

    wxBitmap picture(500, 220, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
        dc.Clear();
        for (const Shot& shot : shots)
            PaintAt(dc, shot.button, shot.state);
    }
    EXPECT_TRUE(MatchesReference(picture.ConvertToImage(), "buttons"));
    frame->Destroy();
}

TEST(ButtonGallery, DisabledVykTextIsTheAverageOfTextAndBackground) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "vyk");
    auto* button = new CVykButtonST;
    button->Create(frame, wxID_ANY, "WWWWWWWW", wxPoint(0, 0), wxSize(120, 30));
    button->SetFont(wxFontInfo(14).Family(wxFONTFAMILY_SWISS).Bold());
    // Chosen so that the mean is a neutral grey: (200 + 0) / 2 = 100 for red and green, (0 + 200)
    // / 2 = 100 for blue. The text or the face alone cannot give that colour.
    button->SetColorScheme(RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 0, 0), RGB(0, 0, 200), false);
    button->SetDerivedColors(false, false);
    wxBitmap picture(120, 30, 24);
    {
        wxMemoryDC dc(picture);
        button->Render(dc, ODS_DISABLED);
    }
    // The text pixels: the mean of (200, 200, 0) and (0, 0, 200); no highlight copy beside them.
    const wxImage image = picture.ConvertToImage();
    // Only exact matches are counted. Smoothed glyph edges have other values, so the large bold
    // letters are there to give enough fully covered pixels.
    int average = 0, highlight = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            average += r == 100 && g == 100 && b == 100;
            // White occurs in none of the colours set above, so a white pixel could only come from
            // an embossed second copy of the text.
            highlight += r == 255 && g == 255 && b == 255;
        }
    EXPECT_GT(average, 40);
    EXPECT_EQ(highlight, 0);
    frame->Destroy();
}

namespace {

// A popup with icons, a checked and a radio item, a disabled item with icon, a separator and
// right-aligned accelerators; item 1 hovered.
wxImage MenuPicture(int style) {
    // The draw style is set through a static function and so holds for the whole process. The
    // state is reset here and again at the end, so that neither an earlier nor a later test is
    // affected.
    BCMenu::ResetProcessState();
    InstallMenuSystemColors();
    SetMenuFont(GalleryFont());
    BCMenu::SetDrawStyle(style);
    BCMenu menu;
    menu.CreatePopupMenu();
    CMenuImageList icons(16, 15);
    // Zero is a fully clear pixel; the loop fills columns 2 to 13 of rows 2 to 12 and leaves a
    // clear margin.
    MenuPixels blue(16 * 15, 0), green(16 * 15, 0);
    for (int y = 2; y < 13; ++y)
        for (int x = 2; x < 14; ++x) {
            blue[size_t(y * 16 + x)] = (x == 2 || y == 2) ? 0xFF000080u : 0xFF3070E0u;
            // Every fourth diagonal is dark: x = 2, y = 2 gives 4 % 4 = 0.
            green[size_t(y * 16 + x)] = ((x + y) % 4) ? 0xFF20A040u : 0xFF104020u;
        }
    icons.Add(blue);
    icons.Add(green);
    menu.AppendOwnerDrawItem(L"&Open\tCtrl+O", MF_STRING, 1);
    menu.AppendOwnerDrawItem(L"&Save as...\tCtrl+Shift+S", MF_STRING, 2);
    // An empty text makes this item the separator.
    menu.AppendOwnerDrawItem(L"", MF_STRING, 0);
    menu.AppendOwnerDrawItem(L"&Checked", MF_STRING, 3);
    menu.AppendOwnerDrawItem(L"&Radio", MF_STRING, 4);
    menu.AppendOwnerDrawItem(L"&Disabled\tDel", MF_STRING, 5);
    menu.AppendOwnerDrawItem(L"Checked &icon", MF_STRING, 6);
    menu.AppendOwnerDrawItem(L"Dis&abled text", MF_STRING, 7);
    // Icons are attached by command id, so the items have to exist already. Two images are shared
    // by four items.
    menu.ModifyOwnerDrawItem(nullptr, 1, &icons, 0);
    menu.ModifyOwnerDrawItem(nullptr, 2, &icons, 1);
    menu.ModifyOwnerDrawItem(nullptr, 5, &icons, 0);
    menu.ModifyOwnerDrawItem(nullptr, 6, &icons, 1);
    menu.CheckMenuItem(3, MF_CHECKED);
    // First, last and checked id are the same, which makes a radio group of one item.
    menu.CheckMenuRadioItem(4, 4, 4, MF_BYCOMMAND);
    menu.CheckMenuItem(6, MF_CHECKED);
    menu.EnableMenuItem(5, MF_GRAYED);
    menu.EnableMenuItem(7, MF_GRAYED);
    // Comes after the last item and before measuring, so that the sizes are those of the aligned
    // texts.
    menu.AlignAccelerators();

    // Text can only be measured with a DC, but the picture's size is not known until the items are
    // measured. A one-pixel bitmap serves for that first pass.
    wxBitmap scratch(1, 1);
    wxMemoryDC measure(scratch);
    std::vector<wxSize> sizes;
    int width = 0, height = 0;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        sizes.push_back(MeasureMenuItem(measure, menu, *menu.RecordAt(i)));
        // The widest item sets the width for the whole popup, while the heights add up.
        width = std::max(width, sizes.back().x);
        height += sizes.back().y;
    }
    width += 16;
    wxBitmap picture(width, height, 24);
    {
        wxMemoryDC dc(picture);
        int y = 0;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const MenuPosition* p = menu.Position(i);
            MenuItemState state;
            state.selected = i == 1;
            // The drawing function gets the state from its caller, so the flags set above are read
            // back from the menu and handed over.
            state.grayed = (p->flags & MF_GRAYED) != 0;
            state.checked = (p->flags & MF_CHECKED) != 0;
            state.radio = p->radio;
            DrawMenuItem(dc, menu, *menu.RecordAt(i), wxRect(0, y, width, sizes[size_t(i)].y), state);
            y += sizes[size_t(i)].y;
        }
    }
    BCMenu::ResetProcessState();
    return picture.ConvertToImage();
}

}  // namespace

TEST(MenuGallery, FlatAndClassicMatchTheReferences) {
    EXPECT_TRUE(MatchesReference(MenuPicture(BCMenu::BCMENU_DRAWMODE_XP), "menu-flat"));
    EXPECT_TRUE(MatchesReference(MenuPicture(BCMenu::BCMENU_DRAWMODE_ORIGINAL), "menu-classic"));
}

TEST(MenuGallery, MeasuringSeparatorsAndWidths) {
    BCMenu::ResetProcessState();
    SetMenuFont(GalleryFont());
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"", MF_STRING, 0);
    menu.AppendOwnerDrawItem(L"&Text\tF5", MF_STRING, 1);
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(GalleryFont());
    const int line = GetMenuLineHeight();
    // A separator asks for no width of its own: the text items decide how wide the popup is.
    const wxSize separator = MeasureMenuItem(dc, menu, *menu.Record(0));
    EXPECT_EQ(separator.x, 0);
    EXPECT_GE(separator.y, line / 2);
    // The expected text has no ampersand, since the mnemonic mark takes no room, but it keeps the
    // tab.
    const int text = dc.GetTextExtent("Text\tF5").x;
    const wxSize flat = MeasureMenuItem(dc, menu, *menu.Record(1));
    // A text 60 pixels wide gives 16 + 60 + 7 + 8 = 91 here and 60 + 32 + 1 = 93 in the classic
    // style. The line height wins over the icon height as soon as it is the larger one.
    EXPECT_EQ(flat.x, 16 + text + 7 + 8);
    EXPECT_EQ(flat.y, std::max(line, 15 + 7));
    BCMenu::SetDrawStyle(BCMenu::BCMENU_DRAWMODE_ORIGINAL);
    const wxSize classic = MeasureMenuItem(dc, menu, *menu.Record(1));
    EXPECT_EQ(classic.x, text + 2 * 16 + 1);
    EXPECT_EQ(classic.y, std::max(line, 15 + 4));
    BCMenu::ResetProcessState();
}

TEST(ShadeButtonGallery, EveryTypeAndTheHoverFace) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "shade", wxDefaultPosition, wxSize(520, 120));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 100));
    std::vector<std::pair<CShadeButtonST*, unsigned>> buttons;
    // The faces' noise comes from the thread's generator, seeded for a repeatable picture.
    win::CrtSrand(1);
    // One column for each type, with the plain face above and the hovered one below. As the noise
    // is drawn from one running sequence, the order of creating and painting is part of the
    // reference; a button added in between would change those after it.
    for (int type = 1; type <= 8; ++type) {
        for (int row = 0; row < 2; ++row) {
            auto* button = new CShadeButtonST;
            button->Create(panel, wxID_ANY, wxString::Format("T%d", type), wxPoint(10 + 60 * (type - 1), 10 + 34 * row),
                           wxSize(56, 28));
            button->SetFont(GalleryFont());
            button->SetShade(type, 8, 40, 30, RGB(0, 80, 200));
            if (row == 1)
                MakeHot(button);
            // In the hovered row the odd types 1, 3, 5 and 7 are also pressed, so that row shows
            // both the hover and the pressed look.
            buttons.emplace_back(button, row == 1 && type % 2 ? ODS_SELECTED : 0);
        }
    }
    wxBitmap picture(500, 80, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
        dc.Clear();
        for (const auto& [button, state] : buttons)
            PaintAt(dc, button, state);
    }
    EXPECT_TRUE(MatchesReference(picture.ConvertToImage(), "shade-buttons"));
    // A button without size gets empty faces and paints nothing of them.
    auto* empty = new CShadeButtonST;
    // This button is not in the list, so it does not touch the picture compared above.
    empty->Create(panel, wxID_ANY, "", wxPoint(0, 0), wxSize(0, 0));
    empty->SetShade(7);
    EXPECT_TRUE(empty->Faces().normal.pixels.empty());
    frame->Destroy();
}

}  // namespace
}  // namespace ButtonSTGalleryTest_cpp
