// The search pane without its windows: the state the browser frame keeps of it, and the search
// protocol over its three groups (quick, basic, advanced). The pane's windows answer the group
// interfaces; the tests answer them with their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"
#include "BrowserSearch/SearchBasic.h"
#include "BrowserSearch/SearchQuick.h"
#include "Catalog/records/QueryRecords.h"
#include "Win/WinTypes.h"

class SearchUpdatedUT;

inline constexpr UINT kNewSearchQuestion = 1323;
inline constexpr UINT kSearchEverythingQuestion = 1339;

// The search command's wParam (message 1083).
enum class SearchCommand { NewSearch = 0, Search = 1, Stop = 2 };

// Bits of "SearchPaneFlags": the expanded groups.
enum : int32_t { kPaneQuickExpanded = 1, kPaneBasicExpanded = 2, kPaneAdvancedExpanded = 4 };

// The advanced part of the pane's state: the criteria as a saved search holds them.
struct AdvancedSearchState {
    SavedSearch criteria;
    std::vector<int32_t> selected;
    bool modified = false, listModified = false;
};

// A copy of the pane's content, kept by the browser frame in its navigation state.
struct SearchPaneState {
    uint8_t flag0 = 0, flag1 = 1;
    int32_t expandedGroups = kPaneQuickExpanded | kPaneBasicExpanded | kPaneAdvancedExpanded;
    std::wstring savedSearchName;
    QuickSearchState quick;
    BasicSearchState basic;
    AdvancedSearchState advanced;
};
using SearchPaneStatePtr = std::shared_ptr<SearchPaneState>;

class ISearchQuickGroup {
public:
    virtual ~ISearchQuickGroup() = default;
    // False when a value was refused (the search does not run).
    virtual bool FillSearch(SearchUpdatedUT& record) = 0;
    virtual void SetScope(int32_t scope) = 0;
    virtual void Reset() = 0;
    virtual void SaveState(QuickSearchState& state) = 0;
    virtual void RestoreState(const QuickSearchState& state) = 0;
};

class ISearchBasicGroup {
public:
    virtual ~ISearchBasicGroup() = default;
    // True when the lists hold a category or a folder.
    virtual bool FillSearch(SearchUpdatedUT& record) = 0;
    virtual void ClearLists() = 0;
    // The fast-database-search option (no pre-scan while it is set).
    virtual bool IsFastSearch() = 0;
    virtual void SaveState(BasicSearchState& state) = 0;
    virtual void RestoreState(const BasicSearchState& state) = 0;
};

class ISearchAdvancedGroup {
public:
    virtual ~ISearchAdvancedGroup() = default;
    // False when the user went back to an empty criterion.
    virtual bool BuildQuery(std::vector<CDBQueryPhraseRec>& phrases) = 0;
    virtual void RemoveCriteria() = 0;
    virtual void SaveState(AdvancedSearchState& state) = 0;
    virtual void RestoreState(const AdvancedSearchState& state) = 0;
};

// What the protocol needs of the pane's window and of the browser frame.
class ISearchPaneHost {
public:
    virtual ~ISearchPaneHost() = default;
    // The current "SearchType" (0 the whole catalog, 1 the basic search's folders and categories).
    virtual int32_t GetSearchScope() = 0;
    // A yes/no question by its string id; true for Yes.
    virtual bool Ask(UINT questionId) = 0;
    // Brings the catalog up to date for the searched folders (modal).
    virtual void RunPreScan(SearchUpdatedUT& record) = 0;
    virtual void StartSearch(SearchUpdatedUT& record) = 0;
    virtual void StopSearch() = 0;
    // Idle (Search enabled, Stop disabled) or searching.
    virtual void SetSearching(bool searching) = 0;
    virtual int32_t GetExpandedGroups() = 0;
    virtual void SetExpandedGroups(int32_t groups) = 0;
    // Writes "SearchPaneFlags".
    virtual void StoreExpandedGroups(int32_t groups) = 0;
    // The saved-searches strip: the chosen name (empty for none), the offer to save changed
    // groups (true when it saved), and choosing none.
    virtual std::wstring GetSelectedSavedSearch() = 0;
    virtual bool AskSaveChanges() = 0;
    virtual void ClearSavedSearchChoice() = 0;
    // Hands the named saved search to the category tree, which runs it (kind 47, action 6).
    virtual void RunSavedSearchInTree(const std::wstring& name) = 0;
};

class CSearchPaneController {
public:
    CSearchPaneController(ISearchPaneHost& host, ISearchQuickGroup& quick, ISearchBasicGroup& basic,
                          ISearchAdvancedGroup& advanced)
        : m_host(host), m_quick(quick), m_basic(basic), m_advanced(advanced) {}

    // Message 1083. Answers whether a search was handed to the frame.
    bool OnCommand(SearchCommand command);
    // Update kinds 20, 32 and 33: the search is over.
    void OnSearchEnded() { m_host.SetSearching(false); }

    void SaveState(SearchPaneState& state);
    void RestoreState(const SearchPaneState& state);

    bool IsFromTree() const { return m_fromTree; }
    void SetFromTree(bool fromTree) { m_fromTree = fromTree; }

    // Empties the three groups (a new search, a search shown from elsewhere).
    void ResetGroups();

private:
    bool Search();

    ISearchPaneHost& m_host;
    ISearchQuickGroup& m_quick;
    ISearchBasicGroup& m_basic;
    ISearchAdvancedGroup& m_advanced;
    bool m_fromTree = false;
};
