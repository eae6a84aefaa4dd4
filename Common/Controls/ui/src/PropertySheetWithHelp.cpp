#include "ControlsUI/PropertySheetWithHelp.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace {

bool g_helpMissing = false;

}  // namespace

int ShowHtmlHelp(wxWindow* owner, const std::wstring& helpFile, uint32_t command, uintptr_t data) {
    if (g_helpMissing) return 0;
    if (HtmlHelpW(owner, helpFile.c_str(), command, data)) return 1;
    if (GetLastError() == ERROR_FILE_NOT_FOUND) g_helpMissing = true;
    return 0;
}

CPropertySheetWithHelp::CPropertySheetWithHelp(wxWindow* parent, const wxString& caption,
                                               const std::wstring& helpFile, uint32_t helpContext,
                                               const wxBitmap& bitmap)
    : m_helpFile(helpFile), m_helpContext(helpContext) {
    // Its events stop here, as a dialog's do: the frame below would take its keys and commands.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    Create(parent, wxID_ANY, caption, bitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    BindHelp();
}

CPropertySheetWithHelp::CPropertySheetWithHelp(wxWindow* parent, const wxString& caption,
                                               const std::wstring& helpFile, Wizard97 style)
    : m_helpFile(helpFile), m_style(std::move(style)) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    // No bitmap column of the toolkit's: the pages draw the watermark and the header themselves.
    Create(parent, wxID_ANY, caption, wxNullBitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    SetBorder(0);
    BindHelp();
    Bind(wxEVT_WIZARD_BEFORE_PAGE_CHANGED, &CPropertySheetWithHelp::OnBeforeChange, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        m_jumpFrom = nullptr;
        m_jumpTo = nullptr;
        if (auto* page = dynamic_cast<CWizard97Page*>(event.GetPage())) page->OnSetActive();
        event.Skip();
    });
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        auto* page = dynamic_cast<CWizard97Page*>(GetCurrentPage());
        if (!m_cancelEnabled || (page && !page->OnQueryCancel())) event.Veto();
    });
    // The close box is Cancel: refused while Cancel is off.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!m_cancelEnabled && event.CanVeto()) event.Veto();
        else event.Skip();
    });
}

void CPropertySheetWithHelp::BindHelp() {
    Bind(wxEVT_HELP, &CPropertySheetWithHelp::OnHelp, this);
    Bind(wxEVT_WIZARD_HELP, [this](wxWizardEvent& event) {
        // A Wizard97 page chooses its own topic, or none.
        if (auto* page = dynamic_cast<CWizard97Page*>(event.GetPage())) return page->OnHelp();
        // The button says it opens help: without a book it says so instead of doing nothing.
        if (!ShowHtmlHelp(this, m_helpFile, HH_HELP_CONTEXT, m_helpContext))
            wxMessageBox(L"The help for this window is not installed.", GetTitle(), wxOK | wxICON_INFORMATION, this);
    });
}

void CPropertySheetWithHelp::AddPage(CWizard97Page* page) {
    m_pages.push_back(page);
    GetPageAreaSizer()->Add(page);
}

bool CPropertySheetWithHelp::RunWizard97() { return !m_pages.empty() && RunWizard(m_pages.front()); }

CWizard97Page* CPropertySheetWithHelp::FindPage(int templateId) const {
    for (CWizard97Page* page : m_pages)
        if (page->GetTemplateId() == templateId) return page;
    return nullptr;
}

void CPropertySheetWithHelp::OnBeforeChange(wxWizardEvent& event) {
    auto* page = dynamic_cast<CWizard97Page*>(event.GetPage());
    if (!page) return event.Skip();
    int answer = 0;
    if (!event.GetDirection()) {
        answer = page->OnWizardBack();
    } else if (!HasNextPage(page)) {
        if (!page->OnWizardFinish()) event.Veto();
        return;
    } else {
        answer = page->OnWizardNext();
    }
    if (answer == -1) return event.Veto();
    // GetNext or GetPrev of this page gives the page it answered while the change runs.
    CWizard97Page* target = answer ? FindPage(answer) : nullptr;
    if (answer && !target) return event.Veto();
    m_jumpFrom = page;
    m_jumpTo = target;
}

void CPropertySheetWithHelp::SetWizardButtons(int flags) {
    if (wxWindow* back = GetBackButton()) back->Enable(flags & PSWIZB_BACK);
    auto* next = dynamic_cast<wxButton*>(GetNextButton());
    if (!next) return;
    const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    const wxString label = finish ? _("&Finish") : _("&Next >");
    if (next->GetLabel() != label) next->SetLabel(label);
    next->Enable(finish ? bool(flags & PSWIZB_FINISH) : bool(flags & PSWIZB_NEXT));
}

void CPropertySheetWithHelp::PressButton(WizardButton button) {
    CallAfter([this, button] {
        const int id = button == WizardButton::Back ? wxID_BACKWARD : button == WizardButton::Next ? wxID_FORWARD : wxID_CANCEL;
        wxWindow* control = FindWindow(id);
        if (!control) return;
        // The wizard tells Back from Next by the event's button.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    });
}

void CPropertySheetWithHelp::EnableCancel(bool enable) {
    m_cancelEnabled = enable;
    if (wxWindow* cancel = GetCancelButton()) cancel->Enable(enable);
    EnableCloseButton(enable);
}

uint32_t CPropertySheetWithHelp::TopicOf(int controlId) const {
    if (!HelpIds) return 0;
    for (const uint32_t* pair = HelpIds; pair[0] != 0; pair += 2)
        if (pair[0] == uint32_t(controlId)) return pair[1];
    return 0;
}

void CPropertySheetWithHelp::OnHelp(wxHelpEvent& event) {
    // Help on a control of one of the pages: the pages are the sheet's own windows here.
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (HelpIds && control && control != this && wxGetTopLevelParent(control) == this && TopicOf(control->GetId()))
        ShowHtmlHelp(control, m_helpFile, HH_TP_HELP_WM_HELP, reinterpret_cast<uintptr_t>(HelpIds));
    event.Skip();
}

// ---- the Wizard97 page ----

CWizard97Page::CWizard97Page(CPropertySheetWithHelp& sheet, int templateId, unsigned headerTitle, unsigned headerSubtitle)
    : wxWizardPage(&sheet), m_sheet(sheet), m_templateId(templateId), m_headerTitle(headerTitle) {
    m_body = new wxPanel(this, wxID_ANY);
    const CPropertySheetWithHelp::Wizard97& style = sheet.Style();
    if (IsExterior()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (style.watermark.IsOk()) row->Add(new wxStaticBitmap(this, wxID_ANY, style.watermark), 0, wxALIGN_TOP);
        row->Add(m_body, 1, wxEXPAND | wxALL, FromDIP(12));
        SetSizer(row);
        return;
    }
    // The header band: the window colour, as a page's header is drawn.
    auto* band = new wxPanel(this, wxID_ANY);
    band->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    band->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    auto* texts = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(band, wxID_ANY, wxString(LoadResourceString(nullptr, headerTitle)));
    title->SetFont(title->GetFont().Bold());
    texts->Add(title, 0, wxBOTTOM, FromDIP(4));
    texts->Add(new wxStaticText(band, wxID_ANY, wxString(LoadResourceString(nullptr, headerSubtitle))), 0,
               wxLEFT, FromDIP(16));
    auto* bandRow = new wxBoxSizer(wxHORIZONTAL);
    bandRow->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(10));
    if (style.header.IsOk()) bandRow->Add(new wxStaticBitmap(band, wxID_ANY, style.header), 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(4));
    band->SetSizer(bandRow);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(band, 0, wxEXPAND);
    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
    column->Add(m_body, 1, wxEXPAND | wxALL, FromDIP(12));
    SetSizer(column);
}

wxWizardPage* CWizard97Page::Neighbour(int step) const {
    const std::vector<CWizard97Page*>& pages = m_sheet.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == this) {
            const size_t next = i + size_t(step);
            return next < pages.size() ? pages[next] : nullptr;
        }
    return nullptr;
}

wxWizardPage* CWizard97Page::GetPrev() const {
    if (m_sheet.m_jumpFrom == this && m_sheet.m_jumpTo) return m_sheet.m_jumpTo;
    return Neighbour(-1);
}

wxWizardPage* CWizard97Page::GetNext() const {
    if (m_sheet.m_jumpFrom == this && m_sheet.m_jumpTo) return m_sheet.m_jumpTo;
    return Neighbour(1);
}
