/*
 * Keeps per-asset field values in side tables keyed by ASSET_ID, a key that is neither numbered
 * nor unique. ReadValue and WriteValue move one field between an asset's row and a value object,
 * and WriteValue also renews the full-text word joins of a memo. CopyAssetRows exports rows:
 * CreateRowCopy builds a temporary table of the same shape, the source walks its chosen records,
 * CopyRow appends each one, and the filled copy goes to a folder. The other tables needed come
 * through m_related.
 */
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
#include "FieldValueIO.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

// The name must match the list exactly, case included; an unknown name gives null, which the
// caller has to check.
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
    // The key name and flags are already set here, so they are filled in even when the call fails
    // on missing related tables.
    if (!m_related.fields || !m_related.subTables) return CDBS_INVALID_ARGUMENT;
    CollectionClass<CDBFieldSetFieldRec> fields;
    int result = m_related.fields->GetFieldList(fields);
    if (result != CDBS_SUCCESS) return result;
    int64_t subTableId = 0;
    result = m_related.subTables->GetIDByName(alias && *alias ? alias : m_name.c_str(), &subTableId);
    if (result != CDBS_SUCCESS) return result;
    // Only columns marked as indexed that belong to this sub table get a tag, named after the
    // column and keyed on it. With a null tags list the walk adds nothing and still succeeds.
    for (CDBFieldSetFieldRec* f = fields.GetFirst(); f; f = fields.GetNext())
        if (f->IsIndexed == kDBYes && f->FieldSetTableID == subTableId && tags)
            if (int r = tag4infoAdd(tags, f->ColumnName.c_str(), f->ColumnName.c_str(), nullptr, 0, 0); r < 0)
                return MapCodeBaseResult(r);
    return CDBS_SUCCESS;
}

int CDBSubTableBase::CreateTable(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* name,
                                 int flags) {
    // The two flags are forced on whatever the caller passes: ids come from the asset table, so
    // the engine must not number them.
    return CreateFromDefinition(keyField, fields, tags, name, flags | kKeyNotAutoIncrement | kDuplicateKeys);
}

int CDBSubTableBase::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ASSET_ID", newId);
}

// Uses the numeric route of SeekByID, which moves the table to the row; WriteValue and ReadValue
// then work on the current record.
int CDBSubTableBase::SeekAsset(int64_t assetId, bool* found) { return SeekByID(assetId, found, 1); }

int CDBSubTableBase::AddAssetRow(int64_t assetId) {
    return recordops::Append(*this, [&] { return SetInt64Field("ASSET_ID", assetId); });
}


int CDBSubTableBase::WriteValue(int64_t assetId, CDBFieldValueBase& value, CDBIDVector* multiIds,
                                const CDBFieldSetFieldRec& field) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = SeekAsset(assetId, &found);
    if (result != CDBS_SUCCESS) return result;
    // The lock below is taken on the current record, so the append has to leave the new row
    // current.
    if (!found && (result = AddAssetRow(assetId)) != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = fieldvalueio::StoreValue(*this, value, multiIds, field.ColumnName.c_str());
    // A list's items live in the lookup value rows, which the asset table writes after this row
    // only while the value still says it changed.
    const bool list = value.GetType() == kDBFieldMultiLookupList || value.GetType() == kDBFieldMultiStringList;
    if (result == CDBS_SUCCESS && !list) value.ClearModified();
    // Words are renewed before the row is written, so a failure in the joins also discards the row
    // change. An empty text removes the old words and adds none.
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
    // Reached on success and failure alike once the record is locked; an earlier failure wins over
    // the result of the unlock.
    return UnlockTable(result);
}


int CDBSubTableBase::ReadValue(int64_t assetId, CDBFieldValueBase& value, const CDBFieldSetFieldRec& field) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = SeekAsset(assetId, &found);
    if (result != CDBS_SUCCESS) return result;
    // An asset without a row is no error: the value keeps its content and gets storage state 2,
    // while a row that exists gives state 1.
    if (!found) {
        value.SetStorageState(2);
        return CDBS_SUCCESS;
    }
    result = fieldvalueio::LoadValue(*this, m_related.lookupValues, assetId, value, field);
    value.ClearModified();
    value.SetStorageState(1);
    return result;
}

// Appends the source's current row to the target. A newAssetId of 0 keeps the id the row already
// has.
int CDBSubTableBase::CopyRow(CDBTableBase& source, CDBTableBase& targetTable, int64_t newAssetId) {
    DATA4* data = source.GetData();
    CDBTableBase* target = &targetTable;
    if (!data || !target->GetData()) return CDBS_TABLE_NOT_OPEN;
    DATA4* to = target->GetData();
    // Hides the member of the same name, so each engine result here is translated by the source
    // table.
    auto MapCodeBaseResult = [&](int r) { return source.MapCodeBaseResult(r); };
    int result = MapCodeBaseResult(d4appendStart(to, 0));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4blank(to));
    if (result != CDBS_SUCCESS) return result;
    for (int j = 1, n = d4numFields(data); j <= n && result == CDBS_SUCCESS; ++j) {
        FIELD4* from = d4fieldJ(data, j);
        int type = f4type(from);
        if (type == 'M' || type == 'X') continue;  // below, as text or bytes
        // A field the target lacks is passed over, whereas CopyCurrentRecordTo treats that as an
        // error.
        if (FIELD4* field = target->GetField(f4name(from))) result = MapCodeBaseResult(f4assignField(field, from));
    }
    // Has to follow the loop above, which has just copied the old id into ASSET_ID.
    if (result == CDBS_SUCCESS && newAssetId != 0) result = target->SetInt64Field("ASSET_ID", newAssetId);
    for (int j = 1, n = d4numFields(data); j <= n && result == CDBS_SUCCESS; ++j) {
        FIELD4* from = d4fieldJ(data, j);
        int type = f4type(from);
        if (type != 'M' && type != 'X') continue;
        FIELD4* memo = target->GetMemoField(f4name(from));
        if (!memo) continue;
        std::string bytes(f4memoPtr(from) ? f4memoPtr(from) : "", f4memoLen(from));
        // Trailing blanks are cut from text but kept in bytes of type X. A memo of nothing but
        // blanks finds no other character, and npos + 1 is 0, so it becomes empty.
        if (type == 'M') bytes.erase(bytes.find_last_not_of(' ') + 1);
        result = MapCodeBaseResult(f4memoAssignN(memo, bytes.data(), unsigned(bytes.size())));
    }
    if (result != CDBS_SUCCESS) {
        // Clearing the changed mark comes first, because moving to the top would otherwise make
        // the engine write the half-filled record.
        d4changed(to, 0);
        d4top(to);
        return result;
    }
    result = MapCodeBaseResult(d4append(to));
    return result == CDBS_SUCCESS ? target->WriteRecord() : result;
}

int CDBSubTableBase::CreateRowCopy(CDBTableBase& source, CDBSubTableBase& copy) {
    DATA4* data = source.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    // The copy keeps ids and stamps as they are: no numbering, no automatic stamp.
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(d4fieldInfo(data), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(i4tagInfo(d4index(data, nullptr)), tag4infoFree);
    if (!fields || !tags) return source.MapCodeBaseResult(-1);
    // CodeBase keeps the automatic numbering and stamp options in this member too, so zero turns
    // them off along with nulls.
    for (int i = 0, n = field4infoCount(fields.get()); i < n; ++i) field4infoAt(fields.get(), i)->nulls = 0;
    // The null name makes this a temporary table, whose handle stays open in copy for the rows to
    // come.
    return copy.CreateTable("ASSET_ID", fields.get(), tags.get(), nullptr, 127);
}

int CDBSubTableBase::CopyAssetRows(CDBTableBase& source, const char* folder, const char* name,
                                   const CDBIDVector& assetIds, const std::map<int64_t, int64_t>* idMap,
                                   CDBProgress* progress) {
    if (!source.GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBSubTableBase copy(source.GetCore(), name);
    int result = CreateRowCopy(source, copy);
    if (result != CDBS_SUCCESS) return result;
    result = source.ForEachRecordOfAssets(assetIds, [&] {
        int64_t newId = 0;
        if (idMap) {
            auto it = idMap->find(source.GetInt64Field("ASSET_ID"));
            // With a map of 5 to 12, a row of asset 5 is written under 12; a row of asset 7 is not
            // in the map, yields 0 and so keeps 7.
            newId = it == idMap->end() ? 0 : it->second;
        }
        return CopyRow(source, copy, newId);
    });
    if (result == CDBS_SUCCESS) result = copy.CopyToFolder(folder, 0, name, progress, 0);
    // Closed after the export, since CopyToFolder still needs the temporary table's open handle.
    copy.Close();
    return result;
}
