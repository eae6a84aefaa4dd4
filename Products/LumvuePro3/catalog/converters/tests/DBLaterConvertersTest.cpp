// The converters of the editions 8.0 to Pro 2.5. The old catalog is one of ours (the tables an
// edition copies whole keep our layout) with the tables of the edition's own layout written over
// it by Perl's XBase module (tests/data/write_later_catalog.pl); the new catalog is read back by
// dbfread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>

#include "Catalog/tables/DBSubTableBase.h"
#include "ConverterTestUtil.h"
#include "Converters/DBLaterConverters.h"
#include "Develop/DevelopSettingsDocument.h"
#include "Win/TextCodec.h"
#include "Unprivileged.h"
#include "XBase/XBase.h"

namespace {

using namespace convtest;

std::set<std::string> Set(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }

// A develop-settings document of the older editions with its white balance.
std::wstring OldSettings(int temperature, int tint, int multipliers) {
    return L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters>"
           L"\n\t\t<int id=\"ExposureCompensationAmount\">0</int>"
           L"\n\t\t<int id=\"UseMultipliersForAsShotWhiteBalance\">" + std::to_wstring(multipliers) + L"</int>"
           L"\n\t\t<int id=\"WBTemperature\">" + std::to_wstring(temperature) + L"</int>"
           L"\n\t\t<int id=\"WBTint\">" + std::to_wstring(tint) + L"</int>\n</parameters></command>";
}

class LaterConverterTest : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        RegisterCatalogConverters();
    }
    // The data fields of one of the new catalog's field-set tables, comma-separated, without
    // the last `dropped` and without the given ones.
    std::string FieldSetFields(const char* table, int dropped, std::set<std::string> without = {}) {
        DATA4* data = Tables().GetAssetTable()->GetSubTable(table)->GetData();
        std::vector<std::string> names;
        for (int j = 1; j <= d4numFields(data); ++j) {
            const std::string name = f4name(d4fieldJ(data, j));
            if (name == "ASSET_ID") break;
            if (!without.count(name)) names.push_back(name);
        }
        names.resize(names.size() - size_t(dropped));
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
        return out;
    }
    // An old catalog of the edition: our catalog, an AssetType row of text in the edition's
    // encoding written by the engine (so that its index holds it), and the edition's own tables.
    void WriteOldCatalog(const std::string& edition, const std::string& options = {}) {
        std::error_code ec;
        fs::remove_all(source, ec);
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(source.wstring().c_str(), 0, 0), CDBS_SUCCESS);
        {
            CODE4* c = code4init();
            DATA4* d = d4open(c, (source / "AssetType").c_str());
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            const std::string name = edition == "11" ? "Caf\xc3\xa9" : "Caf\xe9";
            f4assignN(d4field(d, "NAME"), name.data(), unsigned(name.size()));
            ASSERT_EQ(d4append(d), 0);
            d4close(d);
            code4initUndo(c);
        }
        // The editions that add the field-set tables by position have their own MakerCanon (three
        // columns short) and MakerNikon (without NMCOLORSPC and NMLENSTYPE).
        std::string fieldSets;
        if (edition == "80" || edition == "pro1x" || edition == "90")
            fieldSets = " canon=" + FieldSetFields("MakerCanon", 3) + " nikon=" +
                        FieldSetFields("MakerNikon", 0, {"NMCOLORSPC", "NMLENSTYPE"});
        int status = 0;
        const std::string out = RunCommand("/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_later_catalog.pl " +
                                               source.string() + " edition=" + edition + fieldSets + " " + options +
                                               " 2>&1",
                                           status);
        ASSERT_EQ(status, 0) << out;
    }
    CDBConvertRequest Request(int kind, CQueryResultQueue* queue = nullptr) {
        CDBConvertRequest r = ConverterTest::Request(queue);
        r.Kind = kind;
        return r;
    }
    std::string Bytes(const fs::path& file) { return ReadFile(file); }
    // Each conversion goes into a new, empty catalog.
    void NewTarget() {
        db.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
        Reopen(CDBConnectionCore::kExclusive);
    }
};

// The white balance of the older scale through the table: the nearest row, the tint between the
// columns around it.
TEST(Pro1XWhiteBalance, MapsThroughTheTable) {
    struct Case {
        int temperature, tint, newTemperature, newTint;
    } cases[] = {
        {1920, 0, 5000, 0},      // a cell as it stands
        {1700, 25, 4900, 10},    // row 1500 (nearer than 1920), half-way from tint 0 to 50
        {2500, -25, 5530, -4},   // -4.5 truncated towards zero
        {2210, 0, 5500, 7},      // a tie takes the upper row
        {60000, 150, 50000, 150},  // past the last row and column
        {1000, -200, 4130, -9},    // below the first row and column: f 1, from column 0 to 1
        {3000, 149, 7599, 130},    // just below the last column
        // A tint far below the table goes far past it, within the range of int.
        {1500, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        int t = 0, n = 0;
        CDBPro1XConverter::MapWhiteBalance(c.temperature, c.tint, &t, &n);
        EXPECT_EQ(std::pair(t, n), std::pair(c.newTemperature, c.newTint)) << c.temperature << "/" << c.tint;
    }
}

TEST(Pro1XWhiteBalance, TheDocumentTakesTheNewPairUnlessItUsesTheMultipliers) {
    CDBPro1XConverter converter(nullptr, "/nowhere", nullptr, nullptr, 1, nullptr);
    std::wstring out;
    converter.ConvertRPPText(OldSettings(1920, 0, 0), &out);
    CDevelopParams params;
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(out.c_str(), params)) << win::WideToUtf8(out);
    EXPECT_EQ(params.wbAbsTemperature, 5000);
    EXPECT_EQ(params.wbAbsTint, 0);
    EXPECT_EQ(params.wbAsShot, 0);
    EXPECT_NE(out.find(L"<int id=\"ApplyWB\">1</int>"), std::wstring::npos);

    for (const std::wstring& kept : {OldSettings(1700, 25, 1), OldSettings(0, 25, 0), std::wstring(L"no document")}) {
        converter.ConvertRPPText(kept, &out);
        EXPECT_EQ(out, kept);
    }
}

// The version in Config.dbf of each edition's converter.
TEST_F(LaterConverterTest, RefusesOtherVersions) {
    struct Case {
        const char* edition;
        int kind;
        const char* options;
        int expected;
    } cases[] = {
        {"80", 5, "major=0", CDBS_CATALOG_OLDER},    {"80", 5, "major=2", CDBS_CATALOG_NEWER},
        {"80", 5, "minor=1", CDBS_CATALOG_OLDER},    {"80", 5, "minor=3", CDBS_CATALOG_NEWER},
        {"pro1x", 7, "minor=2", CDBS_CATALOG_OLDER}, {"pro1x", 7, "minor=4", CDBS_CATALOG_NEWER},
        {"pro1x", 7, "major=2", CDBS_CATALOG_NEWER}, {"pro1x", 6, "empty=Config", CDBS_ENGINE_ERROR},
        {"90", 8, "minor=3", CDBS_CATALOG_OLDER},    {"90", 8, "minor=5", CDBS_CATALOG_NEWER},
        // The editions found by the minor version: another one is no match.
        {"10", 10, "minor=6", CDBS_CATALOG_OLDER},   {"10", 9, "major=0", CDBS_CATALOG_OLDER},
        {"11", 12, "minor=5", CDBS_CATALOG_OLDER},   {"11", 11, "major=2", CDBS_CATALOG_NEWER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.options);
        WriteOldCatalog(c.edition, c.options);
        Posted posted;
        EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(c.kind, q)); }, posted),
                  c.expected);
        ASSERT_FALSE(posted.codes.empty());
        EXPECT_EQ(posted.codes.back(), c.expected);
        EXPECT_EQ(posted.percents.back(), 100);
    }
}

TEST_F(LaterConverterTest, ListsTheLocalRootsInAnyCase) {
    WriteOldCatalog("80", "roots=1");
    CDBFolderRootList roots;
    ASSERT_EQ(M()->GetConvertLocalFolderRootList(5, source.wstring().c_str(), &roots), CDBS_SUCCESS);
    std::set<std::string> found;
    for (CDBFolderRootRec* r = roots.GetFirst(); r; r = roots.GetNext())
        found.insert(std::to_string(r->ID) + " " + win::WideToUtf8(r->SysPath) + " " + win::WideToUtf8(r->VolumeLabel));
    EXPECT_EQ(found, std::set<std::string>({"1 /home/ann HOME", "2 /srv/photos PHOTOS"}));
    fs::remove(source / "FolderRoot.dbf");
    CDBFolderRootList none;
    EXPECT_EQ(M()->GetConvertLocalFolderRootList(12, source.wstring().c_str(), &none), CDBS_NOT_FOUND);
}

TEST_F(LaterConverterTest, Converts80Catalog) {
    WriteOldCatalog("80");
    const std::string e = "\xc3\xa9";
    Posted posted;
    ASSERT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(5, q)); }, posted), CDBS_SUCCESS);
    // The start report, running reports that only grow, 100 only with the final 513.
    EXPECT_EQ(posted.texts, std::vector<std::wstring>{L"Converting the catalog of the earlier edition"});
    ASSERT_GE(posted.percents.size(), 3u);
    for (size_t i = 1; i < posted.percents.size(); ++i) EXPECT_GT(posted.percents[i], posted.percents[i - 1]) << i;
    EXPECT_EQ(posted.codes.back(), 513);
    EXPECT_EQ(posted.percents.back(), 100);
    // The copied AssetType's legacy text is UTF-8 now.
    const std::vector<std::string> types = ReadBack("AssetType", "NAME");
    EXPECT_EQ(std::count(types.begin(), types.end(), "NAME=Caf" + e), 1) << ::testing::PrintToString(types);
    EXPECT_EQ(Set(ReadBack("Folder", "FOLDER_ID,NAME,FOLD_RT_ID,PRNT_ID")),
              std::set<std::string>({"FOLDER_ID=10 NAME=\\ FOLD_RT_ID=1 PRNT_ID=0",
                                     "FOLDER_ID=11 NAME=Fr" + e + "d" + e + "ric FOLD_RT_ID=1 PRNT_ID=10"}));
    // The columns of 8.0; the assets with a row in a shorter field-set table (1000 in MakerCanon
    // and MakerNikon, 1001 in MakerNikon) are scanned again.
    EXPECT_EQ(Set(ReadBack("Asset", "ASSET_ID,NAME,IMAGE_TYPE,HASASAUDIO,HASEMCPROF,ATTRS,HASEXIFSCN,RPP")),
              std::set<std::string>({"ASSET_ID=1000 NAME=caf" + e + ".jpg IMAGE_TYPE=101 HASASAUDIO=1 HASEMCPROF=-1 "
                                                                    "ATTRS=32 HASEXIFSCN=-1 RPP=",
                                     "ASSET_ID=1001 NAME=kept.jpg IMAGE_TYPE=101 HASASAUDIO=1 HASEMCPROF=-1 ATTRS=32 "
                                     "HASEXIFSCN=-1 RPP=",
                                     "ASSET_ID=1002 NAME=plain.jpg IMAGE_TYPE=101 HASASAUDIO=1 HASEMCPROF=-1 ATTRS=32 "
                                     "HASEXIFSCN=0 RPP="}));
    const std::string canon = FieldSetFields("MakerCanon", 0);
    const std::string first = canon.substr(0, canon.find(','));
    const std::string last = canon.substr(canon.rfind(',') + 1);
    EXPECT_EQ(ReadBack("MakerCanon", "ASSET_ID," + first + "," + last),
              std::vector<std::string>{"ASSET_ID=1000 " + first + "=canon1 " + last + "="});
    // Field 234 is 236 in the later editions; 233 stays.
    EXPECT_EQ(Set(ReadBack("LookupValueItem", "FLD_SET_ID,LLITEM_ID,ASSET_ID")),
              std::set<std::string>({"FLD_SET_ID=233 LLITEM_ID=100 ASSET_ID=1000", "FLD_SET_ID=236 LLITEM_ID=101 ASSET_ID=1000"}));
}

TEST_F(LaterConverterTest, ConvertsPro1XCatalogWithItsDevelopSettings) {
    WriteOldCatalog("pro1x");
    ASSERT_EQ(M()->ConvertDatabase(Request(7)), CDBS_SUCCESS);
    EXPECT_EQ(Set(ReadBack("Asset", "ASSET_ID,HASEXIFSCN,TAGGED,DEVELOPED")),
              std::set<std::string>({"ASSET_ID=1000 HASEXIFSCN=-1 TAGGED=1 DEVELOPED=1",
                                     "ASSET_ID=1001 HASEXIFSCN=-1 TAGGED=1 DEVELOPED=1",
                                     "ASSET_ID=1002 HASEXIFSCN=-1 TAGGED=1 DEVELOPED=0"}));
    // The develop settings have the new white balance, unless they use the multipliers.
    auto settings = [&](int64_t id) {
        CDBAssetRec rec;
        EXPECT_EQ(Tables().GetAssetTable()->GetAssetWithFieldValues(id, 0, AssetMask2::DevelopSettings, CDBIDVector(),
                                                                     rec, 1),
                  CDBS_SUCCESS);
        return rec.DevelopSettings;
    };
    CDevelopParams params;
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(settings(1000).c_str(), params)) << win::WideToUtf8(settings(1000));
    EXPECT_EQ(std::pair(params.wbAbsTemperature, params.wbAbsTint), std::pair(5000, 0));
    EXPECT_EQ(settings(1001), OldSettings(1700, 25, 1));
    EXPECT_EQ(settings(1002), L"");

    // The later MakerNikon columns stay empty; the old ones land past them.
    const std::string nikon = FieldSetFields("MakerNikon", 0, {"NMCOLORSPC", "NMLENSTYPE"});
    const std::string last = nikon.substr(nikon.rfind(',') + 1);
    EXPECT_EQ(Set(ReadBack("MakerNikon", "ASSET_ID,NMCOLORSPC,NMLENSTYPE," + last)),
              std::set<std::string>({"ASSET_ID=1000 NMCOLORSPC= NMLENSTYPE= " + last + "=nikon" +
                                         std::to_string(std::count(nikon.begin(), nikon.end(), ',') + 1),
                                     "ASSET_ID=1001 NMCOLORSPC= NMLENSTYPE= " + last + "=second" +
                                         std::to_string(std::count(nikon.begin(), nikon.end(), ',') + 1)}));
}

// Kind 6 (8.1) shares the Pro 1.x converter without the re-encoding.
TEST_F(LaterConverterTest, OnlyThePro1XKindReencodesTheDevelopSettings) {
    const std::pair<int, int> cases[] = {{6, 1920}, {7, 5000}};
    for (const auto& [kind, temperature] : cases) {
        SCOPED_TRACE(kind);
        NewTarget();
        WriteOldCatalog("pro1x");
        ASSERT_EQ(M()->ConvertDatabase(Request(kind)), CDBS_SUCCESS);
        CDBAssetRec rec;
        ASSERT_EQ(Tables().GetAssetTable()->GetAssetWithFieldValues(1000, 0, AssetMask2::DevelopSettings, CDBIDVector(),
                                                                     rec, 1),
                  CDBS_SUCCESS);
        CDevelopParams params;
        ASSERT_TRUE(ReadDevelopSettingsXmlAll(rec.DevelopSettings.c_str(), params));
        EXPECT_EQ(params.wbAbsTemperature, temperature);
    }
}

TEST_F(LaterConverterTest, Converts90CatalogWithItsDates) {
    WriteOldCatalog("90");
    ASSERT_EQ(M()->ConvertDatabase(Request(8)), CDBS_SUCCESS);
    // The day is the record's key: the text that is no date is passed over.
    EXPECT_EQ(ReadBack("DateInfo", "DATEINFDTE,DESC"), std::vector<std::string>{"DATEINFDTE=2006-07-04 DESC=F\xc3\xa9te"});

    // Without DateInfo.dbf the run ends after the counting: nothing is copied.
    WriteOldCatalog("90", "nodateinfo=1");
    fs::remove(source / "DateInfo.dbf");
    Posted posted;
    EXPECT_EQ(Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(8, q)); }, posted), CDBS_NOT_FOUND);
    EXPECT_EQ(posted.codes.back(), CDBS_NOT_FOUND);
}

// Edition 11 already stores UTF-8: its tables are taken byte for byte. Edition 10 stores the
// legacy code page and is converted table by table.
TEST_F(LaterConverterTest, Edition11IsTakenAsItIsAndEdition10Converted) {
    WriteOldCatalog("11");
    ASSERT_EQ(M()->ConvertDatabase(Request(11)), CDBS_SUCCESS);
    db.reset();
    EXPECT_EQ(Bytes(folder / "AssetType.dbf"), Bytes(source / "AssetType.dbf"));
    Reopen(CDBConnectionCore::kExclusive);
    const std::vector<std::string> utf8 = ReadBack("AssetType", "NAME");
    EXPECT_EQ(std::count(utf8.begin(), utf8.end(), "NAME=Caf\xc3\xa9"), 1) << ::testing::PrintToString(utf8);

    NewTarget();
    WriteOldCatalog("10");
    ASSERT_EQ(M()->ConvertDatabase(Request(10)), CDBS_SUCCESS);
    const std::vector<std::string> converted = ReadBack("AssetType", "NAME");
    EXPECT_EQ(std::count(converted.begin(), converted.end(), "NAME=Caf\xc3\xa9"), 1)
        << ::testing::PrintToString(converted);
    EXPECT_EQ(ReadBack("Asset", "ASSET_ID").size(), 3u);
}

// A catalog whose files are read-only converts as a user without rights over them: the copies in
// the new catalog can be written, and the old files keep their bits and times.
TEST_F(LaterConverterTest, ReadOnlyOldFilesAreCopiedWritableAndLeftAsTheyAre) {
    WriteOldCatalog("11");
    db.reset();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(root, fs::perms::all, fs::perm_options::add);
    std::map<std::string, std::pair<mode_t, struct timespec>> before;
    for (const auto& entry : fs::directory_iterator(source)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        before[entry.path().filename().string()] = {st.st_mode, st.st_mtim};
    }
    const int code = RunAsNobody([&] {
        CDBConnection c;
        if (c.Connect(wide.c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) return 20;
        if (const int r = c.GetMaintenanceInterface()->ConvertDatabase(Request(12)); r != CDBS_SUCCESS)
            return 100 + (r - 1000);
        for (const char* copied : {"JoinCategoryAsset.dbf", "JoinCategoryAsset.cdx", "AssetType.dbf", "Thumb1.dbf"})
            if (::access((folder / copied).c_str(), W_OK) != 0) return 21;
        return 0;
    });
    EXPECT_EQ(code, 0);
    for (const auto& [name, was] : before) {
        struct stat st {};
        ASSERT_EQ(::stat((source / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, was.first) << name;
        EXPECT_EQ(std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), std::pair(was.second.tv_sec, was.second.tv_nsec))
            << name;
    }
    Reopen(CDBConnectionCore::kExclusive);
}

// The re-encoding reads only the develop settings that hold text and writes only those it changes.
TEST_F(LaterConverterTest, ReencodingWritesOnlyTheSettingsItChanges) {
    struct Counting : CDBPro1XConverter {
        using CDBPro1XConverter::CDBPro1XConverter;
        void ConvertRPPText(const std::wstring& settings, std::wstring* out) override {
            ++calls;
            CDBPro1XConverter::ConvertRPPText(settings, out);
        }
        int calls = 0;
    };
    const std::wstring texts[] = {OldSettings(2500, -25, 0), OldSettings(1920, 0, 1), L""};
    for (int i = 0; i < 3; ++i) {
        CDBAssetRec rec;
        rec.AssetID = 1 + i;
        rec.FolderID = 1;
        rec.FileTypeID = 1;
        rec.Name = L"a" + std::to_wstring(i) + L".jpg";
        rec.DevelopSettings = texts[i];
        ASSERT_EQ(db->GetAssetInterface()->AddAssetDirect(&rec), CDBS_SUCCESS);
    }
    const std::vector<std::string> before = ReadBack("Asset", "ASSET_ID,TS");
    ASSERT_EQ(before.size(), 3u);
    Counting converter(&db->GetCore(), source.string(), nullptr, nullptr, 1, nullptr);
    ASSERT_EQ(converter.ReencodeAssetRPP(Tables().GetAssetTable()), CDBS_SUCCESS);
    EXPECT_EQ(converter.calls, 2);
    CDBAssetRec changed;
    ASSERT_EQ(Tables().GetAssetTable()->GetAssetWithFieldValues(1, 0, AssetMask2::DevelopSettings, CDBIDVector(),
                                                                 changed, 1),
              CDBS_SUCCESS);
    CDevelopParams params;
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(changed.DevelopSettings.c_str(), params));
    EXPECT_EQ(std::pair(params.wbAbsTemperature, params.wbAbsTint), std::pair(5530, -4));
    const std::vector<std::string> after = ReadBack("Asset", "ASSET_ID,TS");
    EXPECT_EQ(Set(std::vector<std::string>(after.begin() + 1, after.end())),
              Set(std::vector<std::string>(before.begin() + 1, before.end())));
}

// Table files of an old catalog damaged three ways: each conversion ends with an answer (the
// engine checks a copied table's header, fields and record length when the new catalog opens it,
// and the record steps bind their columns). The editions up to 9.0 with their own tables damaged,
// edition 11, which copies every table, with each of its tables damaged.
TEST_F(LaterConverterTest, DamagedTableFilesEndWithAnAnswer) {
    struct Edition {
        const char* name;
        int kind;
    } editions[] = {{"80", 5}, {"pro1x", 7}, {"90", 8}, {"11", 12}};
    enum Damage { kTruncated, kCountTooLarge, kFieldLength };
    const fs::path pristine = root / "pristine", emptyTarget = root / "empty";
    db.reset();
    fs::copy(folder, emptyTarget, fs::copy_options::recursive);
    Reopen(CDBConnectionCore::kExclusive);
    for (const Edition& edition : editions) {
        WriteOldCatalog(edition.name);
        std::error_code ec;
        fs::remove_all(pristine, ec);
        fs::rename(source, pristine);
        std::vector<std::string> tables;
        for (const auto& entry : fs::directory_iterator(pristine)) {
            const fs::path index = fs::path(entry.path()).replace_extension(".cdx");
            if (entry.path().extension() == ".dbf" && (edition.kind == 12 || !fs::exists(index)))
                tables.push_back(entry.path().filename().string());
        }
        std::sort(tables.begin(), tables.end());
        for (const std::string& table : tables)
            for (Damage damage : {kTruncated, kCountTooLarge, kFieldLength}) {
                SCOPED_TRACE(std::string(edition.name) + " " + table + " " + std::to_string(int(damage)));
                fs::remove_all(source, ec);
                fs::copy(pristine, source, fs::copy_options::recursive);
                const fs::path file = source / table;
                std::string bytes = ReadFile(file);
                ASSERT_GT(bytes.size(), 64u);
                if (damage == kTruncated) bytes.resize(bytes.size() / 2);
                if (damage == kCountTooLarge) bytes[7] = char(0x40);
                if (damage == kFieldLength) bytes[32 + 16] = char(uint8_t(bytes[32 + 16]) + 3);
                {
                    std::ofstream out(file, std::ios::binary | std::ios::trunc);
                    out << bytes;
                }
                db.reset();
                fs::remove_all(folder, ec);
                fs::copy(emptyTarget, folder, fs::copy_options::recursive);
                Reopen(CDBConnectionCore::kExclusive);
                Posted posted;
                const int result =
                    Drain([&](CQueryResultQueue* q) { return M()->ConvertDatabase(Request(edition.kind, q)); }, posted);
                EXPECT_TRUE(result == CDBS_SUCCESS || result == CDBS_ENGINE_ERROR || result == CDBS_TABLE_UNAVAILABLE ||
                            result == CDBS_NOT_FOUND || result == CDBS_TABLE_DAMAGED)
                    << result;
                ASSERT_FALSE(posted.codes.empty());
                EXPECT_EQ(posted.codes.back(), result == CDBS_SUCCESS ? 513 : result);
            }
    }
}

}  // namespace
