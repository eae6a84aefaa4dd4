/*
 * Arranges the comparison's picture slots, loads their documents and keeps zoom, scroll and
 * histograms in step. A load goes through StartLoad, which stops the slot's earlier decode and
 * empties its view; a decoded document is then shown at once, any other goes to a worker thread
 * and comes back through OnSlotDecoded. m_slots knows which item sits in which slot, m_cache holds
 * the documents the bar owns, and m_decodes holds the work under way and belongs to the interface
 * thread. The host supplies items, documents and modes. CreateImageBar must have succeeded before
 * slots are laid out or loaded.
 */
#include "CompareUI/ImageBar.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Compare/ICompareHost.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/ZoomSteps.h"

namespace {

constexpr int kHistogramDisplayOption = 6, kHistogramMargin = 5;
constexpr unsigned kCategorySubmenuText = 2141;

}  // namespace

// The cache is given two callbacks: one deletes a document, the other tells whether a slot still
// shows or decodes it.
CImageBar::CImageBar()
    : m_cache([](Image* document) { delete document; },
              [this](const Image* document) { return IsShownInASlot(document); }) {}

CImageBar::~CImageBar() {
    // No worker decodes any more; every slot lets go of its document first, then the cache closes what it owns, once each.
    for (int slot = 0; slot < kCompareSlotCount; ++slot) StopDecode(slot);
    // The slot windows are children that wxWidgets destroys after this body, when the cache has
    // already deleted its documents, so no view may still hold one. The null test covers a bar
    // whose CreateImageBar never ran or failed.
    for (CComparatorViewWnd* window : m_windows)
        if (window && window->GetView()) window->GetView()->SetOwnedImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint, -1, true);
    m_cache.CloseAll();
}

bool CImageBar::CreateImageBar(wxWindow* parent, ICompareHost* host, COptions* options) {
    m_host = host;
    m_options = options;
    if (!wxWindow::Create(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 600), wxCLIP_CHILDREN | wxBORDER_SIMPLE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    UpdateBackgroundColour();
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        auto* window = new CComparatorViewWnd;
        window->CreateSlotWindow(this, this, slot, options);
        auto* histogram = new HistogramDisplay(this, wxID_ANY);
        auto* caption = new CCompareMenu;
        caption->CreateCaption(this, slot);
        auto* buttons = new CCompareButtonBar;
        buttons->CreateButtonBar(this, host, slot);
        auto& plot = histogram->Plot();
        plot.marginLeft = plot.marginTop = plot.marginRight = plot.marginBottom = kHistogramMargin;
        histogram->SetDisplay(kHistogramDisplayOption, 0, 0, 0, 1, nullptr, 1);
        histogram->SetBackgroundColor(GetUiPaneBackColor());
        window->GetView()->SetBackgroundColor(m_background);
        window->SetColours(UiColour(GetUiPaneGradientColor()), UiColour(GetUiPaneBackColor()),
                           UiColour(GetUiColorEntry(10)));
        m_windows[size_t(slot)] = window;
        m_histograms[size_t(slot)] = histogram;
        m_captions[size_t(slot)] = caption;
        m_buttonBars[size_t(slot)] = buttons;
    }
    Bind(wxEVT_PAINT, &CImageBar::OnPaint, this);
    // Bound after the loop because a layout reaches into the windows of each slot without testing
    // for null.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutSlots(GetShownCount());
        event.Skip();
    });
    return true;
}

CCImageView* CImageBar::GetSlotView(int slot) const {
    // A slot out of range gives null, so a caller may pass GetActiveSlot() as it stands, even when
    // no slot is active and it is -1.
    return slot >= 0 && slot < kCompareSlotCount && m_windows[size_t(slot)] ? m_windows[size_t(slot)]->GetView() : nullptr;
}
CComparatorViewWnd* CImageBar::GetSlotWindow(int slot) const {
    return slot >= 0 && slot < kCompareSlotCount ? m_windows[size_t(slot)] : nullptr;
}
CCompareMenu* CImageBar::GetSlotCaption(int slot) const {
    return slot >= 0 && slot < kCompareSlotCount ? m_captions[size_t(slot)] : nullptr;
}
CCompareButtonBar* CImageBar::GetSlotButtonBar(int slot) const {
    return slot >= 0 && slot < kCompareSlotCount ? m_buttonBars[size_t(slot)] : nullptr;
}
HistogramDisplay* CImageBar::GetSlotHistogram(int slot) const {
    return slot >= 0 && slot < kCompareSlotCount ? m_histograms[size_t(slot)] : nullptr;
}

Image* CImageBar::GetSlotImage(int slot) const {
    CCImageView* view = GetSlotView(slot);
    return view ? view->GetImage() : nullptr;
}

double CImageBar::GetSlotZoom(int slot) const {
    CCImageView* view = GetSlotView(slot);
    return view ? view->GetZoom() : 0.0;
}

void CImageBar::SetShownCount(int count) { m_slots.SetShownCount(count); }

void CImageBar::SetSlotItem(int slot, int item) {
    m_slots.SetSlotItem(slot, item);
    // The slot window keeps a copy of the item number, so items are to be set here and not in
    // m_slots directly.
    if (CComparatorViewWnd* window = GetSlotWindow(slot)) window->SetItemIndex(item);
}

void CImageBar::SetActiveSlot(int slot, bool focus) {
    // The old slot is repainted as well as the new one, or its ring would stay on the screen.
    if (CComparatorViewWnd* previous = GetSlotWindow(m_slots.GetActiveSlot())) previous->Refresh(false);
    m_slots.SetActiveSlot(slot);
    if (m_host) m_host->OnActiveItemChanged(GetSlotItem(slot));
    if (CComparatorViewWnd* window = GetSlotWindow(slot)) {
        window->Refresh(false);
        // Taking the focus leads back here through the slot window's focus handler, this time with
        // focus false, and that ends the chain.
        if (focus) window->SetFocus();
    }
}

bool CImageBar::IsShownInASlot(const Image* document) const {
    // A document a slot's worker decodes counts as shown: it is on its way to the screen.
    for (int slot = 0; slot < kCompareSlotCount; ++slot)
        if (document && (GetSlotImage(slot) == document || m_decodes[size_t(slot)].document == document)) return true;
    return false;
}

// ---- layout and painting -------------------------------------------------------------------

int CImageBar::CaptionHeightFor(int count) const {
    if (!m_captionsOn) return 0;
    const wxSize size = GetClientSize();
    // The captions' widths do not depend on their height.
    const ImageBarLayout columns = LayoutImageBar(count, size.x, size.y, true, m_buttonBarsOn, m_histogramsOn, 0);
    // The trial layout above used a caption height of 0 just to learn the column widths. Each
    // shown caption is measured at its own width, and the height found goes into the real layout
    // in LayoutSlots.
    int heights[kCompareSlotCount] = {};
    for (int slot = 0; slot < columns.shown; ++slot)
        heights[slot] = m_captions[size_t(slot)]->TextHeight(columns.slots[size_t(slot)].caption.width);
    return CaptionAreaHeight(columns.shown, std::span<const int>(heights, size_t(columns.shown)));
}

void CImageBar::LayoutSlots(int count) {
    // A count below 1 changes nothing, so the layout before stays in force.
    if (count < 1) return;
    SetShownCount(count);
    const wxSize size = GetClientSize();
    m_layout = LayoutImageBar(count, size.x, size.y, m_captionsOn, m_buttonBarsOn, m_histogramsOn,
                              CaptionHeightFor(count));
    const auto place = [](wxWindow* window, const SlotBox& box) { window->SetSize(box.x, box.y, box.width, box.height); };
    // Goes by the number the layout really shows, which need not be the count asked for.
    for (int slot = 0; slot < m_layout.shown; ++slot) {
        const SlotBoxes& boxes = m_layout.slots[size_t(slot)];
        place(m_windows[size_t(slot)], boxes.view);
        place(m_histograms[size_t(slot)], boxes.histogram);
        place(m_captions[size_t(slot)], boxes.caption);
        place(m_buttonBars[size_t(slot)], boxes.toolBar);
    }
    ShowSlots(m_layout.shown);
}

void CImageBar::RefitCaptions() {
    const int count = GetShownCount();
    // Measures first and lays out again only when the height differs, so a new text of the same
    // height does not move the slots.
    if (count >= 1 && m_captionsOn && CaptionHeightFor(count) != m_layout.captionHeight) LayoutSlots(count);
}

void CImageBar::ShowSlots(int count) {
    // Runs over the hidden slots too, since going from four pictures to two has to hide the
    // windows of the last two.
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        const bool shown = slot < count;
        m_windows[size_t(slot)]->Show(shown);
        m_captions[size_t(slot)]->Show(shown && m_captionsOn);
        m_buttonBars[size_t(slot)]->Show(shown && m_buttonBarsOn);
        m_histograms[size_t(slot)]->Show(shown && m_histogramsOn);
        if (shown) m_windows[size_t(slot)]->LayoutView();
    }
    Refresh(false);
    // The first slot becomes active by itself only when none is and the bar can be seen, as this
    // call also moves the keyboard focus.
    if (GetActiveSlot() < 0 && count > 0 && IsShownOnScreen()) SetActiveSlot(0, true);
}

void CImageBar::ShowCaptions(bool on) {
    m_captionsOn = on;
    LayoutSlots(GetShownCount());
}

void CImageBar::ShowButtonBars(bool on) {
    m_buttonBarsOn = on;
    LayoutSlots(GetShownCount());
}

void CImageBar::SetHistogramOptions(bool show, bool luminance, bool red, bool green, bool blue) {
    m_histogramsOn = show, m_luminance = luminance, m_red = red, m_green = green, m_blue = blue;
    // The switches are set before this loop because RefreshHistogram returns at once while
    // histograms are off. The layout afterwards gives the histograms their room or takes it back.
    for (int slot = 0; slot < GetShownCount(); ++slot) RefreshHistogram(slot);
    LayoutSlots(GetShownCount());
}

void CImageBar::RefreshHistogram(int slot) {
    HistogramDisplay* histogram = GetSlotHistogram(slot);
    if (!histogram || !m_histogramsOn) return;
    Image* document = GetSlotImage(slot);
    // The page is asked for only when it is decoded; until then the histogram is given an empty
    // image.
    histogram->SetImage(document && document->IsPageDecoded() ? document->GetPageDIB() : CDIBPtr());
    // The grey channel goes last here, although SetHistogramOptions takes luminance ahead of the
    // colours.
    histogram->SetDisplay(3, m_red, m_green, m_blue, m_luminance, nullptr, 1);
    if (m_host && m_host->IsSingleImageMode() && m_host->IsPropertiesPanelShown())
        m_host->RefreshPropertiesPanel(GetSlotItem(slot));
}

void CImageBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(UiColour(GetUiPaneBackColor())));
    dc.Clear();
    dc.SetPen(wxPen(UiColour(GetUiPaneLineColor())));
    const int W = size.x, H = size.y;
    switch (GetShownCount()) {
    case 2: dc.DrawLine(W / 2 - 1, 0, W / 2 - 1, H); break;
    // The lines lie one pixel left of the column borders: a bar 600 wide with three slots has them
    // at x 199 and 399.
    case 3:
        dc.DrawLine(W / 3 - 1, 0, W / 3 - 1, H);
        dc.DrawLine(2 * W / 3 - 1, 0, 2 * W / 3 - 1, H);
        break;
    case 4:
        dc.DrawLine(W / 2 - 1, 0, W / 2 - 1, H);
        dc.DrawLine(0, H / 2 - 1, W, H / 2 - 1);
        break;
    default: break;
    }
}

// ---- loading and stepping ------------------------------------------------------------------

void CImageBar::LoadSlot(int slot, Image* document) {
    StartLoad(slot, document, [this, slot] {
        if (m_host) m_host->OnSlotImageShown(slot);
    });
}

// A null document empties the slot. With a decoded or null document whenShown runs before this
// returns; otherwise it runs later from the event loop, so a caller must not expect the picture on
// return. When another load takes the slot first, whenShown is never called.
void CImageBar::StartLoad(int slot, Image* document, std::function<void()> whenShown) {
    CCImageView* view = GetSlotView(slot);
    if (!view) return;
    // A document another load left half decoded is the slot's no more.
    Image* pending = m_decodes[size_t(slot)].document;
    // Clears the slot's decode record, which is why the pending document was read before. On
    // return the worker has ended and no longer touches that document.
    StopDecode(slot);
    // A slot lets go of its document without dropping its decoded picture: the cache or another
    // slot may show it again.
    Image* previous = view->GetImage();
    view->SetOwnedImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint, -1, true);
    SetSlotImageReady(false, slot);
    // Comes after the view and the decode record have dropped these documents; earlier,
    // IsShownInASlot would still report them as in use. A document that is being loaded again is
    // not let go.
    for (Image* left : {previous, pending})
        if (left && left != document) m_cache.LetGo(left);
    // In single-image mode the bar owns what it decodes, whether or not the decode succeeds.
    if (document && !document->IsPageDecoded() && m_host && m_host->IsSingleImageMode())
        m_cache.Add(m_host->GetItemPath(GetSlotItem(slot)), document);
    if (!document || document->IsPageDecoded()) {
        ShowDecoded(slot, document, whenShown);
        return;
    }
    // The decode runs on the slot's worker: the interface thread stays free, and a new load or
    // the bar's end stops it between two steps.
    SlotDecode& decode = m_decodes[size_t(slot)];
    decode.document = document;
    // The number tells this load from the one before. If run 7 has already posted its result when
    // run 8 takes the slot, OnSlotDecoded finds 7 against 8 and drops the late call.
    decode.run = ++m_runs;
    decode.whenShown = std::move(whenShown);
    // The worker gets the run number and the document by value and does not read m_decodes, which
    // the interface thread may change meanwhile.
    decode.worker = std::jthread([this, slot, run = decode.run, document](std::stop_token stop) {
        ImageLoadOptions options;
        options.bitsPerPixel = 24;
        // Decodes in steps, so a stop request is noticed between two of them. The loop ends when
        // the picture is complete, a stop is asked for or a step fails.
        if (document->BeginDecode(options))
            while (!document->IsDecodeComplete() && !stop.stop_requested())
                if (!document->ContinueDecode(8, nullptr, nullptr)) break;
        // Reached on each way out of the decode: complete, stopped, failed or never begun.
        document->FinishDecode(1);
        // CallAfter hands the result to the interface thread, where views and windows may be
        // touched. A stopped worker posts nothing.
        if (!stop.stop_requested()) CallAfter([this, slot, run] { OnSlotDecoded(slot, run); });
    });
}

void CImageBar::StopDecode(int slot) {
    SlotDecode& decode = m_decodes[size_t(slot)];
    if (decode.worker.joinable()) {
        decode.worker.request_stop();
        // Waits for the step in progress, after which the document may be deleted or given to
        // another slot. The interface thread is held up for that long.
        decode.worker.join();
    }
    decode.worker = std::jthread();
    decode.document = nullptr;
    decode.whenShown = nullptr;
}

void CImageBar::OnSlotDecoded(int slot, uint64_t run) {
    SlotDecode& decode = m_decodes[size_t(slot)];
    if (decode.run != run || !decode.document) return;  // a later load took the slot
    // Posting this call was the worker's last act, so the join hardly waits.
    decode.worker.join();
    Image* document = decode.document;
    // The record is emptied before the picture is shown, because the callback may start another
    // load in the same slot and clearing afterwards would wipe out that load's record.
    const std::function<void()> whenShown = std::move(decode.whenShown);
    decode.document = nullptr;
    decode.whenShown = nullptr;
    ShowDecoded(slot, document, whenShown);
}

void CImageBar::ShowDecoded(int slot, Image* document, const std::function<void()>& whenShown) {
    // The order matters: the layout and histogram need the image in the view, and the callback may
    // still change zoom and position. The slot is marked ready last, which repaints it with these
    // settings applied.
    GetSlotView(slot)->SetOwnedImage(document, 0, -1, true);
    m_windows[size_t(slot)]->LayoutView();
    RefreshHistogram(slot);
    if (whenShown) whenShown();
    SetSlotImageReady(true, slot);
}

bool CImageBar::IsSlotImageReady(int slot) const { return slot >= 0 && slot < kCompareSlotCount && m_ready[size_t(slot)]; }

void CImageBar::SetSlotImageReady(bool ready, int slot) {
    if (slot < 0 || slot >= kCompareSlotCount) return;
    m_ready[size_t(slot)] = ready;
    // Withdrawing the mark just stores it; setting it also paints at once, since Update does not
    // wait for the event loop.
    if (!ready) return;
    if (wxWindow* window = GetSlotView(slot)->GetWindow()) {
        window->Refresh(false);
        window->Update();
    }
}

bool CImageBar::IsDecoding() const {
    // Stays true until OnSlotDecoded has taken the result, so a finished decode whose call is
    // still queued counts as well.
    return std::any_of(m_decodes.begin(), m_decodes.end(), [](const SlotDecode& d) { return d.document != nullptr; });
}

void CImageBar::ApplyZoomChoice(int slot, double remembered) {
    if (!m_host || !GetSlotImage(slot)) return;
    // The chosen zoom is a factor and SetSlotZoom takes percent, so 0.5 becomes 50.
    SetSlotZoom(100.0 * ChooseSlotZoom(m_host->GetZoomMode(), m_host->IsExplicitZoom(), remembered, Fits(slot)), slot);
}

void CImageBar::ClearSlot(int slot) {
    LoadSlot(slot, nullptr);
    // Cleared by hand because RefreshHistogram, which the load goes through, does nothing while
    // histograms are off. The slot's item number is left as it is.
    if (HistogramDisplay* histogram = GetSlotHistogram(slot)) histogram->SetImage(CDIBPtr());
}

int CImageBar::NextFreeItem(int slot) const { return m_host ? m_slots.NextFreeItem(slot, m_host->GetItemCount()) : -1; }
int CImageBar::PreviousFreeItem(int slot) const {
    return m_host ? m_slots.PreviousFreeItem(slot, m_host->GetItemCount()) : -1;
}

Image* CImageBar::DocumentFor(int item) {
    // A document of the cache is taken again as it stands, decoded.
    Image* cached = m_host->IsSingleImageMode() ? FindCachedDocument(m_host->GetItemPath(item)) : nullptr;
    return cached ? cached : m_host->GetItemDocument(item);
}

void CImageBar::FillEmptySlot(int slot) {
    if (!m_host || !GetSlotView(slot) || GetSlotImage(slot)) return;
    int item = GetSlotItem(slot);
    // The item the slot already has comes first, so an emptied slot gets its own picture back.
    // Another item is looked for only when it has none, and a negative answer leaves the slot
    // empty.
    if (item < 0) item = m_slots.ItemForEmptySlot(slot, m_host->GetItemCount());
    if (item < 0) return;
    SetSlotItem(slot, item);
    // Set before the load, so the caption can already be read while the picture is being decoded.
    m_captions[size_t(slot)]->SetCaptionText(m_host->GetItemCaption(item));
    LoadSlot(slot, DocumentFor(item));
}

std::array<int, kCompareSlotCount> CImageBar::ItemsForLayout(int count) const {
    return m_slots.ItemsForLayout(count, m_host ? m_host->GetItemCount() : 0);
}

void CImageBar::StepSlot(int slot, int direction) {
    CComparatorViewWnd* window = GetSlotWindow(slot);
    if (!window || !m_host) return;
    // Read before the load, because StartLoad takes the picture out of the view before the
    // callback needs the old zoom.
    const double remembered = GetSlotZoom(slot);
    const int item = direction > 0 ? NextFreeItem(slot) : PreviousFreeItem(slot);
    // The slot takes the focus, and so becomes active, even when there is no item to step to.
    window->SetFocus();
    if (item < 0) return;
    // What follows a step waits for the picture: its position, zoom and properties need it.
    const auto shown = [this, slot, item, remembered] {
        CComparatorViewWnd* stepped = m_windows[size_t(slot)];
        if (stepped->IsLinked()) stepped->RestorePosition();
        ApplyZoomChoice(slot, remembered);
        m_host->OnSlotItemStepped(slot, item);
        if (m_host->IsSingleImageMode() && m_host->IsPropertiesPanelShown()) m_host->RefreshPropertiesPanel(item);
        stepped->Refresh();
    };
    Image* document = DocumentFor(item);
    if (!document) {
        shown();
        return;
    }
    SetSlotItem(slot, item);
    m_captions[size_t(slot)]->SetCaptionText(m_host->GetItemCaption(item));
    // Uses StartLoad instead of LoadSlot so that the host hears of a step through
    // OnSlotItemStepped and not through OnSlotImageShown. The callback may run after this method
    // has ended, which is why it captures its values by copy.
    StartLoad(slot, document, shown);
}

void CImageBar::DropFile(const std::wstring& path, int slot) {
    CComparatorViewWnd* window = GetSlotWindow(slot);
    if (!window || !m_host) return;
    m_host->OpenFileIntoSlot(path, slot);
    if (window->IsLinked()) window->RestorePosition();
    window->SetFocus();
    LayoutSlots(GetShownCount());
    window->Refresh();
}

// ---- zoom and scroll -----------------------------------------------------------------------

void CImageBar::SetSlotZoom(double percent, int slot) {
    CCImageView* view = GetSlotView(slot);
    // A zoom of 0 or less is ignored; GetSlotZoom gives 0 for a slot without a view.
    if (!view || percent <= 0.0) return;
    view->SetZoom(percent / 100.0);
    // A new zoom changes the picture's size, so the view has to be centred again.
    m_windows[size_t(slot)]->LayoutView();
    if (m_host && m_host->IsSingleImageMode() && m_host->IsPropertiesPanelShown())
        m_host->RefreshPropertiesPanel(GetSlotItem(slot));
}

void CImageBar::StepZoom(bool up, bool all) {
    const int active = GetActiveSlot();
    for (int slot = 0; slot < GetShownCount(); ++slot) {
        // When no slot is active the step goes to each shown slot, even if only the active one was
        // asked for.
        if (!all && active >= 0 && slot != active) continue;
        // Each slot is tested by itself, so a picture at its limit stays put while the others go
        // on.
        if (!(up ? CanZoomIn(slot) : CanZoomOut(slot))) continue;
        SetSlotZoom(NextZoomPercent(GetSlotZoom(slot), up), slot);
        m_windows[size_t(slot)]->StorePosition();
    }
}

void CImageBar::ZoomIn(bool all) { StepZoom(true, all); }
void CImageBar::ZoomOut(bool all) { StepZoom(false, all); }

bool CImageBar::CanZoomIn(int slot) const {
    // A negative slot means the active one. If there is none, GetSlotImage gives null and the
    // answer is false.
    if (slot < 0) slot = GetActiveSlot();
    return GetSlotImage(slot) && ZoomPercentOf(GetSlotZoom(slot)) < GetMaxZoomPercent();
}

bool CImageBar::CanZoomOut(int slot) const {
    if (slot < 0) slot = GetActiveSlot();
    return GetSlotImage(slot) && ZoomPercentOf(GetSlotZoom(slot)) > GetMinZoomPercent();
}

SlotFits CImageBar::Fits(int slot) const {
    Image* image = GetSlotImage(slot);
    CComparatorViewWnd* window = GetSlotWindow(slot);
    if (!image || !window) return {};
    // The room is measured on the slot's window and not on the view inside it, which LayoutView
    // places within that room.
    const wxSize client = window->GetClientSize();
    const int page = GetSlotView(slot)->GetShownPage();
    return ComputeSlotFits(client.x, client.y, image->GetFileWidth(page), image->GetFileHeight(page));
}

double CImageBar::FitWidthZoom(int slot) const { return Fits(slot).width; }
double CImageBar::FitHeightZoom(int slot) const { return Fits(slot).height; }
double CImageBar::FitZoom(int slot) const { return Fits(slot).both; }

void CImageBar::SetLinked(bool linked) {
    for (CComparatorViewWnd* window : m_windows) {
        window->SetLinked(linked);
        // Linking starts from what is on the screen now, so a later RestorePosition does not bring
        // back an older place.
        if (linked) window->StorePosition();
    }
}

void CImageBar::ScrollOthers(int slot, int dx, int dy) {
    // The others' scrolls never come back here: they move without telling, and a scroll that
    // arrives while the others move is dropped.
    if (m_scrollingOthers || !m_host || !m_host->IsPanLocked()) return;
    m_scrollingOthers = true;
    for (int other = 0; other < GetShownCount(); ++other)
        if (other != slot && GetSlotImage(other)) m_windows[size_t(other)]->ScrollBy(dx, dy);
    // The others were moved without a report, so their new positions are stored here for each
    // window.
    for (CComparatorViewWnd* window : m_windows) window->StorePosition();
    m_scrollingOthers = false;
}

// ---- warnings and colours --------------------------------------------------------------------

void CImageBar::ApplyMarks() {
    // Hidden slots get the marks too, so a slot shown later already has them. The views are used
    // without a null test, so the bar must have been created.
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        CCImageView* view = GetSlotView(slot);
        view->SetClippingMarks(m_marks);
        if (wxWindow* window = view->GetWindow()) {
            window->Refresh(false);
            window->Update();
        }
    }
}

void CImageBar::SetOverExposureWarning(bool on) {
    // Each of these setters changes one field and sends the whole set again, so the other three
    // keep their values.
    m_marks.highlights = on;
    ApplyMarks();
}
void CImageBar::SetUnderExposureWarning(bool on) {
    m_marks.shadows = on;
    ApplyMarks();
}
void CImageBar::SetDarkThreshold(int value) {
    m_marks.shadowThreshold = value;
    ApplyMarks();
}
void CImageBar::SetBrightThreshold(int value) {
    m_marks.highlightThreshold = value;
    ApplyMarks();
}

void CImageBar::UpdateBackgroundColour() {
    COLORREF colour = GetUiImageViewBackColor();
    if (m_options) {
        auto viewer = m_options->GetViewerOptions();
        // The lock has to live as long as the values are read, and Get may give null, in which
        // case the scheme's colour stays. The user's own colour is taken only for background style
        // 1.
        auto lock = viewer.Lock();
        if (const CViewerOptions* values = lock.Get(); values && values->m_backgroundStyle == 1)
            colour = COLORREF(values->m_backgroundColour);
    }
    m_background = UiColour(colour);
    // CreateImageBar calls this before the slot windows exist, hence the null test; it gives the
    // colour to each view itself afterwards.
    for (CComparatorViewWnd* window : m_windows)
        if (window) window->GetView()->SetBackgroundColor(m_background);
}

// ---- the slot's context menu -----------------------------------------------------------------

std::unique_ptr<wxMenu> CImageBar::BuildSlotContextMenu(int slot) const {
    CCompareButtonBar* buttons = GetSlotButtonBar(slot);
    if (!buttons) return nullptr;
    auto menu = std::make_unique<wxMenu>();
    for (const SlotCommand& command : kSlotCommands) {
        // Starts a new group before these three commands, which divides the nine entries into
        // groups of four, two, two and one.
        if (command.command == kSlotSaveAsCommand || command.command == kSlotMarkCommand ||
            command.command == kSlotColorManagementCommand)
            menu->AppendSeparator();
        const std::wstring text = SlotCommandText(command);
        // Takes what stands behind the first line break, so a text of "Zooms in one step" and
        // "Zoom In" is listed as "Zoom In". A text without a break is used whole.
        const wxString label = text.substr(text.find(L'\n') == std::wstring::npos ? 0 : text.find(L'\n') + 1);
        wxMenuItem* item = menu->Append(command.command, label, wxEmptyString, command.check ? wxITEM_CHECK : wxITEM_NORMAL);
        item->Enable(buttons->IsCommandEnabled(command.command));
        if (command.check) item->Check(buttons->IsCommandChecked(command.command));
    }
    const std::vector<CompareMenuEntry> categories = m_host ? m_host->GetCategoryMenu(slot) : std::vector<CompareMenuEntry>();
    if (!categories.empty()) {
        auto* submenu = new wxMenu;
        for (const CompareMenuEntry& entry : categories) {
            // An entry with command 0 stands for a separator.
            if (!entry.command) {
                submenu->AppendSeparator();
                continue;
            }
            // Category names are text: an "&" in one is no mnemonic.
            wxString label(entry.text);
            label.Replace("&", "&&");
            submenu->AppendCheckItem(entry.command, label)->Check(entry.checked);
        }
        std::wstring title = LoadResourceString(nullptr, kCategorySubmenuText);
        menu->AppendSeparator();
        menu->AppendSubMenu(submenu, title.empty() ? L"Categories" : title);
    }
    return menu;
}

void CImageBar::RunSlotMenuCommand(int slot, int command) {
    CCompareButtonBar* buttons = GetSlotButtonBar(slot);
    // wxID_NONE is what the popup returns when the user closes the menu without a choice.
    if (!buttons || command == wxID_NONE) return;
    // Commands of the slot's own table go first, so a category whose number equals one of them
    // would never reach the host. RunCommand makes the slot active itself; the host's commands
    // need that done below.
    const bool ownCommand = std::any_of(std::begin(kSlotCommands), std::end(kSlotCommands),
                                        [&](const SlotCommand& c) { return c.command == command; });
    if (ownCommand) {
        buttons->RunCommand(command);
        return;
    }
    SetActiveSlot(slot, false);
    if (m_host) m_host->OnSlotCommand(command, slot);
}

void CImageBar::ShowSlotContextMenu(int slot) {
    CComparatorViewWnd* window = GetSlotWindow(slot);
    std::unique_ptr<wxMenu> menu = BuildSlotContextMenu(slot);
    if (!window || !menu) return;
    // Waits until the user has chosen or closed the menu and returns the id instead of sending a
    // command event, so the menu can be freed when this method ends.
    RunSlotMenuCommand(slot, window->GetPopupMenuSelectionFromUser(*menu));
}
