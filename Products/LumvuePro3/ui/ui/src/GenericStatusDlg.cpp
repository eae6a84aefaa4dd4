/*
 * Shows a small wait dialog: a text above a strip that moves one step on each tick of a 30 ms
 * timer. The dialog needs a running event loop to move, since the ticks arrive as events. The
 * destructor stops the timer before the members go.
 */
#include "ChromeUI/GenericStatusDlg.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"

namespace {
// GetRGB keeps red in the lowest byte, as COLORREF does, so the cast needs no swapping of
// channels.
COLORREF Sys(wxSystemColour n) { return COLORREF(wxSystemSettings::GetColour(n).GetRGB()); }
}  // namespace

CGenericStatusDlg::CGenericStatusDlg(wxWindow* parent, unsigned messageId, unsigned captionId)
    : wxDialog(parent, wxID_ANY, captionId ? wxString(LoadResourceString(nullptr, captionId)) : wxString()),
      m_timer(this) {
    // Id 0 means no resource: the text falls back to a fixed one, the caption to an empty string.
    m_message = new wxStaticText(this, 11143, messageId ? wxString(LoadResourceString(nullptr, messageId))
                                                        : wxString("Please wait..."));
    m_snake = new CEZSnakeCtrl(this, 4039, wxDefaultPosition, wxSize(220, 14));
    m_snake->SetBkColor(Sys(wxSYS_COLOUR_BTNFACE));
    m_snake->SetSnakeColors(LightenColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 0.5), Sys(wxSYS_COLOUR_HIGHLIGHT));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_message, 0, wxALL, 10);
    column->Add(m_snake, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(column);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_snake->StepIt(); });
    m_timer.Start(30);
}

CGenericStatusDlg::~CGenericStatusDlg() { m_timer.Stop(); }

wxString CGenericStatusDlg::GetMessage() const { return m_message->GetLabel(); }
