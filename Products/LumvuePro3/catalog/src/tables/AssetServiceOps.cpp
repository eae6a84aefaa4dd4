// Asset-table operations the service interfaces call by these names; minimal forms until
// the asset table's own versions join them.
#include "Catalog/tables/DBAssetTable.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

int CDBAssetTable::SetAssetFolder(int64_t assetId, int64_t folderId) {
    int result = recordops::GoToID(*this, assetId);
    if (result != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetInt64Field("FOLDER_ID", folderId);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}
