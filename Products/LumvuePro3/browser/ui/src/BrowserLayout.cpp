// The browser frame's docking panes and bars: the default layout with its tab groups, the pane and
// bar toggles, full screen and the maximised file list, and the frame's commands of them.
#include <algorithm>
#include <set>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/tokenzr.h>

#include "BrowserSearchUI/SearchBar.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserChrome.h"
#include "BrowserUI/BrowserPaneLayout.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserCommandHost.h"
#include "BrowserUI/BrowserFileCommands.h"
#include "FileListUI/FileListController.h"
#include "BrowserUI/BrowserPanes.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "BrowserUI/SelectProfileDlg.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/TaskPaneBar.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"

namespace {
// Marks the tool bar's entry in savedBars_, where the other entries carry docking pane names;
// MaximizeFileList compares against it to restore the bar through the manager instead of as a
// docking pane.
constexpr const char* kToolBarName = "ToolBar";
// The tab groups of the default layout: the group's pane name, its members in tab order.
struct TabGroupSpec {
    const char* name;
    // The first member also lends the group its caption, dock side and size, so moving another
    // name to the front moves the whole group.
    std::vector<const char*> members;
};
// A pane named here lives as a tab and has no manager entry of its own. Its visibility therefore
// has to be asked and changed through groupMembers_, not through Manager().GetPane(pane).
const TabGroupSpec kTabGroups[] = {
    {"FolderGroup", {"FolderTree", "Calendar", "Favorites", "PrivateFolders"}},
    {"CategoryGroup", {"CategoryTree", "TaskPane", "Properties", "Search"}},
};
// The options value that tells a pane shown by its toggle to fill itself.
constexpr int kPaneShownOptionsValue = 0x4000;

// An empty resource string counts as missing, so a caption is blank only if the fallback is blank
// too.
wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

// Changes the given info in place and returns the same object, so that calls such as BestSize can
// be chained to it.
wxAuiPaneInfo& Side(wxAuiPaneInfo& info, DockSide side) {
    switch (side) {
        case DockSide::left: return info.Left();
        case DockSide::right: return info.Right();
        case DockSide::top: return info.Top();
        case DockSide::bottom: return info.Bottom();
    }
    // Reached for a value that matches no enumerator; the info then keeps the side it had.
    return info;
}
}  // namespace

// -- Panes --------------------------------------------------------------------------------------

void CBrowserPaneLayout::CreateDockingPanes() {
    // Fills panes_, which DockPanes reads, so this has to run first. A pane skipped here, because
    // private folders are not allowed or the host made none, has no entry, and the other methods
    // then treat it as absent when FindDockingPane returns null.
    const bool privateFolders = ArePrivateFoldersAllowed();
    for (const DockingPaneSpec& spec : DockingPanes()) {
        if (spec.privateOnly && !privateFolders) continue;
        CLumvueDockingControlBar* pane = host_.MakePane(spec.name);
        if (!pane) continue;
        // ShowPaneQuietly looks up a tab's page by this window name in groupMembers_ to find its
        // order, so the name has to equal the spec's name.
        pane->SetName(spec.name);
        panes_[spec.name] = pane;
    }
}

// Builds the tab groups first, then docks the remaining panes one by one, and finally hides them
// all. The manager is not updated here; the changes show with the next Update().
void CBrowserPaneLayout::DockPanes() {
    // Falls back to the pane's own name as caption. The temporary wxString behind wc_str() lives
    // until Text has made its copy.
    const auto captionOf = [](const char* name) {
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == name) return Text(spec.captionString, wxString(name).wc_str());
        return wxString(name);
    };
    std::set<std::string> grouped;
    for (const TabGroupSpec& group : kTabGroups) {
        auto* tabbed = new CVykTabbedControlBar(&host_.TopFrame(), group.name);
        int order = 0;
        for (const char* member : group.members) {
            CLumvueDockingControlBar* pane = FindDockingPane(member);
            if (!pane) continue;
            tabbed->AddMember(pane, captionOf(member));
            // The order counts the members that exist, without gaps: with no Calendar pane,
            // FolderTree gets 0 and Favorites gets 1. ShowPaneQuietly uses it to put a tab back in
            // its place.
            groupMembers_[member] = {tabbed, captionOf(member), order++};
            grouped.insert(member);
        }
        // The group takes the place and size of its first member.
        const DockingPaneSpec* first = nullptr;
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == group.members.front()) first = &spec;
        wxAuiPaneInfo info = tabbed->MakePaneInfo(captionOf(group.members.front()));
        Side(info, first->side).BestSize(first->width, first->height);
        // The info is complete before AddPane, which stores a copy; later changes have to go
        // through the manager's GetPane.
        tabbed->FitToTabs(info);
        host_.Manager().AddPane(tabbed, info);
        // The group is registered under its own name beside the panes, so FindDockingPane finds it
        // as well.
        panes_[group.name] = tabbed;
    }
    for (const DockingPaneSpec& spec : DockingPanes()) {
        CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
        // Grouped panes are already pages of a tab window and must not be handed to the manager a
        // second time.
        if (!pane || grouped.count(spec.name)) continue;
        wxAuiPaneInfo info = pane->MakePaneInfo(captionOf(spec.name));
        Side(info, spec.side).BestSize(spec.width, spec.height);
        // The preview sits below the folder tree; the burn basket docks only at the top or bottom.
        if (std::string(spec.name) == "Preview") info.Left().Position(1);
        if (std::string(spec.name) == "BurnBasket") info.LeftDockable(false).RightDockable(false);
        host_.Manager().AddPane(pane, info);
    }
    // Everything hidden: the saved layout, or else the main panes, decide what shows.
    for (const DockingPaneSpec& spec : DockingPanes()) ShowPaneQuietly(spec, false, false);
}

// Null stands for a pane that was never made, and callers test for it. The lookup uses find
// because operator[] would add an empty entry.
CLumvueDockingControlBar* CBrowserPaneLayout::FindDockingPane(const char* name) const {
    const auto it = panes_.find(name);
    return it == panes_.end() ? nullptr : it->second;
}

// Visible means present, not in front: a tab hidden behind another tab counts as visible.
// IsPaneInFront makes the finer distinction.
bool CBrowserPaneLayout::IsPaneVisible(const DockingPaneSpec& spec) const {
    CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
    if (!pane) return false;
    wxAuiManager& manager = host_.Manager();
    if (const auto member = groupMembers_.find(spec.name); member != groupMembers_.end()) {
        const GroupMember& m = member->second;
        // Both conditions are needed. In full screen the group is hidden while its tabs stay in
        // place, and a shown group may lack this member's tab.
        return manager.GetPane(m.group).IsShown() && m.group->GetTabWnd()->GetPageIndex(pane) != wxNOT_FOUND;
    }
    return manager.GetPane(pane).IsShown();
}

bool CBrowserPaneLayout::IsPaneInFront(const DockingPaneSpec& spec) const {
    if (!IsPaneVisible(spec)) return false;
    const auto member = groupMembers_.find(spec.name);
    // A pane outside the groups shares its place with no other tab, so being visible is enough.
    if (member == groupMembers_.end()) return true;
    CVykTabWnd* tabs = member->second.group->GetTabWnd();
    const int front = tabs->GetSelection();
    return front != wxNOT_FOUND && tabs->GetPage(size_t(front)) == FindDockingPane(spec.name);
}

// Changes the pane's state without Manager().Update(), so that callers can switch many panes and
// lay out once. A caller that wants the change on screen has to update the manager afterwards.
void CBrowserPaneLayout::ShowPaneQuietly(const DockingPaneSpec& spec, bool show, bool activate) {
    CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
    if (!pane) return;
    const auto member = groupMembers_.find(spec.name);
    if (member == groupMembers_.end()) {
        host_.Manager().GetPane(pane).Show(show);
        return;
    }
    // A member of a tab group is shown as its tab; the group shows while it has one.
    const GroupMember& m = member->second;
    CVykTabWnd* tabs = m.group->GetTabWnd();
    int index = tabs->GetPageIndex(pane);
    if (show && index == wxNOT_FOUND) {
        // Finds the slot behind the last tab of lower order. With FolderTree (0) and Favorites (2)
        // present, Calendar (1) gets past FolderTree, at becomes 1, and Favorites does not move
        // it, so Calendar lands between them. With no tabs at all it stays 0.
        size_t at = 0;
        for (size_t i = 0; i < tabs->GetPageCount(); ++i)
            if (const auto other = groupMembers_.find(tabs->GetPage(i)->GetName().ToStdString());
                other != groupMembers_.end() && other->second.order < m.order)
                at = i + 1;
        // Inserted without being selected; the activate flag decides that below, for a new tab and
        // for one that was already there.
        tabs->InsertPage(at, pane, m.caption, false);
        index = int(at);
    } else if (!show && index != wxNOT_FOUND) {
        // The page is taken out but the window is kept, since the same pane is inserted again when
        // it is next shown. It is hidden explicitly because it no longer belongs to a tab.
        tabs->RemovePage(size_t(index));
        pane->Hide();
    }
    // A tab more or less: the group stays as wide as its captions.
    m.group->FitToTabs(host_.Manager().GetPane(m.group));
    if (show) {
        // The tab window shows only the page in front.
        host_.Manager().GetPane(m.group).Show();
        // The index is valid here: either the tab was found above or it has just been inserted.
        if (activate) tabs->SetSelection(size_t(index));
    } else if (tabs->GetPageCount() == 0) {
        host_.Manager().GetPane(m.group).Hide();
    }
}

// For a single change that should show at once; loops over several panes use ShowPaneQuietly and
// update once at the end.
void CBrowserPaneLayout::ShowPane(const DockingPaneSpec& spec, bool show, bool activate) {
    ShowPaneQuietly(spec, show, activate);
    host_.Manager().Update();
}

void CBrowserPaneLayout::BringPaneForward(const DockingPaneSpec& spec) {
    // Read before ShowPane changes it. A pane that was already visible, even behind another tab,
    // only comes to the front and is not filled again.
    const bool visible = IsPaneVisible(spec);
    ShowPane(spec, true, true);
    if (!visible && IsPaneVisible(spec)) host_.FillShownPane();
}

void CBrowserPaneLayout::TogglePane(int command) {
    // A command that belongs to no pane gives null and is ignored.
    const DockingPaneSpec* spec = PaneOfCommand(command);
    if (!spec) return;
    const bool visible = IsPaneVisible(*spec);
    switch (DecidePaneToggle(command, FindDockingPane(spec->name) != nullptr, visible, ArePrivateFoldersAllowed())) {
        case ToggleAction::none: return;
        case ToggleAction::show: ShowPane(*spec, true, true); break;
        case ToggleAction::hide: ShowPane(*spec, false, false); break;
    }
    // A pane that just came fills itself from the options.
    if (IsPaneVisible(*spec)) host_.FillShownPane();
}

// Calendar and Favorites are added without being activated, so FolderTree stays the front tab of
// its group. The order of this list does not set the tab order; ShowPaneQuietly does that from the
// stored order.
void CBrowserPaneLayout::ShowMainPanes() {
    for (const char* name : {"FolderTree", "Preview", "CategoryTree", "Calendar", "Favorites"})
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == name) ShowPaneQuietly(spec, true, std::string(name) != "Calendar" &&
                                                                               std::string(name) != "Favorites");
    host_.Manager().GetPane(host_.ToolBar()).Show();
    host_.Manager().Update();
}

void CBrowserPaneLayout::ToggleBar(wxWindow* bar) {
    // The status bar belongs to the frame and not to the manager, so it is shown directly and a
    // size event makes the frame lay itself out again.
    if (CLumvueStatusBar* statusBar = host_.StatusBar(); bar == statusBar) {
        statusBar->Show(!statusBar->IsShown());
        host_.TopFrame().SendSizeEvent();
        return;
    }
    wxAuiPaneInfo& info = host_.Manager().GetPane(bar);
    // The manager answers an unknown window with an invalid entry, which must not be changed.
    if (!info.IsOk()) return;
    info.Show(!info.IsShown());
    host_.Manager().Update();
}

void CBrowserPaneLayout::ApplyGroupRecord(const wxString& layout) {
    // "<perspective>\n<group>=<member>:<caption>|...;..." (SaveLayout): the members each group
    // had as tabs when it was saved.
    const wxString groups = layout.AfterFirst('\n');
    // A layout without a line break has no group record; the tabs then stay as they are.
    if (groups.empty()) return;
    for (const wxString& group : wxStringTokenize(groups, ";", wxTOKEN_STRTOK)) {
        // For "FolderGroup=FolderTree:A|Calendar:B" this holds FolderTree and Calendar, so the
        // loop below removes the Favorites tab if there is one. The captions in the record are not
        // used here.
        std::set<std::string> present;
        for (const wxString& member : wxStringTokenize(group.AfterFirst('='), "|", wxTOKEN_STRTOK))
            present.insert(member.BeforeFirst(':').ToStdString());
        const std::string name = group.BeforeFirst('=').ToStdString();
        // Read before the loop, because ShowPaneQuietly shows a group when it adds a tab and hides
        // it when the last one goes. For a group that was hidden, every member's tab is removed.
        const bool groupShown = host_.Manager().GetPane(name).IsOk() && host_.Manager().GetPane(name).IsShown();
        for (const DockingPaneSpec& spec : DockingPanes())
            if (const auto m = groupMembers_.find(spec.name);
                m != groupMembers_.end() && m->second.group->GetName() == name)
                ShowPaneQuietly(spec, groupShown && present.count(spec.name) > 0, false);
        if (!groupShown) host_.Manager().GetPane(name).Hide();
        // The tab that was in front comes to the front again (a record that names none: the
        // first tab, as in the default layout).
        if (auto* tabbed = dynamic_cast<CVykTabbedControlBar*>(host_.Manager().GetPane(name).window))
            tabbed->BringToFront(FrontTabOfGroup(group.AfterFirst('=')));
    }
}

// -- Full screen and the maximised file list ------------------------------------------------------

void CBrowserPaneLayout::SetFullScreenMode(bool on) {
    if (on == fullScreen_) return;
    wxFrame& frame = host_.TopFrame();
    CLumvueStatusBar* statusBar = host_.StatusBar();
    if (on) {
        // Has to be read before ShowFullScreen changes the window's state; it decides whether
        // leaving maximises the frame again.
        wasZoomed_ = frame.IsMaximized();
        fullScreen_ = true;
        // Every bar and pane goes; what was shown comes back on leaving.
        fullScreenBars_.clear();
        // A reference to the manager's own list, so hiding an entry here takes effect at the next
        // Update(). Tab groups appear as one entry each and keep their tabs untouched.
        wxAuiPaneInfoArray& panes = host_.Manager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            // The file list area is neither hidden nor recorded, so it is what remains on screen.
            if (panes[i].window == host_.FileListArea()) continue;
            fullScreenBars_.emplace_back(panes[i].window, panes[i].IsShown());
            panes[i].Hide();
        }
        // Recorded by hand because the status bar is not among the manager's panes; on leaving,
        // the matching branch restores it directly.
        fullScreenBars_.emplace_back(statusBar, statusBar->IsShown());
        statusBar->Hide();
        frame.ShowFullScreen(true, wxFULLSCREEN_ALL);
    } else {
        // Leaves full screen first and maximises afterwards, so that the maximising applies to the
        // normal window.
        frame.ShowFullScreen(false);
        if (wasZoomed_) frame.Maximize(true);
        fullScreen_ = false;
        for (const auto& [window, shown] : fullScreenBars_) {
            if (window == statusBar) {
                // Restores the recorded state and not simply "shown": a bar the user had switched
                // off before full screen stays off.
                statusBar->Show(shown);
            } else if (wxAuiPaneInfo& info = host_.Manager().GetPane(window); info.IsOk()) {
                info.Show(shown);
            }
        }
        fullScreenBars_.clear();
    }
    // One layout pass for all the panes; the size event then lets the frame account for the status
    // bar, which the manager does not place.
    host_.Manager().Update();
    frame.SendSizeEvent();
    frame.Refresh();
}

void CBrowserPaneLayout::MaximizeFileList(bool on) {
    if (on == fileListMaximized_) return;
    if (on) {
        savedBars_.clear();
        savedBars_.emplace_back(kToolBarName, host_.Manager().GetPane(host_.ToolBar()).IsShown());
        for (const DockingPaneSpec& spec : DockingPanes()) {
            // Each pane's state is read just before that pane is hidden. This works for tab groups
            // too: with two tabs, removing the first leaves the group shown, so the second is
            // still recorded as visible.
            savedBars_.emplace_back(spec.name, IsPaneVisible(spec));
            ShowPaneQuietly(spec, false, false);
        }
        fileListMaximized_ = true;
        // The menu strip is shown even if it was switched off, which keeps the menus within reach
        // while the panes are gone.
        host_.Manager().GetPane(host_.MenuStrip()).Show();
    } else {
        // Replays the saved states by name. The tabs come back in their stored order, since
        // ShowPaneQuietly works out each position afresh.
        for (const auto& [name, shown] : savedBars_) {
            if (name == kToolBarName) {
                host_.Manager().GetPane(host_.ToolBar()).Show(shown);
                continue;
            }
            for (const DockingPaneSpec& spec : DockingPanes())
                if (name == spec.name) ShowPaneQuietly(spec, shown, false);
        }
        fileListMaximized_ = false;
    }
    host_.Manager().Update();
}


// Ends the maximised state without bringing the saved panes back, for a caller that is about to
// set the whole layout itself. MaximizeFileList(false) is the way out that restores them.
void CBrowserPaneLayout::DropMaximizedFileList() {
    fileListMaximized_ = false;
    savedBars_.clear();
}

void CBrowserPaneLayout::LoadDockState() {
    // The folder tree serves as the sign of a usable layout: if it is not visible after the
    // restore, the main panes are added to whatever was restored.
    host_.RestoreChrome();
    for (const DockingPaneSpec& spec : DockingPanes())
        if (std::string(spec.name) == "FolderTree" && !IsPaneVisible(spec)) ShowMainPanes();
}

// Returns null when the search pane does not exist, so callers have to test the result. The pane
// is shown before its content is ensured.
CSearchBar* CBrowserPaneLayout::ShowSearchPane() {
    const DockingPaneSpec* spec = PaneOfCommand(kSearchPaneCommand);
    auto* search = spec ? dynamic_cast<CSearchBar*>(FindDockingPane(spec->name)) : nullptr;
    if (!search) return nullptr;
    ShowPane(*spec, true, true);
    search->EnsureContent();
    return search;
}

// -- The frame as the layout sees it --------------------------------------------------------------

CLumvueDockingControlBar* CBrowser::CommandHost::MakePane(const char* name) {
    CLumvueDockingControlBar* pane = MakeBrowserPane(frame_, &frame_, name);
    // The frame keeps typed pointers to these two panes as they are made. A null pane fails both
    // casts and leaves the members alone.
    if (auto* task = dynamic_cast<CTaskPaneBar*>(pane)) frame_.m_pTaskPaneBar = task;
    if (auto* properties = dynamic_cast<CPropertyBar2*>(pane)) frame_.propertyBar_ = properties;
    return pane;
}

void CBrowser::CommandHost::FillShownPane() { frame_.OnOptionsUpdated(kPaneShownOptionsValue, false); }

ChromeState CBrowser::CommandHost::WorkspaceChrome() {
    // The maximised state is left first, so that a workspace records the panes the user had and
    // not the emptied frame.
    frame_.layout_->MaximizeFileList(false);
    return frame_.chrome_->CurrentState();
}

void CBrowser::CommandHost::ApplyWorkspaceChrome(const ChromeState& state) {
    // The saved panes are dropped, not restored: the state applied next decides what shows, and a
    // later MaximizeFileList(false) must not put the old panes over it.
    frame_.layout_->DropMaximizedFileList();
    frame_.chrome_->ApplyState(state);
}

// -- Commands -----------------------------------------------------------------------------------

void CBrowser::BindLayout() {
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { layout_->TogglePane(e.GetId()); }, kFirstPaneToggle, kLastPaneToggle);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const DockingPaneSpec* spec = PaneOfCommand(e.GetId());
        // Also guards the dereference of spec in the next call, which is evaluated only when the
        // pane exists.
        const bool exists = spec && layout_->FindDockingPane(spec->name);
        if (const auto check = PaneToggleCheck(e.GetId(), exists, exists && layout_->IsPaneVisible(*spec), ArePrivateFoldersAllowed()))
            e.Check(*check);
        if (!exists) e.Enable(false);
    }, kFirstPaneToggle, kLastPaneToggle);
    // Unlike the toggles, these commands never hide: a pane that is already visible is brought to
    // the front.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        const DockingPaneSpec* spec = PaneOfCommand(e.GetId());
        if (!spec || !layout_->FindDockingPane(spec->name)) return;
        layout_->ShowPane(*spec, true, true);
        if (wxWindow* pane = layout_->FindDockingPane(spec->name)) pane->Raise();
    }, kFirstPaneShow, kLastPaneShow);
    // Find: the search pane, shown beside the categories; from the file list it takes the
    // selected folders into its basic search.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        // Read before the search pane is shown, since showing it and focusing its search field can
        // move the focus away from the file list.
        const bool fromFileList = focus_->FocusPaneKind() == kPaneFileList;
        CSearchBar* search = layout_->ShowSearchPane();
        if (!search) return;
        if (fromFileList) search->ShowSearch(4);
        search->FocusQuickSearch();
    }, kFindCommand);

    // Functions and not plain pointers, so that each bar is looked up when its command runs and
    // not when this table is built.
    const std::pair<int, std::function<wxWindow*()>> bars[] = {{kViewMenuBarCommand, [this] { return (wxWindow*)strip_; }},
                                                               {kViewStatusBarCommand, [this] { return (wxWindow*)statusBar_; }},
                                                               {kViewToolBarCommand, [this] { return (wxWindow*)toolBar_; }}};
    for (const auto& [command, bar] : bars) {
        // The function is copied into the handler, because the table is a local that is gone once
        // BindLayout returns.
        frameCommands_->Bind(wxEVT_MENU, [this, bar = bar](wxCommandEvent&) { layout_->ToggleBar(bar()); }, command);
        frameCommands_->Bind(wxEVT_UPDATE_UI, [this, bar = bar](wxUpdateUIEvent& e) {
            wxWindow* window = bar();
            e.Check(window == statusBar_ ? statusBar_->IsShown() : manager_.GetPane(window).IsShown());
        }, command);
    }
    // The file list's own tool bars, above and below the list.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (fileListController_) fileListController_->ToggleTopToolBar();
    }, kViewFileListUpperBarCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (fileListController_) fileListController_->ToggleBottomToolBar();
    }, kViewFileListLowerBarCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        // The bars can be toggled only once the controller exists and has its windows; until then
        // the item is greyed and unchecked.
        e.Enable(fileListController_ && fileListController_->GetWindows());
        e.Check(fileListController_ && fileListController_->IsTopToolBarVisible());
    }, kViewFileListUpperBarCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(fileListController_ && fileListController_->GetWindows());
        e.Check(fileListController_ && fileListController_->IsBottomToolBarVisible());
    }, kViewFileListLowerBarCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(manager_.GetPane(toolBar_).IsShown()); },
         kViewCustomizeCommand);

    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { layout_->SetFullScreenMode(!layout_->IsFullScreenMode()); }, kViewFullScreenCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(layout_->IsFullScreenMode()); }, kViewFullScreenCommand);
    // Does nothing outside full screen, so Escape can leave that mode but never enter it.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (layout_->IsFullScreenMode()) layout_->SetFullScreenMode(false); }, kEscapeCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(layout_->IsFullScreenMode()); }, kEscapeCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { layout_->MaximizeFileList(!layout_->IsFileListMaximized()); }, kViewMaximizeFileListCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        // Greyed in full screen, where the panes are already hidden and would be recorded as not
        // visible.
        e.Enable(!layout_->IsFullScreenMode());
        e.Check(layout_->IsFileListMaximized());
    }, kViewMaximizeFileListCommand);

    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
        e.Skip();
        Commands<CFileCommands>().ForgetCommandContext();  // a menu shows the facts of now, the clipboard's too
        // The View menu or its Workspaces pop-up: the list is read as it opens.
        wxMenu* list = nullptr;
        // FindItem also searches submenus and sets list to the menu that directly holds the item,
        // so opening either menu fills the same one. Other menus do not contain the command and
        // are passed over.
        if (wxMenu* menu = e.GetMenu(); menu && menu->FindItem(kWorkspacesCommand, &list) && list)
            Commands<CBrowserWorkspaces>().FillWorkspaceMenu(*list);
    });

    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CycleFocus(true); }, kTabCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CycleFocus(false); }, kShiftTabCommand);

    // Minimised: the layout is saved now, and the close-time save leaves it be.
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& e) {
        e.Skip();
        // The event also comes when the frame is restored; the layout is saved only on the way
        // down.
        if (e.IsIconized()) {
            chrome_->Save();
            m_bLayoutSavedMinimized = true;
        }
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // A size event while the frame is not minimised clears the mark, so that layout changes
        // made after the restore are saved on closing.
        if (!IsIconized()) m_bLayoutSavedMinimized = false;
        // Uses the lookup that may return null, as a size event can find no status part to place
        // the animation.
        if (auto* status = FindCommands<CBrowserStatus>()) status->PlaceBusyAnimation();
    });
}
