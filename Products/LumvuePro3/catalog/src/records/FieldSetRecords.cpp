#include "Catalog/records/FieldSetRecords.h"

#include <utility>

#include "Catalog/records/AssetRecords.h"

bool CDBFieldSetFieldRecStrMap::Add(std::wstring name, CDBFieldSetFieldRec* record) {
    if (!record || Find(name) || m_byID.Find(record->ID)) return false;
    FieldSetFieldCollectionClass::Add(std::move(name), record);
    m_byID.Add(record->ID, record);
    return true;
}

int64_t FindKeywordsFieldID(CollectionClass<CDBFieldSetFieldRec>& fields) {
    for (CDBFieldSetFieldRec* field = fields.GetFirst(); field; field = fields.GetNext())
        if (field->ClientID == kKeywordsFieldClientID && field->DataType == kKeywordsFieldDataType) return field->ID;
    return 0;
}
