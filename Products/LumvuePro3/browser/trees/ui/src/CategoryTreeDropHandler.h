// The category pane's part of the drop layer (private to the tree's sources): the tree decides
// every effect and carries out every drop.
#pragma once

#include "Browser/DropData.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "DataUI/DropTarget.h"

class CCategoryTreeCtrl::DropHandler : public CMyDropTargetHandler {
public:
    DropHandler(CCategoryTreeCtrl& tree, CDataManager* manager) : CMyDropTargetHandler(manager), m_tree(tree) {}

    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t, DragDataKind) override {
        target = {};
        if (!point) m_tree.SelectDropTarget({});
        return false;
    }
    uint32_t OnDragOver(wxWindow*, IDropDataSource* data, uint32_t keyState, wxPoint point) override {
        return m_tree.DragOverEffect(data, keyState, point);
    }
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override {
        const TreeItem item = m_tree.HitTest(point);
        const bool done = item && data && effect != kDropEffectNone && m_tree.ExecuteDrop(*data, item, effect);
        OnDragLeave(window);
        return done;
    }
    int32_t OnDropEx(wxWindow*, IDropDataSource*, uint32_t, uint32_t, wxPoint) override { return -1; }
    void OnDragLeave(wxWindow* window) override {
        m_tree.m_expandTimer.Stop();
        m_tree.m_autoExpandItem = {};
        m_tree.m_dragKeyState = 0;
        CMyDropTargetHandler::OnDragLeave(window);
    }
    const CDropData& Reader() const { return GetReader(); }

private:
    CCategoryTreeCtrl& m_tree;
};

