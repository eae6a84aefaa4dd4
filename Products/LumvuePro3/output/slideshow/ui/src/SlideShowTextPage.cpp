/*
 * Edits the header and footer texts of a slide show as two halves of the same shape, each holding
 * its values beside its controls. LoadOptions fills the values and must run before CreatePage,
 * which sets the controls from them. TakeControls copies the controls back before the values are
 * stored or handed out. After ForgetWindow the halves answer from the values last taken.
 */
#include "SlideShowRunUI/SlideShowTextPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/choosers/ColorBtn.h"
#include "PropertiesUI/PropertyPickers.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowRunUI/SlideShowPageRules.h"
#include "SlideShowRunUI/TextEditUndo.h"
#include "ViewerHelpersUI/CaptionDrawing.h"

namespace {

// Red is in the lowest byte: 0x604020 gives red 0x20, green 0x40 and blue 0x60. ColorRef below is
// the inverse and drops any alpha.
wxColour Colour(int ref) { return wxColour(uint8_t(ref & 0xFF), uint8_t((ref >> 8) & 0xFF), uint8_t((ref >> 16) & 0xFF)); }

int ColorRef(const wxColour& c) { return int(RGB(c.Red(), c.Green(), c.Blue())); }

}  // namespace

// Keeps the pointer without owning it, and StoreOptions writes to the same object, which must
// still exist then. With null the halves keep their values and nothing is stored later.
void CSlideShowTextPage::LoadOptions(CSlideShowOptions* options) {
    m_options = options;
    if (!options) return;
    m_header.use = options->GetUseHeader();
    m_header.align = options->GetHeaderAlign();
    m_header.text = options->GetHeaderText();
    m_header.bgColor = int(options->GetHeaderBGColor());
    m_header.fontColor = int(options->GetHeaderFontColor());
    m_header.useBG = options->GetUseHeaderBG();
    options->GetHeaderFont(&m_header.font);
    m_footer.use = options->GetUseFooter();
    m_footer.align = options->GetFooterAlign();
    m_footer.text = options->GetFooterText();
    m_footer.bgColor = int(options->GetFooterBGColor());
    m_footer.fontColor = int(options->GetFooterFontColor());
    m_footer.useBG = options->GetUseFooterBG();
    options->GetFooterFont(&m_footer.font);
}

// The controls are read first, even without options, so the halves are up to date either way. Text
// and style are stored also for a half that is switched off, so they return when it is switched on
// again.
void CSlideShowTextPage::StoreOptions() {
    TakeControls();
    if (!m_options) return;
    m_options->SetUseHeader(m_header.use);
    m_options->SetHeaderAlign(m_header.align);
    m_options->SetHeaderText(m_header.text);
    m_options->SetHeaderBGColor(COLORREF(m_header.bgColor));
    m_options->SetHeaderFontColor(COLORREF(m_header.fontColor));
    m_options->SetUseHeaderBG(m_header.useBG);
    m_options->SetHeaderFont(&m_header.font);
    m_options->SetUseFooter(m_footer.use);
    m_options->SetFooterAlign(m_footer.align);
    m_options->SetFooterText(m_footer.text);
    m_options->SetFooterBGColor(COLORREF(m_footer.bgColor));
    m_options->SetFooterFontColor(COLORREF(m_footer.fontColor));
    m_options->SetUseFooterBG(m_footer.useBG);
    m_options->SetFooterFont(&m_footer.font);
}

// Empty while the header is off, although its text stays in the half. It can also be called after
// the window has gone.
std::wstring CSlideShowTextPage::GetHeaderText() {
    TakeControls();
    return m_header.use ? m_header.text : std::wstring();
}

std::wstring CSlideShowTextPage::GetFooterText() {
    TakeControls();
    return m_footer.use ? m_footer.text : std::wstring();
}

// Font and colours are not read here, since their button handlers write them to the half as soon
// as they are chosen. Without a page the values stay untouched.
void CSlideShowTextPage::TakeControls() {
    if (!m_page) return;
    for (Half* half : {&m_header, &m_footer}) {
        half->use = half->useBox->GetValue() ? 1 : 0;
        half->useBG = half->useBGBox->GetValue() ? 1 : 0;
        // A box with no selection reports -1, which becomes 0.
        half->align = std::max(half->alignBox->GetSelection(), 0);
        half->text = half->textBox->GetValue().ToStdWstring();
    }
}

// The order of ids is fixed: use box, colour, alignment, font, text, insert, band box. Both id
// tables in CreatePage must follow it, or a control gets another one's id.
void CSlideShowTextPage::MakeHalf(wxWindow* page, Half& half, const int ids[7], const wchar_t* name) {
    half.useBox = new wxCheckBox(page, ids[0], wxString::Format(L"Show a &%ls", name));
    half.colorButton = new CColorBtn(page, ids[1], wxDefaultPosition, wxSize(64, 26));
    half.colorButton->currentColor = COLORREF(half.bgColor);
    half.alignBox = new wxChoice(page, ids[2]);
    for (const wchar_t* entry : {L"Left", L"Centred", L"Right"}) half.alignBox->Append(entry);
    // A stored alignment outside the three entries is held to the nearest, 7 to 2 for example, and
    // TakeControls later passes on the corrected number.
    half.alignBox->SetSelection(std::clamp(half.align, 0, 2));
    half.fontButton = new wxButton(page, ids[3], L"&Font...");
    half.textBox = new wxTextCtrl(page, ids[4], half.text, wxDefaultPosition, wxSize(320, -1));
    half.insertButton = new wxButton(page, ids[5], L"&Insert...");
    half.useBGBox = new wxCheckBox(page, ids[6], L"Text on a &band:");
    half.useBox->SetValue(half.use != 0);
    half.useBGBox->SetValue(half.useBG != 0);
    // Not leaked: the constructor makes itself the box's client object, which the box deletes with
    // itself.
    new CTextEditUndo(half.textBox);

    // The handlers refer to the half itself, a member of this object, so the object must outlive
    // the controls.
    half.useBox->Bind(wxEVT_CHECKBOX, [this, &half](wxCommandEvent& event) {
        half.use = event.IsChecked() ? 1 : 0;
        Enable(half);
    });
    half.useBGBox->Bind(wxEVT_CHECKBOX, [this, &half](wxCommandEvent& event) {
        half.useBG = event.IsChecked() ? 1 : 0;
        Enable(half);
    });
    half.colorButton->Bind(wxEVT_BUTTON, [&half](wxCommandEvent&) { half.bgColor = int(half.colorButton->currentColor); });
    half.fontButton->Bind(wxEVT_BUTTON, [this, &half](wxCommandEvent&) { ChooseFont(half); });
    half.insertButton->Bind(wxEVT_BUTTON, [this, &half](wxCommandEvent&) { InsertPlaceholders(half); });
    // Comes last because Enable touches nearly every control of the half, and they must all exist.
    Enable(half);
}

// The controls are children of the panel and the panel is a child of the book, so the toolkit
// destroys them; the pointers kept here own nothing.
wxWindow* CSlideShowTextPage::CreatePage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    m_page = page;
    static const int headerIds[7] = {kUseHeaderBox,   kHeaderColorButton,  kHeaderAlignBox, kHeaderFontButton,
                                     kHeaderTextBox,  kHeaderInsertButton, kUseHeaderBGBox};
    static const int footerIds[7] = {kUseFooterBox,   kFooterColorButton,  kFooterAlignBox, kFooterFontButton,
                                     kFooterTextBox,  kFooterInsertButton, kUseFooterBGBox};
    MakeHalf(page, m_header, headerIds, L"header");
    MakeHalf(page, m_footer, footerIds, L"footer");
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (Half* half : {&m_header, &m_footer}) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(half->useBox, 0, wxBOTTOM, 6);
        auto* textRow = new wxBoxSizer(wxHORIZONTAL);
        textRow->Add(half->textBox, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        textRow->Add(half->insertButton, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(textRow, 0, wxEXPAND | wxLEFT | wxBOTTOM, 6);
        auto* styleRow = new wxBoxSizer(wxHORIZONTAL);
        styleRow->Add(new wxStaticText(page, wxID_ANY, L"Alignment:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        styleRow->Add(half->alignBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
        styleRow->Add(half->fontButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
        styleRow->Add(half->useBGBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        styleRow->Add(half->colorButton, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(styleRow, 0, wxLEFT, 6);
        column->Add(box, 0, wxEXPAND | wxALL, 10);
    }
    page->SetSizer(column);
    return page;
}

// The use box is left out on purpose: once disabled, it could not switch the half on again. The
// colour button needs both boxes ticked, as it colours the band alone.
void CSlideShowTextPage::Enable(Half& half) {
    const TextHalfEnabling enabling = TextHalfEnablingFor(half.use, half.useBG);
    for (wxWindow* control : {static_cast<wxWindow*>(half.alignBox), static_cast<wxWindow*>(half.fontButton),
                              static_cast<wxWindow*>(half.textBox), static_cast<wxWindow*>(half.insertButton),
                              static_cast<wxWindow*>(half.useBGBox)})
        control->Enable(enabling.controls);
    half.colorButton->Enable(enabling.colorButton);
}

void CSlideShowTextPage::ChooseFont(Half& half) {
    wxFontData data;
    data.SetInitialFont(LogFontToWxFont(half.font));
    data.SetColour(Colour(half.fontColor));
    data.EnableEffects(true);
    data.SetAllowSymbols(false);
    wxFontDialog dialog(m_page, data);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxFontData& chosen = dialog.GetFontData();
    // The dialog knows nothing of character set, quality or pitch, so those are kept from the
    // stored font and the rest comes from the choice. Cancel returns before this and leaves font
    // and colour alone.
    half.font = MergeChosenFont(half.font, WxFontToLogFont(chosen.GetChosenFont()));
    half.fontColor = ColorRef(chosen.GetColour());
}

void CSlideShowTextPage::InsertPlaceholders(Half& half) {
    // The selection as the user left it: focusing the box again selects all of it.
    long from = 0, to = 0;
    half.textBox->GetSelection(&from, &to);
    std::wstring tokens;
    // Cancelling or picking no field leaves the text and its selection as they were.
    if (!PickMetadataFieldTokens(m_dataManager, m_page, tokens) || tokens.empty()) return;
    half.textBox->SetFocus();
    // Goes through the undo helper, so one Ctrl+Z takes back all inserted placeholders together.
    CTextEditUndo::Replace(half.textBox, from, to, tokens);
}

// Destroys nothing. Clearing m_page makes TakeControls return before it touches a control, so
// edits not taken before this call are lost to the halves.
void CSlideShowTextPage::ForgetWindow() {
    m_page = nullptr;
    for (Half* half : {&m_header, &m_footer}) {
        half->useBox = nullptr;
        half->colorButton = nullptr;
        half->alignBox = nullptr;
        half->fontButton = nullptr;
        half->textBox = nullptr;
        half->insertButton = nullptr;
        half->useBGBox = nullptr;
    }
}
