// The soft shadow below and to the right of a rectangle: black, its opacity falling linearly
// from 128 of 255 at the object's edge to nothing `size` pixels away. The corner bitmaps are made
// by the first call and kept, so an object is always drawn with one size; the strips are kept by
// their length, as a list of thumbnails draws the same few lengths on every paint (filling a
// bitmap's pixels costs more than drawing it).
#pragma once

#include <map>
#include <utility>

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
    // The strip along the bottom (`bottom`) or the right of an object, `length` long.
    const wxBitmap& Strip(bool bottom, int length, int size);

    wxBitmap m_corners[3];
    std::map<std::pair<bool, int>, wxBitmap> m_strips;  // by side and length, of m_stripSize
    int m_stripSize = 0;
    int m_cornerAllocations = 0;
    int m_peak = 128;
};
