#include "PrintUI/HeaderFooterPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdata.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/choosers/FontDialogRunner.h"
#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Print/ContactSheetPageRules.h"
#include "Print/PrintText.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrintFont.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kHeaderPrinted = 13344, kFooterPrinted = 13343, kCaptionPrinted = 13352;
constexpr UINT kInsertPlaceholder = 13350, kInsertField = 13351;
constexpr UINT kLeftText = 13345, kCentreText = 13347, kRightText = 13346;
constexpr UINT kFirstPositionText = 13320, kSecondPositionText = 13326;
constexpr UINT kPageNumber = 13348, kPageCount = 13349;
// A spin keeps moving: its own value never reaches an end.
constexpr int kSpinRange = 1 << 20;
constexpr int kGap = 5, kRowGap = 10;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }
wxString WxText(UINT id, const wchar_t* fallback) { return wxString(Text(id, fallback)); }

std::wstring PageNumberText() { return Text(kPageNumber, L"[page]"); }
std::wstring PageCountText() { return Text(kPageCount, L"[pages]"); }

}  // namespace

bool CHeaderFooterDlg::Create(int kind, wxWindow* tabs) {
    m_kind = std::clamp(kind, int(kHeader), int(kCaption));
    if (!wxPanel::Create(tabs, kTemplate)) return false;
    m_textTimer.SetOwner(this, kTextTimer);
    const bool caption = m_kind == kCaption;
    m_printed = new wxCheckBox(this, kPrinted,
                               caption             ? WxText(kCaptionPrinted, L"Print a caption &with each picture")
                               : m_kind == kFooter ? WxText(kFooterPrinted, L"Print a f&ooter")
                                                   : WxText(kHeaderPrinted, L"Print a hea&der"));
    m_text = new wxTextCtrl(this, kText, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_insert = new wxButton(this, kInsert,
                            caption ? WxText(kInsertField, L"&Insert Field...") : WxText(kInsertPlaceholder, L"&Insert"));
    m_font = new wxButton(this, kFont, L"Fo&nt...");
    m_alignmentLabel = new wxStaticText(this, kAlignmentLabel, L"Alignment:");
    m_alignment = new wxChoice(this, kAlignment);
    m_position = new wxChoice(this, kCaptionPosition);
    m_limit = new wxCheckBox(this, kLimitLines, L"&Lines:");
    m_lines = new wxTextCtrl(this, kLines, wxString(), wxDefaultPosition, FromDIP(wxSize(44, -1)));
    m_linesSpin = new wxSpinButton(this, kLinesSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_linesSpin->SetRange(-kSpinRange, kSpinRange);

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPrinted(); }, kPrinted);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLimit(); }, kLimitLines);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); }, kText);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLinesText(); }, kLines);
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnLinesSpin(true); }, kLinesSpin);
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnLinesSpin(false); }, kLinesSpin);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAlignment(); }, kAlignment);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCaptionPosition(); }, kCaptionPosition);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFont(); }, kFont);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, kInsert);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { InsertText(PageNumberText()); }, kInsertPage);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { InsertText(PageCountText()); }, kInsertPages);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_textTimer.Stop();
        test_events::Event("print text stored").Add("kind", m_kind).Add("text", win::WideToUtf8(m_text->GetValue().ToStdWstring()));
        Recompose();
    }, kTextTimer);
    m_text->Bind(wxEVT_KEY_DOWN, &CHeaderFooterDlg::OnKey, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutPage();
        event.Skip();
    });
    return true;
}

void CHeaderFooterDlg::OnInitDialog() {
    if (!m_pPrintDlg) return;
    const bool caption = m_kind == kCaption;
    m_alignment->Show();
    m_position->Show(false);
    for (auto [id, fallback] : {std::pair{kLeftText, L"Left"}, std::pair{kCentreText, L"Centre"}, std::pair{kRightText, L"Right"}})
        m_alignment->Append(WxText(id, fallback));
    if (caption) {
        const wchar_t* positions[] = {L"Above, left", L"Above, centred", L"Above, right",
                                      L"Below, left", L"Below, centred", L"Below, right"};
        for (int i = 0; i < 6; ++i)
            m_position->Append(WxText(UINT(i < 3 ? kFirstPositionText + i : kSecondPositionText + i - 3), positions[i]));
    }
    UpdateControls();
    m_bReady = 1;
    LayoutPage();
}

bool CHeaderFooterDlg::CurrentFields(Fields& f) const {
    const auto take = [&](auto& r) {
        switch (m_kind) {
        case kHeader:
            f = {&r.fUseHeader, &r.strHdrText, &r.hdrAlign, &r.HeaderNumLines, &r.bHeaderNumLines, &r.fntHeader, &r.clrHeader};
            break;
        case kFooter:
            f = {&r.fUseFooter, &r.strFtrText, &r.ftrAlign, &r.FooterNumLines, &r.bFooterNumLines, &r.fntFooter, &r.clrFooter};
            break;
        default:
            f = {&r.fUseCaption, &r.strCaptionText, &r.capAlign, &r.CaptionNumLines, &r.bCaptionNumLines, &r.fntCaption,
                 &r.clrCaption};
            break;
        }
        return true;
    };
    switch (m_pPrintDlg->GetPrintKind()) {
    case kPrintFullPage: return take(m_pPrintDlg->m_fullPageSettings);
    case kPrintContactSheet:
    case kPrintContactSheetOutput: return take(m_pPrintDlg->m_contactSheetSettings);
    default: return false;
    }
}

void CHeaderFooterDlg::Recompose() {
    if (m_bReady) m_pPrintDlg->StartComposition(0);
}

void CHeaderFooterDlg::UpdateControls() {
    Fields f;
    if (!CurrentFields(f)) return;
    const int wasReady = m_bReady;
    m_bReady = 0;
    m_text->ChangeValue(wxString(*f.text));
    m_writing = true;
    m_lines->ChangeValue(wxString::Format("%d", *f.lines));
    m_writing = false;
    m_limit->SetValue(*f.limit != 0);
    m_printed->SetValue(*f.printed != 0);
    const bool sheetCaption = m_kind == kCaption && m_pPrintDlg->GetPrintKind() != kPrintFullPage;
    m_alignment->Show(!sheetCaption);
    m_position->Show(sheetCaption);
    if (sheetCaption) m_position->SetSelection(CaptionPositionIndex(*f.alignment));
    else m_alignment->SetSelection(std::clamp(int(*f.alignment), 0, 2));
    EnableControls(*f.printed != 0);
    m_bReady = wasReady;
    LayoutPage();
}

void CHeaderFooterDlg::EnableControls(bool on) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_text), static_cast<wxWindow*>(m_insert), static_cast<wxWindow*>(m_font),
                        static_cast<wxWindow*>(m_alignmentLabel), static_cast<wxWindow*>(m_limit),
                        static_cast<wxWindow*>(m_alignment), static_cast<wxWindow*>(m_position)})
        w->Enable(on);
    m_lines->Enable(m_limit->IsEnabled() && m_limit->GetValue());
}

void CHeaderFooterDlg::OnPrinted() {
    Fields f;
    if (!CurrentFields(f)) return;
    const bool on = m_printed->GetValue();
    *f.printed = on ? 1 : 0;
    EnableControls(on);
    if (on) {
        m_text->SetFocus();
        const long end = m_text->GetInsertionPoint();
        m_text->SetSelection(end, end);
        m_text->ShowPosition(end);
    }
    Recompose();
}

void CHeaderFooterDlg::OnText() {
    Fields f;
    if (!CurrentFields(f)) return;
    *f.text = m_text->GetValue().ToStdWstring();
    if (m_bReady) m_textTimer.StartOnce(kTextDelayMs);
}

void CHeaderFooterDlg::OnAlignment() {
    Fields f;
    if (!CurrentFields(f)) return;
    const int chosen = m_alignment->GetSelection();
    if (chosen == wxNOT_FOUND) return;
    // The contact sheet's caption keeps its position in the other list.
    if (m_kind == kCaption && m_pPrintDlg->GetPrintKind() != kPrintFullPage) return;
    if (*f.alignment == chosen) return;
    *f.alignment = int8_t(chosen);
    Recompose();
}

void CHeaderFooterDlg::OnCaptionPosition() {
    const int chosen = m_position->GetSelection();
    if (chosen == wxNOT_FOUND || m_pPrintDlg->GetPrintKind() == kPrintFullPage) return;
    int8_t& stored = m_pPrintDlg->m_contactSheetSettings.capAlign;
    const int value = CaptionPositionValue(chosen);
    if (stored == value) return;
    stored = int8_t(value);
    Recompose();
}

void CHeaderFooterDlg::OnLimit() {
    Fields f;
    if (!CurrentFields(f)) return;
    *f.limit = m_limit->GetValue() ? 1 : 0;
    m_lines->Enable(m_limit->IsEnabled() && m_limit->GetValue());
    Recompose();
}

void CHeaderFooterDlg::OnLinesText() {
    if (m_writing) return;
    Fields f;
    if (!CurrentFields(f)) return;
    const LineCount count = ReadLineCount(m_lines->GetValue().ToStdWstring());
    if (count.rewrite) {
        m_writing = true;
        m_lines->ChangeValue(wxString::Format("%d", count.value));
        m_writing = false;
    }
    if (*f.lines == count.value) return;
    *f.lines = count.value;
    Recompose();
}

void CHeaderFooterDlg::OnLinesSpin(bool up) {
    Fields f;
    if (!CurrentFields(f)) return;
    // Up raises the count, as every other spin of the dialog does.
    *f.lines = SpinLineCount(*f.lines, up);
    m_writing = true;
    m_lines->ChangeValue(wxString::Format("%d", *f.lines));
    m_writing = false;
    Recompose();
}

LOGFONTW CHeaderFooterDlg::FontDialogFont() const {
    Fields f;
    if (!CurrentFields(f)) return {};
    return PrintFontAtResolution(*f.font, m_pPrintDlg->m_screenResolution.cy);
}

void CHeaderFooterDlg::OnFont() {
    Fields f;
    if (!CurrentFields(f)) return;
    wxFontData data;
    wxFont start = PrintFontToWxFont(*f.font);
    // The dialog is given the font at the screen's pixels, as it shows it.
    start.SetPixelSize(wxSize(0, -FontDialogFont().lfHeight));
    data.SetInitialFont(start);
    data.SetColour(UiColour(*f.colour));
    data.EnableEffects(true);
    if (!RunFontDialog(m_pPrintDlg, data)) return;
    const wxFont chosen = data.GetChosenFont();
    if (!chosen.IsOk()) return;
    // Stored in whole points, as the records keep fonts.
    *f.font = WxFontToPrintFont(chosen);
    const wxColour colour = data.GetColour();
    if (colour.IsOk()) *f.colour = RGB(colour.Red(), colour.Green(), colour.Blue());
    CreateHeaderFooterFonts(*m_pPrintDlg, m_pPrintDlg->Workers().Fonts(), m_pPrintDlg->m_page.resolution.cy,
                            m_pPrintDlg->m_screenResolution.cy);
    if (!f.text->empty()) Recompose();
}

void CHeaderFooterDlg::OnInsert() {
    if (m_kind != kCaption) {
        wxMenu menu;
        menu.Append(kInsertPage, L"Page &Number");
        menu.Append(kInsertPages, L"Number of &Pages");
        test_events::Event("print insert menu").Add("kind", m_kind);
        PopupMenu(&menu, m_insert->GetPosition());
        return;
    }
    CDataManager* manager = m_pPrintDlg->m_dataManager;
    CMultiplePropertyPickerDialog picker(manager, this, 0);
    if (picker.ShowModal() != wxID_OK || !manager || !manager->GetMetadataHandler()) return;
    std::wstring tokens;
    CMetadataUtility::FormatMetadataConditionList(tokens, *manager->GetMetadataHandler(), picker.m_resultGroups,
                                                  picker.m_resultFields);
    if (!tokens.empty()) InsertText(tokens);
}

void CHeaderFooterDlg::InsertText(const std::wstring& text) {
    m_text->SetFocus();
    // WriteText replaces the selection; the edit's change stores it.
    m_text->WriteText(wxString(text));
}

void CHeaderFooterDlg::OnKey(wxKeyEvent& event) {
    if (event.ControlDown() && event.ShiftDown() && !event.AltDown()) {
        if (event.GetKeyCode() == 'P') {
            InsertText(PageNumberText());
            return;
        }
        if (event.GetKeyCode() == 'N') {
            InsertText(PageCountText());
            return;
        }
    }
    event.Skip();
}

void CHeaderFooterDlg::LayoutPage() {
    if (!m_lines) return;
    const wxSize client = GetClientSize();
    const auto best = [](wxWindow* w) { return w->GetBestSize(); };
    // The line limit along the bottom.
    const wxSize limit = best(m_limit), lines(m_lines->GetBestSize()), spin = best(m_linesSpin);
    const int limitTop = client.y - kRowGap - std::max(limit.y, lines.y);
    m_limit->SetSize(kGap, limitTop, limit.x, limit.y);
    m_lines->SetSize(kGap + limit.x + kGap, limitTop, lines.x, lines.y);
    m_linesSpin->SetSize(kGap + limit.x + kGap + lines.x, limitTop, spin.x, lines.y);
    // The alignment row above it.
    const wxSize label = best(m_alignmentLabel), choice = best(m_position).x > best(m_alignment).x ? best(m_position)
                                                                                                     : best(m_alignment);
    const int rowHeight = std::max(label.y, choice.y);
    const int alignTop = limitTop - kRowGap - rowHeight;
    m_alignmentLabel->SetSize(kGap, alignTop + (rowHeight - label.y) / 2, label.x, label.y);
    for (wxChoice* list : {m_alignment, m_position}) list->SetSize(kGap + label.x + kGap, alignTop, choice.x, rowHeight);
    // The buttons above it.
    const wxSize insert = best(m_insert), font = best(m_font);
    const int buttonTop = alignTop - kRowGap - insert.y;
    m_insert->SetSize(kGap, buttonTop, insert.x, insert.y);
    m_font->SetSize(client.x - kGap - font.x, buttonTop, font.x, insert.y);
    // The printed box and the text.
    const wxSize printed = best(m_printed);
    m_printed->SetSize(kGap, kGap, printed.x, printed.y);
    const int textTop = kGap + printed.y + kGap;
    m_text->SetSize(kGap, textTop, std::max(0, client.x - 2 * kGap), std::max(0, buttonTop - kGap - textTop));
    ReportLayout();
}

void CHeaderFooterDlg::ReportLayout() const {
    // Where the printed box and the text are, in the print dialog's client area, for the
    // program's tests.
    if (!test_events::Enabled() || !m_printed) return;
    const auto centre = [this](wxWindow* w) { return m_pPrintDlg->CentreInClientArea(w); };
    const wxPoint box = centre(m_printed), text = centre(m_text), insert = centre(m_insert);
    test_events::Event("print text page laid out")
        .Add("kind", m_kind)
        .Add("printedX", box.x)
        .Add("printedY", box.y)
        .Add("textX", text.x)
        .Add("textY", text.y)
        .Add("insertX", insert.x)
        .Add("insertY", insert.y);
}
