// Asset records against SQLite in the same run, one seeded generator for both sides:
// ingest in batches and one asset at a time, a folder listing with basic information
// and thumbnails, and the name look-ups. The SQLite peer has the same columns and
// secondary indexes (WAL, prepared statements, ANALYZE before queries, thumbnails in a
// second database file) and does the same per-asset work: duplicate check, Asset row,
// two sub-table rows, three keywords with existence checks, one category join, six
// caption words and one 12 KB thumbnail.
//
// LUMVUE_ASSET_BENCH_COUNT sets the catalog's size (100,000 assets in 1,000 folders by
// default); each benchmark reports the engine's index pages read and written per
// operation as counters.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// Assets are spread over the folders by number modulo kFolders and keywords are drawn below
// kKeywords, so both sides must use these same values. At the default 100,000 assets each folder
// holds 100.
constexpr int kFolders = 1000, kKeywords = 500, kThumbBytes = 12 * 1024;

// This already runs while the benchmarks are being registered, through Arg(AssetCount()), and
// again whenever a filled catalog is made or a name is drawn. The variable must therefore be set
// before the process starts and stay unchanged.
int AssetCount() {
    const char* text = std::getenv("LUMVUE_ASSET_BENCH_COUNT");
    // The floor of kFolders gives every folder at least one asset, which the thumbnail benchmark
    // needs when it reads batch.back(). A value of 200, or text that atoi turns into 0, yields
    // 1000.
    return text ? std::max(kFolders, std::atoi(text)) : 100000;
}

fs::path ScratchFolder() { return benchutil::ScratchFolder("catalog-assets-bench"); }

// One generated asset: both sides take the same.
struct Generated {
    // A zero-based index, not a record ID. The catalog side looks it up in its folders vector, and
    // the SQLite side stores it plus one.
    int folder;
    std::wstring name;
    std::wstring caption;  // six words
    std::wstring make, model;
    // Zero-based numbers that become the texts keyword0 to keyword499. The three are drawn
    // independently, so one asset may carry the same number twice.
    int keywords[3];
    int category;
};

// Folder and name follow from the asset's number alone, while the other values come from the
// seeded random series. Equal seeds and an equal run of calls therefore give both sides identical
// assets.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    // A call takes twelve draws: six for words, one each for make, model and category, three for
    // keywords. Adding, dropping or reordering a draw changes all the assets after it. Number 1234
    // gives folder 234 and the name IMG_1234.jpg whatever the seed.
    Generated Next(int i) {
        static const wchar_t* words[] = {L"sunset", L"beach", L"harbour", L"mountain", L"river", L"city",
                                         L"portrait", L"family", L"winter", L"summer", L"garden", L"bridge"};
        Generated g;
        g.folder = i % kFolders;
        g.name = L"IMG_" + std::to_wstring(i) + L".jpg";
        for (int w = 0; w < 6; ++w) g.caption += std::wstring(w ? L" " : L"") + words[m_random() % 12];
        g.make = L"Maker" + std::to_wstring(m_random() % 20);
        g.model = L"Model" + std::to_wstring(m_random() % 200);
        // The raw engine output is reduced by modulo rather than by a standard distribution, whose
        // results may differ between library implementations. The mt19937 series itself is fixed
        // by the C++ standard.
        for (int& k : g.keywords) k = int(m_random() % kKeywords);
        g.category = int(m_random() % 50);
        return g;
    }

private:
    std::mt19937 m_random;
};

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// ---- the catalog side ----

struct Catalog {
    fs::path dir = ScratchFolder();
    CDBConnection conn;
    // Both pointers are taken from conn's core and belong to that connection. After conn is
    // disconnected and connected again they must be fetched anew, as the cold-open benchmark does.
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
    int64_t fileType = 0;
    // folders and categories are indexed by the generator's zero-based numbers, so they must be
    // filled in that order.
    std::vector<int64_t> folders, keywordItems, categories;
    CDBFieldSetFieldRec make, model, keywords;
    std::string thumb = std::string(kThumbBytes, 'j');
    // The number of the next asset to generate as well as a count. Continuing from it keeps names
    // unique when single adds follow a Fill.
    int added = 0;

    Catalog() {
        std::wstring wide = (dir / "cat").wstring();
        CDBConnection maker;
        maker.CreateCatalog(wide.c_str(), 0, 0);
        conn.Connect(wide.c_str(), CDBConnectionCore::kShared);
        m = conn.GetCore().GetTableManager();
        assets = m->GetAssetTable();
        CDBFolderRootRec r;
        r.Name = L"/";
        r.RootType = L"Local";
        r.DiscID = L"1";
        int64_t top = 0;
        // This comes before the folder loop because the loop passes r.ID as the root that the new
        // folders go under.
        m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &top);
        for (int f = 0; f < kFolders; ++f) {
            int64_t id = 0;
            int created = 0;
            m->GetFolderTable()->GetOrCreateFolderPath(r.ID, (L"\\f" + std::to_wstring(f)).c_str(), 1, 0, created, id,
                                                      assets);
            folders.push_back(id);
        }
        CDBFileTypeRec type;
        type.Name = L"Bench JPEG";
        type.ExtensionList = L"jpg";
        m->GetFileTypeTable()->AddRecord(type);
        fileType = type.ID;
        // The field definitions are fetched once here. Add relies on their ID, DataType and
        // LookupListID and does no look-up of definitions per asset.
        m->GetFieldSetFieldTable()->GetFieldByClientID(54, make);
        m->GetFieldSetFieldTable()->GetFieldByClientID(55, model);
        m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords);
        for (int c = 0; c < 50; ++c) {
            int64_t id = 0;
            int created = 0;
            m->GetCategoryTable()->FindOrCreateCategoryByPath((L"Bench\\c" + std::to_wstring(c)).c_str(), 1, 0,
                                                              created, id);
            categories.push_back(id);
        }
    }
    ~Catalog() {
        // The catalog is disconnected before its folder is removed. The error_code overload keeps
        // a failed removal from throwing out of the destructor.
        conn.Disconnect();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The per-asset work; the keyword items are found or made by value.
    bool Add(const Generated& g) {
        CDBAssetRec rec;
        rec.FolderID = folders[size_t(g.folder)];
        rec.FileTypeID = fileType;
        rec.Name = g.name;
        rec.Caption = g.caption;
        rec.ChangedMask[0] = AssetMask1::Caption;
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        // The first element names std::pair and so fixes the list's type, which lets the second be
        // a plain braced pair.
        for (auto [d, text] : {std::pair{&make, &g.make}, {&model, &g.model}}) {
            auto value = CreateFieldValue(d->DataType, d->ID);
            // CreateFieldValue picks the class from the data type, so the cast has to follow the
            // same type. Anything but a string field is taken as a memo, and make and model must
            // therefore be one of the two.
            if (d->DataType == kDBFieldString) static_cast<CDBFieldValueString&>(*value).SetValue(*text);
            else static_cast<CDBFieldValueMemo&>(*value).SetValue(*text);
            rec.FieldValues->Add(std::move(value));
        }
        CDBIDVector items;
        for (int k : g.keywords) {
            int64_t item = 0;
            std::wstring text = L"keyword" + std::to_wstring(k);
            // Any status but success counts as not found and leads to an attempt to add the item.
            // With 500 possible keywords the adding happens mostly early in a fill; later assets
            // usually end at the look-up.
            if (m->GetLookupListItemTable()->FindItemByValue(keywords.LookupListID, text, &item) != CDBS_SUCCESS) {
                CDBLookupListItemRec made;
                made.ListID = keywords.LookupListID;
                made.Value = text;
                if (m->GetLookupListItemTable()->AddRecord(1, made) != CDBS_SUCCESS) return false;
                item = made.ID;
            }
            items.Add(item);
        }
        auto words = CreateFieldValue(keywords.DataType, keywords.ID);
        // The cast holds as long as the keywords field has a multi-value list type. The value
        // takes item IDs, not the keyword texts.
        static_cast<CDBFieldValueMultiListBase&>(*words).SetIDs(items);
        rec.FieldValues->Add(std::move(words));
        if (assets->AddRecord(rec) != CDBS_SUCCESS) return false;
        if (m->GetJoinCategoryAssetTable()->AddAssetsToCategory(categories[size_t(g.category)], &rec.AssetID, 1) !=
            CDBS_SUCCESS)
            return false;
        CDBThumbnailRec t;
        t.AssetID = rec.AssetID;
        t.SetData(thumb.data(), uint32_t(thumb.size()));
        // Counted before the thumbnail is written, because the asset record already exists by then
        // and its name must not be generated again even if the last step fails.
        ++added;
        return m->GetThumbTable(1)->AddRecord(t) == CDBS_SUCCESS;
    }
    // Adds the assets in stretches of 1000, each between StartOptimization and EndOptimization. A
    // count of 2500 gives the stretches 0 to 999, 1000 to 1999 and 2000 to 2499, the last one
    // closed by the test for the final index. A count of zero opens nothing and succeeds.
    bool Fill(int count, Generator& gen) {
        const int flags = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchFolders |
                          CDBConnectionCore::kBatchCategories;
        for (int i = 0; i < count; ++i) {
            if (i % 1000 == 0 && conn.GetCore().StartOptimization(flags) != CDBS_SUCCESS) return false;
            // The asset's number is added, not i, so a second Fill or a later Add carries on with
            // new names instead of starting again at IMG_0.jpg.
            if (!Add(gen.Next(added))) return false;
            if (i % 1000 == 999 || i == count - 1) conn.GetCore().EndOptimization();
        }
        return true;
    }
};

// Index pages per operation as counters beside the time.
struct PageCounter {
    // Borrowed from the connection's core, so Report has to run while the Catalog it came from is
    // still there.
    CODE4* code;
    // The figures read here are dropped; the call matters for its last argument, 1, where Report
    // passes 0. Build the counter after any filling and directly before the measured part.
    explicit PageCounter(CODE4* c) : code(c) {
        INDEX4STATS s{};
        code4indexStats(code, &s, 1);
    }
    void Report(benchmark::State& state) {
        INDEX4STATS s{};
        code4indexStats(code, &s, 0);
        // kAvgIterations divides by the number of iterations. In the batch ingest, with its single
        // iteration, the counter is the total for the whole batch; in the one-at-a-time ingest it
        // is a figure per asset.
        state.counters["pages_read"] = benchmark::Counter(double(s.pagesRead), benchmark::Counter::kAvgIterations);
        state.counters["pages_written"] =
            benchmark::Counter(double(s.pagesWritten), benchmark::Counter::kAvgIterations);
    }
};

// The large catalog, made once for the read benchmarks.
Catalog& Filled() {
    // Made on first use and then shared, so whichever read benchmark runs first sets it up,
    // outside its timed loop. It lives until the process ends, and benchmarks that use it must
    // leave it connected and unchanged.
    static Catalog* catalog = [] {
        auto* c = new Catalog;
        // FilledSqlite uses the same seed and the same count, so the read benchmarks of both sides
        // work on identical assets.
        Generator gen(46);
        c->Fill(AssetCount(), gen);
        return c;
    }();
    return *catalog;
}

// ---- the SQLite side ----

// The exact look-up by folder and name (?1 the name, ?2 the folder, ?3 the name upper-cased):
// a seek of both columns of the (folder_id, upper(name)) index. The case-exact check is
// written `+name` so that SQLite does not put ?1 in place of `name` inside `upper(name)`
// (its constant propagation), which leaves the index with the folder column only and walks
// the folder; `upper(name) = upper(?1)` has the same effect.
constexpr const char* kExactName =
    "SELECT asset_id FROM asset WHERE folder_id = ?2 AND upper(name) = ?3 AND +name = ?1";

// Whether SQLite's plan of `statement` seeks both columns of the folder-and-name index.
bool UsesBothNameColumns(sqlite3* db, sqlite3_stmt* statement) {
    // The statement must have been prepared successfully, since its own text is read back from it.
    // Its parameters need no values, because EXPLAIN QUERY PLAN describes the search without
    // running it.
    sqlite3_stmt* plan = nullptr;
    const std::string sql = std::string("EXPLAIN QUERY PLAN ") + sqlite3_sql(statement);
    sqlite3_prepare_v2(db, sql.c_str(), -1, &plan, nullptr);
    bool both = false;
    while (plan && sqlite3_step(plan) == SQLITE_ROW) {
        // Column 3 of a plan row is the readable detail text.
        const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
        // SQLite shows an indexed expression as <expr>, here upper(name). A plan that seeks the
        // folder alone would read (folder_id=?) and not match. The test depends on SQLite's
        // wording of plans as well as on the index's name.
        both = both || detail.find("folder_name (folder_id=? AND <expr>=?)") != std::string::npos;
    }
    // If the plan could not be prepared it is still null: the loop is passed over, finalizing null
    // does nothing, and the answer is false.
    sqlite3_finalize(plan);
    return both;
}

// Owns the database connection, the attached thumbnail file and the statements that Add reuses.
// The statements are prepared once and then only bound, stepped and reset, so parsing SQL is no
// part of the ingest times.
struct Sqlite {
    fs::path dir = ScratchFolder();
    sqlite3* db = nullptr;
    int added = 0;
    std::string thumb = std::string(kThumbBytes, 'j');
    sqlite3_stmt *dup = nullptr, *asset = nullptr, *exif = nullptr, *iptc = nullptr, *findKw = nullptr,
                 *addKw = nullptr, *value = nullptr, *join = nullptr, *word = nullptr, *findWord = nullptr,
                 *addWord = nullptr, *addThumb = nullptr;

    explicit Sqlite(const char* synchronous = "NORMAL") {
        sqlite3_open((dir / "cat.db").c_str(), &db);
        Exec("PRAGMA journal_mode=WAL");
        Exec(std::string("PRAGMA synchronous=") + synchronous);
        Exec("ATTACH DATABASE '" + (dir / "thumbs.db").string() + "' AS t");
        // Journal mode and synchronous are settings of each database, so the attached file is
        // given its own.
        Exec("PRAGMA t.journal_mode=WAL");
        Exec(std::string("PRAGMA t.synchronous=") + synchronous);
        Exec("CREATE TABLE asset(asset_id INTEGER PRIMARY KEY, folder_id INTEGER, file_tp_id INTEGER, name TEXT, "
             "caption TEXT, image_type INTEGER, sort_order INTEGER, rating INTEGER, ftmodified INTEGER, "
             "ftcreated INTEGER, ftaccessed INTEGER, vykdate INTEGER, exifdate INTEGER, reccredate INTEGER, "
             "tagged INTEGER, vykonline INTEGER, vykdbupoff INTEGER, hasvykdbsc INTEGER, width INTEGER, height "
             "INTEGER)");
        // Add leaves many of these columns NULL, but SQLite indexes NULLs too. An inserted asset,
        // with tagged and vykonline both 0, gets an entry in 16 of the 17 indexes; only taggedtag,
        // limited to tagged > 0, passes it by.
        for (const char* index :
             {"CREATE INDEX name_tag ON asset(upper(name))", "CREATE INDEX f_id_tag ON asset(folder_id)",
              // what a careful engineer gives the look-up of a file by folder and name
              "CREATE INDEX folder_name ON asset(folder_id, upper(name))",
              "CREATE INDEX ftypid_tag ON asset(file_tp_id)", "CREATE INDEX image_type ON asset(image_type)",
              "CREATE INDEX sort_order ON asset(sort_order)", "CREATE INDEX rating ON asset(rating)",
              "CREATE INDEX ftmodified ON asset(ftmodified)", "CREATE INDEX ftcreated ON asset(ftcreated)",
              "CREATE INDEX ftaccessed ON asset(ftaccessed)", "CREATE INDEX vykdate ON asset(vykdate)",
              "CREATE INDEX exifdate ON asset(exifdate)", "CREATE INDEX reccredate ON asset(reccredate)",
              "CREATE INDEX taggedtag ON asset(tagged) WHERE tagged > 0",
              "CREATE INDEX online_tag ON asset(vykonline) WHERE vykonline = 0",
              "CREATE INDEX dbupofftag ON asset(vykdbupoff)", "CREATE INDEX hasdbsctag ON asset(hasvykdbsc)"})
            Exec(index);
        // asset_id is the INTEGER PRIMARY KEY and thus the rowid, so finding the row of an asset
        // needs no further index. The same holds for iptc.
        Exec("CREATE TABLE exif(asset_id INTEGER PRIMARY KEY, make TEXT, model TEXT)");
        Exec("CREATE TABLE iptc(asset_id INTEGER PRIMARY KEY, city TEXT)");
        Exec("CREATE TABLE item(item_id INTEGER PRIMARY KEY, list_id INTEGER, value TEXT)");
        Exec("CREATE INDEX item_value ON item(list_id, upper(value))");
        Exec("CREATE TABLE lookup_value(id INTEGER PRIMARY KEY, asset_id INTEGER, field_id INTEGER, item_id "
             "INTEGER)");
        Exec("CREATE INDEX lv_asset ON lookup_value(asset_id, field_id)");
        Exec("CREATE TABLE cat_join(id INTEGER PRIMARY KEY, cat_id INTEGER, asset_id INTEGER, sort_order INTEGER)");
        Exec("CREATE INDEX cj_cat ON cat_join(cat_id)");
        Exec("CREATE INDEX cj_asset ON cat_join(asset_id)");
        // UNIQUE brings an index of its own, which serves the look-up in findWord.
        Exec("CREATE TABLE word(word_id INTEGER PRIMARY KEY, word TEXT UNIQUE)");
        Exec("CREATE TABLE word_join(id INTEGER PRIMARY KEY, asset_id INTEGER, word_id INTEGER, code INTEGER)");
        Exec("CREATE INDEX wj_asset ON word_join(asset_id)");
        Exec("CREATE INDEX wj_word ON word_join(word_id)");
        Exec("CREATE TABLE t.thumb(thumb_id INTEGER PRIMARY KEY, asset_id INTEGER, crc INTEGER, size INTEGER, "
             "width INTEGER, height INTEGER, data BLOB)");
        // In SQLite the schema goes before the index's name; the table after ON is written without
        // it and is taken from the same schema.
        Exec("CREATE INDEX t.thumb_asset ON thumb(asset_id)");
        Prepare(&dup, kExactName);
        // The fixed file type 2 gets past the listing's file_tp_id <> 1, and vykonline 0 gets past
        // the prefix look-up's vykonline <> 1. Changing either constant would empty those results.
        Prepare(&asset, "INSERT INTO asset(folder_id, file_tp_id, name, caption, reccredate, tagged, vykonline) "
                        "VALUES(?, 2, ?, ?, 0, 0, 0)");
        Prepare(&exif, "INSERT INTO exif VALUES(?, ?, ?)");
        Prepare(&iptc, "INSERT INTO iptc VALUES(?, ?)");
        // The number 22 is used as the list in item and as the field in lookup_value. The listing
        // benchmark filters on it too, so these statements must change together.
        Prepare(&findKw, "SELECT item_id FROM item WHERE list_id = 22 AND upper(value) = upper(?)");
        Prepare(&addKw, "INSERT INTO item(list_id, value) VALUES(22, ?)");
        Prepare(&value, "INSERT INTO lookup_value(asset_id, field_id, item_id) VALUES(?, 22, ?)");
        Prepare(&join, "INSERT INTO cat_join(cat_id, asset_id, sort_order) VALUES(?, ?, 0)");
        Prepare(&findWord, "SELECT word_id FROM word WHERE word = ?");
        Prepare(&addWord, "INSERT INTO word(word) VALUES(?)");
        Prepare(&word, "INSERT INTO word_join(asset_id, word_id, code) VALUES(?, ?, 15)");
        Prepare(&addThumb, "INSERT INTO t.thumb(asset_id, crc, size, width, height, data) VALUES(?, 0, ?, 160, 120, ?)");
    }
    ~Sqlite() {
        // Statements are finalized first, because sqlite3_close refuses to close a connection that
        // still has some. A statement that was never prepared is null, and finalizing null does
        // nothing.
        for (sqlite3_stmt* s : {dup, asset, exif, iptc, findKw, addKw, value, join, word, findWord, addWord, addThumb})
            sqlite3_finalize(s);
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Exec(const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    // On an error *s is set to null, and Step on a null statement returns false.
    void Prepare(sqlite3_stmt** s, const char* sql) { sqlite3_prepare_v2(db, sql, -1, s, nullptr); }
    static void Text(sqlite3_stmt* s, int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries, such as
        // the result of Utf8, that are gone before the statement is stepped.
        sqlite3_bind_text(s, i, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    }
    // SQLite's upper() folds ASCII letters only; the name key is bound already upper-cased.
    static void Name(sqlite3_stmt* s, const std::string& name) {
        std::string upper = name;
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        // Binds parameters 1 and 3 of kExactName; the caller binds the folder as parameter 2. For
        // IMG_7.jpg they are IMG_7.jpg and IMG_7.JPG.
        Text(s, 1, name);
        Text(s, 3, upper);
    }
    static bool Step(sqlite3_stmt* s) {
        int r = sqlite3_step(s);
        // The reset makes the statement ready for new values, which SQLite refuses to bind while a
        // statement is still under way. Bindings survive a reset, so each use has to set all the
        // values that differ.
        sqlite3_reset(s);
        return r == SQLITE_DONE || r == SQLITE_ROW;
    }
    // Returns the ID of the row with this text, inserting it if there is none. Both statements
    // must take the text as their first parameter. Zero can stand for not found because the row
    // IDs SQLite assigns in these tables start at 1.
    int64_t FindOrAdd(sqlite3_stmt* find, sqlite3_stmt* add, const std::string& text) {
        Text(find, 1, text);
        int64_t id = 0;
        if (sqlite3_step(find) == SQLITE_ROW) id = sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
        if (id) return id;
        Text(add, 1, text);
        Step(add);
        // This must be read before any other insert on the connection, since it reports the latest
        // one.
        return sqlite3_last_insert_rowid(db);
    }
    // Does the work of one asset inside whatever transaction the caller has open. A name already
    // present in the folder returns false just as a failed insert does, and nothing is written for
    // it.
    bool Add(const Generated& g) {
        const std::string name = Utf8(g.name);
        Name(dup, name);
        sqlite3_bind_int64(dup, 2, g.folder + 1);
        bool exists = sqlite3_step(dup) == SQLITE_ROW;
        // The look-up is reset before its result is acted on, so no read stays open on either way
        // out.
        sqlite3_reset(dup);
        if (exists) return false;
        sqlite3_bind_int64(asset, 1, g.folder + 1);
        Text(asset, 2, name);
        Text(asset, 3, Utf8(g.caption));
        if (!Step(asset)) return false;
        // Kept in a variable right after the insert, because the inserts of keywords, joins and
        // words that follow change the connection's last row ID.
        const int64_t id = sqlite3_last_insert_rowid(db);
        sqlite3_bind_int64(exif, 1, id);
        Text(exif, 2, Utf8(g.make));
        Text(exif, 3, Utf8(g.model));
        Step(exif);
        sqlite3_bind_int64(iptc, 1, id);
        Text(iptc, 2, "City");
        Step(iptc);
        for (int k : g.keywords) {
            int64_t item = FindOrAdd(findKw, addKw, "keyword" + std::to_string(k));
            sqlite3_bind_int64(value, 1, id);
            sqlite3_bind_int64(value, 2, item);
            Step(value);
        }
        sqlite3_bind_int64(join, 1, g.category + 1);
        sqlite3_bind_int64(join, 2, id);
        Step(join);
        std::string caption = Utf8(g.caption);
        // Cuts the caption at its spaces. For "sunset beach" the first word is 0 to 6 and start
        // moves to 7; then no space is found, end becomes 12, start becomes 13 and the loop ends.
        // A repeated word reuses its word row but gets another word_join row.
        for (size_t start = 0; start < caption.size();) {
            size_t end = caption.find(' ', start);
            if (end == std::string::npos) end = caption.size();
            int64_t w = FindOrAdd(findWord, addWord, caption.substr(start, end - start));
            sqlite3_bind_int64(word, 1, id);
            sqlite3_bind_int64(word, 2, w);
            Step(word);
            start = end + 1;
        }
        sqlite3_bind_int64(addThumb, 1, id);
        sqlite3_bind_int(addThumb, 2, kThumbBytes);
        // SQLITE_STATIC leaves the bytes where they are without a copy, which holds because thumb
        // is a member that is not changed while the statements exist.
        sqlite3_bind_blob(addThumb, 3, thumb.data(), int(thumb.size()), SQLITE_STATIC);
        ++added;
        return Step(addThumb);
    }
    // Groups the assets into transactions of perTransaction, which must not be zero since it is a
    // divisor. The test for the last index commits a final group that is not full: 2500 assets at
    // 1000 each end in a transaction of 500.
    bool Fill(int count, Generator& gen, int perTransaction) {
        for (int i = 0; i < count; ++i) {
            if (i % perTransaction == 0) Exec("BEGIN");
            if (!Add(gen.Next(added))) return false;
            if (i % perTransaction == perTransaction - 1 || i == count - 1) Exec("COMMIT");
        }
        return true;
    }
};

// The peer of Filled, likewise made on first use and kept until the process ends.
Sqlite& FilledSqlite() {
    static Sqlite* db = [] {
        auto* s = new Sqlite;
        Generator gen(46);
        s->Fill(AssetCount(), gen, 1000);
        // Run after the fill, so that the statistics the planner uses describe the full tables
        // rather than empty ones.
        s->Exec("ANALYZE");
        return s;
    }();
    return *db;
}

// ---- ingest ----

void BM_IngestBatch(benchmark::State& state) {
    // Every iteration gets a new catalog. The inner block makes its destructor, which disconnects
    // and deletes the folder, run while the timer is paused; timing resumes only after the block.
    for (auto _ : state) {
        state.PauseTiming();
        {
            Catalog c;
            Generator gen(7);
            PageCounter pages(c.conn.GetCore().GetCodeBase());
            state.ResumeTiming();
            if (!c.Fill(int(state.range(0)), gen)) state.SkipWithError("add failed");
            state.PauseTiming();
            // Reported inside the block, while the catalog that owns the counted CODE4 still
            // exists.
            pages.Report(state);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// One iteration is enough and is fixed, as a single one already adds 10,000 assets to an empty
// catalog.
BENCHMARK(BM_IngestBatch)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IngestBatch_Sqlite(benchmark::State& state) {
    // Indexed by the benchmark's second argument, so 0 is OFF, 1 NORMAL and 2 FULL. In WAL mode
    // FULL syncs the log at every commit, ten times for 10,000 assets, NORMAL leaves syncing to
    // checkpoints, and OFF does not sync at all.
    static const char* modes[] = {"OFF", "NORMAL", "FULL"};
    for (auto _ : state) {
        state.PauseTiming();
        {
            Sqlite s(modes[state.range(1)]);
            Generator gen(7);
            state.ResumeTiming();
            if (!s.Fill(int(state.range(0)), gen, 1000)) state.SkipWithError("add failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetLabel(modes[state.range(1)]);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IngestBatch_Sqlite)->Args({10000, 1})->Args({10000, 0})->Args({10000, 2})->Unit(benchmark::kMillisecond)->Iterations(1);

// One asset at a time into a catalog that already holds range(0) assets.
void BM_IngestShared(benchmark::State& state) {
    Catalog c;
    Generator gen(9);
    // The starting assets are added before the loop and are not timed. The loop then calls Add
    // directly, outside the StartOptimization stretches that Fill uses.
    if (!c.Fill(int(state.range(0)), gen)) state.SkipWithError("fill failed");
    PageCounter pages(c.conn.GetCore().GetCodeBase());
    for (auto _ : state)
        if (!c.Add(gen.Next(c.added))) state.SkipWithError("add failed");
    pages.Report(state);
    state.SetItemsProcessed(state.iterations());
}
// The iteration count is fixed because every iteration enlarges the catalog: the smaller run goes
// from 1000 to 1500 assets, and a freely chosen count would change the size being measured.
BENCHMARK(BM_IngestShared)->Arg(1000)->Arg(AssetCount())->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_IngestShared_Sqlite(benchmark::State& state) {
    Sqlite s;
    Generator gen(9);
    s.Fill(int(state.range(0)), gen, 1000);
    for (auto _ : state) {
        // The transaction makes one asset one commit. Without it each of the at least 14 inserts
        // per asset would commit by itself.
        s.Exec("BEGIN");
        if (!s.Add(gen.Next(s.added))) state.SkipWithError("add failed");
        s.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IngestShared_Sqlite)->Arg(1000)->Arg(AssetCount())->Unit(benchmark::kMicrosecond)->Iterations(500);

// ---- folder listing ----

const std::vector<std::string> kBasicColumns = {"IMAGE_TYPE", "FTMODIFIED", "EXIFDATE", "CAPTION", "WIDTH",
                                                "HEIGHT", "RATING", "SORT_ORDER", "BPP", "NUM_PAGES", "CRC"};

void BM_FolderListing(benchmark::State& state) {
    Catalog& c = Filled();
    // Argument 0 reads the basic information alone; argument 1 also reads make, model and keywords
    // for each asset.
    const bool withValues = state.range(0) != 0;
    CDBIDVector wanted;
    wanted.Add(c.make.ID);
    wanted.Add(c.model.ID);
    wanted.Add(c.keywords.ID);
    PageCounter pages(c.conn.GetCore().GetCodeBase());
    size_t f = 0;
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> listed;
        // Goes through the folders in turn and wraps round after the last, so successive
        // iterations list different folders.
        c.assets->GetAssetsInFolder(c.folders[f++ % c.folders.size()], 0, listed);
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) {
            CDBAssetBasicRec basic;
            // The basic information is fetched asset by asset. A folder of 100 assets therefore
            // costs one listing and 100 of these calls, and another 100 when the field values are
            // wanted.
            c.assets->GetAssetBasicInfo(a->AssetID, kBasicColumns, 1, basic);
            if (withValues) {
                CDBAssetRec rec;
                c.assets->GetAssetWithFieldValues(a->AssetID, 0, 0, wanted, rec, 1);
            }
        }
        benchmark::DoNotOptimize(listed.GetCount());
    }
    pages.Report(state);
}
BENCHMARK(BM_FolderListing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FolderListing_Sqlite(benchmark::State& state) {
    Sqlite& s = FilledSqlite();
    const bool withValues = state.range(0) != 0;
    // Three separate statements are needed, since sub and kw run while list is still in the middle
    // of its rows.
    sqlite3_stmt *list = nullptr, *sub = nullptr, *kw = nullptr;
    s.Prepare(&list, "SELECT asset_id, folder_id, file_tp_id, name, sort_order, image_type, ftmodified, exifdate, "
                     "caption, width, height, rating, (SELECT count(*) FROM cat_join j WHERE j.asset_id = a.asset_id) "
                     "FROM asset a WHERE folder_id = ? AND file_tp_id <> 1");
    s.Prepare(&sub, "SELECT e.make, e.model, i.city FROM exif e LEFT JOIN iptc i USING(asset_id) WHERE e.asset_id = ?");
    s.Prepare(&kw, "SELECT item_id FROM lookup_value WHERE asset_id = ? AND field_id = 22");
    int f = 0;
    for (auto _ : state) {
        // Folder IDs on this side are the generator's index plus one, so they run from 1 to 1000.
        sqlite3_bind_int64(list, 1, (f++ % kFolders) + 1);
        int rows = 0;
        while (sqlite3_step(list) == SQLITE_ROW) {
            ++rows;
            // DoNotOptimize keeps the compiler from dropping a read whose result is not used
            // otherwise.
            benchmark::DoNotOptimize(sqlite3_column_text(list, 3));
            if (!withValues) continue;
            const int64_t id = sqlite3_column_int64(list, 0);
            sqlite3_bind_int64(sub, 1, id);
            while (sqlite3_step(sub) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(sub, 0));
            sqlite3_reset(sub);
            sqlite3_bind_int64(kw, 1, id);
            while (sqlite3_step(kw) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(kw, 0));
            sqlite3_reset(kw);
        }
        sqlite3_reset(list);
        benchmark::DoNotOptimize(rows);
    }
    for (sqlite3_stmt* st : {list, sub, kw}) sqlite3_finalize(st);
}
BENCHMARK(BM_FolderListing_Sqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A folder's thumbnails in one batch (after the listing that names them).
void BM_FolderThumbnails(benchmark::State& state) {
    Catalog& c = Filled();
    // The asset IDs are gathered before the page counter is built and before timing starts, so the
    // loop measures reading thumbnails and not the listing.
    std::vector<std::vector<int64_t>> members(c.folders.size());
    for (size_t f = 0; f < c.folders.size(); ++f) {
        CollectionClass<CDBAssetRec> listed;
        c.assets->GetAssetsInFolder(c.folders[f], 0, listed);
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) members[f].push_back(a->AssetID);
    }
    PageCounter pages(c.conn.GetCore().GetCodeBase());
    size_t f = 0;
    for (auto _ : state) {
        const std::vector<int64_t>& ids = members[f++ % members.size()];
        std::vector<CDBThumbnailRec> batch(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) batch[i].AssetID = ids[i];
        // The count is passed in 16 bits, so a folder may hold at most 65,535 assets here; at the
        // default size it holds 100.
        c.m->GetThumbTable(1)->GetRecordBatch(batch.data(), uint16_t(batch.size()));
        benchmark::DoNotOptimize(batch.back().GetDataSize());
    }
    pages.Report(state);
}
BENCHMARK(BM_FolderThumbnails)->Unit(benchmark::kMicrosecond);

void BM_FolderThumbnails_Sqlite(benchmark::State& state) {
    Sqlite& s = FilledSqlite();
    sqlite3_stmt* read = nullptr;
    // The first t in "t.thumb t" is the attached database and the second an alias for the table,
    // so t.data is a column of thumb.
    s.Prepare(&read, "SELECT t.data FROM asset a JOIN t.thumb t ON t.asset_id = a.asset_id WHERE a.folder_id = ?");
    int f = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(read, 1, (f++ % kFolders) + 1);
        while (sqlite3_step(read) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(read, 0));
        sqlite3_reset(read);
    }
    sqlite3_finalize(read);
}
BENCHMARK(BM_FolderThumbnails_Sqlite)->Unit(benchmark::kMicrosecond);

// ---- name look-ups ----

void BM_FindAssetByName(benchmark::State& state) {
    Catalog& c = Filled();
    // The SQLite version uses the same seed, so both sides look up the same names in the same
    // order.
    std::mt19937 random(3);
    PageCounter pages(c.conn.GetCore().GetCodeBase());
    for (auto _ : state) {
        int i = int(random() % unsigned(AssetCount()));
        int64_t id = 0;
        if (state.range(0)) {
            CDBIDVector found;
            // The last digit is cut off to make a prefix that fits several names. With 100,000
            // assets, i = 12345 gives IMG_1234, which fits IMG_1234.jpg and IMG_12340.jpg to
            // IMG_12349.jpg, eleven names.
            c.assets->CollectLocalAssetsByName((L"IMG_" + std::to_wstring(i / 10)).c_str(), found);
            benchmark::DoNotOptimize(found.GetCount());
        } else {
            // The folder must be worked out as the generator does it: asset 12345 lies in folder
            // 345. With another rule the look-up would measure misses.
            c.assets->FindAssetByName(c.folders[size_t(i % kFolders)], (L"IMG_" + std::to_wstring(i) + L".jpg").c_str(),
                                      &id);
            benchmark::DoNotOptimize(id);
        }
    }
    pages.Report(state);
    state.SetLabel(state.range(0) ? "prefix" : "exact");
}
BENCHMARK(BM_FindAssetByName)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindAssetByName_Sqlite(benchmark::State& state) {
    Sqlite& s = FilledSqlite();
    sqlite3_stmt *exact = nullptr, *prefix = nullptr;
    s.Prepare(&exact, kExactName);
    // Guards the comparison: if the planner walked the whole folder instead of seeking the name,
    // the time would not be that of an exact look-up, so the benchmark reports an error instead.
    if (!UsesBothNameColumns(s.db, exact)) state.SkipWithError("the exact look-up does not seek (folder, name)");
    // A prefix search written as a range, so that the index on upper(name) can serve it. The byte
    // ff sorts after every byte found in UTF-8 text, so the upper bound lies beyond all names that
    // start with ?1. The prefix must come in upper case, as IMG_ and digits already do.
    s.Prepare(&prefix, "SELECT asset_id FROM asset WHERE upper(name) >= ?1 AND upper(name) < ?1 || x'ff' AND vykonline <> 1");
    std::mt19937 random(3);
    for (auto _ : state) {
        int i = int(random() % unsigned(AssetCount()));
        if (state.range(0)) {
            Sqlite::Text(prefix, 1, "IMG_" + std::to_string(i / 10));
            int n = 0;
            while (sqlite3_step(prefix) == SQLITE_ROW) ++n;
            sqlite3_reset(prefix);
            benchmark::DoNotOptimize(n);
        } else {
            Sqlite::Name(exact, "IMG_" + std::to_string(i) + ".jpg");
            sqlite3_bind_int64(exact, 2, (i % kFolders) + 1);
            // One step is enough, because Add lets a name into a folder only once.
            sqlite3_step(exact);
            sqlite3_reset(exact);
        }
    }
    for (sqlite3_stmt* st : {exact, prefix}) sqlite3_finalize(st);
    state.SetLabel(state.range(0) ? "prefix" : "exact");
}
BENCHMARK(BM_FindAssetByName_Sqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- cold open ----

// Connect and the first folder listing (with thumbnails) with the catalog's pages dropped
// from the page cache; the file sizes of both sides as counters.
void BM_ColdOpenListing(benchmark::State& state) {
    Catalog& c = Filled();
    const fs::path folder = c.dir / "cat";
    // Read before the disconnect and kept as a plain number, which stays valid for the new
    // connections in the loop.
    const int64_t firstFolder = c.folders.front();
    // The shared catalog is disconnected for the length of the loop, so that opening it is part of
    // what each iteration measures.
    c.conn.Disconnect();
    for (auto _ : state) {
        state.PauseTiming();
        // Done again in every iteration, with the timer paused, because the listing before it has
        // brought the pages back into the cache.
        benchutil::DropPages(folder);
        state.ResumeTiming();
        CDBConnection conn;
        conn.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared);
        CDBTableManager* m = conn.GetCore().GetTableManager();
        CollectionClass<CDBAssetRec> listed;
        m->GetAssetTable()->GetAssetsInFolder(firstFolder, 0, listed);
        // Sized from the listing's count; the loop below then fills one entry for each listed
        // asset.
        std::vector<CDBThumbnailRec> batch(size_t(listed.GetCount()));
        size_t n = 0;
        for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) batch[n++].AssetID = a->AssetID;
        m->GetThumbTable(1)->GetRecordBatch(batch.data(), uint16_t(batch.size()));
        state.PauseTiming();
        conn.Disconnect();
        state.ResumeTiming();
    }
    // Puts the shared catalog back for the benchmarks that run after this one. The table manager
    // and asset table are fetched again, because the old pointers came from the connection closed
    // above.
    c.conn.Connect(folder.wstring().c_str(), CDBConnectionCore::kShared);
    c.m = c.conn.GetCore().GetTableManager();
    c.assets = c.m->GetAssetTable();
    state.counters["file_bytes"] = double(benchutil::FolderBytes(folder));
}
BENCHMARK(BM_ColdOpenListing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdOpenListing_Sqlite(benchmark::State& state) {
    Sqlite& s = FilledSqlite();
    // Moves the contents of the write-ahead logs into the database files and cuts the logs to zero
    // length. Naming no schema makes it cover the attached thumbnail file too. The cold read then
    // comes from the database files, and file_bytes does not count log contents twice.
    s.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (auto _ : state) {
        state.PauseTiming();
        benchutil::DropPages(s.dir);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open((s.dir / "cat.db").c_str(), &db);
        // Attachments belong to a connection, so the new one has to attach the thumbnail file
        // itself before the query can name t.thumb. That cost is part of the measured open.
        sqlite3_exec(db, ("ATTACH DATABASE '" + (s.dir / "thumbs.db").string() + "' AS t").c_str(), nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* read = nullptr;
        // Folder 1 here is the generator's folder 0, the same one the catalog side lists as
        // firstFolder. The statement is prepared inside the loop since it belongs to the
        // connection opened there.
        sqlite3_prepare_v2(db,
                           "SELECT a.name, t.data FROM asset a JOIN t.thumb t ON t.asset_id = a.asset_id "
                           "WHERE a.folder_id = 1",
                           -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(read, 1));
        sqlite3_finalize(read);
        sqlite3_close(db);
    }
    state.counters["file_bytes"] = double(benchutil::FolderBytes(s.dir));
}
BENCHMARK(BM_ColdOpenListing_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
