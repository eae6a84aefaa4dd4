// The base of every folder and category tree: a selection of several items kept by the control
// (the map is the truth; the native selection is kept equal to it), CTRL/SHIFT clicks and the
// easy-select strip's toggles, a node-to-item map, CTRL hot tracking and a busy count with the
// wait cursor.
#pragma once

#include <atomic>
#include <unordered_map>

#include "ControlsUI/trees/TreeCtrl.h"

// Notification to the parent when a click changed the selection (a CControlEvent with this
// message): First() is the action, the event's client data the item's TreeNode.
inline constexpr int kTreeSelChangedMessage = -451;  // TVN_SELCHANGEDW
// The actions: a plain click, a keyboard move of the caret, a strip toggle, a CTRL/SHIFT click.
inline constexpr int kTreeSelByClick = 1;
inline constexpr int kTreeSelByKeyboard = 2;
inline constexpr int kTreeSelByToggle = 8;
inline constexpr int kTreeSelByModifier = 16;

class CBaseTreeCtrl : public CTreeCtrl {
public:
    // `companion` (the easy-select strip, may be null) also switches on CTRL/SHIFT selection.
    CBaseTreeCtrl(wxWindow* parent, wxWindowID id, wxWindow* companion, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);
    // Without a window: the rows and the maps only (CTreeCtrl::Windowless).
    explicit CBaseTreeCtrl(Windowless);
    ~CBaseTreeCtrl() override;

    void SetEditLabels(bool enable) { SetEditLabelsEnabled(enable); }
    void SetDragDropEnabled(bool enable) { m_dragDrop = enable; }
    bool IsDragDropEnabled() const { return m_dragDrop; }

    // The selection map: item -> its item data.
    bool IsItemSelected(const TreeItem& item) const { return item.IsOk() && m_selection.count(item) > 0; }
    void AddToSelection(const TreeItem& item);
    void RemoveFromSelection(const TreeItem& item);
    void ClearSelection();
    size_t GetSelectedCount() const { return m_selection.size(); }
    std::vector<TreeItem> GetSelectedItems() const;
    void SelectNode(const void* node);
    // Returns true when the selection was applied.
    bool SelectByClick(const TreeItem& item, bool toggle);
    void SelectRange(const TreeItem& anchor, const TreeItem& item, bool clearFirst);
    bool SelectByVisibleRow(int row, bool toggle) { return SelectByClick(GetItemByVisibleRow(row), toggle); }
    TreeItem GetAnchor() const { return m_anchor; }
    void SetAnchor(const TreeItem& item) { m_anchor = item; }

    // The node-to-item map, filled by the derived trees.
    void MapNode(const void* node, const TreeItem& item);
    void UnmapNode(const void* node);
    TreeItem FindItemOfNode(const void* node) const;
    std::vector<const void*> MappedNodes() const;
    void UnmapAllNodes() { m_nodes.clear(); }

    TreeItem GetItemByVisibleRow(int row) const;
    // The drop-highlighted item, else the caret; none without item data.
    TreeItem GetSelectedOrCaretItem(uintptr_t* itemData) const;
    void ClearCutMarks(const TreeItem& item = {});

    // The busy count; EndBusy may be called from any thread.
    void BeginBusy();
    void EndBusy();
    void ClearBusy();
    int GetBusyCount() const { return m_busy.load(); }
    bool IsShowingWaitCursor() const { return m_waitShown; }
    wxWindow* GetCompanion() const { return m_companion; }
    TreeItem GetHotItem() const { return m_hot; }

    // Derived trees change the rules here.
    virtual bool CanSelectItem(const TreeItem& item) const { return item.IsOk(); }
    virtual bool IsFullRowItem(const TreeItem& item) const { return false; }
    virtual int GetFullRowItemRows() const { return 1; }
    virtual void ExpandAll(const TreeItem& item);
    virtual void OnHotItemChanged(const TreeItem& oldItem, const TreeItem& newItem) {}
    virtual void RedrawCompanion();
    virtual bool OnItemClicked(const TreeItem& item) { return true; }
    virtual bool AllowSelectionChange(const TreeItem& item) { return true; }

    // The scheme's colours again (background and text through the widget's style sheet).
    void ApplySchemeColours();

protected:
    // CallAfter for workers: they may call while a derived control is still being constructed, so
    // the base's queue is called by name, not through the control's virtual table.
    template <typename F> void PostCall(const F& call) {
        wxEvtHandler::QueueEvent(new wxAsyncMethodCallEventFunctor<F>(this, call));
    }

    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    void OnCaretChanged(const TreeItem& item) override;
    void OnMouseMove(const wxPoint& point, bool ctrl) override;
    void OnMouseLeave() override;
    void OnControlReleased() override;
    bool IsHotItem(const TreeItem& item) const override { return item.IsOk() && item == m_hot; }
    void OnItemExpanded(const TreeItem& item, bool expanded) override;
    void OnDrawItem(TreeDrawItem& draw) override;
    void OnItemDeleting(const TreeItem& item) override;

private:
    void SyncNativeSelection();
    void NotifySelChanged(const TreeItem& item, int action);
    void UpdateCursor();
    bool ModifierDown(int key) const;

    std::unordered_map<const void*, TreeItem> m_nodes;
    std::unordered_map<TreeItem, uintptr_t, TreeItemHash> m_selection;
    wxWindow* m_companion;
    TreeItem m_hot;
    std::atomic<int> m_busy{0};
    bool m_waitShown = false;
    TreeItem m_anchor;
    bool m_dragDrop = true;
    // Modifiers of the press being handled; -1: read the keyboard.
    int m_pressCtrl = -1, m_pressShift = -1;
    void* m_cssProvider = nullptr;
};
