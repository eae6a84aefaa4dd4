// The favourites pane opened over 500 favourites (links made here) until its rows are on the
// screen, beside the same folder read with readdir into a bare wxDataViewTreeCtrl and shown. Run
// under xvfb-run.
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>

#include <wx/dataview.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/FavoritesTreeCtrl.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

namespace {

// Times a pane from its construction until 500 favourites are listed and settled on screen,
// against a bare tree control filled straight from the folder. The fixture makes the targets and
// their links once, in a scratch data folder. Each pass creates and destroys its frame with the
// timer paused. The pane's rows are awaited by running the event loop, while the bare tree is
// filled in a single go.
constexpr int kFavorites = 500;

// The least browser the pane can be given: it answers only for the data manager, which it does not
// own.
class Frame : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

struct Fixture {
    fs::path root, favorites;
    std::unique_ptr<CDataManager> manager;
    ResourceModule module;
    Fixture() {
        ThreadLib::Init(0);
        module.SetString(CFolderTree::kFavoritesNameID, L"Favourites");
        SetDefaultResourceModule(&module);
        root = fs::temp_directory_path() / ("favourites-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // Set before the manager is made, so that a lookup of the user's data folder lands under
        // the scratch root, which the destructor removes, and not among the user's own files.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        manager = std::make_unique<CDataManager>();
        favorites = manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)->GetPath();
        fs::create_directories(favorites);
        fs::create_directories(root / "pictures");
        for (int i = 0; i < kFavorites; ++i) {
            // Counting from 1000 gives every name four digits, p1000 to p1499, so text order and
            // numeric order agree.
            const fs::path target = root / "pictures" / ("p" + std::to_string(1000 + i) + ".jpg");
            std::ofstream(target) << "x";
            const fs::path link = favorites / ("p" + std::to_string(1000 + i) + ".lnk");
            CreateShortcutToPath(target.wstring().c_str(), link.wstring().c_str(), nullptr);
        }
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Counts direct children only, by walking the siblings; a parent without children gives 0.
int Rows(const CTreeCtrl& tree, const TreeItem& parent) {
    int count = 0;
    for (TreeItem v = tree.GetChildItem(parent); v; v = tree.GetNextSiblingItem(v)) ++count;
    return count;
}

void BM_OpenFavoritesPane(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    Frame browser;
    browser.manager = f.manager.get();
    for (auto _ : state) {
        state.PauseTiming();
        wxFrame* frame = ShownFrame(wxSize(300, 600));
        state.ResumeTiming();
        auto* pane = new CFavoritesTreeBar(frame, &browser);
        pane->SetSize(0, 0, 300, 600);
        CFavoritesTreeCtrl* tree = pane->GetTreeCtrl();
        while (!tree->GetRootItem()) wxTheApp->Yield(true);
        const TreeItem top = tree->GetRootItem();
        // Asks for the top node's children under a new job of its own. The rows are then awaited
        // below, since they reach the control while events are handled.
        pane->GetFolderTree()->PopulateNode(tree->NodeOf(top), 1, std::make_shared<CFolderJob>());
        while (Rows(*tree, top) < kFavorites) {
            wxTheApp->Yield(true);
            // A short sleep leaves processor time to other threads between checks; it also means
            // the end of the wait is noticed up to about 200 microseconds late.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        tree->Expand(top);
        SettleOnScreen(frame);
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFavoritesPane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareDataViewOfTheFavouritesFolder(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        wxFrame* frame = ShownFrame(wxSize(300, 600));
        state.ResumeTiming();
        auto* tree = new wxDataViewTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 600));
        const wxDataViewItem top = tree->AppendContainer(wxDataViewItem(), "Favourites");
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(f.favorites.c_str())) {
            // Names that start with a dot are skipped, which also drops the folder's own . and ..
            // entries.
            while (dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
            ::closedir(dir);
        }
        // readdir promises no order, so the names are sorted to give the peer an ordered list too.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) tree->AppendItem(top, name);
        tree->Expand(top);
        SettleOnScreen(frame);
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
// The pass count is fixed because the library would otherwise choose it from the timed part alone,
// however long the paused window work takes.
BENCHMARK(BM_BareDataViewOfTheFavouritesFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
