// The search pane: the docking pane, its main window and the command buttons.
#include "BrowserSearchUI/SearchBar.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "Browser/IBrowser.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserSearchUI/SearchAdvancedDlg.h"
#include "BrowserSearchUI/SearchAdvancedListView.h"
#include "BrowserSearchUI/SearchGroupDlgs.h"
#include "BrowserSearchUI/SearchPreScanDlg.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "Foundation/ResourceModule.h"
#include "Notify/UpdateKinds.h"
#include "SearchOptionsLock.h"

namespace {

wxString Text(UINT id) { return LoadResourceString(nullptr, id); }

constexpr int kMainWndId = 1;
constexpr int kTaskWndId = 1000;
// The order is quick, basic, advanced. The constructor's dialogs, m_groups and the bits of the
// pane flags use the same index.
constexpr UINT kGroupCaptions[] = {1237, 1238, 1239};

}  // namespace

// -- Command buttons --

CSearchControlButtonsDlg::CSearchControlButtonsDlg(wxWindow* parent) : CResizingPanel(kTemplate, parent) {
    SetClientSize(220, 30);
    // The first field is a reference to the member, so the loop below fills the members
    // themselves. The buttons are 68 wide and start 72 apart, leaving gaps of 4: 4, 76, 148, with
    // the last one ending at 216 of 220.
    const struct {
        CVykButtonST*& button;
        int id;
        wxString label;
        int x;
        SearchCommand command;
    } buttons[] = {{m_newSearch, kNewSearch, _("New"), 4, SearchCommand::NewSearch},
                   {m_stop, kStop, _("Stop"), 76, SearchCommand::Stop},
                   {m_search, kSearch, _("Search"), 148, SearchCommand::Search}};
    for (const auto& b : buttons) {
        b.button = new CVykButtonST();
        b.button->Create(this, b.id, b.label, wxPoint(b.x, 2), wxSize(68, 26));
        // Copied out because the handler outlives the local table.
        const SearchCommand which = b.command;
        b.button->Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) {
            if (command) command(which);
        });
    }
    m_newSearch->SetToolTip(_("Clear the criteria for a new search"));
    // Stop is enabled only by SetSearching(true), which disables Search at the same time.
    m_stop->Disable();
    ApplyColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplyColours();
        event.Skip();
    });
}

void CSearchControlButtonsDlg::OnInitDialog() {
    CResizingPanel::OnInitDialog();
    HideGrip();
    for (int id : {int(kSearch), int(kStop), int(kNewSearch)}) AddAnchor(id, kAnchorMove, kAnchorFixed);
}

// An unknown ID gives null. OnSize() and SetSearching() use the answer unchecked, so they may pass
// only the IDs listed here.
CVykButtonST* CSearchControlButtonsDlg::GetButton(int id) const {
    return id == kSearch ? m_search : id == kStop ? m_stop : id == kNewSearch ? m_newSearch : nullptr;
}

void CSearchControlButtonsDlg::ApplyColours() {
    for (CVykButtonST* button : {m_search, m_stop, m_newSearch})
        button->SetColorScheme(GetUiColorEntry(56), GetUiColorEntry(59), GetUiColorEntry(61), GetUiColorEntry(120), true);
}

// -- Main window --

CSearchMainWnd::CSearchMainWnd(IBrowser* frame, wxWindow* parent, const std::wstring& savedSearches)
    : wxWindow(parent, kMainWndId, wxDefaultPosition, parent->GetClientSize(), wxCLIP_CHILDREN | wxBORDER_NONE),
      m_frame(frame) {
    // wxWidgets then erases nothing itself, so the paint handler bound below has to fill the whole
    // client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_tasks = new CTaskWnd();
    m_tasks->Create(this, wxDefaultPosition, wxDefaultSize);
    m_tasks->SetId(kTaskWndId);
    m_tasks->LockUpdate();
    m_tasks->SetSpacing(4);
    m_tasks->SetHeaderHeight(16);
    m_tasks->UnlockUpdate();
    ApplyColours();

    m_quick = new CSearchQuickDlg(frame, m_tasks);
    m_basic = new CSearchBasicDlg(frame, m_tasks);
    m_advanced = new CSearchAdvancedDlg(frame ? frame->GetDataManager() : nullptr, m_tasks);
    // The controller works on the quick and basic groups directly, and reaches the pane and the
    // advanced group through interfaces this window implements. The dialogs have to exist before
    // it is made.
    m_controller.reset(new CSearchPaneController(static_cast<ISearchPaneHost&>(*this), *m_quick, *m_basic,
                                                 static_cast<ISearchAdvancedGroup&>(*this)));
    // One bit for each group: 7 opens all three and is used when the options cannot be had. A
    // stored 5 (binary 101) opens the quick and advanced groups and folds the basic one.
    int32_t paneFlags = 7;
    if (SearchOptionsLock lock(m_frame); lock) paneFlags = lock->m_paneFlags;
    CResizingPanel* dialogs[] = {m_quick, m_basic, m_advanced};
    // Anchored at their own size, before the task window gives them its width.
    for (CResizingPanel* dialog : dialogs) dialog->InitDialog();
    m_tasks->LockUpdate();
    for (int i = 0; i < 3; ++i) {
        m_groups[i] = m_tasks->AddGroup(Text(kGroupCaptions[i]));
        m_tasks->AddWindow(m_groups[i], dialogs[i]);
        m_tasks->Expand(m_groups[i], (paneFlags >> i) & 1);
    }
    m_tasks->UnlockUpdate();

    m_saved = new CSavedSearchWnd(savedSearches, static_cast<ISavedSearchGroups&>(*this), this);
    m_saved->InitDialog();
    m_saved->announce = [this](SavedSearchUT& update) {
        if (m_frame) m_frame->PostUpdate(&update);
    };
    m_buttons = new CSearchControlButtonsDlg(this);
    m_buttons->InitDialog();
    // The command buttons and the runSearch callbacks below all end in the controller's
    // OnCommand(), so a search starts the same way from any group.
    m_buttons->command = [this](SearchCommand command) { m_controller->OnCommand(command); };
    const auto search = [this] { m_controller->OnCommand(SearchCommand::Search); };
    m_quick->runSearch = search;
    m_basic->runSearch = search;
    m_advanced->runSearch = search;
    // The groups are laid out again only after the control that changed the scope has finished its
    // own event.
    m_quick->scopeChanged = [this] { CallAfter([this] { LayOutScope(); }); };
    m_quick->takeBrowserSelection = [this] { TakeBrowserSelection(); };

    // Remembered so that the destructor removes only an observer that was really added.
    if (m_frame) m_observing = m_frame->AddObserver(this) != 0;
    LayOutScope();

    // Bound only now because OnSize() uses the saved search strip, the task window and the
    // buttons, which all have to exist.
    Bind(wxEVT_SIZE, &CSearchMainWnd::OnSize, this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        FillRectSolid(dc, wxRect(GetClientSize()), GetUiStyleFace2Color());
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplyColours();
        event.Skip();
    });
    // The window has nothing to type into, so it hands the focus on to the quick search.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { FocusQuickSearch(); });
    // The window got its size in the base constructor, before the handler was bound, so the first
    // layout is done by hand.
    wxSizeEvent first(GetClientSize());
    OnSize(first);
}

// The child windows are destroyed later, by the base class, so the task window can still be asked
// which groups are open.
CSearchMainWnd::~CSearchMainWnd() {
    StoreExpandedGroups(GetExpandedGroups());
    if (m_observing && m_frame) m_frame->RemoveObserver(this);
}

// Reads the task window's whole colour set, replaces some entries and writes it back, so the
// entries not named here keep their values. It needs m_tasks only, which lets the constructor call
// it before the groups exist.
void CSearchMainWnd::ApplyColours() {
    // The groups in the scheme's colours, as the task pane wears them.
    bool gradient, noBody;
    COLORREF background1, background2;
    TaskColorSet normal, special;
    m_tasks->GetColors(gradient, background1, background2, noBody, normal, special);
    normal.values[TaskColorSet::kCaptionText] = int(GetUiTaskPaneLabelColor());
    normal.values[TaskColorSet::kCaptionTextHot] = int(GetUiTreeHotTextColor());
    normal.values[TaskColorSet::kItemText] = int(GetUiTaskPaneTextColor());
    normal.values[TaskColorSet::kItemTextHot] = int(GetUiTreeHotTextColor());
    normal.values[TaskColorSet::kHeader1] = int(GetUiStyleShade1Color());
    normal.values[TaskColorSet::kHeader2] = int(GetUiStyleShade2Color());
    normal.values[TaskColorSet::kBody] = int(GetUiSearchPanelColor());
    m_tasks->SetColors(false, GetUiStyleFace2Color(), GetUiStyleFace2Color(), noBody, normal, special);
    Refresh();
}

// The saved searches lie at the top, the buttons at the bottom, and the groups take the rest. In a
// client area 400 high with buttons of 26, the button strip starts at 370; a saved search strip of
// 60 leaves 310 for the groups.
void CSearchMainWnd::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = GetClientSize();
    const int buttons = m_buttons->GetButton(CSearchControlButtonsDlg::kSearch)->GetSize().y + 4;
    // Never negative, even in a pane lower than the buttons. The clamp below needs this, since its
    // upper bound must not be less than 0.
    const int bottom = std::max(0, client.y - buttons);
    const int top = std::clamp(m_saved->GetPreferredHeight(), 0, bottom);
    m_buttons->SetSize(0, bottom, client.x, buttons);
    m_saved->SetSize(0, 0, client.x, top);
    m_tasks->SetSize(0, top, client.x, std::max(0, bottom - top));
}

// The basic group is visible only in scope 1. If it already is as it should be, the task window is
// left alone, so repeated calls cost no new layout.
void CSearchMainWnd::LayOutScope() {
    const bool basic = GetSearchScope() == 1;
    if (m_tasks->IsVisible(m_groups[1]) == basic) return;
    m_tasks->SetVisible(m_groups[1], basic, true);
}

// The group is made visible first, since LayOutScope() may have hidden it.
void CSearchMainWnd::ShowGroup(int index, bool expand) {
    m_tasks->SetVisible(m_groups[index], true, true);
    m_tasks->Expand(m_groups[index], expand);
}

// Kind 0 only moves the focus and keeps the criteria. Any other kind starts from empty groups: 3
// sets scope 0 and opens the advanced group, the rest set scope 1, and 4 and 5 also fill the basic
// group from the browser.
void CSearchMainWnd::ShowSearch(int kind) {
    m_controller->SetFromTree(false);
    if (kind != 0) {
        m_controller->ResetGroups();
        m_quick->SetScope(kind == 3 ? 0 : 1);
    }
    if (kind == 3) ShowGroup(2, true);
    if (kind == 4) {
        m_basic->AddFromBrowser(4);
        ShowGroup(1, true);
    }
    if (kind == 5) m_basic->AddFromBrowser(5);
    // Comes after the scope and the groups are set, so the basic group's visibility follows the
    // final scope.
    LayOutScope();
    m_quick->GetTextField()->SetFocus();
}

void CSearchMainWnd::AddCategory(const CCategory* category) {
    m_controller->SetFromTree(false);
    // The groups are emptied before the category is added; the other way round the reset would
    // take it away again.
    m_controller->ResetGroups();
    m_quick->SetScope(1);
    ShowGroup(1, true);
    m_tasks->Expand(m_groups[2], false);
    m_basic->AddCategory(category, false);
}

// Takes the same steps as AddCategory() in the same order, with a folder as the one new criterion.
void CSearchMainWnd::AddFolder(const DirEntryRefCountPtr& item) {
    m_controller->SetFromTree(false);
    m_controller->ResetGroups();
    m_quick->SetScope(1);
    ShowGroup(1, true);
    m_tasks->Expand(m_groups[2], false);
    m_basic->AddFolder(item, false);
}

// The lists are emptied first, so the browser's selection replaces the old entries instead of
// joining them. ShowSearch(5) fills the group with the same call.
void CSearchMainWnd::TakeBrowserSelection() {
    if (SearchOptionsLock lock(m_frame); lock) lock->m_useBrowserSettings = 0;
    m_basic->ClearLists();
    m_basic->AddFromBrowser(5);
}

void CSearchMainWnd::FocusQuickSearch() {
    if (m_quick) m_quick->Focus();
}

// Called by the frame for its notices. What could start new work or a new layout is put off with
// CallAfter(), while the buttons are switched at once.
int32_t CSearchMainWnd::Update(Observable*, UpdateType* update) {
    if (!update) return 1;
    switch (update->kind) {
    // The fields are copied into the deferred call, because the notice itself may be gone when it
    // runs. Actions outside 1 to 5 are ignored, among them the 6 that RunSavedSearchInTree()
    // posts.
    case kUpdateSavedSearch:
        // Once the notice is done: loading and running a search notifies the frame again.
        if (auto* saved = dynamic_cast<SavedSearchUT*>(update); saved && saved->action >= 1 && saved->action <= 5)
            CallAfter([this, action = saved->action, name = saved->name, newName = saved->newName,
                       fromTree = saved->fromTree != 0] { OnSavedSearchNotice(action, name, newName, fromTree); });
        break;
    case kUpdateBrowseFinished:
        CallAfter([this] { LayOutScope(); });
        // A finished browse also ends the searching state, so it shares the step below.
        [[fallthrough]];
    case kUpdateListFilterReset:
    case kUpdateSearchFinished: SetSearching(false); break;
    default: break;
    }
    return 1;
}

void CSearchMainWnd::OnSavedSearchNotice(int32_t action, const std::wstring& name, const std::wstring& newName,
                                         bool fromTree) {
    CSavedSearchList& list = m_saved->GetList();
    switch (action) {
    case 1: list.RefreshAfterDelete({}); break;  // a new name: the choice stays
    case 2: list.RefreshAfterRename(name, newName); break;
    case 3: list.RefreshAfterDelete(name); break;
    case 4:
        // Run from the tree: the saved search in the groups, chosen, and its results listed.
        list.RefreshNames();
        // If the saved search cannot be loaded, only the names are shown again and no search runs.
        if (!list.Load(name, true)) break;
        m_saved->ShowNames();
        m_controller->SetFromTree(false);
        m_controller->OnCommand(SearchCommand::Search);
        // The names were already shown before the search started, so the common call at the end is
        // left out.
        return;
    // Starts afresh: the origin is noted, the list reset, the groups laid out for the scope, and
    // the focus put in the quick search.
    case 5:
        m_controller->SetFromTree(fromTree);
        list.Reset();
        LayOutScope();
        FocusQuickSearch();
        break;
    default: return;
    }
    m_saved->ShowNames();
}

// The scope in the frame's options comes first. When they cannot be locked, the quick group's own
// model answers.
int32_t CSearchMainWnd::GetSearchScope() {
    SearchOptionsLock lock(m_frame);
    return lock ? lock->m_searchType : m_quick->GetModel().GetScope();
}

// A function set in ask answers in place of the message box, so a caller can run without a modal
// window.
bool CSearchMainWnd::Ask(UINT questionId) {
    if (ask) return ask(questionId);
    return wxMessageBox(Text(questionId), wxTheApp->GetAppDisplayName(), wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void CSearchMainWnd::RunPreScan(SearchUpdatedUT& record) {
    if (preScan) return preScan(record);
    // Whatever the dialog answers, the search goes on.
    CSearchPreScanDlg dialog(m_frame, (m_quick->GetFlags() & kQuickAssetType) != 0, record, this);
    dialog.ShowModal();
}

void CSearchMainWnd::StartSearch(SearchUpdatedUT& record) {
    if (m_frame) m_frame->StartSearch(&record);
}

void CSearchMainWnd::StopSearch() {
    if (m_frame) m_frame->StopSearch();
}

// Search and Stop are always opposites, so a second search cannot be started from the button while
// one runs.
void CSearchMainWnd::SetSearching(bool searching) {
    m_buttons->GetButton(CSearchControlButtonsDlg::kSearch)->Enable(!searching);
    m_buttons->GetButton(CSearchControlButtonsDlg::kStop)->Enable(searching);
}

// Quick and advanced open with basic folded gives 1 | 4 = 5. SetExpandedGroups() reads the bits in
// the same order.
int32_t CSearchMainWnd::GetExpandedGroups() {
    int32_t groups = 0;
    for (int i = 0; i < 3; ++i)
        if (m_tasks->IsExpanded(m_groups[i])) groups |= 1 << i;
    return groups;
}

void CSearchMainWnd::SetExpandedGroups(int32_t groups) {
    m_tasks->LockUpdate();
    for (int i = 0; i < 3; ++i) m_tasks->Expand(m_groups[i], (groups >> i) & 1);
    m_tasks->UnlockUpdate();
}

// The constructor reads this value back, so the pane reopens with the same groups unfolded.
void CSearchMainWnd::StoreExpandedGroups(int32_t groups) {
    if (SearchOptionsLock lock(m_frame); lock) lock->m_paneFlags = groups;
}

std::wstring CSearchMainWnd::GetSelectedSavedSearch() { return m_saved->GetList().Selected(); }

// The names are shown again whatever the answer was, and the caller gets the list's own result.
bool CSearchMainWnd::AskSaveChanges() {
    const bool saved = m_saved->GetList().AskSaveChanges();
    m_saved->ShowNames();
    return saved;
}

void CSearchMainWnd::ClearSavedSearchChoice() {
    m_saved->GetList().Select({});
    m_saved->ShowNames();
}

// Only posts a notice with action 6. Without a frame nothing happens, and this window's Update()
// does not act on that number.
void CSearchMainWnd::RunSavedSearchInTree(const std::wstring& name) {
    SavedSearchUT run(6, name);
    if (m_frame) m_frame->PostUpdate(&run);
}

bool CSearchMainWnd::BuildQuery(std::vector<CDBQueryPhraseRec>& phrases) { return m_advanced->BuildQuery(phrases); }

void CSearchMainWnd::RemoveCriteria() { m_advanced->RemoveCriteria(); }

// The criteria are written only when they were modified; otherwise the flag alone is stored, and
// RestoreState() then leaves the groups untouched.
void CSearchMainWnd::SaveState(AdvancedSearchState& state) {
    state.modified = m_advanced->IsModified();
    if (!state.modified) return;
    m_advanced->GetModel().Save(state.criteria);
}

void CSearchMainWnd::RestoreState(const AdvancedSearchState& state) {
    if (!state.modified) return;
    m_advanced->LoadCriteria(state.criteria);
    // Set after the load, so the restored criteria count as modified again, as they did when the
    // state was saved.
    m_advanced->SetModified(true);
}

// The three groups write into the same record, and ReadFrom() has them read it in the same order.
// A new field needs both sides.
void CSearchMainWnd::WriteTo(SavedSearch& record) {
    m_quick->SaveToSavedSearch(record);
    m_basic->SaveToSavedSearch(record);
    m_advanced->WriteCriteria(record);
}

void CSearchMainWnd::ReadFrom(const SavedSearch& record) {
    m_quick->LoadFromSavedSearch(record);
    m_basic->LoadFromSavedSearch(record);
    m_advanced->LoadCriteria(record);
}

void CSearchMainWnd::ResetGroups() { m_controller->ResetGroups(); }

// A change in one group is enough to make the whole search count as modified.
bool CSearchMainWnd::IsModified() {
    m_quick->GetFlags();
    return m_quick->GetModel().IsChanged() || m_basic->IsChanged() || m_advanced->IsModified();
}

// -- The pane --

CSearchBar::CSearchBar(wxWindow* parent, IBrowser* frame, std::wstring savedSearches)
    : CLumvueDockingControlBar(parent, "Search"), m_frame(frame), m_savedSearches(std::move(savedSearches)) {
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        FillRectSolid(dc, wxRect(GetClientSize()), GetUiStyleFace2Color());
    });
    // An empty handler that does not skip stops the event here, so it does not travel on to the
    // parent's menu.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    // Shown, the quick search's file-name field takes the keys (after the base made the content).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The content may be gone by the time this runs; FocusQuickSearch() checks for that.
        if (event.IsShown()) CallAfter([this] { FocusQuickSearch(); });
    });
}

CSearchBar::~CSearchBar() = default;  // a frame that goes first destroys the content itself

void CSearchBar::CreateContent() {
    m_main = new CSearchMainWnd(m_frame, this, m_savedSearches);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_main, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    // A state that arrived before the content existed was kept by RestoreState(). It is applied
    // once and then dropped, so content created again later does not get it a second time.
    if (m_pending) {
        m_main->RestoreState(*m_pending);
        m_pending.reset();
    }
}

// Destroying the main window also stores which groups are open, in its destructor. The pointer is
// cleared so that the forwarding methods below do nothing until content is made again.
void CSearchBar::DestroyContent() {
    if (!m_main) return;
    m_main->Destroy();
    m_main = nullptr;
}

void CSearchBar::FocusQuickSearch() {
    if (m_main) m_main->FocusQuickSearch();
}

void CSearchBar::ShowSearch(int kind) {
    if (m_main) m_main->ShowSearch(kind);
}

void CSearchBar::AddCategory(const CCategory* category) {
    if (m_main) m_main->AddCategory(category);
}

void CSearchBar::AddFolder(const DirEntryRefCountPtr& item) {
    if (m_main) m_main->AddFolder(item);
}

// Without content there is nothing to read, and the empty pointer returned is one that
// RestoreState() accepts and ignores.
SearchPaneStatePtr CSearchBar::SaveState() {
    if (!m_main) return {};
    auto state = std::make_shared<SearchPaneState>();
    m_main->SaveState(*state);
    return state;
}

void CSearchBar::RestoreState(const SearchPaneStatePtr& state) {
    if (!state) return;
    if (m_main) m_main->RestoreState(*state);
    else m_pending = state;
}
