// Develop mode's images: the source before and after the geometry of the develop settings, the
// unprocessed rendition beside it, the full-size transform on the geometry thread and the
// developed picture the frame stores.
#include "EditManager/DevelopMode.h"

#include <algorithm>
#include <cmath>

#include "Develop/DevelopSettingsDocument.h"
#include "DevelopProcessor/DevelopSettingsProcessing.h"
#include "Edit/FilterGroupKeys.h"
#include "Edit/FilterPageBase.h"
#include "Foundation/DeltaTimer.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageOps/GeometryOps.h"
#include "Viewer/HostCallbacks.h"
#include "Win/MulDiv.h"

CDevelopMode::~CDevelopMode() { StopGeometryThread(); }

void CDevelopMode::GetSourceImage(CDIBPtr* out) {
    if (out) *out = m_developSourceBefore.IsNull() ? m_working : m_developSourceBefore;
}

void CDevelopMode::RunGeometryTimer() {
    // The develop image being made is waited for.
    if (!m_developImageReady) return;
    ++m_timerRuns[kTimerGeometry];
    CollectGeometryResult();
}

IDevelopGroupPage* CDevelopMode::GetDevelopPage() const {
    if (!m_filter || m_filter->GetGroup() != TypeToKey(kGroupDevelop)) return nullptr;
    return dynamic_cast<IDevelopGroupPage*>(m_filter->GetCurrentPage());
}

int CDevelopMode::DevelopPageMode() {
    IDevelopGroupPage* page = GetDevelopPage();
    return page ? page->GetDevelopMode() : 0;
}

bool CDevelopMode::HasChangedDevelopSettings() {
    IDevelopGroupPage* page = GetDevelopPage();
    return page && page->DevelopSettingsModified();
}

bool CDevelopMode::GetDevelopSettingsText(std::wstring& text) {
    IDevelopGroupPage* page = GetDevelopPage();
    if (!page) return false;
    page->DevelopSettingsText(text);
    return true;
}

CDevelopParams CDevelopMode::CurrentDevelopParams() {
    std::wstring text;
    if (!GetDevelopSettingsText(text) || text.empty()) text = m_developSettings;
    CDevelopParams params;
    // Settings that do not read leave the defaults: no geometry.
    CDevelopParams read;
    if (!text.empty() && ReadDevelopSettingsXmlAll(text.c_str(), read)) params = read;
    return params;
}

DevelopGeometryContext CDevelopMode::GeometryContext() const {
    DevelopGeometryContext context;
    context.runState = m_developRunState;
    // A decode the RAW decoder developed itself (not the sensor's mosaic) has its camera's balance
    // in its colours already: its record tells the page the camera's values, and the geometry
    // runs take the picture as an ordinary one.
    if (!m_developRunState.rawData.MosaicFlag()) context.runState.hasRawData = 0;
    context.rawWorkingImage = m_developFlags[1];
    context.rawImage = m_developFlags[3];
    return context;
}

GeometryJob::Transform CDevelopMode::MakeGeometryTransform() const {
    if (m_geometryTransform) return m_geometryTransform;
    // The thread works on its own copy of the RAW state.
    return [context = GeometryContext()](const CDevelopParams& params, const CDIBPtr& source, CDIBPtr& main,
                                          CDIBPtr& unprocessed) {
        return TransformBoth(context, params, source, main, unprocessed);
    };
}

int CDevelopMode::RunTransformBoth(const CDevelopParams& params, const CDIBPtr& source, CDIBPtr& main,
                               CDIBPtr& unprocessed) {
    return MakeGeometryTransform()(params, source, main, unprocessed);
}

uint32_t CDevelopMode::DevelopImageFlags() const {
    return (m_developFlags[1] ? ImageRecord::kFromRaw : 0u) | (m_developFlags[4] ? ImageRecord::kReducedSource : 0u);
}

void CDevelopMode::DevelopModePrepareForNewImage(const std::wstring& settings, bool raw) {
    DevelopImageRecord record;
    record.raw = raw ? 1 : 0;
    record.settings = settings;
    if (!m_developSourceBefore.IsNull())
        record.sourceWidth = m_developSourceBefore->GetWidth(), record.sourceHeight = m_developSourceBefore->GetHeight();
    DevelopModePrepareForNewImage(record);
}

void CDevelopMode::DevelopModePrepareForNewImage(const DevelopImageRecord& record) {
    DeltaTimer timer(L"CEditMgr::DevelopModePrepareForNewImage");
    StopGeometryThread();
    m_developFlags[3] = record.raw;
    m_developFlags[0] = record.imageOption;
    m_developSourceSize = {record.sourceWidth, record.sourceHeight};
    if (&record.settings != &m_developSettings) m_developSettings = record.settings;
    m_rawProfile.clear();
    // The last picture's camera record and multipliers are not this one's.
    m_developRunState.hasRawData = 0;
    m_developRunState.rawData = RAWDecodeData();
    m_hasAsShotMultipliers = false;
    CDevelopParams params;
    if (!m_developSettings.empty()) ReadDevelopSettingsXmlAll(m_developSettings.c_str(), params);
    m_developOutputSize = DevelopOutputSize(GeometryContext(), params, m_developSourceSize);
    // The camera's as-shot values come with the RAW decoder's record.
    if (IDevelopGroupPage* page = GetDevelopPage()) page->PrepareForNewImage(m_developSettings, 0, 0, 0, 0);
}

int CDevelopMode::DevelopModeSetRAWDecodeData(const void* decodeData, const float* multipliers,
                                          const std::wstring& rawProfile) {
    DeltaTimer timer(L"CEditMgr::DevelopModeSetRAWDecodeData");
    if (decodeData) {
        m_developRunState.rawData = *static_cast<const IDP_RawInfo*>(decodeData);
        m_developRunState.hasRawData = 1;
    }
    if (multipliers) {
        for (int i = 0; i < 4; ++i) m_developRunState.asShotMultipliers[i] = multipliers[i];
        std::copy(multipliers, multipliers + 4, m_asShotMultipliers.begin());
        m_hasAsShotMultipliers = true;
    }
    if (!rawProfile.empty()) {
        // A profile without readable curves keeps the curves the run state has.
        CDevelopRunState read = m_developRunState;
        if (ReadRawCurvesXml(rawProfile.c_str(), &read, nullptr, nullptr)) m_developRunState.toneCurves = read.toneCurves;
        m_rawProfile = rawProfile;
    }
    IDevelopGroupPage* page = GetDevelopPage();
    if (!page) return 0;
    // What the manager holds, so that a page opened after the record came gets it all the same.
    page->SetRawDecodeData(m_developRunState.hasRawData ? &m_developRunState.rawData : nullptr,
                           m_hasAsShotMultipliers ? m_asShotMultipliers.data() : nullptr, m_rawProfile.c_str());
    return 1;
}

int CDevelopMode::GetAsShotWhiteBalance(void* record) {
    return m_host && record ? m_host->GetAsShotWhiteBalance(static_cast<AsShotWhiteBalance*>(record)) : 0;
}

void CDevelopMode::DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) {
    DeltaTimer timer(reduced ? L"CEditMgr::DevelopModeSetSourceDIB (Reduced Size)"
                             : L"CEditMgr::DevelopModeSetSourceDIB (Full Size)");
    const uint32_t flags = (reduced ? ImageRecord::kReducedSource : 0u) | (m_developFlags[3] ? ImageRecord::kFromRaw : 0u);
    CDIBPtr source = image;
    if (!NormalizeForDevelop(source)) return;
    StopGeometryThread();
    // A full-size picture over the decoded one it already shows is the same picture again.
    if (!(m_working.IsNull() || reduced || m_developFlags[2] || DevelopPageMode() == 2)) return;
    const int suppressed = m_suppressFiltering;
    SetSuppressFiltering(1);
    m_developSourceBefore.Release();
    m_developUnprocessedBefore.Release();
    ImageRecord record;
    record.image = source;
    record.keepPreviewBar = 1;
    record.flags = flags;
    SetImage(record);
    m_developSourceSize = source->GetSize();
    DevelopModeApplyGeometry();
    SetSuppressFiltering(suppressed);
    // A RAW picture's unprocessed tab is a develop run of its own over the whole source: on the
    // geometry thread, which transforms the full source too. Any other picture's unprocessed
    // image is the source itself, whose transform the apply has shown or started already.
    if (m_developFlags[3]) StartGeometryThread(source, 1);
}

void CDevelopMode::DevelopModeNewImageArrived() {
    DeltaTimer timer(L"CEditMgr::DevelopModeNewImageArrived");
    if (IDevelopGroupPage* page = GetDevelopPage()) page->NewImageArrived();
}

int CDevelopMode::DevelopModeApplyGeometry() {
    DeltaTimer timer(L"CEditMgr::DevelopModeApplyGeometry");
    StopGeometryThread();
    CDIBPtr input;
    GetSourceImage(&input);
    if (input.IsNull()) return 0;
    const CDevelopParams params = CurrentDevelopParams();
    // A picture larger than the view is shown transformed at the view's size first; the
    // full-size transform follows on the geometry thread.
    CDIBPtr transformInput = input;
    bool fullSizeDue = false;
    const SIZE client = m_view ? m_view->GetClientSize() : SIZE{};
    if (!m_developFlags[4] && client.cx > 0 && client.cy > 0) {
        const SIZE output = DevelopOutputSize(GeometryContext(), params, input->GetSize());
        const double ratio = std::max(double(output.cx) / client.cx, double(output.cy) / client.cy);
        if (ratio > 1) {
            CImagePtr reduced;
            ResampleDIB(reduced, input, std::max(1, int(std::lround(input->GetWidth() / ratio))),
                        std::max(1, int(std::lround(input->GetHeight() / ratio))), 5);
            if (!reduced.IsNull()) {
                transformInput = reduced.GetDIB();
                m_developFlags[4] = 1;
                fullSizeDue = true;
            }
        }
    }
    CDIBPtr main, unprocessed;
    if (RunTransformBoth(params, transformInput, main, unprocessed)) PublishTransformed(main, unprocessed, !fullSizeDue);
    if (fullSizeDue) StartGeometryThread(input, 0);
    return 1;
}

void CDevelopMode::PublishTransformed(const CDIBPtr& main, const CDIBPtr& unprocessed, int sizeFromMain) {
    if (main.IsNull() || unprocessed.IsNull()) return;
    const CDIBPtr keptSource = m_developSourceBefore.IsNull() ? m_working : m_developSourceBefore;
    const CDIBPtr keptUnprocessed = m_developUnprocessedBefore.IsNull() ? m_working : m_developUnprocessedBefore;
    m_developOutputSize = sizeFromMain ? main->GetSize()
                                       : DevelopOutputSize(GeometryContext(), CurrentDevelopParams(),
                                                           keptSource.IsNull() ? m_developSourceSize : keptSource->GetSize());
    const int suppressed = m_suppressFiltering;
    SetSuppressFiltering(1);
    ImageRecord record;
    record.image = main;
    record.keepPreviewBar = 1;
    record.flags = DevelopImageFlags();
    SetImage(record);
    m_developUnprocessedAfter = unprocessed;
    m_developSourceBefore = keptSource;
    m_developUnprocessedBefore = keptUnprocessed;
    // An image the transform left as it was is still the source and keeps its name.
    if (!keptSource.IsNull()) keptSource->SetName(L"DevelopMode.SourceBeforeTransform");
    if (!keptUnprocessed.IsNull() && !(keptUnprocessed == keptSource))
        keptUnprocessed->SetName(L"DevelopMode.UnprocessedBeforeTransform");
    if (!(main == keptSource)) main->SetName(L"DevelopMode.SourceAfterTransform");
    if (!(unprocessed == main) && !(unprocessed == keptUnprocessed))
        unprocessed->SetName(L"DevelopMode.UnprocessedAfterTransform");
    SetSuppressFiltering(suppressed);
}

void CDevelopMode::StartGeometryThread(const CDIBPtr& source, int makeUnprocessed) {
    StopGeometryThread();
    if (source.IsNull()) return;
    const DevelopGeometryContext context = GeometryContext();
    m_geometryJob = std::make_unique<GeometryJob>(
        CurrentDevelopParams(), source, makeUnprocessed, MakeGeometryTransform(),
        [context](const CDIBPtr& image) { return MakeUnprocessedTabImage(context, image); });
    // The thread touches no window: timer 17 looks for its end on this thread.
    SetHostTimer(kTimerGeometry, 25);
    if (test_events::Enabled())
        test_events::Event("develop geometry thread started").Add("width", source->GetWidth()).Add("height", source->GetHeight());
}

void CDevelopMode::StopGeometryThread() {
    if (!m_geometryJob) return;
    m_geometryJob->Stop();
    if (!m_geometryJob->sourceBeforeTransform.IsNull()) m_developSourceBefore = m_geometryJob->sourceBeforeTransform;
    if (!m_geometryJob->unprocessedBeforeTransform.IsNull())
        m_developUnprocessedBefore = m_geometryJob->unprocessedBeforeTransform;
    m_geometryJob.reset();
    m_developFlags[4] = 0;
}

int CDevelopMode::CollectGeometryResult() {
    if (!m_geometryJob) return KillHostTimer(kTimerGeometry), 0;
    if (!m_geometryJob->IsFinished()) return SetHostTimer(kTimerGeometry, 25), 0;
    KillHostTimer(kTimerGeometry);
    m_geometryJob->Wait();
    // A failed run waits in its job for the next stop or start.
    if (!m_geometryJob->Result()) return 0;
    const std::unique_ptr<GeometryJob> job = std::move(m_geometryJob);
    if (!job->sourceBeforeTransform.IsNull()) m_developSourceBefore = job->sourceBeforeTransform;
    if (!job->unprocessedBeforeTransform.IsNull()) m_developUnprocessedBefore = job->unprocessedBeforeTransform;
    m_developFlags[4] = 0;
    PublishTransformed(job->mainTransformed, job->unprocessedTransformed, 1);
    if (test_events::Enabled() && !job->mainTransformed.IsNull())
        test_events::Event("develop geometry collected")
            .Add("width", job->mainTransformed->GetWidth())
            .Add("height", job->mainTransformed->GetHeight());
    return 1;
}

CImagePtr CDevelopMode::GetDevelopedImage(const SIZE* fitSize, const SIZE* maxSize) {
    DeltaTimer timer(L"CEditMgr::GetDevelopedImage");
    IDevelopGroupPage* page = GetDevelopPage();
    if (!page) return {};
    // Timer 17 waits while the picture is made; it is ready again however this ends.
    m_developImageReady = 0;
    struct Ready {
        CDevelopMode& manager;
        ~Ready() { manager.m_developImageReady = 1; }
    } ready{*this};
    if (m_geometryJob) {
        m_geometryJob->Wait();
        if (m_geometryJob->Result()) CollectGeometryResult();
    }
    CDIBPtr image = m_working;
    const CDevelopParams params = CurrentDevelopParams();
    if (!m_developSourceBefore.IsNull() && !m_developNotGeometryTab) {
        // On the Geometry tab the page develops in its geometry mode, which straightens and cuts
        // what it is given: the source as it was, or the geometry would be applied twice.
        image = m_developSourceBefore;
    } else if (!m_developSourceBefore.IsNull() && DevelopPageMode() != 2) {
        // The working image may be the view-sized preview of the geometry: the stored picture is
        // transformed from the source at full size.
        const SIZE output = DevelopOutputSize(GeometryContext(), params, m_developSourceBefore->GetSize());
        if (image.IsNull() || image->GetWidth() != output.cx || image->GetHeight() != output.cy) {
            CDIBPtr full;
            if (!TransformMain(GeometryContext(), params, m_developSourceBefore, full)) return {};
            image = full;
        }
    } else if (!m_developSourceBefore.IsNull() &&
               (image.IsNull() || image->GetWidth() != m_developSourceBefore->GetWidth() ||
                image->GetHeight() != m_developSourceBefore->GetHeight())) {
        // The page shows the picture as decoded: it is developed so.
        image = m_developSourceBefore;
    }
    if (image.IsNull()) return {};
    const CDIBPtr full = image;
    const bool isWorking = image == m_working;
    const double scale = isWorking && m_developFlags[4] ? GetViewScale() : 1.0;
    // What the page makes of a picture of `size`: cut by the geometry only on the Geometry tab,
    // where it is handed the untransformed source.
    const auto developedSize = [&](SIZE size) {
        return m_developNotGeometryTab ? size : DevelopOutputSize(GeometryContext(), params, size);
    };
    // The sizes asked: the picture covers `fit` and stays inside `max`; a side not asked (or 0)
    // is the picture's own, so a call without sizes develops the whole picture.
    const auto limited = [&](const SIZE* asked) {
        SIZE size = image->GetSize();
        if (asked && asked->cx > 0) size.cx = std::min(size.cx, asked->cx);
        if (asked && asked->cy > 0) size.cy = std::min(size.cy, asked->cy);
        return size;
    };
    const SIZE fit = limited(fitSize), max = limited(maxSize);
    CDIBPtr sized;
    int num = 1, den = 1;
    if (m_view) m_view->GetZoom(&num, &den);
    if (isWorking && num > 0 && den > 0 && num < den) {
        // Zoomed out: the reduced copy the view shows, when what it develops into still covers
        // the size asked.
        const SIZE copySize{std::max(1, MulDiv(image->GetWidth(), num, den)), std::max(1, MulDiv(image->GetHeight(), num, den))};
        const SIZE output = developedSize(copySize);
        if (output.cx >= fit.cx && output.cy >= fit.cy) {
            RECT whole = image->GetRect();
            sized = GetScaledSource(whole, num, den, 0, 0, nullptr);
            if (!sized.IsNull() && (output.cx > max.cx || output.cy > max.cy)) {
                const double factor = std::min(double(max.cy) / output.cy, double(max.cx) / output.cx);
                CImagePtr reduced;
                ResampleDIB(reduced, sized, std::max(1, int(sized->GetWidth() * factor)),
                            std::max(1, int(sized->GetHeight() * factor)), 5);
                sized = reduced.GetDIB();
            }
        }
    }
    if (sized.IsNull()) {
        const SIZE output = developedSize(image->GetSize());
        if (output.cx <= 0 || output.cy <= 0) return {};
        // Never enlarged to cover the fit size; reduced to stay inside the maximum.
        const double cover = std::min(1.0, std::max(double(fit.cy) / output.cy, double(fit.cx) / output.cx));
        const double inside = std::min(double(max.cx) / output.cx, double(max.cy) / output.cy);
        const double factor = std::min(cover, inside);
        sized = image;
        if (factor != 1.0) {
            CImagePtr resampled;
            ResampleDIB(resampled, image, std::max(1, int(std::lround(image->GetWidth() * factor))),
                        std::max(1, int(std::lround(image->GetHeight() * factor))), 5);
            sized = resampled.GetDIB();
        }
    }
    if (sized.IsNull()) return {};
    const CDIBPtr developed = page->DevelopedImage(sized, full, scale, &CEditMode::ProgressCallback, this);
    if (developed.IsNull()) return {};
    const std::wstring made = L"CEditMgr::GetDevelopedImage (" + std::to_wstring(developed->GetWidth()) + L" x " +
                              std::to_wstring(developed->GetHeight()) + L" x " + std::to_wstring(developed->GetBitCount()) +
                              L" BPP)";
    timer.Trace(made.c_str(), true, false);
    page->SaveLastUsedDevelopSettings();
    return CImagePtr(developed);
}

int CDevelopMode::FillDevelopSaveRecord(DevelopSaveRecord& record, std::wstring& settings) {
    settings.clear();
    record = DevelopSaveRecord();
    if (!GetDevelopSettingsText(settings) || !IsFullSize()) return 0;
    GetSourceImage(&record.image);
    if (m_developFlags[3]) {
        record.raw = 1;
        record.asShotMultipliers = m_hasAsShotMultipliers ? m_asShotMultipliers.data() : nullptr;
        record.rawDecodeData = m_developRunState.hasRawData ? &m_developRunState.rawData : nullptr;
        record.rawProfile = m_rawProfile;
    }
    return 1;
}

void CDevelopMode::ClearDevelopSources() {
    StopGeometryThread();
    m_developSourceBefore.Release();
    m_developUnprocessedBefore.Release();
    m_developUnprocessedAfter.Release();
}
