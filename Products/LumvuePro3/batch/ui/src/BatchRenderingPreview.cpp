#include "BatchUI/BatchRenderingPreview.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "BatchEngine/BatchContext.h"
#include "BatchEngine/BatchEngine.h"
#include "BatchProfileSet/BatchProfileManager.h"
#include "BatchUI/BatchProcessWizard.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"
#include "Foundation/TestEvents.h"
#include "ImageLibUI/DrawDIB.h"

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

// ---------------------------------------------------------------- a view

CBatchPreviewPane::CBatchPreviewPane(wxWindow* parent, const wxString& name)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxFULL_REPAINT_ON_RESIZE) {
    SetName(name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBatchPreviewPane::OnPaint, this);
}

void CBatchPreviewPane::SetImage(const CDIBPtr& image) {
    m_image = image;
    Refresh(false);
}

void CBatchPreviewPane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_image.IsNull()) return;
    const wxRect r = GetImageRect();
    DrawDIB(m_image, dc, RECT{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}, 4);
}

wxRect CBatchPreviewPane::GetImageRect() const {
    if (m_image.IsNull() || m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0) return {};
    // The renders come at the display scale; a larger picture is fitted.
    const wxSize client = GetClientSize();
    const double scale = std::min({1.0, double(client.x) / m_image->GetWidth(), double(client.y) / m_image->GetHeight()});
    const int w = std::max(1, int(m_image->GetWidth() * scale)), h = std::max(1, int(m_image->GetHeight() * scale));
    return wxRect((client.x - w) / 2, (client.y - h) / 2, w, h);
}

void CBatchRenderingPreview::OnResultClicked(wxMouseEvent& event) {
    event.Skip();
    const CDIBPtr picture = GetPreviewImage();
    const wxRect r = m_result->GetImageRect();
    if (!GetPixelPicker() || picture.IsNull() || r.IsEmpty() || !r.Contains(event.GetPosition())) return;
    // The operation's input under the click: the result view shows the same picture's place.
    const int x = std::clamp(int(int64_t(event.GetX() - r.x) * picture->GetWidth() / r.width), 0, picture->GetWidth() - 1);
    const int y = std::clamp(int(int64_t(event.GetY() - r.y) * picture->GetHeight() / r.height), 0, picture->GetHeight() - 1);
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
    m_source = new CBatchPreviewPane(this, "PreviewSource");
    m_result = new CBatchPreviewPane(this, "PreviewResult");
    m_result->Bind(wxEVT_LEFT_DOWN, &CBatchRenderingPreview::OnResultClicked, this);
    views->Add(m_source, 1, wxEXPAND | wxRIGHT, FromDIP(2));
    views->Add(m_result, 1, wxEXPAND);
    // The crop and resize tabs draw their tools over the picture on an edit view.
    m_toolView = new CEditDIBView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, "PreviewTool");
    m_toolView->Hide();
    views->Add(m_toolView, 1, wxEXPAND);
    sizer->Add(views, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(6));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_previous = new wxButton(this, wxID_ANY, "<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_next = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_previous->SetName("PreviewPrevious");
    m_next->SetName("PreviewNext");
    buttons->Add(m_previous, 0, wxRIGHT, FromDIP(4));
    buttons->Add(m_next);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(6));
    SetSizer(sizer);
    m_popup = new CBatchProcessPopupProgress(this);
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_PREVIOUS));
    });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_NEXT));
    });
    Bind(EVT_BATCH_PREVIEW_RENDERED, &CBatchRenderingPreview::OnRendered, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { TimerExpired(event.GetId()); });
    // The views' size decides the preview size: the renderer learns it whenever it changes, and
    // keeps the zoom its last decode fitted.
    m_result->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize size = m_result->GetClientSize();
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

void CBatchRenderingPreview::SetPreviewItem(const DirEntryRefCountPtr& item) {
    if (item.IsNull()) {
        m_source->SetImage({});
        m_result->SetImage({});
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
    // One view at a time, as the tabs of the edit views: the Z key toggles them; without the
    // second view (the source and final rows) the label names what the one view shows.
    m_source->Show(m_showSource);
    m_result->Show(!m_showSource && !m_tool);
    m_toolView->Show(!m_showSource && m_tool);
    Layout();
}

void CBatchRenderingPreview::SetViewLabel(const std::wstring& text) {
    m_label->SetLabel(text);
    Layout();
}

void CBatchRenderingPreview::EnablePreviousNext(bool previous, bool next) {
    m_previous->Enable(previous);
    m_next->Enable(next);
}

void CBatchRenderingPreview::SelectRow(int row, bool tabHasTool) {
    m_row = row;
    m_renderer->SelectRow(row, tabHasTool);
}

void CBatchRenderingPreview::SetViewTool(CEditViewTool* tool) {
    if (tool == m_tool) return;
    m_toolView->SetTool(nullptr);
    m_tool = tool;
    // Shown and laid out first: the picture is fitted to the view's size.
    ShowViews();
    if (m_tool) ShowToolPicture();
    test_events::Event("batch preview tool").Add("set", m_tool ? 1 : 0).Add("row", m_row);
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
    if (!picture.IsNull() && client.x > 5 && client.y > 5) {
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
    if (id == CBatchPreviewRenderer::kToolTimer && act) {
        ShowToolPicture();
        ToolRefreshDue();
    }
}

void CBatchRenderingPreview::OnRendered(wxThreadEvent& event) {
    const auto record = event.GetPayload<BatchPreviewEvent>();
    switch (record.kind) {
        case BatchPreviewEvent::kViewsCleared:
            m_source->SetImage({});
            m_result->SetImage({});
            break;
        case BatchPreviewEvent::kSourceLoaded:
        case BatchPreviewEvent::kBothViews:
            m_source->SetImage(record.image);
            m_result->SetImage(record.image);
            ShowToolPicture();
            SourceChanged();
            break;
        case BatchPreviewEvent::kSourceView: m_source->SetImage(record.image); break;
        case BatchPreviewEvent::kResultView: m_result->SetImage(record.image); break;
        case BatchPreviewEvent::kProgress: m_popup->SetProgress(record.percent); break;
        case BatchPreviewEvent::kLceAutoValues:
            if (record.lceAuto) LceAutoValuesDue(*record.lceAuto);
            break;
        case BatchPreviewEvent::kRenderEnded:
            if (!m_renderer->IsCancelRequested()) m_popup->Hide();
            test_events::Event("batch preview rendered").Add("completed", record.completed ? 1 : 0).Add("row", m_row);
            break;
    }
}
