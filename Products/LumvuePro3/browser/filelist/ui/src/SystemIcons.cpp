/*
 * Hands out icon bitmaps by system icon index and pixel size, keeping loaded ones in a static map.
 * GetIconBitmap turns its reference into an index and goes through GetSystemIconBitmap, so both
 * share that cache.
 */
#include "FileListUI/SystemIcons.h"

#include <map>
#include <utility>

#include <wx/artprov.h>
#include <wx/image.h>

#include "ControlsUI/ResourceImages.h"

namespace {

wxBitmap Load(const IconRef& icon, int size) {
    wxBitmap bitmap;
    if (!icon.themeName.empty())
        bitmap = wxArtProvider::GetBitmap(wxString(icon.themeName), wxART_OTHER, wxSize(size, size));
    else if (icon.bundleID != 0)
        bitmap = LoadResourceBitmap(nullptr, UINT(icon.bundleID));
    // The loaded bitmap may differ from the requested size; it is stretched to a square.
    if (bitmap.IsOk() && (bitmap.GetWidth() != size || bitmap.GetHeight() != size))
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
    return bitmap;
}

std::map<std::pair<int, int>, wxBitmap>& Cache() {
    static std::map<std::pair<int, int>, wxBitmap> cache;
    return cache;
}

const wxBitmap kNone;

}  // namespace

const wxBitmap& GetSystemIconBitmap(int index, int size) {
    if (index < 0 || size <= 0) return kNone;
    auto& cache = Cache();
    const auto key = std::make_pair(index, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const IconRef icon = GetSystemIcon(index);
    if (icon.IsNull()) return kNone;
    // A failed load is cached as well and not tried again. The returned reference survives later
    // insertions, because std::map does not move its elements.
    return cache.emplace(key, Load(icon, size)).first->second;
}

const wxBitmap& GetIconBitmap(const IconRef& icon) {
    if (icon.IsNull()) return kNone;
    return GetSystemIconBitmap(GetSystemIconIndex(icon), icon.size > 0 ? icon.size : IconRef::kLarge);
}
