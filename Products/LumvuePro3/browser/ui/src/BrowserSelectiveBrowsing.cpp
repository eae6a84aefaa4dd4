// The selective browsing pane's menu commands (2438 to 2460): each group of the combined
// selection switched on and off in the view, emptied, or its pane shown; one entry taken out; the
// category match mode. The view filter keeps the selection; the trees and the calendar follow it.
#include <algorithm>

#include "Browser/BrowserUpdates.h"
#include "Browser/FrameLayout.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/SelectiveBrowsingCommands.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"
#include "BrowserTrees/CategoryQuerySource.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserUI/Browser.h"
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

CSelectiveBrowsingTree* CBrowser::SelectiveBrowsingTree() const {
    FileListWindows* windows = fileListController_ ? fileListController_->GetWindows() : nullptr;
    return windows && windows->selectiveBrowsing ? windows->selectiveBrowsing->GetTree() : nullptr;
}

CombinedSelection CBrowser::CombinedSelectionNow() const {
    CombinedSelection s;
    m_viewFilter->GetFolders(s.folders, true);
    s.browsingType = m_viewFilter->GetBrowsingType();
    m_viewFilter->GetCategories(s.categories);
    s.ratings = m_viewFilter->GetRatings();
    m_viewFilter->GetMetadataValues(s.values);
    m_viewFilter->GetDateRanges(s.ranges);
    return s;
}

bool CBrowser::IsCategoryMatchAll() const {
    if (!options_) return false;
    auto group = options_->GetCategoryTreeOptions();
    return !!group && group.Lock()->m_matchAll != 0;
}

void CBrowser::BrowseCategorySide(const CombinedSelection& s) {
    CategoryQuerySource query;
    query.categories = s.categories;
    query.ratings = s.ratings;
    query.values = s.values;
    query.browsingType = s.browsingType;
    BrowseQuery(&query);
    // The category tree selects what is left, as after a step through the history.
    if (CCategoryTreeCtrl* tree = CategoryTreeControl()) {
        CCategoryTreeCtrl::Reselection what;
        for (const CCategory& c : s.categories) what.categoryIDs.push_back(c.GetID());
        what.ratings = s.ratings;
        what.browsingType = s.browsingType;
        tree->Reselect(what);
    }
}

void CBrowser::BrowseDateSide(int command, const SelectiveBrowsingEntry* current, const CombinedSelection& s) {
    // The calendar takes the range (or all of them) out of its own selection and lists what it
    // has left; when no calendar did, the frame lists the rest itself.
    if (command == kSBDateClearCommand && current) {
        CalendarSelDateRangesUpdatedUT picked(kUpdateCalendarDateRangePicked);
        picked.range = current->range;
        Notify(picked);
    } else {
        NotifyKind(kUpdateKind38);
    }
    std::vector<CCalendarDateRange> now;
    m_viewFilter->GetDateRanges(now);
    if (now.size() != s.ranges.size()) m_viewFilter->BrowseDateRanges(s.ranges);
}

void CBrowser::SetCategoryMatchAll(bool all) {
    if (!options_) return;
    if (auto group = options_->GetCategoryTreeOptions(); !!group) {
        auto lock = group.Lock();
        lock->m_matchAll = all ? 1 : 0;
        lock->Save();
    }
    // The same selection again, matched the new way.
    BrowseCategorySide(CombinedSelectionNow());
}

void CBrowser::RunSelectiveBrowsingCommand(int command) {
    CSelectiveBrowsingTree* tree = SelectiveBrowsingTree();
    if (const int32_t bit = ModeBitOfCommand(command)) {
        m_viewFilter->SetModeFlags(bit, !m_viewFilter->HasMode(bit));
        // No notice tells of a mode change: the pane reads the filter again for its headers.
        if (tree) tree->ReadFilter();
        return;
    }
    if (const int toggle = PaneToggleOf(command)) {
        if (const DockingPaneSpec* spec = PaneOfCommand(toggle)) BringPaneForward(*spec);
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
    case SelectionGroup::kFolders: BrowseFolders(s.folders); break;
    case SelectionGroup::kCategories: BrowseCategorySide(s); break;
    case SelectionGroup::kDates: BrowseDateSide(command, current ? &*current : nullptr, s); break;
    case SelectionGroup::kNone: break;
    }
}

void CBrowser::BindSelectiveBrowsingCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunSelectiveBrowsingCommand(e.GetId()); }, kSBFirstCommand,
         kSBLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             const CombinedSelection s = CombinedSelectionNow();
             const SelectiveBrowsingCommandState state =
                 StateOfCommand(e.GetId(), {m_viewFilter->GetMode(), IsCategoryMatchAll(), &s});
             bool enabled = state.enabled && m_viewFilter->IsStarted();
             // A pane that was never made cannot be shown.
             if (const int toggle = PaneToggleOf(e.GetId())) {
                 const DockingPaneSpec* spec = PaneOfCommand(toggle);
                 enabled = enabled && spec && FindDockingPane(spec->name);
             }
             e.Enable(enabled);
             if (state.checked) e.Check(*state.checked);
         },
         kSBFirstCommand, kSBLastCommand);
}
