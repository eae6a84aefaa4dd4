// The automatic colour engine on pictures of a few pixels whose results were worked out by hand
// from the stretch and luminance formulas, its stretch tables, its failures and cancels (also
// many cancels on several threads, which the ThreadSanitizer build checks), and a gradient
// beside a reference that numpy computes in the test from the same formulas.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EditEngines/AutoColor.h"
#include "EditEngines/RegisterEditEngines.h"
#include "EngineTestImages.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/OperationNames.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace AutoColorTest_cpp {
namespace {
namespace {

using enginetest::At;
using enginetest::Rgb;
using enginetest::Row;

// How a test runs the engine; the setters chain.
struct RunOptions {
    double low = 0, high = 0;
    int showClipping = 0;
    PixelProgressFunc progress = nullptr;
    void* context = nullptr;
    CDIBPtr target;
    const ImageHistogram* histogram = nullptr;  // the source's own when null

    RunOptions& Clip(double l, double h) { return low = l, high = h, *this; }
    RunOptions& Marks(int on) { return showClipping = on, *this; }
    RunOptions& Progress(PixelProgressFunc f, void* data) { return progress = f, context = data, *this; }
    RunOptions& Into(const CDIBPtr& image) { return target = image, *this; }
    RunOptions& Counts(const ImageHistogram* h) { return histogram = h, *this; }
};

CDIBPtr AutoColor(const CDIBPtr& source, const RunOptions& run = RunOptions()) {
    ImageHistogram own;
    if (!run.histogram) own.Compute(source);
    CAutoColorParams params;
    params.clipLowPercent = run.low;
    params.clipHighPercent = run.high;
    params.histogram = run.histogram ? run.histogram : &own;
    params.showClipping = run.showClipping;
    params.progressFunc = run.progress;
    params.progressData = run.context;
    params.destination = run.target;
    CAutoColor engine;
    return engine.Run(source, params);
}

uint64_t Checksum(const CDIBPtr& image) {
    uint64_t sum = 1469598103934665603ull;
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) sum = (sum ^ image->GetBits()[i]) * 1099511628211ull;
    return sum;
}

}  // namespace

// Entry v = trunc((v - black) x max / (white - black) + 0.5), limited to 0..max.
TEST(AutoColorTest, StretchTables) {
    struct Case {
        int black, white, maximum;
        std::vector<std::pair<int, int>> entries;  // v, table[v]
    } cases[] = {
        {10, 20, 255, {{0, 0}, {9, 0}, {10, 0}, {11, 26}, {15, 128}, {19, 230}, {20, 255}, {21, 255}, {255, 255}}},
        {0, 255, 255, {{0, 0}, {1, 1}, {128, 128}, {255, 255}}},
        {100, 185, 255, {{99, 0}, {100, 0}, {110, 30}, {185, 255}, {186, 255}}},
        // 16-bit channels: in-between values that a 256-entry table could not give.
        {1000, 3000, 65535, {{0, 0}, {1001, 33}, {2000, 32768}, {2999, 65502}, {3000, 65535}, {65535, 65535}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.black) + ".." + std::to_string(c.white));
        const std::vector<uint16_t> table = AutoColorStretchTable(c.black, c.white, c.maximum);
        ASSERT_EQ(table.size(), size_t(c.maximum) + 1);
        for (const auto& [v, expected] : c.entries) EXPECT_EQ(table[size_t(v)], expected) << "v = " << v;
    }
    EXPECT_TRUE(AutoColorStretchTable(20, 20, 255).empty());
    EXPECT_TRUE(AutoColorStretchTable(21, 20, 255).empty());
}

// With nothing clipped the points lie just inside the lowest and highest occupied levels, so those
// levels stretch to 0 and the maximum, at either depth.
TEST(AutoColorTest, WithoutClippingTheOccupiedEndsMapToTheChannelEnds) {
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        const int maximum = bits == 64 ? 65535 : 255;
        const Rgb low = bits == 64 ? Rgb{700, 1200, 30} : Rgb{40, 3, 90};
        const Rgb high = bits == 64 ? Rgb{60000, 41000, 64000} : Rgb{210, 250, 160};
        const CDIBPtr source = Row({low, high, {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, low[2] + 1}}, bits);
        ImageHistogram histogram;
        ASSERT_TRUE(histogram.Compute(source));
        int black[3], white[3];
        ASSERT_EQ(ClipLevels(testimg::H(source), source->GetBits(), &black[0], &white[0], &black[1], &white[1],
                             &black[2], &white[2], &histogram, 0.0, 0.0, nullptr, nullptr),
                  1);
        for (int c = 0; c < 3; ++c) {
            const std::vector<uint16_t> table = AutoColorStretchTable(black[c], white[c], maximum);
            ASSERT_EQ(table.size(), size_t(maximum) + 1);
            EXPECT_EQ(table[size_t(low[size_t(c)])], 0) << "channel " << c;
            EXPECT_EQ(table[size_t(high[size_t(c)])], maximum) << "channel " << c;
        }
    }
}

// Channels 99..186 stretched by 3 from 100 and the luminance change given back in shares of 0.30,
// 0.59 and 0.11 of -d, each truncated toward zero: for a darker pixel (d < 0) the shares round
// down, for a brighter one (d > 0) up, never to the nearest.
TEST(AutoColorTest, StretchesThenGivesBackTruncatedLuminanceShares) {
    struct Case {
        Rgb in, out;
        const char* why;
    } cases[] = {
        {{99, 99, 99}, {29, 58, 10}, "below black: 0, then d = -99 gives 29.7, 58.41, 10.89"},
        {{186, 186, 186}, {235, 215, 248}, "above white: 255, then d = 69 gives -20.7, -40.71, -7.59"},
        {{110, 100, 100}, {58, 55, 10}, "d = -94: 28.2, 55.46, 10.34"},
        {{120, 100, 100}, {86, 51, 9}, "d = -88: 26.4, 51.92, 9.68 (not 52, 10)"},
        {{180, 170, 160}, {227, 185, 176}, "d = 43.8: -13.14, -25.842, -4.818 (not -26, -5)"},
    };
    std::vector<Rgb> pixels;
    for (const Case& c : cases) pixels.push_back(c.in);
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        const CDIBPtr result = AutoColor(Row(pixels, bits));
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(result->GetBitCount(), bits);
        if (bits == 24) {
            for (size_t x = 0; x < pixels.size(); ++x) EXPECT_EQ(At(result, int(x)), cases[x].out) << cases[x].why;
        }
    }
    // The same on 16-bit channels: levels 999..22846 stretched by 3 from 1000 (tables of 65,536).
    const CDIBPtr deep = AutoColor(Row({{999, 999, 999}, {22846, 22846, 22846}, {1010, 1000, 1000}}, 64));
    ASSERT_FALSE(deep.IsNull());
    EXPECT_EQ(At(deep, 2), (Rgb{328, 586, 109})) << "d = -994: 298.2, 586.46, 109.34";
}

// Marks: red where a channel newly reaches the top (before green), green where one newly falls to
// 0; a channel that was already at an end marks nothing.
TEST(AutoColorTest, MarksOnlyNewlyClippedPixels) {
    struct Case {
        Rgb in, plain, marked;
        const char* why;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "black stays black: already 0"},
        {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, "white stays white: already 255"},
        {{255, 128, 128}, {255, 128, 128}, {255, 128, 128}, "red was 255 already"},
        {{254, 128, 128}, {255, 128, 128}, {255, 0, 0}, "red newly 255"},
        {{254, 1, 128}, {255, 0, 128}, {255, 0, 0}, "red newly 255 and green newly 0: red"},
        {{128, 1, 128}, {128, 0, 128}, {0, 255, 0}, "green newly 0"},
    };
    std::vector<Rgb> pixels;
    for (const Case& c : cases) pixels.push_back(c.in);
    const CDIBPtr source = Row(pixels, 24);
    for (int mark : {0, 1}) {
        SCOPED_TRACE(mark);
        const CDIBPtr result = AutoColor(source, RunOptions().Marks(mark));
        ASSERT_FALSE(result.IsNull());
        for (size_t x = 0; x < pixels.size(); ++x)
            EXPECT_EQ(At(result, int(x)), mark ? cases[x].marked : cases[x].plain) << cases[x].why;
    }
    // 16 bits: the maximum is 65,535.
    const CDIBPtr deep = AutoColor(Row({{0, 0, 0}, {65535, 65535, 65535}, {65534, 30000, 30000}}, 64), RunOptions().Marks(1));
    ASSERT_FALSE(deep.IsNull());
    EXPECT_EQ(At(deep, 1), (Rgb{65535, 65535, 65535}));
    EXPECT_EQ(At(deep, 2), (Rgb{65535, 0, 0}));
}

// Runs that cannot stretch fail with an empty result, reading nothing past a histogram's end.
TEST(AutoColorTest, RefusedRunsGiveNothing) {
    const CDIBPtr grey = testimg::Flat24(4, 3, 90, 90, 90);
    EXPECT_TRUE(AutoColor(grey).IsNull()) << "a flat picture has black above white";
    const CDIBPtr twoLevels = Row({{10, 10, 10}, {11, 11, 11}}, 24);
    EXPECT_TRUE(AutoColor(twoLevels).IsNull()) << "neighbouring levels leave nothing between the points";
    const CDIBPtr oneFlatChannel = Row({{10, 50, 10}, {200, 50, 200}, {100, 50, 100}}, 24);
    EXPECT_TRUE(AutoColor(oneFlatChannel).IsNull()) << "one flat channel is enough";

    // A histogram of 256 levels does not describe a 16-bit picture.
    const CDIBPtr deep = Row({{0, 0, 0}, {30000, 30000, 30000}, {65535, 65535, 65535}}, 64);
    ImageHistogram narrow;
    ASSERT_TRUE(narrow.Compute(Row({{0, 0, 0}, {120, 120, 120}, {255, 255, 255}}, 24)));
    ASSERT_EQ(narrow.GetBinCount(), 256);
    EXPECT_TRUE(AutoColor(deep, RunOptions().Counts(&narrow)).IsNull());
    EXPECT_FALSE(AutoColor(deep).IsNull()) << "its own histogram has 65,536 levels";

    CAutoColorParams noHistogram;
    CAutoColor engine;
    EXPECT_TRUE(engine.Run(Row({{0, 0, 0}, {120, 120, 120}, {255, 255, 255}}, 24), noHistogram).IsNull());

    const CDIBPtr source = testimg::Noise(8, 6, 24);
    EXPECT_TRUE(AutoColor(source, RunOptions().Into(testimg::Blank(8, 5, 24))).IsNull()) << "a target of another size";
    EXPECT_TRUE(AutoColor(source, RunOptions().Into(testimg::Blank(8, 6, 64))).IsNull()) << "a target of another depth";
}

// The result goes into the record's image when one is set; a cancel leaves that image as it was
// and gives nothing.
TEST(AutoColorTest, InPlaceTargetChangesOnlyWhenTheRunCompletes) {
    const CDIBPtr source = testimg::Noise(9, 7, 24, 3);
    const CDIBPtr fresh = AutoColor(source);
    ASSERT_FALSE(fresh.IsNull());

    CDIBPtr target = testimg::Noise(9, 7, 24, 11);
    const CDIBPtr result = AutoColor(source, RunOptions().Into(target));
    EXPECT_EQ(result.Get(), target.Get());
    EXPECT_TRUE(testimg::SamePixels(target, fresh));

    struct Stop {
        int atRow;
        std::vector<int> calls;
    };
    auto answer = [](void* data, int done, int total) -> int {
        auto* stop = static_cast<Stop*>(data);
        stop->calls.push_back(done * 100 + total);
        return done == stop->atRow ? 0 : 1;
    };
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "new image");
        CDIBPtr caller = testimg::Noise(9, 7, 24, 5);
        const uint64_t before = Checksum(caller);
        Stop stop{3, {}};
        RunOptions run;
        run.Progress(answer, &stop);
        if (inPlace) run.Into(caller);
        EXPECT_TRUE(AutoColor(source, run).IsNull());
        EXPECT_EQ(Checksum(caller), before);
        // The clipping's one report, then one after each row until the answer 0.
        EXPECT_EQ(stop.calls, (std::vector<int>{1, 107, 207, 307}));
    }
}

// Many cancels at random rows while several threads share the rows: every run gives nothing and
// leaves the caller's image alone; a completed run on several threads equals one on a single thread.
TEST(AutoColorTest, CancelsAcrossThreads) {
    // Enough pixels for the parallel loop, and rows enough that thread 0 reports more than 21 times
    // however many threads share them.
    const CDIBPtr source = testimg::Noise(96, 4096, 24, 21);
    CDIBPtr target = testimg::Noise(96, 4096, 24, 22);
    const uint64_t before = Checksum(target);
    struct Stop {
        std::atomic<int> calls{0};
        int atCall = 0;
    };
    auto answer = [](void* data, int, int) -> int {
        auto* stop = static_cast<Stop*>(data);
        return stop->calls.fetch_add(1) + 1 >= stop->atCall ? 0 : 1;
    };
    for (int i = 0; i < 40; ++i) {
        Stop stop;
        stop.atCall = 2 + (i * 7) % 20;
        EXPECT_TRUE(AutoColor(source, RunOptions().Progress(answer, &stop).Into(target)).IsNull()) << i;
    }
    EXPECT_EQ(Checksum(target), before);

    const CDIBPtr threaded = AutoColor(source, RunOptions().Clip(0.5, 0.5).Marks(1));
    const CDIBPtr single = enginetest::OnOneThread([&] { return AutoColor(source, RunOptions().Clip(0.5, 0.5).Marks(1)); });
    ASSERT_FALSE(threaded.IsNull());
    EXPECT_TRUE(testimg::SameBytes(threaded, single));
}

TEST(AutoColorTest, RegisteredByNameAndTypeId) {
    RegisterEditEngines();
    const std::unique_ptr<CImageFilter> engine = CreateFilterByName("CAutoColor");
    ASSERT_NE(dynamic_cast<CAutoColor*>(engine.get()), nullptr);
    EXPECT_EQ(engine->GetTypeId(), 38);
    EXPECT_EQ(engine->GetDisplayName(), L"Auto color");
    EXPECT_EQ(engine->SupportedFormats(), (std::vector<int>{40, 48}));
}

// A 256 x 3 gradient beside numpy working the design's formulas on the same pixels: the histogram,
// the clipped points, the tables, the pixel loop with the luminance shares and the marks.
TEST(AutoColorTest, GradientMatchesANumpyReference) {
    constexpr int kWidth = 256, kHeight = 3;
    CDIBPtr source = testimg::Blank(kWidth, kHeight, 24);
    std::string pixels;  // top-down rows of blue, green, red
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int r = y == 0 ? x : y == 1 ? 40 + x * 3 / 4 : 250 - x * 5 / 6;
            const int g = y == 0 ? 30 + x / 2 : y == 1 ? 255 - x : 60 + (x * 7) % 150;
            const int b = y == 0 ? 255 - x * 2 / 3 : y == 1 ? x / 3 + 90 : x;
            uint8_t* p = testimg::P24(source, x, y);
            p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
            pixels.append({char(b), char(g), char(r)});
        }
    ScratchFolder scratch;
    const auto input = scratch.Write("gradient.bgr", pixels);
    const auto script = scratch.Write("reference.py", R"(import sys
import numpy as np
w, h, low, high, mark, src, dst = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), sys.argv[6], sys.argv[7]
px = np.fromfile(src, dtype=np.uint8).reshape(h, w, 3).astype(np.int64)
B, G, R = px[..., 0], px[..., 1], px[..., 2]
n = w * h
dark, bright = int(n * low / 100 + 0.5), int(n * high / 100 + 0.5)
def points(channel):
    counts = np.bincount(channel.ravel(), minlength=256)
    below = np.concatenate(([0], np.cumsum(counts)[:-1]))            # pixels under level j
    above = np.concatenate((np.cumsum(counts[::-1])[::-1][1:], [0]))  # pixels over level j
    over = np.nonzero(below > dark)[0]
    black = int(over[0]) if over.size else 255
    under = np.nonzero(above > bright)[0]
    white = int(under[-1]) if under.size else 0
    return black, white
def table(black, white):
    v = np.arange(256, dtype=np.int64)
    return np.clip(np.trunc(((v - black) * 255) / (white - black) + 0.5), 0, 255).astype(np.int64)
tr, tg, tb = (table(*points(c)) for c in (R, G, B))
R1, G1, B1 = tr[R], tg[G], tb[B]
d = (0.30 * R1 + 0.59 * G1 + 0.11 * B1) - (0.30 * R + 0.59 * G + 0.11 * B)
R2 = np.clip(R1 + np.trunc(-0.30 * d).astype(np.int64), 0, 255)
G2 = np.clip(G1 + np.trunc(-0.59 * d).astype(np.int64), 0, 255)
B2 = np.clip(B1 + np.trunc(-0.11 * d).astype(np.int64), 0, 255)
if mark:
    top = ((R2 == 255) & (R != 255)) | ((G2 == 255) & (G != 255)) | ((B2 == 255) & (B != 255))
    bottom = ~top & (((R2 == 0) & (R != 0)) | ((G2 == 0) & (G != 0)) | ((B2 == 0) & (B != 0)))
    R2, G2, B2 = np.where(top, 255, np.where(bottom, 0, R2)), np.where(top, 0, np.where(bottom, 255, G2)), np.where(top | bottom, 0, B2)
np.stack((B2, G2, R2), axis=-1).astype(np.uint8).tofile(dst)
print("ok")
)");
    struct Case {
        double low, high;
        int mark;
    } cases[] = {{0.1, 0.1, 0}, {2.0, 5.0, 0}, {2.0, 5.0, 1}, {0.0, 0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high) + " " + std::to_string(c.mark));
        const auto output = scratch.path() / "reference.bgr";
        ASSERT_EQ(ToolOutput("/usr/bin/python3 " + script.string() + " 256 3 " + std::to_string(c.low) + " " +
                             std::to_string(c.high) + " " + std::to_string(c.mark) + " " + input.string() + " " +
                             output.string()),
                  "ok")
            << "python3-numpy is needed (scripts/bootstrap)";
        const std::string reference = ReadFileBytes(output);
        const CDIBPtr result = AutoColor(source, RunOptions().Clip(c.low, c.high).Marks(c.mark));
        ASSERT_FALSE(result.IsNull());
        std::string ours;
        for (int y = 0; y < kHeight; ++y)
            ours.append(reinterpret_cast<const char*>(testimg::P24(result, 0, y)), size_t(kWidth) * 3);
        ASSERT_EQ(ours.size(), reference.size());
        EXPECT_TRUE(ours == reference);
    }
}

}  // namespace
}  // namespace AutoColorTest_cpp
