// The develop processor: turns a RAW sensor image or a developed picture and a develop settings
// record into the finished image. It is one filter whose RunBasic runs one of five modes
// (standard, tune, detail, geometry, repair) and keeps seven intermediate images between runs,
// each dropped only when a setting it depends on changes.
#pragma once

#include "DevelopProcessor/DevelopRunState.h"
#include "DevelopProcessor/ToneWeightTables.h"

#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "ImageLib/DevelopParams.h"
#include "ImageLib/HistogramSet.h"
#include "ImageLib/ImageFilter.h"

#include <lcms2.h>

#include <memory>
#include <string>
#include <vector>

// The caches, by name, for the owner's diagnostics and for tests.
enum class DevelopCache { Tune, TuneHQ, Geometry, GeometryLD, Detail, DetailPV, Repair, Count };

// Tone-curve tables: three planes (red, green, blue) of 65536 ints each, whatever the count.
struct ToneCurvesLUT {
    static constexpr int kPlane = 65536;
    // Curves composite, red, green, blue: point count, X and Y arrays (0 .. 1), gamma. False when a
    // curve has more than 256 points (the table is then partly written).
    struct Curve {
        int count;
        const double* x;
        const double* y;
        double gamma;
    };
    static bool Setup(int* table, const Curve& composite, const Curve& red, const Curve& green, const Curve& blue,
                      int count, int identity);
    // One curve as `count` integers 0 .. count - 1 (through the curve builder); false past 256 points.
    static bool CurveTable(const Curve& curve, int count, std::vector<int>& out);
};

class CDevelopProcessor : public CImageFilter {
public:
    class CRAWProcessingState;

    CDevelopProcessor();
    ~CDevelopProcessor() override;

    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // Empties what the new run state makes stale, then keeps a copy of it.
    void SetRunState(const CDevelopRunState& state);
    const CDevelopRunState& GetRunState() const { return m_runState; }
    // 3 while running or after a failed stage, 1 an image was produced, 2 nothing new.
    int GetStatus() const { return m_status; }

    // The size a run of mode `kind` gives for a width x height source.
    using CImageFilter::GetOutputSize;
    static SIZE GetOutputSize(int width, int height, int kind, const CDevelopParams& p, const CDevelopRunState& r);
    CDIBPtr GetDetailPreview(const RECT& rect, const CDevelopParams& p, int* outFlag = nullptr);
    // The frame of a width x height source after the geometry, for the crop display.
    int GetGeometryOutline(int width, int height, const CDevelopParams& p, std::vector<POINT>* outline,
                           POINT* centre);
    // One sensor pixel developed with the as-shot multipliers: blue, green, red bytes. Always 1.
    int ProbePixel(const uint16_t* sample, uint8_t* bgr);

    void Reset();
    void ResetHistograms();
    int GetLocalHistograms(const int32_t** black, const int32_t** white) const;
    int GetLCEImages(CDIBPtr& minImage, CDIBPtr& maxImage) const;
    const CHistogramSet& GetHistograms() const { return m_histograms; }
    const CHistogramSet& GetDevelopedHistograms() const { return m_developedHistograms; }
    double GetHistogramLow() const { return m_histogramLow; }
    double GetHistogramHigh() const { return m_histogramHigh; }
    void SetClippingDisplay(int on) { m_showClipping = on; }

    // The names the develop page and the viewer use.
    int ConvertRawSample(const uint16_t* sample, uint8_t* bgr) { return ProbePixel(sample, bgr); }
    bool GetProcessedSize(int& width, int& height) const;
    int GetLevelImages(CDIBPtr& minImage, CDIBPtr& maxImage) const { return GetLCEImages(minImage, maxImage); }
    bool HasGeometryChange(const CDevelopParams& p, const CDevelopRunState& r) const { return NeedsGeometry(p, r); }
    int MapSourceOutline(int width, int height, const CDevelopParams& p, std::vector<POINT>& outline) {
        return GetGeometryOutline(width, height, p, &outline, nullptr);
    }
    // The detail mode over a rectangle of the working image.
    CDIBPtr RenderDetail(const RECT& rect, const CDevelopParams& p, int* status);
    void ClearHistograms() { ResetHistograms(); }

    // Predicates over the settings and the run state.
    static int IsLightingActive(const CDevelopParams& p);
    static int NeedsGeometry(const CDevelopParams& p, const CDevelopRunState& r);
    static int IsPerspectiveActive(const CDevelopParams& p);
    static int IsCropActive(const CDevelopParams& p);
    static int IsStraightenActive(const CDevelopParams& p);
    static int NeedsDetail(const CDevelopParams& p, const CDevelopRunState& r);
    static int NeedsNoiseReduction(const CDevelopParams& p, const CDevelopRunState& r);
    static int HasToneWork(const CDevelopParams& p, const CDevelopRunState& r);
    static int IsToneCurveActive(const CDevelopParams& p);

    // The stages.
    CDIBPtr RAWApplyTuning(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p, int demosaiced,
                           int produceOutput, int preGeometry, int finalPass, int rescale = 0, int targetWidth = 0,
                           int targetHeight = 0);
    CDIBPtr ApplyLowQualityDemosaiking(const CDIBPtr& source, const CDevelopParams& p);
    CDIBPtr ApplyHighQualityDemosaiking(const RECT& rect, const CDIBPtr& source, const CDevelopParams& p, int quality);
    CDIBPtr ApplyDetail(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p, int useProxyScale);
    int CreateLocalHistograms(const CDIBPtr& image, const CDevelopParams& p);
    int CreateLightingCurves(const CDIBPtr& image, const CDevelopParams& p);
    CDIBPtr ApplyTuning(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p, int demosaiced,
                        int produceOutput);
    static void ComputeRgbWhiteBalance(const CDevelopParams& p, double* red, double* green, double* blue);
    CDIBPtr ApplyGeometry(const CDIBPtr& source, const CDevelopParams& p);
    static void ComputeCorrectedQuad(int width, int height, const CDevelopParams& p, POINT quad[4], SIZE* size);
    int PerformLCEPreprocessing(const CDIBPtr& image, const CDevelopParams& p, int applyGeometry);

    // Cache invalidation for a new settings record and source size (run by RunBasic first).
    void InvalidateCaches(const CDevelopParams& p, int sourceWidth, int sourceHeight);
    CDIBPtr& Cache(DevelopCache which) { return m_caches[int(which)]; }
    const CDevelopParams& LastParams() const { return m_lastParams; }
    int LocalHistogramsValid() const { return m_lceValid; }
    CLocalContrastEnhancement& LocalContrast() { return m_lce; }
    const CLCELightCurve& LightCurve() const { return m_lightCurve; }
    CRAWProcessingState& RawState() { return *m_rawState; }

private:
    CDIBPtr RunStandardMode(const CDIBPtr& source, const CDevelopParams& p);
    CDIBPtr RunTuneMode(const CDIBPtr& source, const CDevelopParams& p);
    CDIBPtr RunDetailMode(const CDIBPtr& source, const CDevelopParams& p);
    CDIBPtr RunGeometryMode(const CDIBPtr& source, const CDevelopParams& p);
    CDIBPtr RunRepairMode(const CDIBPtr& source, const CDevelopParams& p);
    // Copies the lighting curves out of the light curve (after CreateLightingCurves).
    void CopyLightCurves(double* brightening, double* darkening) const;
    // Rebuilds the user tone-curve table when the curves changed; false when they cannot be built.
    // `compositeOnly` for grey images.
    bool UpdateUserToneCurves(const CDevelopParams& p, int count, int compositeOnly);
    void FillHistograms(const std::vector<int64_t>& preTone, const std::vector<int64_t>& final, int fillFirst,
                        int64_t darkCount, int64_t brightCount, int64_t counted);

    CDevelopRunState m_runState;
    CDevelopParams m_lastParams;
    int m_lastSourceWidth = 0, m_lastSourceHeight = 0;
    int m_lastPreviewWidth = 0, m_lastPreviewHeight = 0;
    int m_lastFullWidth = 0, m_lastFullHeight = 0;
    int m_status = 3;
    CDIBPtr m_caches[int(DevelopCache::Count)];
    std::vector<int> m_toneCurveLUT;  // 3 x 65536 when built
    CDevelopParams m_toneCurveKey;  // the tone curves the table was built from
    int m_toneCurveCount = 0;       // and its size and kind
    CLocalContrastEnhancement m_lce;
    CLCELightCurve m_lightCurve;
    std::vector<int32_t> m_blackHistogram, m_whiteHistogram;  // 256 x 256 each
    int m_lceValid = 0;
    CDevelopParams m_lceParams;
    CHistogramSet m_histograms, m_developedHistograms;
    double m_histogramLow = 0.0, m_histogramHigh = 0.0;
    std::unique_ptr<ToneWeightTables> m_toneWeightTables;
    std::unique_ptr<CRAWProcessingState> m_rawState;
    int m_showClipping = 0;
    SIZE m_lastOutputSize{};
};

// The table store of the RAW stages: per-channel white balance and exposure, highlight recovery,
// fill light, lighting, contrast and tone-curve tables, and the colour transform.
class CDevelopProcessor::CRAWProcessingState {
public:
    CRAWProcessingState() = default;
    CRAWProcessingState(const CRAWProcessingState&) = delete;
    CRAWProcessingState& operator=(const CRAWProcessingState&) = delete;
    ~CRAWProcessingState();

    // Every table for a RAW tuning pass; false when a table could not be built (the run then
    // ends with no image). `brightening` and `darkening` are 256 values each, or null.
    bool CreateLUT(const CDevelopParams& p, const CDevelopRunState& r, const double* brightening,
                   const double* darkening, int count, int maxOut);
    void CreateColorLUT(const CDevelopParams& p, const CDevelopRunState& r, int maxOut);
    void CreateLogTable();
    double LogBlend(double v, double h) const;
    static void ComputeRawWhiteBalance(double* out, int temperature, int tint, int strength,
                                       const RAWDecodeData& raw, const double* asShot);
    bool UpdateToneLUT(const CDevelopParams& p, const CDevelopRunState& r, int count, int maxOut);
    void CreateFillLightLUT(const CDevelopParams& p, int maxOut, int count);
    void BuildLightingTables(const CDevelopParams& p, const double* brightening, const double* darkening, int count,
                             int maxOut);
    // The contrast of a run: the settings' or the camera's as-shot value.
    static int EffectiveContrast(const CDevelopParams& p, const CDevelopRunState& r);
    // A profile that lies in a colour-profile folder and is an RGB profile; null otherwise.
    static cmsHPROFILE OpenColorProfile(const std::wstring& name);
    // Transform from sRGB to the profile of the settings, 16 bits a channel, no cache (safe to
    // share between threads); null when none is asked for or the profile is not usable.
    static cmsHTRANSFORM CreateTransform(cmsHPROFILE profile);

    int colorLUTReady = 0;
    std::vector<int> channelLUT[4];
    std::vector<int> brightTable, darkTable, darkOffsetTable;
    std::vector<int> contrastLUT;
    std::vector<int> fillLightLUT;
    std::vector<double> logTable;
    std::vector<int> highlightLUT;
    int brightActive = 0, darkActive = 0;
    double wbMultipliers[4] = {1.0, 1.0, 1.0, 1.0};
    std::vector<int> toneLUT;  // 3 x 65536
    DevelopToneCurveBlock cachedToneCurves;
    int toneKeyValid = 0;
    cmsHTRANSFORM colorTransform = nullptr;
    CDevelopParams lastParams;
    int contrast = 0;  // of the last CreateLUT
};
