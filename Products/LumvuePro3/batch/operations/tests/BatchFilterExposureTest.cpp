// The exposure batch filter against values worked out by hand on small pictures: levels in the
// 48-bit scale, the straight and the inverting curve, automatic contrast on 8-bit grey and the
// 16-bit grey pictures that the tone routines cannot take directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"

namespace BatchFilterExposureTest_cpp {
namespace {

using namespace filtertest;
using namespace testimg;

namespace {

// The picture's samples as 0 … 1 (every channel of RGB, the one of grey), top row first.
std::vector<double> Samples(const CDIBPtr& image) {
    // The samples come out in scan order without padding or pixel positions, so two pictures
    // compare index by index as long as size and format agree. A 16 × 12 grey picture gives 192
    // values, a colour one 576.
    std::vector<double> samples;
    const int bits = image->GetBitCount();
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            // Pixel packs the whole pixel into one integer, lowest channel first, so channel c
            // sits at bit 8 * c for 24 bits and at 16 * c for 64. The loops stop at three
            // channels, which leaves the fourth word of a 64-bit pixel out of the comparison.
            const uint64_t p = Pixel(image, x, y);
            switch (bits) {
            case 8: samples.push_back((p & 0xFF) / 255.0); break;
            case 16: samples.push_back((p & 0xFFFF) / 65535.0); break;
            case 24:
                for (int c = 0; c < 3; ++c) samples.push_back(((p >> (8 * c)) & 0xFF) / 255.0);
                break;
            default:
                for (int c = 0; c < 3; ++c) samples.push_back(((p >> (16 * c)) & 0xFFFF) / 65535.0);
            }
        }
    return samples;
}

// White is given on the 0 to 255 scale for pictures of every depth. With 255 the record leaves the
// samples as they are; with 128 a sample of 64/255 becomes about 0.5 and everything from 128/255
// up becomes 1.
void LevelsUpTo(CBatchExposure& exposure, int32_t white) {
    exposure.SetCurrentTab(CBatchExposure::kTabLevel);
    exposure.SetLevelChannel(CBatchExposure::kLevelLuminance);
    exposure.SetLevel(CBatchExposure::kLuminance, BatchLevelRecord{0, 1.0, white});
}

// A control of 255 × 255 makes one control unit equal one 8-bit level. Its y axis runs downwards,
// so {0, 0} lifts black to white and {255, 255} takes white to black: the rising list of points is
// the inverting curve.
void Curve(CBatchExposure& exposure, BatchCurvePoints points) {
    exposure.SetCurrentTab(CBatchExposure::kTabCurve);
    exposure.SetControlWidth(255);
    exposure.SetControlHeight(255);
    exposure.SetCurvePoints(CBatchExposure::kRGB, std::move(points));
}

}  // namespace

TEST(BatchFilterExposure, LevelsAndCurvesMapEachSampleAsWorkedOut) {
    const auto identity = [](double v) { return v; };
    const auto whiteAtHalf = [](double v) { return std::min(1.0, v * 255 / 128); };
    const auto inverse = [](double v) { return 1 - v; };
    // The unary plus turns each lambda into a plain function pointer, which works only while the
    // lambdas capture nothing.
    const struct {
        const char* name;
        void (*settings)(CBatchExposure&);
        double (*expected)(double);
    } rows[] = {
        {"levels 0 to 255", [](CBatchExposure& e) { LevelsUpTo(e, 255); }, +identity},
        {"levels 0 to 128", [](CBatchExposure& e) { LevelsUpTo(e, 128); }, +whiteAtHalf},
        {"no curve points", [](CBatchExposure& e) { Curve(e, {}); }, +identity},
        {"one curve point", [](CBatchExposure& e) { Curve(e, {{10, 10}}); }, +identity},
        {"inverting curve", [](CBatchExposure& e) { Curve(e, {{0, 0}, {255, 255}}); }, +inverse},
    };
    for (const int bits : {8, 16, 24, 64})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(bits) + " bits");
            const CDIBPtr source = Noise(16, 12, bits);
            CBatchExposure exposure;
            row.settings(exposure);
            CBatchFilterExposure filter;
            CDIBPtr target;
            ASSERT_EQ(ApplyAt(filter, source, target, &exposure), 1);
            // A grey source has to come back grey: with three channels Samples would return three
            // values a pixel and the index-by-index comparison below would mean nothing.
            EXPECT_EQ(target->GetPixelFormat(), source->GetPixelFormat());
            const std::vector<double> in = Samples(source), out = Samples(target);
            ASSERT_EQ(in.size(), out.size());
            // One level of the 8-bit scale either way (the spline and the rounding).
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(out[i], row.expected(in[i]), 1.5 / 255) << "sample " << i << " of " << in[i];
        }
}

TEST(BatchFilterExposure, BrightnessOnSixteenBitGreyStaysGrey) {
    const CDIBPtr source = Noise(16, 12, 16);
    CBatchExposure exposure;
    exposure.SetCurrentTab(CBatchExposure::kTabBrightness);
    exposure.SetBrightness(20);
    CBatchFilterExposure filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &exposure), 1);
    EXPECT_EQ(target->GetPixelFormat(), PF_GRAY16);
    const std::vector<double> in = Samples(source), out = Samples(target);
    // The mean is tested, not each sample, because a sample already near white has little room to
    // rise. Over the 192 samples the rises must add up to more than 9.6.
    double gain = 0;
    for (size_t i = 0; i < in.size(); ++i) gain += out[i] - in[i];
    EXPECT_GT(gain / in.size(), 0.05);
}

TEST(BatchFilterExposure, AutomaticContrastStretchesGrey) {
    // The ramp holds each level from 64 to 64 + 127 = 191 once, so both ends of the scale start
    // out empty and only a real stretch can bring samples within two levels of 0 and 255.
    CDIBPtr source = Blank(16, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) source->GetScanLine(y)[x] = uint8_t(64 + (y * 16 + x));
    for (const int32_t option : {CBatchExposure::kAutoContrastAndColor, CBatchExposure::kAutoContrast}) {
        SCOPED_TRACE(option);
        CBatchExposure exposure;
        exposure.SetCurrentTab(CBatchExposure::kTabAutoExposure);
        exposure.SetAutoOption(option);
        exposure.SetAutoAmount(0.0);
        CBatchFilterExposure filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &exposure), 1);
        EXPECT_EQ(target->GetPixelFormat(), PF_GRAY8);
        const std::vector<double> out = Samples(target);
        EXPECT_LE(*std::min_element(out.begin(), out.end()), 2 / 255.0);
        EXPECT_GE(*std::max_element(out.begin(), out.end()), 253 / 255.0);
    }
}

TEST(BatchFilterExposure, CurvesWithoutAControlGiveNoResult) {
    CBatchExposure exposure;
    // These points run from bottom left to top right, which is the straight curve in the control's
    // downward y axis, so they are valid by themselves. The width has to be zeroed after Curve,
    // which sets it to 255; that alone makes the filter return 0 and leave the target null.
    Curve(exposure, {{0, 255}, {255, 0}});
    exposure.SetControlWidth(0);
    CBatchFilterExposure filter;
    CDIBPtr target;
    EXPECT_EQ(ApplyAt(filter, Noise(8, 6, 24), target, &exposure), 0);
    EXPECT_TRUE(target.IsNull());
}

}  // namespace
}  // namespace BatchFilterExposureTest_cpp
