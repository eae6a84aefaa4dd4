// The search pane of manage mode: the docking pane (CSearchBar), its main window with the three
// collapsible groups in a task window and the command buttons below them. The main window runs
// the search protocol (BrowserSearch/SearchPane.h) and hands the search to the browser frame.
#pragma once

#include <memory>

#include <wx/window.h>

#include "BrowserNavigationUI/ResizingDialog.h"
#include "BrowserSearch/SavedSearchList.h"
#include "BrowserSearch/SearchPane.h"
#include "ChromeUI/DockingPanes.h"
#include "Foundation/Observer.h"

class CSavedSearchWnd;
class CSearchAdvancedDlg;
class CSearchBasicDlg;
class CSearchQuickDlg;
class CTaskWnd;
class CVykButtonST;
class IBrowser;

class CSearchControlButtonsDlg : public CResizingPanel {
public:
    enum { kTemplate = 232, kSearch = 3795, kStop = 3796, kNewSearch = 3797 };

    explicit CSearchControlButtonsDlg(wxWindow* parent);
    CVykButtonST* GetButton(int id) const;
    void ApplyColours();

    // The buttons' commands (message 1083).
    std::function<void(SearchCommand)> command;

protected:
    void OnInitDialog() override;

private:
    CVykButtonST* m_search = nullptr;
    CVykButtonST* m_stop = nullptr;
    CVykButtonST* m_newSearch = nullptr;
};

class CSearchMainWnd : public wxWindow,
                       public Observer,
                       private ISearchPaneHost,
                       private ISearchAdvancedGroup,
                       private ISavedSearchGroups {
public:
    // `savedSearches` is the saved-searches folder (empty: none).
    CSearchMainWnd(IBrowser* frame, wxWindow* parent, const std::wstring& savedSearches = {});
    ~CSearchMainWnd() override;

    CTaskWnd* GetTaskWnd() const { return m_tasks; }
    CSearchQuickDlg* GetQuickDlg() const { return m_quick; }
    CSearchBasicDlg* GetBasicDlg() const { return m_basic; }
    CSearchAdvancedDlg* GetAdvancedDlg() const { return m_advanced; }
    CSearchControlButtonsDlg* GetButtons() const { return m_buttons; }
    CSavedSearchWnd* GetSavedSearches() const { return m_saved; }
    CSearchPaneController& GetController() { return *m_controller; }
    int GetGroup(int index) const { return m_groups[index]; }

    void ShowSearch(int kind);
    void AddCategory(const CCategory* category);
    void AddFolder(const DirEntryRefCountPtr& item);
    void SaveState(SearchPaneState& state) { m_controller->SaveState(state); }
    void RestoreState(const SearchPaneState& state) { m_controller->RestoreState(state); }
    void FocusQuickSearch();
    // The link of the quick search: the basic search takes the folders and categories the frame
    // browses now (message 1084).
    void TakeBrowserSelection();
    // Shows or hides the basic group by "SearchType".
    void LayOutScope();

    // Questions; replaced by tests.
    std::function<bool(UINT)> ask;
    // The pre-scan of searched folders (the pre-scan dialog); replaced by tests.
    std::function<void(SearchUpdatedUT&)> preScan;

    // A saved-search notice (kind 47) from the category tree or another pane: the names again
    // (actions 1 to 3), a saved search loaded and run (4), a new search begun in the tree (5).
    void OnSavedSearchNotice(int32_t action, const std::wstring& name, const std::wstring& newName, bool fromTree);

    int32_t Update(Observable* source, UpdateType* update) override;

private:
    // ISearchPaneHost.
    int32_t GetSearchScope() override;
    bool Ask(UINT questionId) override;
    void RunPreScan(SearchUpdatedUT& record) override;
    void StartSearch(SearchUpdatedUT& record) override;
    void StopSearch() override;
    void SetSearching(bool searching) override;
    int32_t GetExpandedGroups() override;
    void SetExpandedGroups(int32_t groups) override;
    void StoreExpandedGroups(int32_t groups) override;
    std::wstring GetSelectedSavedSearch() override;
    bool AskSaveChanges() override;
    void ClearSavedSearchChoice() override;
    void RunSavedSearchInTree(const std::wstring& name) override;
    // ISearchAdvancedGroup over the advanced dialog.
    bool BuildQuery(std::vector<CDBQueryPhraseRec>& phrases) override;
    void RemoveCriteria() override;
    void SaveState(AdvancedSearchState& state) override;
    void RestoreState(const AdvancedSearchState& state) override;
    // ISavedSearchGroups over the three groups.
    void WriteTo(SavedSearch& record) override;
    void ReadFrom(const SavedSearch& record) override;
    void ResetGroups() override;
    bool IsModified() override;

    void OnSize(wxSizeEvent& event);
    void ApplyColours();
    void ShowGroup(int index, bool expand);

    IBrowser* m_frame;
    CTaskWnd* m_tasks = nullptr;
    CSearchQuickDlg* m_quick = nullptr;
    CSearchBasicDlg* m_basic = nullptr;
    CSearchAdvancedDlg* m_advanced = nullptr;
    CSearchControlButtonsDlg* m_buttons = nullptr;
    CSavedSearchWnd* m_saved = nullptr;
    int m_groups[3] = {};
    std::unique_ptr<CSearchPaneController> m_controller;
    bool m_observing = false;
};

class CSearchBar : public CLumvueDockingControlBar {
public:
    static constexpr int kMinWidth = 220, kMinHeight = 130;

    CSearchBar(wxWindow* parent, IBrowser* frame, std::wstring savedSearches = {});
    ~CSearchBar() override;

    // Null until the pane was first shown.
    CSearchMainWnd* GetMainWnd() const { return m_main; }
    // The content made now (the frame shows the pane for a notice that the content takes up).
    using CLumvueDockingControlBar::EnsureContent;

    // Ignored until the content exists.
    void FocusQuickSearch();
    void ShowSearch(int kind);
    void AddCategory(const CCategory* category);
    void AddFolder(const DirEntryRefCountPtr& item);
    // Empty until the content exists.
    SearchPaneStatePtr SaveState();
    // Applied at once, or kept and applied when the content is made.
    void RestoreState(const SearchPaneStatePtr& state);
    bool HasPendingState() const { return m_pending != nullptr; }
    // Destroys the content while the frame is whole (its options kept, its observer list left);
    // the frame calls it as it goes.
    void DestroyContent();

protected:
    void CreateContent() override;

private:
    IBrowser* m_frame;
    std::wstring m_savedSearches;
    CSearchMainWnd* m_main = nullptr;
    SearchPaneStatePtr m_pending;
};
