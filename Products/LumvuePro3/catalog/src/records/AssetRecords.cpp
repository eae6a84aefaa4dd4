#include "Catalog/records/AssetRecords.h"

int32_t CDBAssetRec::ComputeHasMetadata(int64_t keywordsFieldID) const {
    if (!Caption.empty() || !Author.empty() || !Notes.empty()) return 1;
    if (keywordsFieldID == 0 || !FieldValues) return 0;
    const CDBFieldValueBase* keywords = FieldValues->Find(keywordsFieldID);
    return keywords && keywords->HasContent() ? 1 : 0;
}

bool HasFieldValueContent(const CDBFieldValueRecMap* values) {
    if (!values) return false;
    for (const CDBFieldValueBase* value : values->Values())
        if (value->HasContent()) return true;
    return false;
}
