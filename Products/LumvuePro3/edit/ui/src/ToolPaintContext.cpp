/*
 * Keeps a stack of paint scopes, so that code running while a view paints can look up the DC
 * opened innermost for that view.
 */
#include "EditUI/ToolPaintContext.h"

namespace {

CToolPaintScope* g_innermost = nullptr;

}  // namespace

CToolPaintScope::CToolPaintScope(const wxWindow* view, wxDC& dc) : m_view(view), m_dc(&dc), m_outer(g_innermost) {
    g_innermost = this;
}

CToolPaintScope::~CToolPaintScope() { g_innermost = m_outer; }

wxDC* CToolPaintScope::Current(const wxWindow* view) {
    for (CToolPaintScope* s = g_innermost; s; s = s->m_outer)
        if (s->m_view == view) return s->m_dc;
    return nullptr;
}
