// The soft shadow below and to the right of a rectangle: black, its opacity falling linearly
// from 128 of 255 at the object's edge to nothing `size` pixels away. The strips are made per
// call; the corner bitmap is made by the first call and kept, so an object is always drawn with
// one size.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "Win/WinTypes.h"

class CDropShadow {
public:
    CDropShadow() = default;
    virtual ~CDropShadow() = default;
    CDropShadow(const CDropShadow&) = delete;
    CDropShadow& operator=(const CDropShadow&) = delete;

    // Paints the shadow of `object`; answers whether the last corner was drawn (0 when nothing
    // could be, and for a size of 0, which draws nothing).
    int Draw(wxDC& dc, const RECT& object, int size);

    // How many corner bitmaps this object has made.
    int GetCornerAllocations() const { return m_cornerAllocations; }

private:
    wxBitmap m_corner;
    int m_cornerSize = 0;
    int m_cornerAllocations = 0;
    int m_peak = 128;
};
