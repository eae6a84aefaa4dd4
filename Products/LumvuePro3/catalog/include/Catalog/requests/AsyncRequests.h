// The fourteen long catalog operations as owned requests: every argument that the
// operation reads later is copied in (texts as std::wstring, arrays as std::vector), so a
// poster may free its own copies as soon as the post returns. Callbacks, their context
// (captured by the callback), out-pointers and the caller's result objects are passed
// through: the caller keeps them alive until the callback has reported the end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/requests/ConnectionPool.h"

class CDBConnection;

// The status block that callbacks receive: result code, 0, 0, percent done.
struct CRequestStatus {
    int32_t Code = 0;
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    int32_t Percent = 0;
};

// A streamed search: the next batch (owned by the callback from then on), the finished
// flag. Returning 1 asks to cancel.
using CStreamCallback = std::function<int(const CRequestStatus& status, CQueryPayload payload, int finished)>;
// A long maintenance job: its progress text, a result (the orphan check's array), the
// count where the operation has one, the done flag. Returning 1 asks to cancel.
using CMaintenanceCallback = std::function<int(const CRequestStatus& status, const std::wstring& text,
                                               CQueryPayload result, int32_t count, int done)>;
using CConvertDatabaseCallback = std::function<int(const CRequestStatus& status, std::vector<std::wstring> strings,
                                                   const std::wstring& message, int done)>;
using CConvertNorrithCallback = std::function<int(const CRequestStatus& status, CQueryPayload resultMap, int done)>;

struct CAsyncGetAssetListArgs {  // kind 102
    CStreamCallback Callback;
    std::wstring SearchText;
    std::vector<int64_t> FolderIDs;
    std::vector<int64_t> CategoryIDs;
    std::vector<CDBDateRangeRec> DateRanges;
    int32_t Value8 = 0, Value9 = 0;
    std::vector<CDBQueryPhraseRec> Phrases;
    std::vector<CDBActivityQueryRec> Activities;
    std::vector<std::wstring> Strings;  // an empty text stands for none
    std::vector<int64_t> StringIDs;
    int32_t StringOption1 = 0, StringOption2 = 0;
    int32_t SearchFlags = 0;
    std::vector<int64_t> FurtherIDs;
    int64_t Value23 = 0;  // copied by value: the streamed search reads it later
};
struct CAsyncFullTextSearchArgs {  // kind 103
    CStreamCallback Callback;
    std::wstring SearchText;
    int32_t WordFlags = 0;
    std::vector<int64_t> AssetIDs;
    int64_t Value = 0;
};
struct CAsyncGetOrphanAssetCheckRecMapArgs {  // kind 104
    CMaintenanceCallback Callback;
    std::vector<int64_t> IDs;
};
struct CAsyncRestoreGenerateRestoreRecsArgs {  // kind 105
    CMaintenanceCallback Callback;
    std::wstring BackupPath;
    void* Result = nullptr;  // the caller's result object
};
struct CAsyncOptimizeDBArgs {  // kind 106
    CMaintenanceCallback Callback;
    int32_t Options = 0;
};
struct CAsyncExportCatalogArgs {  // kind 107
    CMaintenanceCallback Callback;
    int32_t Value1 = 0, Value2 = 0;
    uint16_t Value3 = 0;
    std::wstring Text1;
    std::vector<int64_t> IDs;
    std::wstring Text2, Text3;
};
struct CAsyncImportCatalogArgs {  // kind 108
    CMaintenanceCallback Callback;
    int32_t Value1 = 0;
    std::wstring Text1;
    uint16_t Value2 = 0;
    int32_t Value3 = 0;
    std::wstring Text2, Text3;
    std::map<std::wstring, int64_t>* RootMap = nullptr;  // database root path -> root id, filled by the import
    std::shared_ptr<const std::map<std::wstring, int32_t>> ImageTypes;  // extension -> image format, for the merge
};
struct CAsyncBackupCatalogArgs {  // kind 109
    CMaintenanceCallback Callback;
    int64_t UnitID = 0;  // the unit whose catalog files are backed up
    std::wstring Target;
    int32_t Flag = 0;  // leave the thumbnail tables out
};
struct CAsyncRestoreCatalogArgs {  // kind 110
    CMaintenanceCallback Callback;
    std::wstring BackupPath;
    uint16_t Value = 0;
};
struct CAsyncConvertDatabaseArgs {  // kind 111
    CConvertDatabaseCallback Callback;
    int32_t Value = 0;
    std::wstring Text1, Text2;
    CDBConverterIDs ConverterIDs;
    bool HasConverterIDs = false;
};
struct CAsyncImportCatalogFromConnectionArgs {  // kind 112
    CMaintenanceCallback Callback;
    uint16_t Flags = 0;
    std::wstring SourcePath;
    CPoolHold SourceConnection;  // the caller's hold of the source catalog (LockCatalog); none: no source
    std::map<std::wstring, int64_t>* RootMap = nullptr;  // database root path -> root id, filled by the merge
};
struct CAsyncBackupGenerateBackupRecsArgs {  // kind 113
    CMaintenanceCallback Callback;
    std::wstring Text;
    int64_t Value1 = 0;
    int32_t Value2 = 0;
    void* Result = nullptr;  // the caller's result object
};
struct CAsyncConvertNorrithArgs {  // kind 114
    CConvertNorrithCallback Callback;
    std::wstring Text1, Text2, Text3;
    CDBConverterIDs ConverterIDs;
    bool HasConverterIDs = false;
};
struct CAsyncOptimizeWordTableArgs {  // kind 115
    CMaintenanceCallback Callback;
};

// The operations in the order of their message kinds, 102 to 115.
#define LUMVUE_CATALOG_ASYNC_OPERATIONS(OP)                                       \
    OP(AsyncGetAssetList, CAsyncGetAssetListArgs)                                 \
    OP(AsyncFullTextSearch, CAsyncFullTextSearchArgs)                             \
    OP(AsyncGetOrphanAssetCheckRecMap, CAsyncGetOrphanAssetCheckRecMapArgs)       \
    OP(AsyncRestoreGenerateRestoreRecs, CAsyncRestoreGenerateRestoreRecsArgs)     \
    OP(AsyncOptimizeDB, CAsyncOptimizeDBArgs)                                     \
    OP(AsyncExportCatalog, CAsyncExportCatalogArgs)                               \
    OP(AsyncImportCatalog, CAsyncImportCatalogArgs)                               \
    OP(AsyncBackupCatalog, CAsyncBackupCatalogArgs)                               \
    OP(AsyncRestoreCatalog, CAsyncRestoreCatalogArgs)                             \
    OP(AsyncConvertDatabase, CAsyncConvertDatabaseArgs)                           \
    OP(AsyncImportCatalogFromConnection, CAsyncImportCatalogFromConnectionArgs)   \
    OP(AsyncBackupGenerateBackupRecs, CAsyncBackupGenerateBackupRecsArgs)         \
    OP(AsyncConvertNorrith, CAsyncConvertNorrithArgs)                             \
    OP(AsyncOptimizeWordTable, CAsyncOptimizeWordTableArgs)

#define LUMVUE_ASYNC_ARGS_TYPE(name, args) , args
// One request of any kind; its kind is 102 plus its index.
using CAsyncRequestArgs = std::variant<std::monostate LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_ASYNC_ARGS_TYPE)>;
#undef LUMVUE_ASYNC_ARGS_TYPE
inline constexpr int kFirstAsyncKind = 102;
inline int GetAsyncKind(const CAsyncRequestArgs& args) {
    return args.index() == 0 ? 0 : kFirstAsyncKind + int(args.index()) - 1;
}
// The message name of a kind, for logs and thread names.
const wchar_t* GetAsyncMessageName(int kind);
