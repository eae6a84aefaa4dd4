#include "Catalog/connection/DBInterfaceBase.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBTableBase.h"

int CDBInterfaceBase::ResetAutoIncrement(int tableKind) {
    using T = CDBTableManager;
    static constexpr T::Table kinds[] = {T::kAsset,    T::kCategory,       T::kCategoryRoot,
                                         T::kFolder,   T::kFolderRoot,     T::kFileType,
                                         T::kLookupListItem, T::kAssetType, T::kDateInfo};
    CDBTableManager* manager = m_core ? m_core->GetTableManager() : nullptr;
    if (!manager || tableKind < 0 || tableKind >= int(std::size(kinds))) return CDBS_SUCCESS;
    if (CDBTableBase* table = manager->GetTable(kinds[tableKind])) table->ResetAutoIncrement();
    return CDBS_SUCCESS;
}
