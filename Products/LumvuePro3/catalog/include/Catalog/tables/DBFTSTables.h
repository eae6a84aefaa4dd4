// The full-text word index: every distinct word once (lower case, its first 40 bytes),
// and a join row per asset, word and full-text code (15 caption, 17 author, 18 notes, or
// the id of a custom full-text field).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Catalog/tables/DBTableBase.h"

class CDBFTSSearchWordRec;
class CDBJoinAssetFTSSearchWordRec;
class CDBIDVector;
class CDBJoinAssetFTSSearchWordTable;

// The stored form of a word: lower case (one function for every caller), UTF-8, cut on a
// character boundary and padded with blanks to 40 bytes.
std::string FTSWordKey(const std::wstring& word);

class CDBFTSSearchWordTable : public CDBTableBase {
public:
    enum : int { kWordBytes = 40 };

    explicit CDBFTSSearchWordTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("FTSWordTable", 0); }
    int Open(int flag) override { return OpenByName("FTSWordTable", flag); }
    // 1018 while a join uses the word.
    int DeleteByID(int64_t id) override;
    int ImportFrom(CDBTableBase*, int, CDBProgress*) override { return CDBS_SUCCESS; }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    void SetJoinTable(CDBJoinAssetFTSSearchWordTable* joins) { m_joins = joins; }
    // 1016 for a stored word (checked and appended under the append lock, so that two
    // programs never store one word twice).
    int AddRecord(CDBFTSSearchWordRec& record);
    // 1017 (id 0) for a word that is not stored.
    int GetSearchWordID(const std::wstring& word, int64_t* id);
    int GetAllWordIDs(CDBIDVector& out);

private:
    int SeekWord(const std::string& key, int64_t* id);
    int64_t* BatchWord(const std::string& key, bool ownAppend = false);

    CDBJoinAssetFTSSearchWordTable* m_joins = nullptr;
    // The words a batch that has this table locked found or stored, by key: nobody else can
    // change the table meanwhile, and every change of this handle's moves its generation,
    // which empties them. Outside such a batch nothing is kept.
    std::unordered_map<std::string, int64_t> m_batchWords;
    uint64_t m_batchWordsGeneration = 0;
};

class CDBJoinAssetFTSSearchWordTable : public CDBTableBase {
public:
    CDBJoinAssetFTSSearchWordTable(CDBConnectionCore* core, CDBFTSSearchWordTable* words)
        : CDBTableBase(core), m_words(words) {}

    int Create() override { return CreateTable("JoinAssetFTSWordTable", 0); }
    int Open(int flag) override { return OpenByName("JoinAssetFTSWordTable", flag); }
    int ImportFrom(CDBTableBase*, int, CDBProgress*) override { return CDBS_SUCCESS; }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // 1030 without a record, 1016 for an existing join.
    int AddRecord(CDBJoinAssetFTSSearchWordRec* record);
    int DoesJoinExist(int64_t assetId, int64_t wordId, int64_t code, int* found);
    int IsWordUsed(int64_t wordId, int* used);
    // The assets whose texts hold the word, each once; none for a word never stored.
    int GetAssetsForWord(const std::wstring& word, CDBIDVector& out);
    // Stores the words that are new and joins each to the asset's text once.
    int AddJoinRecsByAssetID(int64_t assetId, const std::vector<std::wstring>& words, int64_t code);
    // Removes the asset's joins of the codes (all of them for an empty list).
    int RemoveJoinRecsByAssetID(int64_t assetId, const std::vector<int64_t>& codes);
    // Between these two the rows of `assetId`, an asset the engine numbered just now inside a
    // batch that has this table locked, are checked against the rows added for it since, not
    // looked up: no other row can name it before the batch publishes it.
    void BeginNewAsset(int64_t assetId);
    void EndNewAsset() { BeginNewAsset(0); }

private:
    // The assets of the word's rows (records in `records`, in record order), each once.
    int AssetsOfRows(const std::vector<long>& records, CDBIDVector& out);
    // Builds `m_holders` from every row, read in runs: 0 (built, or left unbuilt when the
    // rows are not of the layout expected or the table changed meanwhile), or the engine's code.
    int ReadHolders(uint64_t generation);

    CDBFTSSearchWordTable* m_words;
    int64_t m_newAsset = 0;
    std::set<std::pair<int64_t, int64_t>> m_newAssetRows;  // (word, code)
    // Every word's assets from one read of all the rows, kept while the engine has seen no
    // change of the table since (as the asset table keeps its id tag's pairs): a word's rows
    // need no record read then. `sought` counts the rows read one by one for their asset
    // since the table last changed, until they add up to what reading them all costs.
    struct Holders {
        bool current = false;
        DATA4* data = nullptr;
        uint64_t generation = 0;
        size_t sought = 0;
        std::unordered_map<int64_t, std::vector<int64_t>> words;  // each word's assets, ascending
    } m_holders;
};
