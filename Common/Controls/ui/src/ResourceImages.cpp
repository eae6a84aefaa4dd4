#include "ControlsUI/ResourceImages.h"

#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaBitmap.h"

#include <wx/image.h>

wxBitmap LoadResourceBitmap(const ResourceModule* module, UINT id, const wxColour* transparent) {
    const CDIBPtr dib = LoadBitmapResource(module, id);
    if (dib.IsNull())
        return wxBitmap();
    const int w = dib->GetWidth(), h = dib->GetHeight();
    wxImage image(w, h, false);
    const bool alpha = dib->GetBitCount() == 32;
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t bgr[3] = {0, 0, 0};
            if (alpha) {  // the image's pixel reader leaves 32-bit pixels alone
                const uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y)) + size_t(x) * 4;
                bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
                image.SetAlpha(x, y, p[3]);
            } else {
                dib->GetPixelRGB(x, y, bgr);
            }
            image.SetRGB(x, y, bgr[2], bgr[1], bgr[0]);
        }
    if (transparent)
        image.SetMaskColour(transparent->Red(), transparent->Green(), transparent->Blue());
    return wxBitmap(image, 32);
}

wxCursor LoadResourceCursor(const ResourceModule* module, UINT id, int width, int height) {
    std::vector<uint8_t> file;
    const auto cursor = LoadCursorImage(module, id, width, height, file);
    if (!cursor || cursor->image.bitsPerPixel != 32)
        return wxCursor();
    wxImage image = CreateAlphaBitmap(cursor->image.colour.data(), width, height).ConvertToImage();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor->hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor->hotY);
    return wxCursor(image);
}
