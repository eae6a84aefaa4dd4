/*
 * Builds two message dialogs with a check box for not asking again: an OK box that can keep the
 * tick in the profile, and an OK/Cancel box that keeps it in a member. Both get their body from
 * one helper and record the tick in OnCheck at the moment of the click, whichever button ends the
 * dialog later. ShowUnlessSuppressed looks at the profile before it shows anything, while DoModal
 * of the second box shows it unconditionally. Both return 1 for OK and 2 for any other ending.
 */
#include "ControlsUI/NoShowMessageBox.h"

#include "Controls/Icon.h"
#include "Controls/ProfileValues.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/ResourceModule.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// A system icon by number, else the icon group of the default resource module.
wxBitmap IconBitmap(UINT icon) {
    // Stays null for a number outside the system set, which is then loaded as a resource.
    const char* art = nullptr;
    switch (icon) {
        case IDI_APPLICATION_ID: art = wxART_INFORMATION; break;
        case IDI_HAND_ID: art = wxART_ERROR; break;
        case IDI_QUESTION_ID: art = wxART_QUESTION; break;
        case IDI_EXCLAMATION_ID: art = wxART_WARNING; break;
        case IDI_ASTERISK_ID: art = wxART_INFORMATION; break;
        default: break;
    }
    if (art) return wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(32, 32));
    HBITMAP mask = nullptr;
    // The mask is asked for along with the colours, but only the colour section becomes the
    // bitmap. Both handles belong to this function and are deleted before it returns.
    HBITMAP colour = LoadAlphaIconWithMask(nullptr, icon, 32, 32, &mask);
    wxBitmap bitmap = AlphaBitmapFromSection(colour);
    DeleteObject(colour);
    DeleteObject(mask);
    return bitmap;
}

// Icon, message and check box in a row above the buttons.
wxCheckBox* BuildBody(wxDialog* dialog, int textId, int checkId, int iconId, UINT icon, const std::wstring& text,
                      const std::wstring& checkText, wxSizer* buttons) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap bitmap = IconBitmap(icon);
    // Without a usable icon the picture is left out and the message takes the whole row.
    if (bitmap.IsOk()) row->Add(new wxStaticBitmap(dialog, iconId, bitmap), 0, wxALL, 11);
    auto* message = new wxStaticText(dialog, textId, text);
    // Wrapping has to come before the sizer is fitted, as the fit uses the size of the wrapped
    // label.
    message->Wrap(360);
    row->Add(message, 1, wxALL | wxALIGN_CENTER_VERTICAL, 11);
    top->Add(row, 1, wxEXPAND);
    auto* check = new wxCheckBox(dialog, checkId, checkText);
    top->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 11);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 11);
    // The dialog now owns the whole sizer tree, the caller's button sizer included, so nobody
    // deletes it by hand.
    dialog->SetSizerAndFit(top);
    dialog->CentreOnParent();
    return check;
}

std::wstring Loaded(UINT id) { return LoadResourceString(nullptr, id); }

}  // namespace

// SetValue raises no event in wxWidgets, so the click is sent by hand and the handler bound to the
// box runs as it does for a user.
void ClickNoShowCheckBox(wxCheckBox* check, bool value) {
    check->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
    click.SetEventObject(check);
    click.SetInt(value ? 1 : 0);
    check->GetEventHandler()->ProcessEvent(click);
}

// Null strings become empty ones, because a std::wstring can't be built from a null pointer.
CNoShowMessageBox::CNoShowMessageBox(wxWindow* parent, const wchar_t* text, const wchar_t* caption,
                                     const wchar_t* section, const wchar_t* entry, UINT icon)
    : m_text(text ? text : L""), m_caption(caption ? caption : L""), m_section(section ? section : L""),
      m_entry(entry ? entry : L""), m_useProfile(true) {
    Build(parent, icon);
}

CNoShowMessageBox::CNoShowMessageBox(wxWindow* parent, UINT textId, UINT captionId, const wchar_t* section,
                                     const wchar_t* entry, UINT icon)
    : m_text(Loaded(textId)), m_caption(Loaded(captionId)), m_section(section ? section : L""),
      m_entry(entry ? entry : L""), m_useProfile(true) {
    Build(parent, icon);
}

CNoShowMessageBox::CNoShowMessageBox(wxWindow* parent, UINT textId, UINT captionId, UINT icon)
    : m_text(Loaded(textId)), m_caption(Loaded(captionId)) {
    Build(parent, icon);
}

void CNoShowMessageBox::Build(wxWindow* parent, UINT icon) {
    // The window is created only now, after the constructors have filled in the texts it is built
    // from.
    Create(parent, IDD, m_caption);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK));
    m_check = BuildBody(this, IDC_TEXT, IDC_CHECK, IDC_ICON, icon, m_text, L"Do not show this message again", buttons);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
}

void CNoShowMessageBox::OnCheck() {
    m_dontShow = m_check->GetValue() ? 1 : 0;
    // Written at every click, not on closing: the tick is kept even if the dialog is then
    // dismissed, and clearing it writes 0.
    if (m_useProfile) WriteProfileInt(m_section.c_str(), m_entry.c_str(), m_dontShow);
}

int CNoShowMessageBox::ShowUnlessSuppressed() {
    // A stored nonzero value answers OK with no window and no sound. A missing entry reads as 0
    // and so shows the box.
    if (m_useProfile && GetProfileInt(m_section.c_str(), m_entry.c_str(), 0) != 0) return 1;  // IDOK
    wxBell();
    return ShowModal() == wxID_OK ? 1 : 2;
}

// The caller's dontShow is the starting value and is replaced at the first click on the check box.
COkCancelNoShowMessageBox::COkCancelNoShowMessageBox(UINT textId, UINT checkTextId, UINT captionId, UINT icon,
                                                     BOOL dontShow, wxWindow* parent, BOOL yesNoLabels,
                                                     BOOL lockCancel)
    : m_dontShow(dontShow), m_lockCancel(lockCancel != 0) {
    Build(parent, Loaded(textId), Loaded(checkTextId), Loaded(captionId), icon, yesNoLabels != 0);
}

COkCancelNoShowMessageBox::COkCancelNoShowMessageBox(const wchar_t* text, const wchar_t* checkText,
                                                     const wchar_t* caption, UINT icon, BOOL dontShow,
                                                     wxWindow* parent, BOOL yesNoLabels, BOOL lockCancel)
    : m_dontShow(dontShow), m_lockCancel(lockCancel != 0) {
    Build(parent, text ? text : L"", checkText ? checkText : L"", caption ? caption : L"", icon, yesNoLabels != 0);
}

void COkCancelNoShowMessageBox::Build(wxWindow* parent, const std::wstring& text, const std::wstring& checkText,
                                      const std::wstring& caption, UINT icon, bool yesNoLabels) {
    Create(parent, IDD, caption);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    if (yesNoLabels) {
        std::wstring yes = Loaded(IDS_YES), no = Loaded(IDS_NO);
        // An empty resource string falls back to English. Only the labels change: the ids stay
        // wxID_OK and wxID_CANCEL, so Yes still returns 1 and No 2.
        ok->SetLabel(yes.empty() ? L"&Yes" : yes);
        m_cancel->SetLabel(no.empty() ? L"&No" : no);
    }
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(m_cancel);
    ok->SetDefault();
    m_check = BuildBody(this, IDC_TEXT, IDC_CHECK, IDC_ICON, icon, text, checkText, buttons);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
}

void COkCancelNoShowMessageBox::OnCheck() {
    // With m_lockCancel set, a tick greys Cancel and clearing it brings Cancel back; otherwise
    // Cancel stays enabled.
    m_dontShow = m_check->GetValue() ? 1 : 0;
    // A user who wants no further questions can only confirm.
    m_cancel->Enable(!(m_dontShow && m_lockCancel));
}

int COkCancelNoShowMessageBox::DoModal() { return ShowModal() == wxID_OK ? 1 : 2; }
