// The name of a new batch preset: one edit, and OK only with a name in it.
#pragma once

#include <string>

#include <wx/dialog.h>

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
