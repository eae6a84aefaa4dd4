// Every record, container, queue and notification of the catalog in one include, and
// the names that the catalog tables and connection use for some of them.
//
// Member names of the same meaning stand beside their owners' names in the classes
// themselves: CNotification::Serialize/Deserialize/GetCatalogFolder (Pack, Unpack,
// GetName), CDBIDVector::AppendAll/AddMissing/RemoveEach (Append, Union, RemoveIDs),
// CDBQueryPhraseRec::UpperCaseValues (UppercaseValues), CPendingNotificationList::
// Post/Take (Add, TakeNext). The join's "marked" flag is CDBJoinSyncDeviceAssetRec::
// IsDeleted; the category's icon number is CDBCategoryRec::IconID.
#pragma once

#include <string_view>

#include "Catalog/CountedArray.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/records/DBTime.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Notifications.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/RecordTypes.h"
#include "Catalog/records/TypeRecords.h"

// The catalog's local-root query: copies of the roots of type "Local" into an owning vector.
inline void CopyLocalFolderRoots(const CDBFolderRootList& roots, CDBRecordVector<CDBFolderRootRec>& out) {
    roots.CopyRootsOfType(L"Local", out);
}

// The notification queue of the catalog connection is the pending-notification list.
using CNotificationQueue = CPendingNotificationList;
