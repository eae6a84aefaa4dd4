// The table of catalog requests that run through one service interface: per request its
// interface, its frame, its parameters after the handle, the out-pointers that must not be
// null (1030 before any connection) and, where it is not the service method of the same
// name with the same arguments, the call. From these rows come the virtual operations of
// the protocol interface, the request manager's forwarders and the local implementations.
//
// Row kinds:
//   PASS(interface, frame, name, params, args, required)        service->name(args)
//   CALL(interface, frame, name, params, args, required, call)  `call`, with `s` the service
//   OWN(frame, name, params, args)                              written out in LocalOperations.cpp
//
// Frames (see docs/catalog-requests.md, "Operations"):
//   S   the handle's hold when bound, else a pooled connection
//   X   exclusive mode taken for the call when the handle is unbound; access mode 2 needed
//   XN  as X without the access-mode check (the service checks what it needs)
//   XA  exclusive mode always taken by the call (618 while the catalog is in a mode)
//   B   the handle's hold required (617); access mode 2 needed
//   U   as X, access mode 3 needed
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/CountedArray.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Foundation/CollectionClass.h"
#include "Win/WinTypes.h"

// Holds the catalog's requests as one macro table, so that code with different purposes is
// generated from the same rows and cannot drift apart in names, parameters or order. A user of the
// table passes three macros for PASS, CALL and OWN, and the table applies one of them to each row.
// Parameter and argument lists open with a comma, or are empty as for UpgradeDatabase, so an
// expansion can put its handle in front without a special case. The rows are plain text until
// then: names such as s, CDBS_SUCCESS or a service method are looked up where the table is
// expanded. The records are only declared ahead, because the rows hand them over by pointer or
// reference. The two request builders turn the loose values of an export or import into one record
// on the way to the service.
class CBackupAsset;
// The rows that fill one of these insist on every result pointer. GetBackupSize, for example,
// lists info, both thumbnail and catalog byte counts, the asset byte count and assetCount as
// required, so a caller who wants only the catalog size and passes null for assetCount gets 1030
// and no size at all. The frames differ between similar rows too: the last full and last
// incremental backup are read in frame S, while GetBackupSize and AddBackupUnit take exclusive
// mode for themselves through XA.
class CBackupInfo;
// The activity rows leave their records and collections out of the required list: a null
// collection given to GetActivityList passes the table's check and arrives at the service as null.
// Only the plain count of GetJoinActivityAssetCount is checked ahead. Whoever moves one of these
// pointers into the required list changes the answer to null from the service's own code to 1030.
class CDBActivityRec;
// Travels in a CountedArray from GetBrowseInfo and GetAssetBasicInfo. Each row that answers with a
// CountedArray is an OWN row, since such a result needs a body of its own rather than a plain call
// to the service. An OWN row has no column for required pointers, so the null check for its
// results has to stand in that body; the table does not supply it.
class CDBAssetBasicRec;
// Two asset rows change what the caller passed. GetScanInfo takes its four flags as
// checkThumbnails, requireStateFlag, checkDefinition1, requireExifScanned and hands them on with
// requireStateFlag last: flags 1, 0, 1, 1 arrive as 1, 1, 1, 0. All four are int, so a wrong order
// compiles without a word. The UpdateAssets row for whole records puts a constant 1 in the place
// of its fourth parameter: a caller's 0 and a caller's 5 both reach the service as 1.
class CDBAssetRec;
// AddFileTypeToAssetType and RemoveFileTypeFromAssetType both take the file type's id first and
// the asset type's id second. Both are int64_t, so the compiler does not notice a swapped pair.
// The link is named by its two ends here, and no join id is handed out, in contrast to the
// field-set rows.
class CDBAssetTypeRec;
// BackupAddAssetBackupRecs tidies the array before the service sees it. With records and a count
// of 3 both go through unchanged; with records and a count of -1, or with a null array and a count
// of 5, the service receives null and 0. Pointer and count are therefore either both usable or
// both empty, and the service need not handle a mixed pair. Keep the two conditions together when
// changing either.
class CDBBackupAssetRec;
// AddCategory takes parentId and then a second int64_t ahead of the record, whereas AddFolder goes
// straight from parentId to the record. Code written by copying a folder call needs that extra
// argument. The record pointer is non-const in both and is not in the required list.
class CDBCategoryRec;
// AddCategoryRoot requires its categoryId pointer whatever createCategory says: a call with
// createCategory 0 and a null categoryId is answered 1030. The folder counterpart AddFolderRoot
// does not list topFolderId as required, so there a null pointer reaches the service.
class CDBCategoryRootRec;
// GetCategoryTree and GetFolderTree look alike but differ in their first value: the folder row
// begins with the root id, the category row with a value named unread, and the id of the category
// or folder comes second in both. MoveCategoryTree and CopyCategoryTree put the root ahead of the
// parent. All of these are int64_t, so a call with two of them exchanged still compiles.
class CDBCategoryTree;
// Comes back in two kinds of container: GetDateCount fills a CountedArray in an OWN body,
// GetActivityDateCount passes a CollectionClassBase with uint64_t as its first type argument
// straight to the service. The two are not interchangeable, and neither result pointer is checked
// by the table: the first because OWN rows have no such column, the second because its required
// list is empty.
class CDBDateCountRec;
// The two list rows exchange their arguments on the way: the request takes calendar, then dates,
// and the service takes dates, then calendar. That is why they are CALL rows although the names
// agree; as PASS rows they would hand the pointers over in the wrong order and fail to compile.
// The single-record reads GetDateInfoByID and GetDateInfoByDate already have the service's order,
// with the calendar last, and pass through.
class CDBDateInfoRec;
// A field set is tied to a file type through a join with an id of its own.
// AddFieldSetDefnToFileType writes that id through joinId, which is required, and
// RemoveFieldSetDefnFromFileType takes only that id, not the field set's or the file type's. A
// caller who drops the join id cannot name the link in the removal row;
// RemoveAllFieldSetDefnForFileType clears by file type instead.
class CDBFieldSetDefnRec;
// Adding and deleting fields run in frame XN and so take exclusive mode on an unbound handle,
// while reading a field, changing its client id and joining it to a field set are S rows.
// AddFieldSetFields also takes CDBFieldSetInterface::FieldPair. A nested type cannot be declared
// ahead from outside its class, so the field-set interface header has to be included in full; the
// records here need only their names.
class CDBFieldSetFieldRec;
// InitFields has two forms that differ in the first parameter: a field set id as int64_t, or a
// pointer to field ids. A literal 0 there converts equally well to both and does not compile; use
// a typed id or nullptr. The two CountedArray forms of GetAssetInfo have the same trap in their
// third parameter. The pointer form of InitFields is a CALL row because the service wants the
// value map first and the ids and count after it.
class CDBFieldValueRecMap;
class CDBFileTypeRec;
// In the three GetFolderInfo rows that take a path or an id, the table checks created where there
// is one, but never the folder record: a null created answers 1030, a null folder goes on to the
// service. GetFolderID requires both of its pointers. created has to be supplied even when create
// is 0, as the check does not look at the other arguments.
class CDBFolderRec;
// Filled by two XN rows that end in differently arranged service calls.
// GetImportLocalFolderRootList takes the source first and the kind second and turns them round for
// the service. GetConvertFolderRootList already has the kind first, but calls a service method of
// another name, GetConvertLocalFolderRootList. A search for the request's name alone will
// therefore not find the service method behind it.
class CDBFolderRootList;
// The rows for one root take the record by plain pointer, and lists of roots come in two shapes:
// GetFolderRootList fills a CountedArray in its own body, GetLocalFolderRootRecs hands a
// VectorClassBase to the service. None of these pointers is in a required list, so what happens on
// null is settled in the body or the service and not by the 1030 check.
class CDBFolderRootRec;
class CDBFolderTree;
// Some service methods take this by reference while the requests carry a pointer, so the rows
// dereference it. Each row that dereferences an argument must list it as required, because the
// check is what keeps a null from being dereferenced; GetScanInfo, GetTaggedAssets and
// GetOfflineEditList do so. GetTaggedAssets also reads masks[0] and masks[1], so masks must point
// to two values, which the null check cannot verify. GetReScanVector returns the vector in the
// caller's unique_ptr, whose owner needs the full class to delete it.
class CDBIDVector;
// The request GetJoinActivityAssetList calls the service's GetJoinActivityAssetInfo with an
// activity id, an asset id and a collection. The request named GetJoinActivityAssetInfo calls the
// same service name with a join id and one record. The two service methods are told apart by their
// parameters only, so renaming or changing one of them means looking at both rows.
class CDBJoinActivityAssetRec;
class CDBJoinCategoryAssetRec;
// The delete rows around sync devices each take one int64_t, but not the same id:
// DeleteJoinSyncDeviceAsset wants the id of a join, DeleteJoinRecsMarkedForDeletion and
// DeleteSyncDevice the id of a device. The compiler accepts either number in any of them, so keep
// the two kinds of id clearly apart in calling code.
class CDBJoinSyncDeviceAssetRec;
// GetLookupListItemList exists twice with the same list id and differs only in the result: a
// CountedArray filled by a written-out body, or a CollectionClass passed to the service. A bare
// nullptr as the result matches both forms and does not compile, so even a test of the null case
// needs a typed pointer.
class CDBLookupListItemRec;
class CDBLookupListRec;
// GetAssetIDList and GetBrowseInfo take the entries as a non-const array, so the callee may write
// into them. A caller must not pass an array that others are reading, nor assume that the entries
// are unchanged after the call.
class CDBQueryAssetNameRec;
// GetAssetList takes its search terms as pointer and count pairs: folders, categories, date
// ranges, phrases, activities, words, text fields and read fields. The table checks only the
// result collection, so a count that does not match its array goes through unnoticed. The single
// ids dateFieldId and lookupFieldId stand between the pairs, which is easy to miss when counting
// arguments. The row adds a null last argument that the request does not offer to its callers.
class CDBQueryPhraseRec;
class CDBActivityQueryRec;
class CDBSyncDeviceRec;
// The thumbnail rows that take a definition id put it first, but the int64_t after it changes its
// meaning: DeleteThumbnail expects the thumbnail's id there, DoesThumbnailExist the asset's id.
// Passing an asset id to DeleteThumbnail compiles and names a different thing.
class CDBThumbDefnRec;
// GetThumbnailInfo has three forms. The one with two int32_t values drops both and gives the
// service only the first value and the record. It has as many parameters as the form with folder
// id and name, so write a missing name as nullptr, which cannot become an int32_t; a literal 0 can
// match the integer form. DoAnyThumbnailsExistInFolder takes exists before withSubfolders and
// passes them on the other way round.
class CDBThumbnailRec;
// Date inputs come as const references, so there is no null to check for them, while date results
// are pointers and are listed as required. GetDateRange needs both earliest and latest: asking for
// just one by passing null for the other ends in 1030. In GetNextDate and GetPreviousDate the
// reference date stands before the result.
class CDBTimestamp;
class CDBUpdateFileAndImageTypeRec;
// Declared with struct where most neighbours use class, and the word has to agree with the
// definition: Microsoft's compiler encodes it in the names of functions that take the type, so a
// mismatch can end in an unresolved symbol at link time.
struct CDBDateRangeRec;
// Optional in most of the rows that take it: the date reads pass the pointer on as it is, null
// included. FillCalendarThumbnail is the exception. Its service method takes the options by
// reference, the row dereferences the pointer, and calendar is therefore required along with date.
// Taking it out of that required list would turn a null from an answer of 1030 into a null
// dereference.
struct CDBDayThumbnailOptions;

// One entry of GetCategoryStatusList: 1 when some of the assets are in the category, 2 when all are.
struct CDBCategoryStatusRec {
    // The status list pairs each status with an id and carries no position, so match entries by
    // this id and not by their index in the list.
    int64_t CategoryID = 0;
    // With three assets of which two are in a category, that category's entry has 1; with all
    // three in it, 2. The default 0 is neither of these answers, so an entry that was never filled
    // in can be told from a real one. Compare with 2 to find categories shared by all assets: a
    // plain test for non-zero also accepts the partial ones.
    int32_t Status = 0;
};

// The rows write the frame as a bare word, so an expansion can put CFrame:: in front of it or
// ignore it. The frame belongs to the row and not to the name: BackupCatalog with a unit id is XA
// and takes exclusive mode itself, BackupCatalog with a target and mode is B and needs the
// handle's hold. Anything that looks up a frame by request name alone would confuse the two. U is
// used by one row, UpgradeDatabase. A new value here needs handling wherever the frames are told
// apart.
enum class CFrame { S, X, XN, XA, B, U };

// The export and import records of the request arguments, in the requests' order: an export's
// kind, scope, flags, target, asset ids and the two folders the texts name; an import's kind,
// source, two options, the two folders and the folder-root map. The same for a request and its job.
struct CDBExportRequest;
// Only declared, although ImportRequestOf returns it by value. That is enough to declare the
// function, but not to call it: a source file that expands the ImportCatalog row into a real call
// must have the full definition first, and the same holds for the export record.
struct CDBImportRequest;
// The queue is the one builder argument that the rows fix themselves: both the ExportCatalog and
// the ImportCatalog row pass null for it, as those requests have no queue parameter to take one
// from. Code that does stream progress calls the same builders with a queue, and the other fields
// are then arranged by the same function.
class CQueryResultQueue;
// The ExportCatalog row fills these by position: value1 is the kind, value2 the scope, value3 the
// flags, text the path, then ids and count, text2 the documents folder and text3 the desktop. Kind
// and scope share a type, as do the three texts, so a swapped pair compiles and exports the wrong
// thing. The row has an empty required list and does not adjust count, so a null array or an odd
// count arrives here as the caller gave it.
CDBExportRequest ExportRequestOf(int32_t kind, int32_t scope, uint16_t flags, const wchar_t* path, const int64_t* ids,
                                 int count, const wchar_t* myDocuments, const wchar_t* desktop, CQueryResultQueue* queue);
// The order is not that of the export: the path comes second, directly after the kind, and the
// options follow it. From the ImportCatalog row, value1 becomes the kind, text the path, value2
// optionA and value3 optionB. optionA is 16 bits wide and optionB 32, so exchanging them can cut a
// larger value: 65537 passed as optionA becomes 1. rootMap is writable and not in the row's
// required list, so a null map gets this far without a 1030.
CDBImportRequest ImportRequestOf(int32_t kind, const wchar_t* path, uint16_t optionA, int32_t optionB,
                                 const wchar_t* myDocuments, const wchar_t* desktop,
                                 std::map<std::wstring, int64_t>* rootMap, CQueryResultQueue* queue);

// clang-format off
#define LUMVUE_CATALOG_SERVICE_OPERATIONS(PASS, CALL, OWN)                                                               \
    /* folder roots and folders */                                                                                     \
    PASS(Folder, S, GetFolderRootRec, (, CDBFolderRootRec* record), (, record), ())                                    \
    OWN(S, GetFolderRootList, (, CountedArray<CDBFolderRootRec>* roots), (, roots))                                        \
    PASS(Folder, S, GetFolderRootRecByPath, (, const wchar_t* rootPath, CDBFolderRootRec* record), (, rootPath, record), ()) \
    PASS(Folder, S, GetNorrithFolderRootRec, (, const wchar_t* discName, CDBFolderRootRec* record), (, discName, record), ()) \
    PASS(Folder, S, AddFolderRoot, (, CDBFolderRootRec* root, int64_t* topFolderId), (, root, topFolderId), ())       \
    PASS(Folder, S, EditFolderRoot, (, CDBFolderRootRec* root), (, root), ())                                          \
    PASS(Folder, S, DeleteFolderRoot, (, int64_t rootId), (, rootId), ())                                              \
    PASS(Folder, S, GetLocalFolderRootRecs, (, VectorClassBase<CDBFolderRootRec>* roots), (, roots), ())               \
    PASS(Folder, S, GetFolderID, (, int64_t rootId, const wchar_t* path, int create, int exclude, int* created, int64_t* folderId), \
         (, rootId, path, create, exclude, created, folderId), (created, folderId))                                    \
    PASS(Folder, S, GetFolderInfo, (, int64_t rootId, const wchar_t* path, int create, int exclude, int* created, CDBFolderRec* folder), \
         (, rootId, path, create, exclude, created, folder), (created))                                                \
    PASS(Folder, S, GetFolderInfo, (, int64_t rootId, int64_t parentId, const wchar_t* path, int create, int exclude, int* created, CDBFolderRec* folder), \
         (, rootId, parentId, path, create, exclude, created, folder), (created))                                      \
    PASS(Folder, S, GetFolderInfo, (, int64_t folderId, CDBFolderRec* folder), (, folderId, folder), ())               \
    PASS(Folder, S, GetFolderPath, (, int64_t folderId, std::wstring* path), (, folderId, path), (path))               \
    PASS(Folder, S, AddFolder, (, int64_t parentId, CDBFolderRec* folder), (, parentId, folder), ())                   \
    PASS(Folder, S, EditFolder, (, CDBFolderRec* folder), (, folder), ())                                              \
    PASS(Folder, S, DeleteFolder, (, int64_t folderId, int force), (, folderId, force), ())                            \
    PASS(Folder, S, GetFolderTree, (, int64_t rootId, int64_t folderId, int value, CDBFolderTree* tree), (, rootId, folderId, value, tree), (tree)) \
    PASS(Folder, S, MoveFolderTree, (, int64_t folderId, int64_t newRootId, int64_t newParentId), (, folderId, newRootId, newParentId), ()) \
    PASS(Folder, S, GetFolderID, (, int64_t rootId, int64_t parentId, const wchar_t* path, int create, int exclude, int* created, int64_t* folderId), \
         (, rootId, parentId, path, create, exclude, created, folderId), (created, folderId))                          \
    PASS(Folder, S, SetFolderExclusionState, (, int64_t folderId, int exclude), (, folderId, exclude), ())             \
    PASS(Folder, S, GetChildList, (, int64_t folderId, CollectionClass<CDBFolderRec>* children), (, folderId, children), (children)) \
    PASS(Folder, S, GetExclusionPaths, (, int64_t rootId, std::vector<std::wstring>* paths), (, rootId, paths), (paths)) \
    PASS(Folder, S, RebindFolder, (, int64_t folderId, int64_t newRootId, const wchar_t* path), (, folderId, newRootId, path), ()) \
    /* asset, date and browse queries */                                                                               \
    CALL(Query, S, GetAssetList, (, const wchar_t* text, const int64_t* folderIds, int folderCount, const int64_t* categoryIds, \
         int categoryCount, const CDBDateRangeRec* dateRanges, int dateRangeCount, int64_t dateFieldId,               \
         const CDBQueryPhraseRec* phrases, int phraseCount, const CDBActivityQueryRec* activities, int activityCount,   \
         const wchar_t* const* words, int wordCount, const int64_t* textFieldIds, int textFieldCount,                  \
         int64_t lookupFieldId, uint32_t options, const int64_t* readFieldIds, int readFieldCount, uint32_t mask1,    \
         uint32_t mask2, CollectionClass<CDBAssetRec>* assets),                                                         \
         (, text, folderIds, folderCount, categoryIds, categoryCount, dateRanges, dateRangeCount, dateFieldId, phrases, \
          phraseCount, activities, activityCount, words, wordCount, textFieldIds, textFieldCount, lookupFieldId,       \
          options, readFieldIds, readFieldCount, mask1, mask2, assets), (assets),                                      \
         (s->GetAssetList(text, folderIds, folderCount, categoryIds, categoryCount, dateRanges, dateRangeCount,        \
                          dateFieldId, phrases, phraseCount, activities, activityCount, words, wordCount,              \
                          textFieldIds, textFieldCount, lookupFieldId, options, readFieldIds, readFieldCount, mask1,  \
                          mask2, assets, nullptr)))                                                                    \
    PASS(Query, S, GetAssetID, (, int64_t folderId, const wchar_t* name, int64_t* assetId), (, folderId, name, assetId), (assetId)) \
    OWN(S, GetDateCount, (, int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,           \
        const CDBTimestamp& to, int granularity, const int64_t* assetTypeIds, int assetTypeCount,                     \
        CountedArray<CDBDateCountRec>* counts),                                                                        \
        (, dateFieldId, flagFieldId, flagValue, from, to, granularity, assetTypeIds, assetTypeCount, counts))         \
    PASS(Query, S, GetDateRange, (, int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from, \
         const CDBTimestamp& to, const int64_t* assetTypeIds, int assetTypeCount, CDBTimestamp* earliest, CDBTimestamp* latest), \
         (, dateFieldId, flagFieldId, flagValue, from, to, assetTypeIds, assetTypeCount, earliest, latest), (earliest, latest)) \
    PASS(Query, S, GetNextDate, (, int64_t dateFieldId, int64_t flagFieldId, int flagValue, const int64_t* assetTypeIds, \
         int assetTypeCount, const CDBTimestamp& reference, CDBTimestamp* date),                                       \
         (, dateFieldId, flagFieldId, flagValue, assetTypeIds, assetTypeCount, reference, date), (date))               \
    PASS(Query, S, GetPreviousDate, (, int64_t dateFieldId, int64_t flagFieldId, int flagValue, const int64_t* assetTypeIds, \
         int assetTypeCount, const CDBTimestamp& reference, CDBTimestamp* date),                                       \
         (, dateFieldId, flagFieldId, flagValue, assetTypeIds, assetTypeCount, reference, date), (date))               \
    CALL(Query, S, GetAssetsOnDate, (, int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& date, \
         const int64_t* assetTypeIds, int assetTypeCount, CDBIDVector* assetIds),                                      \
         (, dateFieldId, flagFieldId, flagValue, date, assetTypeIds, assetTypeCount, assetIds), (assetIds),           \
         (s->GetAssetsOnDate(dateFieldId, flagFieldId, flagValue, date, assetTypeIds, assetTypeCount, *assetIds)))    \
    OWN(S, GetAssetIDList, (, CDBQueryAssetNameRec* entries, int count, int addMissing), (, entries, count, addMissing))  \
    OWN(S, GetBrowseInfo, (, CDBQueryAssetNameRec* entries, int count, const int64_t* fieldIds, int fieldCount,          \
        uint32_t options, CountedArray<CDBAssetBasicRec>* rows), (, entries, count, fieldIds, fieldCount, options, rows)) \
    CALL(Query, S, AreAssetsInCategories, (, const std::vector<int64_t>* assetIds, std::vector<int>* flags,          \
         const std::vector<int64_t>* categoryIds, uint32_t mode), (, assetIds, flags, categoryIds, mode),             \
         (assetIds, flags, categoryIds), (s->AreAssetsInCategories(*assetIds, *flags, *categoryIds, mode)))          \
    CALL(Query, S, GetTaggedAssets, (, const CDBIDVector* fieldIds, const uint32_t* masks, CollectionClass<CDBAssetRec>* assets), \
         (, fieldIds, masks, assets), (fieldIds, masks), (s->GetTaggedAssets(*fieldIds, masks[0], masks[1], assets))) \
    CALL(Query, S, GetAutoCategoryItems, (, int64_t fieldId, std::vector<std::wstring>* items), (, fieldId, items), (items), \
         (s->GetAutoCategoryItems(fieldId, *items)))                                                                   \
    PASS(Query, S, GetReScanVector, (, std::unique_ptr<CDBIDVector>* assetIds), (, assetIds), (assetIds))             \
    PASS(Query, S, GetNorrithVersion, (, int32_t* kind, const wchar_t* folder), (, kind, folder), (kind))              \
    /* categories */                                                                                                   \
    OWN(S, GetCategoryRootList, (, CountedArray<CDBCategoryRootRec>* roots), (, roots))                                   \
    PASS(Category, S, AddCategoryRoot, (, CDBCategoryRootRec* root, int64_t* categoryId, int createCategory), (, root, categoryId, createCategory), (categoryId)) \
    PASS(Category, S, EditCategoryRoot, (, CDBCategoryRootRec* root), (, root), ())                                    \
    PASS(Category, S, DeleteCategoryRoot, (, int64_t rootId), (, rootId), ())                                          \
    PASS(Category, S, GetCategoryIDByRootID, (, int64_t rootId, int64_t* categoryId), (, rootId, categoryId), (categoryId)) \
    PASS(Category, S, GetCategoryInfo, (, int64_t categoryId, CDBCategoryRec* category), (, categoryId, category), ()) \
    PASS(Category, S, AddCategory, (, int64_t parentId, int64_t unread, CDBCategoryRec* category), (, parentId, unread, category), ()) \
    PASS(Category, S, EditCategory, (, CDBCategoryRec* category), (, category), ())                                    \
    PASS(Category, S, DeleteCategory, (, int64_t categoryId, int force), (, categoryId, force), ())                    \
    PASS(Category, S, GetCategoryTree, (, int64_t unread, int64_t categoryId, int value, CDBCategoryTree* tree), (, unread, categoryId, value, tree), (tree)) \
    PASS(Category, S, MoveCategoryTree, (, int64_t categoryId, int64_t newRootId, int64_t newParentId, int unread),   \
         (, categoryId, newRootId, newParentId, unread), ())                                                           \
    PASS(Category, S, AddAssetsToCategory, (, int64_t categoryId, const int64_t* assetIds, int count), (, categoryId, assetIds, count), ()) \
    PASS(Category, S, RemoveAssetsFromCategory, (, int64_t categoryId, const int64_t* assetIds, int count), (, categoryId, assetIds, count), ()) \
    PASS(Category, S, GetSortOrder, (, int64_t categoryId, int64_t assetId, int32_t* order), (, categoryId, assetId, order), (order)) \
    PASS(Category, S, SetSortOrder, (, int64_t categoryId, int64_t assetId, int32_t order), (, categoryId, assetId, order), ()) \
    OWN(S, GetCategoryStatusList, (, int64_t unread1, int64_t unread2, const int64_t* assetIds, int count,              \
        CountedArray<CDBCategoryStatusRec>* statuses), (, unread1, unread2, assetIds, count, statuses))               \
    PASS(Category, S, CopyCategoryTree, (, int64_t categoryId, int64_t rootId, int64_t parentId, int unread, int64_t* copyId), \
         (, categoryId, rootId, parentId, unread, copyId), (copyId))                                                   \
    PASS(Category, S, MergeCategories, (, int64_t sourceId, int64_t targetId), (, sourceId, targetId), ())             \
    PASS(Category, S, IsAssetCategorized, (, const int64_t* assetIds, int* categorized, int count), (, assetIds, categorized, count), ()) \
    PASS(Category, S, UncategorizeAssets, (, const int64_t* assetIds, int count), (, assetIds, count), ())             \
    PASS(Category, S, GetCategoryAssetJoinList, (, int64_t categoryId, int withSubcategories, int unread,              \
         CollectionClass<CDBJoinCategoryAssetRec>* joins), (, categoryId, withSubcategories, unread, joins), (joins)) \
    /* assets */                                                                                                       \
    CALL(Asset, S, GetAssetInfo, (, std::vector<CDBAssetRec*>* records, uint32_t mask1, uint32_t mask2, const CDBIDVector* fieldIds), \
         (, records, mask1, mask2, fieldIds), (records), (s->GetAssetInfo(*records, mask1, mask2, fieldIds)))          \
    OWN(S, GetAssetInfo, (, const int64_t* assetIds, int count, int64_t fieldSetId, int withMemo, int unused,           \
        CountedArray<CDBAssetRec>* assets), (, assetIds, count, fieldSetId, withMemo, unused, assets))                 \
    OWN(S, GetAssetInfo, (, const int64_t* assetIds, int count, const int64_t* fieldIds, int fieldCount, int unused,    \
        CountedArray<CDBAssetRec>* assets), (, assetIds, count, fieldIds, fieldCount, unused, assets))                 \
    OWN(S, GetAssetInfo, (, const int64_t* assetIds, int count, const int64_t* fieldIds, int fieldCount, uint32_t mask1, \
        uint32_t mask2, CollectionClass<CDBAssetRec>* assets), (, assetIds, count, fieldIds, fieldCount, mask1, mask2, assets)) \
    OWN(S, GetAssetInfo, (, int64_t assetId, const int64_t* fieldIds, int fieldCount, CDBAssetRec* asset, uint32_t mask1, \
        uint32_t mask2), (, assetId, fieldIds, fieldCount, asset, mask1, mask2))                                       \
    OWN(S, GetAssetBasicInfo, (, const int64_t* assetIds, int count, const int64_t* fieldIds, int fieldCount,           \
        CountedArray<CDBAssetBasicRec>* rows), (, assetIds, count, fieldIds, fieldCount, rows))                        \
    PASS(Asset, S, AddAsset, (, CDBAssetRec* asset), (, asset), ())                                                    \
    PASS(Asset, S, EditAsset, (, CDBAssetRec* asset), (, asset), ())                                                   \
    CALL(Asset, S, ReservedAssetOperation, (, int32_t value1, int32_t value2), (, value1, value2), (),                 \
         ((void)s, int(CDBS_SUCCESS)))                                                                                 \
    OWN(S, UpdateAssets, (, int32_t unused1, int32_t unused2, const int64_t* assetIds, const int32_t* sortOrders, int count), \
        (, unused1, unused2, assetIds, sortOrders, count))                                                             \
    CALL(Asset, S, UpdateAssets, (, CDBAssetRec* assets, int count, int* missing, int32_t unused, int reset),         \
         (, assets, count, missing, unused, reset), (missing), (s->UpdateAssets(assets, count, missing, 1, reset)))    \
    PASS(Asset, S, DeleteAsset, (, int64_t assetId, int notify), (, assetId, notify), ())                              \
    PASS(Asset, S, SetAssetFolder, (, int64_t assetId, int64_t folderId), (, assetId, folderId), ())                   \
    OWN(S, InitFields, (, int64_t fieldSetId, int withMemo, CDBFieldValueRecMap* values), (, fieldSetId, withMemo, values)) \
    CALL(Asset, S, InitFields, (, const int64_t* fieldIds, int count, CDBFieldValueRecMap* values), (, fieldIds, count, values), (), \
         (s->InitFields(values, fieldIds, count)))                                                                     \
    PASS(Asset, S, CopyAsset, (, int64_t sourceId, int64_t folderId, const wchar_t* newName, CDBAssetRec* asset),     \
         (, sourceId, folderId, newName, asset), ())                                                                   \
    OWN(S, FireUpdateAssetsNotification, (, const int64_t* assetIds, int count, CDBAssetRec* pattern), (, assetIds, count, pattern)) \
    /* the scanner's order: the sixth value is the service's eighth */                                                 \
    CALL(Asset, S, GetScanInfo, (, CollectionClass<CDBAssetRec>* assets, uint32_t mask1, uint32_t mask2,             \
         const CDBIDVector* definitionIds, int checkThumbnails, int requireStateFlag, int checkDefinition1,            \
         int requireExifScanned, uint32_t boxWidth, uint32_t boxHeight, int32_t colourTransform, int orientationAware), \
         (, assets, mask1, mask2, definitionIds, checkThumbnails, requireStateFlag, checkDefinition1, requireExifScanned, \
          boxWidth, boxHeight, colourTransform, orientationAware), (definitionIds),                                    \
         (s->GetScanInfo(assets, mask1, mask2, *definitionIds, checkThumbnails, checkDefinition1, requireExifScanned,  \
                         requireStateFlag, boxWidth, boxHeight, colourTransform, orientationAware)))                  \
    PASS(Asset, S, GetRatingStatusList, (, const int64_t* assetIds, int count, std::map<int, int>* summary), (, assetIds, count, summary), (summary)) \
    PASS(Asset, S, UpdateFileAndImageTypes, (, CollectionClass<CDBUpdateFileAndImageTypeRec>* changes), (, changes), (changes)) \
    CALL(Asset, S, GetOfflineEditList, (, CollectionClass<CDBAssetRec>* assets, int wanted, uint32_t mask1, uint32_t mask2, \
         const CDBIDVector* definitionIds), (, assets, wanted, mask1, mask2, definitionIds), (assets, definitionIds),  \
         (s->GetOfflineEditList(assets, wanted, mask1, mask2, *definitionIds)))                                        \
    /* field sets */                                                                                                   \
    OWN(S, GetFieldSetDefnList, (, CountedArray<CDBFieldSetDefnRec>* definitions), (, definitions))                       \
    PASS(FieldSet, S, GetFieldSetDefnIDsOrderByClientID, (, std::map<int32_t, int64_t>* ids), (, ids), (ids))         \
    PASS(FieldSet, S, AddFieldSetDefn, (, CDBFieldSetDefnRec* definition), (, definition), ())                         \
    PASS(FieldSet, S, EditFieldSetDefn, (, CDBFieldSetDefnRec* definition), (, definition), ())                        \
    PASS(FieldSet, S, DeleteFieldSetDefn, (, int64_t fieldSetId, int force), (, fieldSetId, force), ())                \
    PASS(FieldSet, S, AddFieldSetDefnToFileType, (, int64_t fieldSetId, int64_t fileTypeId, int64_t* joinId), (, fieldSetId, fileTypeId, joinId), (joinId)) \
    PASS(FieldSet, S, RemoveFieldSetDefnFromFileType, (, int64_t joinId), (, joinId), ())                              \
    OWN(S, GetFieldSetDefnListForFileType, (, int64_t fileTypeId, CountedArray<int64_t>* fieldSetIds), (, fileTypeId, fieldSetIds)) \
    OWN(S, GetFieldSetFieldList, (, int64_t fieldSetId, CountedArray<CDBFieldSetFieldRec>* fields), (, fieldSetId, fields)) \
    PASS(FieldSet, S, GetFieldSetFieldIDsOrderByClientID, (, std::map<int32_t, std::pair<int64_t, int32_t>>* clients, \
         std::vector<std::pair<int32_t, int64_t>>* lookupLists), (, clients, lookupLists), (clients, lookupLists))     \
    CALL(FieldSet, S, GetFieldSetFieldInfo, (, int64_t fieldId, CDBFieldSetFieldRec* field), (, fieldId, field), (field), \
         (s->GetFieldSetFieldInfo(fieldId, field)))                                                                    \
    PASS(FieldSet, XN, DeleteFieldSetFields, (, const int64_t* fieldIds, int count), (, fieldIds, count), ())          \
    PASS(FieldSet, S, UpdateClientID, (, CDBFieldSetFieldRec* field, int32_t clientId), (, field, clientId), (field)) \
    PASS(FieldSet, S, AddFieldToFieldDefn, (, int64_t fieldId, int64_t fieldSetId, int64_t* joinId), (, fieldId, fieldSetId, joinId), (joinId)) \
    PASS(FieldSet, S, RemoveFieldFromDefn, (, int64_t joinId), (, joinId), ())                                         \
    OWN(XN, AddFieldSetFields, (, CDBFieldSetFieldRec* fields, int count, CDBFieldSetInterface::FieldPair* pairs, int pairCount), \
        (, fields, count, pairs, pairCount))                                                                           \
    PASS(FieldSet, S, RemoveAllFieldSetDefnForFileType, (, int64_t fileTypeId), (, fileTypeId), ())                    \
    /* thumbnails and date information */                                                                              \
    OWN(S, GetThumbDefnList, (, CountedArray<CDBThumbDefnRec>* definitions), (, definitions))                             \
    PASS(Thumbnail, S, AddThumbDefn, (, CDBThumbDefnRec* definition), (, definition), ())                              \
    PASS(Thumbnail, S, EditThumbDefn, (, CDBThumbDefnRec* definition), (, definition), ())                             \
    PASS(Thumbnail, S, DeleteThumbDefn, (, int64_t definitionId), (, definitionId), ())                                \
    PASS(Thumbnail, S, GetThumbnailInfo, (, int64_t definitionId, int64_t folderId, const wchar_t* name, CDBThumbnailRec* thumbnail), \
         (, definitionId, folderId, name, thumbnail), ())                                                              \
    PASS(Thumbnail, S, GetThumbnailInfo, (, int64_t definitionId, int64_t assetId, CDBThumbnailRec* thumbnail),        \
         (, definitionId, assetId, thumbnail), ())                                                                     \
    CALL(Thumbnail, S, GetThumbnailInfo, (, int64_t value, int32_t unused1, int32_t unused2, CDBThumbnailRec* thumbnail), \
         (, value, unused1, unused2, thumbnail), (), (s->GetThumbnailInfo(value, thumbnail)))                          \
    PASS(Thumbnail, S, AddThumbnail, (, CDBThumbnailRec* thumbnail), (, thumbnail), ())                                \
    PASS(Thumbnail, S, EditThumbnail, (, CDBThumbnailRec* thumbnail), (, thumbnail), ())                               \
    PASS(Thumbnail, S, DeleteThumbnail, (, int64_t definitionId, int64_t thumbnailId), (, definitionId, thumbnailId), ()) \
    PASS(Thumbnail, S, DoesThumbnailExist, (, int64_t definitionId, int64_t assetId, int* exists), (, definitionId, assetId, exists), (exists)) \
    PASS(Thumbnail, S, GetTotalThumbnailSize, (, const int64_t* assetIds, int count, double* total), (, assetIds, count, total), (total)) \
    OWN(S, GetThumbnailBatch, (, int64_t definitionId, CDBThumbnailRec* thumbnails, int count), (, definitionId, thumbnails, count)) \
    PASS(Thumbnail, S, SetThumbnailInfo, (, CDBThumbnailRec* thumbnail), (, thumbnail), ())                            \
    CALL(Thumbnail, S, DoAnyThumbnailsExistInFolder, (, int64_t folderId, int* exists, int withSubfolders),            \
         (, folderId, exists, withSubfolders), (exists), (s->DoAnyThumbnailsExistInFolder(folderId, withSubfolders, exists))) \
    PASS(Thumbnail, S, DeleteThumbnailsInFolder, (, int64_t folderId, int withSubfolders), (, folderId, withSubfolders), ()) \
    PASS(Thumbnail, S, GetThumbnailCount, (, int64_t* count, int countAll), (, count, countAll), (count))              \
    PASS(Thumbnail, S, GetThumbnailSizes, (, std::vector<CDBThumbnailSizeItem>* items), (, items), (items))           \
    CALL(Thumbnail, S, GetDateInfoList, (, const CDBDayThumbnailOptions* calendar, CollectionClass<CDBDateInfoRec>* dates), \
         (, calendar, dates), (), (s->GetDateInfoList(dates, calendar)))                                               \
    CALL(Thumbnail, S, GetDateInfoListByDate, (, const CDBDayThumbnailOptions* calendar,                               \
         CollectionClassBase<uint64_t, CDBDateInfoRec>* dates), (, calendar, dates), (), (s->GetDateInfoListByDate(dates, calendar))) \
    PASS(Thumbnail, S, AddDateInfo, (, CDBDateInfoRec* date), (, date), ())                                            \
    PASS(Thumbnail, S, EditDateInfo, (, CDBDateInfoRec* date), (, date), ())                                           \
    PASS(Thumbnail, S, DeleteDateInfo, (, int64_t dateInfoId), (, dateInfoId), ())                                     \
    PASS(Thumbnail, S, UpdateDateInfoByDate, (, CDBDateInfoRec* date, int create), (, date, create), ())               \
    PASS(Thumbnail, S, DeleteDateInfoByDate, (, FILETIME day), (, day), ())                                            \
    PASS(Thumbnail, S, GetDateInfoByID, (, int64_t dateInfoId, CDBDateInfoRec* date, const CDBDayThumbnailOptions* calendar), \
         (, dateInfoId, date, calendar), ())                                                                           \
    PASS(Thumbnail, S, GetDateInfoByDate, (, FILETIME day, CDBDateInfoRec* date, const CDBDayThumbnailOptions* calendar), \
         (, day, date, calendar), ())                                                                                  \
    PASS(Thumbnail, S, UpdateDateInfoRecs, (, CollectionClass<CDBDateInfoRec>* dates, int create), (, dates, create), (dates)) \
    CALL(Thumbnail, S, FillCalendarThumbnail, (, CDBDateInfoRec* date, const CDBDayThumbnailOptions* calendar),        \
         (, date, calendar), (date, calendar), (s->FillCalendarThumbnail(date, *calendar)))                            \
    /* file types and asset types */                                                                                   \
    OWN(S, GetFileTypeList, (, const wchar_t* extensionFilter, CountedArray<CDBFileTypeRec>* types), (, extensionFilter, types)) \
    PASS(FileType, S, AddFileType, (, CDBFileTypeRec* type), (, type), ())                                             \
    PASS(FileType, S, EditFileType, (, CDBFileTypeRec* type), (, type), ())                                            \
    PASS(FileType, S, DeleteFileType, (, int64_t fileTypeId), (, fileTypeId), ())                                      \
    OWN(S, GetAssetTypeList, (, CountedArray<CDBAssetTypeRec>* types), (, types))                                         \
    PASS(FileType, S, AddAssetType, (, CDBAssetTypeRec* type), (, type), ())                                           \
    PASS(FileType, S, EditAssetType, (, CDBAssetTypeRec* type), (, type), ())                                          \
    PASS(FileType, S, DeleteAssetType, (, int64_t assetTypeId), (, assetTypeId), ())                                   \
    PASS(FileType, S, AddFileTypeToAssetType, (, int64_t fileTypeId, int64_t assetTypeId), (, fileTypeId, assetTypeId), ()) \
    PASS(FileType, S, RemoveFileTypeFromAssetType, (, int64_t fileTypeId, int64_t assetTypeId), (, fileTypeId, assetTypeId), ()) \
    OWN(S, GetFileTypeListForAssetType, (, int64_t assetTypeId, CountedArray<CDBFileTypeRec>* types), (, assetTypeId, types)) \
    /* lookup lists */                                                                                                 \
    OWN(S, GetLookupListList, (, CountedArray<CDBLookupListRec>* lists), (, lists))                                       \
    PASS(LookupList, S, AddLookupList, (, CDBLookupListRec* list), (, list), ())                                       \
    PASS(LookupList, S, EditLookupList, (, CDBLookupListRec* list), (, list), ())                                      \
    PASS(LookupList, S, DeleteLookupList, (, int64_t listId), (, listId), ())                                          \
    OWN(S, GetLookupListItemList, (, int64_t listId, CountedArray<CDBLookupListItemRec>* items), (, listId, items))       \
    PASS(LookupList, S, GetLookupListItemList, (, int64_t listId, CollectionClass<CDBLookupListItemRec>* items), (, listId, items), ()) \
    PASS(LookupList, S, GetLookupListItemInfo, (, int64_t itemId, CDBLookupListItemRec* item), (, itemId, item), ())   \
    PASS(LookupList, S, AddLookupListItem, (, CDBLookupListItemRec* item), (, item), ())                               \
    PASS(LookupList, S, EditLookupListItem, (, CDBLookupListItemRec* item), (, item), ())                              \
    PASS(LookupList, S, DeleteLookupListItem, (, int64_t itemId), (, itemId), ())                                      \
    /* sync devices and activities */                                                                                  \
    PASS(SyncDevice, S, GetSyncDeviceList, (, CollectionClass<CDBSyncDeviceRec>* devices), (, devices), ())           \
    PASS(SyncDevice, S, AddSyncDevice, (, CDBSyncDeviceRec* device), (, device), ())                                   \
    PASS(SyncDevice, S, EditSyncDevice, (, CDBSyncDeviceRec* device), (, device), ())                                  \
    PASS(SyncDevice, S, DeleteSyncDevice, (, int64_t deviceId), (, deviceId), ())                                      \
    PASS(SyncDevice, S, GetJoinSyncDeviceAssetListBySyncDevice, (, int64_t deviceId, int markedOnly,                   \
         CollectionClass<CDBJoinSyncDeviceAssetRec>* joins), (, deviceId, markedOnly, joins), ())                      \
    PASS(SyncDevice, S, GetJoinSyncDeviceAssetInfo, (, int64_t joinId, CDBJoinSyncDeviceAssetRec* join), (, joinId, join), ()) \
    PASS(SyncDevice, S, AddJoinSyncDeviceAsset, (, CDBJoinSyncDeviceAssetRec* join), (, join), ())                     \
    PASS(SyncDevice, S, EditJoinSyncDeviceAsset, (, CDBJoinSyncDeviceAssetRec* join), (, join), ())                    \
    PASS(SyncDevice, S, DeleteJoinSyncDeviceAsset, (, int64_t joinId), (, joinId), ())                                 \
    PASS(SyncDevice, S, DeleteJoinRecsMarkedForDeletion, (, int64_t deviceId), (, deviceId), ())                       \
    PASS(Activity, S, GetActivityList, (, CollectionClass<CDBActivityRec>* activities), (, activities), ())           \
    PASS(Activity, S, AddActivity, (, CDBActivityRec* activity), (, activity), ())                                     \
    PASS(Activity, S, EditActivity, (, CDBActivityRec* activity), (, activity), ())                                    \
    PASS(Activity, S, DeleteActivity, (, int64_t activityId), (, activityId), ())                                      \
    CALL(Activity, S, GetJoinActivityAssetList, (, int64_t activityId, int64_t assetId, CollectionClass<CDBJoinActivityAssetRec>* joins), \
         (, activityId, assetId, joins), (), (s->GetJoinActivityAssetInfo(activityId, assetId, joins)))               \
    PASS(Activity, S, GetJoinActivityAssetInfo, (, int64_t joinId, CDBJoinActivityAssetRec* join), (, joinId, join), ()) \
    PASS(Activity, S, GetJoinActivityAssetCount, (, int64_t activityId, int64_t assetId, int* count), (, activityId, assetId, count), (count)) \
    PASS(Activity, S, AddJoinActivityAsset, (, CDBJoinActivityAssetRec* join), (, join), ())                           \
    PASS(Activity, S, EditJoinActivityAsset, (, CDBJoinActivityAssetRec* join), (, join), ())                          \
    PASS(Activity, S, DeleteJoinActivityAsset, (, int64_t joinId), (, joinId), ())                                     \
    PASS(Activity, S, GetActivityDateCount, (, int64_t value1, int64_t value2, CollectionClassBase<uint64_t, CDBDateCountRec>* counts), \
         (, value1, value2, counts), ())                                                                               \
    /* maintenance, backup and restore */                                                                              \
    PASS(Asset, S, SetImageTypeMap, (, const std::map<std::wstring, int32_t>* map), (, map), ())                       \
    OWN(X, BackupInit, (, CPoolHold* hold), (, hold))                                                                     \
    OWN(B, BackupUninit, (, int release), (, release))                                                                    \
    CALL(Maintenance, XA, BackupCatalog, (, int64_t unitId, const wchar_t* target, int skipThumbnails),              \
         (, unitId, target, skipThumbnails), (), (s->BackupCatalog(unitId, target, skipThumbnails, nullptr)))          \
    CALL(Maintenance, B, BackupCatalog, (, const wchar_t* target, int mode, int64_t categoryRootId),                 \
         (, target, mode, categoryRootId), (), (s->BackupCatalog(target, mode, categoryRootId, nullptr)))              \
    CALL(Maintenance, X, ExportCatalog, (, int32_t value1, int32_t value2, uint16_t value3, const wchar_t* text,       \
         const int64_t* ids, int count, const wchar_t* text2, const wchar_t* text3),                                   \
         (, value1, value2, value3, text, ids, count, text2, text3), (),                                               \
         (s->ExportCatalog(ExportRequestOf(value1, value2, value3, text, ids, count, text2, text3, nullptr))))        \
    CALL(Maintenance, B, BackupAddAssetBackupRecs, (, const CDBBackupAssetRec* records, int count), (, records, count), (), \
         (s->BackupAddAssetBackupRecs(count > 0 ? records : nullptr, records && count > 0 ? count : 0)))              \
    PASS(Maintenance, S, GetLastFullBackupInfo, (, CBackupInfo* info, int value), (, info, value), (info))           \
    PASS(Maintenance, S, GetLastIncrementalBackupInfo, (, CBackupInfo* info, int value), (, info, value), (info))    \
    CALL(Maintenance, X, OptimizeDB, (, int32_t options), (, options), (), (s->OptimizeDB(options, nullptr)))          \
    PASS(Maintenance, X, RemoveOrphans, (, const int64_t* folderEntryIds, int folderEntryCount, const int64_t* assetIds, int assetCount), \
         (, folderEntryIds, folderEntryCount, assetIds, assetCount), ())                                               \
    PASS(Maintenance, X, RestoreCatalog, (, const wchar_t* backupPath), (, backupPath), ())                            \
    CALL(Maintenance, X, RestoreCatalog, (, const wchar_t* backupPath, uint16_t flags), (, backupPath, flags), (),     \
         (s->RestoreCatalog(backupPath)))                                                                              \
    CALL(Maintenance, X, ImportCatalog, (, int32_t value1, const wchar_t* text, uint16_t value2, int32_t value3,       \
         const wchar_t* text2, const wchar_t* text3, std::map<std::wstring, int64_t>* rootMap),                        \
         (, value1, text, value2, value3, text2, text3, rootMap), (),                                                  \
         (s->ImportCatalog(ImportRequestOf(value1, text, value2, value3, text2, text3, rootMap, nullptr))))           \
    CALL(Maintenance, XN, GetImportLocalFolderRootList, (, const wchar_t* source, int32_t kind, CDBFolderRootList* roots), \
         (, source, kind, roots), (), (s->GetImportLocalFolderRootList(kind, source, roots)))                          \
    CALL(Maintenance, XN, GetConvertFolderRootList, (, int kind, const wchar_t* sourcePath, CDBFolderRootList* roots), \
         (, kind, sourcePath, roots), (), (s->GetConvertLocalFolderRootList(kind, sourcePath, roots)))                 \
    OWN(X, ConvertDatabase, (, int kind, const wchar_t* sourcePath, const wchar_t* secondPath, int converterIdCount,     \
        CountedArray<std::wstring>* texts), (, kind, sourcePath, secondPath, converterIdCount, texts))                 \
    CALL(Maintenance, X, ImportCatalogFromCD, (, const wchar_t* path, const wchar_t* secondPath, int value),          \
         (, path, secondPath, value), (), (s->ImportCatalogFromCD(path, secondPath, value, nullptr)))                  \
    PASS(Maintenance, X, RemoveFolderContents, (, const int64_t* folderEntryIds, int count), (, folderEntryIds, count), ()) \
    PASS(Maintenance, U, UpgradeDatabase, (), (), ())                                                                  \
    PASS(Maintenance, XA, GetBackupSize, (, CBackupInfo* info, double* catalogBytes, double* thumbnailBytes,         \
         double* assetBytes, int* assetCount), (, info, catalogBytes, thumbnailBytes, assetBytes, assetCount),          \
         (info, catalogBytes, thumbnailBytes, assetBytes, assetCount))                                                  \
    PASS(Maintenance, S, GetBackupList, (, std::vector<CBackupInfo>* backups), (, backups), (backups))                 \
    PASS(Maintenance, XA, AddBackupUnit, (, int64_t baseUnitId, CBackupInfo* info), (, baseUnitId, info), (info))     \
    PASS(Maintenance, XA, RemoveBackupUnit, (, int64_t unitId), (, unitId), ())                                        \
    PASS(Maintenance, XA, GetBackupAssets, (, int64_t unitId, std::vector<CBackupAsset>* assets), (, unitId, assets), (assets)) \
    CALL(Maintenance, XA, AddBackupAssetInfo, (, int64_t unitId, const std::vector<CBackupAsset>* assets), (, unitId, assets), (assets), \
         (s->AddBackupAssetInfo(unitId, *assets)))                                                                     \
    PASS(Maintenance, S, GetRestoreAssets, (, const CDBIDVector* unitIds, std::vector<CBackupAsset>* assets),        \
         (, unitIds, assets), (unitIds, assets))                                                                       \
    PASS(Maintenance, XA, AddBackupSpanDiscID, (, int64_t unitId, int64_t spanId), (, unitId, spanId), ())             \
    CALL(Maintenance, S, RebindSpecialFolder, (, const wchar_t* newPath, const wchar_t* oldPath), (, newPath, oldPath), (), \
         (s->RebindSpecialFolder(std::wstring(newPath ? newPath : L"").c_str(), std::wstring(oldPath ? oldPath : L"").c_str()))) \
    PASS(Maintenance, S, ResetRipInfo, (, int* count), (, count), (count))                                             \
    OWN(B, BackupGenerateBackupRecs, (, const wchar_t* folder, int64_t value1, int32_t value2, int32_t value3,           \
        CountedArray<CDBBackupAssetRec>* records), (, folder, value1, value2, value3, records))
// clang-format on
