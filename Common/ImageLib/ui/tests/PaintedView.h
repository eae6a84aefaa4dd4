// A view that paints into a bitmap, so that what it draws is read back exactly.
#pragma once

#include "ImageLibUI/ImageView.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

class PaintedView : public ImageView {
public:
    using ImageView::ImageView;
    wxImage Painted(int width, int height) {
        wxBitmap bitmap(width, height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            Paint(dc, wxRegion(0, 0, width, height));
        }
        return bitmap.ConvertToImage();
    }
};
