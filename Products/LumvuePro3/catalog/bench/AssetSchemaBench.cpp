// The asset schema against its peers in the same run: creating a catalog (every table,
// 371 definitions, default lists) against SQLite creating the same schema tables and
// indexes and inserting the same definition rows in one transaction; adding one indexed
// column to an Asset table of 100,000 records against copying its files with cp; storing
// three keywords for each of 10,000 assets against SQLite's delete-and-insert.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

fs::path ScratchFolder() { return benchutil::ScratchFolder("catalog-asset-bench"); }

// Ties a temporary folder to a scope: dir is set when the object is made, and the folder goes with
// all its contents when it is destroyed. Whatever holds files open in it should be closed by then,
// so users declare it before their connections.
struct Scratch {
    fs::path dir = ScratchFolder();
    ~Scratch() {
        // The error_code overload reports a failed removal through ec instead of throwing a
        // filesystem_error, which would end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Each pass creates a catalog in a folder of its own, cat0, cat1 and so on, so none meets the
// files of an earlier one. The connection is made and destroyed inside the loop, so both count in
// the time; removing the folders happens after the loop and does not.
void BM_CreateCatalog(benchmark::State& state) {
    Scratch s;
    int n = 0;
    for (auto _ : state) {
        std::wstring folder = (s.dir / ("cat" + std::to_string(n++))).wstring();
        CDBConnection maker;
        if (maker.CreateCatalog(folder.c_str(), 0, 0) != CDBS_SUCCESS) state.SkipWithError("create failed");
    }
}
// The fixed count also bounds the disk space, since all ten catalogs stay in the scratch folder
// until the function returns.
BENCHMARK(BM_CreateCatalog)->Unit(benchmark::kMillisecond)->Iterations(10);

// The SQL type of a data type's column(s), as the catalog makes them.
std::string SqlColumns(const std::string& name, int32_t type) {
    // Each result starts with a comma, so it can be appended straight after an existing column of
    // an open CREATE TABLE. Types 9 and 11 have no column and give an empty string, which leaves
    // the statement valid.
    switch (type) {
    case 9:
    case 11: return "";
    // One field becomes three columns: a field X gives "X", "X-N" and "X-D". The quotes are needed
    // because SQL would read a bare hyphen as a minus sign.
    case 10: return ", \"" + name + "\" REAL, \"" + name + "-N\" INTEGER, \"" + name + "-D\" INTEGER";
    case 5:
    case 6:
    case 7: return ", \"" + name + "\" TEXT";
    default: return ", \"" + name + "\" INTEGER";
    }
}

// Builds the whole schema as one string, runs it, then inserts the definitions and lists through
// prepared statements. Composing the string is inside the timed loop, as are opening and closing
// the database.
void BM_CreateCatalog_Sqlite(benchmark::State& state) {
    Scratch s;
    int n = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open((s.dir / ("cat" + std::to_string(n++) + ".sqlite")).c_str(), &db);
        // This BEGIN has its COMMIT at the end of the loop body, so the schema and all the rows
        // share one transaction rather than each statement committing by itself.
        std::string sql = "BEGIN;"
                          "CREATE TABLE FieldSetField(FLD_SET_ID INTEGER PRIMARY KEY, COL_NAME TEXT, DISP_NAME TEXT UNIQUE,"
                          " DATA_TYPE INTEGER, LUL_ID INTEGER, REL_ID INTEGER, FS_TABL_ID INTEGER, CLIENT_ID INTEGER,"
                          " SIZE INTEGER, DECIMALS INTEGER, ATTRS INTEGER, IS_INDEXED INTEGER, IS_FULLTXT INTEGER, TS INTEGER);"
                          "CREATE INDEX FSC_ID_TAG ON FieldSetField(CLIENT_ID);"
                          "CREATE TABLE JoinFieldDefn(ID INTEGER PRIMARY KEY, FLD_SET_ID INTEGER, FSD_ID INTEGER, TS INTEGER);"
                          "CREATE INDEX JFD1 ON JoinFieldDefn(FLD_SET_ID); CREATE INDEX JFD2 ON JoinFieldDefn(FSD_ID);"
                          "CREATE TABLE FieldSetDefn(FSD_ID INTEGER PRIMARY KEY, NAME TEXT, CLIENT_ID INTEGER, TS INTEGER);"
                          "CREATE TABLE FieldSetTable(FS_TABL_ID INTEGER PRIMARY KEY, NAME TEXT, TS INTEGER);"
                          "CREATE INDEX FST1 ON FieldSetTable(NAME);"
                          "CREATE TABLE LookupList(LUL_ID INTEGER PRIMARY KEY, NAME TEXT, KEY_NAME TEXT, VALUE_NAME TEXT,"
                          " IS_KEY_HD INTEGER, IS_KEY_AT INTEGER, TS INTEGER);"
                          "CREATE TABLE LookupListItem(LLITEM_ID INTEGER PRIMARY KEY, LUL_ID INTEGER, KEY TEXT, VALUE TEXT, TS INTEGER);"
                          "CREATE INDEX LL_ID_TAG ON LookupListItem(LUL_ID);"
                          "CREATE TABLE LookupValueItem(LV_ITEM_ID INTEGER PRIMARY KEY, FLD_SET_ID INTEGER, ASSET_ID INTEGER,"
                          " LLITEM_ID INTEGER, FSF_LLI_CB TEXT, TS INTEGER);"
                          "CREATE INDEX LV1 ON LookupValueItem(FLD_SET_ID); CREATE INDEX LV2 ON LookupValueItem(ASSET_ID);"
                          "CREATE INDEX LV3 ON LookupValueItem(LLITEM_ID); CREATE INDEX LV4 ON LookupValueItem(ASSET_ID, FLD_SET_ID);"
                          "CREATE INDEX LV5 ON LookupValueItem(FSF_LLI_CB);";
        // The statement is left open here, without its closing bracket, so that the loop below can
        // append the columns.
        std::string asset = "CREATE TABLE Asset(ASSET_ID INTEGER PRIMARY KEY, NAME TEXT, TS INTEGER";
        for (const auto* list : {&assetschema::AssetColumns(), &assetschema::ReservedColumns(), &assetschema::StateColumns()})
            for (const auto& f : *list) asset += SqlColumns(f.column, f.dataType);
        // TAGGED is added by hand because it comes from TaggedColumn() and not from one of the
        // three lists; this also closes the statement.
        asset += ", TAGGED INTEGER);";
        sql += asset;
        for (const char* tag : {"NAME", "FOLDER_ID", "FILE_TP_ID", "IMAGE_TYPE", "SORT_ORDER", "RATING", "FTMODIFIED",
                                "FTCREATED", "FTACCESSED", "VYKDATE", "EXIFDATE", "RECCREDATE", "TAGGED", "VYKDBUPOFF",
                                "HASVYKDBSC", "VYKONLINE"})
            sql += std::string("CREATE INDEX A_") + tag + " ON Asset(" + tag + ");";
        // Numbers the sub-table fields, so that one without a column name becomes COL41, COL42 and
        // so on. The definitions further down build the same names from i, which starts at 1; the
        // two agree as long as the asset, reserved and tagged definitions number 40 in total.
        int64_t id = 41;
        for (const auto& t : assetschema::SubTables()) {
            std::string table = std::string("CREATE TABLE ") + t.name + "(ASSET_ID INTEGER, TS INTEGER";
            for (const auto& f : t.fields) {
                table += SqlColumns(f.column ? f.column : "COL" + std::to_string(id), f.dataType);
                // Counts fields, not columns: it also advances for types 9 and 11, which add none,
                // to stay in step with the definitions.
                ++id;
            }
            sql += table + ");CREATE INDEX " + t.name + "_ID ON " + t.name + "(ASSET_ID);";
        }
        // The tables have to exist before the statements below are prepared, because SQLite
        // resolves table and column names at that point.
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* field = nullptr;
        sqlite3_stmt* join = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO FieldSetField(COL_NAME, DISP_NAME, DATA_TYPE, CLIENT_ID, SIZE, IS_INDEXED)"
                           " VALUES(?, ?, ?, ?, ?, ?)",
                           -1, &field, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO JoinFieldDefn(FLD_SET_ID, FSD_ID) VALUES(?, ?)", -1, &join, nullptr);
        // Writes one definition and the row joining it to its field set. FLD_SET_ID is not given,
        // so SQLite numbers the rows 1, 2, 3 in the empty table; i must therefore start at 1 and
        // rise by one per call for the join row to point at the definition just inserted.
        auto define = [&](const assetschema::FieldSpec& f, int64_t i) {
            std::wstring text = LoadResourceString(GetDefaultResourceModule(), f.stringId);
            std::string col = f.column ? f.column : "COL" + std::to_string(i);
            sqlite3_bind_text(field, 1, col.c_str(), -1, SQLITE_TRANSIENT);
            // bind_text16 takes UTF-16, so each wchar_t is copied into a char16_t. The string is a
            // temporary that dies at the end of this statement, hence SQLITE_TRANSIENT, which
            // makes SQLite take its own copy.
            sqlite3_bind_text16(field, 2, std::u16string(text.begin(), text.end()).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(field, 3, f.dataType);
            sqlite3_bind_int(field, 4, f.clientId);
            sqlite3_bind_int(field, 5, f.size);
            sqlite3_bind_int(field, 6, f.indexed);
            sqlite3_step(field);
            // A stepped statement must be reset before new values can be bound for the next
            // definition.
            sqlite3_reset(field);
            sqlite3_bind_int64(join, 1, i);
            sqlite3_bind_int(join, 2, f.fieldSet);
            sqlite3_step(join);
            sqlite3_reset(join);
        };
        // The order sets the IDs: asset and reserved columns, the tagged column, the sub-table
        // fields, then the state columns. The state columns come last here although their columns
        // stand in the Asset table before TAGGED; moving them ahead of the sub-tables would shift
        // the COL numbers.
        int64_t i = 1;
        for (const auto* list : {&assetschema::AssetColumns(), &assetschema::ReservedColumns()})
            for (const auto& f : *list) define(f, i++);
        define(assetschema::TaggedColumn(), i++);
        for (const auto& t : assetschema::SubTables())
            for (const auto& f : t.fields) define(f, i++);
        for (const auto& f : assetschema::StateColumns()) define(f, i++);
        sqlite3_stmt* item = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO LookupListItem(LUL_ID, KEY, VALUE) VALUES(?, ?, ?)", -1, &item, nullptr);
        for (const auto& l : assetschema::DefaultLists()) {
            sqlite3_exec(db, "INSERT INTO LookupList(NAME) VALUES('list')", nullptr, nullptr, nullptr);
            for (size_t k = 0; k < l.keys.size(); ++k) {
                std::wstring text = LoadResourceString(GetDefaultResourceModule(), l.values[k]);
                sqlite3_bind_int64(item, 1, sqlite3_last_insert_rowid(db));
                sqlite3_bind_text(item, 2, l.keys[k], -1, SQLITE_STATIC);
                sqlite3_bind_text16(item, 3, std::u16string(text.begin(), text.end()).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(item);
                sqlite3_reset(item);
            }
        }
        // Statements are finalized before the close, since sqlite3_close refuses with SQLITE_BUSY
        // while any are left.
        sqlite3_finalize(item);
        sqlite3_finalize(field);
        sqlite3_finalize(join);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_CreateCatalog_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(10);

// A catalog whose Asset table holds `assets` records.
struct CatalogFixture {
    // Declared first because folder is built from it, and because members are destroyed in reverse
    // order: conn goes before the folder is deleted.
    Scratch s;
    std::wstring folder = (s.dir / "cat").wstring();
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
    std::vector<int64_t> ids;

    explicit CatalogFixture(int count) {
        // The clock starts before the catalog is created, so fillSeconds covers creating,
        // connecting and filling.
        auto started = std::chrono::steady_clock::now();
        // The temporary connection is destroyed at the end of this line, before conn connects to
        // the same folder.
        CDBConnection().CreateCatalog(folder.c_str(), 0, 0);
        conn.Connect(folder.c_str(), CDBConnectionCore::kShared);
        m = conn.GetCore().GetTableManager();
        assets = m->GetAssetTable();
        DATA4* data = assets->GetData();
        assets->BeginBulkUpdate(1);
        for (int i = 0; i < count; ++i) {
            // Each record is started, blanked, filled and then appended. Blanking clears the
            // buffer, so nothing from the previous record is carried into fields that are not set
            // here.
            d4appendStart(data, 0);
            d4blank(data);
            assets->SetStringField("NAME", (L"IMG_" + std::to_wstring(i) + L".JPG").c_str());
            d4append(data);
            // ASSET_ID is not set by this loop, so it is read back once the record is appended and
            // kept for the benchmarks that address assets by ID.
            ids.push_back(assets->GetInt64Field("ASSET_ID"));
        }
        assets->EndBulkUpdate();
        fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // The initializer runs before the constructor body, so the time stored there is not
    // overwritten.
    double fillSeconds = 0;
};

CDBFieldSetFieldRec IndexedColumn() {
    CDBFieldSetFieldRec d;
    d.ColumnName = "PROJECT";
    d.DataType = 0;
    d.IsIndexed = kDBYes;
    return d;
}

// Times adding the column to a filled table. The fixture is built once, outside the loop, and its
// fill time is reported as the fill_s counter instead.
void BM_AddColumns_Asset(benchmark::State& state) {
    CatalogFixture f(int(state.range(0)));
    for (auto _ : state) {
        CollectionClass<CDBFieldSetFieldRec> list;
        list.Add(1, new CDBFieldSetFieldRec(IndexedColumn()));
        if (f.assets->AddColumns(f.assets, &list) != CDBS_SUCCESS) state.SkipWithError("add failed");
        state.counters["fill_s"] = f.fillSeconds;
        // The column is taken out again off the clock, so that each pass adds PROJECT to a table
        // that does not have it.
        state.PauseTiming();
        f.assets->RemoveColumns(f.assets, &list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddColumns_Asset)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Uses the same fixture and record counts as BM_AddColumns_Asset, so both work from an equally
// filled table. The time includes the shell that std::system starts.
void BM_AddColumns_CpPeer(benchmark::State& state) {
    CatalogFixture f(int(state.range(0)));
    // Disconnects first, so the copy is made from a catalog this fixture no longer has open.
    f.conn.Disconnect();
    fs::path catalog = f.s.dir / "cat", copy = f.s.dir / "copy";
    // cp needs an existing folder as its target when given several files. Later passes overwrite
    // the copies of the first.
    fs::create_directories(copy);
    std::string command = "cp " + (catalog / "Asset.dbf").string() + " " + (catalog / "Asset.cdx").string() + " " +
                          (catalog / "Asset.fpt").string() + " " + copy.string() + " 2>/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
}
BENCHMARK(BM_AddColumns_CpPeer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Shared by the two keyword benchmarks below, so that both store the same number of rows.
constexpr int kKeywordAssets = 10000;

// Adds four values to the keyword field's list, then gives each asset three of them per round.
// Setup is outside the timed loop; building the ID vector is inside it.
void BM_SetItems_ThreeKeywords(benchmark::State& state) {
    CatalogFixture f(kKeywordAssets);
    CDBFieldSetFieldRec keywords;
    f.m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords);
    std::vector<int64_t> items;
    for (const wchar_t* v : {L"sea", L"sky", L"sand", L"sun"}) {
        CDBLookupListItemRec item;
        item.ListID = keywords.LookupListID;
        item.Value = v;
        f.m->GetLookupListItemTable()->AddRecord(1, item);
        // The ID is taken after AddRecord, as the record was built without one.
        items.push_back(item.ID);
    }
    CDBLookupValueItemTable* values = f.m->GetLookupValueItemTable();
    int round = 0;
    for (auto _ : state) {
        CDBIDVector three;
        // Picks three neighbours out of four, wrapping round: positions 0, 1, 2, then 1, 2, 3,
        // then 2, 3, 0. The three always differ, and each round keeps two items of the one before
        // and swaps one, so the sets really change.
        for (int k = 0; k < 3; ++k) three.Add(items[(round + k) % 4]);
        ++round;
        for (int64_t asset : f.ids)
            if (values->SetItems(asset, keywords.ID, three) != CDBS_SUCCESS) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_SetItems_ThreeKeywords)->Unit(benchmark::kMillisecond)->Iterations(3);

// Mirrors the rounds above with plain SQL: for each asset, delete its rows for the field, then
// insert three. There is no asset table, so assets are simply numbered from 1 to kKeywordAssets.
void BM_SetItems_SqliteDeleteInsert(benchmark::State& state) {
    Scratch s;
    sqlite3* db = nullptr;
    sqlite3_open((s.dir / "values.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE LookupValueItem(LV_ITEM_ID INTEGER PRIMARY KEY, FLD_SET_ID INTEGER, ASSET_ID INTEGER,"
                 " LLITEM_ID INTEGER, FSF_LLI_CB TEXT, TS INTEGER);"
                 "CREATE INDEX LV1 ON LookupValueItem(FLD_SET_ID); CREATE INDEX LV2 ON LookupValueItem(ASSET_ID);"
                 "CREATE INDEX LV3 ON LookupValueItem(LLITEM_ID); CREATE INDEX LV4 ON LookupValueItem(ASSET_ID, FLD_SET_ID);"
                 "CREATE INDEX LV5 ON LookupValueItem(FSF_LLI_CB);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    // The field ID 28 is written out here, in the insert and in the CombinedKey call. All three
    // must agree, or the delete would miss the rows of the previous round and they would pile up.
    sqlite3_prepare_v2(db, "DELETE FROM LookupValueItem WHERE ASSET_ID = ? AND FLD_SET_ID = 28", -1, &del, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO LookupValueItem(FLD_SET_ID, ASSET_ID, LLITEM_ID, FSF_LLI_CB, TS)"
                       " VALUES(28, ?, ?, ?, 0)",
                       -1, &ins, nullptr);
    int round = 0;
    for (auto _ : state) {
        // One transaction spans the whole round; without it every delete and insert would commit
        // separately.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int64_t asset = 1; asset <= kKeywordAssets; ++asset) {
            sqlite3_bind_int64(del, 1, asset);
            sqlite3_step(del);
            sqlite3_reset(del);
            for (int k = 0; k < 3; ++k) {
                // The same rotation as above, with IDs starting at 1: round 0 stores 1, 2, 3,
                // round 1 stores 2, 3, 4 and round 2 stores 3, 4, 1.
                int64_t item = 1 + (round + k) % 4;
                std::string key = CDBLookupValueItemTable::CombinedKey(28, item);
                sqlite3_bind_int64(ins, 1, asset);
                sqlite3_bind_int64(ins, 2, item);
                sqlite3_bind_text(ins, 3, key.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ++round;
    }
    // The statements and then the database are closed before s goes out of scope and deletes the
    // folder holding the file.
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_close(db);
}
BENCHMARK(BM_SetItems_SqliteDeleteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
