#include "Develop/WhiteBalanceEstimate.h"

#include "ImageLib/DIB.h"
#include "ImageLib/HistogramCounting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Layout {
    int width = 0, height = 0;
    uint64_t stride = 0;
};

bool LayoutOf(const BITMAPINFOHEADER* header, Layout& out) {
    const int64_t width = std::llabs(int64_t(header->biWidth)), height = std::llabs(int64_t(header->biHeight));
    if (width > INT32_MAX || height > INT32_MAX) return false;
    out.width = int(width);
    out.height = int(height);
    out.stride = DibStride(width, header->biBitCount);
    return true;
}

// The luminance levels between which the brightest fifth of the unsaturated pixels lies: lo is
// where the running count reaches 80 % of them, hi where it reaches all of them.
void FindBrightRange(const std::vector<int32_t>& histogram, int64_t pixels, int top, int& lo, int& hi) {
    const int64_t total = pixels - histogram[size_t(top)];
    const int64_t cut = int64_t(0.8 * double(total));
    lo = hi = top;
    int64_t sum = 0;
    bool loFound = false;
    for (int level = 0; level <= top; ++level) {
        sum += histogram[size_t(level)];
        if (!loFound && sum >= cut) lo = level, loFound = true;
        if (sum >= total) {
            hi = level;
            break;
        }
    }
}

struct WeightedSum {
    double red = 0, green = 0, blue = 0, weight = 0;

    // Bright pixels near grey weigh most; pixels with a channel at 0 or at the maximum never count.
    void Add(double r, double g, double b, double lo, double hi, double top) {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        if (!(y > lo && y < hi)) return;
        if (r <= 0 || g <= 0 || b <= 0 || r >= top || g >= top || b >= top) return;
        const double dr = (r - y) / top, dg = (g - y) / top, db = (b - y) / top;
        const double w = y * y / (dr * dr + dg * dg + db * db + 0.02);
        red += w * r;
        green += w * g;
        blue += w * b;
        weight += w;
    }
};

}  // namespace

int EstimateIlluminant(const BITMAPINFOHEADER* header, const uint8_t* bits, float* red, float* green, float* blue) {
    if (!header || !bits) return 0;
    const int bitCount = header->biBitCount;
    const int top = bitCount == 64 ? 65535 : 255;
    std::vector<int32_t> luminance(size_t(top) + 1);
    if (!CountColorHistograms(header, bits, nullptr, nullptr, nullptr, luminance.data())) return 0;
    Layout layout;
    if (!LayoutOf(header, layout)) return 0;
    int lo = top, hi = top;
    FindBrightRange(luminance, int64_t(layout.width) * layout.height, top, lo, hi);

    WeightedSum sum;
    // A flat image has lo = hi: no pixel lies strictly between, and the light stays neutral.
    if (lo < hi && (bitCount == 24 || bitCount == 64)) {
        for (int y = 0; y < layout.height; ++y) {
            const uint8_t* row = bits + uint64_t(y) * layout.stride;
            if (bitCount == 24) {
                for (int x = 0; x < layout.width; ++x, row += 3) sum.Add(row[2], row[1], row[0], lo, hi, top);
            } else {
                const auto* words = reinterpret_cast<const uint16_t*>(row);
                for (int x = 0; x < layout.width; ++x, words += 4) sum.Add(words[0], words[1], words[2], lo, hi, top);
            }
        }
    }
    double r = 128, g = 128, b = 128;
    if (sum.weight > 0) r = sum.red / sum.weight, g = sum.green / sum.weight, b = sum.blue / sum.weight;
    double l = 0.299 * r + 0.587 * g + 0.114 * b;
    if (l == 0) l = 1;
    *red = float(r / l);
    *green = float(g / l);
    *blue = float(b / l);
    return 1;
}

int EstimateChannelGains(const BITMAPINFOHEADER* header, const uint8_t* bits, double gains[4], bool fourChannels) {
    if (!header || !bits || !gains) return 0;
    const int bitCount = header->biBitCount;
    if (bitCount != 24 && bitCount != 64) return 0;
    if (bitCount == 24 && fourChannels) return 0;  // such images have no fourth channel
    Layout layout;
    if (!LayoutOf(header, layout) || layout.width == 0 || layout.height == 0) return 0;
    uint64_t sums[4] = {0, 0, 0, 0};  // red, green, blue, fourth
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* row = bits + uint64_t(y) * layout.stride;
        if (bitCount == 24) {
            for (int x = 0; x < layout.width; ++x, row += 3) sums[0] += row[2], sums[1] += row[1], sums[2] += row[0];
        } else {
            // The upper byte of each little-endian word.
            for (int x = 0; x < layout.width; ++x, row += 8) {
                sums[0] += row[1], sums[1] += row[3], sums[2] += row[5];
                if (fourChannels) sums[3] += row[7];
            }
        }
    }
    const int channels = fourChannels ? 4 : 3;
    uint64_t largest = 0;
    for (int c = 0; c < channels; ++c) {
        if (sums[c] == 0) return 0;  // an all-black channel has no gain that lifts it
        largest = std::max(largest, sums[c]);
    }
    // The pixel count divides every mean alike and cancels in the ratios.
    for (int c = 0; c < channels; ++c) gains[c] = double(largest) / double(sums[c]);
    if (!fourChannels) gains[3] = 1;
    return 1;
}
