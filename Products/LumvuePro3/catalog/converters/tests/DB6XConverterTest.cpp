// The 6.x converter over old catalogs written by Perl's XBase module (tests/data/write_6x_catalog.pl),
// run through the maintenance interface with the registered factory and directly; the new
// catalog is read back by dbfread.
#include <gtest/gtest.h>

#include <set>

#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "ConverterTestUtil.h"
#include "Converters/DB6XConverter.h"

namespace {

using namespace convtest;

std::set<std::string> Set(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }

class DB6XConverterTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        RegisterCatalogConverters();
        source = root / "old6x";
        ASSERT_EQ(db->GetFieldSetInterface()->GetFieldSetFieldInfo(std::wstring(L"Keywords"), &keywords), CDBS_SUCCESS);
        // The same slots as the image database's conversion.
        FillImageDBIDs(*db, &ids);
    }
    void Write6X(const std::string& options = {}) {
        int status = 0;
        const std::string out =
            RunCommand("/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_6x_catalog.pl " + source.string() +
                           " keywords=" + std::to_string(keywords.LookupListID) + " " + options + " 2>&1",
                       status);
        ASSERT_EQ(status, 0) << out;
    }
    CDBConvertRequest Request6X(CQueryResultQueue* queue = nullptr) {
        CDBConvertRequest r = Request(queue);
        r.Kind = CDB6XConverter::kKind;
        r.IDs = &ids;
        return r;
    }
    std::string KeywordField() const { return "FLD_SET_ID=" + std::to_string(keywords.ID); }

    CDBFieldSetFieldRec keywords;
    CDBConverterIDs ids;
};

TEST_F(DB6XConverterTest, ConvertsTheCatalogWithoutItsRemovableMedia) {
    Write6X();
    Posted posted;
    std::vector<std::wstring> skipped{L"not posted"};
    ASSERT_EQ(DrainQueue([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request6X(q)); }, posted,
                         [&](CQueryPayload& p) {
                             if (auto* list = p.Get<std::vector<std::wstring>>()) skipped = *list;
                         }),
              CDBS_SUCCESS);
    EXPECT_EQ(posted.texts, std::vector<std::wstring>{L"Converting the catalog of the earlier edition"});
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    EXPECT_TRUE(skipped.empty()) << ::testing::PrintToString(skipped);

    const std::string e = "\xc3\xa9";  // é in UTF-8
    // The CD/DVD and Removable roots are gone with their folders, assets, values and joins.
    EXPECT_EQ(Set(ReadBack("FolderRoot", "FOLD_RT_ID,NAME,ROOT_TYPE")),
              std::set<std::string>({"FOLD_RT_ID=1 NAME=/ ROOT_TYPE=Local",
                                     "FOLD_RT_ID=4 NAME=Holiday CD ROOT_TYPE=Norrith"}));
    // LEFT_WALK 1 is a top folder; 2006 hangs below Pictures, not below the deleted folder
    // that encloses it more tightly nor the root folder.
    EXPECT_EQ(Set(ReadBack("Folder", "FOLDER_ID,NAME,FOLD_RT_ID,PRNT_ID,IS_EXCLUDE")),
              std::set<std::string>({"FOLDER_ID=10 NAME=\\ FOLD_RT_ID=1 PRNT_ID=0 IS_EXCLUDE=-1",
                                     "FOLDER_ID=11 NAME=Fr" + e + "d" + e + "ric FOLD_RT_ID=1 PRNT_ID=10 IS_EXCLUDE=1",
                                     "FOLDER_ID=12 NAME=2006 FOLD_RT_ID=1 PRNT_ID=11 IS_EXCLUDE=-1",
                                     "FOLDER_ID=13 NAME=2007 FOLD_RT_ID=1 PRNT_ID=11 IS_EXCLUDE=-1",
                                     "FOLDER_ID=40 NAME=\\ FOLD_RT_ID=4 PRNT_ID=0 IS_EXCLUDE=-1",
                                     "FOLDER_ID=41 NAME=disc FOLD_RT_ID=4 PRNT_ID=40 IS_EXCLUDE=-1"}));
    const std::string imageTypes = std::to_string(ids.IDs[CDB6XConverter::kImageTypeList]);
    const std::string keywordList = std::to_string(keywords.LookupListID);
    // "sun;set" and "sun,set" are one "sun_set"; the old program's own list is not carried.
    EXPECT_EQ(Set(ReadBack("LookupListItem", "LLITEM_ID,LUL_ID,KEY,VALUE")),
              std::set<std::string>({"LLITEM_ID=100 LUL_ID=" + keywordList + " KEY=sun;set VALUE=sun_set",
                                     "LLITEM_ID=101 LUL_ID=" + imageTypes + " KEY=jpeg VALUE=JPEG image",
                                     "LLITEM_ID=103 LUL_ID=" + keywordList + " KEY=rain VALUE=rain",
                                     "LLITEM_ID=104 LUL_ID=40 KEY=x VALUE=a b;c"}));
    EXPECT_EQ(Set(ReadBack("Asset", "ASSET_ID,NAME,FOLDER_ID,IMAGE_TYPE,CAPTION,SIZE,WIDTH,ISREADONLY,ISHIDDEN")),
              std::set<std::string>(
                  {"ASSET_ID=1000 NAME=caf" + e + ".jpg FOLDER_ID=12 IMAGE_TYPE=101 CAPTION=Caf" + e +
                       " au lait SIZE=123456 WIDTH=640 ISREADONLY=1 ISHIDDEN=-1",
                   "ASSET_ID=1001 NAME=b.jpg FOLDER_ID=13 IMAGE_TYPE=0 CAPTION= SIZE=123456 WIDTH=640 ISREADONLY=1 ISHIDDEN=-1",
                   "ASSET_ID=4000 NAME=disc1.jpg FOLDER_ID=41 IMAGE_TYPE=0 CAPTION= SIZE=123456 WIDTH=640 ISREADONLY=1 ISHIDDEN=-1",
                   "ASSET_ID=4001 NAME=disc2.jpg FOLDER_ID=41 IMAGE_TYPE=0 CAPTION= SIZE=123456 WIDTH=640 ISREADONLY=1 ISHIDDEN=-1"}));
    // The modification date is also the last complete scan; a blank one is the conversion's time.
    for (const std::string& line : ReadBack("Asset", "ASSET_ID,FTMODIFIED,LMTSCNCMPL,EXIFDATE")) {
        if (line.rfind("ASSET_ID=1000 ", 0) == 0) {
            EXPECT_EQ(line, "ASSET_ID=1000 FTMODIFIED=2000-01-01 12:34:56 LMTSCNCMPL=2000-01-01 12:34:56 "
                            "EXIFDATE=2000-01-01 12:34:56");
        }
        if (line.rfind("ASSET_ID=1001 ", 0) == 0) {
            EXPECT_EQ(line.find("2000-01-01"), line.find("EXIFDATE=") + 9) << line;
        }
    }
    // The merged keyword's value points at the kept item.
    EXPECT_EQ(Set(ReadBack("LookupValueItem", "FLD_SET_ID,LLITEM_ID,ASSET_ID")),
              std::set<std::string>({KeywordField() + " LLITEM_ID=100 ASSET_ID=1000",
                                     KeywordField() + " LLITEM_ID=100 ASSET_ID=1001",
                                     "FLD_SET_ID=14 LLITEM_ID=101 ASSET_ID=1000",
                                     KeywordField() + " LLITEM_ID=103 ASSET_ID=4000"}));
    // The root named by string 22956 is left out with its categories and their joins; a root's
    // icon is its first category's, or the one before when it has none.
    EXPECT_EQ(Set(ReadBack("CategoryRoot", "CAT_ROOTID,NAME,ICON_ID")),
              std::set<std::string>({"CAT_ROOTID=1 NAME=People ICON_ID=5", "CAT_ROOTID=3 NAME=Empty ICON_ID=9"}));
    EXPECT_EQ(Set(ReadBack("Category", "CAT_ID,NAME,CAT_ROOTID,PRNT_ID")),
              std::set<std::string>({"CAT_ID=50 NAME=People CAT_ROOTID=1 PRNT_ID=0",
                                     "CAT_ID=51 NAME=Family CAT_ROOTID=1 PRNT_ID=50",
                                     "CAT_ID=52 NAME=Ren" + e + "e CAT_ROOTID=1 PRNT_ID=51"}));
    EXPECT_EQ(Set(ReadBack("JoinCategoryAsset", "CAT_ID,ASSET_ID,SORT_ORDER")),
              std::set<std::string>({"CAT_ID=52 ASSET_ID=1000 SORT_ORDER=3", "CAT_ID=51 ASSET_ID=4000 SORT_ORDER=1"}));
    EXPECT_EQ(ReadBack("JoinFieldSetFileType", "FSD_ID,FILE_TP_ID"), std::vector<std::string>{"FSD_ID=1 FILE_TP_ID=5"});
    EXPECT_EQ(ReadBack("JoinAssetTypeFileType", "FILE_TP_ID,ASST_TP_ID"),
              std::vector<std::string>{"FILE_TP_ID=5 ASST_TP_ID=3"});
    // Only the disc's assets have thumbnails, under both definitions.
    for (const char* table : {"Thumb1", "Thumb2"})
        EXPECT_EQ(Set(ReadBack(table, "ASSET_ID,CRC,WIDTH,HEIGHT,THUMBNAIL")),
                  std::set<std::string>({"ASSET_ID=4000 CRC=13 WIDTH=160 HEIGHT=120 THUMBNAIL=DISC1-",
                                         "ASSET_ID=4001 CRC=14 WIDTH=120 HEIGHT=160 THUMBNAIL=DISC2-"}))
            << table;
}

// What ends a run, and what it has written by then.
TEST_F(DB6XConverterTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* options;
        const char* removed;  // a table file taken away after writing
        int result;
        size_t lookupItems;  // the old catalog's items in the new one afterwards
    };
    const Case cases[] = {
        {"major=-1", nullptr, CDBS_CATALOG_OLDER, 0},
        {"major=1", nullptr, CDBS_CATALOG_NEWER, 0},
        {"empty=Config", nullptr, CDBS_ENGINE_ERROR, 0},
        {"", "Config.dbf", CDBS_TABLE_UNAVAILABLE, 0},
        // Counting finds a missing table before anything is written.
        {"", "JoinCategoryAsset.dbf", CDBS_TABLE_UNAVAILABLE, 0},
        // An Asset table of another layout ends the run after the lookup-list items.
        {"nocols=1", nullptr, CDBS_ENGINE_ERROR, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + (c.removed ? c.removed : ""));
        fs::remove_all(source);
        Write6X(c.options);
        if (c.removed) fs::remove(source / c.removed);
        Posted posted;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request6X(q)); }, posted), c.result);
        EXPECT_EQ(posted.codes.back(), c.result);
        EXPECT_EQ(posted.percents.back(), 100);
        size_t items = 0;
        const std::set<std::string> old = {"VALUE=sun_set", "VALUE=JPEG image", "VALUE=rain", "VALUE=a b;c"};
        for (const std::string& line : ReadBack("LookupListItem", "VALUE")) items += old.count(line);
        EXPECT_EQ(items, c.lookupItems);
        EXPECT_TRUE(ReadBack("Asset", "ASSET_ID").empty());
        if (c.lookupItems == 0) {
            EXPECT_TRUE(ReadBack("FolderRoot", "FOLD_RT_ID").empty());
        }
    }
}

// The catalog refuses one asset: it is counted for the finish page, and neither a value nor a
// join is added for it.
TEST_F(DB6XConverterTest, ARefusedAssetLeavesNothingThatRefersToIt) {
    class Refusing : public CDB6XConverter {
    public:
        using CDB6XConverter::CDB6XConverter;

    protected:
        int AddConvertedAsset(CDBAssetRec* rec) override {
            return rec->AssetID == 1000 ? int(CDBS_ALREADY_EXISTS) : CDB6XConverter::AddConvertedAsset(rec);
        }
    };
    Write6X();
    std::vector<std::wstring> skipped;
    Posted posted;
    ASSERT_EQ(DrainQueue(
                  [&](CQueryResultQueue* q) {
                      Refusing converter(&db->GetCore(), source.string(), &ids, nullptr, q);
                      return converter.Convert();
                  },
                  posted,
                  [&](CQueryPayload& p) {
                      if (auto* list = p.Get<std::vector<std::wstring>>()) skipped = *list;
                  }),
              CDBS_SUCCESS);
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(skipped, std::vector<std::wstring>{L"caf\u00e9.jpg"});
    for (const std::string& line : ReadBack("Asset", "ASSET_ID")) EXPECT_NE(line, "ASSET_ID=1000");
    EXPECT_EQ(Set(ReadBack("LookupValueItem", "LLITEM_ID,ASSET_ID")),
              std::set<std::string>({"LLITEM_ID=100 ASSET_ID=1001", "LLITEM_ID=103 ASSET_ID=4000"}));
    EXPECT_EQ(ReadBack("JoinCategoryAsset", "CAT_ID,ASSET_ID"), std::vector<std::string>{"CAT_ID=51 ASSET_ID=4000"});
}

TEST_F(DB6XConverterTest, ListsTheLocalRoots) {
    Write6X();
    CDBFolderRootList roots;
    ASSERT_EQ(M()->GetConvertLocalFolderRootList(CDB6XConverter::kKind, source.wstring().c_str(), &roots), CDBS_SUCCESS);
    ASSERT_EQ(roots.GetCount(), 1);
    EXPECT_EQ(roots.GetFirst()->ID, 1);
    EXPECT_EQ(roots.GetFirst()->SysPath, L"/");
}

TEST(DB6XKeywordTest, SeparatorsBecomeUnderscores) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"sun;set", L"sun_set"}, {L"sun,set \t\r\n", L"sun_set"}, {L"sun set", L"sun_set"}, {L" a;,b", L"_a__b"},
        {L"", L""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CDB6XConverter::NormaliseKeyword(in), out) << in;
}

}  // namespace
