// The Database menu as a group over a frame of its own: what is on without a catalog, with one
// or several shown folders and with a selection, and the paths that must leave the frame as it
// was (a backup without a catalog, a cancelled set file, a job without a catalog).
#include <gtest/gtest.h>

#include "BrowserUI/BrowserCatalogCommands.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "FakeCommandHost.h"

namespace CatalogCommandGroupTest_cpp {
namespace {
namespace {

class CatalogCommandGroup : public testing::Test {
protected:
    CDirRefTable Folders(int count) {
        CDirRefTable folders;
        for (int i = 0; i < count; ++i) folders.Add(data_.GetDirEntry(L"/tmp"));
        return folders;
    }
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    FakeCommandHost host_;
    CCatalogCommands group_{host_};
};

}  // namespace

// Without a catalog the catalog's jobs are off; with one the maintenance wizards go with it.
TEST_F(CatalogCommandGroup, TheJobsNeedACatalog) {
    const std::pair<int, bool> detached[] = {
        {kBackupCommand, false},         {kOptimizeCommand, false},          {kRestoreCommand, false},
        {kImportDatabaseCommand, false}, {kConvertDatabaseCommand, false},   {kFolderMaintenanceCommand, false},
        {kExportDatabaseInformationCommand, false}, {kQuarantineFilesCommand, false},
    };
    for (const auto& [command, enabled] : detached) EXPECT_EQ(::Enabled(group_, command), enabled) << command;
    host_.data = &data_;
    // Restore, Folder Maintenance, Import and Convert Catalog and Export Catalog Information go
    // with the catalog, as Backup does.
    EXPECT_EQ(::Enabled(group_, kConvertDatabaseCommand), ::Enabled(group_, kBackupCommand));
    EXPECT_EQ(::Enabled(group_, kExportDatabaseInformationCommand), ::Enabled(group_, kBackupCommand));
    EXPECT_EQ(::Enabled(group_, kRestoreCommand), ::Enabled(group_, kBackupCommand));
    EXPECT_EQ(::Enabled(group_, kFolderMaintenanceCommand), ::Enabled(group_, kBackupCommand));
    EXPECT_EQ(::Enabled(group_, kImportDatabaseCommand), ::Enabled(group_, kBackupCommand));
}

// Export Description writes the captions of one shown folder: it is off with none or several.
TEST_F(CatalogCommandGroup, ExportDescriptionNeedsExactlyOneShownFolder) {
    for (const auto& [shown, enabled] : {std::pair{0, false}, {1, true}, {2, false}}) {
        host_.browsedFolders = Folders(shown);
        EXPECT_EQ(::Enabled(group_, kExportDescriptionCommand), enabled) << shown << " folders";
    }
}

// A backup or a restore without a catalog opens no window and stops nothing;
// a job without a catalog answers so and opens no window.
TEST_F(CatalogCommandGroup, ACancelledBackupAndAJobWithoutACatalogLeaveTheFrameAsItWas) {
    int asked = 0;
    group_.SetBackupFolderChooser([&] {
        ++asked;
        return std::wstring();
    });
    ::Run(group_, kBackupCommand);
    EXPECT_EQ(asked, 0);
    group_.SetRestoreSetFileChooser([&] {
        ++asked;
        return std::wstring();
    });
    ::Run(group_, kRestoreCommand);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(host_.steps, std::vector<std::string>{});
    EXPECT_FALSE(host_.modal);
    bool ran = false;
    EXPECT_EQ(group_.RunCatalogJob("title", "text",
                                   [&](ICatalog&, const ICatalog::JobProgress&) {
                                       ran = true;
                                       return int32_t(kCatalogCreated);
                                   }),
              kCatalogNoDatabase);
    EXPECT_FALSE(ran);
}

// The RAW parameters and the rebuild of thumbnails follow the file list's selection: with
// nothing selected they are off.
TEST_F(CatalogCommandGroup, TheSelectionCommandsAreOffWithoutASelection) {
    for (int command : {kImportRppFilesCommand, kExportRppFilesCommand, kRebuildThumbnailsCommand})
        EXPECT_FALSE(::Enabled(group_, command)) << command;
}

}  // namespace
}  // namespace CatalogCommandGroupTest_cpp
