/*
 * Runs a description import behind a small window with a bar, a stop button and a closing summary.
 * Both import methods hand their work to Run, which executes it on the calling thread; the
 * progress callback yields to the event loop so that the stop button can work meanwhile. Run
 * returns when the import has ended, and the dialog stays open with the result.
 */
#include "DataUI/ImportDescriptionDlg.h"

#include <algorithm>
#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "Win/WidePath.h"

namespace {

wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

}  // namespace

CImportDescriptionDlg::CImportDescriptionDlg(wxWindow* owner, CDataManager* manager)
    : wxDialog(owner, kTemplateID, L"Import descriptions"), m_owner(owner), m_import(manager) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_progress = new wxGauge(this, kProgressID, 1, wxDefaultPosition, wxSize(320, -1));
    m_summary = new wxStaticText(this, kSummaryID, wxEmptyString);
    m_button = new wxButton(this, wxID_CANCEL);
    sizer->Add(m_progress, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_summary, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(m_button, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    // While the import runs the button stops it; afterwards it closes the dialog.
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (m_running) m_import.Cancel();
        else event.Skip();
    });
    // Each step moves the bar and lets the windows (and the stop button) answer.
    m_import.SetProgress([this](int32_t done) {
        // More steps may be reported than were counted, so the value is held within the bar's
        // range.
        m_progress->SetValue(std::min(done, m_progress->GetRange()));
        if (wxTheApp) wxTheApp->Yield(true);
    });
}

template <class Work>
int32_t CImportDescriptionDlg::Run(int32_t range, Work work, const wxString& summary) {
    // The dialog is shown without its own modal loop, so the owner is disabled by hand to keep
    // commands from starting while events are handled during the work.
    if (m_owner) m_owner->Disable();
    // A gauge needs a range of at least 1, even when there is nothing to do.
    m_progress->SetRange(std::max(range, 1));
    m_summary->Hide();
    Show();
    m_running = true;
    const int32_t result = work();
    // From here on the button's click is passed on and closes the dialog.
    m_running = false;
    // A negative result is shown as 0, but the caller gets it unchanged.
    m_summaryText = wxString::Format(summary, int(std::max(result, 0)));
    m_summary->SetLabel(m_summaryText);
    m_summary->Show();
    m_button->SetLabel(Text(kCloseText, L"Close"));
    Layout();
    if (m_owner) m_owner->Enable();
    return result;
}

int32_t CImportDescriptionDlg::ImportFolderOfFile(const std::wstring& file) {
    return Run(1000, [&] { return m_import.ImportFolderOfFile(file); }, L"Descriptions set: %d");
}

int32_t CImportDescriptionDlg::ImportFolderTree(const std::wstring& file) {
    const std::wstring root = win::WideOfPath(win::PathOfWide(file).parent_path());
    // The root itself counts as well: 4 folders below it give a range of 5.
    const int32_t folders = int32_t(CDescriptionImport::FoldersBelow(root).size()) + 1;
    return Run(folders, [&] { return m_import.ImportFolderTree(file); }, Text(kFoldersDoneText, L"Folders done: %d"));
}
