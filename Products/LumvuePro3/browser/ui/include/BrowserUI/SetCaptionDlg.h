// The dialog in which the user types a caption for the selected pictures, with a label above the
// edit and, on request, an apply-to-all box. It opens where the user last left it
// ("SetCaptionDlgLeft"/"SetCaptionDlgTop" under the application key; both -1: centred on the parent).
#pragma once

#include <string>

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CSetCaptionDlg : public wxDialog {
public:
    static constexpr int kCaptionEdit = 3315;
    static constexpr int kLabel = 3417;
    static constexpr int kApplyToAll = 3440;

    // `appKey`: the application key under HKEY_CURRENT_USER (empty: the running program's).
    explicit CSetCaptionDlg(wxWindow* parent, std::wstring appKey = {});

    void SetCaption(const std::wstring& caption) { m_caption = caption; }
    void SetLabel(const std::wstring& label) { m_labelText = label; }
    void SetShowApplyToAll(int show) { m_showApplyToAll = show; }
    void GetCaption(std::wstring& caption) const { caption = m_caption; }
    // 1 only when the box was shown and checked at OK.
    int GetApplyToAll() const { return m_applyToAll; }
    bool IsPlaced() const { return m_placed != 0; }

    wxTextCtrl* GetCaptionEdit() const { return m_edit; }
    wxCheckBox* GetApplyToAllBox() const { return m_box; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnOK(wxCommandEvent& event);

    std::wstring m_appKey;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_label = nullptr;
    wxCheckBox* m_box = nullptr;
    std::wstring m_caption;
    std::wstring m_labelText;
    int m_showApplyToAll = 0;
    int m_applyToAll = 0;
    int m_placed = 0;
    wxPoint m_stored = wxDefaultPosition;
};
