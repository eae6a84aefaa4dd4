#include "BatchUI/BatchRenderingPreview.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "BatchEngine/BatchContext.h"
#include "BatchEngine/BatchEngine.h"
#include "BatchProfileSet/BatchProfileManager.h"
#include "BatchUI/BatchProcessWizard.h"
#include "EditUI/BatchViewTabManager.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"
#include "Foundation/TestEvents.h"

wxDEFINE_EVENT(EVT_BATCH_PREVIEW_RENDERED, wxThreadEvent);

// ---------------------------------------------------------------- the progress popup

CBatchProcessPopupProgress::CBatchProcessPopupProgress(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxCLIP_CHILDREN) {
    SetName("BatchPopupProgress");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, wxID_ANY, wxString());
    m_bar = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, FromDIP(wxSize(160, 14)));
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(6));
    sizer->Add(m_bar, 0, wxEXPAND | wxALL, FromDIP(6));
    SetSizerAndFit(sizer);
    Hide();
}

void CBatchProcessPopupProgress::SetText(const wxString& text) {
    m_text->SetLabel(text);
    Layout();
}

void CBatchProcessPopupProgress::Reset() {
    m_bar->SetRange(100);
    m_bar->SetValue(0);
}

void CBatchProcessPopupProgress::SetProgress(int percent) {
    if (percent <= 100 && IsShown()) m_bar->SetValue(std::max(0, percent));
}

int CBatchProcessPopupProgress::GetProgress() const { return m_bar->GetValue(); }

void CBatchProcessPopupProgress::ShowAtCorner() {
    Reset();
    const wxSize client = GetParent()->GetClientSize();
    const wxSize own = GetBestSize();
    SetSize(0, std::max(0, client.y - own.y), own.x, own.y);
    Show();
    Raise();
}

void CBatchRenderingPreview::OnResultClicked(wxMouseEvent& event) {
    event.Skip();
    CEditDIBView* view = GetResultView();
    const CDIBPtr picture = GetPreviewImage();
    const CDIBPtr& shown = view->GetImage();
    if (!GetPixelPicker() || picture.IsNull() || shown.IsNull()) return;
    POINT at{};
    view->WindowToImage(&at, event.GetX(), event.GetY());
    if (at.x < 0 || at.y < 0 || at.x >= shown->GetWidth() || at.y >= shown->GetHeight()) return;
    // The operation's input under the click: the result view shows the same picture's place.
    const int x = std::clamp(int(int64_t(at.x) * picture->GetWidth() / shown->GetWidth()), 0, picture->GetWidth() - 1);
    const int y = std::clamp(int(int64_t(at.y) * picture->GetHeight() / shown->GetHeight()), 0, picture->GetHeight() - 1);
    unsigned char bgr[3] = {0, 0, 0};
    picture->GetPixelRGB(x, y, bgr);
    GetPixelPicker()(bgr);
}

// ---------------------------------------------------------------- the preview

CBatchRenderingPreview::CBatchRenderingPreview(wxWindow* parent, CBatchContext* context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME),
      m_context(context),
      m_startTimer(this, CBatchPreviewRenderer::kStartTimer),
      m_popupTimer(this, CBatchPreviewRenderer::kPopupTimer),
      m_toolTimer(this, CBatchPreviewRenderer::kToolTimer) {
    SetName("BatchPreview");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_label, 0, wxALL, FromDIP(6));
    auto* views = new wxBoxSizer(wxHORIZONTAL);
    // As the page sets its preview up: zoom controls, the result's tab, no third tab.
    m_tabs = new CBatchViewTabManager;
    m_tabs->Create(this);
    m_tabs->SetName("BatchViewTabs");
    m_tabs->CreateControls(1, CBatchViewTabManager::kOwnerSliderMin, CBatchViewTabManager::kOwnerSliderMax,
                           CBatchViewTabManager::kOwnerSliderPos);
    m_tabs->SelectTab(m_tabs->GetTabPositions().second, TRUE);
    m_tabs->KeepThirdTab(0);
    m_tabs->ShowTabs(1);
    m_tabs->ShowZoomGroup(1);
    GetSourceView()->SetName("PreviewSource");
    GetResultView()->SetName("PreviewResult");
    GetResultView()->Bind(wxEVT_LEFT_DOWN, &CBatchRenderingPreview::OnResultClicked, this);
    views->Add(m_tabs, 1, wxEXPAND);
    // The crop and resize tabs draw their tools over the picture on an edit view.
    m_toolView = new CEditDIBView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, "PreviewTool");
    m_toolView->Hide();
    views->Add(m_toolView, 1, wxEXPAND);
    // After the view's own handling of the release (or of a lost capture), once the tool has
    // ended its gesture.
    const auto gestureOver = [this](wxEvent& event) {
        event.Skip();
        if (m_toolRefreshHeld) CallAfter([this] { RefreshHeldToolPicture(); });
    };
    m_toolView->Bind(wxEVT_LEFT_UP, gestureOver);
    m_toolView->Bind(wxEVT_MOUSE_CAPTURE_LOST, gestureOver);
    // Where a press on the tool's view came, for a test whose drag did not begin.
    m_toolView->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        if (!test_events::Enabled()) return;
        const wxPoint inTop = m_toolView->GetScreenPosition() + event.GetPosition() -
                              wxGetTopLevelParent(m_toolView)->GetScreenPosition();
        test_events::Event("batch preview tool press").Add("x", inTop.x).Add("y", inTop.y).Add("tool", m_tool ? 1 : 0);
    });
    sizer->Add(views, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6));
    SetSizer(sizer);
    m_popup = new CBatchProcessPopupProgress(this);
    Bind(EVT_CONTROL_NOTIFY, &CBatchRenderingPreview::OnTabsNotice, this);
    Bind(EVT_BATCH_PREVIEW_RENDERED, &CBatchRenderingPreview::OnRendered, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { TimerExpired(event.GetId()); });
    // The views' size decides the preview size: the renderer learns it whenever it changes, and
    // keeps the zoom its last decode fitted.
    GetResultView()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize size = GetResultView()->GetClientSize();
        if (m_renderer) m_renderer->SetView(SIZE{size.x, size.y}, POINT{0, 0}, m_renderer->GetZoom());
        event.Skip();
    });
    m_renderer = std::make_unique<CBatchPreviewRenderer>(*context->GetEngine(), this, this);
    m_renderer->SetProfile(context->GetProfileManager()->GetCurrentProfile());
}


CBatchRenderingPreview::~CBatchRenderingPreview() {
    // The tool belongs to the page and may go first: the view forgets it.
    if (m_toolView) m_toolView->SetTool(nullptr);
    // The render thread ends before the views and the timers it reports to go.
    m_renderer.reset();
    m_startTimer.Stop();
    m_popupTimer.Stop();
    m_toolTimer.Stop();
}

CEditDIBView* CBatchRenderingPreview::GetSourceView() const { return m_tabs->GetView(kBatchFirstView); }

CEditDIBView* CBatchRenderingPreview::GetResultView() const { return m_tabs->GetView(kBatchSecondView); }

void CBatchRenderingPreview::OnTabsNotice(CControlEvent& event) {
    if (event.Sender() != m_tabs) return event.Skip();
    // The stepping buttons move through the page's files.
    if (event.Message() == kBatchStepLeftMessage)
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_PREVIOUS));
    else if (event.Message() == kBatchStepRightMessage)
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_NEXT));
    else
        event.Skip();
}

void CBatchRenderingPreview::SetPreviewItem(const DirEntryRefCountPtr& item) {
    if (item.IsNull()) {
        m_tabs->SetFirstImage({});
        m_tabs->SetSecondImage({});
    }
    m_renderer->SetPreviewItem(item);
}

DirEntryRefCountPtr CBatchRenderingPreview::GetPreviewItem() const { return m_renderer->GetPreviewItem(); }

bool CBatchRenderingPreview::IsSourcePending() const {
    return !GetPreviewItem().IsNull() && m_renderer->GetSlot(CBatchPreviewRenderer::kSourceSlot).IsNull();
}

CDIBPtr CBatchRenderingPreview::GetPreviewImage() { return m_renderer->GetPreviewImage(); }

void CBatchRenderingPreview::RequestRender(const BatchRenderRequest& request, bool) {
    // A preset loaded since the last render may have made another set current.
    if (BatchProfileManager* manager = m_context->GetProfileManager()) m_renderer->SetProfile(manager->GetCurrentProfile());
    m_renderer->RequestRender(0, request.inputChanged ? 1 : 0, request.resultWanted ? 1 : 0, request.finalWanted ? 1 : 0);
}

void CBatchRenderingPreview::StopRenderTimer() { KillTimer(CBatchPreviewRenderer::kStartTimer); }

void CBatchRenderingPreview::CancelToolRefresh() { KillTimer(CBatchPreviewRenderer::kToolTimer); }

void CBatchRenderingPreview::Stop() {
    if (m_renderer->IsRendering()) {
        // A decoder that ignores its progress callback is ended by its plug-in host's timeout;
        // until then the page waits, busy, rather than free what the render still uses.
        m_popup->SetText(BatchText(CBatchProcessPopupProgress::kCancelTextID));
        wxBusyCursor busy;
        m_renderer->Cancel();
    } else {
        m_renderer->StopPreview();
    }
    m_popup->Hide();
}

void CBatchRenderingPreview::SetSecondView(bool shown) {
    m_secondView = shown;
    ShowViews();
}

void CBatchRenderingPreview::ShowSourceView(bool source) {
    m_showSource = source;
    ShowViews();
}

void CBatchRenderingPreview::ShowViews() {
    // One view at a time on the tabs: the Z key, the tabs and the compare button switch them; a
    // tab's tool takes the result's place.
    const BatchTabPositions& at = m_tabs->GetTabPositions();
    m_tabs->SelectTab(m_showSource ? at.first : at.second, FALSE);
    m_tabs->Show(m_showSource || !m_tool);
    m_toolView->Show(!m_showSource && m_tool);
    Layout();
}

bool CBatchRenderingPreview::IsSourceViewShown() const { return m_tabs->GetCurrentRole() == kBatchFirstView; }

void CBatchRenderingPreview::SetViewLabel(const std::wstring& text) {
    m_label->SetLabel(text);
    Layout();
}

void CBatchRenderingPreview::EnableZoomControls(bool enable) { m_tabs->EnableZoomGroup(enable); }

void CBatchRenderingPreview::EnableCompareButton(bool enable) { m_tabs->EnableCompareButton(enable); }

void CBatchRenderingPreview::EnablePreviousNext(bool previous, bool next) {
    m_tabs->EnableStepLeft(previous);
    m_tabs->EnableStepRight(next);
}

void CBatchRenderingPreview::SelectRow(int row, bool tabHasTool) {
    m_row = row;
    m_renderer->SelectRow(row, tabHasTool);
}

void CBatchRenderingPreview::SetViewTool(CEditViewTool* tool) {
    if (tool == m_tool) return;
    m_toolView->SetTool(nullptr);
    m_tool = tool;
    // A refresh held for the old tool's gesture is the new tool's first picture.
    m_toolRefreshHeld = m_heldRefreshTellsTab = false;
    // Shown and laid out first: the picture is fitted to the view's size.
    ShowViews();
    if (m_tool) ShowToolPicture();
    test_events::Event("batch preview tool").Add("set", m_tool ? 1 : 0).Add("row", m_row);
}

void CBatchRenderingPreview::BeginLayering() {
    const CDIBPtr input = m_renderer->GetSlot(CBatchPreviewRenderer::kInputSlot);
    if (input.IsNull() || m_layered) return;
    m_layered = true;
    m_savedZoom = m_tabs->GetZoomPercent();
    m_zoomResetPending = true;
    // The source at its own pixels beside the tool, which shows the sizes over the same picture.
    m_tabs->SetFirstImage(input);
    m_tabs->SetZoom(1, 1, FALSE);
    m_toolView->SetImage(input);
    m_toolView->SetZoom(1, 1);
    if (m_tool) m_toolView->SetTool(m_tool);
    m_tabs->Refresh(false);
    m_toolView->Refresh(false);
    test_events::Event("batch preview layering").Add("layered", 1).Add("savedZoom", m_savedZoom);
}

void CBatchRenderingPreview::EndLayering() {
    if (!m_layered) return;
    m_layered = false;
    if (m_zoomResetPending) {
        m_zoomResetPending = false;
        m_tabs->SetZoom(m_savedZoom, 100, FALSE);
    }
    // The last picture shown goes back into the views, at the zoom they had.
    const CDIBPtr shown = m_renderer->GetSlot(CBatchPreviewRenderer::kShownSlot);
    if (!shown.IsNull()) m_tabs->SetSecondImage(shown);
    m_tabs->Refresh(false);
    test_events::Event("batch preview layering").Add("layered", 0).Add("zoom", m_tabs->GetZoomPercent());
}

void CBatchRenderingPreview::ShowToolPicture() {
    if (!m_tool) return;
    // The tool builds its layers over the picture the view holds when it is set.
    m_toolView->SetTool(nullptr);
    const CDIBPtr picture = GetPreviewImage();
    m_toolView->SetImage(picture);
    // The input may come unscaled from a render of the operations before the tab's: a picture
    // larger than the view is shown whole, so that the tool's box can be reached.
    // A view not laid out yet (no size) keeps its zoom.
    const wxSize client = m_toolView->GetClientSize();
    if (m_layered) {
        m_toolView->SetZoom(1, 1);
    } else if (!picture.IsNull() && client.x > 5 && client.y > 5) {
        if (picture->GetWidth() > client.x || picture->GetHeight() > client.y)
            m_toolView->ZoomToFit();
        else
            m_toolView->SetZoom(1, 1);
    }
    m_toolView->SetTool(m_tool);
}

void CBatchRenderingPreview::SetFileCount(int count) { m_renderer->SetHasFiles(count > 0); }

void CBatchRenderingPreview::ResetLceAutoValues() { m_renderer->ResetLceAutoValues(); }

// ---- The render thread's side --------------------------------------------------------------

void CBatchRenderingPreview::OnPreviewEvent(BatchPreviewEvent event) {
    auto* queued = new wxThreadEvent(EVT_BATCH_PREVIEW_RENDERED);
    queued->SetPayload(event);
    wxQueueEvent(this, queued);
}

void CBatchRenderingPreview::StartTimer(int id, int milliseconds) {
    if (m_seam) return m_seam->StartTimer(id, milliseconds);
    if (!wxIsMainThread()) return CallAfter([this, id, milliseconds] { StartTimer(id, milliseconds); });
    if (wxTimer* timer = TimerOf(id)) timer->Start(milliseconds, id != CBatchPreviewRenderer::kStartTimer);
}

void CBatchRenderingPreview::KillTimer(int id) {
    if (m_seam) return m_seam->KillTimer(id);
    if (!wxIsMainThread()) return CallAfter([this, id] { KillTimer(id); });
    if (wxTimer* timer = TimerOf(id)) timer->Stop();
}

wxTimer* CBatchRenderingPreview::TimerOf(int id) {
    switch (id) {
        case CBatchPreviewRenderer::kStartTimer: return &m_startTimer;
        case CBatchPreviewRenderer::kPopupTimer: return &m_popupTimer;
        case CBatchPreviewRenderer::kToolTimer: return &m_toolTimer;
        default: return nullptr;
    }
}

void CBatchRenderingPreview::TimerExpired(int id) {
    const bool act = m_renderer->OnTimer(id);
    if (id == CBatchPreviewRenderer::kPopupTimer && act) {
        m_popup->SetText(wxString());
        m_popup->ShowAtCorner();
        test_events::Event("batch preview popup").Add("shown", 1);
    }
    if (id == CBatchPreviewRenderer::kToolTimer && act) RefreshToolPicture(true);
}

void CBatchRenderingPreview::RefreshToolPicture(bool tellTab) {
    if (m_tool && m_toolView->HasCapture()) {
        m_toolRefreshHeld = true;
        m_heldRefreshTellsTab = m_heldRefreshTellsTab || tellTab;
        test_events::Event("batch preview tool refresh held").Add("row", m_row);
        return;
    }
    ShowToolPicture();
    if (tellTab) ToolRefreshDue();
    test_events::Event("batch preview tool refreshed").Add("row", m_row).Add("tab", tellTab ? 1 : 0);
}

void CBatchRenderingPreview::RefreshHeldToolPicture() {
    if (!m_toolRefreshHeld || m_toolView->HasCapture()) return;
    const bool tellTab = m_heldRefreshTellsTab;
    m_toolRefreshHeld = m_heldRefreshTellsTab = false;
    RefreshToolPicture(tellTab);
}

void CBatchRenderingPreview::OnRendered(wxThreadEvent& event) {
    const auto record = event.GetPayload<BatchPreviewEvent>();
    switch (record.kind) {
        case BatchPreviewEvent::kViewsCleared:
            m_tabs->SetFirstImage({});
            m_tabs->SetSecondImage({});
            break;
        case BatchPreviewEvent::kSourceLoaded:
        case BatchPreviewEvent::kBothViews:
            m_tabs->SetFirstImage(record.image);
            m_tabs->SetSecondImage(record.image);
            // A new source during the layered preview is laid out again at 100 percent.
            if (m_layered) m_tabs->SetZoom(1, 1, FALSE);
            // The zoom text follows the views' zoom, which a new picture keeps.
            m_tabs->SetZoom(m_tabs->GetZoomPercent(), 100, FALSE);
            RefreshToolPicture(false);
            SourceChanged();
            break;
        case BatchPreviewEvent::kSourceView: m_tabs->SetFirstImage(record.image); break;
        case BatchPreviewEvent::kResultView: m_tabs->SetSecondImage(record.image); break;
        case BatchPreviewEvent::kProgress: m_popup->SetProgress(record.percent); break;
        case BatchPreviewEvent::kLceAutoValues:
            if (record.lceAuto) LceAutoValuesDue(*record.lceAuto);
            break;
        case BatchPreviewEvent::kRenderEnded:
            if (!m_renderer->IsCancelRequested()) m_popup->Hide();
            // The render's own row: one made for the row before ends after the next row's click.
            test_events::Event("batch preview rendered").Add("completed", record.completed ? 1 : 0).Add("row", record.row);
            break;
    }
}
