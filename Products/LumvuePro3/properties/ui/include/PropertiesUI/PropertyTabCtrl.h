// The tab strip along the bottom of the properties pane (and of the acquire wizard's offline
// editor): trapezoid tabs hanging from a line along its top edge, drawn by the strip itself.
// A tab change by the user reaches the parent as EVT_PROPERTY_TAB_CHANGED (the strip's id).
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/window.h>

#include "Properties/PropertyTabModel.h"

wxDECLARE_EVENT(EVT_PROPERTY_TAB_CHANGED, wxCommandEvent);

class CPropertyTabCtrl : public wxWindow {
public:
    CPropertyTabCtrl(wxWindow* parent, wxWindowID id);

    int AddTab(const std::wstring& label, int id);
    void RemoveAllTabs();
    // Without notifying: the first tab with `id`; an unknown id leaves no tab current.
    bool SelectTabById(int id);
    bool SetCurTabIndex(int index);
    int GetCurTabId() const { return m_model.GetCurTabId(); }
    std::wstring GetCurTabLabel() const { return m_model.GetCurTabLabel(); }
    int GetTabCount() const { return m_model.GetTabCount(); }
    // With notification and repaint; nothing when no tab has `id`.
    void ActivateTabById(int id);
    void ActivatePreviousTab();
    void ActivateNextTab();
    int GetPreferredHeight() const { return m_model.GetPreferredHeight(); }
    const PropertyTabModel& Model() const { return m_model; }

    // Paints the strip into `dc` as a client area of `size` (labels not measured yet are measured).
    void Draw(wxDC& dc, const wxSize& size);

    wxSize DoGetBestClientSize() const override { return wxSize(-1, GetPreferredHeight()); }

private:
    void Activate(int index);
    void Notify();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void DrawTab(wxDC& dc, const CPropertyTabCtrlBtn& tab, bool current);

    PropertyTabModel m_model;
};
