// The folder and details pages' values over a fresh options container in a registry of the test's own: each
// value changed alone writes only itself, the missing-value and restore columns, and restore then
// nothing saved leaves every value as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "OptionsDialog/DetailsPageValues.h"
#include "OptionsDialog/FolderPageValues.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Registry/RegistryStore.h"

namespace FolderPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class FolderPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-folder-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    static CFolderPageValues::Values Stored(COptions& options) {
        CFolderPageValues values;
        values.Load(options);
        return values.Current();
    }
    fs::path m_root;
};

}  // namespace

TEST_F(FolderPageValuesTest, MissingValuesAndTheRestoreColumn) {
    COptions options(L"Software\\Vyk Systems\\FolderPageDefaults");
    CFolderPageValues values;
    values.Load(options);
    EXPECT_EQ(values.Current(), (CFolderPageValues::Values{1, 1, 0, 0, 1})) << "as a fresh hive reads them";
    values.RestoreDefaults();
    EXPECT_EQ(values.Current(), (CFolderPageValues::Values{1, 1, 1, 0, 1})) << "confirm-move restores to 1";
    EXPECT_EQ(Stored(options), (CFolderPageValues::Values{1, 1, 0, 0, 1})) << "restore writes nothing";
    EXPECT_EQ(values.Save(options), 1) << "only the value restore changed";
    EXPECT_EQ(options.GetFolderTreeOptions().Lock()->m_confirmMove, 1);
}

TEST_F(FolderPageValuesTest, EachValueAloneWritesOnlyItself) {
    for (int changed = 0; changed < kFolderPageValueCount; ++changed) {
        SCOPED_TRACE(FolderPageRows()[size_t(changed)].access.name);
        COptions options(L"Software\\Vyk Systems\\FolderPageAlone" + std::to_wstring(changed));
        CFolderPageValues values;
        values.Load(options);
        const CFolderPageValues::Values before = values.Current();
        EXPECT_EQ(values.Save(options), 0);
        values[changed] = 1 - values[changed];
        EXPECT_EQ(values.Save(options), 1);
        CFolderPageValues::Values wanted = before;
        wanted[size_t(changed)] = 1 - wanted[size_t(changed)];
        EXPECT_EQ(Stored(options), wanted);
        // The groups themselves: the archives switch lives in the browser group.
        EXPECT_EQ(options.GetBrowserOptions().Lock()->m_showArchivesInTree, changed == kFolderShowArchives ? 1 : 0);
    }
}

// The details page: as loaded writes nothing; each box alone writes only its own value of the
// file-list group.
TEST_F(FolderPageValuesTest, DetailsBoxesEachWriteOnlyThemselves) {
    int CFileListOptions::* const members[] = {&CFileListOptions::m_fullRowSelect, &CFileListOptions::m_showGrid,
                                                &CFileListOptions::m_columnAutoWidth,
                                                &CFileListOptions::m_highlightSortColumn};
    for (int changed = 0; changed < kDetailsPageValueCount; ++changed) {
        SCOPED_TRACE(DetailsPageRows()[size_t(changed)].access.name);
        COptions options(L"Software\\Vyk Systems\\DetailsPage" + std::to_wstring(changed));
        CDetailsPageValues values;
        values.Load(options);
        EXPECT_EQ(values.Current(), (CDetailsPageValues::Values{1, 0, 0, 1}));
        EXPECT_EQ(values.Save(options), 0);
        values[changed] = 1 - values[changed];
        EXPECT_EQ(values.Save(options), 1);
        auto lock = options.GetFileListOptions().Lock();
        for (int i = 0; i < kDetailsPageValueCount; ++i)
            EXPECT_EQ(lock.Get()->*members[i], (i == changed) != (i == kDetailsFullRowSelect || i == kDetailsHighlightSortColumn) ? 1 : 0) << i;
    }
}

}  // namespace
}  // namespace FolderPageValuesTest_cpp
