// The catalog's configuration (schema version, attributes, backup schedule) and its
// backup roots, one record per place the catalog has been backed up to.
#pragma once

#include <string>

#include "Catalog/tables/DBTableBase.h"

class CDBConfigRec;
class CBackupInfo;

class CDBConfigTable : public CDBTableBase {
public:
    // The schema this build writes and reads.
    enum : int { kMajorVersion = 1, kMinorVersion = 7, kPatchVersion = 0 };
    // CheckVersion's answers.
    enum : int { kVersionUnreadable = 0, kVersionOlder = 1, kVersionCurrent = 2, kVersionNewer = 3 };

    explicit CDBConfigTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("Config", 0); }
    int Open(int flag) override { return OpenByName("Config", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // The record of a new catalog: this schema, backups due now and every 120 days.
    int AddDefaultRecords() override;
    // A merge never copies configuration records.
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }

    virtual int AddRecord(CDBConfigRec& record);
    // The last record in the table's current order.
    virtual int GetRecord(CDBConfigRec& record);
    virtual int CheckVersion();

    // "major.minor.patch" of the stored record.
    int GetVersionString(std::wstring& out);
};

class CDBBackupRootTable : public CDBTableBase {
public:
    explicit CDBBackupRootTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("BackupRoot", 0); }
    int Open(int flag) override { return OpenByName("BackupRoot", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }

    // Stores the location up to and including its last backslash (the unit's part is the
    // backup unit's); RootID receives the new id.
    int AddRecord(CBackupInfo& info);
    // Fills the root's texts and type from the record of info.RootID.
    int GetRecord(CBackupInfo& info);
    // Names the backup tables use.
    int AddRoot(CBackupInfo& info) { return AddRecord(info); }
    int GetRootInfo(CBackupInfo& info) { return GetRecord(info); }
};
