#include "ControlsUI/PropertySheetWithHelp.h"

#include <wx/bitmap.h>
#include <wx/msgdlg.h>

#include "FoundationUI/HtmlHelp.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace {

bool g_helpMissing = false;

}  // namespace

int ShowHtmlHelp(wxWindow* owner, const std::wstring& helpFile, uint32_t command, uintptr_t data) {
    if (g_helpMissing) return 0;
    if (HtmlHelpW(owner, helpFile.c_str(), command, data)) return 1;
    if (GetLastError() == ERROR_FILE_NOT_FOUND) g_helpMissing = true;
    return 0;
}

CPropertySheetWithHelp::CPropertySheetWithHelp(wxWindow* parent, const wxString& caption,
                                               const std::wstring& helpFile, uint32_t helpContext,
                                               const wxBitmap& bitmap)
    : m_helpFile(helpFile), m_helpContext(helpContext) {
    // Its events stop here, as a dialog's do: the frame below would take its keys and commands.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    Create(parent, wxID_ANY, caption, bitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    Bind(wxEVT_HELP, &CPropertySheetWithHelp::OnHelp, this);
    Bind(wxEVT_WIZARD_HELP, [this](wxWizardEvent&) {
        // The button says it opens help: without a book it says so instead of doing nothing.
        if (!ShowHtmlHelp(this, m_helpFile, HH_HELP_CONTEXT, m_helpContext))
            wxMessageBox(L"The help for this window is not installed.", GetTitle(), wxOK | wxICON_INFORMATION, this);
    });
}

uint32_t CPropertySheetWithHelp::TopicOf(int controlId) const {
    if (!HelpIds) return 0;
    for (const uint32_t* pair = HelpIds; pair[0] != 0; pair += 2)
        if (pair[0] == uint32_t(controlId)) return pair[1];
    return 0;
}

void CPropertySheetWithHelp::OnHelp(wxHelpEvent& event) {
    // Help on a control of one of the pages: the pages are the sheet's own windows here.
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (HelpIds && control && control != this && wxGetTopLevelParent(control) == this && TopicOf(control->GetId()))
        ShowHtmlHelp(control, m_helpFile, HH_TP_HELP_WM_HELP, reinterpret_cast<uintptr_t>(HelpIds));
    event.Skip();
}
