/*
 * Resets or restores the auto-increment of the one table that a converter's table kind selects.
 * Both calls report success even when no table matches, so the result does not say whether
 * anything was done.
 */
#include "Catalog/connection/DBInterfaceBase.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBTableBase.h"

namespace {

// The table of a converter's table kind; null for any other kind.
CDBTableBase* TableOfKind(CDBConnectionCore* core, int tableKind) {
    using T = CDBTableManager;
    // The kind is the index into this array, so the order must stay: 0 gives kAsset, 8 gives
    // kDateInfo, and 9 gives null.
    static constexpr T::Table kinds[] = {T::kAsset,    T::kCategory,       T::kCategoryRoot,
                                         T::kFolder,   T::kFolderRoot,     T::kFileType,
                                         T::kLookupListItem, T::kAssetType, T::kDateInfo};
    CDBTableManager* manager = core ? core->GetTableManager() : nullptr;
    if (!manager || tableKind < 0 || tableKind >= int(std::size(kinds))) return nullptr;
    return manager->GetTable(kinds[tableKind]);
}

}  // namespace

int CDBInterfaceBase::ResetAutoIncrement(int tableKind) {
    if (CDBTableBase* table = TableOfKind(m_core, tableKind)) table->ResetAutoIncrement();
    return CDBS_SUCCESS;
}

int CDBInterfaceBase::RestoreAutoIncrement(int tableKind) {
    if (CDBTableBase* table = TableOfKind(m_core, tableKind)) table->RestoreAutoIncrement();
    return CDBS_SUCCESS;
}
