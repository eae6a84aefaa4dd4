// The detail batch filters: each median shape on a line and a dot, the hybrid removal's scale
// and the sharpening radius at the preview's scales.
#include <gtest/gtest.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "Effects/RegisterBlurFilters.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"

using namespace filtertest;
using namespace testimg;

namespace {

// A grey 24-bit picture of level 50 with one white row (y = 4) and one white dot at (8, 8).
CDIBPtr LineAndDot() {
    CDIBPtr image = Flat24(12, 12, 50, 50, 50);
    for (int x = 0; x < 12; ++x) std::fill_n(P24(image, x, 4), 3, uint8_t(255));
    std::fill_n(P24(image, 8, 8), 3, uint8_t(255));
    return image;
}

}  // namespace

TEST(BatchFilterNoiseRemoval, EachMedianShapeAsWorkedOut) {
    // On the row, the plus holds three white of five and keeps it; the X holds one of five and
    // the square three of nine, so both clear it. The lone dot goes under every shape.
    const struct {
        int32_t option;
        uint8_t row;
    } rows[] = {{CBatchNoiseRemoval::kPlus, 255}, {CBatchNoiseRemoval::kX, 50}, {CBatchNoiseRemoval::kSquare, 50}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        CBatchNoiseRemoval noise;
        noise.SetOption(row.option);
        CBatchFilterNoiseRemoval filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, LineAndDot(), target, &noise), 1);
        EXPECT_EQ(P24(target, 6, 4)[1], row.row);
        EXPECT_EQ(P24(target, 8, 8)[1], 50);
        EXPECT_EQ(P24(target, 2, 9)[1], 50);
    }
    CBatchNoiseRemoval noise;
    noise.SetOption(5);
    CBatchFilterNoiseRemoval filter;
    CDIBPtr target;
    EXPECT_EQ(ApplyAt(filter, LineAndDot(), target, &noise), 0);
    EXPECT_EQ(filter.UsesScale(), 1);
}

TEST(BatchFilterNoiseRemoval, HybridAndDespeckleRun) {
    CBatchNoiseRemoval noise;
    noise.SetOption(CBatchNoiseRemoval::kHybrid);
    noise.SetAmount(50);
    noise.SetColorNoiseReduction(30);
    const std::optional<CPyramidNoiseRemovalParams> params = CBatchFilterNoiseRemoval::HybridParamsOf(noise, 1, 4);
    ASSERT_TRUE(params.has_value());
    EXPECT_DOUBLE_EQ(params->scale, 0.25);
    EXPECT_DOUBLE_EQ(params->luminanceStrength, 0.5);
    EXPECT_DOUBLE_EQ(params->colourStrength, 0.3);
    EXPECT_FALSE(CBatchFilterNoiseRemoval::HybridParamsOf(noise, 1, 0).has_value());
    for (const int32_t option : {CBatchNoiseRemoval::kHybrid, CBatchNoiseRemoval::kDespeckle})
        for (const int bits : {24, 64}) {
            SCOPED_TRACE(std::to_string(option) + ", " + std::to_string(bits) + " bits");
            noise.SetOption(option);
            CBatchFilterNoiseRemoval filter;
            CDIBPtr target;
            ASSERT_EQ(ApplyAt(filter, Noise(32, 24, bits), target, &noise, 1, 4), 1);
            EXPECT_EQ(target->GetWidth(), 32);
            EXPECT_EQ(target->GetBitCount(), bits);
        }
}

TEST(BatchFilterSharpness, TheRadiusFollowsTheScale) {
    const struct {
        int32_t radius, numerator, denominator, scaled;
    } rows[] = {{1, 1, 4, 0}, {2, 1, 4, 1}, {4, 1, 1, 4}, {3, 1, 2, 2}, {5, 0, 1, -1}, {5, 1, 0, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(CBatchFilterSharpness::ScaledRadius(row.radius, row.numerator, row.denominator), row.scaled)
            << row.radius << " at " << row.numerator << "/" << row.denominator;

    // The unsharp mask finds its blur by class name, as at start-up.
    RegisterBlurFilters();
    const CDIBPtr source = Noise(16, 12, 24);
    CBatchSharpness sharpness;
    sharpness.SetRadius(1);
    sharpness.SetAmount(200);
    sharpness.SetThreshold(0);
    CBatchFilterSharpness filter;
    CDIBPtr copy;
    ASSERT_EQ(ApplyAt(filter, source, copy, &sharpness, 1, 4), 1);
    EXPECT_NE(copy->GetBits(), source->GetBits());
    EXPECT_TRUE(SameBytes(copy, source));
    CDIBPtr sharpened;
    ASSERT_EQ(ApplyAt(filter, source, sharpened, &sharpness), 1);
    EXPECT_FALSE(SameBytes(sharpened, source));
    EXPECT_EQ(filter.UsesScale(), 1);
}
