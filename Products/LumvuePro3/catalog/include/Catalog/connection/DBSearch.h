// The catalog's asset search. A request (name mask, folders, categories, date ranges,
// field phrases, activities, words) becomes an engine filter expression and named
// calculations; DoSearch runs it in stages, each writing the asset ids it finds into a
// temporary id table restricted to the current result, and reads the last table back
// into asset records for the caller's collection or a result queue (batches of 100).
//
// Values never change what an expression does: text values become quoted literals,
// numbers are parsed whole and written back by the builder, and a request too large
// for the engine's expression depth is refused with 1040.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/records/IDContainers.h"
#include "Foundation/CollectionClass.h"

class CDBAssetRec;
class CDBAssetTable;
class CDBConnectionCore;
class CDBFieldSetFieldRec;
class CDBQueryPhraseRec;
class CDBActivityQueryRec;
class CDBSubTableBase;
class CDBTableBase;
class CDBTableManager;
class CDBTempIDTable;
class CDBTempLVITable;
class CDBTempLVITableMap;
class CQueryResultQueue;
struct CDBDateRangeRec;
struct EXPR4;
struct RELATE4;
struct TAG4;

class CDBSearch {
public:
    // Option bits of a request.
    enum : uint32_t {
        kFolderSubtrees = 0x1,
        kCategorySubtrees = 0x2,
        kAllCategories = 0x4,
        kUncategorized = 0x8,
        kWordSearch = 0x10,
        kWordsInCategoryNames = 0x20,
        kAllWords = 0x40,
        kWholeWords = 0x80,
        kWordsOverCatalog = 0x200,
        kNoFolderEntries = 0x400,
        kWordsInFolderNames = 0x800,
        kTaggedOnly = 0x1000,
        kUntaggedOnly = 0x2000,
    };
    // Read-mask bits the search acts on itself.
    enum : uint32_t { kReadFolderPath = 0x40000000, kReadRemovable = 0x20000000 };
    // The most joined terms one expression may hold: the engine's expression depth grows
    // by one per joiner and refuses more than 1000.
    static constexpr int kMaxTerms = 900;
    // Records per posted batch.
    static constexpr int kBatchSize = 100;

    explicit CDBSearch(CDBAssetTable* assets);
    ~CDBSearch();
    CDBSearch(const CDBSearch&) = delete;
    CDBSearch& operator=(const CDBSearch&) = delete;

    // Loads the request. 1030 when the mask is null and nothing else (nor option 0x8) is
    // given; 1024 when a table the search needs is missing.
    int Init(const wchar_t* mask, const int64_t* folderIds, int folderCount, const int64_t* categoryIds,
             int categoryCount, const CDBDateRangeRec* dateRanges, int dateRangeCount, int64_t dateFieldId,
             const CDBQueryPhraseRec* phrases, int phraseCount, const CDBActivityQueryRec* activities,
             int activityCount, uint32_t options, CollectionClass<CDBAssetRec>* output, CQueryResultQueue* queue);
    // The word search: on when words are given and option 0x10 is set. 1013.
    int InitStringORSearch(const wchar_t* const* words, int wordCount, const int64_t* textFieldIds,
                           int textFieldCount, int64_t lookupFieldId);
    int SetReadFields(const int64_t* fieldIds, int count, uint32_t mask1, uint32_t mask2);
    // Only assets among `ids` are found; nothing when a restriction exists.
    int SetAssetRestriction(CDBIDVector& ids);
    int DoSearch();

    // ---- the filter language (public for the callers' tests) ----

    // The text of one phrase (empty for lookup and empty date phrases), or 1030/1040.
    int BuildPhrase(const CDBQueryPhraseRec& phrase, std::string& out);
    // The main stage's filter: the date calculation, the phrases, the online term (and
    // the lookup-value term). Registers "DateExpr" when date ranges give text.
    int BuildFilter(std::string& out);
    std::string BuildActivityExpression() const;
    std::string BuildUncategorizedExpression() const;
    // The word terms on a column ("alias->column" when alias is given), at most 10 words,
    // joined by .AND. when `all`.
    std::string BuildWordTerms(const char* alias, const char* column, bool all) const;

    // The patterns of a mask text, lower-cased.
    static std::vector<std::wstring> ParseMask(const wchar_t* mask);
    bool MatchesMask(const std::wstring& name) const;
    const std::vector<std::wstring>& GetMaskPatterns() const { return m_patterns; }

    // Rows the engine visited in the last search's relations (for benchmarks).
    long GetRowsVisited() const { return m_rowsVisited; }
    // Off: every relation is walked as the engine's full scan, without narrowing through
    // tags (for tests, which compare the two). On by default.
    void SetEngineOptimization(bool on) { m_optimize = on; }
    // Off: every request runs in the stages, never on index sets (for tests, which compare
    // the two). On by default.
    void SetIndexSets(bool on) { m_indexSets = on; }
    // A range whose walk passes this many times the records of a set already made is
    // checked on those records instead (3 by default, about what reading and checking one
    // record the asset table keeps costs against walking one key of a tag; tests lower it).
    void SetWideRangeFactor(size_t factor) { m_wideRange = factor; }

private:
    struct Field;
    int ResolveField(const CDBQueryPhraseRec& phrase, Field& field);
    int BuildText(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out);
    int BuildMemo(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out);
    int BuildNumeric(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out);
    int BuildLookup(const Field& field, int op, const std::vector<std::wstring>& values);
    // The stages' temporary tables of the lookup phrases (once).
    int MakeLookupTables();
    int AddTerms(int count);
    int RegisterCalculation(const std::string& text, const char* name);
    int ReadField(int64_t fieldId, CDBFieldSetFieldRec& field);

    // ---- index sets (DBSearchSets.cpp) ----
    // A closed or open range of values of one column; equal bounds for an equality.
    struct ValueRange {
        bool hasLow = false, hasHigh = false, lowStrict = false, highStrict = false;
        double low = 0, high = 0;
    };
    // A column's condition: its own tag and the ranges whose union it asks for.
    struct Ranged {
        TAG4* tag = nullptr;
        std::string column;
        std::vector<ValueRange> ranges;
    };
    // The ranges whose union a phrase asks for; false when the phrase is not a plain
    // numeric condition on an asset column.
    bool PhraseRanges(const CDBQueryPhraseRec& phrase, std::string& column, std::vector<ValueRange>& ranges);
    // How the index sets take a phrase that is no numeric range on a tag: a lookup phrase by
    // its items' assets, a condition on the asset record's own columns by its filter text
    // (`text`) checked on each record read; anything else needs the stages.
    enum { kStagesOnly, kLookupPhrase, kRecordCheck };
    int SetPhrase(const CDBQueryPhraseRec& phrase, std::string& text);
    // The asset ids (ascending) holding the lookup item in the field, from the lookup values'
    // FSF_LLI_TG keys and their records' ASSET_ID.
    int LookupHolders(int64_t fieldId, int64_t itemId, std::vector<int64_t>& assets);
    // Runs the request on index sets when every criterion has a tag to answer it (`done`),
    // the asset's own columns without a tag checked on the records read; otherwise leaves it
    // to the stages.
    int IndexSetSearch(const std::string& filter, bool& done);
    // Reads the records in order, delivering those that pass the checks and the expressions.
    int ReadRecords(const std::vector<long>& records, bool onlineStrict, const std::vector<const Ranged*>& checks,
                    const std::vector<EXPR4*>& expressions = {});

    // ---- stages (DBSearchRun.cpp) ----
    int MaskScan();
    int MainStage(const std::string& filter);
    // The assets that hold one of the lookup phrases' items: the main stage visits only them.
    int LookupCandidates(std::unique_ptr<CDBTempIDTable>& candidates);
    int TaggedStage(bool tagged);
    int ActivityStage();
    int CategoryStage(bool direct);
    int UncategorizedStage();
    int WordSearch();
    int WordRows(RELATE4* relation, const std::vector<CDBTableBase*>& textTables,
                 const std::vector<std::string>& textColumns, CDBTableBase* idSource, bool singleText,
                 CDBTempIDTable& target);
    int ReadBack();
    // Slaves the current result on ASSET_ID (skip-unmatched); 1013 when there is none.
    int RestrictToCurrent(RELATE4* relation, bool exact);
    int RelateSubTables(RELATE4* relation);
    int Walk(RELATE4* relation, bool skipMaster, const std::function<int()>& row);
    std::unique_ptr<CDBTempIDTable> NewIDTable(int* result);
    // Reads the asset into a record and delivers it (filtered by the mask and option 0x400).
    // `seek` false: the asset table already stands on the asset.
    int Deliver(int64_t assetId, int percent, bool seek = true);
    int Post(int percent, int code);
    int Finish();

    CDBAssetTable* m_assets;
    CDBConnectionCore* m_core;
    CDBTableManager* m_manager = nullptr;

    // the request
    bool m_hasMask = false;
    std::wstring m_mask;
    std::vector<std::wstring> m_patterns;
    CDBIDVector m_folderIds, m_categoryIds;
    std::vector<CDBDateRangeRec> m_dateRanges;
    int64_t m_dateFieldId = 0;
    std::vector<std::unique_ptr<CDBQueryPhraseRec>> m_phrases;
    std::vector<std::unique_ptr<CDBActivityQueryRec>> m_activities;
    uint32_t m_options = 0;
    std::vector<std::wstring> m_words;
    std::vector<int64_t> m_textFieldIds;
    int64_t m_lookupFieldId = 0;
    bool m_wordSearch = false;
    CDBIDVector m_readFields;
    uint32_t m_readMask1 = 23, m_readMask2 = 0;
    CollectionClass<CDBAssetRec>* m_output = nullptr;
    CQueryResultQueue* m_queue = nullptr;
    std::unique_ptr<CollectionClass<CDBAssetRec>> m_batch;

    // built state
    enum : uint32_t { kRelateFileType = 1, kLookupSearch = 2, kRelateAssetType = 4, kAllItemsLookup = 16 };
    uint32_t m_relations = 0;
    int m_terms = 0;
    std::map<int64_t, CDBSubTableBase*> m_subTables;
    std::unique_ptr<CDBTempLVITable> m_sharedLookup;
    std::unique_ptr<CDBTempLVITableMap> m_lookupTables;
    std::vector<std::pair<int64_t, int64_t>> m_lookupPairs;  // (field, item) of every lookup phrase
    struct LookupSet {
        bool all = false;  // every item (operator 9), or any
        std::vector<std::pair<int64_t, int64_t>> pairs;
    };
    std::vector<LookupSet> m_lookupSets;  // one per lookup phrase

    // stage tables
    std::unique_ptr<CDBTempIDTable> m_folders, m_restriction, m_main, m_wordResult, m_category, m_tagged, m_untagged,
        m_activity;
    CDBTempIDTable* m_current = nullptr;
    long m_rowsVisited = 0;
    bool m_optimize = true;
    bool m_indexSets = true;
    size_t m_wideRange = 3;
};
