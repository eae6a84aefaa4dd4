#include "Catalog/tables/DBFTSTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/util/SimpleLower.h"
#include "RecordOps.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

std::string FTSWordKey(const std::wstring& word) {
    std::string key = win::TruncateUtf8(win::WideToUtf8(catalog::SimpleLowerWide(word)),
                                        CDBFTSSearchWordTable::kWordBytes);
    key.resize(CDBFTSSearchWordTable::kWordBytes, ' ');
    return key;
}

namespace {

// The join key: asset, word and code as 17 digits each, as the tag's STRZERO expression.
std::string JoinKey(int64_t assetId, int64_t wordId, int64_t code) {
    char key[64];
    snprintf(key, sizeof key, "%017lld%017lld%017lld", static_cast<long long>(assetId),
             static_cast<long long>(wordId), static_cast<long long>(code));
    return key;
}

}  // namespace

// ---- words ----

int CDBFTSSearchWordTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) tag4infoAdd(tags, "FTSWORDTAG", "LEFT(FTSWORD, 40)", ".NOT. DELETED()", 0, 0);
    *keyFieldName = "FTSWORD_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFTSSearchWordTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"FTSWORD", 'C', kWordBytes}});
}

// The kept id of `key` (0 while unknown), or null outside a locked batch. `ownAppend`: the
// generation moved by this handle's append of that word alone, which leaves the rest true.
int64_t* CDBFTSSearchWordTable::BatchWord(const std::string& key, bool ownAppend) {
    uint64_t generation = 0;
    // A change of this handle not yet written: the seek that writes it comes first.
    if (!InUnchangedBatch(generation)) {
        m_batchWords.clear();
        return nullptr;
    }
    // A batch of new words each its own: the memory stays bounded.
    if ((generation != m_batchWordsGeneration && !ownAppend) || m_batchWords.size() >= 65536) m_batchWords.clear();
    m_batchWordsGeneration = generation;
    return &m_batchWords[key];
}

int CDBFTSSearchWordTable::SeekWord(const std::string& key, int64_t* id) {
    *id = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    int64_t* kept = BatchWord(key);
    if (kept && *kept) {
        *id = *kept;
        return CDBS_SUCCESS;
    }
    TAG4* tag = GetTag("FTSWORDTAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = d4seekN(data, key.data(), int(key.size()));
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    *id = GetInt64Field("FTSWORD_ID");
    if (kept) *kept = *id;
    return CDBS_SUCCESS;
}

int CDBFTSSearchWordTable::AddRecord(CDBFTSSearchWordRec& record) {
    const std::string key = FTSWordKey(record.Word);
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int64_t id = 0;
            int r = SeekWord(key, &id);
            if (r == CDBS_SUCCESS) return int(CDBS_ALREADY_EXISTS);
            return r == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : r;
        },
        [&] {
            FIELD4* field = GetField("FTSWORD");
            return field ? MapCodeBaseResult(f4assignN(field, key.data(), unsigned(key.size())))
                         : SetStringField("FTSWORD", nullptr);
        });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("FTSWORD_ID");
        record.Timestamp = recordops::ReadStamp(*this);
        if (int64_t* kept = BatchWord(key, true)) *kept = record.ID;
    }
    return result;
}

int CDBFTSSearchWordTable::GetSearchWordID(const std::wstring& word, int64_t* id) {
    return SeekWord(FTSWordKey(word), id);
}

int CDBFTSSearchWordTable::GetAllWordIDs(CDBIDVector& out) {
    out.RemoveAll();
    return recordops::ForEachLive(*this, [&] {
        out.Add(GetInt64Field("FTSWORD_ID"));
        return int(CDBS_SUCCESS);
    });
}

int CDBFTSSearchWordTable::DeleteByID(int64_t id) {
    if (m_joins) {
        int used = 0;
        int result = m_joins->IsWordUsed(id, &used);
        if (result != CDBS_SUCCESS) return result;
        if (used) return CDBS_IN_USE;
    }
    return CDBTableBase::DeleteByID(id);
}

// ---- joins of words and assets ----

int CDBJoinAssetFTSSearchWordTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                                 const char*) {
    if (tags) {
        tag4infoAdd(tags, "FTS_ID_TAG", "FTSWORD_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "JASWFSFTAG", "STRZERO(ASSET_ID,17)+STRZERO(FTSWORD_ID,17)+STRZERO(FLD_SET_ID,17)",
                    ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "JAFTS_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBJoinAssetFTSSearchWordTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"FTSWORD_ID", 'B', 8}, {"ASSET_ID", 'B', 8}, {"FLD_SET_ID", 'B', 8}});
}

int CDBJoinAssetFTSSearchWordTable::DoesJoinExist(int64_t assetId, int64_t wordId, int64_t code, int* found) {
    *found = 0;
    TAG4* tag = GetTag("JASWFSFTAG");
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    if (!tag) return CDBS_TAG_NOT_FOUND;
    std::string key = JoinKey(assetId, wordId, code);
    // The engine's seek in the tag alone passes over keys of records beyond the count it
    // last read: the count is read first, so that another connection's append is seen.
    if (long count = d4recCount(GetData()); count < 0) return MapCodeBaseResult(int(count));
    int r = t4seekN(tag, key.data(), int(key.size()), 0);  // the tag alone, the record stays unread
    if (r < 0) return MapCodeBaseResult(r);
    *found = r == 0;
    return CDBS_SUCCESS;
}

void CDBJoinAssetFTSSearchWordTable::BeginNewAsset(int64_t assetId) {
    m_newAsset = assetId != 0 && InLockedBatch() ? assetId : 0;
    m_newAssetRows.clear();
}

int CDBJoinAssetFTSSearchWordTable::AddRecord(CDBJoinAssetFTSSearchWordRec* record) {
    if (!record) return CDBS_INVALID_ARGUMENT;
    const bool newAsset = m_newAsset != 0 && record->AssetID == m_newAsset && InLockedBatch();
    int result = recordops::AppendUnique(
        *this,
        [&] {
            if (newAsset)
                return m_newAssetRows.count({record->WordID, record->FieldID}) ? int(CDBS_ALREADY_EXISTS)
                                                                               : int(CDBS_SUCCESS);
            int found = 0;
            int r = DoesJoinExist(record->AssetID, record->WordID, record->FieldID, &found);
            return r == CDBS_SUCCESS && found ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            int r = SetInt64Field("ASSET_ID", record->AssetID);
            if (r == CDBS_SUCCESS) r = SetInt64Field("FTSWORD_ID", record->WordID);
            return r == CDBS_SUCCESS ? SetInt64Field("FLD_SET_ID", record->FieldID) : r;
        });
    if (result == CDBS_SUCCESS) {
        record->ID = GetInt64Field("JAFTS_ID");
        record->Timestamp = recordops::ReadStamp(*this);
        if (newAsset) m_newAssetRows.insert({record->WordID, record->FieldID});
    }
    return result;
}

int CDBJoinAssetFTSSearchWordTable::IsWordUsed(int64_t wordId, int* used) {
    *used = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FTS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(wordId);
    if (r < 0) return MapCodeBaseResult(r);
    *used = r == 0;
    return CDBS_SUCCESS;
}

int CDBJoinAssetFTSSearchWordTable::GetAssetsForWord(const std::wstring& word, CDBIDVector& out) {
    out.RemoveAll();
    if (!m_words) return CDBS_TABLE_NOT_OPEN;
    int64_t wordId = 0;
    int result = m_words->GetSearchWordID(word, &wordId);
    if (result == CDBS_NOT_FOUND) return CDBS_SUCCESS;
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FTS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    if (int r = WritePendingRecord(); r != CDBS_SUCCESS) return r;
    uint64_t generation = 0;
    if (int r = d4seenChanges(data, &generation); r < 0) return MapCodeBaseResult(r);
    Holders& known = m_holders;
    if (known.generation != generation || known.data != data) {
        known = Holders{};
        known.generation = generation;
        known.data = data;
    }
    if (!known.current) {
        // The word's rows from the tag's keys, each read for its asset.
        std::vector<long> records;
        const double id = double(wordId);
        if (int r = TagRecordsInRange(tag, &id, false, &id, false, records); r < 0) return MapCodeBaseResult(r);
        // A row read on its own costs about what reading 24 rows in runs does: once the
        // rows read since the table last changed are that many for its size, every row is read
        // in runs once and answers this word and the next ones. A few searches never pay for
        // it, and a table too large to hold so (8 bytes a row) keeps reading rows.
        constexpr size_t kRowRun = 24, kMostRows = size_t(1) << 23;
        const size_t rows = size_t(std::max(0L, d4recCount(data)));
        if (rows > kMostRows || (known.sought + records.size()) * kRowRun < rows) {
            known.sought += records.size();
            return AssetsOfRows(records, out);
        }
        if (int r = ReadHolders(generation); r < 0) return MapCodeBaseResult(r);
        if (!known.current) {
            known.sought = 0;  // not again before as many rows more
            return AssetsOfRows(records, out);
        }
    }
    if (auto at = known.words.find(wordId); at != known.words.end())
        for (int64_t asset : at->second) out.Add(asset);
    return CDBS_SUCCESS;
}

int CDBJoinAssetFTSSearchWordTable::AssetsOfRows(const std::vector<long>& records, CDBIDVector& out) {
    std::vector<long> sorted(records);
    std::sort(sorted.begin(), sorted.end());
    DATA4* data = GetData();
    d4tagSelect(data, GetTag("FTS_ID_TAG"));
    std::vector<int64_t> assets;
    for (long record : sorted) {
        const int r = d4go(data, record);
        if (r < 0) return MapCodeBaseResult(r);
        if (r != r4success || d4deleted(data)) continue;
        assets.push_back(GetInt64Field("ASSET_ID"));
    }
    // In ascending order, each once, as the keys give them.
    std::sort(assets.begin(), assets.end());
    assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
    for (int64_t asset : assets) out.Add(asset);
    return CDBS_SUCCESS;
}

int CDBJoinAssetFTSSearchWordTable::ReadHolders(uint64_t generation) {
    Holders& known = m_holders;
    DATA4* data = GetData();
    FIELD4* assetField = GetField("ASSET_ID");
    FIELD4* wordField = GetField("FTSWORD_ID");
    // The stored form of both ids: an eight-byte double each (another program's table of
    // another layout keeps reading its rows one by one).
    for (FIELD4* f : {assetField, wordField})
        if (!f || f4type(f) != 'B' || f4len(f) != 8) return 0;
    struct Walk {
        int assetAt, wordAt;
        std::unordered_map<int64_t, std::vector<int64_t>> words;
    } walk{f4offset(assetField), f4offset(wordField), {}};
    const int rc = d4readRecords(data,
                                 [](void* context, long, const char* record) -> int {
                                     auto& w = *static_cast<Walk*>(context);
                                     if (record[0] == '*') return 0;  // deleted: in none of the tags
                                     double asset = 0, word = 0;
                                     std::memcpy(&asset, record + w.assetAt, 8);
                                     std::memcpy(&word, record + w.wordAt, 8);
                                     w.words[int64_t(word)].push_back(int64_t(asset));
                                     return 0;
                                 },
                                 &walk);
    if (rc < 0) return rc;
    // Taken as current only when nothing moved while the rows were read.
    uint64_t after = 0;
    if (d4seenChanges(data, &after) != 0 || after != generation) return 0;
    for (auto& [word, assets] : walk.words) {
        if (!std::is_sorted(assets.begin(), assets.end())) std::sort(assets.begin(), assets.end());
        assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
    }
    known.words = std::move(walk.words);
    known.current = true;
    return 0;
}

int CDBJoinAssetFTSSearchWordTable::AddJoinRecsByAssetID(int64_t assetId, const std::vector<std::wstring>& words,
                                                         int64_t code) {
    if (!m_words) return CDBS_TABLE_NOT_OPEN;
    for (const std::wstring& word : words) {
        int64_t wordId = 0;
        int result = m_words->GetSearchWordID(word, &wordId);
        if (result == CDBS_NOT_FOUND) {
            CDBFTSSearchWordRec added;
            added.Word = word;
            result = m_words->AddRecord(added);
            // Another program may have stored it since the look-up.
            if (result == CDBS_ALREADY_EXISTS) result = m_words->GetSearchWordID(word, &added.ID);
            wordId = added.ID;
        }
        if (result != CDBS_SUCCESS) return result;
        CDBJoinAssetFTSSearchWordRec join;
        join.AssetID = assetId;
        join.WordID = wordId;
        join.FieldID = code;
        result = AddRecord(&join);
        if (result != CDBS_SUCCESS && result != CDBS_ALREADY_EXISTS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBJoinAssetFTSSearchWordTable::RemoveJoinRecsByAssetID(int64_t assetId, const std::vector<int64_t>& codes) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    if (assetId == m_newAsset) EndNewAsset();  // its rows are looked up again from now on
    d4tagSelect(data, GetTag("ASS_ID_TAG"));
    std::vector<std::pair<int64_t, long>> rows;
    int r = SeekDouble(assetId);
    for (; r == 0; r = SeekNextDouble(assetId)) {
        int64_t code = GetInt64Field("FLD_SET_ID");
        if (codes.empty() || std::find(codes.begin(), codes.end(), code) != codes.end())
            rows.emplace_back(GetInt64Field("JAFTS_ID"), d4recNo(data));
    }
    if (r < 0) return MapCodeBaseResult(r);
    for (const auto& [id, record] : rows)
        if (int result = recordops::DeleteFoundRow(*this, "JAFTS_ID", id, record); result != CDBS_SUCCESS)
            return result;
    return CDBS_SUCCESS;
}
