/*
 * Builds the path of a file's XMP sidecar from the path text alone, without looking at the disk.
 */
#include "Data/Sidecar.h"

#include <limits.h>
#include <strings.h>

#include "Win/TextCodec.h"

std::wstring GetXmpSidecarPath(const std::wstring& path, bool rawSidecarRule) {
    const size_t slash = path.rfind(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    // A dot in a directory name is no extension: "/a.b/photo" gives "/a.b/photo.xmp" under either
    // rule.
    const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
    std::wstring sidecar;
    if (rawSidecarRule && hasExtension) {
        sidecar = path.substr(0, dot) + L".xmp";
    } else if (hasExtension && wcscasecmp(path.c_str() + dot, L".xmp") == 0) {
        return path;
    } else {
        sidecar = path + L".xmp";
    }
    // PATH_MAX counts bytes, so the UTF-8 length is tested; a longer path gives an empty string.
    return win::WideToUtf8(sidecar).size() < PATH_MAX ? sidecar : std::wstring();
}
