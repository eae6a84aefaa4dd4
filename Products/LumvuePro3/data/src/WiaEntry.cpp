/*
 * Presents one device or item as a directory entry whose name, path, flags, size and dimensions
 * are worked out on demand from a map of property values. The controller fills that map, and a
 * missing id or an unexpected value type reads as "not known" rather than as an error.
 * GetMetadataValue sits on top: it picks a getter by field id and hands its result to the metadata
 * handler's field. Clearing the file flag therefore changes several answers at once, among them
 * the name and the display name.
 */
#include "Data/WiaEntry.h"

#include <cwchar>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kDeviceField = 6, kSizeField = 9, kDateField = 10, kDimensionsField = 48;

// Null means either that the id is absent or that it holds another type. The pointer leads into
// the map and is valid until that property is replaced or removed.
template <class T>
const T* Get(const std::map<uint32_t, wia::Value>& properties, uint32_t id) {
    auto it = properties.find(id);
    return it == properties.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// The base class gets two empty strings; GetPath and GetName answer from the properties instead.
CWIAEntry::CWIAEntry(wia::ItemKey item, DirEntryRefCountPtr parent, CDataManager* manager)
    : CDirEntry(std::wstring(), std::wstring()), m_key(item), m_parent(std::move(parent)), m_manager(manager) {}

// Dropping both children and parent undoes references in either direction. Key 0 makes the
// controller refuse further device operations on this entry.
void CWIAEntry::Reset() {
    m_properties.clear();
    m_children.clear();
    m_parent = {};
    m_description.clear();
    m_deviceID.clear();
    m_thumbnail.clear();
    m_thumbWidth = m_thumbHeight = 0;
    m_key = 0;
}

bool CWIAEntry::GetProperty(uint32_t id, wia::Value& value) const {
    auto it = m_properties.find(id);
    if (it == m_properties.end()) return false;
    value = it->second;
    return true;
}

void CWIAEntry::SetProperty(uint32_t id, wia::Value value) { m_properties[id] = std::move(value); }

void CWIAEntry::SetThumbnail(int32_t width, int32_t height, std::vector<uint8_t> pixels) {
    m_thumbWidth = width;
    m_thumbHeight = height;
    m_thumbnail = std::move(pixels);
}

const std::vector<uint8_t>& CWIAEntry::GetThumbnail(int32_t& width, int32_t& height) const {
    width = m_thumbWidth;
    height = m_thumbHeight;
    return m_thumbnail;
}

int32_t CWIAEntry::GetFlags() const {
    const int32_t* flags = Get<int32_t>(m_properties, wia::kItemFlags);
    return flags ? *flags : 0;
}

// Without a flags value nothing happens, and no flags property is created. The other flag bits
// stay set.
void CWIAEntry::ClearFileFlag() {
    if (const int32_t* flags = Get<int32_t>(m_properties, wia::kItemFlags)) m_properties[wia::kItemFlags] = *flags & ~wia::kFile;
}

// The path is the item's full name on the device, such as /DCIM/100/IMG_1.JPG for a camera file,
// not a path in the local file system.
std::wstring CWIAEntry::GetPath(bool) const {
    const std::wstring* name = Get<std::wstring>(m_properties, wia::kFullItemName);
    return name ? *name : std::wstring();
}

bool CWIAEntry::IsFolder(bool, bool) { return GetFlags() & wia::kFolder; }

// Name and extension are separate properties: IMG_1 and JPG give IMG_1.JPG. Folders, and files
// without an extension, show the bare name.
std::wstring CWIAEntry::GetDisplayName() const {
    const std::wstring* name = Get<std::wstring>(m_properties, wia::kItemName);
    if (!name) return {};
    const std::wstring* extension = Get<std::wstring>(m_properties, wia::kFileNameExtension);
    if ((GetFlags() & wia::kFile) && extension && !extension->empty()) return *name + L'.' + *extension;
    return *name;
}

// Empty for everything without the file flag, so folders and devices are named through
// GetDisplayName alone.
std::wstring CWIAEntry::GetName() const { return GetFlags() & wia::kFile ? GetDisplayName() : std::wstring(); }

bool CWIAEntry::GetModifiedTime(FILETIME& time) const {
    const auto* words = Get<std::vector<uint16_t>>(m_properties, wia::kItemTime);
    // The eight words follow SYSTEMTIME's order, with the weekday third, between month and day.
    // Fewer than eight would be read past the end below.
    if (!words || words->size() < 8) return false;
    const SYSTEMTIME system{(*words)[0], (*words)[1], (*words)[2], (*words)[3],
                            (*words)[4], (*words)[5], (*words)[6], (*words)[7]};
    return SystemTimeToFileTime(&system, &time);
}

// On false, size keeps the caller's value. The signed property is reinterpreted as unsigned.
bool CWIAEntry::GetSize(uint32_t& size) const {
    const int32_t* value = Get<int32_t>(m_properties, wia::kItemSize);
    if (!value) return false;
    size = uint32_t(*value);
    return true;
}

// An unknown size and an empty file both give 0 here; GetSize tells them apart.
uint64_t CWIAEntry::GetFileSize() {
    uint32_t size = 0;
    return GetSize(size) ? size : 0;
}

bool CWIAEntry::GetWidth(int32_t& width, int32_t) {
    const int32_t* value = Get<int32_t>(m_properties, wia::kPixelsPerLine);
    if (value) width = *value;
    return value != nullptr;
}

bool CWIAEntry::GetHeight(int32_t& height, int32_t) {
    const int32_t* value = Get<int32_t>(m_properties, wia::kNumberOfLines);
    if (value) height = *value;
    return value != nullptr;
}

bool CWIAEntry::GetFileSizeText(std::wstring& text) const {
    uint32_t size = 0;
    if (!GetSize(size)) return false;
    // Whole units of 1024 bytes, rounded down: 1536 bytes show as 1 and 1023 bytes as 0.
    text = std::to_wstring(size / 1024) + LoadResourceString(nullptr, kSizeUnitText);
    return true;
}

// Both sides must be known, as in 640 x 480; with one missing, text is left alone.
bool CWIAEntry::GetDimensionsText(std::wstring& text) {
    int32_t width = 0, height = 0;
    if (!GetWidth(width, 0) || !GetHeight(height, 0)) return false;
    text = std::to_wstring(width) + L" x " + std::to_wstring(height);
    return true;
}

bool CWIAEntry::GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t, bool) {
    // The field descriptor comes from the manager's handler, so an entry without a manager answers
    // no field at all.
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    const MetadataField* field = handler->GetField(fieldID);
    std::wstring text;
    switch (fieldID) {
        case kNameField:
            return value.SetString(field, GetDisplayName());
        case kDeviceField:
            // EnumerateItems copies this text to every item below the device, so a picture can
            // name the camera it is on.
            return value.SetString(field, m_deviceDescription);
        case kSizeField:
            return GetFileSizeText(text) && value.SetString(field, text);
        case kDimensionsField:
            return GetDimensionsText(text) && value.SetString(field, text);
        case kDateField: {
            FILETIME time;
            // The 64-bit file time is passed as two halves, the low one first.
            return GetCreatedTime(time) && value.SetInt64(field, time.dwLowDateTime, time.dwHighDateTime);
        }
        default:
            return false;
    }
}
