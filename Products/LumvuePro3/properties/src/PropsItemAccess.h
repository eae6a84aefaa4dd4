// How the properties core reads and writes one item's catalog fields: through the item's asset
// when a data manager keeps it, else through the values the item holds itself.
#pragma once

#include <cstdint>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"

namespace props {

bool ReadField(const DirEntryRefCountPtr& item, int32_t field, MetadataValue& value, int32_t mode);
// StoreField, then for a field kept in the file AcceptFileDate.
bool WriteField(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value);
// The value into the catalog, or into the file and then the item's record; a failed file write
// gives the item its old value back.
bool StoreField(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value);
// The file's date and attributes into the record, and the record into the catalog.
void AcceptFileDate(const DirEntryRefCountPtr& item);
// Roots of volumes keep no catalog values; an item no data manager keeps has no catalog.
bool CanHoldCatalogData(const DirEntryRefCountPtr& item);
// Fields kept in the file itself, whose write changes the file's date.
inline bool IsFileField(int32_t field) { return field >= 49 && (field < 157 || field > 180); }

}  // namespace props
