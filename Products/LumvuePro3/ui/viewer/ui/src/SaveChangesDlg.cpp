/*
 * A dialog asks what to do with unsaved changes and returns the pressed button's id, or 2 for
 * Cancel. The constructor lays everything out with the further section visible, then hides that
 * section and moves the buttons up by its height; ShowMore reverses this when the link is clicked.
 * Special mode has its own message, no link, and Save as in place of Save as the default button.
 */
#include "ViewerHelpersUI/SaveChangesDlg.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/HyperlinkBtn.h"
#include "Foundation/ResourceModule.h"

namespace {

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }
COLORREF Sys(wxSystemColour n) { return COLORREF(wxSystemSettings::GetColour(n).GetRGB()); }

constexpr int kMargin = 10, kButtonGap = 6;

}  // namespace

// The layout is placed by hand, as the further section moves the buttons by its own height.
CSaveChangesDlg::CSaveChangesDlg(wxWindow* owner, int messageChoice, bool specialMode)
    : wxDialog(owner, wxID_ANY, "Unsaved changes") {
    // Special mode wins over messageChoice: (1, true) gives 22004, (1, false) gives 21489 and (0,
    // false) gives 21490.
    const UINT messageId = specialMode ? 22004 : messageChoice ? 21489 : 21490;
    m_message = new wxStaticText(this, kMessage, Text(messageId), wxPoint(kMargin, kMargin), wxSize(300, 34));
    m_message->Wrap(300);
    m_link = new CHyperlinkBtn;
    m_link->Create(this, kLink, wxPoint(kMargin, kMargin + 40), wxSize(200, 20));
    m_moreLabel = new wxStaticText(this, kMoreLabel, "Save as:", wxPoint(kMargin, kMargin + 64));
    m_moreText = new wxStaticText(this, kMoreText,
                                  "Save keeps the changes in the file itself; Save as writes a new file and leaves "
                                  "this one as it was; Discard forgets the changes.",
                                  wxPoint(kMargin, kMargin + 84), wxSize(400, 56));
    m_moreText->Wrap(400);
    // GetBottom is the last row inside the rectangle, so one is added: a text at 94 with height 56
    // ends at 149 and the buttons start at 150.
    const int buttonsTop = m_moreText->GetRect().GetBottom() + 1;
    const int ids[] = {kSave, kSaveAs, kDiscard, wxID_CANCEL};
    const char* labels[] = {"Save", "Save as...", "Discard", "Cancel"};
    int x = kMargin;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new wxButton(this, ids[i], labels[i], wxPoint(x, buttonsTop));
        x += m_buttons[i]->GetSize().x + kButtonGap;
        // The id is captured by value because the array is gone by the time a button is clicked.
        Bind(wxEVT_BUTTON, [this, id = ids[i]](wxCommandEvent&) { EndWith(id == wxID_CANCEL ? 2 : id); }, ids[i]);
    }
    // After the loop x includes a gap behind the last button, which is taken off again.
    const int width = std::max(x - kButtonGap, m_moreText->GetRect().GetRight() + 1) + kMargin;
    SetClientSize(width, buttonsTop + m_buttons[0]->GetSize().y + kMargin);

    // The further section starts hidden: the buttons move up and the dialog shrinks by its height.
    const int height = m_moreText->GetSize().y;
    m_moreLabel->Hide();
    m_moreText->Hide();
    for (wxButton* button : m_buttons) button->Move(button->GetPosition().x, button->GetPosition().y - height);
    SetClientSize(GetClientSize().x, GetClientSize().y - height);

    if (specialMode) {
        // Right margin as the left one, twice as tall.
        const wxRect r = m_message->GetRect();
        // The link is hidden in this mode, so the taller message may run over its place.
        m_message->SetSize(r.x, r.y, GetClientSize().x - 2 * r.x, r.height * 2);
        m_message->Wrap(GetClientSize().x - 2 * r.x);
        m_link->Hide();
        m_buttons[1]->SetFocus();
        m_buttons[1]->SetDefault();
    } else {
        m_link->SetText(Text(21688));
        m_link->SetTextColor(Sys(wxSYS_COLOUR_HOTLIGHT));
        m_link->SetHotTextColor(Sys(wxSYS_COLOUR_HIGHLIGHT));
        m_link->SetBackgroundColors(Sys(wxSYS_COLOUR_BTNFACE), Sys(wxSYS_COLOUR_BTNFACE));
        m_buttons[0]->SetFocus();
        m_buttons[0]->SetDefault();
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowMore(); }, kLink);
    }
    SetEscapeId(wxID_CANCEL);
}

void CSaveChangesDlg::ShowMore() {
    // A second run would add the height to the window again.
    if (m_moreText->IsShown()) return;
    m_link->Hide();
    m_moreLabel->Show();
    m_moreText->Show();
    // The hidden text never moved, so its lower edge still gives the row where the buttons were
    // first placed.
    const int top = m_moreText->GetRect().GetBottom() + 1;
    for (wxButton* button : m_buttons) button->Move(button->GetPosition().x, top);
    SetClientSize(GetClientSize().x, GetClientSize().y + m_moreText->GetSize().y);
}

void CSaveChangesDlg::EndWith(int id) {
    // EndModal is valid only inside a modal loop; a dialog shown with Show just records the code.
    if (IsModal()) EndModal(id);
    else SetReturnCode(id);
}
