/*
 * Records backup units, groups them into sets through the root table m_roots, and lists the assets
 * that each unit holds. A unit stores just the tail of its folder, while the set's root supplies
 * the front, so a full location needs both tables. The asset joins are read from the newest unit
 * to the oldest, and the first record met for an asset decides. An empty location in a join means
 * that the unit has no copy of the asset.
 */
#include "Catalog/tables/DBBackupTables.h"

#include <algorithm>
#include <set>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBConfigTable.h"
#include "RecordOps.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

// ---- units ----

int CDBBackupUnitTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // Both tags leave out deleted records, so GetPreviousBackupDate and GetUnitIDsOfRoot, which
    // walk them, need no test of their own.
    if (tags) {
        tag4infoAdd(tags, "ROOT_TAG", "BKR_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "DATE_TAG", "BKU_DATE", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "BKU_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBBackupUnitTable::CreateTable(const char* path, int flags) {
    // The location and the label are memo fields, whose text lies outside the record and is not
    // bound to a field width.
    return recordops::CreateLayout(*this, path, flags,
                                   {{"BKR_ID", 'B', 8},
                                    {"BKU_LOC", 'M', 0},
                                    {"BKU_DATE", '7', 8},
                                    {"BKU_TYPE", 'I', 4},
                                    {"BKU_LBL", 'M', 0},
                                    {"BKU_SRL", 'I', 4},
                                    {"BKU_SPAN", 'B', 8}});
}

// Adds a unit to the set of masterUnitId or, if that is 0 or less, to a new set. On success info
// carries the set, the unit id and the date as stored.
int CDBBackupUnitTable::AddBackupUnit(int64_t masterUnitId, CBackupInfo& info) {
    if (!GetData() || !m_roots) return CDBS_TABLE_NOT_OPEN;
    // Only this tail goes into BKU_LOC. GetBackupInfo joins it to the root's location without
    // adding a separator, so the tail has to bring its own.
    const std::wstring unitFolder = info.Location.substr(BackupUnitFolderStart(info.Location));
    // Checked before a new set's root is added, so that a refused unit leaves nothing.
    if (unitFolder.size() < 2) return CDBS_BAD_FOLDER_PATH;
    if (masterUnitId > 0) {
        bool found = false;
        int result = SeekByID(masterUnitId, &found, 1);
        if (result != CDBS_SUCCESS) return result;
        if (!found) return CDBS_NOT_FOUND;
        // The seek made the master unit current, so this is the set it belongs to.
        info.RootID = GetInt64Field("BKR_ID");
    } else {
        // AddRoot works on info itself. The old id is put back if it fails, so the caller doesn't
        // keep the id of a set that was not added.
        int64_t keep = info.RootID;
        if (int result = m_roots->AddRoot(info); result != CDBS_SUCCESS) {
            info.RootID = keep;
            return result;
        }
    }
    // The date is local time and is read once, so the stored field and info.Date come from the
    // same moment.
    SYSTEMTIME local;
    GetLocalTime(&local);
    CDBTimestamp now(local);
    int result = recordops::Append(*this, [&] {
        int r = SetInt64Field("BKR_ID", info.RootID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("BKU_SPAN", info.SpanID);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "BKU_SRL", info.Serial);
        if (r == CDBS_SUCCESS) r = SetMemoString("BKU_LBL", info.Label.c_str());
        if (r == CDBS_SUCCESS) r = SetMemoString("BKU_LOC", unitFolder.c_str());
        if (r == CDBS_SUCCESS) r = recordops::SetDateTime(*this, "BKU_DATE", now);
        // The unit keeps its backup flags, which later reads of its assets need.
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "BKU_TYPE", info.Value1);
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    // Set only after the append succeeded; the new unit is then current and BKU_ID is its own id.
    info.Date = now.GetFileTime();
    info.UnitID = GetInt64Field("BKU_ID");
    // A failed flush is returned although the unit has already been appended and info filled in.
    return Flush();
}

// Fills info from the current unit. The caller positions the table, as GetBackupList does by way
// of ForEachLive.
int CDBBackupUnitTable::GetBackupInfo(CBackupInfo& info) {
    if (!m_roots) return CDBS_TABLE_NOT_OPEN;
    info.UnitID = GetInt64Field("BKU_ID");
    info.RootID = GetInt64Field("BKR_ID");
    info.SpanID = GetInt64Field("BKU_SPAN");
    info.Serial = int32_t(f4long(GetField("BKU_SRL")));
    info.Value1 = int32_t(f4long(GetField("BKU_TYPE")));
    GetMemoString("BKU_LBL", info.Label);
    GetDateTimeField("BKU_DATE", &info.Date);
    std::wstring unitFolder;
    GetMemoString("BKU_LOC", unitFolder);
    // Looks the set up by info.RootID, so that has to be read first. It supplies the front of
    // info.Location, to which the unit's tail is then added.
    int result = m_roots->GetRootInfo(info);
    if (result == CDBS_SUCCESS) info.Location += unitFolder;
    return result;
}

int CDBBackupUnitTable::GetBackupList(std::vector<CBackupInfo>& out) {
    return recordops::ForEachLive(*this, [&] {
        CBackupInfo info;
        int result = GetBackupInfo(info);
        if (result == CDBS_SUCCESS) out.push_back(info);
        return result;
    });
}

// Without a unit this gives the date of the newest backup of all. With one it gives the newest
// date among the other units of the same set, whether older or newer: for units 1, 2 and 3 dated
// in that order, unit 3 gets the date of 2, and unit 1 gets the date of 3. A zero date with
// success means that there is none.
int CDBBackupUnitTable::GetPreviousBackupDate(FILETIME* out, const CBackupInfo* unit) {
    *out = FILETIME{};
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    if (d4recCount(data) == 0) return CDBS_SUCCESS;
    if (unit && unit->RootID <= 0) return CDBS_NOT_FOUND;
    d4tagSelect(data, GetTag("DATE_TAG"));
    // The tag sorts by ascending date, so the walk starts at the end and goes backwards; the first
    // unit that fits is the newest.
    int r = d4bottom(data);
    for (; r == 0; r = d4skip(data, -1)) {
        if (unit && (GetInt64Field("BKR_ID") != unit->RootID || GetInt64Field("BKU_ID") == unit->UnitID)) continue;
        GetDateTimeField("BKU_DATE", out);
        // A unit gets its date when it is added, so a zero one is reported as an error and not as
        // "no earlier backup".
        if (out->dwLowDateTime == 0 && out->dwHighDateTime == 0) return CDBS_SYSTEM_ERROR;
        return CDBS_SUCCESS;
    }
    // A positive r means that the start of the tag was reached without a unit that fits.
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Adds to what out already holds; the list is not cleared.
int CDBBackupUnitTable::GetUnitIDsOfRoot(int64_t rootId, CDBIDVector* out) {
    if (rootId <= 0 || !out) return CDBS_SYSTEM_ERROR;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("ROOT_TAG"));
    int r = SeekDouble(rootId);
    for (; r == 0; r = SeekNextDouble(rootId)) out->Add(GetInt64Field("BKU_ID"));
    return MapCodeBaseResult(r);
}

int CDBBackupUnitTable::SetSpanID(int64_t unitId, int64_t spanId) {
    int result = recordops::GoToID(*this, unitId);
    // Callers get a result of their own for a unit that is gone.
    if (result == CDBS_NOT_FOUND) return CDBS_BACKUP_ITEM_MISSING;
    if (result != CDBS_SUCCESS) return result;
    // The caller has no copy of the record, so the stamp that EditByID takes is read from the
    // record just before the edit.
    CDBTimestamp stamp = recordops::ReadStamp(*this);
    result = recordops::EditByID(*this, unitId, stamp, [&] { return SetInt64Field("BKU_SPAN", spanId); });
    return result == CDBS_SUCCESS ? Flush() : result;
}

// Deletes the unit, then its asset joins, then the set if no unit is left in it. For a set with
// units 2 and 3, removing 3 leaves 2 in others and the root stays; removing 2 afterwards finds
// none and deletes the root.
int CDBBackupUnitTable::RemoveBackupUnit(int64_t unitId, CDBJoinBackupAssetTable* joins) {
    if (!joins || !m_roots) return CDBS_TABLE_NOT_OPEN;
    int result = recordops::GoToID(*this, unitId);
    if (result != CDBS_SUCCESS) return result;
    // Has to be read while the unit is still there, as it is needed after the delete.
    const int64_t rootId = GetInt64Field("BKR_ID");
    result = DeleteByID(unitId);
    CDBIDVector joinIds;
    // The ids are collected before the first delete, so that the deletes don't disturb the search.
    if (result == CDBS_SUCCESS) result = recordops::CollectIds(*joins, "BKU_ID", unitId, "ID", joinIds);
    for (int i = 0; result == CDBS_SUCCESS && i < joinIds.GetCount(); ++i)
        result = joins->DeleteByID(joinIds.GetAt(i));
    // The set goes with its last unit.
    CDBIDVector others;
    if (result == CDBS_SUCCESS && rootId != 0)
        result = recordops::CollectIds(*this, "BKR_ID", rootId, "BKU_ID", others);
    if (result == CDBS_SUCCESS && rootId != 0 && others.GetCount() == 0) result = m_roots->DeleteByID(rootId);
    // All three tables are flushed even after a failure, since some deletes may have been made.
    // The first failure is the one returned.
    for (CDBTableBase* table : {static_cast<CDBTableBase*>(this), static_cast<CDBTableBase*>(joins),
                                static_cast<CDBTableBase*>(m_roots)})
        if (int flushed = table->Flush(); result == CDBS_SUCCESS) result = flushed;
    return result;
}

// ---- the assets of units ----

int CDBJoinBackupAssetTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) {
        tag4infoAdd(tags, "BK_ID_TAG", "BKU_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBJoinBackupAssetTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"BKU_ID", 'B', 8}, {"ASSET_ID", 'B', 8}, {"BKJ_LOC", 'M', 0}});
}

// Assets without a valid id are skipped. An empty TargetPath is stored as it is, and the methods
// below read it as "no copy". A failure ends the call but keeps the joins already added.
int CDBJoinBackupAssetTable::AddBackupAssets(int64_t unitId, const std::vector<CBackupAsset>& assets) {
    for (const CBackupAsset& asset : assets) {
        if (asset.AssetID <= 0) continue;
        int result = recordops::Append(*this, [&] {
            int r = SetInt64Field("BKU_ID", unitId);
            if (r == CDBS_SUCCESS) r = SetInt64Field("ASSET_ID", asset.AssetID);
            if (r == CDBS_SUCCESS) r = SetMemoString("BKJ_LOC", asset.TargetPath.c_str());
            return r;
        });
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// Calls visit with each live join of the given units as the current record, so visit can read the
// fields directly. For units 3, 5, 3, where 3 has the records 4 and 7 and 5 has 10 and 12, the
// order is 12, 10, 7, 4.
template <class Fn>
int CDBJoinBackupAssetTable::VisitNewestFirst(CDBIDVector& units, Fn visit) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    std::vector<int64_t> ids;
    int64_t id = 0;
    for (bool more = units.GetFirst(&id); more; more = units.GetNext(&id)) ids.push_back(id);
    // Unit ids grow with each new unit: the largest is the newest.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    // unique removes only neighbours that are equal, so it depends on the sort. A unit listed
    // twice would otherwise be visited twice.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    d4tagSelect(data, GetTag("BK_ID_TAG"));
    for (int64_t unit : ids) {
        // Within a unit, the later records first.
        std::vector<long> records;
        // SeekNextDouble only goes forward, so the record numbers are gathered first and then
        // visited from the back.
        int r = SeekDouble(unit);
        for (; r == 0; r = SeekNextDouble(unit)) records.push_back(d4recNo(data));
        if (r < 0) return MapCodeBaseResult(r);
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            // Any result but 0 is a failure here. A positive one is passed on as -1, so that it is
            // mapped as an error too.
            if (int g = d4go(data, *it); g != 0) return MapCodeBaseResult(g < 0 ? g : -1);
            // d4go goes by record number and not through the tag, so the tag's filter on deleted
            // records does not apply.
            if (d4deleted(data)) continue;
            visit(unit);
        }
    }
    return CDBS_SUCCESS;
}

// Lists the copies to restore, one for each asset, and notes in assetToUnit which unit decided.
// Assets that come in with a unit above 0 count as settled and are left out.
int CDBJoinBackupAssetTable::GetRestoreAssets(CDBIDVector& units, std::vector<CBackupAsset>& out,
                                              std::map<int64_t, int64_t>& assetToUnit) {
    return VisitNewestFirst(units, [&](int64_t unit) {
        int64_t asset = GetInt64Field("ASSET_ID");
        auto it = assetToUnit.find(asset);
        if (it != assetToUnit.end() && it->second > 0) return;
        // Noted before the location is read. If the newest unit has no copy of an asset, it still
        // settles that asset, and older copies are passed over.
        assetToUnit[asset] = unit;
        std::wstring location;
        GetMemoString("BKJ_LOC", location);
        if (location.empty()) return;
        CBackupAsset copy;
        copy.AssetID = asset;
        // The place the backup wrote to is the place a restore reads from.
        copy.SourcePath = location;
        out.push_back(copy);
    });
}

// Maps each asset that has a copy in its newest join to itself. Entries that come in above 0 are
// kept.
int CDBJoinBackupAssetTable::GetBackupAssetIDs(CDBIDVector& units, std::map<int64_t, int64_t>& result) {
    // Remembers assets whose newer join has no copy. If asset 9 has an empty location in unit 5
    // and a copy in unit 3, unit 5 comes first and 9 stays out; the other way round, 9 is mapped
    // to 9.
    std::set<int64_t> withoutCopy;
    return VisitNewestFirst(units, [&](int64_t) {
        int64_t asset = GetInt64Field("ASSET_ID");
        auto it = result.find(asset);
        if (it != result.end() && it->second > 0) return;
        std::wstring location;
        GetMemoString("BKJ_LOC", location);
        if (location.empty())
            withoutCopy.insert(asset);
        else if (!withoutCopy.count(asset))
            result[asset] = asset;
    });
}
