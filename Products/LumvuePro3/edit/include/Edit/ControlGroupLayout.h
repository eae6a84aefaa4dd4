// Where the control group wrappers put their children, without windows: a captioned frame with up
// to three buttons, a colour picker behind a label or a check box, and an angle dial with its edit.
// The rows follow the window's resolution: 14 pixels high up to 100 dots per inch, 16 above, and
// the first row then starts 2 lower. The left edge of the buttons and the frames' width are fixed
// places in the parent, as the filter pages' templates have them.
#pragma once

#include <array>

#include "Win/WinTypes.h"

namespace control_groups {

inline constexpr int kButtonLeft = 25;
inline constexpr int kFrameWidth = 200;
inline constexpr int kPickerWidth = 60, kPickerHeight = 20;
inline constexpr int kEditWidth = 60, kEditHeight = 20;

int RowHeight(int dpi);

struct ButtonGroupPlaces {
    RECT frame{};
    std::array<RECT, 3> buttons{};  // empty for a button that is not there
};
// `widestCaption`: the widest button caption in pixels. Without a frame there is no caption strip
// to leave room for, and the rows start at the rectangle's top.
ButtonGroupPlaces PlaceButtonGroup(const RECT& rect, int dpi, bool hasFrame, const std::array<bool, 3>& present,
                                   int widestCaption);

struct ColorPickerPlaces {
    RECT frame{};
    RECT checkBox{};  // empty without a check box
    RECT picker{};
};
ColorPickerPlaces PlaceColorPicker(const RECT& rect, int dpi, bool hasCheckBox, int captionWidth,
                                   int checkCaptionWidth);

struct AngleCtrlPlaces {
    RECT dial{};   // the dial with its edit row: the rectangle the dial block lays itself out in
    RECT edit{};   // the edit row as the block will place it
    RECT label{};  // on the edit's row
};
// `vertical`: the edit under the dial instead of beside it. `editRowWidth`: the edit with its
// up-down, at least kEditWidth. `rightLimit` (0: none), where the window holding the control
// ends: an edit row beside the dial that would pass it moves left and the dial gives up the room,
// down to kMinDialSide.
AngleCtrlPlaces PlaceAngleCtrl(const RECT& rect, bool vertical, int captionWidth, int captionHeight,
                               int editRowWidth = kEditWidth, int rightLimit = 0);
inline constexpr int kMinDialSide = 32;

// An initial angle in whole degrees, halves up (44.5 shows 45, -0.5 shows 0).
int RoundAngle(double degrees);

}  // namespace control_groups
