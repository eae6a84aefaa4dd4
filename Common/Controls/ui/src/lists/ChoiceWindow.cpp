/*
 * Shows a button's choices as a list of check boxes in a popup and stores the ticks back in the
 * button. The button holds the choices: opening fills the list from them, and closing copies the
 * ticks back by row number, so row i has to stand for choice i. The popup is created on first need
 * and then reused.
 */
#include "ControlsUI/lists/ChoiceWindow.h"

#include <wx/display.h>
#include <wx/renderer.h>
#include <wx/settings.h>

CChoiceWindow::CChoiceWindow(CChoiceWindowBtn* button)
    : wxPopupTransientWindow(button, wxBORDER_RAISED), m_button(button) {
    m_list = new wxCheckListBox(this, kListId);
    m_list->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Escape keeps the ticks as Enter does.
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER || e.GetKeyCode() == WXK_ESCAPE) {
            // Dismiss does not call OnDismiss, which the toolkit calls when the user clicks
            // elsewhere, so Close is called here to store the ticks.
            Dismiss();
            Close();
            return;
        }
        e.Skip();
    });
}

void CChoiceWindow::Open() {
    m_beside = m_button->IsOpenBeside();
    m_list->Clear();
    int textWidth = 0;
    for (int i = 0; i < m_button->GetChoiceCount(); ++i) {
        const wxString text = m_button->GetChoiceText(i);
        m_list->Append(text);
        m_list->Check(unsigned(i), m_button->GetChoiceCheck(i) != 0);
        textWidth = std::max(textWidth, m_list->GetTextExtent(text).x);
    }
    // Both borders together, rounded down to an even number: a difference of 5 counts as 4.
    const int border = (GetSize().x - GetClientSize().x) / 2 * 2;
    const int checkRoom = wxRendererNative::Get().GetCheckBoxSize(m_list).x + 8;
    const wxSize best = m_list->GetBestSize();
    const int width = ChoicePopupWidth(m_button->GetSize().x, textWidth, border + 8, checkRoom);
    const int height = best.y + border;

    const wxRect b = m_button->GetScreenRect();
    const int display = wxDisplay::GetFromWindow(m_button);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
    // wxRect's right and bottom edges are inclusive and RECT's are exclusive, hence the + 1: x 10
    // and width 100 give GetRight 109 and right 110.
    const POINT corner = ChoicePopupOrigin({b.x, b.y, b.GetRight() + 1, b.GetBottom() + 1}, width, height,
                                           {work.x, work.y, work.GetRight() + 1, work.GetBottom() + 1}, m_beside);
    SetSize(corner.x, corner.y, width, height);
    m_list->SetSize(GetClientSize());
    Popup(m_list);
    m_list->SetFocus();
}

void CChoiceWindow::Close() {
    // Both counts bound the loop, since choices may be added or removed after Open filled the
    // list.
    for (int i = 0; i < m_button->GetChoiceCount() && i < int(m_list->GetCount()); ++i)
        m_button->SetChoiceCheck(i, m_list->IsChecked(unsigned(i)) ? 1 : 0);
    Hide();
}

void CChoiceWindow::OnDismiss() { Close(); }

CChoiceWindowBtn::CChoiceWindowBtn(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                   const wxSize& size)
    : CIconButton(parent, id, label, pos, size) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        OpenPopup();
        e.Skip();
    });
    AutoEnable();
}

CChoiceWindowBtn::~CChoiceWindowBtn() {
    if (m_popup) m_popup->Destroy();
}

void CChoiceWindowBtn::AutoEnable() {
    if (m_autoEnable) Enable(GetChoiceCount() > 0);
}

void CChoiceWindowBtn::SetAutoEnable(bool on) {
    m_autoEnable = on;
    AutoEnable();
}

void CChoiceWindowBtn::AddChoice(const wxString& text, int check) {
    m_choices.AddChoice(text.ToStdWstring(), check);
    AutoEnable();
}

void CChoiceWindowBtn::RemoveChoice(int index) {
    if (m_choices.RemoveChoice(index)) AutoEnable();
}

void CChoiceWindowBtn::RemoveAllChoices() {
    while (GetChoiceCount() > 0) RemoveChoice(0);
}

wxCheckListBox* CChoiceWindowBtn::GetListCtrl() {
    if (!m_popup) m_popup = new CChoiceWindow(this);
    return m_popup->GetListCtrl();
}

void CChoiceWindowBtn::OpenPopup() {
    // Called for its side effect: it creates the popup if there is none yet.
    GetListCtrl();
    m_popup->Open();
}
