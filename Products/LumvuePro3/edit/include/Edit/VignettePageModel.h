// What the vignette page keeps and computes without a window: its controls' values, the table
// of its fourteen operations, the filter record made from the values, the centre from a click,
// and its settings text.
#pragma once

#include <string>

#include "ImageLib/EffectParams.h"
#include "Win/WinTypes.h"

inline constexpr int kVignetteOperations = 14;

// What an operation shows below the list: the frame's title (0: the frame is hidden), the
// setting slider's caption, maximum and default (caption 0: no slider) and whether the colour
// picker shows.
struct VignetteOperation {
    UINT title = 0;
    UINT settingCaption = 0;
    int settingMaximum = 0, settingDefault = 0;
    bool colourPicker = false;
    bool HasSetting() const { return settingCaption != 0; }
};
// The row of `operation`; an index outside 0..13 reads as operation 0.
const VignetteOperation& VignetteOperationOf(int operation);

struct VignetteValues {
    int hPos = 500, vPos = 500, clear = 216, transition = 200, stretch = 0;
    int operation = 0, setting = 200;
    COLORREF colour = 0;
    int round = 1, showOutline = 0;
    bool operator==(const VignetteValues&) const = default;
};

// The setting as the filter takes it: operation 3 counts down from 150.
int VignetteFilterSetting(int operation, int slider);
// The record for the filter; the outline shows only while the host's outline flag is set too.
CVignetteParams BuildVignetteParams(const VignetteValues& values, bool hostShowsOutline);
// The centre sliders for a clicked point (fractions of the width and height): truncated
// thousandths, held to 0..1000.
void SetVignetteCentre(VignetteValues& values, double x, double y);
// The setting slider's range and value after choosing `operation`: an operation with a setting
// moves it to that operation's default; one without leaves it.
void ChooseVignetteOperation(VignetteValues& values, int operation);

// The "Vignette" command list.
std::wstring WriteVignetteSettings(const VignetteValues& values);
// Missing positions, sizes and others read as 0, "Round" as 1; the stretch is always left at 0
// and the setting at the loaded operation's default when it has one. False when the text is no
// command list (the values unchanged).
bool ReadVignetteSettings(const std::wstring& text, VignetteValues& values);
