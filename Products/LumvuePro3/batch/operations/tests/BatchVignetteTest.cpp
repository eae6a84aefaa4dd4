// The vignette settings' reader rows, the record the vignette batch filter hands the vignette
// image filter, the filter's pixels against that image filter run directly, and the pass-through
// filter's copy.
#include <gtest/gtest.h>

#include <cstring>

#include "AdjustmentsFixture.h"
#include "BatchOperations/BatchFilterVignette.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterCacheEffects.h"
#include "ImageLibTesting/TestImages.h"

namespace BatchVignetteTest_cpp {
namespace {

using namespace adjusttest;

namespace {

const std::wstring kPath = L"VykSystems.Lumvue.BatchProcess.";

// The whole call as the engine makes it; only the source, target, progress and settings matter.
int32_t ApplyTo(CBatchBaseFilter& filter, const CDIBPtr& source, CDIBPtr& target, CBatchProOperation* settings,
            PixelProgressFunc progress = nullptr, void* context = nullptr) {
    return filter.Apply(source, target, 1, 1, 0, source.IsNull() ? 0 : source->GetWidth(),
                        source.IsNull() ? 0 : source->GetHeight(), nullptr, progress, context, settings, {}, nullptr);
}

class BatchVignetteFilter : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect styles come from the result caches, which find their effects by class name.
        RegisterArtisticFilters();
        RegisterCacheEffects();
    }
};

struct Progress {
    int calls = 0;
    int answer = 1;
    static int Report(void* self, int, int) {
        auto& p = *static_cast<Progress*>(self);
        ++p.calls;
        return p.answer;
    }
};

}  // namespace

TEST(BatchVignette, ReaderRows) {
    const struct {
        std::wstring element;
        int32_t operation;
        std::wstring debug;
    } rows[] = {
        {L"<Vignette Operation=\"blur\"/>", 2, L""},
        {L"<Vignette Operation=\"Color\"/>", 0, L""},
        {L"<Vignette Operation=\"sepia\"/>", 0, L"unknown name : " + kPath + L"Vignette@Operation = sepia\n"},
        {L"<Vignette Operation=\"Radial Blue\"/>", 6, L""},
        {L"<Vignette Operation=\"radial blur\"/>", 0, L"unknown name : " + kPath + L"Vignette@Operation = radial blur\n"},
        {L"<Vignette Operation=\"ripple\"/>", 13, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.element));
        CBatchVignette vignette;
        vignette.SetOperation(5);
        Load(row.element, L"Vignette", vignette);
        EXPECT_EQ(vignette.GetOperation(), row.operation);
        EXPECT_EQ(vignette.GetDebugInfo(), row.debug);
    }
    EXPECT_EQ(CBatchVignette().GetNames(),
              (std::vector<std::wstring>{L"color", L"saturation", L"blur", L"clouds", L"edges", L"radial waves",
                                         L"radial blue", L"zoom blue", L"crayon", L"dauber", L"pixelate", L"old",
                                         L"glowing edges", L"ripple"}));
}

TEST(BatchVignette, TheRecordTheFilterHandsOver) {
    const struct {
        std::wstring element;
        int32_t colour;
    } rows[] = {
        {L"<Vignette><Filter red=\"255\" green=\"0\" blue=\"0\"/></Vignette>", 255},
        {L"<Vignette><Filter red=\"300\"/></Vignette>", 44},
        {L"<Vignette><Filter red=\"1\" green=\"2\" blue=\"3\"/></Vignette>", 0x030201},
        {L"<Vignette><Filter red=\"-1\" green=\"256\" blue=\"511\"/></Vignette>", 0xFF00FF},
    };
    Progress progress;
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.element));
        CBatchVignette vignette;
        Load(row.element, L"Vignette", vignette);
        const CVignetteParams p = CBatchFilterVignette::ParamsOf(vignette, &Progress::Report, &progress);
        EXPECT_EQ(p.value7, row.colour);
        EXPECT_EQ(p.progressFunc, &Progress::Report);
        EXPECT_EQ(p.progressData, &progress);
    }

    CBatchVignette vignette;
    Load(L"<Vignette Horizontal=\"1\" Vertical=\"2\" Clear=\"3\" Transition=\"4\" Round=\"false\" Operation=\"old\" "
         L"Setting=\"9\"/>",
         L"Vignette", vignette);
    const CVignetteParams p = CBatchFilterVignette::ParamsOf(vignette, nullptr, nullptr);
    EXPECT_EQ(p.value1, 1);
    EXPECT_EQ(p.value2, 2);
    EXPECT_EQ(p.value3, 3);
    EXPECT_EQ(p.value4, 4);
    EXPECT_EQ(p.value5, 0);
    EXPECT_EQ(p.value8, 11);
    EXPECT_EQ(p.value9, CVignetteParams().value9);
    EXPECT_EQ(p.value10, 9);
}

// A loaded profile never draws the outline; once the vignette page has written the object it
// does. Copies do not carry the page flag.
TEST(BatchVignette, TheOutlineNeedsThePageFlag) {
    CBatchVignette vignette;
    Load(L"<Vignette ShowOutline=\"true\"/>", L"Vignette", vignette);
    EXPECT_EQ(vignette.GetShowOutline(), 1);
    EXPECT_EQ(CBatchFilterVignette::ParamsOf(vignette, nullptr, nullptr).value6, 0);
    vignette.SetPageFlag(1);
    EXPECT_EQ(CBatchFilterVignette::ParamsOf(vignette, nullptr, nullptr).value6, 1);
    vignette.SetShowOutline(5);
    EXPECT_EQ(CBatchFilterVignette::ParamsOf(vignette, nullptr, nullptr).value6, 1);
    vignette.SetShowOutline(0);
    EXPECT_EQ(CBatchFilterVignette::ParamsOf(vignette, nullptr, nullptr).value6, 0);
}

// The batch filter gives exactly what the vignette image filter gives when run directly with the
// same record, on 24-bit and 48-bit images, for the plain colour and effect styles. Each Apply
// starts afresh: the second image never gets the first one's effect image.
TEST_F(BatchVignetteFilter, EqualsTheImageFilterRunDirectly) {
    CBatchFilterVignette filter;
    for (int bits : {24, 64}) {
        for (int32_t operation : {CBatchVignette::kColor, CBatchVignette::kBlur, CBatchVignette::kClouds,
                                  CBatchVignette::kOld, CBatchVignette::kSaturation}) {
            SCOPED_TRACE("bits " + std::to_string(bits) + ", operation " + std::to_string(operation));
            CBatchVignette settings;
            settings.SetOperation(operation);
            settings.SetFilterRed(10), settings.SetFilterGreen(200), settings.SetFilterBlue(300);
            settings.SetClear(100), settings.SetTransition(300), settings.SetSetting(20);
            for (uint32_t seed : {7u, 8u}) {
                const CDIBPtr source = testimg::Noise(64, 48, bits, seed);
                const CDIBPtr before = GetDIBManager()->CopyDIB(source);
                CDIBPtr target;
                ASSERT_EQ(ApplyTo(filter, source, target, &settings), 1);
                CVignetteParams direct = CBatchFilterVignette::ParamsOf(settings, nullptr, nullptr);
                // One band: the runner without its threads.
                direct.allowThreads = 0;
                const CDIBPtr expected = CVignette().Run(source, direct);
                ASSERT_FALSE(expected.IsNull());
                EXPECT_EQ(target->GetPixelFormat(), source->GetPixelFormat());
                EXPECT_TRUE(testimg::SameBytes(target, expected));
                EXPECT_TRUE(testimg::SameBytes(source, before));
                EXPECT_FALSE(testimg::SameBytes(target, source));
            }
        }
    }
}

TEST_F(BatchVignetteFilter, ProgressIsPassedThroughAndCanStop) {
    CBatchFilterVignette filter;
    CBatchVignette settings;
    const CDIBPtr source = testimg::Noise(64, 48, 24);
    Progress going;
    CDIBPtr target;
    EXPECT_EQ(ApplyTo(filter, source, target, &settings, &Progress::Report, &going), 1);
    EXPECT_GT(going.calls, 0);

    Progress stopping;
    stopping.answer = 0;
    EXPECT_EQ(ApplyTo(filter, source, target, &settings, &Progress::Report, &stopping), 0);
    EXPECT_GT(stopping.calls, 0);
    EXPECT_TRUE(target.IsNull());
}

TEST_F(BatchVignetteFilter, RefusesWithoutAnImageOrItsSettings) {
    CBatchFilterVignette filter;
    CBatchVignette settings;
    const CDIBPtr kept = testimg::Noise(8, 6, 24);
    CDIBPtr target = kept;
    EXPECT_EQ(ApplyTo(filter, CDIBPtr(), target, &settings), 0);
    EXPECT_TRUE(target.IsSameBlock(kept));
    CBatchCrop notVignette;
    EXPECT_EQ(ApplyTo(filter, testimg::Noise(8, 6, 24), target, &notVignette), 0);
    EXPECT_EQ(ApplyTo(filter, testimg::Noise(8, 6, 24), target, nullptr), 0);
    EXPECT_TRUE(target.IsSameBlock(kept));
    // Its size does not change.
    const SIZE size = filter.GetOutputSize(640, 480, &settings);
    EXPECT_EQ(size.cx, 640);
    EXPECT_EQ(size.cy, 480);
    EXPECT_EQ(filter.UsesScale(), 0);
    EXPECT_EQ(filter.GetAutoSettings(), nullptr);
    EXPECT_NE(dynamic_cast<CBatchFilterVignette*>(filter.Clone().get()), nullptr);
}

// The target gets pixels of its own: a later step writing into it in place leaves the source,
// which the preview reuses, as it was.
TEST(BatchFilterThru, TheTargetGetsItsOwnCopy) {
    CBatchFilterThru thru;
    for (int bits : {8, 24, 64}) {
        SCOPED_TRACE(bits);
        const CDIBPtr source = testimg::Noise(16, 12, bits);
        const CDIBPtr before = GetDIBManager()->CopyDIB(source);
        CDIBPtr target;
        ASSERT_EQ(ApplyTo(thru, source, target, nullptr), 1);
        ASSERT_FALSE(target.IsNull());
        EXPECT_FALSE(target.IsSameBlock(source));
        EXPECT_NE(target->GetBits(), source->GetBits());
        EXPECT_TRUE(testimg::SameBytes(target, source));
        EXPECT_EQ(target->GetPixelFormat(), source->GetPixelFormat());
        std::memset(target->GetBits(), 0xA5, target->GetImageSize());
        EXPECT_TRUE(testimg::SameBytes(source, before));
    }
    const CDIBPtr kept = testimg::Noise(4, 4, 24);
    CDIBPtr target = kept;
    EXPECT_EQ(ApplyTo(thru, CDIBPtr(), target, nullptr), 0);
    EXPECT_TRUE(target.IsSameBlock(kept));
    EXPECT_NE(dynamic_cast<CBatchFilterThru*>(thru.Clone().get()), nullptr);
}

}  // namespace
}  // namespace BatchVignetteTest_cpp
