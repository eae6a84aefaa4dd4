#include "Catalog/tables/DBDateInfoTable.h"

#include <cstdio>

#include "Catalog/records/QueryRecords.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

int CDBDateInfoTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) {
        tag4infoAdd(tags, "DATE_TAG", "DATEINFDTE", ".NOT. DELETED()", r4unique, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
    }
    *keyFieldName = "DATEINFOID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBDateInfoTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"DATEINFDTE", 'D', 8}, {"DESC", 'C', 255}, {"ASSET_ID", 'B', 8}});
}

std::string CDBDateInfoTable::DayText(FILETIME day) {
    if (day.dwLowDateTime == 0 && day.dwHighDateTime == 0) return "00000000";
    SYSTEMTIME st = CDBTimestamp(day).GetSystemTime();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
    return text;
}

void CDBDateInfoTable::Fill(CDBDateInfoRec& record) {
    record.ID = GetInt64Field("DATEINFOID");
    record.Date = CDBDate();
    if (FIELD4* day = GetField("DATEINFDTE")) {
        std::string text(f4ptr(day), size_t(f4len(day)));
        record.Date.SetFromText(std::wstring(text.begin(), text.end()));
    }
    GetStringField("DESC", record.Description);
    record.AssetID = GetInt64Field("ASSET_ID");
    record.Timestamp = recordops::ReadStamp(*this);
    record.Changed = 0;
}

int CDBDateInfoTable::AssignRecord(const CDBDateInfoRec& record, bool withDay) {
    int result = CDBS_SUCCESS;
    if (withDay) {
        FIELD4* day = GetField("DATEINFDTE");
        result = day ? MapCodeBaseResult(f4assign(day, DayText(record.Date.GetFileTime()).c_str()))
                     : MissingField("DATEINFDTE", true);
    }
    if (result == CDBS_SUCCESS) result = SetStringField("DESC", record.Description.c_str());
    if (result == CDBS_SUCCESS) result = SetInt64Field("ASSET_ID", record.AssetID);
    return result;
}

int CDBDateInfoTable::SeekDay(FILETIME day) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("DATE_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = d4seek(data, DayText(day).c_str());
    if (r < 0) return MapCodeBaseResult(r);
    return r == 0 ? CDBS_SUCCESS : CDBS_NOT_FOUND;
}

int CDBDateInfoTable::AddRecord(CDBDateInfoRec& record) {
    int result = recordops::Append(*this, [&] { return AssignRecord(record, true); });
    if (result != CDBS_SUCCESS) return result;
    record.ID = GetInt64Field("DATEINFOID");
    record.Timestamp = recordops::ReadStamp(*this);
    record.Changed = 0;
    return CDBS_SUCCESS;
}

int CDBDateInfoTable::EditRecord(CDBDateInfoRec& record) {
    int result = recordops::EditByID(*this, record.ID, record.Timestamp, [&] { return AssignRecord(record, true); });
    if (result == CDBS_SUCCESS) record.Changed = 0;
    return result;
}

int CDBDateInfoTable::UpdateRecordByDate(CDBDateInfoRec& record, int addIfMissing) {
    int result = SeekDay(record.Date.GetFileTime());
    if (result == CDBS_NOT_FOUND && addIfMissing) return AddRecord(record);
    if (result != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = AssignRecord(record, false);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("DATEINFOID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    result = UnlockTable(result);
    if (result == CDBS_SUCCESS) record.Changed = 0;
    return result;
}

int CDBDateInfoTable::GetRecord(int64_t id, CDBDateInfoRec& record) {
    int result = recordops::GoToID(*this, id);
    if (result == CDBS_SUCCESS) Fill(record);
    return result;
}

int CDBDateInfoTable::GetRecordByDate(FILETIME day, CDBDateInfoRec& record) {
    int result = SeekDay(day);
    if (result == CDBS_SUCCESS) Fill(record);
    return result;
}

int CDBDateInfoTable::GetRecordList(CollectionClass<CDBDateInfoRec>& out) {
    return recordops::ListInto<CDBDateInfoRec>(*this, out, [&](CDBDateInfoRec& r) { Fill(r); });
}

int CDBDateInfoTable::GetRecordListByDate(CollectionClassBase<uint64_t, CDBDateInfoRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("DATE_TAG"));
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        auto record = std::make_unique<CDBDateInfoRec>();
        Fill(*record);
        if (!out.Add(record->Date.GetValue(), record.get())) return CDBS_DUPLICATE_KEY;
        record.release();
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBDateInfoTable::DeleteRecordByDate(FILETIME day) {
    int result = SeekDay(day);
    if (result != CDBS_SUCCESS) return result;
    return DeleteByID(GetInt64Field("DATEINFOID"));
}

int CDBDateInfoTable::ClearAsset(int64_t assetId) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("ASS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    if (assetId == 0) return CDBS_SUCCESS;  // nothing to clear
    d4tagSelect(data, tag);
    // Each cleared record leaves the asset's run of keys, so the seek finds the next one.
    for (;;) {
        int r = SeekDouble(assetId);
        if (r < 0) return MapCodeBaseResult(r);
        if (r != 0) return CDBS_SUCCESS;
        int result = LockRecord(d4recNo(data));
        if (result == CDBS_SUCCESS) result = SetInt64Field("ASSET_ID", 0);
        if (result == CDBS_SUCCESS) result = WriteRecord();
        result = UnlockTable(result);
        if (result != CDBS_SUCCESS) return result;
    }
}

int CDBDateInfoTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "DATEINFOID", newId);
}

int CDBDateInfoTable::ImportFrom(CDBTableBase* source, int, CDBProgress* progress) {
    auto* days = dynamic_cast<CDBDateInfoTable*>(source);
    if (!days || !days->GetData()) return CDBS_TABLE_NOT_OPEN;
    if (int result = ReportImportProgress(progress); result != CDBS_SUCCESS) return result;
    GetIDMap().clear();
    auto translate = [this](int64_t assetId) -> int64_t {
        if (assetId == 0 || !m_assetIds) return 0;
        auto it = m_assetIds->find(assetId);
        return it == m_assetIds->end() ? 0 : it->second;
    };
    DATA4* from = days->GetData();
    d4tagSelect(from, days->GetTag("DATE_TAG"));
    int r = d4top(from);
    for (; r == 0; r = d4skip(from, 1)) {
        if (d4deleted(from)) continue;
        CDBDateInfoRec record;
        days->Fill(record);
        record.AssetID = translate(record.AssetID);
        if (int result = UpdateRecordByDate(record, 1); result != CDBS_SUCCESS) return result;
    }
    return r < 0 ? days->MapCodeBaseResult(r) : CDBS_SUCCESS;
}
