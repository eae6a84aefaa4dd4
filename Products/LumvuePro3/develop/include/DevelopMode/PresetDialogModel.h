// The rules of the develop preset dialogs without their windows: which names a preset may have,
// which name a save dialog opens with, when its OK is enabled and what OK does, and the edits of
// the manage dialog with their commit to the presets' key.
//
// A preset's name is a registry key name below the presets' key: a separator ("\" or "/"), a
// control character or more than 255 characters would make nested or unreadable keys, so such a
// name is refused as a duplicate is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Develop/DevelopSettingsDocument.h"

inline constexpr size_t kMaxPresetNameLength = 255;

bool IsUsablePresetName(const std::wstring& name);

// The list of a name dialog's combo box as it opens: the stored names, and the first one that
// begins with the remembered name without regard to case selected; a remembered name that none
// begins with is added and selected; an empty one selects nothing.
struct PresetNameList {
    std::vector<std::wstring> names;
    int selected = -1;
};
PresetNameList OpeningPresetNames(std::vector<std::wstring> names, const std::wstring& remembered);

// OK is enabled with at least one group checked (`groups` null: the dialog has no check boxes)
// and an entry selected or a text typed.
bool IsPresetOkEnabled(const DevelopGroupSelection* groups, int selected, const std::wstring& text);
// The name OK takes: the selected entry's text, or the typed text when none is selected.
std::wstring ChosenPresetName(const std::vector<std::wstring>& names, int selected, const std::wstring& text);

// What a name dialog's OK asks of its window.
struct PresetOkQuestions {
    std::function<bool(const std::wstring& name)> exists;  // a preset of the name has a value
    std::function<bool()> confirmReplace;                  // the replace question: true for OK
    std::function<void()> refuse;                          // the beep of a name that cannot be a key
};
// True when the dialog closes with `name`: an empty name does nothing, an unusable one is refused,
// an existing preset is replaced only after the question's OK.
bool AcceptPresetName(const std::wstring& name, const PresetOkQuestions& ask);

// The keys of one presets' key as the manage dialog's commit needs them: a preset's default
// value read, written and its key deleted.
class IPresetKeys {
public:
    virtual ~IPresetKeys() = default;
    virtual bool ReadValue(const std::wstring& name, std::wstring& value) = 0;
    virtual bool WriteValue(const std::wstring& name, const std::wstring& value) = 0;
    virtual bool DeleteKey(const std::wstring& name) = 0;
};

// The sub-keys of `key` under HKEY_CURRENT_USER.
class CRegistryPresetKeys : public IPresetKeys {
public:
    explicit CRegistryPresetKeys(std::wstring key) : m_key(std::move(key)) {}
    bool ReadValue(const std::wstring& name, std::wstring& value) override;
    bool WriteValue(const std::wstring& name, const std::wstring& value) override;
    bool DeleteKey(const std::wstring& name) override;

private:
    std::wstring m_key;
};

struct ManagedPreset {
    std::wstring oldName;
    std::wstring newName;  // empty until renamed
    std::wstring value;
    bool deleted = false;
};

// The manage dialog's entries: one per preset, renamed and deleted in memory until the commit.
class ManagePresetsModel {
public:
    explicit ManagePresetsModel(const std::vector<std::wstring>& names);

    const std::vector<ManagedPreset>& Entries() const { return m_entries; }
    // The name the list shows for an entry: the new one once renamed.
    const std::wstring& ShownName(size_t entry) const;
    // Whether a shown preset has `name`, without regard to case.
    bool IsShown(const std::wstring& name) const;
    // False (and nothing changes) for an empty or unusable name or one the list shows already.
    bool Rename(size_t entry, const std::wstring& name);
    void Delete(size_t entry);

    // Writes the changes: each renamed preset's new key gets the old value and is read back before
    // the old key goes, so a failed write keeps the preset under its old name; the deletions come
    // after the renames and never take a key a rename has just written. A rename that wrote over
    // the key of a preset that keeps its name is undone, so a swap or chain moves whole or not at
    // all. Answers the names that could not be renamed.
    std::vector<std::wstring> Commit(IPresetKeys& keys);

private:
    std::vector<ManagedPreset> m_entries;
};
