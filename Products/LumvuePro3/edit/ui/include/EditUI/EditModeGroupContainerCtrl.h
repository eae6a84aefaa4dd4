// The column of one edit-mode tab: the task pane with one captioned, collapsible group per popup
// of the tab's menu and one command link per item. Its links send their commands to the tab (the
// pane's parent) and ask the tab whether they are enabled; the groups' expand states are kept in
// the registry by caption and come back when the tab is built again.
#pragma once

#include <memory>
#include <vector>

#include "ControlsUI/lists/TaskWnd.h"
#include "Edit/EditModeMenu.h"

class CEditModeGroupContainerCtrl : public CTaskWnd {
public:
    static constexpr int kCaptionHeight = 18;
    static constexpr int kVerticalMargin = 2;

    CEditModeGroupContainerCtrl();
    // Saves the expand states: the tab goes with its window.
    ~CEditModeGroupContainerCtrl() override;

    // Creates the pane in `tab` and fills it with the groups, in order; false when the window
    // cannot be created.
    bool CreateFromMenu(wxWindow* tab, const std::vector<EditModeGroup>& groups);
    int GetGroupCount() const;
    // Group ids in display order.
    std::vector<int> GetGroups() const;

    // One DWORD per group caption: 1 expanded, 0 collapsed. A missing value reads as expanded.
    void SaveExpandStates() const;
    void LoadExpandStates();

protected:
    // The develop columns' look: a framed box per group in the group colour, the expander on the
    // left and the caption in bold.
    void DrawGroup(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view) override;

private:
    class Separator;
    void ApplyColors();
    std::vector<std::unique_ptr<Separator>> m_separators;
    wxBitmap m_expander[2];  // collapsed, expanded
    wxFont m_captionFont;
};
