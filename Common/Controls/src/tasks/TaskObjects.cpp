/*
 * Builds the groups, buttons and embedded items of a task pane; each copies the pane's default
 * flags but points at its colour sets, so recolouring the pane reaches existing objects and the
 * pane must outlive them.
 */
#include "Controls/tasks/TaskObjects.h"

#include "Controls/tasks/TaskPane.h"

CTaskObject::CTaskObject(const CTaskPane& owner)
    : enabled(owner.defaultEnabled), visible(owner.defaultVisible), colors(&owner.normal), noBody(owner.noBody) {}

bool CTaskObject::SetVisible(bool value) {
    if (visible == value) return false;
    visible = value;
    return true;
}

bool CTaskObject::HitTest(int x, int y) const {
    return enabled && visible && x >= hit.left && x < hit.right && y >= hit.top && y < hit.bottom;
}

CTaskGroup::CTaskGroup(const CTaskPane& owner, bool special) : CTaskObject(owner) {
    if (special) colors = &owner.special;
}

int CTaskGroup::HeaderShift(int headerHeight) const {
    // A picture taller than the header pushes the header down: 40 against 24 gives a shift of 17.
    return image && image->height > headerHeight ? image->height - headerHeight + 1 : 0;
}

CTaskButton::CTaskButton(const CTaskPane& owner, int command, std::wstring text, bool indentCaption)
    : CTaskObject(owner), caption(std::move(text)), indent(indentCaption) {
    commandId = command;
}

CTaskOwnerDraw::CTaskOwnerDraw(const CTaskPane& owner, TaskDrawSource* drawer)
    : CTaskObject(owner), source(drawer) {}

CTaskWindow::CTaskWindow(const CTaskPane& owner, TaskWindowSource* item) : CTaskObject(owner), window(item) {}
