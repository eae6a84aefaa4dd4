// CWaterDrops scatters round drops over a picture: each drop magnifies what lies beneath it and
// carries a fixed pattern of light and shadow. Drops are placed by the classic runtime generator,
// so that one seed places the same drops on every platform.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <vector>

// A drop: its centre (a column and a buffer row, rows bottom-up) and radius.
struct WaterDrop {
    int x = 0, y = 0, radius = 0;
    bool operator==(const WaterDrop&) const = default;
};

class CWaterDrops : public CImageFilter {
public:
    static constexpr int kMinRadius = 5;

    CWaterDrops() = default;
    ~CWaterDrops() override;

    // A 24-bit image of the source's size; empty for another depth or a cancel.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The drops one run places on an image of that size (a negative size counts as 0). Attempts
    // whose square overlaps an accepted one are dropped but still count.
    static std::vector<WaterDrop> PlaceDrops(int width, int height, const CWaterDropsParams& params);
    // The change the shading pattern makes at angle `angle` (radians, buffer coordinates) and
    // distance `d` from the centre of a drop of radius `r`.
    static int ShadeChange(double angle, double d, double r);
};
