// Whole-catalog maintenance against its peers in the same run: PackAll after deleting a
// tenth of the assets against SQLite's VACUUM of the same rows, ReindexAll against
// REINDEX, CompressMemosAll, the copy of the whole catalog into a folder against `cp -r`
// of the same files (MB/s), and the XML export and import of 10,000 assets with
// `xmllint --noout` of the same file as the floor; and the XML catalog reader on a document of
// 100,000 assets beside libxml2's xmlReadMemory of the same document in UTF-8.
//
// LUMVUE_MAINT_BENCH_COUNT sets the catalog's size (100,000 assets in 1,000 folders by
// default, each with a caption, a keyword and a 2 KB thumbnail). Every iteration works on
// a fresh copy of the catalog made while the timer is paused.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 1000, kThumbBytes = 2048;

int AssetCount() {
    const char* text = std::getenv("LUMVUE_MAINT_BENCH_COUNT");
    // Text that is not a number counts as 0, and anything below 1,000 is raised to 1,000, so each
    // folder gets at least one asset and ExportedFolders never divides by zero.
    return text ? std::max(kFolders, std::atoi(text)) : 100000;
}

std::wstring Caption(int i) { return L"caption of asset " + std::to_wstring(i) + L" by the sea"; }

// The pristine catalog and the SQLite database with the same rows, made once.
struct Pristine {
    // The initialisers run in this order before the constructor's body: dir must exist before the
    // two paths built from it.
    fs::path dir = benchutil::ScratchFolder("catalog-maint-bench");
    fs::path catalog = dir / "cat", sqlite = dir / "cat.db";
    std::vector<int64_t> folders;
    int64_t rootId = 0;

    Pristine() {
        const std::wstring wide = catalog.wstring();
        CDBConnection maker;
        maker.CreateCatalog(wide.c_str(), 0, 0);
        maker.Disconnect();
        // A second connection reopens the new catalog exclusively for the load.
        CDBConnection conn;
        conn.Connect(wide.c_str(), CDBConnectionCore::kExclusive);
        CDBTableManager* m = conn.GetCore().GetTableManager();
        CDBAssetTable* assets = m->GetAssetTable();
        CDBFolderRootRec r;
        r.Name = L"Bench";
        r.RootType = L"Local";
        r.DiscID = L"0BE4C400";
        int64_t top = 0;
        m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &top);
        // The root's id is set by AddRootWithFolder, so it is read after that call.
        rootId = r.ID;
        for (int f = 0; f < kFolders; ++f) {
            int64_t id = 0;
            int created = 0;
            m->GetFolderTable()->GetOrCreateFolderPath(r.ID, (L"\\f" + std::to_wstring(f) + L"\\").c_str(), 1, 0,
                                                      created, id, assets);
            folders.push_back(id);
        }
        CDBFieldSetFieldRec keywords;
        // The field's own record supplies the lookup list that the keywords go into and the data
        // type and id that each asset's value is built with.
        m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords);
        std::vector<int64_t> items;
        for (int k = 0; k < 50; ++k) {
            CDBLookupListItemRec item;
            item.ListID = keywords.LookupListID;
            item.Value = L"keyword" + std::to_wstring(k);
            m->GetLookupListItemTable()->AddRecord(1, item);
            // The item's id is taken after AddRecord; assets refer to keywords by these ids.
            items.push_back(item.ID);
        }
        const std::string thumb(kThumbBytes, 't');
        const int flags = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchFolders;
        const int count = AssetCount();
        for (int i = 0; i < count; ++i) {
            // Assets are added in batches of 1,000. With 2,500 assets the batches start at 0,
            // 1,000 and 2,000; the last is short and is ended by the test for i == count - 1
            // below, without which it would still be open at Disconnect.
            if (i % 1000 == 0) conn.GetCore().StartOptimization(flags);
            CDBAssetRec rec;
            // Assets go round the folders in turn: asset 1,234 lands in folder 234, and 100,000
            // assets give each folder 100.
            rec.FolderID = folders[size_t(i % kFolders)];
            // WorkCopy::DeleteTenth selects assets by this file type, so the two values must stay
            // the same.
            rec.FileTypeID = 2;
            rec.Name = L"IMG_" + std::to_wstring(i) + L".jpg";
            rec.Caption = Caption(i);
            rec.ChangedMask[0] = AssetMask1::Caption;
            rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
            auto words = CreateFieldValue(keywords.DataType, keywords.ID);
            CDBIDVector ids;
            ids.Add(items[size_t(i % 50)]);
            // The cast is unchecked and relies on the keywords field having a multi-value list
            // type. The ids are set before the value is moved into the map.
            static_cast<CDBFieldValueMultiListBase&>(*words).SetIDs(ids);
            rec.FieldValues->Add(std::move(words));
            assets->AddRecord(rec);
            CDBThumbnailRec t;
            // The thumbnail refers to its asset by id, so the asset must be added first.
            t.AssetID = rec.AssetID;
            t.SetData(thumb.data(), uint32_t(thumb.size()));
            m->GetThumbTable(1)->AddRecord(t);
            if (i % 1000 == 999 || i == count - 1) conn.GetCore().EndOptimization();
        }
        // The catalog is closed before anything copies its folder.
        conn.Disconnect();

        // The peer: the same rows, the same kinds of indexes, the thumbnails as blobs.
        sqlite3* db = nullptr;
        sqlite3_open(sqlite.c_str(), &db);
        auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
        // The journal mode is stored in the database file, so the working copies use a write-ahead
        // log too.
        exec("PRAGMA journal_mode=WAL");
        exec("CREATE TABLE asset(asset_id INTEGER PRIMARY KEY, folder_id INTEGER, file_tp_id INTEGER, name TEXT, "
             "caption TEXT, ts INTEGER)");
        exec("CREATE INDEX name_tag ON asset(upper(name))");
        exec("CREATE INDEX f_id_tag ON asset(folder_id)");
        exec("CREATE TABLE lookup_value(id INTEGER PRIMARY KEY, asset_id INTEGER, field_id INTEGER, item_id INTEGER)");
        exec("CREATE INDEX lv_asset ON lookup_value(asset_id, field_id)");
        exec("CREATE TABLE thumb(thumb_id INTEGER PRIMARY KEY, asset_id INTEGER, size INTEGER, data BLOB)");
        exec("CREATE INDEX thumb_asset ON thumb(asset_id)");
        exec("BEGIN");
        sqlite3_stmt *asset = nullptr, *value = nullptr, *thumbRow = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO asset VALUES(?, ?, 2, ?, ?, 0)", -1, &asset, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO lookup_value(asset_id, field_id, item_id) VALUES(?, 22, ?)", -1, &value,
                           nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO thumb(asset_id, size, data) VALUES(?, ?, ?)", -1, &thumbRow, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string name = "IMG_" + std::to_string(i) + ".jpg", caption = win::WideToUtf8(Caption(i));
            // Ids start at 1, so asset i has id i + 1. That is why SqliteCopy::DeleteTenth matches
            // a remainder of 1: ids 1, 11, 21 are assets 0, 10, 20.
            sqlite3_bind_int(asset, 1, i + 1);
            sqlite3_bind_int(asset, 2, i % kFolders);
            sqlite3_bind_text(asset, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(asset, 4, caption.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(asset);
            sqlite3_reset(asset);
            sqlite3_bind_int(value, 1, i + 1);
            sqlite3_bind_int(value, 2, i % 50);
            sqlite3_step(value);
            sqlite3_reset(value);
            sqlite3_bind_int(thumbRow, 1, i + 1);
            sqlite3_bind_int(thumbRow, 2, kThumbBytes);
            // SQLITE_STATIC spares a copy of the 2 KB for each row; thumb outlives the statement.
            sqlite3_bind_blob(thumbRow, 3, thumb.data(), kThumbBytes, SQLITE_STATIC);
            sqlite3_step(thumbRow);
            sqlite3_reset(thumbRow);
        }
        for (sqlite3_stmt* s : {asset, value, thumbRow}) sqlite3_finalize(s);
        exec("COMMIT");
        // Moves the log's content into the main file. SqliteCopy copies that file alone, so rows
        // left in the log would be missing from the copies.
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
    }
};

Pristine& Data() {
    static Pristine* data = [] {
        auto* made = new Pristine;
        // The Pristine object is never destroyed, so its folder is removed by this exit handler.
        // The handler can still call Data(), because the static is a plain pointer that stays
        // valid to the end.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Data().dir, ec);
        });
        return made;
    }();
    return *data;
}

// A fresh copy of the catalog, opened exclusively.
struct WorkCopy {
    fs::path dir;
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    explicit WorkCopy(const char* name) : dir(Data().dir / name) {
        std::error_code ec;
        // A folder left under this name is cleared first, so the copy holds the pristine files and
        // nothing else. Each benchmark uses a name of its own.
        fs::remove_all(dir, ec);
        fs::copy(Data().catalog, dir, fs::copy_options::recursive, ec);
        conn.Connect(dir.wstring().c_str(), CDBConnectionCore::kExclusive);
        m = conn.GetCore().GetTableManager();
    }
    ~WorkCopy() {
        // The catalog is closed by hand, because conn would otherwise be destroyed after its files
        // had been removed.
        conn.Disconnect();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Every tenth asset and its thumbnail.
    void DeleteTenth() {
        CDBAssetTable* assets = m->GetAssetTable();
        // The ids are collected before the first deletion, so the walk by d4top and d4skip does
        // not depend on what DeleteAsset does to the table or its position. The walk ends at the
        // first nonzero result, such as the end of the file.
        std::vector<int64_t> ids;
        DATA4* data = assets->GetData();
        for (int r = d4top(data); r == 0; r = d4skip(data, 1))
            if (!d4deleted(data) && assets->GetIntField("FILE_TP_ID") == 2) ids.push_back(assets->GetInt64Field("ASSET_ID"));
        // Takes positions 0, 10, 20 and so on: 10,000 of 100,000 assets.
        for (size_t i = 0; i < ids.size(); i += 10) assets->DeleteAsset(ids[i], 0);
        // Pending writes are flushed here, while the caller's timer is stopped, so that PackAll is
        // not charged for them.
        m->FlushAll();
    }
};

struct SqliteCopy {
    // The name is fixed, so just one SqliteCopy may exist at a time.
    fs::path file = Data().dir / "work.db";
    sqlite3* db = nullptr;
    SqliteCopy() {
        std::error_code ec;
        fs::copy_file(Data().sqlite, file, fs::copy_options::overwrite_existing, ec);
        sqlite3_open(file.c_str(), &db);
    }
    ~SqliteCopy() {
        sqlite3_close(db);
        std::error_code ec;
        // The connection is closed first; then the database goes together with its log and
        // shared-memory files. A file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
    }
    void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void DeleteTenth() {
        Exec("DELETE FROM thumb WHERE asset_id % 10 = 1");
        Exec("DELETE FROM lookup_value WHERE asset_id % 10 = 1");
        Exec("DELETE FROM asset WHERE asset_id % 10 = 1");
        // Puts the deletions into the main file during the untimed part, so VACUUM does not start
        // with a full log.
        Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
};

void BM_PackAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is held by pointer so that reset can destroy it while the timer is stopped. A
        // plain local would be destroyed at the end of the loop body, after ResumeTiming, and its
        // clean-up would be measured.
        auto copy = std::make_unique<WorkCopy>("pack");
        copy->DeleteTenth();
        state.ResumeTiming();
        if (copy->m->PackAll(1, nullptr) != CDBS_SUCCESS) state.SkipWithError("PackAll failed");
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_SqliteVacuum(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<SqliteCopy>();
        copy->DeleteTenth();
        state.ResumeTiming();
        copy->Exec("VACUUM");
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_ReindexAll(benchmark::State& state) {
    // One copy, made before the loop, serves all the iterations, so copying is not timed.
    WorkCopy copy("reindex");
    for (auto _ : state)
        if (copy.m->ReindexAll(4, nullptr) != CDBS_SUCCESS) state.SkipWithError("ReindexAll failed");
}

void BM_SqliteReindex(benchmark::State& state) {
    SqliteCopy copy;
    for (auto _ : state) copy.Exec("REINDEX");
}

void BM_CompressMemosAll(benchmark::State& state) {
    WorkCopy copy("compress");
    for (auto _ : state)
        if (copy.m->CompressMemosAll(2, nullptr) != CDBS_SUCCESS) state.SkipWithError("CompressMemosAll failed");
}

void BM_RebuildThumbnailTables(benchmark::State& state) {
    WorkCopy copy("thumbs");
    for (auto _ : state)
        if (copy.m->RebuildThumbnailTables(3, nullptr) != CDBS_SUCCESS) state.SkipWithError("rebuild failed");
}

// The whole catalog copied into a folder; bytes are the catalog's files.
void BM_CopyCatalog(benchmark::State& state) {
    WorkCopy copy("copy-source");
    const fs::path target = Data().dir / "copy-target";
    // The size is taken from the source before the loop and used as the bytes of each iteration.
    const uintmax_t bytes = benchutil::FolderBytes(copy.dir);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration writes into a folder that does not exist yet, so none of them overwrites
        // files of the last.
        fs::remove_all(target);
        state.ResumeTiming();
        if (copy.m->ExportCatalogTo(0, target.wstring().c_str(), nullptr, 0, L"", L"", nullptr) != CDBS_SUCCESS)
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    fs::remove_all(target);
}

void BM_CpR(benchmark::State& state) {
    const fs::path target = Data().dir / "cp-target";
    const uintmax_t bytes = benchutil::FolderBytes(Data().catalog);
    const std::string command = "cp -r '" + Data().catalog.string() + "' '" + target.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        // If the target existed, cp -r would put a folder "cat" inside it instead of creating it,
        // so it must be gone before each run.
        fs::remove_all(target);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    fs::remove_all(target);
}

// 10,000 assets: the first tenth of the folders.
CDBIDVector ExportedFolders() {
    CDBIDVector ids;
    // With 100,000 assets this is 1,000 * 10,000 / 100,000 = 100 folders of 100 assets each. With
    // 1,000 assets it gives 10,000, which the loop cuts to the 1,000 that exist; a catalog of over
    // ten million would give 0, raised to 1.
    const int folders = std::max(1, kFolders * 10000 / AssetCount());
    for (int f = 0; f < folders && f < kFolders; ++f) ids.Add(Data().folders[size_t(f)]);
    return ids;
}

// The part in angle brackets is the root type and disc id given to the Bench root in Pristine, and
// must change with them.
const wchar_t* kDocs = L"<Local\\0BE4C400>\\Documents";
const wchar_t* kDesk = L"<Local\\0BE4C400>\\Desktop";

void BM_ExportToXML(benchmark::State& state) {
    WorkCopy copy("xml-export");
    const std::wstring file = (Data().dir / "export.xml").wstring();
    const CDBIDVector ids = ExportedFolders();
    for (auto _ : state)
        if (copy.m->ExportToXML(2, 7, file.c_str(), ids, kDocs, kDesk, nullptr) != CDBS_SUCCESS)
            state.SkipWithError("export failed");
    // The size is read from the file the last iteration wrote, so this has to follow the loop.
    state.SetBytesProcessed(int64_t(fs::file_size(file)) * state.iterations());
}

void BM_ImportFromXML(benchmark::State& state) {
    WorkCopy copy("xml-import");
    const std::wstring file = (Data().dir / "import.xml").wstring();
    // The document is exported from the same copy it is then imported into, so the import meets
    // assets that the catalog already holds. The export is not timed.
    copy.m->ExportToXML(2, 7, file.c_str(), ExportedFolders(), kDocs, kDesk, nullptr);
    for (auto _ : state)
        if (copy.m->ImportFromXML(file.c_str(), 0, 0, kDocs, kDesk, nullptr, nullptr) != CDBS_SUCCESS)
            state.SkipWithError("import failed");
    state.SetBytesProcessed(int64_t(fs::file_size(fs::path(file))) * state.iterations());
}

// The floor: libxml2 parsing the same document (given a byte-order mark, which it needs to
// tell UTF-16 without a declaration).
void BM_XmllintFloor(benchmark::State& state) {
    WorkCopy copy("xml-floor");
    const fs::path file = Data().dir / "floor.xml", marked = Data().dir / "floor-bom.xml";
    copy.m->ExportToXML(2, 7, file.wstring().c_str(), ExportedFolders(), kDocs, kDesk, nullptr);
    {
        // The inner block closes the stream, and so writes out its buffer, before xmllint opens
        // the file.
        std::ofstream out(marked, std::ios::binary);
        out << "\xFF\xFE" << std::ifstream(file, std::ios::binary).rdbuf();
    }
    const std::string command = "xmllint --noout '" + marked.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("xmllint failed");
    // Counts the export without the two added bytes, the same measure as in the export and import
    // benchmarks.
    state.SetBytesProcessed(int64_t(fs::file_size(file)) * state.iterations());
}

// An XML catalog as an export of 100,000 assets writes it: a keyword and a category each in
// ten, captions, dates, 1,000 folders under two roots. Made once, in the file's bytes.
const std::vector<uint8_t>& LargeXmlCatalog() {
    static const std::vector<uint8_t> bytes = [] {
        CXMLVykDatabase db;
        db.SetVersion(L"1.7.0");
        for (int k = 0; k < 100; ++k) db.AddKeyword().SetName(L"keyword " + std::to_wstring(k));
        // Makes 20 categories with 5 below each, 120 in all.
        for (int c = 0; c < 20; ++c) {
            CXMLCategory& top = db.AddCategory();
            top.SetName(L"Category " + std::to_wstring(c));
            top.Attributes = 1;
            for (int s = 0; s < 5; ++s) top.AddCategory().SetName(L"Sub " + std::to_wstring(s));
        }
        for (int i = 0; i < 100000; ++i) {
            CXMLAsset& a = db.AddAsset();
            a.SetName(L"IMG_" + std::to_wstring(i) + L".JPG");
            // Asset 12,345 goes into Photos\123\, so there are 1,000 folders with 100 assets each.
            a.SetFolder(L"<Local\\0BE4C400>\\Photos\\" + std::to_wstring(i / 100) + L"\\");
            a.SetFileType(L"JPEG");
            a.SetImageType(L"JPEG File");
            // The product wraps within 32 bits, which spreads the values, and setting the lowest
            // bit keeps it from being 0: asset 0 gets 1, and asset 1 gets -1640531535 once signed.
            a.CRC = int32_t(uint32_t(i) * 2654435761u | 1u);
            a.SetDBDate(L"20090314 08:05:09.007");
            // The ampersand must be escaped in XML, so each caption makes the readers decode an
            // entity.
            a.SetCaption(L"Caption of picture " + std::to_wstring(i) + L" & friends");
            a.Rating = i % 6;
            a.AddAssetKeyword(L"keyword " + std::to_wstring(i % 100));
            // Since i is a multiple of 10 here, i % 20 is 0 or 10, so the assets use two of the
            // categories made above; asset 30 gets "Category 10\Sub 1".
            if (i % 10 == 0) a.AddAssetCategory(L"Category " + std::to_wstring(i % 20) + L"\\Sub 1");
        }
        for (const wchar_t* serial : {L"0BE4C400", L"1A2B3C4D"}) {
            CXMLFolderRoot& r = db.AddFolderRoot();
            r.SetName(L"Photos");
            r.SetDiscID(serial);
            r.SetRootType(L"Local");
            r.SetSysPath(L"/media/photos");
            r.SetDBRootPath(std::wstring(L"Local\\") + serial);
            r.SetVolumeLabel(L"PHOTOS");
        }
        const std::u16string text = db.Write();
        std::vector<uint8_t> out;
        out.reserve(text.size() * 2);
        // Each UTF-16 unit is written low byte first: '<' becomes 3C 00.
        for (char16_t c : text) out.push_back(uint8_t(c & 0xFF)), out.push_back(uint8_t(c >> 8));
        return out;
    }();
    return bytes;
}

void BM_ReadXmlCatalog(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeXmlCatalog();
    for (auto _ : state) {
        auto db = VykXMLDBAcceptor_::ReadDocument(bytes);
        // The count is checked along with the pointer, so a document read just in part also counts
        // as an error.
        if (!db || db->GetAssetCount() != 100000) state.SkipWithError("the document did not read");
        benchmark::DoNotOptimize(db);
    }
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}

// The peer: libxml2 builds its tree of the same document, converted to UTF-8 before the run.
void BM_LibXml2ReadXmlCatalog(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeXmlCatalog();
    std::u16string text(bytes.size() / 2, u'\0');
    // Joins the byte pairs into UTF-16 units again, which takes a machine that stores the low byte
    // first, as the bytes do.
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    const std::string utf8 = win::Utf16ToUtf8(text);
    for (auto _ : state) {
        // XML_PARSE_HUGE lifts the parser's built-in size limits for a document this large, and
        // XML_PARSE_NONET forbids network access.
        xmlDocPtr doc = xmlReadMemory(utf8.data(), int(utf8.size()), "catalog.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!doc) state.SkipWithError("libxml2 refused the document");
        // Freeing the tree is part of the timed work, as it is for the catalog's reader, whose
        // result is destroyed at the end of each iteration. A null document is accepted.
        xmlFreeDoc(doc);
    }
    // Uses the size in UTF-16, not that of the UTF-8 text parsed, so both readers' rates refer to
    // the same number of bytes.
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_ReadXmlCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibXml2ReadXmlCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();
// The fixed count limits how often the untimed copying and deleting is repeated. Real time is used
// because CPU time would miss waits for the disk and, for cp and xmllint, the work done in another
// process.
BENCHMARK(BM_PackAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteVacuum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReindexAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteReindex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CompressMemosAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RebuildThumbnailTables)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyCatalog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportToXML)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Runs once, because an import changes the copy and a second one would start from a different
// catalog.
BENCHMARK(BM_ImportFromXML)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmllintFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
