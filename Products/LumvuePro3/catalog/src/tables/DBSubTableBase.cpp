#include "Catalog/tables/DBSubTableBase.h"

#include <vector>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

std::unique_ptr<CDBSubTableBase> MakeSubTable(CDBConnectionCore* core, const std::string& name,
                                              const CDBSubTableBase::Related& related) {
    static const char* const names[] = {"AssetExif",   "ExifImage",   "ExifGPS",      "AssetMedia", "MakerCanon",
                                        "MakerCasio",  "MakerOlympus", "MakerNikon",  "MakerFuji",  "MakerMinolta",
                                        "MakerPentax", "MakerEpson",  "AssetIPTC"};
    for (const char* known : names)
        if (name == known) return std::make_unique<CDBSubTableBase>(core, name, related);
    return nullptr;
}

int CDBSubTableBase::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) {
    *keyFieldName = "ASSET_ID";
    *createFlags = kKeyNotAutoIncrement | kDuplicateKeys;
    if (!m_related.fields || !m_related.subTables) return CDBS_INVALID_ARGUMENT;
    CollectionClass<CDBFieldSetFieldRec> fields;
    int result = m_related.fields->GetFieldList(fields);
    if (result != CDBS_SUCCESS) return result;
    int64_t subTableId = 0;
    result = m_related.subTables->GetIDByName(alias && *alias ? alias : m_name.c_str(), &subTableId);
    if (result != CDBS_SUCCESS) return result;
    for (CDBFieldSetFieldRec* f = fields.GetFirst(); f; f = fields.GetNext())
        if (f->IsIndexed == kDBYes && f->FieldSetTableID == subTableId && tags)
            if (int r = tag4infoAdd(tags, f->ColumnName.c_str(), f->ColumnName.c_str(), nullptr, 0, 0); r < 0)
                return MapCodeBaseResult(r);
    return CDBS_SUCCESS;
}

int CDBSubTableBase::CreateTable(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* name,
                                 int flags) {
    return CreateFromDefinition(keyField, fields, tags, name, flags | kKeyNotAutoIncrement | kDuplicateKeys);
}

int CDBSubTableBase::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ASSET_ID", newId);
}

int CDBSubTableBase::SeekAsset(int64_t assetId, bool* found) { return SeekByID(assetId, found, 1); }

int CDBSubTableBase::AddAssetRow(int64_t assetId) {
    return recordops::Append(*this, [&] { return SetInt64Field("ASSET_ID", assetId); });
}

int CDBSubTableBase::StoreValue(CDBFieldValueBase& value, CDBIDVector* multiIds, const char* column) {
    auto field = [&]() -> FIELD4* { return GetField(column); };
    switch (value.GetType()) {
    case kDBFieldInteger:
        return recordops::SetInt32(*this, column, static_cast<CDBFieldValueInteger&>(value).GetValue());
    case kDBFieldID:
        return SetInt64Field(column, static_cast<CDBFieldValueID&>(value).GetValue());
    case kDBFieldSingleLookupList:
        return SetInt64Field(column, static_cast<CDBFieldValueSingleLookupList&>(value).GetValue());
    case kDBFieldDouble:
        if (!field()) return MissingField(column, true);
        return MapCodeBaseResult(f4assignDouble(field(), static_cast<CDBFieldValueDouble&>(value).GetValue()));
    case kDBFieldBoolean:
        return SetIntField(column, int8_t(static_cast<CDBFieldValueBoolean&>(value).GetValue()));
    case kDBFieldDateTime: {
        auto& v = static_cast<CDBFieldValueDateTime&>(value);
        int result = recordops::SetDateTime(*this, column, v.GetValue());
        if (result == CDBS_BAD_DATE) {
            // A time the column cannot hold is stored as no time.
            v.SetValue(CDBTimestamp());
            result = recordops::SetDateTime(*this, column, v.GetValue());
        }
        return result;
    }
    case kDBFieldString:
        return SetStringField(column, static_cast<CDBFieldValueString&>(value).GetValue().c_str());
    case kDBFieldMemo:
        return SetMemoString(column, static_cast<CDBFieldValueMemo&>(value).GetValue().c_str());
    case kDBFieldBinaryMemo: {
        FIELD4* memo = GetMemoField(column);
        if (!memo) return MissingField(column, true);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        static_cast<CDBFieldValueBinaryMemo&>(value).GetValue(&data, &size);
        return MapCodeBaseResult(f4memoAssignN(memo, reinterpret_cast<const char*>(data), size));
    }
    case kDBFieldRational: {
        auto& v = static_cast<CDBFieldValueRational&>(value);
        if (!field()) return MissingField(column, true);
        int result = MapCodeBaseResult(f4assignDouble(field(), v.GetValue()));
        const std::string name = column;
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(*this, (name + "-N").c_str(), v.GetNumerator());
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(*this, (name + "-D").c_str(), v.GetDenominator());
        return result;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList:
        if (multiIds) multiIds->Add(value.GetKey());
        return CDBS_SUCCESS;
    default:
        return CDBS_INVALID_ARGUMENT;
    }
}

int CDBSubTableBase::WriteValue(int64_t assetId, CDBFieldValueBase& value, CDBIDVector* multiIds,
                                const CDBFieldSetFieldRec& field) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = SeekAsset(assetId, &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found && (result = AddAssetRow(assetId)) != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = StoreValue(value, multiIds, field.ColumnName.c_str());
    if (result == CDBS_SUCCESS) value.ClearModified();
    if (result == CDBS_SUCCESS && value.GetType() == kDBFieldMemo && field.IsFullText == kDBYes) {
        // The field's words are replaced by those of the new text.
        if (!m_related.wordJoins) {
            result = CDBS_INVALID_ARGUMENT;
        } else {
            result = m_related.wordJoins->RemoveJoinRecsByAssetID(assetId, {field.ID});
            const std::wstring& text = static_cast<CDBFieldValueMemo&>(value).GetValue();
            if (result == CDBS_SUCCESS && !text.empty())
                result = m_related.wordJoins->AddJoinRecsByAssetID(assetId, CDBAssetTable::CreateFTSWordList(text),
                                                                   field.ID);
        }
    }
    if (result == CDBS_SUCCESS) {
        value.SetStorageState(1);
        result = WriteRecord();
    } else {
        d4changed(GetData(), 0);  // a half-written row never reaches the file
    }
    return UnlockTable(result);
}

int CDBSubTableBase::LoadValue(int64_t assetId, CDBFieldValueBase& value, const CDBFieldSetFieldRec& field) {
    const char* column = field.ColumnName.c_str();
    FIELD4* f = GetField(column);
    switch (value.GetType()) {
    case kDBFieldInteger:
        if (!f) return MissingField(column, false);
        return static_cast<CDBFieldValueInteger&>(value).SetValue(int32_t(f4long(f))), CDBS_SUCCESS;
    case kDBFieldID:
        return static_cast<CDBFieldValueID&>(value).SetValue(GetInt64Field(column)), CDBS_SUCCESS;
    case kDBFieldSingleLookupList:
        return static_cast<CDBFieldValueSingleLookupList&>(value).SetValue(GetInt64Field(column)), CDBS_SUCCESS;
    case kDBFieldDouble:
        if (!f) return MissingField(column, false);
        return static_cast<CDBFieldValueDouble&>(value).SetValue(f4double(f)), CDBS_SUCCESS;
    case kDBFieldBoolean:
        return static_cast<CDBFieldValueBoolean&>(value).SetValue(uint8_t(GetIntField(column))), CDBS_SUCCESS;
    case kDBFieldDateTime: {
        FILETIME when{};
        GetDateTimeField(column, &when);
        return static_cast<CDBFieldValueDateTime&>(value).SetValue(CDBTimestamp(when)), CDBS_SUCCESS;
    }
    case kDBFieldString:
        return static_cast<CDBFieldValueString&>(value).SetValue(GetStringField(column)), CDBS_SUCCESS;
    case kDBFieldMemo: {
        std::wstring text;
        GetMemoString(column, text);
        return static_cast<CDBFieldValueMemo&>(value).SetValue(text), CDBS_SUCCESS;
    }
    case kDBFieldBinaryMemo: {
        FIELD4* memo = GetMemoField(column);
        if (!memo) return MissingField(column, false);
        return static_cast<CDBFieldValueBinaryMemo&>(value).SetValue(f4memoPtr(memo), f4memoLen(memo)), CDBS_SUCCESS;
    }
    case kDBFieldRational: {
        const std::string name = column;
        FIELD4* n = GetField((name + "-N").c_str());
        FIELD4* d = GetField((name + "-D").c_str());
        if (!n || !d) return MissingField(column, false);
        static_cast<CDBFieldValueRational&>(value).SetStored(int32_t(f4long(n)), int32_t(f4long(d)));
        return CDBS_SUCCESS;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList: {
        if (!m_related.lookupValues) return CDBS_INVALID_ARGUMENT;
        CDBIDVector ids;
        int result = m_related.lookupValues->GetItemIDs(assetId, field.ID, ids);
        if (result == CDBS_SUCCESS) static_cast<CDBFieldValueMultiListBase&>(value).SetIDs(ids);
        return result;
    }
    default:
        return CDBS_INVALID_ARGUMENT;
    }
}

int CDBSubTableBase::ReadValue(int64_t assetId, CDBFieldValueBase& value, const CDBFieldSetFieldRec& field) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = SeekAsset(assetId, &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found) {
        value.SetStorageState(2);
        return CDBS_SUCCESS;
    }
    result = LoadValue(assetId, value, field);
    value.ClearModified();
    value.SetStorageState(1);
    return result;
}

int CDBSubTableBase::CopyRecordTo(CDBSubTableBase* target, int64_t newAssetId) {
    DATA4* data = GetData();
    if (!data || !target || !target->GetData()) return CDBS_TABLE_NOT_OPEN;
    DATA4* to = target->GetData();
    int result = MapCodeBaseResult(d4appendStart(to, 0));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4blank(to));
    if (result != CDBS_SUCCESS) return result;
    for (int j = 1, n = d4numFields(data); j <= n && result == CDBS_SUCCESS; ++j) {
        FIELD4* from = d4fieldJ(data, j);
        int type = f4type(from);
        if (type == 'M' || type == 'X') continue;  // below, as text or bytes
        if (FIELD4* field = target->GetField(f4name(from))) result = MapCodeBaseResult(f4assignField(field, from));
    }
    if (result == CDBS_SUCCESS && newAssetId != 0) result = target->SetInt64Field("ASSET_ID", newAssetId);
    for (int j = 1, n = d4numFields(data); j <= n && result == CDBS_SUCCESS; ++j) {
        FIELD4* from = d4fieldJ(data, j);
        int type = f4type(from);
        if (type != 'M' && type != 'X') continue;
        FIELD4* memo = target->GetMemoField(f4name(from));
        if (!memo) continue;
        std::string bytes(f4memoPtr(from) ? f4memoPtr(from) : "", f4memoLen(from));
        if (type == 'M') bytes.erase(bytes.find_last_not_of(' ') + 1);
        result = MapCodeBaseResult(f4memoAssignN(memo, bytes.data(), unsigned(bytes.size())));
    }
    if (result != CDBS_SUCCESS) {
        d4changed(to, 0);
        d4top(to);
        return result;
    }
    result = MapCodeBaseResult(d4append(to));
    return result == CDBS_SUCCESS ? target->WriteRecord() : result;
}

int CDBSubTableBase::CopyAssetsToFolder(const char* folder, const CDBIDVector& assetIds,
                                        const std::map<int64_t, int64_t>* idMap, CDBProgress* progress) {
    DATA4* data = GetData();
    if (!data || !folder) return CDBS_TABLE_NOT_OPEN;
    // The copy keeps ids and stamps as they are: no numbering, no automatic stamp.
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(d4fieldInfo(data), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(i4tagInfo(d4index(data, nullptr)), tag4infoFree);
    if (!fields || !tags) return MapCodeBaseResult(-1);
    for (int i = 0, n = field4infoCount(fields.get()); i < n; ++i) field4infoAt(fields.get(), i)->nulls = 0;
    CDBSubTableBase copy(GetCore(), GetAlias() ? GetAlias() : m_name);
    int result = copy.CreateTable("ASSET_ID", fields.get(), tags.get(), nullptr, 127);
    if (result != CDBS_SUCCESS) return result;

    result = ForEachRecordOfAssets(assetIds, [&] {
        int64_t newId = 0;
        if (idMap) {
            auto it = idMap->find(GetInt64Field("ASSET_ID"));
            newId = it == idMap->end() ? 0 : it->second;
        }
        return CopyRecordTo(&copy, newId);
    });
    if (result == CDBS_SUCCESS) result = copy.CopyToFolder(folder, 0, GetAlias(), progress, 0);
    copy.Close();
    return result;
}
