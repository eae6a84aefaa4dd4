// A catalog connection: one open catalog (or one attempt to open one) with one engine
// context. A thin front that forwards every operation to its core.
//
// The pool's own operations (connecting, creating, optimisation, the path) are virtual,
// so that the request layer can be run against a connection of the tests' own.
//
// Batches and pooled connections. Engine locks belong to each open file, not to the
// process: a batch that locks the asset tables (flags 1, 2, 4 without 0x100) also blocks
// the other connections of the same process, whose writes answer 1027 after three lock
// attempts. Callers that start batches (scans, imports) hold no second connection to the
// same catalog for writing while the batch runs, or start the batch with 0x100.
#pragma once

#include "Catalog/connection/DBConnectionCore.h"

class CDBConnection {
public:
    CDBConnection() : m_core(this) {}
    virtual ~CDBConnection() = default;
    CDBConnection(const CDBConnection&) = delete;
    CDBConnection& operator=(const CDBConnection&) = delete;

    // The sink of the core's trace lines; nothing here.
    virtual void Trace(const wchar_t* /*source*/, const wchar_t* /*text*/, const wchar_t* /*stamp*/) {}

    virtual int Connect(const wchar_t* folder, int accessMode) { return m_core.Open(folder, accessMode, 1); }
    virtual int CreateCatalog(const wchar_t* folder, int keepOpen, int overwrite) {
        return m_core.Create(folder, keepOpen, overwrite);
    }
    virtual int DeleteCatalog(const wchar_t* folder) { return m_core.DeleteCatalog(folder); }
    virtual int Disconnect() { return m_core.Close(1); }
    virtual int IsConnected() const { return m_core.IsConnected() ? 1 : 0; }
    virtual int StartOptimization(int flags) { return m_core.StartOptimization(flags); }
    virtual int EndOptimization() { return m_core.EndOptimization(); }
    virtual const std::wstring& GetDBPath() const { return m_core.GetDBPath(); }
    virtual int IsOptimizing() const { return m_core.IsOptimizing(); }
    virtual int GetAccessMode() const { return m_core.GetAccessMode(); }

    CDBFolderInterface* GetFolderInterface() const { return m_core.GetFolderInterface(); }
    CDBQueryInterface* GetQueryInterface() const { return m_core.GetQueryInterface(); }
    CDBMaintenanceInterface* GetMaintenanceInterface() const { return m_core.GetMaintenanceInterface(); }
    CDBCategoryInterface* GetCategoryInterface() const { return m_core.GetCategoryInterface(); }
    CDBAssetInterface* GetAssetInterface() const { return m_core.GetAssetInterface(); }
    CDBFieldSetInterface* GetFieldSetInterface() const { return m_core.GetFieldSetInterface(); }
    CDBThumbnailInterface* GetThumbnailInterface() const { return m_core.GetThumbnailInterface(); }
    CDBFileTypeInterface* GetFileTypeInterface() const { return m_core.GetFileTypeInterface(); }
    CDBLookupListInterface* GetLookupListInterface() const { return m_core.GetLookupListInterface(); }
    CDBSyncDeviceInterface* GetSyncDeviceInterface() const { return m_core.GetSyncDeviceInterface(); }
    CDBActivityInterface* GetActivityInterface() const { return m_core.GetActivityInterface(); }

    CDBConnectionCore& GetCore() { return m_core; }

private:
    CDBConnectionCore m_core;
};
