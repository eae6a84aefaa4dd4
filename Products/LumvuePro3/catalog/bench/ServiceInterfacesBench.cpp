// The service interfaces against SQLite on the same schema in the same run, over a
// catalog of 100,000 assets: a caption edit with its full-text word joins, the category
// status of 1,000 assets, and the forced deletion of a folder of 1,000 assets with their
// category joins and thumbnails.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Foundation/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

// The catalog holds this many assets as 100 folders of 1,000, so the value has to stay a multiple
// of 1,000: the folder loop runs kAssets / 1000 times, while the SQLite load runs kAssets times.
// At 100,000 both sides get the same number of rows, and the seeded picks below then land on
// matching positions.
constexpr int kAssets = 100000;
// An asset's two categories come from its position modulo this count, so any 1,000 neighbouring
// assets are spread over the categories and no category holds them all.
constexpr int kCategories = 50;

// One catalog and one SQLite database of the same rows, made once per run.
struct Fixture {
    // The temporary directory owns the catalog, the SQLite file and the state and registry
    // folders, so removing it at the end clears them together.
    fs::path dir;
    std::wstring folder;
    CDBConnection db;
    // This connection is shared by the SQLite benchmarks. They must finalize their statements
    // before the fixture goes, because sqlite3_close refuses to close a connection that still has
    // some.
    sqlite3* lite = nullptr;
    // These ids are filled in by the catalog while the fixture is built, and later calls need them
    // to make folders and assets.
    int64_t rootId = 0, top = 0, fileType = 0;
    // Both lists are in order of creation, so assets[5000] is the first asset of the sixth folder,
    // F5. Its SQLite counterpart has id 5001, as the ids there start at 1.
    std::vector<int64_t> assets, categories;

    // Builds the catalog first and the SQLite copy second. The order inside the catalog part is
    // fixed by the ids: a folder needs the root, an asset needs a folder and a file type, and a
    // category join needs both an asset and a category.
    Fixture() {
        // The module is static because SetDefaultResourceModule receives its address, which
        // therefore stays valid after the constructor has returned.
        static ResourceModule strings = [] {
            ResourceModule m;
            AddCatalogStrings(m);
            return m;
        }();
        SetDefaultResourceModule(&strings);
        std::string t = (fs::temp_directory_path() / "catalog-service-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of t and
        // not a constant string.
        dir = ::mkdtemp(t.data());
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
        folder = (dir / "catalog").wstring();
        db.CreateCatalog(folder.c_str(), 0, 0);
        db.Connect(folder.c_str(), CDBConnectionCore::kShared);
        CDBFolderRootRec root;
        root.Name = root.DiscID = L"Disk";
        root.RootType = L"Local";
        db.GetFolderInterface()->AddFolderRoot(&root, &top);
        // The root's id is read from the record after the call has filled it in; top receives the
        // id of the folder at the head of that root.
        rootId = root.ID;
        CDBFileTypeRec type;
        type.Name = L"JPEG";
        db.GetFileTypeInterface()->AddFileType(&type);
        fileType = type.ID;
        CDBCategoryRootRec croot;
        croot.Name = L"Places";
        int64_t topCategory = 0;
        db.GetCategoryInterface()->AddCategoryRoot(&croot, &topCategory, 1);
        for (int i = 0; i < kCategories; ++i) {
            CDBCategoryRec c;
            c.RootID = croot.ID;
            c.Name = L"Category " + std::to_wstring(i);
            db.GetCategoryInterface()->AddCategory(topCategory, 0, &c);
            // Position i in this list is category i, which is what the modulo arithmetic of the
            // joins relies on.
            categories.push_back(c.ID);
        }
        // 100 folders of 1,000 assets, each asset in two categories.
        db.StartOptimization(CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories);
        // With 100,000 assets this makes folders F0 to F99. Asset i of folder f ends up at
        // position f * 1000 + i, and the file names start again at IMG_0.jpg in each folder.
        for (int f = 0; f < kAssets / 1000; ++f) {
            int created = 0;
            int64_t folderId = 0;
            db.GetFolderInterface()->GetFolderID(rootId, top, (L"F" + std::to_wstring(f)).c_str(), 1, 0, &created,
                                                 &folderId);
            for (int i = 0; i < 1000; ++i) assets.push_back(AddAsset(folderId, i));
        }
        // Position 123 shows the spread: 123 % 50 gives category 23, and 123 / 7 = 17 gives
        // category 17. The SQLite load repeats this arithmetic, so the two sides join the same
        // pairs.
        for (size_t i = 0; i < assets.size(); ++i)
            for (int64_t c : {categories[i % kCategories], categories[(i / 7) % kCategories]})
                db.GetCategoryInterface()->AddAssetsToCategory(c, &assets[i], 1);
        // Closes the batch opened before the folder loop, so the measured calls run outside it.
        db.EndOptimization();

        sqlite3_open((dir / "peer.sqlite").c_str(), &lite);
        // The indexes match the lookups that the benchmarks make: by folder, by asset and by
        // category. The UNIQUE on word is also what lets the caption edit insert a word without
        // checking first.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE asset(id INTEGER PRIMARY KEY, folder_id INTEGER, name TEXT, caption TEXT);"
             "CREATE INDEX asset_folder ON asset(folder_id);"
             "CREATE TABLE word(id INTEGER PRIMARY KEY, word TEXT UNIQUE);"
             "CREATE TABLE word_join(id INTEGER PRIMARY KEY, asset_id INTEGER, word_id INTEGER);"
             "CREATE INDEX word_join_asset ON word_join(asset_id);"
             "CREATE TABLE cat_join(id INTEGER PRIMARY KEY, cat_id INTEGER, asset_id INTEGER, sort INTEGER);"
             "CREATE INDEX cat_join_asset ON cat_join(asset_id); CREATE INDEX cat_join_cat ON cat_join(cat_id);"
             "CREATE TABLE thumb(id INTEGER PRIMARY KEY, asset_id INTEGER, data BLOB);"
             "CREATE INDEX thumb_asset ON thumb(asset_id);");
        // One transaction spans the whole load. Without it each insert would commit on its own.
        Exec("BEGIN");
        sqlite3_stmt* a = Prepare("INSERT INTO asset VALUES(?, ?, ?, '')");
        sqlite3_stmt* j = Prepare("INSERT INTO cat_join(cat_id, asset_id, sort) VALUES(?, ?, 0)");
        for (int i = 0; i < kAssets; ++i) {
            sqlite3_bind_int64(a, 1, i + 1);
            // Folder ids run from 1 to 100: asset 5000 gets 5000 / 1000 + 1 = 6. Folder 999 is
            // therefore free for the deletion benchmark.
            sqlite3_bind_int64(a, 2, i / 1000 + 1);
            std::string name = "IMG_" + std::to_string(i) + ".jpg";
            // SQLITE_TRANSIENT makes SQLite take its own copy, since name is gone at the end of
            // this pass.
            sqlite3_bind_text(a, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            Step(a);
            for (int c : {i % kCategories, (i / 7) % kCategories}) {
                sqlite3_bind_int64(j, 1, c + 1);
                sqlite3_bind_int64(j, 2, i + 1);
                Step(j);
            }
        }
        sqlite3_finalize(a);
        sqlite3_finalize(j);
        Exec("COMMIT");
    }
    // Both databases are closed before their directory is removed. The error_code form of
    // remove_all reports a failure without throwing, which matters in a destructor.
    ~Fixture() {
        sqlite3_close(lite);
        db.Disconnect();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Adds a minimal asset record and returns the id that AddAsset has put into it. The deletion
    // benchmark uses it too, to fill its folders.
    int64_t AddAsset(int64_t folderId, int i) {
        CDBAssetRec rec;
        rec.FolderID = folderId;
        rec.FileTypeID = fileType;
        rec.Name = L"IMG_" + std::to_wstring(i) + L".jpg";
        db.GetAssetInterface()->AddAsset(&rec);
        return rec.AssetID;
    }
    // Runs one or more statements separated by semicolons and drops the result, so an error here
    // does not stop the run.
    void Exec(const char* sql) { sqlite3_exec(lite, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and has to finalize it. The tables it names must exist
    // already, because SQLite resolves them while preparing.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(lite, sql, -1, &s, nullptr);
        return s;
    }
    // Runs a statement that returns no rows and makes it ready for new values. A query can't go
    // through here, since the reset would discard its row.
    static void Step(sqlite3_stmt* s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
};

// The fixture is built on the first call and destroyed at program exit. The benchmarks call this
// before their timing loop, so the load isn't measured. Changes made by one benchmark stay visible
// to those that run after it.
Fixture& Shared() {
    static Fixture f;
    return f;
}

const wchar_t* kCaptions[] = {L"harbour at dusk with boats", L"old town market in spring", L"snow over the ridge"};

// Reads a random asset, gives it the next of three captions and saves it. The read belongs to the
// measured time.
void BM_EditCaption(benchmark::State& state) {
    Fixture& f = Shared();
    // The fixed seed is the same as in the SQLite version, so both edit the same sequence of
    // positions.
    std::mt19937 pick(7);
    int n = 0;
    for (auto _ : state) {
        CDBAssetRec rec;
        int64_t id = f.assets[pick() % f.assets.size()];
        f.db.GetAssetInterface()->GetAssetInfo(id, CDBAssetInterface::kReadMask1, 0, nullptr, &rec);
        rec.Caption = kCaptions[n++ % 3];
        // The mask names the caption as the one changed field, and the second word is cleared so
        // that it announces no further change.
        rec.ChangedMask[0] = AssetMask1::Caption;
        rec.ChangedMask[1] = 0;
        if (f.db.GetAssetInterface()->EditAsset(&rec) != CDBS_SUCCESS) state.SkipWithError("edit failed");
    }
}
// The fixed count keeps the pair comparable: both draw the same 200 assets, and the captions
// rotate in the same way.
BENCHMARK(BM_EditCaption)->Unit(benchmark::kMillisecond)->Iterations(200);

// Does by hand what a caption edit involves: store the text, drop the asset's old word joins, then
// add a join for each word of the new caption, all in one transaction per edit.
void BM_EditCaption_Sqlite(benchmark::State& state) {
    Fixture& f = Shared();
    std::mt19937 pick(7);
    sqlite3_stmt* update = f.Prepare("UPDATE asset SET caption = ? WHERE id = ?");
    sqlite3_stmt* unjoin = f.Prepare("DELETE FROM word_join WHERE asset_id = ?");
    // A word that is already stored hits the UNIQUE constraint and is ignored, so it keeps its id.
    sqlite3_stmt* word = f.Prepare("INSERT OR IGNORE INTO word(word) VALUES(?)");
    // The word's id is looked up during the insert, so the word has to be stored first; otherwise
    // the SELECT finds nothing and no join is written.
    sqlite3_stmt* join = f.Prepare("INSERT INTO word_join(asset_id, word_id) SELECT ?, id FROM word WHERE word = ?");
    int n = 0;
    for (auto _ : state) {
        // The added 1 turns a position from 0 to 99,999 into an SQLite id from 1 to 100,000.
        int64_t id = pick() % kAssets + 1;
        const char* captions[] = {"harbour at dusk with boats", "old town market in spring", "snow over the ridge"};
        std::string caption = captions[n++ % 3];
        f.Exec("BEGIN");
        sqlite3_bind_text(update, 1, caption.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, id);
        Fixture::Step(update);
        // Without this step, a second edit of the same asset would leave the words of its earlier
        // caption joined.
        sqlite3_bind_int64(unjoin, 1, id);
        Fixture::Step(unjoin);
        size_t start = 0;
        // Splits at single spaces. For "old town market in spring" the first word ends at 3 and
        // the next starts at 4; the last finds no space, ends at the caption's size, and start
        // then passes the end and stops the loop.
        while (start < caption.size()) {
            size_t end = caption.find(' ', start);
            if (end == std::string::npos) end = caption.size();
            std::string w = caption.substr(start, end - start);
            sqlite3_bind_text(word, 1, w.c_str(), -1, SQLITE_TRANSIENT);
            Fixture::Step(word);
            sqlite3_bind_int64(join, 1, id);
            sqlite3_bind_text(join, 2, w.c_str(), -1, SQLITE_TRANSIENT);
            Fixture::Step(join);
            start = end + 1;
        }
        f.Exec("COMMIT");
    }
    for (sqlite3_stmt* s : {update, unjoin, word, join}) sqlite3_finalize(s);
}
BENCHMARK(BM_EditCaption_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CategoryStatusList(benchmark::State& state) {
    Fixture& f = Shared();
    // These are the 1,000 assets of the sixth folder, positions 5000 to 5999, which the SQLite
    // version addresses as ids 5001 to 6000.
    std::vector<int64_t> ids(f.assets.begin() + 5000, f.assets.begin() + 6000);
    for (auto _ : state) {
        std::map<int64_t, int> status;
        f.db.GetCategoryInterface()->GetCategoryStatusList(0, 0, int(ids.size()), ids.data(), &status);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_CategoryStatusList)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CategoryStatusList_Sqlite(benchmark::State& state) {
    Fixture& f = Shared();
    // A temporary table lives as long as the connection, which is shared, so a repeated run finds
    // it already there. It has to exist before the two statements are prepared.
    f.Exec("CREATE TEMP TABLE IF NOT EXISTS picked(id INTEGER PRIMARY KEY)");
    sqlite3_stmt* add = f.Prepare("INSERT INTO picked VALUES(?)");
    // In SQLite, CROSS JOIN fixes the order of the loops: the picked ids are walked outside and
    // cat_join is searched by asset for each of them.
    sqlite3_stmt* query = f.Prepare(
        "SELECT cat_id, count(*) FROM picked CROSS JOIN cat_join ON cat_join.asset_id = picked.id GROUP BY cat_id");
    for (auto _ : state) {
        // The ids of the previous pass are deleted first, as inserting them again would break the
        // primary key.
        f.Exec("BEGIN; DELETE FROM picked");
        for (int i = 5001; i <= 6000; ++i) {
            sqlite3_bind_int64(add, 1, i);
            Fixture::Step(add);
        }
        std::map<int64_t, int> status;
        while (sqlite3_step(query) == SQLITE_ROW)
            status[sqlite3_column_int64(query, 0)] = sqlite3_column_int(query, 1) == 1000 ? 2 : 1;
        sqlite3_reset(query);
        f.Exec("COMMIT");
        benchmark::DoNotOptimize(status);
    }
    sqlite3_finalize(add);
    sqlite3_finalize(query);
}
BENCHMARK(BM_CategoryStatusList_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(20);

// Measures DeleteFolder alone. Building the folder, its 1,000 assets, their joins and their
// thumbnails happens while the timer is paused.
void BM_DeleteFolderForce(benchmark::State& state) {
    Fixture& f = Shared();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int created = 0;
        int64_t folderId = 0;
        // The counter gives each pass its own folder name: Doomed0, Doomed1 and Doomed2 for the
        // three iterations.
        f.db.GetFolderInterface()->GetFolderID(f.rootId, f.top, (L"Doomed" + std::to_wstring(n++)).c_str(), 1, 0,
                                               &created, &folderId);
        f.db.StartOptimization(CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchCategories);
        for (int i = 0; i < 1000; ++i) {
            int64_t id = f.AddAsset(folderId, i);
            f.db.GetCategoryInterface()->AddAssetsToCategory(f.categories[i % kCategories], &id, 1);
            CDBThumbnailRec thumb;
            thumb.ThumbDefnID = 1;
            thumb.AssetID = id;
            thumb.SetData("thumbnail bytes", 15);
            f.db.GetThumbnailInterface()->AddThumbnail(&thumb);
        }
        // The batch ends before the timer resumes, so the deletion isn't run inside it.
        f.db.EndOptimization();
        state.ResumeTiming();
        if (f.db.GetFolderInterface()->DeleteFolder(folderId, 1) != CDBS_SUCCESS) state.SkipWithError("delete failed");
    }
}
BENCHMARK(BM_DeleteFolderForce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteFolderForce_Sqlite(benchmark::State& state) {
    Fixture& f = Shared();
    // Ids from 1,000,000 up stay clear of the fixture's 1 to 100,000, and next keeps rising from
    // one pass to the next.
    int64_t next = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        f.Exec("BEGIN");
        sqlite3_stmt* a = f.Prepare("INSERT INTO asset VALUES(?, 999, 'x.jpg', '')");
        sqlite3_stmt* j = f.Prepare("INSERT INTO cat_join(cat_id, asset_id, sort) VALUES(1, ?, 0)");
        sqlite3_stmt* t = f.Prepare("INSERT INTO thumb(asset_id, data) VALUES(?, 'thumbnail bytes')");
        for (int i = 0; i < 1000; ++i, ++next)
            for (sqlite3_stmt* s : {a, j, t}) {
                // The three inserts have one parameter each, the asset id, so a single loop can
                // bind and run them all.
                sqlite3_bind_int64(s, 1, next);
                Fixture::Step(s);
            }
        for (sqlite3_stmt* s : {a, j, t}) sqlite3_finalize(s);
        f.Exec("COMMIT");
        state.ResumeTiming();
        // The dependent rows go first because their subqueries find the assets through folder 999.
        // Once the asset rows were deleted, those subqueries would be empty and the joins and
        // thumbnails would stay behind.
        f.Exec("BEGIN;"
               "DELETE FROM thumb WHERE asset_id IN (SELECT id FROM asset WHERE folder_id = 999);"
               "DELETE FROM cat_join WHERE asset_id IN (SELECT id FROM asset WHERE folder_id = 999);"
               "DELETE FROM word_join WHERE asset_id IN (SELECT id FROM asset WHERE folder_id = 999);"
               "DELETE FROM asset WHERE folder_id = 999;"
               "COMMIT;");
    }
}
BENCHMARK(BM_DeleteFolderForce_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
