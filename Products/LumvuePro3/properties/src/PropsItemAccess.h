// How the properties core reads and writes one item's catalog fields: through the item's asset
// when a data manager keeps it, else through the values the item holds itself.
#pragma once

#include <cstdint>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"

namespace props {

bool ReadField(const DirEntryRefCountPtr& item, int32_t field, MetadataValue& value, int32_t mode);
bool WriteField(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value);
// Roots of volumes keep no catalog values; an item no data manager keeps has no catalog.
bool CanHoldCatalogData(const DirEntryRefCountPtr& item);
// Fields kept in the file itself, whose write changes the file's date.
inline bool IsFileField(int32_t field) { return field >= 49 && (field < 157 || field > 180); }

}  // namespace props
