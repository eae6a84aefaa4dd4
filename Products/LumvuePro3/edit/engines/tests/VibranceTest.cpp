// The vibrance and hue-range engine on rows of a few pixels whose results were worked out from
// the vibrance, table and lightness formulas, its edges (no change, clamped amount, hue shifts
// past the circle's ends, lightness near black and white, unset tables), its cancels (also many
// on several threads, which the ThreadSanitizer build checks), and a gradient at both depths
// beside a reference that Python with numpy computes in the test from the same formulas.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "EditEngines/RegisterEditEngines.h"
#include "EditEngines/Vibrance.h"
#include "EngineTestImages.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace VibranceTest_cpp {
namespace {
namespace {

using enginetest::At;
using enginetest::Rgb;
using Table = std::array<int32_t, 256>;

// A one-row picture whose 64-bit pixels carry a fourth word, which the engine keeps.
CDIBPtr Row(const std::vector<Rgb>& pixels, int bits, int scale = 1) {
    CDIBPtr image = enginetest::Row(pixels, bits, scale);
    if (bits == 64)
        for (int x = 0; x < image->GetWidth(); ++x) testimg::P64(image, x, 0)[3] = 0x1234;
    return image;
}

Table Filled(int32_t value) {
    Table t;
    t.fill(value);
    return t;
}

// How a test runs the engine; the setters chain. Tables left unset stay null in the record.
struct RunOptions {
    int amount = 0;
    const Table* saturation = nullptr;
    const Table* hueShift = nullptr;
    const Table* lightness = nullptr;
    PixelProgressFunc progress = nullptr;
    void* context = nullptr;

    RunOptions& Amount(int a) { return amount = a, *this; }
    RunOptions& Saturation(const Table& t) { return saturation = &t, *this; }
    RunOptions& HueShift(const Table& t) { return hueShift = &t, *this; }
    RunOptions& Lightness(const Table& t) { return lightness = &t, *this; }
    RunOptions& Progress(PixelProgressFunc f, void* data) { return progress = f, context = data, *this; }

    CVibranceParams Params() const {
        CVibranceParams p;
        p.amount = amount;
        p.saturationByHue = saturation ? saturation->data() : nullptr;
        p.hueShiftByHue = hueShift ? hueShift->data() : nullptr;
        p.lightnessByHue = lightness ? lightness->data() : nullptr;
        p.progressFunc = progress;
        p.progressData = context;
        return p;
    }
};

CDIBPtr Vibrance(const CDIBPtr& source, const RunOptions& run = RunOptions()) {
    CVibrance engine;
    return engine.Run(source, run.Params());
}

// Coloured pixels of several hues and saturations, and greys from black to white.
const std::vector<Rgb> kColoured = {{200, 40, 40}, {255, 153, 0}, {10, 200, 90}, {30, 60, 250}, {140, 120, 100}};
const std::vector<Rgb> kGreys = {{0, 0, 0}, {77, 77, 77}, {255, 255, 255}};

}  // namespace

// With nothing to do every coloured pixel is the source's, whatever tables are unset or zero, and
// greys come back exactly from their triple (they are rebuilt, not copied). A lightness table
// leaves pixels without saturation alone.
TEST(VibranceTest, NoChangeGivesTheSourceBack) {
    const Table zero = Filled(0), lighter = Filled(40);
    std::vector<Rgb> pixels = kColoured;
    pixels.insert(pixels.end(), kGreys.begin(), kGreys.end());
    struct Case {
        const char* what;
        RunOptions run;
    } cases[] = {
        {"unset tables", RunOptions()},
        {"zero tables", RunOptions().Saturation(zero).HueShift(zero).Lightness(zero)},
        {"a lightness table on greys only", RunOptions().Lightness(lighter)},
    };
    for (int bits : {24, 64}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(bits) + " bits");
            const bool greysOnly = c.run.lightness != nullptr;
            const CDIBPtr source = greysOnly ? Row(kGreys, bits, 257) : Row(pixels, bits, 257);
            const CDIBPtr result = Vibrance(source, c.run);
            ASSERT_FALSE(result.IsNull());
            EXPECT_EQ(result->GetBitCount(), bits);
            EXPECT_TRUE(testimg::SameBytes(result, source));
        }
    }
    // Every grey level of either depth survives its trip through HSL.
    std::vector<Rgb> levels;
    for (int v = 0; v < 256; ++v) levels.push_back({v, v, v});
    for (int bits : {24, 64}) {
        const CDIBPtr source = Row(levels, bits, 257);
        EXPECT_TRUE(testimg::SameBytes(Vibrance(source), source)) << bits;
    }
}

// The amount is clamped to -100..100 before use.
TEST(VibranceTest, AmountBeyondHundredActsAsHundred) {
    for (int bits : {24, 64}) {
        const CDIBPtr source = Row(kColoured, bits, 257);
        for (int sign : {1, -1}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, sign " + std::to_string(sign));
            const CDIBPtr full = Vibrance(source, RunOptions().Amount(100 * sign));
            const CDIBPtr over = Vibrance(source, RunOptions().Amount(150 * sign));
            ASSERT_FALSE(full.IsNull());
            EXPECT_TRUE(testimg::SameBytes(full, over));
            EXPECT_FALSE(testimg::SameBytes(full, source));
        }
    }
}

// Vibrance raises the saturation of a weakly saturated pixel more than that of a strongly
// saturated one, and spares a skin hue; negative vibrance takes saturation away.
TEST(VibranceTest, VibranceFavoursWeakColoursAndSparesSkin) {
    struct Case {
        int amount;
        Rgb in, out;
        const char* why;
    } cases[] = {
        {100, {100, 110, 140}, {67, 93, 173}, "weak blue: S 1/6 to 1/6 x (1 + 2 x 5/6) = 0.444"},
        {100, {0, 0, 255}, {0, 0, 255}, "full blue stays (S 1, 1 - S = 0)"},
        {100, {140, 110, 100}, {147, 107, 93}, "weak skin hue (step 10, weight 0.210): S 1/6 to 0.225 only"},
        {-100, {100, 110, 140}, {116, 118, 124}, "weak blue: S 1/6 - 1/6 x 2 / 2.5 = 0.033"},
        {-50, {30, 60, 250}, {74, 92, 206}, "strong blue loses in proportion: S 0.957 x (1 - 0.4) = 0.574"},
    };
    for (const Case& c : cases) {
        const CDIBPtr result = Vibrance(Row({c.in}, 24), RunOptions().Amount(c.amount));
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(At(result, 0), c.out) << c.why;
    }
}

// The hue shift is E / 256 of a turn taken from the hue: one wrap past either end, then clamped.
TEST(VibranceTest, HueShiftsWrapOnceThenClamp) {
    struct Case {
        Rgb in;
        int32_t shift;
        Rgb out;
        const char* why;
    } cases[] = {
        {{255, 153, 0}, 128, {0, 102, 255}, "hue 0.1 - 0.5 wraps to 0.6"},
        {{255, 153, 0}, 256, {255, 153, 0}, "a whole turn: back where it was"},
        {{255, 153, 0}, 512, {255, 0, 0}, "0.1 - 2 wraps once to -0.9, clamped to 0 (red)"},
        {{255, 153, 0}, -51, {52, 255, 0}, "0.1 + 0.199"},
        {{0, 255, 255}, -192, {128, 255, 0}, "0.5 + 0.75 wraps to 0.25"},
        {{0, 255, 255}, -600, {255, 0, 0}, "0.5 + 2.34 wraps once to 1.84, clamped to 1 (red)"},
    };
    for (const Case& c : cases) {
        const Table shift = Filled(c.shift);
        const CDIBPtr result = Vibrance(Row({c.in}, 24), RunOptions().HueShift(shift));
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(At(result, 0), c.out) << c.why;
    }
}

// d = trunc(f x 2G x S) added to each channel, with f = 1 - 0.2 x 4.8^(-2.6 (Lm - 0.4)): full at
// mid lightness, nearly nothing next to black and white; G counts 8-bit steps, so 16-bit channels
// move 256 times as far.
TEST(VibranceTest, LightnessStepFallsOffNearBlackAndWhite) {
    struct Case {
        Rgb in, out8;
        Rgb out16;  // the same pixel scaled by 257, its channels after the step
        const char* why;
    } cases[] = {
        {{255, 0, 0}, {255, 86, 86}, {65535, 22194, 22194}, "L 0.5: f 0.8670, d 86 (22194 at 16 bits)"},
        {{128, 0, 0}, {191, 63, 63}, {49094, 16198, 16198}, "L 0.251: f 0.6327, d 63 (16198)"},
        {{2, 0, 0}, {2, 0, 0}, {362, 0, 0}, "L 0.004: f -0.0059, d 0 (-152 at 16 bits, the others clamped)"},
        {{255, 253, 253}, {255, 253, 253}, {65383, 64869, 64869}, "L 0.996: f -0.0059, d 0 (-152)"},
    };
    const Table lighter = Filled(50);
    for (int bits : {24, 64}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(bits) + " bits: " + c.why);
            const CDIBPtr result = Vibrance(Row({c.in}, bits, 257), RunOptions().Lightness(lighter));
            ASSERT_FALSE(result.IsNull());
            EXPECT_EQ(At(result, 0), bits == 64 ? c.out16 : c.out8);
        }
    }
}

// Only the hue step of a pixel chooses its table entries: a change in one range leaves another
// range as it was. The saturation entry is in 1/64 of the pixel's saturation.
TEST(VibranceTest, TablesActOnTheirHueStepOnly) {
    Table saturation = Filled(0);
    const int blueStep = int(float(2.0f / 3.0f) * 255);  // pure blue, hue 2/3
    saturation[size_t(blueStep)] = -64;                    // all of it taken away
    const CDIBPtr source = Row({{30, 60, 250}, {0, 0, 255}, {255, 153, 0}}, 24);
    const CDIBPtr result = Vibrance(source, RunOptions().Saturation(saturation));
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(At(result, 1), (Rgb{128, 128, 128})) << "S 1 - 64/64 x 1 = 0";
    EXPECT_EQ(At(result, 0), At(source, 0)) << "hue 0.644 is another step";
    EXPECT_EQ(At(result, 2), At(source, 2));
}

// Changing only the record reuses the source's HSL triples: the conversion reports once per row
// the first time only, and the pixel loop once per row every time.
TEST(VibranceTest, ParameterChangesSkipTheConversion) {
    const CDIBPtr source = testimg::Noise(8, 5, 24, 9);
    int calls = 0;
    auto count = [](void* data, int, int) -> int { return ++*static_cast<int*>(data), 1; };
    CVibrance engine;
    for (int amount : {10, 20, -30}) {
        calls = 0;
        ASSERT_FALSE(engine.Run(source, RunOptions().Amount(amount).Progress(count, &calls).Params()).IsNull());
        EXPECT_EQ(calls, amount == 10 ? 10 : 5) << amount;
    }
}

// Failures and cancels give an empty result.
TEST(VibranceTest, CancelsAndRefusalsGiveNothing) {
    struct Stop {
        int atRow;
    };
    auto answer = [](void* data, int done, int) -> int { return done >= static_cast<Stop*>(data)->atRow ? 0 : 1; };
    const CDIBPtr source = testimg::Noise(9, 7, 24, 3);
    for (int atRow : {1, 4, 7}) {
        Stop stop{atRow};
        EXPECT_TRUE(Vibrance(source, RunOptions().Amount(40).Progress(answer, &stop)).IsNull()) << atRow;
    }
    CVibrance engine;
    CFilterParams other;
    EXPECT_TRUE(engine.RunBasic(source, other).IsNull()) << "another record";
    EXPECT_TRUE(engine.RunBasic(testimg::Blank(4, 4, 8), CVibranceParams()).IsNull()) << "8 bits";
    EXPECT_TRUE(engine.RunBasic(CDIBPtr(), CVibranceParams()).IsNull());
    EXPECT_FALSE(engine.AdjustHueRanges(source, testimg::Blank(9, 6, 24), CVibranceParams())) << "result of another size";
}

// Many cancels at varying rows while several threads share the rows, and a completed threaded run
// equal to one on a single thread.
TEST(VibranceTest, CancelsAcrossThreads) {
    const CDIBPtr source = testimg::Noise(96, 2048, 24, 21);
    struct Stop {
        std::atomic<int> calls{0};
        int atCall = 0;
    };
    auto answer = [](void* data, int, int) -> int {
        auto* stop = static_cast<Stop*>(data);
        return stop->calls.fetch_add(1) + 1 >= stop->atCall ? 0 : 1;
    };
    const Table lighter = Filled(12), shift = Filled(9);
    CVibrance engine;
    for (int i = 0; i < 30; ++i) {
        Stop stop;
        stop.atCall = 2 + (i * 7) % 20;
        EXPECT_TRUE(engine.Run(source, RunOptions().Amount(60).Lightness(lighter).Progress(answer, &stop).Params()).IsNull())
            << i;
    }
    const RunOptions run = RunOptions().Amount(-45).Lightness(lighter).HueShift(shift);
    const CDIBPtr threaded = Vibrance(source, run);
    const CDIBPtr single = enginetest::OnOneThread([&] { return Vibrance(source, run); });
    ASSERT_FALSE(threaded.IsNull());
    EXPECT_TRUE(testimg::SameBytes(threaded, single));
}

TEST(VibranceTest, RegisteredByName) {
    RegisterEditEngines();
    const std::unique_ptr<CImageFilter> engine = CreateFilterByName("CVibrance");
    ASSERT_NE(dynamic_cast<CVibrance*>(engine.get()), nullptr);
    EXPECT_EQ(engine->GetTypeId(), 0);
    EXPECT_EQ(engine->GetDisplayName(), L"Unknown");
    EXPECT_EQ(engine->SupportedFormats(), (std::vector<int>{40, 48}));
    const CVibranceParams defaults;
    EXPECT_EQ(defaults.skinRange, 50);
    EXPECT_EQ(defaults.lipRange, 50);
    EXPECT_EQ(defaults.skinStrength, 85);
    EXPECT_EQ(defaults.lipStrength, 85);
}

// A 256 x 3 gradient (and its 16-bit twin) beside Python working the formulas on the same pixels:
// its own HSL conversion in single precision, the weight bells, the vibrance, tables and
// lightness step in double precision, then the truncations and its own HSL to RGB.
TEST(VibranceTest, GradientMatchesAPythonReference) {
    constexpr int kWidth = 256, kHeight = 3;
    std::vector<Rgb> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int r = y == 0 ? x : y == 1 ? 40 + x * 3 / 4 : 250 - x * 5 / 6;
            const int g = y == 0 ? 30 + x / 2 : y == 1 ? 255 - x : 60 + (x * 7) % 150;
            const int b = y == 0 ? 255 - x * 2 / 3 : y == 1 ? x / 3 + 90 : x;
            pixels.push_back({r, g, b});
        }
    Table saturation, shift, lightness;
    for (int k = 0; k < 256; ++k) {
        saturation[size_t(k)] = (k * 37) % 129 - 64;
        shift[size_t(k)] = (k * 53) % 61 - 30;
        lightness[size_t(k)] = (k * 29) % 41 - 20;
    }
    auto join = [](const auto& values) {
        std::string s;
        for (const auto& v : values) s += std::to_string(v) + " ";
        return s;
    };
    std::string channels;
    for (const Rgb& p : pixels) channels += join(p);
    ScratchFolder scratch;
    const auto input = scratch.Write("input.txt", join(saturation) + "\n" + join(shift) + "\n" + join(lightness) +
                                                      "\n" + channels + "\n");
    const auto script = scratch.Write("reference.py", R"(import sys
import numpy as np
f32 = np.float32
bits, amount, src = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
lines = open(src).read().split("\n")
F, E, G = (list(map(int, lines[i].split())) for i in range(3))
px = np.array(list(map(int, lines[3].split()))).reshape(-1, 3)
top, range2 = (65535, f32(131070)) if bits == 64 else (255, f32(510))
if bits == 64: px = px * 257
def bells(div):
    i = np.arange(256, dtype=np.float64)
    g = lambda c, h, w: h * np.exp(-(i - c) ** 2 / (2 * (20 * w / 100) ** 2))
    return (1 - np.maximum.reduce([g(0.054 * 256, 0.85 / div, 50), g(0.001 * 256, 0.85 / div, 50), g(0.999 * 256, 0.85 / div, 50)])).astype(f32)
t = 2.0 * float(f32(amount) / f32(100))
W = bells(1) if t >= 0 else bells(3)
def to_hsl(r, g, b):
    mx, mn = max(r, g, b), min(r, g, b)
    total = f32(mx + mn); l = f32(total / range2)
    if mx == mn: return f32(-1), f32(0), l
    d = f32(mx - mn)
    s = d / total if l <= f32(0.5) else d / (range2 - total)
    h = f32(6) if (r == mx and g == b) else f32(g - b) / d if r == mx else f32(2) + f32(b - r) / d if g == mx else f32(4) + f32(r - g) / d
    h = f32(h / f32(6))
    if h < 0: h = f32(h + f32(1))
    return h, f32(s), l
def from_hsl(h, s, l):
    l, s = float(l), float(s)
    m2 = l * (1 + s) if l <= 0.5 else l + s - l * s
    m1 = 2 * l - m2
    o = lambda v: int(v * top + 0.5)
    if s == 0 or h == -1: return [o(l)] * 3
    h6 = float(h) * 6; i = int(h6); f = h6 - i
    up, down = m1 + f * (m2 - m1), m2 - f * (m2 - m1)
    return [o(v) for v in {1: (down, m2, m1), 2: (m1, m2, up), 3: (m1, down, m2), 4: (up, m1, m2), 5: (m2, m1, down)}.get(i, (m2, up, m1))]
out = []
for r, g, b in px:
    h, s, l = to_hsl(int(r), int(g), int(b))
    if h <= -1:
        out += from_hsl(h, s, l); continue
    k = int(h * f32(255))
    if F[k] == 0 and E[k] == 0 and amount == 0:
        rgb = [int(r), int(g), int(b)]
    else:
        S = float(s); s2 = S + (F[k] * 0.015625) * S
        if amount:
            I = float(W[k]) * t
            s2 = s2 * (1 + (1 - S) * I) if t > 0 else S * (I / 2.5) + s2
        s2 = min(max(s2, 0.0), 1.0)
        h2 = float(h) - (E[k] * 0.5) * 0.0078125
        h2 = h2 + 1 if h2 < 0 else h2 - 1 if h2 > 1 else h2
        rgb = from_hsl(f32(min(max(h2, 0.0), 1.0)), f32(s2), l)
    lg = G[k] * (256 if bits == 64 else 1) * 2
    lm = float(l) if l <= f32(0.5) else 1 - float(l)
    d = int(np.trunc((1 - 0.2 * 4.8 ** (-2.6 * (lm - 0.4))) * lg * float(s)))
    out += [min(max(c + d, 0), top) for c in rgb]
print(" ".join(map(str, out)))
)");
    for (int bits : {24, 64}) {
        for (int amount : {-100, -37, 0, 55, 100}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, amount " + std::to_string(amount));
            const std::string reference = ToolOutput("/usr/bin/python3 " + script.string() + " " + std::to_string(bits) +
                                                     " " + std::to_string(amount) + " " + input.string());
            ASSERT_FALSE(reference.empty()) << "python3-numpy is needed (scripts/bootstrap)";
            const CDIBPtr source = enginetest::Picture(pixels, kWidth, bits, bits == 64 ? 257 : 1);
            const CDIBPtr result =
                Vibrance(source, RunOptions().Amount(amount).Saturation(saturation).HueShift(shift).Lightness(lightness));
            ASSERT_FALSE(result.IsNull());
            std::string ours;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) ours += join(At(result, x, y));
            ours.pop_back();
            EXPECT_EQ(ours, reference);
        }
    }
}

}  // namespace
}  // namespace VibranceTest_cpp
