// The themed popup menus: owner-drawn items at any depth, their measures, and a level drawn in
// the dark look (highlight, check box with its glyph, a grayed selection, the submenu arrow).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "Foundation/ResourceModule.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "ImageLib/DIBManager.h"
#include "GlimvexWindowTesting.h"
#include "LooksRight.h"
#include "ReferenceImage.h"

namespace ThemedMenusTest_cpp {
namespace {

using namespace glimvex_testing;

namespace {

// The tests address these entries by position: 0 plain with a shortcut, 1 checked, 2 separator, 3
// grayed, 4 popup. Adding or moving one means changing the states array and the rects indexes in
// the drawing test too.
struct Menus {
    CMenu top, wallpaper;
    Menus() {
        top.CreatePopupMenu();
        wallpaper.CreatePopupMenu();
        wallpaper.AppendMenu(MF_STRING, 4403, L"&Tiled\tCtrl+Shift+W");
        top.AppendMenu(MF_STRING, 4427, L"&Open...\tCtrl+O");
        top.AppendMenu(MF_STRING | MF_CHECKED, 32795, L"&Tool Bar");
        top.AppendMenu(MF_SEPARATOR, 0, L"");
        top.AppendMenu(MF_STRING | MF_GRAYED, 4407, L"Zoom &In\t+");
        // A popup entry has no command id of its own. The submenu's handle value stands in its
        // place, and the drawing test passes the same value as the item id for this entry.
        top.AppendMenu(MF_POPUP, MenuHandleId(&wallpaper), L"Set as &Wallpaper");
    }
};

// The image manager is set up once for the suite, while each test gets its own app object, which
// exists before SetUp selects the language module.
class ThemedMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
    void SetUp() override { CApp::SetLanguageModule(&ViewerBundle()); }
    CApp app;
};

wxColour Colour(COLORREF c) { return SchemeColour(c); }

// Counts exact colour matches. wxRect's bottom and right are the last pixels inside, so both loops
// include them: a 20 by 20 area visits 400 pixels.
int Count(const wxImage& image, const wxRect& area, const wxColour& colour) {
    int n = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) n += looks::PixelAt(image, x, y) == colour;
    return n;
}

}  // namespace

TEST_F(ThemedMenus, EveryItemAtAnyDepthCarriesItsMenu) {
    Menus menus;
    MakeMenuOwnerDrawn(&menus.top);
    // Null has no expectation of its own: the call only has to return without harm.
    MakeMenuOwnerDrawn(nullptr);
    for (CMenu* menu : {&menus.top, &menus.wallpaper})
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            EXPECT_TRUE(menu->Position(i)->flags & MF_OWNERDRAW) << i;
            // The data is the menu that directly holds the item, so the nested entry must point at
            // wallpaper and not at top. Measuring and drawing receive this pointer as their item
            // data.
            EXPECT_EQ(menu->Position(i)->data, menu) << i;
        }
    EXPECT_EQ(menus.top.GetSubMenu(4), &menus.wallpaper) << "the popup stays a popup";
    EXPECT_EQ(menus.top.Position(0)->text, L"&Open...\tCtrl+O");
    EXPECT_TRUE(menus.top.Position(1)->flags & MF_CHECKED);

    // A measure request carries only an item id and the menu, so the separator is asked for by its
    // id, 0.
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, ULONG_PTR(&menus.top)};
    EXPECT_EQ(MeasureMenuItem(&separator), 1);
    EXPECT_EQ(separator.itemWidth, 10u);
    EXPECT_EQ(separator.itemHeight, 9u);
    MEASUREITEMSTRUCT open{ODT_MENU, 0, 4427, 0, 0, ULONG_PTR(&menus.top)};
    MEASUREITEMSTRUCT bare{ODT_MENU, 0, 4427, 0, 0, ULONG_PTR(&menus.top)};
    // The two requests are identical; only the menu's text changes between the calls. The
    // difference in width therefore shows that the text is read from the menu at measuring time.
    // Here open is measured without the shortcut and bare with it.
    menus.top.ModifyMenu(0, MF_BYPOSITION | MF_OWNERDRAW, 4427, L"&Open...", &menus.top);
    EXPECT_EQ(MeasureMenuItem(&open), 1);
    menus.top.ModifyMenu(0, MF_BYPOSITION | MF_OWNERDRAW, 4427, L"&Open...\tCtrl+O", &menus.top);
    EXPECT_EQ(MeasureMenuItem(&bare), 1);
    EXPECT_GT(bare.itemWidth, open.itemWidth + 20) << "the shortcut adds its width";
    // Id and menu are valid here, so the control type alone must make the call return 0 and leave
    // the item to others.
    MEASUREITEMSTRUCT button{2, 0, 4427, 0, 0, ULONG_PTR(&menus.top)};
    EXPECT_EQ(MeasureMenuItem(&button), 0);
    // Everything but the type is zero, including the device and the menu, so the type has to be
    // tested before either is used.
    DRAWITEMSTRUCT notMenu{};
    notMenu.CtlType = 2;
    EXPECT_EQ(OwnerDrawMenuItem(&notMenu), 0);
}

TEST_F(ThemedMenus, ALevelInTheDarkLook) {
    Menus menus;
    MakeMenuOwnerDrawn(&menus.top);
    std::vector<SIZE> sizes;
    int width = 0, height = 0;
    // First pass, as a menu window would do it: every item is measured before anything is drawn,
    // because the widest item sets the common width and the heights add up to the bitmap's size.
    for (int i = 0; i < menus.top.GetMenuItemCount(); ++i) {
        const MenuPosition* p = menus.top.Position(i);
        MEASUREITEMSTRUCT m{ODT_MENU, 0, p->popup ? MenuHandleId(p->popup) : p->id, 0, 0, ULONG_PTR(&menus.top)};
        MeasureMenuItem(&m);
        sizes.push_back({LONG(m.itemWidth), LONG(m.itemHeight)});
        width = std::max(width, int(m.itemWidth));
        height += int(m.itemHeight);
    }
    width += 16;  // the submenu arrow's column
    wxBitmap bitmap(width + 6, height + 6, 24);
    wxMemoryDC dc(bitmap);
    // The client area lies 3 pixels inside the window on each side, which leaves a margin for the
    // frame. The frame is painted first and the items then fill the client from top to bottom.
    const RECT window = {0, 0, width + 6, height + 6}, client = {3, 3, width + 3, height + 3};
    PaintMenuFrame(dc, window, client);
    std::vector<RECT> rects;
    int y = client.top;
    // One state for each position. Only selection is passed, so the check mark of item 1 and the
    // gray of item 3 have to come from the flags kept in the menu.
    const UINT states[] = {ODS_SELECTED, 0, 0, ODS_SELECTED, 0};
    for (int i = 0; i < menus.top.GetMenuItemCount(); ++i) {
        const MenuPosition* p = menus.top.Position(i);
        DRAWITEMSTRUCT d{ODT_MENU, 0, p->popup ? MenuHandleId(p->popup) : p->id, 0, states[i], &dc,
                         {client.left, y, client.right, y + sizes[size_t(i)].cy}, ULONG_PTR(&menus.top)};
        // Kept so that the pixel checks below look at exactly the rectangles that were drawn.
        rects.push_back(d.rcItem);
        EXPECT_EQ(OwnerDrawMenuItem(&d), 1);
        y += sizes[size_t(i)].cy;
    }
    // The bitmap must leave the device context before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(MatchesReference(image, "glimvex-themed-menu"));

    const CColorScheme* scheme = CColorScheme::GetInstance();
    auto area = [](const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    // The selected item: filled with the highlight and framed.
    EXPECT_GT(Count(image, area(rects[0]), Colour(scheme->GetMenuHighlightColor())), 100);
    // Five pixels down the left edge is on the frame's side and clear of its corner.
    EXPECT_EQ(looks::PixelAt(image, rects[0].left, rects[0].top + 5), Colour(scheme->GetMenuHighlightFrameColor()));
    // The text begins 32 pixels from the left, after the icon column.
    EXPECT_TRUE(looks::TextIsReadable(image, wxRect(rects[0].left + 32, rects[0].top, 60, rects[0].bottom - rects[0].top)));
    // The checked item: a framed box in the icon column and the glyph in the bar's text colour.
    const wxRect box(rects[1].left + 2, rects[1].top + 2, 20, rects[1].bottom - rects[1].top - 4);
    // A point on the left side of the box, three pixels below its corner.
    EXPECT_EQ(looks::PixelAt(image, box.x, box.y + 3), Colour(scheme->GetMenuHotFrameColor()));
    EXPECT_GT(Count(image, box, Colour(scheme->GetMenuBarTextColor())), 8) << "glyph 605";
    // The grayed item shows no highlight although it is selected, and its text is grey.
    EXPECT_EQ(Count(image, area(rects[3]), Colour(scheme->GetMenuHighlightColor())), 0);
    // The count also guards the check above: an item that was not drawn at all would show no
    // highlight either.
    EXPECT_GT(Count(image, area(rects[3]), Colour(scheme->GetMenuDisabledTextColor())), 0);
    // The separator's line from the text's left edge.
    const int middle = (rects[2].top + rects[2].bottom) / 2;
    // A separator is 9 high, so with its top at t the middle is (2t + 9) / 2 = t + 4, the centre
    // row. Sampling at 32 and at 30 pins the line's start to within two pixels.
    EXPECT_EQ(looks::PixelAt(image, rects[2].left + 32, middle), Colour(scheme->GetMenuSeparatorColor()));
    EXPECT_NE(looks::PixelAt(image, rects[2].left + 30, middle), Colour(scheme->GetMenuSeparatorColor()));
    // The submenu arrow: glyph 606 at the right, in the text colour.
    const wxRect arrow(rects[4].right - 16, rects[4].top, 12, rects[4].bottom - rects[4].top);
    // The area starts 16 pixels from the right, inside the column that was added to the measured
    // width.
    EXPECT_GT(Count(image, arrow, Colour(scheme->GetMenuTextColor())), 10);
    // The frame's border and its left band.
    EXPECT_EQ(looks::PixelAt(image, 0, 0), Colour(scheme->GetMenuBorderColor()));
    // Column 1 is in the left margin and column width + 4 in the right one. Neither is covered by
    // an item, so both still show what the frame painted.
    EXPECT_EQ(looks::PixelAt(image, 1, height / 2), Colour(scheme->GetMenuBandLeftColor()));
    EXPECT_EQ(looks::PixelAt(image, width + 4, height / 2), Colour(scheme->GetMenuBackColor()));
}

// Both calls must leave the red background alone, so all 20 * 20 = 400 pixels are expected to stay
// red; a single painted pixel fails the test.
TEST_F(ThemedMenus, AFrameEqualToItsClientIsNotPainted) {
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
    PaintMenuFrame(dc, {0, 0, 20, 20}, {0, 0, 20, 20});
    // A glyph that is missing draws nothing.
    DrawMenuGlyph(dc, 9999, RGB(0, 0, 0), {0, 0, 20, 20}, 1);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(Count(image, wxRect(0, 0, 20, 20), *wxRED), 400);
}

}  // namespace
}  // namespace ThemedMenusTest_cpp
