// Effects along parallel lines laid across a 24-bit image at an angle: shift slides bands of
// lines along themselves by random amounts, blinds tints the lines in a repeating ramp (slats).
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

// The sweep of the `AngledScanLines` at an angle (degrees, any whole number): +1 or -1, the way
// along a line's points (which run forward along the driving column or row) that looks back
// against the direction of the angle. Effects that trail along the lines (wind, motion blur)
// gather a pixel's window from points j, j + sweep, j + 2 sweep, ...: -1 for 0..135 and
// 316..359, +1 for 136..315.
int AngledSweepDirection(int angle);

// value1 angle, value2 largest shift and value3 lines per band (per mille of 0.3 D), value4 keep a
// point's own colour where its source falls off the line, value5 fill colour, value6 seed.
class CShift : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    static int Shift(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CShiftParams& params);
};

// value1 angle (0..359), value2 lines per slat (per mille of D, 1..1000), value3 opacity (1..99;
// moves the ramp), value4 slat colour.
class CBlinds : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    static int Blinds(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const CBlindsParams& params);
};
