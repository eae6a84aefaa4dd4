// The days of the calendar: at most one live record per day, with its description and
// the asset that represents it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"
#include "Win/WinTypes.h"

class CDBDateInfoRec;

class CDBDateInfoTable : public CDBTableBase {
public:
    explicit CDBDateInfoTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("DateInfo", 0); }
    int Open(int flag) override { return OpenByName("DateInfo", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // Every live day of the source: an existing day takes the source's description and
    // asset (translated through the asset id map), a missing one is added.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;

    // The asset table's id map of the same merge (source id -> id here).
    void SetAssetIDMap(const std::map<int64_t, int64_t>* map) { m_assetIds = map; }

    int AddRecord(CDBDateInfoRec& record);
    int EditRecord(CDBDateInfoRec& record);
    // Edits the record of the record's day without the stamp check; adds it when missing
    // and `addIfMissing` is set, else 1017.
    int UpdateRecordByDate(CDBDateInfoRec& record, int addIfMissing);
    int GetRecord(int64_t id, CDBDateInfoRec& record);
    int GetRecordByDate(FILETIME day, CDBDateInfoRec& record);
    // Keyed by id.
    int GetRecordList(CollectionClass<CDBDateInfoRec>& out);
    // Live days in date order, keyed by the day's file time.
    int GetRecordListByDate(CollectionClassBase<uint64_t, CDBDateInfoRec>& out);
    int DeleteRecordByDate(FILETIME day);
    // The days an asset represents keep their records with no asset, deleted ones too.
    int ClearAsset(int64_t assetId);

    // "YYYYMMDD" of a file time's calendar day; eight zeros for none.
    static std::string DayText(FILETIME day);

private:
    void Fill(CDBDateInfoRec& record);
    int SeekDay(FILETIME day);
    int AssignRecord(const CDBDateInfoRec& record, bool withDay);

    const std::map<int64_t, int64_t>* m_assetIds = nullptr;
};
