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
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"
#include "Win/CaseMapping.h"

using namespace cattest;

namespace {

class AssetSchemaTest : public CatalogTest {
protected:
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
        DATA4* data = assets->GetData();
        EXPECT_EQ(d4appendStart(data, 0), 0);
        d4blank(data);
        assets->SetStringField("NAME", name);
        EXPECT_EQ(d4append(data), 0);
        return assets->GetInt64Field("ASSET_ID");
    }
    CDBFieldSetFieldRec Definition(int32_t clientId) {
        CDBFieldSetFieldRec d;
        EXPECT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(clientId, d), CDBS_SUCCESS) << clientId;
        return d;
    }
    std::vector<int64_t> Ids(const CDBIDVector& v) {
        std::vector<int64_t> out;
        for (int i = 0; i < v.GetCount(); ++i) out.push_back(v.GetAt(i));
        return out;
    }

    std::wstring wide;
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
};

TEST_F(AssetSchemaTest, AssetTableColumnsAndTags) {
    std::vector<std::string> fields = EngineFields(assets->GetData());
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
    for (const std::string& t : tags) names.push_back(t.substr(0, t.find('|')));
    EXPECT_EQ(names, (std::vector<std::string>{"NAME_TAG", "F_ID_TAG", "FTYPID_TAG", "IMAGE_TYPE", "SORT_ORDER",
                                               "RATING", "FTMODIFIED", "FTCREATED", "FTACCESSED", "VYKDATE",
                                               "EXIFDATE", "RECCREDATE", "TAGGEDTAG", "DBUPOFFTAG", "HASDBSCTAG",
                                               "ONLINE_TAG", "ID_TAG", "ID_ND_TAG"}));
    EXPECT_EQ(tags[0], "NAME_TAG|LEFT(UPPER(NAME), 240)||0");
    EXPECT_EQ(tags[12], "TAGGEDTAG|TAGGED|TAGGED>0 .AND. .NOT. DELETED()|0");
    EXPECT_EQ(tags[15], "ONLINE_TAG|VYKONLINE|VYKONLINE = 0|0");
}

}  // namespace
