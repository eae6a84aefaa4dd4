/*
 * Shows the log entries of a batch run in a table and saves them as a CSV file. The dialog borrows
 * the entries through a pointer, hands them to its virtual list when wxWidgets fills the window,
 * and uses the same pointer for saving. The vector must therefore outlive the dialog and keep its
 * size while shown. The column titles of the table and the file come from one function, so the two
 * agree.
 */
#include "BatchUI/BatchProcessFinishLog.h"

#include <algorithm>
#include <iterator>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchRunReport.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"

CBatchLogList::CBatchLogList(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL) {
    SetName("BatchLogList");
    const std::vector<std::wstring> titles = CBatchProcessFinishLog::ColumnTitles();
    // The first four are twelve pixels a title character, yet wide enough for a time of day, a
    // result word, a file name and a short note; the last takes paths.
    static const int kLeast[] = {80, 80, 200, 110};
    for (size_t column = 0; column < titles.size(); ++column) {
        // A first title of 8 characters gives 8 * 12 = 96 pixels, while one of 4 gives 48 and is
        // raised to 80. Columns after the fourth get 290.
        const int width = column < std::size(kLeast) ? std::max(int(titles[column].size()) * 12, kLeast[column]) : 290;
        if (InsertColumn(long(column), wxString(titles[column]), wxLIST_FORMAT_LEFT, width) < 0) break;
    }
}

void CBatchLogList::SetEntries(const std::vector<CBatchOutputOption::_LogItem>* entries) {
    // The pointer is set before the count, because a virtual list asks for the text of its rows as
    // soon as it draws them.
    m_entries = entries;
    SetItemCount(entries ? long(entries->size()) : 0);
    Refresh();
}

wxString CBatchLogList::OnGetItemText(long item, long column) const {
    if (!m_entries || item < 0 || size_t(item) >= m_entries->size() || column < 0 || column >= kBatchLogColumnCount)
        return {};
    // The whole row is built for each cell asked for, so nothing is cached that could go stale.
    return wxString(BatchLogRow((*m_entries)[size_t(item)])[size_t(column)]);
}

std::vector<std::wstring> CBatchProcessFinishLog::ColumnTitles() {
    std::vector<std::wstring> titles;
    // The titles' text ids must follow one another from the first: the third title is the first id
    // plus 2.
    for (UINT i = 0; i < kBatchLogColumnCount; ++i) titles.push_back(BatchText(kBatchLogColumnFirst + i).ToStdWstring());
    return titles;
}

CBatchProcessFinishLog::CBatchProcessFinishLog(wxWindow* parent)
    : wxDialog(parent, kTemplate, BatchText(kBatchLogTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetName("BatchProcessFinishLog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_list = new CBatchLogList(this, kList, FromDIP(wxSize(720, 320)));
    top->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSaveCommand, wxString(L"&Save as...")), 0, wxRIGHT, FromDIP(8));
    auto* close = new wxButton(this, kCloseCommand, wxString(L"&Close"));
    close->SetDefault();
    buttons->Add(close);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(top);
    // Escape acts as a click on the close button, so both ways out end with the same result code.
    SetEscapeId(kCloseCommand);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kSaveCommand);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kCloseCommand);
}

void CBatchProcessFinishLog::SetTitle(const std::wstring& title) { m_title = title; }

// Takes effect when the dialog is next shown, so call it before ShowModal.
void CBatchProcessFinishLog::SetEntries(const std::vector<CBatchOutputOption::_LogItem>* entries) { m_entries = entries; }

// Called by wxWidgets when the dialog initialises, which is where the stored title and entries
// reach the window.
bool CBatchProcessFinishLog::TransferDataToWindow() {
    wxDialog::SetTitle(m_title.empty() ? BatchText(kBatchLogTitle) : wxString(m_title));
    m_list->SetEntries(m_entries);
    test_events::Event("batch log shown").Add("entries", m_entries ? int(m_entries->size()) : 0);
    return wxDialog::TransferDataToWindow();
}

void CBatchProcessFinishLog::Save() {
    wxFileDialog dialog(this, wxString(), wxString(), BatchText(kBatchLogFileName), BatchText(kBatchLogFilter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::wstring file = dialog.GetPath().ToStdWstring();
    const std::wstring extension = BatchText(kBatchLogExtension).ToStdWstring();
    // The dot is looked for after the last slash, so one in a folder name does not count:
    // "/tmp/a.b/log" gets the extension, "/tmp/log.txt" does not. Without a slash the search
    // starts at 0, as npos + 1 wraps round.
    if (!extension.empty() && file.find(L'.', file.find_last_of(L'/') + 1) == std::wstring::npos)
        file += L"." + extension;
    SaveTo(file);
}

bool CBatchProcessFinishLog::SaveTo(const std::wstring& file) {
    // Stands in for a null pointer, so saving without entries writes from an empty table.
    static const std::vector<CBatchOutputOption::_LogItem> kNone;
    std::error_code error;
    if (SaveBatchLogCsv(std::filesystem::path(file), ColumnTitles(), m_entries ? *m_entries : kNone, error)) return true;
    ShowMessageBox(this, BatchText(kBatchLogNotSaved).ToStdWstring() + L"\n" + file + L"\n" +
                             wxString(error.message()).ToStdWstring(),
                   BatchText(kBatchLogTitle).ToStdWstring(), MB_OK | MB_ICONWARNING);
    return false;
}
