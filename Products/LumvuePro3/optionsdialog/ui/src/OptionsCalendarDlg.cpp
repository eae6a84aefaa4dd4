/*
 * Holds two pages, one for the calendar and one for the categories, which keep their values in
 * m_values in different ways. The calendar page has no validators: its handlers store the day, the
 * date field and the filter choice as they are clicked, the clock is read on saving, and
 * ShowValues puts everything back on the controls. The categories page ties its check boxes to
 * m_values by validators, so UpdateData has to run before the members are trusted, and it keeps
 * the tool tip box enabled in step with the box above it.
 */
#include "OptionsDialogUI/OptionsCalendarDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

COptionsCalendarDlg::COptionsCalendarDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsCalendarDlg::~COptionsCalendarDlg() = default;

void COptionsCalendarDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* weekRow = new wxBoxSizer(wxHORIZONTAL);
    weekRow->Add(new wxStaticText(this, wxID_ANY, "First day of the week:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_startOfWeek = new wxChoice(this, kStartOfWeek);
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        m_startOfWeek->Append(day);
    weekRow->Add(m_startOfWeek);
    column->Add(weekRow, 0, wxALL, 8);

    auto* field = new wxStaticBoxSizer(wxVERTICAL, this, "Place pictures by");
    wxWindow* box = field->GetStaticBox();
    // In the order of kCalendarDateFields: IPTC date, EXIF date taken, file made, file changed.
    const char* const fields[] = {"The date of the IPTC information", "The date the picture was taken",
                                  "The date the file was made", "The date the file was last changed"};
    // The first button alone has wxRB_GROUP, so the ones after it, with the hidden m_noDateField,
    // form one exclusive group. The labels are matched to kCalendarDateFields by position.
    for (size_t i = 0; i < kCalendarDateFields.size(); ++i)
        field->Add(new wxRadioButton(box, kCalendarDateFields[i].control, fields[i], wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0),
                   0, wxLEFT | wxRIGHT | wxTOP, 5);
    // A hidden member of the group: checking it clears the visible buttons, which is how a stored
    // date field that no button stands for is shown.
    m_noDateField = new wxRadioButton(box, wxID_ANY, wxString());
    m_noDateField->Hide();
    field->Add(m_noDateField, 0);
    field->AddSpacer(5);
    column->Add(field, 0, wxEXPAND | wxALL, 3);

    // The first button opens a group and the second joins it, so each pair is exclusive by itself
    // and leaves the other pair and the date fields alone.
    auto addPair = [&](const char* title, int first, const char* firstLabel, int second, const char* secondLabel) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
        group->Add(new wxRadioButton(group->GetStaticBox(), first, firstLabel, wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP),
                   0, wxLEFT | wxRIGHT | wxTOP, 5);
        group->Add(new wxRadioButton(group->GetStaticBox(), second, secondLabel), 0, wxLEFT | wxRIGHT | wxTOP, 5);
        group->AddSpacer(5);
        column->Add(group, 0, wxEXPAND | wxALL, 3);
    };
    addPair("Files the calendar shows", kUseFilters, "Those the file list's filters show", kNoFilters,
            "All pictures");
    addPair("Clock", kClock24, "24-hour clock", kClock12, "12-hour clock");
    SetSizer(column);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // With nothing selected the stored day is kept, so wxNOT_FOUND does not get into the
        // values.
        if (m_startOfWeek->GetSelection() != wxNOT_FOUND) m_values[kCalendarStartOfWeek] = m_startOfWeek->GetSelection();
    }, kStartOfWeek);
    // A date field is named by its group and its tag together, so a handler stores both. The entry
    // is captured by value, which gives each button its own pair.
    for (const CalendarDateField& date : kCalendarDateFields)
        Bind(wxEVT_RADIOBUTTON, [this, date](wxCommandEvent&) {
            m_values[kCalendarGroup] = date.group;
            m_values[kCalendarTag] = date.tag;
        }, date.control);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_values[kCalendarUseFileListFilters] = 1; }, kUseFilters);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_values[kCalendarUseFileListFilters] = 0; }, kNoFilters);
}

// Gives null for an id that is missing or is not a radio button. The callers use the result
// unchecked, so they may pass only ids made in CreateControls and may run only after it.
wxRadioButton* COptionsCalendarDlg::Radio(int id) const { return dynamic_cast<wxRadioButton*>(FindWindow(id)); }

void COptionsCalendarDlg::ShowValues() {
    const int day = m_values[kCalendarStartOfWeek];
    // Seven days make 0 to 6 valid: 6 selects Saturday, while 7 or -1 leaves the list without a
    // selection. The odd number stays in m_values until the user picks a day.
    m_startOfWeek->SetSelection(day >= 0 && unsigned(day) < m_startOfWeek->GetCount() ? day : wxNOT_FOUND);
    // Zero means that no button matches the stored pair. The hidden button is checked then and
    // m_values keeps the pair, so saving does not replace it.
    const int button = CalendarDateFieldButton(m_values[kCalendarGroup], m_values[kCalendarTag]);
    if (button) Radio(button)->SetValue(true);
    else m_noDateField->SetValue(true);
    Radio(m_values[kCalendarUseFileListFilters] ? kUseFilters : kNoFilters)->SetValue(true);
    Radio(m_values[kCalendarUse24HourClock] ? kClock24 : kClock12)->SetValue(true);
}

void COptionsCalendarDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    ShowValues();
}

void COptionsCalendarDlg::SaveOptions() {
    // The clock buttons have no handler, so their choice reaches m_values only here. The pair is
    // exclusive, so reading one button is enough.
    m_values[kCalendarUse24HourClock] = Radio(kClock24)->GetValue() ? 1 : 0;
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsCalendarDlg::RestoreDefaults() {
    // Only m_values and the controls change; the options themselves keep their values until
    // SaveOptions.
    m_values.RestoreDefaults();
    ShowValues();
}

void COptionsCalendarDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeCalendar); }

COptionsCategoriesDlg::COptionsCategoriesDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsCategoriesDlg::~COptionsCategoriesDlg() = default;

void COptionsCategoriesDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Adds one indented check box whose validator is bound to m_values[value], so UpdateData moves
    // its state without further code. A new switch needs only an id and an index.
    auto add = [&](wxStaticBoxSizer* group, int id, const char* label, int value, int indent) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(indent);
        row->Add(new wxCheckBox(group->GetStaticBox(), id, label, wxDefaultPosition, wxDefaultSize, 0,
                                IntValidator(&m_values[value])));
        group->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    };
    auto* confirm = new wxStaticBoxSizer(wxVERTICAL, this, "Ask before");
    add(confirm, kConfirmDelWithAssigned, "Deleting a category that pictures have", kCategoriesConfirmDelWithAssigned, 0);
    add(confirm, kConfirmDelWithSubDirs, "Deleting a category that has subcategories", kCategoriesConfirmDelWithSubDirs, 0);
    add(confirm, kConfirmFileRemoval, "Taking pictures out of a category", kCategoriesConfirmFileRemoval, 0);
    confirm->AddSpacer(5);
    column->Add(confirm, 0, wxEXPAND | wxALL, 3);
    auto* tree = new wxStaticBoxSizer(wxVERTICAL, this, "Category tree");
    add(tree, kEasySelect, "Check boxes for selecting categories", kCategoriesEasySelect, 0);
    add(tree, kEasySelectTooltip, "Explain the check boxes in a tool tip", kCategoriesEasySelectTooltip, 24);
    tree->AddSpacer(5);
    column->Add(tree, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The click has changed only the control; the transfer brings its state into m_values,
        // which the next line asks.
        UpdateData(true);
        FindWindow(kEasySelectTooltip)->Enable(m_values[kCategoriesEasySelect] != 0);
    }, kEasySelect);
}

void COptionsCategoriesDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    // Asks m_values and not the box, which does not show the loaded value yet at this point.
    FindWindow(kEasySelectTooltip)->Enable(m_values[kCategoriesEasySelect] != 0);
}

void COptionsCategoriesDlg::SaveOptions() {
    // Reads no control, so the boxes must have been taken over by UpdateData(true) beforehand.
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsCategoriesDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // Enabled outright and not by the value, so this agrees with the box above only while that box
    // is on by default.
    FindWindow(kEasySelectTooltip)->Enable(true);
    UpdateData(false);
}

void COptionsCategoriesDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeCategories); }
