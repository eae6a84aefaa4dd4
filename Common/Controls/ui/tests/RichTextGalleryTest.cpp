// Markup samples drawn through the wxDC surface, against reference pictures.
#include "ControlsUI/richtext/RichTextDcSurface.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <filesystem>

#include "ReferenceImage.h"

namespace RichTextGalleryTest_cpp {
namespace {
namespace {

// The calls on the layout go in a fixed order: the wrap width shapes the lines Measure builds, and
// Paint draws what was measured. A margin of 4 on each side leaves 320 - 8 = 312 for the text. The
// DC's scope ends before the bitmap is converted.
wxImage DrawMarkup(const CRichTextMarkup& markup, std::wstring_view text, int width, int height) {
    wxBitmap target(width, height, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CRichTextDcSurface surface(dc);
        CRichTextLayout layout(markup, surface);
        layout.SetWrapWidth(width - 8);
        layout.Measure(text);
        layout.Paint(4, 4, width - 8);
    }
    return target.ConvertToImage();
}

}  // namespace

TEST(RichTextGallery, FontsColoursJustifiedTextAndTable) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    const wchar_t* text =
        L"<h2>Import finished</h2><b>Bold</b>, <i>italic</i>, <u>underlined</u>, <font color=darkseagreen>green</font> "
        L"and <font bkgnd=yellow>marked</font> text.<br>"
        L"<justify>A justified paragraph stretches the lines it had to wrap, while its last line keeps its "
        L"natural spacing.</justify><hr width=50% size=2 color=gray>"
        L"<table border=1 cellpadding=3 bgcolor=#fbedbb bordercolor=gray><tr><td>Files</td><td>128</td></tr>"
        L"<tr><td colspan=2><a href=\"https://example.org\">Show the log</a></td></tr></table>";
    EXPECT_TRUE(MatchesReference(DrawMarkup(markup, text, 320, 260), "richtext-sample"));

    // The same markup object is reused, so the second picture differs from the first by the
    // disabled state alone.
    markup.SetDisabled(true, RGB(128, 128, 128));
    EXPECT_TRUE(MatchesReference(DrawMarkup(markup, text, 320, 260), "richtext-disabled"));
}

}  // namespace
}  // namespace RichTextGalleryTest_cpp

#include <wx/frame.h>

#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/richtext/PPHtmlDrawer.h"

namespace RichTextGalleryTest_cpp {
namespace {

TEST(RichTextDrawer, HoverAndLinksNotifyTheOwner) {
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    std::vector<long> hovered;
    std::vector<std::wstring> messages;
    // Both kinds of notification arrive through one event type. The message number given at
    // registration tells them apart: hover carries a number in First, a link message carries text.
    owner->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (e.Message() == 0x8064)
            hovered.push_back(e.First());
        else if (e.Message() == 0x8065)
            messages.push_back(e.Text().ToStdWstring());
    });
    std::vector<std::string> opened;
    // Replaces the launcher so that a click records the address and no browser opens; returning
    // true reports the link as handled.
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });

    CPPHtmlDrawer drawer;
    drawer.SetHotAreaNotify(owner, 0x8064, 0);
    drawer.SetLinkMessageNotify(owner, 0x8065, 0);
    wxBitmap target(300, 40, 24);
    wxMemoryDC dc(target);
    // Measuring and painting come first because the hover and click calls below need to know where
    // the links lie. Half the measured height then gives a y inside the single line.
    const wxSize size = drawer.Measure(dc, L"<a href=\"https://example.org/\">web</a> <a msg=\"details\">more</a>");
    EXPECT_GT(size.x, 1);
    drawer.Paint(dc, wxRect(0, 0, 300, 40));
    const int y = size.y / 2;

    EXPECT_TRUE(drawer.OnSetCursor(owner, {2, y}));
    EXPECT_TRUE(drawer.OnSetCursor(owner, {3, y}));
    EXPECT_FALSE(drawer.OnSetCursor(owner, {size.x + 20, y}));
    // Two moves over the first link report its index 0 once, and leaving it reports -2, so the
    // owner hears changes and not every move.
    EXPECT_EQ(hovered, (std::vector<long>{0, -2}));

    // The first link has an href and goes to the launcher. The second, hit 4 pixels before the end
    // of the line, has a msg and goes to the owner instead.
    drawer.ClickAt({2, y});
    drawer.ClickAt({size.x - 4, y});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"details"}));
    // The launcher outlives this test and holds a reference to the local `opened`, so it has to be
    // reset before the test returns.
    SetLinkLauncher({});
    owner->Destroy();
}

}  // namespace
}  // namespace RichTextGalleryTest_cpp

#include "Win/CrtRandom.h"

namespace RichTextGalleryTest_cpp {
namespace {

// Every background effect on a 120 x 40 rectangle, noise from a seeded generator.
TEST(RichTextGallery, EveryFillEffect) {
    // A fixed seed makes the noise effects repeat, which a comparison with a stored picture
    // depends on.
    win::CrtSrand(2024);
    const int columns = 4, cell = 128, rowHeight = 48;
    wxBitmap target(columns * cell, 4 * rowHeight, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CRichTextDcSurface surface(dc);
        RichTextStyle style;
        style.bkColor = RGB(40, 90, 200);
        style.bgMidColor = RGB(250, 250, 210);
        style.bgEndColor = RGB(120, 20, 60);
        for (int code = 0; code <= 15; ++code) {
            style.bgEffect = code;
            // Lays the 16 codes out in a 4 x 4 grid: code 6 is column 2, row 1, so it starts at x
            // = 2 * 128 + 4 = 260, y = 48 + 4 = 52.
            const int x = (code % columns) * cell + 4, y = (code / columns) * rowHeight + 4;
            surface.FillBackground(RichRect{x, y, x + 120, y + 40}, style);
        }
    }
    EXPECT_TRUE(MatchesReference(target.ConvertToImage(), "richtext-fill-effects"));
}

// Pictures from files: an icon with a soft shadow, a strip cell, a bitmap whose hot style shows
// under the hovered link; then the same text with the drawer disabled.
TEST(RichTextGallery, PicturesShadowsAndHover) {
    const std::wstring art = std::filesystem::path(CONTROLS_ARTWORK).wstring();
    const std::wstring text = L"<icon file=\"" + art + L"/icons/3600.ico\" width=32 height=32 style=s> icon "
                              L"<ilst file=\"" + art + L"/bitmaps/3606.bmp\" cx=15 cy=16 index=2 width=200%> cell "
                              L"<a href=\"https://example.org\"><bmp file=\"" + art +
                              L"/bitmaps/3606.bmp\" style=g hotstyle=s></a>";
    for (const bool disabled : {false, true}) {
        CRichTextMarkup markup;
        markup.SetStyleSheet(DefaultRichStyleSheet(0));
        markup.SetDisabled(disabled, RGB(128, 128, 128));
        wxBitmap target(320, 80, 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            CRichTextDcSurface surface(dc);
            CRichTextLayout layout(markup, surface);
            layout.SetWrapWidth(312);
            layout.Measure(text);
            layout.Paint(4, 4, 312);
            // Guards the index below, and shows that the picture inside the anchor counts as one
            // link area.
            ASSERT_EQ(layout.LinkAreas().size(), 1u);
            const RichRect link = layout.LinkAreas()[0].rect;
            // The pointer is placed one pixel inside the link's own rectangle, so the test holds
            // even if the pictures before it change width.
            layout.UpdateHover(link.left + 1, link.top + 1);
            // Wipes the first painting, which would otherwise show through beneath the hovered
            // one.
            dc.Clear();
            layout.Paint(4, 4, 312);
        }
        EXPECT_TRUE(MatchesReference(target.ConvertToImage(), disabled ? "richtext-pictures-disabled" : "richtext-pictures"));
    }
}

// Tables with frame styles, background effects and a tiled background picture.
TEST(RichTextGallery, TableFramesEffectsAndBackgrounds) {
    const std::wstring art = std::filesystem::path(CONTROLS_ARTWORK).wstring();
    const std::wstring text =
        L"<table border=2 borderstyle=dashed bgeffect=vgradient bgcolor=#3060c0 bgendcolor=#f0f0ff cellpadding=4>"
        L"<tr><td>dashed</td><td borderstyle=dotted border=1>dotted cell</td></tr></table>"
        L"<table border=1 borderstyle=double bgeffect=hbump bgcolor=#c03030 bgmidcolor=#ffffff bgendcolor=#303030 "
        L"cellpadding=6><tr><td>double frame on a bump</td></tr></table>"
        L"<table border=1 background=\"file:" + art + L"/bitmaps/3606.bmp;\" cellpadding=8>"
        L"<tr><td>tiled</td></tr></table>";
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    // Seeding just before the drawing gives an effect that uses random numbers the same sequence,
    // whichever tests ran earlier.
    win::CrtSrand(5);
    EXPECT_TRUE(MatchesReference(DrawMarkup(markup, text, 320, 200), "richtext-tables"));
}

}  // namespace
}  // namespace RichTextGalleryTest_cpp
