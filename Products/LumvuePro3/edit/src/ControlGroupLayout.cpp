#include "Edit/ControlGroupLayout.h"

#include <algorithm>
#include <cmath>

namespace control_groups {

namespace {

RECT At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The first row sits below the frame's caption, 2 lower when the rows are the taller ones.
int FirstRowOffset(int base, int dpi) { return base + (RowHeight(dpi) == 16 ? 2 : 0); }

}  // namespace

int RowHeight(int dpi) { return dpi > 100 ? 16 : 14; }

ButtonGroupPlaces PlaceButtonGroup(const RECT& rect, int dpi, bool hasFrame, const std::array<bool, 3>& present,
                                   int widestCaption) {
    ButtonGroupPlaces places;
    const int h = RowHeight(dpi);
    const int width = widestCaption + 30;
    int top = hasFrame ? rect.top + FirstRowOffset(18, dpi) : rect.top;
    for (size_t b = 0; b < present.size(); ++b) {
        if (!present[b])
            continue;
        places.buttons[b] = At(kButtonLeft, top, width, h);
        top += h + 8;
    }
    if (hasFrame)
        places.frame = At(rect.left, rect.top, kFrameWidth, rect.bottom - rect.top);
    return places;
}

ColorPickerPlaces PlaceColorPicker(const RECT& rect, int dpi, bool hasCheckBox, int captionWidth,
                                   int checkCaptionWidth) {
    ColorPickerPlaces places;
    if (hasCheckBox) {
        const int top = rect.top + FirstRowOffset(16, dpi);
        const int width = checkCaptionWidth + 30;
        places.checkBox = At(kButtonLeft, top, width, RowHeight(dpi));
        places.picker = At(kButtonLeft + width + 10, top, kPickerWidth, kPickerHeight);
    } else {
        places.picker = At(captionWidth + 20, rect.top, kPickerWidth, kPickerHeight);
    }
    // A long check box caption pushes the picker past the frame's 200 pixels: the frame then
    // grows to hold it rather than cut through it.
    const int frameWidth = hasCheckBox ? std::max(kFrameWidth, int(places.picker.right) + 4 - rect.left) : kFrameWidth;
    places.frame = At(rect.left, rect.top, frameWidth, rect.bottom - rect.top);
    return places;
}

AngleCtrlPlaces PlaceAngleCtrl(const RECT& rect, bool vertical, int captionWidth, int captionHeight,
                               int editRowWidth, int rightLimit) {
    AngleCtrlPlaces places;
    const int rowWidth = std::max(editRowWidth, kEditWidth);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int dialLeft = rect.left + captionWidth + 10;
    if (!vertical) {
        int editLeft = dialLeft + height + 10;
        // In a narrow column the row stays on screen: its up-down's buttons are what a user presses.
        if (rightLimit > 0 && editLeft + rowWidth > rightLimit)
            editLeft = std::max(rightLimit - rowWidth, dialLeft + kMinDialSide);
        places.edit = At(editLeft, rect.top + (height - kEditHeight) / 2, rowWidth, kEditHeight);
        places.dial = {dialLeft, rect.top, places.edit.right, rect.bottom};
    } else {
        // The edit is centred under the whole rectangle; the dial gives the caption its room.
        places.edit = At(rect.left + (width - rowWidth) / 2, rect.bottom - kEditHeight, rowWidth, kEditHeight);
        places.dial = {dialLeft, rect.top, rect.right, rect.bottom};
    }
    places.label = At(rect.left, places.edit.top + (kEditHeight - captionHeight) / 2, captionWidth, captionHeight);
    return places;
}

int RoundAngle(double degrees) { return int(std::floor(degrees + 0.5)); }

}  // namespace control_groups
