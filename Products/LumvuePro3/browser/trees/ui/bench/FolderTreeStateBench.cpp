// A kept folder tree state of 200 expanded folders, spread over a tree of 10,100 folders on disk,
// restored on a new folder tree until every one is open; beside the same 200 folders opened in a
// bare wxDataViewCtrl whose rows are filled from readdir as each one opens. Run under xvfb-run.
#include "BrowserTreesUI/FolderTreeState.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <wx/dataview.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

namespace {

// Below "top" this makes 100 + 100 * 10 + 1000 * 9 = 10,100 folders.
constexpr int kTop = 100, kMiddle = 10, kLeaves = 9;

// The number is padded to three digits by cutting the leading 1: 7 gives "1007", then "007". This
// holds for 0 to 999; 1000 would give "000" again. The padding makes name order equal number
// order.
std::string Name(const char* prefix, int i) { return prefix + std::to_string(1000 + i).substr(1); }

class Frame : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

struct Fixture {
    fs::path root;
    std::unique_ptr<CDataManager> manager;
    std::vector<fs::path> expanded;  // parents before their children
    ResourceModule module;
    Fixture() {
        ThreadLib::Init(0);
        SetDefaultResourceModule(&module);
        // The process id keeps runs at the same time apart; a folder left under the same id is
        // cleared before the new tree is made.
        root = fs::temp_directory_path() / ("tree-state-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (int t = 0; t < kTop; ++t)
            for (int m = 0; m < kMiddle; ++m)
                for (int l = 0; l < kLeaves; ++l)
                    fs::create_directories(root / "top" / Name("t", t) / Name("m", m) / Name("l", l));
        // Every top folder open, and one of its middle folders, chosen so they spread.
        for (int t = 0; t < kTop; ++t) {
            expanded.push_back(root / "top" / Name("t", t));
            // Folder t023 opens its m003, so each middle number is used by ten top folders.
            expanded.push_back(root / "top" / Name("t", t) / Name("m", t % kMiddle));
        }
        manager = std::make_unique<CDataManager>();
        manager->GetDirEntry((root / "top").wstring())->SetFixedItemKind(CDirEntry::kItemDesktop);
    }
    ~Fixture() { fs::remove_all(root); }
};

// Built on the first call, which both benchmarks make only after the toolkit has started, then
// shared by them until the process ends.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Counts the open rows among `first` and its later siblings, going down only through open ones: an
// open row below a closed one is not counted, and no row gives 0.
int ExpandedRows(const CTreeCtrl& tree, const TreeItem& first) {
    int count = 0;
    for (TreeItem v = first; v; v = tree.GetNextSiblingItem(v))
        if (tree.IsItemExpanded(v)) count += 1 + ExpandedRows(tree, tree.GetChildItem(v));
    return count;
}

void BM_RestoreExpandedFolders(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    FolderTreeState kept;
    CDirRefTable items;
    // "top" is kept as well, so the count to wait for is 1 + 200 = 201.
    items.Add(f.manager->GetDirEntry((f.root / "top").wstring()));
    for (const fs::path& folder : f.expanded) items.Add(f.manager->GetDirEntry(folder.wstring()));
    kept.SetExpandedEntries(items);
    Frame browser;
    browser.manager = f.manager.get();
    for (auto _ : state) {
        state.PauseTiming();
        wxFrame* frame = ShownFrame(wxSize(300, 600));
        auto model = std::make_unique<CFolderTree>(f.manager->GetDirEntry(f.root.wstring()), 0, 0, 0, 0);
        auto* tree = new CFolderTreeCtrl(frame, &browser, model.get(), nullptr, wxID_ANY, wxPoint(0, 0), wxSize(300, 600));
        while (!tree->GetRootItem()) wxTheApp->Yield(true);
        state.ResumeTiming();
        kept.Restore(*tree, *model, f.manager.get());
        const int wanted = items.GetCount();
        while (ExpandedRows(*tree, tree->GetRootItem()) < wanted) {
            // Rows change only when the events posted by the model are handled on this thread, so
            // the wait must keep dispatching them; the short sleep leaves the workers time.
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        frame->Destroy();
        // Destroy only queues the frame; the yield lets it go with its tree, which still points at
        // the model, so the model is released afterwards.
        wxTheApp->Yield(true);
        model.reset();
        state.ResumeTiming();
    }
}
// Wall time is measured because loading runs on other threads and this one sleeps between checks.
BENCHMARK(BM_RestoreExpandedFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The folders below `path`, read with readdir, as rows of `parent`.
void FillFromReaddir(wxDataViewTreeCtrl& tree, const wxDataViewItem& parent, const fs::path& path,
                     std::map<std::string, wxDataViewItem>& rows) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_type == DT_DIR && entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    // Keyed by full path, since the same middle names occur under every top folder.
    for (const std::string& name : names) rows[(path / name).string()] = tree.AppendContainer(parent, name);
}

void BM_BareDataViewFromReaddir(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        wxFrame* frame = ShownFrame(wxSize(300, 600));
        auto* tree = new wxDataViewTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 600));
        std::map<std::string, wxDataViewItem> rows;
        rows[(f.root / "top").string()] = tree->AppendContainer(wxDataViewItem(), "top");
        SettleOnScreen(frame);
        state.ResumeTiming();
        // "top" leads, because filling a folder creates the rows that later folders are looked up
        // by. In all 100 + 100 * 10 + 100 * 9 = 2,000 rows are added.
        std::vector<fs::path> order{f.root / "top"};
        order.insert(order.end(), f.expanded.begin(), f.expanded.end());
        for (const fs::path& folder : order) {
            const wxDataViewItem row = rows[folder.string()];
            // Filled before it is expanded, as a row without children has nothing to open.
            FillFromReaddir(*tree, row, folder, rows);
            tree->Expand(row);
        }
        wxTheApp->Yield(true);
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareDataViewFromReaddir)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
