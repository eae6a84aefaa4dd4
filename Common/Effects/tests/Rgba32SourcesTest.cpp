// 32-bit sources through effects that compute on 24 bits: the band runner converts there and
// back, so the colours equal those of the 24-bit run and the alpha of the source is kept.
#include "Effects/CellEffects.h"
#include "Effects/Clouds.h"
#include "Effects/Emboss.h"
#include "Effects/PointEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Vignette.h"
#include "ImageLib/BitDepth.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace Rgba32SourcesTest_cpp {
namespace {

using namespace testimg;

TEST(Rgba32Sources, ColoursAsIn24BitsAlphaKept) {
    RegisterArtisticFilters();  // the band runner builds its workers by type id
    CDIBPtr rgba = Noise(37, 23, 32);
    CDIBPtr rgb = ConvertDIBFormat(rgba, 40);
    ASSERT_FALSE(rgb.IsNull());
    struct Case {
        const char* name;
        std::function<CDIBPtr(const CDIBPtr&)> run;
    } cases[] = {
        {"solarize", [](const CDIBPtr& s) { return CSolarize().Run(s, CSolarizeParams{}); }},
        {"emboss", [](const CDIBPtr& s) { return CEmboss().Run(s, CEmbossParams{}); }},
        {"swirl", [](const CDIBPtr& s) { return CSwirl().Run(s, CSwirlParams{}); }},
        {"pixelate", [](const CDIBPtr& s) { return CPixelate().Run(s, CPixelateParams{}); }},
        {"clouds", [](const CDIBPtr& s) { return CClouds().Run(s, CCloudParams{}); }},
        {"vignette", [](const CDIBPtr& s) { return CVignette().Run(s, CVignetteParams{}); }},
    };
    for (const Case& c : cases) {
        CDIBPtr expected = c.run(rgb), out = c.run(rgba);
        ASSERT_FALSE(expected.IsNull()) << c.name;
        ASSERT_FALSE(out.IsNull()) << c.name;
        ASSERT_EQ(out->GetBitCount(), 32) << c.name;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const uint64_t in = Pixel(rgba, x, y), o = Pixel(out, x, y);
                ASSERT_EQ(o & 0xFFFFFF, Pixel(expected, x, y)) << c.name << " " << x << "," << y;
                ASSERT_EQ(o >> 24, in >> 24) << c.name;
            }
    }
}

}  // namespace
}  // namespace Rgba32SourcesTest_cpp
