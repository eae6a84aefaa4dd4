// The context into which a view tool that paints the whole view (its OnPaint answers nonzero)
// draws: the edit view opens a scope around the tool's OnPaint with the context of the paint it
// is making, the window's own or a test's memory picture, so that the tool never draws through a
// context of its own outside a paint. User-interface thread only; scopes nest.
#pragma once

class wxDC;
class wxWindow;

class CToolPaintScope {
public:
    CToolPaintScope(const wxWindow* view, wxDC& dc);
    ~CToolPaintScope();
    CToolPaintScope(const CToolPaintScope&) = delete;
    CToolPaintScope& operator=(const CToolPaintScope&) = delete;

    // The context of the paint that `view` is making; null outside its paint.
    static wxDC* Current(const wxWindow* view);

private:
    const wxWindow* m_view;
    wxDC* m_dc;
    CToolPaintScope* m_outer;
};
