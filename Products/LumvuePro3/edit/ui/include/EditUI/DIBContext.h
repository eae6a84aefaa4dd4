// A device context that draws into a new image: the tools draw their text and shapes through it.
// The image is 24-bit, or 8-bit grey (entry i of its colour table is (i, i, i)) for masks, of a
// positive size, and starts zeroed. Drawing lands in a Cairo surface of the image's size; the image
// takes it over whenever it is asked for, so it holds everything drawn until then.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

#include <memory>

#include <wx/dc.h>

typedef struct _cairo_surface cairo_surface_t;

class CDIBContext {
public:
    // Nothing is made without a positive size: no DC and an empty image.
    CDIBContext(int width, int height, BOOL grey);
    // The same over a copy of `start` (24-bit, or 8-bit grey), which the context starts from.
    explicit CDIBContext(const CDIBPtr& start);
    CDIBContext(const CDIBContext&) = delete;
    CDIBContext& operator=(const CDIBContext&) = delete;
    virtual ~CDIBContext();

    // The context to draw with (it has a wxGraphicsContext too); null without one.
    wxDC* GetDC() const { return m_dc.get(); }
    // A new reference to the image, with what has been drawn so far.
    CDIBPtr GetImage();

private:
    void Make(int width, int height, BOOL grey);

    CDIBPtr m_image;
    cairo_surface_t* m_surface = nullptr;
    std::unique_ptr<wxDC> m_dc;
};
