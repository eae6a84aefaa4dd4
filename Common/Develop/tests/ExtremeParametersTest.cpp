// Records may come from preset files: every field value gives an image or an empty result, never
// a trap. Run under the undefined-behaviour sanitizer build too.
#include "Develop/ColorFilters.h"
#include "Develop/HybridNoiseRemoval.h"
#include "Develop/MedianFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/UnsharpMask.h"
#include "Effects/GaussianBlur.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ExtremeParametersTest_cpp {
namespace {

using namespace testimg;

TEST(ExtremeParameters, EveryFilterGivesAnImageOrNothing) {
    const int ints[] = {INT32_MIN, -1, 0, 1, 255, 65536, INT32_MAX};
    const double doubles[] = {-std::numeric_limits<double>::infinity(), -1e300, -1, 0, 0.5, 1, 1e300,
                              std::numeric_limits<double>::infinity(), std::nan("")};
    for (int bits : {8, 16, 24, 64}) {
        const CDIBPtr source = Noise(9, 7, bits, 12);
        for (int v : ints) {
            CGaussianBlur blur;
            CGaussianBlurParams g;
            g.radius = v;
            g.allowFast = v;
            blur.Run(source, g);
            CUnsharpMask sharpen;
            CUnsharpMaskParams u;
            u.amount = v, u.radius = v % 300, u.threshold = v, u.softThreshold = v;
            sharpen.Run(source, u);
            CMedian median;
            CMedianParams m;
            m.mode = v;
            EXPECT_FALSE(median.Run(source, m).IsNull());
            CChannelMixer mixer;
            CChannelMixerParams c;
            c.red = c.green = c.blue = c.constant = v;
            EXPECT_FALSE(mixer.Run(source, c).IsNull());
            CSaturation saturation;
            CSaturationParams s;
            s.amount = v;
            EXPECT_FALSE(saturation.Run(source, s).IsNull());
            CColorCast cast;
            CColorCastParams k;
            k.strength = v, k.red = uint8_t(v), k.green = 0, k.blue = 255;
            EXPECT_FALSE(cast.Run(source, k).IsNull());
            for (double d : doubles) {
                CHybridNoiseRemoval hybrid;
                CHybridMedianNoiseRemovalParams h;
                h.size = v % 1000, h.luminanceThreshold = d, h.chrominanceThreshold = d;
                EXPECT_FALSE(hybrid.Run(source, h).IsNull());
            }
        }
        for (double d : doubles) {
            CPyramidNoiseRemoval pyramid;
            CPyramidNoiseRemovalParams p;
            p.scale = d, p.luminanceStrength = d, p.colourStrength = d;
            EXPECT_FALSE(pyramid.Run(source, p).IsNull()) << d;
        }
    }
}

}  // namespace
}  // namespace ExtremeParametersTest_cpp
