#include "Catalog/tables/DBFieldInfo.h"

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBFieldDefnTables.h"

int CDBFieldInfo::GetFieldSetFieldInfo(int64_t fieldId, CDBFieldSetFieldRec* record) {
    if (!record) return CDBS_INVALID_ARGUMENT;
    if (!m_fields) return CDBS_TABLE_UNAVAILABLE;
    return m_fields->GetFieldByID(fieldId, *record);
}

int CDBFieldInfo::GetFieldSetFieldInfo(const std::wstring& displayName, CDBFieldSetFieldRec* record) {
    if (!record) return CDBS_INVALID_ARGUMENT;
    if (!m_fields) return CDBS_TABLE_UNAVAILABLE;
    return m_fields->GetFieldByName(displayName, *record);
}

int CDBFieldInfo::CreateFieldValue(int32_t dataType, int64_t fieldId, CDBFieldValueRecMap& map, int withMemo) {
    if ((dataType == kDBFieldMemo || dataType == kDBFieldBinaryMemo) && !withMemo) return CDBS_SUCCESS;
    std::unique_ptr<CDBFieldValueBase> value = ::CreateFieldValue(dataType, fieldId);
    if (value && !map.Add(std::move(value))) return CDBS_DUPLICATE_KEY;
    return CDBS_SUCCESS;
}

int CDBFieldInfo::InitFields(CDBFieldValueRecMap* map, const int64_t* fieldIds, int count) {
    if (!map || !fieldIds || count <= 0) return CDBS_INVALID_ARGUMENT;
    for (int i = 0; i < count; ++i) {
        CDBFieldSetFieldRec definition;
        if (int result = GetFieldSetFieldInfo(fieldIds[i], &definition); result != CDBS_SUCCESS) return result;
        if (map->Find(fieldIds[i])) continue;
        if (int result = CreateFieldValue(definition.DataType, fieldIds[i], *map, 1); result != CDBS_SUCCESS)
            return result;
    }
    return CDBS_SUCCESS;
}

int CDBFieldInfo::InitFields(CDBFieldValueRecMap* map, const CDBIDVector* fieldIds) {
    if (!map || !fieldIds) return CDBS_INVALID_ARGUMENT;
    if (fieldIds->GetCount() == 0) return CDBS_SUCCESS;
    std::vector<int64_t> ids;
    for (int i = 0; i < fieldIds->GetCount(); ++i) ids.push_back(fieldIds->GetAt(i));
    return InitFields(map, ids.data(), int(ids.size()));
}

int CDBFieldInfo::InitFields(CDBFieldValueRecMap* map, CDBIDVector* ids, int64_t fieldSetId, int withMemo) {
    if (!map || !ids) return CDBS_INVALID_ARGUMENT;
    if (!m_fields || (fieldSetId != 0 && !m_joins)) return CDBS_TABLE_UNAVAILABLE;
    CollectionClass<CDBFieldSetFieldRec> definitions;
    int result = fieldSetId == 0 ? m_fields->GetFieldList(definitions) : m_joins->GetFieldsOfSet(fieldSetId, definitions);
    if (result != CDBS_SUCCESS) return result;
    for (CDBFieldSetFieldRec* d = definitions.GetFirst(); d; d = definitions.GetNext()) {
        bool stored = d->FieldSetTableID != 0 || d->DataType == kDBFieldMultiLookupList ||
                      d->DataType == kDBFieldMultiStringList;
        if (!stored) continue;
        ids->Add(d->ID);
        if (!map->Find(d->ID))
            if ((result = CreateFieldValue(d->DataType, d->ID, *map, withMemo)) != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}
