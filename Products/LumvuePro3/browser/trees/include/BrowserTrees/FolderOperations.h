// What a folder tree is to do with a folder once the model has walked down to it: expand it,
// mark it selected, make it the caret or select it the easy way. The model makes the operation
// when it starts a walk and hands it on with the node when the path exists; the control applies
// it on the window's thread through IFolderTreeView and then deletes it.
#pragma once

// An item of the control's tree, opaque to the model.
using FolderTreeItem = void*;

// The few things the operations ask of a tree control.
class IFolderTreeView {
public:
    virtual ~IFolderTreeView() = default;
    virtual void ExpandItem(FolderTreeItem item) = 0;
    // Sets only the tree view's selected-state bit of the item.
    virtual void SetItemSelectedState(FolderTreeItem item) = 0;
    // Moves the tree view's caret to the item.
    virtual void SelectCaret(FolderTreeItem item) = 0;
    virtual void SetAnchorItem(FolderTreeItem item) = 0;
    // The control's own selection (the map it keeps beside the tree view).
    virtual void ClearSelection() = 0;
    virtual void AddToSelection(FolderTreeItem item) = 0;
};

class IFolderOperation {
public:
    virtual ~IFolderOperation() = default;
    // Called only for an item that exists.
    virtual void Apply(IFolderTreeView& control, FolderTreeItem item) = 0;
};

class ExpandFolderOperation : public IFolderOperation {
public:
    void Apply(IFolderTreeView& control, FolderTreeItem item) override { control.ExpandItem(item); }
};

class SetFolderItemSelectedOperation : public IFolderOperation {
public:
    void Apply(IFolderTreeView& control, FolderTreeItem item) override { control.SetItemSelectedState(item); }
};

class SelectFolderItemOperation : public IFolderOperation {
public:
    void Apply(IFolderTreeView& control, FolderTreeItem item) override {
        control.SelectCaret(item);
        control.SetAnchorItem(item);
    }
};

class EasySelectFolderOperation : public IFolderOperation {
public:
    EasySelectFolderOperation(int keepSelection, int select) : m_keepSelection(keepSelection), m_select(select) {}
    void Apply(IFolderTreeView& control, FolderTreeItem item) override {
        if (!m_keepSelection) control.ClearSelection();
        control.AddToSelection(item);
        if (m_select) {
            control.SelectCaret(item);
            control.SetAnchorItem(item);
        }
    }
    int GetKeepSelection() const { return m_keepSelection; }
    int GetSelect() const { return m_select; }

private:
    int m_keepSelection;
    int m_select;
};
