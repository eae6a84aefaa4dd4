/*
 * Builds a radio button from two sibling windows: the toolkit's mark, created without a label, and
 * a caption window beside it that draws the text. The button passes enabling, showing and caption
 * changes on to the caption, and a click on the caption comes back through Select. The caption
 * asks the button for text and font while painting, so a change needs no more than a refresh.
 */
#include "ControlsUI/VykRadioButton.h"

#include "ControlsUI/Label.h"
#include "ControlsUI/ParentBackground.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

// Blend of two colours, half and half.
wxColour Halfway(const wxColour& a, const wxColour& b) {
    // The channels become int before they are added, so 200 and 100 give 150 without wrapping; odd
    // sums round down.
    return wxColour((a.Red() + b.Red()) / 2, (a.Green() + b.Green()) / 2, (a.Blue() + b.Blue()) / 2);
}

}  // namespace

CVykRadioButton::~CVykRadioButton() {
    // The caption belongs to the button's parent, not to the button, and can outlive it. Its paint
    // and click handlers test m_button for null for that case.
    if (m_captionWindow)
        m_captionWindow->Forget();
}

bool CVykRadioButton::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style) {
    if (!wxRadioButton::Create(parent, id, wxEmptyString, pos, wxSize(MarkWidth, size.y), style))
        return false;
    m_caption = caption;
    // The toolkit's mark may take more room than asked for (its own padding): the caption starts
    // where the mark ends, never under it.
    const int mark = std::max(MarkWidth, GetBestSize().x);
    SetSize(mark, size.y);
    // The caption gets the width the mark leaves: a mark of 24 in a width of 120 leaves 96. A
    // width smaller than the mark gives 0, not a negative size.
    m_captionWindow = new CRadioCaption(this, wxPoint(pos.x + mark, pos.y), wxSize(std::max(0, size.x - mark), size.y));
    return true;
}

void CVykRadioButton::Select() {
    if (!IsEnabled())
        return;
    SetValue(true);
    SetFocus();
    // SetValue sends no event, so one is sent by hand for the owner to hear of a click on the
    // caption.
    wxCommandEvent event(wxEVT_RADIOBUTTON, GetId());
    event.SetEventObject(this);
    event.SetInt(1);
    ProcessWindowEvent(event);
}

bool CVykRadioButton::Enable(bool enable) {
    if (m_captionWindow) {
        m_captionWindow->Enable(enable);
        m_captionWindow->Refresh();
    }
    return wxRadioButton::Enable(enable);
}

bool CVykRadioButton::Show(bool show) {
    if (m_captionWindow)
        m_captionWindow->Show(show);
    return wxRadioButton::Show(show);
}

void CVykRadioButton::SetLabel(const wxString& caption) {
    m_caption = caption;
    if (m_captionWindow)
        m_captionWindow->Refresh();
}

void CVykRadioButton::EnableQuietly(bool enable) {
    if (m_captionWindow)
        m_captionWindow->Freeze();
    // This calls the window's virtual Enable, which reaches the caption as well; the caption is
    // frozen around it so that its own refresh does not show early.
    EnableWindowNoFlicker(this, enable);
    if (m_captionWindow) {
        m_captionWindow->Thaw();
        m_captionWindow->Refresh();
    }
}

CRadioCaption::CRadioCaption(CVykRadioButton* button, const wxPoint& pos, const wxSize& size) : m_button(button) {
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(button->GetParent(), wxID_ANY, pos, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        Render(dc);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (m_button)
            m_button->Select();
    });
}

void CRadioCaption::Render(wxDC& dc) {
    const wxRect client(GetClientSize());
    PaintParentBackground(this, dc, client);
    if (!m_button)
        return;
    dc.SetFont(m_button->GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A parent that chose its text colour (a themed page) gives it to the caption, so that the
    // caption reads on the parent's background whatever the toolkit's theme is.
    const wxWindow* parent = GetParent();
    wxColour text = parent && parent->UseForegroundColour() ? parent->GetForegroundColour()
                                                           : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (!IsEnabled()) {
        // Disabled text is drawn halfway to the background: black on a grey of 240 becomes 120.
        text = Halfway(text, parent ? parent->GetBackgroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    }
    dc.SetTextForeground(text);
    dc.DrawLabel(WrapWords(dc, wxControl::RemoveMnemonics(m_button->GetLabel()), client.width), client,
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void EnableWindowNoFlicker(wxWindow* window, bool enable) {
    if (!window)
        return;
    window->Freeze();
    window->Enable(enable);
    window->Thaw();
    window->Refresh();
}
