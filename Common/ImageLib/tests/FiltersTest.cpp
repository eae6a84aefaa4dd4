#include "ImageLib/BasicFilters.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/ConvolutionPreset.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace FiltersTest_cpp {
namespace {
namespace {

CDIBPtr Make(int w, int h, int bits, int paletteSize = 0, const RGBQUAD* palette = nullptr) {
    return GetDIBManager()->CreateDIB(w, h, bits, paletteSize, palette);
}

CDIBPtr Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    CDIBPtr dib = Make(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = dib->GetScanLine(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return dib;
}

TEST(ColorSpace, HSLToRGBTable) {
    struct Case {
        float h, s, l;
        int r, g, b;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, 255, 0, 0},
        {1.0f / 3, 1.0f, 0.5f, 0, 255, 0},
        {-1.0f, 0.7f, 0.5f, 128, 128, 128},
        {1.0f, 1.0f, 0.5f, 255, 0, 0},  // hue 1 is sextant 0
        {2.0f / 3, 1.0f, 0.25f, 0, 0, 128},
    };
    for (const Case& c : cases) {
        uint8_t r, g, b;
        HSLToRGB(c.h, c.s, c.l, &r, &g, &b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
    uint16_t r16, g16, b16;
    HSLToRGB16(0.0f, 1.0f, 0.5f, &r16, &g16, &b16);
    EXPECT_EQ(r16, 65535);
    float h, s, l;
    RGBToHSL(0, 255, 0, &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 1.0f / 3);
    EXPECT_FLOAT_EQ(s, 1.0f);
    RGBToHSL(9, 9, 9, &h, &s, &l);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(s, 0.0f);
}

TEST(Negative, ByBitCount) {
    CNegative neg;
    CNegativeParams p;
    CDIBPtr rgb = Filled(3, 2, 10, 20, 30);
    CDIBPtr out = neg.RunBasic(rgb, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetScanLine(1)[3], 245);
    EXPECT_TRUE(neg.RunBasic(Make(2, 2, 32), p).IsNull());
    // Through Run a 32-bit image goes through 24 bits and comes back with its own alpha.
    CDIBPtr rgba = Make(2, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 8; ++i)
            rgba->GetScanLine(y)[i] = uint8_t(10 * y + 40 * i + 3);
    out = neg.Run(rgba, p);
    ASSERT_FALSE(out.IsNull());
    ASSERT_EQ(out->GetBitCount(), 32);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out->GetScanLine(y)[i], i % 4 == 3 ? rgba->GetScanLine(y)[i] : 255 - rgba->GetScanLine(y)[i]) << i;
    CDIBPtr bw = Make(8, 1, 1);
    bw->GetBits()[0] = 0x0F;
    out = neg.Run(bw, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetPalette()[0], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(out->GetBits()[0], 0x0F);
    CDIBPtr wide = Make(1, 1, 64);
    std::memset(wide->GetBits(), 0, 8);
    out = neg.Run(wide, p);
    EXPECT_EQ(out->GetBits()[7], 0xFF);
}

TEST(Sobel, FrameIsBlackAndEdgesAreFound) {
    CDIBPtr img = Filled(6, 6, 0, 0, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 3; x < 6; ++x)
            std::memset(img->GetScanLine(y) + 3 * x, 200, 3);
    CSobel sobel;
    CSobelParams p;
    CDIBPtr out = sobel.Run(img, p);
    ASSERT_FALSE(out.IsNull());
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(out->GetScanLine(0)[3 * x], 0);
        EXPECT_EQ(out->GetScanLine(5)[3 * x], 0);
    }
    EXPECT_EQ(out->GetScanLine(2)[3 * 2], 255);  // 4 x 200 clamps
    EXPECT_EQ(out->GetScanLine(2)[3 * 1], 0);
    EXPECT_TRUE(sobel.Run(Filled(2, 2, 0, 0, 0), p).IsNull());
}

// The vectorised rows equal the kernel applied sample by sample with 64-bit sums and integer
// division: random kernels of every size, negative and zero-sum divisors, offsets, weights large
// enough for the 64-bit sums, odd sizes down to the kernel's own; kernels that are a column times
// a row (run as two passes), with zeros, negative factors and factors that share a divisor; rows
// long enough to be summed in several passes.
TEST(Convolve, RowsEqualTheSampleBySampleSum) {
    std::mt19937 random(70);
    auto spreadOut = [&](int32_t spread) { return int32_t(random() % uint32_t(2 * spread + 1)) - spread; };
    for (int size : {1, 3, 5, 7})
        for (auto [w, h] : {std::pair{size, size}, std::pair{size + 2, size + 9}, std::pair{37, 23}, std::pair{700, size + 1}})
            for (int trial = 0; trial < 9; ++trial) {
                std::vector<int32_t> kernel(size_t(size * size));
                if (trial < 6) {
                    const int32_t spread = trial == 5 ? 40000000 : 20;  // 64-bit sums
                    for (int32_t& k : kernel)
                        k = spreadOut(spread);
                } else {
                    // 6: small factors with a zero; 7: both factors even; 8: 64-bit sums.
                    const int32_t spread = trial == 8 ? 6000 : 9;
                    std::vector<int32_t> column(static_cast<size_t>(size)), row(static_cast<size_t>(size));
                    for (int i = 0; i < size; ++i)
                        column[size_t(i)] = spreadOut(spread) * (trial == 7 ? 2 : 1), row[size_t(i)] = spreadOut(spread) * (trial == 7 ? 6 : 1);
                    if (trial == 6) column[0] = 0;
                    for (int r = 0; r < size; ++r)
                        for (int c = 0; c < size; ++c)
                            kernel[size_t(r * size + c)] = column[size_t(r)] * row[size_t(c)];
                }
                CConvolveParams p;
                p.kernel = kernel.data();
                p.kernelSize = size;
                p.divisor = trial == 1 ? -7 : trial == 2 || trial == 6 ? 3 : 0;
                p.bias = trial == 3 || trial == 7 ? 128 : 0;
                CDIBPtr source = GetDIBManager()->CreateDIB(w, h, 24);
                for (uint64_t i = 0; i < source->GetImageSize(); ++i)
                    source->GetBits()[i] = uint8_t(random());
                CDIBPtr out = GetDIBManager()->CreateDIB(w, h, 24);
                ASSERT_EQ(ConvolveRoutine(&out->GetBitmapInfo()->bmiHeader, out->GetBits(),
                                          &source->GetBitmapInfo()->bmiHeader, source->GetBits(), p), 1);
                int64_t sum = 0;
                for (int32_t k : kernel)
                    sum += k;
                const int64_t divisor = p.divisor != 0 && p.divisor != 1 ? p.divisor : sum != 0 && sum != 1 ? sum : 1;
                const int r = size / 2;
                for (int y = r; y < h - r; ++y)
                    for (int x = r; x < w - r; ++x)
                        for (int c = 0; c < 3; ++c) {
                            int64_t v = 0;
                            for (int ky = 0; ky < size; ++ky)
                                for (int kx = 0; kx < size; ++kx)
                                    v += int64_t(kernel[size_t(ky * size + kx)]) *
                                         source->GetScanLine(y - r + ky)[3 * (x - r + kx) + c];
                            const int64_t want = std::clamp<int64_t>(v / divisor + p.bias, 0, 255);
                            ASSERT_EQ(out->GetScanLine(y)[3 * x + c], want)
                                << size << " " << w << "x" << h << " trial " << trial << " at " << x << "," << y;
                        }
            }
}

TEST(Convolve, DivisionRules) {
    const int32_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int32_t edge[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    const int32_t identity[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    CDIBPtr img = Filled(5, 5, 90, 90, 90);
    img->GetScanLine(2)[6] = 0;  // one dark sample in the middle
    struct Case {
        const int32_t* kernel;
        int divisor, bias, copyBorder;
        int centre, border;
    } cases[] = {
        {ones, 0, 0, 0, 80, 90},   // divided by the sum, 9
        {ones, 1, 0, 0, 80, 90},
        {ones, 3, 0, 0, 240, 255}, // 720 / 3 clamps at the border
        {edge, 0, 0, 0, 0, 0},     // sum 0: not divided, negative clamps; border = 0 x pixel
        {edge, 0, 128, 0, 0, 128}, // the offset centres it
        {identity, 0, 0, 0, 0, 90},
        {edge, 0, 128, 1, 0, 90},  // border copied
    };
    for (const Case& c : cases) {
        CConvolve convolve;
        CConvolveParams p;
        p.kernel = c.kernel;
        p.divisor = c.divisor;
        p.bias = c.bias;
        p.copyBorder = c.copyBorder;
        CDIBPtr out = convolve.Run(img, p);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(out->GetScanLine(2)[6], c.centre) << c.divisor << "/" << c.bias;
        EXPECT_EQ(out->GetScanLine(0)[0], c.border) << c.divisor << "/" << c.bias;
    }
    CConvolve convolve;
    CConvolveParams p;
    p.kernel = ones;
    p.kernelSize = 1;  // the single weight 1: the image itself
    CDIBPtr same = convolve.Run(img, p);
    ASSERT_FALSE(same.IsNull());
    for (int y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(same->GetScanLine(y), img->GetScanLine(y), 15), 0) << y;
    p.kernelSize = 4;
    EXPECT_TRUE(convolve.Run(img, p).IsNull());
    ConvolutionPreset big;
    GetConvolutionPreset(&big, 2);
    p.kernel = big.kernel;
    p.kernelSize = 7;
    EXPECT_TRUE(convolve.Run(Filled(6, 10, 0, 0, 0), p).IsNull());
    p.kernel = nullptr;
    p.kernelSize = 3;
    EXPECT_TRUE(convolve.Run(img, p).IsNull());
}

TEST(Colorize, UsesTableOfLightnessOver256) {
    CColorize colorize;
    CColorizeParams p;
    CDIBPtr out = colorize.Run(Filled(2, 2, 255, 255, 255), p);
    ASSERT_FALSE(out.IsNull());
    uint8_t r, g, b;
    HSLToRGB(0.08f, 0.24f, 255.0f / 256, &r, &g, &b);
    EXPECT_EQ(out->GetBits()[2], r);
    EXPECT_EQ(out->GetBits()[0], b);
}

// Every pixel of grey and colour sources whose rows end in padding (7 pixels) takes its level's
// colour, the row's last pixel too, and the padding after it is left as it was.
TEST(Colorize, EveryPixelTakesItsLevelsColour) {
    for (const int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        const int w = 7, h = 3;
        CDIBPtr source = bits == 8 ? GetDIBManager()->CreateGrayDIB(w, h) : Make(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * (bits / 8); ++x)
                source->GetScanLine(y)[x] = uint8_t(37 * (x + w * y) + 5);
        CColorize colorize;
        CColorizeParams p;
        p.hue = 30, p.saturation = 60;
        CDIBPtr out = colorize.Run(source, p);
        ASSERT_FALSE(out.IsNull());
        ASSERT_EQ(out->GetBitCount(), 24);
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = source->GetScanLine(y);
            const uint8_t* row = out->GetScanLine(y);
            for (int x = 0; x < w; ++x) {
                const int level = bits == 8 ? in[x] : (587 * in[3 * x + 1] + 299 * in[3 * x + 2] + 114 * in[3 * x] + 500) / 1000;
                uint8_t r, g, b;
                HSLToRGB(0.3f, 0.6f, float(level / 256.0), &r, &g, &b);
                ASSERT_EQ(row[3 * x], b) << x << "," << y;
                ASSERT_EQ(row[3 * x + 1], g) << x << "," << y;
                ASSERT_EQ(row[3 * x + 2], r) << x << "," << y;
            }
            for (size_t k = 3 * size_t(w); k < out->GetBytesPerLine(); ++k)
                ASSERT_EQ(row[k], 0) << "padding " << k << " of row " << y;
        }
    }
}

TEST(HSLFilter, FullTurnAndGrey) {
    CDIBPtr img = Filled(2, 2, 40, 80, 200);
    img->GetScanLine(0)[0] = img->GetScanLine(0)[1] = img->GetScanLine(0)[2] = 100;  // one grey pixel
    CHSL hsl;
    CHSLParams p;
    p.hue = 100;
    CDIBPtr out = hsl.Run(img, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(std::memcmp(out->GetScanLine(1), img->GetScanLine(1), 6), 0);
    p.hue = 0;
    p.lightness = 10;
    CHSL lighter;
    out = lighter.Run(img, p);
    EXPECT_EQ(out->GetScanLine(0)[0], out->GetScanLine(0)[2]);  // grey stays grey
    EXPECT_GT(out->GetScanLine(0)[0], 100);
}

// A 9 x 9 image of grey 20 with one spot (B, G, R) = (100, 50, 10) in the middle, at (4, 4): a
// kernel then shows up around the spot weight by weight, as its difference (80, 30, -10) times
// the weight, and a flat area gives the kernel's sum times 20.
CDIBPtr Spot() {
    CDIBPtr img = Filled(9, 9, 20, 20, 20);
    uint8_t* spot = img->GetScanLine(4) + 3 * 4;
    spot[0] = 100, spot[1] = 50, spot[2] = 10;
    return img;
}

struct Bgr {
    int b, g, r;
};

// Every pixel of `out` against `expected(x, y)`.
void ExpectPixels(const CDIBPtr& out, const std::function<Bgr(int, int)>& expected, const char* name) {
    ASSERT_FALSE(out.IsNull()) << name;
    ASSERT_EQ(out->GetWidth(), 9) << name;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint8_t* p = out->GetScanLine(y) + 3 * x;
            const Bgr e = expected(x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{e.b, e.g, e.r}))
                << name << " at " << x << ", " << y;
        }
}

TEST(Compositions, CrayonPencilEdgeCrosshatch) {
    const CDIBPtr img = Spot();
    // dx, dy: where a pixel lies from the spot.
    auto at = [](int x, int y, int dx, int dy) { return x - 4 == dx && y - 4 == dy; };
    auto near = [](int x, int y) { return std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1; };

    // Edge detect: 1 1 1 / 1 -8 1 / 1 1 1, sum 0 so undivided; the 1-pixel frame is 0 x pixel.
    // Next to the spot 20 x 7 + spot - 8 x 20 = (80, 30, -10); on it 8 x 20 - 8 x spot.
    CEdgeDetect edge;
    CEdgeDetectParams ep;
    ExpectPixels(edge.Run(img, ep), [&](int x, int y) -> Bgr {
        if (at(x, y, 0, 0)) return {0, 0, 80};
        return near(x, y) ? Bgr{80, 30, 0} : Bgr{0, 0, 0};
    }, "edge detect");

    // Pencil: 0 -1 0 / -1 4 -1 / 0 -1 0, then the negative. On the spot 4 x (80, 30, -10) clamps
    // to (255, 120, 0); beside it 20 - spot = (-80, -30, 10); the frame and the rest are 0.
    CPencil pencil;
    CPencilParams pp;
    ExpectPixels(pencil.Run(img, pp), [&](int x, int y) -> Bgr {
        if (at(x, y, 0, 0)) return {255 - 255, 255 - 120, 255 - 0};
        if (std::abs(x - 4) + std::abs(y - 4) == 1) return {255, 255, 255 - 10};
        return {255, 255, 255};
    }, "pencil");

    // Crayon: Sobel (the larger of |gx| and |gy| per channel, a black frame), then the negative.
    // Beside the spot one gradient takes it twice, (160, 60, 20); across a corner both take it
    // once, (80, 30, 10); on the spot both are 0.
    CCrayonDrawing crayon;
    CCrayonDrawingParams cp;
    ExpectPixels(crayon.Run(img, cp), [&](int x, int y) -> Bgr {
        if (at(x, y, 0, 0) || !near(x, y)) return {255, 255, 255};
        if (std::abs(x - 4) + std::abs(y - 4) == 1) return {255 - 160, 255 - 60, 255 - 20};
        return {255 - 80, 255 - 30, 255 - 10};
    }, "crayon");

    // Crosshatch: the 5 x 5 kernel below, sum 5, so divided by 5; the 2-pixel frame is 5 x
    // pixel / 5. Inside, a pixel is (5 x 20 + w x (80, 30, -10)) / 5 with w the weight that
    // falls on the spot: 1 gives (36, 26, 18), 0 gives 20, -1 gives (4, 14, 22).
    static const int kWeights[5][5] = {{1, 0, -1, 0, 1},
                                       {0, 0, 1, 0, 0},
                                       {-1, 1, 1, 1, -1},
                                       {0, 0, 1, 0, 0},
                                       {1, 0, -1, 0, 1}};
    CCrosshatch hatch;
    CCrosshatchParams hp;
    ExpectPixels(hatch.Run(img, hp), [&](int x, int y) -> Bgr {
        if (x < 2 || x > 6 || y < 2 || y > 6) return {20, 20, 20};
        const int w = kWeights[6 - y][6 - x];
        return w == 1 ? Bgr{36, 26, 18} : w == 0 ? Bgr{20, 20, 20} : Bgr{4, 14, 22};
    }, "crosshatch");
    EXPECT_EQ(hatch.GetBandOverlap(10, hp), 3);
}

TEST(Presets, CatalogueAndTextForm) {
    for (unsigned i = 0; i < 33; ++i) {
        ConvolutionPreset p;
        ASSERT_EQ(GetConvolutionPreset(&p, i), 1);
        EXPECT_EQ(p.index, int(i));
        for (int k = p.size * p.size; k < 49; ++k)
            EXPECT_EQ(p.kernel[k], 0);
    }
    ConvolutionPreset untouched;
    untouched.size = 42;
    EXPECT_EQ(GetConvolutionPreset(&untouched, 33), 0);
    EXPECT_EQ(untouched.size, 42);

    ConvolutionPreset sobel;
    GetConvolutionPreset(&sobel, 8);
    char16_t text[1024];
    ASSERT_EQ(FormatConvolutionPreset(text, sobel), 1);
    EXPECT_EQ(std::u16string(text), u"Sobel North 3x3,3,-1,-2,-1,0,0,0,1,2,1,1,0");
    ConvolutionPreset back;
    ParseConvolutionPreset(text, &back);
    EXPECT_EQ(std::u16string(back.name), u"Sobel North 3x3");
    EXPECT_EQ(std::memcmp(back.kernel, sobel.kernel, 9 * 4), 0);
    EXPECT_EQ(back.divisor, 1);

    ConvolutionPreset tint;
    GetConvolutionPreset(&tint, 31);
    FormatConvolutionPreset(text, tint);
    ParseConvolutionPreset(text, &back);
    EXPECT_EQ(back.size, 3);
    EXPECT_EQ(back.divisor, 30);
    ConvolutionPreset emboss;
    GetConvolutionPreset(&emboss, 30);
    FormatConvolutionPreset(text, emboss);
    EXPECT_EQ(std::u16string(text).substr(std::u16string(text).size() - 4), u",128");

    // A size beyond the record's 49 weights is cut, never written past the kernel.
    ConvolutionPreset huge;
    ParseConvolutionPreset(u"x,1000,1,2,3", &huge);
    EXPECT_EQ(huge.size, 7);
    ParseConvolutionPreset(u"short,3,1", &huge);  // missing numbers read 0
    EXPECT_EQ(huge.kernel[1], 0);
    EXPECT_EQ(huge.offset, 0);
}

TEST(FilterParams, EqualityCloneAndDestination) {
    CDIBPtr img = Make(2, 2, 24);
    CSobelParams a;
    a.destination = img;
    const int32_t before = img.UseCount();
    {
        std::unique_ptr<CFilterParams> clone = a.Clone();
        EXPECT_EQ(img.UseCount(), before + 1);
        EXPECT_EQ(clone->IsEqual(a), 1);
        EXPECT_NE(dynamic_cast<CSobelParams*>(clone.get()), nullptr);
    }
    EXPECT_EQ(img.UseCount(), before);
    CNegativeParams other;
    other.destination = img;
    EXPECT_EQ(other.IsEqual(a), 0);  // same base fields, other class
    CHSLParams h;
    h.hue = 5;
    auto hc = h.Clone();
    EXPECT_EQ(static_cast<CHSLParams*>(hc.get())->hue, 5);
    CConvolveParams c;
    EXPECT_EQ(c.kernelSize, 3);
    EXPECT_EQ(c.divisor, 1);
    CUnsharpMaskParams u;
    EXPECT_EQ(u.amount, 200);
    CChannelMixerParams m;
    EXPECT_EQ(m.green, 59);
}

// A producer that counts its runs, registered under the names the caches ask for.
int g_runs = 0;
class CountingFilter : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        ++g_runs;
        if (params.progressFunc && !params.progressFunc(params.progressData, 0, 1))
            return {};
        return GetDIBManager()->CopyDIB(source);
    }
};

// A filter that calls its caches from inside its own run, as compound effects do.
class CacheUser : public CImageFilter {
public:
    std::function<void(CacheUser&)> body;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams&) override {
        SourceScope scope(*this, source);
        body(*this);
        return source;
    }
};

TEST(FilterCaches, KeyedSlots) {
    RegisterFilterFactory(10, "CGaussianBlur", [] { return std::unique_ptr<CImageFilter>(new CountingFilter); });
    RegisterFilterFactory(6, "CRipple", [] { return std::unique_ptr<CImageFilter>(new CountingFilter); });
    CDIBPtr img = Filled(8, 8, 1, 2, 3);
    CacheUser user;
    user.SetKeepState(1);
    CFilterParams none;
    auto stop = [](void*, int, int) { return 0; };
    auto go = [](void*, int, int) { return 1; };

    g_runs = 0;
    user.body = [&](CacheUser& f) {
        CDIBPtr a = f.GetGaussianBlur(3, nullptr, nullptr);
        CDIBPtr b = f.GetGaussianBlur(3, nullptr, nullptr);
        EXPECT_EQ(a.GetIdentity(), b.GetIdentity());
        EXPECT_TRUE(f.HasGaussianBlur(3));
        f.GetGaussianBlur(4, nullptr, nullptr);
        EXPECT_FALSE(f.HasGaussianBlur(3));
    };
    user.Run(img, none);
    EXPECT_EQ(g_runs, 2);

    g_runs = 0;
    user.body = [&](CacheUser& f) {
        CRippleParams r;
        r.progressFunc = go;
        CDIBPtr a = f.GetRipple(r);
        r.progressFunc = nullptr;  // differs only in the callback: reused
        EXPECT_EQ(f.GetRipple(r).GetIdentity(), a.GetIdentity());
        r.strength = 99;
        EXPECT_NE(f.GetRipple(r).GetIdentity(), a.GetIdentity());
    };
    user.Run(img, none);
    EXPECT_EQ(g_runs, 2);

    g_runs = 0;
    user.body = [&](CacheUser& f) {
        f.SetKeepState(0);
        EXPECT_TRUE(f.GetGaussianBlur(5, stop, nullptr).IsNull());  // a cancelled run leaves it empty
        EXPECT_FALSE(f.GetGaussianBlur(5, nullptr, nullptr).IsNull());
        CDIBPtr s1 = f.GetSobel(nullptr, nullptr);
        EXPECT_EQ(f.GetSobel(stop, nullptr).GetIdentity(), s1.GetIdentity());  // held whatever the callback
        ConvolutionPreset blur;
        GetConvolutionPreset(&blur, 0);
        CDIBPtr conv = f.GetConvolution(blur, nullptr, nullptr);
        ASSERT_FALSE(conv.IsNull());
        EXPECT_EQ(conv->GetPixelFormat(), 72);
        EXPECT_NE(f.GetHslTable(nullptr, nullptr), nullptr);
        EXPECT_FALSE(f.GetHSLAdjustment(10, 0, 0, nullptr, nullptr).IsNull());
        // A flat image has no edges: Sobel is black, the crayon drawing (its negative) white.
        ASSERT_FALSE(s1.IsNull());
        CDIBPtr crayon = f.GetCrayonDrawing(nullptr, nullptr);
        ASSERT_FALSE(crayon.IsNull());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x) {
                EXPECT_EQ(s1->GetScanLine(y)[x], 0) << x << ", " << y;
                EXPECT_EQ(crayon->GetScanLine(y)[x], 255) << x << ", " << y;
            }
        EXPECT_TRUE(f.GetClouds(CCloudParams{}).IsNull());  // no effect library registered clouds
    };
    user.Run(img, none);
    EXPECT_EQ(g_runs, 2);
}

}  // namespace
}  // namespace
}  // namespace FiltersTest_cpp

#include "ImageLib/EffectParams.h"

namespace FiltersTest_cpp {
namespace {
namespace {

TEST(FilterParams, EffectRecordDefaults) {
    CFurryEdgesParams furry;
    EXPECT_EQ(furry.value1, 200);
    EXPECT_EQ(furry.value4.index, 8);
    EXPECT_EQ(furry.value8, RGB(255, 255, 255));
    CWindParams wind;
    EXPECT_EQ(wind.value9.index, 3);
    CFreeAngleCropParams crop;
    EXPECT_EQ(crop.value11, 1.0);
    CBorderParams border;
    EXPECT_EQ(border.colourizeBevel, 1);
    EXPECT_TRUE(border.textureImage.IsNull() && border.maskImage.IsNull());
    border.texturePath = L"frame";
    border.maskImage = GetDIBManager()->CreateGrayDIB(2, 2);
    auto clone = border.Clone();
    auto* copy = static_cast<CBorderParams*>(clone.get());
    copy->texturePath = L"other";
    EXPECT_EQ(border.texturePath, L"frame");
    EXPECT_TRUE(copy->maskImage.IsSameBlock(border.maskImage));  // the image is shared
}

}  // namespace
}  // namespace
}  // namespace FiltersTest_cpp

#include "ImageLib/DevelopParams.h"

namespace FiltersTest_cpp {
namespace {
namespace {

TEST(DevelopParams, IsSameRules) {
    auto fresh = std::make_unique<CDevelopParams>();
    CDevelopParams other;
    EXPECT_TRUE(fresh->IsSame(other));
    auto clone = fresh->Clone();
    EXPECT_TRUE(fresh->IsSame(*static_cast<CDevelopParams*>(clone.get())));
    other.lightingMode = 2;
    EXPECT_TRUE(fresh->IsSame(other));  // the mode is not compared
    other.wbRelTemperature = 300;
    EXPECT_TRUE(fresh->IsSame(other));  // as shot: temperatures not compared
    other.wbAsShot = 0;
    fresh->wbAsShot = 0;
    EXPECT_FALSE(fresh->IsSame(other));
    CDevelopParams hsl;
    hsl.hslSaturationNodesX[2] = 0.7;  // beyond the node count of 2
    EXPECT_TRUE(CDevelopParams().IsSame(hsl));
    hsl.profileName = L"a.icc";
    EXPECT_TRUE(CDevelopParams().IsSame(hsl));
    hsl.useColorProfile = 1;
    EXPECT_FALSE(CDevelopParams().IsSame(hsl));
}

}  // namespace
}  // namespace
}  // namespace FiltersTest_cpp

#include <set>

namespace FiltersTest_cpp {
namespace {
namespace {

TEST(AngledScanLines, EveryPixelOnExactlyOneLine) {
    for (int angle : {0, 17, 45, 60, 90, 135, 170, 200, 250, 300, 359, -30}) {
        SCOPED_TRACE(angle);
        AngledScanLines lines;
        ASSERT_EQ(lines.Build(11, 7, angle, nullptr, nullptr), 1);
        std::vector<int> hits(77, 0);
        for (int i = 0; i < lines.LineCount(); ++i) {
            const AngledScanLine* line = lines.GetLine(i);
            for (const auto& p : line->points)
                if (p.column >= 0 && p.column < 11 && p.row >= 0 && p.row < 7)
                    ++hits[size_t(p.row * 11 + p.column)];
        }
        for (int h : hits)
            EXPECT_EQ(h, 1);
        EXPECT_EQ(lines.GetLine(lines.LineCount()), nullptr);
    }
}

TEST(AngledScanLines, CacheSlotKeyedByAngle) {
    CDIBPtr img = Make(6, 4, 24);
    img->GetScanLine(2)[3 * 1 + 2] = 77;
    CacheUser user;
    user.body = [&](CacheUser& f) {
        const AngledScanLines* a = f.GetLineTable(0, nullptr, nullptr);
        ASSERT_NE(a, nullptr);
        bool found = false;
        for (int i = 0; i < a->LineCount(); ++i)
            for (const auto& p : a->GetLine(i)->points)
                found = found || (p.row == 2 && p.column == 1 && p.red == 77);
        EXPECT_TRUE(found);
        EXPECT_EQ(f.GetLineTable(0, nullptr, nullptr), a);
        EXPECT_EQ(f.GetLineTable(30, nullptr, nullptr)->Angle(), 30);
        auto stop = [](void*, int, int) { return 0; };
        EXPECT_EQ(f.GetLineTable(45, stop, nullptr), nullptr);
    };
    CFilterParams none;
    user.Run(img, none);
}

}  // namespace

namespace {

// A filter object reused on a larger image must not read its old, smaller HSL table.
TEST(HSLFilter, ReusedObjectRecomputesForAnotherSize) {
    CHSL hsl;
    CHSLParams p;
    p.allowThreads = 0;
    ASSERT_FALSE(hsl.Run(Filled(2, 2, 10, 20, 30), p).IsNull());
    CDIBPtr big = hsl.Run(Filled(40, 30, 10, 20, 30), p);
    ASSERT_FALSE(big.IsNull());
    EXPECT_EQ(big->GetScanLine(29)[3 * 39], 10);
}

}  // namespace

namespace {

// Damaged preset texts (from settings files) read without touching memory past the record.
TEST(Presets, DamagedTextsParseSafely) {
    std::mt19937 rng(11);
    const char16_t alphabet[] = u"0123456789,,,,---+ x9";
    for (int i = 0; i < 2000; ++i) {
        std::u16string text;
        const int length = int(rng() % 400);
        for (int k = 0; k < length; ++k)
            text += alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)];
        ConvolutionPreset p;
        EXPECT_EQ(ParseConvolutionPreset(text.c_str(), &p), 1);
        EXPECT_GE(p.size, 0);
        EXPECT_LE(p.size, 7);
        char16_t out[1024];
        EXPECT_EQ(FormatConvolutionPreset(out, p), 1);
    }
    ConvolutionPreset p;
    ParseConvolutionPreset(u"n,3,99999999999999,-99999999999999,1", &p);
    EXPECT_EQ(p.kernel[0], INT32_MAX);
    EXPECT_EQ(p.kernel[1], -INT32_MAX);
}

}  // namespace
}  // namespace
}  // namespace FiltersTest_cpp
