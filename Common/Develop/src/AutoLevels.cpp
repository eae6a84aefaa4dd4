/*
 * Turns counts of pixel levels into the black and white points of an automatic levels correction,
 * and into an exposure value in stops. PercentCount converts the percentages to pixel counts, and
 * FindLimits walks a histogram inward from both ends until more pixels than allowed lie outside.
 * Some entry points count the pixels themselves, others read a histogram the caller already has.
 * FindBlackWhiteColors bins pixels by channel sum and answers with mean colours instead. A return
 * of 0 leaves the output arguments untouched.
 */
#include "Develop/AutoLevels.h"

#include "Effects/RawImage.h"
#include "ImageLib/HistogramCounting.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

// Both sides are widened before abs and the product, so the negative height of a top-down image
// counts as positive and 70000 x 70000 does not overflow 32 bits.
int64_t Pixels(const BITMAPINFOHEADER* header) {
    return std::abs(int64_t(header->biWidth)) * std::abs(int64_t(header->biHeight));
}

// Reports step 0 of 1 once the counts are at hand. The callback's answer is ignored, so it cannot
// cancel the search here.
void Reached(PixelProgressFunc progress, void* userData) {
    if (progress)
        progress(userData, 0, 1);
}

// A histogram that may be read for this image: valid, and of the bin count its depth asks.
bool Usable(const BITMAPINFOHEADER* header, const ImageHistogram* histogram) {
    // A 256-bin histogram is refused for a 64-bit image, because limits found in it would be on
    // another scale than the image's levels.
    return histogram && histogram->IsValid(0, 0, true) &&
           histogram->GetBinCount() == (header->biBitCount == 64 ? 65536 : 256);
}

}  // namespace

// Rounds to the nearest pixel: 0.25 percent of 1000 pixels is 2.5, which becomes 3.
int64_t PercentCount(int64_t pixels, double percent) { return int64_t(double(pixels) * percent / 100 + 0.5); }

// Each limit lands one level past the level whose pixels break the allowance. With counts 5, 0, 3
// and dark at 4, level 0 brings below to 5 and black becomes 1. The two walks do not know of each
// other: an image of the single level 100 with both allowances at 0 gives black 101 and white 99,
// so black can lie above white.
void FindLimits(const int32_t* counts, int bins, int64_t dark, int64_t bright, int* black, int* white) {
    int b = bins - 1;
    int64_t below = 0;
    for (int j = 0; j < bins; ++j) {
        // Tested before bin j is added, so below holds just the levels under j.
        if (below > dark) {
            b = j;
            break;
        }
        below += counts[j];
    }
    // Mirror of the first walk. If the allowance is not exceeded, white stays 0, as black stays at
    // the top level.
    int w = 0;
    int64_t above = 0;
    for (int j = bins - 1; j >= 0; --j) {
        if (above > bright) {
            w = j;
            break;
        }
        above += counts[j];
    }
    *black = b;
    *white = w;
}

// Each channel gets the full allowance on its own, so the three may clip different pixels and end
// with different limits.
void FindChannelLimits(const int32_t* red, const int32_t* green, const int32_t* blue, int bins, int64_t dark,
                       int64_t bright, int* blackRed, int* whiteRed, int* blackGreen, int* whiteGreen,
                       int* blackBlue, int* whiteBlue) {
    FindLimits(red, bins, dark, bright, blackRed, whiteRed);
    FindLimits(green, bins, dark, bright, blackGreen, whiteGreen);
    FindLimits(blue, bins, dark, bright, blackBlue, whiteBlue);
}

int FindLevelsGrey(const BITMAPINFOHEADER* header, const uint8_t* bits, int* black, int* white, double darkPercent,
                   double brightPercent, PixelProgressFunc progress, void* userData) {
    // An 8-bit image must also be uncompressed (biCompression 0 is BI_RGB).
    if (!header || !bits || !(header->biBitCount == 24 || (header->biBitCount == 8 && header->biCompression == 0)))
        return 0;
    std::vector<int32_t> counts(256);
    if (!CountGreyHistogram(header, bits, counts.data()))
        return 0;
    Reached(progress, userData);
    const int64_t n = Pixels(header);
    FindLimits(counts.data(), 256, PercentCount(n, darkPercent), PercentCount(n, brightPercent), black, white);
    return 1;
}

int FindLevelsRGB(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                  int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                  double brightPercent, PixelProgressFunc progress, void* userData) {
    // 64-bit images are refused here; their limits come from FindChannelLevelsFromHistogram.
    if (!header || !bits || (header->biBitCount != 8 && header->biBitCount != 24))
        return 0;
    std::vector<int32_t> r(256), g(256), b(256);
    if (!CountColorHistograms(header, bits, r.data(), g.data(), b.data(), nullptr))
        return 0;
    Reached(progress, userData);
    const int64_t n = Pixels(header);
    FindChannelLimits(r.data(), g.data(), b.data(), 256, PercentCount(n, darkPercent), PercentCount(n, brightPercent),
                      blackRed, whiteRed, blackGreen, whiteGreen, blackBlue, whiteBlue);
    return 1;
}

int FindLevelsFromHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int* black, int* white,
                            const ImageHistogram* histogram, double darkPercent, double brightPercent,
                            PixelProgressFunc progress, void* userData) {
    // bits is not read, so it may be null. The depth is checked first because Usable would expect
    // 256 bins for any depth other than 64.
    if (!header || (header->biBitCount != 8 && header->biBitCount != 24 && header->biBitCount != 64) ||
        !Usable(header, histogram))
        return 0;
    Reached(progress, userData);
    // The percentages are taken of the header's pixel count, not of the histogram's total, so both
    // must describe the same image.
    const int64_t n = Pixels(header);
    FindLimits(histogram->luminance, histogram->GetBinCount(), PercentCount(n, darkPercent),
               PercentCount(n, brightPercent), black, white);
    return 1;
}

int FindChannelLevelsFromHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed,
                                   int* whiteRed, int* blackGreen, int* whiteGreen, int* blackBlue,
                                   int* whiteBlue, const ImageHistogram* histogram, double darkPercent,
                                   double brightPercent, PixelProgressFunc progress, void* userData) {
    if (!header || (header->biBitCount != 8 && header->biBitCount != 24 && header->biBitCount != 64) ||
        !Usable(header, histogram))
        return 0;
    Reached(progress, userData);
    const int64_t n = Pixels(header);
    // The limits are on the histogram's scale: up to 255 for 8 and 24 bits, up to 65535 for 64
    // bits.
    FindChannelLimits(histogram->red, histogram->green, histogram->blue, histogram->GetBinCount(),
                      PercentCount(n, darkPercent), PercentCount(n, brightPercent), blackRed, whiteRed, blackGreen,
                      whiteGreen, blackBlue, whiteBlue);
    return 1;
}

int FindBlackWhiteColors(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                         int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                         double brightPercent) {
    RawImage image;
    if (!image.Set(header, bits) || (image.bits != 24 && image.bits != 64))
        return 0;
    const bool deep = image.bits == 64;
    // One bin for each possible sum of three channels, 0 included: 766 or 196606.
    const int bins = deep ? 3 * 65535 + 1 : 3 * 255 + 1;
    struct Bin {
        int64_t count = 0, red = 0, green = 0, blue = 0;
    };
    std::vector<Bin> sums(size_t(bins), Bin{});
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            int r, g, b;
            if (deep) {
                // 64-bit pixels are four words with red first, while 24-bit pixels are three bytes
                // with blue first.
                const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 4 * x;
                r = p[0], g = p[1], b = p[2];
            } else {
                r = row[3 * x + 2], g = row[3 * x + 1], b = row[3 * x];
            }
            // The sum stands for brightness. Pixels (10, 10, 10) and (20, 5, 5) share bin 30,
            // whose mean is (15, 8, 8).
            Bin& bin = sums[size_t(r + g + b)];
            ++bin.count, bin.red += r, bin.green += g, bin.blue += b;
        }
    }
    const int64_t n = int64_t(image.width) * image.height;
    const int64_t dark = PercentCount(n, darkPercent), bright = PercentCount(n, brightPercent);
    // The walk takes the first occupied bin with at least dark pixels below it, so 0 percent finds
    // the darkest sum present. If none qualifies, as at 100 percent, the top bin stands, occupied
    // or not.
    int low = bins - 1;
    for (int64_t below = 0, j = 0; j < bins; below += sums[size_t(j)].count, ++j)
        if (sums[size_t(j)].count && below >= dark) {
            low = int(j);
            break;
        }
    int high = 0;
    for (int64_t above = 0, j = bins - 1; j >= 0; above += sums[size_t(j)].count, --j)
        if (sums[size_t(j)].count && above >= bright) {
            high = int(j);
            break;
        }
    // The fallback bins can be empty, and then the colour is 0 instead of a division by zero.
    auto mean = [](int64_t sum, int64_t count) { return count ? int(double(sum) / double(count) + 0.5) : 0; };
    const Bin& lo = sums[size_t(low)];
    const Bin& hi = sums[size_t(high)];
    *blackRed = mean(lo.red, lo.count), *blackGreen = mean(lo.green, lo.count), *blackBlue = mean(lo.blue, lo.count);
    *whiteRed = mean(hi.red, hi.count), *whiteGreen = mean(hi.green, hi.count), *whiteBlue = mean(hi.blue, hi.count);
    return 1;
}

int MeasureAutoExposure(const BITMAPINFOHEADER* header, const uint8_t* bits, double* stops, int* flag,
                        const ImageHistogram* histogram, double brightPercent, PixelProgressFunc progress,
                        void* userData) {
    if (!header || !bits || !stops || !flag)
        return 0;
    // Declared outside the branch because histogram may point to it until the function returns.
    ImageHistogram counted;
    if (!histogram || !histogram->IsValid(0, 0, true)) {
        if (!counted.Compute(header, bits, progress, userData))
            return 0;
        histogram = &counted;
    }
    // The bin count is the histogram's own, so no bin is read past its arrays (16-bit grey
    // images are counted into 256 bins).
    const int n = histogram->GetBinCount();
    const bool grey = (GetPixelFormatOfHeader(header) & 64) != 0;
    std::vector<double> cumulative(static_cast<size_t>(n));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        // Added as doubles, since three 32-bit counts could overflow an int. A colour pixel adds
        // three samples, so the share below is of channel values, not of pixels.
        total += grey ? double(histogram->luminance[i])
                      : double(histogram->red[i]) + histogram->green[i] + histogram->blue[i];
        cumulative[size_t(i)] = total;
    }
    int i = n - 1;
    // Steps down while the share of samples above level i is at most brightPercent. With 2 percent
    // of the samples at 255 and a limit of 1 percent, level 255 has nothing above it and the walk
    // stops at 254.
    if (total > 0)
        while (i > 0 && !(1 - cumulative[size_t(i)] / total > brightPercent / 100))
            --i;
    // An all-black (or empty) image would measure level 0, whose stops are infinite: it measures
    // as the first level above black instead.
    const double l = double(i > 0 ? i : 1) / n;
    // Decodes the sRGB curve, because stops count doublings of linear light. Level 128 of 256 is
    // 0.5, about 0.214 linear, which gives about 2.2 stops.
    const double linear = l < 0.04045 ? l / 12.92 : std::pow((l + 0.055) / 1.055, 2.4);
    *stops = std::log(1 / linear) / std::log(2.0);
    *flag = 0;
    return 1;
}
