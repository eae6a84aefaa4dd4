// The standard mode's RAW develop (high-quality demosaicing, as-shot white balance, neutral
// settings) against LibRaw's own develop of the same file (dcraw_emu -q 3 -w -4 -o 1 -T), on
// camera-like DNGs of a rendered scene in every Bayer layout at 12 and 14 bits.
#include "DevelopTestSupport.h"

#include "DngWriter.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <libraw/libraw.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace LibRawPeerTest_cpp {
namespace {

using namespace devtest;

namespace {

// Develops the same synthetic Bayer DNG twice and measures how far the two pictures differ. The
// test mosaics Scene into sensor samples and writes the file. The dcraw_emu program turns that
// file into a TIFF read by ReadTiff16, while OurDevelop runs it through the processor. Both paths
// give red, green, blue triples of kWidth x kHeight in rows from the top, or an empty vector on
// failure, and the test checks for that before Compare indexes the two in step. The order is
// fixed: the DNG must be on disk before either develop, and the TIFF before it is read.
constexpr uint32_t kWidth = 160, kHeight = 120;

// Soft-edged saturated discs on a sky gradient, stripes finer than the pattern and grain; scene
// values 0 .. 0.65 of the range.
double Scene(uint32_t x, uint32_t y, int c) {
    struct Disc {
        double x, y, r, c[3];
    } discs[] = {{40, 40, 24, {0.62, 0.05, 0.04}}, {90, 60, 26, {0.05, 0.55, 0.08}}, {130, 35, 20, {0.04, 0.08, 0.6}},
                 {60, 95, 18, {0.6, 0.55, 0.03}}};
    // The whole colour is worked out on every call and c picks one channel at the end, so the
    // three channels of a pixel always belong to the same scene point.
    double v[3] = {0.25 + 0.2 * y / kHeight, 0.3 + 0.15 * x / kWidth, 0.45 - 0.1 * y / kHeight};
    for (const Disc& d : discs) {
        // The share of the disc in this pixel falls from 1 to 0 across one pixel at the rim. For
        // the first disc (centre 40, 40, radius 24) the point (64, 40) is 24 away, which gives 24
        // - 24 + 0.5 = 0.5, an even mix with what lies below.
        const double a = std::clamp(d.r - std::hypot(x - d.x, y - d.y) + 0.5, 0.0, 1.0);
        for (int k = 0; k < 3; ++k) v[k] = v[k] * (1 - a) + d.c[k] * a;
    }
    // The stripes replace the colour in all three channels alike, so any colour seen here in a
    // develop comes from demosaicing. Their period is 2 pi / 1.9, about 3.3 columns, and the
    // values run from 0.1 to 0.5.
    if (x > 100 && x < 150 && y > 85 && y < 110) {
        const double s = 0.5 + 0.5 * std::sin(x * 1.9);
        for (double& t : v) t = 0.1 + 0.4 * s;
    }
    return std::clamp(v[c], 0.0, 0.65);
}

std::vector<uint16_t> ReadTiff16(const std::string& path) {
    std::vector<uint16_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    uint32_t w = 0, h = 0;
    uint16_t bits = 0, samples = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Any other depth, channel count or size leaves the result empty, so a caller that gets data
    // can rely on exactly kWidth * kHeight * 3 values.
    if (bits == 16 && samples == 3 && w == kWidth && h == kHeight) {
        out.resize(size_t(w) * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            if (TIFFReadScanline(tif, out.data() + size_t(y) * w * 3, y) != 1) out.clear();
    }
    TIFFClose(tif);
    return out;
}

// Our develop of the file: LibRaw unpacks it (as the RAW plug-in does); the mosaic, the record and
// the as-shot multipliers go to the processor's standard mode.
std::vector<uint16_t> OurDevelop(const std::string& file) {
    libraw_data_t* raw = libraw_init(0);
    std::vector<uint16_t> result;
    if (libraw_open_file(raw, file.c_str()) == LIBRAW_SUCCESS && libraw_unpack(raw) == LIBRAW_SUCCESS &&
        raw->rawdata.raw_image) {
        const auto& sizes = raw->sizes;
        const int black = int(raw->color.black);
        // The range is counted from the black level, because black is taken off each sample below:
        // black 256 and maximum 4095 leave 0 to 3839.
        const int maximum = int(raw->color.maximum) - black;
        const uint32_t filters = raw->idata.filters;
        CDevelopRunState r;
        r.hasRawData = 1;
        r.highQualityDemosaic = 1;
        r.rawData.values[2] = 3;
        r.rawData.values[3] = maximum;
        r.rawData.values[4] = 1;
        r.rawData.cameraValue = int32_t(filters);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) r.rawData.runs[i][k] = raw->color.rgb_cam[i][k];
        // Dividing by the first green multiplier makes green 1, so the multipliers carry only the
        // balance between channels and no overall gain.
        for (int k = 0; k < 4; ++k) r.asShotMultipliers[k] = raw->color.cam_mul[k] / raw->color.cam_mul[1];
        CDIBPtr mosaic = Image64(sizes.width, sizes.height, [&](int x, int y, uint16_t* w) {
            w[0] = w[1] = w[2] = w[3] = 0;
            // The pattern word holds two bits per site for 8 rows of 2 columns. At x = 1, y = 1
            // the shift is ((2 | 1) << 1) = 6, so bits 6 and 7 name the colour. The other three
            // words of the pixel stay 0.
            const int colour = int(filters >> ((((y + 0) << 1 & 14) | (x & 1)) << 1) & 3);
            const int v = raw->rawdata.raw_image[size_t(y + sizes.top_margin) * sizes.raw_width + x + sizes.left_margin];
            // The subtraction is done in int and clamped before narrowing; a sample just under
            // black would otherwise wrap round to a very bright one.
            w[colour] = uint16_t(std::clamp(v - black, 0, maximum));
        });
        CDevelopProcessor proc;
        r.fullImage = mosaic;
        proc.SetRunState(r);
        CDevelopParams p;  // neutral, white balance as shot
        CDIBPtr out = proc.Run(mosaic, p);
        if (!out.IsNull() && out->GetBitCount() == 64) {
            result.resize(size_t(kWidth) * kHeight * 3);
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x)
                    for (int c = 0; c < 3; ++c)
                        result[(size_t(y) * kWidth + x) * 3 + size_t(c)] = Word64(out, int(x), int(y))[c];
        }
    }
    libraw_close(raw);
    return result;
}

struct Agreement {
    double gain[3];
    double meanDeltaE, p99DeltaE;
};

// Per-channel gain (our mean over LibRaw's) and CIEDE2000 of the linear sRGB values, away from
// an 8-pixel border.
Agreement Compare(const std::vector<uint16_t>& ours, const std::vector<uint16_t>& peer) {
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE srgb = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    // Gamma 1 because both develops hold linear values; an sRGB curve here would distort the
    // colour differences. One curve serves all three channels, so it is freed once.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE rgb = cmsCreateRGBProfile(&d65, &srgb, curves);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(rgb, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    Agreement a{};
    double sums[2][3] = {};
    std::vector<double> deltas;
    // Demosaicing methods differ at the edge, where neighbours are missing. Without the border 144
    // x 104 = 14976 pixels are compared.
    constexpr uint32_t border = 8;
    for (uint32_t y = border; y < kHeight - border; ++y)
        for (uint32_t x = border; x < kWidth - border; ++x) {
            const size_t i = (size_t(y) * kWidth + x) * 3;
            for (int c = 0; c < 3; ++c) sums[0][c] += ours[i + size_t(c)], sums[1][c] += peer[i + size_t(c)];
            cmsCIELab l1, l2;
            cmsDoTransform(toLab, &ours[i], &l1, 1);
            cmsDoTransform(toLab, &peer[i], &l2, 1);
            deltas.push_back(cmsCIE2000DeltaE(&l1, &l2, 1, 1, 1));
        }
    // A channel that is black throughout in the peer gives gain 0, which fails the check against
    // 1, and avoids a division by zero.
    for (int c = 0; c < 3; ++c) a.gain[c] = sums[1][c] > 0 ? sums[0][c] / sums[1][c] : 0;
    double total = 0;
    for (double d : deltas) total += d;
    a.meanDeltaE = total / double(deltas.size());
    std::sort(deltas.begin(), deltas.end());
    // Needs the sorted order. With 14976 differences the index is trunc(14975 * 0.99) = 14825, so
    // 150 pixels lie above it.
    a.p99DeltaE = deltas[size_t(double(deltas.size() - 1) * 0.99)];
    cmsDeleteTransform(toLab);
    cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
    cmsFreeToneCurve(linear);
    return a;
}

TEST(DevelopLibRawPeer, StandardModeAgreesWithLibRawsDevelop) {
    // The process id keeps test processes that run at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("lumvue-develop-peer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Layout {
        const char* name;
        uint8_t cell[4];
    };
    const Layout layouts[] = {{"RGGB", {0, 1, 1, 2}}, {"BGGR", {2, 1, 1, 0}}, {"GRBG", {1, 0, 2, 1}},
                              {"GBRG", {1, 2, 0, 1}}};
    for (const Layout& layout : layouts)
        for (int bits : {12, 14}) {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(bits));
            SyntheticDngDescription dng;
            dng.width = kWidth;
            dng.height = kHeight;
            dng.black = uint16_t(bits == 12 ? 256 : 1024);
            dng.white = (1u << bits) - 1;
            std::copy(layout.cell, layout.cell + 4, dng.pattern);
            std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x) {
                    const int c = layout.cell[(y % 2) * 2 + x % 2];
                    const double v = Scene(x, y, c) * dng.neutral[c];
                    // Scene value 0.5 with a neutral of 1 at 12 bits gives 256 + lround(0.5 *
                    // 3839) = 2176.
                    samples[size_t(y) * kWidth + x] = uint16_t(dng.black + std::lround(v * (dng.white - dng.black)));
                }
            // Only the address is stored, so the samples must outlive the call that writes the
            // file.
            dng.samples = &samples;
            const std::string file = (folder / (std::string(layout.name) + std::to_string(bits) + ".dng")).string();
            ASSERT_TRUE(WriteBayerDng(file, dng));
            // The -4 option gives linear 16-bit output without automatic brightening; with
            // brightening the gains could not be held to 1.
            const std::string command = "dcraw_emu -q 3 -w -4 -o 1 -T '" + file + "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0);
            const std::vector<uint16_t> peer = ReadTiff16(file + ".tiff");
            ASSERT_FALSE(peer.empty());
            const std::vector<uint16_t> ours = OurDevelop(file);
            ASSERT_FALSE(ours.empty());
            const Agreement a = Compare(ours, peer);
            // Measured: gains 1.0000, mean dE 0.002 and p99 dE at most 0.012; bounded at a few times
            // that, so that a black level, white balance, matrix or curve off fails.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.gain[c], 1.0, 0.001) << c;
            EXPECT_LT(a.meanDeltaE, 0.01);
            EXPECT_LT(a.p99DeltaE, 0.05);
            std::printf("%s %d bits: gains %.4f %.4f %.4f, mean dE %.3f, p99 dE %.3f\n", layout.name, bits, a.gain[0],
                        a.gain[1], a.gain[2], a.meanDeltaE, a.p99DeltaE);
        }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace
}  // namespace LibRawPeerTest_cpp
