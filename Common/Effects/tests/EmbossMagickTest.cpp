// The emboss against ImageMagick's shade (the same lighting-normal model): on a smooth height
// field, with ImageMagick's normal height 2 x 255 (our depth 3) and its rows top-down (so its
// azimuth turns the other way), the interiors agree within two levels.
#include "Effects/Emboss.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace EmbossMagickTest_cpp {
namespace {

using namespace testimg;

namespace {

// ImageMagick's grey shade of a top-down grey plane.
std::vector<uint8_t> MagickShade(const std::vector<uint8_t>& grey, int w, int h, double azimuth, double elevation) {
    static std::once_flag once;
    std::call_once(once, [] { MagickCoreGenesis(nullptr, MagickFalse); });
    std::vector<uint8_t> out(grey.size());
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(size_t(w), size_t(h), "I", CharPixel, grey.data(), exception);
    Image* result = image ? ShadeImage(image, MagickTrue, azimuth, elevation, exception) : nullptr;
    if (!result || !ExportImagePixels(result, 0, 0, size_t(w), size_t(h), "I", CharPixel, out.data(), exception))
        out.clear();
    if (result)
        DestroyImage(result);
    if (image)
        DestroyImage(image);
    DestroyExceptionInfo(exception);
    return out;
}

}  // namespace

TEST(EmbossMagick, AgreesWithImageMagickShade) {
#if defined(LUMVUE_THREAD_SANITIZER)
    // ImageMagick's OpenMP locks run on LLVM's runtime in this build and nest deeper than the
    // sanitizer's lock bookkeeping allows; the comparison is left to the other builds.
    GTEST_SKIP() << "ImageMagick's locks exceed ThreadSanitizer's bookkeeping";
#endif
    RegisterArtisticFilters();  // the band runner builds its workers by type id
    const int w = 64, h = 48;
    std::vector<uint8_t> top(size_t(w) * h);  // rows from the top
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            top[size_t(y) * w + x] =
                uint8_t(128 + 60 * std::sin(x * 0.21) * std::cos(y * 0.17) + 30 * std::sin((x + 2 * y) * 0.07));
    CDIBPtr grey = Blank(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey->GetScanLine(h - 1 - y)[x] = top[size_t(y) * w + x];
    for (auto [azimuth, elevation] : {std::pair{30, 45}, std::pair{135, 30}, std::pair{250, 60}, std::pair{0, 90}}) {
        CEmboss f;
        CEmbossParams p;
        p.value1 = azimuth, p.value2 = elevation, p.value3 = 3;
        CDIBPtr ours = f.Run(grey, p);
        ASSERT_FALSE(ours.IsNull());
        const std::vector<uint8_t> peer = MagickShade(top, w, h, -azimuth, elevation);
        ASSERT_EQ(peer.size(), top.size());
        int worst = 0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                worst = std::max(worst, std::abs(int(ours->GetScanLine(h - 1 - y)[x]) - int(peer[size_t(y) * w + x])));
        EXPECT_LE(worst, 2) << azimuth << ' ' << elevation;
    }
}

}  // namespace
}  // namespace EmbossMagickTest_cpp
