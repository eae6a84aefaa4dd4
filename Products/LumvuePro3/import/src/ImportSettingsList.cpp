// A list of import presets of one kind and its registry value.
#include <climits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportSettings.h"
#include "Win/CaseFold.h"

// The list gets its own delete function, because presets are created by the derived class and
// handed over as raw pointers.
CImportSettingsBase::CImportSettingsBase() : m_presets([](ImportSettingsBase* preset) { delete preset; }) {
    m_presets.m_owner = 1;
}

void CImportSettingsBase::Store(HKEY rootKey, const std::wstring& keyPath, const wchar_t* valueName) {
    m_rootKey = rootKey;
    m_keyPath = keyPath;
    m_valueName = valueName;
}

void CImportSettingsBase::Load() {
    // The value is read before the old presets go: the new ones then take the memory they held.
    RegistryKey key;
    DWORD size = 0;
    // A missing key or value gives an empty span, so Load then leaves the list empty.
    const std::unique_ptr<BYTE[]> value(key.OpenReadKey(m_rootKey, m_keyPath.c_str()) == ERROR_SUCCESS
                                            ? key.QueryValueAlloc(m_valueName.c_str(), &size)
                                            : nullptr);
    LoadFrom(value ? std::span<const uint8_t>(value.get(), size) : std::span<const uint8_t>());
}

// Records lie end to end without a count, so the walk depends on the used size each Deserialize
// reports. A record that fails is skipped and the ones after it are still read.
void CImportSettingsBase::LoadFrom(std::span<const uint8_t> value) {
    m_presets.RemoveAll();
    // Deserialize takes its size as an int.
    if (value.size() > size_t(INT_MAX)) return;
    bool keptUnnamed = false;
    // Lives for this one load, so folders are checked afresh the next time.
    ImportSettingsBase::FolderChecks folders;
    for (size_t position = 0; position < value.size();) {
        std::unique_ptr<ImportSettingsBase> preset(CreatePreset());
        preset->SetFolderChecks(&folders);
        int used = 0;
        const bool read = preset->Deserialize(value.data() + position, int(value.size() - position), &used);
        // A record that takes no bytes ends the value: nothing after it could be found.
        if (used <= 0) break;
        position += size_t(used);
        // The map is local to this call; a preset kept in the list must not go on pointing at it.
        preset->SetFolderChecks(nullptr);
        // One unnamed preset is kept, the first that reads well; it is the one FillCombo shows as
        // the last import.
        if (!read || (preset->name.empty() && keptUnnamed)) continue;
        keptUnnamed = keptUnnamed || preset->name.empty();
        m_presets.Add(preset.release());
    }
}

// Writes the list as one value, so presets changed in memory are not stored before this is called.
bool CImportSettingsBase::Save() {
    const std::optional<std::vector<uint8_t>> bytes = SerializeAll();
    if (!bytes) return false;
    RegistryKey key;
    key.Open(m_rootKey, m_keyPath.c_str());
    return key.SetBinary(m_valueName.c_str(), bytes->data(), DWORD(bytes->size())) == ERROR_SUCCESS;
}

std::optional<std::vector<uint8_t>> CImportSettingsBase::SerializeAll() const {
    std::vector<uint32_t> sizes;
    uint64_t total = 0;
    // The measuring pass. The sizes are kept, because the second pass places each record by them.
    for (int i = 0; i < m_presets.GetCount(); ++i) total += sizes.emplace_back(m_presets.GetAt(i)->Serialize(nullptr));
    // The registry takes the size as a 32-bit DWORD.
    if (total > UINT32_MAX) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(total));
    size_t position = 0;
    for (int i = 0; i < m_presets.GetCount(); ++i) {
        m_presets.GetAt(i)->Serialize(bytes.data() + position);
        position += sizes[size_t(i)];
    }
    return bytes;
}

// Takes ownership of the preset. An index outside the list, -1 included, appends it.
void CImportSettingsBase::Insert(ImportSettingsBase* preset, int index) {
    if (!preset) return;
    // At most one preset may be marked as last used, so a newly marked one clears the others.
    if (preset->isLastUsed)
        for (int i = 0; i < m_presets.GetCount(); ++i) m_presets.GetAt(i)->isLastUsed = 0;
    if (index >= 0 && index < m_presets.GetCount())
        m_presets.InsertAt(index, preset);
    else
        m_presets.Add(preset);
}

// Case is ignored, so "Trip" and "TRIP" name the same preset; the first match counts.
int CImportSettingsBase::FindByName(const std::wstring& name) const {
    for (int i = 0; i < m_presets.GetCount(); ++i)
        if (win::EqualsNoCase(m_presets.GetAt(i)->name, name)) return i;
    return -1;
}

int CImportSettingsBase::FindEqual(const ImportSettingsBase& preset) const {
    for (int i = 0; i < m_presets.GetCount(); ++i)
        if (m_presets.GetAt(i)->IsEqualTo(preset)) return i;
    return -1;
}

void CImportSettingsBase::RemoveByName(const std::wstring& name) { RemoveAt(FindByName(name)); }

void CImportSettingsBase::RemoveAt(int index) { m_presets.DeleteAt(index); }

ImportSettingsBase* CImportSettingsBase::GetAt(int index) const { return m_presets.GetAt(index); }

ImportSettingsBase* CImportSettingsBase::GetByName(const std::wstring& name) const {
    return GetAt(FindByName(name));
}

void CImportSettingsBase::Move(int from, int to) { m_presets.Move(from, to); }

// A marked preset wins even when an unnamed one stands before it; the unnamed one is the fallback.
int CImportSettingsBase::FindLastUsed() const {
    for (int i = 0; i < m_presets.GetCount(); ++i)
        if (m_presets.GetAt(i)->isLastUsed) return i;
    for (int i = 0; i < m_presets.GetCount(); ++i)
        if (m_presets.GetAt(i)->name.empty()) return i;
    return -1;
}

void CImportSettingsBase::ClearLastUsed() {
    // Runs backwards, since deleting an item moves the later ones down.
    for (int i = m_presets.GetCount() - 1; i >= 0; --i) {
        m_presets.GetAt(i)->isLastUsed = 0;
        if (m_presets.GetAt(i)->name.empty()) m_presets.DeleteAt(i);
    }
}

void CImportSettingsBase::FillCombo(IPresetCombo& combo) {
    combo.ResetContent();
    // Reloading replaces the presets, so pointers got from GetAt earlier must not be used after
    // this.
    Load();
    for (int i = 0; i < m_presets.GetCount(); ++i) {
        const ImportSettingsBase* preset = m_presets.GetAt(i);
        const int at = preset->name.empty()
                           ? combo.InsertString(0, LoadResourceStringOr(nullptr, kLastImportText, L"Last import"))
                           : combo.AddString(preset->name);
        // Rows do not follow the list order: an unnamed preset at list index 2 goes to the top but
        // still carries 2. GetSelected and SelectIndex rely on this number, not on the row.
        combo.SetItemData(at, i);
    }
    // Inserted last so that it lands above the unnamed preset. Its -1 makes GetSelected answer
    // null, as with no selection.
    combo.InsertString(0, LoadResourceStringOr(nullptr, kNoPresetText, L"(No preset)"));
    combo.SetItemData(0, -1);
    combo.SetCurSel(m_presets.GetCount() == 0 ? 0 : -1);
}

ImportSettingsBase* CImportSettingsBase::GetSelected(IPresetCombo& combo) const {
    const int selected = combo.GetCurSel();
    if (selected < 0) return nullptr;
    const intptr_t index = combo.GetItemData(selected);
    return index < 0 || index > INT_MAX ? nullptr : GetAt(int(index));
}

// An index of -1 selects the row for no preset, which carries that value. An index that no row
// carries clears the selection.
void CImportSettingsBase::SelectIndex(IPresetCombo& combo, int index) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetItemData(i) != index) continue;
        combo.SetCurSel(i);
        return;
    }
    combo.SetCurSel(-1);
}
