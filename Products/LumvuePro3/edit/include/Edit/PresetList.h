// The list behind a filter page's preset strip: its entries (a name with a preset, or an entry
// that carries none), the selection and the enable state of the combo box and the delete button,
// the combo box's tooltip text, and the preset set's place in the registry.
//
// A set lives under HKEY_CURRENT_USER "Software\Vyk Systems\Corvelle\Presets\<set name>", one
// REG_BINARY value per preset: the value's name is the preset's, its data the settings text as
// UTF-8 (the system code page here), a zero byte and zero padding. Anyone can edit the store, so
// reading trusts none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Edit/PagePresets.h"
#include "Registry/Registry.h"

inline constexpr const wchar_t* kPresetsKey = L"Software\\Vyk Systems\\Corvelle\\Presets\\";
// A set is named by the page's description cut to this many characters; stored sets are found by
// the cut name, so it must never change.
inline constexpr size_t kPresetSetNameLimit = 1024;
// Preset names are read with at most this many characters.
inline constexpr size_t kPresetNameLimit = 500;

// The stored bytes of a settings text: its UTF-8 bytes, a zero, and zeros up to twice its count of
// UTF-16 units (the layout older readers expect), never fewer than the UTF-8 bytes and the zero.
std::vector<uint8_t> EncodePresetValue(std::wstring_view text);
// The text of stored bytes: up to the first zero byte or the end of the data, each invalid UTF-8
// sequence as U+FFFD.
std::wstring DecodePresetValue(std::span<const uint8_t> data);

// The registry path of a set.
std::wstring PresetSetPath(std::wstring_view setName);
// The text an item holds: its data up to the first zero character.
std::wstring PresetText(const CPresetItem& item);

struct PresetEntry {
    std::wstring name;                  // the combo box's text
    std::unique_ptr<CPresetItem> item;  // null: an entry that carries no preset
};

class PresetList {
public:
    enum class SaveAsResult { EmptyName, Declined, Saved };

    int Count() const { return int(m_entries.size()); }
    const PresetEntry& At(int index) const { return m_entries[size_t(index)]; }
    // -1 when no entry is current.
    int Selection() const { return m_selection; }
    CPresetItem* SelectedItem() const;
    bool ComboEnabled() const { return m_comboEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }
    const std::wstring& TipText() const { return m_tipText; }
    const std::wstring& SetName() const { return m_setName; }
    bool HasSetName() const { return m_hasSetName; }

    // Every entry gone, none selected.
    void Clear();
    // Replaces the list with the stored set `setName` (cut to kPresetSetNameLimit), none selected,
    // and enables the combo box and the delete button when it has presets, else disables both.
    // 0 when the set's key cannot be opened: the list is then empty and the enable state as it was.
    int Load(const std::wstring& setName, HKEY root = HKEY_CURRENT_USER);
    // Replaces the stored set with the list, in list order, as one transaction: on any failed
    // write nothing of it is kept and the stored set stays as it was. ERROR_SUCCESS, the first
    // failure's code, or ERROR_INVALID_FUNCTION before any set was loaded. The list never changes.
    LONG Save(HKEY root = HKEY_CURRENT_USER) const;
    // Replaces the list with presets kept elsewhere (name, settings text), none selected, enabled
    // as Load enables it; there is then no stored set of this list's own.
    void Assign(const std::vector<std::pair<std::wstring, std::wstring>>& presets);

    // Puts `data` into the entry named `label` (exactly), which replaces an entry of that name,
    // goes to the end and is selected.
    void StoreLastUsed(const std::wstring& label, std::vector<wchar_t> data);
    // Adds a preset `name` holding `data`, selected and named in the tooltip. Each entry of that
    // exact name is replaced when `confirmReplace` agrees; when it refuses the list stays as it is.
    SaveAsResult SaveAs(const std::wstring& name, std::vector<wchar_t> data,
                        const std::function<bool()>& confirmReplace);
    // Removes entry `index` (one with a preset); then entry 0 is selected and its item returned to
    // be applied, or, with nothing left, the list is disabled and the tooltip emptied (null).
    CPresetItem* Delete(int index);
    // A page's built-in preset.
    void AddDefault(const DefaultConfig& config);
    // After the page added its built-in presets: entry 0 selected (not applied), or, with none,
    // the combo box and the delete button disabled.
    void FinishDefaults();
    // An entry without a preset.
    void AddMarker(const std::wstring& name);
    // The user chose entry `index`: the item to apply to the page (null for an entry without a
    // preset). The delete button follows whether it carries one; a preset's name becomes the
    // tooltip, and when the first entry carries none the selection moves one entry on.
    CPresetItem* Select(int index);
    // With no entry current, the delete button is disabled.
    void ClearSelectionIfNone();

private:
    void Append(std::wstring name, std::vector<wchar_t> data);
    void RemoveNamed(const std::wstring& name);
    void EnableIfAny();

    std::vector<PresetEntry> m_entries;
    int m_selection = -1;
    bool m_comboEnabled = true;
    bool m_deleteEnabled = false;  // the strip starts with it disabled
    std::wstring m_tipText;
    std::wstring m_setName;
    bool m_hasSetName = false;
};
