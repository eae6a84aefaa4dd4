// The wizard sheet of every wizard: a wxWizard with a help button and context help per
// control. `HelpIds` is a table of (control id, topic id) pairs ended by a zero pair; F1 on a
// control of the wizard opens the help file at that control's topic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/wizard.h>

class wxBitmap;

// Opens `helpFile` for `command` (HH_HELP_CONTEXT with a topic id, HH_TP_HELP_WM_HELP with a
// table of pairs). 0 when no help shows; once a help book cannot be found, help stays off for
// the rest of the process (so a missing book does not cost a failing load per key press).
int ShowHtmlHelp(wxWindow* owner, const std::wstring& helpFile, uint32_t command, uintptr_t data);

// Windows themes the tab pages of some wizards; the toolkit draws them themed already.
inline void EnableTabPageThemes(const std::vector<wxWindow*>&) {}

class CPropertySheetWithHelp : public wxWizard {
public:
    // `helpFile`: the operation's help file; `helpContext`: the topic of the help button.
    CPropertySheetWithHelp(wxWindow* parent, const wxString& caption, const std::wstring& helpFile,
                           uint32_t helpContext, const wxBitmap& bitmap);

    // Null: no context help. The table stays the owner's.
    const uint32_t* HelpIds = nullptr;

    // The topic `HelpIds` gives a control, or 0.
    uint32_t TopicOf(int controlId) const;
    const std::wstring& GetHelpFile() const { return m_helpFile; }

    // The buttons the run pattern switches.
    wxWindow* GetNextButton() const { return FindWindow(wxID_FORWARD); }
    wxWindow* GetBackButton() const { return FindWindow(wxID_BACKWARD); }
    wxWindow* GetCancelButton() const { return FindWindow(wxID_CANCEL); }

private:
    void OnHelp(wxHelpEvent& event);

    std::wstring m_helpFile;
    uint32_t m_helpContext;
};
