// The edit panel, in the edit panel pane: the filter host dialog and the edit-mode page on top of
// each other, one of them shown: the group dialogs' pages in the host, the editing tools on the
// page.
#pragma once

#include <wx/panel.h>

#include "EditUI/EditModePage.h"

class CFilterDlg;
class ResourceModule;

class CEditPanelDlg : public wxPanel {
public:
    static constexpr int kTemplateId = 26013;
    static constexpr int kFilterHostId = 26000;
    static constexpr int kEditModePageId = 27357;

    // The edit-mode page's menus come from `module` (null: the default module).
    bool Create(wxWindow* parent, const ResourceModule* module = nullptr);
    // 0 shows the filter host, 1 the edit-mode page; other values change nothing.
    void ShowPage(int page);
    // The page's mode as the edit manager gives it: 1 leaves the filter host its own size.
    void SetPageMode(int mode) { m_pageMode = mode; }
    wxWindow* GetFilterHost() const;
    CFilterDlg* GetFilterDialog() const { return m_filterHost; }
    CEditModePage* GetEditModePage() const { return m_page; }

private:
    void OnSize(wxSizeEvent& event);

    CFilterDlg* m_filterHost = nullptr;
    CEditModePage* m_page = nullptr;
    int m_pageMode = 0;
};
