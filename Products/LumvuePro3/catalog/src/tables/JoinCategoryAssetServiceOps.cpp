// Category-join steps of the service interfaces.
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "XBase/XBase.h"

int CDBJoinCategoryAssetTable::CountJoinsByCategory(const int64_t* assetIds, int count,
                                                    std::map<int64_t, int>& rows) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("ASS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    for (int i = 0; i < count; ++i) {
        int r = SeekDouble(assetIds[i]);
        for (; r == 0; r = SeekNextDouble(assetIds[i]))
            if (!d4deleted(data))
                if (int64_t category = GetInt64Field("CAT_ID"); category != 0) ++rows[category];
        if (r < 0) return MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}
