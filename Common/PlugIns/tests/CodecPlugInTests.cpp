// The manager over the real image and archive plug-ins of the build.
#include "PlugInFixture.h"

namespace {

// A 1x1 PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80,
    0xEB, 0x47, 0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

}  // namespace

TEST_F(PlugInTest, RealImageAndArchivePlugInsAreFoundAndCalled) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Manager().LoadPlugIns();
    ID_PlugIn* png = Manager().FindDecoderByFormat(Manager().GetFormatByExtension(L"png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetFileName(), L"IDE_VykStd.apl");
    EXPECT_TRUE(Manager().IsDecodableExtension(L"/a/b.JPG"));

    IDP_SourceDescriptorW source{};
    source.name = L"/a/pixel.png";
    source.data = kPng;
    source.totalSize = sizeof kPng;
    IDP_Handle handle = nullptr;
    ID_PlugIn* d = Manager().FindAndOpenDecoder(&source, nullptr, &handle, true);
    ASSERT_EQ(d, png);
    IDP_ImageInfo info{};
    ASSERT_EQ(d->GetImageInfo(handle, &info), 0);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.height, 1);
    std::free(info.kinds);
    EXPECT_EQ(d->CloseImage(handle), 0);

    IE_PlugIn* tiff = Manager().FindEncoderByExtension(L"TIF");
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(tiff->GetFileName(), L"IDE_VykStd.apl");
    Table<IE_PlugIn, IE_PlugIn*> encoders;
    Manager().GetEncoderPlugIns(encoders, 0);
    EXPECT_EQ(encoders.GetCount(), 1);

    AM_PlugIn* zip = Manager().FindArchivePlugIn(L"ZIP");
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->GetFileName(), L"AM_Zip.apl");
    uint32_t size = 0;
    EXPECT_EQ(zip->GetDefaultAddParams(AMP_FORMAT_ZIP, &size, nullptr), AMP_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, sizeof(AMP_AddParams));
}
