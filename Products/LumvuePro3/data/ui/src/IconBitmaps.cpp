#include "DataUI/IconBitmaps.h"

#include <wx/artprov.h>

#include <map>
#include <utility>

#include "Data/IconRef.h"

wxBitmap SystemIconBitmap(int32_t index, int size) {
    static std::map<std::pair<int32_t, int>, wxBitmap> cache;
    const auto key = std::make_pair(index, size);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const IconRef icon = GetSystemIcon(index);
    wxBitmap bitmap;
    // Theme icons by name; the program's own icons are drawn by the windows that own them.
    if (!icon.themeName.empty()) {
        bitmap = wxArtProvider::GetBitmap(wxString(icon.themeName), wxART_OTHER, wxSize(size, size));
        if (!bitmap.IsOk() && icon.themeName != L"text-x-generic")
            bitmap = wxArtProvider::GetBitmap("text-x-generic", wxART_OTHER, wxSize(size, size));
    }
    if (bitmap.IsOk() && (bitmap.GetWidth() != size || bitmap.GetHeight() != size))
        bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(size, size, wxIMAGE_QUALITY_HIGH));
    cache.emplace(key, bitmap);
    return bitmap;
}
