// The thumbnail cell's aspect as the appearance page shows it: the width:height label and the
// cell of the preview. An aspect of 1 or less is a cell s wide and aspect x s high; above 1 it is
// (2 - aspect) x s wide and s high (0.75 is landscape 4:3, 1.25 portrait 3:4).
#pragma once

#include <string>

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
