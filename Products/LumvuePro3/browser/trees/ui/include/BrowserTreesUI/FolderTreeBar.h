// The docking pane of the manage mode's folder tree. Its windows are made on the first showing:
// the folder model (from the catalog's top root), the tree, and the easy-select strip at its left
// while the folder tree options show it. The strip comes and goes without the tree being made
// again; the pane only moves the tree over.
#pragma once

#include <memory>

#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"

class CFolderTree;
class CFolderTreeCtrl;
class CTreeCtrlSelector;
class IBrowser;

class CFolderTreeBar : public CLumvueDockingControlBar {
public:
    static constexpr int kStripWidth = 20;

    CFolderTreeBar(wxWindow* parent, IBrowser* frame);
    ~CFolderTreeBar() override;

    // Null until the first showing.
    CFolderTreeCtrl* GetTree() const { return m_tree; }
    CTreeCtrlSelector* GetStrip() const { return m_strip; }
    bool IsEasySelectShown() const { return m_easySelect; }
    void ShowEasySelect(bool show);

    // The folder the frame now lists: the tree walks to it (kept for the first showing).
    void ShowFolder(const DirEntryRefCountPtr& folder);

protected:
    void CreateContent() override;

private:
    void Arrange();

    IBrowser* m_frame;
    std::unique_ptr<CFolderTree> m_model;
    CFolderTreeCtrl* m_tree = nullptr;
    CTreeCtrlSelector* m_strip = nullptr;
    bool m_easySelect = true;
    DirEntryRefCountPtr m_pendingFolder;
};
