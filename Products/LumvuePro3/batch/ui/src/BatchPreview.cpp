/*
 * Chooses the preview window for the batch. MakeBatchPreview tries a replaceable factory first,
 * then the rendering preview if the context has both an engine and a profile manager, and last a
 * placeholder with a label and two step buttons. The placeholder does not change files itself; its
 * buttons queue events for the parent.
 */
#include "BatchUI/BatchPreview.h"

#include <mutex>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchEngine/BatchContext.h"
#include "BatchUI/BatchRenderingPreview.h"

wxDEFINE_EVENT(EVT_BATCH_PREVIEW_PREVIOUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_BATCH_PREVIEW_NEXT, wxCommandEvent);

namespace {

std::mutex g_lock;
BatchPreviewFactory g_factory;

}  // namespace

// Returns the factory that was set before, so a caller can put it back later. Passing an empty one
// leaves the choice to the built-in previews.
BatchPreviewFactory SetBatchPreviewFactory(BatchPreviewFactory factory) {
    std::lock_guard lock(g_lock);
    std::swap(g_factory, factory);
    return factory;
}

std::unique_ptr<IBatchPreview> MakeBatchPreview(wxWindow* parent, CBatchContext* context) {
    BatchPreviewFactory factory;
    {
        // The factory is copied under the lock and called outside it, so one that calls
        // SetBatchPreviewFactory itself does not deadlock.
        std::lock_guard lock(g_lock);
        factory = g_factory;
    }
    // A factory may decline by returning null, and the choice then goes on below.
    if (factory)
        if (std::unique_ptr<IBatchPreview> preview = factory(parent)) return preview;
    if (context && context->GetEngine() && context->GetProfileManager())
        return std::make_unique<CBatchRenderingPreview>(parent, context);
    return std::make_unique<CBatchPreviewPlaceholder>(parent);
}

CBatchPreviewPlaceholder::CBatchPreviewPlaceholder(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME) {
    SetName("BatchPreview");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_label, 0, wxALL, 6);
    sizer->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_previous = new wxButton(this, wxID_ANY, "<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_next = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_previous->SetName("PreviewPrevious");
    m_next->SetName("PreviewNext");
    buttons->Add(m_previous, 0, wxRIGHT, 4);
    buttons->Add(m_next);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(sizer);
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The queue takes ownership of the event and delivers it later, when the button is no
        // longer inside its click handler.
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_PREVIOUS));
    });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxQueueEvent(GetParent(), new wxCommandEvent(EVT_BATCH_PREVIEW_NEXT));
    });
}

void CBatchPreviewPlaceholder::SetViewLabel(const std::wstring& text) {
    m_label->SetLabel(text);
    Layout();
}

void CBatchPreviewPlaceholder::EnablePreviousNext(bool previous, bool next) {
    m_previous->Enable(previous);
    m_next->Enable(next);
}
