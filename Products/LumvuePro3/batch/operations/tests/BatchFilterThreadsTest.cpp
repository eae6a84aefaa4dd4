// Two workers, each with its own set of filters cloned from one, run rotate, exposure curves and
// sharpness on the same settings at once, as the engine's workers do: every result equals the
// one a single set gives (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchProRotate.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLibTesting/TestImages.h"

using namespace testimg;

namespace {

struct Settings {
    CBatchProRotate rotate;
    CBatchExposure exposure;
    CBatchSharpness sharpness;
    Settings() {
        rotate.SetOption(CBatchProRotate::kCustomAngle);
        rotate.SetAngle(10);
        rotate.SetAutomaticCropping(1);
        exposure.SetCurrentTab(CBatchExposure::kTabCurve);
        exposure.SetControlWidth(255);
        exposure.SetControlHeight(255);
        exposure.SetCurvePoints(CBatchExposure::kRGB, {{0, 255}, {128, 100}, {255, 0}});
        sharpness.SetRadius(2);
        sharpness.SetAmount(150);
    }
};

using FilterSet = std::array<std::unique_ptr<CBatchBaseFilter>, 3>;

FilterSet CloneOf(const FilterSet& set) { return {set[0]->Clone(), set[1]->Clone(), set[2]->Clone()}; }

CDIBPtr RunChain(FilterSet& filters, Settings& settings, const CDIBPtr& source) {
    CBatchProOperation* records[3] = {&settings.rotate, &settings.exposure, &settings.sharpness};
    CDIBPtr image = source;
    for (int i = 0; i < 3; ++i) {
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
                        std::make_unique<CBatchFilterSharpness>()};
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
