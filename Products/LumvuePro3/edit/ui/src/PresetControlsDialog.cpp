#include "EditUI/PresetControlsDialog.h"

#include <syslog.h>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageBase.h"
#include "EditUI/Credits.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabFilterPage.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kComboWidth = 170, kRowHeight = 24, kButtonSize = 24, kGap = 3;

COLORREF ToColorref(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// The delete question with the preset's name in place of its one %s (the name is never a format).
std::wstring DeleteQuestion(const std::wstring& name) {
    std::wstring text = LoadResourceString(nullptr, CPresetControlsDialog::kDeleteQuestion);
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
    return text;
}

}  // namespace

bool CPresetControlsDialog::Create(wxWindow* parent, CFilterPageBase* page) {
    if (!wxPanel::Create(parent, kTemplateId, wxPoint(0, 0),
                         wxSize(kComboWidth + 2 * (kGap + kButtonSize), kRowHeight), wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    m_page = page;
    m_combo = new CFlatComboBox;
    m_combo->Create(this, kComboId, wxPoint(0, 0), wxSize(kComboWidth, kRowHeight));
    m_saveButton = new CVykButtonST;
    m_saveButton->Create(this, kSaveButtonId, wxEmptyString, wxPoint(kComboWidth + kGap, 0), wxSize(kButtonSize, kButtonSize));
    m_deleteButton = new CVykButtonST;
    m_deleteButton->Create(this, kDeleteButtonId, wxEmptyString,
                           wxPoint(kComboWidth + 2 * kGap + kButtonSize, 0), wxSize(kButtonSize, kButtonSize));
    // The pictures, and the look: a rounded border while the pointer is over a button, none
    // otherwise, one colour for every state.
    for (auto [button, icon] : {std::pair{m_saveButton, kSaveIcon}, {m_deleteButton, kDeleteIcon}}) {
        button->SetIcon(icon, 16, 16);
        button->SetDrawBorder(false);
        button->SetRoundBorder(true);
        button->SetHotBorder(true);
        button->SetDerivedColors(false);
    }
    m_saveTip = LoadResourceString(nullptr, kSaveTip);
    m_deleteTip = LoadResourceString(nullptr, kDeleteTip);
    m_saveButton->SetTooltipText(wxString(m_saveTip));
    m_deleteButton->SetTooltipText(wxString(m_deleteTip));
    m_deleteButton->Enable(false);
    UpdateColours();

    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { OnSelectionChange(e.GetSelection()); });
    m_saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    m_deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    Bind(wxEVT_CHAR_HOOK, &CPresetControlsDialog::OnCharHook, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        e.Skip();
        UpdateColours();
    });
    return true;
}

void CPresetControlsDialog::UpdateColours() {
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const bool themed = IsThemed() != 0;
    m_combo->SetFlat(themed);
    const COLORREF face = themed ? scheme.ColorD() : ToColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    for (CVykButtonST* button : {m_saveButton, m_deleteButton})
        button->SetColorScheme(face, scheme.TextColor(), scheme.ShadowColor(), scheme.HotColor());
    if (themed) {
        SetBackgroundColour(SchemeColour(scheme.ColorD()));
        SetForegroundColour(SchemeColour(scheme.TextColor()));
    } else {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    }
    Refresh();
}

wxString CPresetControlsDialog::ComboTip() const {
    const wxToolTip* tip = m_combo->GetToolTip();
    return tip ? tip->GetTip() : wxString();
}

// The combo box, the buttons and the tooltip as the list says.
void CPresetControlsDialog::ShowList() {
    m_combo->Clear();
    for (int i = 0; i < m_list.Count(); ++i) m_combo->Append(wxString(m_list.At(i).name));
    m_combo->SetSelection(m_list.Selection() >= 0 ? m_list.Selection() : wxNOT_FOUND);
    m_combo->Enable(m_list.ComboEnabled());
    m_deleteButton->Enable(m_list.DeleteEnabled());
    if (m_list.TipText().empty())
        m_combo->UnsetToolTip();
    else
        m_combo->SetToolTip(wxString(m_list.TipText()));
}

void CPresetControlsDialog::ClearItems() {
    m_list.Clear();
    if (m_combo) m_combo->Clear();
}

int CPresetControlsDialog::LoadPresets(const std::wstring& setName) {
    const int loaded = m_list.Load(setName);
    ShowList();
    return loaded;
}

int CPresetControlsDialog::SavePresets() {
    if (!m_list.HasSetName()) return 0;
    const LONG error = m_list.Save();
    if (error == ERROR_SUCCESS) return 1;
    // The stored set is as it was and the list in memory too; the user hears of it once.
    const std::wstring text = L"The presets of \"" + m_list.SetName() + L"\" could not be saved: " + win::ErrorText(DWORD(error));
    syslog(LOG_WARNING, "%s", win::WideToUtf8(text).c_str());
    if (IFilterCB* host = m_page ? m_page->GetHost() : nullptr) host->ShowStatusText(text.c_str());
    return 0;
}

int CPresetControlsDialog::StoreLastUsed() {
    CPresetItem item;
    FillItemFromPage(&item);
    m_list.StoreLastUsed(LoadResourceString(nullptr, kLastUsedLabel), std::move(item.data));
    ShowList();
    return 1;
}

void CPresetControlsDialog::FillItemFromPage(CPresetItem* item) {
    if (m_page) m_page->StoreSettings(item, 0);
}

void CPresetControlsDialog::ApplyItemToPage(CPresetItem* item) {
    if (m_page) m_page->LoadSettings(item, 0);
}

void CPresetControlsDialog::AddDefaultConfig(const DefaultConfig& config) {
    m_list.AddDefault(config);
    ShowList();
}

int CPresetControlsDialog::AddDefaultPresetsToPage() {
    if (m_page) m_page->AddDefaultPresets(this);
    m_list.FinishDefaults();
    ShowList();
    return 1;
}

int CPresetControlsDialog::SelectLastUsed() {
    const std::wstring label = LoadResourceString(nullptr, kLastUsedLabel);
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list.At(i).item && m_list.At(i).name == label) OnSelectionChange(i);
    return 1;
}

void CPresetControlsDialog::ClearSelectionIfNone() {
    m_list.ClearSelectionIfNone();
    if (m_list.Selection() < 0) m_combo->SetSelection(wxNOT_FOUND);
    m_deleteButton->Enable(m_list.DeleteEnabled());
}

void CPresetControlsDialog::OnSelectionChange(int index) {
    if (CPresetItem* item = m_list.Select(index)) ApplyItemToPage(item);
    ShowList();
}

void CPresetControlsDialog::OnSave() {
    IFilterCB* host = m_page ? m_page->GetHost() : nullptr;
    auto* blocking = host ? static_cast<wxWindow*>(host->GetBlockingWindow()) : nullptr;
    if (blocking) blocking->Enable(false);
    std::wstring name;
    int result = wxID_CANCEL;
    {
        CPresetNameDlg dialog(this, name);
        result = dialog.ShowModal();
    }
    if (blocking) blocking->Enable(true);
    if (result != wxID_OK) return;
    CPresetItem item;
    if (!name.empty()) FillItemFromPage(&item);
    const auto saved = m_list.SaveAs(name, std::move(item.data), [this] {
        return MessageBoxIDs(nullptr, this, kReplaceQuestion, kReplaceCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    if (saved == PresetList::SaveAsResult::EmptyName)
        MessageBoxIDs(nullptr, this, kEmptyNameWarning, kEmptyNameCaption, MB_OK | MB_ICONWARNING);
    ShowList();
}

void CPresetControlsDialog::OnDelete() {
    const int index = m_list.Selection();
    if (index < 0 || !m_list.At(index).item) return;
    const std::wstring caption = LoadResourceString(nullptr, kDeleteCaption);
    if (ShowMessageBox(this, DeleteQuestion(m_list.At(index).name), caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (CPresetItem* first = m_list.Delete(index)) ApplyItemToPage(first);
    ShowList();
}

void CPresetControlsDialog::OnCharHook(wxKeyEvent& event) {
    const int key = VirtualKeyOf(event);
    wxWindow* focus = wxWindow::FindFocus();
    if (key == pagekey::kReturn || key == pagekey::kEscape) {
        // Return runs a focused button; neither key ever ends the strip or what holds it.
        if (key == pagekey::kReturn && focus == m_saveButton) OnSave();
        else if (key == pagekey::kReturn && focus == m_deleteButton) OnDelete();
        return;
    }
    if (auto* page = dynamic_cast<CTabFilterPage*>(m_page)) {
        const PageKeyEvent down{PageKeyEvent::Down, key, event.IsAutoRepeat(), event.ControlDown(), event.ShiftDown()};
        if (page->HandleZoomAndUndoKey(down)) return;
    }
    event.Skip();
}

// The toolkit tells of the window's end only after this part is gone: the page forgets the strip
// here.
CPresetControlsDialog::~CPresetControlsDialog() {
    if (m_page && m_page->GetPresetControls() == this) m_page->SetPresetControls(nullptr);
}

// ---- the name dialog ------------------------------------------------------------------------

CPresetNameDlg::CPresetNameDlg(wxWindow* parent, std::wstring& buffer)
    : CPresetNameDlg(parent, buffer, "Save Preset", "&Name of the preset:") {}

CPresetNameDlg::CPresetNameDlg(wxWindow* parent, std::wstring& buffer, const wxString& title, const wxString& prompt)
    : wxDialog(parent, kTemplateId, title), m_buffer(buffer) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, prompt), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kNameEditId, wxString(buffer), wxDefaultPosition, wxSize(260, -1));
    m_edit->SetMaxLength(kNameBufferChars - 1);
    column->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &CPresetNameDlg::OnCommand, this);
    m_edit->SetFocus();
}

void CPresetNameDlg::OnCommand(wxCommandEvent& event) {
    m_buffer = m_edit->GetValue().ToStdWstring().substr(0, kNameBufferChars - 1);
    if (OpensCredits(m_buffer)) {
        CCredits credits(this);
        credits.ShowModal();
    }
    EndModal(event.GetId());
}
