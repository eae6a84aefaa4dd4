// The full-page kind's format page (template 13003): a check-box list of print sizes, one row
// always checked, the user's own sizes added through CAddCustomFormat (template 13006) and
// removed again. The rows' rules are PrintSizeList's (Print/PrintSizes.h); the page writes the
// checked size into the print dialog's full-page settings and recomposes.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "Print/PrintSizes.h"

class CPrintDlg;
class wxButton;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CAddCustomFormat : public wxDialog {
public:
    static constexpr int kFirstEdit = 13161, kSecondEdit = 13162, kFirstNote = 13163, kSecondNote = 13164,
                         kUnitsCombo = 13165, kOkButton = 13025;

    // Millimetres when `metric`; typed numbers take `separator` as their point.
    CAddCustomFormat(wxWindow* parent, std::wstring helpPath, bool metric, std::wstring separator,
                     std::wstring caption);

    // The two values in inches; false until OK accepted them.
    bool GetSize(float& first, float& second) const;
    void SetUnits(bool inches, bool force);
    // OK (13025): ends the dialog only when both values lie in (0, maximum].
    void OnOk();

private:
    void OnTyped(int id);
    float Maximum() const { return m_inches ? kMaxCustomSideInches : kMaxCustomSideMillimetres; }
    void ShowValues();

    wxComboBox* m_units = nullptr;
    wxTextCtrl *m_firstEdit = nullptr, *m_secondEdit = nullptr;
    wxStaticText *m_firstNote = nullptr, *m_secondNote = nullptr;
    std::wstring m_helpPath, m_separator, m_caption;
    float m_first = 1.0f, m_second = 1.0f;
    bool m_accepted = false;
    bool m_inches = true;
};

class CFullPageFormatDlg : public wxPanel {
public:
    static constexpr int kFrame = 13147, kList = 13144, kAddButton = 13146, kRemoveButton = 13145;
    static constexpr unsigned kActualSizeText = 13329, kFitToPageText = 13330, kDuplicateSizeText = 13362;

    explicit CFullPageFormatDlg(CPrintDlg* owner);

    // The new row's index, or -1 after telling the user the size is listed already.
    int AddSize(float firstSide, float secondSide, int kind);
    bool SelectSize(int index, bool force);
    bool SelectKind(int kind);
    // The user's rows into the settings' CustomFormats.
    bool SaveCustomSizes();
    bool GetCustomSize(float& firstSide, float& secondSide) const;
    void RemoveCurrent();
    // Add (13146): the add dialog, shown through `modalRunner` when set (the tests answer it).
    void AddFromDialog();
    std::function<int(CAddCustomFormat&)> modalRunner;

    const PrintSizeList& Sizes() const { return m_sizes; }
    // The test event of where the rows' check boxes and the Add button are.
    void ReportLayout() const;
    bool m_initialised = false;

private:
    void AppendRow(const PrintSizeRow& row);
    void ApplyCurrent();
    void OnItemChanged(wxListEvent& event, bool checked);
    void OnSelected(wxListEvent& event);
    void LayoutPage();

    CPrintDlg* m_owner;
    PrintSizeList m_sizes;
    wxStaticBox* m_frame = nullptr;
    wxListCtrl* m_list = nullptr;
    wxButton *m_add = nullptr, *m_remove = nullptr;
    // Set while the page checks rows itself: their notifications are its own.
    bool m_checking = false;
};
