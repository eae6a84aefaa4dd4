// The drop site of the acquire and import lists, which take no drop: every drag over the list
// gets "no effect" whatever it carries, so that no window behind the list takes the drop either.
#pragma once

#include "DataUI/DropTarget.h"
#include "Foundation/TestEvents.h"

class CRefusingDropHandler : public CMyDropTargetHandler {
public:
    explicit CRefusingDropHandler(CDataManager* dataManager) : CMyDropTargetHandler(dataManager) {}

    // Makes `list` the drop site (null: none); false without a window to register.
    bool RefuseDropsOn(wxWindow* list) {
        m_dropTarget.Revoke();
        return list && m_dropTarget.Register(list, this);
    }
    // The drop site as the toolkit drives it.
    CMyDropTarget& GetDropSite() { return m_dropTarget; }

    uint32_t OnDragEnter(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override {
        test_events::Event("drag refused");  // a program test releases the drag once it is over the list
        return kDropEffectNone;
    }
    uint32_t OnDragOver(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override { return kDropEffectNone; }
    bool OnDrop(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override { return false; }
    int32_t OnDropEx(wxWindow*, IDropDataSource*, uint32_t, uint32_t, wxPoint) override { return kDropEffectNone; }
    void OnDragLeave(wxWindow*) override {}
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint*, int32_t, DragDataKind) override {
        target = DirEntryRefCountPtr();
        return false;
    }

private:
    CMyDropTarget m_dropTarget;
};
