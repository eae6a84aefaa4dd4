// The folder tree against SQLite holding the same columns with a (parent, upper-cased name)
// index, both over one tree of about 100,000 folders (10 x 10 x 10 x 100 below one root):
// - GetOrCreateFolderPath of 10,000 four-level paths (three levels found, the last made),
//   against SQLite's look-up-or-insert per component in one transaction;
// - GetSubtreeIDs of a 10,111-folder subtree, against a recursive common table expression;
// - GetFolderPath of 1,000 random folders, against a primary-key walk up the parents.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// The three fan-out levels and the leaves make 10 + 100 + 1,000 + 100,000 = 101,110 folders below
// the root.
constexpr int kFan = 10, kLeaves = 100, kPaths = 10000, kLookups = 1000;

// Name and WName must give the same text, since one feeds SQLite and the other the catalog: level
// 'b' and 3 give "b3" in both. The letter keeps the names of different levels apart.
std::string Name(char level, int i) { return std::string(1, level) + std::to_string(i); }
std::wstring WName(char level, int i) { return std::wstring(1, wchar_t(level)) + std::to_wstring(i); }

// The tree once in each store, kept for every benchmark of the run.
struct TreeFixture {
    fs::path dir;
    // The tables hold a pointer to the core, and the folder table one to the root table. Members
    // are destroyed in reverse order, so this order keeps each pointer valid until its user is
    // gone.
    std::unique_ptr<CDBConnectionCore> core;
    std::unique_ptr<CDBFolderRootTable> roots;
    std::unique_ptr<CDBFolderTable> folders;
    sqlite3* db = nullptr;
    int64_t rootId = 0, rootFolder = 0, subtreeTop = 0;
    // The root folder is not in this list; it is kept in rootFolder.
    std::vector<int64_t> ids;  // every folder, in both stores under the same ids

    TreeFixture() {
        std::string t = (fs::temp_directory_path() / "catalog-folder-bench-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
        core = std::make_unique<CDBConnectionCore>();
        core->SetPath((dir / "cat").wstring().c_str(), 1);
        core->CreateContext(CDBConnectionCore::kShared);
        roots = std::make_unique<CDBFolderRootTable>(core.get());
        folders = std::make_unique<CDBFolderTable>(core.get(), roots.get());
        roots->Create();
        roots->Open(0);
        folders->Create();
        folders->Open(0);
        CDBFolderRootRec root;
        root.Name = root.SysPath = L"/";
        root.RootType = L"Local";
        root.DiscID = L"1A2B3C4D";
        // The call fills in rootFolder and root.ID, which the inserts below need in both stores,
        // so it comes before them.
        roots->AddRootWithFolder(folders.get(), &root, &rootFolder);
        rootId = root.ID;

        sqlite3_open((dir / "folders.sqlite").c_str(), &db);
        // The index on upper(NAME) serves the case-folded look-up in the path benchmark. The
        // closing BEGIN puts the whole load into one transaction.
        sqlite3_exec(db,
                     "CREATE TABLE folder(FOLDER_ID INTEGER PRIMARY KEY, NAME TEXT, FOLD_RT_ID INTEGER, "
                     "PRNT_ID INTEGER, FOLDR_TYPE INTEGER, IS_EXCLUDE INTEGER, LASTSCANDT INTEGER, LAST_PLUS INTEGER, "
                     "ATTRS INTEGER, SORT INTEGER, ISSORTREV INTEGER, GROUPSET INTEGER, ISGROUPREV INTEGER, "
                     "GROUPRES INTEGER, TS INTEGER);"
                     "CREATE INDEX folder_parent_name ON folder(PRNT_ID, upper(NAME));"
                     "BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO folder(FOLDER_ID, NAME, FOLD_RT_ID, PRNT_ID, IS_EXCLUDE) VALUES(?, ?, ?, ?, -1)",
                           -1, &insert, nullptr);
        folders->BeginBulkUpdate(1);
        // Adds one folder to both stores and returns its id, which the loops below pass on as the
        // parent of the next level.
        auto add = [&](int64_t parent, const std::wstring& name) {
            CDBFolderRec rec;
            rec.RootID = rootId;
            rec.ParentID = parent;
            rec.Name = name;
            rec.Excluded = DBTriState(-1);
            folders->AddRecordDirect(rec);
            // The id the table gave is read back from its current record, so this must come before
            // another record is added. Binding the same id in SQLite lets ids, rootFolder and
            // subtreeTop serve both stores.
            int64_t id = folders->GetInt64Field("FOLDER_ID");
            // Copying character by character is enough because the names hold just ASCII letters
            // and digits.
            std::string utf8(name.begin(), name.end());
            sqlite3_bind_int64(insert, 1, id);
            // SQLITE_TRANSIENT makes SQLite copy the text; utf8 ends with this call, while the
            // binding would outlast it.
            sqlite3_bind_text(insert, 2, utf8.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, rootId);
            sqlite3_bind_int64(insert, 4, parent);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ids.push_back(id);
            return id;
        };
        // SQLite's root folder under the id the catalog gave its own.
        sqlite3_bind_int64(insert, 1, rootFolder);
        // The root's name is a single backslash, which the SQLite path walk leaves out of its
        // result, and its parent 0 is what ends that walk.
        sqlite3_bind_text(insert, 2, "\\", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, rootId);
        sqlite3_bind_int64(insert, 4, 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        for (int a = 0; a < kFan; ++a) {
            int64_t fa = add(rootFolder, WName('a', a));
            // The first top-level folder heads the subtree measured later: 1 + 10 + 100 + 10,000 =
            // 10,111 folders.
            if (a == 0) subtreeTop = fa;
            for (int b = 0; b < kFan; ++b) {
                int64_t fb = add(fa, WName('b', b));
                for (int c = 0; c < kFan; ++c) {
                    int64_t fc = add(fb, WName('c', c));
                    for (int d = 0; d < kLeaves; ++d) add(fc, WName('d', d));
                }
            }
        }
        folders->EndBulkUpdate();
        sqlite3_finalize(insert);
        // The load must be committed here, since the SQLite path benchmark starts its own BEGIN on
        // this connection and transactions do not nest.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~TreeFixture() {
        // Both tables and the database are closed before their files are removed.
        folders->Close();
        roots->Close();
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TreeFixture& Tree() {
    static TreeFixture tree;
    return tree;
}

// The i-th path of a run: three levels that exist and a new last one.
struct PathParts {
    int a, b, c;
};
// The digits of i, lowest first, choose the folders: 1234 gives a = 4, b = 3, c = 2. The pattern
// repeats after 1,000, so the 10,000 paths of a run put ten new folders into each third-level
// folder.
PathParts Parts(int i) { return {i % kFan, (i / kFan) % kFan, (i / (kFan * kFan)) % kFan}; }

void BM_FolderPath_GetOrCreate(benchmark::State& state) {
    TreeFixture& f = Tree();
    // The run number goes into the last component and is static, so it goes on counting if the
    // function is called again. A repeated number would name folders that exist already, and
    // created would stay 0, which counts as a failure.
    static int run = 0;
    for (auto _ : state) {
        ++run;
        f.folders->BeginBulkUpdate(1);
        int failures = 0;
        for (int i = 0; i < kPaths; ++i) {
            PathParts p = Parts(i);
            // Run 1 with i = 1234 gives \a4\b3\c2\n1_1234\.
            std::wstring path = L"\\" + WName('a', p.a) + L"\\" + WName('b', p.b) + L"\\" + WName('c', p.c) + L"\\n" +
                                std::to_wstring(run) + L"_" + std::to_wstring(i) + L"\\";
            int created = 0;
            int64_t id = 0;
            if (f.folders->GetOrCreateFolderPath(f.rootId, path.c_str(), 1, 0, created, id) != CDBS_SUCCESS ||
                !created)
                ++failures;
        }
        f.folders->EndBulkUpdate();
        // Failures are reported after EndBulkUpdate, so the bulk update is closed even when a path
        // was not made.
        if (failures) state.SkipWithError("a path was not made");
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
// Each iteration leaves 10,000 more folders in the shared tree. The count is fixed, and equal to
// the one for SQLite, so that both stores grow alike before the later benchmarks read them.
BENCHMARK(BM_FolderPath_GetOrCreate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderPath_GetOrCreate_Sqlite(benchmark::State& state) {
    TreeFixture& f = Tree();
    static int run = 0;
    sqlite3_stmt *find = nullptr, *add = nullptr;
    // The first two conditions match the index on parent and upper-cased name; the third then
    // accepts just the exact spelling. Numbered parameters let one bound name serve both
    // comparisons.
    sqlite3_prepare_v2(f.db, "SELECT FOLDER_ID FROM folder WHERE PRNT_ID = ?1 AND upper(NAME) = upper(?2) AND NAME = ?2",
                       -1, &find, nullptr);
    // The parameters keep the numbers they have in the look-up, parent 1 and name 2. FOLDER_ID is
    // left out, so SQLite assigns it.
    sqlite3_prepare_v2(f.db, "INSERT INTO folder(NAME, FOLD_RT_ID, PRNT_ID, IS_EXCLUDE) VALUES(?2, ?3, ?1, -1)", -1,
                       &add, nullptr);
    for (auto _ : state) {
        ++run;
        sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kPaths; ++i) {
            PathParts p = Parts(i);
            const std::string names[] = {Name('a', p.a), Name('b', p.b), Name('c', p.c),
                                         "n" + std::to_string(run) + "_" + std::to_string(i)};
            // Each path is walked down from the root folder; parent moves to the folder found or
            // made, and the next component is looked up below it.
            int64_t parent = f.rootFolder;
            for (const std::string& name : names) {
                sqlite3_bind_int64(find, 1, parent);
                sqlite3_bind_text(find, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(find) == SQLITE_ROW) {
                    parent = sqlite3_column_int64(find, 0);
                } else {
                    sqlite3_bind_int64(add, 1, parent);
                    sqlite3_bind_text(add, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(add, 3, f.rootId);
                    sqlite3_step(add);
                    sqlite3_reset(add);
                    // FOLDER_ID is the INTEGER PRIMARY KEY and so an alias of the rowid, which
                    // makes this the new folder's id.
                    parent = sqlite3_last_insert_rowid(f.db);
                }
                // Needed after a hit as well as a miss: a statement that has been stepped must be
                // reset before new values can be bound.
                sqlite3_reset(find);
            }
        }
        sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(add);
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_FolderPath_GetOrCreate_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SubtreeIDs(benchmark::State& state) {
    TreeFixture& f = Tree();
    for (auto _ : state) {
        CDBIDVector ids;
        if (f.folders->GetSubtreeIDs(f.subtreeTop, ids) != CDBS_SUCCESS) state.SkipWithError("walk failed");
        benchmark::DoNotOptimize(ids.GetCount());
    }
}
BENCHMARK(BM_SubtreeIDs)->Unit(benchmark::kMillisecond);

void BM_SubtreeIDs_SqliteRecursive(benchmark::State& state) {
    TreeFixture& f = Tree();
    sqlite3_stmt* walk = nullptr;
    // The walk starts with the top folder itself, so it is part of the result. UNION ALL does not
    // remove duplicates; none arise, as each folder has one parent, but a cycle of parents would
    // keep the query running.
    sqlite3_prepare_v2(f.db,
                       "WITH RECURSIVE below(id) AS (SELECT ?1 UNION ALL "
                       "SELECT folder.FOLDER_ID FROM folder JOIN below ON folder.PRNT_ID = below.id) "
                       "SELECT id FROM below",
                       -1, &walk, nullptr);
    for (auto _ : state) {
        CDBIDVector ids;
        sqlite3_bind_int64(walk, 1, f.subtreeTop);
        while (sqlite3_step(walk) == SQLITE_ROW) ids.Add(sqlite3_column_int64(walk, 0));
        sqlite3_reset(walk);
        benchmark::DoNotOptimize(ids.GetCount());
    }
    sqlite3_finalize(walk);
}
BENCHMARK(BM_SubtreeIDs_SqliteRecursive)->Unit(benchmark::kMillisecond);

std::vector<int64_t> RandomFolders() {
    const std::vector<int64_t>& all = Tree().ids;
    // The fixed seed gives both path benchmarks the same 1,000 folders in the same order. A folder
    // may be drawn more than once.
    std::mt19937 pick(44);
    std::vector<int64_t> out;
    for (int i = 0; i < kLookups; ++i) out.push_back(all[pick() % all.size()]);
    return out;
}

void BM_GetFolderPath(benchmark::State& state) {
    TreeFixture& f = Tree();
    const std::vector<int64_t> chosen = RandomFolders();
    for (auto _ : state) {
        // Summing the lengths gives the loop a result that depends on each path, and DoNotOptimize
        // keeps it from being removed.
        size_t length = 0;
        for (int64_t id : chosen) {
            std::wstring path;
            if (f.folders->GetFolderPath(id, path) != CDBS_SUCCESS) state.SkipWithError("path failed");
            length += path.size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_GetFolderPath)->Unit(benchmark::kMillisecond);

void BM_GetFolderPath_Sqlite(benchmark::State& state) {
    TreeFixture& f = Tree();
    const std::vector<int64_t> chosen = RandomFolders();
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(f.db, "SELECT NAME, PRNT_ID FROM folder WHERE FOLDER_ID = ?", -1, &up, nullptr);
    for (auto _ : state) {
        size_t length = 0;
        for (int64_t id : chosen) {
            std::string path;
            // The path grows from its end: "d4\" first, then "c3\d4\", up to "a1\b2\c3\d4\". The
            // root adds nothing, and its parent 0 ends the loop.
            while (id != 0) {
                sqlite3_bind_int64(up, 1, id);
                if (sqlite3_step(up) != SQLITE_ROW) break;
                // The name is copied and the parent read before the reset, which ends the life of
                // the column text.
                std::string name = reinterpret_cast<const char*>(sqlite3_column_text(up, 0));
                id = sqlite3_column_int64(up, 1);
                sqlite3_reset(up);
                if (name != "\\") path = name + "\\" + path;
            }
            // Covers the break above, which leaves the statement stepped but not reset; after a
            // complete walk it changes nothing.
            sqlite3_reset(up);
            length += path.size();
        }
        benchmark::DoNotOptimize(length);
    }
    sqlite3_finalize(up);
}
BENCHMARK(BM_GetFolderPath_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace
