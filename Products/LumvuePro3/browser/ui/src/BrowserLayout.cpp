// The browser frame's docking panes and bars: the default layout with its tab groups, the pane and
// bar toggles, full screen, the maximised file list, the Tab order and the named workspaces.
#include <algorithm>
#include <set>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/tokenzr.h>

#include "BrowserSearchUI/SearchBar.h"
#include "BrowserUI/Browser.h"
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
constexpr const char* kToolBarName = "ToolBar";
// The tab groups of the default layout: the group's pane name, its members in tab order.
struct TabGroupSpec {
    const char* name;
    std::vector<const char*> members;
};
const TabGroupSpec kTabGroups[] = {
    {"FolderGroup", {"FolderTree", "Calendar", "Favorites", "PrivateFolders"}},
    {"CategoryGroup", {"CategoryTree", "TaskPane", "Properties", "Search"}},
};
// The options value that tells a pane shown by its toggle to fill itself.
constexpr int kPaneShownOptionsValue = 0x4000;

wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

wxAuiPaneInfo& Side(wxAuiPaneInfo& info, DockSide side) {
    switch (side) {
        case DockSide::left: return info.Left();
        case DockSide::right: return info.Right();
        case DockSide::top: return info.Top();
        case DockSide::bottom: return info.Bottom();
    }
    return info;
}
}  // namespace

// -- Panes --------------------------------------------------------------------------------------

void CBrowser::CreateDockingPanes() {
    const bool privateFolders = ArePrivateFoldersAllowed();
    for (const DockingPaneSpec& spec : DockingPanes()) {
        if (spec.privateOnly && !privateFolders) continue;
        CLumvueDockingControlBar* pane = MakeBrowserPane(*this, this, spec.name);
        if (!pane) continue;
        pane->SetName(spec.name);
        m_panes[spec.name] = pane;
        if (auto* task = dynamic_cast<CTaskPaneBar*>(pane)) m_pTaskPaneBar = task;
        if (auto* properties = dynamic_cast<CPropertyBar2*>(pane)) propertyBar_ = properties;
    }
}

void CBrowser::DockPanes() {
    const auto captionOf = [](const char* name) {
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == name) return Text(spec.captionString, wxString(name).wc_str());
        return wxString(name);
    };
    std::set<std::string> grouped;
    for (const TabGroupSpec& group : kTabGroups) {
        auto* tabbed = new CVykTabbedControlBar(this, group.name);
        int order = 0;
        for (const char* member : group.members) {
            CLumvueDockingControlBar* pane = FindDockingPane(member);
            if (!pane) continue;
            tabbed->AddMember(pane, captionOf(member));
            m_groupMembers[member] = {tabbed, captionOf(member), order++};
            grouped.insert(member);
        }
        // The group takes the place and size of its first member.
        const DockingPaneSpec* first = nullptr;
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == group.members.front()) first = &spec;
        wxAuiPaneInfo info = tabbed->MakePaneInfo(captionOf(group.members.front()));
        Side(info, first->side).BestSize(first->width, first->height);
        tabbed->FitToTabs(info);
        manager_.AddPane(tabbed, info);
        m_panes[group.name] = tabbed;
    }
    for (const DockingPaneSpec& spec : DockingPanes()) {
        CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
        if (!pane || grouped.count(spec.name)) continue;
        wxAuiPaneInfo info = pane->MakePaneInfo(captionOf(spec.name));
        Side(info, spec.side).BestSize(spec.width, spec.height);
        // The preview sits below the folder tree; the burn basket docks only at the top or bottom.
        if (std::string(spec.name) == "Preview") info.Left().Position(1);
        if (std::string(spec.name) == "BurnBasket") info.LeftDockable(false).RightDockable(false);
        manager_.AddPane(pane, info);
    }
    // Everything hidden: the saved layout, or else the main panes, decide what shows.
    for (const DockingPaneSpec& spec : DockingPanes()) ShowPaneQuietly(spec, false, false);
}

CLumvueDockingControlBar* CBrowser::FindDockingPane(const char* name) const {
    const auto it = m_panes.find(name);
    return it == m_panes.end() ? nullptr : it->second;
}

bool CBrowser::IsPaneVisible(const DockingPaneSpec& spec) const {
    CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
    if (!pane) return false;
    auto& manager = const_cast<wxAuiManager&>(manager_);
    if (const auto member = m_groupMembers.find(spec.name); member != m_groupMembers.end()) {
        const GroupMember& m = member->second;
        return manager.GetPane(m.group).IsShown() && m.group->GetTabWnd()->GetPageIndex(pane) != wxNOT_FOUND;
    }
    return manager.GetPane(pane).IsShown();
}

bool CBrowser::IsPaneInFront(const DockingPaneSpec& spec) const {
    if (!IsPaneVisible(spec)) return false;
    const auto member = m_groupMembers.find(spec.name);
    if (member == m_groupMembers.end()) return true;
    CVykTabWnd* tabs = member->second.group->GetTabWnd();
    const int front = tabs->GetSelection();
    return front != wxNOT_FOUND && tabs->GetPage(size_t(front)) == FindDockingPane(spec.name);
}

void CBrowser::ShowPaneQuietly(const DockingPaneSpec& spec, bool show, bool activate) {
    CLumvueDockingControlBar* pane = FindDockingPane(spec.name);
    if (!pane) return;
    const auto member = m_groupMembers.find(spec.name);
    if (member == m_groupMembers.end()) {
        manager_.GetPane(pane).Show(show);
        return;
    }
    // A member of a tab group is shown as its tab; the group shows while it has one.
    const GroupMember& m = member->second;
    CVykTabWnd* tabs = m.group->GetTabWnd();
    int index = tabs->GetPageIndex(pane);
    if (show && index == wxNOT_FOUND) {
        size_t at = 0;
        for (size_t i = 0; i < tabs->GetPageCount(); ++i)
            if (const auto other = m_groupMembers.find(tabs->GetPage(i)->GetName().ToStdString());
                other != m_groupMembers.end() && other->second.order < m.order)
                at = i + 1;
        tabs->InsertPage(at, pane, m.caption, false);
        index = int(at);
    } else if (!show && index != wxNOT_FOUND) {
        tabs->RemovePage(size_t(index));
        pane->Hide();
    }
    // A tab more or less: the group stays as wide as its captions.
    m.group->FitToTabs(manager_.GetPane(m.group));
    if (show) {
        // The tab window shows only the page in front.
        manager_.GetPane(m.group).Show();
        if (activate) tabs->SetSelection(size_t(index));
    } else if (tabs->GetPageCount() == 0) {
        manager_.GetPane(m.group).Hide();
    }
}

void CBrowser::ShowPane(const DockingPaneSpec& spec, bool show, bool activate) {
    ShowPaneQuietly(spec, show, activate);
    manager_.Update();
}

void CBrowser::BringPaneForward(const DockingPaneSpec& spec) {
    const bool visible = IsPaneVisible(spec);
    ShowPane(spec, true, true);
    if (!visible && IsPaneVisible(spec)) OnOptionsUpdated(kPaneShownOptionsValue, false);
}

void CBrowser::TogglePane(int command) {
    const DockingPaneSpec* spec = PaneOfCommand(command);
    if (!spec) return;
    const bool visible = IsPaneVisible(*spec);
    switch (DecidePaneToggle(command, FindDockingPane(spec->name) != nullptr, visible, ArePrivateFoldersAllowed())) {
        case ToggleAction::none: return;
        case ToggleAction::show: ShowPane(*spec, true, true); break;
        case ToggleAction::hide: ShowPane(*spec, false, false); break;
    }
    // A pane that just came fills itself from the options.
    if (IsPaneVisible(*spec)) OnOptionsUpdated(kPaneShownOptionsValue, false);
}

void CBrowser::ShowMainPanes() {
    for (const char* name : {"FolderTree", "Preview", "CategoryTree", "Calendar", "Favorites"})
        for (const DockingPaneSpec& spec : DockingPanes())
            if (std::string(spec.name) == name) ShowPaneQuietly(spec, true, std::string(name) != "Calendar" &&
                                                                               std::string(name) != "Favorites");
    manager_.GetPane(toolBar_).Show();
    manager_.Update();
}

void CBrowser::ToggleBar(wxWindow* bar) {
    if (bar == statusBar_) {
        statusBar_->Show(!statusBar_->IsShown());
        SendSizeEvent();
        return;
    }
    wxAuiPaneInfo& info = manager_.GetPane(bar);
    if (!info.IsOk()) return;
    info.Show(!info.IsShown());
    manager_.Update();
}

void CBrowser::ApplyGroupRecord(const wxString& layout) {
    // "<perspective>\n<group>=<member>:<caption>|...;..." (SaveLayout): the members each group
    // had as tabs when it was saved.
    const wxString groups = layout.AfterFirst('\n');
    if (groups.empty()) return;
    for (const wxString& group : wxStringTokenize(groups, ";", wxTOKEN_STRTOK)) {
        std::set<std::string> present;
        for (const wxString& member : wxStringTokenize(group.AfterFirst('='), "|", wxTOKEN_STRTOK))
            present.insert(member.BeforeFirst(':').ToStdString());
        const std::string name = group.BeforeFirst('=').ToStdString();
        const bool groupShown = manager_.GetPane(name).IsOk() && manager_.GetPane(name).IsShown();
        for (const DockingPaneSpec& spec : DockingPanes())
            if (const auto m = m_groupMembers.find(spec.name);
                m != m_groupMembers.end() && m->second.group->GetName() == name)
                ShowPaneQuietly(spec, groupShown && present.count(spec.name) > 0, false);
        if (!groupShown) manager_.GetPane(name).Hide();
        // The tab that was in front comes to the front again (a record that names none: the
        // first tab, as in the default layout).
        if (auto* tabbed = dynamic_cast<CVykTabbedControlBar*>(manager_.GetPane(name).window))
            tabbed->BringToFront(FrontTabOfGroup(group.AfterFirst('=')));
    }
}

// -- Full screen and the maximised file list ------------------------------------------------------

void CBrowser::SetFullScreenMode(bool on) {
    if (on == m_bFullScreen) return;
    if (on) {
        m_bWasZoomed = IsMaximized();
        m_bFullScreen = true;
        // Every bar and pane goes; what was shown comes back on leaving.
        m_fullScreenBars.clear();
        wxAuiPaneInfoArray& panes = manager_.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            if (panes[i].window == FileListArea()) continue;
            m_fullScreenBars.emplace_back(panes[i].window, panes[i].IsShown());
            panes[i].Hide();
        }
        m_fullScreenBars.emplace_back(statusBar_, statusBar_->IsShown());
        statusBar_->Hide();
        ShowFullScreen(true, wxFULLSCREEN_ALL);
    } else {
        ShowFullScreen(false);
        if (m_bWasZoomed) Maximize(true);
        m_bFullScreen = false;
        for (const auto& [window, shown] : m_fullScreenBars) {
            if (window == statusBar_) {
                statusBar_->Show(shown);
            } else if (wxAuiPaneInfo& info = manager_.GetPane(window); info.IsOk()) {
                info.Show(shown);
            }
        }
        m_fullScreenBars.clear();
    }
    manager_.Update();
    SendSizeEvent();
    Refresh();
}

void CBrowser::MaximizeFileList(bool on) {
    if (on == m_bFileListMaximized) return;
    if (on) {
        m_savedBars.clear();
        m_savedBars.emplace_back(kToolBarName, manager_.GetPane(toolBar_).IsShown());
        for (const DockingPaneSpec& spec : DockingPanes()) {
            m_savedBars.emplace_back(spec.name, IsPaneVisible(spec));
            ShowPaneQuietly(spec, false, false);
        }
        m_bFileListMaximized = true;
        manager_.GetPane(strip_).Show();
    } else {
        for (const auto& [name, shown] : m_savedBars) {
            if (name == kToolBarName) {
                manager_.GetPane(toolBar_).Show(shown);
                continue;
            }
            for (const DockingPaneSpec& spec : DockingPanes())
                if (name == spec.name) ShowPaneQuietly(spec, shown, false);
        }
        m_bFileListMaximized = false;
    }
    manager_.Update();
}

// -- Focus order --------------------------------------------------------------------------------

// -- Chrome -------------------------------------------------------------------------------------

ChromeState CBrowser::CurrentChromeState() {
    return ChromeState{SaveLayout(manager_), {{kToolBarName, ButtonsOf(*toolBar_)}}, UserShortcuts()};
}

void CBrowser::ApplyChromeState(const ChromeState& state) {
    for (const auto& [name, commands] : state.buttons)
        if (name == kToolBarName)
            RebuildToolBar(*toolBar_, AllowedButtons(commands),
                           [this](CLumvueToolBar& bar, int command) { AddButton(bar, command); });
    if (!state.shortcuts.empty()) RebuildAccelerators(state.shortcuts);
    if (!state.layout.empty()) {
        LoadLayout(manager_, state.layout, nullptr);
        ApplyGroupRecord(state.layout);
    }
    manager_.GetPane(toolBar_).BestSize(toolBar_->GetBestSize());
    manager_.Update();
}

void CBrowser::CommandHost::ApplyWorkspaceChrome(const ChromeState& state) {
    if (frame_.m_bFileListMaximized) {
        frame_.m_bFileListMaximized = false;
        frame_.m_savedBars.clear();
    }
    frame_.ApplyChromeState(state);
}

void CBrowser::LoadDockState() {
    RestoreChrome();
    for (const DockingPaneSpec& spec : DockingPanes())
        if (std::string(spec.name) == "FolderTree" && !IsPaneVisible(spec)) ShowMainPanes();
}

CSearchBar* CBrowser::ShowSearchPane() {
    const DockingPaneSpec* spec = PaneOfCommand(kSearchPaneCommand);
    auto* search = spec ? dynamic_cast<CSearchBar*>(FindDockingPane(spec->name)) : nullptr;
    if (!search) return nullptr;
    ShowPane(*spec, true, true);
    search->EnsureContent();
    return search;
}

// -- Commands -----------------------------------------------------------------------------------

void CBrowser::BindLayout() {
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { TogglePane(e.GetId()); }, kFirstPaneToggle, kLastPaneToggle);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const DockingPaneSpec* spec = PaneOfCommand(e.GetId());
        const bool exists = spec && FindDockingPane(spec->name);
        if (const auto check = PaneToggleCheck(e.GetId(), exists, exists && IsPaneVisible(*spec), ArePrivateFoldersAllowed()))
            e.Check(*check);
        if (!exists) e.Enable(false);
    }, kFirstPaneToggle, kLastPaneToggle);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        const DockingPaneSpec* spec = PaneOfCommand(e.GetId());
        if (!spec || !FindDockingPane(spec->name)) return;
        ShowPane(*spec, true, true);
        if (wxWindow* pane = FindDockingPane(spec->name)) pane->Raise();
    }, kFirstPaneShow, kLastPaneShow);
    // Find: the search pane, shown beside the categories; from the file list it takes the
    // selected folders into its basic search.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        const bool fromFileList = focus_->FocusPaneKind() == kPaneFileList;
        CSearchBar* search = ShowSearchPane();
        if (!search) return;
        if (fromFileList) search->ShowSearch(4);
        search->FocusQuickSearch();
    }, kFindCommand);

    const std::pair<int, std::function<wxWindow*()>> bars[] = {{kViewMenuBarCommand, [this] { return (wxWindow*)strip_; }},
                                                               {kViewStatusBarCommand, [this] { return (wxWindow*)statusBar_; }},
                                                               {kViewToolBarCommand, [this] { return (wxWindow*)toolBar_; }}};
    for (const auto& [command, bar] : bars) {
        frameCommands_->Bind(wxEVT_MENU, [this, bar = bar](wxCommandEvent&) { ToggleBar(bar()); }, command);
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
        e.Enable(fileListController_ && fileListController_->GetWindows());
        e.Check(fileListController_ && fileListController_->IsTopToolBarVisible());
    }, kViewFileListUpperBarCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(fileListController_ && fileListController_->GetWindows());
        e.Check(fileListController_ && fileListController_->IsBottomToolBarVisible());
    }, kViewFileListLowerBarCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(manager_.GetPane(toolBar_).IsShown()); },
         kViewCustomizeCommand);

    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetFullScreenMode(!m_bFullScreen); }, kViewFullScreenCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(m_bFullScreen); }, kViewFullScreenCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (m_bFullScreen) SetFullScreenMode(false); }, kEscapeCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_bFullScreen); }, kEscapeCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { MaximizeFileList(!m_bFileListMaximized); }, kViewMaximizeFileListCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(!m_bFullScreen);
        e.Check(m_bFileListMaximized);
    }, kViewMaximizeFileListCommand);

    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
        e.Skip();
        Commands<CFileCommands>().ForgetCommandContext();  // a menu shows the facts of now, the clipboard's too
        // The View menu or its Workspaces pop-up: the list is read as it opens.
        wxMenu* list = nullptr;
        if (wxMenu* menu = e.GetMenu(); menu && menu->FindItem(kWorkspacesCommand, &list) && list)
            Commands<CBrowserWorkspaces>().FillWorkspaceMenu(*list);
    });

    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CycleFocus(true); }, kTabCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CycleFocus(false); }, kShiftTabCommand);

    // Minimised: the layout is saved now, and the close-time save leaves it be.
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& e) {
        e.Skip();
        if (e.IsIconized()) {
            SaveChrome();
            m_bLayoutSavedMinimized = true;
        }
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        if (!IsIconized()) m_bLayoutSavedMinimized = false;
        if (auto* status = FindCommands<CBrowserStatus>()) status->PlaceBusyAnimation();
    });
}
