/*
 * Collects the settings of a slide show in a tabbed dialog and then starts the show with them. The
 * option pages are members of the dialog object and hold the values, while the window is a local
 * of DoModal that gives them controls. OK copies the controls into the pages and, if saving is on,
 * the pages into the options. RunShow reads the pages and not the controls, so it works with or
 * without DoModal. SetOptions must come before SetSelection, because the source page loads its
 * remembered choice when its situation is set.
 */
#include "SlideShowRunUI/SlideShowDlg.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/SlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace {

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

}  // namespace

// ---- The dialog's window ----

class CSlideShowDlg::DialogWindow : public wxDialog {
public:
    explicit DialogWindow(CSlideShowDlg& owner)
        : wxDialog(owner.m_parent, wxID_ANY,
                   owner.m_screenSaverMode ? Text(kScreenSaverSettingsCaption, L"Screen Saver Settings")
                                           : Text(kSlideShowCaption, L"Slide Show")),
          m_owner(owner) {
        // The sheet takes the frame's place (3291); the pages in their order.
        m_sheet = new wxNotebook(this, kSheetFrame);
        // Without this page every later tab moves down by one index, so each AddPage is paired
        // with a name at the same position in m_pageNames.
        if (!owner.m_noSourcePage) {
            m_sheet->AddPage(owner.m_sourcePage.CreatePage(m_sheet), L"Source");
            m_pageNames.push_back("source");
        }
        // The advanced page's slider ends at what the engine can prepare ahead.
        owner.m_advancedPage.SetMaxCacheSize(owner.m_engine ? owner.m_engine->GetMaxCacheSize() : 0);
        m_sheet->AddPage(owner.m_basicPage.CreatePage(m_sheet), L"Basic");
        m_pageNames.push_back("basic");
        m_sheet->AddPage(owner.m_advancedPage.CreatePage(m_sheet), L"Advanced");
        m_pageNames.push_back("advanced");
        m_sheet->AddPage(owner.m_textPage.CreatePage(m_sheet), L"Text");
        m_pageNames.push_back("text");
        const bool sourceFirst = owner.m_startOnSourcePage && !owner.m_noSourcePage;
        // Tab 0 is the source page if there is one, otherwise the basic page. With a source page
        // the dialog opens at 0 when asked to and at 1, the basic page, when not.
        m_sheet->SetSelection(sourceFirst ? 0 : owner.m_noSourcePage ? 0 : 1);
        // Bound after SetSelection, so picking the first tab activates nothing here; the show
        // handler below does that. The event travels up from child windows, so one sent by a book
        // inside a page is passed over.
        m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            event.Skip();
            if (event.GetEventObject() != m_sheet) return;
            PageLeft(event.GetOldSelection());
            PageShown(event.GetSelection());
        });

        auto* settingsText = new wxStaticText(this, kSettingsText, L"These settings are used by every slide show.");
        auto* saverText = new wxStaticText(this, kScreenSaverText, L"These settings are used by the screen saver.");
        auto* save = new wxCheckBox(this, kSaveSettingsBox, L"&Save these settings");
        // A locked setting counts as on and its box is hidden, so the user cannot turn saving off.
        if (owner.m_lockSaveSettings) owner.m_saveSettings = 1;
        save->SetValue(owner.m_saveSettings != 0);
        save->Show(!owner.m_lockSaveSettings);
        settingsText->Show(!owner.m_screenSaverMode);
        saverText->Show(owner.m_screenSaverMode != 0);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(save, 0, wxALIGN_CENTER_VERTICAL);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, L"OK");
        ok->SetDefault();
        buttons->Add(ok, 0, wxLEFT, 6);
        buttons->Add(new wxButton(this, wxID_CANCEL, L"Cancel"), 0, wxLEFT, 6);
        buttons->Add(new wxButton(this, kHelpCommand, L"&Help"), 0, wxLEFT, 6);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(m_sheet, 1, wxEXPAND | wxALL, 8);
        column->Add(settingsText, 0, wxLEFT | wxRIGHT, 10);
        column->Add(saverText, 0, wxLEFT | wxRIGHT, 10);
        column->Add(buttons, 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(column);
        SetEscapeId(wxID_CANCEL);
        SetAffirmativeId(wxID_NONE);  // OK runs its checks first

        // The event is not skipped, so the dialog stays open when OnOK returns false.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_owner.OnOK()) EndModal(wxID_OK);
        }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.OnHelp(); }, kHelpCommand);
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown()) return;
            // The first page becomes active once the dialog is laid out on the screen.
            CallAfter([this] {
                PageShown(m_sheet->GetSelection());
                Announce();
            });
        });
    }
    // The pages belong to the owner and outlive this window. This body runs before wxDialog
    // deletes its children, so the pages let go of their controls while these still exist.
    ~DialogWindow() override {
        // The preview (its render thread, timers and window) goes before any window of the page.
        m_owner.m_basicPage.ForgetWindow();
        m_owner.m_advancedPage.ForgetWindow();
        m_owner.m_textPage.ForgetWindow();
        m_owner.m_sourcePage.ForgetWindow();
    }

private:
    // Goes by name because the basic page is tab 0 or 1. The range check covers the -1 that a
    // notebook gives for no selection.
    bool IsBasic(int index) const { return index >= 0 && size_t(index) < m_pageNames.size() && m_pageNames[size_t(index)] == "basic"; }
    void PageShown(int index) {
        if (IsBasic(index)) m_owner.m_basicPage.OnSetActive();
        if (test_events::Enabled()) CallAfter([this] { AnnouncePage(); });
    }
    // The screen point in the middle of the control `id`, or -1s while it is not on the screen.
    wxPoint ScreenCentre(int id) const {
        const wxWindow* control = FindWindow(id);
        if (!control || !control->IsShownOnScreen()) return {-1, -1};
        return control->ClientToScreen(wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
    }
    // Where a test outside the program clicks: each tab (the toolkit draws them, so each is found
    // where the sheet's hit test names it), the layout box and the header's text, on the screen.
    void AnnouncePage() {
        if (!m_sheet) return;
        auto event = test_events::Event("slide show page shown");
        event.Add("page", m_pageNames[size_t(m_sheet->GetSelection())]);
        // The scan covers at most the top 60 pixels in steps of 4 and takes the first hit in each
        // tab, then moves 8 right and 4 down from its edge: a first hit at (2, 2) gives the client
        // point (10, 6). A tab that is not hit is announced at -1, -1.
        const int rows = std::min(m_sheet->GetSize().y, 60), columns = m_sheet->GetSize().x;
        test_events::List tabs;
        for (int tab = 0; tab < int(m_sheet->GetPageCount()); ++tab) {
            wxPoint found(-1, -1);
            for (int y = 2; y < rows && found.x < 0; y += 4)
                for (int x = 2; x < columns && found.x < 0; x += 4)
                    if (m_sheet->HitTest(wxPoint(x, y)) == tab) found = m_sheet->ClientToScreen(wxPoint(x + 8, y + 4));
            tabs.Next().Add("name", m_pageNames[size_t(tab)]).Add("x", found.x).Add("y", found.y);
        }
        event.Add("tabs", tabs);
        const wxPoint layout = ScreenCentre(CSlideShowBasicPage::kThemeBox);
        const wxPoint header = ScreenCentre(CSlideShowTextPage::kHeaderTextBox);
        event.Add("layoutX", layout.x).Add("layoutY", layout.y).Add("headerX", header.x).Add("headerY", header.y);
        event.Add("header", win::WideToUtf8(m_owner.m_textPage.GetHeaderText()));
        event.Add("layout", m_owner.m_basicPage.GetThemeNumber());
    }
    void PageLeft(int index) {
        if (IsBasic(index)) m_owner.m_basicPage.OnKillActive();
    }
    void Announce() {
        test_events::List pages;
        for (const std::string& name : m_pageNames) pages.Next().Add("name", name);
        const wxWindow* save = FindWindow(kSaveSettingsBox);
        test_events::Event("slide show dialog shown")
            .Add("page", m_pageNames[size_t(m_sheet->GetSelection())])
            .Add("pages", pages)
            .Add("saveShown", save && save->IsShown())
            .Add("screenSaver", m_owner.m_screenSaverMode != 0)
            .Add("choice", m_owner.m_sourcePage.GetChoice())
            .Add("header", win::WideToUtf8(m_owner.m_textPage.GetHeaderText()))
            .Add("layout", m_owner.m_basicPage.GetThemeNumber());
    }

    CSlideShowDlg& m_owner;
    wxNotebook* m_sheet = nullptr;
    std::vector<std::string> m_pageNames;
};

// ---- The dialog ----

CSlideShowDlg::CSlideShowDlg(wxWindow* parent) : m_parent(parent) {}

CSlideShowDlg::~CSlideShowDlg() = default;

// The engine is not owned and must live as long as the dialog uses it. With a null engine the
// cache limit is 0, entries are refused and RunShow returns FALSE.
void CSlideShowDlg::SetShow(CSlideShow* engine, BOOL useDirect3D) {
    m_engine = engine;
    m_useDirect3D = useDirect3D;
    m_basicPage.SetUseDirect3D(useDirect3D);
    m_advancedPage.SetUseDirect3D(useDirect3D);
}

// The options pointer is kept, because OK writes the settings back through it.
void CSlideShowDlg::SetOptions(CSlideShowOptions* options, COptions* appOptions) {
    m_options = options;
    if (appOptions) m_browserOptions = appOptions->GetBrowserOptions();
    m_basicPage.LoadOptions(options);
    m_advancedPage.LoadOptions(options);
    m_textPage.LoadOptions(options);
    m_sourcePage.SetOptions(options);
}

void CSlideShowDlg::SetSelection(const CDirRefTable& items, BOOL fromViewer) {
    const SlideShowSelectionKind kind = ClassifySlideShowSelection(items, fromViewer != 0);
    m_sourcePage.SetSituation(kind.situation);
    m_sourcePage.SetCounts(kind.folders, kind.files);
    // Emptied first, so a second call replaces the selection instead of adding to it.
    m_selection = CDirRefTable();
    AppendEntries(m_selection, items);
}

void CSlideShowDlg::SetBasketItems(const CDirRefTable& items) {
    AppendEntries(m_basketItems, items);
    if (m_basketItems.GetCount() > 1) m_sourcePage.EnableBasketChoice();
}

// Saving is locked on, so each accepted OK stores the settings, and no source is asked for. Call
// it before DoModal, as the window reads these flags while it is built.
void CSlideShowDlg::SetScreenSaverMode() {
    m_lockSaveSettings = 1;
    m_noSourcePage = 1;
    m_screenSaverMode = 1;
    m_basicPage.SetScreenSaverMode(1);
    m_advancedPage.SetScreenSaverMode(1);
}

// m_window is set only while the window exists, since OnOK and OnHelp use it as the parent of what
// they show. Any answer but OK counts as cancel.
int CSlideShowDlg::DoModal() {
    DialogWindow window(*this);
    m_window = &window;
    const int answer = window.ShowModal();
    m_window = nullptr;
    return answer == wxID_OK ? IDOK : IDCANCEL;
}

// The delay is checked before any page takes its controls, so a refusal changes no page.
bool CSlideShowDlg::OnOK() {
    wxTextCtrl* delay = m_basicPage.DelayBox();
    if (delay && delay->IsEnabled() && delay->GetValue().empty()) {
        MessageBoxIDs(nullptr, m_window, kEmptyDelayText, kSlideShowCaption, MB_OK | MB_ICONERROR);
        delay->SetFocus();
        delay->SelectAll();
        delay->ShowPosition(0);
        return false;
    }
    m_basicPage.TakeControls();
    m_advancedPage.TakeControls();
    m_textPage.TakeControls();
    m_sourcePage.TakeControls();
    if (auto* save = dynamic_cast<wxCheckBox*>(m_window->FindWindow(kSaveSettingsBox)))
        m_saveSettings = m_lockSaveSettings || save->GetValue() ? 1 : 0;
    // With saving off, the values taken above still hold for this run, because RunShow reads the
    // pages; only the stored options stay as they were.
    if (m_saveSettings && m_options) {
        m_basicPage.StoreOptions();
        m_advancedPage.StoreOptions();
        m_textPage.StoreOptions();
        m_sourcePage.StoreOptions();
    }
    return true;
}

void CSlideShowDlg::OnHelp() {
    ShowHtmlHelp(m_window, m_helpFile, HH_HELP_CONTEXT, m_screenSaverMode ? kScreenSaverHelpTopic : kHelpTopic);
}

// Handed to the item builder as its callback for expanding texts. Without a metadata handler the
// text comes back unchanged.
std::wstring CSlideShowDlg::Expand(const std::wstring& text, const DirEntryRefCountPtr& item) {
    CMetadataHandler* handler = m_dataManager ? m_dataManager->GetMetadataHandler() : nullptr;
    if (!handler) return text;
    bool custom = false;
    std::wstring date, time;
    // The formats are copied inside this block so that the options lock is released before the
    // expansion runs. Without browser options they stay empty and custom stays false.
    if (!!m_browserOptions) {
        auto lock = m_browserOptions.Lock();
        custom = lock->m_outputCustomFormatSelected != 0;
        date = lock->GetOutputCustomDateFormat();
        time = lock->GetOutputCustomTimeFormat();
    }
    std::wstring out;
    CMetadataUtility::ExpandMetadataTemplate(*handler, text, out, item, nullptr, false, custom, date, time);
    return out;
}

SlideItemStyle CSlideShowDlg::PageStyle() {
    SlideItemStyle style;
    style.background = m_basicPage.GetBackgroundColor();
    style.transitions = m_basicPage.GetTransitions();
    style.header = m_textPage.GetHeaderText();
    style.footer = m_textPage.GetFooterText();
    style.useHeaderBG = m_textPage.GetUseHeaderBG();
    style.headerAlign = m_textPage.GetHeaderAlign();
    style.headerBGColor = m_textPage.GetHeaderBGColor();
    style.headerFontColor = m_textPage.GetHeaderFontColor();
    style.headerFont = m_textPage.GetHeaderFont();
    style.useFooterBG = m_textPage.GetUseFooterBG();
    style.footerAlign = m_textPage.GetFooterAlign();
    style.footerBGColor = m_textPage.GetFooterBGColor();
    style.footerFontColor = m_textPage.GetFooterFontColor();
    style.footerFont = m_textPage.GetFooterFont();
    return style;
}

// Made on first use from the pages' values at that moment and then kept, so the first AddEntry,
// AddFileItem or RunShow must come after the pages have their final values. It needs m_engine,
// which these three check first.
CSlideItemBuilder& CSlideShowDlg::Builder() {
    if (!m_builder) {
        m_builder = std::make_unique<CSlideItemBuilder>(
            *m_engine, PageStyle(), [this](const std::wstring& text, const DirEntryRefCountPtr& item) { return Expand(text, item); },
            m_useDirect3D != 0);
        if (m_lister) m_builder->SetLister(m_lister);
    }
    return *m_builder;
}

BOOL CSlideShowDlg::AddEntry(const DirEntryRefCountPtr& item, BOOL withSubfolders) {
    return m_engine ? Builder().AddEntry(item, withSubfolders) : FALSE;
}

void CSlideShowDlg::AddFileItem(const DirEntryRefCountPtr& item, const std::wstring& path,
                                const std::wstring& secondPath, BOOL isImage) {
    if (m_engine) Builder().AddFileItem(item, path, secondPath, isImage);
}

// Returns FALSE for a missing engine or missing options, too few items, or a full-screen window or
// start that fails. Only the item count brings up a message here.
BOOL CSlideShowDlg::RunShow() {
    if (!m_engine || !m_options) return FALSE;
    m_engine->SetCacheSize(m_advancedPage.GetCacheSize());
    Builder().BuildItemList(m_sourcePage.GetChoice(), m_selection, m_browsedItems, m_basketItems);
    // A count of 1 ends here and 2 goes on. The message hangs on m_parent because m_window is null
    // outside DoModal.
    if (m_engine->GetItemCount() <= 1) {
        MessageBoxIDs(nullptr, m_parent, kTooFewSlideItemsText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    m_engine->SetStretchImages(m_advancedPage.GetStretchImages());
    m_engine->SetStretchVideo(m_advancedPage.GetStretchVideo());
    m_engine->SetAutoHide(m_advancedPage.GetAutoHide());
    m_engine->SetSequence(m_advancedPage.GetDirection());
    m_engine->SetPlayItemAudio(m_advancedPage.GetPlayExif());
    // Held to 1 to 30 seconds, as every stored delay becomes a time.
    m_engine->SetDisplayTime(std::clamp(m_basicPage.GetDelay(), 1, 30) * 1000);
    m_engine->SetTransitionTime(kTransitionTime);
    m_engine->SetRepeat(m_advancedPage.GetRepeat());
    m_engine->SetShowControls(TRUE);
    m_engine->SetManual(FALSE);
    m_engine->SetMusicFolder(m_advancedPage.GetMusicFolder().c_str());
    m_engine->SetOptionsKey(m_applicationKey.c_str());
    // The names cross over here: the engine's theme is the page's effect number, while the page's
    // theme number sets the display kind.
    m_engine->SetTheme(m_basicPage.GetEffectNumber());
    m_engine->SetDisplayKind(m_basicPage.GetThemeNumber());
    // The dialog's window is gone by now (or never was): the show has no parent.
    if (!m_engine->CreateFullScreen(nullptr, TRUE) || !m_engine->Start()) return FALSE;
    test_events::Event("slide show started").Add("items", m_engine->GetItemCount()).Add("cache", m_engine->GetMaxCacheSize());
    return TRUE;
}
