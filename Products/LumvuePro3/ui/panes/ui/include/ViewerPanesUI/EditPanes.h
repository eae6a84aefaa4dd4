// The edit mode's two panes: the edit panel, which hosts the editor's panel dialog and cannot be
// closed, and the preview window, a plain AUI pane around the editor's preview bar.
//
// CEditPanelDlg and CEditPreviewBar stand in for the editor's windows until the editor provides
// them; they keep the calls these panes make.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/panel.h>

#include "ChromeUI/DockingPanes.h"

class CEditPanelDlg : public wxPanel {
public:
    static constexpr int kTemplateId = 26013;
    bool Create(wxWindow* parent) { return wxPanel::Create(parent, kTemplateId); }
};

class CEditPreviewBar : public wxWindow {
public:
    bool Create(wxWindow* parent) { return wxWindow::Create(parent, 0, wxDefaultPosition, wxDefaultSize, 0, "name"); }
    // The pane was shown or hidden.
    void SetShown(bool shown) { m_shown = shown; }
    bool IsPaneShown() const { return m_shown; }

private:
    bool m_shown = false;
};

class CEditPanel : public CLumvueDockingControlBar {
public:
    static constexpr int kDefaultWidth = 350, kDefaultHeight = 160;

    explicit CEditPanel(wxWindow* parent);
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
