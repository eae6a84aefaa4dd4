// The item's dates: the EXIF date/time original and the catalog date, read through the item's
// metadata values and stored in the item, its asset and the catalog record.
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/MetadataWriteBack.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kCatalogDateField = 18;
constexpr int32_t kDateTimeOriginalField = 76;

// The target of a shortcut item, which answers for it (held in `target`); the item itself
// otherwise. Null for a shortcut without a target.
CDirEntry* Answering(CDirEntry& item, DirEntryRefCountPtr& target) {
    if (!item.IsShortcut()) return &item;
    target = item.ResolveShortcut();
    return target == &item ? nullptr : target.GetPointer();
}

bool ReadDate(CDirEntry& item, int32_t field, FILETIME& time, int32_t readMode) {
    time = FILETIME{};
    MetadataValue value;
    uint64_t ticks = 0;
    if (!item.GetMetadataValue(field, value, readMode, true) || !value.GetInt64(&ticks) || ticks == 0) return false;
    time = U64ToFileTime(ticks);
    return true;
}

// The item's own value of the field, so that what it kept from a scan does not hide the new one.
bool KeepDate(CDirEntry& item, int32_t field, const FILETIME& time) {
    CDataManager* manager = item.GetCatalogManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* definition = handler ? handler->GetField(field) : nullptr;
    MetadataValue value;
    return definition && value.SetInt64(definition, time.dwLowDateTime, time.dwHighDateTime) &&
           item.SetMetadataValue(field, value, 2, true);
}

}  // namespace

bool CDirEntry::GetDateTimeOriginal(FILETIME& time, int32_t readMode) {
    DirEntryRefCountPtr target;
    CDirEntry* item = Answering(*this, target);
    if (!item) {
        time = FILETIME{};
        return false;
    }
    // Whether the file takes EXIF at all rests on its image type, worked out when the plain
    // lookup finds none yet (a file not scanned).
    if (const std::shared_ptr<CAsset> asset = readMode == 0 ? item->GetAsset() : nullptr) {
        int64_t type = 0;
        asset->GetImageType(type, 0);
    }
    return ReadDate(*item, kDateTimeOriginalField, time, readMode);
}

bool CDirEntry::GetCatalogDate(FILETIME& time, int32_t readMode) {
    DirEntryRefCountPtr target;
    CDirEntry* item = Answering(*this, target);
    if (!item) {
        time = FILETIME{};
        return false;
    }
    return ReadDate(*item, kCatalogDateField, time, readMode);
}

bool CDirEntry::SetCatalogDate(const FILETIME& time, int32_t mode, bool quiet) {
    DirEntryRefCountPtr target;
    CDirEntry* item = Answering(*this, target);
    if (!item || mode < 0 || mode > 2) return false;
    if (item != this) return item->SetCatalogDate(time, mode, quiet);
    if (const std::shared_ptr<CAsset> asset = GetAsset();
        asset && !asset->SetDatabaseDate(CDBTimestamp(time), mode == 2 ? 2 : 1, quiet))
        return false;
    return KeepDate(*this, kCatalogDateField, time);
}

bool CDirEntry::SetDateTimeOriginal(const FILETIME& time, int32_t mode) {
    DirEntryRefCountPtr target;
    CDirEntry* item = Answering(*this, target);
    if (!item || mode < 0 || mode > 2) return false;
    if (item != this) return item->SetDateTimeOriginal(time, mode);
    if (mode == 0) {
        if (!WriteExifDateTimeOriginal(GetPath(), time)) return false;
        // The rewritten file has another size; its times are as they were.
        RefreshFindData();
    }
    if (const std::shared_ptr<CAsset> asset = GetAsset();
        asset && !asset->SetExifDate(CDBTimestamp(time), mode == 2 ? 2 : 1))
        return false;
    return KeepDate(*this, kDateTimeOriginalField, time);
}

bool CDirEntry::SetModifiedDate(const FILETIME& utc, int32_t mode) {
    if (mode < 0 || mode > 2) return false;
    {
        std::lock_guard lock(m_nameLock);
        m_data.modified = win::UnixSecondsFromFileTime(utc);
    }
    if (mode != 2)
        if (const std::shared_ptr<CAsset> asset = GetAsset()) {
            asset->RefreshFromFileSystem();
            asset->UpdateCatalog(false, false);
        }
    return true;
}
