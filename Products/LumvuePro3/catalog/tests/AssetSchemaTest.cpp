// The asset schema of a new catalog: the Asset table, its sub-tables, the field
// definitions with their field sets and lookup lists, read back through the engine and
// outside readers; the sub-table values, lookup items and values, and custom columns.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <set>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldInfo.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"

namespace AssetSchemaTest_cpp {
namespace {

using namespace cattest;

namespace {

// Fixture that gives each test a new catalog in its own folder, with one shared connection open on
// it. The pointers m and assets belong to that connection, so a test that disconnects must fetch
// them again before it uses them.
class AssetSchemaTest : public CatalogTest {
protected:
    // The base SetUp comes first because the folder path used here is its member. The catalog is
    // created through one connection and opened through another, so the tests see what was stored
    // in the files and not the state left in the creating object.
    void SetUp() override {
        CatalogTest::SetUp();
        wide = folder.wstring();
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS) << Log();
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        m = conn.GetCore().GetTableManager();
        assets = m->GetAssetTable();
    }
    // A bare asset record; its id.
    int64_t AddAsset(const wchar_t* name) {
        // The record is built in CodeBase's order: start the append, blank the buffer, set the
        // field, then append. Without d4blank, columns not set here could carry over bytes left
        // from the record that was current before. ASSET_ID is read last, since the number is
        // given during the append. EXPECT is used because ASSERT cannot return from a function
        // that yields a value.
        DATA4* data = assets->GetData();
        EXPECT_EQ(d4appendStart(data, 0), 0);
        d4blank(data);
        assets->SetStringField("NAME", name);
        EXPECT_EQ(d4append(data), 0);
        return assets->GetInt64Field("ASSET_ID");
    }
    // Looks a definition up by its client id, which is a different number from the record id:
    // client id 57 is the record with id 48, column COL00048. If the lookup fails, the failure is
    // recorded with the client id and the record as it stands is still returned.
    CDBFieldSetFieldRec Definition(int32_t clientId) {
        CDBFieldSetFieldRec d;
        EXPECT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(clientId, d), CDBS_SUCCESS) << clientId;
        return d;
    }
    // Copies the ids into a std::vector, so that tests can compare a whole list, order included,
    // in one expectation.
    std::vector<int64_t> Ids(const CDBIDVector& v) {
        std::vector<int64_t> out;
        for (int i = 0; i < v.GetCount(); ++i) out.push_back(v.GetAt(i));
        return out;
    }

    std::wstring wide;
    CDBConnection conn;
    // Borrowed from conn and valid only while it stays connected, like assets below.
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
};

TEST_F(AssetSchemaTest, AssetTableColumnsAndTags) {
    std::vector<std::string> fields = EngineFields(assets->GetData());
    // One text per column: name, type, length. The vectors are compared whole, so a column that
    // moved fails as surely as one that is missing. The list has 47 entries, the count that the
    // outside reader must also report for Asset.dbf.
    const std::vector<std::string> expected = {
        "NAME C 781",       "FOLDER_ID B 8",   "FILE_TP_ID B 8",  "SIZE B 8",        "WIDTH I 4",
        "HEIGHT I 4",       "BPP I 4",         "IMAGE_TYPE B 8",  "NUM_PAGES I 4",   "ISREADONLY I 4",
        "ISHIDDEN I 4",     "HASASAUDIO I 4",  "HASEMCPROF I 4",  "HASEXIFSCN I 4",  "SORT_ORDER I 4",
        "CAPTION M 4",      "RATING I 4",      "NOTES M 4",       "AUTHOR M 4",      "FTMODIFIED 55 8",
        "FTCREATED 55 8",   "FTACCESSED 55 8", "VYKDATE 55 8",    "EXIFDATE 55 8",   "LMTSCNCMPL 55 8",
        "RECCREDATE 55 8",  "CRC I 4",         "ATTRS I 4",       "RPP M 4",         "RAWDATE 55 8",
        "RPPUSED I 4",      "ISTHMBROT I 4",   "TAGGED I 4",      "RSVDBOOL1 I 4",   "RSVDBOOL2 I 4",
        "RSVDBOOL3 I 4",    "RSVDMEMO1 M 4",   "RSVDINT1 I 4",    "RSVDINT2 I 4",    "RSVDINT3 I 4",
        "VYKDBUPOFF I 4",   "HASVYKDBSC I 4",  "IMGEDITED I 4",   "DEVELOPED I 4",   "VYKONLINE I 4",
        "ASSET_ID B 8",     "TS 55 8"};
    EXPECT_EQ(fields, expected);
    std::vector<std::string> tags = EngineTags(assets->GetData());
    std::vector<std::string> names;
    // A tag is written as name|key expression|filter|number, so the part before the first bar is
    // its name.
    for (const std::string& t : tags) names.push_back(t.substr(0, t.find('|')));
    EXPECT_EQ(names, (std::vector<std::string>{"NAME_TAG", "F_ID_TAG", "FTYPID_TAG", "IMAGE_TYPE", "SORT_ORDER",
                                               "RATING", "FTMODIFIED", "FTCREATED", "FTACCESSED", "VYKDATE",
                                               "EXIFDATE", "RECCREDATE", "TAGGEDTAG", "DBUPOFFTAG", "HASDBSCTAG",
                                               "ONLINE_TAG", "ID_TAG", "ID_ND_TAG"}));
    // The key is the upper-cased name cut to 240, so names that differ only in case, or only after
    // that point, share a key.
    EXPECT_EQ(tags[0], "NAME_TAG|LEFT(UPPER(NAME), 240)||0");
    // The filter keeps untagged and deleted records out of this tag; a walk along it meets only
    // live records with TAGGED above 0.
    EXPECT_EQ(tags[12], "TAGGEDTAG|TAGGED|TAGGED>0 .AND. .NOT. DELETED()|0");
    // This tag's filter selects the records whose VYKONLINE is 0, so a record with any other value
    // is not in it.
    EXPECT_EQ(tags[15], "ONLINE_TAG|VYKONLINE|VYKONLINE = 0|0");
}


// Sub-table layouts: generated names follow the definition ids of a new catalog.
TEST_F(AssetSchemaTest, SubTableLayouts) {
    // first and last are the names of the table's first and last own columns; the two columns that
    // end every sub-table are not counted in columns.
    struct Case {
        const char* name;
        int columns;  // before ASSET_ID and TS
        const char* first;
        const char* last;
    };
    // The count need not match the span of the numbers. AssetExif runs from COL00041 to COL00059,
    // 19 numbers, but has 23 columns, because a rational adds a -N and a -D column that share its
    // number. AssetIPTC has 21 columns over 25 numbers, because a multi-string list such as
    // COL00345 uses up a number without making a column. Adding a definition in the middle would
    // shift the generated names after it.
    const Case cases[] = {
        {"AssetExif", 23, "COL00041", "COL00059"},    {"ExifImage", 87, "COL00060", "COL00116"},
        {"ExifGPS", 45, "COL00117", "COL00147"},      {"AssetMedia", 24, "COL00148", "COL00171"},
        {"MakerCanon", 21, "COL00172", "COL00192"},   {"MakerCasio", 12, "COL00193", "COL00204"},
        {"MakerOlympus", 6, "COL00205", "COL00210"},  {"MakerNikon", 25, "COL00211", "NMLENSTYPE"},
        {"MakerFuji", 15, "COL00236", "COL00250"},    {"MakerMinolta", 47, "COL00251", "COL00297"},
        {"MakerPentax", 17, "COL00298", "COL00314"},  {"MakerEpson", 26, "COL00315", "COL00340"},
        {"AssetIPTC", 21, "COL00341", "COL00365"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBSubTableBase* table = assets->GetSubTable(c.name);
        ASSERT_NE(table, nullptr);
        std::vector<std::string> fields = EngineFields(table->GetData());
        // This must stop the test on a mismatch, since the checks below index fields up to columns
        // + 1.
        ASSERT_EQ(int(fields.size()), c.columns + 2);
        EXPECT_EQ(fields[0].substr(0, fields[0].find(' ')), c.first);
        EXPECT_EQ(fields[c.columns - 1].substr(0, fields[c.columns - 1].find(' ')), c.last);
        EXPECT_EQ(fields[c.columns], "ASSET_ID B 8");
        EXPECT_EQ(fields[c.columns + 1], "TS 55 8");
        std::vector<std::string> tags = EngineTags(table->GetData());
        std::vector<std::string> expected = {"ID_TAG|ASSET_ID||0", "ID_ND_TAG|ASSET_ID|.NOT. DELETED()|0"};
        // ExifImage alone has indexed columns of its own, and their tags stand before the two on
        // ASSET_ID.
        if (std::string(c.name) == "ExifImage") expected.insert(expected.begin(), {"COL00070|COL00070||0", "COL00071|COL00071||0"});
        EXPECT_EQ(tags, expected);
        // The tags an index rebuild would make are the same.
        std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> info(tag4infoCreate(table->GetCodeBase()), tag4infoFree);
        std::string key;
        int flags = 0;
        // Asks the table for its own description of its index, which is separate from the tags
        // read from the open file above.
        ASSERT_EQ(table->GetIndexInfo(info.get(), &key, &flags, nullptr), CDBS_SUCCESS);
        EXPECT_EQ(key, "ASSET_ID");
        // Sub-table rows take their ASSET_ID from the Asset record, so the key is not numbered by
        // the table itself, and the flags allow it to repeat.
        EXPECT_EQ(flags, CDBTableBase::kKeyNotAutoIncrement | CDBTableBase::kDuplicateKeys);
        // The list is two shorter than the tags in the file: 0 + 2 for most sub-tables, 2 + 2 for
        // ExifImage.
        EXPECT_EQ(tag4infoCount(info.get()) + 2, int(expected.size()));
    }
    DATA4* exif = assets->GetSubTable("AssetExif")->GetData();
    // Client 57 is AssetExif's first rational: value with six decimals, numerator, denominator.
    EXPECT_EQ(f4decimals(d4field(exif, "COL00048")), 6);
    // The two parts are integers beside the decimal value, so 1/3 can be read back exactly
    // although its decimal form is rounded.
    EXPECT_EQ(f4type(d4field(exif, "COL00048-N")), 'I');
    EXPECT_EQ(f4type(d4field(exif, "COL00048-D")), 'I');
    std::vector<std::string> iptcText;
    // Picks the character columns and keeps only their length: an entry such as "X C 64" gives
    // "64". The widths are then compared in column order.
    for (const std::string& f : EngineFields(assets->GetSubTable("AssetIPTC")->GetData()))
        if (f.find(" C ") != std::string::npos) iptcText.push_back(f.substr(f.find(" C ") + 3));
    EXPECT_EQ(iptcText, (std::vector<std::string>{"64", "32", "32", "32", "4"}));
}

TEST_F(AssetSchemaTest, DefinitionsFieldSetsAndLists) {
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    CollectionClass<CDBFieldSetFieldRec> all;
    ASSERT_EQ(fields->GetFieldList(all), CDBS_SUCCESS);
    // Stops here on a wrong count, because the lines below dereference the result of Find without
    // a check of their own.
    ASSERT_EQ(all.GetCount(), 371);
    // Find takes the record id. The ids were given in order of creation, so these lines pin the
    // order too: Asset columns first, sub-table columns from 41, then further Asset columns up to
    // 371.
    CDBFieldSetFieldRec* d = all.Find(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ColumnName, "FOLDER_ID");
    EXPECT_EQ(d->Size, 8);
    EXPECT_EQ(all.Find(33)->ColumnName, "TAGGED");
    EXPECT_EQ(all.Find(367)->ColumnName, "VYKDBUPOFF");
    EXPECT_EQ(all.Find(371)->ColumnName, "VYKONLINE");
    // The generated column name carries the definition's own id, padded to five digits. Any change
    // in the order of creation therefore renames columns.
    EXPECT_EQ(all.Find(41)->ColumnName, "COL00041");

    // KEYWORDS: a definition with its list and full text, no column.
    CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
    EXPECT_EQ(keywords.ID, 28);
    EXPECT_EQ(keywords.DataType, kDBFieldMultiStringList);
    EXPECT_EQ(keywords.IsFullText, kDBYes);
    // An asset can have several keywords, so they are kept as rows of the lookup value table, as
    // the LookupValues test shows, and not in a column of Asset.
    EXPECT_EQ(assets->GetField("KEYWORDS"), nullptr);
    CDBLookupListRec list;
    // The list is reached through the id in the definition and not by its name, which is the path
    // that also holds in a catalog of another language.
    ASSERT_EQ(m->GetLookupListTable()->GetRecord(keywords.LookupListID, list), CDBS_SUCCESS);
    EXPECT_EQ(list.Name, L"Keyword");
    // A multi-string list of AssetIPTC: a definition and a multi-value list, no column.
    CDBFieldSetFieldRec supplemental = Definition(356);
    // The definition gets a generated column name like any other, even though the next check finds
    // no such column in the table.
    EXPECT_EQ(supplemental.ColumnName, "COL00345");
    EXPECT_EQ(assets->GetSubTable("AssetIPTC")->GetField("COL00345"), nullptr);
    ASSERT_EQ(m->GetLookupListTable()->GetRecord(supplemental.LookupListID, list), CDBS_SUCCESS);
    EXPECT_EQ(list.Name, L"Supplemental Categories");
    // With automatic keys the list's items are keyed by their own ids; LookupItems shows how such
    // a list differs from one with fixed keys.
    EXPECT_EQ(list.IsKeyAutomatic, kDBYes);
    CDBFieldSetFieldRec indexed = Definition(61), plain = Definition(62);
    EXPECT_EQ(indexed.IsIndexed, kDBYes);
    EXPECT_EQ(plain.IsIndexed, kDBNo);

    // 21 field sets in order, and the definitions joined to each.
    CollectionClass<CDBFieldSetDefnRec> sets;
    ASSERT_EQ(m->GetFieldSetDefnTable()->GetRecordList(sets), CDBS_SUCCESS);
    ASSERT_EQ(sets.GetCount(), 21);
    // Counts are kept by client id, because the record id of a field set is only a matter of
    // creation order.
    std::map<int32_t, int> joined;
    for (CDBFieldSetDefnRec* set = sets.GetFirst(); set; set = sets.GetNext()) {
        // The client id doubles as the index into the title array, so the array's order and the
        // client ids must stay in step.
        EXPECT_EQ(set->Name, assetschema::kFieldSetTitles[set->ClientID]);
        CDBIDVector ids;
        ASSERT_EQ(m->GetJoinFieldDefnTable()->GetJoinIDsOfSet(set->ID, ids), CDBS_SUCCESS);
        joined[set->ClientID] = ids.GetCount();
    }
    EXPECT_EQ(joined[2], 9);  // SORT_ORDER, CAPTION, RATING, NOTES, AUTHOR, VYKDATE, CRC, KEYWORDS, TAGGED
    // 57 definitions of ExifImage, COL00060 to COL00116, and one column of Asset.
    // FieldInfoAndEmptyValues gets 57 for the same set because it leaves the Asset column out.
    EXPECT_EQ(joined[8], 58);  // ExifImage and EXIFDATE
    EXPECT_EQ(joined[12], 4);
    EXPECT_EQ(joined[16], 25);
    // Counts cannot be negative, so a sum of 0 means that each of the three sets has no
    // definitions.
    EXPECT_EQ(joined[4] + joined[10] + joined[11], 0);

    // Default lists: keys in order with their texts.
    CDBLookupListItemTable* items = m->GetLookupListItemTable();
    // Goes from the list's name to its id and then to its items, and writes each as "key=value" in
    // the order in which GetItemList returns them.
    auto itemsOf = [&](const wchar_t* name) {
        CDBLookupListRec l;
        EXPECT_EQ(m->GetLookupListTable()->GetRecordByName(name, l), CDBS_SUCCESS) << name;
        CollectionClass<CDBLookupListItemRec> out;
        EXPECT_EQ(items->GetItemList(l.ID, out), CDBS_SUCCESS);
        std::vector<std::string> pairs;
        for (CDBLookupListItemRec* i = out.GetFirst(); i; i = out.GetNext())
            pairs.push_back(i->Key + "=" + win::WideToUtf8(i->Value));
        return pairs;
    };
    EXPECT_EQ(itemsOf(L"Color Space"), (std::vector<std::string>{"1=sRGB", "2=Adobe RGB", "65535=Uncalibrated"}));
    EXPECT_EQ(itemsOf(L"Orientation").size(), 8u);
    // Index 5 holds key 6, since the keys of this list start at 1.
    EXPECT_EQ(itemsOf(L"Orientation")[5], "6=Right top");
    EXPECT_EQ(itemsOf(L"Category").size(), 17u);
    // The keys come back as a, p, b, so the order is not alphabetical; sorting items by key would
    // break this.
    EXPECT_EQ(itemsOf(L"Object Cycle"), (std::vector<std::string>{"a=Morning", "p=Evening", "b=Both"}));
    EXPECT_EQ(itemsOf(L"Rating").size(), 6u);
    EXPECT_TRUE(itemsOf(L"Keyword").empty());
    // The definition must point at the very list found under the fixed name, so the ids are
    // compared. The lambda is called on the spot to supply the second id.
    EXPECT_EQ(Definition(assetschema::kMediaTypeClientID).LookupListID,
              [&] {
                  CDBLookupListRec l;
                  m->GetLookupListTable()->GetRecordByName(L"MediaType", l);
                  return l.ID;
              }());
}

// The display names are unique whatever their case: the definitions' name tag refuses a
// second one, and a refused definition would stop the creation.
TEST_F(AssetSchemaTest, DisplayNamesAreUnique) {
    // One set is shared by all the loops below, so a name used in Asset and again in a sub-table
    // counts as a clash too.
    std::set<std::wstring> seen;
    auto check = [&](unsigned id) {
        std::wstring text = LoadResourceString(GetDefaultResourceModule(), id);
        EXPECT_FALSE(text.empty()) << id;
        // Measured in UTF-8 bytes and not in characters: an accented letter counts as two, and the
        // longest text allowed has 99 bytes.
        EXPECT_LT(win::WideToUtf8(text).size(), 100u) << id;
        // The text is upper-cased before it is inserted, so "Rating" and "RATING" would collide;
        // insert reports false in second for a name already present.
        EXPECT_TRUE(seen.insert(win::SimpleUpperWide(text)).second) << id;
    };
    for (const auto* list : {&assetschema::AssetColumns(), &assetschema::ReservedColumns(), &assetschema::StateColumns()})
        for (const auto& f : *list) check(f.stringId);
    check(assetschema::TaggedColumn().stringId);
    for (const auto& t : assetschema::SubTables())
        for (const auto& f : t.fields) check(f.stringId);
    // The same number as the definitions in a new catalog. A column added to the schema must raise
    // this count and the one in DefinitionsFieldSetsAndLists together.
    EXPECT_EQ(seen.size(), 371u);
    // Item texts only have to exist. They are not checked for uniqueness, as different lists may
    // use the same word.
    for (const auto& l : assetschema::DefaultLists())
        for (unsigned v : l.values) EXPECT_FALSE(LoadResourceString(GetDefaultResourceModule(), v).empty()) << v;
}

// Every table of the catalog as Debian's dbfread reads it (records too, as UTF-8), and the
// Asset and sub-table tags as Perl XBase's index_dump finds them.
TEST_F(AssetSchemaTest, OutsideReadersReadTheSchema) {
    // The name mixes a two-byte and several three-byte UTF-8 characters, so a wrong encoding in
    // the file shows up in the reader's output.
    AddAsset(L"caf\u00e9 \u65e5\u672c.jpg");
    // Closes the catalog so that the outside programs read finished files. From here on m and
    // assets must not be used.
    conn.Disconnect();
    // The reader is optional: where it is not installed this half is skipped and the test can
    // still pass.
    if (ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) {
        int status = 0;
        // The script prints file name, field count and record count for each table, then the asset
        // names, then the number of definition records. Error output is merged in, so a failed
        // expectation shows what went wrong in Python.
        std::string out = RunCommand(
            "/usr/bin/python3 -c \"import sys, glob, os\nfrom dbfread import DBF\nfor p in sorted(glob.glob(sys.argv[1] + "
            "'/*.dbf')):\n t = DBF(p, encoding='utf-8', load=True, ignore_missing_memofile=True)\n print(os.path.basename(p), len(t.fields), len(t.records))\n"
            "for r in DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8', ignore_missing_memofile=True): print(r['NAME'])\n"
            "print(len([r for r in DBF(sys.argv[1] + '/FieldSetField.dbf', encoding='utf-8', ignore_missing_memofile=True)]))\" " +
                folder.string() + " 2>&1",
            status);
        EXPECT_EQ(status, 0) << out;
        // 47 columns and the one asset added above. The sub-tables below show their own columns
        // plus two, 87 + 2 and 25 + 2, and no records, since adding an asset makes no sub-table
        // row.
        EXPECT_NE(out.find("Asset.dbf 47 1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("ExifImage.dbf 89 0\n"), std::string::npos) << out;
        EXPECT_NE(out.find("MakerNikon.dbf 27 0\n"), std::string::npos) << out;
        EXPECT_NE(out.find("caf\u00e9 \u65e5\u672c.jpg\n"), std::string::npos) << out;
        // The script's last print is the definition count; the newlines on both sides keep 371
        // from matching inside a longer number.
        EXPECT_NE(out.find("\n371\n"), std::string::npos) << out;
    }
    if (ToolAvailable("command -v index_dump")) {
        std::string out;
        for (const char* tag : {"NAME_TAG"})
            EXPECT_TRUE(IndexDumpFindsTag(File("Asset.cdx"), tag, false, out)) << out;
        for (const char* tag : {"F_ID_TAG", "FTYPID_TAG", "IMAGE_TYPE", "SORT_ORDER", "RATING", "FTMODIFIED",
                                "FTCREATED", "FTACCESSED", "VYKDATE", "EXIFDATE", "RECCREDATE", "TAGGEDTAG",
                                "DBUPOFFTAG", "HASDBSCTAG", "ONLINE_TAG", "ID_TAG", "ID_ND_TAG"})
            EXPECT_TRUE(IndexDumpFindsTag(File("Asset.cdx"), tag, true, out)) << tag << out;
        // Each sub-table has an index file named after it, and both tags on ASSET_ID must be found
        // in each one.
        for (const auto& t : assetschema::SubTables())
            for (const char* tag : {"ID_TAG", "ID_ND_TAG"})
                EXPECT_TRUE(IndexDumpFindsTag(File(std::string(t.name) + ".cdx"), tag, true, out)) << t.name << out;
        for (const char* tag : {"COL00070", "COL00071"})
            EXPECT_TRUE(IndexDumpFindsTag(File("ExifImage.cdx"), tag, true, out)) << tag << out;
    }
}


// A catalog created in another language: lists named by display text differ, the fixed
// names and the look-ups by client id hold.
TEST_F(AssetSchemaTest, CatalogInAnotherLanguage) {
    // Starts with the normal catalog strings and replaces four of them, so the strings left alone
    // still resolve while the catalog is created.
    ResourceModule german;
    AddCatalogStrings(german);
    german.SetString(22517, L"Ausrichtung");
    german.SetString(22520, L"Aufl\u00f6sungseinheit");
    german.SetString(22654, L"Stichw\u00f6rter");
    german.SetString(22656, L"Medientyp");
    const ResourceModule* english = GetDefaultResourceModule();
    // The default module is state shared by the whole process, so it is switched only for the
    // creation itself.
    SetDefaultResourceModule(&german);
    std::wstring second = (root / "second").wstring();
    CDBConnection other;
    int created = other.CreateCatalog(second.c_str(), 0, 0);
    // Restored before the result is asserted. A failed ASSERT leaves the function at once, and the
    // default would then still point at the local german object after its destruction, which would
    // upset the tests that follow.
    SetDefaultResourceModule(english);
    ASSERT_EQ(created, CDBS_SUCCESS) << Log();
    ASSERT_EQ(other.Connect(second.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* o = other.GetCore().GetTableManager();

    // Resolves client id, then definition, then list, without using any display text, so the same
    // call works on both catalogs.
    auto listName = [](CDBTableManager* mgr, int32_t client) {
        CDBFieldSetFieldRec d;
        EXPECT_EQ(mgr->GetFieldSetFieldTable()->GetFieldByClientID(client, d), CDBS_SUCCESS);
        CDBLookupListRec l;
        EXPECT_EQ(mgr->GetLookupListTable()->GetRecord(d.LookupListID, l), CDBS_SUCCESS);
        return l.Name;
    };
    EXPECT_EQ(listName(m, assetschema::kOrientationClientID), L"Orientation");
    // Orientation and the list of client 59 take their names from the display text in use when the
    // catalog was created.
    EXPECT_EQ(listName(o, assetschema::kOrientationClientID), L"Ausrichtung");
    EXPECT_EQ(listName(o, 59), L"Aufl\u00f6sungseinheit");
    // MediaType and Keyword keep their names although their display strings were replaced above,
    // so these two can be looked up by name in a catalog of any language.
    EXPECT_EQ(listName(o, assetschema::kMediaTypeClientID), L"MediaType");
    EXPECT_EQ(listName(o, assetschema::kKeywordsClientID), L"Keyword");
    // The default items reached the renamed list.
    CDBFieldSetFieldRec orientation;
    ASSERT_EQ(o->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kOrientationClientID, orientation),
              CDBS_SUCCESS);
    EXPECT_EQ(orientation.DisplayName, L"Ausrichtung");
    CollectionClass<CDBLookupListItemRec> items;
    ASSERT_EQ(o->GetLookupListItemTable()->GetItemList(orientation.LookupListID, items), CDBS_SUCCESS);
    // The same eight items as in the English catalog: the default items find their list although
    // its name has changed.
    EXPECT_EQ(items.GetCount(), 8);

    // The keyword rows survive DeleteAssetValuesExceptField in this catalog too.
    CDBAssetTable* otherAssets = o->GetAssetTable();
    // AddAsset writes to the fixture's catalog, so the record is appended by hand here. Its name
    // stays blank, as only the id is needed.
    DATA4* data = otherAssets->GetData();
    ASSERT_EQ(d4appendStart(data, 0), 0);
    d4blank(data);
    ASSERT_EQ(d4append(data), 0);
    int64_t asset = otherAssets->GetInt64Field("ASSET_ID");
    CDBFieldSetFieldRec keywords;
    ASSERT_EQ(o->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords), CDBS_SUCCESS);
    CDBLookupListItemRec word;
    word.ListID = keywords.LookupListID;
    word.Value = L"Berg";
    // AddRecord fills in word.ID, which the lines below depend on.
    ASSERT_EQ(o->GetLookupListItemTable()->AddRecord(1, word), CDBS_SUCCESS);
    CDBIDVector ids;
    ids.Add(word.ID);
    ASSERT_EQ(o->GetLookupValueItemTable()->SetItems(asset, keywords.ID, ids), CDBS_SUCCESS);
    // The call takes only the asset. The field whose rows it spares is the keywords field, so the
    // single row must still be there afterwards.
    ASSERT_EQ(o->GetLookupValueItemTable()->DeleteAssetValuesExceptField(asset), CDBS_SUCCESS);
    CDBIDVector left;
    ASSERT_EQ(o->GetLookupValueItemTable()->GetItemIDs(asset, keywords.ID, left), CDBS_SUCCESS);
    EXPECT_EQ(Ids(left), std::vector<int64_t>{word.ID});
}

TEST_F(AssetSchemaTest, SubTableValues) {
    CDBSubTableBase* exif = assets->GetSubTable("AssetExif");
    CDBSubTableBase* iptc = assets->GetSubTable("AssetIPTC");
    ASSERT_NE(exif, nullptr);
    ASSERT_NE(iptc, nullptr);
    int64_t first = AddAsset(L"a.jpg"), second = AddAsset(L"b.jpg");
    CDBFieldSetFieldRec make = Definition(54), exposure = Definition(57), orientation = Definition(56);

    // A read without a row: 1013, state 2, the value unchanged.
    CDBFieldValueMemo memo(make.ID);
    // The value is set beforehand so that a read that clears it can be told from one that leaves
    // it alone.
    memo.SetValue(L"unchanged");
    EXPECT_EQ(exif->ReadValue(first, memo, make), CDBS_SUCCESS);
    EXPECT_EQ(memo.GetStorageState(), 2);
    EXPECT_EQ(memo.GetValue(), L"unchanged");

    // A write without a row makes one holding only the asset id and the value.
    CDBFieldValueRational third(exposure.ID);
    third.SetNumerator(1);
    third.SetDenominator(3);
    // Collects the ids of fields that WriteValue does not store in the sub-table. The rational
    // adds nothing to it.
    CDBIDVector multi;
    ASSERT_EQ(exif->WriteValue(first, third, &multi, exposure), CDBS_SUCCESS);
    EXPECT_EQ(third.GetStorageState(), 1);
    // A successful write also clears the modified mark, so the value object then counts as stored.
    EXPECT_EQ(third.IsModified(), 0);
    EXPECT_EQ(d4recCount(exif->GetData()), 1);
    // The write leaves the table positioned on the new row, which is why its columns can be read
    // directly here.
    EXPECT_EQ(exif->GetInt64Field("ASSET_ID"), first);
    EXPECT_EQ(exif->GetInt64Field(orientation.ColumnName.c_str()), 0);
    // With six decimals 1/3 is stored as 0.333333, about 0.00000033 off and so within the
    // tolerance. The exact fraction comes from the two integer columns checked next.
    EXPECT_NEAR(f4double(d4field(exif->GetData(), "COL00048")), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(f4long(d4field(exif->GetData(), "COL00048-N")), 1);
    EXPECT_EQ(f4long(d4field(exif->GetData(), "COL00048-D")), 3);
    CDBFieldValueRational back(exposure.ID);
    ASSERT_EQ(exif->ReadValue(first, back, exposure), CDBS_SUCCESS);
    EXPECT_EQ(back.GetNumerator(), 1);
    EXPECT_EQ(back.GetDenominator(), 3);
    EXPECT_EQ(back.GetStorageState(), 1);
    // A stored denominator of 0 reads as 0.0.
    CDBFieldValueRational zero(exposure.ID);
    // Only the numerator is set. Reading back must not divide 5 by 0: the value becomes 0.0, while
    // the numerator 5 survives.
    zero.SetNumerator(5);
    ASSERT_EQ(exif->WriteValue(second, zero, &multi, exposure), CDBS_SUCCESS);
    CDBFieldValueRational zeroBack(exposure.ID);
    ASSERT_EQ(exif->ReadValue(second, zeroBack, exposure), CDBS_SUCCESS);
    EXPECT_EQ(zeroBack.GetValue(), 0.0);
    EXPECT_EQ(zeroBack.GetNumerator(), 5);

    // Multi-choice kinds leave the sub-table alone and name their field.
    CDBFieldSetFieldRec supplemental = Definition(356);
    CDBFieldValueMultiStringList list(supplemental.ID);
    ASSERT_EQ(iptc->WriteValue(first, list, &multi, supplemental), CDBS_SUCCESS);
    // The write succeeds without storing the list, so the caller has to save the fields named in
    // multi through the lookup value table. The same vector went through the two rational writes,
    // and it still holds exactly one id.
    EXPECT_EQ(Ids(multi), std::vector<int64_t>{supplemental.ID});

    // A full-text memo replaces the asset's words of its field; an empty one removes them.
    CDBFieldSetFieldRec instructions = Definition(360);
    ASSERT_EQ(instructions.IsFullText, kDBYes);
    CDBFieldValueMemo text(instructions.ID);
    text.SetValue(L"handle with care");
    ASSERT_EQ(iptc->WriteValue(first, text, &multi, instructions), CDBS_SUCCESS);
    CDBIDVector found;
    // The memo was written through the sub-table only, yet the word search finds the asset, so
    // WriteValue itself keeps the search words in step with the text.
    ASSERT_EQ(m->GetJoinAssetFTSSearchWordTable()->GetAssetsForWord(L"care", found), CDBS_SUCCESS);
    EXPECT_EQ(Ids(found), std::vector<int64_t>{first});
    text.SetValue(L"");
    ASSERT_EQ(iptc->WriteValue(first, text, &multi, instructions), CDBS_SUCCESS);
    // Emptied so that the count below comes from the second search alone.
    found.RemoveAll();
    ASSERT_EQ(m->GetJoinAssetFTSSearchWordTable()->GetAssetsForWord(L"care", found), CDBS_SUCCESS);
    EXPECT_EQ(found.GetCount(), 0);
}

TEST_F(AssetSchemaTest, SubTableRowsCopiedToAFolder) {
    CDBSubTableBase* exif = assets->GetSubTable("AssetExif");
    CDBFieldSetFieldRec make = Definition(54);
    std::vector<int64_t> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(AddAsset((L"p" + std::to_wstring(i)).c_str()));
        CDBFieldValueMemo v(make.ID);
        v.SetValue(L"Camera " + std::to_wstring(i));
        // A memo is stored in the row itself, so no vector for multi-value fields is passed.
        ASSERT_EQ(exif->WriteValue(ids.back(), v, nullptr, make), CDBS_SUCCESS);
    }
    struct Case {
        std::vector<int> chosen;
        bool mapped;
        std::vector<std::string> expected;  // "asset id:make" per row
    };
    const Case cases[] = {
        {{0, 2, 4}, true, {"1000:Camera 0", "1002:Camera 2", "1004:Camera 4"}},
        {{}, false, {"1:Camera 0", "2:Camera 1", "3:Camera 2", "4:Camera 3", "5:Camera 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.size());
        // The number of chosen assets, 3 or 0, keeps the two output folders apart; two cases with
        // equally many would share one.
        fs::path out = root / ("export" + std::to_string(c.chosen.size()));
        fs::create_directories(out);
        CDBIDVector chosen;
        std::map<int64_t, int64_t> map;
        for (int i : c.chosen) chosen.Add(ids[i]);
        // The map covers all five assets, also those not chosen, so the rows left out are left out
        // by the selection and not by the map.
        for (int i = 0; i < 5; ++i) map[ids[i]] = 1000 + i;
        ASSERT_EQ(exif->CopyAssetsToFolder(out.c_str(), chosen, c.mapped ? &map : nullptr, nullptr), CDBS_SUCCESS);
        if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) continue;
        int status = 0;
        // dbfread is used here without the option to ignore a missing memo file. The make is a
        // memo, so the script fails unless the copy has brought its memo file along.
        std::string rows = RunCommand("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1], "
                                      "encoding='utf-8'): print('%d:%s' % (r['ASSET_ID'], r['" + make.ColumnName +
                                          "'].rstrip()))\" " + (out / "AssetExif.dbf").string() + " 2>&1",
                                      status);
        std::string expected;
        for (const std::string& e : c.expected) expected += e + "\n";
        EXPECT_EQ(rows, expected);
    }
}


TEST_F(AssetSchemaTest, LookupItems) {
    CDBLookupListItemTable* items = m->GetLookupListItemTable();
    CDBLookupListTable* lists = m->GetLookupListTable();
    int64_t fixed = 0, generated = 0;
    // The last argument decides where keys come from: 0 for keys given by the caller, 1 for
    // generated ones.
    ASSERT_EQ(lists->CreateList(L"Lenses", &fixed, 0), CDBS_SUCCESS);
    ASSERT_EQ(lists->CreateList(L"Tags", &generated, 1), CDBS_SUCCESS);

    // Generated keys are the items' own ids, whatever the caller gave.
    CDBLookupListItemRec a;
    a.ListID = generated;
    a.Key = "ignored";
    a.Value = L"Sunset";
    // AddRecord writes the final key and id back into the record, which is how the caller learns
    // that "ignored" was replaced.
    ASSERT_EQ(items->AddRecord(1, a), CDBS_SUCCESS);
    EXPECT_EQ(a.Key, std::to_string(a.ID));
    int64_t id = 0;
    ASSERT_EQ(items->FindItemByKey(generated, a.Key, &id), CDBS_SUCCESS);
    EXPECT_EQ(id, a.ID);

    // Fixed keys are trimmed and unique in their list; quotes stay literal.
    CDBLookupListItemRec quoted;
    quoted.ListID = fixed;
    // Outer blanks are dropped and inner ones kept, so the stored key is 50" f/1.8. The quote must
    // survive the search below as an ordinary character.
    quoted.Key = "  50\" f/1.8 ";
    quoted.Value = L"Fifty";
    ASSERT_EQ(items->AddRecord(0, quoted), CDBS_SUCCESS);
    EXPECT_EQ(quoted.Key, "50\" f/1.8");
    ASSERT_EQ(items->FindItemByKey(fixed, "50\" f/1.8", &id), CDBS_SUCCESS);
    EXPECT_EQ(id, quoted.ID);
    // Keys match in full: the beginning of a stored key is not enough.
    EXPECT_EQ(items->FindItemByKey(fixed, "50", &id), CDBS_NOT_FOUND);
    CDBLookupListItemRec again = quoted;
    // The same key in the same list is refused; the different answer for the orphan below tells a
    // missing list apart from a duplicate.
    EXPECT_EQ(items->AddRecord(0, again), CDBS_ALREADY_EXISTS);
    CDBLookupListItemRec orphan;
    orphan.ListID = 99999;
    orphan.Key = "x";
    EXPECT_EQ(items->AddRecord(0, orphan), CDBS_ID_NOT_FOUND);

    // Value finds without regard to case.
    ASSERT_EQ(items->FindItemByValue(fixed, L"FIFTY", &id), CDBS_SUCCESS);
    EXPECT_EQ(id, quoted.ID);
    bool found = false;
    // Absence is reported through found and not through the return code, so both scans succeed and
    // only the flag differs.
    ASSERT_EQ(items->ScanItemByValue(fixed, L"fIfTy", &found, &id), CDBS_SUCCESS);
    EXPECT_TRUE(found);
    ASSERT_EQ(items->ScanItemByValue(fixed, L"\u00c9t\u00e9", &found, &id), CDBS_SUCCESS);
    EXPECT_FALSE(found);

    // A list whose items are all deleted has none.
    EXPECT_EQ(items->ListHasItems(fixed), CDBS_IN_USE);
    ASSERT_EQ(items->DeleteByID(quoted.ID), CDBS_SUCCESS);
    EXPECT_EQ(items->ListHasItems(fixed), CDBS_SUCCESS);

    // Merges: a missing value given with a new one adds the old value; a found value takes
    // its new one unless bit 0 keeps it.
    std::vector<CDBLookupListItemTable::MergeEntry> entries = {{L"Dawn", L"Morning"}, {L"sunset", L"Dusk"}};
    ASSERT_EQ(items->MergeValues(nullptr, entries, 0, generated), CDBS_SUCCESS);
    CollectionClass<CDBLookupListItemRec> out;
    ASSERT_EQ(items->GetItemList(generated, out), CDBS_SUCCESS);
    std::vector<std::wstring> values;
    for (CDBLookupListItemRec* r = out.GetFirst(); r; r = out.GetNext()) values.push_back(r->Value);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"Dusk", L"Dawn"}));
}

TEST_F(AssetSchemaTest, LookupValues) {
    CDBLookupValueItemTable* valuesTable = m->GetLookupValueItemTable();
    CDBLookupListItemTable* items = m->GetLookupListItemTable();
    CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID), writers = Definition(377);
    int64_t asset = AddAsset(L"v.jpg"), other = AddAsset(L"w.jpg");
    std::vector<int64_t> itemIds;
    for (const wchar_t* v : {L"one", L"two", L"three", L"four"}) {
        CDBLookupListItemRec item;
        item.ListID = keywords.LookupListID;
        item.Value = v;
        ASSERT_EQ(items->AddRecord(1, item), CDBS_SUCCESS);
        itemIds.push_back(item.ID);
    }
    auto vec = [](std::vector<int64_t> ids) {
        CDBIDVector v;
        for (int64_t id : ids) v.Add(id);
        return v;
    };
    auto stored = [&](int64_t a, int64_t f) {
        CDBIDVector v;
        EXPECT_EQ(valuesTable->GetItemIDs(a, f, v), CDBS_SUCCESS);
        return Ids(v);
    };
    // An asset without values is no error: the read succeeds and gives an empty list.
    EXPECT_TRUE(stored(asset, keywords.ID).empty());

    struct Case {
        std::vector<int64_t> before, after;
        long appended;  // rows added to the file
    };
    const Case cases[] = {
        {{itemIds[0], itemIds[1]}, {itemIds[2], itemIds[1], itemIds[3]}, 1},
        {{itemIds[0], itemIds[1], itemIds[2]}, {itemIds[3]}, 0},
        {{itemIds[0]}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.size());
        // Clears what the previous case left. The result is ignored, because on the first pass
        // there is nothing to delete.
        valuesTable->DeleteAssetFieldValues(asset, keywords.ID);
        ASSERT_EQ(valuesTable->SetItems(asset, keywords.ID, vec(c.before)), CDBS_SUCCESS);
        // d4recCount also counts records marked as deleted, so the difference shows how far the
        // file grew and not how many values the asset has. It is taken after the first SetItems,
        // so only the second one is measured.
        long count = d4recCount(valuesTable->GetData());
        ASSERT_EQ(valuesTable->SetItems(asset, keywords.ID, vec(c.after)), CDBS_SUCCESS);
        // For the empty list the expected result is the earlier one. A caller who wants to clear a
        // field has to use DeleteAssetFieldValues.
        EXPECT_EQ(stored(asset, keywords.ID), c.after.empty() ? c.before : c.after);
        EXPECT_EQ(d4recCount(valuesTable->GetData()) - count, c.appended);
    }

    // The combined key of field 5 and item 12.
    EXPECT_EQ(CDBLookupValueItemTable::CombinedKey(5, 12), "0000000000000000500000000000000012");
    CDBLookupValueItemRec row;
    row.AssetID = asset;
    row.FieldID = writers.ID;
    row.ItemID = itemIds[3];
    ASSERT_EQ(valuesTable->AddRecord(row), CDBS_SUCCESS);
    // The caller gives only the asset, field and item; AddRecord builds the combined key in the
    // row by itself.
    EXPECT_EQ(valuesTable->GetStringField("FSF_LLI_CB"),
              win::Utf8ToWide(CDBLookupValueItemTable::CombinedKey(writers.ID, itemIds[3])));
    CDBLookupValueItemRec missing = row;
    missing.AssetID = 424242;
    EXPECT_EQ(valuesTable->AddRecord(missing), CDBS_ID_NOT_FOUND);

    // Clearing all but the keywords: the other field's rows go, other assets stay.
    ASSERT_EQ(valuesTable->SetItems(other, writers.ID, vec({itemIds[0]})), CDBS_SUCCESS);
    ASSERT_EQ(valuesTable->DeleteAssetValuesExceptField(asset), CDBS_SUCCESS);
    // The keyword row left by the last case above, where the empty list changed nothing.
    EXPECT_EQ(stored(asset, keywords.ID), std::vector<int64_t>{itemIds[0]});
    EXPECT_TRUE(stored(asset, writers.ID).empty());
    EXPECT_EQ(stored(other, writers.ID), std::vector<int64_t>{itemIds[0]});
    // Deleting for an asset without rows answers CDBS_NOT_FOUND, so a caller that only wants the
    // rows gone must accept that code as well.
    EXPECT_EQ(valuesTable->DeleteAssetValues(424242), CDBS_NOT_FOUND);

    // The rows of chosen assets into another folder; an empty list copies every row.
    for (bool all : {false, true}) {
        fs::path out = root / (all ? "all" : "chosen");
        fs::create_directories(out);
        CDBIDVector chosen;
        // Only the second asset is chosen. On the other pass the vector stays empty, which selects
        // everything.
        if (!all) chosen.Add(other);
        ASSERT_EQ(valuesTable->CopyForAssets(out.c_str(), chosen, nullptr), CDBS_SUCCESS);
        if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) continue;
        int status = 0;
        // The script reduces the rows to their distinct asset ids in order, so the check does not
        // depend on how many values each asset has.
        std::string rows = RunCommand("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nprint(sorted(set(int(r['ASSET_ID']) for r in "
                                      "DBF(sys.argv[1], ignore_missing_memofile=True))))\" " + (out / "LookupValueItem.dbf").string() + " 2>&1",
                                      status);
        EXPECT_EQ(rows, all ? "[" + std::to_string(asset) + ", " + std::to_string(other) + "]\n"
                            : "[" + std::to_string(other) + "]\n");
    }
}


// Custom columns: added with their tag and definition, removed with both; a rewrite that
// cannot be written (the file-size limit of a child process) leaves table and definitions
// as they were.
TEST_F(AssetSchemaTest, CustomColumns) {
    // Enough rows to make Asset.dbf large, so that half its size is a limit that a rewrite of the
    // table must run into.
    for (int i = 0; i < 2000; ++i) AddAsset((L"asset" + std::to_wstring(i)).c_str());
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    // Takes the table as a parameter because the child process counts through its own connection.
    auto liveDefinitions = [](CDBFieldSetFieldTable* table) {
        CollectionClass<CDBFieldSetFieldRec> list;
        EXPECT_EQ(table->GetFieldList(list), CDBS_SUCCESS);
        return list.GetCount();
    };
    CDBFieldSetFieldRec project;
    project.DisplayName = L"Project";
    project.DataType = kDBFieldString;
    project.Size = 20;
    project.IsIndexed = kDBYes;
    // No sub-table is named in the record, so the column goes into Asset. The call fills in
    // project.ID and project.ColumnName, which the rest of the test uses.
    ASSERT_EQ(assets->AddCustomField(project, 0), CDBS_SUCCESS) << Log();
    EXPECT_EQ(project.ID, 372);  // the last definition
    FIELD4* column = assets->GetField(project.ColumnName.c_str());
    ASSERT_NE(column, nullptr);
    // A size of 20 gives a column of 40, so Size is not the length in the file.
    EXPECT_EQ(f4len(column), 40);
    std::vector<std::string> tags = EngineTags(assets->GetData());
    // Appended after the existing tags, with the bare column as its key and no filter.
    EXPECT_EQ(tags[tags.size() - 1], project.ColumnName + "|" + project.ColumnName + "||0");
    EXPECT_EQ(d4recCount(assets->GetData()), 2000);
    EXPECT_EQ(assets->SetStringField(project.ColumnName.c_str(), L"x"), CDBS_SUCCESS);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> info(tag4infoCreate(assets->GetCodeBase()), tag4infoFree);
    std::string key;
    int flags = 0;
    // The table's own description of its index must know the new tag too, or an index built from
    // it would lack the tag.
    ASSERT_EQ(assets->GetIndexInfo(info.get(), &key, &flags, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(tag4infoAt(info.get(), tag4infoCount(info.get()) - 1)->name, project.ColumnName);

    // A rational in a sub-table makes and takes its three columns.
    CDBFieldSetFieldRec ratio;
    ratio.DisplayName = L"Ratio";
    ratio.DataType = kDBFieldRational;
    // Naming a sub-table in FieldSetTableID is what sends the new column there instead of into
    // Asset.
    ASSERT_EQ(m->GetFieldSetTableTable()->GetIDByName("ExifGPS", &ratio.FieldSetTableID), CDBS_SUCCESS);
    ASSERT_EQ(assets->AddCustomField(ratio, 0), CDBS_SUCCESS);
    CDBSubTableBase* gps = assets->GetSubTable("ExifGPS");
    EXPECT_NE(gps->GetField((ratio.ColumnName + "-D").c_str()), nullptr);
    ASSERT_EQ(assets->RemoveCustomField(ratio.ID), CDBS_SUCCESS);
    // The empty suffix stands for the value column itself, so all three columns are checked.
    for (const char* suffix : {"", "-N", "-D"}) EXPECT_EQ(gps->GetField((ratio.ColumnName + suffix).c_str()), nullptr);
    // Back to the 45 columns of the layout plus ASSET_ID and TS.
    EXPECT_EQ(int(EngineFields(gps->GetData()).size()), 47);

    // The state to return to: 372 definitions, the custom Project included, while Ratio has
    // already been removed.
    const int definitionsBefore = liveDefinitions(fields);
    const std::vector<std::string> fieldsBefore = EngineFields(assets->GetData());
    const std::vector<std::string> tagsBefore = EngineTags(assets->GetData());
    const auto assetSize = fs::file_size(File("Asset.dbf"));
    // Closed before the fork so that parent and child do not share open files. It also makes m,
    // assets and fields stale until they are fetched again below.
    conn.Disconnect();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // A file-size limit cannot be lifted again by an ordinary process, so it is set in a child
        // only. With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
        // the process, and the table code has to handle that error.
        rlimit limit{rlim_t(assetSize / 2), rlim_t(assetSize / 2)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CDBConnection mine;
        // Each exit code from 2 to 6 marks the step that failed. _exit leaves at once, without
        // running the test framework's cleanup a second time in the child.
        if (mine.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(2);
        CDBTableManager* cm = mine.GetCore().GetTableManager();
        CDBAssetTable* table = cm->GetAssetTable();
        CDBFieldSetFieldRec more;
        more.DisplayName = L"Client";
        more.DataType = kDBFieldInteger;
        more.IsIndexed = kDBYes;
        // Success is the failure here: neither the adding nor the removal below can write its new
        // table under the limit.
        if (table->AddCustomField(more, 0) == CDBS_SUCCESS) ::_exit(3);
        if (table->RemoveCustomField(project.ID) == CDBS_SUCCESS) ::_exit(4);
        // After both failed calls the table must still be open with its old columns, not merely
        // intact on disk.
        if (!table->IsOpen() || EngineFields(table->GetData()) != fieldsBefore) ::_exit(5);
        if (liveDefinitions(cm->GetFieldSetFieldTable()) != definitionsBefore) ::_exit(6);
        mine.Disconnect();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // New pointers for the new connection; the old ones ended with Disconnect.
    m = conn.GetCore().GetTableManager();
    assets = m->GetAssetTable();
    fields = m->GetFieldSetFieldTable();
    EXPECT_EQ(EngineFields(assets->GetData()), fieldsBefore);
    EXPECT_EQ(EngineTags(assets->GetData()), tagsBefore);
    EXPECT_EQ(liveDefinitions(fields), definitionsBefore);
    EXPECT_EQ(d4recCount(assets->GetData()), 2000);
    // The names were numbered from 0, so record 2000 is asset1999. Reading the last row shows that
    // the data was not cut short.
    ASSERT_EQ(d4go(assets->GetData(), 2000), 0);
    EXPECT_EQ(assets->GetStringField("NAME"), L"asset1999");
    // i4check compares the index with the data, so this also catches tags that no longer match the
    // rows.
    EXPECT_EQ(i4check(d4index(assets->GetData(), nullptr)), 0);

    // Removing the column takes its tag and its definition.
    ASSERT_EQ(assets->RemoveCustomField(project.ID), CDBS_SUCCESS);
    EXPECT_EQ(assets->GetField(project.ColumnName.c_str()), nullptr);
    // The 18 tags of a new catalog: Project's was the nineteenth.
    EXPECT_EQ(int(EngineTags(assets->GetData()).size()), 18);
    EXPECT_EQ(liveDefinitions(fields), 371);
    EXPECT_EQ(d4recCount(assets->GetData()), 2000);
}

// Two programs adding the same 500 keywords to one list leave each once.
TEST_F(AssetSchemaTest, TwoProgramsAddTheSameKeywords) {
    // Read before the disconnect, because Definition works through m.
    const int64_t list = Definition(assetschema::kKeywordsClientID).LookupListID;
    int64_t fixed = 0;
    ASSERT_EQ(m->GetLookupListTable()->CreateList(L"Codes", &fixed, 0), CDBS_SUCCESS);
    // Each child opens its own connection, so the parent must not carry an open one across the
    // fork.
    conn.Disconnect();
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CDBConnection mine;
            if (mine.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(2);
            CDBLookupListItemTable* items = mine.GetCore().GetTableManager()->GetLookupListItemTable();
            std::vector<CDBLookupListItemTable::MergeEntry> words;
            for (int i = 0; i < 500; ++i) {
                // Each program walks the words from its own end.
                int n = c == 0 ? i : 499 - i;
                CDBLookupListItemRec item;
                item.ListID = fixed;
                item.Key = "k" + std::to_string(n);
                // All 500 items have the same value, so in this list only the key can tell a
                // duplicate.
                item.Value = L"code";
                // A lock the other program holds answers 1027: tried again, as a caller would.
                int r;
                while ((r = items->AddRecord(0, item)) == CDBS_LOCKED) {
                }
                // CDBS_ALREADY_EXISTS is expected here: the other program was first with that key.
                if (r != CDBS_SUCCESS && r != CDBS_ALREADY_EXISTS) ::_exit(3);
                // An empty new value asks only for the word to exist: it is added if missing and
                // stays as it is if found.
                words.push_back({L"word" + std::to_wstring(n), L""});
            }
            for (const auto& w : words) {
                int r;
                // One word per call, so a retry after a lock repeats a single word and not the
                // whole batch.
                while ((r = items->MergeValues(nullptr, {w}, 0, list)) == CDBS_LOCKED) {
                }
                if (r != CDBS_SUCCESS) ::_exit(4);
            }
            mine.Disconnect();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Any exit code but 0, or an end by a signal, fails the test and prints the raw status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBLookupListItemTable* items = conn.GetCore().GetTableManager()->GetLookupListItemTable();
    // The list with fixed keys is judged by key and the keyword list by value. A count of 500
    // rules out extra rows, and 500 distinct entries rule out one word stored twice in place of a
    // lost one.
    for (int64_t id : {fixed, list}) {
        CollectionClass<CDBLookupListItemRec> out;
        ASSERT_EQ(items->GetItemList(id, out), CDBS_SUCCESS);
        std::set<std::string> seen;
        for (CDBLookupListItemRec* r = out.GetFirst(); r; r = out.GetNext())
            seen.insert(id == fixed ? r->Key : win::WideToUtf8(r->Value));
        EXPECT_EQ(out.GetCount(), 500);
        EXPECT_EQ(seen.size(), 500u);
    }
}


TEST_F(AssetSchemaTest, FieldInfoAndEmptyValues) {
    CDBFieldInfo info(m->GetFieldSetFieldTable(), m->GetJoinFieldDefnTable());
    CDBFieldSetFieldRec d;
    // The cast selects the overload that takes an id; the one with a wide string searches by
    // display name. Either way the record to fill is required.
    EXPECT_EQ(info.GetFieldSetFieldInfo(int64_t(48), nullptr), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(info.GetFieldSetFieldInfo(int64_t(48), &d), CDBS_SUCCESS);
    EXPECT_EQ(d.DataType, kDBFieldRational);
    ASSERT_EQ(info.GetFieldSetFieldInfo(std::wstring(L"Keywords"), &d), CDBS_SUCCESS);
    EXPECT_EQ(d.ID, 28);
    EXPECT_EQ(info.GetFieldSetFieldInfo(int64_t(9999), &d), CDBS_NOT_FOUND);

    // By ids: every kind, memos included; a value there already stays; a missing id stops.
    CDBFieldValueRecMap map;
    const int64_t ids[] = {48, 41, 28};
    ASSERT_EQ(info.InitFields(&map, ids, 3), CDBS_SUCCESS);
    ASSERT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.Find(41)->GetType(), kDBFieldMemo);
    // A second run over the same ids adds nothing, so values already loaded in the map are not
    // replaced by empty ones.
    ASSERT_EQ(info.InitFields(&map, ids, 3), CDBS_SUCCESS);
    EXPECT_EQ(map.GetCount(), 3);
    // The ids are handled in order without undoing earlier ones: 7 is added, 9999 stops the run,
    // and 8 is never reached. After an error the map may therefore be partly filled.
    const int64_t bad[] = {7, 9999, 8};
    EXPECT_EQ(info.InitFields(&map, bad, 3), CDBS_NOT_FOUND);
    EXPECT_NE(map.Find(7), nullptr);
    EXPECT_EQ(map.Find(8), nullptr);
    EXPECT_EQ(info.InitFields(nullptr, ids, 3), CDBS_INVALID_ARGUMENT);
    // An array with a count of 0 is refused, while the empty id vector below is accepted as
    // nothing to do.
    EXPECT_EQ(info.InitFields(&map, ids, 0), CDBS_INVALID_ARGUMENT);
    CDBIDVector none;
    EXPECT_EQ(info.InitFields(&map, &none), CDBS_SUCCESS);

    // By field set: the sub-table and lookup-value fields only, memos when asked.
    CollectionClass<CDBFieldSetDefnRec> sets;
    ASSERT_EQ(m->GetFieldSetDefnTable()->GetRecordList(sets), CDBS_SUCCESS);
    // InitFields wants the record id of a field set, so the two sets are first found by their
    // client ids, 2 and 8.
    int64_t vyk = 0, image = 0;
    for (CDBFieldSetDefnRec* s = sets.GetFirst(); s; s = sets.GetNext()) {
        if (s->ClientID == 2) vyk = s->ID;
        if (s->ClientID == 8) image = s->ID;
    }
    CDBFieldValueRecMap setValues;
    CDBIDVector setIds;
    ASSERT_EQ(info.InitFields(&setValues, &setIds, vyk, 1), CDBS_SUCCESS);
    // Of the nine definitions joined to this set only one is left.
    EXPECT_EQ(Ids(setIds), std::vector<int64_t>{28});  // KEYWORDS; the Asset columns are read with the record
    CDBFieldValueRecMap imageValues;
    CDBIDVector imageIds;
    ASSERT_EQ(info.InitFields(&imageValues, &imageIds, image, 0), CDBS_SUCCESS);
    EXPECT_EQ(imageIds.GetCount(), 57);
    // The last argument was 0, so memos are missing from the map, which has 40 entries. Their ids
    // are still listed, which is why imageIds has 57.
    EXPECT_EQ(imageValues.GetCount(), 57 - 17);  // without ExifImage's 17 memos
    CDBFieldValueRecMap allValues;
    CDBIDVector allIds;
    // A field set id of 0 covers the fields of all sets at once.
    ASSERT_EQ(info.InitFields(&allValues, &allIds, 0, 1), CDBS_SUCCESS);
    EXPECT_EQ(allIds.GetCount(), 326 + 1);
}


// The empty copy a catalog rebuild starts from: the same fields and tags, ASSET_ID
// numbered and TS stamped again; and a name of 260 three-byte characters fits NAME.
TEST_F(AssetSchemaTest, StructureCopyAndWideNames) {
    // 260 characters of three bytes are 780 bytes, just within the 781 of the NAME column. Reading
    // the name back unchanged shows that nothing was cut off.
    std::wstring wideName(260, L'\u65e5');
    int64_t id = AddAsset(wideName.c_str());
    ASSERT_GT(id, 0);
    EXPECT_EQ(assets->GetStringField("NAME"), wideName);
    std::string copy = (root / "AssetCopy").string();
    // The source has a record by now, so the count of 0 checked below shows that only the
    // structure is copied.
    ASSERT_EQ(assets->CreateStructureCopy((copy + ".dbf").c_str(), 1), CDBS_SUCCESS);
    DATA4* opened = d4open(assets->GetCodeBase(), (copy + ".dbf").c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(EngineFields(opened), EngineFields(assets->GetData()));
    EXPECT_EQ(EngineTags(opened), EngineTags(assets->GetData()));
    EXPECT_EQ(d4recCount(opened), 0);
    // Column and tag lists do not show the automatic numbering, so it is checked separately.
    // Without it, records added to the copy would get no ASSET_ID of their own.
    ASSERT_NE(d4autoIncrementField(opened), nullptr);
    EXPECT_STREQ(f4name(d4autoIncrementField(opened)), "ASSET_ID");
    d4close(opened);
}

}  // namespace
}  // namespace
}  // namespace AssetSchemaTest_cpp
