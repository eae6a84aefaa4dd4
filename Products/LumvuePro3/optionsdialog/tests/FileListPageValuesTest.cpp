// The filters dialog's and the file list page's value rules over a fresh options container in a
// registry of the test's own: what each change writes, what it reports, and what reaches the
// registry (nothing before the container saves).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "OptionsDialog/FileListPageValues.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace FileListPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it prints. A pipe that can't be opened gives an empty
// string and the exit status is dropped, so a caller has to check the text itself to notice a
// failure.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread doesn't terminate the buffer, hence the append by length; a count of 0 ends the
        // loop.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Keeps the registry of each test in a temporary directory, which also lets sqlite3 read the hive
// file from outside and show what was really stored.
class FileListPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-filelist-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed before the directory that holds their files is removed.
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // The application key's values as sqlite3 reads the hive.
    std::string DumpUserHive() {
        // sqlite3 runs as another process, so this one lets go of the hive files first. The fixed
        // row order makes two dumps comparable as plain strings.
        registry::CloseHives();
        return Output("sqlite3 '" + (m_root / "user.db").string() +
                      "' \"SELECT k.name, v.name, hex(v.data) FROM keys k JOIN vals v ON v.key = k.id ORDER BY k.id, "
                      "v.name\" 2>/dev/null");
    }
    // Every value of both tables as the container holds them now.
    static std::vector<int> Snapshot(COptions& options) {
        // Filters come first, then the page's rows: filter i sits at i and page value i at
        // kFilterValueCount + i. The tests below index the snapshot by this rule.
        std::vector<int> all;
        for (const auto& row : FilterValueRows()) all.push_back(row.access.read(options));
        for (const auto& row : FileListPageRows()) all.push_back(row.access.read(options));
        return all;
    }

    fs::path m_root;
};

// The dialog's OK over the states it showed: the result is IDOK exactly when one was written.
int FiltersOk(COptions& options, const FilterStates& loaded, const FilterStates& shown) {
    // 1 and 2 are the Windows values of IDOK and IDCANCEL; any number of written filters above
    // zero counts as one OK.
    return WriteChangedFilters(options, loaded, shown) > 0 ? 1 : 2;
}

}  // namespace

TEST_F(FileListPageValuesTest, EachFilterChangedAloneWritesOnlyItself) {
    COptions options(kLumvueRegistryKeyPath);
    const FilterStates loaded = ReadFilterStates(options);
    // The group's factory values.
    EXPECT_EQ(loaded, (FilterStates{1, 1, 1, 1, 0, 0, 0, 1}));
    for (int i = 0; i < kFilterValueCount; ++i) {
        SCOPED_TRACE(FilterValueRows()[i].access.name);
        // Nothing is saved to the registry in this loop, so each new container starts from the
        // same values as the states loaded above.
        COptions fresh(kLumvueRegistryKeyPath);
        const std::vector<int> before = Snapshot(fresh);
        FilterStates shown = loaded;
        shown[i] = !shown[i];
        EXPECT_EQ(FiltersOk(fresh, loaded, shown), 1);
        // The whole snapshot is compared, page values included, so a write to any neighbour fails
        // the case.
        std::vector<int> expected = before;
        expected[i] = shown[i];
        EXPECT_EQ(Snapshot(fresh), expected);
    }
}

TEST_F(FileListPageValuesTest, FiltersUnchangedOrToggledBackAreCancel) {
    COptions options(kLumvueRegistryKeyPath);
    const FilterStates loaded = ReadFilterStates(options);
    FilterStates shown = loaded;
    // Toggled twice, the state equals the loaded one: the comparison decides, not the number of
    // clicks.
    shown[kFilterFolders] = !shown[kFilterFolders];
    shown[kFilterFolders] = !shown[kFilterFolders];
    EXPECT_EQ(FiltersOk(options, loaded, shown), 2);
    // All files shown: the kind boxes are disabled but keep and write back their own states.
    options.GetFileListOptions().Lock()->m_showMediaFiles = 0;
    const FilterStates mixed = ReadFilterStates(options);
    EXPECT_FALSE(AreFilterKindsEnabled(mixed[kFilterAllFiles] != 0));
    // The media box is off while all files are shown; OK must neither count that as a change nor
    // set the box again.
    EXPECT_EQ(FiltersOk(options, mixed, mixed), 2);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_showMediaFiles, 0);
    // Only ShowAllFiles changed: OK.
    FilterStates some = mixed;
    some[kFilterAllFiles] = 0;
    EXPECT_TRUE(AreFilterKindsEnabled(false));
    EXPECT_EQ(FiltersOk(options, mixed, some), 1);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_showAllFiles, 0);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_showMediaFiles, 0);
}

TEST_F(FileListPageValuesTest, NothingReachesTheRegistryBeforeSaveAll) {
    COptions options(kLumvueRegistryKeyPath);
    const FilterStates loaded = ReadFilterStates(options);
    CFileListPageValues page;
    // Loading both the filters and the page before the first SaveAll brings their groups into the
    // container, so the dump taken next has their values to compare.
    page.Load(options);
    options.SaveAll();  // the groups exist now: their values are in the hive
    const std::string before = DumpUserHive();
    // A failed sqlite3 call gives an empty dump, and two empty dumps would be equal; finding a
    // known name rules that out.
    ASSERT_NE(before.find("ShowFolders"), std::string::npos) << before;
    FilterStates shown = loaded;
    shown[kFilterFolders] = 0;
    page[kGroupArchives] = 1;
    ASSERT_EQ(FiltersOk(options, loaded, shown), 1);
    ASSERT_TRUE(page.Save(options, nullptr));
    EXPECT_EQ(DumpUserHive(), before);
    options.SaveAll();
    // The hives aren't closed for this query, so what SaveAll wrote must already be visible to
    // another process.
    const std::string after = Output("sqlite3 '" + (m_root / "user.db").string() +
                                     "' \"SELECT hex(data) FROM vals WHERE name IN ('ShowFolders', 'GroupArchives') "
                                     "ORDER BY name\"");
    EXPECT_EQ(after, "01000000\n00000000\n");  // GroupArchives 1, ShowFolders 0 (little-endian DWORDs)
}

TEST_F(FileListPageValuesTest, EachPageValueChangedAloneWritesOnlyItselfWithItsBits) {
    for (int i = 0; i < kFileListPageValueCount; ++i) {
        SCOPED_TRACE(FileListPageRows()[i].access.name);
        COptions options(kLumvueRegistryKeyPath);
        CFileListPageValues page;
        page.Load(options);
        const std::vector<int> before = Snapshot(options);
        // The highlight style is a choice with more values than on and off, so it gets a fixed 0;
        // the others are flipped. The new value must differ from the loaded one or Save reports no
        // change.
        const int value = i == kHighlightStyle ? 0 : !page[i];
        page[i] = value;
        int handed = 0;
        EXPECT_TRUE(page.Save(options, [&](bool) { ++handed; }));
        std::vector<int> expected = before;
        expected[kFilterValueCount + i] = value;
        EXPECT_EQ(Snapshot(options), expected);
        // Each change sets 0x1000; the embedded thumbnails add 0x80000, which makes 0x81000.
        EXPECT_EQ(page.ChangeBits(), i == kUseEmbeddedThumbnails ? 0x81000u : 0x1000u);
        EXPECT_EQ(handed, i == kGenerateHighQualityThumb ? 1 : 0);
    }
    // Nothing changed: nothing written.
    COptions options(kLumvueRegistryKeyPath);
    CFileListPageValues page;
    page.Load(options);
    // The callback itself fails the test, so a hand-over is caught even if Save returns false.
    EXPECT_FALSE(page.Save(options, [](bool) { ADD_FAILURE(); }));
}

TEST_F(FileListPageValuesTest, HighQualityIsHandedOverOnceAfterTheLockIsFree) {
    COptions options(kLumvueRegistryKeyPath);
    CFileListPageValues page;
    page.Load(options);
    page[kGenerateHighQualityThumb] = 0;
    // A second change in the same group shows that the hand-over happens once per save and not
    // once per changed value.
    page[kGroupArchives] = 1;
    OptionsPtr<CFileListOptions> group = options.GetFileListOptions();
    std::vector<std::pair<bool, bool>> calls;  // value, the lock was free
    ASSERT_TRUE(page.Save(options, [&](bool on) {
        // The group's lock admits its own holder again: another thread tries it.
        const bool free = std::async(std::launch::async, [&] {
                              auto lock = group.Lock();
                              return lock.TryEnter();
                          }).get();
        calls.push_back({on, free});
    }));
    // Stops here unless there is exactly one call, as the next lines index the vector.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].first);
    EXPECT_TRUE(calls[0].second);
}

TEST_F(FileListPageValuesTest, RestoreDefaultsSetsMembersOnly) {
    COptions options(kLumvueRegistryKeyPath);
    {
        auto lock = options.GetFileListOptions().Lock();
        lock->m_groupArchives = 1;
        lock->m_highlightStyle = 0;
        lock->m_showTextInfoTips = 1;
    }
    // Hot tracking lives in the browser group, so the page has to load from and save to two
    // groups.
    options.GetBrowserOptions().Lock()->m_hotTracking = 0;
    CFileListPageValues page;
    page.Load(options);
    const std::vector<int> before = Snapshot(options);
    page.RestoreDefaults();
    // RestoreDefaults changes the page's own copies only; the container keeps the altered values
    // until Save below writes them to both groups.
    EXPECT_EQ(Snapshot(options), before);
    for (int i = 0; i < kFileListPageValueCount; ++i) EXPECT_EQ(page[i], FileListPageRows()[i].restoreValue);
    ASSERT_TRUE(page.Save(options, nullptr));
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_groupArchives, 0);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_highlightStyle, 2);
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_showTextInfoTips, 0);
    EXPECT_EQ(options.GetBrowserOptions().Lock()->m_hotTracking, 1);
}

}  // namespace
}  // namespace FileListPageValuesTest_cpp
