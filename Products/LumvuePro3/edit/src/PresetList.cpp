/*
 * Holds a list of named presets with its selection, tip text and button states, and moves it to
 * and from the registry. Load fills the list from one key, a binary value per preset, and Save
 * replaces that key's values with the list; the other methods change memory only. An entry with a
 * null item is a marker: it has a name but no preset, and Save passes over it. A selection of -1
 * means none.
 */
#include "Edit/PresetList.h"

#include <algorithm>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// The buffer is zero-filled and at least one byte longer than the UTF-8 text, so DecodePresetValue
// finds an end. Three euro signs need 9 bytes and a zero, 10 in all, where two bytes per unit
// would give 6.
std::vector<uint8_t> EncodePresetValue(std::wstring_view text) {
    const std::string utf8 = win::WideToUtf8(text);
    // Twice the UTF-16 units is what older readers allot; UTF-8 may need more than that.
    const size_t size = std::max(2 * win::Utf16Length(text), utf8.size() + 1);
    std::vector<uint8_t> bytes(size, 0);
    std::copy(utf8.begin(), utf8.end(), bytes.begin());
    return bytes;
}

std::wstring DecodePresetValue(std::span<const uint8_t> data) {
    // Data without a zero is taken whole, so the read never runs past the span.
    const auto end = std::find(data.begin(), data.end(), uint8_t(0));
    return win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data.data()), size_t(end - data.begin())));
}

std::wstring PresetSetPath(std::wstring_view setName) {
    // Cut to the same limit as m_setName in Load; names that agree up to the limit share one key.
    return kPresetsKey + std::wstring(setName.substr(0, kPresetSetNameLimit));
}

namespace {
std::wstring_view TextOf(const CPresetItem& item) {
    // Data from Load has no terminator while data from AddDefault can end in one, so both forms
    // are accepted. The view points into the item and lasts only as long as its data is unchanged.
    const auto end = std::find(item.data.begin(), item.data.end(), L'\0');
    return std::wstring_view(item.data.data(), size_t(end - item.data.begin()));
}
}  // namespace

std::wstring PresetText(const CPresetItem& item) { return std::wstring(TextOf(item)); }

void AddDefaultPresetTexts(IDefaultConfigListSet* list, const unsigned* nameIds, const std::wstring* texts,
                           size_t count) {
    for (size_t i = 0; i < count; ++i)
        list->AddDefaultConfig(
            {LoadResourceString(nullptr, nameIds[i]), (texts[i].size() + 1) * sizeof(wchar_t), texts[i].c_str()});
}

// Null both when nothing is selected and when a marker is. The list keeps ownership of the item.
CPresetItem* PresetList::SelectedItem() const {
    return m_selection >= 0 && m_selection < Count() ? m_entries[size_t(m_selection)].item.get() : nullptr;
}

void PresetList::Clear() {
    m_entries.clear();
    m_selection = -1;
}

void PresetList::Append(std::wstring name, std::vector<wchar_t> data) {
    auto item = std::make_unique<CPresetItem>();
    // Copied before the name is moved into the entry below. Duplicates, selection and button
    // states are left to the caller.
    item->name = name;
    item->data = std::move(data);
    m_entries.push_back({std::move(name), std::move(item)});
}

void PresetList::RemoveNamed(const std::wstring& name) {
    std::erase_if(m_entries, [&](const PresetEntry& e) { return e.item && e.name == name; });
    // Reset even if nothing matched, since a removal shifts the indices behind it.
    m_selection = -1;
}

void PresetList::EnableIfAny() {
    // Only switches the buttons on; callers with an empty list switch them off themselves.
    if (!m_entries.empty()) m_comboEnabled = m_deleteEnabled = true;
}

int PresetList::Load(const std::wstring& setName, HKEY root) {
    Clear();
    m_setName = setName.substr(0, kPresetSetNameLimit);
    // Set before the key is opened, so a set that is not stored yet can still be created by Save.
    m_hasSetName = true;
    // The load's reads in one transaction: one read lock for the set instead of one a value.
    registry::WriteBatch reads(root);
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, PresetSetPath(m_setName).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD values = 0, longestName = 0, largestData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName, &largestData,
                     nullptr, nullptr);
    // The reported length leaves out the terminator, hence the extra unit.
    std::vector<wchar_t> name(size_t(longestName) + 1);
    std::vector<uint8_t> data(std::max<DWORD>(largestData, 1));
    for (DWORD index = 0;; ++index) {
        // The call overwrites both sizes with what it used, so they are set again for every value.
        DWORD nameSize = DWORD(name.size()), dataSize = DWORD(data.size()), type = 0;
        LONG r = RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (r == ERROR_MORE_DATA) {
            // Written meanwhile by someone else: make room and read the value again.
            name.resize(std::max<size_t>(name.size() * 2, 2 * kPresetNameLimit));
            data.resize(std::max<size_t>(data.size(), dataSize));
            nameSize = DWORD(name.size()), dataSize = DWORD(data.size());
            r = RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        }
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS) continue;
        if (type != REG_BINARY) continue;  // not ours
        const std::wstring text = DecodePresetValue(std::span(data.data(), std::min<size_t>(dataSize, data.size())));
        Append(std::wstring(name.data(), std::min<size_t>(nameSize, kPresetNameLimit)),
               std::vector<wchar_t>(text.begin(), text.end()));
    }
    RegCloseKey(key);
    if (m_entries.empty())
        m_comboEnabled = m_deleteEnabled = false;
    else
        EnableIfAny();
    m_selection = -1;
    return 1;
}

void PresetList::Assign(const std::vector<std::pair<std::wstring, std::wstring>>& presets) {
    Clear();
    // A list assigned from memory belongs to no stored set, so Save refuses it until Load names
    // one.
    m_hasSetName = false;
    for (const auto& [name, text] : presets) Append(name, std::vector<wchar_t>(text.begin(), text.end()));
    if (m_entries.empty())
        m_comboEnabled = m_deleteEnabled = false;
    else
        EnableIfAny();
    m_selection = -1;
}

namespace {

// The names of a key's values in their stored order.
LONG StoredValueNames(HKEY key, std::vector<std::wstring>& names) {
    DWORD values = 0, longestName = 0;
    LONG r = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                              nullptr, nullptr, nullptr);
    std::vector<wchar_t> name(size_t(longestName) + 1);
    for (DWORD index = 0; r == ERROR_SUCCESS; ++index) {
        DWORD nameSize = DWORD(name.size());
        r = RegEnumValueW(key, index, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_SUCCESS) names.emplace_back(name.data(), nameSize);
    }
    // Running out of values is the normal end of the loop; any other error goes back to Save.
    return r == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : r;
}

}  // namespace

LONG PresetList::Save(HKEY root) const {
    if (!m_hasSetName) return ERROR_INVALID_FUNCTION;
    const std::wstring path = PresetSetPath(m_setName);
    // The whole set is replaced in one transaction, so that a failure keeps the stored set as it
    // was (and nobody else writes the hive meanwhile).
    registry::WriteBatch batch(root);
    HKEY key = nullptr;
    LONG r = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    // The stored values that already stand in the list's order are rewritten where they are;
    // from the first one that differs, the stored ones go and the rest of the list follows them,
    // so that the stored order is the list's. Saving an unchanged or edited set (each tab change
    // saves it) then neither deletes nor moves anything.
    std::vector<std::wstring> stored;
    if (r == ERROR_SUCCESS) r = StoredValueNames(key, stored);
    size_t kept = 0;
    for (const PresetEntry& entry : m_entries) {
        // Markers have no stored value, so they must be passed over here just as in the writing
        // loop, or the comparison would slip by one.
        if (!entry.item) continue;
        if (kept == stored.size() || stored[kept] != entry.name) break;
        ++kept;
    }
    // With A, B, C, D stored and A, C, D in the list, kept is 1: B, C and D are deleted, A is
    // rewritten in place, and C and D are added again behind it. After an error neither this loop
    // nor the next one does anything more.
    for (size_t i = kept; r == ERROR_SUCCESS && i < stored.size(); ++i) r = RegDeleteValueW(key, stored[i].c_str());
    for (const PresetEntry& entry : m_entries) {
        if (r != ERROR_SUCCESS) break;
        if (!entry.item) continue;
        const std::vector<uint8_t> bytes = EncodePresetValue(TextOf(*entry.item));
        r = RegSetValueExW(key, entry.name.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    }
    if (key) RegCloseKey(key);
    if (r != ERROR_SUCCESS) {
        batch.Cancel();
        return r;
    }
    // The commit can fail as well, so its result is the result of Save.
    return batch.End();
}

void PresetList::StoreLastUsed(const std::wstring& label, std::vector<wchar_t> data) {
    // Any older entry with this label goes first, so it occurs once, at the end of the list.
    RemoveNamed(label);
    Append(label, std::move(data));
    m_selection = Count() - 1;
    EnableIfAny();
}

PresetList::SaveAsResult PresetList::SaveAs(const std::wstring& name, std::vector<wchar_t> data,
                                            const std::function<bool()>& confirmReplace) {
    if (name.empty()) return SaveAsResult::EmptyName;
    for (size_t i = 0; i < m_entries.size();) {
        if (!m_entries[i].item || m_entries[i].name != name) {
            ++i;
            continue;
        }
        // After an erase the next entry stands at i, so i is not advanced, and a second entry of
        // that name is asked about too.
        if (!confirmReplace()) return SaveAsResult::Declined;
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        m_selection = -1;
    }
    Append(name, std::move(data));
    m_selection = Count() - 1;
    m_tipText = name;
    EnableIfAny();
    return SaveAsResult::Saved;
}

// Returns the item selected afterwards, the first one if it is a preset. Null can also mean a bad
// index or a marker, which change nothing, or a list that is now empty.
CPresetItem* PresetList::Delete(int index) {
    if (index < 0 || index >= Count() || !m_entries[size_t(index)].item) return nullptr;
    m_entries.erase(m_entries.begin() + index);
    m_selection = -1;
    if (!m_entries.empty()) return Select(0);
    Clear();
    m_comboEnabled = m_deleteEnabled = false;
    m_tipText.clear();
    return nullptr;
}

void PresetList::AddDefault(const DefaultConfig& config) {
    std::vector<wchar_t> data;
    if (config.data) data.assign(config.data, config.data + config.size / sizeof(wchar_t));
    Append(config.name, std::move(data));
    m_comboEnabled = m_deleteEnabled = true;
}

// Ends a run of AddDefault calls by selecting the first entry, or by disabling the buttons if none
// was added.
void PresetList::FinishDefaults() {
    if (!m_entries.empty()) {
        m_selection = 0;
        return;
    }
    Clear();
    m_comboEnabled = m_deleteEnabled = false;
}

void PresetList::AddMarker(const std::wstring& name) { m_entries.push_back({name, nullptr}); }

CPresetItem* PresetList::Select(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    m_selection = index;
    CPresetItem* item = m_entries[size_t(index)].item.get();
    // A marker can be selected but not deleted; the tip text then stays as it was.
    m_deleteEnabled = item != nullptr;
    if (!item) return nullptr;
    m_tipText = m_entries[size_t(index)].name;
    if (!m_entries.front().item) m_selection = std::min(index + 1, Count() - 1);
    return item;
}

void PresetList::ClearSelectionIfNone() {
    if (m_selection < 0) m_deleteEnabled = false;
}
