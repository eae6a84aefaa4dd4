// The catalog search: the filter texts the builder writes (and the engine parses), values
// that try to change a filter, the stages and options over a small catalog, streaming
// through a result queue, the full-text search and the query interface's look-ups.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBDayThumbnail.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace SearchTest_cpp {
namespace {

using namespace cattest;

namespace {

using IDs = std::set<int64_t>;

// Seconds and milliseconds stay zero because the SYSTEMTIME starts zeroed. Leaving out hour and
// minute gives midnight, so Day(2007, 1, 1) is the first instant of that day, while a1's date is
// set to ten in the morning to make day and exact-time comparisons differ.
CDBTimestamp Day(int year, int month, int day, int hour = 0, int minute = 0) {
    SYSTEMTIME s{};
    s.wYear = WORD(year);
    s.wMonth = WORD(month);
    s.wDay = WORD(day);
    s.wHour = WORD(hour);
    s.wMinute = WORD(minute);
    return CDBTimestamp(s);
}

// Both dates are handed over as pointers to the by-value parameters, so an omitted date arrives as
// an empty CDBTimestamp and not as a null pointer. Text and number phrases leave both out; date
// phrases leave the value text empty instead.
CDBQueryPhraseRec Phrase(const std::string& key, int op, const std::wstring& values, CDBTimestamp from = {},
                         CDBTimestamp to = {}) {
    return CDBQueryPhraseRec(key, op, values, &from, &to);
}

// One search request with defaults that mean "not asked for". Tests set only the members they care
// about, and Run turns the vectors into the pointer and count pairs GetAssetList takes. A Request
// left wholly at its defaults is refused with CDBS_INVALID_ARGUMENT.
struct Request {
    // Null and empty differ: null means no mask was given, while L"" is a mask that matches every
    // name and so can be the whole request.
    const wchar_t* mask = nullptr;
    std::vector<int64_t> folders, categories;
    std::vector<CDBDateRangeRec> ranges;
    // The ID of the date field that ranges are compared with; it is needed as soon as ranges is
    // filled.
    int64_t dateField = 0;
    std::vector<CDBQueryPhraseRec> phrases;
    std::vector<CDBActivityQueryRec> activities;
    std::vector<std::wstring> words;
    std::vector<int64_t> textFields;
    int64_t lookupField = 0;
    uint32_t options = 0;
};

// A catalog of six assets in three folders (q below p), with captions, dates, tags,
// categories, keywords and activities:
//   a1 IMG_1.JPG  p  "Sun over the sea"  tagged  2006-12-15  Europe, Paris, People  sun, sunny, forest
//   a2 img_2.jpg  q  "Forest walk"               2007-01-01  Paris                  sunset
//   a3 photo é.png z  "sunset"            tagged                People                 sun
//   a4 IMG        p  "moon"   online                          Europe
//   a5 notes.txt  z
//   a6 IMG        z
class SearchTest : public CatalogTest {
protected:
    // The order matters: the root comes before its folders, p before q below it, the file type
    // before the assets that carry its ID, and the assets before their categories, keywords and
    // activities. A fatal failure here makes the framework skip the test body, so tests need not
    // check the fixture again.
    void SetUp() override {
        CatalogTest::SetUp();
        wide = folder.wstring();
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS) << Log();
        // The catalog is made through one connection and used through another, opened shared. That
        // lets a test open a further connection on the same folder, as the read-only one in
        // AssetIDsAndBrowseRows.
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        m = conn.GetCore().GetTableManager();
        assets = m->GetAssetTable();
        query = conn.GetCore().GetQueryInterface();
        ASSERT_NE(query, nullptr);
        CDBFolderRootRec r;
        r.Name = L"/";
        r.RootType = L"Local";
        r.DiscID = L"1";
        int64_t top = 0;
        ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &top), CDBS_SUCCESS);
        rootId = r.ID;
        // The folder calls need somewhere to report creation, but the fixture looks only at their
        // result codes and the IDs in p, q and z.
        int created = 0;
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, L"\\p\\", 1, 0, created, p), CDBS_SUCCESS);
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, L"\\p\\q\\", 1, 0, created, q), CDBS_SUCCESS);
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, L"\\z\\", 1, 0, created, z), CDBS_SUCCESS);
        CDBFileTypeRec type;
        type.Name = L"JPEG test";
        type.ExtensionList = L"jpg";
        ASSERT_EQ(m->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
        // AddRecord fills in the ID. Add copies it into each asset, so it must be set before the
        // first Add call.
        fileType = type.ID;

        a1 = Add(L"IMG_1.JPG", p, L"Sun over the sea", true, false, Day(2006, 12, 15, 10));
        a2 = Add(L"img_2.jpg", q, L"Forest walk", false, false, Day(2007, 1, 1));
        a3 = Add(L"photo \u00e9.png", z, L"sunset", true);
        a4 = Add(L"IMG", p, L"moon", false, true);
        // The one online asset. It lies in p, has a caption and is in Europe, so a search that
        // forgot the online term would return it in the folder, category and mask tests. That is
        // why a4 is missing from the expected sets.
        a5 = Add(L"notes.txt", z);
        a6 = Add(L"IMG", z);

        europe = Category(L"Places\\Europe");
        paris = Category(L"Places\\Europe\\Paris");
        people = Category(L"People");
        Join(europe, {a1, a4});
        Join(paris, {a1, a2});
        Join(people, {a1, a3});

        // Phrases and word searches name a field by its catalog ID, not by its client ID, so the
        // ID is looked up once and kept.
        keywords = Field(assetschema::kKeywordsClientID).ID;
        sun = Keyword(a1, L"sun");
        Keyword(a1, L"sunny");
        forest = Keyword(a1, L"forest");
        sunset = Keyword(a2, L"sunset");
        // This reuses the item made for a1, so a1 and a3 hold the same item ID and a phrase on sun
        // finds both.
        Keyword(a3, L"sun");

        CDBActivityRec activity;
        activity.Description = L"printed";
        ASSERT_EQ(m->GetActivityTable()->AddRecord(activity), CDBS_SUCCESS);
        activityId = activity.ID;
        // The dates sit close to month borders: 23:59 on the last day of December, the second of
        // January and the last day of November. With a single activity in the catalog, only the
        // date can tell these entries apart.
        Act(a1, Day(2006, 12, 31, 23, 59));
        Act(a2, Day(2007, 1, 2));
        Act(a3, Day(2006, 11, 30));
    }

    // Builds an asset and marks in ChangedMask each column it sets. Caption and catalog date are
    // marked only when given, so a5 and a6 have neither, which the full-text and date tests count
    // on. The check is non-fatal because the function returns a value; after a failure the
    // returned ID is whatever the record holds.
    int64_t Add(const std::wstring& name, int64_t folderId, const std::wstring& caption = L"", bool tagged = false,
                bool online = false, CDBTimestamp date = {}) {
        CDBAssetRec rec;
        rec.FolderID = folderId;
        rec.FileTypeID = fileType;
        rec.Name = name;
        rec.ChangedMask[0] = AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name;
        // The comma joins the value and its mask bit under one condition, so the two cannot get
        // out of step.
        if (!caption.empty()) rec.Caption = caption, rec.ChangedMask[0] |= AssetMask1::Caption;
        if (!date.IsEmpty()) rec.CatalogDate = date, rec.ChangedMask[0] |= AssetMask1::CatalogDate;
        rec.Tagged = tagged ? kDBYes : kDBNo;
        // A plain assignment, so it has to come before the Online bit is or-ed in; the other way
        // round it would wipe that bit.
        rec.ChangedMask[1] = AssetMask2::Tagged;
        if (online) rec.Online = kDBYes, rec.ChangedMask[1] |= AssetMask2::Online;
        EXPECT_EQ(assets->AddRecord(rec), CDBS_SUCCESS) << Log();
        return rec.AssetID;
    }
    // Finds the category or creates it, so asking for Places\Europe\Paris after Places\Europe puts
    // Paris below the Europe that is already there. The category tree cases depend on that parent.
    int64_t Category(const wchar_t* path) {
        int created = 0;
        int64_t id = 0;
        EXPECT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(path, 1, 3, created, id), CDBS_SUCCESS);
        return id;
    }
    // A fatal check in a void helper leaves only the helper. SetUp carries on after such a
    // failure, though the test is already marked as failed.
    void Join(int64_t category, std::vector<int64_t> ids) {
        ASSERT_EQ(m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category, ids.data(), int(ids.size())),
                  CDBS_SUCCESS);
    }
    // Maps a fixed client ID to the field record of this catalog. The tests turn its ID into
    // decimal text to name the field in a phrase: client ID 19 leads to CAPTION, 13 to ISREADONLY
    // and 18 to VYKDATE in the expected filter texts.
    CDBFieldSetFieldRec Field(int32_t clientId) {
        CDBFieldSetFieldRec d;
        EXPECT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(clientId, d), CDBS_SUCCESS) << clientId;
        return d;
    }
    // Gives an asset a keyword in two steps: one list item for each distinct text, then one value
    // row tying asset, field and item together. The item's ID is returned because keyword phrases
    // take item IDs, not words.
    int64_t Keyword(int64_t asset, const wchar_t* text) {
        CDBFieldSetFieldRec field = Field(assetschema::kKeywordsClientID);
        CDBLookupListItemRec item;
        int64_t found = 0;
        // The look-up is exact in case, so "Sun" misses "sun" and gets an item of its own.
        // KeywordPhrasesFindTheAssetsHoldingTheirItems needs the two kept apart.
        auto known = items.find(text);
        if (known == items.end()) {
            item.ListID = field.LookupListID;
            item.Value = text;
            EXPECT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
            // AddRecord has just filled in item.ID. Storing it under the text is what lets the
            // next asset with the same word share the item.
            items[text] = found = item.ID;
        } else {
            found = known->second;
        }
        CDBLookupValueItemRec value;
        value.AssetID = asset;
        value.FieldID = field.ID;
        value.ItemID = found;
        EXPECT_EQ(m->GetLookupValueItemTable()->AddRecord(value), CDBS_SUCCESS);
        return found;
    }
    void Act(int64_t asset, CDBTimestamp when) {
        CDBJoinActivityAssetRec join;
        join.ActivityID = activityId;
        join.AssetID = asset;
        join.ActivityDate = when;
        // The manager's join table is made before the asset table and cannot check asset
        // ids; a handle of its own that can.
        CDBJoinActivityAssetTable joins(&conn.GetCore(), m->GetActivityTable(), assets);
        ASSERT_EQ(joins.Open(0), CDBS_SUCCESS);
        ASSERT_EQ(joins.AddRecord(join), CDBS_SUCCESS);
        joins.Close();
    }
    // A month filter bound to the fixture's activity, so it needs activityId and can be used only
    // after SetUp.
    CDBActivityQueryRec Month(int year, int month) {
        CDBActivityQueryRec a;
        a.Year = year;
        a.Month = month;
        a.ActivityID = activityId;
        return a;
    }

    // Runs a request and hands back the result code unchecked, so tests can expect refusals as
    // well as hits. The IDs are collected in a set, which hides repeats; records gives the raw
    // count, so an asset delivered twice shows up as a count larger than the set.
    int Run(const Request& r, IDs& found, CQueryResultQueue* queue = nullptr, int* records = nullptr) {
        CollectionClass<CDBAssetRec> out;
        std::vector<const wchar_t*> words;
        // These pointers refer to the strings inside r, which outlives the call. The vector of
        // pointers is needed because GetAssetList takes plain wide strings.
        for (const auto& w : r.words) words.push_back(w.c_str());
        int result = query->GetAssetList(
            r.mask, r.folders.data(), int(r.folders.size()), r.categories.data(), int(r.categories.size()),
            r.ranges.data(), int(r.ranges.size()), r.dateField, r.phrases.data(), int(r.phrases.size()),
            r.activities.data(), int(r.activities.size()), words.data(), int(words.size()), r.textFields.data(),
            int(r.textFields.size()), r.lookupField, r.options, nullptr, 0, 23, 0, &out, queue);
        // Cleared before collecting, whatever the result, so a set reused from an earlier search
        // cannot make a failed one look right.
        found.clear();
        for (CDBAssetRec* a = out.GetFirst(); a; a = out.GetNext()) found.insert(a->AssetID);
        if (records) *records = out.GetCount();
        return result;
    }
    // For requests that must succeed; a failure prints the log and the test goes on to compare the
    // set. Tests that expect an error code call Run instead.
    IDs Find(const Request& r) {
        IDs found;
        EXPECT_EQ(Run(r, found), CDBS_SUCCESS) << Log();
        return found;
    }
    // Asks for the text of a single phrase from a search that was never initialised: BuildPhrase
    // needs only the asset table to resolve the field. The fresh object keeps one case from
    // influencing the next.
    std::string Text(const CDBQueryPhraseRec& phrase, int* code) {
        CDBSearch search(assets);
        std::string out;
        *code = search.BuildPhrase(phrase, out);
        return out;
    }
    // Parses against the asset table only to see whether the engine accepts the text; nothing is
    // evaluated. The error code is reset to zero because a rejected expression would otherwise
    // leave the shared code base in an error state for the calls that follow.
    bool Parses(const std::string& text) {
        EXPR4* e = expr4parse(assets->GetData(), text.c_str());
        error4set(assets->GetCodeBase(), 0);
        if (e) expr4free(e);
        return e != nullptr;
    }

    std::wstring wide;
    CDBConnection conn;
    // This pointer and the two below it are borrowed from conn. The fixture never deletes them,
    // and they are of use only while conn stays connected.
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
    CDBQueryInterface* query = nullptr;
    int64_t rootId = 0, p = 0, q = 0, z = 0, fileType = 0;
    int64_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0;
    int64_t europe = 0, paris = 0, people = 0, keywords = 0, sun = 0, forest = 0, sunset = 0, activityId = 0;
    // Keyword text to list item ID, filled by Keyword. The key keeps its case.
    std::map<std::wstring, int64_t> items;
};

// Pins the exact filter text for a table of phrases, then the activity and word expressions that
// are built separately. Comparing text shows how values are quoted and bounds are chosen; parsing
// it as well shows that the engine accepts the same text.
TEST_F(SearchTest, FilterTextsAreWrittenAsDecidedAndParse) {
    // A phrase may name its field in two ways: by column name in any case, as "name" below, or by
    // the decimal field ID, as these three do.
    const std::string caption = std::to_string(Field(19).ID), readOnly = std::to_string(Field(13).ID),
                      date = std::to_string(Field(18).ID);
    // For a refused phrase only code counts; text is left empty and not compared.
    struct Case {
        CDBQueryPhraseRec phrase;
        int code;
        std::string text;
    };
    const std::wstring sep(1, kQueryValueSeparator);
    // Operator 7 takes its values in pairs of low and high. NULL in any case leaves that side
    // open, so "NULL, 5" becomes <= 5 alone. Four values, 1, 2, 4 and 9, become two ranges joined
    // by .OR., while three leave one without a partner and are refused. For captions, operator 1
    // puts the mark \x04 at the end of both sides: "xy" turns into XY\x04, which does not begin
    // with X\x04, so a longer caption is not taken for an equal one.
    const Case cases[] = {
        {Phrase("NAME", 1, L"a" + sep + L"b"), CDBS_SUCCESS,
         R"(((UPPER(NAME) = PADR("A",520)).OR.(UPPER(NAME) = PADR("B",520))))"},
        {Phrase("name", 1, L"a\"b"), CDBS_SUCCESS, R"(((UPPER(NAME) = PADR("A" + '"' + "B",520))))"},
        {Phrase("FileTypeID", 7, L"NULL" + sep + L"5"), CDBS_SUCCESS, "((FILE_TP_ID <= 5))"},
        {Phrase("FileTypeID", 7, L"3" + sep + L"null"), CDBS_SUCCESS, "((FILE_TP_ID >= 3))"},
        {Phrase("FileTypeID", 7, L"1" + sep + L"2" + sep + L"3"), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase("FileTypeID", 7, L"1" + sep + L"2" + sep + L"4" + sep + L"9"), CDBS_SUCCESS,
         "(((FILE_TP_ID >= 1) .AND. (FILE_TP_ID <= 2)).OR.((FILE_TP_ID >= 4) .AND. (FILE_TP_ID <= 9)))"},
        {Phrase(readOnly, 2, L""), CDBS_SUCCESS, "(ISREADONLY = -1)"},
        {Phrase(readOnly, 1, L""), CDBS_SUCCESS, "(ISREADONLY = 1)"},
        {Phrase(date, 4, L""), CDBS_SUCCESS, ""},
        {Phrase(date, 6, L"", Day(2006, 12, 1)), CDBS_SUCCESS, "VYKDATE >= DATETIME( 2006, 12, 1, 0, 0, 0, 0)"},
        {Phrase(date, 1, L""), CDBS_BAD_SEARCH_OPERATOR, ""},
        // Text operators follow the operator codes: 4 at most, 5 greater than.
        {Phrase("NAME", 4, L"m"), CDBS_SUCCESS, R"((UPPER(NAME) <= PADR("M",520)))"},
        {Phrase("NAME", 5, L"m"), CDBS_SUCCESS, R"((UPPER(NAME) > PADR("M",520)))"},
        {Phrase("NAME", 3, L""), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase("FileTypeID", 4, L"5"), CDBS_SUCCESS, "(FILE_TP_ID <= 5)"},
        {Phrase("FileTypeID", 5, L"5"), CDBS_SUCCESS, "(FILE_TP_ID > 5)"},
        {Phrase(caption, 11, L"x"), CDBS_SUCCESS, R"((UPPER(CAPTION) = UPPER("X")))"},
        {Phrase(caption, 11, L"x" + sep + L"y"), CDBS_SUCCESS,
         R"(((UPPER(CAPTION) = UPPER("X")).OR.(UPPER(CAPTION) = UPPER("Y"))))"},
        {Phrase(caption, 1, L"x"), CDBS_SUCCESS, "((UPPER(CAPTION)+'\x04' = UPPER(\"X\x04\")))"},
        {Phrase(caption, 10, L""), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase(caption, 3, L"x"), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase("NAME", 12, L"x"), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase("Nonsense", 1, L"x"), CDBS_INVALID_ARGUMENT, ""},
        {Phrase(std::to_string(keywords), 8, L"0"), CDBS_BAD_SEARCH_OPERATOR, ""},
        {Phrase(std::to_string(keywords), 1, L"5"), CDBS_BAD_SEARCH_OPERATOR, ""},
    };
    for (const Case& c : cases) {
        int code = 0;
        std::string text = Text(c.phrase, &code);
        EXPECT_EQ(code, c.code) << c.phrase.FieldName << " " << c.phrase.Kind;
        if (code != CDBS_SUCCESS) continue;
        EXPECT_EQ(text, c.text) << c.phrase.FieldName << " " << c.phrase.Kind;
        // A date phrase with operator 4 and no dates succeeds with an empty text, meaning no
        // restriction. An empty text is not an expression, so it is not parsed.
        if (!text.empty()) {
            EXPECT_TRUE(Parses(text)) << text;
        }
    }

    CDBSearch empty(assets);
    CollectionClass<CDBAssetRec> out;
    // An empty mask adds no term of its own, so the filter that remains is the online term, which
    // is present even when nothing else is asked for.
    ASSERT_EQ(empty.Init(L"", nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, &out, nullptr),
              CDBS_SUCCESS);
    std::string filter;
    ASSERT_EQ(empty.BuildFilter(filter), CDBS_SUCCESS);
    EXPECT_EQ(filter, "VYKONLINE = 0");

    CDBSearch months(assets);
    CDBActivityQueryRec december = Month(2006, 12);
    // The mask may be null here because the activity query is enough to start a search.
    ASSERT_EQ(months.Init(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, &december, 1, 0, &out, nullptr),
              CDBS_SUCCESS);
    std::string activity = months.BuildActivityExpression();
    // The month becomes a span from its first day to the first day of the next month. For December
    // the year has to roll over as well: 2006 and 12 give 2007, 1, 1 and not a thirteenth month.
    // The entry of a1 at 23:59 on 31 December falls inside it.
    EXPECT_EQ(activity, "((ACT_DATE >= DATETIME( 2006, 12, 1, 0, 0, 0, 0) .AND. ACT_DATE <= DATETIME( 2007, 1, 1, 0, "
                        "0, 0, 0)) .AND. (ACT_ID = " + std::to_string(activityId) + "))");
    // ACT_DATE and ACT_ID belong to the join table of activities and assets, so Parses, which
    // resolves names in the asset table, cannot be used.
    EXPR4* parsed = expr4parse(m->GetJoinActivityAssetTable()->GetData(), activity.c_str());
    EXPECT_NE(parsed, nullptr);
    if (parsed) expr4free(parsed);

    // Word terms: at most ten words, joined by any or all; the uncategorized test.
    CDBSearch words(assets);
    // The word terms are taken from a search that has been through Init with the word option and
    // then InitStringORSearch, in that order.
    ASSERT_EQ(words.Init(L"", nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                         CDBSearch::kWordSearch | CDBSearch::kNoFolderEntries, &out, nullptr),
              CDBS_SUCCESS);
    // One word more than the limit of ten. The first differs from the rest so the start of the
    // text shows the order, and the embedded quote shows how a value is split into literals joined
    // by '"'.
    std::vector<const wchar_t*> eleven(11, L"a\"b");
    eleven[0] = L"sun";
    ASSERT_EQ(words.InitStringORSearch(eleven.data(), 11, nullptr, 0, 0), CDBS_SUCCESS);
    // The last argument picks the joining word: false gives .OR. and true gives .AND. as in the
    // later call. A null table name leaves the column bare, while "Folder" yields Folder->NAME.
    std::string terms = words.BuildWordTerms(nullptr, "CAPTION", false);
    EXPECT_EQ(terms.rfind("UPPER(\"sun\") $ UPPER(CAPTION) .OR. UPPER(\"a\" + '\"' + \"b\") $ UPPER(CAPTION) .OR. ", 0), 0u)
        << terms;
    // Each term holds exactly one $ operator and the words hold none, so counting the signs counts
    // the terms: eleven words go in and ten come out.
    EXPECT_EQ(std::count(terms.begin(), terms.end(), '$'), 10);
    EXPECT_TRUE(Parses(terms));
    EXPECT_EQ(words.BuildWordTerms("Folder", "NAME", true).substr(0, 51),
              "UPPER(\"sun\") $ UPPER(Folder->NAME) .AND. UPPER(\"a\" ");
    // An asset counts as uncategorized when the category join row beside it has asset ID 0, that
    // is, when it has no real partner there.
    EXPECT_EQ(words.BuildUncategorizedExpression(), "FILE_TP_ID <> 1 .AND. JoinCategoryAsset->ASSET_ID = 0");
}

TEST_F(SearchTest, MaskPatterns) {
    // Quotes keep the blank inside "my photo" from splitting the pattern; outside quotes both
    // blanks and semicolons separate.
    EXPECT_EQ(CDBSearch::ParseMask(L"\"my photo\";*.jpg"), (std::vector<std::wstring>{L"my photo", L"*.jpg"}));
    // Runs of separators produce no empty patterns, and patterns are lowered, so A.JPG becomes
    // a.jpg. An empty pattern would matter, since an empty mask matches every name.
    EXPECT_EQ(CDBSearch::ParseMask(L"  ;A.JPG  b"), (std::vector<std::wstring>{L"a.jpg", L"b"}));
    EXPECT_TRUE(CDBSearch::ParseMask(L"").empty());
    CDBSearch search(assets);
    CollectionClass<CDBAssetRec> out;
    ASSERT_EQ(search.Init(L"\"my photo\";*.jpg", nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0,
                          &out, nullptr),
              CDBS_SUCCESS);
    // The pattern was lowered to *.jpg but the name is in capitals, so this holds only if names
    // are compared without regard to case. One matching pattern out of the two is enough.
    EXPECT_TRUE(search.MatchesMask(L"IMG_1.JPG"));
    EXPECT_TRUE(search.MatchesMask(L"Holiday MY PHOTO 2  "));  // no '*': anywhere in the name
    EXPECT_FALSE(search.MatchesMask(L"IMG_1.PNG"));
    // A null mask with nothing else is refused; an empty one matches every name.
    EXPECT_EQ(search.Init(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, &out, nullptr),
              CDBS_INVALID_ARGUMENT);
    Request all;
    all.mask = L"";
    // Every name except that of a4, which the online term removes.
    EXPECT_EQ(Find(all), (IDs{a1, a2, a3, a5, a6}));
}

// Each value would change the meaning of the filter if it were pasted in raw. The text x") .OR. (1
// = 1, for example, would close the literal and add a condition true for every record, so the
// result would no longer be empty. As a quoted literal it is only a name that no asset has.
TEST_F(SearchTest, HostileValuesAreQuotedOrRefused) {
    const std::wstring sep(1, kQueryValueSeparator);
    // Text values only ever become literals: the search finds no name, and never widens.
    for (const std::wstring& v : std::vector<std::wstring>{L"\"", L"'", L")", L".OR.", L"->", L"$", L"NAME()", L"x\") .OR. (1 = 1",
                                                           L"\" + NAME + \""}) {
        Request r;
        r.phrases.push_back(Phrase("NAME", 1, v));
        IDs found;
        EXPECT_EQ(Run(r, found), CDBS_SUCCESS) << win::WideToUtf8(v) << Log();
        EXPECT_TRUE(found.empty()) << win::WideToUtf8(v);
        // Operator 10 looks for the value anywhere in the name, so it is the looser test; none of
        // these texts occurs in a name of the catalog.
        r.phrases[0] = Phrase("NAME", 10, v);
        EXPECT_EQ(Run(r, found), CDBS_SUCCESS) << win::WideToUtf8(v);
        EXPECT_TRUE(found.empty()) << win::WideToUtf8(v);
    }
    // A NUL cannot stand in an expression's text: refused rather than cut short.
    Request nul;
    // The length has to be given: built from the pointer alone, the string would end at the NUL
    // and hold just "x", which is an ordinary value.
    nul.phrases.push_back(Phrase("NAME", 10, std::wstring(L"x\0\") .OR. (\"", 11)));
    IDs none;
    EXPECT_EQ(Run(nul, none), CDBS_BAD_SEARCH_OPERATOR);
    // Numbers are parsed whole or refused.
    const std::string size = std::to_string(Field(8).ID);
    // A whole-number field takes digits that fit and nothing else. A trailing blank, a fraction,
    // an empty text and a number of 10240 digits are each refused with the same code, so a value
    // is never used up to the point where it stops making sense.
    for (const std::wstring& v : std::vector<std::wstring>{L"0) .OR. (1 = 1", L"1e400", L"0x10", L"NAME()", L"", L"1 ", L"inf", L"nan",
                                 L"5.5", std::wstring(10240, L'7')}) {
        Request r;
        r.phrases.push_back(Phrase("FileTypeID", 1, v));
        IDs found;
        EXPECT_EQ(Run(r, found), CDBS_BAD_SEARCH_OPERATOR) << win::WideToUtf8(v);
    }
    // This field takes fractions and exponents, so the refused values are the ones that go beyond
    // that: 1e400 is too large for a double, 1,5 has the wrong decimal sign and 1e lacks its
    // exponent digits.
    for (const std::wstring& v : std::vector<std::wstring>{L"1e400", L"0x10", L"-inf", L"1,5", L"1e"}) {
        Request r;
        r.phrases.push_back(Phrase(size, 6, v));
        IDs found;
        EXPECT_EQ(Run(r, found), CDBS_BAD_SEARCH_OPERATOR) << win::WideToUtf8(v);
    }
    Request fine;
    // The accepted counterpart: -1.5e0 is read as -1.5. Every asset that is not online passes the
    // bound, since Add gives none of them a negative value.
    fine.phrases.push_back(Phrase(size, 6, L"-1.5e0"));
    EXPECT_EQ(Find(fine), (IDs{a1, a2, a3, a5, a6}));
    // The online term is always in force: an online asset cannot be brought back.
    Request online;
    online.phrases.push_back(Phrase("AssetID", 1, std::to_string(a4).size() ? std::to_wstring(a4) : L""));
    EXPECT_TRUE(Find(online).empty());

    // Lists beyond the engine's expression depth are refused, not sent to it.
    std::wstring many;
    // Builds "1", separator, "2" and so on up to 100000. As a filter, each value would add another
    // .OR. term, which is what makes the expression too deep.
    for (int i = 0; i < 100000; ++i) many += (i ? sep : L"") + std::to_wstring(i + 1);
    Request big;
    big.phrases.push_back(Phrase("FileTypeID", 1, many));
    IDs found;
    EXPECT_EQ(Run(big, found), CDBS_BAD_SEARCH_OPERATOR);
    // The same list as text, because names and numbers are turned into terms differently and both
    // have to keep the limit.
    big.phrases[0] = Phrase("NAME", 1, many);
    EXPECT_EQ(Run(big, found), CDBS_BAD_SEARCH_OPERATOR);
    // The refusal must leave the connection usable.
    EXPECT_TRUE(conn.IsConnected());
}

// The filter upper-cases the column in the engine and the value before it is written. Both must
// map U+00E9 to U+00C9; if only one did, the stored lower-case name of a3 would be missed. The
// second phrase repeats this with the letter in lower case and the extension in capitals.
TEST_F(SearchTest, OneUpperCasingForValuesAndEngine) {
    Request r;
    r.phrases.push_back(Phrase("NAME", 10, L"\u00c9"));  // É finds é
    EXPECT_EQ(Find(r), IDs{a3});
    r.phrases[0] = Phrase("NAME", 10, L"\u00e9.PNG");
    EXPECT_EQ(Find(r), IDs{a3});
}

// Checks which assets come back and how many records were delivered, so that an asset reached
// through several categories is not reported more than once.
TEST_F(SearchTest, FoldersCategoriesAndMasks) {
    struct Case {
        const char* name;
        Request request;
        IDs expected;
        int records;  // records delivered (-1: the size of the set)
    };
    auto folders = [](std::vector<int64_t> ids, uint32_t options = 0) {
        Request r;
        r.folders = std::move(ids);
        r.options = options;
        return r;
    };
    auto categories = [](std::vector<int64_t> ids, uint32_t options = 0, const wchar_t* mask = nullptr) {
        Request r;
        r.categories = std::move(ids);
        r.options = options;
        r.mask = mask;
        return r;
    };
    auto mask = [](const wchar_t* text) {
        Request r;
        r.mask = text;
        return r;
    };
    // Without the tree option a folder or category counts by itself: p gives a1 alone, while its
    // tree adds a2 from q. With all categories required, each tree counts as one demand: for the
    // Europe tree a2 is enough although it is only in Paris, and with People added only a1 meets
    // both. IMG*.JPG also finds a6, named just IMG, because the name runs out at the star.
    const Case cases[] = {
        {"folder", folders({p}), {a1}, -1},
        {"folder tree", folders({p}, CDBSearch::kFolderSubtrees), {a1, a2}, -1},
        {"two folders", folders({q, z}), {a2, a3, a5, a6}, -1},
        {"category", categories({europe}), {a1}, -1},
        {"category tree", categories({europe}, CDBSearch::kCategorySubtrees), {a1, a2}, -1},
        {"any of two, delivered once", categories({europe, paris, people}, CDBSearch::kCategorySubtrees),
         {a1, a2, a3}, 3},
        {"all of two", categories({paris, people}, CDBSearch::kAllCategories), {a1}, 1},
        {"all of two trees", categories({europe, people}, CDBSearch::kAllCategories | CDBSearch::kCategorySubtrees),
         {a1}, 1},
        {"all of trees, one tree", categories({europe}, CDBSearch::kAllCategories | CDBSearch::kCategorySubtrees),
         {a1, a2}, -1},
        {"category with a mask", categories({people}, 0, L"*.png"), {a3}, -1},
        {"uncategorized", categories({}, CDBSearch::kUncategorized), {a5, a6}, -1},
        {"uncategorized in z", [&] {
             // The lambda is called on the spot to adjust a request inside the table. Setting
             // options afterwards is possible because folders left them at zero.
             Request r = folders({z});
             r.options = CDBSearch::kUncategorized;
             return r;
         }(), {a5, a6}, -1},
        {"mask", mask(L"*.jpg"), {a1, a2}, -1},
        {"mask with quotes", mask(L"\"photo \u00e9\";*.txt"), {a3, a5}, -1},
        {"star meets an empty rest", mask(L"IMG*.JPG"), {a1, a2, a6}, -1},
        {"no star: anywhere", mask(L"img"), {a1, a2, a6}, -1},
        {"folder entries left out", [&] {
             Request r = mask(L"*");
             r.options = CDBSearch::kNoFolderEntries;
             return r;
         }(), {a1, a2, a3, a5, a6}, -1},
    };
    for (const Case& c : cases) {
        IDs found;
        int records = 0;
        EXPECT_EQ(Run(c.request, found, nullptr, &records), CDBS_SUCCESS) << c.name << Log();
        EXPECT_EQ(found, c.expected) << c.name;
        // In "any of two, delivered once", a1 is in Europe, Paris and People, yet the three assets
        // must come as three records.
        EXPECT_EQ(records, c.records < 0 ? int(c.expected.size()) : c.records) << c.name;
    }
}

TEST_F(SearchTest, TaggedUntaggedAndActivityRestrictTheCurrentResult) {
    struct Case {
        const char* name;
        uint32_t options;
        std::vector<CDBActivityQueryRec> activities;
        std::vector<int64_t> folders;
        IDs expected;
    };
    // Several months widen the result, while tagged, untagged and folders narrow it. November or
    // January gives a3 and a2, and adding tagged leaves a3. December holds only the tagged a1, so
    // untagged empties it. Asking for tagged and untagged together gives nothing; neither option
    // overrides the other.
    const Case cases[] = {
        {"tagged", CDBSearch::kTaggedOnly, {}, {}, {a1, a3}},
        {"untagged", CDBSearch::kUntaggedOnly, {}, {}, {a2, a5, a6}},
        {"untagged in p tree", CDBSearch::kUntaggedOnly | CDBSearch::kFolderSubtrees, {}, {p}, {a2}},
        {"december", 0, {Month(2006, 12)}, {}, {a1}},
        {"january", 0, {Month(2007, 1)}, {}, {a2}},
        {"either month", 0, {Month(2006, 11), Month(2007, 1)}, {}, {a2, a3}},
        {"tagged in either month", CDBSearch::kTaggedOnly, {Month(2006, 11), Month(2007, 1)}, {}, {a3}},
        {"untagged in december", CDBSearch::kUntaggedOnly, {Month(2006, 12)}, {}, {}},
        {"tagged and untagged", CDBSearch::kTaggedOnly | CDBSearch::kUntaggedOnly, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Request r;
        r.options = c.options;
        r.activities = c.activities;
        r.folders = c.folders;
        // The empty mask gives the cases without folders every name to start from, which the
        // options then cut down.
        r.mask = L"";
        EXPECT_EQ(Find(r), c.expected) << c.name;
    }
    // The untagged option with only a mask still leaves tagged assets out.
    Request masked;
    masked.mask = L"*.jpg";
    masked.options = CDBSearch::kUntaggedOnly;
    EXPECT_EQ(Find(masked), IDs{a2});
}

// Operator 8 asks for any of the listed items and operator 9 for all of them. Word searches
// instead compare words with captions, keywords, folder names or category names, depending on the
// fields and options given.
TEST_F(SearchTest, LookupPhrasesAndWordSearch) {
    const std::wstring sep(1, kQueryValueSeparator);
    const std::string kw = std::to_string(keywords);
    auto id = [](int64_t v) { return std::to_wstring(v); };
    const int64_t caption = Field(19).ID;
    struct Case {
        const char* name;
        Request request;
        IDs expected;
    };
    auto lookup = [&](int op, std::wstring values) {
        Request r;
        r.phrases.push_back(Phrase(kw, op, values));
        return r;
    };
    // Adds the word option itself, so a case names only what is special to it. Caption-like
    // columns go into texts, a lookup field into its own argument.
    auto words = [&](std::vector<std::wstring> w, uint32_t options, std::vector<int64_t> texts, int64_t lookupField) {
        Request r;
        r.mask = L"";
        r.words = std::move(w);
        r.options = options | CDBSearch::kWordSearch;
        r.textFields = std::move(texts);
        r.lookupField = lookupField;
        return r;
    };
    const uint32_t whole = CDBSearch::kWholeWords, all = CDBSearch::kAllWords;
    // Whole words set "Sun over the sea" apart from "sunset": without the option sun finds a1 and
    // a3, with it only a1. When all words are wanted, a1 qualifies for sun and forest although
    // they stand in two keyword rows, so matches are gathered over the rows of one asset. The case
    // "nothing before it" starts from folder q, whose only asset is untagged, and must succeed
    // with an empty result.
    const Case cases[] = {
        {"any of one", lookup(8, id(sun)), {a1, a3}},
        {"any of two", lookup(8, id(sun) + sep + id(sunset)), {a1, a2, a3}},
        {"all of two", lookup(9, id(sun) + sep + id(forest)), {a1}},
        {"all of two, none has", lookup(9, id(sun) + sep + id(sunset)), {}},
        {"lookup and a name", [&] {
             Request r = lookup(8, id(sun));
             r.phrases.push_back(Phrase("NAME", 10, L".png"));
             return r;
         }(), {a3}},
        {"caption contains", words({L"sun"}, 0, {caption}, 0), {a1, a3}},
        {"caption whole word", words({L"sun"}, whole, {caption}, 0), {a1}},
        {"caption any", words({L"walk", L"sunset"}, whole, {caption}, 0), {a2, a3}},
        {"caption all", words({L"sun", L"sea"}, whole | all, {caption}, 0), {a1}},
        {"caption all, not in one column", words({L"sun", L"walk"}, whole | all, {caption}, 0), {}},
        // a1's keywords are sun, sunny and forest: the sunny row does not undo the sun row.
        {"keyword whole", words({L"sun"}, whole | all, {}, keywords), {a1, a3}},
        {"keyword contains", words({L"sun"}, 0, {}, keywords), {a1, a2, a3}},
        {"all keywords over the rows", words({L"sun", L"forest"}, whole | all, {}, keywords), {a1}},
        {"folder names", words({L"q"}, whole | CDBSearch::kWordsInFolderNames, {}, 0), {a2}},
        {"category names", words({L"paris"}, whole | CDBSearch::kWordsInCategoryNames, {}, 0), {a1, a2}},
        {"restricted to a folder", [&] {
             Request r = words({L"sun"}, 0, {caption}, 0);
             r.folders = {z};
             return r;
         }(), {a3}},
        {"nothing before it", [&] {
             Request r = words({L"sun"}, 0, {caption}, 0);
             r.folders = {q};
             r.options |= CDBSearch::kTaggedOnly;
             return r;
         }(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.request), c.expected) << c.name;

    // The keyword field is a lookup field and has no text column to scan, so listing it among the
    // text fields is refused.
    Request wrongKind = words({L"x"}, 0, {keywords}, 0);
    IDs found;
    EXPECT_EQ(Run(wrongKind, found), CDBS_INVALID_ARGUMENT);
}

// Keyword phrases are answered from the lookup values' keys: each case's assets are those a
// plain reading of who holds which keyword gives, with removed keywords gone, items that
// differ only by case kept apart and unknown items holding nothing.
TEST_F(SearchTest, KeywordPhrasesFindTheAssetsHoldingTheirItems) {
    // Differs from "sun" only in case, so Keyword makes a new item for a6 that a phrase on sun
    // must not find.
    const int64_t capitalSun = Keyword(a6, L"Sun");
    const int64_t sea = Keyword(a5, L"sea");
    Keyword(a2, L"sea");
    // a2 and a5 share the item sea, and only the values of a5 are removed. The item stays in the
    // list, so searching for it must still give a2 and no longer a5.
    ASSERT_EQ(m->GetLookupValueItemTable()->DeleteAssetFieldValues(a5, keywords), CDBS_SUCCESS) << Log();
    // No item may have this ID. The test adds only a handful of items, far fewer than that.
    const int64_t unknown = 999999;
    // Who holds what now, in which folder tree, dated in December 2006 or not (a4, online, is
    // never listed; a5's keywords were removed).
    struct Held {
        // The trees include the folders above the asset's own: a2 lies in q, so it carries both p
        // and q. This lets a tree search be checked by simple membership.
        std::set<int64_t> keys;
        std::set<int64_t> trees;
        bool december;
    };
    // Reading items with brackets works because SetUp has already stored these words; a word not
    // stored would be added with ID 0 and spoil the comparison.
    const std::map<int64_t, Held> held = {{a1, {{sun, items[L"sunny"], forest}, {p}, true}},
                                          {a2, {{sunset, sea}, {p, q}, false}},
                                          {a3, {{sun}, {z}, false}},
                                          {a6, {{capitalSun}, {z}, false}}};
    const std::wstring sep(1, kQueryValueSeparator);
    struct Case {
        const char* name;
        bool all;
        std::vector<int64_t> items;
        int64_t tree;  // 0: any folder
        bool december;
    };
    const Case cases[] = {
        {"any of one", false, {sun}, 0, false},
        {"all of one", true, {sun}, 0, false},
        {"any of several", false, {sun, sunset, capitalSun}, 0, false},
        {"all of several", true, {sun, items[L"sunny"], forest}, 0, false},
        {"all of several, none holds all", true, {sun, sunset}, 0, false},
        {"another case is another item", false, {capitalSun}, 0, false},
        {"removed keyword", false, {sea}, 0, false},
        {"unknown item", false, {unknown}, 0, false},
        {"unknown item among known ones, any", false, {unknown, sunset}, 0, false},
        {"unknown item among known ones, all", true, {unknown, sun}, 0, false},
        {"with a folder", false, {sun, sunset}, z, false},
        {"with a folder tree", false, {sun, sunset}, p, false},
        {"with a date", false, {sun, sunset}, 0, true},
        {"with a folder and a date", true, {sun}, z, true},
    };
    for (const Case& c : cases) {
        std::wstring values;
        for (int64_t k : c.items) values += (values.empty() ? L"" : sep) + std::to_wstring(k);
        Request r;
        r.phrases.push_back(Phrase(std::to_string(keywords), c.all ? 9 : 8, values));
        // A folder restriction is always a tree search here, to agree with how trees is filled.
        if (c.tree) r.folders = {c.tree}, r.options |= CDBSearch::kFolderSubtrees;
        if (c.december) {
            // The range ends at 23:59 on the last day. It takes in a1, dated 15 December, and
            // leaves out a2, dated 1 January.
            r.ranges = {{Day(2006, 12, 1), Day(2006, 12, 31, 23, 59)}};
            r.dateField = Field(18).ID;  // the catalog date
        }
        // The expectation is worked out from the table instead of being written by hand. For all
        // of sun and sunset, a1 holds one of two and a2 one of two, so n never equals 2 and the
        // set stays empty; for any of them, n above zero is enough. Folder and date then apply to
        // what is left.
        IDs expected;
        for (const auto& [asset, h] : held) {
            size_t n = 0;
            for (int64_t k : c.items) n += h.keys.count(k);
            if ((c.all ? n == c.items.size() : n > 0) && (!c.tree || h.trees.count(c.tree)) &&
                (!c.december || h.december))
                expected.insert(asset);
        }
        EXPECT_EQ(Find(r), expected) << c.name;
    }
}

// Adds 250 files so that a result fills two batches of 100 and leaves 50 for the last, then checks
// how a search ends when its queue is closed or its request is refused.
TEST_F(SearchTest, ResultsStreamInBatches) {
    int created = 0;
    int64_t many = 0;
    ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(rootId, L"\\many\\", 1, 0, created, many), CDBS_SUCCESS);
    for (int i = 0; i < 250; ++i) Add(L"f" + std::to_wstring(i) + L".jpg", many);

    struct Taken {
        int records, code, percent;
    };
    // Reads as a client would, until the queue has no more or a batch carries a nonzero code,
    // which marks the last one. A missing batch is recorded as -1 so it cannot pass for an empty
    // collection.
    auto consume = [](CQueryResultQueue& queue, std::vector<Taken>& taken) {
        CQueryPayload payload;
        int32_t code = 0, percent = 0;
        while (queue.GetNext(&payload, &code, &percent)) {
            auto batch = payload.Release<CollectionClass<CDBAssetRec>>();
            taken.push_back({batch ? batch->GetCount() : -1, code, percent});
            if (code) break;
        }
    };
    // Covers two ways of finding the same files, by folder and by mask. The cast gives both list
    // entries one type; nullptr and a string literal would not let the compiler work one out.
    for (const wchar_t* mask : {(const wchar_t*)nullptr, L"f*"}) {
        Request r;
        r.folders = {many};
        r.mask = mask;
        // With the folder gone the mask alone has to select. No fixture file name begins with f,
        // so exactly the 250 added files match.
        if (mask) r.folders.clear();  // the mask scan
        CQueryResultQueue queue(0);
        std::vector<Taken> taken;
        // The reader runs beside the search and takes batches as they are posted. std::ref is
        // needed because a thread copies its arguments, and the results have to land in the taken
        // of this pass.
        std::thread reader(consume, std::ref(queue), std::ref(taken));
        IDs found;
        EXPECT_EQ(Run(r, found, &queue), CDBS_SUCCESS);
        // Joined before taken is read, since the other thread writes to it without a lock.
        reader.join();
        ASSERT_EQ(taken.size(), 3u);
        EXPECT_EQ(taken[0].records, 100);
        EXPECT_EQ(taken[0].code, 0);
        EXPECT_EQ(taken[1].records, 100);
        EXPECT_EQ(taken[2].records, 50);
        // The end code travels with the last 50 records, not in an empty batch after them, so a
        // reader must use the payload before it acts on the code.
        EXPECT_EQ(taken[2].code, 513);
        EXPECT_EQ(taken[2].percent, 100);
        EXPECT_LT(taken[0].percent, taken[1].percent);
    }
    // A closed queue ends the search.
    CQueryResultQueue closed(0);
    // Closed before the search begins, as when the client has gone away. The search reports
    // CDBS_CANCELLED and not success.
    closed.Close();
    Request r;
    r.folders = {many};
    IDs found;
    EXPECT_EQ(Run(r, found, &closed), CDBS_CANCELLED);
    // A request that cannot start is posted once with its code.
    CQueryResultQueue refused(0);
    // The code is both returned and posted, so a reader waiting on the queue learns of the failure
    // too. The posted entry has no payload and stands at 100 percent.
    EXPECT_EQ(Run(Request{}, found, &refused), CDBS_INVALID_ARGUMENT);
    CQueryPayload payload;
    int32_t code = 0, percent = 0;
    ASSERT_EQ(refused.GetNext(&payload, &code, &percent), 1);
    EXPECT_FALSE(payload);
    EXPECT_EQ(code, CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(percent, 100);
}

// The number beside each word tells how it joins what came before: 0 for a first word, 1 for and,
// which a blank or + gives, 2 for or, 3 for not. A leading minus makes even the first word 3. Two
// operators in a row end the text, so "sun +| sea" yields only sun, while the hyphen inside x-ray
// belongs to the word.
TEST_F(SearchTest, FullTextTokenizer) {
    struct Case {
        const wchar_t* text;
        std::vector<std::pair<std::wstring, int>> words;
    };
    const Case cases[] = {
        {L"sun sea", {{L"sun", 0}, {L"sea", 1}}},
        {L"sun | sea", {{L"sun", 0}, {L"sea", 2}}},
        {L"sun -sea", {{L"sun", 0}, {L"sea", 3}}},
        {L"-sea", {{L"sea", 3}}},
        {L"sun +| sea", {{L"sun", 0}}},
        {L"sun -| sea", {{L"sun", 0}}},
        {L"sun |- sea", {{L"sun", 0}}},
        {L"(sun)", {{L"(sun)", 0}}},
        {L"x-ray", {{L"x-ray", 0}}},
        {L"  sun sea", {{L"sun", 0}, {L"sea", 1}}},
        {L"sun+sea|sky", {{L"sun", 0}, {L"sea", 1}, {L"sky", 2}}},
        {L"   ", {}},
        {L"sun + ", {{L"sun", 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::wstring, int>> got;
        // The position carries the state from call to call, so it starts at zero for each text and
        // must not be changed in between.
        size_t position = 0;
        std::wstring word;
        int mode = 0;
        while (CDBQueryInterface::NextWord(c.text, position, word, mode)) got.emplace_back(word, mode);
        EXPECT_EQ(got, c.words) << win::WideToUtf8(c.text);
    }
    // NextWord leaves brackets and quotes on the word, and TrimWord takes them off afterwards. It
    // keeps $ and % because they can be part of an amount, and it returns an empty text when
    // nothing but punctuation was there.
    EXPECT_EQ(CDBQueryInterface::TrimWord(L"(sun)"), L"sun");
    EXPECT_EQ(CDBQueryInterface::TrimWord(L"\"$5%.\""), L"$5%");
    EXPECT_EQ(CDBQueryInterface::TrimWord(L"--"), L"");
}

TEST_F(SearchTest, FullTextSearch) {
    struct Case {
        const wchar_t* text;
        uint32_t options;
        IDs expected;
    };
    // Words combine from left to right: forest finds a2, and -walk takes it away again. An
    // exclusion alone has nothing to take from and finds nothing. The broken operator pair in "sea
    // +| forest" stops the reading after sea. Without options neither names nor keywords count:
    // (sun) finds a1 by its caption but not a3, whose keyword is sun.
    const Case cases[] = {
        {L"sun sea", 0, {a1}},
        {L"forest | sunset", 0, {a2, a3}},
        {L"forest -walk", 0, {}},
        {L"-sea", 0, {}},
        {L"sea +| forest", 0, {a1}},
        {L"(sun)", 0, {a1}},
        {L"nowhere", 0, {}},
        {L"img", CDBQueryInterface::kFileNames, {a1, a2, a6}},
        {L"q", CDBQueryInterface::kFolderNames, {a2}},
        {L"people", CDBQueryInterface::kCategoryNames, {a1, a3}},
    };
    for (const Case& c : cases) {
        CollectionClass<CDBAssetRec> out;
        // A record with an ID no asset has is put in first; if the search only added to the
        // collection, this ID would turn up in found.
        out.Add(999999, new CDBAssetRec);  // emptied first
        EXPECT_EQ(query->FullTextSearch(c.text, c.options, nullptr, 0, 23, 0, &out, nullptr), CDBS_SUCCESS)
            << win::WideToUtf8(c.text);
        IDs found;
        for (CDBAssetRec* a = out.GetFirst(); a; a = out.GetNext()) found.insert(a->AssetID);
        EXPECT_EQ(found, c.expected) << win::WideToUtf8(c.text);
    }
    CollectionClass<CDBAssetRec> out;
    // With neither a collection nor a queue there is nowhere to put the results.
    EXPECT_EQ(query->FullTextSearch(L"sun", 0, nullptr, 0, 23, 0, nullptr, nullptr), CDBS_INVALID_ARGUMENT);
    // A failing word look-up is reported, not taken for a word without assets.
    m->GetJoinAssetFTSSearchWordTable()->Close();
    // The table closed for this stays closed, so this check has to be the last one in the test.
    EXPECT_NE(query->FullTextSearch(L"sun", 0, nullptr, 0, 23, 0, &out, nullptr), CDBS_SUCCESS);
}

// Covers the look-ups by date, the collections built on the search, and the category tests. Only
// a1 and a2 have a catalog date, so each expected date can be traced to one of them.
TEST_F(SearchTest, DateQueriesAndCategoryTests) {
    const int64_t date = Field(18).ID, rawDate = Field(29).ID;
    CDBTimestamp found;
    EXPECT_EQ(query->GetNextDate(date, 0, 0, nullptr, 0, Day(2007, 6, 1), &found), CDBS_NOT_FOUND);
    // The neighbouring date must be strictly later: starting from the exact time of a1, the answer
    // is the date of a2 and not the starting time itself.
    ASSERT_EQ(query->GetNextDate(date, 0, 0, nullptr, 0, Day(2006, 12, 15, 10), &found), CDBS_SUCCESS);
    EXPECT_EQ(found, Day(2007, 1, 1));
    ASSERT_EQ(query->GetPreviousDate(date, 0, 0, nullptr, 0, Day(2007, 1, 1), &found), CDBS_SUCCESS);
    EXPECT_EQ(found, Day(2006, 12, 15, 10));
    EXPECT_EQ(query->GetNextDate(rawDate, 0, 0, nullptr, 0, Day(2000, 1, 1), &found), CDBS_FIELD_KIND_UNSUPPORTED);
    EXPECT_EQ(query->GetNextDate(Field(19).ID, 0, 0, nullptr, 0, Day(2000, 1, 1), &found), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(query->GetNextDate(0, 0, 0, nullptr, 0, Day(2000, 1, 1), &found), CDBS_INVALID_ARGUMENT);

    CDBTimestamp earliest, latest;
    // Empty bounds leave both sides open, so the result spans all dated assets.
    ASSERT_EQ(query->GetDateRange(date, 0, 0, {}, {}, nullptr, 0, &earliest, &latest), CDBS_SUCCESS);
    EXPECT_EQ(earliest, Day(2006, 12, 15, 10));
    EXPECT_EQ(latest, Day(2007, 1, 1));
    ASSERT_EQ(query->GetDateRange(date, 0, 0, Day(2006, 12, 16), Day(2006, 12, 31), nullptr, 0, &earliest, &latest),
              CDBS_SUCCESS);
    EXPECT_EQ(earliest.GetSystemTime().wYear, 1995);  // nothing dated in it: the outs as they started
    EXPECT_EQ(latest.GetSystemTime().wYear, 2004);

    // The calendar's thumbnail look-up: the assets of one day.
    CDBIDVector day;
    // Only the day of the given time counts: asking with 23:59 finds a1, which is dated ten in the
    // morning.
    ASSERT_EQ(query->GetAssetsOnDate(date, 0, 0, Day(2006, 12, 15, 23, 59), nullptr, 0, day), CDBS_SUCCESS);
    EXPECT_EQ(day.GetCount(), 1);
    EXPECT_EQ(day.GetAt(0), a1);
    CDBIDVector none;
    EXPECT_EQ(query->GetAssetsOnDate(date, 0, 0, Day(2006, 12, 16), nullptr, 0, none), CDBS_SUCCESS);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(query->GetAssetsOnDate(date, 0, 0, CDBTimestamp(), nullptr, 0, none), CDBS_INVALID_ARGUMENT);

    CollectionClass<CDBDateCountRec> months;
    ASSERT_EQ(query->GetDateCount(date, 0, 0, Day(2006, 1, 1), Day(2007, 12, 31), 1, nullptr, 0, &months),
              CDBS_SUCCESS);
    // Two years are asked for but only two records come back: stretches without a dated asset
    // produce no record with a zero count.
    EXPECT_EQ(months.GetCount(), 2);
    EXPECT_EQ(query->GetDateCount(date, 0, 0, Day(2007, 1, 1), Day(2006, 1, 1), 1, nullptr, 0, &months),
              CDBS_INVALID_ARGUMENT);

    // The search-backed collections: whole trees, online assets left out.
    CollectionClass<CDBAssetRec> tree;
    ASSERT_EQ(assets->CollectFolderAssetsBySearch(p, tree), CDBS_SUCCESS);
    // The tree of p holds three assets; a4 is left out because it is online.
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_TRUE(tree.Find(a1) && tree.Find(a2));
    CollectionClass<CDBAssetRec> places;
    ASSERT_EQ(assets->CollectCategoryAssetsBySearch(europe, places), CDBS_SUCCESS);
    EXPECT_EQ(places.GetCount(), 2);
    EXPECT_TRUE(places.Find(a1) && places.Find(a2));

    // There must be exactly one flag for each asset. Two flags for three assets are refused.
    std::vector<int> flags(2);
    EXPECT_EQ(query->AreAssetsInCategories({a1, a2, a3}, flags, {people}, 0), CDBS_INVALID_ARGUMENT);
    flags.resize(3);
    ASSERT_EQ(query->AreAssetsInCategories({a1, a2, a3}, flags, {people}, 0), CDBS_SUCCESS);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));
    // The assignment inside the call shortens the vector to two and fills it with 9, so the zero
    // expected for a5 must really be written. a2 counts as in Europe through Paris, thanks to the
    // tree option.
    ASSERT_EQ(query->AreAssetsInCategories({a2, a5}, flags = {9, 9}, {europe}, CDBSearch::kCategorySubtrees),
              CDBS_SUCCESS);
    EXPECT_EQ(flags, (std::vector<int>{1, 0}));

    // Hides the fixture's map of the same name for the rest of this test.
    std::vector<std::wstring> items;
    EXPECT_EQ(query->GetAutoCategoryItems(date, items), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(query->GetAutoCategoryItems(keywords, items), CDBS_SUCCESS);
    // Compared as sets, so the test depends on neither the order of the items nor on repeats.
    EXPECT_EQ(std::set<std::wstring>(items.begin(), items.end()),
              (std::set<std::wstring>{L"sun", L"sunny", L"forest", L"sunset"}));
}

TEST_F(SearchTest, DayThumbnailOfTheCalendar) {
    // Stores a three-byte picture whose last byte and size come from the width. The width then
    // tells which stored picture was loaded: 120 from a1 in table 2, 240 from a2 in table 1.
    auto thumb = [&](int64_t definition, int64_t asset, int width) {
        CDBThumbnailRec t;
        t.AssetID = asset;
        t.Width = width;
        t.Height = width / 2;
        const uint8_t bytes[] = {0xff, 0xd8, uint8_t(width)};
        t.SetData(bytes, sizeof bytes);
        ASSERT_EQ(m->GetThumbTable(definition)->AddRecord(t), CDBS_SUCCESS);
    };
    thumb(2, a1, 120);  // only small
    thumb(1, a2, 240);
    CDBDayThumbnailOptions options;
    options.dateFieldId = Field(18).ID;
    struct Case {
        const char* name;
        int64_t own;
        CDBTimestamp day;
        bool search, image;
        bool needs;
        int64_t from;
        int large, width;
    };
    // The record's own asset is tried first, and table 2 serves when table 1 has nothing for it.
    // Then, only if searching is allowed, an asset of that day is used and named in ThumbAssetID.
    // For 1 January, a3 has no picture, so a2 steps in. With image loading off, the asset is still
    // found and named, but width and data stay zero. NeedsThumbnail remains set only when no
    // source was found.
    const Case cases[] = {
        {"own asset, small table", a1, Day(2006, 12, 15), false, true, false, 0, 0, 120},
        {"own asset without one", a3, Day(2007, 1, 1), false, true, true, 0, 0, 0},
        {"the day's asset", a3, Day(2007, 1, 1), true, true, false, a2, 1, 240},
        {"the day's asset, no image", 0, Day(2007, 1, 1), true, false, false, a2, 0, 0},
        {"nobody that day", 0, Day(2007, 1, 3), true, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDBDateInfoRec record;
        record.AssetID = c.own;
        // The record keeps its date as a file time, so the day is converted before it is stored.
        record.Date.Set(c.day.GetFileTime());
        options.searchDay = c.search;
        options.loadImage = c.image;
        ASSERT_EQ(FillDayThumbnail(conn.GetCore(), record, options), CDBS_SUCCESS) << c.name;
        EXPECT_EQ(record.NeedsThumbnail, c.needs) << c.name;
        EXPECT_EQ(record.ThumbAssetID, c.from) << c.name;
        EXPECT_EQ(record.LargeThumbnail, c.large) << c.name;
        EXPECT_EQ(record.ThumbWidth, c.width) << c.name;
        EXPECT_EQ(record.GetDataSize(), c.width ? 3u : 0u) << c.name;
    }
}

// The thumbnail interface over the same catalog: sizes, and the date reads that fill
// the calendar thumbnail when given its options.
TEST_F(SearchTest, ThumbnailSizesAndCalendarDateReads) {
    CDBThumbnailInterface* t = conn.GetThumbnailInterface();
    // a1 gets one picture and a2 gets one in each table, three bytes apiece. That makes 3 for a1,
    // 6 for a2 and 9 in total, the figures checked below.
    for (auto [definition, asset] : {std::pair<int64_t, int64_t>{2, a1}, {1, a2}, {2, a2}}) {
        CDBThumbnailRec rec;
        rec.AssetID = asset;
        const uint8_t bytes[] = {0xff, 0xd8, 0x01};
        rec.SetData(bytes, sizeof bytes);
        ASSERT_EQ(m->GetThumbTable(definition)->AddRecord(rec), CDBS_SUCCESS);
    }
    // Starts at a value no sum of sizes can have, so a call that left it alone would be noticed.
    double total = -1;
    const int64_t listed[] = {a1, a2, a2, a3};  // a2 listed twice counts once; a3 has none
    ASSERT_EQ(t->GetTotalThumbnailSize(listed, 4, &total), CDBS_SUCCESS);
    EXPECT_EQ(total, 9.0);
    EXPECT_EQ(t->GetTotalThumbnailSize(listed, 4, nullptr), CDBS_INVALID_ARGUMENT);
    // Only a1 starts above zero: 10 plus its 3 bytes gives the expected 13.
    std::vector<CDBThumbnailSizeItem> items{{a1, 10}, {a2, 0}, {a3, 0}};
    ASSERT_EQ(t->GetThumbnailSizes(&items), CDBS_SUCCESS);
    EXPECT_EQ(items[0].Size, 13.0);  // running sizes are not reset
    EXPECT_EQ(items[1].Size, 6.0);
    EXPECT_EQ(items[2].Size, 0.0);

    CDBDateInfoRec day;
    day.Date.Set(Day(2007, 1, 1).GetFileTime());
    ASSERT_EQ(t->AddDateInfo(&day), CDBS_SUCCESS);
    CDBDayThumbnailOptions options;
    options.dateFieldId = Field(18).ID;
    options.searchDay = true;
    options.loadImage = true;
    // Three fresh records, so a thumbnail seen in one cannot be left over from another read. The
    // plain read gives no options and must come back without a thumbnail asset.
    CDBDateInfoRec plain, filled, byId;
    ASSERT_EQ(t->GetDateInfoByDate(Day(2007, 1, 1).GetFileTime(), &plain), CDBS_SUCCESS);
    EXPECT_EQ(plain.ThumbAssetID, 0);
    ASSERT_EQ(t->GetDateInfoByDate(Day(2007, 1, 1).GetFileTime(), &filled, &options), CDBS_SUCCESS);
    EXPECT_EQ(filled.ThumbAssetID, a2);
    EXPECT_EQ(filled.GetDataSize(), 3u);
    // The ID was filled in when AddDateInfo stored the day, so this read depends on that call.
    ASSERT_EQ(t->GetDateInfoByID(day.ID, &byId, &options), CDBS_SUCCESS);
    EXPECT_EQ(byId.ThumbAssetID, a2);
    CollectionClass<CDBDateInfoRec> list;
    ASSERT_EQ(t->GetDateInfoList(&list, &options), CDBS_SUCCESS);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFirst()->ThumbAssetID, a2);

    CDBDateInfoRec other;
    other.Date.Set(Day(2006, 12, 15).GetFileTime());
    other.AssetID = a1;
    // This record is never stored in the catalog: the call works on the record it is given, and
    // the record's own asset a1 supplies the picture.
    ASSERT_EQ(t->FillCalendarThumbnail(&other, options), CDBS_SUCCESS);
    EXPECT_FALSE(other.NeedsThumbnail);
    EXPECT_EQ(t->FillCalendarThumbnail(nullptr, options), CDBS_INVALID_ARGUMENT);
}

TEST_F(SearchTest, AssetIDsAndBrowseRows) {
    // One entry names an existing file and the other a file the catalog does not know. The second
    // carries a file type because the later call has to create an asset from it.
    CDBQueryAssetNameRec entries[2];
    entries[0].FolderID = p;
    entries[0].Name = L"IMG_1.JPG";
    entries[1].FolderID = z;
    entries[1].Name = L"new.jpg";
    entries[1].FileTypeID = fileType;
    // With the last argument 0 the call only looks up: an unknown name gives ID 0 and still counts
    // as success. With 1 the missing asset is created, and Reserved is set to 1 on its entry.
    ASSERT_EQ(query->GetAssetIDList(entries, 2, 0), CDBS_SUCCESS);
    EXPECT_EQ(entries[0].AssetID, a1);
    EXPECT_EQ(entries[1].AssetID, 0);
    ASSERT_EQ(query->GetAssetIDList(entries, 2, 1), CDBS_SUCCESS);
    EXPECT_NE(entries[1].AssetID, 0);
    EXPECT_EQ(entries[1].Reserved, 1);
    CDBQueryAssetNameRec lost;
    // A folder ID that does not exist. With creation asked for, the missing folder is reported as
    // an error, since an asset needs a folder to lie in.
    lost.FolderID = 987654;
    lost.Name = L"x.jpg";
    lost.FileTypeID = fileType;
    EXPECT_EQ(query->GetAssetIDList(&lost, 1, 1), CDBS_ID_NOT_FOUND);

    CollectionClass<CDBAssetBasicRec> rows;
    ASSERT_EQ(query->GetBrowseInfo(entries, 2, nullptr, 0, 0, rows), CDBS_SUCCESS);
    EXPECT_EQ(rows.GetCount(), 2);

    // A second connection to the same catalog while the shared one is open. Browsing through a
    // read-only connection is refused, even for a file that is already in the catalog.
    CDBConnection reader;
    ASSERT_EQ(reader.Connect(wide.c_str(), CDBConnectionCore::kReadOnly), CDBS_SUCCESS) << Log();
    CollectionClass<CDBAssetBasicRec> none;
    EXPECT_EQ(reader.GetCore().GetQueryInterface()->GetBrowseInfo(entries, 1, nullptr, 0, 0, none), CDBS_READ_ONLY);
}

// Lookups and categories are searched through temporary tables in the private temporary folder.
// Every place of that folder that another user made first (in the runtime folder, in the cache
// folder, and the fixed name in the shared folder that every temporary table once needed) is
// passed over, and the searches answer as usual instead of 1015.
TEST_F(SearchTest, SearchesOutliveTemporaryFoldersAnotherUserMadeFirst) {
    // Only root may give a folder to another user, so elsewhere the situation cannot be set up and
    // the test is skipped, not failed.
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders to another user needs root";
    // The optional keeps "not set" apart from "set to an empty text", so that the last loop can
    // unset a variable where it was unset before.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const char* sub : {"run", "home", "tmp"}) fs::create_directories(root / sub);
    // A private mode on the runtime folder itself, so that the foreign folder inside it is the
    // obstacle being tested.
    fs::permissions(root / "run", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    const fs::path squatted[] = {root / "run/lumvue/tmp", root / "home/.cache/lumvue/tmp",
                                 root / "tmp" / ("lumvue-" + std::to_string(::getuid()))};
    // The folders look private by their mode 0700; only the owner is wrong. A check of the mode
    // alone would accept them, so passing over them takes a check of the owner as well.
    for (const fs::path& folder : squatted) {
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    }

    const std::wstring sep(1, kQueryValueSeparator);
    Request lookup;
    // Both requests are of the kind that needs temporary tables: a keyword phrase over two items,
    // then two category trees that must both hold. The expected sets are those of the same
    // searches in an ordinary environment.
    lookup.phrases.push_back(Phrase(std::to_string(keywords), 8, std::to_wstring(sun) + sep + std::to_wstring(sunset)));
    EXPECT_EQ(Find(lookup), (IDs{a1, a2, a3}));
    Request categories;
    categories.categories = {europe, people};
    categories.options = CDBSearch::kAllCategories | CDBSearch::kCategorySubtrees;
    EXPECT_EQ(Find(categories), (IDs{a1}));
    // Passing over a folder also means leaving it as it was: no file put inside and no change to
    // its mode.
    for (const fs::path& folder : squatted) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
    }

    // The environment belongs to the whole process, so the old values are put back for the tests
    // that run after this one.
    for (const auto& [name, value] : saved) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
}

}  // namespace
}  // namespace
}  // namespace SearchTest_cpp
