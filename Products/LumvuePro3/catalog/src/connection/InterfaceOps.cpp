#include "InterfaceOps.h"

#include "Catalog/records/IDContainers.h"

namespace ifops {

int DeletionLog::DeleteAll(CDBTableBase* table, const CDBIDVector& ids) {
    for (int i = 0; i < ids.GetCount(); ++i)
        if (int result = Delete(table, ids.GetAt(i)); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

}  // namespace ifops
