// The saved-searches strip of the search pane without its window: the names of the saved
// searches, the chosen one, and saving, loading and deleting them through the pane's groups. A
// change of the set of saved searches is announced once (kind 47).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

inline constexpr UINT kSavedSearchOverwriteQuestion = 21420;
inline constexpr UINT kSavedSearchReadFailed = 21421;
inline constexpr UINT kSavedSearchWriteFailed = 21422;
inline constexpr UINT kSavedSearchBadName = 21423;
inline constexpr UINT kSaveChangedSearchQuestion = 21566;
inline constexpr UINT kSaveNewSearchQuestion = 21567;

// The saved-search update: saved under a new name (1), renamed (2), deleted (3), load into the
// pane (4), a new search (5), run (6).
class SavedSearchUT : public UpdateType {
public:
    SavedSearchUT(int32_t action, std::wstring name = {}, std::wstring newName = {})
        : UpdateType(kUpdateSavedSearch), action(action), name(std::move(name)), newName(std::move(newName)) {}
    int32_t action;
    std::wstring name, newName;
    int32_t fromTree = 0;
};

// The pane's three groups as one saved search.
class ISavedSearchGroups {
public:
    virtual ~ISavedSearchGroups() = default;
    virtual void WriteTo(SavedSearch& record) = 0;
    virtual void ReadFrom(const SavedSearch& record) = 0;
    virtual void ResetGroups() = 0;
    // Whether a group changed since it was last loaded, saved or emptied.
    virtual bool IsModified() = 0;
};

class CSavedSearchList {
public:
    CSavedSearchList(const SavedSearchFolder& folder, ISavedSearchGroups& groups) : m_folder(folder), m_groups(groups) {}

    // Messages by string id; the name question (empty: cancelled); a yes/no question; the
    // announcement of a change (kind 47).
    std::function<void(UINT)> showMessage;
    std::function<std::wstring(const std::wstring& proposed)> askName;
    std::function<bool(UINT)> ask;
    std::function<void(SavedSearchUT&)> announce;

    // 0, or the message that refuses the name typed into the name question (21423: one of
    // < > : " / \ |).
    static UINT CheckName(const std::wstring& name);

    const std::vector<std::wstring>& Names() const { return m_names; }
    const std::wstring& Selected() const { return m_selected; }
    void Select(const std::wstring& name);
    void RefreshNames();
    // The names again after a rename or a delete elsewhere: the chosen name stays chosen, follows
    // its new name, or is dropped when it went.
    void RefreshAfterRename(const std::wstring& oldName, const std::wstring& newName);
    void RefreshAfterDelete(const std::wstring& name);

    // True when written; a failed write shows 21422 and changes nothing.
    bool Save(const std::wstring& name);
    // Asks for a name (21420 before overwriting another); true when saved (announced, action 1).
    bool SaveAs();
    // The chosen name, or Save As without one.
    bool SaveSelected() { return m_selected.empty() ? SaveAs() : Save(m_selected); }
    // A failed read shows 21421 and leaves the groups unchanged.
    bool Load(const std::wstring& name, bool select);
    // Asks (21419) and deletes the chosen saved search; announced with action 3.
    bool DeleteSelected();
    // Changed groups: asks whether to save them (21566 into the chosen saved search, 21567 as a
    // new one) and saves on Yes. True when it saved.
    bool AskSaveChanges();
    // Empties the groups and chooses none.
    void Reset();

private:
    void Tell(UINT id) const {
        if (showMessage) showMessage(id);
    }

    const SavedSearchFolder& m_folder;
    ISavedSearchGroups& m_groups;
    std::vector<std::wstring> m_names;
    std::wstring m_selected;
};
