#include "PropsItemAccess.h"

#include "Data/Asset.h"
#include "Data/DirEntry.h"

namespace props {

bool ReadField(const DirEntryRefCountPtr& item, int32_t field, MetadataValue& value, int32_t mode) {
    return item && item->GetMetadataValue(field, value, mode, true);
}

bool WriteField(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value) {
    if (!StoreField(item, field, value)) return false;
    // The item's own write is no outside change: take the new file date into the record.
    if (IsFileField(field) && item->GetAsset()) AcceptFileDate(item);
    return true;
}

void AcceptFileDate(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    if (!asset) return;
    asset->RefreshFromFileSystem();
    asset->UpdateCatalog(false, true);
}

bool StoreField(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value) {
    if (!item) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return item->SetMetadataValue(field, value, 0, false);
    if (!IsFileField(field)) {
        if (!asset->SetMetadataValue(field, value, 0)) return false;
        // A value the item kept from its file's scan must not hide the new one.
        item->SetMetadataValue(field, value, 0, true);
        return true;
    }
    // The file writers take the item's value; a failed write puts the old one back.
    MetadataValue before;
    const bool had = item->GetMetadataValue(field, before, 3, false);
    if (!item->SetMetadataValue(field, value, 0, true)) return false;
    const int32_t fields[] = {field};
    if (!asset->WriteMetadataToFile(fields)) {
        item->SetMetadataValue(field, had ? before : MetadataValue(), 0, true);
        return false;
    }
    asset->SetMetadataValue(field, value, 2, true);
    return true;
}

bool CanHoldCatalogData(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->CanHoldCatalogData();
}

}  // namespace props
