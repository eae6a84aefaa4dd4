// Edit mode's images: the working image and those made from it, the selection and blend options,
// and the plumbing of every run (the timers, the progress callback and its pump).
#include "EditManager/EditModeImages.h"

#include <algorithm>
#include <cstring>

#include "Edit/CachedScaledImageFactory.h"
#include "Edit/FeatheredMask.h"
#include "Edit/FilterGrid.h"
#include "Edit/FilterRegistry.h"
#include "Edit/PreviewStep.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "Viewer/HostCallbacks.h"

// Holds the working image and whatever is derived from it: the display copy, the thumbnail, the
// scaled copies, the histograms and the selection fitted to its size. SetImage is the central
// step: it drops the derived images of the old picture, fits or replaces the selection, shows the
// new picture and then refreshes the open dialog. The getters rebuild a derived image when it is
// next asked for. The last part serves the filter runs, whose ProgressCallback reports, pumps
// messages and answers 0 to stop the run.
CDIBPtr CEditModeImages::FullMask(const CDIBPtr& image) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(image->GetWidth(), image->GetHeight());
    if (!mask.IsNull()) std::memset(mask->GetBits(), 255, mask->GetImageSize());
    return mask;
}

CEditModeImages::CEditModeImages()
    : m_blend(std::make_unique<CApplySettings>()),
      m_registry(std::make_unique<CFilterRegistry>()),
      m_reduction(std::make_unique<CPreviewStep>()) {}

CEditModeImages::~CEditModeImages() {
    // Comes first because the dialog may call back while it closes, and then still needs the blend
    // options and the step released below.
    CloseOpenDialogForGood();
    m_reduction.reset();
    m_blend.reset();
    m_undoHistory.ClearAll();
}

void CEditModeImages::CloseOpenDialogForGood() {
    // The dialog may still call back while it closes. A derived manager's canvas may be gone by
    // now, so nothing reaches it (it closes the dialog itself while it still can).
    m_view = nullptr;
    if (m_filter) m_filter->OnClosing();
    m_filter.reset();
}

int CEditModeImages::Initialize(IEditCanvas* view, IEditPanelPages* panel, IFilterHostDialog* filterHost, IHostAppCB* host,
                         int mode, const void* show) {
    m_mode = mode;
    m_view = view;
    m_panel = panel;
    m_filterHost = filterHost;
    m_host = host;
    m_registry->BuildAll();
    // Only whether show is null matters here: it chooses the panel's page.
    if (m_panel) m_panel->ShowPage(show ? 2 : 1);
    return 1;
}

void CEditModeImages::Prepare(IHostAppCB* host, bool) {
    m_host = host;
    m_undoBalance = 0;
    m_undoHistory.ClearAll();
}

void CEditModeImages::HoldRedraw(bool hold) {
    if (m_filterHost) m_filterHost->HoldRedraw(hold);
}

void CEditModeImages::SetWorkingImage(const CImagePtr& image) {
    ImageRecord record;
    record.image = image;
    record.refreshDialog = 1;
    SetImage(record);
}

// The order matters: the selection is fitted while the old one is still in place, the derived
// images go with the picture they came from, and the dialog is refreshed last, when it finds the
// new state complete.
void CEditModeImages::SetImage(const ImageRecord& record) {
    // What the views show was made of the old picture or selection: the next request runs again.
    ForgetPreviews();
    // A record that brings only a mask leaves the picture and its derived images untouched.
    if (record.flags & ImageRecord::kMaskOnly) {
        m_selectionMask = record.mask;
        m_featheredMask.reset();
        return;
    }
    // A filter result of the old picture must not serve a blend preview of the new one.
    m_developedCache.Release();
    const int fitted = FitSelectionMask(record.image);
    // CanDemosaic reads entries 2 and 4.
    m_developFlags[2] = (record.flags & ImageRecord::kProxy) ? 1 : 0;
    m_developFlags[4] = (record.flags & ImageRecord::kReducedSource) ? 1 : 0;
    m_developFlags[1] = (record.flags & ImageRecord::kFromRaw) ? 1 : 0;
    m_cancelPreview = 0;
    m_working = record.image;
    // Emptied here and made again on demand by GetDisplayImage and GetThumbnail.
    m_display.Release();
    m_thumbnail.Release();
    InvalidateHistograms();
    // A mask that FitSelectionMask has just resampled is not replaced by the record's own.
    if (!(record.flags & ImageRecord::kKeepMask) && !fitted && !(record.mask == m_selectionMask)) {
        m_selectionMask = record.mask;
        m_featheredMask.reset();
    }
    m_unblendedResult = record.unblendedResult;
    // The factory makes its copies from the image it was built with, so a new picture needs a new
    // factory.
    m_scaledFactory = std::make_unique<CCachedScaledImageFactory>(m_working, 2);
    m_scaledFactory->m_highQuality = 1;
    for (IEditCanvas* view : {m_view, m_barView})
        if (view) view->SetScaledDrawing(1);
    ShowWorkingImage();
    if (!m_working.IsNull()) {
        m_pixelFormat = m_working->GetPixelFormat();
        if (m_panel) m_panel->SetPixelFormat(m_pixelFormat, m_mode == 1);
    }
    if (m_filter && record.refreshDialog && !m_working.IsNull()) m_filter->Refresh();
}

void CEditModeImages::ShowWorkingImage() {
    if (m_view) m_view->ShowImage(m_working);
}

// Returns 1 only if the mask had to change. With no image, no mask or equal sizes there is nothing
// to do.
int CEditModeImages::FitSelectionMask(const CDIBPtr& image) {
    if (image.IsNull() || m_selectionMask.IsNull()) return 0;
    if (m_selectionMask->GetWidth() == image->GetWidth() && m_selectionMask->GetHeight() == image->GetHeight()) return 0;
    CImagePtr resampled;
    ResizeDIB(resampled, m_selectionMask, image->GetWidth(), image->GetHeight(), 2);
    // A mask that cannot follow the image selects nothing rather than the wrong pixels.
    m_selectionMask = resampled.GetDIB();
    if (!m_selectionMask.IsNull()) m_selectionMask->SetName(L"EditMgr.MaskDIB");
    m_featheredMask.reset();
    return 1;
}

int CEditModeImages::ClearImage() {
    ++m_imagesCleared;
    ClearDevelopSources();
    ImageRecord record;
    record.refreshDialog = 1;
    SetImage(record);
    return 1;
}

// With convert set, a picture of 16 bits per channel is handed out as a 24-bit copy, made once and
// kept until the next SetImage. If the conversion fails, the caller gets the deep image instead.
void CEditModeImages::GetDisplayImage(CDIBPtr* out, int convert) {
    if (!out) return;
    *out = m_working;
    if (!convert || m_working.IsNull()) return;
    const bool deep = m_working->Is16BitPerChannel() && m_working->GetPixelFormat() != PF_GRAY16;
    const bool grey16 = m_working->GetPixelFormat() == PF_GRAY16;
    if (!deep && !grey16) return;
    if (m_display.IsNull()) {
        m_display = deep ? ConvertImage48To24(m_working) : ConvertGray16To24(m_working);
        if (!m_display.IsNull()) m_display->SetName(L"EditMgr.DisplayDIB");
    }
    if (!m_display.IsNull()) *out = m_display;
}

CDIBPtr CEditModeImages::GetThumbnail() {
    if (m_thumbnail.IsNull() && !m_working.IsNull()) {
        int width = m_working->GetWidth(), height = m_working->GetHeight();
        if (width > kThumbnailSide || height > kThumbnailSide) {
            // The short side is computed before the long one is overwritten. A picture of 4000 x
            // 1000 gets the full side as its width and a quarter of it as its height; a very
            // narrow one keeps at least one pixel.
            if (width >= height)
                height = std::max(1, height * kThumbnailSide / width), width = kThumbnailSide;
            else
                width = std::max(1, width * kThumbnailSide / height), height = kThumbnailSide;
        }
        CImagePtr thumbnail;
        ResizeDIB(thumbnail, m_working, width, height, 3);
        m_thumbnail = thumbnail.GetDIB();
        if (!m_thumbnail.IsNull()) m_thumbnail->SetName(L"EditMgr.ThumbnailDIB");
    }
    return m_thumbnail;
}

// A size of zero matches no real image, so the next GetHistogram computes again.
void CEditModeImages::InvalidateHistograms() {
    for (ImageHistogram& histogram : m_histograms) histogram.width = histogram.height = 0;
}

// Slot 0 belongs to the working image; slots 1 and 2 hold two other sizes and are found by size
// alone.
const void* CEditModeImages::GetHistogram(const CDIBPtr& image) {
    auto computed = [](ImageHistogram& histogram, const CDIBPtr& of) -> const void* {
        if (of.IsNull()) return nullptr;
        if (histogram.IsValid(of->GetWidth(), of->GetHeight(), false)) return &histogram;
        // A failed computation leaves the slot marked as empty, so that partial counts are not
        // taken for a result.
        if (!histogram.Compute(of)) return histogram.width = histogram.height = 0, nullptr;
        return &histogram;
    };
    // An image that differs from the working one in one side only shares its histogram.
    if (image.IsNull() || m_working.IsNull() || image->GetWidth() == m_working->GetWidth() ||
        image->GetHeight() == m_working->GetHeight())
        return computed(m_histograms[0], m_working);
    for (int i : {1, 2})
        if (m_histograms[i].IsValid(image->GetWidth(), image->GetHeight(), false)) return &m_histograms[i];
    ImageHistogram& next = m_histograms[m_histogramToggle ? 2 : 1];
    // The two slots take turns, so a third size overwrites the older of the two.
    m_histogramToggle = !m_histogramToggle;
    return computed(next, image);
}

void CEditModeImages::SetUseSelection(int on) {
    m_blend->useSelection = on;
    // The feathered mask is of no use without the selection and is made again when needed.
    if (!on) m_featheredMask.reset();
    UpdatePreview(1);
}

void CEditModeImages::ClearSelection() {
    m_selectionMask.Release();
    m_featheredMask.reset();
    ForgetPreviews();
}

// An emptied record makes the next RequestPreview run the filter even with unchanged settings.
void CEditModeImages::ForgetPreviews() {
    m_mainCache.ClearRecord();
    m_barCache.ClearRecord();
}

void CEditModeImages::SetSuppressFiltering(int on) {
    // While this is on, FilterView returns at once, so requests still arm their timers but compute
    // nothing.
    m_suppressFiltering = on;
    UpdatePreview(1);
}

void CEditModeImages::Warn(const wchar_t* text) {
    if (m_warning) m_warning(text);
}

void CEditModeImages::SetImage(const CDIBPtr& image) {
    ImageRecord record;
    record.image = image;
    record.mask = m_selectionMask;
    // The present mask is passed along and marked to be kept; SetImage still resamples it if the
    // new image has another size.
    record.flags = ImageRecord::kKeepMask;
    SetImage(record);
}

// ---- runs ---------------------------------------------------------------------------------------

void CEditModeImages::SetHostTimer(int timer, int milliseconds) {
    if (m_filterHost) m_filterHost->SetTimer(timer, milliseconds);
}

void CEditModeImages::KillHostTimer(int timer) {
    if (m_filterHost) m_filterHost->KillTimer(timer);
}

void CEditModeImages::PumpMessages() {
    // Read by DispatchTimer, which holds a preview back while the queue is pumped between two
    // passes.
    m_pumping = 1;
    if (m_pump) m_pump();
    m_pumping = 0;
}

// Returns 1 to let the filter go on and 0 to stop it.
int CEditModeImages::ProgressCallback(void* context, int done, int total) {
    auto& self = *static_cast<CEditModeImages*>(context);
    // Only a preview makes room for a posted command; a commit runs to its end, since stopping
    // it would drop the user's apply for a "next picture".
    if (self.m_cancelPreview && self.m_previewRunning) {
        // Cleared as it is obeyed, so that it does not stop the next preview as well.
        self.m_cancelPreview = 0;
        return 0;
    }
    // Short runs neither report nor pump; long ones at most every 5 ms.
    if ((self.m_progressClock.ElapsedMs() < kFastRunMs && !self.m_fastPass) ||
        self.m_progressClock.MsSinceMark() <= kReportGapMs)
        return self.m_abortRequest ? 0 : 1;
    // Marked before reporting and pumping, so the time these take counts towards the next gap.
    self.m_progressClock.SetMark();
    // A zero from the host's progress display counts as a wish to stop.
    if (self.m_reportProgress && self.m_host && self.m_host->StepProgress(done, total) == 0) self.m_abortRequest = 1;
    if (!self.m_abortRequest) self.PumpMessages();
    // Read again after the pump, since a message handled there may have asked for a newer preview.
    return self.m_abortRequest ? 0 : 1;
}
