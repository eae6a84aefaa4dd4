/*
 * Decides from a path whether the viewer shows a file itself and whether the RAW decoder handles
 * it. Both public calls look up the format record through the plug-in manager, and the record's
 * flags settle most files. A TIFF is settled by opening it with its decoder instead. Without a
 * manager or a path, both answer no.
 */
#include "GlimvexApp/FileKinds.h"

#include <string>

#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/CaseFold.h"

namespace glimvex {

namespace {

// The text after the last "." of the file name; empty without one.
std::wstring ExtensionOf(const wchar_t* path) {
    const std::wstring text(path);
    const size_t slash = text.find_last_of(L"/\\");
    const size_t dot = text.rfind(L'.');
    // A dot before the last separator belongs to a folder: "/a.b/file" gives an empty text,
    // "/a.b/file.tif" gives "tif".
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return text.substr(dot + 1);
}

bool IsTiffExtension(const std::wstring& extension) {
    return win::EqualsNoCase(extension, L"tif") || win::EqualsNoCase(extension, L"tiff");
}

// The format record the manager finds for the path, with its decoder; null without one.
const IDP_FormatInfo* FormatRecord(const CPlugInManager& manager, const wchar_t* path, uint32_t& formatId) {
    // The caller gets the id even when null is returned; IsViewableFile still needs it then.
    formatId = manager.GetFormatByPath(path);
    int index = -1;
    ID_PlugIn* decoder = manager.FindDecoderByFormat(formatId, &index);
    // The index stays -1 unless the lookup sets it, so it is checked against the decoder's own
    // count before it selects a record.
    if (!decoder || index < 0 || index >= decoder->GetFormatCount()) return nullptr;
    return &decoder->GetFormats()[size_t(index)];
}

enum class TiffKind { NotCreated, NotOpened, Raw, Other };

// Whether the decoder that opens the TIFF is the RAW decoder.
TiffKind ProbeTiff(const wchar_t* path) {
    Image image(path);
    // The source is checked first, as a decoder is opened only on an image that has one.
    if (!image.GetSource()) return TiffKind::NotCreated;
    if (image.OpenDecoder() < 0) return TiffKind::NotOpened;
    return image.IsRawImage() ? TiffKind::Raw : TiffKind::Other;
}

}  // namespace

bool IsViewableFile(const wchar_t* path) {
    CPlugInManager* manager = GetImagePlugInManager();
    if (!path || !*path || !manager) return false;
    const std::wstring extension = ExtensionOf(path);
    if (win::EqualsNoCase(extension, L"pdf")) return false;
    uint32_t formatId = 0;
    if (const IDP_FormatInfo* record = FormatRecord(*manager, path, formatId)) {
        if (record->flags & (0x04 | 0x08)) return false;
        if (IsTiffExtension(extension)) {
            // The probe's answer replaces the RAW flag test for a TIFF. NotCreated and Other do
            // not decide it; they go on to the manager's extension rule below.
            switch (ProbeTiff(path)) {
            case TiffKind::NotOpened:
            case TiffKind::Raw: return false;
            case TiffKind::NotCreated:
            case TiffKind::Other: break;
            }
        } else if (record->flags & IDP_FORMAT_CAMERA_RAW) {
            return false;
        }
    }
    if (!manager->IgnoresFileExtension()) return formatId != 1;
    Image image(path);
    return image.CanOpen();
}

int IsRawDecoderFile(const wchar_t* path) {
    CPlugInManager* manager = GetImagePlugInManager();
    if (!path || !*path || !manager) return 0;
    uint32_t formatId = 0;
    const IDP_FormatInfo* record = FormatRecord(*manager, path, formatId);
    if (!record) return 0;
    if (!IsTiffExtension(ExtensionOf(path))) return (record->flags & IDP_FORMAT_CAMERA_RAW) ? 1 : 0;
    // A TIFF that could not be created or opened counts as not RAW.
    return ProbeTiff(path) == TiffKind::Raw ? 1 : 0;
}

}  // namespace glimvex
