#include "BatchClassicUI/SetMetadataControls.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/timectrl.h>

#include "BatchClassic/BatchOperation.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ParentBackground.h"
#include "Foundation/NumberFormat.h"
#include "Win/WinTime.h"

namespace {

constexpr const wchar_t* kNumericKeys = L"*0123456789";

}  // namespace

std::wstring FieldReferenceText(const std::wstring& fieldName) {
    return BatchText(BatchSetMetadata::kTextFieldReference, L"Value of") + L" : " + fieldName;
}

// ---- the reference label ----

wxWindow* CReferenceLabelOwner::FindReferenceLabel() const {
    wxWindow* parent = m_labelID ? m_control->GetParent() : nullptr;
    if (!parent) return nullptr;
    for (wxWindow* child : parent->GetChildren())
        if (child->GetId() == m_labelID && child != m_control) return child;
    return nullptr;
}

void CReferenceLabelOwner::ShowReference(const std::wstring& fieldName, bool focus) {
    wxWindow* label = FindReferenceLabel();
    if (!label) return;
    m_control->Hide();
    label->Show();
    if (auto* entry = dynamic_cast<wxTextEntry*>(label))
        entry->ChangeValue(FieldReferenceText(fieldName));
    else
        label->SetLabel(FieldReferenceText(fieldName));
    m_control->GetParent()->Layout();
    if (focus) label->SetFocus();
}

void CReferenceLabelOwner::ShowControl(bool focus) {
    m_control->Show();
    if (wxWindow* label = FindReferenceLabel()) label->Hide();
    m_control->GetParent()->Layout();
    if (focus) m_control->SetFocus();
}

std::wstring CReferenceLabelOwner::ReferenceText() const {
    wxWindow* label = FindReferenceLabel();
    if (!label || !label->IsShown()) return {};
    if (auto* entry = dynamic_cast<wxTextEntry*>(label)) return entry->GetValue().ToStdWstring();
    return label->GetLabel().ToStdWstring();
}

// ---- CUpdatingEdit ----

CUpdatingEdit::CUpdatingEdit(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID, long style)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style),
      m_update(update),
      m_label(this, referenceLabelID) {
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_update) m_update->OnControlFocused(this);
    });
    Bind(wxEVT_CHAR, &CUpdatingEdit::OnChar, this);
}

void CUpdatingEdit::OnTextChanged() {
    if (m_update) m_update->OnValueChanged();
}

bool CUpdatingEdit::AcceptsNumericKey(const std::wstring& text, long from, long to, wchar_t key) {
    const bool wholeSelected = from == 0 && to == long(text.size());
    const bool numeric = key != 0 && std::wstring_view(kNumericKeys).find(key) != std::wstring_view::npos;
    if (key == L'*' && !text.empty() && !wholeSelected) return false;
    if (!numeric) return key == 8 || key == L'.';
    return !(text == L"*" && !wholeSelected);
}

void CUpdatingEdit::OnChar(wxKeyEvent& event) {
    const wxChar key = event.GetUnicodeKey();
    // Keys without a character and control keys (Tab moves on, Ctrl+C copies) are not typing.
    if (!GetReferenceLabelId() || key == WXK_NONE || (key < 32 && key != 8) || key == 127) {
        event.Skip();
        return;
    }
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (AcceptsNumericKey(GetValue().ToStdWstring(), from, to, wchar_t(key))) event.Skip();
}

void CUpdatingEdit::ShowValue(const std::wstring& text, bool focus) {
    ChangeValue(text);
    m_label.ShowControl(focus);
}

void CUpdatingEdit::ShowFieldReference(const std::wstring& fieldName, bool focus) {
    if (GetReferenceLabelId()) m_label.ShowReference(fieldName, focus);
}

// ---- CTimerEdit ----

CTimerEdit::CTimerEdit(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID, long style)
    : CUpdatingEdit(parent, id, update, referenceLabelID, style), m_timer(this, kTimerID) {
    // A one-shot timer no longer runs when it fires.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_update) m_update->OnValueChanged();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        Flush();
    });
}

void CTimerEdit::OnTextChanged() {
    m_timer.StartOnce(kPauseMs);
}

void CTimerEdit::Flush() {
    if (!m_timer.IsRunning()) return;
    m_timer.Stop();
    if (m_update) m_update->OnValueChanged();
}

// ---- CUpdatingCombo ----

CUpdatingCombo::CUpdatingCombo(wxWindow* parent, wxWindowID id, IUpdate* update, int referenceLabelID)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
      m_update(update),
      m_label(this, referenceLabelID) {
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_update) m_update->OnValueChanged();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_update) m_update->OnControlFocused(this);
    });
}

void CUpdatingCombo::ShowValue(int index, bool focus) {
    if (wxWindow* label = m_label.FindReferenceLabel()) MoveAfterInTabOrder(label);
    SetSelection(index >= 0 && index < int(GetCount()) ? index : wxNOT_FOUND);
    m_label.ShowControl(focus);
}

void CUpdatingCombo::ShowFieldReference(const std::wstring& fieldName, bool focus) {
    m_label.ShowReference(fieldName, focus);
}

void CUpdatingCombo::SetEntries(const std::vector<std::wstring>& texts) {
    for (const std::wstring& text : texts) Append(text);
}

// ---- CBatchSetMetadataDateTimeCtrl ----

CBatchSetMetadataDateTimeCtrl::CBatchSetMetadataDateTimeCtrl(wxWindow* parent, wxWindowID id, IUpdate* update,
                                                             int referenceLabelID)
    : wxPanel(parent, id), m_update(update), m_label(this, referenceLabelID) {
    m_date = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE);
    m_time = new wxTimePickerCtrl(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_date, 1, wxRIGHT, FromDIP(4));
    row->Add(m_time, 0);
    SetSizerAndFit(row);
    m_date->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { Changed(); });
    m_time->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { Changed(); });
    // The pickers are made of several windows: any of them taking the focus is the control's.
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        if (m_update) m_update->OnControlFocused(this);
    });
}

void CBatchSetMetadataDateTimeCtrl::Changed() {
    // Without a date the time means nothing.
    m_time->Enable(m_date->GetValue().IsValid());
    if (m_update) m_update->OnValueChanged();
}

void CBatchSetMetadataDateTimeCtrl::ShowValue(uint64_t time, bool hasValue, bool focus) {
    const FILETIME fileTime = U64ToFileTime(time);
    SYSTEMTIME shown{};
    if (!FileTimeToSystemTime(&fileTime, &shown)) hasValue = false;
    // The day at noon, which every zone's clock passes, and the time by its fields.
    if (hasValue) {
        m_date->SetValue(wxDateTime(wxDateTime::wxDateTime_t(shown.wDay), wxDateTime::Month(shown.wMonth - 1),
                                    int(shown.wYear), 12));
        m_time->SetTime(shown.wHour, shown.wMinute, shown.wSecond);
    } else {
        m_date->SetValue(wxInvalidDateTime);
    }
    m_time->Enable(hasValue);
    m_label.ShowControl(false);
    const std::wstring format = GetDateTimeFormat(TRUE, TRUE);
    if (format != m_format) {
        m_format = format;
        SetToolTip(m_format);
    }
    if (focus) m_date->SetFocus();
}

void CBatchSetMetadataDateTimeCtrl::ShowFieldReference(const std::wstring& fieldName, bool focus) {
    m_label.ShowReference(fieldName, focus);
}

bool CBatchSetMetadataDateTimeCtrl::GetValue(uint64_t& time) const {
    const wxDateTime day = m_date->GetValue();
    if (!day.IsValid()) return false;
    int hour = 0, minute = 0, second = 0;
    m_time->GetTime(&hour, &minute, &second);
    SYSTEMTIME picked{};
    picked.wYear = WORD(day.GetYear());
    picked.wMonth = WORD(day.GetMonth() + 1);
    picked.wDay = WORD(day.GetDay());
    picked.wHour = WORD(hour), picked.wMinute = WORD(minute), picked.wSecond = WORD(second);
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&picked, &fileTime)) return false;
    time = FileTimeToU64(fileTime);
    return true;
}

// ---- CPopUpButton ----

CPopUpButton::CPopUpButton(wxWindow* parent, wxWindowID id, IUpdate* update, int fieldID)
    : CIconButton(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
      m_update(update),
      m_fieldID(fieldID) {
    const wxBitmap picture = LoadAlphaIconBitmap(nullptr, kIconID, 16, 16);
    if (picture.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(picture);
        SetButtonIcon(this, icon);
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_update) m_update->OnPopUp(m_fieldID, GetParent(), PopUpPoint());
    });
}

CPopUpButton::~CPopUpButton() { DestroyButtonImageList(this); }

wxPoint CPopUpButton::PopUpPoint() const {
    const wxRect rect = GetScreenRect();
    return wxPoint(rect.GetRight() + 1, (rect.GetTop() + rect.GetBottom() + 1) / 2);
}

// ---- the controls of a tab ----

namespace {

template <class Control>
Control* FindControl(wxWindow* tab, int controlID) {
    return tab ? dynamic_cast<Control*>(tab->FindWindow(controlID)) : nullptr;
}

}  // namespace

BatchSetMetadata::IFieldEdit* CFieldControlsOf::FindEdit(int controlID) {
    return FindControl<CUpdatingEdit>(m_tab, controlID);
}

BatchSetMetadata::IFieldCombo* CFieldControlsOf::FindCombo(int controlID) {
    return FindControl<CUpdatingCombo>(m_tab, controlID);
}

BatchSetMetadata::IFieldDate* CFieldControlsOf::FindDate(int controlID) {
    return FindControl<CBatchSetMetadataDateTimeCtrl>(m_tab, controlID);
}
