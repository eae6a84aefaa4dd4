// The catalog's public interfaces against SQLite on the same generated assets in the same
// run: the searches a photo manager runs all day, ingest in batches and one at a time,
// deleting 1,000 assets and opening the catalog. SQLite is set up as a careful engineer
// would: WAL, synchronous=NORMAL, prepared statements, an index on (folder, name), on the
// date and on the rating, join tables indexed both ways, FTS5 on the captions, ANALYZE.
//
// The catalog: LUMVUE_PARITY_BENCH_ASSETS assets (20,000 by default; the reference size
// is 100,000) in 500 folders, a caption of three words of 1,000, 2-4 of 300 keywords,
// 1-3 of 30 categories, a catalog date within 2015-2020 and a rating of 0-5 (5 for one
// in ten). Both sides read the same columns of the assets they find.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "CatalogBenchSteps.h"
#include "SqlitePeer.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 500, kKeywords = 300, kCategories = 30, kWords = 1000;

int AssetCount() {
    const char* n = std::getenv("LUMVUE_PARITY_BENCH_ASSETS");
    return n ? std::max(kFolders, std::atoi(n)) : 20000;
}

int64_t Ms(int year, int month) {
    SYSTEMTIME s{};
    s.wYear = WORD(year), s.wMonth = WORD(month), s.wDay = 1;
    return int64_t(CDBTimestamp(s).GetValue() / CDBTimestamp::kTicksPerMillisecond);
}
CDBTimestamp Stamp(int64_t ms) {
    CDBTimestamp t;
    t.SetValue(uint64_t(ms) * CDBTimestamp::kTicksPerMillisecond);
    return t;
}

// One generated asset: both sides take the same.
struct Generated {
    int folder = 0;
    std::wstring name, caption;
    int64_t date = 0;
    int rating = 0;
    std::vector<int> keywords, categories;
};

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    Generated Next(int i) {
        Generated g;
        g.folder = int(m_random() % kFolders);
        g.name = L"IMG_" + std::to_wstring(i) + L".JPG";
        for (int w = 0; w < 3; ++w) g.caption += (w ? L" w" : L"w") + std::to_wstring(m_random() % kWords);
        static const int64_t base = Ms(2015, 1), span = Ms(2021, 1) - base;
        g.date = base + int64_t(m_random() % uint64_t(span / 1000)) * 1000;
        g.rating = m_random() % 10 == 0 ? 5 : int(m_random() % 5);
        Pick(g.keywords, 2 + int(m_random() % 3), kKeywords);
        Pick(g.categories, 1 + int(m_random() % 3), kCategories);
        return g;
    }

private:
    void Pick(std::vector<int>& out, int count, int of) {
        while (int(out.size()) < count) {
            int k = int(m_random() % unsigned(of));
            if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
        }
    }
    std::mt19937 m_random;
};

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// ---- the catalog ----

struct Catalog {
    fs::path dir = benchutil::ScratchFolder("catalog-parity-bench");
    std::wstring folder = (dir / "cat").wstring();
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    int64_t fileType = 0, dateField = 0, ratingField = 0, captionField = 0;
    CDBFieldSetFieldRec keywordField;
    std::vector<int64_t> folders, keywords, categories;
    int added = 0;

    Catalog() {
        {
            CDBConnection maker;
            if (int r = maker.CreateCatalog(folder.c_str(), 0, 0); r != CDBS_SUCCESS)
                std::fprintf(stderr, "create: %d\n", r);
        }
        if (int r = conn.Connect(folder.c_str(), CDBConnectionCore::kShared); r != CDBS_SUCCESS)
            std::fprintf(stderr, "connect: %d\n", r);
        m = conn.GetCore().GetTableManager();
        CDBFolderRootRec root;
        root.Name = L"/";
        root.RootType = L"Local";
        root.DiscID = L"1";
        int64_t top = 0;
        m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &root, &top);
        for (int f = 0; f < kFolders; ++f) {
            int64_t id = 0;
            int created = 0;
            m->GetFolderTable()->GetOrCreateFolderPath(root.ID, (L"\\f" + std::to_wstring(f) + L"\\").c_str(), 1, 0,
                                                      created, id);
            folders.push_back(id);
        }
        for (int c = 0; c < kCategories; ++c) {
            int64_t id = 0;
            int created = 0;
            m->GetCategoryTable()->FindOrCreateCategoryByPath((L"Bench\\c" + std::to_wstring(c)).c_str(), 1, 0,
                                                              created, id);
            categories.push_back(id);
        }
        CDBFieldSetFieldRec d;
        m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywordField);
        m->GetFieldSetFieldTable()->GetFieldByClientID(18, d);
        dateField = d.ID;
        m->GetFieldSetFieldTable()->GetFieldByClientID(21, d);
        ratingField = d.ID;
        m->GetFieldSetFieldTable()->GetFieldByClientID(19, d);
        captionField = d.ID;
        for (int k = 0; k < kKeywords; ++k) {
            CDBLookupListItemRec item;
            item.ListID = keywordField.LookupListID;
            item.Value = L"keyword" + std::to_wstring(k);
            m->GetLookupListItemTable()->AddRecord(1, item);
            keywords.push_back(item.ID);
        }
        CDBFileTypeRec type;
        type.Name = L"JPEG";
        type.ExtensionList = L"jpg";
        m->GetFileTypeTable()->AddRecord(type);
        fileType = type.ID;
    }
    ~Catalog() {
        conn.Disconnect();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // One asset through the asset and category interfaces; its id, 0 on failure.
    int64_t Add(const Generated& g) {
        CDBAssetRec rec;
        rec.FolderID = folders[size_t(g.folder)];
        rec.FileTypeID = fileType;
        rec.Name = g.name;
        rec.Caption = g.caption;
        rec.CatalogDate = Stamp(g.date);
        rec.Rating = g.rating;
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        CDBIDVector items;
        for (int k : g.keywords) items.Add(keywords[size_t(k)]);
        auto value = CreateFieldValue(keywordField.DataType, keywordField.ID);
        static_cast<CDBFieldValueMultiListBase&>(*value).SetIDs(items);
        rec.FieldValues->Add(std::move(value));
        if (conn.GetCore().GetAssetInterface()->AddAsset(&rec) != CDBS_SUCCESS) return 0;
        for (int c : g.categories)
            if (conn.GetCore().GetCategoryInterface()->AddAssetsToCategory(categories[size_t(c)], &rec.AssetID, 1) !=
                CDBS_SUCCESS)
                return 0;
        ++added;
        return rec.AssetID;
    }
    // `count` assets in batches of `batch` (the connection's batch mode); false on failure.
    bool Fill(int count, Generator& gen, int batch, std::vector<int64_t>* ids = nullptr) {
        const int flags = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories;
        for (int i = 0; i < count; ++i) {
            if (batch > 1 && i % batch == 0 && conn.GetCore().StartOptimization(flags) != CDBS_SUCCESS) return false;
            int64_t id = Add(gen.Next(added));
            if (!id) return false;
            if (ids) ids->push_back(id);
            if (batch > 1 && (i % batch == batch - 1 || i == count - 1)) conn.GetCore().EndOptimization();
        }
        return true;
    }
    bool Delete(int64_t id) { return conn.GetCore().GetAssetInterface()->DeleteAsset(id, 0) == CDBS_SUCCESS; }
    // The rating alone, as a click in the file list sets it.
    // The record read whole (its own columns, the caption too) and written back with its
    // rating changed, as an editor of one asset does.
    bool ReadAndRate(int64_t id, int rating) {
        constexpr uint32_t kRecord = ~(AssetMask1::FullPath | AssetMask1::IsCategorised | AssetMask1::HasMetadata);
        CDBAssetInterface* assets = conn.GetCore().GetAssetInterface();
        CDBAssetRec rec;
        if (assets->GetAssetInfo(id, kRecord, 0, nullptr, &rec) != CDBS_SUCCESS) return false;
        rec.Rating = rating;
        rec.ChangedMask[0] = AssetMask1::Rating;
        rec.ChangedMask[1] = 0;
        return assets->EditAsset(&rec) == CDBS_SUCCESS;
    }
    bool SetRating(int64_t id, int rating) {
        CDBAssetRec rec;
        rec.AssetID = id;
        rec.Rating = rating;
        rec.ChangedMask[0] = AssetMask1::Rating;
        int notFound = 0;
        return conn.GetCore().GetAssetInterface()->UpdateAssets(&rec, 1, &notFound, 0, 0) == CDBS_SUCCESS &&
               notFound == 0;
    }
};

// ---- the SQLite peer ----

struct Sqlite {
    fs::path dir = benchutil::ScratchFolder("catalog-parity-sqlite");
    fs::path file = dir / "cat.db";
    sqlite3* db = nullptr;
    sqlite3_stmt *dup = nullptr, *asset = nullptr, *keyword = nullptr, *category = nullptr, *text = nullptr,
                 *delAsset = nullptr, *delKeyword = nullptr, *delCategory = nullptr, *delText = nullptr,
                 *rate = nullptr, *row = nullptr;
    int added = 0;
    // Each category join committed on its own, as the catalog's add one at a time takes one
    // call (and one commit) for the asset and one for each category it joins.
    bool joinsApart = false;

    Sqlite() {
        sqlite3_open(file.c_str(), &db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE asset(id INTEGER PRIMARY KEY, folder INTEGER, type INTEGER, name TEXT, caption TEXT,"
             " date INTEGER, rating INTEGER, created INTEGER, modified INTEGER, width INTEGER, height INTEGER,"
             " size REAL, tagged INTEGER, online INTEGER);"
             "CREATE UNIQUE INDEX asset_folder_name ON asset(folder, name);"
             "CREATE INDEX asset_date ON asset(date); CREATE INDEX asset_rating ON asset(rating);"
             "CREATE TABLE asset_keyword(keyword INTEGER, asset INTEGER, PRIMARY KEY(keyword, asset)) WITHOUT ROWID;"
             "CREATE INDEX asset_keyword_asset ON asset_keyword(asset);"
             "CREATE TABLE asset_category(category INTEGER, asset INTEGER, PRIMARY KEY(category, asset)) WITHOUT ROWID;"
             "CREATE INDEX asset_category_asset ON asset_category(asset);"
             "CREATE VIRTUAL TABLE caption USING fts5(text);");
        Prepare(&dup, "SELECT 1 FROM asset WHERE folder = ? AND name = ?");
        Prepare(&asset, "INSERT INTO asset(folder, type, name, caption, date, rating, created, modified, width,"
                        " height, size, tagged, online) VALUES(?, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)");
        Prepare(&keyword, "INSERT INTO asset_keyword VALUES(?, ?)");
        Prepare(&category, "INSERT INTO asset_category VALUES(?, ?)");
        Prepare(&text, "INSERT INTO caption(rowid, text) VALUES(?, ?)");
        Prepare(&delAsset, "DELETE FROM asset WHERE id = ?");
        Prepare(&delKeyword, "DELETE FROM asset_keyword WHERE asset = ?");
        Prepare(&delCategory, "DELETE FROM asset_category WHERE asset = ?");
        Prepare(&delText, "DELETE FROM caption WHERE rowid = ?");
        Prepare(&rate, "UPDATE asset SET rating = ? WHERE id = ?");
        Prepare(&row, "SELECT * FROM asset WHERE id = ?");
    }
    ~Sqlite() {
        for (sqlite3_stmt* s : {dup, asset, keyword, category, text, delAsset, delKeyword, delCategory, delText, rate, row})
            sqlite3_finalize(s);
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
            sqlite3_free(error);
        }
    }
    void Prepare(sqlite3_stmt** s, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK) std::fprintf(stderr, "sqlite: %s\n", sql);
    }
    static bool Step(sqlite3_stmt* s) {
        int r = sqlite3_step(s);
        sqlite3_reset(s);
        return r == SQLITE_DONE || r == SQLITE_ROW;
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& value) {
        sqlite3_bind_text(s, i, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    }
    // The same work as the catalog's: duplicate check, the row, its joins and its words.
    int64_t Add(const Generated& g) {
        const std::string name = Utf8(g.name), caption = Utf8(g.caption);
        sqlite3_bind_int(dup, 1, g.folder);
        Text(dup, 2, name);
        const bool exists = sqlite3_step(dup) == SQLITE_ROW;
        sqlite3_reset(dup);
        if (exists) return 0;
        sqlite3_bind_int(asset, 1, g.folder);
        Text(asset, 2, name);
        Text(asset, 3, caption);
        sqlite3_bind_int64(asset, 4, g.date);
        sqlite3_bind_int(asset, 5, g.rating);
        if (!Step(asset)) return 0;
        const int64_t id = sqlite3_last_insert_rowid(db);
        for (int k : g.keywords) {
            sqlite3_bind_int(keyword, 1, k);
            sqlite3_bind_int64(keyword, 2, id);
            Step(keyword);
        }
        for (int c : g.categories) {
            if (joinsApart) Exec("COMMIT; BEGIN");
            sqlite3_bind_int(category, 1, c);
            sqlite3_bind_int64(category, 2, id);
            Step(category);
        }
        sqlite3_bind_int64(text, 1, id);
        Text(text, 2, caption);
        Step(text);
        ++added;
        return id;
    }
    bool Fill(int count, Generator& gen, int batch, std::vector<int64_t>* ids = nullptr) {
        for (int i = 0; i < count; ++i) {
            if (i % batch == 0) Exec("BEGIN");
            int64_t id = Add(gen.Next(added));
            if (!id) return false;
            if (ids) ids->push_back(id);
            if (i % batch == batch - 1 || i == count - 1) Exec("COMMIT");
        }
        return true;
    }
    bool Delete(int64_t id) {
        Exec("BEGIN");
        bool ok = true;
        for (sqlite3_stmt* s : {delKeyword, delCategory, delText, delAsset}) {
            sqlite3_bind_int64(s, 1, id);
            ok = Step(s) && ok;
        }
        Exec("COMMIT");
        return ok;
    }
    bool ReadAndRate(int64_t id, int rating) {  // the row read, every column, then the update
        sqlite3_bind_int64(row, 1, id);
        bool found = false;
        while (sqlite3_step(row) == SQLITE_ROW) {
            found = true;
            for (int i = 0, n = sqlite3_column_count(row); i < n; ++i) benchmark::DoNotOptimize(sqlite3_column_text(row, i));
        }
        sqlite3_reset(row);
        return found && SetRating(id, rating);
    }
    bool SetRating(int64_t id, int rating) {  // one transaction, as each of the catalog's changes
        sqlite3_bind_int(rate, 1, rating);
        sqlite3_bind_int64(rate, 2, id);
        return Step(rate) && sqlite3_changes(db) == 1;
    }
    // The rows of a query, every column read.
    int64_t Rows(const std::string& sql) { return benchutil::ReadAllRows(db, sql); }
};

// Both sides filled once with the same assets (seed 79), in batches of 1,000.
struct Pair {
    Catalog catalog;
    Sqlite sqlite;
    Pair() {
        Generator a(79), b(79);
        if (!catalog.Fill(AssetCount(), a, 1000)) std::fprintf(stderr, "catalog fill failed\n");
        sqlite.Fill(AssetCount(), b, 1000);
        sqlite.Exec("ANALYZE");
        std::fprintf(stderr, "files: catalog %ju bytes (%ju per asset), SQLite %ju bytes (%ju per asset)\n",
                     benchutil::FolderBytes(catalog.dir / "cat"),
                     benchutil::FolderBytes(catalog.dir / "cat") / uintmax_t(AssetCount()),
                     benchutil::FolderBytes(sqlite.dir), benchutil::FolderBytes(sqlite.dir) / uintmax_t(AssetCount()));
    }
};

Pair& Filled() {
    // Kept to the end (the catalog's connection outlives the runs); its folders go at exit.
    static Pair* pair = [] {
        auto* p = new Pair;
        static fs::path folders[2] = {p->catalog.dir, p->sqlite.dir};
        std::atexit([] {
            std::error_code ec;
            for (const fs::path& f : folders) fs::remove_all(f, ec);
        });
        return p;
    }();
    return *pair;
}

// The folder, category and word of the searches: the same on both sides.
constexpr int kFolder = 7, kCategory = 3;
const std::string kCategoryWhere =
    "JOIN asset_category j ON j.asset = a.id WHERE j.category = " + std::to_string(kCategory);
const wchar_t* const kWord = L"w17";
// The columns the catalog's searches read (read mask 23: id, file type, folder, name, sort
// order): SQLite reads the same.
const std::string kSelect = "SELECT a.id, a.type, a.folder, a.name, a.rating FROM asset a ";

struct Request {
    std::vector<int64_t> folders, categories;
    std::vector<CDBDateRangeRec> ranges;
    std::vector<CDBQueryPhraseRec> phrases;
};

int SearchOnce(const Request& r, CollectionClass<CDBAssetRec>& out, uint32_t mask = 23) {
    Catalog& c = Filled().catalog;
    return c.conn.GetCore().GetQueryInterface()->GetAssetList(
        nullptr, r.folders.data(), int(r.folders.size()), r.categories.data(), int(r.categories.size()),
        r.ranges.data(), int(r.ranges.size()), c.dateField, r.phrases.data(), int(r.phrases.size()), nullptr, 0,
        nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, mask, 0, &out, nullptr);
}

// The caption among the columns read: the result sets compared are the names with their
// captions.
constexpr uint32_t kCaptionMask = 23 | AssetMask1::Caption;

// The names SQLite finds for the condition `where` (after "FROM asset a"), each with its
// caption when `captions`, sorted.
std::vector<std::string> SqliteNames(const std::string& where, bool captions) {
    sqlite3* db = Filled().sqlite.db;
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> names;
    const std::string columns = captions ? "a.name, a.caption" : "a.name";
    if (sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM asset a " + where).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return {"(the query does not prepare)"};
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (captions) name += "|" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        names.push_back(std::move(name));
    }
    sqlite3_finalize(st);
    std::sort(names.begin(), names.end());
    return names;
}

// Stops the benchmark unless `found` (null: the search failed) names exactly the assets
// SQLite finds for `where`, with the same captions when `mask` reads them.
void CheckNames(benchmark::State& state, CollectionClass<CDBAssetRec>* found, const std::string& where,
                uint32_t mask = 23) {
    const bool captions = (mask & AssetMask1::Caption) != 0;
    std::vector<std::string> names;
    for (CDBAssetRec* a = found ? found->GetFirst() : nullptr; a; a = found->GetNext())
        names.push_back(Utf8(a->Name) + (captions ? "|" + Utf8(a->Caption) : ""));
    std::sort(names.begin(), names.end());
    if (!found || names != SqliteNames(where, captions)) state.SkipWithError("the result set differs from SQLite's");
}

// Times the catalog's search reading the columns of `mask`, then checks (untimed) that it
// finds exactly the assets SQLite finds for `where`, the condition of its peer row.
void Search(benchmark::State& state, const Request& r, const std::string& where, uint32_t mask = 23) {
    long found = 0;
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> out;
        if (SearchOnce(r, out, mask) != CDBS_SUCCESS) state.SkipWithError("search failed");
        found = out.GetCount();
    }
    state.counters["found"] = double(found);
    CollectionClass<CDBAssetRec> out;
    CheckNames(state, SearchOnce(r, out, mask) == CDBS_SUCCESS ? &out : nullptr, where, mask);
}

void Sql(benchmark::State& state, const std::string& sql) {
    Sqlite& s = Filled().sqlite;
    int64_t n = 0;
    for (auto _ : state) n = s.Rows(sql);
    state.counters["found"] = double(n);
}

// ---- one folder ----
void BM_ParityFolder_Catalog(benchmark::State& state) {
    Catalog& c = Filled().catalog;
    long found = 0;
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> out;
        if (c.conn.GetCore().GetQueryInterface()->GetAssetListByFolder(c.folders[kFolder], 0, out) != CDBS_SUCCESS)
            state.SkipWithError("listing failed");
        found = out.GetCount();
    }
    state.counters["found"] = double(found);
}
const std::string kFolderWhere = "WHERE a.folder = " + std::to_string(kFolder);
Request FolderRequest() {
    Request r;
    r.folders = {Filled().catalog.folders[kFolder]};
    return r;
}
void BM_ParityFolderSearch_Catalog(benchmark::State& state) { Search(state, FolderRequest(), kFolderWhere); }
void BM_ParityFolder_SQLite(benchmark::State& state) { Sql(state, kSelect + kFolderWhere + " ORDER BY a.name"); }

// ---- a month of catalog dates ----
std::string MonthWhere() {
    return "WHERE a.date BETWEEN " + std::to_string(Ms(2017, 6)) + " AND " + std::to_string(Ms(2017, 7) - 1);
}
Request MonthRequest() {
    Request r;
    r.ranges = {{Stamp(Ms(2017, 6)), Stamp(Ms(2017, 7) - 1)}};
    return r;
}
void BM_ParityMonth_Catalog(benchmark::State& state) { Search(state, MonthRequest(), MonthWhere()); }
void BM_ParityMonth_SQLite(benchmark::State& state) { Sql(state, kSelect + MonthWhere()); }

// ---- rating 5, and rating 5 in one folder ----
Request RatingRequest() {
    Request r;
    r.phrases.emplace_back(std::to_string(Filled().catalog.ratingField), 1, L"5", nullptr, nullptr);
    return r;
}
void BM_ParityRating_Catalog(benchmark::State& state) { Search(state, RatingRequest(), "WHERE a.rating = 5"); }
void BM_ParityRating_SQLite(benchmark::State& state) { Sql(state, kSelect + "WHERE a.rating = 5"); }
void BM_ParityRatingInFolder_Catalog(benchmark::State& state) {
    Request r;
    r.folders = {Filled().catalog.folders[kFolder]};
    r.phrases.emplace_back(std::to_string(Filled().catalog.ratingField), 1, L"5", nullptr, nullptr);
    Search(state, r, kFolderWhere + " AND a.rating = 5");
}
void BM_ParityRatingInFolder_SQLite(benchmark::State& state) {
    Sql(state, kSelect + kFolderWhere + " AND a.rating = 5");
}

// ---- one category ----
Request CategoryRequest() {
    Request r;
    r.categories = {Filled().catalog.categories[kCategory]};
    return r;
}
void BM_ParityCategory_Catalog(benchmark::State& state) { Search(state, CategoryRequest(), kCategoryWhere); }
void BM_ParityCategory_SQLite(benchmark::State& state) { Sql(state, kSelect + kCategoryWhere); }

// ---- keywords: any of two, all of two, and the combined search ----
// (folders 0-49, two years of dates, one keyword, a caption holding "W1")
constexpr int kKeywordA = 3, kKeywordB = 4, kKeywordC = 5;
std::wstring KeywordIDs(std::initializer_list<int> indexes) {
    std::wstring out;
    for (int k : indexes)
        out += (out.empty() ? L"" : std::wstring(1, kQueryValueSeparator)) +
               std::to_wstring(Filled().catalog.keywords[size_t(k)]);
    return out;
}
std::string HoldingKeyword(int k) { return "SELECT asset FROM asset_keyword WHERE keyword = " + std::to_string(k); }
const std::string kKeywordAnyWhere =
    "WHERE a.id IN (" + HoldingKeyword(kKeywordA) + " UNION " + HoldingKeyword(kKeywordB) + ")";
const std::string kKeywordAllWhere =
    "WHERE a.id IN (" + HoldingKeyword(kKeywordA) + " INTERSECT " + HoldingKeyword(kKeywordB) + ")";
void Keywords(benchmark::State& state, int op, const std::string& where) {
    Request r;
    r.phrases.emplace_back(std::to_string(Filled().catalog.keywordField.ID), op, KeywordIDs({kKeywordA, kKeywordB}),
                           nullptr, nullptr);
    Search(state, r, where);
}
void BM_ParityKeywordAny_Catalog(benchmark::State& state) { Keywords(state, 8, kKeywordAnyWhere); }
void BM_ParityKeywordAny_SQLite(benchmark::State& state) { Sql(state, kSelect + kKeywordAnyWhere); }
void BM_ParityKeywordAll_Catalog(benchmark::State& state) { Keywords(state, 9, kKeywordAllWhere); }
void BM_ParityKeywordAll_SQLite(benchmark::State& state) { Sql(state, kSelect + kKeywordAllWhere); }
std::string CombinedWhere() {
    return "WHERE a.folder BETWEEN 0 AND 49 AND a.date BETWEEN " + std::to_string(Ms(2016, 1)) + " AND " +
           std::to_string(Ms(2018, 1) - 1) + " AND a.id IN (" + HoldingKeyword(kKeywordC) +
           ") AND instr(upper(a.caption), 'W1') > 0";
}
void BM_ParityCombined_Catalog(benchmark::State& state) {
    Catalog& c = Filled().catalog;
    Request r;
    r.folders.assign(c.folders.begin(), c.folders.begin() + 50);
    r.ranges = {{Stamp(Ms(2016, 1)), Stamp(Ms(2018, 1) - 1)}};
    r.phrases.emplace_back(std::to_string(c.keywordField.ID), 8, KeywordIDs({kKeywordC}), nullptr, nullptr);
    r.phrases.emplace_back(std::to_string(c.captionField), 10, L"w1", nullptr, nullptr);
    Search(state, r, CombinedWhere());
}
void BM_ParityCombined_SQLite(benchmark::State& state) { Sql(state, kSelect + CombinedWhere()); }

// ---- one full-text word ----
const std::string kWordWhere = "WHERE a.id IN (SELECT rowid FROM caption WHERE caption MATCH '" + Utf8(kWord) + "')";
void Word(benchmark::State& state, uint32_t mask) {
    CDBQueryInterface* queries = Filled().catalog.conn.GetCore().GetQueryInterface();
    benchutil::TimeFullTextSearch(state, queries, kWord, mask);
    CollectionClass<CDBAssetRec> out;
    const int r = queries->FullTextSearch(kWord, 0, nullptr, 0, mask, 0, &out, nullptr);
    CheckNames(state, r == CDBS_SUCCESS ? &out : nullptr, kWordWhere, mask);
}
void BM_ParityWord_Catalog(benchmark::State& state) { Word(state, 23); }
void BM_ParityWord_SQLite(benchmark::State& state) { Sql(state, kSelect + kWordWhere); }

// ---- results read with their caption (a memo) ----
// The same searches with the caption in the read mask / in SQLite's columns.
const std::string kSelectCaption = "SELECT a.id, a.type, a.folder, a.name, a.rating, a.caption FROM asset a ";
void BM_ParityCaptionFolder_Catalog(benchmark::State& state) {
    Search(state, FolderRequest(), kFolderWhere, kCaptionMask);
}
void BM_ParityCaptionFolder_SQLite(benchmark::State& state) { Sql(state, kSelectCaption + kFolderWhere); }
void BM_ParityCaptionWord_Catalog(benchmark::State& state) { Word(state, kCaptionMask); }
void BM_ParityCaptionWord_SQLite(benchmark::State& state) { Sql(state, kSelectCaption + kWordWhere); }
void BM_ParityCaptionMonth_Catalog(benchmark::State& state) {
    Search(state, MonthRequest(), MonthWhere(), kCaptionMask);
}
void BM_ParityCaptionMonth_SQLite(benchmark::State& state) { Sql(state, kSelectCaption + MonthWhere()); }
void BM_ParityCaptionRating_Catalog(benchmark::State& state) {
    Search(state, RatingRequest(), "WHERE a.rating = 5", kCaptionMask);
}
void BM_ParityCaptionRating_SQLite(benchmark::State& state) { Sql(state, kSelectCaption + "WHERE a.rating = 5"); }
void BM_ParityCaptionCategory_Catalog(benchmark::State& state) {
    Search(state, CategoryRequest(), kCategoryWhere, kCaptionMask);
}
void BM_ParityCaptionCategory_SQLite(benchmark::State& state) { Sql(state, kSelectCaption + kCategoryWhere); }

// ---- ingest into the filled catalog: batches of 1,000, and one asset at a time ----
// Every write row leaves its side holding the filled assets only, whatever order the rows run
// in: the searches compare result sets, so both sides must search the same assets.
template <class Side>
void Undo(benchmark::State& state, Side& side, const std::vector<int64_t>& ids) {
    for (int64_t id : ids)
        if (!side.Delete(id)) {
            state.SkipWithError("the added assets could not be deleted again");
            return;
        }
}
template <class Side>
void Ingest(benchmark::State& state, Side& side, int batch) {
    Generator gen(unsigned(7 + batch));
    std::vector<int64_t> ids;
    for (auto _ : state)
        if (!side.Fill(batch, gen, batch, &ids)) state.SkipWithError("add failed");
    state.SetItemsProcessed(state.iterations() * batch);
    Undo(state, side, ids);
}
void BM_ParityIngestBatch_Catalog(benchmark::State& state) { Ingest(state, Filled().catalog, 1000); }
void BM_ParityIngestBatch_SQLite(benchmark::State& state) { Ingest(state, Filled().sqlite, 1000); }
void BM_ParityIngestOne_Catalog(benchmark::State& state) { Ingest(state, Filled().catalog, 1); }
void BM_ParityIngestOne_SQLite(benchmark::State& state) { Ingest(state, Filled().sqlite, 1); }
// A batch's commit synced as the catalog's end of a batch syncs its files (synchronous=FULL: the
// log synced at the commit), beside the row as it was (NORMAL: the log synced at checkpoints).
void BM_ParityIngestBatchSynced_SQLite(benchmark::State& state) {
    Sqlite& s = Filled().sqlite;
    s.Exec("PRAGMA synchronous=FULL");
    Ingest(state, s, 1000);
    s.Exec("PRAGMA synchronous=NORMAL");
}
// The same, committed as the catalog's calls commit: the asset with its keywords and words, then
// each category join apart.
void BM_ParityIngestOneByCall_SQLite(benchmark::State& state) {
    Sqlite& s = Filled().sqlite;
    s.joinsApart = true;
    Ingest(state, s, 1);
    s.joinsApart = false;
}

// ---- delete 1,000 assets, one at a time (each its own change), added untimed before ----
template <class Side>
void Delete(benchmark::State& state, Side& side) {
    Generator gen(11);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int64_t> ids;
        if (!side.Fill(1000, gen, 1000, &ids)) state.SkipWithError("add failed");
        state.ResumeTiming();
        for (int64_t id : ids)
            if (!side.Delete(id)) state.SkipWithError("delete failed");
    }
}
void BM_ParityDelete_Catalog(benchmark::State& state) { Delete(state, Filled().catalog); }
void BM_ParityDelete_SQLite(benchmark::State& state) { Delete(state, Filled().sqlite); }

// ---- update one field: the rating of one asset of 100 added untimed (and deleted again),
// alone or after reading the record whole ----
template <class Side>
void UpdateRating(benchmark::State& state, Side& side, bool readFirst) {
    Generator gen(13);
    std::vector<int64_t> ids;
    if (!side.Fill(100, gen, 100, &ids)) {
        state.SkipWithError("add failed");
        return;
    }
    size_t k = 0;
    for (auto _ : state) {
        const int64_t id = ids[k % ids.size()];
        const int rating = int(k / ids.size() % 5);
        if (!(readFirst ? side.ReadAndRate(id, rating) : side.SetRating(id, rating))) state.SkipWithError("update failed");
        ++k;
    }
    Undo(state, side, ids);
}
void BM_ParityUpdate_Catalog(benchmark::State& state) { UpdateRating(state, Filled().catalog, false); }
void BM_ParityUpdate_SQLite(benchmark::State& state) { UpdateRating(state, Filled().sqlite, false); }
void BM_ParityReadThenUpdate_Catalog(benchmark::State& state) { UpdateRating(state, Filled().catalog, true); }
void BM_ParityReadThenUpdate_SQLite(benchmark::State& state) { UpdateRating(state, Filled().sqlite, true); }

// ---- open: a second shared connection beside the first, and closing it ----
void OpenSecond(benchmark::State& state, const Catalog& c) {
    CDBConnection second;
    if (second.Connect(c.folder.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) state.SkipWithError("connect failed");
    second.Disconnect();
}
void OpenSqlite(const Sqlite& s) {
    sqlite3* db = nullptr;
    sqlite3_open(s.file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM asset LIMIT 1", -1, &st, nullptr);
    benchmark::DoNotOptimize(sqlite3_step(st));
    sqlite3_finalize(st);
    sqlite3_close(db);
}
void BM_ParityOpen_Catalog(benchmark::State& state) {
    Catalog& c = Filled().catalog;
    for (auto _ : state) OpenSecond(state, c);
}
void BM_ParityOpen_SQLite(benchmark::State& state) {
    Sqlite& s = Filled().sqlite;
    for (auto _ : state) OpenSqlite(s);
}
// The first open in a process, or a reopen as the only connection: the filled catalog's
// connection is closed (untimed), so that no kept context serves, and the open reads one
// asset's record as SQLite's reads its first row; the filled connection comes back untimed.
// Shared, as the program opens, and read-only, which sets no writer's mark.
void FirstOpen(benchmark::State& state, int mode) {
    Catalog& c = Filled().catalog;
    constexpr uint32_t kRecord = ~(AssetMask1::FullPath | AssetMask1::IsCategorised | AssetMask1::HasMetadata);
    for (auto _ : state) {
        state.PauseTiming();
        c.conn.Disconnect();
        state.ResumeTiming();
        {
            CDBConnection only;
            CDBAssetRec rec;
            if (only.Connect(c.folder.c_str(), mode) != CDBS_SUCCESS ||
                only.GetCore().GetAssetInterface()->GetAssetInfo(1, kRecord, 0, nullptr, &rec) != CDBS_SUCCESS)
                state.SkipWithError("the open or its first record failed");
            only.Disconnect();
        }
        state.PauseTiming();
        if (c.conn.Connect(c.folder.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS)
            state.SkipWithError("the filled connection did not come back");
        c.m = c.conn.GetCore().GetTableManager();
        state.ResumeTiming();
    }
}
void BM_ParityFirstOpen_Catalog(benchmark::State& state) { FirstOpen(state, CDBConnectionCore::kShared); }
void BM_ParityFirstOpenReadOnly_Catalog(benchmark::State& state) { FirstOpen(state, CDBConnectionCore::kReadOnly); }
void BM_ParityFirstOpen_SQLite(benchmark::State& state) {
    Sqlite& s = Filled().sqlite;
    for (auto _ : state) OpenSqlite(s);
}
// The same, each open just after a change to the folder (untimed): a file made there and
// removed, as an adder's intent file is, moves the folder's time within its last two seconds.
void ChangeFolder(const fs::path& folder) {
    const fs::path mark = folder / ".parity-change";
    std::ofstream(mark).put('x');
    std::error_code ec;
    fs::remove(mark, ec);
}
void BM_ParityReopenAfterChange_Catalog(benchmark::State& state) {
    Catalog& c = Filled().catalog;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeFolder(c.dir / "cat");
        state.ResumeTiming();
        OpenSecond(state, c);
    }
}
void BM_ParityReopenAfterChange_SQLite(benchmark::State& state) {
    Sqlite& s = Filled().sqlite;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeFolder(s.dir);
        state.ResumeTiming();
        OpenSqlite(s);
    }
}

// ---- the machine's floor of the catalog's read path ----
// One pread of a whole Asset record for one record in ten (the share of the rating search),
// in record order, from the file the catalog searches: what reading each found record where
// it stands costs on this machine before any decoding.
void BM_ParityCeiling_ReadOneRecordInTen(benchmark::State& state) {
    const fs::path file = fs::path(Filled().catalog.folder) / "Asset.dbf";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned char header[12] = {};
    if (fd < 0 || ::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header)) {
        state.SkipWithError("cannot read Asset.dbf");
        if (fd >= 0) ::close(fd);
        return;
    }
    const uint32_t count = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
    const size_t headerLen = header[8] | header[9] << 8, recordLen = header[10] | header[11] << 8;
    std::vector<char> record(recordLen);
    long read = 0;
    for (auto _ : state) {
        read = 0;
        for (uint32_t r = 0; r < count; r += 10)
            read += ::pread(fd, record.data(), recordLen, off_t(headerLen + r * recordLen)) == ssize_t(recordLen);
        benchmark::DoNotOptimize(record.data());
    }
    ::close(fd);
    state.counters["found"] = double(read);
}

#define PARITY(name) BENCHMARK(BM_Parity##name)->Unit(benchmark::kMillisecond)
PARITY(Folder_Catalog);
PARITY(FolderSearch_Catalog);
PARITY(Folder_SQLite);
PARITY(Month_Catalog);
PARITY(Month_SQLite);
PARITY(Rating_Catalog);
PARITY(Rating_SQLite);
PARITY(Ceiling_ReadOneRecordInTen);
PARITY(RatingInFolder_Catalog);
PARITY(RatingInFolder_SQLite);
PARITY(Category_Catalog);
PARITY(Category_SQLite);
PARITY(Word_Catalog);
PARITY(Word_SQLite);
PARITY(CaptionFolder_Catalog);
PARITY(CaptionFolder_SQLite);
PARITY(CaptionWord_Catalog);
PARITY(CaptionWord_SQLite);
PARITY(CaptionMonth_Catalog);
PARITY(CaptionMonth_SQLite);
PARITY(CaptionRating_Catalog);
PARITY(CaptionRating_SQLite);
PARITY(CaptionCategory_Catalog);
PARITY(CaptionCategory_SQLite);
PARITY(KeywordAny_Catalog);
PARITY(KeywordAny_SQLite);
PARITY(KeywordAll_Catalog);
PARITY(KeywordAll_SQLite);
PARITY(Combined_Catalog);
PARITY(Combined_SQLite);
PARITY(Open_Catalog);
PARITY(Open_SQLite);
PARITY(FirstOpen_Catalog);
PARITY(FirstOpenReadOnly_Catalog);
PARITY(FirstOpen_SQLite);
PARITY(ReopenAfterChange_Catalog);
PARITY(ReopenAfterChange_SQLite);
PARITY(IngestBatch_Catalog)->Iterations(3);
PARITY(IngestBatch_SQLite)->Iterations(3);
PARITY(IngestBatchSynced_SQLite)->Iterations(3);
PARITY(IngestOne_Catalog)->Iterations(300);
PARITY(IngestOne_SQLite)->Iterations(300);
PARITY(IngestOneByCall_SQLite)->Iterations(300);
PARITY(Update_Catalog);
PARITY(Update_SQLite);
PARITY(ReadThenUpdate_Catalog);
PARITY(ReadThenUpdate_SQLite);
PARITY(Delete_Catalog)->Iterations(2);
PARITY(Delete_SQLite)->Iterations(2);

}  // namespace
