// A soft glow: a blurred copy of the image laid over it in screen mode.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

// Blur radius for a strength in percent: min(width, height) x 0.2 x strength / 100, held to 1..240.
int DiffuseGlowRadius(int strength, int width, int height);

// value1 strength (percent). Empty when the blur fails or is cancelled.
class CDiffuseGlow : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};
