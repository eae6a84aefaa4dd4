// Group-by-group comparison of develop settings, for the cache invalidation.
#pragma once

#include "ImageLib/DevelopParams.h"

namespace develop {

bool SameExposure(const CDevelopParams& a, const CDevelopParams& b);
bool SameWhiteBalance(const CDevelopParams& a, const CDevelopParams& b);
bool SameCameraCurves(const CDevelopParams& a, const CDevelopParams& b);
bool SameToneCurves(const CDevelopParams& a, const CDevelopParams& b);
// Exposure, colour profile, white balance, tone curves, lighting, advanced HSL.
bool SameTone(const CDevelopParams& a, const CDevelopParams& b);
// Sharpening and noise reduction.
bool SameDetail(const CDevelopParams& a, const CDevelopParams& b);
bool SameLensDistortion(const CDevelopParams& a, const CDevelopParams& b);
// Chromatic aberration, rotation, lens distortion, perspective, crop.
bool SameGeometry(const CDevelopParams& a, const CDevelopParams& b);
// Exposure.Exposure when the block is active, else 0.
double EffectiveExposure(const CDevelopParams& p);

}  // namespace develop
