/*
 * Decides what the preset dialogs accept and carries the outcome to the registry. For saving or
 * picking a preset, free functions work out the opening list, the OK state, the chosen name and
 * the last questions from dialog state passed in. For managing presets, ManagePresetsModel gathers
 * renames and deletions in memory, and nothing is stored until Commit plays them against an
 * IPresetKeys. CRegistryPresetKeys offers the same read, write and delete operations on subkeys of
 * m_key, one per preset.
 */
#include "DevelopMode/PresetDialogModel.h"

#include <algorithm>
#include <set>

#include "Foundation/RegistryKey.h"
#include "Win/CaseFold.h"

// A name becomes one path component below the presets key, where a backslash would start a further
// subkey.
bool IsUsablePresetName(const std::wstring& name) {
    if (name.empty() || name.size() > kMaxPresetNameLength) return false;
    return std::none_of(name.begin(), name.end(),
                        [](wchar_t c) { return c == L'\\' || c == L'/' || c < 0x20 || c == 0x7f; });
}

// Case is folded and a prefix is enough, so a remembered "sun" selects "Sunset"; the first match
// wins. With no match the remembered name is appended and selected, and with nothing remembered
// the selection is -1.
PresetNameList OpeningPresetNames(std::vector<std::wstring> names, const std::wstring& remembered) {
    PresetNameList list{std::move(names), -1};
    if (remembered.empty()) return list;
    const std::wstring prefix = win::FoldCase(remembered);
    for (size_t i = 0; i < list.names.size(); ++i)
        if (win::FoldCase(list.names[i]).starts_with(prefix)) {
            list.selected = int(i);
            return list;
        }
    list.names.push_back(remembered);
    list.selected = int(list.names.size()) - 1;
    return list;
}

// A null groups means there is no group choice to check.
bool IsPresetOkEnabled(const DevelopGroupSelection* groups, int selected, const std::wstring& text) {
    if (groups && !groups->Any()) return false;
    return selected >= 0 || !text.empty();
}

std::wstring ChosenPresetName(const std::vector<std::wstring>& names, int selected, const std::wstring& text) {
    return selected >= 0 && size_t(selected) < names.size() ? names[size_t(selected)] : text;
}

// An empty name is turned down silently, an unusable one through refuse. confirmReplace is asked
// only when the name exists.
bool AcceptPresetName(const std::wstring& name, const PresetOkQuestions& ask) {
    if (name.empty()) return false;
    if (!IsUsablePresetName(name)) {
        ask.refuse();
        return false;
    }
    return !ask.exists(name) || ask.confirmReplace();
}

bool CRegistryPresetKeys::ReadValue(const std::wstring& name, std::wstring& value) {
    RegistryKey key;
    const std::wstring path = m_key + L"\\" + name;
    return key.OpenReadKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS &&
           key.QueryStringValue(L"", value) == ERROR_SUCCESS;
}

bool CRegistryPresetKeys::WriteValue(const std::wstring& name, const std::wstring& value) {
    RegistryKey key;
    const std::wstring path = m_key + L"\\" + name;
    return key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS &&
           key.SetString(L"", value.c_str()) == ERROR_SUCCESS;
}

bool CRegistryPresetKeys::DeleteKey(const std::wstring& name) {
    RegistryKey presets;
    return presets.OpenWriteKey(HKEY_CURRENT_USER, m_key.c_str()) == ERROR_SUCCESS &&
           presets.DeleteSubKey(name.c_str()) == ERROR_SUCCESS;
}

ManagePresetsModel::ManagePresetsModel(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) m_entries.push_back({name, {}, {}, false});
}

const std::wstring& ManagePresetsModel::ShownName(size_t entry) const {
    const ManagedPreset& e = m_entries[entry];
    return e.newName.empty() ? e.oldName : e.newName;
}

bool ManagePresetsModel::IsShown(const std::wstring& name) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].deleted && win::EqualsNoCase(ShownName(i), name)) return true;
    return false;
}

// The check runs against the names as shown now, so a name freed by an earlier rename or deletion
// can be used again: with A and B, going A to T, B to A, T to B builds a swap.
bool ManagePresetsModel::Rename(size_t entry, const std::wstring& name) {
    if (entry >= m_entries.size() || m_entries[entry].deleted) return false;
    if (!IsUsablePresetName(name) || IsShown(name)) return false;
    m_entries[entry].newName = name;
    return true;
}

void ManagePresetsModel::Delete(size_t entry) {
    if (entry < m_entries.size()) m_entries[entry].deleted = true;
}

std::vector<std::wstring> ManagePresetsModel::Commit(IPresetKeys& keys) {
    // Deletion outranks a rename, and a name changed back to the stored one counts as no change.
    const auto renamed = [](const ManagedPreset& e) { return !e.deleted && !e.newName.empty() && e.newName != e.oldName; };
    std::vector<std::wstring> failed;
    // Every value first: a rename may write over a key another rename takes its value from.
    std::vector<bool> readable(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (renamed(m_entries[i])) readable[i] = keys.ReadValue(m_entries[i].oldName, m_entries[i].value);
    std::set<std::wstring> written;
    std::vector<size_t> moved;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        ManagedPreset& e = m_entries[i];
        if (!renamed(e)) continue;
        std::wstring back;
        // Reading the value back proves that the new key holds it before the old key may be
        // deleted.
        if (readable[i] && keys.WriteValue(e.newName, e.value) && keys.ReadValue(e.newName, back) && back == e.value) {
            written.insert(win::FoldCase(e.newName));
            moved.push_back(i);
        } else {
            failed.push_back(e.oldName);
            // A key the failed write made holds no preset; a key of another preset stays.
            const bool someonesKey = std::any_of(m_entries.begin(), m_entries.end(),
                                                 [&](const ManagedPreset& o) { return win::EqualsNoCase(o.oldName, e.newName); });
            if (!someonesKey) keys.DeleteKey(e.newName);
        }
    }
    // A preset that stays under its old name needs that key to hold its own value. Where a rename
    // that went through wrote over it (one half of a swap or a link of a chain), the value goes
    // back and that rename is undone in turn: a chain moves whole or leaves every preset in place.
    std::vector<size_t> staying;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (renamed(m_entries[i]) && std::find(moved.begin(), moved.end(), i) == moved.end()) staying.push_back(i);
    // With A to B written and B to C failed, B is staying and A's rename lies over it: B gets its
    // value back, A joins the failures and is checked next. Each pass that restores a value takes
    // one entry out of moved, so the loop ends.
    while (!staying.empty()) {
        const ManagedPreset& e = m_entries[staying.back()];
        staying.pop_back();
        const auto over = std::find_if(moved.begin(), moved.end(),
                                       [&](size_t j) { return win::EqualsNoCase(m_entries[j].newName, e.oldName); });
        if (over == moved.end()) continue;
        keys.WriteValue(e.oldName, e.value);
        written.erase(win::FoldCase(e.oldName));
        failed.push_back(m_entries[*over].oldName);
        staying.push_back(*over);
        moved.erase(over);
    }
    // An old key that another rename has just filled holds that preset now and stays.
    const auto keep = [&](const std::wstring& name) { return written.count(win::FoldCase(name)) != 0; };
    // Old keys go last, when the final set of written names is known; in a swap both names are in
    // it and neither key is deleted.
    for (size_t i : moved)
        if (!keep(m_entries[i].oldName)) keys.DeleteKey(m_entries[i].oldName);
    // Deleting A while renaming B to A leaves A's key, which now holds B's value.
    for (const ManagedPreset& e : m_entries)
        if (e.deleted && !keep(e.oldName)) keys.DeleteKey(e.oldName);
    return failed;
}
