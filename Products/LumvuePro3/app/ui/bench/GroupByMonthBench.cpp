// Group By › Date by Month (12156) over a real folder of 10,000 files dated over six months, from
// the frame's command until the list has repainted (goal: the frame adds at most 10 % to the view
// filter's regrouping). Beside it, in the same run, the view filter's Regroup by month alone on
// the same kind of frame and listing, without telling the list. Both start each iteration from
// the ungrouped list (untimed). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchToolkit.h"
#include "Browser/ViewCommands.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "DatedFolderFrame.h"
#include "Data/GroupTable.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {

constexpr int kItems = 10000;
constexpr int kMonths = 6;
const std::wstring kKey = L"Software\\Vyk Systems\\GroupByMonthBench";
const std::filesystem::path kBundle = std::filesystem::path(LUMVUE_SOURCE_DIR) / "Resources/1033";
constexpr int kGroupByMonthCommand = 12156;

// January to June, the months taking turns through the names, so each month's group gathers items
// from the whole listing.
FileDay DayOfFile(int number) { return {1 + number % kMonths, 1 + number / kMonths % 28}; }

// Skips with the reason when the frame could not be set up: the listed frame in the thumbnails
// style, every item dated, not grouped.
bool SetUp(benchmark::State& state, DatedFolderFrame& listed) {
    if (!listed.BundleLoaded()) return state.SkipWithError("no language bundle"), false;
    if (!listed.Browse(std::chrono::seconds(120))) return state.SkipWithError("the folder was not listed whole"), false;
    listed.Run(kModeThumbnailCommand);
    SettleOnScreen(listed.Frame());
    if (!DatedFolderFrame::WaitFor([&] { return listed.Idle(); }, std::chrono::seconds(120)))
        return state.SkipWithError("the style's new listing did not end"), false;
    if (!listed.GiveListedItemsTheirDates()) return state.SkipWithError("the items could not be dated"), false;
    const int grouping = listed.Frame()->GetOptions()->GetFileListOptions().Lock()->m_groupingFieldTag;
    if (grouping != -1) return state.SkipWithError("the list starts grouped"), false;
    return true;
}

// What the list shows afterwards: more than one group and every item.
void CheckGroups(benchmark::State& state, DatedFolderFrame& listed) {
    int groups = 0, items = 0;
    {
        std::lock_guard guard(GroupTableLock());
        CGroupTable* table = listed.Frame()->GetViewFilter()->GetGroupTable();
        groups = table ? table->GetGroupCount() : 0;
        items = table ? table->GetTotalItemCount(true) : 0;
    }
    state.counters["groups"] = groups;
    state.counters["items"] = items;
    if (groups < 2) state.SkipWithError("the items stayed in one group");
    if (items != kItems) state.SkipWithError("the grouping lost items");
}

// Lets the frame finish what a command posted and the list paint what it invalidated.
void Repaint(CBrowser* frame) {
    wxTheApp->ProcessPendingEvents();
    frame->GetFileList()->Update();
}

void BM_GroupByMonth_FrameCommand(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    DatedFolderFrame listed(kKey, "group-by-month-bench", kBundle, kItems, DayOfFile);
    if (!SetUp(state, listed)) return;
    CBrowser* frame = listed.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        listed.Run(kGroupingNoneCommand);
        Repaint(frame);
        state.ResumeTiming();
        listed.Run(kGroupByMonthCommand);
        Repaint(frame);
    }
    CheckGroups(state, listed);
    if (listed.ListedCount() != kItems) state.SkipWithError("the list lost items");
}
BENCHMARK(BM_GroupByMonth_FrameCommand)->Unit(benchmark::kMillisecond)->Iterations(20);

// The peer: the grouping the command chooses, then the view filter's Regroup as the command calls
// it, except that the list is not told.
void BM_GroupByMonth_ViewFilterRegroup(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    DatedFolderFrame listed(kKey, "group-by-month-bench", kBundle, kItems, DayOfFile);
    if (!SetUp(state, listed)) return;
    CBrowser* frame = listed.Frame();
    CViewFilter* filter = frame->GetViewFilter();
    const auto group = [&](int tag, int byID) {
        auto options = frame->GetOptions()->GetFileListOptions();
        auto lock = options.Lock();
        lock->m_groupingFieldTag = tag;
        lock->m_groupByID = byID;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Back to one block, and the list shows it, as in the frame's run.
        group(-1, 0);
        filter->Regroup(1, 1);
        Repaint(frame);
        group(kDateGroupingTag, 2);
        state.ResumeTiming();
        filter->Regroup(0, 0);
    }
    CheckGroups(state, listed);
}
BENCHMARK(BM_GroupByMonth_ViewFilterRegroup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
