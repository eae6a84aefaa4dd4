#include "Catalog/tables/DBConfigTable.h"

#include <cstdio>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

int CDBConfigTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "CONF_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBConfigTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"MAJOR_VER", 'I', 10},
                                    {"MINOR_VER", 'I', 10},
                                    {"PATCH_VER", 'I', 10},
                                    {"ATTRS", 'I', 10},
                                    {"BKUP_N_DT", '7', 8},
                                    {"BKUP_N_DYS", 'I', 10},
                                    {"BKUP_I_CNT", 'I', 10}});
}

int CDBConfigTable::AddDefaultRecords() {
    CDBConfigRec record;
    record.MajorVersion = kMajorVersion;
    record.MinorVersion = kMinorVersion;
    record.PatchVersion = kPatchVersion;
    record.Attributes = 0;
    record.NextBackupDate.SetToNow();
    record.BackupIntervalDays = 120;
    record.IncrementalBackupCount = 0;
    return AddRecord(record);
}

int CDBConfigTable::AddRecord(CDBConfigRec& record) {
    int result = recordops::Append(*this, [&] {
        int r = recordops::SetInt32(*this, "MAJOR_VER", record.MajorVersion);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "MINOR_VER", record.MinorVersion);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "PATCH_VER", record.PatchVersion);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "ATTRS", record.Attributes);
        FILETIME when = record.NextBackupDate.GetFileTime();
        if (r == CDBS_SUCCESS) r = SetDateTimeField("BKUP_N_DT", &when);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "BKUP_N_DYS", record.BackupIntervalDays);
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "BKUP_I_CNT", record.IncrementalBackupCount);
        return r;
    });
    if (result == CDBS_SUCCESS) record.ID = GetInt64Field("CONF_ID");
    return result;
}

int CDBConfigTable::GetRecord(CDBConfigRec& record) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    int r = d4bottom(data);
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    record.ID = GetInt64Field("CONF_ID");
    record.MajorVersion = int32_t(f4long(GetField("MAJOR_VER")));
    record.MinorVersion = int32_t(f4long(GetField("MINOR_VER")));
    record.PatchVersion = int32_t(f4long(GetField("PATCH_VER")));
    record.Attributes = int32_t(f4long(GetField("ATTRS")));
    FILETIME when;
    GetDateTimeField("BKUP_N_DT", &when);
    record.NextBackupDate.Set(when);
    record.BackupIntervalDays = int32_t(f4long(GetField("BKUP_N_DYS")));
    record.IncrementalBackupCount = int32_t(f4long(GetField("BKUP_I_CNT")));
    return CDBS_SUCCESS;
}

int CDBConfigTable::CheckVersion() {
    CDBConfigRec record;
    if (GetRecord(record) != CDBS_SUCCESS) return kVersionUnreadable;
    if (record.MajorVersion != kMajorVersion) return record.MajorVersion < kMajorVersion ? kVersionOlder : kVersionNewer;
    if (record.MinorVersion == kMinorVersion) return kVersionCurrent;
    return record.MinorVersion < kMinorVersion ? kVersionOlder : kVersionNewer;
}

int CDBConfigTable::GetVersionString(std::wstring& out) {
    CDBConfigRec record;
    int result = GetRecord(record);
    if (result != CDBS_SUCCESS) return result;
    wchar_t text[48];
    std::swprintf(text, 48, L"%d.%d.%d", record.MajorVersion, record.MinorVersion, record.PatchVersion);
    out = text;
    return CDBS_SUCCESS;
}

int CDBBackupRootTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "BKR_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBBackupRootTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(
        *this, path, flags, {{"BKR_NAME", 'M', 0}, {"BKR_LOC", 'M', 0}, {"BKR_TYPE", 'I', 4}, {"BKR_FLDR", 'M', 0}});
}

int CDBBackupRootTable::AddRecord(CBackupInfo& info) {
    const std::wstring location = info.Location.substr(0, BackupUnitFolderStart(info.Location));
    int result = recordops::Append(*this, [&] {
        int r = SetMemoString("BKR_NAME", info.RootName.c_str());
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "BKR_TYPE", info.RootType);
        if (r == CDBS_SUCCESS) r = SetMemoString("BKR_FLDR", info.RootFolder.c_str());
        if (r == CDBS_SUCCESS) r = SetMemoString("BKR_LOC", location.c_str());
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    info.RootID = GetInt64Field("BKR_ID");
    return Flush();
}

int CDBBackupRootTable::GetRecord(CBackupInfo& info) {
    int result = recordops::GoToID(*this, info.RootID);
    if (result != CDBS_SUCCESS) return result;
    GetMemoString("BKR_NAME", info.RootName);
    info.RootType = int32_t(f4long(GetField("BKR_TYPE")));
    GetMemoString("BKR_FLDR", info.RootFolder);
    GetMemoString("BKR_LOC", info.Location);
    return CDBS_SUCCESS;
}
