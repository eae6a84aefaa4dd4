/*
 * Keeps the sorted names of the saved searches and the selected one in step with the files behind
 * the folder object, and moves criteria between those files and the search groups. SaveAs and
 * DeleteSelected list the folder again through RefreshNames, which also drops the selection, so
 * whoever wants one kept has to select it again afterwards. Questions go out through callbacks,
 * and an unset question callback counts as a refusal.
 */
#include "BrowserSearch/SavedSearchList.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(wint_t(text[first]))) ++first;
    while (last > first && std::iswspace(wint_t(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

}  // namespace

// The result is 0 for a name that passes, else the id of the message, which SaveAs hands straight
// to Tell. An empty name passes here and is caught by the caller.
UINT CSavedSearchList::CheckName(const std::wstring& name) {
    return name.find_first_of(L"<>:\"/\\|") == std::wstring::npos ? 0 : kSavedSearchBadName;
}

void CSavedSearchList::Select(const std::wstring& name) {
    // A name that is not listed clears the selection, so this never leaves a name selected that
    // the last listing did not have.
    m_selected = std::find(m_names.begin(), m_names.end(), name) != m_names.end() ? name : std::wstring();
}

void CSavedSearchList::RefreshNames() {
    std::vector<std::wstring> names;
    m_folder.List(names);
    std::sort(names.begin(), names.end());
    m_names = std::move(names);
    m_selected.clear();
}

void CSavedSearchList::RefreshAfterRename(const std::wstring& oldName, const std::wstring& newName) {
    // Has to be worked out before RefreshNames, which clears m_selected.
    const std::wstring chosen = m_selected == oldName ? newName : m_selected;
    RefreshNames();
    Select(chosen);
}

void CSavedSearchList::RefreshAfterDelete(const std::wstring& name) {
    const std::wstring chosen = m_selected == name ? std::wstring() : m_selected;
    RefreshNames();
    Select(chosen);
}

// True only when the changes were written: nothing to save, a declined question and a failed save
// all give false.
bool CSavedSearchList::AskSaveChanges() {
    if (!m_groups.IsModified()) return false;
    if (!ask || !ask(m_selected.empty() ? kSaveNewSearchQuestion : kSaveChangedSearchQuestion)) return false;
    return SaveSelected();
}

bool CSavedSearchList::Save(const std::wstring& name) {
    SavedSearch record;
    m_groups.WriteTo(record);
    if (!SavedSearchFolder::IsValidName(name) || !m_folder.Write(name, record)) {
        Tell(kSavedSearchWriteFailed);
        return false;
    }
    return true;
}

bool CSavedSearchList::SaveAs() {
    if (!askName) return false;
    std::wstring name;
    for (std::wstring proposed = m_selected;;) {
        name = Trimmed(askName(proposed));
        if (name.empty()) return false;
        // A refused name is offered again for editing, and declining to overwrite leads back to
        // the name question too. Only an empty answer ends the loop without a save.
        proposed = name;
        if (const UINT refusal = CheckName(name)) {
            Tell(refusal);
            continue;
        }
        if (m_folder.Exists(name) && !(ask && ask(kSavedSearchOverwriteQuestion))) continue;
        break;
    }
    if (!Save(name)) return false;
    RefreshNames();
    Select(name);
    SavedSearchUT saved(1);
    if (announce) announce(saved);
    return true;
}

bool CSavedSearchList::Load(const std::wstring& name, bool select) {
    if (name.empty()) return false;
    SavedSearch record;
    if (!m_folder.Read(name, record)) {
        Tell(kSavedSearchReadFailed);
        return false;
    }
    m_groups.ReadFrom(record);
    if (select) Select(name);
    return true;
}

bool CSavedSearchList::DeleteSelected() {
    // A copy, because RefreshNames empties m_selected before the name goes into the notification.
    const std::wstring name = m_selected;
    const SavedSearchPrompt prompt = [this](UINT id, void*) { return ask && ask(id); };
    if (!m_folder.ConfirmDelete(name, nullptr, prompt)) return false;
    RefreshNames();
    SavedSearchUT deleted(3, name);
    if (announce) announce(deleted);
    return true;
}

void CSavedSearchList::Reset() {
    m_groups.ResetGroups();
    m_selected.clear();
}
