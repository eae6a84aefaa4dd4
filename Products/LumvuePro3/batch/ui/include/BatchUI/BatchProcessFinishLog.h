// The run log of a batch run, five columns a line (time of day, result, file, and two texts of
// the entry), saved on request as a comma-separated file. The batch wizard's finish page shows it,
// and so do the batch RAW processing and its export run.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "BatchOperations/BatchOutputOption.h"

// The list of the entries: virtual, so that a long run's log opens at once.
class CBatchLogList : public wxListCtrl {
public:
    CBatchLogList(wxWindow* parent, wxWindowID id, const wxSize& size);
    // The entries shown (not owned; null: none).
    void SetEntries(const std::vector<CBatchOutputOption::_LogItem>* entries);

private:
    wxString OnGetItemText(long item, long column) const override;

    const std::vector<CBatchOutputOption::_LogItem>* m_entries = nullptr;
};

class CBatchProcessFinishLog : public wxDialog {
public:
    // The dialog's controls and commands.
    enum : int { kTemplate = 11023, kList = 11155, kSaveCommand = 3729, kCloseCommand = 3730 };

    explicit CBatchProcessFinishLog(wxWindow* parent);

    // The window's title; empty takes the log's own.
    void SetTitle(const std::wstring& title);
    // The entries (not owned; null: none).
    void SetEntries(const std::vector<CBatchOutputOption::_LogItem>* entries);
    CBatchLogList* GetList() const { return m_list; }

    // Save: asks for the file, then writes it; a file that cannot be written says so.
    void Save();
    // Writes the log to `file`; false, after the message, when it cannot be written.
    bool SaveTo(const std::wstring& file);

    // The five column titles.
    static std::vector<std::wstring> ColumnTitles();

private:
    bool TransferDataToWindow() override;

    std::wstring m_title;
    const std::vector<CBatchOutputOption::_LogItem>* m_entries = nullptr;
    CBatchLogList* m_list = nullptr;
};
