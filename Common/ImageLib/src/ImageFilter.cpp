/*
 * Runs an image filter over a DIB, either whole or split into row bands on several threads, and
 * holds helper images that filters ask for repeatedly. Run converts the source to a format the
 * filter takes, has PlanBands decide on a split, goes through RunBasic or RunBanded and converts
 * the result back. The threads of a banded run share one BandRun, which hands out bands through an
 * atomic counter and stops on its own cancel flag. The cached helpers work from m_currentSource;
 * apart from the blur and the HSL table, no slot compares the source, so a changed source needs
 * ClearCaches first.
 */
#include "ImageLib/ImageFilter.h"

#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterRegistry.h"

#include "ImageLib/RowThreads.h"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <mutex>

// Has the signature of a progress callback, so a worker thread polls the run's flag wherever its
// filter reports progress. Null data means there is no flag to obey and yields 1. Relaxed order is
// enough because the flag only asks for a stop and publishes no other data.
int FilterKeepRunning(void* data, int, int) {
    return data ? static_cast<std::atomic<int32_t>*>(data)->load(std::memory_order_relaxed) : 1;
}

BandPlan PlanBands(int height, int threads, int overlap, bool alternate) {
    BandPlan plan;
    plan.overlap = std::max(overlap, 0);
    // The second test turns down an overlap above 40% of the height, where bands would mostly
    // recompute rows of their neighbours. At height 100 an overlap of 40 compares 20 > 20 and may
    // be split, while 41 compares 20 > 18 and runs whole.
    if (height < 20 || 0.2 * height > double(height) - 2.0 * plan.overlap || threads < 2)
        return plan;
    if (!alternate) {
        // Every band must lie inside the buffer: B >= V, and at least one row per band.
        while (threads >= 2 && height / threads < std::max(plan.overlap, 1))
            --threads;
        if (threads < 2)
            return plan;
        // With height 100, overlap 30 and 8 threads the loop above stops at 3, because 100 / 4 =
        // 25 is below 30 and 100 / 3 = 33 is not. The division rounds down; BandStarts lets the
        // last band take the leftover row.
        plan.bandHeight = height / threads;
    } else {
        // Rounding up makes threads * bandHeight exceed the height, e.g. 13 rows for 100 over 8.
        // The overlap sets no lower limit here, because each band of this split reads the whole
        // source.
        plan.bandHeight = height / threads + 1;
    }
    plan.banded = true;
    plan.alternate = alternate;
    plan.threads = threads;
    return plan;
}

CImageFilter::~CImageFilter() { ClearCaches(); }

// Turning the state on leaves held results as they are; turning it off drops them at once, so
// nothing outlives the switch.
void CImageFilter::SetKeepState(int on) {
    if (on) {
        m_keepState = 1;
        return;
    }
    ClearCaches();
    m_keepState = 0;
}

// RunBanded sizes the joined output of the alternate split from this answer, so a filter whose
// result has another size than its source must answer differently here. A null source gives 0 x 0.
SIZE CImageFilter::GetOutputSize(const CDIBPtr& source, const CFilterParams&) const {
    return source.IsNull() ? SIZE{} : source->GetSize();
}

// A limit of -1 means no limit, and a limit above the processor count has no effect.
int CImageFilter::GetThreadCount() const {
    const int processors = Processors();
    if (m_maxThreads == -1 || processors < m_maxThreads)
        return processors;
    return m_maxThreads;
}

// Both lists let a source through unconverted, but ConvertToSupportedFormat picks its targets from
// m_supportedFormats alone.
int CImageFilter::IsFormatSupported(int format) const {
    return std::find(m_supportedFormats.begin(), m_supportedFormats.end(), format) != m_supportedFormats.end() ||
           std::find(m_acceptedFormats.begin(), m_acceptedFormats.end(), format) != m_acceptedFormats.end();
}

// Returns null when there is no supported format to aim for or none can be reached, and Run then
// gives up. The result may be the source itself, which is why Run compares pointers before it
// plans to convert back.
CDIBPtr CImageFilter::ConvertToSupportedFormat(const CDIBPtr& source) const {
    if (m_supportedFormats.empty() || source.IsNull())
        return {};
    // A 32-bit source takes the format a 24-bit one would take (the cost table gives it none).
    const int format = source->GetPixelFormat() == PF_RGBA32 ? PF_RGB24 : source->GetPixelFormat();
    const int target = ChooseNearestFormat(format, m_supportedFormats.data(), int(m_supportedFormats.size()));
    if (target < 0)
        return {};
    return ConvertDIBFormat(source, target);
}

// Empties every slot and resets its key or held flag with it, since the getters test both. A new
// cache member has to be added here, or it would go on serving results of an earlier source.
void CImageFilter::ClearCaches() {
    m_blur.image.Release();
    m_blur.source.Release();
    // -99999 marks a slot without a result; a real radius, preset index or adjustment must not
    // take that value.
    m_blur.key = -99999;
    m_hsl.clear();
    // clear() alone would keep the allocation, which is three floats per pixel.
    m_hsl.shrink_to_fit();
    m_hslHeld = false;
    m_convolution.image.Release();
    m_convolution.key = -99999;
    m_hslAdjust.image.Release();
    std::fill(std::begin(m_hslAdjust.key), std::end(m_hslAdjust.key), -99999);
    m_sobel.Release();
    m_crayon.Release();
    auto clear = [](auto& slot) {
        slot.image.Release();
        slot.held = false;
    };
    clear(m_clouds);
    clear(m_radialWaves);
    clear(m_radialBlur);
    clear(m_zoomBlur);
    clear(m_dauber);
    clear(m_pixelate);
    clear(m_old);
    clear(m_glowingEdges);
    clear(m_ripple);
    m_lineTable.Release();
    m_lineTableHeld = false;
    m_cachesSource.Release();
}

namespace {

// A 32-bit result made through 24 bits takes the source's alpha where the two have one size.
void KeepAlpha(const CDIBPtr& source, const CDIBPtr& result) {
    if (result.IsNull() || result->GetBitCount() != 32 || result->GetWidth() != source->GetWidth() ||
        result->GetHeight() != source->GetHeight())
        return;
    for (int y = 0; y < source->GetHeight(); ++y) {
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        // Byte 3 of each 4-byte pixel is the alpha. The source is read with the same stride, so
        // the caller must have checked that it is a 32-bit image, as Run does.
        for (int x = 0; x < source->GetWidth(); ++x)
            out[4 * x + 3] = in[4 * x + 3];
    }
}

}  // namespace

// Returns null on any failure: no source bits, no usable format, a failed or cancelled filter, or
// memory running out while it works. With params.convertFormat off, an unsupported source goes to
// the filter as it is.
CDIBPtr CImageFilter::Run(const CDIBPtr& source, const CFilterParams& params) {
    if (source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr working = source;
    const int sourceFormat = source->GetPixelFormat();
    bool converted = false;
    if (params.convertFormat && !IsFormatSupported(sourceFormat)) {
        working = ConvertToSupportedFormat(source);
        if (working.IsNull())
            return {};
        converted = working.Get() != source.Get();
    }

    // Inside a band, nested runs share that band's part of the machine.
    const int threads = InsideBand() ? std::min(GetThreadCount(), ThreadBudget()) : GetThreadCount();
    // The overlap is asked for with the converted image's height, since that is the image the
    // bands are cut from.
    const int overlap = GetBandOverlap(working->GetHeight(), params);
    BandPlan plan;
    if (params.allowThreads && SupportsThreads() == 1)
        plan = PlanBands(working->GetHeight(), threads, overlap, UseAlternateSplit() != 0);

    CDIBPtr result;
    try {
        // An allocation failure on this path becomes a null result; other exceptions of an
        // unbanded run pass on to the caller.
        result = plan.banded ? RunBanded(working, params, plan) : RunBasic(working, params);
    } catch (const std::bad_alloc&) {
        result.Release();
    }
    // The caller gets back the format it handed in, even though the filter worked in another one.
    if (converted && !result.IsNull())
        result = ConvertDIBFormat(result, sourceFormat);
    if (converted && sourceFormat == PF_RGBA32)
        KeepAlpha(source, result);
    return result;
}

// Returns the first row of each band in rising order; a band ends where the next one starts, and
// the last ends at `rows`. The list is empty for an unbanded plan or when there are no rows. In
// the alternate split `rows` counts output rows, which may differ from the height the plan was
// made for.
std::vector<int> BandStarts(const BandPlan& plan, int rows) {
    std::vector<int> starts;
    if (!plan.banded || rows <= 0)
        return starts;
    const int N = plan.threads;
    // A band shorter than this costs more in overlap rows and set-up than it gains in balance.
    const int minRows = std::max(kMinBalancedBandRows, kOverlapShare * plan.overlap);
    if (int64_t(rows) >= int64_t(2) * N * minRows) {
        // Bands shrink as the work runs out: the first ones are long, the last ones short, so a
        // thread that runs slow (a busy processor) holds up the others by one short band at most.
        for (int start = 0; start < rows;) {
            starts.push_back(start);
            const int remaining = rows - start;
            // For instance, with minRows 10 and a divisor of 8, 160 rows are cut into bands of 20,
            // 17, 15, 13 and 11 rows, followed by bands of 10.
            int size = std::max(minRows, remaining / (kBandsPerThreadShare * N));
            // A tail shorter than minRows joins the current band. In the same example 24 rows give
            // a band of 10, and the 14 left go out as one band, not as 10 and 4.
            if (remaining - size < minRows)
                size = remaining;
            start += size;
        }
        return starts;
    }
    // Even bands, one per thread; the last runs to the end.
    for (int k = 0; k < N; ++k) {
        // The clamp and the test below drop bands that would start past the end. A bandHeight of
        // 13 planned for 8 threads but only 50 output rows gives starts 0, 13, 26 and 39, so four
        // bands remain.
        const int start = std::min(k * plan.bandHeight, rows);
        if (start < rows && (starts.empty() || start > starts.back()))
            starts.push_back(start);
    }
    return starts;
}

namespace {

// Reports the calling thread's bands to the caller's progress function as progress of the whole
// run, counted in rows; the caller's function is only ever called on the calling thread.
struct CallerProgress {
    FilterProgressFunc func = nullptr;
    void* data = nullptr;
    const std::atomic<int32_t>* keepRunning = nullptr;
    const std::atomic<int>* rowsDone = nullptr;
    int rows = 1;
    bool wholeRows = false;  // alternate split
    // First row and length of the band in hand; Work sets both before the band's filter can
    // report.
    int bandFirst = 0;
    int bandRows = 0;
    // Highest value passed on so far. RunBanded reads it at the end to see whether the full range
    // still has to be reported.
    int reported = 0;

    static int Report(void* self, int done, int total) {
        auto& p = *static_cast<CallerProgress*>(self);
        if (!p.keepRunning->load(std::memory_order_relaxed))
            return 0;  // another band failed: the run is over
        if (!p.func)
            return 1;
        // In rows of the whole run: the bands finished by every thread, and this band's part. A
        // band of the alternate split counts the rows of the whole output, from its first row.
        double band = total > 0 ? double(done) / total : 0.0;
        // With 100 output rows and a band of rows 40 to 59, a filter reporting 50 of 100 is at row
        // 50, so (50 - 40) / 20 = 0.5 of this band is done.
        if (p.wholeRows && p.bandRows > 0)
            band = (band * p.rows - p.bandFirst) / p.bandRows;
        const int rows = p.rowsDone->load(std::memory_order_relaxed) + int(std::clamp(band, 0.0, 1.0) * p.bandRows);
        // The maximum keeps the reported value from falling back when a filter starts its own
        // count again, and the minimum keeps it within the run.
        p.reported = std::max(p.reported, std::min(p.rows, rows));
        return p.func(p.data, p.reported, p.rows);
    }
};

// One banded run: the bands not yet taken, the joined output and the run's own cancel flag.
// Every thread, the calling one too, takes the next free band until none is left, each band
// with a filter of its own built from the type id, so that no cache outlives its band.
class BandRun {
public:
    // The source, parameters and plan are kept as references, so they must outlive the run;
    // RunBanded waits for the threads before it returns. `output` is null for the default split
    // and is created later by OutputLike.
    BandRun(const CDIBPtr& working, const CFilterParams& params, const BandPlan& plan, int typeId,
            std::vector<int> starts, int rows, CDIBPtr output)
        : m_working(working), m_params(params), m_plan(plan), m_typeId(typeId), m_starts(std::move(starts)),
          m_rows(rows), m_output(std::move(output)) {}

    // Takes bands until none is left or the run has failed; `progress` is the calling thread's.
    void Work(int budget, CallerProgress* progress) {
        try {
            BudgetScope scope(budget);
            // Each thread needs its own copy because the callback fields, and in the alternate
            // split the destination and row range, are overwritten while other threads work.
            std::unique_ptr<CFilterParams> params = m_params.Clone();
            if (progress) {
                progress->keepRunning = &m_keepRunning;
                progress->rowsDone = &m_rowsDone;
                progress->rows = m_rows;
                params->progressFunc = &CallerProgress::Report;
                params->progressData = progress;
            } else {
                params->progressFunc = &FilterKeepRunning;
                params->progressData = &m_keepRunning;
            }
            // The atomic increment gives each index to one thread only. The counter may run past
            // the end, as every thread makes one last failing attempt.
            for (size_t k = m_next++; k < m_starts.size() && m_keepRunning; k = m_next++) {
                const int first = m_starts[k];
                const int end = k + 1 < m_starts.size() ? m_starts[k + 1] : m_rows;
                if (progress) {
                    progress->wholeRows = m_plan.alternate;
                    progress->bandFirst = first;
                    progress->bandRows = end - first;
                }
                if (!RunBand(first, end, *params)) {
                    // A failed or cancelled band makes the whole run worthless, so the flag also
                    // stops the other threads at their next progress call or next band.
                    m_keepRunning = 0;
                    break;
                }
                // Counted only after the band's rows are in the output, because Output() takes the
                // full count as proof that nothing is missing.
                m_rowsDone += end - first;
            }
        } catch (...) {
            m_keepRunning = 0;
        }
    }

    // To be called once all threads are done. A stopped run or a row count short of m_rows gives
    // null, so a partly filled image is not handed out.
    CDIBPtr Output() {
        return m_keepRunning && m_rowsDone == m_rows ? m_output : CDIBPtr();
    }

private:
    bool RunBand(int first, int end, CFilterParams& params) {
        std::unique_ptr<CImageFilter> filter = CreateFilterByTypeId(m_typeId);
        if (!filter)
            return false;
        if (m_plan.alternate) {
            params.destination = m_output;
            params.firstRow = first;
            params.endRow = end;
            // RunBasic is called directly, not Run: the source is already converted and must not
            // be split again. The filter writes its rows straight into the shared output, so the
            // bands' row ranges must not overlap.
            const bool done = !filter->RunBasic(m_working, params).IsNull();
            params.destination.Release();
            return done;
        }
        // The band's own rows with the overlap around them, as far as the buffer reaches.
        const int H = m_working->GetHeight();
        // For rows 33 to 65 of 100 and an overlap of 30 the band covers rows 3 to 95. The extra
        // rows give the filter real neighbours at the seams and are thrown away afterwards.
        const int from = std::max(0, first - m_plan.overlap);
        const int to = std::min(H, end + m_plan.overlap);
        CDIBManagerPtr manager = GetDIBManager();
        if (!manager)
            return false;
        // The band is a view on the source's own bits, starting `from` rows in, so no pixels are
        // copied. The negative height keeps a top-down source top-down.
        CDIBPtr band = manager->CreateDIBSharingBits(
            m_working->GetWidth(), m_working->IsTopDown() ? -(to - from) : to - from, m_working->GetBitCount(),
            m_working->GetNumColors(), m_working->GetPalette(), m_working->GetPixelFormat() == PF_GRAY16, m_working,
            uint64_t(from) * m_working->GetBytesPerLine());
        if (band.IsNull())
            return false;
        CDIBPtr result = filter->RunBasic(band, params);
        band.Release();
        // The copy below finds the band's rows by counting from `from`, which works only if the
        // filter kept the band's height.
        if (result.IsNull() || result->GetHeight() != to - from)
            return false;
        const CDIBPtr& output = OutputLike(result);
        // Every band result must have the output's layout; its own rows go straight in.
        if (output.IsNull() || result->GetBytesPerLine() != output->GetBytesPerLine() ||
            result->GetBitCount() != output->GetBitCount() || result->GetWidth() != output->GetWidth())
            return false;
        // first - from skips the leading overlap, 30 rows in the example above and 0 for the first
        // band. One copy covers all rows because scan lines follow each other at a fixed distance
        // in memory. Bands write separate rows, so no lock is held.
        std::memcpy(output->GetScanLine(first), result->GetScanLine(first - from),
                    size_t(end - first) * size_t(output->GetBytesPerLine()));
        return true;
    }

    // The output of the default split, made like the first band result that arrives.
    const CDIBPtr& OutputLike(const CDIBPtr& result) {
        // Several threads may finish their first band together, and the lock lets one of them
        // create the output. After that m_output is not replaced, so the returned reference can be
        // read without the lock.
        std::lock_guard guard(m_outputLock);
        if (m_output.IsNull()) {
            if (CDIBManagerPtr manager = GetDIBManager())
                m_output = manager->CreateDIB(result->GetWidth(), m_working->IsTopDown() ? -m_rows : m_rows,
                                              result->GetBitCount(), result->GetNumColors(), result->GetPalette(),
                                              nullptr, result->GetPixelFormat() == PF_GRAY16);
        }
        return m_output;
    }

    const CDIBPtr& m_working;
    const CFilterParams& m_params;
    const BandPlan& m_plan;
    const int m_typeId;
    const std::vector<int> m_starts;
    const int m_rows;
    std::mutex m_outputLock;
    CDIBPtr m_output;
    std::atomic<size_t> m_next{0};
    std::atomic<int> m_rowsDone{0};
    std::atomic<int32_t> m_keepRunning{1};  // this run's alone: another run's failure stops none of these
};

}  // namespace

// Sets up one BandRun, runs it on the calling thread and its helpers, and returns the joined image
// or null. The default split leaves the output to the first finished band, since only a result
// shows what width and depth the filter produces.
CDIBPtr CImageFilter::RunBanded(const CDIBPtr& working, const CFilterParams& params, const BandPlan& plan) {
    CDIBPtr output;
    int rows = working->GetHeight();
    if (plan.alternate) {
        // Every band sees the whole source and writes its rows of one output.
        const SIZE size = GetOutputSize(working, params);
        CDIBManagerPtr manager = GetDIBManager();
        if (!manager)
            return {};
        output = manager->CreateDIB(size.cx, working->IsTopDown() ? -size.cy : size.cy, working->GetBitCount(),
                                    working->GetNumColors(), working->GetPalette(), nullptr,
                                    working->GetPixelFormat() == PF_GRAY16);
        if (output.IsNull())
            return {};
        rows = output->GetHeight();
    }
    std::vector<int> starts = BandStarts(plan, rows);
    if (starts.empty())
        return {};
    // More threads than bands would find nothing to take. The count must be read before `starts`
    // is moved into the run.
    const int threads = std::min(plan.threads, int(starts.size()));
    // Splits the current budget among the bands for their nested runs: 8 over 3 threads gives 2
    // each, and the maximum keeps it at 1 or more.
    const int budget = std::max(1, ThreadBudget() / threads);
    BandRun run(working, params, plan, GetTypeId(), std::move(starts), rows, std::move(output));
    CallerProgress progress;
    progress.func = params.progressFunc;
    progress.data = params.progressData;
    // The caller is asked before any work, so a stop is seen even when the workers take every band.
    if (progress.func && !progress.func(progress.data, 0, rows))
        return {};
    RunOnThreads(threads, [&](bool caller) { run.Work(budget, caller ? &progress : nullptr); });
    CDIBPtr result = run.Output();
    // The whole range is reported even when the other threads took every band.
    if (!result.IsNull() && progress.func && progress.reported < rows && !progress.func(progress.data, rows, rows))
        return {};
    return result;
}

// Times Run with 1, 2 and so on up to N - 1 threads, then once without a limit, and returns the
// image of that last run. A failed run ends the series early. m_maxThreads is left at -1, and
// `report` is written only when the last run succeeds.
CDIBPtr CImageFilter::Benchmark(const CDIBPtr& source, const CFilterParams& params, std::wstring* report) {
    using Clock = std::chrono::steady_clock;
    const int N = SupportsThreads() == 1 ? GetThreadCount() : 1;
    std::vector<int> times;
    auto timed = [&](CDIBPtr& out) {
        const auto start = Clock::now();
        out = Run(source, params);
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    for (int m = 1; m < N; ++m) {
        m_maxThreads = m;
        CDIBPtr out;
        times.push_back(timed(out));
        if (out.IsNull())
            break;
    }
    m_maxThreads = -1;
    CDIBPtr result;
    const int last = timed(result);
    if (!result.IsNull() && report) {
        wchar_t line[256];
        const std::wstring name = GetDisplayName();
        if (N >= 2 && !times.empty()) {
            const int t1 = times[0];
            // Speed against the single-thread time: 800 ms against 250 ms gives 3.20. A run too
            // short to measure gives 0 and so avoids a division by zero.
            auto factor = [&](int t) { return t > 0 ? double(t1) / t : 0.0; };
            std::swprintf(line, 256, L"Filter %ls - 1 thread in %dms, ", name.c_str(), t1);
            *report = line;
            for (size_t m = 1; m < times.size(); ++m) {
                std::swprintf(line, 256, L"%d threads %dms %.2fX faster, ", int(m + 1), times[m], factor(times[m]));
                *report += line;
            }
            std::swprintf(line, 256, L"%d threads %dms %.2fX faster\n", N, last, factor(last));
            *report += line;
        } else {
            std::swprintf(line, 256, L"Filter %ls - 1 thread in %dms\n", name.c_str(), last);
            *report = line;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Result caches

CDIBPtr CImageFilter::GetGaussianBlur(int radius, FilterProgressFunc progress, void* data, const CDIBPtr& image,
                                      double progressStart, double progressEnd) {
    // A null image stands for m_currentSource, here and in HasGaussianBlur.
    if (HasGaussianBlur(radius, image))
        return m_blur.image;
    // The old result goes before the new one is made, so both are not in memory together and a
    // failed run leaves an empty slot.
    m_blur.image.Release();
    m_blur.source.Release();
    m_blur.key = -99999;
    const CDIBPtr source = image.IsNull() ? m_currentSource : image;
    std::unique_ptr<CImageFilter> blur = CreateFilterByTypeId(10);
    if (!blur || source.IsNull())
        return {};
    CGaussianBlurParams p;
    p.radius = radius;
    p.progressFunc = progress;
    p.progressData = data;
    p.progressStart = progressStart;
    p.progressEnd = progressEnd;
    m_blur.image = blur->Run(source, p);
    if (!m_blur.image.IsNull()) {
        m_blur.key = radius;
        m_blur.source = source;
    }
    return m_blur.image;
}

// True when GetGaussianBlur would return the held image without running the filter.
bool CImageFilter::HasGaussianBlur(int radius, const CDIBPtr& image) const {
    const CDIBPtr& source = image.IsNull() ? m_currentSource : image;
    // Holding the source keeps its identity: a new image can never take its address meanwhile.
    return !m_blur.image.IsNull() && m_blur.key == radius && !source.IsNull() && source.Get() == m_blur.source.Get() &&
           source->GetSize() == m_blur.source->GetSize() && source->GetBitCount() == m_blur.source->GetBitCount();
}

// The slot is keyed by preset.index alone, so two presets with different kernels need different
// indexes. The key is stored only once both the convolution and the conversion to 8-bit grey have
// worked, so a failure is tried again on the next request.
CDIBPtr CImageFilter::GetConvolution(ConvolutionPreset preset, FilterProgressFunc progress, void* data) {
    if (!m_convolution.image.IsNull() && m_convolution.key == preset.index)
        return m_convolution.image;
    m_convolution.image.Release();
    m_convolution.key = -99999;
    if (m_currentSource.IsNull())
        return {};
    CConvolve convolve;
    CConvolveParams p;
    p.kernel = preset.kernel;
    p.kernelSize = preset.size;
    p.divisor = preset.divisor;
    p.bias = preset.offset;
    p.progressFunc = progress;
    p.progressData = data;
    CDIBPtr result = convolve.Run(m_currentSource, p);
    if (!result.IsNull())
        result = ConvertDIBFormat(result, PF_GRAY8);
    m_convolution.image = result;
    if (!result.IsNull())
        m_convolution.key = preset.index;
    return m_convolution.image;
}

CDIBPtr CImageFilter::GetHSLAdjustment(int hue, int saturation, int lightness, FilterProgressFunc progress,
                                       void* data) {
    auto& s = m_hslAdjust;
    // All three values must match; a change in one of them replaces the image, as there is one
    // slot.
    if (!s.image.IsNull() && s.key[0] == hue && s.key[1] == saturation && s.key[2] == lightness)
        return s.image;
    s.image.Release();
    std::fill(std::begin(s.key), std::end(s.key), -99999);
    if (m_currentSource.IsNull())
        return {};
    CHSL hsl;
    CHSLParams p;
    p.hue = hue;
    p.saturation = saturation;
    p.lightness = lightness;
    p.progressFunc = progress;
    p.progressData = data;
    s.image = hsl.Run(m_currentSource, p);
    if (!s.image.IsNull()) {
        s.key[0] = hue;
        s.key[1] = saturation;
        s.key[2] = lightness;
    }
    return s.image;
}

namespace {

// Fills a slot without key once: later requests get the held result whatever their callback.
template <class Filter, class Params>
const CDIBPtr& FillOnce(CDIBPtr& slot, const CDIBPtr& source, FilterProgressFunc progress, void* data) {
    // A failed or cancelled run leaves the slot null, so the next request tries again. A filled
    // slot stays until ClearCaches.
    if (!slot.IsNull() || source.IsNull())
        return slot;
    Filter filter;
    Params p;
    p.progressFunc = progress;
    p.progressData = data;
    slot = filter.Run(source, p);
    return slot;
}

}  // namespace

CDIBPtr CImageFilter::GetSobel(FilterProgressFunc progress, void* data) {
    return FillOnce<CSobel, CSobelParams>(m_sobel, m_currentSource, progress, data);
}

CDIBPtr CImageFilter::GetCrayonDrawing(FilterProgressFunc progress, void* data) {
    return FillOnce<CCrayonDrawing, CCrayonDrawingParams>(m_crayon, m_currentSource, progress, data);
}

// Shared by the getters below, each with a slot of its own for its latest parameters. The result
// is reused when SameOwnFields accepts the request; otherwise the filter registered under
// `producer` runs on m_currentSource.
template <class P>
CDIBPtr CImageFilter::GetKeyed(ParamSlot<P>& slot, const P& request, const char* producer) {
    if (slot.held && !slot.image.IsNull() && slot.params.SameOwnFields(request))
        return slot.image;
    slot.image.Release();
    slot.held = false;
    std::unique_ptr<CImageFilter> filter = CreateFilterByName(producer);
    if (!filter || m_currentSource.IsNull())
        return {};
    slot.image = filter->Run(m_currentSource, request);
    if (!slot.image.IsNull()) {
        slot.params = request;
        // The stored copy serves only for comparison, and a destination kept in it would hold that
        // image in memory.
        slot.params.destination.Release();
        slot.held = true;
    }
    return slot.image;
}

CDIBPtr CImageFilter::GetClouds(const CCloudParams& p) { return GetKeyed(m_clouds, p, "CClouds"); }
CDIBPtr CImageFilter::GetRadialWaves(const CRadialWavesParams& p) { return GetKeyed(m_radialWaves, p, "CRadialWaves"); }
CDIBPtr CImageFilter::GetRadialBlur(const CRadialBlurParams& p) { return GetKeyed(m_radialBlur, p, "CRadialBlur"); }
CDIBPtr CImageFilter::GetZoomBlur(const CZoomBlurParams& p) { return GetKeyed(m_zoomBlur, p, "CZoomBlur"); }
CDIBPtr CImageFilter::GetDauber(const CDauberParams& p) { return GetKeyed(m_dauber, p, "CDauber"); }
CDIBPtr CImageFilter::GetPixelate(const CPixelateParams& p) { return GetKeyed(m_pixelate, p, "CPixelate"); }
CDIBPtr CImageFilter::GetOld(const COldParams& p) { return GetKeyed(m_old, p, "COld"); }
CDIBPtr CImageFilter::GetGlowingEdges(const CGlowingEdgesParams& p) { return GetKeyed(m_glowingEdges, p, "CGlowingEdges"); }
CDIBPtr CImageFilter::GetRipple(const CRippleParams& p) { return GetKeyed(m_ripple, p, "CRipple"); }

// Returns three floats (H, S, L) per pixel, row after row, so pixel (x, y) starts at (y * width +
// x) * 3. The pointer is good until the table is rebuilt or ClearCaches runs. Null means no usable
// source, too little memory or a cancel.
const float* CImageFilter::GetHslTable(FilterProgressFunc progress, void* data) {
    const CDIBPtr& source = m_currentSource;
    if (source.IsNull() || !source->GetBits())
        return m_hslHeld ? m_hsl.data() : nullptr;
    // Held tables serve later sources too, but never one of another size: it would read past them.
    if (m_hslHeld && source->GetSize() == m_hslSize)
        return m_hsl.data();
    // Marked as not held before the vector is touched, so that no early return leaves a
    // half-filled table in use.
    m_hslHeld = false;
    const int w = source->GetWidth(), h = source->GetHeight();
    const bool eight = source->GetBitCount() == 24;
    if (!eight && source->GetBitCount() != 64)
        return nullptr;  // other depths have no channels to read here
    try {
        m_hsl.assign(size_t(w) * size_t(h) * 3, 0.0f);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Set by the calling thread and read by all, hence the atomic accesses. An OpenMP loop can't
    // be left with break, so the remaining rows are skipped one by one. Images below 65536 pixels,
    // such as 200 x 200, stay on one thread.
    int stop = 0;
#pragma omp parallel for schedule(static) if (int64_t(w) * h >= 65536)
    for (int y = 0; y < h; ++y) {
        int stopped;
#pragma omp atomic read
        stopped = stop;
        if (stopped)
            continue;
        // Only thread 0, the caller's, may use the callback. With a static schedule it owns the
        // first block of rows, so with 4 threads and 1000 rows it reports up to 249.
        if (omp_get_thread_num() == 0 && progress && !progress(data, y, h)) {
#pragma omp atomic write
            stop = 1;
            continue;
        }
        const uint8_t* row = source->GetScanLine(y);
        float* out = &m_hsl[size_t(y) * size_t(w) * 3];
        for (int x = 0; x < w; ++x, out += 3) {
            if (eight) {
                RGBToHSL(row[3 * x + 2], row[3 * x + 1], row[3 * x], out, out + 1, out + 2);
            } else {
                const uint8_t* p = row + 8 * x;
                // Each channel is 16 bits with the low byte first, so bytes 0x34 0x12 give 0x1234.
                // The last two of the pixel's 8 bytes are not read.
                RGBToHSL16(p[0] | p[1] << 8, p[2] | p[3] << 8, p[4] | p[5] << 8, out, out + 1, out + 2);
            }
        }
    }
    if (stop) {
        m_hsl.clear();
        return nullptr;
    }
    m_hslHeld = true;
    m_hslSize = source->GetSize();
    return m_hsl.data();
}

// The table is kept by angle alone, not by image size. The returned pointer refers to the member
// itself, so a request for another angle rebuilds the table under an earlier caller's pointer.
const AngledScanLines* CImageFilter::GetLineTable(int angle, FilterProgressFunc progress, void* data) {
    if (m_lineTableHeld && m_lineTable.Angle() == angle)
        return &m_lineTable;
    // Cleared before Build, so a cancelled or failed build is not taken for a finished table next
    // time.
    m_lineTableHeld = false;
    const CDIBPtr& source = m_currentSource;
    if (source.IsNull() || !source->GetBits())
        return nullptr;
    m_lineTable.Init(progress, data);
    if (!m_lineTable.Build(source->GetWidth(), source->GetHeight(), angle, &source->GetBitmapInfo()->bmiHeader,
                           source->GetBits()))
        return nullptr;
    m_lineTableHeld = true;
    return &m_lineTable;
}
