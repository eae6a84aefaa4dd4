// The search against two independent answers: a seeded random catalog of 2,000 assets (a
// few deleted) is kept in memory as well and loaded into SQLite; every random request's ids
// from the query interface must equal the brute-force evaluation of the records, the ids of
// the equivalent SQL, the ids of the same search run in the stages instead of on index sets,
// and those of the search run as the engine's full scan.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "Catalog/connection/DBAssetInterface.h"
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
#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"

namespace SearchOracleTest_cpp {
namespace {

using namespace cattest;

namespace {

using IDs = std::set<int64_t>;

// The test's own copy of an asset, with the ids the catalog gave out. A deleted asset stays in the
// list with its flag set, and the brute-force test leaves it out.
struct Asset {
    int64_t id = 0, folder = 0;
    std::wstring caption;
    int64_t dateMs = 0;  // 0: none
    int rating = 0;
    bool online = false, deleted = false;
    std::set<int64_t> categories, keywords;
};

// Goes through CDBTimestamp so that the result counts milliseconds from the same origin as the
// catalog's dates; multiplying by the ticks per millisecond gives a catalog value back. The time
// fields stay zero, which makes it midnight.
int64_t Day(int year, int month, int day) {
    SYSTEMTIME s{};
    s.wYear = WORD(year);
    s.wMonth = WORD(month);
    s.wDay = WORD(day);
    return int64_t(CDBTimestamp(s).GetValue() / CDBTimestamp::kTicksPerMillisecond);
}

// No word is part of another, and all are lower case without apostrophes. The caption checks below
// rely on this: finding the text means finding the word, and a comparison with case agrees with
// one without.
const wchar_t* const kWords[] = {L"sun", L"sea", L"forest", L"river", L"city", L"night", L"snow", L"bird"};

class SearchOracleTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        std::wstring wide = folder.wstring();
        // The catalog is created through a connection of its own, which is gone when SetUp
        // returns; conn then opens it shared, as the second test's other writers do.
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS) << Log();
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        m = conn.GetCore().GetTableManager();
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The two tree tables hold a row for each pair of an item and something in its subtree,
        // the item itself included, so the SQL finds a whole subtree with one lookup instead of
        // recursion.
        Exec("CREATE TABLE asset(id INTEGER PRIMARY KEY, folder INTEGER, caption TEXT, date INTEGER, online INTEGER,"
             " rating INTEGER);"
             "CREATE TABLE folder_tree(top INTEGER, below INTEGER);"
             "CREATE TABLE category_tree(top INTEGER, below INTEGER);"
             "CREATE TABLE asset_category(asset INTEGER, category INTEGER);"
             "CREATE TABLE asset_keyword(asset INTEGER, keyword INTEGER);");
    }
    void TearDown() override {
        // Also right when SetUp failed before opening the database: db is then null, and
        // sqlite3_close does nothing with null.
        sqlite3_close(db);
        conn.Disconnect();
        CatalogTest::TearDown();
    }
    // ASSERT returns from this helper alone. The failure is recorded, but the calling test goes
    // on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. If the
    // statement doesn't compile, s stays null, the loop is skipped, finalizing null does nothing,
    // and the result is an empty set.
    IDs Select(const std::string& sql) {
        IDs out;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        while (s && sqlite3_step(s) == SQLITE_ROW) out.insert(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // The ids of `top` and of everything below it, by the parent links.
    static std::set<int64_t> Subtree(const std::map<int64_t, int64_t>& parent, int64_t top) {
        std::set<int64_t> out;
        for (auto [id, p] : parent) {
            // Climbs from each id to the top, where the parent is 0. With 6 below 5, and 5 at the
            // top, the subtree of 5 is {5, 6} and that of 6 is {6}. The links must have no cycle,
            // or the climb wouldn't end.
            for (int64_t at = id; at; at = parent.count(at) ? parent.at(at) : 0)
                if (at == top) out.insert(id);
        }
        return out;
    }

    CDBConnection conn;
    CDBTableManager* m = nullptr;
    sqlite3* db = nullptr;
};

// The phases build on each other: folders, categories and keywords come first because the assets
// refer to their ids, then the 2,000 assets, then the deletions. The rounds after that only read,
// so all of them search the same data.
TEST_F(SearchOracleTest, RandomRequestsAgreeWithBruteForceAndSQLite) {
    // The fixed seed repeats the same draws on each run, so a failing round can be run again. An
    // added or removed pick shifts all that follow.
    std::mt19937 rng(47);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };

    // Folders: four at the top with two below each; categories likewise.
    CDBFolderRootRec root;
    root.Name = L"/";
    root.RootType = L"Local";
    root.DiscID = L"1";
    int64_t top = 0;
    // The root goes in by pointer and has its ID afterwards; the folder paths below are created
    // under that ID.
    ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &root, &top), CDBS_SUCCESS);
    std::map<int64_t, int64_t> folderParent, categoryParent;
    std::vector<int64_t> folders, categories;
    for (int i = 0; i < 4; ++i) {
        int created = 0;
        int64_t parent = 0, parentCategory = 0;
        // Folder paths begin and end with a backslash, as in \f1\s0\, while category paths have it
        // only between the names, as in C1\D0.
        std::wstring path = L"\\f" + std::to_wstring(i) + L"\\";
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(root.ID, path.c_str(), 1, 0, created, parent),
                  CDBS_SUCCESS);
        ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath((L"C" + std::to_wstring(i)).c_str(), 1, 3,
                                                                    created, parentCategory),
                  CDBS_SUCCESS);
        folders.push_back(parent);
        // Parent 0 ends the climb in Subtree. The folder that comes with the root is left out of
        // the map and never drawn.
        folderParent[parent] = 0;
        categories.push_back(parentCategory);
        categoryParent[parentCategory] = 0;
        for (int j = 0; j < 2; ++j) {
            int64_t child = 0;
            std::wstring sub = path + L"s" + std::to_wstring(j) + L"\\";
            ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(root.ID, sub.c_str(), 1, 0, created, child),
                      CDBS_SUCCESS);
            folders.push_back(child);
            folderParent[child] = parent;
            std::wstring category = L"C" + std::to_wstring(i) + L"\\D" + std::to_wstring(j);
            // child is used again for the category, so the folder's id must be stored before this
            // call overwrites it. The loops end with 12 folders and 12 categories.
            ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(category.c_str(), 1, 3, created, child),
                      CDBS_SUCCESS);
            categories.push_back(child);
            categoryParent[child] = parentCategory;
        }
    }
    // Writes both trees out as pairs. A top item gives three rows (itself and two children) and a
    // child one, so each table gets 4 * (3 + 2) = 20. Without the row of an item with itself, a
    // subtree request would miss the assets directly in it.
    for (auto& [map, table] : {std::pair{&folderParent, "folder_tree"}, {&categoryParent, "category_tree"}})
        for (auto [id, p] : *map)
            for (int64_t below : Subtree(*map, id))
                Exec("INSERT INTO " + std::string(table) + " VALUES(" + std::to_string(id) + "," +
                     std::to_string(below) + ")");

    CDBFileTypeRec type;
    type.Name = L"JPEG test";
    type.ExtensionList = L"jpg";
    ASSERT_EQ(m->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
    // Fields are looked up by their client ID because the search phrases and value records below
    // need the field's ID in this catalog.
    CDBFieldSetFieldRec keywordField, captionField, dateField;
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywordField),
              CDBS_SUCCESS);
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(19, captionField), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(18, dateField), CDBS_SUCCESS);
    std::vector<int64_t> keywordItems;
    for (const wchar_t* w : kWords) {
        CDBLookupListItemRec item;
        item.ListID = keywordField.LookupListID;
        item.Value = w;
        ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
        // Stored in the order of kWords. The requests use these item ids, not the words.
        keywordItems.push_back(item.ID);
    }

    const int64_t kDay = 86400000, kBase = Day(2005, 1, 1);
    std::vector<Asset> records;
    // One transaction around the whole load; otherwise SQLite would commit each of the thousands
    // of inserts by itself, which is far slower.
    Exec("BEGIN");
    for (int i = 0; i < 2000; ++i) {
        Asset a;
        a.folder = folders[size_t(pick(int(folders.size())))];
        // None to three words, and the same word may come twice. An empty caption is wanted too:
        // no caption request may find it.
        for (int w = pick(4); w > 0; --w) a.caption += (a.caption.empty() ? L"" : L" ") + std::wstring(kWords[pick(8)]);
        // One asset in five has no date. The others fall on one of 1,460 days from the start of
        // 2005, at a random second, so an asset can lie later than midnight on the last day of a
        // range.
        a.dateMs = pick(5) ? kBase + pick(1460) * kDay + pick(86400) * 1000LL : 0;
        // About one in twenty is online. Each request is expected to leave these out, whatever
        // else it asks for.
        a.online = pick(20) == 0;
        a.rating = pick(6);
        CDBAssetRec rec;
        rec.FolderID = a.folder;
        rec.FileTypeID = type.ID;
        rec.Name = L"IMG_" + std::to_wstring(i) + L".JPG";
        rec.Caption = a.caption;
        rec.Rating = a.rating;
        // The mask names the fields that carry a value. The date joins it only for an asset that
        // has one, so the others are stored without.
        rec.ChangedMask[0] = AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name | AssetMask1::Caption |
                             AssetMask1::Rating;
        if (a.dateMs) {
            rec.CatalogDate.SetValue(uint64_t(a.dateMs) * CDBTimestamp::kTicksPerMillisecond);
            rec.ChangedMask[0] |= AssetMask1::CatalogDate;
        }
        if (a.online) rec.Online = kDBYes, rec.ChangedMask[1] = AssetMask2::Online;
        ASSERT_EQ(m->GetAssetTable()->AddRecord(rec), CDBS_SUCCESS) << Log();
        // The id exists only once the record is added, and the joins, keyword values and SQLite
        // rows below all need it.
        a.id = rec.AssetID;
        // Drawing into a set drops a category drawn twice, so no join is added a second time; the
        // keywords are handled in the same way.
        for (int c = pick(3); c > 0; --c) a.categories.insert(categories[size_t(pick(int(categories.size())))]);
        for (int64_t c : a.categories)
            ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(c, &a.id, 1), CDBS_SUCCESS);
        for (int k = pick(4); k > 0; --k) a.keywords.insert(keywordItems[size_t(pick(8))]);
        for (int64_t k : a.keywords) {
            CDBLookupValueItemRec value;
            value.AssetID = a.id;
            value.FieldID = keywordField.ID;
            value.ItemID = k;
            ASSERT_EQ(m->GetLookupValueItemTable()->AddRecord(value), CDBS_SUCCESS);
            Exec("INSERT INTO asset_keyword VALUES(" + std::to_string(a.id) + "," + std::to_string(k) + ")");
        }
        for (int64_t c : a.categories)
            Exec("INSERT INTO asset_category VALUES(" + std::to_string(a.id) + "," + std::to_string(c) + ")");
        // The caption goes between quotes as it stands, which is why the words must have no
        // apostrophe. A missing date is stored as NULL, which BETWEEN never accepts, just as the
        // brute-force test refuses dateMs 0.
        Exec("INSERT INTO asset VALUES(" + std::to_string(a.id) + "," + std::to_string(a.folder) + ",'" +
             win::WideToUtf8(a.caption) + "'," + (a.dateMs ? std::to_string(a.dateMs) : "NULL") + "," +
             (a.online ? "1" : "0") + "," + std::to_string(a.rating) + ")");
        records.push_back(a);
    }
    // Deleted assets keep their keys in the tags that have no filter: no plan may find them.
    for (int i = 0; i < 40; ++i) {
        Asset& a = records[size_t(pick(int(records.size())))];
        // The same asset can be drawn twice, so at most 40 are deleted. SQLite's keyword and
        // category rows may stay, because the statements select from asset and the asset's row is
        // gone.
        if (a.deleted) continue;
        ASSERT_EQ(conn.GetCore().GetAssetInterface()->DeleteAsset(a.id, 0), CDBS_SUCCESS) << Log();
        a.deleted = true;
        Exec("DELETE FROM asset WHERE id = " + std::to_string(a.id));
    }
    Exec("COMMIT");
    CDBFieldSetFieldRec ratingField;
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(21, ratingField), CDBS_SUCCESS);

    CDBQueryInterface* query = conn.GetCore().GetQueryInterface();
    // Joins the values of a phrase that takes more than one.
    const std::wstring sep(1, kQueryValueSeparator);
    const int kFullScanEvery = 3;  // a third of the requests: the full scans are slow
    int answered = 0;  // requests that found something: the rounds test more than empty sets
    for (int round = 0; round < 90; ++round) {
        // Each request: some of folder tree, date range, keywords any/all, categories
        // any/all, caption word, a rating condition, always at least one.
        const int parts = 1 + pick(63);
        std::vector<int64_t> folderIds, categoryIds;
        std::vector<CDBDateRangeRec> ranges;
        std::vector<CDBQueryPhraseRec> phrases;
        uint32_t options = 0;
        std::vector<std::string> where = {"online = 0"};
        std::function<bool(const Asset&)> brute = [](const Asset& a) { return !a.online && !a.deleted; };
        // Adds one condition to both models, so the predicate and the SQL can't drift apart. The
        // previous predicate is captured by copy: by reference, brute would call itself without
        // end.
        auto also = [&](std::function<bool(const Asset&)> test, std::string sql) {
            brute = [b = brute, test](const Asset& a) { return b(a) && test(a); };
            where.push_back(std::move(sql));
        };
        if (parts & 1) {
            int64_t f = folders[size_t(pick(int(folders.size())))];
            bool tree = pick(2);
            folderIds.push_back(f);
            if (tree) options |= CDBSearch::kFolderSubtrees;
            // Without the subtree option, assets in folders below the chosen one must not be
            // found.
            std::set<int64_t> in = tree ? Subtree(folderParent, f) : std::set<int64_t>{f};
            also([in](const Asset& a) { return in.count(a.folder) != 0; },
                 tree ? "folder IN (SELECT below FROM folder_tree WHERE top = " + std::to_string(f) + ")"
                      : "folder = " + std::to_string(f));
        }
        if (parts & 2) {
            // Both ends are midnights and both are included. The length is 0 to 399 days; with 0
            // the range is a single instant, and it may also reach past the last dated asset.
            int64_t from = kBase + pick(1460) * kDay, to = from + pick(400) * kDay;
            CDBDateRangeRec range;
            range.Start.SetValue(uint64_t(from) * CDBTimestamp::kTicksPerMillisecond);
            range.End.SetValue(uint64_t(to) * CDBTimestamp::kTicksPerMillisecond);
            ranges.push_back(range);
            also([=](const Asset& a) { return a.dateMs && a.dateMs >= from && a.dateMs <= to; },
                 "date BETWEEN " + std::to_string(from) + " AND " + std::to_string(to));
        }
        if (parts & 4) {
            // Both draws may give the same keyword. The phrase then names it twice.
            int64_t k1 = keywordItems[size_t(pick(8))], k2 = keywordItems[size_t(pick(8))];
            bool all = pick(2);
            phrases.emplace_back(std::to_string(keywordField.ID), all ? 9 : 8,
                                 std::to_wstring(k1) + sep + std::to_wstring(k2), nullptr, nullptr);
            // The set merges two equal keywords, so "all" asks for one match instead of two;
            // COUNT(DISTINCT ...) is compared with the same size in the SQL.
            std::set<int64_t> ks{k1, k2};
            also([=](const Asset& a) {
                     int n = 0;
                     for (int64_t k : ks) n += int(a.keywords.count(k));
                     return all ? n == int(ks.size()) : n > 0;
                 },
                 all ? "(SELECT COUNT(DISTINCT keyword) FROM asset_keyword WHERE asset = id AND keyword IN (" +
                           std::to_string(k1) + "," + std::to_string(k2) + ")) = " + std::to_string(ks.size())
                     : "id IN (SELECT asset FROM asset_keyword WHERE keyword IN (" + std::to_string(k1) + "," +
                           std::to_string(k2) + "))");
        }
        if (parts & 8) {
            int64_t c1 = categories[size_t(pick(int(categories.size())))];
            int64_t c2 = categories[size_t(pick(int(categories.size())))];
            bool all = pick(2), tree = pick(2);
            // The two may be the same category, or one may lie below the other.
            categoryIds = {c1, c2};
            if (all) options |= CDBSearch::kAllCategories;
            if (tree) options |= CDBSearch::kCategorySubtrees;
            // Each category gets its own EXISTS, because an asset can be in several and one joined
            // row could match only one plain category. tree is captured by reference, which is
            // fine as the lambda is used only within this block.
            auto inCategory = [&](int64_t c) {
                return tree ? "EXISTS (SELECT 1 FROM asset_category j JOIN category_tree t ON j.category = t.below "
                              "WHERE j.asset = id AND t.top = " + std::to_string(c) + ")"
                            : "EXISTS (SELECT 1 FROM asset_category WHERE asset = id AND category = " +
                                  std::to_string(c) + ")";
            };
            std::set<int64_t> s1 = tree ? Subtree(categoryParent, c1) : std::set<int64_t>{c1};
            std::set<int64_t> s2 = tree ? Subtree(categoryParent, c2) : std::set<int64_t>{c2};
            auto has = [](const Asset& a, const std::set<int64_t>& s) {
                for (int64_t c : a.categories)
                    if (s.count(c)) return true;
                return false;
            };
            if (all) {
                // With subtrees, a single assignment can satisfy both: for C0 and C0\D1, an asset
                // in D1 alone is below the first and equal to the second. The sets and has are
                // copied, since the predicate outlives this block.
                also([=](const Asset& a) { return has(a, s1) && has(a, s2); }, inCategory(c1) + " AND " + inCategory(c2));
            } else {
                also([=](const Asset& a) { return has(a, s1) || has(a, s2); },
                     "(" + inCategory(c1) + " OR " + inCategory(c2) + ")");
            }
        }
        if (parts & 16) {
            std::wstring word = kWords[pick(8)];
            phrases.emplace_back(std::to_string(captionField.ID), 10, word, nullptr, nullptr);
            // Compares with case, while the SQL turns both sides to upper case. The answers agree
            // because the words and captions are all lower case.
            also([=](const Asset& a) { return win::WideToUtf8(a.caption).find(win::WideToUtf8(word)) != std::string::npos; },
                 "instr(upper(caption), upper('" + win::WideToUtf8(word) + "')) > 0");
        }
        if (parts & 32) {
            // =, <, <=, >, >=, between (one end open when NULL), any of two.
            static const int kOps[] = {1, 3, 4, 5, 6, 7, 7, 8};
            // 7 stands twice in the table, so between is drawn in two of eight cases.
            const int op = kOps[pick(8)], r1 = pick(6), r2 = pick(6);
            std::wstring values = std::to_wstring(r1);
            // Equality is the starting value of the SQL, the test and the phrase's value, so the
            // switch needs no case for operator 1.
            std::string sql = "rating = " + std::to_string(r1);
            std::function<bool(int)> test = [=](int r) { return r == r1; };
            // Between needs its ends in order: draws of 4 and 1 give 1 to 4.
            const int lo = std::min(r1, r2), hi = std::max(r1, r2);
            // At most one end is open: the low one in a quarter of the between cases, the high one
            // in a third of the rest, which is another quarter.
            const bool openLow = op == 7 && pick(4) == 0, openHigh = op == 7 && !openLow && pick(3) == 0;
            switch (op) {
            case 3: test = [=](int r) { return r < r1; }, sql = "rating < " + std::to_string(r1); break;
            case 4: test = [=](int r) { return r <= r1; }, sql = "rating <= " + std::to_string(r1); break;
            case 5: test = [=](int r) { return r > r1; }, sql = "rating > " + std::to_string(r1); break;
            case 6: test = [=](int r) { return r >= r1; }, sql = "rating >= " + std::to_string(r1); break;
            case 7:
                // An open end is written in capitals on one side and in small letters on the
                // other, so both spellings are tried.
                values = (openLow ? std::wstring(L"NULL") : std::to_wstring(lo)) + sep +
                         (openHigh ? std::wstring(L"null") : std::to_wstring(hi));
                test = [=](int r) { return (openLow || r >= lo) && (openHigh || r <= hi); };
                // -1 and 99 lie outside the ratings 0 to 5 used here, so they leave that end open
                // in the SQL.
                sql = "rating BETWEEN " + std::to_string(openLow ? -1 : lo) + " AND " + std::to_string(openHigh ? 99 : hi);
                break;
            case 8:
                values += sep + std::to_wstring(r2);
                test = [=](int r) { return r == r1 || r == r2; };
                sql = "rating IN (" + std::to_string(r1) + "," + std::to_string(r2) + ")";
                break;
            }
            phrases.emplace_back(std::to_string(ratingField.ID), op, values, nullptr, nullptr);
            also([test](const Asset& a) { return test(a.rating); }, sql);
        }

        CollectionClass<CDBAssetRec> out;
        // The vectors must stay unchanged until the round ends: the searches below get the same
        // pointers, so a difference can come only from how the search is run.
        ASSERT_EQ(query->GetAssetList(nullptr, folderIds.data(), int(folderIds.size()), categoryIds.data(),
                                      int(categoryIds.size()), ranges.data(), int(ranges.size()), dateField.ID,
                                      phrases.data(), int(phrases.size()), nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                      options, nullptr, 0, 23, 0, &out, nullptr),
                  CDBS_SUCCESS)
            << round << Log();
        IDs found, expected;
        for (CDBAssetRec* a = out.GetFirst(); a; a = out.GetNext()) found.insert(a->AssetID);
        // The set would hide an asset returned twice; comparing the counts shows it.
        EXPECT_EQ(out.GetCount(), int(found.size()));
        for (const Asset& a : records)
            if (brute(a)) expected.insert(a.id);
        std::string sql = "SELECT id FROM asset WHERE ";
        for (size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : "") + where[i];
        EXPECT_EQ(found, expected) << "round " << round << " parts " << parts << "\n" << sql;
        // The same search in the stages, as before index sets.
        {
            CollectionClass<CDBAssetRec> staged;
            CDBSearch search(m->GetAssetTable());
            search.SetIndexSets(false);
            ASSERT_EQ(search.Init(nullptr, folderIds.data(), int(folderIds.size()), categoryIds.data(),
                                  int(categoryIds.size()), ranges.data(), int(ranges.size()), dateField.ID,
                                  phrases.data(), int(phrases.size()), nullptr, 0, options, &staged, nullptr),
                      CDBS_SUCCESS);
            ASSERT_EQ(search.DoSearch(), CDBS_SUCCESS) << round << Log();
            IDs ids;
            for (CDBAssetRec* a = staged.GetFirst(); a; a = staged.GetNext()) ids.insert(a->AssetID);
            // Compared with what the query interface found, not with the expected ids, so a
            // failure here alone points to the stages and not to the request. The two searches
            // below do the same.
            EXPECT_EQ(ids, found) << "stages, round " << round << " parts " << parts;
        }
        // Index sets again, every range that outgrows a set checked on its records.
        {
            CollectionClass<CDBAssetRec> checked;
            CDBSearch search(m->GetAssetTable());
            // Changes how the search is planned, so it's set before Init, like the switches of the
            // other variants.
            search.SetWideRangeFactor(1);
            ASSERT_EQ(search.Init(nullptr, folderIds.data(), int(folderIds.size()), categoryIds.data(),
                                  int(categoryIds.size()), ranges.data(), int(ranges.size()), dateField.ID,
                                  phrases.data(), int(phrases.size()), nullptr, 0, options, &checked, nullptr),
                      CDBS_SUCCESS);
            ASSERT_EQ(search.DoSearch(), CDBS_SUCCESS) << round << Log();
            IDs ids;
            for (CDBAssetRec* a = checked.GetFirst(); a; a = checked.GetNext()) ids.insert(a->AssetID);
            EXPECT_EQ(ids, found) << "records checked, round " << round << " parts " << parts;
        }
        // The same search with the engine's narrowing off: every relation is a full scan.
        if (round % kFullScanEvery == 0) {
            CollectionClass<CDBAssetRec> scanned;
            CDBSearch search(m->GetAssetTable());
            search.SetEngineOptimization(false);
            search.SetIndexSets(false);
            ASSERT_EQ(search.Init(nullptr, folderIds.data(), int(folderIds.size()), categoryIds.data(),
                                  int(categoryIds.size()), ranges.data(), int(ranges.size()), dateField.ID,
                                  phrases.data(), int(phrases.size()), nullptr, 0, options, &scanned, nullptr),
                      CDBS_SUCCESS);
            ASSERT_EQ(search.DoSearch(), CDBS_SUCCESS) << round << Log();
            IDs full;
            for (CDBAssetRec* a = scanned.GetFirst(); a; a = scanned.GetNext()) full.insert(a->AssetID);
            EXPECT_EQ(full, found) << "full scan, round " << round << " parts " << parts;
        }
        // Checks the two models against each other. If this fails as well, look at the test's own
        // predicate or SQL before the search.
        EXPECT_EQ(Select(sql), expected) << "round " << round << "\n" << sql;
        answered += !expected.empty();
    }
    EXPECT_GT(answered, 35);
}

// A search keeps the records it found and serves them again while nobody changed the asset
// table: every change, by this connection, another one or another process, shows in the next
// search exactly as a new connection (which keeps nothing yet) finds it.
TEST_F(SearchOracleTest, EveryWritersChangeShowsInTheNextSearch) {
    const std::wstring wide = folder.wstring();
    CDBFolderRootRec root;
    root.Name = L"/";
    root.RootType = L"Local";
    root.DiscID = L"1";
    int64_t top = 0, place = 0;
    int created = 0;
    ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &root, &top), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(root.ID, L"\\f\\", 1, 0, created, place), CDBS_SUCCESS);
    CDBFileTypeRec type;
    type.Name = L"JPEG test";
    type.ExtensionList = L"jpg";
    ASSERT_EQ(m->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
    CDBFieldSetFieldRec ratingField;
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(21, ratingField), CDBS_SUCCESS);
    // Returns the new asset's id, or 0 when the record couldn't be added. The connection is a
    // parameter so that each writer makes its change through the same code.
    auto add = [&](CDBConnection& c, int i, int rating) {
        CDBAssetRec rec;
        rec.FolderID = place;
        rec.FileTypeID = type.ID;
        rec.Name = L"IMG_" + std::to_wstring(i) + L".JPG";
        rec.Rating = rating;
        rec.SortOrder = i;
        rec.ChangedMask[0] = AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name | AssetMask1::Rating |
                             AssetMask1::SortOrder;
        return c.GetCore().GetTableManager()->GetAssetTable()->AddRecord(rec) == CDBS_SUCCESS ? rec.AssetID : 0;
    };
    std::vector<int64_t> ids;
    // Ratings go round from 0 to 5, so the asset at index i is rated i % 6, and those at 5, 11,
    // 17, 23 and 29 have a 5. The cases below count on these positions.
    for (int i = 0; i < 30; ++i) ids.push_back(add(conn, i, i % 6));
    // The sort order is in no tag: a change of it alone rewrites the record and no key.
    auto update = [&](CDBConnection& c, int64_t id, int rating, int32_t order) {
        // Both fields are in the mask and are written each time, so a caller that changes one must
        // pass the other's present value. For example, index 3 is rated 3 already, and
        // update(conn, ids[3], 3, 300) changes the order alone.
        CDBAssetRec rec;
        rec.AssetID = id;
        rec.Rating = rating;
        rec.SortOrder = order;
        rec.ChangedMask[0] = AssetMask1::Rating | AssetMask1::SortOrder;
        // Success by itself isn't enough: an id that wasn't found is reported here, and the case
        // would then have changed nothing.
        int notFound = 0;
        return c.GetCore().GetAssetInterface()->UpdateAssets(&rec, 1, &notFound, 0, 0) == CDBS_SUCCESS &&
               notFound == 0;
    };
    // Runs a change in a forked process on a connection opened there; the connections copied from
    // the parent are not used. The child leaves by _exit, so no destructor or gtest clean-up runs
    // on those copies, and its own connection must be disconnected explicitly first.
    auto inChild = [&](const std::function<bool(CDBConnection&)>& change) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            CDBConnection c;
            const bool ok = c.Connect(wide.c_str(), CDBConnectionCore::kShared) == CDBS_SUCCESS && change(c);
            c.Disconnect();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit code carries the result back. A child ended by a signal has no exit code and
        // counts as a failure.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    using Found = std::map<int64_t, std::pair<std::wstring, int32_t>>;
    // The folder's assets and those rated 5 (name and sort order each).
    auto search = [&](CDBConnection& c) {
        // Both maps keep the name and sort order with the id. With ids alone, a change of the sort
        // order would go unseen.
        std::pair<Found, Found> out;
        CDBQueryInterface* q = c.GetCore().GetQueryInterface();
        // The first pass asks for the folder alone, the second also for rating 5, so a rating
        // change moves an asset in or out of the second map.
        for (bool rated : {false, true}) {
            std::vector<CDBQueryPhraseRec> phrases;
            if (rated) phrases.emplace_back(std::to_string(ratingField.ID), 1, L"5", nullptr, nullptr);
            CollectionClass<CDBAssetRec> list;
            EXPECT_EQ(q->GetAssetList(nullptr, &place, 1, nullptr, 0, nullptr, 0, 0, phrases.data(), int(phrases.size()),
                                      nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 23, 0, &list, nullptr),
                      CDBS_SUCCESS);
            for (CDBAssetRec* a = list.GetFirst(); a; a = list.GetNext())
                (rated ? out.second : out.first)[a->AssetID] = {a->Name, a->SortOrder};
        }
        return out;
    };
    // The reference answer: a new connection for each call has no records from an earlier search
    // to serve.
    auto fresh = [&] {
        CDBConnection c;
        EXPECT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        auto found = search(c);
        c.Disconnect();
        return found;
    };
    // Stays connected through all cases, so its changes come from a connection of the same process
    // that was already open.
    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // The changes are stored as functions and made one at a time in the loop below. They run in
    // this order on the same catalog and build on each other: the last one must follow the pack.
    const struct {
        const char* change;
        std::function<bool()> make;
    } cases[] = {
        {"this connection rewrites the sort order alone", [&] { return update(conn, ids[3], 3, 300); }},
        {"this connection rates an asset 5", [&] { return update(conn, ids[4], 5, 4); }},
        {"another connection rewrites the sort order alone", [&] { return update(other, ids[5], 5, 500); }},
        {"another connection rates an asset 2", [&] { return update(other, ids[11], 2, 11); }},
        {"another process rewrites the sort order alone",
         [&] { return inChild([&](CDBConnection& c) { return update(c, ids[17], 5, 1700); }); }},
        {"another process rates an asset 5", [&] { return inChild([&](CDBConnection& c) { return update(c, ids[1], 5, 1); }); }},
        {"this connection adds", [&] { return add(conn, 100, 5) != 0; }},
        {"another connection adds", [&] { return add(other, 101, 5) != 0; }},
        {"another connection deletes",
         [&] { return other.GetCore().GetAssetInterface()->DeleteAsset(ids[23], 0) == CDBS_SUCCESS; }},
        {"another process deletes and packs the asset table",
         [&] {
             // The deletion comes first so that the pack has a removed record to deal with, and
             // the pack runs only if the deletion succeeded.
             return inChild([&](CDBConnection& c) {
                 CDBAssetTable* assets = c.GetCore().GetTableManager()->GetAssetTable();
                 return c.GetCore().GetAssetInterface()->DeleteAsset(ids[29], 0) == CDBS_SUCCESS &&
                        assets->Pack(0, nullptr) == CDBS_SUCCESS;
             });
         }},
        {"after the pack, another process rewrites the sort order alone",
         [&] { return inChild([&](CDBConnection& c) { return update(c, ids[28], 4, 2800); }); }},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.change);
        const auto before = search(conn);
        // These are ASSERTs because a wrong answer before the change would leave the comparisons
        // after it without meaning.
        ASSERT_EQ(search(conn), before);  // the second from what the first kept
        ASSERT_EQ(before, fresh());
        ASSERT_TRUE(change.make()) << Log();
        // conn has just searched twice, so an answer from its kept records would differ here from
        // the new connection's.
        EXPECT_EQ(search(conn), fresh()) << Log();
        // Makes sure the change was visible at all. If it had altered nothing in the two results,
        // the comparison above would pass without proving anything.
        EXPECT_NE(search(conn), before);
    }
    other.Disconnect();
}

}  // namespace
}  // namespace
}  // namespace SearchOracleTest_cpp
