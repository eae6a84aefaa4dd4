// The manager over the real image and archive plug-ins of the build.
#include "PlugInFixture.h"

namespace CodecPlugInTests_cpp {
namespace {
namespace {

// A 1x1 PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80,
    0xEB, 0x47, 0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A 1x1 grey JPEG (cjpeg -grayscale -optimize).
const unsigned char kJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
    0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12,
    0x11, 0x10, 0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D,
    0x3C, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51,
    0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF,
    0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4,
    0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3F, 0xFF, 0xD9};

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

// Cameras also write JPEGs under RAW names: the RAW decoder that the name chooses answers "not my
// format", and the decoders that look at the content take over. Bytes that no decoder takes still
// find none.
TEST_F(PlugInTest, RawNamedJpegFallsBackToTheContent) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Manager().LoadPlugIns();
    ID_PlugIn* raw = Manager().FindDecoderByFormat(PI_FORMAT_ID('C', 'R', '2', 0));
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(raw->GetFileName(), L"ID_Pollisk.apl");
    const unsigned char noise[64] = {1, 2, 3, 4, 5};
    const struct {
        const wchar_t* name;
        const unsigned char* data;
        uint32_t size;
        const wchar_t* decoder;  // null: none
        int32_t width;
    } cases[] = {
        {L"/a/IMG_0001.CR2", kJpeg, sizeof kJpeg, L"IDE_VykStd.apl", 1},
        {L"/a/DSC_0001.nef", kPng, sizeof kPng, L"IDE_VykStd.apl", 1},
        {L"/a/IMG_0002.CR2", noise, sizeof noise, nullptr, 0},
    };
    for (const auto& c : cases) {
        IDP_SourceDescriptorW source{};
        source.name = c.name;
        source.data = c.data;
        source.totalSize = c.size;
        IDP_Handle handle = nullptr;
        ID_PlugIn* d = Manager().FindAndOpenDecoder(&source, nullptr, &handle, true);
        if (!c.decoder) {
            EXPECT_EQ(d, nullptr) << win::WideToUtf8(c.name);
            continue;
        }
        ASSERT_NE(d, nullptr) << win::WideToUtf8(c.name);
        EXPECT_EQ(d->GetFileName(), c.decoder);
        IDP_ImageInfo info{};
        ASSERT_EQ(d->GetImageInfo(handle, &info), 0);
        EXPECT_EQ(info.width, c.width);
        std::free(info.kinds);
        EXPECT_EQ(d->CloseImage(handle), 0);
    }
}

}  // namespace
}  // namespace CodecPlugInTests_cpp
