// The detail batch filters: the local contrast enhancement with its automatic settings, each
// median shape on a line and a dot, the hybrid removal's scale and the sharpening radius at the
// preview's scales.
#include <gtest/gtest.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "Effects/RegisterBlurFilters.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"

namespace BatchFilterDetailTest_cpp {
namespace {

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

namespace {

// A 32 × 24 picture whose left half is dark (level `dark`) and right half bright (level 230),
// with a little noise so the local levels spread.
CDIBPtr DarkAndBright(uint8_t dark) {
    CDIBPtr image = Noise(32, 24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = P24(image, x, y)[c];
                v = uint8_t((x < 16 ? dark : 230) + v % 8);
            }
    return image;
}

double MeanOfLeftHalf(const CDIBPtr& image) {
    double sum = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) sum += P24(image, x, y)[1];
    return sum / (16 * 24);
}

struct AutoValues {
    int32_t brighteningCompression, darkeningCompression, brighteningLevel, darkeningLevel, colorBoost;
    bool operator==(const AutoValues&) const = default;
};

AutoValues ValuesOf(const CBatchLCE& lce) {
    return {lce.GetBrighteningCompression(), lce.GetDarkeningCompression(), lce.GetBrighteningLevel(),
            lce.GetDarkeningLevel(), lce.GetColorBoost()};
}

void SetOddValues(CBatchLCE& lce) {
    lce.SetBrighteningCompression(5);
    lce.SetDarkeningCompression(7);
    lce.SetBrighteningLevel(150);
    lce.SetDarkeningLevel(40);
    lce.SetColorBoost(10);
}

}  // namespace

TEST(BatchFilterLCE, CurveLevelsAndStoredCompressions) {
    const struct {
        int32_t enable, level;
        double curveLevel;
    } levels[] = {{0, 150, 0.0}, {1, 0, 0.0}, {1, 50, 0.5}, {1, 100, 1.0}, {1, 150, 3.0}, {1, 200, 5.0}};
    for (const auto& row : levels)
        EXPECT_DOUBLE_EQ(CBatchFilterLCE::CurveLevel(row.enable, row.level), row.curveLevel)
            << row.enable << " " << row.level;
    // A missing suggestion (-1) stores 0, never the NaN of its square root.
    const struct {
        double suggested;
        int32_t stored;
    } compressions[] = {{-1.0, 0}, {0.0, 0}, {0.25, 50}, {0.36, 60}, {0.5625, 75}, {1.0, 100}};
    for (const auto& row : compressions)
        EXPECT_EQ(CBatchFilterLCE::StoredCompression(row.suggested), row.stored) << row.suggested;
}

// With UseAutoSettings every picture is enhanced with the automatic values, exactly as a record
// holding them would be; the record itself is left alone (the engine's workers share it).
TEST(BatchFilterLCE, AutomaticSettingsStandInForTheRecordsAndStayUntilReset) {
    CBatchFilterLCE filter;
    CBatchLCE lce;
    lce.SetUseAutoSettings(1);
    SetOddValues(lce);
    const CDIBPtr dark = DarkAndBright(20);
    CDIBPtr automaticResult;
    ASSERT_EQ(ApplyAt(filter, dark, automaticResult, &lce), 1);
    const auto* automatic = dynamic_cast<const CBatchLCE*>(filter.GetAutoSettings());
    ASSERT_NE(automatic, nullptr);
    const AutoValues first = ValuesOf(*automatic);
    EXPECT_EQ(first.brighteningLevel, 100);
    EXPECT_EQ(first.darkeningLevel, 100);
    EXPECT_EQ(first.colorBoost, 67);
    EXPECT_GT(first.brighteningCompression, 0);
    EXPECT_EQ(lce.GetColorBoost(), 10) << "the record is not written";

    CBatchLCE manual;
    manual.SetBrighteningCompression(first.brighteningCompression);
    manual.SetDarkeningCompression(first.darkeningCompression);
    CBatchFilterLCE fresh;
    CDIBPtr manualResult;
    ASSERT_EQ(ApplyAt(fresh, dark, manualResult, &manual), 1);
    EXPECT_TRUE(SameBytes(automaticResult, manualResult));

    // Another picture without a reset keeps the first picture's values, as the preview's zoom
    // steps do; after the reset it has its own.
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, DarkAndBright(120), target, &lce), 1);
    EXPECT_EQ(ValuesOf(*automatic), first);
    filter.ResetAuto();
    ASSERT_EQ(ApplyAt(filter, DarkAndBright(120), target, &lce), 1);
    EXPECT_NE(ValuesOf(*automatic).brighteningCompression, first.brighteningCompression);
}

TEST(BatchFilterLCE, BrighteningLiftsTheDarkHalfAndOffSidesLeaveItAlone) {
    const CDIBPtr source = DarkAndBright(20);
    const struct {
        int32_t brighteningEnable, brighteningCompression;
        bool lifted;
    } rows[] = {{1, 80, true}, {0, 80, false}, {1, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.brighteningEnable << " " << row.brighteningCompression);
        CBatchLCE lce;
        lce.SetBrighteningEnable(row.brighteningEnable);
        lce.SetBrighteningCompression(row.brighteningCompression);
        lce.SetDarkeningEnable(0);
        CBatchFilterLCE filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &lce), 1);
        ASSERT_EQ(target->GetWidth(), 32);
        ASSERT_EQ(target->GetHeight(), 24);
        if (row.lifted) EXPECT_GT(MeanOfLeftHalf(target), MeanOfLeftHalf(source) + 5);
        else EXPECT_NEAR(MeanOfLeftHalf(target), MeanOfLeftHalf(source), 1.0);
    }
    CBatchFilterLCE filter;
    CBatchSharpness wrongRecord;
    CDIBPtr target;
    EXPECT_EQ(ApplyAt(filter, source, target, &wrongRecord), 0);
    EXPECT_EQ(filter.Apply({}, target, 1, 1, 0, 1, 1, nullptr, nullptr, nullptr, nullptr, {}, nullptr), 0);
}

}  // namespace
}  // namespace BatchFilterDetailTest_cpp
