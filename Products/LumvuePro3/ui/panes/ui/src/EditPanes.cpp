/*
 * Two thin windows that each host one inner window and keep it filling their client area on size
 * events. CEditPanel wraps a dialog built from a resource module, CPreviewWnd a bar whose
 * visibility follows its own. Both take context menu events without skipping them, so those go no
 * further up the window chain.
 */
#include "ViewerPanesUI/EditPanes.h"

CEditPanel::CEditPanel(wxWindow* parent, const ResourceModule* module) : CLumvueDockingControlBar(parent, "EditPanel") {
    m_dialog.Create(this, module);
    m_dialog.Show();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        m_dialog.SetSize(0, 0, GetClientSize().x, GetClientSize().y);
        m_dialog.Refresh();
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        e.Skip();
        Refresh();
    });
}

wxAuiPaneInfo CEditPanel::MakePaneInfo(const wxString& caption) const {
    return CLumvueDockingControlBar::MakePaneInfo(caption).CloseButton(false).BestSize(kDefaultWidth, kDefaultHeight);
}

CPreviewWnd::CPreviewWnd(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_bar.Create(this);
    m_bar.Show();
    // Takes the panel's state at creation; later changes arrive through the show event.
    m_bar.SetShown(IsShown());
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        m_bar.SetSize(GetClientSize());
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        m_bar.SetShown(e.IsShown());
        m_bar.SetSize(GetClientSize());
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}
