// The frame's handling of a batch run's results: a batch that renames files in two folders (here a
// stand-in that renames them on the disk) makes every frame drop the old items and hear of the new
// ones folder by folder, so that each frame lists what `find` finds in its folder. The same holds
// for the outputs that the batch output writer puts beside their inputs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>

#include "BatchEngine/BatchEngine.h"
#include "BatchEngine/BatchOutputWriter.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserFileCommands.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ExclusionTestSupport.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "AppInterface/ILumvueApp.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "ProgramTesting/FrameTesting.h"

namespace BatchResultsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BatchResultsTest";

// The program as the frames' result tables reach it: the frame records tell every frame, and
// the test notes what they were told.
struct TwoFrameApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 2; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override {
        added.emplace_back(folder->GetPath(), items.GetCount());
        records->NotifyDirEntriesAdded(folder, items, select);
    }
    void RemoveDirEntriesFromFrames(const CDirRefTable& items) override {
        removed.push_back(items.GetCount());
        records->RemoveDirEntriesFromFrames(items);
    }
    void PostDirEntriesToFrames(const CDirRefTable& items) override {
        for (int i = 0; i < items.GetCount(); ++i) posted.push_back(items.GetAt(i)->GetPath());
        records->PostDirEntriesToFrames(items);
    }
    CFrameRecords* records = nullptr;
    std::vector<std::pair<std::wstring, int>> added;
    std::vector<int> removed;
    std::vector<std::wstring> posted;
};

void Pump() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 300 && !done(); ++i) Pump();
    return done();
}

// What `find` lists of a folder's own files (those a frame on it lists), sorted; with `sizes`
// each path is followed by the file's size in bytes.
std::vector<std::string> Find(const fs::path& folder, bool sizes = false) {
    std::vector<std::string> lines;
    const std::string command =
        "find '" + folder.string() + "' -maxdepth 1 -type f" + (sizes ? " -printf '%p %s\\n'" : "");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    ::pclose(pipe);
    // Sorted here, not by sort(1), whose order follows the locale's collation.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The files a frame lists, as `Find` gives them.
std::vector<std::string> Listed(CBrowser& frame, bool sizes = false) {
    CDirRefTable items;
    frame.GetFileListController()->GetItemsLocked(items, true, false);
    std::vector<std::string> paths;
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items.GetAt(i)->IsFolder(true, true))
            paths.push_back(win::WideToUtf8(items.GetAt(i)->GetPath()) +
                            (sizes ? " " + std::to_string(items.GetAt(i)->GetFileSize()) : std::string()));
    std::sort(paths.begin(), paths.end());
    return paths;
}

class BatchResults : public testing_frame::FrameHarness {
protected:
    BatchResults() : FrameHarness("batch-results") {}
    void SetUp() override {
        FrameHarness::SetUp();
        UseOwnTemporaryFolder();
        for (const char* folder : {"one", "two"}) fs::create_directories(root_ / folder);
        MakeFiles();
        ThreadLib::Init(0);
        messages_ = SetMessageBoxHandler([](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            ADD_FAILURE() << win::WideToUtf8(text);
            return IDOK;
        });
        records_ = std::make_unique<CFrameRecords>(windows_);
        app_.records = records_.get();
        SetLumvueApp(&app_);
        InstallDataLayerHooks(windows_, *records_, kKey);
        data_ = records_->AdoptDataManager(std::make_unique<ExclusionManager>(&catalog_));
        const fs::path folders[] = {root_ / "one", root_ / "two"};
        for (int i = 0; i < 2; ++i) {
            frames_[i] = new CBrowser("Lumvue Pro", kKey);
            records_->Add(frames_[i], data_);
            frames_[i]->Show();
            ASSERT_TRUE(frames_[i]->BrowseFolder(folders[i].wstring()));
            const fs::path folder = folders[i];
            ASSERT_TRUE(WaitFor([&] { return Listed(*frames_[i]) == Find(folder); }))
                << i << ": " << testing::PrintToString(Listed(*frames_[i])) << " " << testing::PrintToString(Find(folder));
        }
    }
    void TearDown() override {
        for (const auto& record : records_->All())
            for (const auto& manager : record.m_browseManagers) manager->CancelAllAndWait();
        wxTheApp->ProcessPendingEvents();
        for (CBrowser* frame : frames_) {
            if (!frame) continue;
            EXPECT_TRUE(records_->Remove(frame));
            frame->Destroy();
        }
        wxTheApp->ProcessIdle();
        RemoveDataLayerHooks();
        records_.reset();
        SetLumvueApp(nullptr);
        SetMessageBoxHandler(messages_);
        ThreadLib::Shutdown();
        FrameHarness::TearDown();
    }
    // A stand-in batch needs no more than the names.
    virtual void MakeFiles() {
        for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg", "two/d.jpg"}) std::ofstream(root_ / name) << name;
    }
    const fs::path& root_ = folder_;
    TwoFrameApp app_;
    CWindowRegistry windows_;
    ExclusionCatalog catalog_;
    std::unique_ptr<CFrameRecords> records_;
    CDataManager* data_ = nullptr;
    MessageBoxHandler messages_;
    CBrowser* frames_[2] = {nullptr, nullptr};
};

}  // namespace

TEST_F(BatchResults, ARenameInTwoFoldersAnnouncesTwoGroupsAndEveryFrameListsTheDisk) {
    // The batch renames one file in each folder and returns its tables in list order.
    const auto rename = [&](FileOperationResults& results, bool& categoriesChanged) {
        for (const auto& [from, to] : {std::pair("one/a.jpg", "one/a-1.jpg"), std::pair("two/c.jpg", "two/c-1.jpg")}) {
            results.removed.Add(data_->GetDirEntry((root_ / from).wstring()));
            fs::rename(root_ / from, root_ / to);
            results.added.Add(data_->GetDirEntry((root_ / to).wstring()));
        }
        categoriesChanged = false;
    };
    frames_[0]->Commands<CFileCommands>().RunBatchOperation(rename);
    Pump();
    EXPECT_EQ(app_.removed, std::vector<int>{2}) << "the old items go from every frame at once";
    const std::vector<std::pair<std::wstring, int>> groups = {{(root_ / "one").wstring(), 1}, {(root_ / "two").wstring(), 1}};
    EXPECT_EQ(app_.added, groups) << "one group of added items per folder, in list order";
    for (int i = 0; i < 2; ++i) {
        const fs::path folder = root_ / (i == 0 ? "one" : "two");
        EXPECT_TRUE(WaitFor([&] { return Listed(*frames_[i]) == Find(folder); })) << i;
        EXPECT_EQ(Listed(*frames_[i]), Find(folder)) << i;
    }
}

namespace {

// Pictures made by ImageMagick, and the codec plug-ins to read and write them.
class BatchOutputs : public BatchResults {
protected:
    std::vector<std::wstring> Inputs() const {
        std::vector<std::wstring> inputs;
        for (const char* name : {"one/a.png", "one/b.jpg", "two/c.png", "two/c.jpg"}) inputs.push_back((root_ / name).wstring());
        return inputs;
    }
    static void SetOutputBesideTheInputs(CBatchProfile& profile) {
        CBatchOutputOption& option = profile.GetOutputOption();
        option.SetDestinationOption(CBatchOutputOption::kSourceFolder);
        option.SetFileNameOption(CBatchOutputOption::kKeepNames);
        option.SetOutputExistOption(CBatchOutputOption::kExistReplace);
    }
    // The outputs of the four inputs: one new group per folder, the replaced inputs posted, their
    // originals kept, and each frame listing what `find` finds.
    void ExpectEveryFrameToListTheOutputs(const CBatchOutputOption& option) {
        const std::vector<std::wstring> inputs = Inputs();
        EXPECT_EQ(option.GetRecordText(inputs[2]), (root_ / "two/c_2.jpg").wstring());
        EXPECT_TRUE(app_.removed.empty()) << "a batch output removes nothing";
        const std::vector<std::pair<std::wstring, int>> groups = {{(root_ / "one").wstring(), 1}, {(root_ / "two").wstring(), 1}};
        EXPECT_EQ(app_.added, groups) << "the new outputs, one group per folder";
        EXPECT_EQ(app_.posted, (std::vector<std::wstring>{inputs[1], inputs[3]})) << "the replaced files are posted as changed";
        const std::vector<std::string> disk[] = {
            {(root_ / "one/a.jpg").string(), (root_ / "one/a.png").string(), (root_ / "one/b.jpg").string()},
            {(root_ / "two/c.jpg").string(), (root_ / "two/c.png").string(), (root_ / "two/c_2.jpg").string()},
        };
        for (int i = 0; i < 2; ++i) {
            const char* folder = i == 0 ? "one" : "two";
            std::vector<std::string> expected = disk[i];
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Find(root_ / folder), expected) << i;
            // The catalog keeps originals: each replaced input's original is kept beside it.
            const char* replaced = i == 0 ? "b.jpg" : "c.jpg";
            EXPECT_EQ(Find(root_ / folder / "[Originals]"),
                      std::vector<std::string>{(root_ / folder / "[Originals]" / replaced).string()})
                << i;
            EXPECT_TRUE(WaitFor([&] { return Listed(*frames_[i]) == Find(root_ / folder); })) << i;
            EXPECT_EQ(Listed(*frames_[i]), Find(root_ / folder)) << i;
            // A file replaced in place shows the new file's size, not the one it was listed with.
            EXPECT_EQ(Listed(*frames_[i], true), Find(root_ / folder, true)) << i;
        }
    }

    void MakeFiles() override {
        CodecPlugIns();
        // Their first load points the registry at hives of their own; the frames keep the test's.
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        registry::CloseHives();
        for (const auto& [name, colour] : {std::pair("one/a.png", "green"), std::pair("one/b.jpg", "navy"),
                                           std::pair("two/c.png", "red"), std::pair("two/c.jpg", "white")}) {
            const std::string command = "convert -size 40x30 xc:" + std::string(colour) + " '" + (root_ / name).string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
};

}  // namespace

TEST_F(BatchOutputs, EveryOutputReachesTheFrameOfItsFolderAndEveryFrameListsTheDisk) {
    // JPEGs beside their inputs under the inputs' names, an existing file replaced: a.png gives a
    // new a.jpg, b.jpg replaces itself, c.png's output moves to a new name because c.jpg is an input
    // not read yet, and c.jpg replaces itself.
    CBatchProfile profile;
    SetOutputBesideTheInputs(profile);
    std::vector<int> states;
    CBatchOutputWriter writer(data_, frames_[0]);
    writer.SetProfile(&profile);
    CBatchOutputOption& option = profile.GetOutputOption();
    const auto run = [&](FileOperationResults& results, bool& categoriesChanged) {
        writer.SetResults(&results);
        writer.BeginRun(Inputs());
        for (int index = 0; index < int(Inputs().size()); ++index) {
            const std::wstring input = Inputs()[size_t(index)];
            option.AddRecord(input);
            Image image(input.c_str());
            ImageLoadOptions load;
            const CDIBPtr picture = image.ReadAllPageInfo() == 0 && image.Decode(load) ? image.GetPageDIB(-1) : CDIBPtr();
            states.push_back(writer.WriteOutput(picture, &image, input, index));
        }
        categoriesChanged = false;
    };
    frames_[0]->Commands<CFileCommands>().RunBatchOperation(run);
    Pump();
    EXPECT_EQ(states, (std::vector<int>{CBatchOutputWriter::kNewFile, CBatchOutputWriter::kReplaced,
                                        CBatchOutputWriter::kUniqueName, CBatchOutputWriter::kReplaced}));
    ExpectEveryFrameToListTheOutputs(option);
}

// The same run through the batch engine, as the batch wizard runs it: several workers, the
// outputs written in input order.
TEST_F(BatchOutputs, AnEngineRunReachesEveryFrame) {
    CBatchProfile profile;
    SetOutputBesideTheInputs(profile);
    CBatchEngine engine(frames_[0], data_);
    engine.SetProfile(&profile);
    for (const std::wstring& input : Inputs()) engine.AddFile(data_->GetDirEntry(input));
    class QuietSink : public IBatchEngineSink {
    public:
        void OnEngineNotification(CBatchEngineCallbackParam record) override {
            if (record.GetActionId() == CBatchEngineCallbackParam::ID_ENGINE_STOPPED) stopped = true;
        }
        std::atomic<bool> stopped{false};
    } sink;
    const auto run = [&](FileOperationResults& results, bool& categoriesChanged) {
        engine.SetResults(&results);
        engine.SetWorkerCount(4);
        engine.Invoke(CBatchEngine::kStartBatch, &sink);
        engine.Wait();
        categoriesChanged = engine.GetCategoriesChanged();
    };
    frames_[0]->Commands<CFileCommands>().RunBatchOperation(run);
    Pump();
    EXPECT_TRUE(sink.stopped);
    CBatchOutputOption& option = profile.GetOutputOption();
    for (const std::wstring& input : Inputs()) {
        int32_t status = -1;
        EXPECT_TRUE(option.GetRecordStatus(input, status));
        EXPECT_EQ(status, input.ends_with(L"a.png") ? 0 : 4) << win::WideToUtf8(input);
    }
    ExpectEveryFrameToListTheOutputs(option);
}

}  // namespace
}  // namespace BatchResultsTest_cpp
