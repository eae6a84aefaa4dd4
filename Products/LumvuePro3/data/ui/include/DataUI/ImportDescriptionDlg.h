// The description import dialog (template 17116): a progress bar (17130), a summary text
// (17131, hidden while the import runs) and one button (2) that stops the import and, once it
// ended, closes the dialog. The owner is disabled while the import runs.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DescriptionImport.h"

class wxButton;
class wxGauge;
class wxStaticText;

class CImportDescriptionDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17116, kProgressID = 17130, kSummaryID = 17131;
    static constexpr int kCloseText = 17207, kFoldersDoneText = 17208;

    CImportDescriptionDlg(wxWindow* owner, CDataManager* manager);

    // The folder of the picked file; answers the captions set.
    int32_t ImportFolderOfFile(const std::wstring& file);
    // The picked folder and every folder below it; answers the folders done.
    int32_t ImportFolderTree(const std::wstring& file);
    bool IsCancelled() const { return m_import.IsCancelled(); }
    const wxString& GetSummary() const { return m_summaryText; }

private:
    // Shows the dialog, runs `work` with the owner disabled, then shows the summary.
    template <class Work>
    int32_t Run(int32_t range, Work work, const wxString& summary);

    wxWindow* m_owner;
    CDescriptionImport m_import;
    wxGauge* m_progress = nullptr;
    wxStaticText* m_summary = nullptr;
    wxButton* m_button = nullptr;
    wxString m_summaryText;
    bool m_running = false;
};
