// CAutoColor stretches each colour channel between a black and a white point clipped from the
// caller's histogram, then gives back part of each pixel's luminance change, so that the
// correction moves colour more than brightness. Optionally it marks the pixels the stretch newly
// clips: red where a channel reaches the top, green where one falls to 0.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>
#include <vector>

// The stretch of one channel: entry v = trunc((v - black) x maximum / (white - black) + 0.5),
// limited to 0..maximum, for v = 0 .. maximum. Empty unless black < white.
std::vector<uint16_t> AutoColorStretchTable(int black, int white, int maximum);

class CAutoColor : public CImageFilter {
public:
    static constexpr int kTypeId = 38;

    CAutoColor() { m_supportedFormats = {40, 48}; }
    ~CAutoColor() override;

    // 24-bit and 64-bit sources with a histogram of their depth (256 or 65,536 levels). Empty for
    // another depth, a missing or mismatched histogram, a channel whose black point is not below its
    // white point, a destination of another size or depth, a failed image, or a cancel. With the
    // record's destination set the result is that image, changed only when the run completes.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return kTypeId; }
    std::wstring GetDisplayName() const override { return L"Auto color"; }
};
