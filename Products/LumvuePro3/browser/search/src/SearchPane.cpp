/*
 * Runs the commands of the search pane and gathers one search request from its quick, basic and
 * advanced groups. Search fills a single record in that order, and a group that refuses ends the
 * attempt before the search starts. The host does the asking, the scanning and the searching,
 * while saving and restoring pass through the three groups and the list of expanded ones.
 */
#include "BrowserSearch/SearchPane.h"

#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchUpdated.h"

bool CSearchPaneController::OnCommand(SearchCommand command) {
    m_host.StoreExpandedGroups(m_host.GetExpandedGroups());
    switch (command) {
    case SearchCommand::NewSearch:
        if (m_host.Ask(kNewSearchQuestion)) {
            m_fromTree = false;
            ResetGroups();
            m_host.ClearSavedSearchChoice();
        }
        return false;
    case SearchCommand::Stop: m_host.StopSearch(); return false;
    case SearchCommand::Search: return Search();
    }
    return false;
}

void CSearchPaneController::ResetGroups() {
    m_quick.Reset();
    m_basic.ClearLists();
    m_advanced.RemoveCriteria();
}

bool CSearchPaneController::Search() {
    // A search begun in the category tree and saved there runs as the tree's saved search.
    if (!m_host.GetSelectedSavedSearch().empty() || m_fromTree) {
        // Without a yes, or when the search did not begin in the tree, control goes on to an
        // ordinary search below.
        if (m_host.AskSaveChanges() && m_fromTree) {
            m_fromTree = false;
            m_host.RunSavedSearchInTree(m_host.GetSelectedSavedSearch());
            return false;
        }
    }
    m_fromTree = false;
    m_host.StopSearch();
    SearchUpdatedUT record;
    record.kind = kUpdateSearch;
    record.flags = 0;
    // From here on, each early return has to switch the searching state off again.
    m_host.SetSearching(true);
    if (!m_quick.FillSearch(record)) {
        m_host.SetSearching(false);
        return false;
    }
    if (m_host.GetSearchScope() == 1) {
        if (!m_basic.FillSearch(record)) {
            if (!m_host.Ask(kSearchEverythingQuestion)) {
                m_host.SetSearching(false);
                return false;
            }
            // The quick group has already filled the record, so changing its scope does not reach
            // this search; the flag has to be added to the record as well.
            m_quick.SetScope(0);
            record.flags |= kSearchWholeCatalog;
        } else if (record.folders.GetCount() > 0 && !m_basic.IsFastSearch()) {
            m_host.RunPreScan(record);
        }
    }
    if (!m_advanced.BuildQuery(record.phrases)) {
        m_host.SetSearching(false);
        return false;
    }
    m_host.StartSearch(record);
    return true;
}

void CSearchPaneController::SaveState(SearchPaneState& state) {
    state.expandedGroups = m_host.GetExpandedGroups();
    m_quick.SaveState(state.quick);
    m_basic.SaveState(state.basic);
    m_advanced.SaveState(state.advanced);
}

void CSearchPaneController::RestoreState(const SearchPaneState& state) {
    m_quick.RestoreState(state.quick);
    m_basic.RestoreState(state.basic);
    m_advanced.RestoreState(state.advanced);
    m_host.SetExpandedGroups(state.expandedGroups);
    m_host.StoreExpandedGroups(state.expandedGroups);
}
