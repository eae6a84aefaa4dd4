// The base of the catalog's service interfaces: the core they work through.
#pragma once

class CDBConnectionCore;

class CDBInterfaceBase {
public:
    explicit CDBInterfaceBase(CDBConnectionCore* core) : m_core(core) {}
    virtual ~CDBInterfaceBase() = default;
    CDBInterfaceBase(const CDBInterfaceBase&) = delete;
    CDBInterfaceBase& operator=(const CDBInterfaceBase&) = delete;

    CDBConnectionCore* GetCore() const { return m_core; }
    // Turns off the numbering of one table after a converter filled it with given ids:
    // 0 Asset, 1 Category, 2 CategoryRoot, 3 Folder, 4 FolderRoot, 5 FileType,
    // 6 LookupListItem, 7 AssetType, 8 DateInfo; other kinds do nothing. 1013.
    int ResetAutoIncrement(int tableKind);
    // Numbering on again for that table, after the given ids. 1013.
    int RestoreAutoIncrement(int tableKind);

private:
    CDBConnectionCore* m_core;
};
