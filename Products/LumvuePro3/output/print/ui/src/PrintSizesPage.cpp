/*
 * Keeps the list of print sizes for full-page printing and lets the user add sizes through a small
 * modal dialog. The page holds each size twice, in m_sizes and as a row of the list control, under
 * the same index. Choices pass through SelectSize to ApplyCurrent, which sets the check marks,
 * writes the choice into the print dialog's settings and, once the page is built, starts a new
 * composition. The dialog keeps its two sides in the unit on show and hands them back in inches.
 * Custom sizes go back to the settings as text through SaveCustomSizes, apart from the selection.
 */
#include "PrintUI/PrintSizesPage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Print/PrintPageRules.h"
#include "PrintUI/PrintDlg.h"
#include "Win/TextCodec.h"

namespace {

constexpr unsigned kInchesText = 13358, kMillimetresText = 13360, kOutOfRangeText = 13361, kMaximumText = 13396;
constexpr unsigned kMessageCaption = 13354, kSizesTitle = 13356;
constexpr double kMillimetresPerInch = 25.4;

wxString WxText(unsigned id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

}  // namespace

CAddCustomFormat::CAddCustomFormat(wxWindow* parent, std::wstring helpPath, bool metric, std::wstring separator,
                                   std::wstring caption)
    : wxDialog(parent, 13006, WxText(13006, L"Add Custom Size")), m_helpPath(std::move(helpPath)),
      m_separator(std::move(separator)), m_caption(std::move(caption)) {
    m_units = new wxComboBox(this, kUnitsCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    m_units->Append(WxText(kInchesText, L"Inches"));
    m_units->Append(WxText(kMillimetresText, L"Millimeters"));
    m_firstEdit = new wxTextCtrl(this, kFirstEdit);
    m_secondEdit = new wxTextCtrl(this, kSecondEdit);
    m_firstNote = new wxStaticText(this, kFirstNote, wxString());
    m_secondNote = new wxStaticText(this, kSecondNote, wxString());

    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, WxText(13166, L"Width:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_firstEdit, 0, wxEXPAND);
    grid->Add(m_firstNote, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, WxText(13167, L"Height:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_secondEdit, 0, wxEXPAND);
    grid->Add(m_secondNote, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_units, 0, wxALL | wxEXPAND, 10);
    column->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kOkButton, WxText(kOkButton, L"OK")), 0, wxRIGHT, 6);
    // The print dialog's own Cancel text: string 2 is the program's name.
    buttons->Add(new wxButton(this, wxID_CANCEL, WxText(13021, L"Cancel")));
    column->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(column);
    SetAffirmativeId(kOkButton);

    m_inches = !metric;
    // A metric dialog opens at 10 by 10 millimetres; an inch dialog keeps the values its members
    // already have.
    if (!m_inches) m_first = m_second = 10.0f;
    m_units->SetSelection(m_inches ? 0 : 1);
    // m_inches already holds the wanted unit, so without force SetUnits would return before it
    // fills in the notes and the edits.
    SetUnits(m_inches, true);

    // The order of the Append calls matters here: item 0 must stay inches and item 1 millimetres.
    m_units->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { SetUnits(m_units->GetSelection() == 0, false); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Where the edits are, in the dialog's client area, for the program's tests.
        if (event.IsShown() && test_events::Enabled())
            CallAfter([this] {
                // Run through CallAfter, so the positions are read after the show event has been
                // handled. An edit at (40, 60) of size 100 by 20 gives the centre (90, 70).
                const auto centre = [this](wxWindow* w) { return ScreenToClient(w->GetScreenPosition()) + w->GetSize() / 2; };
                const wxPoint first = centre(m_firstEdit), second = centre(m_secondEdit), ok = centre(FindWindow(kOkButton));
                test_events::Event("custom size dialog shown")
                    .Add("inches", m_inches)
                    .Add("cancel", win::WideToUtf8(FindWindow(wxID_CANCEL)->GetLabel().ToStdWstring()))
                    .Add("firstX", first.x)
                    .Add("firstY", first.y)
                    .Add("secondX", second.x)
                    .Add("secondY", second.y)
                    .Add("okX", ok.x)
                    .Add("okY", ok.y);
            });
        event.Skip();
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTyped(kFirstEdit); }, kFirstEdit);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTyped(kSecondEdit); }, kSecondEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOkButton);
}

void CAddCustomFormat::ShowValues() {
    const auto show = [&](wxTextCtrl* edit, float value) {
        edit->ChangeValue(m_inches ? wxString(FormatTwoDecimals(value, m_separator)) : wxString::Format("%d", int(value)));
    };
    show(m_firstEdit, m_first);
    show(m_secondEdit, m_second);
}

// Changes the unit, or with force refreshes the display in the present one. Picking the unit
// already in use does nothing, so the typed text and the focus stay as they are.
void CAddCustomFormat::SetUnits(bool inches, bool force) {
    if (inches != m_inches) {
        // The edits still hold text in the old unit, so both are read and converted before
        // m_inches changes. ShowValues, called below, formats by the new unit.
        m_first = float(ReadTypedNumber(m_firstEdit->GetValue().ToStdWstring(), m_separator));
        m_second = float(ReadTypedNumber(m_secondEdit->GetValue().ToStdWstring(), m_separator));
        const auto convert = [&](float v) { return inches ? MillimetresToTenthInches(v) : InchesToWholeMillimetres(v); };
        m_first = convert(m_first);
        m_second = convert(m_second);
        m_inches = inches;
    } else if (!force) {
        return;
    }
    const wxString note = wxString::Format("%ls %.2f", WxText(kMaximumText, L"Maximum:").wc_str(), double(Maximum()));
    m_firstNote->SetLabel(note);
    m_secondNote->SetLabel(note);
    ShowValues();
    // With all the text selected, the next key typed replaces the old value.
    m_firstEdit->SetFocus();
    m_firstEdit->SelectAll();
}

// Runs at each change of an edit's text. The value read is stored at once, but the edits are
// rewritten only when ReadCustomSide reports a replacement; rewriting them at every key would move
// the caret while the user types.
void CAddCustomFormat::OnTyped(int id) {
    wxTextCtrl* edit = id == kFirstEdit ? m_firstEdit : m_secondEdit;
    const CustomSideInput input = ReadCustomSide(edit->GetValue().ToStdWstring(), m_separator, m_inches);
    (id == kFirstEdit ? m_first : m_second) = input.value;
    if (input.beep) wxBell();
    if (!input.replaced) return;
    ShowValues();
    edit->SetFocus();
    edit->SelectAll();
}

// Reads both edits afresh, checks them in order and closes the dialog only when both are in range.
void CAddCustomFormat::OnOk() {
    const auto read = [&](wxTextCtrl* edit) {
        float value = float(ReadTypedNumber(edit->GetValue().ToStdWstring(), m_separator));
        // Inches are rounded to tenths: 8.27 becomes 8.3. An entry of 0.04 becomes 0 and so fails
        // the range check below.
        return m_inches ? float(std::round(value * 10.0) / 10.0) : value;
    };
    m_first = read(m_firstEdit);
    m_second = read(m_secondEdit);
    // The pairs hold pointers, so that a correction reaches m_first or m_second itself and
    // ShowValues can display it.
    for (auto [value, edit] : {std::pair{&m_first, m_firstEdit}, std::pair{&m_second, m_secondEdit}}) {
        // Zero and negative sides are refused like those above the maximum. The first bad side is
        // set to the maximum and the dialog stays open; a second one is found at the next OK.
        if (*value > 0 && *value <= Maximum()) continue;
        MessageBoxID(nullptr, this, kOutOfRangeText, LoadResourceStringOr(nullptr, kMessageCaption, L"Print").c_str(),
                     MB_OK | MB_ICONINFORMATION);
        *value = Maximum();
        ShowValues();
        edit->SetFocus();
        edit->SelectAll();
        return;
    }
    m_accepted = true;
    EndModal(wxID_OK);
}

// Gives the sides in inches whatever the unit on show: 254 millimetres become 10. Both are filled
// in even when the result is false, so callers must test the result before using them.
bool CAddCustomFormat::GetSize(float& first, float& second) const {
    first = m_inches ? m_first : m_first / float(kMillimetresPerInch);
    second = m_inches ? m_second : m_second / float(kMillimetresPerInch);
    return m_accepted;
}

CFullPageFormatDlg::CFullPageFormatDlg(CPrintDlg* owner) : wxPanel(owner, CPrintDlg::kFullPageFormatPage), m_owner(owner) {
    m_frame = new wxStaticBox(this, kFrame, WxText(kSizesTitle, L"Print sizes"));
    m_list = new wxListCtrl(this, kList, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_list->EnableCheckBoxes();
    m_list->AppendColumn("test", wxLIST_FORMAT_LEFT, 200);
    m_add = new wxButton(this, kAddButton, WxText(kAddButton, L"&Add..."));
    m_remove = new wxButton(this, kRemoveButton, WxText(kRemoveButton, L"&Remove"));
    m_remove->Disable();

    // m_sizes already has its starting rows here; the list is brought level with it before custom
    // rows are added.
    for (const PrintSizeRow& row : m_sizes.Rows()) AppendRow(row);
    const auto& settings = m_owner->m_fullPageSettings;
    // An iLastUsedFormat of -1 stands for no remembered row, and the last built-in size is taken
    // instead.
    const int wanted = settings.iLastUsedFormat != -1 ? settings.iLastUsedFormat : kBuiltInPrintSizes - 1;
    for (const CustomPrintSize& size : ParseCustomSizes(settings.CustomFormats))
        AddSize(size.first, size.second, kPrintSizeCustom);
    // The remembered index may belong to a custom row, so this has to follow the loop that adds
    // them.
    SelectSize(wanted, false);

    m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) { OnItemChanged(event, true); });
    m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) { OnItemChanged(event, false); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { OnSelected(event); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFromDialog(); }, kAddButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveCurrent(); }, kRemoveButton);
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutPage(); });
    // Set last, because ApplyCurrent starts a composition only when this is true. The selection
    // made above therefore updates the settings without composing.
    m_initialised = true;
}

// Puts the row at the end of the list. m_sizes has to add at its end too, or the shared index
// would name different sizes. Two kinds take their text from the resources instead of
// PrintSizeRowText.
void CFullPageFormatDlg::AppendRow(const PrintSizeRow& row) {
    wxString text = PrintSizeRowText(row);
    if (row.kind == 1) text = WxText(kActualSizeText, L"Actual size");
    if (row.kind == kPrintSizeLastBuiltIn) text = WxText(kFitToPageText, L"Fit to page");
    m_list->InsertItem(m_list->GetItemCount(), text);
}

// Returns the new row's index, or -1 after telling the user that the size was refused. A refused
// size adds no row to the list, so both sides stay in step. The new row is not selected.
int CFullPageFormatDlg::AddSize(float firstSide, float secondSide, int kind) {
    const int index = m_sizes.Add(firstSide, secondSide, kind);
    if (index < 0) {
        MessageBoxID(nullptr, m_owner, kDuplicateSizeText, m_owner->MessageCaption().c_str(), MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    AppendRow(m_sizes.Rows()[size_t(index)]);
    ReportLayout();
    return index;
}

void CFullPageFormatDlg::ReportLayout() const {
    // Each row's check box and the Add button, in the print dialog's client area.
    if (!test_events::Enabled() || !m_owner->IsShownOnScreen()) return;
    test_events::Event laidOut("print sizes laid out");
    const wxPoint add = m_owner->CentreInClientArea(m_add);
    laidOut.Add("addX", add.x).Add("addY", add.y).Add("rows", m_list->GetItemCount());
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        wxRect row;
        m_list->GetItemRect(i, row);
        // The list and the print dialog have different origins, so the point goes through screen
        // coordinates.
        const wxPoint at = m_owner->ScreenToClient(m_list->ClientToScreen(wxPoint(row.x + FromDIP(14), row.y + row.height / 2)));
        laidOut.Add("row" + std::to_string(i) + "X", at.x).Add("row" + std::to_string(i) + "Y", at.y);
    }
}

// Applies the row only if m_sizes.Select reports something to apply; the result is true either
// way. Callers pass force when the row must be applied again though its index may be the current
// one.
bool CFullPageFormatDlg::SelectSize(int index, bool force) {
    if (!m_sizes.Select(index, force)) return true;
    ApplyCurrent();
    return true;
}

// A kind without a row leaves the selection as it was.
bool CFullPageFormatDlg::SelectKind(int kind) {
    const int index = m_sizes.LastOfKind(kind);
    if (index >= 0) SelectSize(index, true);
    return true;
}

void CFullPageFormatDlg::ApplyCurrent() {
    const int current = m_sizes.Current();
    // CheckItem raises the same events as a user's click. While this flag is set OnItemChanged
    // ignores them, so the loop cannot start further selections.
    m_checking = true;
    for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->CheckItem(i, i == current);
    m_checking = false;
    const PrintSizeRow& row = m_sizes.Rows()[size_t(current)];
    auto& settings = m_owner->m_fullPageSettings;
    // The sides are written for a custom row only; for other kinds xSize and ySize keep their
    // earlier values.
    settings.nSize = int8_t(row.kind);
    if (row.kind == kPrintSizeCustom) {
        // The composer prints secondSide wide and firstSide high.
        settings.xSize = row.secondSide;
        settings.ySize = row.firstSide;
    }
    settings.iLastUsedFormat = current;
    m_remove->Enable(row.kind == kPrintSizeCustom);
    m_list->EnsureVisible(current);
    test_events::Event("print size checked")
        .Add("index", current)
        .Add("kind", row.kind)
        .Add("text", win::WideToUtf8(m_list->GetItemText(current).ToStdWstring()));
    if (m_initialised) m_owner->StartComposition();
}

bool CFullPageFormatDlg::SaveCustomSizes() {
    m_owner->m_fullPageSettings.CustomFormats = m_sizes.CustomText();
    return true;
}

bool CFullPageFormatDlg::GetCustomSize(float& firstSide, float& secondSide) const {
    return m_sizes.CurrentSize(firstSide, secondSide);
}

// Makes the check boxes act like radio buttons. With row 2 current, checking row 5 selects it, and
// ApplyCurrent then clears row 2 under m_checking. Clearing row 2 by hand selects it again with
// force, which puts its check back.
void CFullPageFormatDlg::OnItemChanged(wxListEvent& event, bool checked) {
    if (m_checking) return;
    const int index = int(event.GetIndex());
    if (checked && index != m_sizes.Current()) SelectSize(index, false);
    // One row is always checked.
    else if (!checked && index == m_sizes.Current()) SelectSize(index, true);
}

// Lets a click on the row's text work like one on its check box. Because the selected state is
// cleared afterwards, a later click on the same row raises this event again.
void CFullPageFormatDlg::OnSelected(wxListEvent& event) {
    const int index = int(event.GetIndex());
    SelectSize(index, false);
    // A click checks the row without leaving it highlighted.
    m_list->SetItemState(index, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Removes the row from m_sizes first; a negative answer means nothing was removed, and the list is
// left alone.
void CFullPageFormatDlg::RemoveCurrent() {
    const int removed = m_sizes.Current();
    const int next = m_sizes.Remove(removed);
    if (next < 0) return;
    m_list->DeleteItem(removed);
    // The next index counts rows after the removal, so the list item must be gone by now. It can
    // equal the old index, hence the force.
    SelectSize(next, true);
}

void CFullPageFormatDlg::AddFromDialog() {
    CAddCustomFormat dialog(this, m_owner->HelpPath(), m_owner->m_metric, m_owner->m_decimalSeparator,
                            m_owner->MessageCaption());
    // A modalRunner, when set, takes the place of ShowModal and supplies the answer.
    const int answer = modalRunner ? modalRunner(dialog) : dialog.ShowModal();
    float first = 0, second = 0;
    // The dialog gives width first, while a row's secondSide is its width, so the two are swapped.
    // A width of 4 and height of 6 are added as firstSide 6 and secondSide 4, and ApplyCurrent
    // then sets xSize 4 and ySize 6.
    if (answer == wxID_OK && dialog.GetSize(first, second)) AddSize(second, first, kPrintSizeCustom);
}

// Places the controls by hand, working from the bottom right corner. In a 400 by 300 page with
// buttons of 80 by 24, the buttons' top is 266, Add starts at x 310 and Remove at 220. The list
// starts at y 20 and is 236 high, so it ends ten pixels above the buttons.
void CFullPageFormatDlg::LayoutPage() {
    const wxSize client = GetClientSize();
    m_frame->SetSize(0, 0, client.x, client.y);
    const wxSize add = m_add->GetBestSize(), remove = m_remove->GetBestSize();
    const int buttonsTop = client.y - 10 - add.y;
    m_add->SetSize(client.x - 10 - add.x, buttonsTop, add.x, add.y);
    m_remove->SetSize(client.x - 10 - add.x - 10 - remove.x, client.y - 10 - remove.y, remove.x, remove.y);
    // In a very small page these differences turn negative; the list then gets a size of zero.
    m_list->SetSize(10, 20, std::max(0, client.x - 20), std::max(0, buttonsTop - 10 - 20));
    m_list->SetColumnWidth(0, std::max(200, m_list->GetClientSize().x));
    if (m_sizes.Current() >= 0) m_list->EnsureVisible(m_sizes.Current());
    ReportLayout();
}
