// The comparison window's property-display dialog: three tabs (under the slots, under the
// thumbnails, in the properties panel), each a page of what the place shows of a file.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "Compare/ComparePropsRecords.h"

class wxCheckBox;
class wxNotebook;
class wxTextCtrl;
class wxButton;

inline constexpr int kComparePropsDialog = 199, kComparePropsTabControl = 3691;
inline constexpr int kPropsShowFileName = 3647, kPropsShowFileSize = 3649, kPropsShowDims = 3650,
                     kPropsShowType = 3463, kPropsShowDate = 3652, kPropsFieldList = 3655, kPropsFieldNames = 3486,
                     kPropsPickFields = 3653, kPropsClearFields = 3706;

// Runs the property picker over the catalog's fields and answers the picked fields and conditions
// as text, or nothing when the user cancelled.
using ComparePropsFieldPicker = std::function<std::wstring(wxWindow* parent)>;

class CDlgComparePropSetup : public wxPanel {
public:
    // Without a picker the page has no button for it.
    CDlgComparePropSetup(wxWindow* parent, const ComparePropsRecord& record, bool fileNameAlwaysShown,
                         ComparePropsFieldPicker picker);
    // The page's values; the show-metadata value is not on the page and keeps its value.
    ComparePropsRecord Read() const;

    // The picker's text goes in at the edit's caret.
    void PickFields();

private:
    void ClearFields();

    ComparePropsFieldPicker m_picker;
    ComparePropsRecord m_record;
    bool m_fileNameAlwaysShown;
    wxCheckBox* m_boxes[5] = {};
    wxCheckBox* m_fieldNames = nullptr;
    wxTextCtrl* m_fields = nullptr;
    wxButton* m_clear = nullptr;
};

class CDlgComparePropsMain : public wxDialog {
public:
    explicit CDlgComparePropsMain(wxWindow* parent, ComparePropsFieldPicker picker = {});

    // The caller copies its records in before ShowModal and out after OK.
    void SetRecords(const ComparePropsRecords& records);
    const ComparePropsRecords& GetRecords() const { return m_records; }
    wxNotebook* GetTabs() const { return m_tabs; }
    CDlgComparePropSetup* GetPage(int index) const { return m_pages[size_t(index)]; }

private:
    void BuildPages();

    wxNotebook* m_tabs = nullptr;
    ComparePropsFieldPicker m_picker;
    std::array<CDlgComparePropSetup*, 3> m_pages{};
    ComparePropsRecords m_records;
};
