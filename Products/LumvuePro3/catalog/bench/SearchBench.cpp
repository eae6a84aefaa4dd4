// The asset search against SQLite on the same rows (indexes as the catalog's tags,
// ANALYZE done), each reporting the rows the engine visited: one folder, a name prefix,
// one- and three-word full-text searches, a caption word (a full scan on both sides),
// keywords any and all of two, categories any and all of two, the date counts of one
// year by month and a combined request. Goals: within 3 times of SQLite, the caption
// word within 2 times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CatalogBenchSteps.h"
#include "SqlitePeer.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Writes one repeatable random set of assets to a catalog on disk and to SQLite tables, then times
// the same questions against both. TheCatalog() builds the two stores on first use, and Build()
// adds each asset to both in the same step, so they share ids. Most searches fill a Request for
// RunSearch, while full text and date counts go through the query interface; the SQLite side hands
// a statement to RunSql. RunSearch and RunSql both report a found counter, which lets the two
// answers be compared. PAIR registers the two sides of each question next to each other.
int Assets() {
    const char* n = std::getenv("LUMVUE_SEARCH_BENCH_ASSETS");
    return n ? std::atoi(n) : 100000;
}

// Word(17) gives w17. Captions and the peer's word table both take their text from here, so they
// agree.
std::wstring Word(int i) { return L"w" + std::to_wstring(i); }

// Midnight at the start of the given day, in milliseconds on the CDBTimestamp scale; the time
// fields stay zero through the empty initialiser. The peer's date column holds this unit, and a
// multiplication by kTicksPerMillisecond leads back to a timestamp.
int64_t Ms(int year, int month, int day) {
    SYSTEMTIME s{};
    s.wYear = WORD(year), s.wMonth = WORD(month), s.wDay = WORD(day);
    return int64_t(CDBTimestamp(s).GetValue() / CDBTimestamp::kTicksPerMillisecond);
}

// The catalog: 10 folders with 10 below each, assets spread over the 100 lower ones; a
// caption of three words of 1,000; two keywords of 50; one category of 20 (two trees of
// ten); a catalog date within 2000..2009. SQLite holds the same rows.
struct Catalog {
    fs::path dir;
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    sqlite3* db = nullptr;
    std::vector<int64_t> folders, topFolders, categories, keywords;
    int64_t keywordField = 0, captionField = 0, dateField = 0;

    Catalog() {
        // Static because SetDefaultResourceModule receives its address, which has to outlive this
        // constructor. The m inside the lambda is a local module, not the table manager member.
        static ResourceModule strings = [] {
            ResourceModule m;
            AddCatalogStrings(m);
            return m;
        }();
        SetDefaultResourceModule(&strings);
        // mkdtemp writes the final name over the X characters, so it needs this modifiable string
        // rather than a temporary.
        std::string t = (fs::temp_directory_path() / "catalog-search-bench-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
        std::wstring folder = (dir / "cat").wstring();
        {
            // The creating connection lives only in this scope and is gone before conn connects to
            // the same folder.
            CDBConnection maker;
            if (int r = maker.CreateCatalog(folder.c_str(), 0, 0); r != CDBS_SUCCESS)
                std::fprintf(stderr, "create: %d\n", r);
        }
        if (int r = conn.Connect(folder.c_str(), CDBConnectionCore::kShared); r != CDBS_SUCCESS)
            std::fprintf(stderr, "connect: %d\n", r);
        m = conn.GetCore().GetTableManager();
        sqlite3_open((dir / "peer.sqlite").c_str(), &db);
        // The journal and disk syncs are off because the peer is scratch data that is rebuilt in
        // every run. BEGIN opens a transaction that lasts through the whole of Build() until the
        // COMMIT below, which spares a commit for each row.
        Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
             "CREATE TABLE asset(id INTEGER PRIMARY KEY, folder INTEGER, name TEXT, caption TEXT, date INTEGER,"
             " online INTEGER);"
             "CREATE TABLE word(id INTEGER PRIMARY KEY, text TEXT UNIQUE);"
             "CREATE TABLE asset_word(asset INTEGER, word INTEGER);"
             "CREATE TABLE asset_keyword(asset INTEGER, keyword INTEGER);"
             "CREATE TABLE asset_category(asset INTEGER, category INTEGER);"
             "CREATE TABLE folder(id INTEGER PRIMARY KEY, parent INTEGER);"
             "CREATE TABLE category(id INTEGER PRIMARY KEY, parent INTEGER);");
        Build();
        // Indexes are made after the rows, which costs less than updating them at every insert.
        // The one on upper(name) serves the name prefix query only while that query uses the same
        // expression. ANALYZE comes last so that the planner's statistics cover the full tables.
        Exec("CREATE INDEX a_folder ON asset(folder); CREATE INDEX a_name ON asset(upper(name));"
             "CREATE INDEX a_date ON asset(date); CREATE INDEX aw_word ON asset_word(word, asset);"
             "CREATE INDEX ak_kw ON asset_keyword(keyword, asset); CREATE INDEX ak_asset ON asset_keyword(asset);"
             "CREATE INDEX ac_cat ON asset_category(category, asset); CREATE INDEX ac_asset ON asset_category(asset);"
             "CREATE INDEX f_parent ON folder(parent); CREATE INDEX c_parent ON category(parent);"
             "COMMIT; ANALYZE;");
    }
    ~Catalog() {
        // Both stores are closed before the folder that holds them is removed.
        sqlite3_close(db);
        conn.Disconnect();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Exec(const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

    // The order matters: folders, categories, keywords and the file type come first because the
    // asset loop draws on their ids. Any row added to one store needs its counterpart in the
    // other, or the two sides stop answering the same question.
    void Build() {
        CDBFolderRootRec root;
        root.Name = L"/";
        root.RootType = L"Local";
        root.DiscID = L"1";
        int64_t top = 0;
        m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &root, &top);
        int created = 0;
        for (int i = 0; i < 10; ++i) {
            int64_t f = 0;
            std::wstring path = L"\\f" + std::to_wstring(i) + L"\\";
            m->GetFolderTable()->GetOrCreateFolderPath(root.ID, path.c_str(), 1, 0, created, f);
            topFolders.push_back(f);
            // Parent 0 marks a top folder in the peer; the combined query finds the lower ones
            // through this column.
            Exec("INSERT INTO folder VALUES(" + std::to_string(f) + ",0)");
            for (int j = 0; j < 10; ++j) {
                int64_t g = 0;
                std::wstring sub = path + L"g" + std::to_wstring(j) + L"\\";
                m->GetFolderTable()->GetOrCreateFolderPath(root.ID, sub.c_str(), 1, 0, created, g);
                // Only the lower folders are kept here, at index i * 10 + j, so folders[7] is g7
                // below f0 and folders[20] to folders[29] lie below topFolders[2]. Assets are
                // drawn from this list, so no top folder holds one directly.
                folders.push_back(g);
                Exec("INSERT INTO folder VALUES(" + std::to_string(g) + "," + std::to_string(f) + ")");
            }
        }
        for (int i = 0; i < 20; ++i) {
            int64_t c = 0;
            // Splits the 20 into two trees: 3 gives A\a3 and 13 gives B\b13.
            std::wstring path = i < 10 ? L"A\\a" + std::to_wstring(i) : L"B\\b" + std::to_wstring(i);
            m->GetCategoryTable()->FindOrCreateCategoryByPath(path.c_str(), 1, 3, created, c);
            categories.push_back(c);
            Exec("INSERT INTO category VALUES(" + std::to_string(c) + ",0)");
        }
        CDBFieldSetFieldRec d;
        m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, d);
        keywordField = d.ID;
        // Copied now because the next lookup overwrites d, and the keyword items below need the
        // list.
        const int64_t list = d.LookupListID;
        m->GetFieldSetFieldTable()->GetFieldByClientID(19, d);
        captionField = d.ID;
        m->GetFieldSetFieldTable()->GetFieldByClientID(18, d);
        dateField = d.ID;
        for (int i = 0; i < 50; ++i) {
            CDBLookupListItemRec item;
            item.ListID = list;
            item.Value = L"k" + std::to_wstring(i);
            m->GetLookupListItemTable()->AddRecord(1, item);
            keywords.push_back(item.ID);
        }
        CDBFileTypeRec type;
        type.Name = L"JPEG";
        type.ExtensionList = L"jpg";
        m->GetFileTypeTable()->AddRecord(type);

        // The fixed seed and plain remainders of the generator's output give the same sequence in
        // every run, so timings of different runs refer to the same data. An added, removed or
        // reordered draw changes all the data after it.
        std::mt19937 rng(47);
        // Ten years with three leap days are 3,653 days, so span is 315,619,200,000 milliseconds.
        const int64_t base = Ms(2000, 1, 1), span = Ms(2010, 1, 1) - base;
        // Batches both assets and categories, since the loop writes to both; EndOptimization
        // closes the batch after the last asset.
        conn.GetCore().StartOptimization(CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories);
        for (int i = 0; i < Assets(); ++i) {
            CDBAssetRec rec;
            rec.FolderID = folders[rng() % folders.size()];
            rec.FileTypeID = type.ID;
            rec.Name = L"IMG_" + std::to_wstring(i) + L".JPG";
            // The braces fix the order of the three draws from left to right, which plain function
            // arguments would not.
            int w[3] = {int(rng() % 1000), int(rng() % 1000), int(rng() % 1000)};
            rec.Caption = Word(w[0]) + L" " + Word(w[1]) + L" " + Word(w[2]);
            // Draws a number of seconds and scales it up, so every date is a whole second. The
            // date count pair depends on this, because its two sides end the year at slightly
            // different instants.
            const int64_t date = base + int64_t(rng() % uint64_t(span / 1000)) * 1000;
            rec.CatalogDate.SetValue(uint64_t(date) * CDBTimestamp::kTicksPerMillisecond);
            // Names the five fields filled in above.
            rec.ChangedMask[0] = AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name |
                                 AssetMask1::Caption | AssetMask1::CatalogDate;
            // Has to precede the peer's inserts, which take the AssetID it assigns.
            m->GetAssetTable()->AddRecord(rec);
            Exec("INSERT INTO asset VALUES(" + std::to_string(rec.AssetID) + "," + std::to_string(rec.FolderID) +
                 ",'" + win::WideToUtf8(rec.Name) + "','" + win::WideToUtf8(rec.Caption) + "'," +
                 std::to_string(date) + ",0)");
            // Word ids start at 1, so w0 has id 1 and w17 has id 18. OR IGNORE keeps a single row
            // for a word that earlier captions already used, while asset_word gets a row for each
            // draw.
            for (int k : w)
                Exec("INSERT OR IGNORE INTO word VALUES(" + std::to_string(k + 1) + ",'" + win::WideToUtf8(Word(k)) +
                     "'); INSERT INTO asset_word VALUES(" + std::to_string(rec.AssetID) + "," + std::to_string(k + 1) +
                     ")");
            int64_t k1 = keywords[rng() % 50], k2 = keywords[rng() % 50];
            for (int64_t k : {k1, k2}) {
                if (k == k2 && k1 == k2) break;
                CDBLookupValueItemRec value;
                value.AssetID = rec.AssetID;
                value.FieldID = keywordField;
                value.ItemID = k;
                m->GetLookupValueItemTable()->AddRecord(value);
                Exec("INSERT INTO asset_keyword VALUES(" + std::to_string(rec.AssetID) + "," + std::to_string(k) +
                     ")");
            }
            int64_t c = categories[rng() % categories.size()];
            // This is the one category an asset gets, so no asset is in two of them.
            m->GetJoinCategoryAssetTable()->AddAssetsToCategory(c, &rec.AssetID, 1);
            Exec("INSERT INTO asset_category VALUES(" + std::to_string(rec.AssetID) + "," + std::to_string(c) + ")");
        }
        conn.GetCore().EndOptimization();
    }

    // The ids and row count of SQLite's answer (every column of the rows read).
    int64_t Sql(const std::string& sql) { return benchutil::ReadAllRows(db, sql); }
};

Catalog& TheCatalog() {
    // Built by the first benchmark that asks for it and kept until exit; registering the
    // benchmarks does not touch it.
    static Catalog catalog;
    return catalog;
}

// The defaults mean no restriction: a null mask and empty lists, which reach the search with a
// count of 0. A benchmark sets just the criteria it measures.
struct Request {
    const wchar_t* mask = nullptr;
    std::vector<int64_t> folders, categories;
    std::vector<CDBDateRangeRec> ranges;
    std::vector<CDBQueryPhraseRec> phrases;
    uint32_t options = 0;
};

void RunSearch(benchmark::State& state, const Request& r) {
    // Fetched before the loop so that building the catalog is never part of the timing.
    Catalog& c = TheCatalog();
    long rows = 0, found = 0;
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> out;
        // A new search object for each iteration, so its set-up is timed as well. The calls follow
        // a fixed order: Init with the criteria, SetReadFields, DoSearch, and only then the count
        // of visited rows.
        CDBSearch search(c.m->GetAssetTable());
        search.Init(r.mask, r.folders.data(), int(r.folders.size()), r.categories.data(), int(r.categories.size()),
                    r.ranges.data(), int(r.ranges.size()), c.dateField, r.phrases.data(), int(r.phrases.size()),
                    nullptr, 0, r.options, &out, nullptr);
        search.SetReadFields(nullptr, 0, 23, 0);
        if (search.DoSearch() != CDBS_SUCCESS) state.SkipWithError("search failed");
        rows = search.GetRowsVisited();
        found = out.GetCount();
    }
    // Taken from the last iteration; the iterations repeat one request on unchanged data.
    state.counters["rows"] = double(rows);
    state.counters["found"] = double(found);
}

// The caller has built the statement already, so the loop times just SQLite's work on it and the
// reading of its rows.
void RunSql(benchmark::State& state, const std::string& sql) {
    Catalog& c = TheCatalog();
    int64_t n = 0;
    for (auto _ : state) n = c.Sql(sql);
    state.counters["found"] = double(n);
}

// Ends with a space and names the table a, so that callers can append a JOIN or WHERE directly.
const std::string kColumns = "SELECT a.id, a.folder, a.name, a.date FROM asset a ";
std::wstring Sep() { return std::wstring(1, kQueryValueSeparator); }

// ---- one folder ----
void BM_Folder_Search(benchmark::State& state) {
    Request r;
    r.folders = {TheCatalog().folders[7]};
    RunSearch(state, r);
}
void BM_Folder_SQLite(benchmark::State& state) {
    // Every row is inserted with online 0, so this test drops nothing; it only makes SQLite check
    // one more column.
    RunSql(state, kColumns + "WHERE a.folder = " + std::to_string(TheCatalog().folders[7]) + " AND a.online = 0");
}

// ---- name prefix (the mask scan) ----
void BM_NamePrefix_Search(benchmark::State& state) {
    Request r;
    r.mask = L"img_123*";
    RunSearch(state, r);
}
void BM_NamePrefix_SQLite(benchmark::State& state) {
    // The half-open range stands for the prefix and can use the index on upper(name). With 100,000
    // assets it takes the numbers 123, 1230 to 1239 and 12300 to 12399, 111 in all.
    RunSql(state, kColumns + "WHERE upper(a.name) >= 'IMG_123' AND upper(a.name) < 'IMG_124' AND a.online = 0");
}

// ---- full-text words ----
void FullText(benchmark::State& state, const wchar_t* text) {
    benchutil::TimeFullTextSearch(state, TheCatalog().conn.GetCore().GetQueryInterface(), text);
}
void BM_FullText1_Search(benchmark::State& state) { FullText(state, L"w17"); }
void BM_FullText1_SQLite(benchmark::State& state) {
    // Compares whole words, so a caption that has w170 but not w17 is left out, unlike in the
    // caption search below.
    RunSql(state, kColumns + "JOIN asset_word j ON j.asset = a.id JOIN word w ON w.id = j.word WHERE w.text = 'w17'");
}
void BM_FullText3_Search(benchmark::State& state) { FullText(state, L"w17 | w18 | w19"); }
void BM_FullText3_SQLite(benchmark::State& state) {
    // The IN over a subquery returns an asset once even when its caption has several of the three
    // words.
    RunSql(state, kColumns + "WHERE a.id IN (SELECT j.asset FROM asset_word j JOIN word w ON w.id = j.word "
                             "WHERE w.text IN ('w17','w18','w19'))");
}

// ---- caption word: a full scan on both sides ----
void BM_CaptionWord_Search(benchmark::State& state) {
    Request r;
    // The phrase names its field by id, as text. Its peer is a substring test, so w17 also finds
    // w170 to w179, 11 of the 1,000 words.
    r.phrases.emplace_back(std::to_string(TheCatalog().captionField), 10, L"w17", nullptr, nullptr);
    RunSearch(state, r);
}
void BM_CaptionWord_SQLite(benchmark::State& state) {
    // No index covers the caption, and a substring test could not use an ordinary one, so SQLite
    // reads every asset.
    RunSql(state, kColumns + "WHERE instr(upper(a.caption), 'W17') > 0 AND a.online = 0");
}

// ---- keywords any / all of two ----
void Keywords(benchmark::State& state, int op) {
    Catalog& c = TheCatalog();
    Request r;
    r.phrases.emplace_back(std::to_string(c.keywordField), op,
                           std::to_wstring(c.keywords[3]) + Sep() + std::to_wstring(c.keywords[4]), nullptr, nullptr);
    RunSearch(state, r);
}
void BM_KeywordAny_Search(benchmark::State& state) { Keywords(state, 8); }
void BM_KeywordAll_Search(benchmark::State& state) { Keywords(state, 9); }
void BM_KeywordAny_SQLite(benchmark::State& state) {
    Catalog& c = TheCatalog();
    RunSql(state, kColumns + "WHERE a.id IN (SELECT asset FROM asset_keyword WHERE keyword IN (" +
                      std::to_string(c.keywords[3]) + "," + std::to_string(c.keywords[4]) + ")) AND a.online = 0");
}
void BM_KeywordAll_SQLite(benchmark::State& state) {
    Catalog& c = TheCatalog();
    // INTERSECT keeps the assets that occur in both keyword lists, and each of them once.
    RunSql(state, kColumns + "WHERE a.id IN (SELECT asset FROM asset_keyword WHERE keyword = " +
                      std::to_string(c.keywords[3]) + " INTERSECT SELECT asset FROM asset_keyword WHERE keyword = " +
                      std::to_string(c.keywords[4]) + ") AND a.online = 0");
}

// ---- categories any / all of two ----
void Categories(benchmark::State& state, uint32_t options) {
    Catalog& c = TheCatalog();
    Request r;
    r.categories = {c.categories[3], c.categories[4]};
    r.options = options;
    RunSearch(state, r);
}
void BM_CategoryAny_Search(benchmark::State& state) { Categories(state, 0); }
// With one category for each asset, none can be in both, so this pair measures how fast an empty
// answer is reached.
void BM_CategoryAll_Search(benchmark::State& state) { Categories(state, CDBSearch::kAllCategories); }
void BM_CategoryAny_SQLite(benchmark::State& state) {
    Catalog& c = TheCatalog();
    RunSql(state, kColumns + "WHERE a.id IN (SELECT asset FROM asset_category WHERE category IN (" +
                      std::to_string(c.categories[3]) + "," + std::to_string(c.categories[4]) + "))");
}
void BM_CategoryAll_SQLite(benchmark::State& state) {
    Catalog& c = TheCatalog();
    RunSql(state, kColumns + "WHERE a.id IN (SELECT asset FROM asset_category WHERE category = " +
                      std::to_string(c.categories[3]) + " INTERSECT SELECT asset FROM asset_category WHERE category = " +
                      std::to_string(c.categories[4]) + ")");
}

// ---- date counts of one year by month ----
void BM_DateCount_Search(benchmark::State& state) {
    Catalog& c = TheCatalog();
    SYSTEMTIME from{}, to{};
    from.wYear = 2005, from.wMonth = 1, from.wDay = 1;
    // Ends at the last whole second of the year while the peer ends at its last millisecond; both
    // take the same assets because the dates have no fractions of a second.
    to.wYear = 2005, to.wMonth = 12, to.wDay = 31, to.wHour = 23, to.wMinute = 59, to.wSecond = 59;
    long periods = 0;
    for (auto _ : state) {
        CollectionClass<CDBDateCountRec> out;
        if (c.conn.GetCore().GetQueryInterface()->GetDateCount(c.dateField, 0, 0, CDBTimestamp(from),
                                                               CDBTimestamp(to), 1, nullptr, 0,
                                                               &out) != CDBS_SUCCESS)
            state.SkipWithError("count failed");
        // Counts the periods returned, not assets, just as the peer's found counts its month
        // groups; twelve at most for the peer.
        periods = out.GetCount();
    }
    state.counters["found"] = double(periods);
}
void BM_DateCount_SQLite(benchmark::State& state) {
    // Dividing by 1000 gives seconds, and the subtraction moves them to the 1970 origin that
    // unixepoch expects. group_concat makes SQLite collect the ids of each month instead of merely
    // counting them.
    RunSql(state, "SELECT strftime('%m', date / 1000 - 11644473600, 'unixepoch') AS month, group_concat(id) FROM asset "
                  "WHERE date BETWEEN " + std::to_string(Ms(2005, 1, 1)) + " AND " + std::to_string(Ms(2006, 1, 1) - 1) +
                  " AND online = 0 GROUP BY month");
}

// ---- combined: folder tree, date range, keyword, caption text ----
void BM_Combined_Search(benchmark::State& state) {
    Catalog& c = TheCatalog();
    Request r;
    r.folders = {c.topFolders[2]};
    // The chosen top folder holds no assets of its own, so without the subtree option nothing
    // would be found. The peer looks one level down by parent, which is enough for this two-level
    // tree.
    r.options = CDBSearch::kFolderSubtrees;
    CDBDateRangeRec range;
    range.Start.SetValue(uint64_t(Ms(2003, 1, 1)) * CDBTimestamp::kTicksPerMillisecond);
    range.End.SetValue(uint64_t(Ms(2007, 1, 1)) * CDBTimestamp::kTicksPerMillisecond);
    r.ranges = {range};
    r.phrases.emplace_back(std::to_string(c.keywordField), 8, std::to_wstring(c.keywords[5]), nullptr, nullptr);
    // As a substring w1 matches w1, w10 to w19 and w100 to w199, 111 of the 1,000 words.
    r.phrases.emplace_back(std::to_string(c.captionField), 10, L"w1", nullptr, nullptr);
    RunSearch(state, r);
}
void BM_Combined_SQLite(benchmark::State& state) {
    Catalog& c = TheCatalog();
    // BETWEEN includes both ends, so an asset dated exactly at midnight on 1 January 2007 still
    // counts here.
    RunSql(state, kColumns + "WHERE a.folder IN (SELECT id FROM folder WHERE id = " + std::to_string(c.topFolders[2]) +
                      " OR parent = " + std::to_string(c.topFolders[2]) + ") AND a.date BETWEEN " +
                      std::to_string(Ms(2003, 1, 1)) + " AND " + std::to_string(Ms(2007, 1, 1)) +
                      " AND a.id IN (SELECT asset FROM asset_keyword WHERE keyword = " +
                      std::to_string(c.keywords[5]) + ") AND instr(upper(a.caption), 'W1') > 0 AND a.online = 0");
}

// Pastes the name into two functions, so BM_name_Search and BM_name_SQLite must both exist. The
// last line has no semicolon because each use supplies it, and both sides share one time unit.
#define PAIR(name)                                                   \
    BENCHMARK(BM_##name##_Search)->Unit(benchmark::kMillisecond);   \
    BENCHMARK(BM_##name##_SQLite)->Unit(benchmark::kMillisecond)
PAIR(Folder);
PAIR(NamePrefix);
PAIR(FullText1);
PAIR(FullText3);
PAIR(CaptionWord);
PAIR(KeywordAny);
PAIR(KeywordAll);
PAIR(CategoryAny);
PAIR(CategoryAll);
PAIR(DateCount);
PAIR(Combined);

}  // namespace
