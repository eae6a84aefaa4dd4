#include "ImageLib/ImageFilter.h"

#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterRegistry.h"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

namespace {

int Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

// Threads this thread may still use: a band's own filters (nested runs, parallel loops) share
// the machine with the other bands instead of each taking all of it.
thread_local int t_threadBudget = 0;

int ThreadBudget() { return t_threadBudget > 0 ? t_threadBudget : Processors(); }
bool InsideBand() { return t_threadBudget > 0; }

// Sets the budget of the current thread for one band, and the OpenMP team size with it.
class BudgetScope {
public:
    explicit BudgetScope(int budget) : m_saved(t_threadBudget), m_savedOmp(omp_get_max_threads()) {
        t_threadBudget = std::max(1, budget);
        omp_set_num_threads(t_threadBudget);
    }
    ~BudgetScope() {
        t_threadBudget = m_saved;
        omp_set_num_threads(m_savedOmp);
    }

private:
    int m_saved;
    int m_savedOmp;
};

}  // namespace

int FilterKeepRunning(void* data, int, int) {
    return data ? static_cast<std::atomic<int32_t>*>(data)->load(std::memory_order_relaxed) : 1;
}

BandPlan PlanBands(int height, int threads, int overlap, bool alternate) {
    BandPlan plan;
    plan.overlap = std::max(overlap, 0);
    if (height < 20 || 0.2 * height > double(height) - 2.0 * plan.overlap || threads < 2)
        return plan;
    if (!alternate) {
        // Every band must lie inside the buffer: B >= V, and at least one row per band.
        while (threads >= 2 && height / threads < std::max(plan.overlap, 1))
            --threads;
        if (threads < 2)
            return plan;
        plan.bandHeight = height / threads;
    } else {
        plan.bandHeight = height / threads + 1;
    }
    plan.banded = true;
    plan.alternate = alternate;
    plan.threads = threads;
    return plan;
}

CImageFilter::~CImageFilter() { ClearCaches(); }

void CImageFilter::SetKeepState(int on) {
    if (on) {
        m_keepState = 1;
        return;
    }
    ClearCaches();
    m_keepState = 0;
}

SIZE CImageFilter::GetOutputSize(const CDIBPtr& source, const CFilterParams&) const {
    return source.IsNull() ? SIZE{} : source->GetSize();
}

int CImageFilter::GetThreadCount() const {
    const int processors = Processors();
    if (m_maxThreads == -1 || processors < m_maxThreads)
        return processors;
    return m_maxThreads;
}

int CImageFilter::IsFormatSupported(int format) const {
    return std::find(m_supportedFormats.begin(), m_supportedFormats.end(), format) != m_supportedFormats.end();
}

CDIBPtr CImageFilter::ConvertToSupportedFormat(const CDIBPtr& source) const {
    if (m_supportedFormats.empty() || source.IsNull())
        return {};
    const int target = ChooseNearestFormat(source->GetPixelFormat(), m_supportedFormats.data(),
                                           int(m_supportedFormats.size()));
    if (target < 0)
        return {};
    return ConvertDIBFormat(source, target);
}

void CImageFilter::ClearCaches() {
    m_blur.image.Release();
    m_blur.key = -99999;
    m_hsl.clear();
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
}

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
    const int overlap = GetBandOverlap(working->GetHeight(), params);
    BandPlan plan;
    if (params.allowThreads && SupportsThreads() == 1)
        plan = PlanBands(working->GetHeight(), threads, overlap, UseAlternateSplit() != 0);

    CDIBPtr result;
    try {
        result = plan.banded ? RunBanded(working, params, plan) : RunBasic(working, params);
    } catch (const std::bad_alloc&) {
        result.Release();
    }
    if (converted && !result.IsNull())
        result = ConvertDIBFormat(result, sourceFormat);
    return result;
}

namespace {

struct BandRecord {
    CDIBPtr source;
    CDIBPtr result;
    std::unique_ptr<CFilterParams> params;
    int typeId = -1;
};

void RunWorker(BandRecord& record, int budget) {
    try {
        BudgetScope scope(budget);
        if (record.source.IsNull() || !record.params)
            return;
        std::unique_ptr<CImageFilter> filter = CreateFilterByTypeId(record.typeId);
        if (filter)
            record.result = filter->RunBasic(record.source, *record.params);
    } catch (...) {
        record.result.Release();
    }
}

}  // namespace

CDIBPtr CImageFilter::RunBanded(const CDIBPtr& working, const CFilterParams& params, const BandPlan& plan) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    const int N = plan.threads;
    const int budget = std::max(1, ThreadBudget() / N);
    // The cancel flag of this run alone: another run's failure does not stop these workers.
    std::atomic<int32_t> keepRunning{1};
    std::vector<BandRecord> records(size_t(N - 1));
    std::vector<std::thread> workers;
    workers.reserve(size_t(N - 1));

    const int H = working->GetHeight();
    const int width = working->GetWidth();
    const int bitCount = working->GetBitCount();
    const int colors = working->GetNumColors();
    const RGBQUAD* palette = working->GetPalette();
    const bool gray16 = working->GetPixelFormat() == PF_GRAY16;
    const bool topDown = working->IsTopDown();
    const uint64_t stride = working->GetBytesPerLine();
    auto signedRows = [&](int rows) { return topDown ? -rows : rows; };

    auto join = [&] {
        for (auto& w : workers)
            if (w.joinable())
                w.join();
    };

    if (!plan.alternate) {
        const int B = plan.bandHeight, V = plan.overlap;
        for (int k = 0; k < N - 1; ++k) {
            const int start = k == 0 ? 0 : k * B - V;
            const int rows = k == 0 ? B + V : B + 2 * V;
            BandRecord& r = records[size_t(k)];
            r.source = manager->CreateDIBSharingBits(width, signedRows(rows), bitCount, colors, palette, gray16,
                                                     working, uint64_t(start) * stride);
            r.typeId = GetTypeId();
            r.params = params.Clone();
            r.params->progressFunc = &FilterKeepRunning;
            r.params->progressData = &keepRunning;
            if (r.source.IsNull()) {
                keepRunning = 0;
                break;
            }
        }
        const int ownStart = (N - 1) * B - V;
        const int ownRows = H - ownStart;
        CDIBPtr ownBand = keepRunning ? manager->CreateDIBSharingBits(width, signedRows(ownRows), bitCount, colors,
                                                                      palette, gray16, working,
                                                                      uint64_t(ownStart) * stride)
                                      : CDIBPtr();
        CDIBPtr own;
        if (!ownBand.IsNull()) {
            for (auto& r : records)
                workers.emplace_back(RunWorker, std::ref(r), budget);
            {
                BudgetScope scope(budget);
                own = RunBasic(ownBand, params);
            }
            if (own.IsNull())
                keepRunning = 0;
        }
        join();
        ownBand.Release();
        bool failed = own.IsNull();
        for (auto& r : records) {
            failed = failed || r.result.IsNull();
            r.params.reset();
            r.source.Release();
        }
        if (failed)
            return {};

        // Every band result must have the layout of the calling thread's, and its rows.
        const uint64_t outStride = own->GetBytesPerLine();
        for (int k = 0; k < N - 1; ++k) {
            const CDIBPtr& res = records[size_t(k)].result;
            const int first = k == 0 ? 0 : V;
            if (res->GetBytesPerLine() != outStride || res->GetBitCount() != own->GetBitCount() ||
                res->GetHeight() < first + B)
                return {};
        }
        const int tail = H - (N - 1) * B;
        if (own->GetHeight() < V + tail || own->GetHeight() != ownRows)
            return {};
        CDIBPtr output = manager->CreateDIB(own->GetWidth(), signedRows(H), own->GetBitCount(), own->GetNumColors(),
                                            own->GetPalette(), nullptr, own->GetPixelFormat() == PF_GRAY16);
        if (output.IsNull() || output->GetBytesPerLine() != outStride)
            return {};
        // One block of rows per band, the blocks copied side by side.
#pragma omp parallel for schedule(static, 1) num_threads(N) if (uint64_t(H) * outStride >= (uint64_t(1) << 22))
        for (int k = 0; k < N; ++k) {
            if (k < N - 1) {
                const CDIBPtr& res = records[size_t(k)].result;
                std::memcpy(output->GetScanLine(k * B), res->GetScanLine(k == 0 ? 0 : V), size_t(B) * outStride);
            } else {
                std::memcpy(output->GetScanLine(k * B), own->GetScanLine(V), size_t(tail) * outStride);
            }
        }
        return output;
    }

    // Alternate split: every band sees the whole source and writes its rows of one output.
    const SIZE size = GetOutputSize(working, params);
    CDIBPtr output = manager->CreateDIB(size.cx, topDown ? -size.cy : size.cy, bitCount, colors, palette, nullptr,
                                        gray16);
    if (output.IsNull())
        return {};
    const int outH = output->GetHeight();
    const int R = plan.bandHeight;
    std::unique_ptr<CFilterParams> ownParams = params.Clone();
    ownParams->destination = output;
    for (int k = 0; k < N - 1; ++k) {
        BandRecord& r = records[size_t(k)];
        r.source = working;
        r.typeId = GetTypeId();
        r.params = ownParams->Clone();
        r.params->firstRow = std::clamp(k * R, 0, outH);
        r.params->endRow = std::clamp((k + 1) * R, 0, outH);
        r.params->progressFunc = &FilterKeepRunning;
        r.params->progressData = &keepRunning;
    }
    // The calling thread takes the rows after the last worker's, so no row is written twice
    // (two threads writing one row, even with equal values, is a data race).
    ownParams->firstRow = std::clamp((N - 1) * R, 0, outH);
    ownParams->endRow = outH;
    for (auto& r : records)
        workers.emplace_back(RunWorker, std::ref(r), budget);
    CDIBPtr own;
    {
        BudgetScope scope(budget);
        own = RunBasic(working, *ownParams);
    }
    if (own.IsNull())
        keepRunning = 0;
    join();
    bool failed = own.IsNull();
    for (auto& r : records) {
        failed = failed || r.result.IsNull();
        r.params.reset();
        r.result.Release();
    }
    ownParams.reset();
    return failed ? CDIBPtr() : own;
}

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
    if (!m_blur.image.IsNull() && m_blur.key == radius)
        return m_blur.image;
    m_blur.image.Release();
    m_blur.key = -99999;
    const CDIBPtr& source = image.IsNull() ? m_currentSource : image;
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
    if (!m_blur.image.IsNull())
        m_blur.key = radius;
    return m_blur.image;
}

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

const float* CImageFilter::GetHslTable(FilterProgressFunc progress, void* data) {
    const CDIBPtr& source = m_currentSource;
    if (source.IsNull() || !source->GetBits())
        return m_hslHeld ? m_hsl.data() : nullptr;
    // Held tables serve later sources too, but never one of another size: it would read past them.
    if (m_hslHeld && source->GetSize() == m_hslSize)
        return m_hsl.data();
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
    int stop = 0;
#pragma omp parallel for schedule(static) if (int64_t(w) * h >= 65536)
    for (int y = 0; y < h; ++y) {
        int stopped;
#pragma omp atomic read
        stopped = stop;
        if (stopped)
            continue;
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

const AngledScanLines* CImageFilter::GetLineTable(int angle, FilterProgressFunc progress, void* data) {
    if (m_lineTableHeld && m_lineTable.Angle() == angle)
        return &m_lineTable;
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
