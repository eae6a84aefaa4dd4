// The list of the messages an import run collected, shown once the run has ended; long paths
// scroll sideways to one average character past the widest.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

class wxListBox;

class CImportErrorDlg : public wxDialog {
public:
    static constexpr int kListId = 11155;
    static constexpr unsigned kTitleText = 21652, kIntroText = 21642;

    explicit CImportErrorDlg(wxWindow* parent);

    // An element-by-element copy; the dialog's own list given back changes nothing.
    void SetMessages(const std::vector<std::wstring>& messages);
    const std::vector<std::wstring>& GetMessages() const { return m_messages; }
    // Fills the list from the messages (done on showing); the horizontal extent follows.
    void FillList();
    // The width the list scrolls to: the widest message's text width plus the font's average
    // character width; 0 without messages.
    int GetHorizontalExtent() const { return m_extent; }
    wxListBox* GetList() const { return m_list; }

    int ShowModal() override;

private:
    wxListBox* m_list = nullptr;
    std::vector<std::wstring> m_messages;
    int m_extent = 0;
};
