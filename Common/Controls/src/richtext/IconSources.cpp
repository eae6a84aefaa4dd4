/*
 * Turns an icon image found in a resource module or an icon file into an HICON that the caller
 * owns and must destroy; a null handle is the one sign of failure.
 */
#include "Controls/richtext/IconSources.h"

#include "Controls/IconImage.h"
#include "Controls/ResourceReaders.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace {

HICON IconOf(const std::optional<IconImageInfo>& image) {
    if (!image)
        return nullptr;
    ICONINFO info;
    info.hbmColor = AlphaIconSections(*image, &info.hbmMask);
    HICON icon = info.hbmColor ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so the sections have done their job once it returns.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

}  // namespace

HICON LoadIconFromResource(const ResourceModule* module, UINT id, int width, int height) {
    std::vector<uint8_t> file;
    return IconOf(LoadIconGroupImage(module, id, width, height, file));
}

HICON LoadIconFromFile(const std::filesystem::path& path, int width, int height) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The limit is 16 MiB, checked before the buffer is allocated.
    if (ec || size > (16u << 20))
        return nullptr;
    std::vector<uint8_t> file(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(file.data()), std::streamsize(size)))
        return nullptr;
    return IconOf(FindIconImage(file, width, height));
}
