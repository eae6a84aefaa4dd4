/*
 * Runs the print dialog: it loads the settings of the chosen kind, builds and places the controls,
 * and keeps page buttons and preview in step with the composed pages. PrepareDialog comes first
 * and sets m_initialised and m_layoutReady, without which nothing is laid out or composed. A
 * changed setting goes through StartComposition to the workers, and OnPagesComposed brings the
 * result back to the controls and the preview. A start that the workers refuse is tried again by
 * m_firstCompositionTimer. The workers read the dialog's pages and pictures, so closing and
 * destruction wait for them before anything is released.
 */
#include "PrintUI/PrintDlg.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <vector>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "PrintUI/ContactSheetFormatPage.h"
#include "PrintUI/ContactSheetOutputPage.h"
#include "PrintUI/HeaderFooterPage.h"
#include "PrintUI/LayoutListBox.h"
#include "PrintUI/PageSettingsPage.h"
#include "PrintUI/PrintDocument.h"
#include "PrintUI/PrinterSettingsPage.h"
#include "PrintUI/PrintSizesPage.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// Texts of the dialog; the resource library has them, the fallbacks are its English ones.
constexpr UINT kDialogTitle = 13000, kPrinterSettingsTab = 13300, kPageSettingsTab = 13301, kPageCounter = 13319;
constexpr UINT kFooterTab = 13340, kCaptionTab = 13341, kHeaderTab = 13342, kMessageCaption = 13354;
constexpr UINT kOutputTab = 13364, kOutputTitle = 13373, kContactSheetTitle = 13374, kPrintTitle = 13375;
constexpr UINT kWriteButton = 13376, kLeftColumnWidth = 13398, kRightColumnWidth = 13399;
constexpr UINT kComposingText = 13391;
// The help contexts of the kinds.
constexpr uintptr_t kOutputHelp = 17000, kFullPageHelp = 2700, kPrintHelp = 2000;

// Dialog units of the layout pass.
constexpr int kBar = 31, kMarginX = 10, kMarginTop = 12, kGap = 7, kVGap = 12, kTextTabsHeight = 111;
// These two are pixels: LayoutControls uses them as they are, without passing them through
// DialogUnits.
constexpr int kLayoutListBottomPx = 35, kCopiesLabelGapPx = 10;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }
wxString WxText(UINT id, const wchar_t* fallback) { return wxString(Text(id, fallback)); }

// A column width of the resource library; 0 or a missing string gives the default.
int ColumnUnits(UINT id, int fallback) {
    // The number at the front of the string counts: "160" gives 160, while "abc", "0" and "-5" all
    // end in the fallback.
    const std::wstring text = LoadResourceStringOr(nullptr, id, L"");
    const int units = int(std::wcstol(text.c_str(), nullptr, 10));
    return units > 0 ? units : fallback;
}

// Right and bottom lie one past the last pixel: a wxRect at 10, 20 of size 100 by 50 becomes 10,
// 20, 110, 70, and ToWx turns it back into the same values.
RECT ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect ToWx(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// Measures on a memory context of its own, with fonts of its own: the composition worker uses it
// alone while the dialog's own fonts stay with the window.
class OwnContextMeasure : public ITextMeasure {
public:
    // The bitmap of one pixel is there because a memory context needs one selected before it can
    // measure text; nothing is drawn on it.
    OwnContextMeasure(const CPrintDlgCore& dlg, int printerPpi, int screenPpi) : m_bitmap(1, 1), m_dc(m_bitmap) {
        // The page's pixels on this context, as the device will draw them.
        CreateHeaderFooterFonts(dlg, m_fonts, printerPpi, screenPpi, m_dc.GetPPI().y);
        m_measure = std::make_unique<DcTextMeasure>(m_dc, m_fonts);
    }
    // The measure was built on the context and the fonts, so it goes first; the bitmap is then
    // taken out of the context while both still exist.
    ~OwnContextMeasure() override {
        m_measure.reset();
        m_dc.SelectObject(wxNullBitmap);
    }
    void SelectFont(PrintTextFont font) override { m_measure->SelectFont(font); }
    int LineHeight() override { return m_measure->LineHeight(); }
    SIZE TextExtent(std::wstring_view text) override { return m_measure->TextExtent(text); }

private:
    // The order of these members matters: they are constructed from top to bottom, and m_dc
    // selects m_bitmap while m_measure is built on m_dc and m_fonts.
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    CPrintFonts m_fonts;
    std::unique_ptr<DcTextMeasure> m_measure;
};

// The page preview: it paints what the dialog composed.
class PreviewWindow : public wxWindow {
public:
    PreviewWindow(wxWindow* parent, std::function<void()> paint)
        : wxWindow(parent, CPrintDlg::kPreviewFrame, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME),
          m_paint(std::move(paint)) {
        // Keeps the toolkit from erasing the background before the paint event, which the buffered
        // paint context in OnPaintPreview requires and which avoids flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { m_paint(); });
    }

private:
    std::function<void()> m_paint;
};

}  // namespace

// Creates no controls, since which ones are needed depends on the launch mode and the request,
// which are set afterwards; PrepareDialog creates them.
CPrintDlg::CPrintDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, WxText(kDialogTitle, L"Print"), wxDefaultPosition, wxSize(kInitialMinWidth, kInitialMinHeight),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_firstCompositionTimer(this, kFirstCompositionTimer) {
    SetName("print dialog");
    m_leftColumn = ColumnUnits(kLeftColumnWidth, 153);
    m_rightColumn = ColumnUnits(kRightColumnWidth, 167);
    SetMinSize(wxSize(kInitialMinWidth, kInitialMinHeight));
    // The workers get the dialog twice, once as the data they compose from and once as the host
    // they call back.
    m_workers = std::make_unique<CPrintWorkers>(*this, static_cast<IPrintWorkerHost&>(*this));
    Bind(wxEVT_TIMER, &CPrintDlg::OnTimer, this);
    // Size events can arrive before the controls exist or while the kind is being switched;
    // m_layoutReady keeps the layout pass out of both.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (m_layoutReady) LayoutControls();
        event.Skip();
    });
    // The close box takes the same path as Cancel. The event is not skipped, so the default
    // handling does not close the dialog a second time.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CancelDialog(); });
}

CPrintDlg::~CPrintDlg() {
    // OnTimer calls into m_workers, so the timer stops before they are destroyed.
    m_firstCompositionTimer.Stop();
    // Nothing is released while a worker still reads the pages or the pictures.
    m_workers.reset();
    m_pages.RemoveAll();
    m_images.RemoveAll();
}

void CPrintDlg::SetHelpPath(std::wstring helpPath, std::wstring programFolder) {
    m_helpPath = std::move(helpPath);
    m_programFolder = std::move(programFolder);
}

std::wstring CPrintDlg::MessageCaption() const {
    return m_request.title + L" - " + Text(kMessageCaption, L"Print");
}

// A shown dialog runs as an ordinary modal one. A hidden one composes and prints inside an event
// loop of its own and answers wxID_OK if m_printedWithoutShowing was set, otherwise wxID_CANCEL.
// The answer is 0 if the preparation did not complete.
int CPrintDlg::ShowModal() {
    PrepareDialog();
    if (!m_initialised) return 0;
    if (!m_request.show) {
        // Composed without a window, a message or a progress window; the job prints it.
        wxGUIEventLoop loop;
        // PrintWithoutShowing ends the loop through this pointer, which is valid just for the
        // length of this block because the loop lives on the stack.
        m_hiddenLoop = &loop;
        StartFirstComposition();
        // If the start was refused, the timer's ticks inside the loop try it again.
        if (!m_workers->IsCompositionRunning() && !m_workers->IsCompositionDone()) m_firstCompositionTimer.Start(kFirstCompositionPeriodMs);
        // With the composition already done there is nothing left to wait for, so the loop is not
        // entered.
        if (!m_workers->IsCompositionDone()) loop.Run();
        m_hiddenLoop = nullptr;
        m_workers->Join();
        return m_printedWithoutShowing ? wxID_OK : wxID_CANCEL;
    }
    return wxDialog::ShowModal();
}

// Does its work once; later calls return at once. The steps build on each other: settings before
// controls, controls before the printer is chosen, the printer's resolution before the fonts, and
// the placement before the first layout.
void CPrintDlg::PrepareDialog() {
    if (m_initialised) return;
    // Set before anything is loaded, because the key opened below comes from PrintKey().
    SetPrintKey(m_request.settingsKey);
    const PrintLocale locale = UserPrintLocale();
    m_metric = locale.metric;
    m_decimalSeparator = locale.decimalSeparator;
    m_unitFactor = PrintUnitFactor(m_metric, kPrintFullPage);
    switch (m_nLaunchMode) {
    case kLaunchGeneral: {
        // A hidden dialog keeps the kind its caller asked for. A shown one takes the stored kind,
        // and a missing value leaves the caller's kind in place.
        if (m_request.show) {
            RegistryKey key;
            if (key.Open(HKEY_CURRENT_USER, PrintKey().c_str()) == ERROR_SUCCESS)
                m_printKind = int(key.GetDWORD(L"CurPrintFormat", DWORD(m_printKind)));
        }
        LoadFullPageSettings();
        LoadContactSheetPreset(m_contactSheetSettings);
        break;
    }
    case kLaunchFullPage:
    case kLaunchLayout: LoadFullPageSettings(); break;
    case kLaunchContactSheet: LoadContactSheetPreset(m_contactSheetSettings); break;
    case kLaunchContactSheetOutput:
        LoadContactSheetPreset(m_contactSheetSettings);
        // A shown dialog gets its factor computed again in SelectPrintKind; a hidden one keeps
        // this value.
        m_unitFactor = 1.0;
        break;
    default: break;
    }
    // The general mode has a radio button for these three kinds. Another value, such as the
    // contact sheet output kind or a number left in the registry, falls back to the full page.
    if (m_nLaunchMode == kLaunchGeneral && m_printKind != kPrintFullPage && m_printKind != kPrintContactSheet &&
        m_printKind != kPrintLayout)
        m_printKind = kPrintFullPage;
    CreateControls();

    // The printer page chooses the printer; without one that opens the large page keeps the
    // preview working, and Print says what is missing.
    m_page = kUnopenedPrinterPage;
    // FillSettingsTabs makes no printer page in the output mode, so there the page size comes from
    // the output settings and m_printerSettings is null.
    if (m_nLaunchMode == kLaunchContactSheetOutput)
        UseOutputPageSize();
    else if (m_printerSettings)
        m_printerSettings->Enumerate();
    // Needs the resolution in m_page, so it follows the choice of the printer or of the output
    // size.
    CreateHeaderFooterFonts(*this, m_workers->Fonts(), m_page.resolution.cy, m_screenResolution.cy);

    // ChangeValue sends no text event, unlike SetValue, so OnCopiesText does not run here and
    // start a composition too early.
    m_copiesEdit->ChangeValue("1");
    // The pages show the settings read above; the contact sheet's takes its Default preset.
    m_sheetFormat->Details().OnInitDialog();
    for (CHeaderFooterDlg* page : m_textPages) page->OnInitDialog();

    if (m_request.show) {
        EnableThemeTexture({m_fullPageFormat, m_contactSheetFormat});
        ShowKindControls();
        UpdateTitle();
    }
    // A hidden dialog has not passed through SelectPrintKind, which fills the list for a shown
    // one; a second call returns at once.
    if (m_printKind == kPrintLayout) FillLayoutList();
    // Both flags are set before the layout and the first composition below, since LayoutControls
    // and IsReadyToCompose refuse to work without them.
    m_initialised = true;
    m_layoutReady = true;
    LoadWindowPlacement(PlacementKey());
    if (m_request.show) {
        SetMinSize(DialogUnits(kMinWidthUnits, kMinHeightUnits));
        // The restored rectangle is set before maximising, so the window has a normal size to
        // return to.
        SetSize(ToWx(m_placement.rect));
        if (m_placement.maximized) Maximize(true);
        LayoutControls();
        UpdatePageControls();
        // The pages are ready as soon as they exist, and the first composition runs while the
        // window maps; the timer waits for pages that are not ready.
        StartFirstComposition();
        if (!m_firstCompositionStarted) m_firstCompositionTimer.Start(kFirstCompositionPeriodMs);
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            if (event.IsShown()) {
                // The pages tell where their controls are once the dialog is on the screen.
                CallAfter([this] {
                    m_sheetFormat->Details().ReportLayout();
                    for (CHeaderFooterDlg* page : m_textPages) page->ReportLayout();
                    ReportTextTabs();
                    ReportTabs(m_settingsTabs, "print settings tabs laid out");
                    m_sizesPage->ReportLayout();
                    if (m_printerSettings) m_printerSettings->ReportLayout();
                    if (m_outputPage) m_outputPage->ReportLayout();
                    test_events::Event("print dialog shown").Add("mode", m_nLaunchMode).Add("kind", m_printKind);
                });
            }
            event.Skip();
        });
    } else {
        Hide();
        SetSize(0, 0, 0, 0);
    }
}

// Needs the paper and resolution in m_page, so it must not run before the printer has been chosen
// if the sizes are to match it.
void CPrintDlg::FillLayoutList() {
    // Made the first time the layout kind shows: its pictures cost the other kinds' opening.
    if (m_layoutsFilled) return;
    m_layoutsFilled = true;
    m_layoutList->CreateLayouts();
    // Turns device pixels into tenths of a millimetre: 5100 pixels at 600 per inch give 5100 * 254
    // / 600 = 2159, or 215.9 mm. The product is formed in 64 bits so that it cannot overflow, and
    // the lower bound of 1 avoids a division by zero.
    const int32_t width = int32_t(int64_t(m_page.paper.cx) * 254 / std::max<LONG>(1, m_page.resolution.cx));
    const int32_t height = int32_t(int64_t(m_page.paper.cy) * 254 / std::max<LONG>(1, m_page.resolution.cy));
    m_layoutList->Fill(width, height, m_metric, m_fullPageSettings.iLastUsedLayout);
    // The list may have selected another layout than the stored one, so the setting follows the
    // actual selection; with nothing selected it stays as it was.
    if (const CLayout* layout = m_layoutList->GetSelectedLayout()) m_fullPageSettings.iLastUsedLayout = layout->id;
}

// Builds the controls of all kinds at once; SelectPrintKind later shows those of the current kind.
// Windows made here belong to their parent window, so the dialog does not delete them itself. Many
// control ids serve as the id of the control's text as well.
void CPrintDlg::CreateControls() {
    m_kindBand = new wxPanel(this, kKindBand);
    m_help = new wxButton(this, kHelpButton, WxText(13022, L"&Help"));
    m_reset = new wxButton(this, kResetButton, WxText(kResetDefaultsCommand, L"&Reset"));
    m_print = new wxButton(this, kPrintButton, WxText(kPrintButton, L"&Print"));
    m_cancel = new wxButton(this, kCancelButton, WxText(13021, L"Cancel"));
    // Makes the Escape key act as the Cancel button, and so go through CancelDialog.
    SetEscapeId(kCancelButton);
    // Never shown, but it has to exist: LayoutControls looks it up by its id and uses the result
    // without a check.
    new wxStaticText(this, kHiddenLink, wxString());
    FindWindow(kHiddenLink)->Hide();

    // wxRB_GROUP starts a group that the next two radio buttons join, so choosing one clears the
    // others.
    m_fullPageKind = new wxRadioButton(this, kFullPageKindButton, WxText(kFullPageKindButton, L"&Full Page"),
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_contactSheetKind = new wxRadioButton(this, kContactSheetKindButton, WxText(kContactSheetKindButton, L"&Contact Sheet"));
    m_layoutKind = new wxRadioButton(this, kLayoutKindButton, WxText(kLayoutKindButton, L"La&yout"));

    // Two pointers to one object: the first is used to show, hide and size the panel, the second
    // to reach its own methods. The contact sheet format below is held the same way.
    m_fullPageFormat = m_sizesPage = new CFullPageFormatDlg(this);
    m_contactSheetFormat = m_sheetFormat = new CContactSheetFormatDlg(this, this);
    m_layoutList = new CLayoutListBox(this);
    m_copiesLabel = new wxStaticText(this, kCopiesLabel, WxText(kCopiesLabel, L"Copies of each picture:"));
    m_copiesEdit = new wxTextCtrl(this, kLayoutCopiesEdit, "1");
    m_copiesSpin = new wxSpinButton(this, kCopiesSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_copiesSpin->SetRange(kMinCopies, kMaxCopies);
    m_copiesSpin->SetValue(1);

    m_textTabs = new wxNotebook(this, kTextTabs);
    // Tab 0 shows the caption page, tab 1 the header's and tab 2 the footer's.
    const struct {
        int kind;
        UINT title;
        const wchar_t* fallback;
    } textTabs[] = {{2, kHeaderTab, L"Caption"}, {0, kFooterTab, L"Header"}, {1, kCaptionTab, L"Footer"}};
    // m_textPages is indexed by the page's kind, not by its tab: the first tab stores its page at
    // index 2, the second at 0 and the third at 1.
    for (const auto& tab : textTabs) {
        auto* page = m_textPages[tab.kind] = new CHeaderFooterDlg(this);
        page->Create(tab.kind, m_textTabs);
        m_textTabs->AddPage(page, WxText(tab.title, tab.fallback));
    }
    m_settingsTabs = new wxNotebook(this, kSettingsTabs);
    FillSettingsTabs();

    m_preview = new PreviewWindow(this, [this] { OnPaintPreview(); });
    m_previous = new wxButton(this, kPreviousPage, "<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_first = new wxButton(this, kFirstPage, "|<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_next = new wxButton(this, kNextPage, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_last = new wxButton(this, kLastPage, ">|", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_pageText = new wxTextCtrl(this, kPageText, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY | wxTE_CENTRE);

    // Button events travel up from the control to its parent, so the dialog can bind them by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, kPrintButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_workers->OnResetDefaults(); }, kResetButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(); }, kHelpButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelDialog(); }, kCancelButton);
    // The command is captured by value, because the loop variable is gone by the time a button is
    // pressed.
    for (int command : {kFirstPage, kPreviousPage, kNextPage, kLastPage})
        Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { GoToPage(command); }, command);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchPrintKind(kPrintFullPage); }, kFullPageKindButton);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchPrintKind(kPrintContactSheet); }, kContactSheetKindButton);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchPrintKind(kPrintLayout); }, kLayoutKindButton);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCopiesText(); }, kLayoutCopiesEdit);
    // SetValue is used here because it sends a text event: the spin button's number then takes the
    // same path through OnCopiesText as a typed one.
    Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_copiesEdit->SetValue(wxString::Format("%d", event.GetPosition())); },
         kCopiesSpin);
    m_layoutList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        const CLayout* layout = m_layoutList->GetSelectedLayout();
        // Choosing the current layout again would compose the same pages once more, so it is
        // ignored.
        if (!layout || layout->id == m_fullPageSettings.iLastUsedLayout) return;
        m_fullPageSettings.iLastUsedLayout = layout->id;
        StartComposition();
    });
    m_textTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        test_events::Event("print text tab chosen").Add("tab", event.GetSelection());
        if (auto* page = dynamic_cast<CHeaderFooterDlg*>(m_textTabs->GetPage(size_t(event.GetSelection()))))
            CallAfter([page] { page->ReportLayout(); });
        event.Skip();
    });
    m_settingsTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // SelectPrintKind sets the layout kind before it changes the selection and deletes the
        // page settings, so the tab changes it causes end here.
        if (m_printKind == kPrintLayout) return;
        if (m_pageSettings && m_settingsTabs->GetPage(size_t(event.GetSelection())) == m_pageSettings)
            CallAfter([this] {
                // Tested again because the call is queued, and the page may have been deleted by
                // the time it runs.
                if (m_pageSettings) m_pageSettings->ReportLayout();
            });
        event.Skip();
    });
}

// DeleteAllPages destroys the page windows, so the three pointers are cleared before new pages are
// made. The output mode has one page of its own; the other modes start with the printer page and
// the page settings.
void CPrintDlg::FillSettingsTabs() {
    m_settingsTabs->DeleteAllPages();
    m_pageSettings = nullptr;
    m_printerSettings = nullptr;
    m_outputPage = nullptr;
    if (m_nLaunchMode == kLaunchContactSheetOutput) {
        m_outputPage = new CContactSheetOutputDlg(m_settingsTabs, this);
        m_settingsTabs->AddPage(m_outputPage, WxText(kOutputTab, L"Output"));
        return;
    }
    m_printerSettings = new CPrinterSettingsDlg(m_settingsTabs, this);
    m_settingsTabs->AddPage(m_printerSettings, WxText(kPrinterSettingsTab, L"Printer"));
    AddPageSettingsPage();
}

void CPrintDlg::AddPageSettingsPage() {
    m_pageSettings = new CPageSettingsDlg(m_settingsTabs, this);
    m_settingsTabs->AddPage(m_pageSettings, WxText(kPageSettingsTab, L"Page"));
}

// In the general mode the kind comes from m_printKind and the radio buttons are set to match. In
// the other modes the launch mode decides the kind, whatever m_printKind held.
void CPrintDlg::ShowKindControls() {
    const bool general = m_nLaunchMode == kLaunchGeneral;
    m_kindBand->Show(general);
    for (wxWindow* button : {static_cast<wxWindow*>(m_fullPageKind), static_cast<wxWindow*>(m_contactSheetKind),
                             static_cast<wxWindow*>(m_layoutKind)})
        button->Show(general);
    switch (m_nLaunchMode) {
    case kLaunchGeneral:
        // Setting a radio button from code sends no event, so the kind is selected by the explicit
        // call below.
        m_fullPageKind->SetValue(m_printKind == kPrintFullPage);
        m_contactSheetKind->SetValue(m_printKind == kPrintContactSheet);
        m_layoutKind->SetValue(m_printKind == kPrintLayout);
        SelectPrintKind(m_printKind);
        break;
    case kLaunchFullPage: SelectPrintKind(kPrintFullPage); break;
    case kLaunchContactSheet: SelectPrintKind(kPrintContactSheet); break;
    case kLaunchContactSheetOutput: SelectPrintKind(kPrintContactSheetOutput); break;
    case kLaunchLayout: SelectPrintKind(kPrintLayout); break;
    default: break;
    }
}

// Switches what is visible to one kind and loads its values into the controls, but starts no
// composition; SwitchPrintKind does that afterwards. It can be called again for the current kind,
// as OnDefaultsReset does.
void CPrintDlg::SelectPrintKind(int kind) {
    const bool wasReady = m_layoutReady;
    // Holds back the layout pass and new compositions while the controls are half switched.
    m_layoutReady = false;
    // Kind 5 stands for whichever radio button is set, with the full page as the remaining case.
    if (kind == 5) kind = m_contactSheetKind->GetValue() ? kPrintContactSheet
                          : m_layoutKind->GetValue()     ? kPrintLayout
                                                         : kPrintFullPage;
    m_printKind = kind;
    const bool layout = kind == kPrintLayout;
    if (layout) FillLayoutList();
    m_fullPageFormat->Show(kind == kPrintFullPage);
    m_contactSheetFormat->Show(kind == kPrintContactSheet || kind == kPrintContactSheetOutput);
    m_textTabs->Show(!layout);
    for (wxWindow* w : {static_cast<wxWindow*>(m_layoutList), static_cast<wxWindow*>(m_copiesLabel),
                        static_cast<wxWindow*>(m_copiesEdit), static_cast<wxWindow*>(m_copiesSpin)})
        w->Show(layout);
    // The layout kind has the printer page alone.
    if (m_nLaunchMode != kLaunchContactSheetOutput) {
        // The first tab is selected before the second is deleted, as the second may be the one in
        // view. Deleting destroys the page, so its pointer has to be cleared.
        if (layout && m_settingsTabs->GetPageCount() > 1) {
            m_settingsTabs->SetSelection(0);
            m_settingsTabs->DeletePage(1);
            m_pageSettings = nullptr;
        } else if (!layout && m_settingsTabs->GetPageCount() < 2) {
            AddPageSettingsPage();
        }
    }
    // Set before the page settings load, so that they are loaded with the new kind's factor in
    // place.
    m_unitFactor = PrintUnitFactor(m_metric, kind);
    if (m_pageSettings) m_pageSettings->LoadFromSettings();
    // During PrepareDialog these pages have not been initialised yet; they get their values from
    // OnInitDialog there.
    if (m_initialised && (kind == kPrintContactSheet || kind == kPrintContactSheetOutput))
        m_sheetFormat->Details().UpdateControls();
    if (m_initialised && !layout)
        for (CHeaderFooterDlg* page : m_textPages) page->UpdateControls();
    UpdateTitle();
    // In the call from PrepareDialog both flags are still false, so the first layout is left to
    // PrepareDialog.
    m_layoutReady = wasReady || m_initialised;
    if (m_layoutReady) LayoutControls();
}

void CPrintDlg::UpdateTitle() {
    UINT id = 0;
    const wchar_t* fallback = L"";
    switch (m_printKind) {
    case kPrintFullPage:
    case kPrintLayout: id = kPrintTitle, fallback = L"Print"; break;
    case kPrintContactSheet: id = kContactSheetTitle, fallback = L"Print Contact Sheet"; break;
    case kPrintContactSheetOutput: id = kOutputTitle, fallback = L"Create Contact Sheet"; break;
    // An unknown kind leaves title and button as they are.
    default: return;
    }
    SetTitle(wxString(m_request.title + L" - " + Text(id, fallback)));
    if (m_printKind == kPrintContactSheetOutput) m_print->SetLabel(WxText(kWriteButton, L"&Create"));
}

// Brings page number, buttons and counter in line with the composed pages. A current page of 7
// with 3 pages left becomes 3, which disables Next and Last; with no pages the number is 0 and all
// four buttons are disabled.
void CPrintDlg::UpdatePageControls() {
    const int pages = m_noPages ? 0 : m_pageCount;
    if (pages > 0) {
        m_currentPage = std::clamp(m_currentPage, 1, pages);
    } else {
        m_currentPage = 0;
    }
    const bool composed = m_workers->ArePagesReady();
    m_first->Enable(composed && pages > 0 && m_currentPage > 1);
    m_previous->Enable(composed && pages > 0 && m_currentPage > 1);
    m_next->Enable(composed && pages > 0 && m_currentPage < pages);
    m_last->Enable(composed && pages > 0 && m_currentPage < pages);
    // Asks for the button, but EnablePrintButton still refuses it when there are no finished pages
    // or a needed file name is missing.
    EnablePrintButton(true);
    // The text is used as a format string, so a translated one needs two %d, the current page
    // first and the number of pages second.
    const std::wstring format = Text(kPageCounter, L"%d/%d");
    m_pageText->ChangeValue(wxString::Format(wxString(format), m_currentPage, pages));
    test_events::Event("print page shown")
        .Add("page", m_currentPage)
        .Add("pages", pages)
        .Add("text", win::WideToUtf8(PageText().ToStdWstring()));
    // With pages at hand the preview worker is started for the page now current, so a page turn
    // needs no composition.
    if (composed && pages > 0) m_workers->StartPreviewThread(false);
}

void CPrintDlg::ReportTextTabs() const { ReportTabs(m_textTabs, "print text tabs laid out"); }

void CPrintDlg::ReportTabs(const wxNotebook* tabs, const char* name) const {
    // The toolkit draws the tabs: each is found where the notebook's hit test names it.
    if (!test_events::Enabled()) return;
    auto event = test_events::Event(name);
    const int rows = std::min(tabs->GetSize().y, 60), columns = tabs->GetSize().x;
    for (int tab = 0; tab < int(tabs->GetPageCount()); ++tab) {
        wxPoint found(-1, -1);
        // Samples every fourth pixel in the top 60 rows at most, and stops at the first point that
        // hits the tab. The reported point lies 8 to the right and 4 below it, away from the tab's
        // edge; a tab that is not found is reported as -1, -1.
        for (int y = 2; y < rows && found.x < 0; y += 4)
            for (int x = 2; x < columns && found.x < 0; x += 4)
                if (tabs->HitTest(wxPoint(x, y)) == tab) found = wxPoint(x + 8, y + 4);
        const wxPoint at = found.x < 0 ? found : ScreenToClient(tabs->ClientToScreen(found));
        event.Add("tab" + std::to_string(tab) + "X", at.x).Add("tab" + std::to_string(tab) + "Y", at.y);
    }
}

wxPoint CPrintDlg::CentreInClientArea(const wxWindow* window) const {
    const wxPoint half(window->GetSize().x / 2, window->GetSize().y / 2);
    // A notebook's pages are placed by the toolkit: once mapped, the screen tells where.
    if (window->IsShownOnScreen() && IsShownOnScreen()) return ScreenToClient(window->GetScreenPosition()) + half;
    wxPoint at = half;
    // Adds up the positions along the chain of parents: a window of 40 by 20 at 10, 20 in a panel
    // at 5, 30 has its centre at 35, 60.
    for (const wxWindow* step = window; step && step != this; step = step->GetParent()) at += step->GetPosition();
    return at;
}

wxString CPrintDlg::PageText() const { return m_pageText ? m_pageText->GetValue() : wxString(); }

// Passing true is a request, not an order: the pages must be ready, there must be at least one,
// and the output kind needs its names. The result is also kept in m_printAllowed. The null checks
// let it be called before the controls and workers exist.
void CPrintDlg::EnablePrintButton(bool enable) {
    // Print also answers a missing printer, which the printer page offers to add.
    // The output kind needs both names (the map's also when no map is written).
    const bool named = m_printKind != kPrintContactSheetOutput ||
                       (m_outputPage && !m_outputFileName.empty() && !m_imageMapFileName.empty());
    m_printAllowed = enable && m_workers && m_workers->ArePagesReady() && !m_noPages && m_pageCount > 0 && named;
    if (m_print) m_print->Enable(m_printAllowed);
}

bool CPrintDlg::StopCompositionThread() { return m_workers->StopCompositionThread(); }
bool CPrintDlg::StopPreviewThread() { return m_workers->StopPreviewThread(); }

std::wstring CPrintDlg::PlacementKey() const { return WindowPlacementKey(); }

void CPrintDlg::LoadWindowPlacement(const std::wstring& key) {
    // Starts from the current placement, so if nothing is stored the maximised flag keeps its
    // value while the rectangle counts as missing.
    WindowPlacementStruct stored = m_placement;
    // The qualified name reaches the function in CPrintDlgSettings; without it this method would
    // be the one named.
    const bool found = CPrintDlgSettings::LoadWindowPlacement(key, stored);
    std::vector<RECT> workAreas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) workAreas.push_back(ToRect(wxDisplay(i).GetClientArea()));
    // Without a parent the owner rectangle is all zeros.
    const RECT owner = GetParent() ? ToRect(GetParent()->GetScreenRect()) : RECT{};
    const wxSize minimum = m_request.show ? DialogUnits(kMinWidthUnits, kMinHeightUnits) : wxSize(kInitialMinWidth, kInitialMinHeight);
    m_placement.rect = PlacePrintDialog(found ? std::optional<RECT>(stored.rect) : std::nullopt, workAreas, owner,
                                        {minimum.x, minimum.y});
    m_placement.maximized = stored.maximized;
    const wxRect r = ToWx(m_placement.rect);
    test_events::Event("window placed")
        .Add("name", "print dialog")
        .Add("left", r.x)
        .Add("top", r.y)
        .Add("width", r.width)
        .Add("height", r.height)
        .Add("maximised", m_placement.maximized != 0);
}

void CPrintDlg::SaveWindowPlacement(const std::wstring& key) {
    // A hidden dialog was given a size of zero, which must not replace the placement the user
    // left.
    if (!m_request.show || !IsShown()) return;
    WindowPlacementStruct placement;
    placement.maximized = IsMaximized() ? 1 : 0;
    // A maximised window keeps the rectangle it had before.
    placement.rect = placement.maximized ? m_placement.rect : ToRect(GetScreenRect());
    CPrintDlgSettings::SaveWindowPlacement(key, placement);
}

// The output kind is tested before the launch mode. The full page context belongs to the full page
// launch; the general mode opens the print context even while it shows the full page kind.
void CPrintDlg::ShowHelp() {
    const uintptr_t context = m_printKind == kPrintContactSheetOutput ? kOutputHelp
                              : m_nLaunchMode == kLaunchFullPage      ? kFullPageHelp
                                                                      : kPrintHelp;
    HtmlHelpW(this, m_helpPath.c_str(), HH_HELP_CONTEXT, context);
}

void CPrintDlg::ShowLaunchHelp() {
    // The launch text names a help file; it is never run.
    if (m_request.launchText.empty()) return;
    const std::filesystem::path file = win::PathOfWide(m_programFolder) / win::PathOfWide(m_request.launchText);
    // With an error code the test reports a missing or unreadable path as false instead of
    // throwing, and the method returns without a message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return;
    HtmlHelpW(this, win::WideOfPath(file).c_str(), HH_DISPLAY_TOPIC, 0);
}

void CPrintDlg::GoToPage(int command) {
    // The page count is not settled while a composition is under way, so the buttons do nothing
    // until it is done.
    if (!m_workers->IsCompositionDone()) return;
    switch (command) {
    case kFirstPage: m_currentPage = 1; break;
    case kPreviousPage: --m_currentPage; break;
    case kNextPage: ++m_currentPage; break;
    case kLastPage: m_currentPage = m_pageCount; break;
    default: return;
    }
    // The steps above may leave the range: Previous on page 1 gives 0 and comes back to 1. With no
    // pages both bounds are 0, which keeps the lower one from exceeding the upper.
    m_currentPage = std::clamp(m_currentPage, m_pageCount > 0 ? 1 : 0, m_pageCount);
    m_preview->Refresh();
    UpdatePageControls();
}

// Stops the work on the old kind, goes back to the first page, switches the controls and composes
// anew. The fonts are made again for the new kind before its composition starts.
void CPrintDlg::SwitchPrintKind(int kind) {
    if (kind == m_printKind) return;
    // A worker that does not stop in time holds the next start back until it has.
    StopCompositionThread();
    StopPreviewThread();
    m_currentPage = 1;
    SelectPrintKind(kind);
    CreateHeaderFooterFonts(*this, m_workers->Fonts(), m_page.resolution.cy, m_screenResolution.cy);
    // False means the start was refused, for instance by a worker still busy with the old kind;
    // OnTimer then repeats it until it is taken.
    if (!m_workers->StartComposition(kind == kPrintContactSheet)) m_firstCompositionTimer.Start(kFirstCompositionPeriodMs);
}

// Text that is no number, including an empty field, counts as 0 and so falls below the range. It
// is corrected to kMinCopies, and a number above the range to kMaxCopies.
void CPrintDlg::OnCopiesText() {
    long value = 0;
    const wxString text = m_copiesEdit->GetValue();
    if (!text.ToLong(&value)) value = 0;
    if (value < kMinCopies || value > kMaxCopies) {
        wxBell();
        m_copiesEdit->SetFocus();
        // The corrected text arrives as a change of its own.
        m_copiesEdit->SetValue(wxString::Format("%d", value < kMinCopies ? kMinCopies : kMaxCopies));
        m_copiesEdit->SelectAll();
        // The corrected value has been handled by the nested text event, which also started the
        // composition if one was needed.
        return;
    }
    // Setting the spin button from code sends no spin event, so the two controls do not keep
    // answering each other.
    m_copiesSpin->SetValue(int(value));
    // The same number typed in another way, such as 02 for 2, does not compose the pages again.
    if (int(value) == m_copies) return;
    m_copies = int(value);
    StartComposition();
}

// Shared by Cancel, Escape and the close box. The workers are stopped first, then placement,
// custom sizes and formats are saved, and the window goes last, because the placement is not saved
// once the dialog is hidden.
void CPrintDlg::CancelDialog() {
    // A second request to close, such as one that arrives during the wait below, finds the flag
    // set and does nothing.
    if (m_closing) return;
    if (!StopCompositionThread() || !StopPreviewThread()) {
        // A worker that did not stop in time is waited for, the dialog closed to the user:
        // nothing it reads goes before it has ended.
        m_closing = true;
        Disable();
        m_workers->Join();
    }
    m_firstCompositionTimer.Stop();
    if (m_printKind >= kPrintFullPage && m_printKind <= kPrintLayout) SaveWindowPlacement(PlacementKey());
    m_sizesPage->SaveCustomSizes();
    SaveCustomFormats();
    // Set on the ordinary path too: from here on IsReadyToCompose answers false.
    m_closing = true;
    // EndModal is allowed only for a dialog that is running modally; one shown in another way is
    // just hidden.
    if (IsModal()) EndModal(wxID_CANCEL);
    else Hide();
}

// Can be called as often as needed. Until the dialog is ready and the workers accept the start,
// the flag stays false and the timer keeps calling; after that it returns at once.
void CPrintDlg::StartFirstComposition() {
    if (m_firstCompositionStarted || !IsReadyToCompose()) return;
    if (!m_workers->StartComposition(true)) return;
    m_firstCompositionStarted = true;
    m_firstCompositionTimer.Stop();
}

// Entry point for changed settings. A change that arrives before the format and text pages are
// ready is dropped, since the first composition reads the settings as they then stand. Unless the
// caller asks to keep it, the preset selection is cleared.
void CPrintDlg::StartComposition(int keepPresetSelection) {
    CContactSheetFormatDetailDlg* details = ContactSheetDetails();
    if (details && !details->m_bReady) return;
    for (CHeaderFooterDlg* page : m_textPages)
        if (page && !page->m_bReady) return;
    if (!keepPresetSelection && details) details->ClearPresetSelection();
    if (!m_workers->StartComposition(false)) m_firstCompositionTimer.Start(kFirstCompositionPeriodMs);
}

CContactSheetFormatDetailDlg* CPrintDlg::ContactSheetDetails() const {
    return m_sheetFormat ? &m_sheetFormat->Details() : nullptr;
}

// Made at the first use and kept, so later calls get the same object.
COverwriteWarning& CPrintDlg::OverwriteWarning() {
    if (!m_overwriteWarning) m_overwriteWarning = new COverwriteWarning(this);
    return *m_overwriteWarning;
}

void CPrintDlg::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kFirstCompositionTimer) {
        // One timer serves two purposes: before the first composition it waits for the dialog to
        // be ready, and afterwards it repeats a refused start until the workers accept it.
        if (!m_firstCompositionStarted) {
            StartFirstComposition();
        } else if (m_workers->StartComposition(false)) {
            // A start that a busy worker held back.
            m_firstCompositionTimer.Stop();
        }
    } else if (event.GetId() == kFocusPrintTimer) {
        // The dialog takes the focus first, so that it has left the control that held it even when
        // Print is disabled and cannot take it.
        SetFocus();
        if (m_print->IsEnabled()) m_print->SetFocus();
        // Once, after the first composition: keys typed before it went to the control then focused.
        test_events::Event("print focus moved").Add("print", m_print->HasFocus());
    }
    event.Skip();
}

void CPrintDlg::OnDefaultsReset() {
    // The user's sizes outlive a reset; the size goes back to fitting the page.
    m_sizesPage->SaveCustomSizes();
    m_sizesPage->SelectKind(kPrintSizeLastBuiltIn);
    // Selecting the current kind again reloads the controls from the reset settings;
    // SwitchPrintKind would return at once because the kind has not changed.
    SelectPrintKind(m_printKind);
    if (m_printKind == kPrintContactSheet || m_printKind == kPrintContactSheetOutput) {
        // The reset settings become the Default preset beside the listed ones.
        ContactSheetDetails()->SaveAllPresets();
        ContactSheetDetails()->UpdateControls();
    }
}

// The layout flag is false while SelectPrintKind switches the controls, so no composition starts
// from a half switched dialog, nor one after closing has begun.
bool CPrintDlg::IsReadyToCompose() { return m_initialised && m_layoutReady && !m_closing; }

const CLayout* CPrintDlg::SelectedLayout() { return m_layoutList ? m_layoutList->GetSelectedLayout() : nullptr; }

std::unique_ptr<ITextMeasure> CPrintDlg::CreateCompositionMeasure() {
    // Files are laid out on the screen's pixels.
    const int ppi = m_printKind == kPrintContactSheetOutput ? m_screenResolution.cy : m_page.resolution.cy;
    return std::make_unique<OwnContextMeasure>(*this, ppi, m_screenResolution.cy);
}

void CPrintDlg::OnCompositionStarted(uint32_t run) {
    test_events::Event("composition started").Add("kind", m_printKind).Add("run", int(run));
    // The actual size keeps the picture's own proportions.
    if (m_pageSettings && m_printKind == kPrintFullPage) m_pageSettings->SetAspectControlsEnabled(m_fullPageSettings.nSize != 1);
}

void CPrintDlg::OnPagesComposed() {
    // From now on a new composition leaves the pages in the preview instead of showing the
    // composing text.
    m_composedOnce = true;
    if (test_events::Enabled()) {
        // The first picture's caption as composed, for the tests of the caption fields.
        const PrintPageStruct* first = m_noPages || m_pages.GetCount() == 0 ? nullptr : m_pages.GetAt(0);
        const PrintItemStruct* item = first && first->GetCount() > 0 ? first->GetAt(0) : nullptr;
        test_events::Event("composition done")
            .Add("kind", m_printKind)
            .Add("pages", m_noPages ? 0 : m_pageCount)
            .Add("failed", m_noPages)
            .Add("caption", item ? win::WideToUtf8(item->caption) : std::string());
    }
    // A failed composition still gives the printer page a valid range, 1 to 1. In the output mode
    // there is no printer page.
    if (m_printerSettings) m_printerSettings->SetPageRange(1, m_noPages ? 1 : m_pageCount, 0);
    if (m_printKind == kPrintContactSheet || m_printKind == kPrintContactSheetOutput) {
        // The composition found how many columns and rows fit.
        const auto& sheet = m_contactSheetSettings;
        ContactSheetDetails()->SetColumnsControls(1, sheet.iMaxColumns, sheet.iThumbColumns);
        ContactSheetDetails()->SetRowsControls(1, sheet.iMaxRows, sheet.iThumbRows);
    }
    // Comes last, since it counts the finished pages, enables Print and starts the preview worker.
    UpdatePageControls();
}

// Takes the place of OnPagesComposed for a hidden dialog: it prints what was composed and then
// ends the loop in ShowModal, which reads the result.
void CPrintDlg::PrintWithoutShowing() {
    test_events::Event("composition done")
        .Add("kind", m_printKind)
        .Add("pages", m_noPages ? 0 : m_pageCount)
        .Add("failed", m_noPages);
    PrintComposedWithoutShowing();
    if (m_hiddenLoop) m_hiddenLoop->Exit(0);
}

wxRect CPrintDlg::PreviewFrameRect() const { return m_preview ? m_preview->GetRect() : wxRect(); }

// The result is in the dialog's client coordinates, not the preview window's. If there is no room
// or no paper size it is an empty rectangle at the frame's corner, which the painter recognises by
// its zero size.
RECT CPrintDlg::PreviewPageRect() {
    // The largest rectangle of the paper's shape inside the frame, less the gaps.
    const wxRect frame = PreviewFrameRect();
    const wxSize gap = DialogUnits(kGap, kVGap);
    wxRect room(frame.x + gap.x, frame.y + gap.y, frame.width - 2 * gap.x, frame.height - 2 * gap.y);
    if (room.width <= 0 || room.height <= 0 || m_page.paper.cx <= 0 || m_page.paper.cy <= 0)
        return {frame.x, frame.y, frame.x, frame.y};
    // Tries the full width first. In a room of 400 by 400, paper of 5100 by 6600 would be 517
    // high, so the height becomes 400 and the width 309, with 45 pixels left free on the left.
    int width = room.width, height = int(int64_t(width) * m_page.paper.cy / m_page.paper.cx);
    if (height > room.height) {
        height = room.height;
        width = int(int64_t(height) * m_page.paper.cx / m_page.paper.cy);
    }
    const int left = room.x + (room.width - width) / 2, top = room.y + (room.height - height) / 2;
    return {left, top, left + width, top + height};
}

void CPrintDlg::RefreshPreview(const RECT& rect, bool now) {
    if (!m_preview) return;
    // The rectangle comes in the dialog's coordinates and the preview refreshes in its own, hence
    // the subtraction. With now set, the repaint happens before this returns instead of with the
    // next paint event.
    const wxPoint origin = m_preview->GetPosition();
    m_preview->RefreshRect(wxRect(rect.left - origin.x, rect.top - origin.y, rect.right - rect.left, rect.bottom - rect.top));
    if (now) m_preview->Update();
}

void CPrintDlg::OnPaintPreview() {
    // Created before any of the returns below: a paint handler that creates no paint context
    // leaves the area marked as unpainted on some platforms.
    wxAutoBufferedPaintDC dc(m_preview);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // The job reads the pages and pictures meanwhile; the dialog is hidden.
    if (!m_layoutReady || m_printJobRunning) return;
    const wxPoint origin = m_preview->GetPosition();
    RECT page = PreviewPageRect();
    page = {page.left - origin.x, page.top - origin.y, page.right - origin.x, page.bottom - origin.y};
    const wxRect shown = ToWx(page);
    // The failure and the first composition show a text in place of the page. The worker
    // writes the no-pages flag, so it is read only once it has returned.
    const bool failed = m_workers->ArePagesReady() && m_noPages;
    // The composing text appears just until the first composition is done; a failure shows its
    // text each time.
    if (failed || (!m_composedOnce && !m_workers->ArePagesReady())) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(shown);
        dc.SetFont(m_print->GetFont());
        dc.SetTextForeground(*wxBLACK);
        dc.DrawLabel(failed ? WxText(kNoPagesString, L"The contact sheet does not fit the page.")
                               : WxText(kComposingText, L"Composing the pages..."),
                     shown, wxALIGN_CENTRE);
        return;
    }
    // A bitmap of zero size is not valid, and a small window can leave no room for the page.
    if (shown.width <= 0 || shown.height <= 0) return;
    wxBitmap bitmap(shown.GetSize());
    PreviewPaintCount count;
    {
        // The memory context ends with this block, which releases the bitmap before it is drawn on
        // the screen.
        wxMemoryDC memory(bitmap);
        switch (m_printKind) {
        case kPrintContactSheet:
        case kPrintContactSheetOutput: count = DrawContactSheetPreview(memory, shown.GetSize()); break;
        case kPrintLayout: count = PaintLayoutPreview(memory, shown.GetSize()); break;
        default: count = PaintFullPagePreview(memory, shown.GetSize()); break;
        }
    }
    dc.DrawBitmap(bitmap, shown.GetPosition());
    // The header band as the preview shows it, for the tests that read its text.
    const bool ready = m_workers->ArePagesReady();
    const RECT printable = PrintableRect();
    // Kept at 1 or more because it divides in the scaling below. Scaling maps paper pixels to
    // preview pixels: 150 of 6600 in a page shown 400 high gives 9.
    const LONG paperHeight = std::max<LONG>(m_page.paper.cy, 1);
    const int bandTop = ready ? shown.y + origin.y + MulDiv(printable.top, shown.height, paperHeight) : 0;
    const int bandHeight = ready ? MulDiv(m_headerHeight, shown.height, paperHeight) : 0;
    // The first picture's caption box as the preview shows it, for the tests that read it.
    const PrintPageStruct* current = CurrentPreviewPage();
    const PrintItemStruct* first = current && current->GetCount() > 0 ? current->GetAt(0) : nullptr;
    const RECT caption = first ? first->captionRect : RECT{};
    const LONG paperWidth = std::max<LONG>(m_page.paper.cx, 1);
    // Adds the preview's own position, so the reported points are in the dialog's coordinates
    // again.
    const auto across = [&](LONG x) { return shown.x + origin.x + MulDiv(x, shown.width, paperWidth); };
    const auto down = [&](LONG y) { return shown.y + origin.y + MulDiv(y, shown.height, paperHeight); };
    // Each drawn picture's place on the dialog and its file's name, for the tests that sample them.
    test_events::List cells;
    // The list stays empty when the test events are off, so an ordinary paint does not go through
    // the pictures.
    for (int i = 0; current && test_events::Enabled() && i < current->GetCount(); ++i)
        if (const PrintItemStruct* item = current->GetAt(i))
            cells.Next()
                .Add("name", win::WideToUtf8(std::wstring(std::filesystem::path(item->path).filename().wstring())))
                .Add("left", across(item->x))
                .Add("top", down(item->y))
                .Add("right", across(item->x + item->width))
                .Add("bottom", down(item->y + item->height));
    test_events::Event("preview painted")
        .Add("kind", m_printKind)
        .Add("page", m_workers->ArePagesReady() ? std::max(m_currentPage, 1) : 0)
        .Add("items", count.items)
        .Add("skipped", count.skipped)
        .Add("left", shown.x + origin.x)
        .Add("top", shown.y + origin.y)
        .Add("width", shown.width)
        .Add("height", shown.height)
        .Add("headerTop", bandTop)
        .Add("headerHeight", bandHeight)
        .Add("captionLeft", across(caption.left))
        .Add("captionTop", down(caption.top))
        .Add("captionRight", across(caption.right))
        .Add("captionBottom", down(caption.bottom))
        .Add("cells", cells);
}

// Places every control from the client size alone, so it can run after any resize or change of
// kind. Lengths in dialog units are converted to pixels first, and sizes that could turn negative
// in a small window are held at 0.
void CPrintDlg::LayoutControls() {
    if (!m_initialised) return;
    const wxSize client = GetClientSize();
    const wxSize bar = DialogUnits(0, kBar), margin = DialogUnits(kMarginX, kMarginTop), gap = DialogUnits(kGap, kVGap);
    const int left = DialogUnits(m_leftColumn, 0).x, right = DialogUnits(m_rightColumn, 0).x;
    const int barTop = client.y - bar.y;

    // The button bar.
    m_kindBand->SetSize(0, barTop, client.x, 2);
    const wxSize button = m_print->GetBestSize();
    // Centres the buttons in the bar: with a bar of 50 pixels and buttons of 26 they start 12
    // below its top.
    const int buttonTop = barTop + (bar.y - button.y) / 2;
    m_help->SetSize(margin.x, buttonTop, m_help->GetBestSize().x, button.y);
    m_reset->SetSize(margin.x + m_help->GetSize().x + gap.x, buttonTop, m_reset->GetBestSize().x, button.y);
    const int cancelWidth = std::max(button.x, m_cancel->GetBestSize().x);
    // Placed from the right edge inwards: Cancel first, because Print takes its position from it.
    // Both get the same width.
    m_cancel->SetSize(client.x - margin.x - cancelWidth, buttonTop, cancelWidth, button.y);
    m_print->SetSize(m_cancel->GetPosition().x - gap.x - cancelWidth, buttonTop, cancelWidth, button.y);

    // The left column.
    int columnTop = margin.y;
    // The radio buttons exist in every mode but are visible in the general one alone, so there the
    // rest of the column starts below them.
    if (m_nLaunchMode == kLaunchGeneral) {
        int y = margin.y;
        for (wxRadioButton* kind : {m_fullPageKind, m_contactSheetKind, m_layoutKind}) {
            kind->SetSize(margin.x, y, left, kind->GetBestSize().y);
            y += kind->GetBestSize().y + 2;
        }
        columnTop = y + gap.y / 2;
    }
    // Leaves room at the bottom for the text tabs: from here to columnBottom, less one gap, is
    // exactly kTextTabsHeight dialog units.
    const int formatBottom = client.y - 2 * gap.y - DialogUnits(0, kTextTabsHeight).y - bar.y;
    for (wxPanel* format : {m_fullPageFormat, m_contactSheetFormat})
        format->SetSize(margin.x, columnTop, left, std::max(0, formatBottom - columnTop));
    const int columnBottom = client.y - gap.y - bar.y;
    // Takes the same place as the format panels and text tabs; SelectPrintKind shows either the
    // list or those.
    m_layoutList->SetSize(margin.x, columnTop, left, std::max(0, columnBottom - kLayoutListBottomPx - columnTop));
    const wxSize edit(DialogUnits(30, 0).x, m_copiesEdit->GetBestSize().y);
    const wxSize spin = m_copiesSpin->GetBestSize();
    m_copiesSpin->SetSize(margin.x + left - spin.x, columnBottom - edit.y, spin.x, edit.y);
    m_copiesEdit->SetSize(m_copiesSpin->GetPosition().x - edit.x, columnBottom - edit.y, edit.x, edit.y);
    const int labelHeight = m_copiesLabel->GetBestSize().y;
    // Centres the label on the edit field: with a field of 24 pixels and a label of 16 it starts
    // 20 above the column's bottom, 4 below the field's top.
    m_copiesLabel->SetSize(margin.x, columnBottom - (edit.y + labelHeight) / 2,
                           std::max(0, m_copiesEdit->GetPosition().x - kCopiesLabelGapPx - margin.x), labelHeight);
    m_textTabs->SetSize(margin.x, formatBottom + gap.y, left, std::max(0, columnBottom - formatBottom - gap.y));

    // The preview and its page buttons.
    const int previewLeft = margin.x + left + gap.x;
    const int previewRight = client.x - right - gap.x - margin.x;
    m_preview->SetSize(previewLeft, margin.y, std::max(0, previewRight - previewLeft), std::max(0, columnBottom - margin.y));
    const wxSize text(DialogUnits(40, 0).x, m_pageText->GetBestSize().y);
    const int centre = previewLeft + (previewRight - previewLeft) / 2;
    // Puts the page number in the middle of a strip as high as the button bar that ends at
    // columnBottom: with 50 and 24 pixels it starts 37 above that line.
    const int textTop = columnBottom + (bar.y - text.y) / 2 - bar.y;
    m_pageText->SetSize(centre - text.x / 2, std::max(0, textTop), text.x, text.y);
    // The final size: the preview now ends one gap above the page number, whose position had to be
    // known first.
    m_preview->SetSize(previewLeft, margin.y, std::max(0, previewRight - previewLeft),
                       std::max(0, m_pageText->GetPosition().y - gap.y - margin.y));
    const int half = gap.x / 2;
    const wxSize pageButton(std::max(m_first->GetBestSize().x, m_last->GetBestSize().x), text.y);
    int x = centre - text.x / 2 - half;
    // Works outwards from the page number, so Previous stands next to it and First beyond; x is
    // the right edge of the next button. The loop for Next and Last mirrors this with x as the
    // left edge.
    for (wxButton* b : {m_previous, m_first}) {
        x -= pageButton.x;
        b->SetSize(x, m_pageText->GetPosition().y, pageButton.x, pageButton.y);
        x -= half;
    }
    x = centre + text.x / 2 + half;
    for (wxButton* b : {m_next, m_last}) {
        b->SetSize(x, m_pageText->GetPosition().y, pageButton.x, pageButton.y);
        x += pageButton.x + half;
    }

    // The settings on the right.
    const int tabsLeft = previewRight + gap.x;
    m_settingsTabs->SetSize(tabsLeft, margin.y, std::max(0, client.x - margin.x - tabsLeft),
                            std::max(0, columnBottom - margin.y));
    FindWindow(kHiddenLink)->Hide();
    // The page in the preview is scaled to the frame, so a new size needs a full repaint.
    Refresh();
    const auto middle = [](wxWindow* w) { return w->GetPosition() + w->GetSize() / 2; };
    const wxPoint next = middle(m_next), printAt = middle(m_print);
    test_events::Event("print dialog laid out")
        .Add("width", client.x)
        .Add("height", client.y)
        .Add("nextX", next.x)
        .Add("nextY", next.y)
        .Add("printX", printAt.x)
        .Add("printY", printAt.y);
}
