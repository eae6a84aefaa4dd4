// A catalog of asset rows by path with the catalog-only columns and category joins, and a data
// manager over it whose folders are catalogued: for the tests of catalog information that
// travels with a picture.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "Data/Asset.h"
#include "SchemeCatalog.h"

// Asset rows by path with the catalog-only columns, category joins, and record copies that land
// in `copyFolder`.
struct InfoCatalog : SchemeCatalog {
    static constexpr int32_t kDone = 513;
    // The defaults on every constructor argument also make a row default-constructible, which the
    // rows[...] assignment in CopyAsset needs.
    struct Row {
        explicit Row(int64_t id = 0, std::wstring caption = {}, std::wstring notes = {}, std::wstring author = {},
                     int32_t rating = 0, CDBTimestamp date = {})
            : id(id), caption(std::move(caption)), notes(std::move(notes)), author(std::move(author)),
              rating(rating), date(date) {}
        int64_t id = 0;
        std::wstring caption, notes, author;
        int32_t rating = 0;
        CDBTimestamp date;
        bool tagged = false, differs = false;
        int32_t valueA = 0, valueB = 0;  // the two values without a column
    };
    // The columns LoadAsset may mark as read. A new column needs both its bit here and its copy
    // line in LoadAsset.
    static constexpr uint32_t kWord1 = AssetMask1::Caption | AssetMask1::Notes | AssetMask1::Author |
                                       AssetMask1::Rating | AssetMask1::CatalogDate | AssetMask1::IsCategorised |
                                       AssetMask1::HasMetadata;
    static constexpr uint32_t kWord2 = AssetMask2::Tagged | AssetMask2::DatabaseUpdateOff;

    // Fills just the columns asked for, but sets AssetID for every row found. An unknown path
    // leaves the record untouched and still counts as a request.
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        std::lock_guard lock(mutex);
        ++requests;
        auto it = rows.find(path);
        if (it == rows.end()) return kCatalogNoDatabase;
        const Row& row = it->second;
        record.AssetID = row.id;
        if (word1 & AssetMask1::Caption) record.Caption = row.caption;
        if (word1 & AssetMask1::Notes) record.Notes = row.notes;
        if (word1 & AssetMask1::Author) record.Author = row.author;
        if (word1 & AssetMask1::Rating) record.Rating = row.rating;
        if (word1 & AssetMask1::CatalogDate) record.CatalogDate = row.date;
        // Comes from the row's own value, not from joins: AddAssetsToCategory does not change what
        // is loaded here.
        if (word1 & AssetMask1::IsCategorised) record.IsCategorised = row.valueA;
        if (word1 & AssetMask1::HasMetadata) record.HasMetadata = row.valueB;
        if (word2 & AssetMask2::Tagged) record.Tagged = row.tagged ? kDBYes : kDBNo;
        if (word2 & AssetMask2::DatabaseUpdateOff) record.DatabaseUpdateOff = row.differs ? kDBYes : kDBNo;
        record.MarkRead(word1 & kWord1, word2 & kWord2);  // the other columns stay unknown
        return kCatalogCreated;
    }
    // Stores only the columns flagged in ChangedMask, so a row keeps its other values. Tagged,
    // valueA and valueB are not written here; a test sets them on the row itself. Without `add`,
    // an unknown path creates nothing.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        std::lock_guard lock(mutex);
        ++requests;
        auto it = rows.find(record.FullPath);
        if (it == rows.end()) {
            if (!add) return kCatalogNoDatabase;
            it = rows.emplace(record.FullPath, Row(nextID++)).first;
        }
        Row& row = it->second;
        // Hands the id back to the caller: the first row added gets 50, the next 51.
        record.AssetID = row.id;
        const uint32_t* changed = record.ChangedMask;
        if (changed[0] & AssetMask1::Caption) row.caption = record.Caption;
        if (changed[0] & AssetMask1::Notes) row.notes = record.Notes;
        if (changed[0] & AssetMask1::Author) row.author = record.Author;
        if (changed[0] & AssetMask1::Rating) row.rating = record.Rating;
        if (changed[0] & AssetMask1::CatalogDate) row.date = record.CatalogDate;
        if (changed[1] & AssetMask2::DatabaseUpdateOff) row.differs = record.DatabaseUpdateOff == kDBYes;
        return kCatalogCreated;
    }
    // assetID goes in as the source's id and comes out as the copy's. Rows are keyed by path, so
    // the id is searched for one by one; if none has it, assetID stays as it was.
    int32_t CopyAsset(int64_t& assetID, int64_t, const std::wstring& name) override {
        std::lock_guard lock(mutex);
        for (const auto& [path, row] : rows)
            if (row.id == assetID) {
                Row copy = row;
                copy.id = assetID = nextID++;
                // Replaces a row already at that path. Category joins hang on the id and are not
                // copied with the row.
                rows[copyFolder + L"/" + name] = copy;
                return kDone;
            }
        return 1017;
    }
    int32_t AddAssetsToCategory(int64_t category, const std::vector<int64_t>& ids, bool) override {
        std::lock_guard lock(mutex);
        joins[category].insert(ids.begin(), ids.end());
        return kDone;
    }
    int32_t RemoveAssetsFromCategory(int64_t category, const std::vector<int64_t>& ids) override {
        std::lock_guard lock(mutex);
        // An id that is not in the category is passed over; an unknown category gets an empty set.
        for (int64_t id : ids) joins[category].erase(id);
        return kDone;
    }
    int32_t GetAssetCategories(int64_t asset, std::vector<int64_t>& categories) override {
        std::lock_guard lock(mutex);
        // The answer replaces what the vector held, and the map's order makes the categories
        // ascend.
        categories.clear();
        for (const auto& [category, assets] : joins)
            if (assets.contains(asset)) categories.push_back(category);
        return kDone;
    }
    // Takes no lock itself, as GetAssetCategories does so and the ids are then local.
    std::set<int64_t> CategoriesOf(int64_t asset) {
        std::vector<int64_t> ids;
        GetAssetCategories(asset, ids);
        return {ids.begin(), ids.end()};
    }

    // Recursive, so a test that holds it to look at the rows can still call the methods that lock
    // it.
    std::recursive_mutex mutex;
    std::map<std::wstring, Row> rows;
    std::map<int64_t, std::set<int64_t>> joins;
    std::wstring copyFolder;
    // Rows that a test inserts with ids below 50 cannot clash with those numbered here.
    int64_t nextID = 50;
    // Counts LoadAsset and WriteAsset calls, failed ones included; copies and category calls are
    // not counted.
    int requests = 0;
};

// Volumes without an identity keep their folders out of the catalog; these tests' volume has one.
struct InfoManager : CDataManager {
    using CDataManager::CDataManager;
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 0; }
};

// A temporary folder with a manager over an InfoCatalog. The hooks are set for the whole process,
// so the destructor puts empty ones back for the next test.
struct InfoData {
    InfoData() {
        char templ[] = "/tmp/lumvue-catalog-info-XXXXXX";
        root = ::mkdtemp(templ);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        // Must come before OpenDatabase, so that the hook is in place when the catalog is opened.
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        handler = manager.GetMetadataHandler();
        folder = manager.MakeFolderObject(Path(""));
        folder->SetExcludedCache(false);
        catalog.copyFolder = Path("");
    }
    ~InfoData() {
        SetDataManagerHooks(DataManagerHooks{});
        std::filesystem::remove_all(root);
    }
    std::wstring Path(const char* name) const {
        std::wstring path = win::Utf8ToWide((root / name).string());
        // Joining an empty name leaves a slash at the end: Path("") would be "/tmp/x/" and becomes
        // "/tmp/x". CopyAsset adds its own slash, so its keys match Path(name).
        if (path.back() == L'/') path.pop_back();
        return path;
    }
    DirEntryRefCountPtr Item(const char* name) {
        // The stream is a temporary, closed at the end of this statement, so the file is on disk
        // before its entry is asked for.
        std::ofstream(root / name) << "x";
        return manager.GetDirEntry(Path(name));
    }

    std::filesystem::path root;
    InfoCatalog catalog;
    // Declared after the catalog it points to, and so destroyed before it.
    InfoManager manager{&catalog};
    CMetadataHandler* handler = nullptr;
    std::shared_ptr<CVirtualFolder> folder;
};
