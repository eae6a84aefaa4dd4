// Two workers, each with its own set of filters cloned from one, run rotate, exposure curves,
// local contrast enhancement, sharpness and the image overlay (whose placed picture each filter
// keeps) on the same settings at once, as the engine's workers do: every result equals the
// one a single set gives (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchFilterImageOverlay.h"
#include "BatchOperations/BatchProRotate.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLibTesting/TestImages.h"

namespace BatchFilterThreadsTest_cpp {
namespace {

using namespace testimg;

namespace {

struct Settings {
    CBatchProRotate rotate;
    CBatchExposure exposure;
    CBatchLCE lce;
    CBatchSharpness sharpness;
    CBatchImageOverlay overlay;
    Settings() {
        rotate.SetOption(CBatchProRotate::kCustomAngle);
        rotate.SetAngle(10);
        rotate.SetAutomaticCropping(1);
        exposure.SetCurrentTab(CBatchExposure::kTabCurve);
        exposure.SetControlWidth(255);
        exposure.SetControlHeight(255);
        exposure.SetCurvePoints(CBatchExposure::kRGB, {{0, 255}, {128, 100}, {255, 0}});
        // Each picture with its own automatic values, though the workers share the record.
        lce.SetUseAutoSettings(1);
        sharpness.SetRadius(2);
        sharpness.SetAmount(150);
        overlay.GetImage().SetColorImage(Noise(12, 8, 24, 99));
        overlay.GetImage().SetAlphaImage(Noise(12, 8, 24, 98));
        overlay.GetImage().SetApplyAlphaChannel(1);
        overlay.GetMisc().SetWidth(20), overlay.GetMisc().SetHeight(10), overlay.GetMisc().SetOpacity(70);
    }
};

using FilterSet = std::array<std::unique_ptr<CBatchBaseFilter>, 5>;

FilterSet CloneOf(const FilterSet& set) {
    FilterSet clone;
    for (size_t i = 0; i < set.size(); ++i) clone[i] = set[i]->Clone();
    return clone;
}

CDIBPtr RunChain(FilterSet& filters, Settings& settings, const CDIBPtr& source) {
    CBatchProOperation* records[] = {&settings.rotate, &settings.exposure, &settings.lce, &settings.sharpness,
                                     &settings.overlay};
    CDIBPtr image = source;
    for (size_t i = 0; i < filters.size(); ++i) {
        // As the engine does before every file: nothing of the previous picture is kept.
        filters[i]->ResetAuto();
        CDIBPtr next;
        if (!filters[i]->Apply(image, next, 1, 1, 0, image->GetWidth(), image->GetHeight(), nullptr, nullptr, nullptr,
                               records[i], {}, nullptr))
            return {};
        image = next;
    }
    return image;
}

}  // namespace

TEST(BatchFilterThreads, TwoWorkersWithTheirOwnSetsGiveTheSingleSetsResults) {
    RegisterBlurFilters();
    Settings settings;
    FilterSet prototype{std::make_unique<CBatchFilterRotate>(), std::make_unique<CBatchFilterExposure>(),
                        std::make_unique<CBatchFilterLCE>(), std::make_unique<CBatchFilterSharpness>(),
                        std::make_unique<CBatchFilterImageOverlay>()};
    constexpr int kImages = 12;
    std::vector<CDIBPtr> sources, expected;
    for (int i = 0; i < kImages; ++i) {
        sources.push_back(Noise(48 + i, 36, i % 2 ? 64 : 24, uint32_t(i + 1)));
        expected.push_back(RunChain(prototype, settings, sources.back()));
        ASSERT_FALSE(expected.back().IsNull());
    }
    std::vector<CDIBPtr> results(kImages);
    auto worker = [&](int first) {
        FilterSet own = CloneOf(prototype);
        for (int round = 0; round < 4; ++round)
            for (int i = first; i < kImages; i += 2) results[i] = RunChain(own, settings, sources[i]);
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    for (int i = 0; i < kImages; ++i) {
        ASSERT_FALSE(results[i].IsNull()) << i;
        EXPECT_TRUE(SameBytes(results[i], expected[i])) << i;
    }
}

}  // namespace
}  // namespace BatchFilterThreadsTest_cpp
