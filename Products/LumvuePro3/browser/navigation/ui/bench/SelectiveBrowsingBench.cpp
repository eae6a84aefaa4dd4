// The selective browsing pane rebuilt for a combined selection of 1,000 folders, 200 categories
// and 50 date ranges until painted, beside a bare wxDataViewCtrl over the least model, filled
// with the same 1,250 texts under three roots and painted, in the same run. Needs a display: run
// under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
// The trees' own peer: the bare native tree over the least model.
#include "../../../trees/ui/bench/TreeBenchPeers.h"

namespace {

constexpr int kFolders = 1000, kCategories = 200, kRanges = 50;

// The same selection in two forms: typed values for the pane, and plain texts for the peer, with
// folders in texts[0], categories in texts[1] and date ranges in texts[2]. Both must be filled
// together, or the two benchmarks would show different rows.
struct Selection {
    CDirRefTable folders;
    std::vector<CCategory> categories;
    std::vector<CCalendarDateRange> ranges;
    std::vector<wxString> texts[3];  // the peer's texts under its three roots
};

// Made once and shared by both benchmarks, so each must destroy its own child window before the
// other runs. A failed toolkit start leaves a null that later calls return again.
wxFrame* Host() {
    static wxFrame* host = [] {
        if (!wxTheApp) {
            ::setenv("GDK_BACKEND", "x11", 1);
            static int argc = 1;
            static char name[] = "SelectiveBrowsingBench";
            static char* argv[] = {name, nullptr};
            wxApp::SetInstance(new wxApp);
            if (!wxEntryStart(argc, argv)) return static_cast<wxFrame*>(nullptr);
            wxTheApp->CallOnInit();
            FillUiColorSchemeTable();
            SetUiColorScheme(GetDefaultUiColorScheme());
        }
        auto* frame = new wxFrame(nullptr, wxID_ANY, "selective browsing", wxPoint(0, 0), wxSize(240, 700));
        frame->Show();
        return frame;
    }();
    return host;
}

const Selection& MadeSelection() {
    static const Selection selection = [] {
        Selection s;
        for (int i = 0; i < kFolders; ++i) {
            const std::wstring name = L"Folder " + std::to_wstring(i);
            // The find data is filled in by hand, with a name and the directory attribute; no
            // folder is created on disk.
            FindData data;
            data.name = name;
            data.attributes = kAttrDirectory;
            s.folders.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, std::move(data))));
            s.texts[0].push_back(name);
        }
        for (int i = 0; i < kCategories; ++i) {
            CCategory category;
            // IDs start at 1 while the names count from 0, so "Category 0" has ID 1 and "Category
            // 199" has ID 200.
            category.SetID(i + 1);
            category.SetName(L"Category " + std::to_wstring(i));
            s.categories.push_back(category);
            s.texts[1].push_back(category.GetName());
        }
        for (int i = 0; i < kRanges; ++i) {
            // Each range covers one calendar year: i = 0 gives 1 January 1970, 00:00 to 31
            // December 1970, 23:00, and i = 49 gives the same span of 2019. The fields not set
            // below stay zero.
            SYSTEMTIME start{}, end{};
            start.wYear = end.wYear = WORD(1970 + i);
            start.wMonth = start.wDay = 1;
            end.wMonth = 12;
            end.wDay = 31;
            end.wHour = 23;
            CCalendarDateRange range;
            range.SetStartDate(CDBTimestamp(start));
            range.SetEndDate(CDBTimestamp(end));
            s.ranges.push_back(range);
            s.texts[2].push_back(SelectiveBrowsingDateText(range, true));
        }
        return s;
    }();
    return selection;
}

// The tree is created once, outside the timed loop, so from the second iteration on the time is
// that of replacing a full set of rows, not of filling an empty control.
void SelectiveBrowsingTreeRebuilt(benchmark::State& state) {
    wxFrame* host = Host();
    if (!host) {
        state.SkipWithError("no display");
        return;
    }
    const Selection& s = MadeSelection();
    auto* tree = new CSelectiveBrowsingTree(host, nullptr, nullptr, nullptr);
    tree->SetSize(host->GetClientSize());
    // Answers from the entry's own name and a constant -1, so the callback adds no lookup of its
    // own to the time.
    const auto look = [](const DirEntryRefCountPtr& folder) {
        return std::optional<SelectiveBrowsingModel::FolderLook>({folder->GetName(), -1});
    };
    for (auto _ : state) {
        SelectiveBrowsingModel& model = tree->Model();
        // The mode is set before the three groups are filled, and ShowModel follows only when all
        // of them are in, so the tree is brought up to date once per iteration and not once per
        // group.
        model.SetMode(kModeCombined | kModeFolders | kModeCategories | kModeCalendar);
        model.SetFolders(s.folders, look);
        model.SetCategories(0, s.categories, {}, {});
        model.SetDateRanges(s.ranges, true);
        tree->ShowModel();
        Painted(tree);
    }
    // The pane goes before the shared host is used again, and the yield handles the events its
    // removal leaves behind.
    tree->Destroy();
    wxTheApp->Yield(true);
}

void BareDataViewFilled(benchmark::State& state) {
    wxFrame* host = Host();
    if (!host) {
        state.SkipWithError("no display");
        return;
    }
    const Selection& s = MadeSelection();
    auto* view = new wxDataViewCtrl(host, wxID_ANY, wxPoint(0, 0), host->GetClientSize(), wxBORDER_NONE);
    view->AppendTextColumn("", 0);
    for (auto _ : state) {
        // A fresh model each time, as the pane rebuilds all its rows.
        wxObjectDataPtr<BareModel> model(new BareModel);
        // Three roots with 1,000, 200 and 50 children: 1,253 nodes in all.
        for (const std::vector<wxString>& group : s.texts) {
            BareModel::Node* root = model->Add(&model->root, "group");
            for (const wxString& text : group) model->Add(root, text);
        }
        // The control takes its own reference to the model, so the model outlives the local
        // pointer at the end of the iteration and is released when the next one replaces it.
        view->AssociateModel(model.get());
        // The roots start collapsed, and unless they are expanded only three rows would be
        // painted. The control must already have the model to know these items.
        for (BareModel::Node* root : model->root.children) view->Expand(wxDataViewItem(root));
        Painted(view);
    }
    view->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace

// Wall-clock time is used because part of the painting is done by the display server, whose work
// does not show in this process's CPU time.
BENCHMARK(SelectiveBrowsingTreeRebuilt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareDataViewFilled)->Unit(benchmark::kMillisecond)->UseRealTime();
