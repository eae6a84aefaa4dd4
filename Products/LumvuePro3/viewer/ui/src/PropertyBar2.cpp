/*
 * Shows the name and path of the current picture in a docking pane, or a fixed sentence when there
 * is none, in the colours of the interface scheme.
 */
#include "ViewerUI/PropertyBar2.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ChromeUI/UiDrawing.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"

namespace {
const wchar_t* const kNoItem = L"No picture is shown.";
}

CPropertyBar2::CPropertyBar2(wxWindow* parent) : CLumvueDockingControlBar(parent, "Properties") {
    m_text = new wxStaticText(this, wxID_ANY, kNoItem);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
    // The scheme's pane colours, so that the text reads on a dark scheme too.
    auto colours = [this] {
        SetBackgroundColour(UiColour(GetUiPropertyBackColor()));
        m_text->SetForegroundColour(UiColour(GetUiPropertyTextColor()));
    };
    colours();
    // The lambda is copied into the handler because the local one ends with the constructor.
    // Skipping lets the other handlers see the colour change too.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [colours](wxSysColourChangedEvent& e) {
        colours();
        e.Skip();
    });
}

void CPropertyBar2::SetItem(const DirEntryRefCountPtr& item) {
    // A null item brings back the sentence for no picture.
    m_text->SetLabel(item ? wxString(item->GetName() + L"\n" + item->GetPath()) : wxString(kNoItem));
    Layout();
}

wxString CPropertyBar2::GetShownText() const { return m_text->GetLabel(); }
