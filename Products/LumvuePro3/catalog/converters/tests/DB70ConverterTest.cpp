// The 7.0 converter over old catalogs written by Perl's XBase module, run through the
// maintenance interface with the registered factory; the new catalog is read back by dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "ConverterTestUtil.h"
#include "Converters/DB70Converter.h"
#include "Registry/Registry.h"
#include "Registry/RegistryValues.h"

namespace {

using namespace convtest;

std::set<std::string> Set(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DB70ConverterTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        RegisterCatalogConverters();
    }
};

TEST_F(DB70ConverterTest, ConvertsEveryTableKeepingTheIds) {
    WriteOldCatalog();
    CDBFieldSetFieldRec keywords;
    ASSERT_EQ(db->GetFieldSetInterface()->GetFieldSetFieldInfo(std::wstring(L"Keywords"), &keywords), CDBS_SUCCESS);
    Posted posted;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(q)); }, posted), CDBS_SUCCESS);

    // The start report with its text, running reports that never repeat, 100 only at the end.
    ASSERT_GE(posted.codes.size(), 3u);
    EXPECT_EQ(posted.texts, std::vector<std::wstring>{L"Converting the catalog of the earlier edition"});
    EXPECT_EQ(posted.percents.front(), 0);
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    for (size_t i = 1; i < posted.percents.size(); ++i) EXPECT_GT(posted.percents[i], posted.percents[i - 1]) << i;
    for (size_t i = 0; i + 1 < posted.codes.size(); ++i) EXPECT_EQ(posted.codes[i], 0);

    const std::string e = "\xc3\xa9";  // é in UTF-8
    EXPECT_EQ(Set(ReadBack("FolderRoot", "FOLD_RT_ID,NAME,DISC_ID,ROOT_TYPE")),
              std::set<std::string>({"FOLD_RT_ID=1 NAME=/ DISC_ID=1 ROOT_TYPE=Local",
                                     "FOLD_RT_ID=2 NAME=Holiday CD DISC_ID=ABCD1234 ROOT_TYPE=Norrith"}));
    EXPECT_EQ(Set(ReadBack("Folder", "FOLDER_ID,NAME,FOLD_RT_ID,PRNT_ID")),
              std::set<std::string>({"FOLDER_ID=10 NAME=\\ FOLD_RT_ID=1 PRNT_ID=0",
                                     "FOLDER_ID=11 NAME=Fr" + e + "d" + e + "ric FOLD_RT_ID=1 PRNT_ID=10",
                                     "FOLDER_ID=20 NAME=\\ FOLD_RT_ID=2 PRNT_ID=0",
                                     "FOLDER_ID=21 NAME=disc FOLD_RT_ID=2 PRNT_ID=20"}));
    EXPECT_EQ(Set(ReadBack("FileType", "FILE_TP_ID,NAME")),
              std::set<std::string>({"FILE_TP_ID=1 NAME=Folders", "FILE_TP_ID=5 NAME=JPEG"}));
    EXPECT_EQ(ReadBack("AssetType", "ASST_TP_ID,NAME"), std::vector<std::string>{"ASST_TP_ID=3 NAME=Image"});
    EXPECT_EQ(Set(ReadBack("LookupListItem", "LLITEM_ID,VALUE")),
              std::set<std::string>({"LLITEM_ID=100 VALUE=sun", "LLITEM_ID=101 VALUE=JPEG image"}));
    // The deleted asset is not carried; names and captions are UTF-8 without their blanks.
    EXPECT_EQ(Set(ReadBack("Asset", "ASSET_ID,NAME,FOLDER_ID,IMAGE_TYPE,CAPTION")),
              std::set<std::string>({"ASSET_ID=1000 NAME=caf" + e + ".jpg FOLDER_ID=11 IMAGE_TYPE=101 CAPTION=Caf" + e +
                                         " au lait",
                                     "ASSET_ID=1001 NAME=blank.jpg FOLDER_ID=11 IMAGE_TYPE=0 CAPTION=",
                                     "ASSET_ID=2000 NAME=disc1.jpg FOLDER_ID=21 IMAGE_TYPE=0 CAPTION=",
                                     "ASSET_ID=2001 NAME=disc2.jpg FOLDER_ID=21 IMAGE_TYPE=0 CAPTION="}));
    // A blank modification time becomes the time of the conversion; the catalog-only flag
    // follows the caption (asset 1000) and nothing else (1001, blank catalog date).
    const std::vector<std::string> dates = ReadBack("Asset", "ASSET_ID,FTMODIFIED,VYKDBUPOFF");
    EXPECT_TRUE(Has(dates, "ASSET_ID=1000 FTMODIFIED=2000-01-01 12:34:56 VYKDBUPOFF=1")) << ::testing::PrintToString(dates);
    for (const std::string& line : dates)
        if (line.rfind("ASSET_ID=1001 ", 0) == 0) {
            EXPECT_EQ(line.find("FTMODIFIED=None"), std::string::npos) << line;
            EXPECT_EQ(line.find("FTMODIFIED=2000-"), std::string::npos) << line;
            EXPECT_NE(line.find("VYKDBUPOFF=-1"), std::string::npos) << line;
        }
    EXPECT_EQ(ReadBack("JoinFieldSetFileType", "FSD_ID,FILE_TP_ID"), std::vector<std::string>{"FSD_ID=1 FILE_TP_ID=5"});
    EXPECT_EQ(ReadBack("JoinAssetTypeFileType", "FILE_TP_ID,ASST_TP_ID"),
              std::vector<std::string>{"FILE_TP_ID=5 ASST_TP_ID=3"});
    // Field 20 is the new catalog's keyword field.
    EXPECT_EQ(Set(ReadBack("LookupValueItem", "FLD_SET_ID,LLITEM_ID,ASSET_ID")),
              std::set<std::string>({"FLD_SET_ID=" + std::to_string(keywords.ID) + " LLITEM_ID=100 ASSET_ID=1000",
                                     "FLD_SET_ID=14 LLITEM_ID=101 ASSET_ID=1000"}));
    // The root named by string 22956 is left out with its categories and their joins.
    EXPECT_EQ(ReadBack("CategoryRoot", "CAT_ROOTID,NAME,ICON_ID"),
              std::vector<std::string>{"CAT_ROOTID=1 NAME=People ICON_ID=16876"});
    EXPECT_EQ(Set(ReadBack("Category", "CAT_ID,NAME,CAT_ROOTID,PRNT_ID")),
              std::set<std::string>({"CAT_ID=50 NAME=People CAT_ROOTID=1 PRNT_ID=0",
                                     "CAT_ID=51 NAME=Ren" + e + "e CAT_ROOTID=1 PRNT_ID=50"}));
    EXPECT_EQ(ReadBack("JoinCategoryAsset", "CAT_ID,ASSET_ID,SORT_ORDER"),
              std::vector<std::string>{"CAT_ID=51 ASSET_ID=1000 SORT_ORDER=3"});
    EXPECT_EQ(ReadBack("SyncDevice", "SYNCDEV_ID,DEV_IDENT,NAME,SYNC_RSIZE"),
              std::vector<std::string>{"SYNCDEV_ID=7 DEV_IDENT=phone-1 NAME=Phone SYNC_RSIZE=5"});
    EXPECT_EQ(ReadBack("JoinSyncDeviceAsset", "SYNCDEV_ID,ASSET_ID,DEVFILEPTH"),
              std::vector<std::string>{"SYNCDEV_ID=7 ASSET_ID=1000 DEVFILEPTH=DCIM/cafe.jpg"});
    // Thumbnails only of the catalogued disc's assets, the live row, under both definitions.
    for (const char* table : {"Thumb1", "Thumb2"})
        EXPECT_EQ(Set(ReadBack(table, "ASSET_ID,CRC,WIDTH,HEIGHT,THUMBNAIL")),
                  std::set<std::string>({"ASSET_ID=2000 CRC=13 WIDTH=160 HEIGHT=120 THUMBNAIL=DISC1-",
                                         "ASSET_ID=2001 CRC=14 WIDTH=120 HEIGHT=160 THUMBNAIL=DISC2-"}))
            << table;

    // Numbering is on again after the run, past the ids carried.
    CDBFolderRootRec root;
    root.Name = L"/media/new";
    root.RootType = L"Local";
    root.DiscID = L"9";
    int64_t top = 0;
    ASSERT_EQ(db->GetFolderInterface()->AddFolderRoot(&root, &top), CDBS_SUCCESS);
    EXPECT_EQ(root.ID, 3);
    EXPECT_GT(top, 21);
    CDBCategoryRec category;
    category.RootID = 1;
    category.Name = L"New";
    ASSERT_EQ(db->GetCategoryInterface()->AddCategory(50, 0, &category), CDBS_SUCCESS);
    EXPECT_EQ(category.ID, 52);
}

// The version in Config.dbf, tables missing or of another layout, and what a failure leaves.
TEST_F(DB70ConverterTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* options;
        int expected;
    } cases[] = {
        {"major=0", CDBS_CATALOG_OLDER},  {"major=2", CDBS_CATALOG_NEWER}, {"minor=1", CDBS_CATALOG_NEWER},
        {"minor=-1", CDBS_CATALOG_OLDER}, {"empty=Config", CDBS_ENGINE_ERROR},
        {"nosize=1", CDBS_ENGINE_ERROR},  // an Asset table without SIZE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::error_code ec;
        fs::remove_all(source, ec);
        WriteOldCatalog(c.options);
        CDBConverterIDs ids;
        ids.IDs[3] = 9;
        CDBConvertRequest r = Request();
        r.IDs = &ids;
        EXPECT_EQ(M()->ConvertDatabase(r), c.expected);
        EXPECT_EQ(ids.IDs[3], 0);  // a failed conversion leaves the ids cleared
    }
    // A required table that is missing, and one whose column is of another type.
    std::error_code ec;
    fs::remove_all(source, ec);
    WriteOldCatalog();
    fs::remove(source / "Category.dbf");
    EXPECT_EQ(M()->ConvertDatabase(Request()), CDBS_NOT_FOUND);
    {
        CODE4* c = code4init();
        const FIELD4INFO fields[] = {{"FOLD_RT_ID", 'T', 8, 0, 0}, {"NAME", 'C', 10, 0, 0}, {"DISC_ID", 'C', 10, 0, 0},
                                     {"ROOT_TYPE", 'C', 10, 0, 0}, {"SYS_PATH", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
        code4safety(c, 0);
        DATA4* d = d4create(c, (source / "FolderRoot").c_str(), fields, nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        ASSERT_EQ(d4append(d), 0);
        code4initUndo(c);
    }
    EXPECT_EQ(M()->ConvertDatabase(Request()), CDBS_ENGINE_ERROR);
    // The failed step switched the roots' numbering on again.
    CDBFolderRootRec root;
    root.Name = L"/media/new";
    root.RootType = L"Local";
    root.DiscID = L"9";
    int64_t top = 0;
    ASSERT_EQ(db->GetFolderInterface()->AddFolderRoot(&root, &top), CDBS_SUCCESS);
    EXPECT_GT(root.ID, 0);
}

// A new catalog without the field that string 22654 names drops the old keyword rows.
TEST_F(DB70ConverterTest, KeywordRowsWithoutTheFieldAreDropped) {
    WriteOldCatalog();
    const ResourceModule* before = GetDefaultResourceModule();
    ResourceModule strings;
    AddCatalogStrings(strings);
    AddConverterStrings(strings);
    strings.SetString(CDB70Converter::IDS_KEYWORDS_FIELD, L"No such field");
    SetDefaultResourceModule(&strings);
    const int result = M()->ConvertDatabase(Request());
    SetDefaultResourceModule(before);
    ASSERT_EQ(result, CDBS_SUCCESS);
    EXPECT_EQ(ReadBack("LookupValueItem", "FLD_SET_ID,LLITEM_ID,ASSET_ID"),
              std::vector<std::string>{"FLD_SET_ID=14 LLITEM_ID=101 ASSET_ID=1000"});
}

// Without Thumb1.dbf the thumbnail step fails alone and the run succeeds.
TEST_F(DB70ConverterTest, ACatalogWithoutThumbnailsConverts) {
    WriteOldCatalog("nothumbs=1");
    Posted posted;
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(q)); }, posted), CDBS_SUCCESS);
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    EXPECT_EQ(ReadBack("Thumb1", "ASSET_ID").size(), 0u);
    EXPECT_EQ(ReadBack("Asset", "ASSET_ID").size(), 4u);
}

TEST_F(DB70ConverterTest, RegistrationMakesTheKindConvertible) {
    WriteOldCatalog();
    CDBMaintenanceInterface::RegisterConverterFactory(CDB70Converter::kKind, {});
    CDBFolderRootList roots;
    EXPECT_EQ(M()->ConvertDatabase(Request()), CDBS_PATH_NOT_FOUND);
    EXPECT_EQ(M()->GetConvertLocalFolderRootList(4, source.wstring().c_str(), &roots), CDBS_PATH_NOT_FOUND);
    RegisterCatalogConverters();
    ASSERT_EQ(M()->GetConvertLocalFolderRootList(4, source.wstring().c_str(), &roots), CDBS_SUCCESS);
    ASSERT_EQ(roots.GetCount(), 1);
    EXPECT_EQ(roots.GetFirst()->ID, 1);
    EXPECT_EQ(roots.GetFirst()->SysPath, L"/");
}

// The code page of the old text is the maintenance key's setting.
TEST_F(DB70ConverterTest, TheLegacyCodePageComesFromTheSetting) {
    const std::wstring app = L"Software\\LumvueConverterTest";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (app + L"\\DBMaint").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(RegWriteString(key, L"LegacyCodePage", L"850"));
    RegCloseKey(key);
    EXPECT_EQ(CLegacyText::ReadSetting(app + L"\\DBMaint"), "850");
    RegisterCatalogConverters(app);
    WriteOldCatalog();
    ASSERT_EQ(M()->ConvertDatabase(Request()), CDBS_SUCCESS);
    // 0xE9 of code page 850 is "Ú".
    const std::vector<std::string> names = ReadBack("Asset", "ASSET_ID,NAME");
    EXPECT_TRUE(Has(names, "ASSET_ID=1000 NAME=caf\xc3\x9a.jpg")) << ::testing::PrintToString(names);
}

}  // namespace
