// The folder tree model on large folders: populating 10,000 sub-folders (beside readdir and
// statx of the same folder), announcing a populated node again (beside copying its handles),
// and finding the last child among 1,000 and 10,000.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BrowserTrees/FolderTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"

namespace fs = std::filesystem;

namespace {

// A folder of `count` sub-folders, made once per size and removed at the end.
const fs::path& Folder(int count) {
    struct Made {
        fs::path path;
        ~Made() {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };
    static std::map<int, Made> made;
    Made& folder = made[count];  // made in place: a moved copy would remove the folder
    if (folder.path.empty()) {
        char pattern[] = "/tmp/lumvue-tree-bench-XXXXXX";
        folder.path = mkdtemp(pattern);
        for (int i = 0; i < count; ++i) fs::create_directory(folder.path / ("folder " + std::to_string(i)));
    }
    return folder.path;
}

CDataManager& Manager() {
    static CDataManager manager;
    return manager;
}

// Counts what the tree announces, as a control's posting would see it.
class Counter : public Observer {
public:
    int32_t Update(Observable*, UpdateType* update) override {
        if (auto* tree = dynamic_cast<TreeUT*>(update)) nodes += tree->nodes.GetCount() + (tree->node ? 1 : 0);
        ++updates;
        return 1;
    }
    int64_t updates = 0, nodes = 0;
};

void BM_PopulateTenThousandFolders(benchmark::State& state) {
    const fs::path& folder = Folder(10000);
    const DirEntryRefCountPtr root = Manager().GetDirEntry(folder.wstring());
    for (auto _ : state) {
        CFolderTree tree(root, 0, 1, 0, 0);
        Counter counter;
        tree.AddObserver(&counter);
        if (tree.PopulateNode(tree.GetRoot(), 0, std::make_shared<CFolderJob>()) != 1 || counter.updates != 2)
            state.SkipWithError("the populate gave no single batch");
        benchmark::DoNotOptimize(counter.nodes);
        tree.RemoveObserver(&counter);
    }
}
BENCHMARK(BM_PopulateTenThousandFolders)->Unit(benchmark::kMillisecond);

// The peer: readdir and one statx per entry (no link followed), as the folder listing reads.
void BM_ReaddirAndStatxPeer(benchmark::State& state) {
    const fs::path& folder = Folder(10000);
    for (auto _ : state) {
        DIR* dir = opendir(folder.c_str());
        int64_t folders = 0;
        while (const dirent* entry = readdir(dir)) {
            struct statx data;
            if (statx(dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &data) == 0)
                folders += S_ISDIR(data.stx_mode);
        }
        closedir(dir);
        benchmark::DoNotOptimize(folders);
    }
}
BENCHMARK(BM_ReaddirAndStatxPeer)->Unit(benchmark::kMillisecond);

void BM_ReannouncePopulatedNode(benchmark::State& state) {
    const DirEntryRefCountPtr root = Manager().GetDirEntry(Folder(10000).wstring());
    CFolderTree tree(root, 0, 1, 0, 0);
    tree.PopulateNode(tree.GetRoot(), 0, std::make_shared<CFolderJob>());
    Counter counter;
    tree.AddObserver(&counter);
    for (auto _ : state) tree.PopulateNode(tree.GetRoot(), 0, std::make_shared<CFolderJob>());
    tree.RemoveObserver(&counter);
    state.counters["announcements"] = double(counter.updates) / double(state.iterations());
}
BENCHMARK(BM_ReannouncePopulatedNode)->Unit(benchmark::kMillisecond);

// Beside it: the same 10,000 handles copied into an item table.
void BM_CopyHandlesIntoTablePeer(benchmark::State& state) {
    const DirEntryRefCountPtr root = Manager().GetDirEntry(Folder(10000).wstring());
    CFolderTree tree(root, 0, 1, 0, 0);
    tree.PopulateNode(tree.GetRoot(), 0, std::make_shared<CFolderJob>());
    std::vector<DirEntryRefCountPtr> handles;
    for (const DirEntryTreeNodeRef& child : tree.GetChildren(tree.GetRoot())) handles.push_back(tree.GetDirEntry(child.Get()));
    for (auto _ : state) {
        CDirRefTable table;
        for (const DirEntryRefCountPtr& handle : handles) table.Add(handle);
        benchmark::DoNotOptimize(table.GetCount());
    }
}
BENCHMARK(BM_CopyHandlesIntoTablePeer)->Unit(benchmark::kMillisecond);

void BM_FindLastChild(benchmark::State& state) {
    const DirEntryRefCountPtr root = Manager().GetDirEntry(Folder(int(state.range(0))).wstring());
    CFolderTree tree(root, 0, 1, 0, 0);
    tree.PopulateNode(tree.GetRoot(), 0, std::make_shared<CFolderJob>());
    const DirEntryRefCountPtr last = tree.GetDirEntry(tree.GetRoot()->GetLastChild() ? static_cast<CDirEntryTreeNode*>(tree.GetRoot()->GetLastChild()) : nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(tree.FindNode(last));
}
BENCHMARK(BM_FindLastChild)->Arg(1000)->Arg(10000);

}  // namespace
