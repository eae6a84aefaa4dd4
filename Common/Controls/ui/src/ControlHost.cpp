/*
 * Finds a parent window's child controls by id to measure, move, show or query them. Lookups go
 * through Child, so an unknown id or a null parent gives false or does nothing.
 */
#include "ControlsUI/ControlHost.h"

#include <wx/toplevel.h>

// Searches direct children only; when an id occurs twice, the first one found wins.
wxWindow* CWindowControlHost::Child(int id) const {
    if (!m_parent)
        return nullptr;
    for (wxWindow* child : m_parent->GetChildren())
        if (child->GetId() == id)
            return child;
    return nullptr;
}

bool CWindowControlHost::ControlRect(int id, RECT* rect) const {
    const wxWindow* child = Child(id);
    if (!child)
        return false;
    // Right and bottom are exclusive: a child at x 10 with width 20 gives left 10 and right 30.
    const wxRect r = child->GetRect();
    *rect = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

void CWindowControlHost::MoveControl(int id, const RECT& rect) {
    if (wxWindow* child = Child(id)) {
        // The old area is repainted, as the control leaves it.
        m_parent->RefreshRect(child->GetRect());
        child->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
}

void CWindowControlHost::ShowControl(int id, bool show) {
    if (wxWindow* child = Child(id))
        child->Show(show);
}

bool CWindowControlHost::IsControlShown(int id) const {
    const wxWindow* child = Child(id);
    return child && child->IsShown();
}

SIZE CWindowControlHost::ClientSize() const {
    const wxSize size = m_parent ? m_parent->GetClientSize() : wxSize();
    return {size.x, size.y};
}

bool CWindowControlHost::IsMinimised() const {
    const auto* top = m_parent ? dynamic_cast<wxTopLevelWindow*>(m_parent) : nullptr;
    return top && top->IsIconized();
}
