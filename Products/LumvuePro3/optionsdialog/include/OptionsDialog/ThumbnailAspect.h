// The thumbnail cell's aspect as the appearance page shows it: the width:height label and the
// cell of the preview. An aspect of 1 or less is a cell s wide and aspect x s high; above 1 it is
// (2 - aspect) x s wide and s high (0.75 is landscape 4:3, 1.25 portrait 3:4).
#pragma once

#include <string>

class COptions;

// Approximates a positive `x` by p/q with a two-bound search: tolerance 0.005 of the
// denominator, at most 100 steps, bounds kept below 65536 (32768 for the lower numerator of an
// odd step). This is the label's own rule and gives 35/53 for 0.66.
void ApproximateAspectFraction(float x, int* p, int* q);

// "w:h" of the cell, width first ("4:3" for 0.75, "3:4" for 1.25).
std::wstring AspectRatioLabel(float aspect);

// Within 0.001 of `fixed`.
inline bool IsNearAspect(float aspect, float fixed) {
    const float d = aspect - fixed;
    return d < 0.001f && d > -0.001f;
}

inline constexpr float kLandscapeAspect = 0.75f;  // 4:3
inline constexpr float kPortraitAspect = 1.25f;   // 3:4

// The appearance page's ratio choice: 1 for 3:4, 2 for 4:3, 0 for any other aspect.
int AspectRatioChoice(float aspect);
// The aspect slider's position: the truncated hundredth, computed in double from the float
// (a stored 0.755 shows 75).
int AspectSliderPosition(float aspect);

// The preview's cell in the area left..right, top..bottom (the placeholder's rectangle): as wide
// as the area for an aspect of 1 or less, as high as it is wide above 1; centred by integer halves.
struct PreviewCell {
    int x, y, width, height;
};
PreviewCell PreviewCellIn(int left, int top, int right, int bottom, float aspect);

// The appearance page's stored values: aspect, style, spacings and the five switches, each with
// the copy loaded. The ratio choice is the page's own and is not stored.
class CThumbnailAppearanceValues {
public:
    void Load(COptions& options);
    // Writes what differs from the loaded copies, one lock per write; both spacings when the Y
    // spacing differs. Whether any was written.
    bool Save(COptions& options);

    float aspect = kLandscapeAspect, loadedAspect = kLandscapeAspect;
    int style = 0, loadedStyle = 0;
    int spacingX = 2, spacingY = 2, loadedSpacingX = 2, loadedSpacingY = 2;
    int shadow = 1, border = 0, background = 1, outerBorder = 0, highQuality = 0;
    int loadedShadow = 1, loadedBorder = 0, loadedBackground = 1, loadedOuterBorder = 0, loadedHighQuality = 0;
};
