/*
 * Turns icon references and system icon indexes into bitmaps of a wanted size, kept in a cache by
 * index and size. The overload for an IconRef first gets its index and then shares that cache.
 * Icons come from the desktop theme or the program's resources and are scaled when their size
 * differs.
 */
#include "DataUI/IconBitmaps.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include <map>
#include <utility>

#include "ControlsUI/ResourceImages.h"

namespace {

wxBitmap Load(const IconRef& icon, int size) {
    wxBitmap bitmap;
    if (!icon.themeName.empty()) {
        bitmap = wxArtProvider::GetBitmap(wxString(icon.themeName), wxART_OTHER, wxSize(size, size));
        // A theme without the type's icon still shows a document.
        if (!bitmap.IsOk() && icon.themeName != L"text-x-generic")
            bitmap = wxArtProvider::GetBitmap("text-x-generic", wxART_OTHER, wxSize(size, size));
    } else if (icon.bundleID != 0) {
        bitmap = LoadResourceBitmap(nullptr, UINT(icon.bundleID));
    }
    if (bitmap.IsOk() && (bitmap.GetWidth() != size || bitmap.GetHeight() != size))
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
    return bitmap;
}

// An invalid bitmap that stands for "no icon", so callers always get a reference and test it with
// IsOk.
const wxBitmap kNone;

}  // namespace

const wxBitmap& SystemIconBitmap(int32_t index, int size) {
    // Map entries stay in place when others are added, so returned references remain valid. Failed
    // loads are kept too and not tried again. There is no lock.
    static std::map<std::pair<int32_t, int>, wxBitmap> cache;
    if (index < 0 || size <= 0) return kNone;
    const auto key = std::make_pair(index, size);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const IconRef icon = GetSystemIcon(index);
    if (icon.IsNull()) return kNone;
    return cache.emplace(key, Load(icon, size)).first->second;
}

const wxBitmap& SystemIconBitmap(const IconRef& icon) {
    if (icon.IsNull()) return kNone;
    return SystemIconBitmap(GetSystemIconIndex(icon), icon.size > 0 ? icon.size : IconRef::kLarge);
}

int32_t OpenFolderIconIndex(int32_t index) {
    IconRef icon = GetSystemIcon(index);
    if (icon.themeName != L"folder") return index;
    // A theme without it would show a document in its place: the closed folder stays.
    static const bool themed = wxArtProvider::GetBitmap("folder-open", wxART_OTHER, wxSize(16, 16)).IsOk();
    if (!themed) return index;
    icon.themeName = L"folder-open";
    return GetSystemIconIndex(icon);
}
