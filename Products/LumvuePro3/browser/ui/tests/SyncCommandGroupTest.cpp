// The synchronisation commands as a group over a frame of its own: which of them are on with or
// without a wizard, a launcher and a catalog, what the wizard is given, and that the frame is
// modal while the wizard and the group's messages are up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "Browser/FileCommands.h"
#include "BrowserUI/BrowserSyncCommands.h"
#include "BrowserUI/SyncJobWizard.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "FakeCommandHost.h"
#include "Registry/RegistryStore.h"

namespace SyncCommandGroupTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A wizard that answers nothing and notes how the frame stood while it ran.
struct CancelledWizard : ISyncJobWizard {
    explicit CancelledWizard(const FakeCommandHost& host) : host(host) {}
    std::optional<Job> Run(wxWindow* parent, const std::wstring& proposedSource, CAssetStore*) override {
        parents.push_back(parent);
        sources.push_back(proposedSource);
        modalWhileShown.push_back(host.modal);
        return std::nullopt;
    }
    const FakeCommandHost& host;
    std::vector<wxWindow*> parents;
    std::vector<std::wstring> sources;
    std::vector<bool> modalWhileShown;
};

struct FailingLauncher : SyncJobLauncher {
    bool WriteJobFile(const SyncJobRecord&) override { return true; }
    bool ScheduleJob(const SyncJobRecord&) override { return true; }
    bool StartJob(const SyncJobRecord&) override { return false; }
};

class SyncCommandGroup : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("sync-group-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        fs::create_directories(folder_ / "trip");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        data_.GetAssetStore();
    }
    void TearDown() override {
        SetSyncJobWizard(nullptr);
        SetSyncJobLauncher(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    bool Enabled(int command) { return ::Enabled(group_, command); }
    using Message = ShownMessages::Message;

    fs::path folder_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    FakeCommandHost host_;
    CSyncCommands group_{host_};
    ShownMessages messages_{host_};
};

}  // namespace

// New Job needs a wizard and a catalog to keep the job in; the jobs need a launcher to start
// them; the cards are always on; the settings dialogs are not there yet.
TEST_F(SyncCommandGroup, TheCommandsAreOnWhenWhatTheyUseIsThere) {
    struct Case {
        bool wizard, data, launcher;
        bool newJob, job;
    };
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, false, false, false},
        {false, true, false, false, false},
        {true, true, false, true, false},
        {false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SetSyncJobWizard(c.wizard ? std::make_shared<CancelledWizard>(host_) : nullptr);
        SetSyncJobLauncher(c.launcher ? std::make_shared<FailingLauncher>() : nullptr);
        host_.data = c.data ? &data_ : nullptr;
        EXPECT_EQ(Enabled(kNewSyncJobCommand), c.newJob) << c.wizard << c.data << c.launcher;
        EXPECT_EQ(Enabled(kFirstSyncJobCommand + 3), c.job) << c.wizard << c.data << c.launcher;
        EXPECT_TRUE(Enabled(kLastSyncCardCommand));
        // The job manager lists the catalog's records, so it needs the catalog alone.
        EXPECT_EQ(Enabled(kEditSyncJobsCommand), c.data) << c.wizard << c.data << c.launcher;
        EXPECT_EQ(Enabled(kEditCardSyncCommand), c.data) << c.wizard << c.data << c.launcher;
    }
}

// The wizard opens over the frame, which is modal until it closes, on the first selected item of
// the active pane when that is a folder; a cancelled wizard stores nothing.
TEST_F(SyncCommandGroup, TheWizardRunsOverTheModalFrameOnTheActivePanesFolder) {
    const auto wizard = std::make_shared<CancelledWizard>(host_);
    SetSyncJobWizard(wizard);
    host_.data = &data_;
    host_.activePane = kActiveFolderTree;
    const std::wstring trip = (folder_ / "trip").wstring();
    host_.selection.Add(data_.GetDirEntry(trip));
    const size_t records = catalog_.syncDevices.size();
    EXPECT_FALSE(group_.NewSyncJob());
    host_.selection = CDirRefTable();
    wxCommandEvent command(wxEVT_MENU, kNewSyncJobCommand);
    group_.Run(command);
    EXPECT_EQ(wizard->sources, (std::vector<std::wstring>{trip, L""}));
    EXPECT_EQ(wizard->parents, (std::vector<wxWindow*>{host_.Window(), host_.Window()}));
    EXPECT_EQ(wizard->modalWhileShown, (std::vector<bool>{true, true}));
    EXPECT_EQ(host_.asked, (std::vector<int>{kActiveFolderTree, kActiveFolderTree}));
    EXPECT_FALSE(host_.modal);
    EXPECT_EQ(catalog_.syncDevices.size(), records);
}

// A job id runs the job its menu showed: one past them does nothing; one whose start fails says
// so over the modal frame. A card needs the catalog's mounts: without data nothing happens.
TEST_F(SyncCommandGroup, AJobThatDoesNotStartIsSaidOverTheModalFrame) {
    SetSyncJobLauncher(std::make_shared<FailingLauncher>());
    host_.maps.syncJobs[kFirstSyncJobCommand] = SyncJobRecord{7, L"Archive", L"0", {}};
    host_.maps.syncCards[kFirstSyncCardCommand] = SyncJobRecord{8, L"Card", L"12345", {}};
    EXPECT_FALSE(group_.RunSyncJobCommand(kFirstSyncJobCommand + 1));
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(group_.SyncJobOfMenuCommand(kFirstSyncJobCommand)->name, L"Archive");
    wxCommandEvent run(wxEVT_MENU, kFirstSyncJobCommand);
    group_.Run(run);
    EXPECT_EQ(messages_.shown, (std::vector<Message>{{host_.Window(), true}}));
    EXPECT_FALSE(host_.modal);
    EXPECT_FALSE(group_.BrowseSyncCard(kFirstSyncCardCommand));
    EXPECT_TRUE(host_.acquired.empty());
    EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
}  // namespace SyncCommandGroupTest_cpp
