// A category dropped on items and folders: what the worker assigns and which sub-categories it
// makes, over temporary folders and a fake catalog that records both.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileList/CategoryAssignJob.h"
#include "Win/TextCodec.h"

namespace CategoryAssignJobTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDropped = 10;

class FakeCatalog : public ICategoryAssignCatalog {
public:
    int64_t AddChildCategory(int64_t parent, const std::wstring& name) override {
        std::lock_guard guard(lock);
        const int64_t id = next++;
        made.push_back({parent, win::WideToUtf8(name)});
        ids[id] = win::WideToUtf8(name);
        if (onAdd) onAdd(win::WideToUtf8(name));
        return id;
    }
    void AssignFiles(int64_t category, const CDirRefTable& files, const CThreadStore::CQuitThread*) override {
        std::lock_guard guard(lock);
        std::set<std::string>& into = assigned[category == kDropped ? "dropped" : ids[category]];
        for (int i = 0; i < files.GetCount(); ++i) into.insert(fs::path(files.GetAt(i)->GetPath()).filename().string());
    }
    // Each made category as "parent/name", the parent by its name.
    std::vector<std::string> Made() {
        std::lock_guard guard(lock);
        std::vector<std::string> out;
        for (const auto& [parent, name] : made) out.push_back((parent == kDropped ? "dropped" : ids[parent]) + "/" + name);
        return out;
    }

    std::mutex lock;
    int64_t next = 100;
    std::vector<std::pair<int64_t, std::string>> made;
    std::map<int64_t, std::string> ids;
    std::map<std::string, std::set<std::string>> assigned;
    std::function<void(const std::string&)> onAdd;
};

struct Fixture {
    Fixture() {
        char tmpl[] = "/tmp/lumvue-category-job-XXXXXX";
        EXPECT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        job.quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
        job.categoryID = kDropped;
        job.categoryInTree = true;
        job.catalog = &catalog;
        job.done = [this] { ++done; };
    }
    ~Fixture() { fs::remove_all(root); }
    fs::path File(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "bytes";
        return root / relative;
    }
    void Item(const fs::path& relative) { job.items.Add(manager.GetDirEntry((root / relative).wstring())); }

    fs::path root;
    CDataManager manager;
    FakeCatalog catalog;
    CategoryAssignJob job;
    int done = 0;
};

using Names = std::set<std::string>;
using Made = std::vector<std::string>;

TEST(CategoryAssignJobTest, FoldersGiveTheirFilesOrAreMirroredAsTheChoiceSays) {
    struct Case {
        int choice;
        Made made;
        std::map<std::string, Names> assigned;
    } cases[] = {
        // The folder's own files (not its hidden ones, not its sub-folder's) beside the loose file.
        {0, {}, {{"dropped", {"loose.jpg", "a.jpg"}}}},
        // Children Trip and Trip (2) exist: the folder becomes Trip (3), its sub-folder below it.
        {1, {"dropped/Trip (3)", "Trip (3)/Day"}, {{"dropped", {"loose.jpg"}}, {"Trip (3)", {"a.jpg", ".hidden.jpg"}}, {"Day", {"b.jpg"}}}},
        {2, {"dropped/Trip (3)", "Trip (3)/Day"}, {{"dropped", {"loose.jpg"}}, {"Trip (3)", {"a.jpg"}}, {"Day", {"b.jpg"}}}},
        {7, {}, {{"dropped", {"loose.jpg"}}}},  // no such choice: the folder gives nothing
    };
    for (const Case& c : cases) {
        Fixture f;
        f.File("loose.jpg");
        f.File("Trip/a.jpg");
        f.File("Trip/.hidden.jpg");
        f.File("Trip/Day/b.jpg");
        f.Item("loose.jpg");
        f.Item("Trip");
        f.job.folderChoice = c.choice;
        f.job.childNames = {L"Trip", L"trip (2)"};  // names compare without case
        AssignCategoryWorker(f.job);
        EXPECT_EQ(f.catalog.Made(), c.made) << c.choice;
        EXPECT_EQ(f.catalog.assigned, c.assigned) << c.choice;
        EXPECT_EQ(f.done, 1);
    }
}

TEST(CategoryAssignJobTest, ACategoryOfZeroAssignsNothingAndTheWorkStillEnds) {
    for (int64_t id : {0, -4}) {
        Fixture f;
        f.File("a.jpg");
        f.Item("a.jpg");
        f.job.categoryID = id;
        AssignCategoryWorker(f.job);
        EXPECT_TRUE(f.catalog.assigned.empty());
        EXPECT_EQ(f.done, 1);
    }
}

TEST(CategoryAssignJobTest, LinksAreNeverFollowedIntoFolders) {
    Fixture f;
    f.File("a/x.jpg");
    const fs::path outside = f.File("outside.jpg");
    fs::create_directory_symlink(f.root / "a", f.root / "a" / "b");   // back to its own folder
    fs::create_symlink(outside, f.root / "a" / "l.jpg");               // a file: its target counts
    fs::create_symlink(f.root / "gone.jpg", f.root / "a" / "g.jpg");   // a target that is missing
    f.Item("a");
    f.job.folderChoice = 1;
    AssignCategoryWorker(f.job);
    EXPECT_EQ(f.catalog.Made(), (Made{"dropped/a"}));
    EXPECT_EQ(f.catalog.assigned["a"], (Names{"x.jpg", "outside.jpg"}));
}

TEST(CategoryAssignJobTest, MirroringStopsAtTheDepthLimit) {
    Fixture f;
    fs::path deep = "n";
    for (int i = 1; i < kMaxMirrorDepth + 20; ++i) deep /= "n";
    f.File(deep / "p.jpg");
    f.Item("n");
    f.job.folderChoice = 2;
    AssignCategoryWorker(f.job);
    EXPECT_EQ(f.catalog.Made().size(), size_t(kMaxMirrorDepth));
    EXPECT_TRUE(f.catalog.assigned.empty());  // the picture lies below the limit
}

TEST(CategoryAssignJobTest, ACancelMidWalkLeavesTheInterruptedFolderWithoutAssignment) {
    Fixture f;
    f.File("a/1.jpg");
    f.File("a/b/2.jpg");
    f.File("a/c/3.jpg");
    f.Item("a");
    f.job.folderChoice = 2;
    f.catalog.onAdd = [&](const std::string& name) {
        if (name == "b") f.job.quit->SetQuitRequested(1);
    };
    AssignCategoryWorker(f.job);
    EXPECT_EQ(f.catalog.Made(), (Made{"dropped/a", "a/b"}));  // c is never reached
    EXPECT_EQ(f.catalog.assigned, (std::map<std::string, Names>{{"a", {"1.jpg"}}}));
    EXPECT_EQ(f.done, 1);
}

// The worker on its own thread while the user cancels from another (run under ThreadSanitizer):
// the third category made waits until the cancel is in, and nothing is made after it.
TEST(CategoryAssignJobTest, TheWorkerStopsWhenCancelledFromAnotherThread) {
    Fixture f;
    for (int i = 0; i < 60; ++i) f.File("top/f" + std::to_string(i) + "/p.jpg");
    f.Item("top");
    f.job.folderChoice = 1;
    std::atomic<int> made{0};
    std::atomic<bool> cancelled{false};
    f.catalog.onAdd = [&](const std::string&) {
        if (++made == 3)
            while (!cancelled.load()) std::this_thread::yield();
    };
    std::atomic<bool> finished{false};
    f.job.done = [&] { finished = true; };
    std::thread worker([&] { AssignCategoryWorker(f.job); });
    while (made.load() < 3) std::this_thread::yield();
    f.job.quit->SetQuitRequested(1);
    cancelled = true;
    worker.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(f.catalog.Made().size(), 3u);
    // The folder whose category was being made when the cancel came gets nothing.
    EXPECT_EQ(f.catalog.assigned.size(), 1u);
}

}  // namespace
}  // namespace
}  // namespace CategoryAssignJobTest_cpp
