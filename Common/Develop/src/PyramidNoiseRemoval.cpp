/*
 * Removes noise by filtering an image at several scales of a pyramid, with luminance and colour
 * treated at separate strengths. RunBasic turns the scale and strengths into one record per level;
 * grey images go straight to FilterPlane, while ColourPass splits colour into three planes,
 * filters each and merges them. FilterPlane builds the pyramid, then works from the coarsest
 * detail level to the finest, coring the detail, collapsing it into the plane above, filtering
 * that and storing it for the next collapse. An empty plane means a step failed or was stopped,
 * and it is passed up as an empty result.
 */
#include "Develop/PyramidNoiseRemoval.h"

#include "Develop/NoisePasses.h"
#include "Develop/YCbCrTables.h"
#include "Effects/EffectFrame.h"
#include "Effects/IPPyramid.h"
#include "Effects/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <omp.h>

NoiseLevelTables MakeNoiseLevelTables(double scale, double L, double C) {
    NoiseLevelTables t;
    // Strengths come from dialogs (0..1) and preset files: anything else is held to 0..10, so a
    // record cannot ask for an endless number of passes.
    auto hold = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 10.0) : 0.0; };
    L = hold(L);
    C = hold(C);
    if (!(scale >= 0.125)) {  // NaN too
        t.filterNothing = true;
        return t;
    }
    // The pass count for the coarser colour levels grows with the strength: 0.5 gives 2.5, rounded
    // to 3, and the upper limit of 10 gives 50, the most FilterPlane will run.
    const int n = int(std::round(5 * C));
    const NoiseLevelRecord luma[4] = {{0, std::min(10 * L, 1.0), 1.6 * L, 0.3, 3, 3},
                                      {0, 0, 0.6 * L, 0.3, 3, 3},
                                      {0, 0, 0.3 * L, 0.3, 3, 3},
                                      {0, 0, 0.15 * L, 0.3, 3, 3}};
    const NoiseLevelRecord chroma[4] = {{20 * C, 0, 0, 0, 0, 0},
                                        {10 * C, std::min(4 * C, 1.0), 0, 0, 0, 0},
                                        {0, std::min(4 * C, 1.0), 0.16 * C, 1.0, 3, n},
                                        {0, std::min(4 * C, 1.0), 0.04 * C, 1.0, 3, n}};
    // A reduced image has already lost its finest levels, so its level 0 takes the record of a
    // coarser one. At scale 0.25 shift is 2 and k is 2, so level 0 uses luma[2] and its range of
    // 0.3 * L becomes 0.6 * L.
    int shift = 0;
    double k = scale;
    if (scale < 0.375)
        shift = 2, k = 8 * scale;
    else if (scale < 0.75)
        shift = 1, k = 4 * scale;
    for (int i = 0; i < 4; ++i) {
        // With a shift, the last levels have no record to take and keep the default values of the
        // table.
        if (i + shift < 4) {
            t.luminance[i] = luma[i + shift];
            t.colour[i] = chroma[i + shift];
        }
        for (NoiseLevelRecord* r : {&t.luminance[i], &t.colour[i]}) {
            r->coring *= k;
            // The median strength is a blend share, so it is held to 1 again after scaling.
            r->median = std::min(r->median * k, 1.0);
            r->range *= k;
        }
    }
    return t;
}

void StepTimer::Start(const char* name) {
    m_name = name ? name : "";
    // Both times start equal, so the first lap shows the same figure for the total and for the
    // step.
    m_start = m_lap = Clock::now();
}

void StepTimer::Lap(const char* lapName) {
    const auto now = Clock::now();
    auto ms = [](Clock::duration d) { return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    // snprintf cuts a long name to fit and still ends the string, so the line cannot run past the
    // buffer.
    char line[512];
    if (lapName)
        std::snprintf(line, sizeof line, "%s (%s): %d ms (%d ms)\n", m_name.c_str(), lapName, ms(now - m_start),
                      ms(now - m_lap));
    else
        std::snprintf(line, sizeof line, "%s: %d ms (%d ms)\n", m_name.c_str(), ms(now - m_start), ms(now - m_lap));
    m_line = line;
    m_lap = now;
}

void StepTimer::Stop() { Lap(nullptr); }

namespace {

// Tells whether a record asks for any work. The range filter needs both a range and a blend share,
// because a share of 0 would return the source samples.
bool Active(const NoiseLevelRecord& r) { return r.coring > 0 || r.median > 0 || (r.range > 0 && r.blend > 0); }

CDIBPtr NewPlaneLike(const CDIBPtr& plane) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    return plane->GetBitCount() == 16
               ? manager->CreateDIB(plane->GetWidth(), plane->GetHeight(), 16, 0, nullptr, nullptr, true)
               : manager->CreateGrayDIB(plane->GetWidth(), plane->GetHeight());
}

// Writes to a new plane because the filter reads neighbours from its input while it runs. The
// caller's plane is never changed, which matters when it is the source image itself.
CDIBPtr MedianPass(const CDIBPtr& plane, double strength, const CFilterParams& p, double start, double end) {
    CDIBPtr out = NewPlaneLike(plane);
    if (out.IsNull())
        return {};
    auto pass = plane->GetBitCount() == 16 ? &IP_MedianBlendPass16 : &IP_MedianBlendPass8;
    if (!pass(plane->GetWidth(), plane->GetHeight(), plane->GetBits(), out->GetBits(), strength, p.progressFunc,
              p.progressData, start, end))
        return {};
    return out;
}

CDIBPtr RangePass(const CDIBPtr& plane, const NoiseLevelRecord& r, const CFilterParams& p, double start, double end) {
    CDIBPtr out = NewPlaneLike(plane);
    if (out.IsNull())
        return {};
    auto pass = plane->GetBitCount() == 16 ? &IP_RangeWeightedPass16 : &IP_RangeWeightedPass8;
    if (!pass(plane->GetWidth(), plane->GetHeight(), plane->GetBits(), out->GetBits(), r.blend, r.range, r.radius, 1,
              p.progressFunc, p.progressData, start, end))
        return {};
    return out;
}

// Detail samples closer than t to the mid value become the mid value.
void Core(const CDIBPtr& level, int64_t t) {
    const bool deep = level->GetBitCount() == 16;
    // With t = 20 on 8-bit samples, 108 to 146 become 127, while 107 and 147 are kept.
    const int64_t mid = deep ? 32767 : 127;
    for (int y = 0; y < level->GetHeight(); ++y) {
        uint8_t* row = level->GetScanLine(y);
        for (int x = 0; x < level->GetWidth(); ++x) {
            if (deep) {
                uint16_t& v = reinterpret_cast<uint16_t*>(row)[x];
                if (std::abs(int64_t(v) - mid) < t)
                    v = uint16_t(mid);
            } else if (std::abs(int64_t(row[x]) - mid) < t) {
                row[x] = uint8_t(mid);
            }
        }
    }
}

}  // namespace

CDIBPtr CPyramidNoiseRemoval::FilterPlane(const CDIBPtr& source, const NoiseLevelRecord records[4],
                                          const CFilterParams& p, double start, double end) {
    if (source.IsNull() || (source->GetBitCount() != 8 && source->GetBitCount() != 16))
        return {};
    // Hands back the source object itself, not a copy. RunBasic compares the pointers to notice
    // this.
    if (std::none_of(records, records + 4, Active))
        return source;
    StepTimer timer;
    timer.Start("Pyramid Noise Removal");
    const bool deep = source->GetBitCount() == 16;
    // One fifth of the progress range goes to building the pyramid and one to each of the four
    // levels.
    const double slice = (end - start) / 5;
    CDIBPtr plane = source;
    // The finest level's median runs on the full plane before the pyramid is built; the loop below
    // leaves it out for k = 0 so that it is not applied twice.
    if (records[0].median > 0) {
        plane = MedianPass(plane, records[0].median, p, start, start + slice / 2);
        if (plane.IsNull())
            return {};
    }
    CIPPyramid pyramid;
    if (!pyramid.Build(&plane->GetBitmapInfo()->bmiHeader, plane->GetBits(), 5, p.progressFunc, p.progressData,
                       start, start + slice))
        return {};
    timer.Lap("Laplacian Pyramid Creation");
    CDIBPtr top;
    for (int k = 3; k >= 0; --k) {
        const NoiseLevelRecord& r = records[k];
        const double s0 = start + (4 - k) * slice, s1 = s0 + slice;
        // The coring threshold is in 8-bit levels; 16-bit samples take it times 256.
        const int64_t t = int64_t(std::min(r.coring, 1e6)) * (deep ? 256 : 1);
        // The threshold was cut to a whole number before the 16-bit scaling, so a coring value
        // below 1 does nothing at either depth. Coring must come before the collapse, while the
        // level still holds detail around the mid value.
        if (t > 0)
            Core(pyramid.GetLevel(k), t);
        top = pyramid.CollapseTop(p.progressFunc, p.progressData, s0, s0);
        if (top.IsNull())
            return {};
        const int iterations = std::clamp(r.iterations, 0, 50);
        // The median runs only in the first round, while the range filter repeats on its own
        // output. With 0 iterations neither runs, and the division by iterations is never reached.
        for (int i = 0; i < iterations; ++i) {
            const double a = s0 + (s1 - s0) * i / iterations, b = s0 + (s1 - s0) * (i + 1) / iterations;
            if (i == 0 && k > 0 && r.median > 0) {
                top = MedianPass(top, r.median, p, a, a);
                if (top.IsNull())
                    return {};
            }
            if (r.range > 0 && r.blend > 0) {
                top = RangePass(top, r, p, a, b);
                if (top.IsNull())
                    return {};
            }
        }
        // The filtered plane must go back into the pyramid before the next round, so that the next
        // collapse builds on it and not on the unfiltered level.
        pyramid.SetLevel(k, top);
    }
    timer.Lap("Laplacian Pyramid Filtering & Collapsing");
    return top;
}

namespace {

template <class T>
CDIBPtr ColourPass(const CDIBPtr& source, const NoiseLevelTables& tables, const CFilterParams& p) {
    constexpr bool deep = sizeof(T) == 2;
    StepTimer timer;
    timer.Start("Pyramid Noise Removal (RGB)");
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr result = CreateResultLike(source);
    if (!manager || result.IsNull())
        return {};
    const int w = source->GetWidth(), h = source->GetHeight();
    CDIBPtr planes[3];
    for (CDIBPtr& plane : planes) {
        plane = deep ? manager->CreateDIB(w, h, 16, 0, nullptr, nullptr, true) : manager->CreateGrayDIB(w, h);
        if (plane.IsNull())
            return {};
    }
    // The split takes the first fifth of the progress, the three planes one fifth each and the
    // merge the last.
    const double s = p.progressStart, fifth = (p.progressEnd - p.progressStart) / 5;
    const bool parallel = WorthParallel(int64_t(w) * h, 65536);
    {
        // The converter is built once and only read by the threads, and each row writes its own
        // part of the planes.
        const std::conditional_t<deep, RGBToYCbCr16, RGBToYCbCr8> split;
        LoopProgress loop(p.progressFunc, p.progressData, s, s + fifth, h);
#pragma omp parallel for schedule(static) if (parallel)
        for (int y = 0; y < h; ++y) {
            if (loop.Stopped())
                continue;
            split.Convert(reinterpret_cast<const T*>(source->GetScanLine(y)),
                          reinterpret_cast<T*>(planes[0]->GetScanLine(y)), reinterpret_cast<T*>(planes[1]->GetScanLine(y)),
                          reinterpret_cast<T*>(planes[2]->GetScanLine(y)), w);
            loop.Done(omp_get_thread_num());
        }
        if (loop.Stopped())
            return {};
    }
    for (int c = 0; c < 3; ++c) {
        // Plane 0 is luminance and uses its own records; the two colour planes share theirs. A
        // plane with nothing to do comes back as the same object, which the merge can read as it
        // is.
        planes[c] = CPyramidNoiseRemoval::FilterPlane(planes[c], c == 0 ? tables.luminance : tables.colour, p,
                                                      s + (c + 1) * fifth, s + (c + 2) * fifth);
        if (planes[c].IsNull())
            return {};
    }
    {
        const std::conditional_t<deep, YCbCrToRGB16, YCbCrToRGB8> merge;
        LoopProgress loop(p.progressFunc, p.progressData, s + 4 * fifth, p.progressEnd, h);
#pragma omp parallel for schedule(static) if (parallel)
        for (int y = 0; y < h; ++y) {
            if (loop.Stopped())
                continue;
            merge.Convert(reinterpret_cast<const T*>(planes[0]->GetScanLine(y)),
                          reinterpret_cast<const T*>(planes[1]->GetScanLine(y)),
                          reinterpret_cast<const T*>(planes[2]->GetScanLine(y)), reinterpret_cast<T*>(result->GetScanLine(y)), w);
            loop.Done(omp_get_thread_num());
        }
        if (loop.Stopped())
            return {};
    }
    timer.Stop();
    return result;
}

}  // namespace

CDIBPtr CPyramidNoiseRemoval::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CPyramidNoiseRemovalParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const NoiseLevelTables tables = MakeNoiseLevelTables(p->scale, p->luminanceStrength, p->colourStrength);
    // Below a scale of 0.125 the caller receives the source object itself.
    if (tables.filterNothing)
        return source;
    switch (source->GetBitCount()) {
    case 8:
    case 16: {
        // A single plane is treated as luminance, so the colour strength has no effect on it. An
        // empty result differs from the source pointer and is returned as it is.
        CDIBPtr out = FilterPlane(source, tables.luminance, *p, p->progressStart, p->progressEnd);
        // A plane left unchanged is still a new result, as from every other path.
        return out.Get() == source.Get() ? GetDIBManager()->CopyDIB(source) : out;
    }
    case 24:
        return ColourPass<uint8_t>(source, tables, *p);
    case 64:
        return ColourPass<uint16_t>(source, tables, *p);
    default:
        return source;
    }
}
