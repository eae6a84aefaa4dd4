// What the crop, resize and rotate tabs decide without a window: the crop rectangle on the
// preview, the resize tab's steps, spin ranges, clamps, unit conversions, size presets and fit
// boxes, whether a resize gives a size a picture can have, and the rotate tab's angle arithmetic
// between the typed angle, the dial and a line drawn on the preview.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Win/WinTypes.h"

class CBatchCrop;
class CBatchProResize;

// ---- crop ------------------------------------------------------------------------------------

// The crop rectangle of an input × size image mapped onto a preview of `preview` pixels (left
// and right by the widths, top and bottom by the heights, each rounded); nothing when the record
// gives no rectangle or either size is empty.
std::optional<RECT> CropRectOnPreview(const CBatchCrop& crop, SIZE input, SIZE preview);
// The custom row's text: "<text> (<width> x <height>)".
std::wstring CustomProportionText(std::wstring_view text, int width, int height);

// ---- resize ----------------------------------------------------------------------------------

// The edits take at most this many characters.
inline constexpr int kResizeEditLength = 8;

// What one spin step of the value changes: megapixels 0.1, percent and pixels 1, print size 0.01
// in, 1 mm, 0.1 cm.
double ResizeStep(int type, int unit);
// The spin range of the width and height (type 2: 1-10000, types 3 and 4: 1-32767) and of the
// megapixels (1-600).
int ResizeSpinMaximum(int type);
inline constexpr int kMegapixelSpinMaximum = 600;

// A value checked against a spin of `step` and range lo-hi: below one step it becomes the step,
// above step × hi it becomes that; the position is the value over the step, truncated.
struct SpinCheck {
    double value;
    int position;
    bool rewritten;  // the value changed and its edit must show the new one
};
SpinCheck CheckAgainstSpin(double value, double step, int low, int high);

// A spin moved from `position` by `change`: the new value, or nothing when it falls below one
// step (the spin does not move); limited to ResizeEditMaximum.
std::optional<double> SpinStepValue(int type, int unit, int position, int change);
// The largest value an edit keeps (60 megapixels, 10000 %, 32767 pixels, step × 32767 for a
// print size) and the clamp applied when the edit loses the focus.
double ResizeEditMaximum(int type, int unit);
double ClampOnLeave(int type, int unit, double value);

// A print size converted between inches (5), millimetres (6) and centimetres (7), rounded half up
// to the unit's display precision: 2 decimals, whole numbers or 1 decimal.
double ConvertPrintSize(double value, int fromUnit, int toUnit);
double RoundForUnit(double value, int unit);
// The decimals the print edits show in a unit.
int UnitDecimals(int unit);

// The resolution box's text as a decimal integer; text that is no number gives 0.
int ParseResolution(std::wstring_view text);

// The fit after a click on the width or the height box, or the fit unchanged when the click is
// refused (the only ticked box stays ticked). With "keep the proportion" the boxes are a pair of
// radio buttons, otherwise they are independent.
int FitAfterWidthBox(int fit, int aspectHandling);
int FitAfterHeightBox(int fit, int aspectHandling);
// Keeping the proportion lets only one dimension count: width only unless one is chosen already.
int FitForKeepProportion(int fit);
bool IsWidthBoxTicked(int fit);
bool IsHeightBoxTicked(int fit);
bool IsWidthEditEnabled(int type, int fit);
bool IsHeightEditEnabled(int type, int fit);

// One entry of the size presets menu; the unit is set only by print sizes.
struct ResizePreset {
    const wchar_t* text;
    double width;
    double height;  // the megapixels' menu uses only the width
    int unit;       // 0 for entries of other types
};
std::span<const ResizePreset> ResizePresets(int type);
// Puts a preset into the record as the type's values (and the unit of a print size).
void ApplyResizePreset(CBatchProResize& resize, const ResizePreset& preset);

// The resize of an input × size image as the tab shows it: the output size when the record
// gives one a picture can have; `workable` false when the requested size is larger than any
// picture can be (a side beyond 65535 or more pixels than the image library holds), which the
// resize filter refuses as well.
struct ResizeOutcome {
    bool workable = false;
    SIZE canvas{0, 0};
};
ResizeOutcome ResizeOutcomeFor(const CBatchProResize& resize, SIZE input);

// ---- rotate ----------------------------------------------------------------------------------

// The tab's quick choices: 0 no rotation, 1 left 90, 2 180, 3 right 90, 4 custom.
inline constexpr int kRotateCustomChoice = 4;
int RotateChoiceOfOption(int option);
int RotateOptionOfChoice(int choice);
// The edit's text of a quick choice ("0", "-90", "180", "90"); empty for the custom one.
const wchar_t* RotateChoiceText(int choice);

// A typed angle reduced modulo 360 with its decimals kept; above 179.99 it turns back by 360,
// below -180 forward by 360 (400 is 40, 270 is -90).
double NormaliseTypedAngle(double angle);
// The angle a record holds as the tab shows it: minus 360 when above 180.
double LoadedRotateAngle(double angle);
// The dial's position of an angle, fmod(450 - angle, 360), and the angle of a position, 90 - d,
// plus 360 when that is -180 or less.
double DialPositionOfAngle(double angle);
double AngleOfDialPosition(double position);
// Whether the angle is a whole quarter turn (within 0.01).
bool IsQuarterTurn(double angle);
// The angle that straightens a line drawn at `lineAngle` degrees: direction 1 for the button that
// makes the line vertical, 0 for the other.
double AngleOfStraightenLine(double lineAngle, int direction);
// The dial's turn changes the angle only by 0.01 or more, so that its whole positions never
// overwrite a typed decimal angle.
bool DialChangesAngle(double current, double fromDial);
