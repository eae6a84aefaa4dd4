// The selection commands over 10 000 items in 50 groups: select all images beside a bare loop
// over the same rows that sets the same flags on the same list, and inverting 10 050 rows.
#include <benchmark/benchmark.h>

#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "Options/Options.h"

namespace {

constexpr int kItems = 10000, kGroups = 50;

bool IsJpeg(const DirEntryRefCountPtr& item) {
    const std::wstring name = item->GetName();
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".jpg") == 0;
}

class Listing : public IFileListViewFilter {
public:
    Listing() {
        // Names start with one of 50 letters (the name grouping's 50 groups); every other one a JPEG.
        for (int i = 0; i < kItems; ++i) {
            FindData data;
            data.name = std::wstring(1, wchar_t(0x4E00 + i % kGroups)) + L"p" + std::to_wstring(i) + (i % 2 ? L".jpg" : L".txt");
            table.AddItem(DirEntryRefCountPtr(new CDirEntry(L"/bench/" + data.name, data)));
        }
    }
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return true; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return false; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table{CDirEntry::kNameField, -1, false};
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\Selection"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// Images by their extension, as the data manager's test answers in the program.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, Listing& listing) : CFileListController(&frame, nullptr, &listing) {}

protected:
    bool IsImageItem(const DirEntryRefCountPtr& item) override { return IsJpeg(item); }
};

struct Setup {
    Setup() : controller((ThreadLib::Init(0), frame), listing) {
        controller.SetListWindow(&list, nullptr, false);
        controller.ShowListing();
    }
    ~Setup() { controller.SetListWindow(nullptr, nullptr, false); }
    Frame frame;
    Listing listing;
    FakeList list;
    Controller controller;
};

void BM_SelectAllImages(benchmark::State& state) {
    Setup s;
    for (auto _ : state) s.controller.SelectAllImages();
    state.counters["rows"] = double(s.list.rows.size());
    state.counters["selected"] = double(s.list.selected.size());
}
BENCHMARK(BM_SelectAllImages)->Unit(benchmark::kMillisecond);

// The peer: the same flags set on the same rows of the same list, straight from the row table.
void BM_BareSelectionLoop(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        for (int row = 0; row < int(s.list.rows.size()); ++row) {
            const DirEntryRefCountPtr item = s.controller.GetItemOfRow(row);
            if (!item) continue;
            s.list.SetItemState(row, IsJpeg(item) && !item->IsFolder(true, true) ? IFileListView::kSelected : 0,
                                IFileListView::kSelected);
        }
        s.list.PostSelectionChanged(-1, true);
        s.list.PostRefresh();
    }
}
BENCHMARK(BM_BareSelectionLoop)->Unit(benchmark::kMillisecond);

void BM_InvertSelection(benchmark::State& state) {
    Setup s;
    for (auto _ : state) s.controller.InvertSelection();
    state.counters["rows"] = double(s.list.rows.size());
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);

}  // namespace
