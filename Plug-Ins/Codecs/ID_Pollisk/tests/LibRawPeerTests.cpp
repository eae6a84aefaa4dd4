// The sensor mosaic through our demosaicing engine against LibRaw's own demosaicing of the same
// file (dcraw_emu, libraw-bin), on camera-like DNGs of a rendered scene: edges, fine texture,
// saturated colours, every Bayer layout, 12 and 14 bits, a black level and a colour matrix.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tiffio.h>

#include "Develop/Demosaik.h"
#include "DngWriter.h"
#include "ImageLib/DIBManager.h"
#include "RawTestSupport.h"

namespace LibRawPeerTests_cpp {
namespace {
namespace {

constexpr uint32_t kWidth = 256, kHeight = 192;

// A small still life, 0 to 0.7 of the range (below LibRaw's automatic maximum): a sky gradient,
// saturated discs with soft edges, stripes and grain finer than the pattern, thin dark lines.
std::vector<double> RenderScene() {
    std::vector<double> rgb(size_t(kWidth) * kHeight * 3);
    struct Disc {
        double x, y, r, c[3];
    } discs[] = {{60, 60, 34, {0.68, 0.05, 0.04}}, {130, 90, 40, {0.05, 0.6, 0.08}}, {200, 60, 30, {0.04, 0.08, 0.66}},
                 {90, 150, 30, {0.65, 0.6, 0.03}}, {190, 150, 28, {0.6, 0.04, 0.55}}};
    auto hash = [](uint32_t x, uint32_t y) {
        uint32_t h = x * 374761393u + y * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            double c[3] = {0.25 + 0.2 * y / kHeight, 0.3 + 0.15 * x / kWidth, 0.45 - 0.1 * y / kHeight};
            for (const Disc& d : discs) {
                const double dist = std::hypot(x - d.x, y - d.y);
                const double a = std::clamp(d.r - dist + 0.5, 0.0, 1.0);  // one pixel of soft edge
                for (int k = 0; k < 3; ++k) c[k] = c[k] * (1 - a) + d.c[k] * a;
            }
            if (x > 20 && x < 110 && y > 170 && y < 188) {  // stripes of a 3.3-pixel period
                const double s = 0.5 + 0.5 * std::sin(x * 1.9);
                for (double& v : c) v = 0.1 + 0.5 * s;
            }
            if (x > 140 && x < 240 && y > 172 && y < 190)  // grain
                for (int k = 0; k < 3; ++k) c[k] = 0.15 + 0.4 * hash(x * 3 + uint32_t(k), y);
            if (x % 64 == 40 || y % 50 == 25)  // thin lines
                for (double& v : c) v *= 0.3;
            for (int k = 0; k < 3; ++k) rgb[(size_t(y) * kWidth + x) * 3 + size_t(k)] = std::clamp(c[k], 0.0, 0.7);
        }
    return rgb;
}

struct Layout {
    const char* name;
    uint8_t cell[4];
};
const Layout kLayouts[] = {{"RGGB", {0, 1, 1, 2}}, {"BGGR", {2, 1, 1, 0}}, {"GRBG", {1, 0, 2, 1}}, {"GBRG", {1, 2, 0, 1}}};

// A 16-bit RGB TIFF as rows of red, green, blue; empty when it cannot be read.
std::vector<uint16_t> ReadTiff16(const std::string& path, uint32_t& width, uint32_t& height) {
    std::vector<uint16_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    uint16_t bits = 0, samples = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (bits == 16 && samples == 3) {
        out.resize(size_t(width) * height * 3);
        for (uint32_t y = 0; y < height; ++y)
            if (TIFFReadScanline(tif, out.data() + size_t(y) * width * 3, y) != 1) out.clear();
    }
    TIFFClose(tif);
    return out;
}

// LibRaw's result for `file`: dcraw_emu with unit white balance, camera colour, linear 16 bits.
std::vector<uint16_t> LibRawDemosaic(const std::string& file, int quality) {
    const std::string command = "dcraw_emu -q " + std::to_string(quality) + " -r 1 1 1 1 -o 0 -4 -T '" + file + "'";
    if (std::system(command.c_str()) != 0) return {};
    uint32_t w = 0, h = 0;
    std::vector<uint16_t> out = ReadTiff16(file + ".tiff", w, h);
    std::remove((file + ".tiff").c_str());
    return w == kWidth && h == kHeight ? out : std::vector<uint16_t>();
}

// Our engine on the plug-in's sensor data, in the record's terms; empty on failure.
std::vector<uint16_t> OurDemosaic(const std::string& file, int quality) {
    DecodeOptions o;
    o.sensor = true;
    const Decoded d = DecodeFile(file, o);
    if (d.decode || d.bpp != 64 || d.extra.values[4] != 1) return {};
    CDIBPtr image = GetDIBManager()->CreateDIB(d.width, d.height, 64);
    for (int y = 0; y < d.height; ++y)
        std::memcpy(image->GetScanLine(image->MemoryRowOf(y)), &d.words[size_t(y) * size_t(d.width) * 4], size_t(d.width) * 8);
    CDemosaik engine;
    CDemosaikSensor sensor;
    sensor.filters = uint32_t(d.extra.cameraValue);
    sensor.maximum = d.extra.values[3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) sensor.rgbCam[r][c] = d.extra.runs[r][c];
    engine.SetSensor(sensor);
    CDemosaikParams params;
    params.value1 = d.extra.values[4];
    params.value3 = quality;
    if (!engine.RunModifySource(image, params)) return {};
    // Scaled to LibRaw's 16-bit range for the comparison.
    std::vector<uint16_t> out(size_t(d.width) * size_t(d.height) * 3);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < 3; ++c) {
                uint16_t v;
                std::memcpy(&v, image->GetScanLine(image->MemoryRowOf(y)) + 8 * x + 2 * c, 2);
                out[(size_t(y) * size_t(d.width) + size_t(x)) * 3 + size_t(c)] =
                    uint16_t(std::lround(v * 65535.0 / sensor.maximum));
            }
    return out;
}

struct Agreement {
    double mean = 1, p999 = 1;  // absolute differences, as fractions of the range
};
Agreement Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    std::vector<double> diffs;
    constexpr uint32_t border = 8;
    for (uint32_t y = border; y < kHeight - border; ++y)
        for (uint32_t x = border; x < kWidth - border; ++x)
            for (size_t c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * kWidth + x) * 3 + c;
                diffs.push_back(std::abs(double(a[i]) - double(b[i])) / 65535.0);
            }
    Agreement g;
    double sum = 0;
    for (double d : diffs) sum += d;
    g.mean = sum / double(diffs.size());
    std::sort(diffs.begin(), diffs.end());
    g.p999 = diffs[size_t(double(diffs.size() - 1) * 0.999)];
    return g;
}

TEST(LibRawPeer, OurDemosaicingMatchesLibRawsOwn) {
    InitDIBManager();
    const std::vector<double> scene = RenderScene();
    // A camera's colour matrix (XYZ to camera, D65), not the identity of sRGB.
    const float matrix[9] = {0.6722f, -0.0635f, -0.0963f, -0.4287f, 1.2460f, 0.2028f, -0.0908f, 0.2162f, 0.5668f};
    TempDir dir;
    for (const Layout& layout : kLayouts)
        for (const int bits : {12, 14}) {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(bits) + " bits");
            SyntheticDngDescription s;
            s.width = kWidth;
            s.height = kHeight;
            s.black = bits == 12 ? 256 : 1024;
            s.white = (1u << bits) - 1;
            std::memcpy(s.pattern, layout.cell, 4);
            std::memcpy(s.matrix, matrix, sizeof matrix);
            std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x) {
                    const int c = layout.cell[(y % 2) * 2 + x % 2];
                    const double v = scene[(size_t(y) * kWidth + x) * 3 + size_t(c)];
                    samples[size_t(y) * kWidth + x] = uint16_t(s.black + std::lround(v * (s.white - s.black)));
                }
            s.samples = &samples;
            const std::string file = dir / (std::string(layout.name) + std::to_string(bits) + ".dng");
            ASSERT_TRUE(WriteBayerDng(file, s));
            for (const int quality : {3, 0}) {
                SCOPED_TRACE("quality " + std::to_string(quality));
                const std::vector<uint16_t> theirs = LibRawDemosaic(file, quality);
                const std::vector<uint16_t> ours = OurDemosaic(file, quality);
                ASSERT_FALSE(theirs.empty());
                ASSERT_FALSE(ours.empty());
                const Agreement g = Compare(ours, theirs);
                // Measured: at most 0.007 % mean and 0.032 % p99.9 (1.3 steps of 12 bits); bounded at
                // about three times that, so that a black level, matrix or interpolation off fails.
                EXPECT_LT(g.mean, 0.0002);
                EXPECT_LT(g.p999, 0.001);
                std::printf("%s %d bits quality %d: mean %.5f %%, p99.9 %.5f %%\n", layout.name, bits, quality,
                            100 * g.mean, 100 * g.p999);
            }
        }
    ShutdownDIBManager();
}

}  // namespace
}  // namespace
}  // namespace LibRawPeerTests_cpp
