// What the rotate and flip pages compute without a window: the total angle from quarter turns
// and a fine angle and back, the angle a straightening line asks for, the largest upright
// rectangle inside the turned picture, the render itself, and the two settings texts.
#pragma once

#include <optional>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

class CFreeAngleRotate;

// Quarter turns (0..3) plus a fine angle in degrees.
struct RotateAngle {
    int quarter = 0;
    double fine = 0.0;
    bool operator==(const RotateAngle&) const = default;
};

// quarter x 90 + fine, plus 360 when negative, in single precision as the page keeps it.
float TotalRotateAngle(const RotateAngle& angle);
// The quarter whose sector holds `degrees` and the rest as the fine angle (within (-180, 180]).
RotateAngle SplitRotateAngle(double degrees);

// How a drawn line straightens the picture: it should become vertical or horizontal.
enum class StraightenMode { Horizontal = 0, Vertical = 1 };
// The new total angle for a line drawn at `lineDegrees` (the rotate tool's measure).
double StraightenedAngle(StraightenMode mode, double lineDegrees);

// The slider's tenths of a degree for a fine angle, rounded away from zero.
int FineAngleTenths(double fine);

// The upright rectangle that the auto-crop keeps of a `turned` picture made by rotating a
// width x height working picture by `c` degrees (the page's 360 - total), in the turned
// picture's pixels; none when the rectangle cannot be found, is 2 pixels or less on a side or
// does not fit inside the turned picture.
std::optional<RECT> AutoCropRect(int width, int height, double c, SIZE turned);

// What the rotate page renders with.
struct RotateRenderInput {
    RotateAngle angle;
    bool autoCrop = true;
    COLORREF fill = 0x00FFFFFF;
    int interpolation = 2;  // the free rotation's: 0 nearest, 1 bilinear, other bicubic
    PixelProgressFunc progress = nullptr;
    void* context = nullptr;
};
// `image` turned by `angle` degrees clockwise with the input's interpolation, fill and progress;
// formats the filter does not take go through 24-bit and back. Empty on failure.
CDIBPtr RotateFreely(CFreeAngleRotate& filter, const CDIBPtr& image, double angle, const RotateRenderInput& input);
// Turns `source` into `result`: whole quarters with RotateDIB and never cropped; otherwise
// (with auto-crop) the quarter part first, then a free rotation, then the auto-crop rectangle
// when one fits. False for any failed step or an empty result.
bool RenderRotation(CFreeAngleRotate& filter, const CDIBPtr& source, CDIBPtr& result, const RotateRenderInput& input);

// The rotate page's settings text, command "AngleRotate".
struct RotateSettings {
    double angle = 0.0;      // total, degrees
    COLORREF colour = 0x00FFFFFF;
    int autoCrop = 1;
    int grid = 1;
};
// The built-in presets carry no "Grid".
std::wstring WriteRotateSettings(const RotateSettings& settings, bool withGrid = true);
// False when the text is no command list; a missing value reads as 0 ("Grid" is not read).
bool ReadRotateSettings(const std::wstring& text, RotateSettings& settings);

// The flip page's settings text, command "Flip".
struct FlipSettings {
    int vertical = 0, horizontal = 0;
};
std::wstring WriteFlipSettings(const FlipSettings& settings);
bool ReadFlipSettings(const std::wstring& text, FlipSettings& settings);
// Mirrors left to right with `horizontal`, top to bottom with `vertical`; false when empty.
bool RenderFlip(const CDIBPtr& source, CDIBPtr& result, const FlipSettings& settings, PixelProgressFunc progress,
                void* context);

// The registry key and value of the rotate page's grid box.
inline constexpr const wchar_t* kRotateFlipKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Rotate/Flip";
int ReadRotateShowGrid();
void StoreRotateShowGrid(int show);
