/*
 * Keeps what the processor remembers between renders and decides which of it can still be used.
 * SetRunState must come before Run, and RenderDetail does both for a single region. SetRunState
 * and InvalidateCaches compare new state, settings and sizes with the remembered ones and release
 * the stage caches and local-contrast images that depended on what changed. The predicates at the
 * end tell from the settings and the RAW record whether a stage has work to do, so that it can be
 * skipped.
 */
#include "DevelopProcessor/DevelopProcessor.h"

#include "SettingsGroups.h"

#include "ImageDocument/ImageLoadOptions.h"

#include <algorithm>

using namespace develop;

RAWDecodeData::RAWDecodeData() : IDP_RawInfo{} { InitRawInfo(*this); }

// Both arrays are compared over all 256 entries, not just the first `count`, so different
// leftovers behind the last node make two curves unequal.
bool DevelopToneCurve::operator==(const DevelopToneCurve& o) const {
    return count == o.count && std::equal(x, x + 256, o.x) && std::equal(y, y + 256, o.y);
}

bool DevelopToneCurveBlock::operator==(const DevelopToneCurveBlock& o) const {
    return enabled == o.enabled && std::equal(curves, curves + 4, o.curves);
}

CDevelopRunState::~CDevelopRunState() {
    fullImage.Release();
    detailSource.Release();
    previewImage.Release();
}

// Each local histogram is a 256 by 256 table, addressed as local level * 256 + pixel level by
// CreateLocalHistograms.
CDevelopProcessor::CDevelopProcessor()
    : m_blackHistogram(256 * 256), m_whiteHistogram(256 * 256),
      m_toneWeightTables(std::make_unique<ToneWeightTables>()),
      m_rawState(std::make_unique<CRAWProcessingState>()) {
    m_supportedFormats.push_back(48);  // the base accepts 24-bit RGB already
    m_lightCurve.SetPerceptual(1);
}

CDevelopProcessor::~CDevelopProcessor() = default;

void CDevelopProcessor::SetRunState(const CDevelopRunState& n) {
    // Geometry in mode 3 leaves out the RAW orientation, so local-contrast images made on one side
    // of that switch don't fit the other. A change between two other modes keeps them.
    if ((n.mode == 3 || m_runState.mode == 3) && n.mode != m_runState.mode) m_lce.ReleaseLocalImages();
    const int previewWidth = m_runState.previewImage.IsNull() ? 0 : m_runState.previewImage->GetWidth();
    const int previewHeight = m_runState.previewImage.IsNull() ? 0 : m_runState.previewImage->GetHeight();
    if (previewWidth != m_lastPreviewWidth || previewHeight != m_lastPreviewHeight) {
        m_lce.ReleaseLocalImages();
        m_lastPreviewWidth = previewWidth;
        m_lastPreviewHeight = previewHeight;
    }
    // Switching the pre-tone histogram on drops the cache, but switching it off doesn't.
    if (!(n.visibleRect == m_runState.visibleRect) || (n.preToneHistogram && !m_runState.preToneHistogram) ||
        n.cameraCurvesShown != m_runState.cameraCurvesShown)
        Cache(DevelopCache::TuneHQ).Release();
    // The assignment has to come last, because the checks above need the old state.
    m_runState = n;
}

// The settings are compared with m_lastParams, which is only read here, while the remembered sizes
// are brought up to date at the end. Each cache is emptied only for the changes listed beside it.
void CDevelopProcessor::InvalidateCaches(const CDevelopParams& p, int sourceWidth, int sourceHeight) {
    const CDevelopParams& last = m_lastParams;
    const bool sizeChanged = sourceWidth != m_lastSourceWidth || sourceHeight != m_lastSourceHeight;
    const bool tone = !SameTone(p, last), detail = !SameDetail(p, last), geometry = !SameGeometry(p, last);
    auto empty = [this](DevelopCache c) { Cache(c).Release(); };
    // A tone change alone doesn't empty Tune here. TuneHQ is also emptied below for exposure,
    // recovery, fill light, white balance and camera curves.
    if (sizeChanged || detail || geometry) {
        empty(DevelopCache::Tune);
        empty(DevelopCache::TuneHQ);
    }
    if (p.exposureActive != last.exposureActive || p.exposure != last.exposure ||
        p.highlightRecovery != last.highlightRecovery || p.fillLight != last.fillLight || !SameWhiteBalance(p, last) ||
        !SameCameraCurves(p, last))
        empty(DevelopCache::TuneHQ);
    const int fullWidth = m_runState.fullImage.IsNull() ? 0 : m_runState.fullImage->GetWidth();
    const int fullHeight = m_runState.fullImage.IsNull() ? 0 : m_runState.fullImage->GetHeight();
    if (tone || geometry || sizeChanged) empty(DevelopCache::Detail);
    // DetailPV follows the size of the full image, where Detail follows the size of the source.
    if (tone || geometry || fullWidth != m_lastFullWidth || fullHeight != m_lastFullHeight)
        empty(DevelopCache::DetailPV);
    // Of the geometry settings only the right-angle turn counts here. GeometryLD holds the picture
    // after turn and lens correction but before perspective, straightening and crop, so changes to
    // those three can start again from it.
    if (sizeChanged || tone || detail || p.rotationActive != last.rotationActive || p.rotate90 != last.rotate90) {
        empty(DevelopCache::Geometry);
        empty(DevelopCache::GeometryLD);
    }
    if (!SameLensDistortion(p, last)) empty(DevelopCache::GeometryLD);
    if (sizeChanged || tone || detail || geometry) empty(DevelopCache::Repair);
    // The local images and the histograms counted with them are tied to pixel positions, so both
    // go together.
    if (sizeChanged || geometry) {
        m_lce.ReleaseLocalImages();
        m_lceValid = 0;
    }
    m_lastSourceWidth = sourceWidth;
    m_lastSourceHeight = sourceHeight;
    m_lastFullWidth = fullWidth;
    m_lastFullHeight = fullHeight;
}

// The run state is kept. The next comparison is made against default settings and zero sizes.
void CDevelopProcessor::Reset() {
    for (CDIBPtr& cache : m_caches) cache.Release();
    m_lce.ReleaseLocalImages();
    m_lastSourceWidth = m_lastSourceHeight = m_lastPreviewWidth = m_lastPreviewHeight = 0;
    m_lastFullWidth = m_lastFullHeight = 0;
    m_lastParams.SetDefaults();
    m_lceValid = 0;
    m_toneCurveLUT.clear();
    m_toneCurveLUT.shrink_to_fit();
}

void CDevelopProcessor::ResetHistograms() {
    for (int i = 0; i < 3; ++i) {
        m_histograms.SetValid(i, 0);
        m_developedHistograms.SetValid(i, 0);
    }
    m_histogramLow = m_histogramHigh = 0.0;
}

// The pointers lead into the processor's own tables: they must not outlive it, and a new count
// overwrites what they show. Both are set to null first, so a failing call leaves no stale
// pointer.
int CDevelopProcessor::GetLocalHistograms(const int32_t** black, const int32_t** white) const {
    if (black) *black = nullptr;
    if (white) *white = nullptr;
    if (!m_lceValid || m_blackHistogram.empty() || m_whiteHistogram.empty()) return 0;
    if (black) *black = m_blackHistogram.data();
    if (white) *white = m_whiteHistogram.data();
    return 1;
}

int CDevelopProcessor::GetLCEImages(CDIBPtr& minImage, CDIBPtr& maxImage) const {
    minImage = m_lce.GetMinImage();
    maxImage = m_lce.GetMaxImage();
    return !minImage.IsNull() && !maxImage.IsNull();
}

bool CDevelopProcessor::GetProcessedSize(int& width, int& height) const {
    width = m_lastOutputSize.cx;
    height = m_lastOutputSize.cy;
    if (width == 0 || height == 0) {
        width = height = 0;
        return false;
    }
    return true;
}

CDIBPtr CDevelopProcessor::RenderDetail(const RECT& rect, const CDevelopParams& p, int* status) {
    CDevelopRunState state = m_runState;
    state.mode = 2;
    state.visibleRect = rect;
    // A region is asked for because it moved or its settings changed: the shortcut that makes a
    // repeated main render of unchanged caches a no-op must not leave the region unrendered.
    state.forceRun = 1;
    // The region's state replaces the current one and is not put back here, so a main render
    // afterwards needs its own SetRunState call.
    SetRunState(state);
    CDIBPtr source = m_runState.previewImage.IsNull() ? m_runState.detailSource : m_runState.previewImage;
    CDIBPtr result = source.IsNull() ? CDIBPtr() : Run(source, p);
    if (status) *status = m_status;
    return result;
}

// ---- Predicates ----

int CDevelopProcessor::IsLightingActive(const CDevelopParams& p) {
    if (!p.lightingActive) return 0;
    switch (p.lightingMode) {
        case 0:
            return p.shadows != 0 || p.midtones != 0 || p.highlights != 0;
        // All 16 points are checked, whatever numEQPoints says.
        case 1:
            for (int i = 0; i < 16; ++i)
                if (p.brighteningEQPoints[i] != 0 || p.darkeningEQPoints[i] != 0) return 1;
            return 0;
        // Mode 2 derives its curves from the picture, so no slider value can show that it is idle.
        case 2:
            return 1;
        default:
            return 0;
    }
}

int CDevelopProcessor::IsPerspectiveActive(const CDevelopParams& p) {
    return p.perspectiveActive &&
           (p.perspectiveVertical || p.perspectiveHorizontal || p.trapezoidH || p.trapezoidV);
}

int CDevelopProcessor::IsCropActive(const CDevelopParams& p) {
    return p.cropActive && !(p.cropLeft == 0 && p.cropTop == 0 && p.cropRight == 1.0 && p.cropBottom == 1.0);
}

int CDevelopProcessor::IsStraightenActive(const CDevelopParams& p) {
    return p.rotationActive && p.straightenAngle != 0;
}

int CDevelopProcessor::NeedsGeometry(const CDevelopParams& p, const CDevelopRunState& r) {
    // The orientation in the RAW record needs work even when every geometry setting is off.
    if (r.hasRawData && (r.rawData.OrientationAngle() != 0 || r.rawData.VerticalFlip())) return 1;
    if (p.rotationActive && (p.rotate90 != 0 || p.straightenAngle != 0)) return 1;
    if (IsPerspectiveActive(p)) return 1;
    if (p.lensActive && p.lensCorrection != 0) return 1;
    return IsCropActive(p);
}

int CDevelopProcessor::NeedsNoiseReduction(const CDevelopParams& p, const CDevelopRunState& r) {
    // The as-shot choice goes before the noise switch: without RAW data or a recorded strength
    // there is nothing to do, even if noiseActive is set.
    if (p.noiseAsShot) return r.hasRawData && r.rawData.AsShotNoiseReduction();
    return p.noiseActive && (p.noiseLuma != 0 || p.noiseColor != 0);
}

int CDevelopProcessor::NeedsDetail(const CDevelopParams& p, const CDevelopRunState& r) {
    const int sharpen =
        p.sharpenAsShot ? (r.hasRawData && r.rawData.AsShotSharpening()) : (p.sharpenActive && p.sharpenAmount != 0);
    return sharpen || NeedsNoiseReduction(p, r);
}

int CDevelopProcessor::HasToneWork(const CDevelopParams& p, const CDevelopRunState& r) {
    if (r.hasRawData && ((p.contrastAsShot && r.rawData.AsShotContrast()) ||
                         (p.vibranceAsShot && r.rawData.AsShotVibrance())))
        return 1;
    // Only the group switches are looked at, so a group that is on with neutral values still
    // counts as work.
    return p.exposureActive || p.wbActive || p.profileActive || p.lightingActive || p.toneCurvesActive ||
           p.hslActive;
}

int CDevelopProcessor::IsToneCurveActive(const CDevelopParams& p) {
    if (!p.toneCurvesActive) return 0;
    for (const DevelopCurve& c : p.toneCurves) {
        // Three or more nodes count as active even if they lie on the diagonal. Two nodes are
        // neutral only at (0, 0) and (1, 1) with gamma 1.
        if (c.gamma != 1.0 || c.nodeCount > 2) return 1;
        if (c.nodeCount == 2 && (c.nodesX[0] != 0 || c.nodesY[0] != 0 || c.nodesX[1] != 1 || c.nodesY[1] != 1))
            return 1;
    }
    return 0;
}
