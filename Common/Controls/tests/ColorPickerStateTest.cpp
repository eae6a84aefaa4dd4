// The colour picker's rules: reports at paint, press tracking, the arrow zone, the palette's
// colours (against Python's colorsys) and where the pop-ups open.
#include "Controls/choosers/ColorPickerState.h"

#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ColorPickerStateTest_cpp {
namespace {

TEST(ColorPickerState, ReportsAtPaint) {
    CColorPickerState s;
    s.SetColor(false, RGB(1, 2, 3));
    EXPECT_FALSE(s.ReportsAtPaint()) << "set without keeping the previous colour";
    s.SetColor(true, RGB(4, 5, 6));
    EXPECT_TRUE(s.ReportsAtPaint());
    EXPECT_EQ(s.Previous(), RGB(1, 2, 3));
    EXPECT_TRUE(s.ReportsAtPaint()) << "every paint while the two differ";
    s.Enable(false);
    EXPECT_FALSE(s.ReportsAtPaint()) << "a disabled picker reports nothing";
    s.Enable(true);

    // The palette: previews keep the previous colour; leaving restores the saved one.
    s.SetColor(false, RGB(10, 10, 10));
    s.SavePaletteColor();
    s.SetColor(true, RGB(20, 20, 20));
    s.SetColor(true, RGB(30, 30, 30));
    s.RestoreColor();
    EXPECT_EQ(s.GetColor(), RGB(10, 10, 10));
    EXPECT_EQ(s.Previous(), RGB(30, 30, 30));
    s.SetCurrent(RGB(7, 7, 7));
    EXPECT_EQ(s.Previous(), RGB(30, 30, 30)) << "the dialog's colour keeps the previous one";
}

TEST(ColorPickerState, PressTrackingAndArrowZone) {
    CColorPickerState s;
    s.ButtonDown();
    const struct {
        int x, y;
        bool pressed;
    } moves[] = {{10, 10, true}, {80, 10, false}, {79, 19, true}, {-1, 5, false}, {5, 0xFFFF, false}, {0, 0, true}};
    for (const auto& m : moves) {
        s.Track(m.x, m.y, 80, 20);
        EXPECT_EQ(s.Pressed(), m.pressed) << m.x << "," << m.y;
    }
    EXPECT_FALSE(s.Track(1, 1, 80, 20)) << "no change, no repaint";
    // The arrow zone is the rightmost 12 pixels of an 80-pixel picker: x 69 to 79.
    EXPECT_FALSE(CColorPickerState::InArrowZone(68, 80));
    EXPECT_TRUE(CColorPickerState::InArrowZone(69, 80));
    EXPECT_TRUE(CColorPickerState::InArrowZone(79, 80));
}

TEST(ColorPickerState, PaletteColoursMatchColorsys) {
    std::ostringstream points;
    std::ostringstream ours;
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 256; x += 9) {
            points << x << ' ' << y << ';';
            const COLORREF c = PaletteColorAt(x, y, 256, 64);
            ours << int(GetRValue(c)) << ',' << int(GetGValue(c)) << ',' << int(GetBValue(c)) << ' ';
        }
    // The fractions are single precision, as the palette computes them.
    const std::string script =
        "import colorsys, struct\n"
        "f = lambda v: struct.unpack('f', struct.pack('f', v))[0]\n"
        "out = []\n"
        "for p in '" + points.str() + "'.split(';')[:-1]:\n"
        "    x, y = map(int, p.split())\n"
        "    rgb = colorsys.hls_to_rgb(f(y / 64), f(x / 256), 1.0)\n"
        "    out.append(','.join(str(int(v * 255 + 0.5)) for v in rgb))\n"
        "print(' '.join(out) + ' ')\n";
    const std::string theirs = ToolOutput("/usr/bin/python3 -c \"" + script + "\"");
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours.str(), theirs);
    EXPECT_EQ(PaletteColorAt(0, 10, 256, 64), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColorAt(5, 5, 0, 64), RGB(0, 0, 0));
}

TEST(ColorPickerState, PopupPlacement) {
    const RECT screen{-1920, 0, 1920, 1080};
    // Near the right edge the palette shifts left so that all 256 pixels show; never past the left.
    EXPECT_EQ(PlacePalette({1800, 100, 1880, 120}, screen).x, 1920 - 256);
    EXPECT_EQ(PlacePalette({1800, 100, 1880, 120}, screen).y, 120);
    EXPECT_EQ(PlacePalette({100, 100, 180, 120}, screen).x, 100);
    EXPECT_EQ(PlacePalette({-1950, 100, -1900, 120}, screen).x, -1920);

    // The drop-down below the button; above it near the bottom; moved left near the right.
    const POINT below = PlaceDropDown({100, 100, 160, 124}, 120, 150, screen);
    EXPECT_EQ(below.x, 100);
    EXPECT_EQ(below.y, 124);
    const POINT above = PlaceDropDown({100, 1000, 160, 1024}, 120, 150, screen);
    EXPECT_EQ(above.y, 1000 - 150);
    const POINT left = PlaceDropDown({1850, 100, 1910, 124}, 120, 150, screen);
    EXPECT_EQ(left.x, 1920 - 120);
}

}  // namespace
}  // namespace ColorPickerStateTest_cpp
