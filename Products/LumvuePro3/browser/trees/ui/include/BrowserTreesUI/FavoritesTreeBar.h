// The docking panes of the favourites and of the private folder: each holds its own tree over a
// folder model of the catalog's top root, made with the pane or at its first showing (when the
// frame starts in its last folder and has none yet). The frame's folder commands reach the tree
// through the pane; before the content exists they do nothing and answer no.
#pragma once

#include <memory>

#include "Browser/FileCommands.h"
#include "Chrome/MenuModel.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/Observer.h"

class CFavoritesTreeCtrl;
class CFolderTree;
class FolderTreeStateBase;
class CLumvueToolBar;
class CPrivateFolderTreeCtrl;
class IBrowser;

class CFavoritesTreeBar : public CLumvueDockingControlBar, public Observer, public IFileCommandPane {
public:
    CFavoritesTreeBar(wxWindow* parent, IBrowser* frame);
    ~CFavoritesTreeBar() override;

    // Lets the windows and the model go while the frame they observe still lives.
    void DestroyContent();

    CFavoritesTreeCtrl* GetTreeCtrl() const { return m_tree; }
    CFolderTree* GetFolderTree() const { return m_tree ? m_model.get() : nullptr; }
    DirEntryRefCountPtr GetSelectedEntry() const;
    // Options changed (kind 36): taken, nothing changes here.
    int32_t Update(Observable* source, UpdateType* update) override;

    bool NewFolder();
    bool NewShortcut(wxWindow* owner = nullptr);
    bool Cut();
    bool Copy();
    virtual bool Paste();
    virtual bool CanPaste() const;
    bool Delete();
    bool Rename();
    bool IsEditingLabel() const;

    // What the tree's context menu passes before it is shown (the frame's menu hook).
    void SetMenuHook(MenuHook hook);

    // The frame's file commands on the pane's selected folder.
    FileSelectionFacts FileCommandSelection() override;
    PaneAnswers FileCommandAnswers() override;
    void RunFileCommand(int command) override;

    // The tree's expansion and selection (null before the content); a state handed over before
    // the content waits for it (a copy; a later one replaces it).
    virtual std::unique_ptr<FolderTreeStateBase> CaptureState() const;
    void RestoreState(const FolderTreeStateBase& state);

protected:
    // observerRank: the bar's place among the frame's observers (`FrameObserverRank`).
    CFavoritesTreeBar(wxWindow* parent, IBrowser* frame, const char* name, int observerRank);
    void CreateContent() override;
    virtual CFavoritesTreeCtrl* MakeTree(CFolderTree* model);
    // Places the tree (and what else the pane holds) in the client area.
    virtual void Arrange();
    // Decides at creation whether the content is made now.
    void MakeContentUnlessWaiting();

    IBrowser* m_frame;
    std::unique_ptr<CFolderTree> m_model;
    CFavoritesTreeCtrl* m_tree = nullptr;
    std::unique_ptr<FolderTreeStateBase> m_pendingState;
    bool m_observing = false;
    int m_observerRank;
    MenuHook m_menuHook;
};

class CPrivateFolderTreeBar : public CFavoritesTreeBar {
public:
    enum : int { kToolBarID = 1125 };

    CPrivateFolderTreeBar(wxWindow* parent, IBrowser* frame);

    CPrivateFolderTreeCtrl* GetPrivateTree() const;
    // Null when the bar could not be made from the bundle (the tree then fills the pane).
    CLumvueToolBar* GetToolBar() const { return m_toolBar; }

    // Asks for the password while closed; once open, the frame lists the private folder.
    void OpenPrivateFolder();
    // While the private folder is closed: a new password, which starts a private folder of its
    // own (every password opens its own folder), opened and listed at once.
    void ChangePassword();
    // Closes the private folder in every frame of the program.
    void CloseAllPrivateFolders();
    // This frame's part of a close: the folder forgets its password, the rows below it go.
    void ClosePrivateFolder();

    bool Paste() override;
    bool CanPaste() const override;
    std::unique_ptr<FolderTreeStateBase> CaptureState() const override;

protected:
    CFavoritesTreeCtrl* MakeTree(CFolderTree* model) override;
    void Arrange() override;

private:
    void MakeToolBar();
    // The frame lists the private folder just opened, and the tree its rows.
    void ListOpenedFolder(CPrivateFolderTreeCtrl& tree);
    CLumvueToolBar* m_toolBar = nullptr;
};
