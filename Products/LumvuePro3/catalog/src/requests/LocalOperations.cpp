// The local implementations of the table of operations: the frames, the rows generated
// from CatalogOperations.h, and the operations that shape their results.
#include <new>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBSyncDeviceInterface.h"
#include "Catalog/requests/LocalProtocols.h"

CDBExportRequest ExportRequestOf(int32_t kind, int32_t scope, uint16_t flags, const wchar_t* path, const int64_t* ids,
                                 int count, const wchar_t* myDocuments, const wchar_t* desktop, CQueryResultQueue* queue) {
    CDBExportRequest request;
    request.Kind = kind;
    request.Scope = scope;
    request.Flags = flags;
    request.Path = path ? path : L"";
    if (ids && count > 0) request.AssetIDs.assign(ids, ids + count);
    request.MyDocuments = myDocuments ? myDocuments : L"";
    request.Desktop = desktop ? desktop : L"";
    request.Queue = queue;
    return request;
}

CDBImportRequest ImportRequestOf(int32_t kind, const wchar_t* path, uint16_t optionA, int32_t optionB,
                                 const wchar_t* myDocuments, const wchar_t* desktop,
                                 std::map<std::wstring, int64_t>* rootMap, CQueryResultQueue* queue) {
    CDBImportRequest request;
    request.Kind = kind;
    request.Path = path ? path : L"";
    request.OptionA = optionA;
    request.OptionB = optionB;
    request.MyDocuments = myDocuments ? myDocuments : L"";
    request.Desktop = desktop ? desktop : L"";
    request.RootMap = rootMap;
    request.Queue = queue;
    return request;
}

namespace {

bool Succeeded(int code) {
    return code == CDBS_SUCCESS || code == CDBR_SUCCESS;
}

template <class... P>
bool AnyNull(const P&... pointers) {
    return ((pointers == nullptr) || ...);
}

// Copies a filled list into the caller's counted array: empty on any failure, nothing
// allocated for no records, 615 when the block cannot be had. The records keep the
// list's order.
template <class Record, class List, class Copy>
int CopyOut(int result, List& list, CountedArray<Record>* out, Copy copy) {
    out->Reset();
    if (!Succeeded(result)) return result;
    if (!out->Allocate(list.GetCount())) return CDBR_NO_MEMORY_RESULTS;
    int32_t i = 0;
    for (auto* record = list.GetFirst(); record; record = list.GetNext()) copy(*record, (*out)[i++]);
    return result;
}
template <class Record, class Item, class Copy>
int CopyOutVector(int result, const std::vector<Item*>& list, CountedArray<Record>* out, Copy copy) {
    out->Reset();
    if (!Succeeded(result)) return result;
    if (!out->Allocate(int32_t(list.size()))) return CDBR_NO_MEMORY_RESULTS;
    int32_t i = 0;
    for (Item* record : list) copy(*record, (*out)[i++]);
    return result;
}

CDBIDVector ToIDVector(const int64_t* ids, int count) {
    CDBIDVector vector;
    if (ids && count > 0) vector.AddArray(ids, count);
    return vector;
}

const auto kWholeRecord = [](const auto& from, auto& to) { to = from; };

// Rule 1 and 2 of the asset copies: the identity, name, checksum and order of the asset,
// its stamp, and its field values (rule 1 gives a record without values an empty set).
void CopyAssetRecord(const CDBAssetRec& from, CDBAssetRec& to, bool alwaysValues) {
    to.AssetID = from.AssetID;
    to.FileTypeID = from.FileTypeID;
    to.FolderID = from.FolderID;
    to.Name = from.Name;
    to.CRC = from.CRC;
    to.SortOrder = from.SortOrder;
    to.Timestamp = from.Timestamp;
    if (from.FieldValues || alwaysValues) {
        to.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        if (from.FieldValues) to.FieldValues->CopyFrom(*from.FieldValues);
    }
}

// Rule 3: the basic row with its extra values.
void CopyBasic(const CDBAssetBasicRec& from, CDBAssetBasicRec& to) {
    to.AssetID = from.AssetID;
    to.FolderID = from.FolderID;
    to.Name = from.Name;
    to.FullPath = from.FullPath;
    to.SortOrder = from.SortOrder;
    to.Timestamp = from.Timestamp;
    to.Extra1 = from.Extra1;
    to.Extra2 = from.Extra2;
    to.Extra3 = from.Extra3;
    to.Extra4 = from.Extra4;
    std::copy(std::begin(from.Extra5to11), std::end(from.Extra5to11), to.Extra5to11);
    to.Categorised = from.Categorised;
    to.HasFieldValues = from.HasFieldValues;
}

}  // namespace

// ---- frames ----

int CLocalProtocols::EnterFrame(CFrame frame, CAssetDatabase* db, FrameScope* scope) {
    if (!db) return CDBR_NO_HANDLE;
    scope->Path = db->GetPath();
    const CPoolHold* hold = BoundHold(db);
    if (frame == CFrame::B && !hold) return CDBR_NOT_HELD;
    // XA takes exclusive mode even through a handle that holds it, and so meets 618.
    if (frame == CFrame::XA || (!hold && frame != CFrame::B)) {
        const int taken = m_pool.ObtainExclusiveConnection(scope->Path, &scope->Taken);
        if (taken != CDBR_SUCCESS) return taken;
        hold = &scope->Taken;
    }
    const int result = m_pool.ObtainConnection(scope->Path, &scope->Connection, hold);
    if (!Succeeded(result)) return result;
    const int mode = frame == CFrame::U ? CDBConnectionCore::kUpgrade
                     : frame == CFrame::X || frame == CFrame::B ? CDBConnectionCore::kExclusive
                                                                : -1;
    if (mode != -1 && scope->Connection->GetAccessMode() != mode) return CDBS_NEEDS_EXCLUSIVE;
    return CDBR_SUCCESS;
}

int CLocalProtocols::LeaveFrame(FrameScope* scope, int result) {
    result = Finish(scope->Connection, result);
    scope->Connection = nullptr;
    if (scope->Taken) m_pool.ReleaseExclusiveConnection(scope->Path, scope->Taken);
    return result;
}

template <class Shaping>
int CLocalProtocols::Checked(CAssetDatabase* db, bool missingArgument, Shaping shaping) {
    if (!db || missingArgument) {
        DeliverAtEnd();
        return db ? int(CDBS_INVALID_ARGUMENT) : int(CDBR_NO_HANDLE);
    }
    return shaping();
}

// ---- the rows that only call their service ----

#define LUMVUE_INTERFACE_OF(interface) [](CDBConnection* c) { return c->Get##interface##Interface(); }

#define LUMVUE_LOCAL_CALL(interface, frame, name, params, args, required, call)                                \
    int CLocalProtocols::name(CAssetDatabase* db LUMVUE_EXPAND params) {                                       \
        return Checked(db, AnyNull(LUMVUE_EXPAND required), [&] {                                              \
            return RunIn(CFrame::frame, db, LUMVUE_INTERFACE_OF(interface), [&](auto* s) { return call; });    \
        });                                                                                                    \
    }
#define LUMVUE_TAIL(first, ...) __VA_ARGS__
#define LUMVUE_LOCAL_PASS(interface, frame, name, params, args, required) \
    LUMVUE_LOCAL_CALL(interface, frame, name, params, args, required, s->name(LUMVUE_TAIL args))
#define LUMVUE_LOCAL_OWN(frame, name, params, args)
LUMVUE_CATALOG_SERVICE_OPERATIONS(LUMVUE_LOCAL_PASS, LUMVUE_LOCAL_CALL, LUMVUE_LOCAL_OWN)
#undef LUMVUE_LOCAL_PASS
#undef LUMVUE_LOCAL_CALL
#undef LUMVUE_LOCAL_OWN

// ---- the rows that shape their results ----

// One counted-array row: the service fills a local list, which is copied out once the
// connection has gone back to the pool.
#define LUMVUE_COUNTED(interface, out, List, fill, copy)                                                     \
    Checked(db, out == nullptr, [&] {                                                                        \
        out->Reset();                                                                                        \
        List list;                                                                                           \
        const int filled = Run(db, LUMVUE_INTERFACE_OF(interface), [&](auto* s) { return s->fill; });       \
        return CopyOut(filled, list, out, copy);                                                             \
    })

int CLocalProtocols::GetFolderRootList(CAssetDatabase* db, CountedArray<CDBFolderRootRec>* roots) {
    return LUMVUE_COUNTED(Folder, roots, CDBFolderRootList, GetFolderRootList(&list), kWholeRecord);
}

int CLocalProtocols::GetCategoryRootList(CAssetDatabase* db, CountedArray<CDBCategoryRootRec>* roots) {
    return LUMVUE_COUNTED(Category, roots, CollectionClass<CDBCategoryRootRec>, GetCategoryRootList(&list),
                          kWholeRecord);
}

int CLocalProtocols::GetCategoryStatusList(CAssetDatabase* db, int64_t unread1, int64_t unread2,
                                           const int64_t* assetIds, int count,
                                           CountedArray<CDBCategoryStatusRec>* statuses) {
    return Checked(db, statuses == nullptr, [&] {
        statuses->Reset();
        std::map<int64_t, int> map;  // in ascending order of category id
        const int result = Run(db, LUMVUE_INTERFACE_OF(Category), [&](CDBCategoryInterface* s) {
            return s->GetCategoryStatusList(unread1, unread2, count, assetIds, &map);
        });
        if (!Succeeded(result)) return result;
        if (!statuses->Allocate(int32_t(map.size()))) return int(CDBR_NO_MEMORY_RESULTS);
        int32_t i = 0;
        for (const auto& [id, status] : map) (*statuses)[i++] = {id, status};
        return result;
    });
}

int CLocalProtocols::GetDateCount(CAssetDatabase* db, int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                  const CDBTimestamp& from, const CDBTimestamp& to, int granularity,
                                  const int64_t* assetTypeIds, int assetTypeCount,
                                  CountedArray<CDBDateCountRec>* counts) {
    return LUMVUE_COUNTED(Query, counts, CollectionClass<CDBDateCountRec>,
                          GetDateCount(dateFieldId, flagFieldId, flagValue, from, to, granularity, assetTypeIds,
                                       assetTypeCount, &list),
                          kWholeRecord);
}

int CLocalProtocols::GetAssetIDList(CAssetDatabase* db, CDBQueryAssetNameRec* entries, int count, int addMissing) {
    // Nothing to look up: answered without the catalog.
    if (db && (!entries || count <= 0)) {
        DeliverAtEnd();
        return CDBR_SUCCESS;
    }
    return Run(db, LUMVUE_INTERFACE_OF(Query),
               [&](CDBQueryInterface* s) { return s->GetAssetIDList(entries, count, addMissing); });
}

int CLocalProtocols::GetBrowseInfo(CAssetDatabase* db, CDBQueryAssetNameRec* entries, int count,
                                   const int64_t* fieldIds, int fieldCount, uint32_t options,
                                   CountedArray<CDBAssetBasicRec>* rows) {
    return Checked(db, rows == nullptr, [&] {
        rows->Reset();
        if (count <= 0) {
            DeliverAtEnd();
            return int(CDBR_SUCCESS);
        }
        // The catalog reads at most the first eleven field ids.
        return LUMVUE_COUNTED(Query, rows, CollectionClass<CDBAssetBasicRec>,
                              GetBrowseInfo(entries, count, fieldIds, fieldCount, options, list), CopyBasic);
    });
}

int CLocalProtocols::GetAssetInfo(CAssetDatabase* db, const int64_t* assetIds, int count, int64_t fieldSetId,
                                  int withMemo, int, CountedArray<CDBAssetRec>* assets) {
    return LUMVUE_COUNTED(Asset, assets, CollectionClass<CDBAssetRec>,
                          GetAssetInfo(assetIds, count, fieldSetId, withMemo, &list),
                          [](const CDBAssetRec& from, CDBAssetRec& to) { CopyAssetRecord(from, to, true); });
}

int CLocalProtocols::GetAssetInfo(CAssetDatabase* db, const int64_t* assetIds, int count, const int64_t* fieldIds,
                                  int fieldCount, int, CountedArray<CDBAssetRec>* assets) {
    const CDBIDVector fields = ToIDVector(fieldIds, fieldCount);
    return LUMVUE_COUNTED(Asset, assets, CollectionClass<CDBAssetRec>,
                          GetAssetInfo(assetIds, count, CDBAssetInterface::kReadMask1, CDBAssetInterface::kReadMask2,
                                       &fields, &list),
                          [](const CDBAssetRec& from, CDBAssetRec& to) { CopyAssetRecord(from, to, false); });
}

int CLocalProtocols::GetAssetInfo(CAssetDatabase* db, const int64_t* assetIds, int count, const int64_t* fieldIds,
                                  int fieldCount, uint32_t mask1, uint32_t mask2,
                                  CollectionClass<CDBAssetRec>* assets) {
    const CDBIDVector fields = ToIDVector(fieldIds, fieldCount);
    return Checked(db, false, [&] {
        return Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            return s->GetAssetInfo(assetIds, count, mask1, mask2, &fields, assets);
        });
    });
}

int CLocalProtocols::GetAssetInfo(CAssetDatabase* db, int64_t assetId, const int64_t* fieldIds, int fieldCount,
                                  CDBAssetRec* asset, uint32_t mask1, uint32_t mask2) {
    const CDBIDVector fields = ToIDVector(fieldIds, fieldCount);
    return Checked(db, false, [&] {
        return Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            return s->GetAssetInfo(assetId, mask1, mask2, &fields, asset);
        });
    });
}

int CLocalProtocols::GetAssetBasicInfo(CAssetDatabase* db, const int64_t* assetIds, int count,
                                       const int64_t* fieldIds, int fieldCount,
                                       CountedArray<CDBAssetBasicRec>* rows) {
    return Checked(db, rows == nullptr, [&] {
        rows->Reset();
        std::vector<std::unique_ptr<CDBAssetBasicRec>> owned;
        std::vector<CDBAssetBasicRec*> list;
        const int filled = Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            return s->GetAssetBasicInfo(assetIds, count, fieldIds, fieldCount, &list);
        });
        for (CDBAssetBasicRec* record : list) owned.emplace_back(record);
        return CopyOutVector(filled, list, rows, CopyBasic);
    });
}

int CLocalProtocols::UpdateAssets(CAssetDatabase* db, int32_t, int32_t, const int64_t* assetIds,
                                  const int32_t* sortOrders, int count) {
    return Checked(db, count > 0 && (!assetIds || !sortOrders), [&] {
        CountedArray<CDBAssetRec> records;
        if (!records.Allocate(std::max(count, 0))) {
            DeliverAtEnd();
            return int(CDBR_NO_MEMORY);
        }
        // Only the sort order is written: without its mask bit the catalog would write nothing.
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            records[i].AssetID = assetIds[i];
            records[i].SortOrder = sortOrders[i];
            records[i].PresentMask[0] = records[i].ChangedMask[0] = AssetMask1::SortOrder;
        }
        return Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            int missing = 0;
            return s->UpdateAssets(records.GetData(), records.GetCount(), &missing, 0, 0);
        });
    });
}

int CLocalProtocols::InitFields(CAssetDatabase* db, int64_t fieldSetId, int withMemo, CDBFieldValueRecMap* values) {
    return Checked(db, false, [&] {
        return Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            CDBIDVector discarded;
            return s->InitFields(values, &discarded, fieldSetId, withMemo);
        });
    });
}

int CLocalProtocols::FireUpdateAssetsNotification(CAssetDatabase* db, const int64_t* assetIds, int count,
                                                  CDBAssetRec* pattern) {
    // Kept as callers know it: nothing to update answers the catalog's own 1013.
    if (db && (!assetIds || count <= 0)) {
        DeliverAtEnd();
        return CDBS_SUCCESS;
    }
    return Checked(db, pattern == nullptr, [&] {
        return Run(db, LUMVUE_INTERFACE_OF(Asset), [&](CDBAssetInterface* s) {
            const uint32_t present[2] = {pattern->PresentMask[0], pattern->PresentMask[1]};
            const uint32_t changed[2] = {pattern->ChangedMask[0], pattern->ChangedMask[1]};
            int result = CDBS_SUCCESS;
            for (int i = 0; i < count && result == CDBS_SUCCESS; ++i) {
                std::copy(present, present + 2, pattern->PresentMask);
                std::copy(changed, changed + 2, pattern->ChangedMask);
                pattern->AssetID = assetIds[i];
                int missing = 0;
                result = s->UpdateAssets(pattern, 1, &missing, 0, 0);
                // The write clears the values' modified flags; the next asset needs them again.
                if (result == CDBS_SUCCESS && pattern->FieldValues)
                    for (CDBFieldValueBase* v = pattern->FieldValues->GetFirst(); v; v = pattern->FieldValues->GetNext())
                        v->SetModified();
            }
            const int fired = s->FireUpdateAssetsNotification();
            return result == CDBS_SUCCESS ? fired : result;
        });
    });
}

int CLocalProtocols::GetFieldSetDefnList(CAssetDatabase* db, CountedArray<CDBFieldSetDefnRec>* definitions) {
    return LUMVUE_COUNTED(FieldSet, definitions, CollectionClass<CDBFieldSetDefnRec>, GetFieldSetDefnList(&list),
                          [](const CDBFieldSetDefnRec& from, CDBFieldSetDefnRec& to) {
                              to.ID = from.ID;
                              to.Name = from.Name;
                              to.Timestamp = from.Timestamp;
                          });
}

int CLocalProtocols::GetFieldSetDefnListForFileType(CAssetDatabase* db, int64_t fileTypeId,
                                                    CountedArray<int64_t>* fieldSetIds) {
    return Checked(db, fieldSetIds == nullptr, [&] {
        fieldSetIds->Reset();
        CDBIDVector ids;
        const int result = Run(db, LUMVUE_INTERFACE_OF(FieldSet), [&](CDBFieldSetInterface* s) {
            return s->GetFieldSetDefnListForFileType(fileTypeId, &ids);
        });
        if (!Succeeded(result)) return result;
        if (!fieldSetIds->Allocate(int32_t(ids.GetCount()))) return int(CDBR_NO_MEMORY_RESULTS);
        for (int32_t i = 0; i < fieldSetIds->GetCount(); ++i) (*fieldSetIds)[i] = ids.GetAt(i);
        return result;
    });
}

int CLocalProtocols::GetFieldSetFieldList(CAssetDatabase* db, int64_t fieldSetId,
                                          CountedArray<CDBFieldSetFieldRec>* fields) {
    // The table id and the full-text flag are not handed out: they keep their
    // construction values (0, and "no", which callers read as 255).
    return LUMVUE_COUNTED(FieldSet, fields, CollectionClass<CDBFieldSetFieldRec>,
                          GetFieldSetFieldList(fieldSetId, &list),
                          [](const CDBFieldSetFieldRec& from, CDBFieldSetFieldRec& to) {
                              const CDBFieldSetFieldRec constructed;
                              to = from;
                              to.FieldSetTableID = constructed.FieldSetTableID;
                              to.IsFullText = constructed.IsFullText;
                          });
}

int CLocalProtocols::AddFieldSetFields(CAssetDatabase* db, CDBFieldSetFieldRec* fields, int count,
                                       CDBFieldSetInterface::FieldPair* pairs, int pairCount) {
    return Checked(db, false, [&] {
        return RunIn(CFrame::XN, db, [](CDBConnection* c) { return c; }, [&](CDBConnection* c) {
            if (c->IsOptimizing()) return int(CDBR_OPTIMIZING);
            CDBFieldSetInterface* s = c->GetFieldSetInterface();
            return s ? s->AddFieldSetFields(fields, count, pairs, pairCount) : int(CDBR_NO_HANDLE);
        });
    });
}

int CLocalProtocols::GetThumbDefnList(CAssetDatabase* db, CountedArray<CDBThumbDefnRec>* definitions) {
    return LUMVUE_COUNTED(Thumbnail, definitions, CollectionClass<CDBThumbDefnRec>, GetThumbDefnList(&list),
                          kWholeRecord);
}

int CLocalProtocols::GetThumbnailBatch(CAssetDatabase* db, int64_t definitionId, CDBThumbnailRec* thumbnails,
                                       int count) {
    if (db && count == 0) {
        DeliverAtEnd();
        return CDBR_NO_HANDLE;
    }
    return Run(db, LUMVUE_INTERFACE_OF(Thumbnail),
               [&](CDBThumbnailInterface* s) { return s->GetThumbnailBatch(definitionId, thumbnails, count); });
}

int CLocalProtocols::GetFileTypeList(CAssetDatabase* db, const wchar_t* extensionFilter,
                                     CountedArray<CDBFileTypeRec>* types) {
    return LUMVUE_COUNTED(FileType, types, CollectionClass<CDBFileTypeRec>,
                          GetFileTypeList(&list, extensionFilter), kWholeRecord);
}

int CLocalProtocols::GetAssetTypeList(CAssetDatabase* db, CountedArray<CDBAssetTypeRec>* types) {
    return LUMVUE_COUNTED(FileType, types, CollectionClass<CDBAssetTypeRec>, GetAssetTypeList(&list), kWholeRecord);
}

int CLocalProtocols::GetFileTypeListForAssetType(CAssetDatabase* db, int64_t assetTypeId,
                                                 CountedArray<CDBFileTypeRec>* types) {
    // Kept as callers know it: these copies carry no time stamp.
    return LUMVUE_COUNTED(FileType, types, CollectionClass<CDBFileTypeRec>,
                          GetFileTypeListForAssetType(assetTypeId, &list),
                          [](const CDBFileTypeRec& from, CDBFileTypeRec& to) {
                              to.ID = from.ID;
                              to.Name = from.Name;
                              to.ExtensionList = from.ExtensionList;
                          });
}

int CLocalProtocols::GetLookupListList(CAssetDatabase* db, CountedArray<CDBLookupListRec>* lists) {
    return LUMVUE_COUNTED(LookupList, lists, CollectionClass<CDBLookupListRec>, GetLookupListList(&list),
                          kWholeRecord);
}

int CLocalProtocols::GetLookupListItemList(CAssetDatabase* db, int64_t listId,
                                           CountedArray<CDBLookupListItemRec>* items) {
    return LUMVUE_COUNTED(LookupList, items, CollectionClass<CDBLookupListItemRec>,
                          GetLookupListItemList(listId, &list), kWholeRecord);
}

// ---- backup and conversion ----

int CLocalProtocols::BackupInit(CAssetDatabase* db, CPoolHold* hold) {
    if (hold) *hold = CPoolHold();
    auto* local = dynamic_cast<CLocalDatabase*>(db);
    if (!local) return Checked(db, false, [] { return int(CDBR_NO_HANDLE); });
    const DeliveryAtEnd delivery(*this);
    const std::wstring path = db->GetPath();
    const bool takes = !local->GetBoundConnection();
    if (takes) {
        CPoolHold taken;
        const int result = m_pool.ObtainExclusiveConnection(path, &taken);
        if (result != CDBR_SUCCESS) return result;
        local->BindConnection(taken);
    }
    CDBConnection* connection = nullptr;
    int result = m_pool.ObtainConnection(path, &connection, &local->GetBoundConnection());
    if (Succeeded(result) && connection->GetAccessMode() != CDBConnectionCore::kExclusive)
        result = CDBS_NEEDS_EXCLUSIVE;
    if (Succeeded(result)) {
        CDBMaintenanceInterface* s = connection->GetMaintenanceInterface();
        auto init = [](CDBMaintenanceInterface* service) { return service->BackupInit(); };
        result = s ? CallService(init, s) : int(CDBR_NO_HANDLE);
    }
    const CPoolHold bound = local->GetBoundConnection();
    result = Finish(connection, result);
    if (!takes) return result;
    if (result == CDBR_SUCCESS) {
        if (hold) *hold = bound;
        return result;
    }
    m_pool.ReleaseExclusiveConnection(path, bound);
    local->UnbindConnection();
    return result;
}

int CLocalProtocols::BackupUninit(CAssetDatabase* db, int release) {
    const int result = RunIn(CFrame::B, db, LUMVUE_INTERFACE_OF(Maintenance),
                             [](CDBMaintenanceInterface* s) { return s->BackupUninit(); });
    if (release && db)
        if (const CPoolHold* hold = BoundHold(db)) m_pool.ReleaseExclusiveConnection(db->GetPath(), *hold);
    return result;
}

int CLocalProtocols::ConvertDatabase(CAssetDatabase* db, int kind, const wchar_t* sourcePath,
                                     const wchar_t* secondPath, int converterIdCount,
                                     CountedArray<std::wstring>* texts) {
    if (texts) texts->Reset();
    if (db && converterIdCount == 0) {
        DeliverAtEnd();
        return CDBR_NO_CONVERTER_IDS;
    }
    return RunIn(CFrame::X, db, LUMVUE_INTERFACE_OF(Maintenance), [&](CDBMaintenanceInterface* s) {
        CDBConvertRequest request;
        request.Kind = kind;
        request.SourcePath = sourcePath ? sourcePath : L"";
        request.SecondPath = secondPath ? secondPath : L"";
        // The catalog's conversion leaves no texts of its own to hand out.
        return s->ConvertDatabase(request);
    });
}

int CLocalProtocols::BackupGenerateBackupRecs(CAssetDatabase* db, const wchar_t* folder, int64_t value1, int32_t value2,
                                              int32_t value3,
                                              CountedArray<CDBBackupAssetRec>* records) {
    return Checked(db, records == nullptr, [&] {
        records->Reset();
        // The catalog answers 1042 with no records; the copy below serves a catalog that has them.
        std::vector<CDBBackupAssetRec> collected;
        const int result = RunIn(CFrame::B, db, LUMVUE_INTERFACE_OF(Maintenance), [&](CDBMaintenanceInterface* s) {
            return s->BackupGenerateBackupRecs(folder, value1, value2, value3, &collected, nullptr);
        });
        if (result != CDBR_SUCCESS || collected.empty()) return result;
        if (!records->Allocate(int32_t(collected.size()))) return int(CDBR_NO_MEMORY_RESULTS);
        for (size_t i = 0; i < collected.size(); ++i) (*records)[int32_t(i)] = collected[i];
        return result;
    });
}
