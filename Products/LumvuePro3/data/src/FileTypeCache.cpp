#include "Data/FileTypeCache.h"

#include "Data/DataManager.h"
#include "Win/CaseFold.h"

int64_t CFileTypeCache::GetFileTypeID(const std::wstring& extension) {
    const std::wstring key = win::FoldCase(extension);
    std::lock_guard lock(m_lock);
    if (auto it = m_ids.find(key); it != m_ids.end()) return it->second;
    int64_t id = 0;
    if (CAssetStore* store = m_manager.GetAssetStore()) {
        ICatalog& catalog = store->GetCatalog();
        if (catalog.FindFileTypeByExtension(extension, id) != kCatalogCreated) id = 0;
        if (id == 0) {
            // A new type takes the field groups of the file and the catalog.
            CMetadataHandler* handler = m_manager.GetMetadataHandler();
            const std::vector<int64_t> fieldSets = {handler ? handler->GetGroupDBID(1) : 0,
                                                    handler ? handler->GetGroupDBID(2) : 0};
            if (catalog.AddFileType(extension + L" Files", extension, fieldSets, id) != kCatalogCreated) id = 0;
        }
    }
    m_ids.emplace(key, id);
    return id;
}
