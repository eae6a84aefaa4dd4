// A Laplacian image pyramid of one 8-bit or 16-bit grey plane (Burt and Adelson): the levels are
// reduced with the 5-tap (1 4 6 4 1) / 16 kernel in both directions and mirrored borders; every
// level but the last holds its detail, the level minus the expansion of the next, around the mid
// value (127 or 32767); the last holds the low-pass residual.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

#include <vector>

class CIPPyramid {
public:
    // 1 done, 0 for another depth, a failed allocation or a cancel. Progress is (data, percent,
    // 100) over start..end.
    int Build(const BITMAPINFOHEADER* header, const uint8_t* bits, int levelCount, PixelProgressFunc progress,
              void* data, double progressStart, double progressEnd);
    int LevelCount() const { return int(m_levels.size()); }
    CDIBPtr GetLevel(int k) const;
    int SetLevel(int k, const CDIBPtr& image);
    // Expands the top level onto the one below, which takes the sum and becomes the top.
    CDIBPtr CollapseTop(PixelProgressFunc progress, void* data, double progressStart, double progressEnd);
    void Release() { m_levels.clear(); }

    // Half the size (rounded up) of an 8-bit or 16-bit grey plane; empty on failure.
    static CDIBPtr Reduce(const CDIBPtr& level);
    // The plane at width x height (twice its size or one less), interpolated by the same kernel.
    static CDIBPtr Expand(const CDIBPtr& level, int width, int height);

private:
    std::vector<CDIBPtr> m_levels;
};
