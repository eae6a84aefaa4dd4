/*
 * Runs the start-up wizard: a web menu on the left, one visible panel on the right and a strip of
 * buttons below. A menu click, Back or Next first moves m_pager, which holds the current page and
 * its limits, then updates the buttons, and GoToPage shows the panel and page. The constructor
 * makes the menu and buttons, while AddPanels must run before a panel can be seen. The preference
 * panels write straight into the shared options under a lock and mark the wizard as changed; OK
 * saves the options when that mark is set.
 */
#include "BrowserUI/StartupWizardDlg.h"

#include <algorithm>
#include <cwchar>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BrowserUI/StartupHTMLCtrl.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"

namespace {

wxString Text(UINT id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

// The reminder list's entries: none, then the intervals the display options count from 0.
const wchar_t* const kReminderEntries[] = {L"Never remind me", L"Every week", L"Every two weeks", L"Every month",
                                           L"Every two months", L"Every three months", L"Every six months"};
// Entry i takes string 21604 + i, so the array and the string ids must keep the same order: entry
// 3, Every month, is string 21607.
constexpr UINT kFirstReminderString = 21604;

}  // namespace

// ---- Panels ----

CStartupPanelDlg::CStartupPanelDlg(CStartupWizardDlg* wizard, int templateId)
    : wxPanel(wizard, templateId), m_wizard(wizard) {
    SetBackgroundColour(kStartupPanelColour);
    SetForegroundColour(*wxWHITE);
}

wxStaticText* CStartupPanelDlg::AddText(int id, const wxString& text, long style) {
    auto* label = new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, style);
    label->SetForegroundColour(*wxWHITE);
    label->SetBackgroundColour(kStartupPanelColour);
    return label;
}

wxStaticText* CStartupPanelDlg::AddTitle(const wxString& text) {
    wxStaticText* title = AddText(wxID_ANY, text);
    const wxFont font = title->GetFont().Bold().Scaled(1.3f);
    title->SetFont(font);
    // The toolkit keeps the size the text had in the smaller font: the larger one is measured.
    wxClientDC dc(title);
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    title->SetMinSize(wxSize(extent.x + 4, extent.y + 2));
    return title;
}

CStartupHTMLDlg::CStartupHTMLDlg(CStartupWizardDlg* wizard) : CStartupPanelDlg(wizard, CStartupWizardDlg::kHtmlTemplate) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Sizes can arrive before ShowPage has made the web view, so both the control and its
        // window are checked.
        if (wxWindow* window = m_html ? m_html->GetWindow() : nullptr) window->SetSize(GetClientSize());
        event.Skip();
    });
}

void CStartupHTMLDlg::ShowPage(int page) {
    // The web view comes with the first page it shows: a wizard kept on its panels makes none.
    if (!m_html) {
        m_html = std::make_unique<CStartupHTMLCtrl>(m_wizard);
        m_html->Create(this, wxRect(GetClientSize()));
    }
    m_html->Navigate(StartupPageUrl(m_wizard->Folder(), page));
}

CStartupPrefs1Dlg::CStartupPrefs1Dlg(CStartupWizardDlg* wizard) : CStartupPanelDlg(wizard, kTemplate) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(AddTitle(Text(21706, L"Where the browser starts")), 0, wxALL, 16);
    sizer->Add(AddText(wxID_ANY, Text(21707, L"The browser opens in this folder:")), 0, wxLEFT | wxRIGHT, 16);
    m_folder = AddText(kFolderTextId, "", wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    sizer->Add(m_folder, 0, wxEXPAND | wxALL, 16);
    sizer->Add(new wxButton(this, kChooseId, Text(21708, L"&Choose Folder...")), 0, wxLEFT | wxRIGHT, 16);
    m_startInLast = new wxCheckBox(this, kStartInLastId, Text(21709, L"&Start in the folder that was shown last"));
    m_startInLast->SetForegroundColour(*wxWHITE);
    sizer->Add(m_startInLast, 0, wxALL, 16);
    SetSizer(sizer);

    COptions* options = m_wizard->Options();
    // With null options the constructor leaves before binding the handlers, which is why they can
    // use Options() without a check.
    if (!options) {
        // Nothing to show or to store.
        FindWindow(kChooseId)->Disable();
        m_startInLast->Disable();
        return;
    }
    ShowDefaultFolder();
    m_startInLast->SetValue(options->GetBrowserOptions().Lock()->m_startInLastDir != 0);
    m_startInLast->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        const int value = m_startInLast->GetValue() ? 1 : 0;
        auto browser = m_wizard->Options()->GetBrowserOptions().Lock();
        // Storing the same value again must not set the changed mark, which would make OK save for
        // nothing.
        if (browser->m_startInLastDir == value) return;
        browser->m_startInLastDir = value;
        m_wizard->SetChanged();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The chooser starts from the tool tip, because that holds the plain text while the label
        // has its ampersands doubled.
        wxDirDialog chooser(this, Text(kChooserTitleString, L"Choose the Default Folder"), m_folder->GetToolTipText(),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() == wxID_OK) ChooseFolder(chooser.GetPath().ToStdWstring());
    }, kChooseId);
}

// Shows the path, or the name of a folder that has none, in both label and tool tip. The item list
// is handed out by the options and freed here; the name is an array and needs delete[].
void CStartupPrefs1Dlg::ShowDefaultFolder() {
    LPITEMIDLIST list = nullptr;
    m_wizard->Options()->GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&list);
    std::wstring text = GetPathFromItemIdList(list);
    if (text.empty() && list) {
        // A folder without a path (a virtual one) is shown by its name.
        if (wchar_t* name = GetDisplayNameOf(nullptr, list, 0)) {
            text = name;
            delete[] name;
        }
    }
    FreeItemIdList(list);
    // The label would take a single ampersand as a mnemonic: C:\R&D is set as C:\R&&D and shown as
    // C:\R&D.
    m_folder->SetLabel(wxControl::EscapeMnemonics(text));
    m_folder->SetToolTip(text);
}

// Makes the folder the default one unless it is already. The list in chosen belongs to this method
// and is freed both when the folder is the same and after it was handed to the options.
void CStartupPrefs1Dlg::ChooseFolder(const std::wstring& path) {
    if (!m_wizard->Options() || path.empty()) return;
    LPITEMIDLIST chosen = GetItemIdListFromPath(path.c_str());
    if (!chosen) return;
    {
        // The block ends the lock before ShowDefaultFolder, which locks the same options again.
        auto browser = m_wizard->Options()->GetBrowserOptions().Lock();
        LPITEMIDLIST current = nullptr;
        browser->GetDefaultFolderPIDL(&current);
        const bool same = current && IsSameItemIdList(current, chosen);
        FreeItemIdList(current);
        if (same) {
            FreeItemIdList(chosen);
            return;
        }
        browser->SetDefaultFolderPIDL(chosen);
    }
    FreeItemIdList(chosen);
    m_wizard->SetChanged();
    ShowDefaultFolder();
}

std::wstring CStartupPrefs1Dlg::FolderText() const { return m_folder->GetLabel().ToStdWstring(); }

CStartupPrefs3Dlg::CStartupPrefs3Dlg(CStartupWizardDlg* wizard) : CStartupPanelDlg(wizard, kTemplate) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(AddTitle(Text(21710, L"Backing up the catalog")), 0, wxALL, 16);
    wxStaticText* about = AddText(wxID_ANY, Text(21711, L"The catalog holds your ratings, captions and categories. "
                                                        L"Lumvue can remind you to back it up:"));
    about->Wrap(FromDIP(360));
    sizer->Add(about, 0, wxLEFT | wxRIGHT, 16);
    wxArrayString entries;
    for (size_t i = 0; i < std::size(kReminderEntries); ++i)
        entries.Add(Text(kFirstReminderString + UINT(i), kReminderEntries[i]));
    m_list = new wxChoice(this, kReminderListId, wxDefaultPosition, wxDefaultSize, entries);
    sizer->Add(m_list, 0, wxALL, 16);
    SetSizer(sizer);

    COptions* options = m_wizard->Options();
    // With null options the list shows entry 4, Every two months, and ApplySelection then ignores
    // a choice.
    int entry = 4;
    if (options) {
        auto display = options->GetDisplayOptions().Lock();
        entry = BackupListEntry(true, display->m_showBackupReminder, display->m_backupTimeInterval);
    }
    // The entry is held to the last row, 6 with seven entries. Setting it from code sends no
    // wxEVT_CHOICE, so nothing is marked as changed.
    m_list->SetSelection(std::min(entry, int(m_list->GetCount()) - 1));
    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ApplySelection(event.GetSelection()); });
}

// Hands the two reminder options to ApplyBackupListEntry to be set for the chosen entry. A choice
// sets the changed mark even when it equals the old one; a negative entry, meaning no selection,
// does nothing.
void CStartupPrefs3Dlg::ApplySelection(int entry) {
    COptions* options = m_wizard->Options();
    if (!options || entry < 0) return;
    {
        auto display = options->GetDisplayOptions().Lock();
        ApplyBackupListEntry(entry, display->m_showBackupReminder, display->m_backupTimeInterval);
    }
    m_wizard->SetChanged();
}

bool CStartupRadioButton::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style) {
    if (!CVykRadioButton::Create(parent, id, caption, pos, size, style)) return false;
    // The caption follows its parent's colours: white on the panel colour.
    if (CRadioCaption* text = Caption()) {
        text->SetBackgroundColour(kStartupPanelColour);
        text->SetForegroundColour(*wxWHITE);
    }
    return true;
}

// ---- The wizard ----

CStartupWizardDlg::CStartupWizardDlg(wxWindow* parent, bool viewer, bool foundCatalog, COptions* options,
                                     CGlobalOptions* global, std::filesystem::path folder)
    : wxDialog(parent, kTemplate, Text(21522, L"Welcome to Lumvue Pro"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_viewer(viewer), m_foundCatalog(foundCatalog), m_options(options), m_global(global), m_folder(std::move(folder)),
      m_pager(foundCatalog ? 0 : 1, LastStartupPage(m_folder, viewer)) {
    // Members are initialised in the order the class declares them, and m_pager's last page is
    // worked out from m_folder, so m_folder must be declared before it. The first page is 0 with a
    // found catalog and 1 without.
    SetBackgroundColour(kStartupWizardColour);
    SetClientSize(FromDIP(wxSize(780, 520)));

    // The button strip: the check box on the left, Back, Next and OK on the right.
    const wxRect client(GetClientSize());
    const int stripTop = client.height - kButtonStripHeight;
    m_showAtStart = new wxCheckBox(this, kShowAtStartId, Text(21521, L"&Show this wizard when Lumvue starts"));
    m_showAtStart->SetForegroundColour(wxColour(0, 0, 0));
    m_showAtStart->SetBackgroundColour(kStartupWizardColour);
    auto* ok = new wxButton(this, wxID_OK, Text(21518, L"&Close"));
    m_next = new wxButton(this, kNextId, Text(21517, L"&Next >"));
    m_back = new wxButton(this, kBackId, Text(21515, L"< &Back"));
    const int buttonHeight = ok->GetBestSize().y;
    const int y = stripTop + (kButtonStripHeight - buttonHeight) / 2;
    int x = client.width - 12;
    // Placed from right to left. With a client width of 780 and buttons 90 wide, Close starts at
    // 678, Next at 580 and Back at 482; a wider label pushes the buttons after it further left.
    for (wxButton* button : {ok, m_next, m_back}) {
        const int width = std::max(button->GetBestSize().x, FromDIP(90));
        x -= width;
        button->SetSize(x, y, width, buttonHeight);
        x -= 8;
    }
    const wxSize check = m_showAtStart->GetBestSize();
    m_showAtStart->SetSize(12, stripTop + (kButtonStripHeight - check.y) / 2, check.x, check.y);

    // The menu on the left, from the top to the strip.
    m_menu = std::make_unique<CStartupMenuBarCtrl>(this);
    m_menu->Create(this, MenuRect());
    m_menu->Navigate(StartupMenuUrl(StartupMenuPath(m_folder), m_foundCatalog, m_pager.Current(), m_viewer));

    m_back->Disable();
    m_next->Enable(m_pager.NextEnabled());
    if (m_global) m_showAtStart->SetValue(m_global->m_showStartupWizard != 0);

    Bind(EVT_STARTUP_GO_TO_PAGE, &CStartupWizardDlg::OnGoToPage, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnPageAction(event.GetId()); }, kStartupConvertCatalogCommand,
         kStartupCatalogFoldersCommand);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Back(); }, kBackId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Next(); }, kNextId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    m_showAtStart->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowAtStart(); });
    // Enter inside a page does nothing; it never closes the wizard as OK would.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
            wxWindow* focus = wxWindow::FindFocus();
            // Panel gives null until AddPanels has run, hence the check before the focus is
            // compared. With the focus outside the web panel, Enter goes on as usual.
            if (focus && Panel(kStartupHtmlPanel) && (focus == Panel(kStartupHtmlPanel) || Panel(kStartupHtmlPanel)->IsDescendant(focus)))
                return;
        }
        event.Skip();
    });
}

CStartupWizardDlg::~CStartupWizardDlg() {
    // The web views go before the windows that hold them.
    m_menu.reset();
    // Deleting a panel takes it out of the dialog's children, so the base destructor does not
    // delete it a second time.
    m_panels.clear();
}

wxRect CStartupWizardDlg::MenuRect() const {
    const wxSize client = GetClientSize();
    // The width comes from a string resource; a text that does not start with a number gives 0,
    // and so a menu without width.
    const int width = std::clamp(int(std::wcstol(Text(kMenuWidthString, L"190").wc_str(), nullptr, 10)), 0, client.x);
    return wxRect(0, 0, FromDIP(width), client.y - kButtonStripHeight);
}

// Takes what the menu leaves: beside a menu 190 wide in a client area of 780 the panel starts at x
// 190 and is 590 wide. GetRight is the last column inside the menu, hence the + 1.
wxRect CStartupWizardDlg::PanelRect() const {
    const wxRect menu = MenuRect();
    return wxRect(menu.GetRight() + 1, 0, GetClientSize().x - menu.width, menu.height);
}

// Builds the panels once and shows the one for the pager's current page; a later call does
// nothing. Their order in m_panels is the index that StartupPanelOfPage and the menu links refer
// to, and GoToPage expects the web panel at 0.
void CStartupWizardDlg::AddPanels() {
    if (!m_panels.empty()) return;
    m_panels.push_back({std::make_unique<CStartupHTMLDlg>(this), kHtmlTemplate});
    m_panels.push_back({std::make_unique<CStartupPrefs1Dlg>(this), CStartupPrefs1Dlg::kTemplate});
    m_panels.push_back({std::make_unique<CStartupPrefs3Dlg>(this), CStartupPrefs3Dlg::kTemplate});
    const wxRect area = PanelRect();
    for (PanelInfo& info : m_panels) {
        info.panel->SetSize(area);
        info.panel->Layout();
        info.panel->Hide();
    }
    m_shownPanel = StartupPanelOfPage(m_pager.Current());
    m_panels[size_t(m_shownPanel)].panel->Show();
    m_panels[size_t(m_shownPanel)].panel->ShowPage(m_pager.Current());
    TellPage();
}

CStartupPanelDlg* CStartupWizardDlg::Panel(int index) const {
    return index >= 0 && size_t(index) < m_panels.size() ? m_panels[size_t(index)].panel.get() : nullptr;
}

// Reloads the menu for the page, swaps the panel if needed and loads the page when the web panel
// is showing. A panel index out of range, or the one already shown, leaves the panel as it is.
// Callers must move the pager and update the buttons first, because TellPage reports the state of
// both.
void CStartupWizardDlg::GoToPage(int page, int panel) {
    m_menu->Navigate(StartupMenuUrl(StartupMenuPath(m_folder), m_foundCatalog, page, m_viewer));
    if (panel >= 0 && size_t(panel) < m_panels.size() && panel != m_shownPanel) {
        m_panels[size_t(panel)].panel->Show();
        if (CStartupPanelDlg* old = Panel(m_shownPanel)) old->Hide();
        m_shownPanel = panel;
        Refresh();
    }
    if (m_shownPanel == kStartupHtmlPanel) m_panels[0].panel->ShowPage(page);
    TellPage();
}

void CStartupWizardDlg::UpdateButtons() {
    m_back->Enable(m_pager.BackEnabled());
    m_next->Enable(m_pager.NextEnabled());
}

void CStartupWizardDlg::TellPage() const {
    test_events::Event("startup wizard page")
        .Add("page", m_pager.Current())
        .Add("panel", m_shownPanel)
        .Add("viewer", m_viewer)
        .Add("back", m_back->IsEnabled())
        .Add("next", m_next->IsEnabled());
}

void CStartupWizardDlg::Back() {
    if (!m_pager.Back()) return;
    UpdateButtons();
    GoToPage(m_pager.Current(), StartupPanelOfPage(m_pager.Current()));
}

void CStartupWizardDlg::Next() {
    if (!m_pager.Next()) return;
    UpdateButtons();
    GoToPage(m_pager.Current(), StartupPanelOfPage(m_pager.Current()));
}

void CStartupWizardDlg::OnGoToPage(wxCommandEvent& event) {
    // A page outside the first and the last is ignored, so Back and Next never go wrong.
    if (!m_pager.GoTo(event.GetInt())) return;
    UpdateButtons();
    // The panel comes from the link itself, while Back and Next work it out from the page.
    GoToPage(m_pager.Current(), int(event.GetExtraLong()));
}

// Runs the frame's action with the wizard out of the way, then brings it back to the front. Does
// nothing in the viewer or when no action was set.
void CStartupWizardDlg::OnPageAction(int command) {
    if (m_viewer || !m_frameAction) return;
    // Hidden without ending the modal run (wxDialog::Show(false) would end it).
    wxDialogBase::Show(false);
    m_frameAction(command);
    wxDialogBase::Show(true);
    Raise();
}

void CStartupWizardDlg::OnShowAtStart() {
    // Written at once and without the changed mark, so this box alone does not make OnOk call
    // SaveAll.
    if (m_global) m_global->m_showStartupWizard = m_showAtStart->GetValue() ? 1 : 0;
}

void CStartupWizardDlg::OnOk() {
    // The panels have already put their values into the options; this saves them, and only if the
    // wizard was marked as changed.
    if (m_options && m_changed) m_options->SaveAll();
    EndModal(wxID_OK);
}
