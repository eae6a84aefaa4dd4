// The wrappers' places at 96 and 120 dots per inch, for a frame of three buttons, a colour picker
// with and without its check box and an angle dial beside and above its edit; and the initial
// angle's rounding.
#include <gtest/gtest.h>

#include "Edit/ControlGroupLayout.h"

namespace ControlGroupLayoutTest_cpp {
namespace {
namespace {

using namespace control_groups;

TEST(ControlGroupLayout, ButtonRowsFollowTheResolution) {
    struct Case {
        int dpi;
        bool frame;
        std::array<bool, 3> present;
        std::array<RECT, 3> buttons;
    };
    const RECT place{14, 100, 214, 180};
    const Case cases[] = {
        // 14 high, the first 18 below the top, each next 22 lower.
        {96, true, {true, true, true}, {{{25, 118, 95, 132}, {25, 140, 95, 154}, {25, 162, 95, 176}}}},
        // 16 high, the first 2 lower, each next 24 lower.
        {120, true, {true, true, true}, {{{25, 120, 95, 136}, {25, 144, 95, 160}, {25, 168, 95, 184}}}},
        // A missing button takes no row; without a frame the rows start at the top.
        {96, true, {true, false, true}, {{{25, 118, 95, 132}, {}, {25, 140, 95, 154}}}},
        {96, false, {true, true, false}, {{{25, 100, 95, 114}, {25, 122, 95, 136}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, frame " << c.frame);
        const ButtonGroupPlaces places = PlaceButtonGroup(place, c.dpi, c.frame, c.present, 40);
        for (size_t b = 0; b < 3; ++b) EXPECT_EQ(places.buttons[b], c.buttons[b]) << b;
        EXPECT_EQ(places.frame, (c.frame ? RECT{14, 100, 214, 180} : RECT{}));
    }
}

TEST(ControlGroupLayout, ColourPickerBesideItsCheckBoxOrItsLabel) {
    const RECT place{14, 50, 214, 92};
    ColorPickerPlaces at96 = PlaceColorPicker(place, 96, true, 50, 80);
    EXPECT_EQ(at96.checkBox, (RECT{25, 66, 135, 80}));
    EXPECT_EQ(at96.picker, (RECT{145, 66, 205, 86}));
    EXPECT_EQ(at96.frame, (RECT{14, 50, 214, 92}));
    ColorPickerPlaces at120 = PlaceColorPicker(place, 120, true, 50, 80);
    EXPECT_EQ(at120.checkBox, (RECT{25, 68, 135, 84}));
    EXPECT_EQ(at120.picker, (RECT{145, 68, 205, 88}));
    // A caption too long for the frame: the frame holds the picker instead of cutting it.
    EXPECT_EQ(PlaceColorPicker(place, 96, true, 50, 200).frame, (RECT{14, 50, 329, 92}));
    // Without a check box the picker sits after the caption on the top row.
    ColorPickerPlaces label = PlaceColorPicker(place, 96, false, 50, 80);
    EXPECT_EQ(label.picker, (RECT{70, 50, 130, 70}));
    EXPECT_EQ(label.checkBox, (RECT{}));
}

TEST(ControlGroupLayout, AngleDialWithItsEditBesideOrBelow) {
    const RECT place{14, 10, 174, 74};  // 160 x 64
    AngleCtrlPlaces beside = PlaceAngleCtrl(place, false, 40, 14);
    EXPECT_EQ(beside.dial, (RECT{64, 10, 198, 74}));   // dial 64 square, 10 gap, edit 60
    EXPECT_EQ(beside.edit, (RECT{138, 32, 198, 52}));
    EXPECT_EQ(beside.label, (RECT{14, 35, 54, 49}));
    // A wider up-down widens the edit's row, not the dial.
    EXPECT_EQ(PlaceAngleCtrl(place, false, 40, 14, 90).dial, (RECT{64, 10, 228, 74}));
    // In a column ending at 200 the row moves left to end there, the dial giving up the room; in
    // one ending at 150 the dial keeps its least side; a row that fits does not move.
    EXPECT_EQ(PlaceAngleCtrl(place, false, 40, 14, 90, 200).edit, (RECT{110, 32, 200, 52}));
    EXPECT_EQ(PlaceAngleCtrl(place, false, 40, 14, 90, 200).dial, (RECT{64, 10, 200, 74}));
    EXPECT_EQ(PlaceAngleCtrl(place, false, 40, 14, 90, 150).edit, (RECT{96, 32, 186, 52}));
    EXPECT_EQ(PlaceAngleCtrl(place, false, 40, 14, 60, 300).edit, beside.edit);
    AngleCtrlPlaces below = PlaceAngleCtrl(place, true, 0, 14);
    EXPECT_EQ(below.edit, (RECT{64, 54, 124, 74}));
    EXPECT_EQ(below.dial, (RECT{24, 10, 174, 74}));
}

TEST(ControlGroupLayout, InitialAnglesRoundHalvesUp) {
    const std::pair<double, int> cases[] = {{44.5, 45}, {44.49, 44}, {-0.5, 0}, {-30.6, -31}, {359.5, 360}, {0, 0}};
    for (auto [degrees, shown] : cases) EXPECT_EQ(RoundAngle(degrees), shown) << degrees;
}

}  // namespace
}  // namespace
}  // namespace ControlGroupLayoutTest_cpp
