// Every small table's files as this engine and outside readers see them: field names,
// types and stored widths, tags with their keys, filters and unique modes.
#include <functional>

#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/tables/DBDateInfoTable.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"

namespace SmallTablesLayoutTest_cpp {
namespace {
namespace {

using namespace cattest;

// Each case creates and opens one table, compares the field and tag lists the engine reports with
// the expected ones, then closes the table and has outside programs read the same files. The
// engine's comparison runs for every case. The outside ones run just where their tool is
// installed, so a pass on a machine without the tools says nothing about outside readers.
TEST_F(SmallTablesTest, LayoutsAsTheEngineAndOutsideReadersSeeThem) {
    struct Case {
        // A factory, so that each table is created when the loop reaches its case and not while
        // the array is built. The returned pointer owns the table.
        std::function<std::unique_ptr<CDBTableBase>()> make;
        std::string file;
        // In stored order, with the row's id second to last and TS last. The loop takes the id's
        // name from that position, so a new case must keep it.
        std::vector<std::string> fields;
        // Written as name|key|filter|unique mode: "ASS_ID_TAG|ASSET_ID||0" has no filter and mode
        // 0.
        std::vector<std::string> tags;  // the table's own, before the id tags
    };
    // Integer and memo fields are stored four bytes wide, whatever width creation passes.
    Case cases[] = {
        {[&] { return Make<CDBConfigTable>(); }, "Config",
         {"MAJOR_VER I 4", "MINOR_VER I 4", "PATCH_VER I 4", "ATTRS I 4", "BKUP_N_DT 55 8", "BKUP_N_DYS I 4",
          "BKUP_I_CNT I 4", "CONF_ID B 8", "TS 55 8"},
         {}},
        {[&] { return Make<CDBBackupRootTable>(); }, "BackupRoot",
         {"BKR_NAME M 4", "BKR_LOC M 4", "BKR_TYPE I 4", "BKR_FLDR M 4", "BKR_ID B 8", "TS 55 8"},
         {}},
        {[&] { return Make<CDBThumbDefnTable>(); }, "ThumbDefn",
         {"WIDTH I 4", "HEIGHT I 4", "QUALITY I 4", "DIB_TYPE I 4", "THM_DEF_ID B 8", "TS 55 8"},
         {}},
        {[&] { return Make<CDBFileTypeTable>(); }, "FileType", {"NAME C 40", "EXT_LIST C 200", "FILE_TP_ID B 8", "TS 55 8"}, {}},
        {[&] { return Make<CDBLookupListTable>(); }, "LookupList",
         {"NAME C 255", "KEY_NAME C 255", "VALUE_NAME C 255", "IS_KEY_HD I 4", "IS_KEY_AT I 4", "LUL_ID B 8", "TS 55 8"},
         {}},
        {[&] { return Make<CDBDateInfoTable>(); }, "DateInfo",
         {"DATEINFDTE D 8", "DESC C 255", "ASSET_ID B 8", "DATEINFOID B 8", "TS 55 8"},
         {"DATE_TAG|DATEINFDTE|.NOT. DELETED()|20", "ASS_ID_TAG|ASSET_ID||0"}},
        {[&] { return Make<CDBFieldSetDefnTable>(); }, "FieldSetDefn",
         {"NAME C 255", "CLIENT_ID I 4", "FSD_ID B 8", "TS 55 8"},
         {"FSC_ID_TAG|.NOT. DELETED()||0"}},
        {[&] { return Make<CDBFieldSetTableTable>(); }, "FieldSetTable",
         {"NAME C 240", "FS_TABL_ID B 8", "TS 55 8"},
         {"NAME_TAG|NAME|.NOT. DELETED()|20"}},
        {[&] {
             // Make passes the connection alone. This constructor is given two further pointers,
             // both null here, so the steps of Make are repeated by hand.
             auto t = std::make_unique<CDBJoinFieldSetFileTypeTable>(core.get(), nullptr, nullptr);
             EXPECT_EQ(t->Create(), CDBS_SUCCESS);
             EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
             return t;
         },
         "JoinFieldSetFileType",
         {"FSD_ID B 8", "FILE_TP_ID B 8", "ID B 8", "TS 55 8"},
         {"FSD_ID_TAG|FSD_ID||0", "FTYPID_TAG|FILE_TP_ID||0"}},
        {[&] { return Make<CDBSyncDeviceTable>(); }, "SyncDevice",
         {"NAME C 80", "DEV_IDENT C 40", "IS_PUSH I 4", "IS_PULL I 4", "LSYNC_INFO C 40", "SYNC_RULES X 4",
          "SYNC_RSIZE I 4", "SYNCDEV_ID B 8", "TS 55 8"},
         {"SYD_IF_TAG|DEV_IDENT||0"}},
        {[&] { return Make<CDBActivityTable>(); }, "Activity",
         {"ACT_TYPE I 4", "DESCR C 40", "ACT_PLUGIN C 255", "ACT_INFO M 4", "ACT_ID B 8", "TS 55 8"},
         {}},
        {[&] {
             auto t = std::make_unique<CDBJoinActivityAssetTable>(core.get(), nullptr, nullptr);
             EXPECT_EQ(t->Create(), CDBS_SUCCESS);
             EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
             return t;
         },
         "JoinActivityAsset",
         {"ACT_ID B 8", "ASSET_ID B 8", "ACT_DATE 55 8", "ACT_INFO M 4", "ID B 8", "TS 55 8"},
         {"ACT_ID_TAG|ACT_ID||0", "ASS_ID_TAG|ASSET_ID||0", "ACT_DT_TAG|ACT_DATE|.NOT. DELETED()|0",
          "AAJ_TAG|STRZERO(ACT_ID,17)+STRZERO(ASSET_ID,17)|.NOT. DELETED()|0"}},
        {[&] {
             auto t = std::make_unique<CDBJoinSyncDeviceAssetTable>(core.get(), nullptr, nullptr);
             EXPECT_EQ(t->Create(), CDBS_SUCCESS);
             EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
             return t;
         },
         "JoinSyncDeviceAsset",
         {"SYNCDEV_ID B 8", "ASSET_ID B 8", "FOLDER_ID B 8", "IS_DELETED I 4", "DEVFILEPTH M 4", "DEVFILEDTE 55 8",
          "ID B 8", "TS 55 8"},
         {"SYD_ID_TAG|SYNCDEV_ID||0", "ASS_ID_TAG|ASSET_ID||0",
          "SAJ_TAG|STRZERO(SYNCDEV_ID,17)+STRZERO(ASSET_ID,17)|.NOT. DELETED()|0"}},
        {[&] {
             // As with the joins above, but this constructor is given one further pointer.
             auto t = std::make_unique<CDBBackupUnitTable>(core.get(), nullptr);
             EXPECT_EQ(t->Create(), CDBS_SUCCESS);
             EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
             return t;
         },
         "BackupUnit",
         {"BKR_ID B 8", "BKU_LOC M 4", "BKU_DATE 55 8", "BKU_TYPE I 4", "BKU_LBL M 4", "BKU_SRL I 4", "BKU_SPAN B 8",
          "BKU_ID B 8", "TS 55 8"},
         {"ROOT_TAG|BKR_ID|.NOT. DELETED()|0", "DATE_TAG|BKU_DATE|.NOT. DELETED()|0"}},
        {[&] { return Make<CDBJoinBackupAssetTable>(); }, "JoinBackupAsset",
         {"BKU_ID B 8", "ASSET_ID B 8", "BKJ_LOC M 4", "ID B 8", "TS 55 8"},
         {"BK_ID_TAG|BKU_ID|.NOT. DELETED()|0", "ASS_ID_TAG|ASSET_ID|.NOT. DELETED()|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto table = c.make();
        EXPECT_EQ(EngineFields(table->GetData()), c.fields);
        // Cuts the id field's name out of its layout text: "CONF_ID B 8" gives "CONF_ID".
        std::string key = c.fields[c.fields.size() - 2].substr(0, c.fields[c.fields.size() - 2].find(' '));
        std::vector<std::string> expectedTags = c.tags;
        // The id tags are expected behind the table's own, and the lists are compared in order.
        // Config, with none of its own, must give exactly "ID_TAG|CONF_ID||20" and
        // "ID_ND_TAG|CONF_ID|.NOT. DELETED()|20".
        expectedTags.push_back("ID_TAG|" + key + "||20");
        expectedTags.push_back("ID_ND_TAG|" + key + "|.NOT. DELETED()|20");
        // Kept for the outside check below, which needs the names after the table is closed.
        std::vector<std::string> tags = EngineTags(table->GetData());
        EXPECT_EQ(tags, expectedTags);
        std::vector<bool> numeric;
        for (const std::string& tag : tags) {
            // Drops the tag's name and then everything from the filter on. A plain key leaves a
            // field name, while STRZERO(...) or .NOT. DELETED() names no field and counts as text
            // below.
            std::string expr = tag.substr(tag.find('|') + 1);
            FIELD4* f = d4field(table->GetData(), expr.substr(0, expr.find('|')).c_str());
            // One entry per tag, at the same index as in tags. Must be worked out before Close, as
            // it asks the open table for the field's type.
            numeric.push_back(f && f4type(f) == 'B');
        }
        // The other programs read the files once this engine has let go of them.
        table->Close();
        if (ToolAvailable("command -v index_dump")) {
            std::string out;
            for (size_t i = 0; i < tags.size(); ++i)
                EXPECT_TRUE(IndexDumpFindsTag(File(c.file + ".cdx"), tags[i].substr(0, tags[i].find('|')), numeric[i], out))
                    << out;
            // The counter-check: a name that is in no index must be reported as missing. Otherwise
            // a tool that ends with status 0 whatever it is asked would pass the loop above.
            EXPECT_FALSE(IndexDumpFindsTag(File(c.file + ".cdx"), "NO_TAG", true, out)) << out;
        }
        if (ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) {
            int status = 0;
            std::string out = DbfreadFields(File(c.file + ".dbf"), status);
            EXPECT_EQ(status, 0) << out;
            std::string expected;
            // A copy, because the text is rewritten to the outside reader's type letters:
            // "ACT_DATE 55 8" becomes "ACT_DATE T 8".
            for (std::string f : c.fields) {
                // The file holds date-times as 'T' and binary memos as 'M' with the binary flag.
                if (f.find(" 55 ") != std::string::npos) f.replace(f.find(" 55 "), 4, " T ");
                // "SYNC_RULES X 4" becomes "SYNC_RULES M 4".
                if (f.find(" X ") != std::string::npos) f.replace(f.find(" X "), 3, " M ");
                expected += f + "\n";
            }
            // Compared as one text, so a missing, extra or moved field fails too, as does a
            // message on the error stream, which is merged into the output.
            EXPECT_EQ(out, expected);
        }
    }
}

}  // namespace
}  // namespace
}  // namespace SmallTablesLayoutTest_cpp
