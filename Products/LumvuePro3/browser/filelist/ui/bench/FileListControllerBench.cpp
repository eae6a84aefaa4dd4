// The list controller: a listing of 10 000 items in 50 groups shown (the view filter's table
// copied, the row map, the grouping list's rows), beside a bare copy of the same group table; then
// 1 000 of those items removed while 500 are selected (kind 14 after the view filter dropped them:
// the selection remembered, the listing copied again, the selection applied), beside the same
// removals from a group table without a list. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"

namespace {

constexpr int kItems = 10000, kGroups = 50, kRemoved = 1000, kSelected = 500;

// The rows go to a real grouping list as the advanced list gives them.
class GroupingBenchList : public FakeList {
public:
    explicit GroupingBenchList(CGroupingListCtrl* list) : m_list(list) {}
    void BuildRows(CGroupTable* groups) override {
        BuildFakeRows(groups);
        std::vector<Item_Tag> tags(rows.size());
        int header = 0, ordinal = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            Item_Tag& tag = tags[r];
            if (rows[r].second < 0) {
                tag.type = 2;
                tag.index = -1;
                tag.group = rows[r].first;
                tag.groupOrdinal = ordinal++;
                tag.itemCount = groups->GetItemCount(rows[r].first, true);
                header = int(r);
            } else {
                tag.index = rows[r].second;
                tag.group = header;
            }
        }
        m_list->SetRows(std::move(tags), groups->IsGrouped());
    }

private:
    CGroupingListCtrl* m_list;
};

class BenchFilter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return true; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return kNoItemsMessage; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return false; }
    void SetRefreshHandler(std::function<void()>) override {}

    std::recursive_mutex lock;
    CGroupTable table{CDirEntry::kNameField, -1, false};
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\Controller"), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// 10 000 items whose names start with one of 50 letters: the name grouping makes 50 groups.
const CDirRefTable& Items() {
    static const CDirRefTable items = [] {
        CDirRefTable table;
        for (int i = 0; i < kItems; ++i) {
            std::wstring name(1, wchar_t(0x4E00 + i % kGroups));
            name += L"photo" + std::to_wstring(i) + L".jpg";
            FindData data;
            data.name = name;
            data.size = uint64_t(1000 + i);
            table.Add(DirEntryRefCountPtr(new CDirEntry(L"/bench/" + name, data)));
        }
        return table;
    }();
    return items;
}

void Fill(CGroupTable& table) {
    table.RemoveAll();
    const CDirRefTable& items = Items();
    for (int i = 0; i < items.GetCount(); ++i) table.AddItem(items.GetAt(i));
}

struct Setup {
    Setup() {
        ThreadLib::Init(0);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1280, 1024));
        grouping = new CGroupingListCtrl(frame, wxID_ANY);
        frame->Show();
        list = std::make_unique<GroupingBenchList>(grouping);
        {
            std::lock_guard guard(filter.lock);
            Fill(filter.table);
        }
        controller = std::make_unique<CFileListController>(&browser, nullptr, &filter);
        controller->SetListWindow(list.get(), nullptr, false);
    }
    ~Setup() {
        controller.reset();
        list.reset();
        frame->Destroy();
    }
    Frame browser;
    BenchFilter filter;
    wxFrame* frame = nullptr;
    CGroupingListCtrl* grouping = nullptr;
    std::unique_ptr<GroupingBenchList> list;
    std::unique_ptr<CFileListController> controller;
};

void BM_ShowListingOfGroupedItems(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setup s;
    if (s.filter.table.GetGroupCount() != kGroups) return state.SkipWithError("not 50 groups");
    for (auto _ : state) s.controller->ShowListing();
    state.counters["rows"] = double(s.list->rows.size());
}
BENCHMARK(BM_ShowListingOfGroupedItems)->Unit(benchmark::kMillisecond);

// The peer: the same group table copied, nothing else.
void BM_BareGroupTableCopy(benchmark::State& state) {
    CGroupTable source(CDirEntry::kNameField, -1, false), target;
    Fill(source);
    for (auto _ : state) target.CopyFrom(&source);
}
BENCHMARK(BM_BareGroupTableCopy)->Unit(benchmark::kMillisecond);

CDirRefTable Removed() {
    CDirRefTable removed;
    for (int i = 0; i < kRemoved; ++i) removed.Add(Items().GetAt(i * (kItems / kRemoved)));
    return removed;
}

void BM_RemoveItemsWithSelection(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setup s;
    const CDirRefTable removed = Removed();
    DirEntriesDeletedUT update;
    update.kind = kUpdateDirEntriesDeleted;
    update.entries = removed;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard guard(s.filter.lock);
            Fill(s.filter.table);
        }
        s.controller->ShowListing();
        for (int row = 1; row < int(s.list->rows.size()) && int(s.list->selected.size()) < kSelected; row += 7)
            if (s.list->rows[size_t(row)].second >= 0) s.list->selected.insert(row);
        s.list->focused = *s.list->selected.begin();
        // The frame's view filter drops the items before it notifies: not the controller's work.
        {
            std::lock_guard guard(s.filter.lock);
            s.filter.table.RemoveItems(removed);
        }
        state.ResumeTiming();
        s.controller->Update(nullptr, &update);
    }
}
// Each turn refills the list and its selection untimed: a few turns only.
BENCHMARK(BM_RemoveItemsWithSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: the same removals from the group table, without a list.
void BM_BareGroupTableRemovals(benchmark::State& state) {
    CGroupTable table(CDirEntry::kNameField, -1, false);
    const CDirRefTable removed = Removed();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(table);
        state.ResumeTiming();
        table.RemoveItems(removed);
    }
}
BENCHMARK(BM_BareGroupTableRemovals)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
