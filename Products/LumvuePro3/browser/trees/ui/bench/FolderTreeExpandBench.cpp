// A folder of 10,000 sub-folders (made once): from the expand of its row to the first painted
// screen of rows, the model's listing included, and one page scroll through it once open; each
// beside a bare wxDataViewCtrl with the least model and a plain wxTreeCtrl, both filled from the
// same readdir listing and expanded. Run under xvfb-run.
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"
#include "BenchToolkit.h"
#include "TreeBenchPeers.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataview.h>
#include <wx/treectrl.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

namespace {

// Times opening a folder of 10,000 sub-folders and then paging through it, for the program's tree
// and its bare peers. The fixture makes the folders once. OurTree and BareTree each bring up a
// window with the folder still closed and take it down in their destructors, so the expand
// benchmarks can leave both steps untimed. The peers read the folder with readdir inside the timed
// part, because the program's tree does its own listing there.
const wxSize kView(320, 600);
constexpr int kFolders = 10000;

class Frame : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

struct Fixture {
    fs::path root;
    std::unique_ptr<CDataManager> manager;
    ResourceModule module;
    Fixture() {
        ThreadLib::Init(0);
        SetDefaultResourceModule(&module);
        root = fs::temp_directory_path() / ("folder-expand-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // Names run from f100000 to f109999, all of one length, so sorting them as text keeps
        // numeric order. The first call also creates the root and the big folder.
        for (int i = 0; i < kFolders; ++i) fs::create_directories(root / "big" / ("f" + std::to_string(100000 + i)));
        manager = std::make_unique<CDataManager>();
    }
    ~Fixture() { fs::remove_all(root); }
    fs::path Big() const { return root / "big"; }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}


// Handles window events between checks, since a plain blocking wait on this thread would keep the
// controls from updating.
void WaitUntil(const std::function<bool()>& done) {
    while (!done()) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The sub-folders' names as readdir gives them, sorted.
std::vector<std::string> ReaddirNames(const fs::path& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        // The type comes with the directory entry, so no extra stat is made for each name. Dot
        // names are left out, the . and .. entries among them.
        while (dirent* entry = ::readdir(dir))
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A tree over the fixture whose top row is the big folder, still unlisted.
struct OurTree {
    Frame browser;
    wxFrame* frame = nullptr;
    std::unique_ptr<CFolderTree> model;
    CBaseFolderTreeCtrl* tree = nullptr;
    explicit OurTree(Fixture& f) {
        browser.manager = f.manager.get();
        // Done before the control exists: the control is opened with kTopDesktop, and this gives
        // the big folder the matching kind. The model itself is rooted one level higher, at the
        // fixture's root.
        f.manager->GetDirEntry(f.Big().wstring())->SetFixedItemKind(CDirEntry::kItemDesktop);
        frame = ShownFrame(kView);
        model = std::make_unique<CFolderTree>(f.manager->GetDirEntry(f.root.wstring()), 0, 0, 0, 0);
        tree = new CBaseFolderTreeCtrl(frame, &browser, model.get(), nullptr, CBaseFolderTreeCtrl::kTopDesktop,
                                       wxID_ANY, wxPoint(0, 0), kView);
        // The row must already report children, or there would be nothing for the expansion to
        // open. This waiting is part of the setup and stays outside the timed section.
        WaitUntil([&] { return tree->GetRootItem().IsOk() && tree->ItemHasChildren(tree->GetRootItem()); });
        SettleOnScreen(tree);
    }
    // As a click on the expander: through the toolkit's expansion, which asks the tree first.
    void ExpandByToolkit() {
        const TreeItem top = tree->GetRootItem();
        // The cast selects the toolkit's own Expand, which takes a view item, in place of the tree
        // class's.
        static_cast<wxDataViewCtrl*>(tree)->Expand(top.ToView());
        WaitUntil([&] { return tree->IsItemExpanded(top); });
    }
    // The order matters: the control holds a plain pointer to the model, so the frame is destroyed
    // and the deletion given its turn before the model goes.
    ~OurTree() {
        frame->Destroy();
        wxTheApp->Yield(true);
        model.reset();
    }
};

void BM_FolderTreeExpandTenThousand(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner scope makes the destructor run while the timer is paused. The timer is
            // resumed after it, so that it is running when the loop takes its next step.
            OurTree our(f);
            state.ResumeTiming();
            our.ExpandByToolkit();
            Painted(our.tree);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FolderTreeExpandTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);


// The bare view; at the expand a model of the top row and its children from readdir.
struct BareTree {
    wxFrame* frame = nullptr;
    wxDataViewCtrl* view = nullptr;
    BareTree() {
        frame = ShownFrame(kView);
        view = new wxDataViewCtrl(frame, wxID_ANY, wxPoint(0, 0), kView, wxDV_NO_HEADER);
        auto* empty = new BareModel;
        view->AssociateModel(empty);
        empty->DecRef();
        view->AppendTextColumn("", 0, wxDATAVIEW_CELL_INERT, 300);
        SettleOnScreen(view);
    }
    // The model is complete before the view sees it, so the view takes it over at once and is not
    // told of 10,000 separate insertions. The top node stays valid after DecRef because the view
    // holds the model.
    void ExpandFromReaddir(const fs::path& path) {
        auto* model = new BareModel;
        BareModel::Node* top = model->Add(&model->root, "big");
        for (const std::string& name : ReaddirNames(path)) model->Add(top, name);
        view->AssociateModel(model);
        model->DecRef();
        view->Expand(wxDataViewItem(top));
    }
    ~BareTree() {
        frame->Destroy();
        wxTheApp->Yield(true);
    }
};

void BM_BareDataViewExpandTenThousand(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        {
            BareTree bare;
            state.ResumeTiming();
            bare.ExpandFromReaddir(f.Big());
            Painted(bare.view);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareDataViewExpandTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WxTreeCtrlExpandTenThousand(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        wxFrame* frame = ShownFrame(kView);
        auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), kView, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
        const wxTreeItemId top = tree->AppendItem(tree->AddRoot("root"), "big");
        // Gives the still empty row an expander, so it starts out like a folder that has not been
        // listed.
        tree->SetItemHasChildren(top);
        SettleOnScreen(tree);
        state.ResumeTiming();
        // Listing and appending are both timed. Unlike the bare view, this control receives its
        // rows one by one while it is on screen.
        for (const std::string& name : ReaddirNames(f.Big())) tree->AppendItem(top, name);
        tree->Expand(top);
        Painted(tree);
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WxTreeCtrlExpandTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- open, then one page further per step ----


void BM_FolderTreePageScroll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    // Opened and settled before PageDown receives the state, and torn down only when the function
    // returns, so neither falls within the scrolling steps.
    OurTree our(Shared());
    our.ExpandByToolkit();
    SettleOnScreen(our.tree);
    PageDown(state, our.tree, static_cast<GtkWidget*>(our.tree->TreeViewWidget()));
}
BENCHMARK(BM_FolderTreePageScroll)->Unit(benchmark::kMillisecond);

void BM_BareDataViewFolderPageScroll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    BareTree bare;
    bare.ExpandFromReaddir(Shared().Big());
    SettleOnScreen(bare.view);
    PageDown(state, bare.view, bare.view->GtkGetTreeView());
}
BENCHMARK(BM_BareDataViewFolderPageScroll)->Unit(benchmark::kMillisecond);

}  // namespace
