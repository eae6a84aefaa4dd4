// The encoder entry points (IEP_*) of the RAW plug-in: RAW files are never written, but their
// XMP is, into the sidecar beside them.
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Metadata/XmpMapping.h"
#include "CodecSupport/Errors.h"
#include "CodecSupport/FormatRecords.h"
#include "CodecSupport/Guard.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "Pollisk.h"
#include "Win/TextCodec.h"

namespace pollisk {
namespace {

// Build fills one slot for each entry of the camera table without checking the bound, so
// kCameraFormatCount (19 with the present table) must stay within these 64.
IEP_FormatInfo formatRecords[64];
IEP_PlugInInfo info;

// Runs once, through BuildOnce, from whichever of IEP_Init and IEP_GetPlugInInfo comes first. The
// records have static storage, so the pointers handed out stay valid.
void Build() {
    for (int i = 0; i < kCameraFormatCount; ++i)
        codec::FillEncoderFormat(formatRecords[i], kCameraFormats[i], IEP_FORMAT_RAW, 0);
    info.version = PI_INFO_VERSION;
    // Copying one byte less than the field holds keeps its last byte zero, because info is
    // zero-initialised as a static.
    std::strncpy(info.name, "Pollisk RAW Plug-in", sizeof info.name - 1);
    info.formatCount = uint32_t(kCameraFormatCount);
    info.formats = formatRecords;
}


// Both IEP_SetMetadataList variants end here. XMP from the list becomes the whole new packet,
// while own fields alone are merged into the packet already in the sidecar.
int32_t SetMetadata(const std::string& path, const PI_MetadataList* list) {
    if (!Initialised()) return PI_E_NOT_INITIALISED;
    if (path.empty()) return PI_E_BAD_ARGUMENT;
    struct stat st {};
    // The RAW file itself must exist and be a regular file, so no sidecar is created beside a
    // missing picture or a directory.
    if (stat(path.c_str(), &st) != 0) return PI_E_MISSING_FILE;
    if (!S_ISREG(st.st_mode)) return PI_E_BAD_ARGUMENT;
    uint32_t length = 0;
    const uint8_t* xmp = list ? FindAuxiliaryBlob(list, &length) : nullptr;
    const IptcRawRecord* own = list ? FindVykMetadata(list) : nullptr;
    if (!xmp && !own) return PI_OK;  // nothing that a sidecar holds; the one there stays as it is
    std::string packet;
    if (xmp) {
        const auto* text = reinterpret_cast<const char*>(xmp);
        // The text ends at the first NUL or at length, whichever comes first: 10 bytes with a NUL
        // at index 7 give a packet of 7.
        packet.assign(text, strnlen(text, length));
    } else {
        // The own fields go into the sidecar there is; one that cannot be read is never replaced.
        packet = ReadSidecar(path);
        struct stat side {};
        // ReadSidecar answers empty both for no sidecar and for an unreadable one. A size above
        // zero on disk tells them apart; a missing or zero-length sidecar starts from an empty
        // packet.
        if (packet.empty() && stat(SidecarPath(path).c_str(), &side) == 0 && side.st_size > 0) return PI_E_CORRUPT;
    }
    // Also runs when own is null and only XMP came. A nonzero result returns before WriteSidecar,
    // leaving the old sidecar untouched.
    if (const int32_t r = md::MergeVykIntoPacket(own, packet)) return r;
    return WriteSidecar(path, packet);
}

const PI_GUID kWriteKinds[] = {md::kXmp, md::kVyk};

}  // namespace
}  // namespace pollisk

using namespace pollisk;

PI_EXPORT int32_t IEP_Init(const PI_InitInfo*) { return InitEntryPoints<Build>(); }

// Releases nothing and leaves the initialised mark set, so records handed out earlier remain
// usable.
PI_EXPORT int32_t IEP_Free(void) { return PI_OK; }

PI_EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** out) { return HandOutPlugInInfo<Build>(out, info); }

PI_EXPORT int32_t IEP_ShowPlugInDialog(PI_HWND) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IEP_Help(PI_HWND, int32_t, int32_t) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IEP_GetDefaultEncodeParams(uint32_t, uint32_t*, void*) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IEP_ShowEncodeParamsDialog(uint32_t, PI_HWND, void*) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IEP_GetValidPixelFormats(uint32_t, const void*, int32_t* count, int32_t*) {
    // The count is cleared even though the call fails, so a host that ignores the result sees an
    // empty list.
    if (count) *count = 0;
    return PI_E_NOT_SUPPORTED;
}

// Pixels are never written into a camera's RAW format.
PI_EXPORT int32_t IEP_ImageEncode(const IEP_TargetA*, const void*, const IEP_EncodeInfo*, const IEP_PageA*,
                                  const IEP_Progress*) {
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodeW(const IEP_TargetW*, const void*, const IEP_EncodeInfo*, const IEP_PageW*,
                                   const IEP_Progress*) {
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodeStart(int32_t, const IEP_TargetA*, const IEP_EncodeInfo*, IEP_Session* session) {
    if (session) *session = nullptr;
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodeStartW(int32_t, const IEP_TargetW*, const IEP_EncodeInfo*, IEP_Session* session) {
    if (session) *session = nullptr;
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodePage(IEP_Session, int32_t, const void*, const IEP_PageA*, const IEP_Progress*) {
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodePageW(IEP_Session, int32_t, const void*, const IEP_PageW*, const IEP_Progress*) {
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IEP_ImageEncodeFinish(IEP_Session, const IEP_Progress*) { return PI_E_NOT_SUPPORTED; }

PI_EXPORT int32_t IEP_SetMetadataListW(const wchar_t* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    if (!path) return PI_E_BAD_ARGUMENT;
    // The path conversion happens inside the guard, so an exception from it also becomes an error
    // code.
    return Guarded([&] { return SetMetadata(win::WideToUtf8(path), list); });
}

PI_EXPORT int32_t IEP_SetMetadataList(const char* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    // Checked first because building a std::string from a null pointer is undefined.
    if (!path) return PI_E_BAD_ARGUMENT;
    return Guarded([&] { return SetMetadata(path, list); });
}

PI_EXPORT int32_t IEP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    return SupportedMetadataOf(formatId, kWriteKinds, std::size(kWriteKinds), count, kinds);
}

PI_EXPORT int32_t IEP_SetEncodingInfo(void*) { return PI_OK; }

PI_EXPORT int32_t IEP_GetError(int32_t code, char* buffer, int32_t size) {
    return Guarded([&] { return codec::CopyErrorText(code, buffer, size); }, PI_E_FAILED);
}
