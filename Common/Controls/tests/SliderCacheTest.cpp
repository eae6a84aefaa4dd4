// The bitmap slider's pictures and the cache of styled channels: masks, the grey look, the copy of
// an equal active channel, cache names, files read back by ImageMagick, broken files rebuilt.
#include "Controls/sliders/SliderBitmaps.h"

#include "Controls/ResourceReaders.h"

#include "Develop/DevelopFilters.h"
#include "Develop/RegisterAllFilters.h"
#include "EditEngines/RegisterEditEngines.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLib/ImageFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ToolOutput.h"

namespace SliderCacheTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The cache folder is read once per process, so the tests' own is set before any test runs.
const fs::path kCacheHome = [] {
    char pattern[] = "/tmp/slider-cache-XXXXXX";
    const char* made = mkdtemp(pattern);
    const fs::path home = made ? made : "/tmp/slider-cache";
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    return home;
}();
struct RemoveCacheHome {
    ~RemoveCacheHome() {
        std::error_code error;
        fs::remove_all(kCacheHome, error);
    }
} removeCacheHome;

int g_borderRuns = 0;

// Stands in for the border filter: counts its runs and inverts the picture.
class CountingBorder : public CImageFilter {
public:
    CountingBorder() { m_supportedFormats = {40}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        ++g_borderRuns;
        const auto& border = static_cast<const CBorderParams&>(params);
        EXPECT_EQ(border.edgeStyle, 2);  // bevel
        EXPECT_EQ(border.marginLeft, 285);
        EXPECT_EQ(border.distance, 0.3);
        EXPECT_EQ(border.referenceWidth * 3, source->GetWidth());  // the unenlarged size
        CDIBPtr out = GetDIBManager()->CreateDIB(source->GetWidth(), source->GetHeight(), 24);
        for (int y = 0; y < source->GetHeight(); ++y)
            for (int x = 0; x < source->GetWidth(); ++x) {
                uint8_t bgr[3];
                source->GetPixelRGB(x, y, bgr);
                out->SetPixelRGB(x, y, RGB(255 - bgr[2], 255 - bgr[1], 255 - bgr[0]));
            }
        return out;
    }
};

std::unique_ptr<CImageFilter> MakeCountingBorder() { return std::make_unique<CountingBorder>(); }
std::unique_ptr<CImageFilter> NoBorder() { return nullptr; }

// A `width` × `height` picture of `bits` bits: a key-coloured (magenta) left column, a ramp elsewhere.
CDIBPtr Picture(int width, int height, int bits = 24) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelRGB(x, y, x == 0 ? RGB(255, 0, 255) : RGB(uint8_t(x * 7), uint8_t(y * 20), 90));
    return image;
}

ResourceModule& Module() {
    static ResourceModule module = [] {
        ResourceModule m;
        m.SetResource(ResourceModule::Kind::Bitmap, 1, BitmapFileBytes(*Picture(30, 12)));
        m.SetResource(ResourceModule::Kind::Bitmap, 12, BitmapFileBytes(*Picture(20, 8, 32)));
        m.SetResource(ResourceModule::Kind::Bitmap, 40, BitmapFileBytes(*Picture(24, 10)));
        return m;
    }();
    return module;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// What a caption is read against: the colour most of its box shows, the channel's own pixels,
// see-through ones and the area past the picture showing the colour behind, half-transparent ones
// blended; a thin light rail across a dark box does not make it light.
TEST(SliderPictures, TypicalColourUnderIsWhatMostOfTheBoxShows) {
    const COLORREF dark = RGB(40, 60, 80), rail = RGB(250, 250, 250), white = RGB(255, 255, 255);
    SliderPicture picture;
    picture.width = 4;
    picture.height = 5;
    picture.pixels.assign(20, dark);
    for (int x = 0; x < 4; ++x) picture.pixels[2 * 4 + x] = rail;  // one row of five is the rail
    struct Row { const char* what; std::vector<uint8_t> mask, alpha; int left, width; COLORREF typical; } rows[] = {
        {"a dark box with a light rail", {}, {}, 0, 4, dark},
        {"every pixel a key pixel", std::vector<uint8_t>(20, 1), {}, 0, 4, white},
        {"half transparent, blended", {}, std::vector<uint8_t>(20, 128), 0, 4, RGB(147, 157, 167)},
        {"mostly past the edge", {}, {}, 3, 9, white},
    };
    for (const Row& row : rows) {
        picture.mask = row.mask;
        picture.alpha = row.alpha;
        EXPECT_EQ(TypicalColourUnder(picture, row.left, 0, row.width, 5, white), row.typical) << row.what;
    }
    EXPECT_EQ(TypicalColourUnder(SliderPicture{}, 0, 0, 4, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST(SliderPictures, MaskGreyAndEqualActiveChannel) {
    SliderPicture picture = PictureFromImage(*Picture(6, 2));
    PrepareMask(picture, kSliderKeyPixel, 0, 0);
    EXPECT_EQ(picture.mask[0], 1);
    EXPECT_EQ(picture.mask[1], 0);
    EXPECT_EQ(picture.At(0, 1), 0u);  // key pixels turn black
    const SliderPicture grey = GreyPicture(picture);
    EXPECT_EQ(grey.At(0, 0), 0u);  // black stays black
    const COLORREF source = picture.At(3, 1);
    const auto g = uint8_t(0.587 * GetGValue(source) + 0.299 * GetRValue(source) + 0.114 * GetBValue(source));
    EXPECT_EQ(grey.At(3, 1), RGB(g, g, g));

    CSliderBitmaps bitmaps(&Module());
    bool frame = false, closed = false;
    ASSERT_TRUE(bitmaps.SetChannelBitmaps(1, 1, true, kSliderKeyPixel, 0, 0, nullptr, frame, closed));
    EXPECT_EQ(bitmaps.Loads(), 1);  // the active channel is the prepared channel, copied
    EXPECT_EQ(bitmaps.ActiveChannel().pixels, bitmaps.Channel().pixels);
    EXPECT_EQ(bitmaps.ActiveChannel().mask, bitmaps.Channel().mask);
    EXPECT_TRUE(bitmaps.ChannelActive());
    // A missing active picture fails the call and keeps what was loaded before.
    EXPECT_FALSE(bitmaps.SetChannelBitmaps(40, 999, false, kSliderKeyPixel, 0, 0, nullptr, frame, closed));
    EXPECT_EQ(bitmaps.Channel().width, 30);
    EXPECT_TRUE(bitmaps.ChannelLoaded());
    ASSERT_TRUE(bitmaps.SetThumbBitmaps(40, 0, true, kSliderKeyPixel, 0, 0));
    EXPECT_FALSE(bitmaps.ThumbActive());
    ASSERT_TRUE(bitmaps.SetChannelBitmaps(0, 0, false, 0, 0, 0, nullptr, frame, closed));
    EXPECT_FALSE(bitmaps.ChannelLoaded());
}

TEST(SliderCache, LooksThatRanTogetherGetTwoFiles) {
    // Id 1, kind 2, colour 34 and id 12, kind 2, colour 34 would both have been "1234"-like names
    // once the parts ran together; here each look has its own file.
    EXPECT_NE(GetSliderCacheFileName(1, 23, 4), GetSliderCacheFileName(12, 3, 4));
    EXPECT_EQ(GetSliderCacheFileName(12, 2, 0x123456).filename(), "12-2-123456.bmp");
    EXPECT_EQ(GetSliderCacheFileName(1, 1, 0).parent_path(), kCacheHome / "Vyk Systems/SliderCache/Lumvue Pro/3.0");
    StyledBitmap a, b;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 1, {2, 234}, a));
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 12, {2, 34}, b));
    EXPECT_TRUE(a.frame);
    EXPECT_FALSE(a.frameClosed);
    EXPECT_TRUE(fs::exists(GetSliderCacheFileName(1, 2, 234)));
    EXPECT_TRUE(fs::exists(GetSliderCacheFileName(12, 2, 34)));
    EXPECT_EQ(a.image->GetWidth(), 30);
    EXPECT_EQ(b.image->GetWidth(), 20);
    StyledBitmap closed;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 12, {3, 34}, closed));
    EXPECT_TRUE(closed.frameClosed);
}

TEST(SliderCache, BevelledChannelsNeedTheBorderFilter) {
    RegisterFilterFactory(0, "CBorder", &NoBorder);
    StyledBitmap out;
    EXPECT_FALSE(LoadStyledBitmap(&Module(), 40, {1, 0xC0C0C0}, out));
    EXPECT_FALSE(fs::exists(GetSliderCacheFileName(40, 1, 0xC0C0C0)));
}

TEST(SliderCache, SecondLoadReadsTheFileAndBrokenFilesAreRebuilt) {
    RegisterDevelopFilters();
    RegisterFilterFactory(0, "CBorder", &MakeCountingBorder);
    g_borderRuns = 0;
    const BitmapSliderStyle style{1, 0xE0E0E0};
    const fs::path path = GetSliderCacheFileName(1, 1, 0xE0E0E0);
    StyledBitmap first;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 1, style, first));
    EXPECT_EQ(g_borderRuns, 1);
    ASSERT_TRUE(fs::exists(path));

    StyledBitmap second;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 1, style, second));
    EXPECT_EQ(g_borderRuns, 1);  // read from the cache
    EXPECT_EQ(PictureFromImage(*second.image).pixels, PictureFromImage(*first.image).pixels);

    // ImageMagick reads every cache file with its bitmap's size, 8 bits in each colour channel.
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        std::vector<uint8_t> bytes = FileBytes(entry.path());
        const CDIBPtr image = ReadBitmapFile(bytes);
        ASSERT_FALSE(image.IsNull()) << entry.path();
        EXPECT_TRUE(image->GetBitCount() == 24 || image->GetBitCount() == 32);
        EXPECT_EQ(ToolOutput("identify -format '%w %h %z' '" + entry.path().string() + "'"),
                  std::to_string(image->GetWidth()) + " " + std::to_string(image->GetHeight()) + " 8")
            << entry.path();
    }

    // Truncated, then a sound BMP of the wrong size: both are built again and replaced.
    const auto whole = FileBytes(path);
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(whole.data()), 70);
    }
    StyledBitmap rebuilt;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 1, style, rebuilt));
    EXPECT_EQ(g_borderRuns, 2);
    EXPECT_EQ(FileBytes(path), whole);
    const auto other = BitmapFileBytes(*Picture(31, 12));
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(other.data()), std::streamsize(other.size()));
    }
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 1, style, rebuilt));
    EXPECT_EQ(g_borderRuns, 3);
    EXPECT_EQ(rebuilt.image->GetWidth(), 30);
}

TEST(SliderCache, BevelledChannelsRenderWithTheBorderEngine) {
    RegisterAllFilters();
    RegisterEditEngines();
    const BitmapSliderStyle style{1, 0x4080C0};
    StyledBitmap first;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 40, style, first));
    ASSERT_TRUE(fs::exists(GetSliderCacheFileName(40, 1, 0x4080C0)));
    EXPECT_EQ(first.image->GetWidth(), 24);
    EXPECT_EQ(first.image->GetHeight(), 10);
    // The channel now sits in a thin frame of the background's orange (red over green over blue),
    // where the picture's corner was the key colour's magenta.
    uint8_t corner[3];
    first.image->GetPixelRGB(0, 0, corner);
    EXPECT_GT(corner[2], corner[1]);
    EXPECT_GT(corner[1], corner[0]);
    StyledBitmap second;
    ASSERT_TRUE(LoadStyledBitmap(&Module(), 40, style, second));
    EXPECT_EQ(PictureFromImage(*second.image).pixels, PictureFromImage(*first.image).pixels);
    RegisterFilterFactory(0, "CBorder", &NoBorder);
}

TEST(SliderCache, ReaderRefusesWhatIsNotAPictureOfTheSize) {
    const auto good = BitmapFileBytes(*Picture(8, 4));
    EXPECT_FALSE(ReadSliderCacheFile(good, 8, 4).IsNull());
    EXPECT_TRUE(ReadSliderCacheFile(good, 8, 5).IsNull());
    for (size_t cut : {size_t(0), size_t(10), size_t(54), good.size() - 1})
        EXPECT_TRUE(ReadSliderCacheFile(std::span(good).first(cut), 8, 4).IsNull()) << cut;
    EXPECT_TRUE(ReadSliderCacheFile(BitmapFileBytes(*GetDIBManager()->CreateDIB(8, 4, 8, 256)), 8, 4).IsNull());
}

}  // namespace
}  // namespace SliderCacheTest_cpp
