// The service through which the request layer asks the catalog for assets: the general
// search (CDBSearch), assets by folder, name or date, asset ids by name (adding missing
// assets when asked), browse rows, category membership, the values offered for automatic
// categories and the full-text search of the quick-search box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBActivityQueryRec;
class CDBAssetBasicRec;
class CDBAssetRec;
class CDBAssetTable;
class CDBDateCountRec;
class CDBFieldSetFieldRec;
class CDBIDVector;
class CDBIDSet;
class CDBQueryAssetNameRec;
class CDBQueryPhraseRec;
class CDBTimestamp;
class CQueryResultQueue;
struct CDBDateRangeRec;

class CDBQueryInterface : public CDBInterfaceBase {
public:
    // Word sources of the full-text search besides the word index.
    enum : uint32_t { kFileNames = 0x1, kCategoryNames = 0x4, kFolderNames = 0x8 };

    explicit CDBQueryInterface(CDBConnectionCore* core) : CDBInterfaceBase(core) {}

    // The general search. Any outcome other than 1013 is also posted to the queue (one
    // result without records, that code, 100 %), so that a waiting reader learns it.
    int GetAssetList(const wchar_t* mask, const int64_t* folderIds, int folderCount, const int64_t* categoryIds,
                     int categoryCount, const CDBDateRangeRec* dateRanges, int dateRangeCount, int64_t dateFieldId,
                     const CDBQueryPhraseRec* phrases, int phraseCount, const CDBActivityQueryRec* activities,
                     int activityCount, const wchar_t* const* words, int wordCount, const int64_t* textFieldIds,
                     int textFieldCount, int64_t lookupFieldId, uint32_t options, const int64_t* readFieldIds,
                     int readFieldCount, uint32_t mask1, uint32_t mask2, CollectionClass<CDBAssetRec>* output,
                     CQueryResultQueue* queue);
    int GetAssetListByFolder(int64_t folderId, int includeFolderEntries, CollectionClass<CDBAssetRec>& out);
    // The kind of the older catalog in a folder by its Config version (0 when none can be
    // read; major 0 is kind 3); always 1013.
    int GetNorrithVersion(int32_t* kind, const wchar_t* folder);
    int GetAssetID(int64_t folderId, const wchar_t* fileName, int64_t* assetId);
    // Looks each entry up by folder and name; missing ones are added when `create`.
    int GetAssetIDList(CDBQueryAssetNameRec* entries, int count, int create);
    // The browse rows of the entries (1060 on a read-only catalog: it may add assets).
    int GetBrowseInfo(CDBQueryAssetNameRec* entries, int count, const int64_t* fieldIds, int fieldCount,
                      uint32_t options, CollectionClass<CDBAssetBasicRec>& out);
    // flags[i] = 1 when assetIds[i] lies in the categories (options as for a search).
    int AreAssetsInCategories(const std::vector<int64_t>& assetIds, std::vector<int>& flags,
                              const std::vector<int64_t>& categoryIds, uint32_t options);
    int GetAutoCategoryItems(int64_t fieldId, std::vector<std::wstring>& items);
    // The tagged assets, read with the masks and the listed field values.
    int GetTaggedAssets(const CDBIDVector& readFieldIds, uint32_t mask1, uint32_t mask2,
                        CollectionClass<CDBAssetRec>* out);
    // Hands over the ids the last merge marked for a new scan; the caller owns them (null
    // when there are none) and the asset table forgets them. Always 1013.
    int GetReScanVector(std::unique_ptr<CDBIDVector>* out);

    // ---- date queries over an indexed date field, optionally excluding flagged assets ----
    int GetDateCount(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                     const CDBTimestamp& to, int granularity, const int64_t* assetTypeIds, int assetTypeCount,
                     CollectionClass<CDBDateCountRec>* out);
    // The earliest and latest asset dates within [from, to] (either end may be empty). The
    // outs start as this moment in 1995 and 2004 and stay so when no asset is dated.
    int GetDateRange(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                     const CDBTimestamp& to, const int64_t* assetTypeIds, int assetTypeCount, CDBTimestamp* earliest,
                     CDBTimestamp* latest);
    int GetNextDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const int64_t* assetTypeIds,
                    int assetTypeCount, const CDBTimestamp& reference, CDBTimestamp* out);
    int GetPreviousDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const int64_t* assetTypeIds,
                        int assetTypeCount, const CDBTimestamp& reference, CDBTimestamp* out);
    // The assets whose date falls on the day of `date`, in date order.
    int GetAssetsOnDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& date,
                        const int64_t* assetTypeIds, int assetTypeCount, CDBIDVector& out);

    // The quick-search box: words joined by blanks (and), `+` (and), `|` (or), `-` (not).
    int FullTextSearch(const wchar_t* text, uint32_t options, const int64_t* readFieldIds, int readFieldCount,
                       uint32_t mask1, uint32_t mask2, CollectionClass<CDBAssetRec>* output,
                       CQueryResultQueue* queue);
    // The tokenizer of FullTextSearch: the next word from `position` and its combine
    // mode (0 first, 1 and, 2 or, 3 not); false when no word follows or the operators
    // are invalid.
    static bool NextWord(const std::wstring& text, size_t& position, std::wstring& word, int& mode);
    // The word without the punctuation the index never holds at its ends.
    static std::wstring TrimWord(const std::wstring& word);

private:
    CDBAssetTable* Assets() const;
    int ReadField(int64_t fieldId, CDBFieldSetFieldRec& field);
    // The checks common to the date queries; the date and flag columns on success.
    int DateFields(int64_t dateFieldId, int64_t flagFieldId, std::string& dateColumn, std::string& flagColumn);
    int AddMissingAsset(CDBQueryAssetNameRec& entry);
    int WordAssets(const std::wstring& word, uint32_t options, CDBIDVector& ids);
};
