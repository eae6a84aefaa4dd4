// The edit mode's two panes: the edit panel, which hosts the edit panel dialog and cannot be
// closed, and the preview window, a plain AUI pane around the preview bar.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/panel.h>

#include "ChromeUI/DockingPanes.h"
#include "EditUI/EditPanelDlg.h"
#include "EditUI/EditPreviewBar.h"

class CEditPanel : public CLumvueDockingControlBar {
public:
    static constexpr int kDefaultWidth = 350, kDefaultHeight = 160;

    // The edit-mode page's menus come from `module` (null: the default module).
    explicit CEditPanel(wxWindow* parent, const ResourceModule* module = nullptr);
    // The pane's place in the manager: no close button.
    wxAuiPaneInfo MakePaneInfo(const wxString& caption) const;
    CEditPanelDlg& GetDialog() { return m_dialog; }

protected:
    wxSize DoGetBestClientSize() const override { return {kDefaultWidth, kDefaultHeight}; }

private:
    CEditPanelDlg m_dialog;
};

class CPreviewWnd : public wxPanel {
public:
    explicit CPreviewWnd(wxWindow* parent);
    CEditPreviewBar& GetBar() { return m_bar; }

private:
    CEditPreviewBar m_bar;
};
