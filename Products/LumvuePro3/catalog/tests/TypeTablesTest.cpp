// Thumbnail definitions, file types and lookup lists: record rules, filters, whole-name
// finds with every kind of quote, the standard lists and merges between two catalogs.
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"
#include "Win/TextCodec.h"

namespace TypeTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// A progress object whose user stops the work at the first text.
class StoppingProgress : public CDBProgress {
public:
    StoppingProgress() : CDBProgress(nullptr) {}
    // Both arguments are ignored. The 0 returned is what makes ImportFrom end with CDBS_CANCELLED.
    int StepWithText(const wchar_t*, int) override { return 0; }
};

// Adds to the small-table fixture a second catalog core that serves as the source of a merge, and
// a helper that stores file types. Tables in either catalog number their records from 1, so the
// tests can name the expected IDs outright.
class TypeTablesTest : public SmallTablesTest {
protected:
    // A second catalog beside the first, for merges.
    CDBConnectionCore& Other() {
        // Each call replaces the core held in other, so a reference returned by an earlier call
        // must not be used after a new one. The checks are EXPECTs because an ASSERT cannot be
        // used in a function that returns a value.
        other = std::make_unique<CDBConnectionCore>();
        EXPECT_EQ(other->SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
        EXPECT_EQ(other->CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
        return *other;
    }
    void TearDown() override {
        // The second core has its path under root, so it is released before the base fixture
        // cleans up. Tables made on it are locals of the test body and are already gone.
        other.reset();
        SmallTablesTest::TearDown();
    }
    int64_t AddType(CDBFileTypeTable& t, const wchar_t* name, const wchar_t* extensions) {
        CDBFileTypeRec r;
        r.Name = name;
        r.ExtensionList = extensions;
        // AddRecord writes the new ID into r, which is where the returned value comes from.
        EXPECT_EQ(t.AddRecord(r), CDBS_SUCCESS);
        return r.ID;
    }
    std::unique_ptr<CDBConnectionCore> other;
};

template <class Rec>
std::vector<int64_t> Ids(CollectionClass<Rec>& list) {
    std::vector<int64_t> ids;
    // The walk moves the list's own cursor, which is why the list is taken by non-const reference.
    // The IDs come out in list order, so comparing them checks the order as well as the content.
    for (Rec* r = list.GetFirst(); r; r = list.GetNext()) ids.push_back(r->ID);
    return ids;
}

TEST_F(TypeTablesTest, ThumbDefnDefaultsListAndTheStampCheck) {
    auto defs = Make<CDBThumbDefnTable>();
    CollectionClass<CDBThumbDefnRec> empty;
    // An empty table is a success with an empty list, not a not-found.
    EXPECT_EQ(defs->GetRecordList(empty), CDBS_SUCCESS);
    EXPECT_EQ(empty.GetCount(), 0);

    ASSERT_EQ(defs->AddDefaultRecords(), CDBS_SUCCESS);
    CollectionClass<CDBThumbDefnRec> list;
    ASSERT_EQ(defs->GetRecordList(list), CDBS_SUCCESS);
    ASSERT_EQ(Ids(list), (std::vector<int64_t>{1, 2}));
    // These point into list, which therefore has to outlive them; small is used again near the
    // end, after its record has been deleted.
    CDBThumbDefnRec* large = list.Find(1);
    CDBThumbDefnRec* small = list.Find(2);
    EXPECT_EQ((std::vector<int>{large->Width, large->Height, large->Quality, large->ImageType}),
              (std::vector<int>{240, 240, 70, 0}));
    EXPECT_EQ((std::vector<int>{small->Width, small->Height, small->Quality, small->ImageType}),
              (std::vector<int>{120, 120, 70, 0}));

    // An edit from a fresh read goes through; one from the older read is refused.
    CDBThumbDefnRec stale = *large;
    // Both copies carry the same stamp. The short pause that follows lets the clock move on, so
    // that the edit's new stamp differs from the old one.
    CDBThumbDefnRec fresh = *large;
    ::usleep(5000);
    fresh.Width = 300;
    ASSERT_EQ(defs->EditRecord(fresh), CDBS_SUCCESS);
    // EditRecord puts the new stamp into the caller's record. That is why the last edit from fresh
    // succeeds without another read, while stale still holds the old stamp and is refused.
    EXPECT_NE(fresh.Timestamp, stale.Timestamp);
    stale.Width = 999;
    EXPECT_EQ(defs->EditRecord(stale), CDBS_RECORD_CHANGED);
    CollectionClass<CDBThumbDefnRec> after;
    ASSERT_EQ(defs->GetRecordList(after), CDBS_SUCCESS);
    EXPECT_EQ(after.Find(1)->Width, 300);
    EXPECT_EQ(defs->EditRecord(fresh), CDBS_SUCCESS);

    // A deleted definition is gone for edits and lists.
    ASSERT_EQ(defs->DeleteByID(2), CDBS_SUCCESS);
    // The stamp in small was never outdated by an edit, so the answer comes from the deletion and
    // not from the stamp check.
    EXPECT_EQ(defs->EditRecord(*small), CDBS_NOT_FOUND);
    CollectionClass<CDBThumbDefnRec> live;
    ASSERT_EQ(defs->GetRecordList(live), CDBS_SUCCESS);
    EXPECT_EQ(Ids(live), (std::vector<int64_t>{1}));
}

TEST_F(TypeTablesTest, FileTypeExtensionFilter) {
    auto types = Make<CDBFileTypeTable>();
    // The IDs follow the order of these calls: JPEG is 1, TIFF 2, Unknown 3 and Raw 4.
    AddType(*types, L"JPEG", L"jpg,jpeg,jpe");
    AddType(*types, L"TIFF", L"TIF,TIFF");
    AddType(*types, L"Unknown", L"");
    AddType(*types, L"Raw", L"CRW,NEF");
    // A null or empty filter means no filter, so it also returns Unknown, whose extension list is
    // empty. A lone star is a real pattern and leaves that record out. Patterns ignore case and
    // may match inside the list: the one-character set [cn] finds Raw through CRW or NEF.
    struct Case {
        const wchar_t* filter;
        std::vector<int64_t> ids;
    } cases[] = {{nullptr, {1, 2, 3, 4}}, {L"", {1, 2, 3, 4}},  {L"tif", {2}},   {L"*tif*", {2}},
                 {L"*TIF", {2}},          {L"JPE", {1}},         {L"nef", {4}},   {L"*", {1, 2, 4}},
                 {L"gif", {}},            {L"j?g", {1}},         {L"[cn]", {4}}};
    for (const Case& c : cases) {
        // The trace copies each wide character into a char, which works because the filters are
        // plain ASCII. The null filter gets a label of its own, as wcslen cannot take null.
        SCOPED_TRACE(c.filter ? std::string(c.filter, c.filter + wcslen(c.filter)) : "null");
        CollectionClass<CDBFileTypeRec> list;
        ASSERT_EQ(types->GetRecordList(c.filter, list), CDBS_SUCCESS);
        EXPECT_EQ(Ids(list), c.ids);
    }
}

TEST_F(TypeTablesTest, FindsByTheWholeNameWhateverItHolds) {
    auto types = Make<CDBFileTypeTable>();
    auto lists = Make<CDBLookupListTable>();
    // The names cover a double quote, an apostrophe, a piece of filter expression, plain text and
    // non-ASCII letters. The third would change the meaning of an expression if it were pasted in
    // unquoted, so finding exactly its own record shows that it is treated as text.
    const std::wstring names[] = {L"He said \"hi\"", L"it's", L"a) .OR. (.T.", L"JPEG", L"Caf\u00e9 \u00fc"};
    for (const std::wstring& name : names) {
        AddType(*types, name.c_str(), L"");
        CDBLookupListRec list;
        list.Name = name;
        ASSERT_EQ(lists->AddRecord(list), CDBS_SUCCESS);
    }
    // The letter added takes two bytes in UTF-8, so the loop stops at 120 characters, which is 240
    // bytes.
    std::wstring longName;
    while (win::WideToUtf8(longName).size() < 240) longName += L"\u00e9";  // 240 bytes of UTF-8
    CDBLookupListRec longList;
    longList.Name = longName;
    ASSERT_EQ(lists->AddRecord(longList), CDBS_SUCCESS);

    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(i);
        CDBFileTypeRec type;
        ASSERT_EQ(types->GetRecordByName(names[i].c_str(), type), CDBS_SUCCESS);
        EXPECT_EQ(type.Name, names[i]);
        // Both tables received the names in the same order, so entry i has ID i + 1 in each.
        EXPECT_EQ(type.ID, int64_t(i + 1));
        CDBLookupListRec list;
        ASSERT_EQ(lists->GetRecordByName(names[i].c_str(), list), CDBS_SUCCESS);
        EXPECT_EQ(list.ID, int64_t(i + 1));
    }
    CDBLookupListRec list;
    ASSERT_EQ(lists->GetRecordByName(longName.c_str(), list), CDBS_SUCCESS);
    EXPECT_EQ(list.ID, longList.ID);

    // File-type names compare without case, list names with it; no prefix or empty name
    // finds anything.
    CDBFileTypeRec type;
    // JPEG was the fourth name added. The same lower-case spelling finds it here and is not found
    // in the lookup lists below.
    EXPECT_EQ(types->GetRecordByName(L"jpeg", type), CDBS_SUCCESS);
    EXPECT_EQ(type.ID, 4);
    EXPECT_EQ(types->GetRecordByName(L"JP", type), CDBS_NOT_FOUND);
    EXPECT_EQ(types->GetRecordByName(L"", type), CDBS_NOT_FOUND);
    EXPECT_EQ(lists->GetRecordByName(L"jpeg", list), CDBS_NOT_FOUND);
    EXPECT_EQ(lists->GetRecordByName(L"JP", list), CDBS_NOT_FOUND);
    EXPECT_EQ(lists->GetRecordByName(L"", list), CDBS_NOT_FOUND);

    // A find that only deleted records would answer finds nothing.
    ASSERT_EQ(types->DeleteByID(4), CDBS_SUCCESS);
    EXPECT_EQ(types->GetRecordByName(L"JPEG", type), CDBS_NOT_FOUND);
}

TEST_F(TypeTablesTest, StandardLookupLists) {
    auto lists = Make<CDBLookupListTable>();
    std::vector<std::string> items;
    int64_t rating = 0, image = 0, keywords = 0, custom = 0;
    // The callback receives the items one at a time, with the ID of the list they belong to. It
    // joins the four arguments with colons, so "1:1:1 star:0" is list 1, key 1, text "1 star", not
    // automatic.
    ASSERT_EQ(lists->CreateRatingList(&rating,
                                      [&](int64_t listId, const char* key, const std::wstring& text, bool automatic) {
                                          items.push_back(std::to_string(listId) + ":" + key + ":" +
                                                          win::WideToUtf8(text) + ":" + (automatic ? "1" : "0"));
                                          return int(CDBS_SUCCESS);
                                      }),
              CDBS_SUCCESS);
    EXPECT_EQ(items, (std::vector<std::string>{"1:0:No rating:0", "1:1:1 star:0", "1:2:2 stars:0", "1:3:3 stars:0",
                                               "1:4:4 stars:0", "1:5:5 stars:0"}));
    ASSERT_EQ(lists->CreateImageTypeList(&image), CDBS_SUCCESS);
    ASSERT_EQ(lists->CreateKeywordList(&keywords), CDBS_SUCCESS);
    ASSERT_EQ(lists->CreateList(L"Mood", &custom, 1), CDBS_SUCCESS);
    // The two flags are stored as signed numbers, and -1 occurs beside 1, so the table gives the
    // raw field values and not just yes or no.
    struct Case {
        int64_t id;
        const wchar_t* name;
        int hidden, automatic;  // as stored
    } cases[] = {{rating, L"Rating", 1, -1}, {image, L"ImageType", -1, -1}, {keywords, L"Keyword", 1, 1}, {custom, L"Mood", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDBLookupListRec r;
        ASSERT_EQ(lists->GetRecord(c.id, r), CDBS_SUCCESS);
        EXPECT_EQ(r.Name, c.name);
        // Both column names derive from the list name: Mood gives MoodKey and MoodValue.
        EXPECT_EQ(r.KeyName, std::wstring(c.name) + L"Key");
        EXPECT_EQ(r.ValueName, std::wstring(c.name) + L"Value");
        // GetRecord leaves the table on the record it read, so the raw fields belong to the same
        // list as r.
        EXPECT_EQ(f4int(lists->GetField("IS_KEY_HD")), c.hidden);
        EXPECT_EQ(f4int(lists->GetField("IS_KEY_AT")), c.automatic);
        // Seen as an unsigned byte, a stored -1 is 255, while 1 stays 1.
        EXPECT_EQ(uint8_t(r.IsKeyAutomatic), c.automatic == 1 ? 1 : 255);
    }
    // A failing item add is the answer; the list stays.
    int64_t second = 0;
    // The callback's own code comes back unchanged. The ID in second is valid even so, because the
    // list record is written before its items are added.
    EXPECT_EQ(lists->CreateRatingList(&second, [](int64_t, const char*, const std::wstring&, bool) { return int(CDBS_LOCKED); }),
              CDBS_LOCKED);
    CDBLookupListRec r;
    EXPECT_EQ(lists->GetRecord(second, r), CDBS_SUCCESS);
    EXPECT_EQ(lists->GetRecord(99, r), CDBS_NOT_FOUND);
}

TEST_F(TypeTablesTest, MergeOfFileTypesAndLookupLists) {
    auto types = Make<CDBFileTypeTable>();
    auto lists = Make<CDBLookupListTable>();
    // These three get IDs 1, 2 and 3, which are the targets that the ID map below refers to.
    AddType(*types, L"JPEG", L"JPG,JPEG");
    AddType(*types, L"JPEG 2", L"JPG,JP2");  // later in the walk: wins JPG
    AddType(*types, L"Plain \"text\"", L"");
    CDBLookupListRec kept;
    // The name holds both kinds of quote, so the merge has to match it as whole text.
    kept.Name = L"It's \"mine\"";
    kept.KeyName = L"old";
    ASSERT_EQ(lists->AddRecord(kept), CDBS_SUCCESS);

    CDBConnectionCore& second = Other();
    // The source tables belong to the other core and number their own records from 1, so equal IDs
    // in the two catalogs mean nothing until they are mapped.
    auto sourceTypes = Make<CDBFileTypeTable>(&second);
    auto sourceLists = Make<CDBLookupListTable>(&second);
    AddType(*sourceTypes, L"Other", L"XYZ");         // new
    AddType(*sourceTypes, L"Any", L"jpg");           // matched by extension
    AddType(*sourceTypes, L"plain \"TEXT\"", L"");   // matched by name, without case
    AddType(*sourceTypes, L"Plain", L"");            // a prefix only: new
    CDBLookupListRec theirs;
    theirs.Name = L"It's \"mine\"";
    theirs.KeyName = L"new";
    theirs.IsKeyAutomatic = kDBYes;
    ASSERT_EQ(sourceLists->AddRecord(theirs), CDBS_SUCCESS);
    CDBLookupListRec fresh;
    fresh.Name = L"Fresh";
    ASSERT_EQ(sourceLists->AddRecord(fresh), CDBS_SUCCESS);

    ASSERT_EQ(types->ImportFrom(sourceTypes.get(), 0, nullptr), CDBS_SUCCESS);
    // The map goes from source ID to local ID. Other becomes 4 and Plain becomes 5, both new. The
    // type with jpg maps to 2, since local types 1 and 2 both list JPG and the later one wins. The
    // quoted name maps to 3 despite its different case.
    EXPECT_EQ(types->GetIDMap(), (std::map<int64_t, int64_t>{{1, 4}, {2, 2}, {3, 3}, {4, 5}}));
    CDBFileTypeRec added;
    ASSERT_EQ(types->GetRecordByName(L"Other", added), CDBS_SUCCESS);
    EXPECT_EQ(added.ExtensionList, L"XYZ");

    ASSERT_EQ(lists->ImportFrom(sourceLists.get(), 0, nullptr), CDBS_SUCCESS);
    // The list with the quoted name is matched to local list 1, and Fresh is added as 2.
    EXPECT_EQ(lists->GetIDMap(), (std::map<int64_t, int64_t>{{1, 1}, {2, 2}}));
    CDBLookupListRec merged;
    ASSERT_EQ(lists->GetRecord(1, merged), CDBS_SUCCESS);
    // On a match the source's values replace the local ones: KeyName was "old" before the merge.
    EXPECT_EQ(merged.KeyName, L"new");
    EXPECT_EQ(merged.IsKeyAutomatic, kDBYes);

    // A stopped merge answers 1059 and changes nothing more.
    StoppingProgress stop;
    // The source is the same as before, so both of its lists already have a match and the count
    // has to stay at 2.
    EXPECT_EQ(lists->ImportFrom(sourceLists.get(), 0, &stop), CDBS_CANCELLED);
    CollectionClass<CDBLookupListRec> all;
    ASSERT_EQ(lists->GetRecordList(all), CDBS_SUCCESS);
    EXPECT_EQ(all.GetCount(), 2);
}

}  // namespace
}  // namespace
}  // namespace TypeTablesTest_cpp
