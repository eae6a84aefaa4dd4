#include "SlideShowRunUI/SlideShowDlg.h"

#include <cwchar>
#include <cwctype>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/SlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace {

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

}  // namespace

// ---- The basic page ----

wxWindow* CSlideShowBasicPage::CreatePage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    m_delayBox = new wxTextCtrl(page, kDelayBox, std::to_wstring(m_delay), wxDefaultPosition, wxSize(60, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    m_delayBox->SetMaxLength(2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, wxID_ANY, L"&Delay between slides:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_delayBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(new wxStaticText(page, wxID_ANY, L"seconds"), 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 10);
    page->SetSizer(column);
    return page;
}

void CSlideShowBasicPage::TakeControls() {
    if (!m_delayBox) return;
    m_delay = int(std::wcstol(m_delayBox->GetValue().wc_str(), nullptr, 10));
}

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
        if (!owner.m_noSourcePage) {
            m_sheet->AddPage(owner.m_sourcePage.CreatePage(m_sheet), L"Source");
            m_pageNames.push_back("source");
        }
        m_sheet->AddPage(owner.m_basicPage.CreatePage(m_sheet), L"Basic");
        m_pageNames.push_back("basic");
        const bool sourceFirst = owner.m_startOnSourcePage && !owner.m_noSourcePage;
        m_sheet->SetSelection(sourceFirst ? 0 : owner.m_noSourcePage ? 0 : 1);

        auto* settingsText = new wxStaticText(this, kSettingsText, L"These settings are used by every slide show.");
        auto* saverText = new wxStaticText(this, kScreenSaverText, L"These settings are used by the screen saver.");
        auto* save = new wxCheckBox(this, kSaveSettingsBox, L"&Save these settings");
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

        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_owner.OnOK()) EndModal(wxID_OK);
        }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.OnHelp(); }, kHelpCommand);
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown()) CallAfter([this] { Announce(); });
        });
    }
    ~DialogWindow() override {
        m_owner.m_sourcePage.ForgetWindow();
        m_owner.m_basicPage.ForgetWindow();
    }

private:
    void Announce() {
        test_events::List pages;
        for (const std::string& name : m_pageNames) pages.Next().Add("name", name);
        const wxWindow* save = FindWindow(kSaveSettingsBox);
        test_events::Event("slide show dialog shown")
            .Add("page", m_pageNames[size_t(m_sheet->GetSelection())])
            .Add("pages", pages)
            .Add("saveShown", save && save->IsShown())
            .Add("screenSaver", m_owner.m_screenSaverMode != 0)
            .Add("choice", m_owner.m_sourcePage.GetChoice());
    }

    CSlideShowDlg& m_owner;
    wxNotebook* m_sheet = nullptr;
    std::vector<std::string> m_pageNames;
};

// ---- The dialog ----

CSlideShowDlg::CSlideShowDlg(wxWindow* parent) : m_parent(parent) {}

CSlideShowDlg::~CSlideShowDlg() = default;

void CSlideShowDlg::SetShow(CSlideShow* engine, BOOL useDirect3D) {
    m_engine = engine;
    m_useDirect3D = useDirect3D;
}

void CSlideShowDlg::SetOptions(CSlideShowOptions* options, COptions* appOptions) {
    m_options = options;
    if (appOptions) m_browserOptions = appOptions->GetBrowserOptions();
    if (options) m_basicPage.LoadOptions(*options);
    m_sourcePage.SetOptions(options);
}

void CSlideShowDlg::SetSelection(const CDirRefTable& items, BOOL fromViewer) {
    const SlideShowSelectionKind kind = ClassifySlideShowSelection(items, fromViewer != 0);
    m_sourcePage.SetSituation(kind.situation);
    m_sourcePage.SetCounts(kind.folders, kind.files);
    m_selection = CDirRefTable();
    AppendEntries(m_selection, items);
}

void CSlideShowDlg::SetBasketItems(const CDirRefTable& items) {
    AppendEntries(m_basketItems, items);
    if (m_basketItems.GetCount() > 1) m_sourcePage.EnableBasketChoice();
}

void CSlideShowDlg::SetScreenSaverMode() {
    m_lockSaveSettings = 1;
    m_noSourcePage = 1;
    m_screenSaverMode = 1;
}

int CSlideShowDlg::DoModal() {
    DialogWindow window(*this);
    m_window = &window;
    const int answer = window.ShowModal();
    m_window = nullptr;
    return answer == wxID_OK ? IDOK : IDCANCEL;
}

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
    m_sourcePage.TakeControls();
    if (auto* save = dynamic_cast<wxCheckBox*>(m_window->FindWindow(kSaveSettingsBox)))
        m_saveSettings = m_lockSaveSettings || save->GetValue() ? 1 : 0;
    if (m_saveSettings && m_options) {
        m_basicPage.StoreOptions(*m_options);
        m_sourcePage.StoreOptions();
    }
    return true;
}

void CSlideShowDlg::OnHelp() {
    ShowHtmlHelp(m_window, m_helpFile, HH_HELP_CONTEXT, m_screenSaverMode ? kScreenSaverHelpTopic : kHelpTopic);
}

std::wstring CSlideShowDlg::Expand(const std::wstring& text, const DirEntryRefCountPtr& item) {
    CMetadataHandler* handler = m_dataManager ? m_dataManager->GetMetadataHandler() : nullptr;
    if (!handler) return text;
    bool custom = false;
    std::wstring date, time;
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

CSlideItemBuilder& CSlideShowDlg::Builder() {
    if (!m_builder) {
        const SlideItemStyle style = m_options ? SlideItemStyleFrom(*m_options) : SlideItemStyle();
        m_builder = std::make_unique<CSlideItemBuilder>(
            *m_engine, style, [this](const std::wstring& text, const DirEntryRefCountPtr& item) { return Expand(text, item); },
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

BOOL CSlideShowDlg::RunShow() {
    if (!m_engine || !m_options) return FALSE;
    // Until the advanced and text pages come, their values are the options'.
    const CSlideShowOptions& options = *m_options;
    m_engine->SetCacheSize(options.GetCacheCount());
    Builder().BuildItemList(m_sourcePage.GetChoice(), m_selection, m_browsedItems, m_basketItems);
    if (m_engine->GetItemCount() <= 1) {
        MessageBoxIDs(nullptr, m_parent, kTooFewSlideItemsText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    m_engine->SetStretchImages(options.GetStretchImages());
    m_engine->SetStretchVideo(options.GetStretchVideo());
    m_engine->SetAutoHide(options.GetAutoHide());
    m_engine->SetSequence(options.GetDirection());
    m_engine->SetPlayItemAudio(options.GetPlayExif());
    // Held to 1 to 30 seconds, as every stored delay becomes a time.
    m_engine->SetDisplayTime(std::clamp(m_basicPage.GetDelay(), 1, 30) * 1000);
    m_engine->SetTransitionTime(kTransitionTime);
    m_engine->SetRepeat(options.GetRepeat());
    m_engine->SetShowControls(TRUE);
    m_engine->SetManual(FALSE);
    m_engine->SetMusicFolder(options.GetMusicFolder().c_str());
    m_engine->SetOptionsKey(m_applicationKey.c_str());
    m_engine->SetTheme(ColorThemeFromEffectText(options.GetEffect()));
    m_engine->SetDisplayKind(DisplayKindFromThemeText(options.GetTheme()));
    // The dialog's window is gone by now (or never was): the show has no parent.
    if (!m_engine->CreateFullScreen(nullptr, TRUE) || !m_engine->Start()) return FALSE;
    test_events::Event("slide show started").Add("items", m_engine->GetItemCount()).Add("cache", m_engine->GetMaxCacheSize());
    return TRUE;
}
