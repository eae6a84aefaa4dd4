#include "Data/ItemQueries.h"

#include <gio/gio.h>
#include <strings.h>

#include <cstring>
#include <cwctype>
#include <string>

#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "Data/Originals.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "PlugInABI/DecoderPlugIn.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace itemquery {
namespace {

std::wstring Extension(const CDirEntry& item) {
    const std::wstring name = item.GetName();
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot + 1 == name.size() ? std::wstring() : name.substr(dot + 1);
}

const CPlugInManager* Manager(const CPlugInManager* plugIns) { return plugIns ? plugIns : GetImagePlugInManager(); }

// The decoder format of the extension marks it camera RAW.
bool DecoderMarksRaw(const CPlugInManager& manager, const std::wstring& extension) {
    int index = -1;
    PlugIn* plugIn = manager.FindPlugInByExtension(extension.c_str(), &index);
    if (!plugIn) return false;
    if (IsRawDecoderPlugIn(plugIn)) return true;
    auto* decoder = dynamic_cast<ID_PlugIn*>(plugIn);
    if (!decoder) return false;
    const std::string wanted = win::WideToUtf8(extension);
    for (const IDP_FormatInfo& format : decoder->GetFormats()) {
        // NUL-separated extensions, ended by an empty one, within the field.
        for (size_t at = 0; at < sizeof(format.extensions) && format.extensions[at];) {
            const std::string one(format.extensions + at, strnlen(format.extensions + at, sizeof(format.extensions) - at));
            if (strcasecmp(one.c_str(), wanted.c_str()) == 0) return (format.flags & IDP_FORMAT_CAMERA_RAW) != 0;
            at += one.size() + 1;
        }
    }
    return false;
}

}  // namespace

bool IsRaw(const CDirEntry& item, const CPlugInManager* plugIns) {
    if (item.IsFolder()) return false;
    if (item.UsesRawSidecarRule()) return true;
    const CPlugInManager* manager = Manager(plugIns);
    const std::wstring extension = Extension(item);
    return manager && !extension.empty() && DecoderMarksRaw(*manager, extension);
}

bool IsSavableFormat(const CDirEntry& item, const CPlugInManager* plugIns) {
    if (item.IsFolder() || IsRaw(item, plugIns)) return false;
    const CPlugInManager* manager = Manager(plugIns);
    const std::wstring extension = Extension(item);
    return manager && !extension.empty() && manager->FindEncoderByExtension(extension.c_str()) != nullptr;
}

uint32_t MediaFlags(const CDirEntry& item) {
    if (item.IsFolder()) return 0;
    // By name only: the file is not read.
    const std::string name = win::WideToUtf8(item.GetName());
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
    uint32_t flags = 0;
    if (type) {
        gchar* mime = g_content_type_get_mime_type(type);
        const std::string m = mime ? mime : "";
        if (m.rfind("audio/", 0) == 0) flags = kMediaSound;
        if (m.rfind("video/", 0) == 0) flags = kMediaFilm;
        g_free(mime);
        g_free(type);
    }
    return flags;
}

int32_t StorageModelQuery(const CDirEntry& item) {
    return !item.IsFolder() && COriginalsController::HasOriginal(item.GetPath()) ? 1 : 0;
}

std::optional<int> ParseOrientation(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    // Nine digits always fit an int; a longer number is no orientation anyway.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value;
}

std::optional<int> Orientation(CDirEntry& item, int32_t readMode, bool resolve) {
    constexpr int32_t kOrientationField = 56;
    MetadataValue value;
    if (!item.GetMetadataValue(kOrientationField, value, readMode, resolve) || !value.HasValue()) return std::nullopt;
    if (int32_t number = 0; value.GetInt(&number)) return number;
    if (MetadataValueArray entries; value.GetList(entries)) {
        if (entries.empty()) return std::nullopt;
        return ParseOrientation(win::Utf8ToWide(entries.front().Key));
    }
    std::wstring text;
    return value.GetText(text) ? ParseOrientation(text) : std::nullopt;
}

uint64_t CaptureTime(CDirEntry& item) {
    constexpr int32_t kCaptureDateField = 76;  // EXIF DateTimeOriginal
    constexpr int32_t kReadStored = 3;         // the value the item keeps; never the disk
    MetadataValue value;
    uint64_t ticks = 0;
    if (!item.GetMetadataValue(kCaptureDateField, value, kReadStored, true) || !value.HasValue() ||
        !value.GetInt64(&ticks))
        return 0;
    return ticks;
}

uint64_t DateTaken(CDirEntry& item) {
    if (const uint64_t captured = CaptureTime(item)) return captured;
    const int64_t modified = item.GetModifiedTime();
    const FILETIME utc = U64ToFileTime(uint64_t(modified) * kFileTimeTicksPerSecond + kFileTimeUnixEpoch);
    FILETIME local{};
    return modified > 0 && FileTimeToLocalFileTime(&utc, &local) ? FileTimeToU64(local) : 0;
}

std::array<int64_t, 5> StatusDates(CDirEntry& item) {
    int64_t taken = 0;
    const FILETIME local = U64ToFileTime(DateTaken(item));
    FILETIME utc{};
    if (FileTimeToU64(local) != 0 && LocalFileTimeToFileTime(&local, &utc) && FileTimeToU64(utc) > kFileTimeUnixEpoch)
        taken = int64_t((FileTimeToU64(utc) - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond);
    const FindData& data = item.GetFindData();
    return {taken, data.modified, data.created, 0, 0};
}

}  // namespace itemquery
