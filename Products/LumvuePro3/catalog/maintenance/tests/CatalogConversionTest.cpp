// The conversion of an older catalog: the probe over the test's own registry and data folder,
// the check of a path, the rescan's batches, the private work folder, and whole runs from older
// catalogs written by the converters' Perl scripts into a current catalog with pictures of its
// own, the result read back by dbfread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "BackupTestCatalog.h"
#include "CatalogTestUtil.h"
#include "Converters/CatalogConverters.h"
#include "Foundation/RegistryKey.h"
#include "Maintenance/CatalogConversion.h"
#include "RecordedProgressPage.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"
#include "WinTesting/ScratchRegistry.h"

namespace CatalogConversionTest_cpp {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

void SetValue(const wchar_t* key, const wchar_t* value, const std::wstring& text) {
    RegistryKey open;
    ASSERT_EQ(open.Open(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    ASSERT_EQ(open.SetString(value, text.c_str()), ERROR_SUCCESS);
}

// Every file of a folder tree with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadFileBytes(entry.path());
    return files;
}

class ConversionProbe : public ScratchRegistryTest {
protected:
    fs::path Data() const { return scratch_.path() / "data"; }
    EarlierCatalogFolders Folders() const { return {Data().wstring(), Data().wstring()}; }
    // The default catalog folder of a table kind under the data folder.
    fs::path Fallback(int kind) const {
        const std::wstring pattern = FindEarlierCatalogKind(kind)->fallback;
        return fs::path(Data().wstring() + pattern).parent_path();
    }
    ScratchFolder scratch_;
};

TEST_F(ConversionProbe, NothingAnywhereLeavesEverySlotEmpty) {
    MaintenanceWizardState state;
    state.sources[4] = L"/left/over";
    EXPECT_EQ(FindEarlierCatalogs(state, Folders()), 0);
    for (const std::wstring& slot : state.sources) EXPECT_TRUE(slot.empty());
}

// Per case: what the registry and the folders hold, and the slot the probe fills.
TEST_F(ConversionProbe, RegistryValuesAndFallbacks) {
    const fs::path elsewhere = scratch_.path() / "elsewhere";
    Touch(elsewhere / "good" / "Config.dbf");
    fs::create_directories(elsewhere / "empty");
    Touch(elsewhere / "81" / "Config.dbf");
    Touch(elsewhere / "old" / "IMAGEDB.DDF");
    // 8.0's key names the 8.1 catalog: the 8.0 default folder is taken instead.
    SetValue(L"Software\\Vyk Systems\\Lumvue\\80", L"DBPath", (elsewhere / "81").wstring());
    Touch(Fallback(5) / "Config.dbf");
    // 7.0's key names a folder without Config.dbf: the default folder is taken.
    SetValue(L"Software\\Vyk Systems\\Lumvue\\70", L"DBPath", (elsewhere / "empty").wstring());
    Touch(Fallback(4) / "Config.dbf");
    // 9.0's key names a catalog: taken as it stands.
    SetValue(L"Software\\Vyk Systems\\Lumvue\\90", L"DBPath", (elsewhere / "good").wstring());
    // 10's value is too long for the editions' buffer: as absent, and no default folder.
    SetValue(L"Software\\Vyk Systems\\Lumvue\\100", L"DBPath", std::wstring(261, L'a'));
    // The image database of kind 2 through the second key, of kind 1 in its default folder.
    SetValue(L"Software\\Vyk Systems\\IDBSvr", L"ImageDB", (elsewhere / "old" / "IMAGEDB.DDF").wstring());
    Touch(Data() / "Vyk Systems" / "Lumvue" / "ImageDB.ddf");

    MaintenanceWizardState state;
    EXPECT_EQ(FindEarlierCatalogs(state, Folders()), 1);
    const struct {
        int kind;
        std::wstring slot;
    } expected[] = {
        {1, (Data() / "Vyk Systems" / "Lumvue" / "ImageDB.ddf").wstring()},
        {2, (elsewhere / "old" / "IMAGEDB.DDF").wstring()},
        {3, L""},
        {4, Fallback(4).wstring()},
        {5, Fallback(5).wstring()},
        {8, (elsewhere / "good").wstring()},
        {10, L""},
        {12, L""},
    };
    for (const auto& e : expected) EXPECT_EQ(state.sources[size_t(e.kind)], e.slot) << "kind " << e.kind;
    // The probe only reads: the 8.1 folder's value stays where it was.
    RegistryKey key;
    std::wstring value;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Lumvue\\80"), ERROR_SUCCESS);
    ASSERT_EQ(key.QueryStringValue(L"DBPath", value), ERROR_SUCCESS);
    EXPECT_EQ(value, (elsewhere / "81").wstring());
}

TEST_F(ConversionProbe, APathIsACatalogOfItsKind) {
    const fs::path folder = scratch_.path() / "catalog";
    Touch(folder / "Config.dbf");
    fs::create_directories(scratch_.path() / "none");
    Touch(scratch_.path() / "upper.DDF");
    Touch(scratch_.path() / "lower.ddf");
    Touch(scratch_.path() / "other.dbf");
    fs::create_directories(scratch_.path() / "folder.ddf");
    const struct {
        fs::path path;
        int kind, valid;
    } cases[] = {
        {folder, 5, 1},          {folder, 12, 1},       {scratch_.path() / "none", 5, 0},
        {folder, 1, 0},          {scratch_.path() / "upper.DDF", 1, 1}, {scratch_.path() / "lower.ddf", 2, 1},
        {scratch_.path() / "other.dbf", 1, 0}, {scratch_.path() / "folder.ddf", 1, 0},
        {scratch_.path() / "missing.ddf", 2, 0}, {"", 4, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidEarlierCatalog(c.path.wstring(), c.kind), c.valid) << c.path << " kind " << c.kind;
}

TEST(ConversionRules, TheRescanBatchIsAHundredthBetweenOneAndFiveHundred) {
    const std::pair<int, int> cases[] = {{250, 2}, {120000, 500}, {50, 1}, {0, 1}, {100, 1}, {50000, 500}, {49999, 499}};
    for (const auto& [assets, batch] : cases) EXPECT_EQ(RescanBatchSize(assets), batch) << assets;
}

TEST(ConversionRules, AConversionWithoutOptionsOfASixCatalogShowsFourRows) {
    const struct {
        int sourceKind, rescan, optimize, rows;
    } cases[] = {{3, 0, 0, 4}, {4, 0, 0, 5}, {3, 1, 1, 6}, {1, 1, 1, 7}};
    for (const auto& c : cases) {
        MaintenanceWizardState state;
        state.kind = kConvertWizard;
        state.sourceKind = c.sourceKind;
        state.rescan = c.rescan;
        state.optimize = c.optimize;
        CProgressPageModel model;
        model.LayOut(state);
        EXPECT_EQ(model.ShownRows(), c.rows) << c.sourceKind;
    }
}

// ---- runs ----

std::string Converters() { return std::string(LUMVUE_CONVERTER_DATA); }

class ConversionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch_.path() / "hives").c_str(), 1);
        fs::create_directories(scratch_.path() / "hives");
        registry::CloseHives();
        RegisterCatalogConverters();
        ASSERT_TRUE(FindVolume(scratch_.path().wstring(), volume_));
        volumes_ = std::make_unique<CFixedVolumeQuery>(std::vector<VolumeInfo>{volume_});
        ASSERT_TRUE(current_.Open(scratch_.path() / "Current"));
        mine_ = current_.AddPicture(scratch_.path() / "Pictures" / "mine.lvjpg", 100);
        ASSERT_NE(mine_, 0);
        old_ = scratch_.path() / "old";
        cache_ = scratch_.path() / "cache";
    }
    void TearDown() override { registry::CloseHives(); }

    void WriteOld(const std::string& script, const std::string& options = {}) {
        int status = 0;
        const std::string out =
            cattest::RunCommand("/usr/bin/perl " + Converters() + "/" + script + " " + old_.string() + " " + options + " 2>&1", status);
        ASSERT_EQ(status, 0) << out;
    }
    // The run of `kind` over the old catalog; the drive map's dialog pairs nothing.
    void Run(int kind, int rescan = 0, const fs::path& source = {}) {
        state_.kind = kConvertWizard;
        state_.catalogFolder = WithTrailingSeparator((scratch_.path() / "Current").wstring());
        state_.sourceKind = kind;
        state_.sources[size_t(kind)] = (source.empty() ? old_ : source).wstring();
        state_.rescan = rescan;
        run_.catalog = &current_.Catalog();
        run_.page = page_.Link();
        run_.volumes = volumes_.get();
        run_.cacheFolder = cache_.wstring();
        run_.mapDrives = [this](const std::vector<CDBFolderRootRec>& source, const std::vector<CDBFolderRootRec>&,
                                DriveMap&) { mapped_ += int(source.size()); };
        run_.rescan = [this](const std::vector<int64_t>& ids) { rescanned_.push_back(ids); };
        run_.ratingField = FieldOfColumn("RATING");
        FillImageDatabaseIDs();
        RunConversion(state_, run_);
    }
    // The catalog field stored in `column` of the assets, as the metadata handler knows it.
    int64_t FieldOfColumn(const std::string& column) {
        std::vector<CDBFieldSetDefnRec> sets;
        EXPECT_EQ(current_.Catalog().GetFieldSetDefnList(sets), 513);
        for (const CDBFieldSetDefnRec& set : sets) {
            std::vector<CDBFieldSetFieldRec> fields;
            current_.Catalog().GetFieldSetFieldsOf(set.ID, fields);
            for (const CDBFieldSetFieldRec& field : fields)
                if (field.ColumnName == column) return field.ID;
        }
        ADD_FAILURE() << column;
        return 0;
    }
    // What the metadata handler hands the image database's converters: the keyword field and
    // its list, the image-type list and the two field sets every file type gets.
    void FillImageDatabaseIDs() {
        ICatalog& catalog = current_.Catalog();
        std::vector<CDBFieldSetDefnRec> sets;
        ASSERT_EQ(catalog.GetFieldSetDefnList(sets), 513);
        ASSERT_GE(sets.size(), 2u);
        run_.ids.IDs[18] = sets[0].ID;
        run_.ids.IDs[19] = sets[1].ID;
        for (const CDBFieldSetDefnRec& set : sets) {
            std::vector<CDBFieldSetFieldRec> fields;
            catalog.GetFieldSetFieldsOf(set.ID, fields);
            for (const CDBFieldSetFieldRec& field : fields)
                if (field.DisplayName == L"Keywords") run_.ids.IDs[12] = field.ID, run_.ids.IDs[15] = field.LookupListID;
        }
        std::vector<CDBLookupListRec> lists;
        ASSERT_EQ(catalog.GetLookupListList(lists), 513);
        for (const CDBLookupListRec& list : lists)
            if (list.Name == L"ImageType") run_.ids.IDs[16] = list.ID;
        ASSERT_NE(run_.ids.IDs[12], 0);
        ASSERT_NE(run_.ids.IDs[16], 0);
    }
    // "NAME=..." of the current catalog's live assets, through dbfread.
    std::set<std::string> AssetNames() {
        int status = 0;
        const std::string out = cattest::RunCommand(
            "/usr/bin/python3 -c \"import dbfread,sys\n"
            "for r in dbfread.DBF(sys.argv[1], encoding='utf-8', ignore_missing_memofile=True):\n"
            "    print('NAME=%s RATING=%s' % (r['NAME'].strip(), r['RATING']))\" " +
                (scratch_.path() / "Current" / "Asset.dbf").string() + " 2>&1",
            status);
        EXPECT_EQ(status, 0) << out;
        std::set<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.insert(line);
        return lines;
    }
    bool CacheHoldsNoWorkFolder() const {
        if (!fs::exists(cache_)) return true;
        for (const auto& entry : fs::directory_iterator(cache_))
            if (entry.path().filename().string().starts_with("ConvDB-")) return false;
        return true;
    }

    ScratchFolder scratch_;
    VolumeInfo volume_;
    std::unique_ptr<CFixedVolumeQuery> volumes_;
    BackupTestCatalog current_;
    int64_t mine_ = 0;
    fs::path old_, cache_;
    MaintenanceWizardState state_;
    ConversionRun run_;
    RecordedProgressPage page_;
    int mapped_ = 0;
    std::vector<std::vector<int64_t>> rescanned_;
};

TEST_F(ConversionRunTest, ASevenCatalogIsMergedBesideThePicturesOfTheCatalog) {
    WriteOld("write_70_catalog.pl", "rating=3 folderrating=4");
    const std::map<std::string, std::string> oldFiles = FilesOf(old_);
    Run(4);
    EXPECT_EQ(run_.status, 513);
    EXPECT_EQ(state_.result, kMaintenanceSucceeded) << state_.failureText;
    const std::map<int, ProgressRowState> rows = page_.Rows();
    for (int row = 0; row < 5; ++row) EXPECT_EQ(rows.at(row), ProgressRowState::done) << row;
    EXPECT_GT(mapped_, 0);  // the old catalog's roots have no counterpart here
    const std::set<std::string> names = AssetNames();
    EXPECT_TRUE(names.count("NAME=mine.lvjpg RATING=0")) << ::testing::PrintToString(names);
    // The ratings the old catalog gave folders are cleared; a picture keeps its own.
    EXPECT_TRUE(names.count("NAME=caf\xc3\xa9.jpg RATING=3")) << ::testing::PrintToString(names);
    EXPECT_TRUE(names.count("NAME=album RATING=0")) << ::testing::PrintToString(names);
    EXPECT_TRUE(names.count("NAME=blank.jpg RATING=0")) << ::testing::PrintToString(names);
    EXPECT_TRUE(CacheHoldsNoWorkFolder());
    // The old catalog is only read, and nothing is written beside it.
    EXPECT_EQ(FilesOf(old_), oldFiles);
}

// The earlier generations, each written by its converter's writer, merged the same way; the
// 5.x catalog's categories go below the root the preparation made.
TEST_F(ConversionRunTest, SixAndFiveCatalogsAreMergedToo) {
    const auto imageDB = [this] {
        fs::create_directories(old_);
        int status = 0;
        const std::string out = cattest::RunCommand(
            "/usr/bin/python3 " + Converters() + "/write_image_db.py " + (old_ / "ImageDB.ddf").string() + " 2>&1", status);
        ASSERT_EQ(status, 0) << out;
    };
    const struct {
        const char* name;
        int kind, convertedAs;
        std::function<void()> write;
        std::string picture;
    } cases[] = {
        {"6.x", 3, 3, [this] { WriteOld("write_6x_catalog.pl"); }, "NAME=b.jpg RATING=0"},
        // Without its extension folder the image database is converted as the oldest kind.
        {"5.x without extensions", 2, 1, imageDB, "NAME=caf\xc3\xa9.jpg RATING=0"},
        {"5.x", 2, 2,
         [&] {
             imageDB();
             int status = 0;
             const std::string out = cattest::RunCommand("/usr/bin/perl " + Converters() + "/write_5x_extensions.pl " +
                                                             (old_ / "ExtendedDB").string() + " 2>&1",
                                                         status);
             ASSERT_EQ(status, 0) << out;
         },
         "NAME=caf\xc3\xa9.jpg RATING=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(old_);
        c.write();
        const fs::path source = c.kind == 2 ? old_ / "ImageDB.ddf" : old_;
        const std::map<std::string, std::string> oldFiles = FilesOf(old_);
        state_ = {};
        run_.listFiles.clear();
        page_.Clear();
        Run(c.kind, 0, source);
        EXPECT_EQ(run_.status, 513);
        EXPECT_EQ(state_.result, kMaintenanceSucceeded) << state_.failureText;
        EXPECT_EQ(run_.kind, c.convertedAs);
        // The 5.x categories' root is made either way.
        if (c.kind == 2) {
            EXPECT_NE(run_.ids.IDs[17], 0);
        }
        const std::set<std::string> names = AssetNames();
        EXPECT_TRUE(names.count("NAME=mine.lvjpg RATING=0")) << ::testing::PrintToString(names);
        EXPECT_TRUE(names.count(c.picture)) << ::testing::PrintToString(names);
        EXPECT_TRUE(CacheHoldsNoWorkFolder());
        EXPECT_EQ(FilesOf(old_), oldFiles);
    }
}

TEST_F(ConversionRunTest, ANewerCatalogTellsSoAndLeavesNoWorkFolder) {
    WriteOld("write_70_catalog.pl", "major=2");
    const std::set<std::string> before = AssetNames();
    Run(4);
    EXPECT_EQ(run_.status, 1023);
    EXPECT_EQ(state_.result, kMaintenanceFailed);
    EXPECT_EQ(state_.failureText, LoadResourceString(nullptr, kConvertNewerText));
    const std::map<int, ProgressRowState> rows = page_.Rows();
    EXPECT_EQ(rows.at(1), ProgressRowState::failed);
    EXPECT_EQ(rows.at(2), ProgressRowState::failed);
    EXPECT_EQ(rows.at(3), ProgressRowState::done);
    EXPECT_EQ(AssetNames(), before);
    EXPECT_TRUE(CacheHoldsNoWorkFolder());
}

TEST_F(ConversionRunTest, AWorkFolderPlantedAsALinkIsNotEmptied) {
    const fs::path target = scratch_.path() / "precious";
    Touch(target / "keep.txt");
    fs::create_directories(cache_);
    fs::create_directory_symlink(target, cache_ / "ConvDB-planted");
    // A left-over folder of an earlier run is emptied and goes.
    Touch(cache_ / "ConvDB-earlier" / "Asset.dbf");
    state_.sourceKind = 4;
    run_.cacheFolder = cache_.wstring();
    run_.catalog = &current_.Catalog();
    ASSERT_EQ(PrepareConversion(state_, run_), 1);
    EXPECT_TRUE(fs::exists(target / "keep.txt"));
    EXPECT_TRUE(fs::is_symlink(cache_ / "ConvDB-planted"));
    EXPECT_FALSE(fs::exists(cache_ / "ConvDB-earlier"));
    // The new folder is private.
    struct stat info {};
    ASSERT_EQ(::lstat(win::WideToUtf8(run_.workFolder).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(EmptyFolder((cache_ / "ConvDB-planted").wstring()), 0);
    EXPECT_TRUE(fs::exists(target / "keep.txt"));
}

}  // namespace
}  // namespace CatalogConversionTest_cpp
