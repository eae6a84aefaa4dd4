#include "EditUI/ViewToolCursors.h"

#include <vector>

#include <wx/image.h>
#include <wx/settings.h>

#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaBitmap.h"

wxCursor LoadIconCursor(UINT iconId, int hotX, int hotY) {
    constexpr int kSide = 32;
    std::vector<uint8_t> file;
    const auto icon = LoadIconGroupImage(nullptr, iconId, kSide, kSide, file);
    if (!icon)
        return wxCursor();
    wxImage image = CreateAlphaBitmap(icon->colour.data(), kSide, kSide).ConvertToImage();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

int SystemDragX() {
    const int x = wxSystemSettings::GetMetric(wxSYS_DRAG_X);
    return x > 0 ? x : 4;
}

int SystemDragY() {
    const int y = wxSystemSettings::GetMetric(wxSYS_DRAG_Y);
    return y > 0 ? y : 4;
}
