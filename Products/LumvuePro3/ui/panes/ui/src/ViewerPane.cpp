/*
 * Gives a pane its shared input handling: wheel turns go to the viewer window, and F1 opens the
 * pane's help. Route binds both handlers to a window and, by recursion, to the children it has at
 * that moment, so windows made later must be routed by whoever makes them.
 */
#include "ViewerPanesUI/ViewerPane.h"

#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"

wxDEFINE_EVENT(EVT_VIEWER_PANE_SHOWN, wxCommandEvent);

CViewerPane::CViewerPane(wxWindow* parent, const wxString& name, unsigned helpContext)
    : CLumvueDockingControlBar(parent, name), m_helpContext(helpContext) {
    Route(this);
}

void CViewerPane::Route(wxWindow* window) {
    window->Bind(wxEVT_MOUSEWHEEL, &CViewerPane::OnWheel, this);
    window->Bind(wxEVT_KEY_UP, &CViewerPane::OnKeyUp, this);
    for (wxWindow* child : window->GetChildren()) Route(child);
}

void CViewerPane::OnWheel(wxMouseEvent& event) {
    wxWindow* viewer = m_host ? m_host->GetViewerWindow() : nullptr;
    // With no viewer the event is skipped, so the window under the pointer handles the wheel
    // itself.
    if (!viewer) return event.Skip();
    wxMouseEvent copy(event);
    copy.SetEventObject(viewer);
    viewer->GetEventHandler()->ProcessEvent(copy);
}

void CViewerPane::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1) HtmlHelpW(this, m_helpFile.c_str(), HH_HELP_CONTEXT, m_helpContext);
    event.Skip();
}

void CViewerPane::ReturnFocus() {
    if (wxWindow* viewer = m_host ? m_host->GetViewerWindow() : nullptr) viewer->SetFocus();
}

wxString CViewerPane::PaneString(unsigned id, const wchar_t* fallback) const {
    // The fallback serves for a missing module, a failed load and an empty string alike.
    std::wstring text;
    if (m_strings && m_strings->LoadString(id, text) && !text.empty()) return wxString(text);
    return wxString(fallback);
}
