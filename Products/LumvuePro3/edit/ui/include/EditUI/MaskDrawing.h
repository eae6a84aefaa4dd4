// Drawing into a selection mask with a graphics context, for the tools that stroke or fill it
// with wxGraphicsContext: BeginDraw gives a context over a copy of the mask (white draws 255,
// black 0, greys between), EndDraw puts the copy back into the mask and rebuilds its outline.
// EditMaskBuffer's own shapes and lassos are rasterised without it, exactly.
#pragma once

#include "EditUI/DIBContext.h"

#include <memory>

#include <wx/dc.h>
#include <wx/graphics.h>

struct EditMaskBuffer;

class CMaskDrawing {
public:
    explicit CMaskDrawing(EditMaskBuffer& mask) : m_mask(mask) {}
    CMaskDrawing(const CMaskDrawing&) = delete;
    CMaskDrawing& operator=(const CMaskDrawing&) = delete;
    // A drawing left open is dropped: the mask stays as it was.
    ~CMaskDrawing();

    // Null for a mask without pixels; a second BeginDraw gives the open drawing.
    wxDC* BeginDraw();
    wxGraphicsContext* GetGraphicsContext() const;
    // Nothing without an open drawing.
    void EndDraw();

private:
    EditMaskBuffer& m_mask;
    std::unique_ptr<CDIBContext> m_context;
};
