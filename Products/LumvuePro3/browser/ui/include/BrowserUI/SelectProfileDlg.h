// The workspace dialog: a name to load or to save the frame's layout under, from the saved
// workspaces or typed in. The start-up wizard's profile dialog will have a look of its own; this
// one is plain.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

class wxComboBox;
class wxRadioBox;

class CSelectProfileDlg : public wxDialog {
public:
    // `names`: the saved workspaces; `last`: the one chosen last ("LastWorkspaceName").
    CSelectProfileDlg(wxWindow* parent, const std::vector<std::wstring>& names, const std::wstring& last);

    std::wstring GetWorkspaceName() const;
    void SetWorkspaceName(const std::wstring& name);
    bool IsLoadMode() const;
    void SetLoadMode(bool load);

private:
    wxComboBox* m_names;
    wxRadioBox* m_mode;
};
