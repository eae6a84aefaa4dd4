/*
 * Lets the user choose, on one tab per record, which file details and metadata fields are
 * displayed. The dialog owns the records and builds a page from each; a page keeps its own copy
 * and gives back a changed record through Read. The pages are read into the records when OK is
 * pressed, so Cancel leaves m_records as it was. SetRecords rebuilds the pages and with that drops
 * edits not yet confirmed.
 */
#include "CompareUI/ComparePropsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"

namespace {

// The resource string wins; the fallback serves when the string is missing or empty.
wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// Ties a check box to its record field by a pointer to member, so the constructor and Read walk
// one table and cannot disagree about which box belongs to which field.
struct Box {
    int id;
    const wchar_t* text;
    int ComparePropsRecord::*value;
};
// The order is the order of m_boxes as well. The file name must stay first, because the
// constructor hides m_boxes[0] when the name is always shown.
const Box kBoxes[5] = {
    {kPropsShowFileName, L"File &name", &ComparePropsRecord::showFileName},
    {kPropsShowFileSize, L"File &size", &ComparePropsRecord::showFileSize},
    {kPropsShowDims, L"&Dimensions", &ComparePropsRecord::showDims},
    {kPropsShowType, L"File &type", &ComparePropsRecord::showType},
    {kPropsShowDate, L"D&ate", &ComparePropsRecord::showDate},
};

}  // namespace

CDlgComparePropSetup::CDlgComparePropSetup(wxWindow* parent, const ComparePropsRecord& record, bool fileNameAlwaysShown,
                                           ComparePropsFieldPicker picker)
    : wxPanel(parent, wxID_ANY), m_picker(std::move(picker)), m_record(record), m_fileNameAlwaysShown(fileNameAlwaysShown) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < 5; ++i) {
        m_boxes[i] = new wxCheckBox(this, kBoxes[i].id, kBoxes[i].text);
        m_boxes[i]->SetValue(record.*kBoxes[i].value != 0);
        column->Add(m_boxes[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    // The properties panel always names the file.
    if (fileNameAlwaysShown) {
        m_boxes[0]->SetValue(true);
        // Hidden rather than left out, so m_boxes still holds five valid pointers for the loop in
        // Read.
        m_boxes[0]->Hide();
    }
    column->Add(new wxStaticText(this, wxID_ANY, "&Metadata fields:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_fields = new wxTextCtrl(this, kPropsFieldList, record.metaDataFields, wxDefaultPosition, wxSize(320, 60),
                              wxTE_MULTILINE);
    column->Add(m_fields, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_fieldNames = new wxCheckBox(this, kPropsFieldNames, "Show field &labels");
    m_fieldNames->SetValue(record.fieldNames != 0);
    row->Add(m_fieldNames, 1, wxALIGN_CENTER_VERTICAL);
    // The field picker needs the catalog, which the comparison frame brings with the picker.
    if (m_picker) {
        auto* pick = new wxButton(this, kPropsPickFields, "&Add Fields...");
        pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickFields(); });
        row->Add(pick, 0, wxLEFT, 8);
    }
    m_clear = new wxButton(this, kPropsClearFields, "&Clear");
    row->Add(m_clear, 0, wxLEFT, 8);
    column->Add(row, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    const bool any = !record.metaDataFields.empty();
    m_fieldNames->Enable(any);
    m_clear->Enable(any);
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearFields(); });
    // Typing by hand has to enable Clear too, and deleting the last character disables it again.
    m_fields->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_clear->Enable(!m_fields->IsEmpty()); });
}

void CDlgComparePropSetup::PickFields() {
    // Calling an empty std::function would throw; this method is reached from the button that the
    // constructor makes only when there is a picker.
    const std::wstring text = m_picker(this);
    if (text.empty()) return;
    // WriteText inserts at the caret, so the picked fields join those already in the box instead
    // of replacing the whole text.
    m_fields->WriteText(text);
    m_fields->SetFocus();
    m_fieldNames->Enable();
    m_clear->Enable();
}

void CDlgComparePropSetup::ClearFields() {
    // ChangeValue sends no text event, unlike SetValue, so the handler that watches the text does
    // not run and the button is disabled by hand.
    m_fields->ChangeValue(wxEmptyString);
    m_clear->Disable();
}

ComparePropsRecord CDlgComparePropSetup::Read() const {
    // Starts from the record the page was given, so a value that has no control here survives the
    // round trip.
    ComparePropsRecord record = m_record;
    for (size_t i = 0; i < 5; ++i) record.*kBoxes[i].value = m_boxes[i]->GetValue() ? 1 : 0;
    if (m_fileNameAlwaysShown) record.showFileName = 1;
    record.fieldNames = m_fieldNames->GetValue() ? 1 : 0;
    record.metaDataFields = m_fields->GetValue().ToStdWstring();
    return record;
}

CDlgComparePropsMain::CDlgComparePropsMain(wxWindow* parent, ComparePropsFieldPicker picker)
    : wxDialog(parent, kComparePropsDialog, "Properties Display"), m_picker(std::move(picker)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_tabs = new wxNotebook(this, kComparePropsTabControl);
    column->Add(m_tabs, 1, wxEXPAND | wxALL, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    // Must follow SetSizer and the making of m_tabs, since BuildPages uses both.
    BuildPages();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() != wxID_OK) return event.Skip();
        // The pages are read before EndModal, so the caller finds the records complete when
        // ShowModal returns.
        for (size_t i = 0; i < m_pages.size(); ++i) m_records[i] = m_pages[i]->Read();
        EndModal(wxID_OK);
    }, wxID_OK);
}

void CDlgComparePropsMain::SetRecords(const ComparePropsRecords& records) {
    m_records = records;
    BuildPages();
}

void CDlgComparePropsMain::BuildPages() {
    const wchar_t* const fallbacks[3] = {L"Image", L"Thumbnail", L"Properties Panel"};
    // On the first call there are no pages and this is -1. The test below then restores nothing,
    // and tab 0 needs no restoring because the first page added becomes the selected one.
    const int selected = m_tabs->GetSelection();
    // Destroys the old pages, so the pointers in m_pages are stale until the loop has replaced
    // them.
    m_tabs->DeleteAllPages();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i] = new CDlgComparePropSetup(m_tabs, m_records[i], kComparePropsTabs[i].fileNameAlwaysShown, m_picker);
        m_tabs->AddPage(m_pages[i], Text(kComparePropsTabs[i].titleString, fallbacks[i]));
    }
    if (selected > 0) m_tabs->SetSelection(size_t(selected));
    // The tabs take room for the largest page below their header.
    wxSize page;
    // IncTo raises width and height separately: pages of 300 by 200 and 280 by 240 ask for 300 by
    // 240.
    for (const CDlgComparePropSetup* setup : m_pages) page.IncTo(setup->GetBestSize());
    m_tabs->SetMinSize(m_tabs->CalcSizeFromPage(page));
    // Sets the dialog's smallest size and fits it to the new pages, so it is needed after each
    // rebuild and not just once.
    GetSizer()->SetSizeHints(this);
    Layout();
}
