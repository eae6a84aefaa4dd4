// Base of every filter, with the band runner Run: it converts the source to an accepted format,
// runs the filter in one piece or in row bands on worker threads, and joins the bands.
#pragma once

#include "ImageLib/AngledScanLines.h"
#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CImageFilter;

// Progress function of worker clones: answers the keep-running flag of their own run, which
// the progress data points to (an std::atomic<int32_t>).
int FilterKeepRunning(void* data, int done, int total);

// Band geometry of one run, worked out by Run; exposed so that the split can be checked.
struct BandPlan {
    bool banded = false;
    bool alternate = false;
    int threads = 1;     // N, after lowering it so that bands stay inside the buffer
    int bandHeight = 0;  // B (default split) or R (alternate split)
    int overlap = 0;     // V
};
BandPlan PlanBands(int height, int threads, int overlap, bool alternate);

// Tall images are cut into more bands than threads, long ones first and shorter ones towards the
// end, which the threads take as they come free: a processor that runs slow then costs one short
// band, not a whole share. Bands are at least kMinBalancedBandRows rows and kOverlapShare overlaps
// long, so overlap rows stay a small part of the work. Images too low for that keep one even band
// per thread. Returns the first row of every band, ascending, over `rows` rows (the source's for
// the default split, the output's for the alternate one); each band ends where the next begins.
constexpr int kMinBalancedBandRows = 32;
constexpr int kOverlapShare = 32;
constexpr int kBandsPerThreadShare = 2;  // a band takes at most 1 / (this x threads) of the rows left
std::vector<int> BandStarts(const BandPlan& plan, int rows);

class CImageFilter {
public:
    CImageFilter() = default;
    CImageFilter(const CImageFilter&) = delete;
    CImageFilter& operator=(const CImageFilter&) = delete;
    virtual ~CImageFilter();

    virtual void SetKeepState(int on);
    virtual CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) = 0;
    virtual int GetTypeId() const { return 0; }
    virtual int SupportsThreads() const { return 0; }
    virtual int UseAlternateSplit() const { return 0; }
    virtual SIZE GetOutputSize(const CDIBPtr& source, const CFilterParams& params) const;
    virtual std::wstring GetDisplayName() const { return L"Unknown"; }
    virtual int GetBandOverlap(int bandHeight, const CFilterParams& params) const { return 0; }
    virtual int GetThreadCount() const;

    // The band runner. Empty on failure or cancel; the record is read, never kept.
    CDIBPtr Run(const CDIBPtr& source, const CFilterParams& params);
    int IsFormatSupported(int format) const;
    CDIBPtr ConvertToSupportedFormat(const CDIBPtr& source) const;
    void ClearCaches();
    // Times the filter at 1 .. N threads; the text goes to `report` when given.
    CDIBPtr Benchmark(const CDIBPtr& source, const CFilterParams& params, std::wstring* report = nullptr);

    void SetMaxThreads(int n) { m_maxThreads = n; }
    const std::vector<int>& SupportedFormats() const { return m_supportedFormats; }

    // Result caches, computed from the current source (set while RunBasic runs).
    CDIBPtr GetGaussianBlur(int radius, FilterProgressFunc progress, void* data, const CDIBPtr& image = {},
                            double progressStart = 0.0, double progressEnd = 1.0);
    // Held for the radius and the source it was made from (the current source when `image` is empty).
    bool HasGaussianBlur(int radius, const CDIBPtr& image = {}) const;
    CDIBPtr GetConvolution(ConvolutionPreset preset, FilterProgressFunc progress, void* data);
    CDIBPtr GetHSLAdjustment(int hue, int saturation, int lightness, FilterProgressFunc progress, void* data);
    CDIBPtr GetSobel(FilterProgressFunc progress, void* data);
    CDIBPtr GetCrayonDrawing(FilterProgressFunc progress, void* data);
    CDIBPtr GetClouds(const CCloudParams& params);
    CDIBPtr GetRadialWaves(const CRadialWavesParams& params);
    CDIBPtr GetRadialBlur(const CRadialBlurParams& params);
    CDIBPtr GetZoomBlur(const CZoomBlurParams& params);
    CDIBPtr GetDauber(const CDauberParams& params);
    CDIBPtr GetPixelate(const CPixelateParams& params);
    CDIBPtr GetOld(const COldParams& params);
    CDIBPtr GetGlowingEdges(const CGlowingEdgesParams& params);
    CDIBPtr GetRipple(const CRippleParams& params);
    // Hue, saturation, lightness per pixel of the current source (24 or 64 bits); null on failure.
    const float* GetHslTable(FilterProgressFunc progress, void* data);
    // Lines across the current source along an angle in whole degrees; null on failure.
    const AngledScanLines* GetLineTable(int angle, FilterProgressFunc progress, void* data);

protected:
    // Holds the source as the current source for the length of a RunBasic. Results cached from
    // another image are dropped first: they never serve this one.
    class SourceScope {
    public:
        SourceScope(CImageFilter& filter, const CDIBPtr& source) : m_filter(filter) {
            if (filter.m_cachesSource.Get() != source.Get()) {
                filter.ClearCaches();
                filter.m_cachesSource = source;
            }
            filter.m_currentSource = source;
        }
        ~SourceScope() { m_filter.m_currentSource.Release(); }

    private:
        CImageFilter& m_filter;
    };

    CDIBPtr m_currentSource;
    CDIBPtr m_cachesSource;  // held, so that no other image can take its address meanwhile
    int m_keepState = 0;
    std::vector<int> m_supportedFormats{40};
    // Formats RunBasic also takes as they come, which no other source is converted to: a grey
    // 16-bit picture would find 64-bit colour nearer than 24 bits and get another result.
    std::vector<int> m_acceptedFormats;
    int m_maxThreads = -1;

private:
    template <class P>
    struct ParamSlot {
        CDIBPtr image;
        P params;
        bool held = false;
    };
    template <class P>
    CDIBPtr GetKeyed(ParamSlot<P>& slot, const P& request, const char* producer);
    CDIBPtr RunBanded(const CDIBPtr& working, const CFilterParams& params, const BandPlan& plan);

    struct {
        CDIBPtr image;
        int key = -99999;
        CDIBPtr source;  // the blur serves this image only, never a later one of another content or size
    } m_blur;
    std::vector<float> m_hsl;
    bool m_hslHeld = false;
    SIZE m_hslSize{};  // the table serves only a source of this size
    struct {
        CDIBPtr image;
        int key = -99999;
    } m_convolution;
    struct {
        CDIBPtr image;
        int key[3] = {-99999, -99999, -99999};
    } m_hslAdjust;
    CDIBPtr m_sobel;
    ParamSlot<CCloudParams> m_clouds;
    ParamSlot<CRadialWavesParams> m_radialWaves;
    ParamSlot<CRadialBlurParams> m_radialBlur;
    ParamSlot<CZoomBlurParams> m_zoomBlur;
    CDIBPtr m_crayon;
    ParamSlot<CDauberParams> m_dauber;
    ParamSlot<CPixelateParams> m_pixelate;
    ParamSlot<COldParams> m_old;
    ParamSlot<CGlowingEdgesParams> m_glowingEdges;
    ParamSlot<CRippleParams> m_ripple;
    AngledScanLines m_lineTable;
    bool m_lineTableHeld = false;
};
