// The 5.x converter over an image database of the tests' writer and extension tables written by
// Perl's XBase module (tests/data/write_5x_extensions.pl), run through the maintenance interface
// and directly; the new catalog is read back by dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "ConverterTestUtil.h"
#include "Converters/DB4XConverter.h"
#include "Converters/DB5XConverter.h"
#include "ImageDBWriter.h"

namespace {

using namespace convtest;
using imagedbtest::Item;
using imagedbtest::Writer;

std::string Field(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "(none)";
}

class DB5XConverterTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        RegisterCatalogConverters();
        source = root / "old5x";
        extensions = source / "ExtendedDB";
        file = source / "ImageDB.ddf";
        fs::create_directories(source);
        Writer w;
        w.Volume(1, "C:", ImageDB::kLocalVolume, "C:\\", "VOLC", 0x1234ABCD);
        w.Add(w.Last(), "Pictures").items = {Item{.name = "a.jpg"}, Item{.name = "b.jpg"}, Item{.name = "q.jpg"}};
        ASSERT_TRUE(w.Write(file.string()));
        // The ids the image database's conversion reads, and the root of the 5.x categories.
        FillImageDBIDs(*db, &ids);
        CDBCategoryRootRec categories;
        categories.Name = L"Imported";
        int64_t top = 0;
        ASSERT_EQ(db->GetCategoryInterface()->AddCategoryRoot(&categories, &top, 1), CDBS_SUCCESS);
        ids.IDs[CDB5XConverter::kCategoryRoot] = categories.ID;
        rootCategory = top;
    }
    void WriteExtensions(const std::string& options = {}) {
        int status = 0;
        const std::string out = RunCommand("/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) +
                                               "/write_5x_extensions.pl " + extensions.string() + " " + options + " 2>&1",
                                           status);
        ASSERT_EQ(status, 0) << out;
    }
    CDBConvertRequest Request5X(CQueryResultQueue* queue = nullptr) {
        CDBConvertRequest r;
        r.Kind = CDB5XConverter::kKind;
        r.SourcePath = extensions.wstring();
        r.SecondPath = file.wstring();
        r.IDs = &ids;
        r.Queue = queue;
        return r;
    }
    // NAME=... PARENT=<name of the parent> of each category below the root's.
    std::set<std::string> CategoryTree() {
        std::map<std::string, std::string> names;
        std::vector<std::pair<std::string, std::string>> rows;
        for (const std::string& line : ReadBack("Category", "CAT_ID,PRNT_ID,NAME")) {
            const size_t p = line.find(" PRNT_ID="), n = line.find(" NAME=");
            names[line.substr(7, p - 7)] = line.substr(n + 6);
            rows.emplace_back(line.substr(p + 9, n - p - 9), line.substr(n + 6));
        }
        std::set<std::string> out;
        for (const auto& [parent, name] : rows)
            if (name != "Imported") out.insert(name + " < " + (names.count(parent) ? names[parent] : "-"));
        return out;
    }

    fs::path extensions, file;
    CDBConverterIDs ids;
    int64_t rootCategory = 0;
};

TEST_F(DB5XConverterTest, ConvertsCategoriesFileLinksAndDates) {
    WriteExtensions();
    Posted posted;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request5X(q)); }, posted), CDBS_SUCCESS);
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    // After the image database's 50, one post per file of FILEID.DBD, then the final one.
    EXPECT_NE(std::find(posted.texts.begin(), posted.texts.end(), L"Converting the categories and dates of the catalog"),
              posted.texts.end());
    ASSERT_GE(posted.percents.size(), 6u);
    const size_t n = posted.percents.size();
    EXPECT_EQ(std::vector<int>(posted.percents.begin() + long(n) - 6, posted.percents.end()),
              std::vector<int>({50, 62, 75, 87, 100, 100}));
    EXPECT_EQ(std::vector<int>(posted.codes.begin() + long(n) - 6, posted.codes.end()),
              std::vector<int>({0, 0, 0, 0, 0, 513}));

    // The three-level path hangs below its two-level parent; all of it below "Lumvue 5.x".
    const std::string e = "\xc3\xa9";
    EXPECT_EQ(CategoryTree(), std::set<std::string>({"Lumvue 5.x < Imported", "Travel < Lumvue 5.x", "Europe < Travel",
                                                     "Caf" + e + "s < Europe", "Family < Lumvue 5.x"}));
    std::map<std::string, std::string> idOf;
    for (const std::string& line : ReadBack("Asset", "ASSET_ID,NAME"))
        idOf[line.substr(line.find(" NAME=") + 6)] = line.substr(9, line.find(' ') - 9);
    std::map<std::string, std::string> categoryOf;
    for (const std::string& line : ReadBack("Category", "CAT_ID,NAME"))
        categoryOf[line.substr(7, line.find(' ') - 7)] = line.substr(line.find(" NAME=") + 6);
    std::set<std::string> joins;
    for (const std::string& line : ReadBack("JoinCategoryAsset", "CAT_ID,ASSET_ID")) {
        const std::string category = line.substr(7, line.find(' ') - 7), asset = line.substr(line.find("ASSET_ID=") + 9);
        for (const auto& [name, id] : idOf)
            if (id == asset) joins.insert(name + " in " + categoryOf[category]);
    }
    // The quoted file number is passed over: no category, no date.
    EXPECT_EQ(joins, std::set<std::string>({"a.jpg in Caf" + e + "s", "a.jpg in Family", "b.jpg in Family"}));
    const std::vector<std::string> dates = ReadBack("Asset", "NAME,EXIFDATE");
    EXPECT_EQ(Field(dates, "NAME=a.jpg EXIFDATE="), "2001-06-01 12:30:45");
    EXPECT_EQ(Field(dates, "NAME=b.jpg EXIFDATE="), "2004-04-04 04:04:04");
    EXPECT_EQ(Field(dates, "NAME=q.jpg EXIFDATE=").find("2005"), std::string::npos);
}

TEST_F(DB5XConverterTest, AQuotedFileNumberIsCountedAsSkipped) {
    WriteExtensions();
    CDB5XConverter converter(&db->GetCore(), file.string(), extensions.string(), &ids, nullptr, nullptr);
    ASSERT_EQ(converter.Run(), CDBS_SUCCESS);
    EXPECT_EQ(converter.SkippedFiles(), 1);
}

// What ends a run: no extension folder, a table missing or empty of its columns; only deleted
// category paths are no failure, and then nothing of the extension tables is taken over.
TEST_F(DB5XConverterTest, ExtensionTablesThatDoNotServe) {
    struct Case {
        const char* options;
        const char* removed;  // a file taken away, "*" the whole folder
        int result;
    };
    const Case cases[] = {
        {"", "*", CDBS_PATH_NOT_FOUND},
        {"", "CATFILE.DB3", CDBS_ENGINE_ERROR},
        {"", "PATHID.DBP", CDBS_ENGINE_ERROR},
        {"onlydeleted=1", nullptr, CDBS_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + (c.removed ? c.removed : ""));
        fs::remove_all(extensions);
        WriteExtensions(c.options);
        if (c.removed && std::string(c.removed) == "*") fs::remove_all(extensions);
        else if (c.removed) fs::remove(extensions / c.removed);
        Posted posted;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request5X(q)); }, posted), c.result);
        EXPECT_EQ(posted.percents.back(), 100);
        EXPECT_EQ(posted.codes.back(), c.result == CDBS_SUCCESS ? 513 : c.result);
        for (const std::string& line : ReadBack("Category", "NAME")) EXPECT_NE(line, "NAME=Lumvue 5.x");
        EXPECT_EQ(Field(ReadBack("Asset", "NAME,EXIFDATE"), "NAME=a.jpg EXIFDATE=").find("2001"), std::string::npos);
    }
}

// Category paths this edition did not write end the run with 1015; a parent must come first.
TEST_F(DB5XConverterTest, CategoryPathsAreChecked) {
    WriteExtensions();
    struct Case {
        std::string path;
        int result;
    };
    const std::string component = "000000001";
    std::string full;
    for (int i = 0; i < CDB5XConverter::kMaxComponents; ++i) full += component;
    const Case cases[] = {
        {"000000000", CDBS_ENGINE_ERROR},                        // no component
        {"", CDBS_ENGINE_ERROR},
        {"00000000x", CDBS_ENGINE_ERROR},                        // not digits
        {"000000004000000001", CDBS_ENGINE_ERROR},               // the parent was not added
        {full + component, CDBS_ENGINE_ERROR},                   // 24 components
        {"000000077", CDBS_ENGINE_ERROR},                        // no such name
        {"000000001", CDBS_SUCCESS},
        {"000000001000000004000000000000000003", CDBS_SUCCESS},  // after the end mark nothing counts
    };
    CDB5XConverter converter(&db->GetCore(), file.string(), extensions.string(), &ids, nullptr, nullptr);
    ASSERT_EQ(converter.OpenSource(), CDBS_SUCCESS);
    for (const Case& c : cases) EXPECT_EQ(converter.AddCategoryFromPath("5", rootCategory, c.path), c.result) << c.path;
    converter.CloseSource();
}

// Every extension table cut short at several lengths: each run ends with an answer (under ASan too).
TEST_F(DB5XConverterTest, TruncatedExtensionTablesEndWithAnAnswer) {
    for (const char* name : {"PATHID.DBP", "FILEID.DBD", "CATID.DB1", "CATPATH.DB2", "CATFILE.DB3", "TIMELINE.DBT"}) {
        for (uintmax_t keep : {0, 10, 32, 100, 300}) {
            fs::remove_all(extensions);
            WriteExtensions();
            const fs::path table = extensions / name;
            const uintmax_t size = fs::file_size(table);
            fs::resize_file(table, std::min(keep, size - 1));
            CDB5XConverter converter(&db->GetCore(), file.string(), extensions.string(), &ids, nullptr, nullptr);
            const int result = converter.Run();
            // The image database goes into the same catalog again each time: any answer of ours serves.
            EXPECT_GE(result, CDBS_SUCCESS) << name << " " << keep;
        }
    }
}

}  // namespace
