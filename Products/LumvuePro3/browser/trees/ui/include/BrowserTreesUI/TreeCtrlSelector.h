// The easy-select strip beside a tree: a marker at every visible selectable row, filled when the
// row's item is selected; a click on a marker adds the item to the selection or takes it out.
// Rows are found by the tree's row rectangles, so the markers follow scrolling, fonts and
// two-row items.
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <tuple>
#include <vector>

#include "ControlsUI/trees/TreeCtrl.h"

class CBaseTreeCtrl;
class ResourceModule;

class CTreeCtrlSelector : public wxWindow {
public:
    // Markers are icons 316 (not selected) and 315 (selected) of `module` (null: the default).
    CTreeCtrlSelector(wxWindow* parent, wxWindowID id, const ResourceModule* module = nullptr,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(20, -1));
    ~CTreeCtrlSelector() override;

    void SetTree(CBaseTreeCtrl* tree);
    CBaseTreeCtrl* GetTree() const { return m_tree; }
    // The tooltip shown over selectable rows; cut to 79 characters.
    void SetTooltip(const wxString& text, bool enabled);
    wxString GetTooltipText() const { return m_tooltipText; }
    bool IsTooltipEnabled() const { return m_tooltipEnabled; }

    // A visible selectable row: its item, its band in the strip and its marker's top-left.
    struct Row {
        TreeItem item;
        int top = 0, bottom = 0;  // strip coordinates, bottom exclusive
        wxPoint marker;
    };
    // `unplaced` (when given) tells whether a row that should show in the strip had no place
    // yet: the toolkit measures new rows in its idle time.
    std::vector<Row> VisibleRows(bool* unplaced = nullptr) const;
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // The row at strip y, or none.
    TreeItem ItemAt(int y) const;
    // How many idle turns compared the drawn rows with the tree's (only those after it drew).
    size_t IdleLooks() const { return m_idleLooks; }

    static constexpr int kMarkerSize = 16;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    // The tree's row rectangles in strip coordinates.
    int TreeToStrip(int y) const;

    CBaseTreeCtrl* m_tree = nullptr;
    wxBitmap m_markers[2];
    wxString m_tooltipText;
    bool m_tooltipEnabled = false;
    TreeNode* m_tipRow = nullptr;
    // Paints again while rows wait for their places, a bounded number of times per change.
    wxTimer m_unplacedTimer;
    int m_unplacedRepaints = 0;
    // What the last paint drew (row, top, selected): the rows moving without a word to the strip
    // are seen when the program is idle, and the strip paints again.
    std::vector<std::tuple<TreeNode*, int, bool>> m_drawn;
    // The tree's paint count when the idle turn last compared the rows, and how often it has.
    unsigned long m_lookedAtPaint = 0;
    size_t m_idleLooks = 0;
    std::vector<std::tuple<TreeNode*, int, bool>> Drawn(const std::vector<Row>& rows) const;
};
