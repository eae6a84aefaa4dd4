// The selective browsing pane's menu commands (2438 to 2460): each group of the combined
// selection switched on and off in the view, emptied, or its pane shown; one entry taken out; the
// category match mode. The view filter keeps the selection; the trees and the calendar follow it.
#include <algorithm>

#include "Browser/BrowserUpdates.h"
#include "Browser/FrameLayout.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserNavigation/SelectiveBrowsingCommands.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"
#include "BrowserTrees/CategoryQuerySource.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserUI/BrowserSelectiveBrowsing.h"
#include "Browser/IBrowser.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "Notify/UpdateKinds.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

// The pane each "show" command brings forward, by the pane's own toggle command.
int PaneToggleOf(int command) {
    switch (command) {
    case kSBShowFoldersCommand: return 2001;
    case kSBShowCategoriesCommand: return 2002;
    case kSBShowCalendarCommand: return 2005;
    default: return 0;
    }
}

}  // namespace

std::vector<CommandRange> CSelectiveBrowsingCommands::Commands() const { return {{kSBFirstCommand, kSBLastCommand}}; }

CSelectiveBrowsingTree* CSelectiveBrowsingCommands::SelectiveBrowsingTree() {
    CFileListController* list = host_.FileListController();
    FileListWindows* windows = list ? list->GetWindows() : nullptr;
    return windows && windows->selectiveBrowsing ? windows->selectiveBrowsing->GetTree() : nullptr;
}

CombinedSelection CSelectiveBrowsingCommands::CombinedSelectionNow() {
    CViewFilter* filter = host_.Browser().GetViewFilter();
    CombinedSelection s;
    filter->GetFolders(s.folders, true);
    s.browsingType = filter->GetBrowsingType();
    filter->GetCategories(s.categories);
    s.ratings = filter->GetRatings();
    filter->GetMetadataValues(s.values);
    filter->GetDateRanges(s.ranges);
    return s;
}

bool CSelectiveBrowsingCommands::IsCategoryMatchAll() {
    COptions* options = host_.Browser().GetOptions();
    if (!options) return false;
    auto group = options->GetCategoryTreeOptions();
    return !!group && group.Lock()->m_matchAll != 0;
}

void CSelectiveBrowsingCommands::BrowseCategorySide(const CombinedSelection& s) {
    CategoryQuerySource query;
    query.categories = s.categories;
    query.ratings = s.ratings;
    query.values = s.values;
    query.browsingType = s.browsingType;
    host_.Browser().BrowseQuery(&query);
    // The category tree selects what is left, as after a step through the history.
    if (CCategoryTreeCtrl* tree = host_.CategoryTree()) {
        CCategoryTreeCtrl::Reselection what;
        for (const CCategory& c : s.categories) what.categoryIDs.push_back(c.GetID());
        what.ratings = s.ratings;
        what.browsingType = s.browsingType;
        what.values = s.values;
        tree->Reselect(what);
    }
}

void CSelectiveBrowsingCommands::BrowseDateSide(int command, const SelectiveBrowsingEntry* current,
                                                const CombinedSelection& s) {
    // The calendar takes the range (or all of them) out of its own selection and lists what it
    // has left; when no calendar did, the frame lists the rest itself.
    if (command == kSBDateClearCommand && current) {
        CalendarSelDateRangesUpdatedUT picked(kUpdateCalendarDateRangePicked);
        picked.range = current->range;
        host_.Notify(picked);
    } else {
        host_.Browser().NotifyKind38();
    }
    CViewFilter* filter = host_.Browser().GetViewFilter();
    std::vector<CCalendarDateRange> now;
    filter->GetDateRanges(now);
    if (now.size() != s.ranges.size()) filter->BrowseDateRanges(s.ranges);
}

void CSelectiveBrowsingCommands::SetCategoryMatchAll(bool all) {
    COptions* options = host_.Browser().GetOptions();
    if (!options) return;
    if (auto group = options->GetCategoryTreeOptions(); !!group) {
        auto lock = group.Lock();
        lock->m_matchAll = all ? 1 : 0;
        lock->Save();
    }
    // The same selection again, matched the new way.
    BrowseCategorySide(CombinedSelectionNow());
}

void CSelectiveBrowsingCommands::Run(wxCommandEvent& event) {
    const int command = event.GetId();
    CSelectiveBrowsingTree* tree = SelectiveBrowsingTree();
    CViewFilter* filter = host_.Browser().GetViewFilter();
    if (const int32_t bit = ModeBitOfCommand(command)) {
        filter->SetModeFlags(bit, !filter->HasMode(bit));
        // No notice tells of a mode change: the pane reads the filter again for its headers.
        if (tree) tree->ReadFilter();
        return;
    }
    if (const int toggle = PaneToggleOf(command)) {
        if (const DockingPaneSpec* spec = PaneOfCommand(toggle)) host_.BringPaneForward(*spec);
        return;
    }
    if (command == kSBMatchAllCommand || command == kSBMatchAnyCommand) {
        if (const std::optional<bool> all = MatchModeChange(command, IsCategoryMatchAll())) SetCategoryMatchAll(*all);
        return;
    }
    // A clear: of the pane's current row, copied before the listing rebuilds the pane.
    std::optional<SelectiveBrowsingEntry> current;
    if (const SelectiveBrowsingEntry* entry = tree ? tree->GetCurrentEntry() : nullptr) current = *entry;
    CombinedSelection s = CombinedSelectionNow();
    if (!ClearFromSelection(command, current ? &*current : nullptr, s)) return;
    switch (GroupOfCommand(command)) {
    case SelectionGroup::kFolders: host_.BrowseFolders(s.folders); break;
    case SelectionGroup::kCategories: BrowseCategorySide(s); break;
    case SelectionGroup::kDates: BrowseDateSide(command, current ? &*current : nullptr, s); break;
    case SelectionGroup::kNone: break;
    }
}

void CSelectiveBrowsingCommands::UpdateUI(wxUpdateUIEvent& event) {
    CViewFilter* filter = host_.Browser().GetViewFilter();
    const CombinedSelection s = CombinedSelectionNow();
    const SelectiveBrowsingCommandState state = StateOfCommand(event.GetId(), {filter->GetMode(), IsCategoryMatchAll(), &s});
    bool enabled = state.enabled && filter->IsStarted();
    // A pane that was never made cannot be shown.
    if (const int toggle = PaneToggleOf(event.GetId())) {
        const DockingPaneSpec* spec = PaneOfCommand(toggle);
        enabled = enabled && spec && host_.HasPane(*spec);
    }
    event.Enable(enabled);
    if (state.checked) event.Check(*state.checked);
}
