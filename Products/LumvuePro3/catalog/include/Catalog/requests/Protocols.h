// The catalog's protocol interface: one virtual operation per request, each taking the
// database handle first. The base answers every request with its default (512: not
// supported); the local protocols carry them to the catalog. The database handle names a
// catalog by its folder and, in exclusive or optimisation mode, carries the hold through
// which its requests run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Catalog/requests/AsyncRequests.h"
#include "Catalog/requests/CatalogOperations.h"
#include "Catalog/requests/ConnectionPool.h"
#include "Catalog/requests/RequestCodes.h"

class CNotificationHandlers;
class CProtocols;

class CAssetDatabase {
public:
    CAssetDatabase(CProtocols* protocols, std::wstring path, std::wstring kindName)
        : m_protocols(protocols), m_path(std::move(path)), m_kindName(std::move(kindName)) {}
    virtual ~CAssetDatabase() = default;

    CProtocols* GetProtocols() const { return m_protocols; }
    std::wstring GetPath() const { return m_path; }
    const std::wstring& GetKindName() const { return m_kindName; }

private:
    CProtocols* m_protocols;
    std::wstring m_path;
    std::wstring m_kindName;
};

class CLocalDatabase : public CAssetDatabase {
public:
    CLocalDatabase(CProtocols& protocols, std::wstring path)
        : CAssetDatabase(&protocols, std::move(path), L"CLocalDatabase") {}

    // The hold of LockCatalog or BeginOptimization; its requests then run on the held
    // connection, one at a time.
    int BindConnection(const CPoolHold& hold) {
        m_bound = hold;
        return 1;
    }
    void UnbindConnection() { m_bound = CPoolHold(); }
    const CPoolHold& GetBoundConnection() const { return m_bound; }

private:
    CPoolHold m_bound;
};

// The synchronous requests: name, parameters after the handle, their names. Each row
// becomes a virtual operation of the interface (default 512) and a forwarder of the
// request manager. Families of requests add their rows here.
#define LUMVUE_CATALOG_OPERATIONS(OP)                                                                 \
    OP(CreateCatalog, (), ())                                                                         \
    OP(LockCatalog, (, CPoolHold* hold), (, hold))                                                   \
    OP(BeginOptimization, (, int32_t flags, CPoolHold* hold), (, flags, hold))                        \
    OP(UnlockCatalog, (), ())                                                                         \
    OP(EndOptimization, (), ())                                                                       \
    OP(DeleteCatalog, (), ())                                                                         \
    OP(HoldConnection, (), ())                                                                        \
    OP(DeliverNotifications, (), ())                                                                  \
    OP(CheckConnection, (), ())                                                                       \
    OP(DeliverPendingNotifications, (, int32_t value1, int32_t value2, int32_t value3), (, value1, value2, value3)) \
    OP(CreatePooledConnection, (), ())

#define LUMVUE_EXPAND(...) __VA_ARGS__

class CProtocols {
public:
    CProtocols() = default;
    CProtocols(const CProtocols&) = delete;
    CProtocols& operator=(const CProtocols&) = delete;
    virtual ~CProtocols() = default;

    virtual void SetNotificationHandlers(CNotificationHandlers* handlers) {}
    virtual int ReservedOperation(CAssetDatabase* db, int32_t value) { return CDBR_NO_HANDLE; }
    virtual int ReservedStringOperation(CAssetDatabase* db, std::wstring text, int32_t value) { return 0; }
    virtual int ReservedStringQuery(CAssetDatabase* db, std::wstring text, int32_t value1, int32_t value2) {
        return 0;
    }
    // Takes the catalog path in place of a handle.
    virtual int CloseIdleConnections(const std::wstring& path) { return CDBR_NO_HANDLE; }

#define LUMVUE_DECLARE_OPERATION(name, params, args) \
    virtual int name(CAssetDatabase* db LUMVUE_EXPAND params) { return CDBR_NO_HANDLE; }
    LUMVUE_CATALOG_OPERATIONS(LUMVUE_DECLARE_OPERATION)
#undef LUMVUE_DECLARE_OPERATION

    // The requests of the service interfaces (CatalogOperations.h); default 512.
#define LUMVUE_DECLARE_PASS(interface, frame, name, params, args, required) \
    virtual int name(CAssetDatabase* db LUMVUE_EXPAND params) { return CDBR_NO_HANDLE; }
#define LUMVUE_DECLARE_CALL(interface, frame, name, params, args, required, call) \
    LUMVUE_DECLARE_PASS(interface, frame, name, params, args, required)
#define LUMVUE_DECLARE_OWN(frame, name, params, args) LUMVUE_DECLARE_PASS(, , name, params, args, )
    LUMVUE_CATALOG_SERVICE_OPERATIONS(LUMVUE_DECLARE_PASS, LUMVUE_DECLARE_CALL, LUMVUE_DECLARE_OWN)
#undef LUMVUE_DECLARE_PASS
#undef LUMVUE_DECLARE_CALL
#undef LUMVUE_DECLARE_OWN

    // The long operations report only through their callback; the default does nothing.
#define LUMVUE_DECLARE_ASYNC_OPERATION(name, argsType) \
    virtual void name(CAssetDatabase* db, argsType& args) {}
    LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_DECLARE_ASYNC_OPERATION)
#undef LUMVUE_DECLARE_ASYNC_OPERATION
};

// A second implementation that keeps every default; nothing points a handle to it.
class CRemoteProtocols : public CProtocols {};
