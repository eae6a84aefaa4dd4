// A RAW picture through the develop page: a DNG's mosaic and decode record handed in as the edit
// manager does, a preview from the reduced source, then the final image at the size the
// processor predicts.
#include <gtest/gtest.h>

#include "DevelopMode/DevelopPageCore.h"
#include "DevelopRawTestSupport.h"
#include "DevelopTestDoubles.h"

namespace DevelopRawTest_cpp {
namespace {
namespace {

const int g_manager = CDIBManager::CreateInstance();

}  // namespace

TEST(DevelopRaw, APreviewThenTheFinalImageOfTheSizeTheProcessorPredicts) {
    DevelopRawFixture raw(96, 64, "develop-page-raw-test.dng");
    ASSERT_TRUE(raw.ok);
    DevelopTestHost host;
    host.raw = host.rawData = 1;
    host.current = raw.mosaic;
    host.source = raw.halfSize;
    DevelopTestTab tune(L"Tune", {kDevelopGroupExposure});
    DevelopPageCore page;
    page.SetHost(&host);
    page.SetTab(kTuneTab, &tune);
    page.Initialize();
    page.ResetForNewImage();
    page.SetCameraValues(0, 0, 0.5, 0);
    page.OpenSettings({});
    page.SetRAWDecodeData(&raw.record, raw.multipliers, nullptr);
    page.OnNewImageArrived();
    EXPECT_EQ(page.CurrentParams().sharpenAmount, 150) << "the camera's sharpening";

    tune.exposure = 0.5;
    page.ApplyWithSnapshot(L"Exposure", kApplyPreview);
    CDIBPtr preview;
    ASSERT_TRUE(page.RenderFilteredImage(raw.halfSize, &preview, raw.halfSize->GetRect(), 1, 2, 0))
        << "status " << page.GetRenderStatus() << " " << raw.halfSize->GetBitCount();
    ASSERT_FALSE(preview.IsNull());
    EXPECT_EQ(preview->GetWidth(), raw.halfSize->GetWidth());
    EXPECT_EQ(page.GetRenderStatus(), 1);

    const CDIBPtr developed = page.GetDevelopedImage(raw.mosaic, raw.halfSize, 0.5, nullptr, nullptr);
    ASSERT_FALSE(developed.IsNull());
    int predicted[2] = {};
    page.GetOutputSize(predicted, raw.mosaic->GetWidth(), raw.mosaic->GetHeight(), 0);
    EXPECT_EQ(developed->GetWidth(), predicted[0]);
    EXPECT_EQ(developed->GetHeight(), predicted[1]);
    EXPECT_EQ(predicted[0], raw.mosaic->GetWidth());
    int developedSize[2] = {};
    page.GetDevelopedSize(developedSize);
    EXPECT_EQ(developedSize[0], predicted[0]);
    EXPECT_EQ(developedSize[1], predicted[1]);
}

}  // namespace
}  // namespace DevelopRawTest_cpp
