/*
 * Checks that a filter run split into bands over several threads gives the same bytes as a run in
 * one piece. Forced fixes the thread count, the table from BandedFilters supplies the filters, and
 * SameImage compares each result with a reference made with allowThreads at 0. Other tests look at
 * the split itself, through PlanBands and BandStarts or through BandRecorder, which notes what its
 * RunBasic receives. The rest cover progress and cancelling, format conversion around a run, and
 * the registry that supplies worker filters by type id.
 */
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace BandRunnerTest_cpp {
namespace {
namespace {

// A negative height gives a top-down image. The fixed seed makes a failing case repeatable, and
// the noise fills the whole pixel buffer, row padding included.
CDIBPtr RandomImage(int width, int height, int bits, uint32_t seed, int paletteSize = 0,
                    const RGBQUAD* palette = nullptr) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, bits, paletteSize, palette);
    std::mt19937 rng(seed);
    uint8_t* p = dib->GetBits();
    for (uint64_t i = 0; i < dib->GetImageSize(); ++i)
        p[i] = uint8_t(rng());
    return dib;
}

bool SameImage(const CDIBPtr& a, const CDIBPtr& b) {
    // The 40 bytes are the whole BITMAPINFOHEADER, so depth and the sign of the height must match
    // too: a top-down source that came back bottom-up would fail here. The pixel comparison
    // includes the row padding, so a filter has to treat padding the same way in bands as in one
    // piece. A null image never matches, not even another null.
    if (a.IsNull() || b.IsNull() || a->GetImageSize() != b->GetImageSize() ||
        std::memcmp(&a->GetBitmapInfo()->bmiHeader, &b->GetBitmapInfo()->bmiHeader, 40) != 0)
        return false;
    return std::memcmp(a->GetBits(), b->GetBits(), size_t(a->GetImageSize())) == 0;
}

// Runs a filter with a forced thread count, whatever the machine has.
template <class F>
class Forced : public F {
public:
    // The count is handed out as given, even above the number of processors, so that splits for 15
    // threads are tested on a small machine as well.
    explicit Forced(int threads) : m_threads(threads) {}
    int GetThreadCount() const override { return m_threads; }

private:
    int m_threads;
};

// One table row for the comparison tests: the name goes into failure messages, run hides the
// filter's own parameter type behind a common signature, and bitCounts lists the depths that the
// first comparison test feeds it.
struct BandedFilter {
    const char* name;
    std::function<CDIBPtr(int threads, const CDIBPtr& source, int allowThreads)> run;
    std::vector<int> bitCounts;
};

// params is taken by value, so setting allowThreads here leaves the caller's copy alone. P has to
// be the parameter type that F expects, since Run receives it as it is.
template <class F, class P>
CDIBPtr RunForced(int threads, const CDIBPtr& source, int allowThreads, P params) {
    Forced<F> filter(threads);
    params.allowThreads = allowThreads;
    return filter.Run(source, params);
}

const int32_t kSharpen[9] = {0, -1, 0, -1, 9, -1, 0, -1, 0};
const int32_t kBlur7[49] = {1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 4, 2, 2, 1, 2, 2, 4, 8, 4, 2, 2, 2, 4, 8, 16,
                            8, 4, 2, 2, 2, 4, 8, 4, 2, 2, 1, 2, 2, 4, 2, 2, 1, 1, 1, 2, 2, 2, 1, 1};

std::vector<BandedFilter> BandedFilters() {
    return {
        {"Sobel", [](int n, const CDIBPtr& s, int a) { return RunForced<CSobel>(n, s, a, CSobelParams{}); }, {24}},
        {"Crosshatch", [](int n, const CDIBPtr& s, int a) { return RunForced<CCrosshatch>(n, s, a, CCrosshatchParams{}); }, {24}},
        {"Colorize", [](int n, const CDIBPtr& s, int a) { return RunForced<CColorize>(n, s, a, CColorizeParams{}); }, {24, 8}},
        {"HSL",
         [](int n, const CDIBPtr& s, int a) {
             CHSLParams p;
             p.hue = 30, p.saturation = -20, p.lightness = 10;
             return RunForced<CHSL>(n, s, a, p);
         },
         {24, 64}},
        {"Convolve 3x3",
         [](int n, const CDIBPtr& s, int a) {
             CConvolveParams p;
             p.kernel = kSharpen;
             return RunForced<CConvolve>(n, s, a, p);
         },
         {24, 64}},
        {"Convolve 7x7 border copy",
         [](int n, const CDIBPtr& s, int a) {
             CConvolveParams p;
             p.kernel = kBlur7;
             p.kernelSize = 7;
             p.copyBorder = 1;
             return RunForced<CConvolve>(n, s, a, p);
         },
         {24, 64}},
    };
}

TEST(BandRunner, BandedResultEqualsOnePieceBitForBit) {
    // Around the one-piece threshold (20), where B meets the overlaps, and top-down images.
    const int heights[] = {19, 20, 21, 35, 36, 50, 101, -21, -101};
    // The reference is made once per image with threads switched off, then compared with runs for
    // 1 to 15 threads. A width of 13 gives 24-bit rows of 39 bytes padded to 40, so the padding is
    // compared as well.
    for (const BandedFilter& f : BandedFilters()) {
        for (int bits : f.bitCounts) {
            for (int height : heights) {
                {
                    CDIBPtr source = RandomImage(13, height, bits, uint32_t(height * 7 + bits));
                    CDIBPtr reference = f.run(1, source, 0);
                    ASSERT_FALSE(reference.IsNull()) << f.name;
                    for (int threads = 1; threads <= 15; ++threads) {
                        SCOPED_TRACE(::testing::Message() << f.name << " bits " << bits << " height " << height
                                                          << " threads " << threads);
                        EXPECT_TRUE(SameImage(f.run(threads, source, 1), reference));
                    }
                }
            }
        }
    }
}

TEST(BandRunner, SplitTable) {
    struct Case {
        int height, threads, overlap;
        bool alternate;
        bool banded;
        int n, band;
    } cases[] = {
        {19, 8, 0, false, false, 1, 0},   // too low for bands whatever the thread count
        {20, 2, 0, false, true, 2, 10},   // two bands of ten rows
        {100, 2, 40, false, true, 2, 50}, // 0.2 x 100 = 100 - 80: bands allowed
        {100, 2, 41, false, false, 1, 0}, // one piece
        {101, 4, 3, false, true, 4, 25},
        {100, 4, 30, false, true, 3, 33}, // B < V lowers N until the bands fit the buffer
        {100, 4, 0, true, true, 4, 26},   // alternate split: R = 100 / 4 + 1
        {50, 1, 0, false, false, 1, 0},   // one thread: one piece
    };
    // For plain splits the band height is the rows divided by the threads, rounded down: 101 rows
    // on 4 threads give 25. With 100 rows, 4 threads and an overlap of 30, bands of 25 would be
    // lower than the overlap, so 3 threads with 33 rows are expected. The columns n and band are
    // compared only for banded cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << "/" << c.threads << "/" << c.overlap);
        const BandPlan plan = PlanBands(c.height, c.threads, c.overlap, c.alternate);
        EXPECT_EQ(plan.banded, c.banded);
        if (c.banded) {
            EXPECT_EQ(plan.threads, c.n);
            EXPECT_EQ(plan.bandHeight, c.band);
        }
    }
    // Bands never reach outside the buffer for any height, thread count and overlap.
    for (int h = 20; h < 160; ++h)
        for (int n = 2; n <= 15; ++n)
            for (int v = 0; v <= h / 2; ++v) {
                // Bands must be at least as high as the overlap, and at least one row. The other
                // two checks work out where the outer bands touch the buffer: with h = 101, 4
                // threads, B = 25 and v = 3, the calling thread starts at row 75 - 3 = 72 and the
                // last worker ends at row 78, both inside the 101 rows.
                const BandPlan p = PlanBands(h, n, v, false);
                if (!p.banded)
                    continue;
                const int B = p.bandHeight;
                ASSERT_GE(B, std::max(v, 1));
                ASSERT_GE((p.threads - 1) * B - v, 0);                   // the calling thread's band start
                ASSERT_LE((p.threads - 2) * B - v + B + 2 * v, h);       // the last worker's band end
            }
}

TEST(BandRunner, TallImagesTakeShrinkingBands) {
    struct Case {
        int rows, threads, overlap;
        bool balanced;
    } cases[] = {
        {4000, 15, 0, true},   // 2 x 15 x 32 rows fit
        {7000, 15, 7, true},   // bands of at least 32 overlaps = 224 rows
        {4000, 15, 7, false},  // too low for that: one even band per thread
        {959, 15, 0, false},
        {960, 15, 0, true},
        {20000, 2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << "/" << c.threads << "/" << c.overlap);
        const BandPlan plan = PlanBands(c.rows, c.threads, c.overlap, false);
        ASSERT_TRUE(plan.banded);
        const std::vector<int> starts = BandStarts(plan, c.rows);
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts.front(), 0);
        // An unbalanced plan has exactly one band per thread, at even steps of bandHeight. A
        // balanced one has at least two per thread, so a thread that finishes early can find more
        // work.
        if (!c.balanced) {
            ASSERT_EQ(int(starts.size()), plan.threads);
            for (int k = 0; k < plan.threads; ++k)
                EXPECT_EQ(starts[size_t(k)], k * plan.bandHeight);
            continue;
        }
        EXPECT_GE(int(starts.size()), 2 * plan.threads);
        // The lowest band allowed grows with the overlap, because the overlap rows are computed in
        // addition to the band's own. An overlap of 7 asks for 224 rows: 7000 rows over 2 x 15
        // bands leave 233 each and pass, while 4000 leave 133 and do not.
        const int minRows = std::max(kMinBalancedBandRows, kOverlapShare * c.overlap);
        int previous = c.rows;
        for (size_t k = 0; k < starts.size(); ++k) {
            const int rows = (k + 1 < starts.size() ? starts[k + 1] : c.rows) - starts[k];
            EXPECT_GE(rows, minRows);
            // The last band has no successor start, so its end is the image height. It takes what
            // is left and may be higher than the one before, which is why it is left out of this
            // check.
            if (k + 1 < starts.size()) {
                EXPECT_LE(rows, previous);  // shorter and shorter, the last one taking the rest
            }
            previous = rows;
        }
    }
}

// Tall enough for more bands than threads, in both splits and both orientations.
TEST(BandRunner, ShrinkingBandsEqualOnePieceBitForBit) {
    for (const BandedFilter& f : BandedFilters()) {
        for (int height : {1500, -1111}) {
            CDIBPtr source = RandomImage(9, height, 24, uint32_t(height + 3));
            CDIBPtr reference = f.run(1, source, 0);
            ASSERT_FALSE(reference.IsNull()) << f.name;
            for (int threads : {2, 5, 15}) {
                SCOPED_TRACE(::testing::Message() << f.name << " height " << height << " threads " << threads);
                EXPECT_TRUE(SameImage(f.run(threads, source, 1), reference));
            }
        }
    }
}

// The caller's progress function is called on the calling thread only, never goes back, and a
// stop in the middle of the run fails the run.
struct ProgressLog {
    // The default initialiser takes the id of the thread that creates the log, here the test's own
    // thread, which is also the one that calls Run.
    std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    bool wentBack = false;
    int last = -1;
    int calls = 0;
    int stopAfter = -1;
};

int LogProgress(void* data, int done, int total) {
    auto& log = *static_cast<ProgressLog*>(data);
    log.otherThread = log.otherThread || std::this_thread::get_id() != log.caller;
    // A total smaller than done counts as going back too. last starts at -1, so a first report of
    // 0 is accepted.
    log.wentBack = log.wentBack || done < log.last || done > total;
    log.last = done;
    // Returning 0 asks the run to stop. With stopAfter below 0 the test is short-circuited, so the
    // run goes on and calls stays at 0; with stopAfter at 0 the first call already makes calls 1
    // and returns 0.
    return log.stopAfter < 0 || ++log.calls <= log.stopAfter;
}

TEST(BandRunner, CallerProgressCoversTheWholeRun) {
    CDIBPtr source = RandomImage(32, 3000, 24, 11);
    // Crosshatch stands for the default split and Sobel for the alternate one. Both parameter sets
    // are filled each time, but only the chosen filter runs.
    for (int alternate : {0, 1}) {
        SCOPED_TRACE(alternate ? "alternate split" : "default split");
        ProgressLog log;
        CCrosshatchParams cp;
        cp.progressFunc = &LogProgress;
        cp.progressData = &log;
        CSobelParams sp;
        sp.progressFunc = &LogProgress;
        sp.progressData = &log;
        Forced<CCrosshatch> crosshatch(4);
        Forced<CSobel> sobel(4);
        EXPECT_FALSE((alternate ? sobel.Run(source, sp) : crosshatch.Run(source, cp)).IsNull());
        EXPECT_FALSE(log.otherThread);
        EXPECT_FALSE(log.wentBack);
        // last leaves its start value of -1 only when the callback is called, so this fails for a
        // run that never reported progress.
        EXPECT_GT(log.calls + log.last, 0);

        // The caller is asked once before any band starts, so a stop there always ends the
        // run; a later stop could come after the workers had taken every band.
        ProgressLog stopping;
        stopping.stopAfter = 0;
        cp.progressData = sp.progressData = &stopping;
        EXPECT_TRUE((alternate ? sobel.Run(source, sp) : crosshatch.Run(source, cp)).IsNull());
    }
}

// A filter that records which rows and band heights reach RunBasic.
class Recorder : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams&) override {
        return GetDIBManager()->CopyDIB(source);
    }
    int GetTypeId() const override { return 99; }  // no worker class has this id
    int SupportsThreads() const override { return 1; }
    int GetThreadCount() const override { return 4; }
};

TEST(BandRunner, WorkerWithoutClassFailsTheRun) {
    // Forty rows on 4 threads are enough for bands, so the run needs workers of type 99. As none
    // can be made, the whole run has to return null instead of quietly falling back to one piece;
    // with allowThreads at 0 no worker is needed and the copy comes back.
    CDIBPtr source = RandomImage(8, 40, 24, 1);
    Recorder r;
    CFilterParams p;
    EXPECT_TRUE(r.Run(source, p).IsNull());
    p.allowThreads = 0;
    EXPECT_TRUE(SameImage(r.Run(source, p), source));
}

TEST(BandRunner, FormatConversionBothWays) {
    RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    CDIBPtr source = RandomImage(16, 30, 8, 3, 256, grey);
    // The format is checked before the run, so that the same 72 on the result shows that the
    // picture was converted for Sobel and then converted back.
    ASSERT_EQ(source->GetPixelFormat(), 72);
    CSobel sobel;
    CSobelParams p;
    CDIBPtr result = sobel.Run(source, p);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetPixelFormat(), 72);
    p.convertFormat = 0;  // goes to RunBasic unchanged, which takes 24 bits only
    EXPECT_TRUE(sobel.Run(source, p).IsNull());
}

// A 64-bit picture convolves to what the 24-bit one made of its high bytes gives, brought back
// up: the result of converting the whole image each way, whatever the threads and the kernel.
TEST(BandRunner, Convolve64EqualsTheWholeImageConvertedEachWay) {
    // One product can reach 40000000 x 255 = 10200000000, far beyond 32 bits, so a sum kept in an
    // int would give other pixels here.
    const int32_t kHuge[9] = {0, 40000000, 0, 40000000, -90000000, 40000000, 0, 40000000, 0};  // 64-bit sums
    const int32_t kEdge[25] = {-1, -1, -1, -1, -1, -1, 2, 2, 2, -1, -1, 2, 8, 2, -1, -1, 2, 2, 2, -1, -1, -1, -1, -1, -1};
    struct Kernel {
        const char* name;
        const int32_t* weights;
        int size, divisor, bias, copyBorder;
    };
    const Kernel kernels[] = {
        {"sharpen", kSharpen, 3, 0, 0, 0},
        {"blur 7x7, border copied", kBlur7, 7, 0, 0, 1},
        {"wide sums", kHuge, 3, 3, 0, 0},
        {"edges, divisor and bias", kEdge, 5, 7, 64, 0},
    };
    for (const Kernel& k : kernels) {
        // Seven rows are too few for bands, 21 are just enough, and -37 is a top-down image.
        for (int height : {7, 21, 101, -37}) {
            const CDIBPtr source = RandomImage(53, height, 64, uint32_t(height + 500));
            CConvolveParams p;
            p.kernel = k.weights;
            p.kernelSize = k.size;
            p.divisor = k.divisor;
            p.bias = k.bias;
            p.copyBorder = k.copyBorder;
            p.allowThreads = 0;
            CConvolve one;
            // The expected picture takes the long way round: the whole source down to 24 bits, one
            // unthreaded run, and the result back up. The filter gets the 64-bit source directly
            // and must arrive at the same bytes.
            const CDIBPtr expected = ConvertImage24To48(one.Run(ConvertImage48To24(source), p));
            ASSERT_FALSE(expected.IsNull()) << k.name;
            p.allowThreads = 1;
            for (int threads : {1, 4, 15}) {
                Forced<CConvolve> filter(threads);
                const CDIBPtr result = filter.Run(source, p);
                ASSERT_FALSE(result.IsNull()) << k.name << " " << height << " " << threads;
                EXPECT_EQ(result->GetPixelFormat(), int(PF_RGB48));
                EXPECT_TRUE(SameImage(result, expected)) << k.name << " " << height << " " << threads;
            }
        }
    }
}

// Taking 64-bit pixels leaves the format every other source is converted to as it was: a grey
// 16-bit picture still goes through 24 bits and back.
TEST(BandRunner, ConvolveConvertsOtherFormatsAsBefore) {
    const CConvolve convolve;
    for (int format : {37, 65, 68, 72, 80, 129, 132, 136, 296})
        EXPECT_FALSE(convolve.IsFormatSupported(format)) << format;
    // The 64-bit format is accepted as a source but must not appear in this list. If it did,
    // sources in other formats could be converted to it instead of to 24 bits, and their results
    // could change.
    EXPECT_EQ(convolve.SupportedFormats(), std::vector<int>{PF_RGB24});
    EXPECT_TRUE(convolve.IsFormatSupported(PF_RGB48));
    const CDIBPtr grey = RandomImage(40, 30, 24, 11);
    const CDIBPtr grey16 = ConvertDIBFormat(grey, PF_GRAY16);
    ASSERT_EQ(grey16->GetPixelFormat(), int(PF_GRAY16));
    CConvolveParams p;
    p.kernel = kSharpen;
    CConvolve one;
    const CDIBPtr expected = ConvertDIBFormat(one.Run(ConvertDIBFormat(grey16, PF_RGB24), p), PF_GRAY16);
    EXPECT_TRUE(SameImage(one.Run(grey16, p), expected));
}

int StopAtOnce(void*, int, int) { return 0; }

TEST(BandRunner, CancelEndsTheRunAndItsWorkers) {
    CDIBPtr source = RandomImage(64, 200, 24, 5);
    // One thread covers the run in one piece, 4 and 15 the banded one. A cancelled run returns
    // null in both cases, not a partly filtered picture.
    for (int threads : {1, 4, 15}) {
        Forced<CConvolve> convolve(threads);
        CConvolveParams p;
        p.kernel = kSharpen;
        p.progressFunc = &StopAtOnce;
        EXPECT_TRUE(convolve.Run(source, p).IsNull());
        Forced<CSobel> sobel(threads);
        CSobelParams sp;
        sp.progressFunc = &StopAtOnce;
        EXPECT_TRUE(sobel.Run(source, sp).IsNull());
    }
}

// A cancel belongs to its run: a run that is cancelled does not stop another run's workers.
TEST(BandRunner, CancelDoesNotReachOtherRuns) {
    CDIBPtr source = RandomImage(64, 300, 24, 9);
    CConvolveParams reference;
    reference.kernel = kSharpen;
    reference.allowThreads = 0;
    CConvolve one;
    CDIBPtr expected = one.Run(source, reference);
    std::atomic<bool> stop{false};
    // The lambda captures stop and source by reference, so the thread has to be joined before they
    // go out of scope.
    std::thread canceller([&] {
        while (!stop) {
            Forced<CConvolve> c(8);
            CConvolveParams p;
            p.kernel = kSharpen;
            p.progressFunc = &StopAtOnce;
            c.Run(source, p);
        }
    });
    // The runs overlap in time with cancelled ones on the other thread, so a stop flag shared
    // between runs would show up as a null or incomplete result. The check inside is an EXPECT
    // because an ASSERT would return early and destroy a thread that is still joinable, which ends
    // the process.
    for (int i = 0; i < 20; ++i) {
        Forced<CConvolve> c(8);
        CConvolveParams p;
        p.kernel = kSharpen;
        EXPECT_TRUE(SameImage(c.Run(source, p), expected));
    }
    stop = true;
    canceller.join();
}

TEST(BandRunner, ThreadCountFollowsTheBound) {
    CSobel sobel;
    EXPECT_GE(sobel.GetThreadCount(), 1);
    sobel.SetMaxThreads(1);
    EXPECT_EQ(sobel.GetThreadCount(), 1);
    sobel.SetMaxThreads(100000);
    // hardware_concurrency may return 0 when the number is unknown, so the expected value is held
    // at 1 or more. A bound above the machine's count does not raise the result.
    EXPECT_EQ(sobel.GetThreadCount(), int(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(BandRunner, RegistryKnowsOnlyBandWorkerIds) {
    EXPECT_NE(CreateFilterByTypeId(4), nullptr);
    EXPECT_NE(CreateFilterByTypeId(2), nullptr);
    EXPECT_EQ(CreateFilterByTypeId(3), nullptr);  // crayon drawing never runs in bands
    EXPECT_EQ(CreateFilterByTypeId(10), nullptr); // the Gaussian blur's library registers it
    EXPECT_NE(CreateFilterByName("CCrayonDrawing"), nullptr);
    RegisterFilterFactory(10, "CGaussianBlur", [] { return std::unique_ptr<CImageFilter>(new CSobel); });
    EXPECT_NE(CreateFilterByTypeId(10), nullptr);
}

TEST(BandRunner, BenchmarkComposesTimingText) {
    CDIBPtr source = RandomImage(32, 40, 24, 2);
    Forced<CSobel> sobel(3);
    CSobelParams p;
    std::wstring text;
    EXPECT_FALSE(sobel.Benchmark(source, p, &text).IsNull());
    // rfind with position 0 can match only at the start of the text, so this is a prefix test.
    EXPECT_EQ(text.rfind(L"Filter Sobel - 1 thread in ", 0), 0u);
    EXPECT_NE(text.find(L"3 threads"), std::wstring::npos);
}

}  // namespace
}  // namespace
}  // namespace BandRunnerTest_cpp

#include <algorithm>
#include <mutex>

namespace BandRunnerTest_cpp {
namespace {
namespace {

// Records where each band starts in the source buffer, and which rows each band is given.
struct Seen {
    // Bands finish on different threads and all append to the same vector, so RunBasic holds this
    // lock while it does. The record is global because workers are separate BandRecorder objects
    // made by the factory, which the test cannot reach.
    std::mutex lock;
    const uint8_t* base = nullptr;
    uint64_t stride = 1;
    std::vector<std::pair<int, int>> bands;  // (start row or first row, rows or end row)
} g_seen;

class BandRecorder : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        std::lock_guard guard(g_seen.lock);
        // Without a destination the band arrives as an image whose bits lie inside the source
        // buffer, so its start row is the byte distance from base divided by the stride. A pointer
        // 550 bytes in, with rows of 25 bytes, would be row 22. The cast keeps the division
        // signed.
        if (params.destination.IsNull()) {
            g_seen.bands.emplace_back(int((source->GetBits() - g_seen.base) / int64_t(g_seen.stride)),
                                      source->GetHeight());
            return GetDIBManager()->CopyDIB(source);
        }
        g_seen.bands.emplace_back(params.firstRow, params.endRow);
        // The destination is returned without a pixel being written, so in this split a caller can
        // check the recorded rows but not the picture.
        return params.destination;
    }
    int GetTypeId() const override { return 31; }
    int SupportsThreads() const override { return 1; }
    int GetThreadCount() const override { return 4; }
    int GetBandOverlap(int, const CFilterParams&) const override { return overlap; }
    int UseAlternateSplit() const override { return alternate; }
    int overlap = 3;
    int alternate = 0;
};

TEST(BandRunner, BandsOfTheSplitTable) {
    // The factory must be in place before Run, because the workers are created through type id 31.
    RegisterFilterFactory(31, "BandRecorder", [] { return std::unique_ptr<CImageFilter>(new BandRecorder); });
    CDIBPtr source = RandomImage(8, 101, 24, 8);
    g_seen.base = source->GetBits();
    g_seen.stride = source->GetBytesPerLine();
    g_seen.bands.clear();
    BandRecorder r;
    CFilterParams p;
    EXPECT_TRUE(SameImage(r.Run(source, p), source));
    // The order in which bands are recorded depends on thread timing, so they are sorted before
    // the comparison.
    std::sort(g_seen.bands.begin(), g_seen.bands.end());
    // 101 rows on 4 threads give B = 25 with an overlap of 3. The first band has 25 + 3 = 28 rows,
    // the middle ones start 3 rows early and have 25 + 6 = 31, and the last starts at 75 - 3 = 72
    // and runs to the end, 29 rows. The image check before shows that the extra rows are dropped
    // when the pieces are joined.
    const std::vector<std::pair<int, int>> expected = {{0, 28}, {22, 31}, {47, 31}, {72, 29}};
    EXPECT_EQ(g_seen.bands, expected);

    // base and stride still describe the first picture, which does no harm here: the alternate
    // split records firstRow and endRow directly.
    CDIBPtr hundred = RandomImage(8, 100, 24, 9);
    g_seen.bands.clear();
    r.alternate = 1;
    r.overlap = 0;
    EXPECT_FALSE(r.Run(hundred, p).IsNull());
    std::sort(g_seen.bands.begin(), g_seen.bands.end());
    // R = 26; the calling thread takes the rows after the last worker's.
    const std::vector<std::pair<int, int>> rows = {{0, 26}, {26, 52}, {52, 78}, {78, 100}};
    EXPECT_EQ(g_seen.bands, rows);
}

}  // namespace
}  // namespace
}  // namespace BandRunnerTest_cpp
