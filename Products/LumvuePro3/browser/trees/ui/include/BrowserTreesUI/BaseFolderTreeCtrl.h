// The tree window over a folder model (CDirEntryTree, in practice a CFolderTree): every folder
// tree of the program stands on it. The control never lists folders itself: it asks the model to
// load a branch and turns the model's announcements, which arrive on any thread, into events
// posted to its own window, so every change of the rows happens on the window's thread. Texts and
// expand buttons are asked of the model when the toolkit shows a row.
#pragma once

#include <wx/timer.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BrowserTrees/DirEntryTree.h"
#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "Foundation/Observer.h"

class IBrowser;

// The posted events: one event type, the id tells what it carries (the message numbers of the
// classic control, kept so the derived trees' handlers read alike).
enum : int {
    kFolderTreeNodeAdded = 1025,       // a node (and its parent)
    kFolderTreeNodeReannounced = 1026, // the same for a node announced again
    kFolderTreeNodesAdded = 1027,      // a parent and a batch of nodes
    kFolderTreeNodesChanged = 1028,    // nodes whose rows are repainted
    kFolderTreeNodeLoaded = 1029,      // a node and the expand flag
    kFolderTreeNodeRemoving = 1030,    // a node whose row goes
    kFolderTreeBrowseFinished = 1031,  // a node and a folder operation
    kFolderTreeNodeChanged = 1032,     // a node whose row is repainted
    kFolderTreeBrowseSelection = 1034, // the selection's folders go to the frame
    kFolderTreeSelectNodes = 1037,     // nodes, keep selection, set caret
    kFolderTreeExpandNodes = 1038,     // nodes whose rows are expanded
    kFolderTreeMarkSelected = 1039,    // nodes whose rows get the selected state
    kFolderTreeCaretNode = 1040,       // a node whose row becomes the caret
    kFolderTreeOptionsChanged = 1093,  // for the derived trees: a followed option changed
    kFolderTreeBrowsed = 1715,         // for the derived trees: folders went to the frame
    kExpansionSyncMessage = 1524,      // a folder and the expanded flag from another frame's tree
};

// What a posted event carries; the event owns it, so it goes with the event even when the window
// is gone before it runs. The nodes are counted uses: a removed node stays valid as a key.
struct FolderTreePayload {
    DirEntryTreeNodeRef node, parent;
    std::vector<DirEntryTreeNodeRef> nodes;
    int32_t value = 0, keepSelection = 0, setCaret = 0;
    std::unique_ptr<IFolderOperation> operation;
    DirEntryRefCountPtr entry;
};

class FolderTreeEvent : public wxEvent {
public:
    FolderTreeEvent(int id, std::shared_ptr<FolderTreePayload> payload);
    wxEvent* Clone() const override { return new FolderTreeEvent(*this); }
    FolderTreePayload& Payload() const { return *m_payload; }

private:
    std::shared_ptr<FolderTreePayload> m_payload;
};
wxDECLARE_EVENT(EVT_FOLDER_TREE_POST, FolderTreeEvent);

class CBaseFolderTreeCtrl : public CBaseTreeCtrl, public Observer, protected IFolderTreeView {
public:
    using CBaseTreeCtrl::AddToSelection;
    using CBaseTreeCtrl::ClearSelection;
    using CTreeCtrl::SelectCaret;

    // Style flags: a node whose parent has no row may stand at the top level when its item has
    // the flag's kind (desktop 1, favourites folder 6, offline-media root 5, private folder
    // root 8); kUseScheme paints with the colour scheme.
    enum : int {
        kTopDesktop = 0x1,
        kTopFavorites = 0x2,
        kTopOfflineMedia = 0x4,
        kTopPrivateRoot = 0x8,
        kUseScheme = 0x10,
    };

    // Observes the model from now and asks it for the root's children.
    CBaseFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion, int styleFlags,
                        wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);
    ~CBaseFolderTreeCtrl() override;

    CDirEntryTree* GetModel() const { return m_model; }
    int GetStyleFlags() const { return m_style; }

    // Runs on the sender's thread: posts what it takes (1), else 0.
    int32_t Update(Observable* source, UpdateType* update) override;

    // The row of a node (none when it has none) and the node of a row.
    TreeItem FindNodeItem(CDirEntryTreeNode* node) const { return FindItemOfNode(node); }
    static CDirEntryTreeNode* NodeOf(uintptr_t data) { return reinterpret_cast<CDirEntryTreeNode*>(data); }
    CDirEntryTreeNode* NodeOf(const TreeItem& item) const { return item ? NodeOf(GetItemData(item)) : nullptr; }
    // The file item of a row; empty for none.
    DirEntryRefCountPtr GetItemDirEntry(const TreeItem& item) const;

    // Rows for nodes without one, in sibling order, handed to the control as one insertion;
    // false when the nodes may have no row here.
    bool InsertNode(CDirEntryTreeNode* node, CDirEntryTreeNode* parent);
    bool InsertNodes(CDirEntryTreeNode* parent, const std::vector<DirEntryTreeNodeRef>& nodes);
    // Drops the node's row with its subtree (and every map entry of it).
    void DeleteNodeItem(CDirEntryTreeNode* node);

    // Sibling order: negative when a goes first. The top level has its own leader and last row.
    int CompareNodes(bool topLevel, CDirEntryTreeNode* a, CDirEntryTreeNode* b) const;

    // A sub-folder of the drop target or caret folder: "New Folder", " (2)"... when taken; its
    // label edit opens shortly after its row appears. False when none was made.
    bool CreateNewFolder();
    TreeItem GetRenameItem() const { return m_renameItem; }
    // The longest name the label edit takes, in bytes of UTF-8 (the file system's name limit).
    static constexpr size_t kMaxNameBytes = 255;
    // The label edit of a new folder opens this long after its row appears.
    static constexpr int kNewFolderEditDelayMs = 100;

    // The followed options: the file list's hidden files, the browser's archives in the tree and
    // the folder tree's excluded overlay, as last read.
    struct FollowedOptions {
        int showHidden = 0, showArchives = 0, showExcludedOverlay = 1;
        bool operator==(const FollowedOptions&) const = default;
    };
    FollowedOptions GetFollowedOptions() const { return m_options; }
    // Reads them again; posts kFolderTreeOptionsChanged when one changed.
    void RereadOptions();

    void CollectSelectedEntries(CDirRefTable& items) const;
    // The selection's folders go to the frame.
    void BrowseSelection();
    virtual void SelectItem(const TreeItem& item, bool keepSelection);

protected:
    // Where the node's row goes: true with `parentItem` (none: the top level), false for no row.
    virtual bool ResolveInsertParent(TreeItem& parentItem, CDirEntryTreeNode* node, CDirEntryTreeNode* parent);
    // The derived trees' first state of a new row.
    virtual unsigned GetInitialItemState(CDirEntryTreeNode* node, const DirEntryRefCountPtr& entry) { return 0; }
    virtual unsigned GetInitialItemStateMask() { return 0; }
    // The name check of a rename; the default warns about a refused name.
    virtual bool CheckFileName(const std::wstring& name);
    // A folder the catalog leaves out: it wears the excluded mark (and has no box in a check-box tree).
    virtual bool IsExcludedFolder(const DirEntryRefCountPtr& entry) const;
    bool OnBeginLabelEdit(const TreeItem& item) override;
    bool OnEndLabelEdit(const TreeItem& item, const wxString& text, bool cancelled) override;

    // A posted event the base does not take (options changed, browsed).
    virtual void OnFolderTreeEvent(FolderTreeEvent& event) {}

    // The callback rows' values: the node's name and the model's has-children flag.
    virtual wxString GetNodeText(const TreeItem& item);
    virtual bool NodeHasChildren(const TreeItem& item);
    // The row's icon: the node's item's icon, added to the tree's image list on first use.
    virtual int NodeImage(const TreeItem& item);

    bool OnItemExpanding(const TreeItem& item, bool expand) override;
    void OnItemDeleting(const TreeItem& item) override;
    void OnDrawItem(TreeDrawItem& draw) override;
    bool OnItemClicked(const TreeItem& item) override;

    // IFolderTreeView: the operations a finished walk applies to a row.
    void ExpandItem(FolderTreeItem item) override;
    void SetItemSelectedState(FolderTreeItem item) override;
    void SelectCaret(FolderTreeItem item) override;
    void SetAnchorItem(FolderTreeItem item) override;
    void ClearSelection() override { CBaseTreeCtrl::ClearSelection(); }
    void AddToSelection(FolderTreeItem item) override;

    void Post(int id, std::shared_ptr<FolderTreePayload> payload = {});
    // Expands the row with every closed row above it.
    void ExpandShown(const TreeItem& item);

private:
    void OnPosted(FolderTreeEvent& event);
    void OnEditText(wxCommandEvent& event);
    // Opens the edit of `item` after `delayMs` (the timers of the new folder and of a refused name).
    void EditLater(const TreeItem& item, int delayMs);
    void RepaintNode(CDirEntryTreeNode* node);
    TreeItem ItemFromHandle(FolderTreeItem item) const;
    int TopLevelRank(CDirEntryTreeNode* node) const;

    class Source : public ITreeItemSource {
    public:
        explicit Source(CBaseFolderTreeCtrl& tree) : m_tree(tree) {}
        wxString GetItemText(const TreeItem& item) override { return m_tree.GetNodeText(item); }
        bool ItemHasChildren(const TreeItem& item) override { return m_tree.NodeHasChildren(item); }
        int GetItemImage(const TreeItem& item, bool) override { return m_tree.NodeImage(item); }

    private:
        CBaseFolderTreeCtrl& m_tree;
    };

    // The model notifies from its workers, which may be at work while a derived control is still
    // being constructed: they reach this member, whose dispatch is fixed once the base is built,
    // and it calls the base's handling without a virtual call on the control.
    class ModelObserver : public Observer {
    public:
        explicit ModelObserver(CBaseFolderTreeCtrl& tree) : m_tree(tree) {}
        int32_t Update(Observable* source, UpdateType* update) override { return m_tree.TakeModelUpdate(update); }

    private:
        CBaseFolderTreeCtrl& m_tree;
    };
    int32_t TakeModelUpdate(UpdateType* update);

    Source m_source{*this};
    ModelObserver m_modelObserver{*this};
    IBrowser* m_frame;
    CDirEntryTree* m_model;
    int m_style;
    FollowedOptions m_options;
    bool m_observing = false;
    // The control's own use of every node that has a row: a row never outlives its node.
    std::unordered_map<const void*, DirEntryTreeNodeRef> m_held;
    DirEntryRefCountPtr m_pendingRename;  // a new folder waiting for its row
    TreeItem m_renameItem;                // whose edit the timer opens
    wxTimer m_editTimer;
    // Nodes whose rows were painted once (the model's child check has been asked).
    std::unordered_set<const void*> m_shown;
    wxImageList m_icons;
    std::unordered_map<int32_t, int> m_iconSlots;  // icon table index -> image list index
    wxBitmap m_excludedMark;  // icon 311, loaded on first use
    bool m_excludedMarkLoaded = false;
};
