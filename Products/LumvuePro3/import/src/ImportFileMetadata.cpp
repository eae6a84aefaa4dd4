#include "Import/ImportFileMetadata.h"

#include <unordered_set>

#include "Data/Asset.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Import/ImportSession.h"

CImportFileMetadata::CImportFileMetadata(CImportSession* session) : m_session(session), m_values(Release) {
    m_values.m_owner = 1;
}

CImportFileMetadata::CImportFileMetadata(const CImportFileMetadata& other) : CImportFileMetadata(nullptr) {
    CopyFrom(other);
}

int32_t CImportFileMetadata::FieldOf(int index) const {
    const MetadataValue* value = m_values.GetAt(index);
    int32_t id = -1;
    if (value) value->GetFieldID(&id);
    return id;
}

int CImportFileMetadata::FindValue(int32_t fieldId) const {
    for (int i = 0; i < m_values.GetCount(); ++i)
        if (m_values.GetAt(i) && FieldOf(i) == fieldId) return i;
    return -1;
}

void CImportFileMetadata::SetValue(const MetadataValue& value) {
    int32_t id = -1;
    value.GetFieldID(&id);
    if (const int at = FindValue(id); at >= 0)
        m_values.GetAt(at)->Assign(value);
    else
        m_values.Add(new MetadataValue(value));
}

void CImportFileMetadata::RemoveValue(int32_t fieldId) { m_values.DeleteAt(FindValue(fieldId)); }

void CImportFileMetadata::RemoveAllValues() { m_values.RemoveAll(); }

void CImportFileMetadata::CopyFrom(const CImportFileMetadata& other) {
    if (&other == this) return;
    m_session = other.m_session;
    m_categoryIds = other.m_categoryIds;
    for (int i = 0; i < other.m_values.GetCount(); ++i)
        if (const MetadataValue* value = other.m_values.GetAt(i)) m_values.Add(new MetadataValue(*value));
}

void CImportFileMetadata::JoinKeywords(int index, IImportItemTarget& target) {
    MetadataValue current;
    MetadataValueArray fileKeywords;
    if (!target.GetValue(kKeywordField, current) || !current.GetList(fileKeywords) || fileKeywords.empty()) return;
    MetadataValue& value = *m_values.GetAt(index);
    MetadataValueArray entered;
    value.GetList(entered);
    MetadataValueArray joined;
    joined.reserve(fileKeywords.size() + entered.size());
    std::unordered_set<int64_t> ids;
    for (const MetadataValueArray* list : {&fileKeywords, &entered})
        for (const CDBLookupListItemRec& keyword : *list)
            if (ids.insert(keyword.ID).second) joined.push_back(keyword);
    CDataManager* manager = m_session ? m_session->GetDataManager() : nullptr;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(kKeywordField) : value.GetField();
    value.SetList(field, joined);
}

void CImportFileMetadata::ApplyValues(DirEntryRefCountPtr item) {
    if (item.IsNull()) return;
    CImportItemTarget target(std::move(item), m_session);
    ApplyValues(target);
}

void CImportFileMetadata::ApplyValues(IImportItemTarget& target) {
    target.LoadFileType();
    std::vector<int32_t> written;
    written.reserve(size_t(m_values.GetCount()));
    if (const int keywords = FindValue(kKeywordField); keywords > 0) m_values.Move(keywords, 0);
    for (int i = 0; i < m_values.GetCount(); ++i) {
        const MetadataValue* value = m_values.GetAt(i);
        const int32_t id = FieldOf(i);
        if (!value || IsCatalogField(id)) continue;
        if (id == kKeywordField) JoinKeywords(i, target);
        target.SetValue(id, *value);
        written.push_back(id);
    }
    // A record without file values has nothing for the file; ApplyCategories writes the record.
    if (!written.empty()) target.WriteFields(written);
}

void CImportFileMetadata::ApplyCategories(DirEntryRefCountPtr item) {
    if (item.IsNull()) return;
    CImportItemTarget target(std::move(item), m_session);
    ApplyCategories(target);
}

void CImportFileMetadata::ApplyCategories(IImportItemTarget& target) {
    if (target.IsCatalogLocked()) return;
    for (int i = 0; i < m_values.GetCount(); ++i)
        if (const MetadataValue* value = m_values.GetAt(i); value && IsCatalogField(FieldOf(i)))
            target.SetValue(FieldOf(i), *value);
    for (const int64_t id : m_categoryIds) target.AssignCategory(id);
    target.SaveCatalogRecord();
}

// ---- the data layer's file item ------------------------------------------------------------

CImportItemTarget::CImportItemTarget(DirEntryRefCountPtr item, CImportSession* session)
    : m_item(std::move(item)), m_session(session) {}

void CImportItemTarget::LoadFileType() {
    if (const std::shared_ptr<CAsset> asset = m_item->GetAsset()) asset->GetFileTypeID();
}

bool CImportItemTarget::GetValue(int32_t fieldId, MetadataValue& value) {
    return m_item->GetMetadataValue(fieldId, value, 0, true);
}

void CImportItemTarget::SetValue(int32_t fieldId, const MetadataValue& value) {
    // The file writers read the item's value, which a scan of the file may hold already: it
    // takes the new one as well as the asset's record.
    m_item->SetMetadataValue(fieldId, value, 2, true);
    if (const std::shared_ptr<CAsset> asset = m_item->GetAsset()) asset->SetMetadataValue(fieldId, value, 2);
}

void CImportItemTarget::WriteFields(std::span<const int32_t> fieldIds) {
    if (const std::shared_ptr<CAsset> asset = m_item->GetAsset()) asset->WriteMetadataToFile(fieldIds);
}

bool CImportItemTarget::IsCatalogLocked() { return m_item->IsCatalogReadOnly(0, true); }

void CImportItemTarget::AssignCategory(int64_t categoryId) {
    CDataManager* manager = m_session ? m_session->GetDataManager() : nullptr;
    if (!manager) return;
    if (m_items.GetCount() == 0) {
        // The category model joins only assets the catalog already holds, and the import's
        // catalogue scan does not add a new file's record: a picture whose record had nothing for
        // its file would not be in the catalog before SaveCatalogRecord, and so in no category.
        if (const std::shared_ptr<CAsset> asset = m_item->GetAsset()) asset->GetAssetID(2);
        m_items.Add(m_item);
        m_session->GetCategoryTree();
    }
    CCategoryModel(manager).AssignCategories(categoryId, m_items, nullptr);
}

void CImportItemTarget::SaveCatalogRecord() {
    if (const std::shared_ptr<CAsset> asset = m_item->GetAsset()) asset->SaveToCatalog(true);
}
