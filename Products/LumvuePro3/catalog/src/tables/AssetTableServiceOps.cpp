// Asset-table steps of the service interfaces.
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBAssetTable.h"
#include "XBase/XBase.h"

// Seeks each folder in turn along F_ID_TAG and appends matches to ids, which is not cleared first.
// Deleted rows, sub-folder entries and rows whose VYKONLINE is 1 are passed over.
int CDBAssetTable::CollectLocalAssetsInFolders(const CDBIDVector& folderIds, CDBIDVector& ids) {
    constexpr int64_t kFolderEntry = 1;  // the file type of a sub-folder's entry
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("F_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    for (int i = 0; i < folderIds.GetCount(); ++i) {
        int64_t folderId = folderIds.GetAt(i);
        d4tagSelect(data, tag);
        int r = SeekDouble(folderId);
        for (; r == 0; r = SeekNextDouble(folderId))
            if (!d4deleted(data) && GetInt64Field("FILE_TP_ID") != kFolderEntry && GetIntField("VYKONLINE") != 1)
                ids.Add(GetInt64Field("ASSET_ID"));
        // A positive result only ends this folder's run of matches. A negative one aborts, leaving
        // the ids gathered so far in place.
        if (r < 0) return MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}
