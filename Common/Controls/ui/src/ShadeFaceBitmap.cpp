#include "ControlsUI/ShadeFaceBitmap.h"

#include <wx/image.h>

wxBitmap ShadeFaceBitmap(const ShadeImage& face) {
    if (face.width <= 0 || face.height <= 0 || face.pixels.size() != size_t(face.width) * size_t(face.height))
        return {};
    wxImage image(face.width, face.height, false);
    unsigned char* rgb = image.GetData();
    for (uint8_t index : face.pixels) {
        const COLORREF colour = face.palette[index];
        *rgb++ = GetRValue(colour);
        *rgb++ = GetGValue(colour);
        *rgb++ = GetBValue(colour);
    }
    return wxBitmap(image, 24);
}
