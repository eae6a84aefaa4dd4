// The frame's handling of a batch run's results: a batch that renames files in two folders (here a
// stand-in that renames them on the disk) makes every frame drop the old items and hear of the new
// ones folder by folder, so that each frame lists what `find` finds in its folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BrowserUI/Browser.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "FrameListing.h"
#include "LumvueApp/ILumvueApp.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BatchResultsTest";

// The program as the frames' result tables reach it: it tells every frame, and notes what it told.
struct TwoFrameApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return int(frames.size()); }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    // Each call adds one entry, so the length of added is the number of groups announced, however
    // many frames hear of them.
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override {
        added.emplace_back(folder->GetPath(), items.GetCount());
        for (CBrowser* frame : frames) frame->OnDirEntriesAdded(folder, items, select);
    }
    void RemoveDirEntriesFromFrames(const CDirRefTable& items) override {
        // Noted once per call, outside the loop over the frames: two items removed from two frames
        // give a single 2.
        removed.push_back(items.GetCount());
        for (CBrowser* frame : frames) frame->RemoveDirEntries(items);
    }
    void PostDirEntriesToFrames(const CDirRefTable& items) override {
        for (CBrowser* frame : frames) frame->OnDirEntriesChanged(items);
    }
    std::vector<CBrowser*> frames;
    std::vector<std::pair<std::wstring, int>> added;
    std::vector<int> removed;
};

// Counts 10 for each round, whatever time Settle really takes, so the default of 5000 means at
// most 500 rounds. The last call of done lets a condition met in the final round still count.
template <typename Done>
bool WaitFor(Done done, int ms = 5000) {
    for (int waited = 0; waited < ms && !done(); waited += 10) Settle(1);
    return done();
}

// What `find` lists of a folder's files, sorted.
std::vector<std::string> Find(const fs::path& folder) {
    std::vector<std::string> lines;
    // The shell gets the path between single quotes, so spaces are fine but the path must hold no
    // single quote.
    FILE* pipe = ::popen(("find '" + folder.string() + "' -type f | sort").c_str(), "r");
    if (!pipe) return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // The line break goes so that the lines can compare equal to the paths from Listed.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    ::pclose(pipe);
    return lines;
}

// The files the frame shows, in the form Find gives: folders left out, paths in UTF-8, sorted, so
// that the two vectors can be compared directly.
std::vector<std::string> Listed(CBrowser& frame) {
    CDirRefTable items;
    frame.GetFileListController()->GetItemsLocked(items, true, false);
    std::vector<std::string> paths;
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items.GetAt(i)->IsFolder(true, true)) paths.push_back(win::WideToUtf8(items.GetAt(i)->GetPath()));
    std::sort(paths.begin(), paths.end());
    return paths;
}

class BatchResults : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("batch-results-" + std::to_string(::getpid()));
        // The tmp folder becomes TMPDIR, so temporary files land under root_ and go with it in
        // TearDown.
        for (const char* folder : {"one", "two", "tmp"}) fs::create_directories(root_ / folder);
        for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg", "two/d.jpg"}) std::ofstream(root_ / name) << name;
        ::setenv("LUMVUE_REGISTRY_DIR", root_.c_str(), 1);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        // The application is set before the frames are created, so they find it from the start.
        SetLumvueApp(&app_);
        const fs::path folders[] = {root_ / "one", root_ / "two"};
        for (int i = 0; i < 2; ++i) {
            frames_[i] = new CBrowser("batch results", kKey);
            // The frames share one data manager but each has its own browsing manager, so both
            // work on the same entries while browsing different folders.
            frames_[i]->AttachData(&data_, browsing_[i], 0, nullptr);
            app_.frames.push_back(frames_[i]);
            Settle(3);
            ASSERT_TRUE(frames_[i]->BrowseFolder(folders[i].wstring()));
            const fs::path folder = folders[i];
            // Each frame must list its folder before the test renames anything; otherwise a late
            // first scan could show the new names without any notification.
            ASSERT_TRUE(WaitFor([&] { return Listed(*frames_[i]) == Find(folder); })) << i;
        }
    }
    void TearDown() override {
        for (CBrowser* frame : frames_) {
            // A failed assertion in SetUp can leave the second frame null, and TearDown still
            // runs.
            if (!frame) continue;
            // The frame lets go of its items and its managers before it is destroyed, because
            // those managers are members of the fixture.
            ShowListing(*frame, CDirRefTable());
            frame->AttachData(nullptr, nullptr, 0, nullptr);
            frame->Destroy();
        }
        // Destroy on a top-level window is deferred, so the event loop must run before the
        // application is taken away.
        Settle(3);
        SetLumvueApp(nullptr);
        // The hives are stored under root_, so they are closed before the folder is deleted.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("TMPDIR");
        fs::remove_all(root_);
    }
    fs::path root_;
    TwoFrameApp app_;
    CDataManager data_;
    // Declared after data_, whose address they take, and so destroyed before it.
    CBrowseAndScanManager first_{&data_}, second_{&data_};
    CBrowseAndScanManager* browsing_[2] = {&first_, &second_};
    CBrowser* frames_[2] = {nullptr, nullptr};
};

}  // namespace

TEST_F(BatchResults, ARenameInTwoFoldersAnnouncesTwoGroupsAndEveryFrameListsTheDisk) {
    // The batch renames one file in each folder and returns its tables in list order.
    const auto rename = [&](FileOperationResults& results, bool& categoriesChanged) {
        for (const auto& [from, to] : {std::pair("one/a.jpg", "one/a-1.jpg"), std::pair("two/c.jpg", "two/c-1.jpg")}) {
            // The old entry is fetched while its file still exists and the new one after the
            // rename, so each path is real when it is looked up.
            results.removed.Add(data_.GetDirEntry((root_ / from).wstring()));
            fs::rename(root_ / from, root_ / to);
            results.added.Add(data_.GetDirEntry((root_ / to).wstring()));
        }
        categoriesChanged = false;
    };
    // Only the first frame runs the batch; the second learns of it through app_ alone.
    frames_[0]->RunBatchOperation(rename);
    Settle(3);
    // One call carrying both old items gives {2}; a call per folder would give {1, 1}.
    EXPECT_EQ(app_.removed, std::vector<int>{2}) << "the old items go from every frame at once";
    const std::vector<std::pair<std::wstring, int>> groups = {{(root_ / "one").wstring(), 1}, {(root_ / "two").wstring(), 1}};
    EXPECT_EQ(app_.added, groups) << "one group of added items per folder, in list order";
    for (int i = 0; i < 2; ++i) {
        const fs::path folder = root_ / (i == 0 ? "one" : "two");
        EXPECT_TRUE(WaitFor([&] { return Listed(*frames_[i]) == Find(folder); })) << i;
        // Compared once more because a failed wait reports only false, while this prints both
        // lists.
        EXPECT_EQ(Listed(*frames_[i]), Find(folder)) << i;
    }
}
