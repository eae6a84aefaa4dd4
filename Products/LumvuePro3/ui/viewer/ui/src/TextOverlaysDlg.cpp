/*
 * A dialog edits the header and footer captions of one mode and saves them under the given key;
 * RunCaptionCommand opens it when toggling the captions is not enough. Both parts are built and
 * handled by the same code, told apart by the which index. Check boxes, position and text live in
 * the controls until ReadControls copies them into m_settings, while fonts and colours go there
 * straight from the pickers. UpdateStates reads the controls before it enables or disables them.
 * Only OnOK saves, so Cancel drops all edits.
 */
#include "ViewerHelpersUI/TextOverlaysDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "ViewerHelpersUI/CaptionDrawing.h"

namespace {

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// The ids of one part's controls: the header's, or the footer's seven further on.
int Id(int which, int headerId) { return which == CCaptionSettings::kFooter ? headerId + 7 : headerId; }

// The positions in the order of the list: left, centre, right.
constexpr UINT kPositionTexts[] = {718, 720, 719};

}  // namespace

CTextOverlaysDlg::CTextOverlaysDlg(int mode, void* metadataSource, wxWindow* parent, const wchar_t* keyPath)
    : wxDialog(parent, wxID_ANY, Text(mode == kCaptionSlideShow ? 961 : 960)),
      m_mode(mode), m_source(metadataSource), m_keyPath(keyPath) {
    // The pickers are replaceable functions, so a test can answer without a real dialog. They
    // return false on cancel and leave the data untouched, and the callers then change nothing.
    pickFont = [](wxWindow* owner, wxFontData& data) {
        wxFontDialog dialog(owner, data);
        if (dialog.ShowModal() != wxID_OK) return false;
        data = dialog.GetFontData();
        return true;
    };
    pickColour = [](wxWindow* owner, wxColourData& data) {
        wxColourDialog dialog(owner, &data);
        if (dialog.ShowModal() != wxID_OK) return false;
        data = dialog.GetColourData();
        return true;
    };
    m_settings.Load(m_keyPath.c_str(), m_mode);

    auto* column = new wxBoxSizer(wxVERTICAL);
    BuildPart(CCaptionSettings::kHeader, column);
    BuildPart(CCaptionSettings::kFooter, column);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    // The pointers in m_parts are set by BuildPart, so the values can be filled in only after both
    // parts are built.
    for (int which : {CCaptionSettings::kHeader, CCaptionSettings::kFooter}) {
        const CCaptionPart& part = m_settings.Part(which);
        PartControls& c = m_parts[which];
        c.enabled->SetValue(part.enabled != 0);
        // A position outside 0 to 2 is shown as left. The UpdateStates call below then copies that
        // 0 into m_settings, so a stored 5 is saved as 0 on OK.
        c.position->SetSelection(part.horzPos >= 0 && part.horzPos <= 2 ? part.horzPos : 0);
        c.showBack->SetValue(part.showBackground != 0);
        c.text->ChangeValue(part.text);
    }
    // Both parts must be filled before this call, because it reads every control back into
    // m_settings: run after the header alone, it would replace the loaded footer with empty
    // controls.
    UpdateStates();

    for (int id : {int(kHeaderEnabled), int(kHeaderShowBack), int(kFooterEnabled), int(kFooterShowBack)})
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateStates(); }, id);
    for (int which : {CCaptionSettings::kHeader, CCaptionSettings::kFooter}) {
        Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) { ChooseFont(which); }, Id(which, kHeaderFont));
        Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) { ChooseBackColour(which); }, Id(which, kHeaderBackColor));
    }
    Bind(wxEVT_BUTTON, &CTextOverlaysDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OpenHelpTopic(kHelpContext, this); });  // F1
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

// Lays out one part as a grid of two columns and records in m_parts the controls that are read
// later. The buttons are not recorded; UpdateStates finds them by id.
void CTextOverlaysDlg::BuildPart(int which, wxSizer* column) {
    PartControls& c = m_parts[which];
    const bool footer = which == CCaptionSettings::kFooter;
    auto* box = new wxFlexGridSizer(2, 6, 6);
    box->AddGrowableCol(1);
    c.enabled = new wxCheckBox(this, Id(which, kHeaderEnabled), footer ? "Footer" : "Header");
    box->Add(c.enabled, 0, wxALIGN_CENTER_VERTICAL);
    // The empty cell completes the first row; without it the "Text:" label would land beside the
    // check box and shift all that follows.
    box->AddSpacer(0);
    box->Add(new wxStaticText(this, footer ? kFooterLabel : kHeaderLabel, "Text:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    c.text = new wxTextCtrl(this, Id(which, kHeaderText), wxString(), wxDefaultPosition, wxSize(320, -1));
    textRow->Add(c.text, 1, wxRIGHT, 4);
    auto* insert = new wxButton(this, Id(which, kHeaderInsert), "Insert field...");
    textRow->Add(insert, 0, wxRIGHT, 4);
    textRow->Add(new wxButton(this, Id(which, kHeaderFont), "Font..."));
    box->Add(textRow, 1, wxEXPAND);
    box->Add(new wxStaticText(this, footer ? kFooterPosLabel : kHeaderPosLabel, "Position:"), 0,
             wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    c.position = new wxChoice(this, Id(which, kHeaderPos));
    // The index in this list is the stored horzPos, so the order of appending must stay 0 left, 1
    // centre, 2 right.
    for (UINT id : kPositionTexts) c.position->Append(Text(id));
    row->Add(c.position, 0, wxRIGHT, 12);
    c.showBack = new wxCheckBox(this, Id(which, kHeaderShowBack), "Background");
    row->Add(c.showBack, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxButton(this, Id(which, kHeaderBackColor), "Colour..."));
    box->Add(row, 0, wxEXPAND);
    column->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
}

void CTextOverlaysDlg::ReadControls() {
    for (int which : {CCaptionSettings::kHeader, CCaptionSettings::kFooter}) {
        CCaptionPart& part = m_settings.Part(which);
        const PartControls& c = m_parts[which];
        part.enabled = c.enabled->GetValue() ? 1 : 0;
        // With nothing selected GetSelection returns -1, which becomes 0, left.
        part.horzPos = std::max(0, c.position->GetSelection());
        part.showBackground = c.showBack->GetValue() ? 1 : 0;
        part.text = c.text->GetValue().ToStdWstring();
    }
}

void CTextOverlaysDlg::UpdateStates() {
    // Reading first makes the states follow the boxes as they are now. It changes m_settings in
    // memory only.
    ReadControls();
    for (int which : {CCaptionSettings::kHeader, CCaptionSettings::kFooter}) {
        const CCaptionPart& part = m_settings.Part(which);
        const bool on = part.enabled != 0;
        const bool footer = which == CCaptionSettings::kFooter;
        // The part's own check box is not in this list, or a part once switched off could not be
        // switched on again. The labels' ids are picked by name and do not go through Id.
        for (int id : {footer ? int(kFooterLabel) : int(kHeaderLabel), Id(which, kHeaderPos), Id(which, kHeaderShowBack),
                       footer ? int(kFooterPosLabel) : int(kHeaderPosLabel), Id(which, kHeaderText), Id(which, kHeaderFont)})
            if (wxWindow* w = FindWindow(id)) w->Enable(on);
        // The field picker is not built yet: its buttons wait for it.
        if (wxWindow* w = FindWindow(Id(which, kHeaderInsert))) w->Enable(false);
        // The colour button needs both the part and its background switched on.
        if (wxWindow* w = FindWindow(Id(which, kHeaderBackColor))) w->Enable(on && part.showBackground);
    }
}

void CTextOverlaysDlg::ChooseFont(int which) {
    CCaptionPart& part = m_settings.Part(which);
    wxFontData data;
    data.SetInitialFont(LogFontToWxFont(part.font));
    data.SetColour(Colour(part.color));
    // The effects include the text colour, which is read back below together with the font.
    data.EnableEffects(true);
    if (!pickFont(this, data)) return;
    part.font = WxFontToLogFont(data.GetChosenFont());
    part.color = ToColorRef(data.GetColour());
}

void CTextOverlaysDlg::ChooseBackColour(int which) {
    CCaptionPart& part = m_settings.Part(which);
    wxColourData data;
    data.SetColour(Colour(part.backColor));
    if (!pickColour(this, data)) return;
    part.backColor = ToColorRef(data.GetColour());
}

void CTextOverlaysDlg::OnOK(wxCommandEvent&) {
    // Typing a text or choosing a position has no handler of its own, so this read is what brings
    // those edits into m_settings before the save.
    ReadControls();
    m_settings.Save(m_keyPath.c_str(), m_mode);
    EndModal(wxID_OK);
}

// Returns true when settings holds what the viewer should now use. If ToggleCaptions asks for no
// dialog, its switch of the parts is the whole result; with both texts empty the dialog opens
// instead. Cancel returns false and loads nothing.
bool RunCaptionCommand(wxWindow* parent, void* metadataSource, CCaptionSettings& settings, const wchar_t* keyPath) {
    if (!ToggleCaptions(settings, keyPath)) return true;
    CTextOverlaysDlg dialog(kCaptionViewer, metadataSource, parent, keyPath);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The dialog edited its own copy and saved it, so the caller's settings are loaded again from
    // the same key and mode.
    return settings.Load(keyPath, kCaptionViewer);
}
