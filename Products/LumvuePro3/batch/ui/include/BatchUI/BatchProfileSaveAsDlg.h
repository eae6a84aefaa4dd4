// The name of a new batch preset: one edit, and OK only with a name in it. And the preset
// commands with their messages, as the main page and the finish page's preset dialog run them.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

class BatchProfileManager;
class wxTextCtrl;

inline constexpr int kBatchSaveAsTemplate = 10707, kBatchSaveAsName = 3441;

class CDialogBatchProcessProfileSaveAs : public wxDialog {
public:
    explicit CDialogBatchProcessProfileSaveAs(wxWindow* parent);
    std::wstring GetPresetName() const { return m_name; }
    // OK: an empty name is refused with a message and the focus goes back to the edit.
    bool Accept();

private:
    wxTextCtrl* m_edit = nullptr;
    std::wstring m_name;
};

// Writes the current settings to the preset `name`; false after the failure message.
bool SaveBatchPreset(wxWindow* owner, BatchProfileManager* manager, const std::wstring& name);
// Writes the current settings as the new preset `name`, which the current set then carries; a
// name that begins a `listed` one is refused with `takenMessage`. False after the message.
bool SaveBatchPresetAs(wxWindow* owner, BatchProfileManager* manager, const std::vector<std::wstring>& listed,
                       const std::wstring& name, unsigned takenMessage);
// Asks whether to delete the preset `name`, then deletes it (the defaults become current). False
// when the user said no, or after the failure message.
bool DeleteBatchPreset(wxWindow* owner, BatchProfileManager* manager, const std::wstring& name);
