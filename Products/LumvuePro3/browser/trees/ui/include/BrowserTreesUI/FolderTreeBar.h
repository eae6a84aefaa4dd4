// The docking pane of the manage mode's folder tree. Its windows are made on the first showing:
// the folder model (from the catalog's top root), the tree, and the easy-select strip at its left
// while the folder tree options show it. The strip comes and goes without the tree being made
// again; the pane only moves the tree over.
#pragma once

#include <memory>
#include <optional>

#include "Chrome/MenuModel.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"
#include "DataUI/NorrithCatalogueDialogs.h"
#include "Foundation/Observer.h"

class CDirRefTable;
class CSelectionProperties;
class CFolderTree;
class FolderTreeStateBase;
class CFolderTreeCtrl;
class CTreeCtrlSelector;
class IBrowser;

class CFolderTreeBar : public CLumvueDockingControlBar, public Observer {
public:
    static constexpr int kStripWidth = 20;

    CFolderTreeBar(wxWindow* parent, IBrowser* frame);
    ~CFolderTreeBar() override;

    // Lets the windows and the model go while the frame they observe still lives (the frame's
    // destructor calls it: the panes outlive the frame's own parts).
    void DestroyContent();

    // Null until the first showing.
    CFolderTreeCtrl* GetTree() const { return m_tree; }
    CTreeCtrlSelector* GetStrip() const { return m_strip; }
    bool IsEasySelectShown() const { return m_easySelect; }
    // The frame's hook over the tree's context menu (given to the tree when it is made).
    void SetMenuHook(MenuHook hook);
    // Where the tree's disc commands find drives and run their dialogs (given to the tree when it
    // is made; tests give their own).
    void SetDiscCommandSources(DiscCommandSources sources);
    void ShowEasySelect(bool show);

    // The folder the frame now lists: the tree walks to it (kept for the first showing).
    void ShowFolder(const DirEntryRefCountPtr& folder);

    // Follows the folder tree options (kind 36 with the folder tree's group changed).
    int32_t Update(Observable* source, UpdateType* update) override;

    // The frame's folder commands. Before the content exists they do nothing (and answer no).
    CFolderTree* GetFolderTree() const { return m_tree ? m_model.get() : nullptr; }
    // The drop-highlighted row's folder, else the caret's.
    DirEntryRefCountPtr GetSelectedFolder() const;
    bool CreateNewFolder();
    bool Paste();
    bool CanPaste() const;
    bool Rename();
    bool DeleteFolder();
    bool NewShortcut(wxWindow* owner = nullptr);
    bool ToggleExclusion();
    // Asks for disc content files and makes them catalogued discs; the number made.
    int ImportDiscFiles();
    // The tree's selection summary; null before the content.
    const CSelectionProperties* GetSelectionProperties() const;
    bool AddToFavorites(const CDirRefTable& items);
    void ClearCutMarks();
    bool IsEditingLabel() const;

    // The tree's expansion and selection, for the caller to keep (null before the content).
    std::unique_ptr<FolderTreeStateBase> SaveTreeState() const;
    // Applied at once, or kept (a copy) until the content is made; a later state replaces it.
    void RestoreTreeState(const FolderTreeStateBase& state);
    const FolderTreeStateBase* GetPendingState() const { return m_pendingState.get(); }

protected:
    void CreateContent() override;

private:
    void Arrange();

    IBrowser* m_frame;
    std::unique_ptr<CFolderTree> m_model;
    CFolderTreeCtrl* m_tree = nullptr;
    CTreeCtrlSelector* m_strip = nullptr;
    bool m_easySelect = true;
    MenuHook m_menuHook;
    std::optional<DiscCommandSources> m_discSources;
    DirEntryRefCountPtr m_pendingFolder;
    std::unique_ptr<FolderTreeStateBase> m_pendingState;
    bool m_observing = false;
};
