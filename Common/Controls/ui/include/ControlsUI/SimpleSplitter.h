// A child window that divides its client area into panes along one axis, each holding one
// window, with bars between them that the user drags. The tracker is drawn on an overlay while
// dragging; the panes move only when the button is released.
#pragma once

#include "Controls/SplitterLayout.h"

#include <vector>
#include <wx/overlay.h>
#include <wx/window.h>

class CSimpleSplitter : public wxWindow {
public:
    // Orientation 1 puts the panes side by side; any other value stacks them.
    CSimpleSplitter(int paneCount, int orientation, int minimumPane, int barThickness);

    // A visible child covering the parent's whole client area.
    bool Create(wxWindow* parent, wxWindowID id);
    void SetPane(int index, wxWindow* window);
    wxWindow* GetPane(int index) const;
    virtual void SetActivePane(int index);
    wxWindow* GetActivePane(int* index) const;
    wxRect GetPaneRect(int index) const;
    void SetPaneSizes(const std::vector<int>& weights);
    std::vector<int> GetPaneSizes() const { return m_layout.Shares(); }

private:
    bool SideBySide() const { return m_orientation == 1; }
    int Along(const wxPoint& p) const { return SideBySide() ? p.x : p.y; }
    int Length() const;
    void Relayout();
    void MovePanes();
    void DrawTracker();
    void EndTracking();

    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    int m_orientation;
    int m_barThickness;
    CSplitterLayout m_layout;
    std::vector<wxWindow*> m_panes;
    wxOverlay m_overlay;
};
