// CWaves bends a picture into waves: the picture is cut into parallel lines at the wave's angle
// and every line is shifted along itself by a sine of its index. Pixels whose shifted source
// falls off the line keep their own colour or take the fill colour.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

class CWaves : public CImageFilter {
public:
    CWaves() = default;
    ~CWaves() override;

    // A 24-bit image of the source's size; empty for another depth, a failed line split or a
    // cancel. A wavelength below 1 counts as 1 (outside values must not divide by zero).
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The shift of line `index`: trunc(sin(index / wavelength) x amplitude + 0.5).
    static int LineShift(int index, int wavelength, int amplitude);
};
