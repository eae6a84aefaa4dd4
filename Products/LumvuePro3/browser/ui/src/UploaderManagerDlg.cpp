/*
 * Shows a dialog in which the user picks an upload service, installs it if needed and hands it the
 * chosen items. LoadPlugInList parses the XML into records_, and FillLists sorts these into the
 * two list controls, whose rows carry indexes into records_. Selection and focus events lead to
 * UpdateForList, which sets the information page and the buttons. Install and Use both go through
 * InstallRecord for downloads, and a successful one refills the lists and rebuilds the commands.
 * Indexes in lists_ and in the rows hold only for the records_ they were made from, so a change of
 * records_ must be followed by FillLists.
 */
#include "BrowserUI/UploaderManagerDlg.h"

#include <cwchar>
#include <fstream>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/IBrowser.h"
#include "ControlsUI/WebApp.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/ProgressWindow.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

const wxSize kListSize(230, 150);
const wxSize kInfoSize(300, 320);

std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

// Puts the value in place of the first %s only. With "Installing %s now" the marker is at 11, so
// the result is the first 11 characters, the value, and the rest from 13. A text without the
// marker comes back unchanged, and the value is never read as a format itself.
std::wstring Format(unsigned id, const std::wstring& value) {
    const std::wstring format = Text(id);
    const size_t at = format.find(L"%s");
    return at == std::wstring::npos ? format : format.substr(0, at) + value + format.substr(at + 2);
}

wxListCtrl* MakeList(wxWindow* parent, int id) {
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, kListSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    // The column is 206 pixels wide, the list's 230 less 24, which leaves a margin beside it
    // inside the list.
    list->AppendColumn(Text(CUploaderManagerDlg::kColumnTitle), wxLIST_FORMAT_LEFT, kListSize.x - 24);
    // The list keeps the colours it was made with: a change of scheme gives it the new ones.
    list->Bind(wxEVT_SYS_COLOUR_CHANGED, [list](wxSysColourChangedEvent& event) {
        event.Skip();
        list->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        list->Refresh();
    });
    return list;
}

// Null entries of the table are left out, so the result can be shorter than the table.
std::vector<CCmdExtFile> FilesOf(const CDirRefTable& items) {
    std::vector<CCmdExtFile> files;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) files.push_back({item->GetPath(), 0});
    return files;
}

}  // namespace

// Builds the controls and their handlers but leaves both lists empty: LoadPlugInList fills them,
// and the first row is chosen only when the dialog is initialised.
CUploaderManagerDlg::CUploaderManagerDlg(const CDirRefTable& items, IBrowser* frame, wxWindow* parent, Setup setup)
    : wxDialog(parent, kTemplate, "Share Online", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      items_(items),
      frame_(frame),
      setup_(std::move(setup)),
      commands_(setup_.plugIns),
      downloader_(setup_.programPlugInFolder, setup_.publicKey) {
    if (setup_.plugIns) commands_.Build();

    // The banner across the top, at most 45 pixels high, and the information view beside the
    // lists take the places the template gives them.
    banner_ = std::make_unique<CWebApp>(CWebApp::kNoBorder, nullptr);
    info_ = std::make_unique<CWebApp>(CWebApp::kNoBorder | CWebApp::kAllowScrollBars, nullptr);
    for (CWebApp* view : {banner_.get(), info_.get()}) {
        view->RegisterWindowClass(GetDefaultResourceModule());
        view->Create(this, true);
    }
    // Equal minimum and maximum heights fix the banner's height, while -1 leaves its width to the
    // sizer.
    banner_->GetWindow()->SetMinSize(wxSize(-1, kBannerHeight));
    banner_->GetWindow()->SetMaxSize(wxSize(-1, kBannerHeight));
    info_->GetWindow()->SetMinSize(kInfoSize);
    installed_ = MakeList(this, kInstalledList);
    installable_ = MakeList(this, kInstallableList);
    install_ = new wxButton(this, kInstallButton, "&Install");
    use_ = new wxButton(this, kUseButton, "&Use");
    auto* help = new wxButton(this, kHelpButton, "&Help");
    auto* close = new wxButton(this, wxID_CANCEL, "Close");

    auto* lists = new wxBoxSizer(wxVERTICAL);
    lists->Add(new wxStaticText(this, wxID_ANY, "Installed services:"), 0, wxBOTTOM, 4);
    lists->Add(installed_, 1, wxEXPAND | wxBOTTOM, 10);
    lists->Add(new wxStaticText(this, wxID_ANY, "Services you can add:"), 0, wxBOTTOM, 4);
    lists->Add(installable_, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(lists, 0, wxEXPAND | wxRIGHT, 10);
    middle->Add(info_->GetWindow(), 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(help, 0);
    buttons->AddStretchSpacer();
    for (wxButton* button : {install_, use_, close}) buttons->Add(button, 0, wxLEFT, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(banner_->GetWindow(), 0, wxEXPAND);
    sizer->Add(middle, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);
    // Both buttons start disabled because nothing is selected yet; UpdateForList enables the one
    // that suits the selected record.
    install_->Disable();
    use_->Disable();

    // The bundle's banner page, written where only this user reads it.
    std::vector<uint8_t> page;
    if (const ResourceModule* bundle = GetDefaultResourceModule(); bundle && bundle->LoadData(kBannerPage, page)) {
        const fs::path temp = win::UserTempFolder();
        if (!temp.empty()) {
            // The process id in the name keeps two running copies of the program from writing to
            // the same file.
            bannerFile_ = temp / ("uploader-banner-" + std::to_string(::getpid()) + ".html");
            // The stream is a temporary, closed at the end of this statement, so the page is
            // completely written before the banner navigates to it.
            std::ofstream(bannerFile_, std::ios::binary).write(reinterpret_cast<const char*>(page.data()),
                                                              std::streamsize(page.size()));
            banner_->Navigate(win::Utf8ToWide("file://" + bannerFile_.string()));
        }
    }
    installed_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnSelected(true); });
    installable_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnSelected(false); });
    // Moving the focus to a list that still has a selected row brings back that row's page and
    // buttons. Skip lets the control do its own focus handling too.
    installed_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        UpdateForList(true);
    });
    installable_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        UpdateForList(false);
    });
    installed_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Use(); });
    // Activating a row bypasses the button, so the button's state is asked here; it is disabled
    // for records that only give information.
    installable_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (install_->IsEnabled()) Install();
    });
    install_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Install(); });
    use_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Use(); });
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        HtmlHelpW(this, setup_.helpFile.c_str(), HH_HELP_CONTEXT, kHelpContext);
    });
    // Without the help book there is nothing to open.
    std::error_code missing;
    help->Enable(!setup_.helpFile.empty() &&
                 fs::is_regular_file(win::PathOfWide(HelpBookPath(setup_.helpFile.c_str())), missing));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        SelectInitialRow();
        test_events::Event("uploader manager shown")
            .Add("installed", int(lists_.installed.size()))
            .Add("installable", int(lists_.installable.size()));
    });
}

// The views go first, while the dialog's window still exists and before the banner's file is
// deleted. The error code keeps a failed removal from throwing out of the destructor.
CUploaderManagerDlg::~CUploaderManagerDlg() {
    banner_.reset();
    info_.reset();
    std::error_code error;
    if (!bannerFile_.empty()) fs::remove(bannerFile_, error);
}

// Returns false when the XML can't be parsed, and then the records and lists of an earlier load
// stay as they were. With a plug-in manager, each record's installed version is looked up before
// sorting, because the split into two lists is made from the records.
bool CUploaderManagerDlg::LoadPlugInList(const std::wstring& xml) {
    std::optional<std::vector<UploaderPlugInInfo>> records = ParseUploaderPlugInList(xml);
    if (!records) return false;
    for (UploaderPlugInInfo& record : *records)
        if (setup_.plugIns) record.installed = InstalledPlugInVersion(*setup_.plugIns, record.fileName);
    records_ = std::move(*records);
    FillLists();
    return true;
}

// Rebuilds both lists from records_, which also drops the selection; a caller that wants a row
// selected afterwards must select it again.
void CUploaderManagerDlg::FillLists() {
    lists_ = SortUploaderPlugIns(records_);
    for (auto [list, rows] : {std::pair{installable_, &lists_.installable}, {installed_, &lists_.installed}}) {
        list->DeleteAllItems();
        for (int row = 0; row < int(rows->size()); ++row) {
            list->InsertItem(row, records_[(*rows)[row]].displayName);
            // The row keeps its record's index, since sorting makes the two differ. If
            // lists_.installed is {3, 0}, row 0 shows records_[3] and carries 3.
            list->SetItemData(row, (*rows)[row]);
        }
    }
}

// The stored default uploader steers the choice; without a frame, options or browser options the
// name passed on is empty. If InitialUploaderRow finds no row, nothing is selected and the buttons
// stay as they are.
void CUploaderManagerDlg::SelectInitialRow() {
    std::wstring defaultUploader;
    if (COptions* options = frame_ ? frame_->GetOptions() : nullptr)
        if (auto browser = options->GetBrowserOptions(); !!browser) defaultUploader = browser.Lock()->m_defaultUploader;
    const std::optional<UploaderRow> row = InitialUploaderRow(records_, lists_, defaultUploader);
    if (!row) return;
    wxListCtrl* list = row->installedList ? installed_ : installable_;
    list->SetItemState(row->row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->SetFocus();
    // Called directly so that the page and buttons are right without relying on the focus event to
    // arrive.
    UpdateForList(row->installedList);
}

// Gives an index into records_, not a row number, or -1 when the list has no selection. Callers
// must test for -1 before indexing.
int CUploaderManagerDlg::SelectedRecord(bool installedList) const {
    const wxListCtrl* list = installedList ? installed_ : installable_;
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -1 : int(list->GetItemData(row));
}

void CUploaderManagerDlg::OnSelected(bool installedList) {
    // One selection in the dialog: choosing in one list lets the other go.
    wxListCtrl* other = installedList ? installable_ : installed_;
    // GetNextItem looks below the row it is given, so -1 starts at the top, and a negative answer
    // ends the loop.
    for (long row = other->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = other->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        other->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    UpdateForList(installedList);
}

// With no selected row the page and the buttons keep their state, so merely focusing an empty list
// changes nothing.
void CUploaderManagerDlg::UpdateForList(bool installedList) {
    const int index = SelectedRecord(installedList);
    if (index < 0) return;
    const UploaderPlugInInfo& record = records_[index];
    // Selection and focus events can both report the same record; comparing the location avoids
    // loading its page again.
    if (record.infoLocation != shownInfo_ && info_) {
        shownInfo_ = record.infoLocation;
        if (!shownInfo_.empty()) info_->Navigate(shownInfo_);
    }
    // A row of the installed list allows only Use. A row of the other list allows only Install,
    // and neither button if the record is infoOnly.
    use_->Enable(installedList);
    install_->Enable(!installedList && !record.infoOnly);
}

void CUploaderManagerDlg::Warn(unsigned textId) {
    MessageBoxIDs(nullptr, this, textId, 1034, MB_OK | MB_ICONWARNING);
}

// What a download shows in the progress window that is up (none between installs).
DownloadProgress CUploaderManagerDlg::ProgressSink() {
    // Both callbacks look at progress_ when they are called, not when the sink is made, so they do
    // nothing once InstallRecord has cleared it. They capture this and must not outlive the
    // dialog.
    return {[this](unsigned textId, const std::wstring& name) {
                if (!progress_) return;
                const std::wstring text = name.empty() ? Text(textId) : Text(textId) + L" " + name;
                progress_->SetText(text.c_str());
                progress_->PumpMessages();
            },
            [this](uint64_t done, uint64_t range) {
                if (!progress_) return;
                // The bar counts in kilobytes so that large files fit its range.
                progress_->SetProgress(int(done / 1024), int(range / 1024));
                progress_->PumpMessages();
            }};
}

bool CUploaderManagerDlg::DownloadFile(const std::wstring& url, const std::wstring& fileName, bool plugInFile) {
    const DownloadResult result = downloader_.DownloadFile(url, fileName, plugInFile, ProgressSink());
    if (result == kDownloadDone) return true;
    // Any result but kDownloadDone is also the id of the text that explains it.
    Warn(result);
    return false;
}

// Steps 2 to 6 of an install, under a progress window titled with the display name.
unsigned CUploaderManagerDlg::InstallRecord(UploaderPlugInInfo& record, int titleId) {
    ProgressWindow window(GetDefaultResourceModule(), this, 0, 0, 0, 0, 0);
    window.SetTitle(Format(titleId, record.displayName).c_str());
    window.ShowCancelButton(0);
    window.ShowProgressBar(1);
    window.Show();
    // The pointer refers to a local window, so it is valid only until this function returns and is
    // cleared below before that.
    progress_ = &window;
    // Zero means success; any other value is the id of the warning text, which is why a missing
    // manager also yields a text id.
    const unsigned result = setup_.plugIns ? InstallUploaderPlugIn(record, downloader_, *setup_.plugIns, ProgressSink())
                                           : kPlugInNotLoadedText;
    window.Hide();
    progress_ = nullptr;
    test_events::Event("uploader install")
        .Add("file", win::WideToUtf8(record.fileName))
        .Add("result", int(result));
    if (result == 0) {
        // FillLists replaces lists_ but not records_, so the caller's reference to the record
        // survives it. The commands are rebuilt before the callback, which therefore runs with
        // this dialog already up to date.
        FillLists();
        commands_.Build();
        if (setup_.plugInsChanged) setup_.plugInsChanged();
    } else {
        Warn(result);
    }
    return result;
}

void CUploaderManagerDlg::Install() {
    const int index = SelectedRecord(false);
    if (index < 0 || records_[index].infoOnly) return;
    // A successful install has refilled the lists and lost the selection, so a row is chosen anew.
    // After a failure the user's selection is still there.
    if (InstallRecord(records_[index], kInstallTitle) == 0) SelectInitialRow();
}

void CUploaderManagerDlg::Use() {
    const int index = SelectedRecord(true);
    if (index < 0) return;
    UploaderPlugInInfo& record = records_[index];
    // An update is tried only for a plug-in that is loaded now.
    if (!record.IsUpToDate() && setup_.plugIns && setup_.plugIns->FindCommandExtensionByFileName(record.fileName.c_str())) {
        // The plug-in is unloaded before the update starts, so its file is not replaced while it
        // is loaded.
        setup_.plugIns->FindCommandExtensionByFileName(record.fileName.c_str())->Unload();
        InstallRecord(record, kUpdateTitle);
    }
    // A copy, so the name stays valid through the upload whatever happens to the records
    // meanwhile.
    const std::wstring fileName = record.fileName;
    // Asked again because the update above may have changed the answer; a record still out of date
    // is not invoked.
    if (record.IsUpToDate()) {
        const int32_t answer = commands_.InvokeByFileName(this, FilesOf(items_), fileName.c_str(), frame_);
        test_events::Event("uploader used")
            .Add("file", win::WideToUtf8(fileName))
            .Add("items", items_.GetCount())
            .Add("answer", int(answer));
    }
    if (COptions* options = frame_ ? frame_->GetOptions() : nullptr)
        if (auto browser = options->GetBrowserOptions(); !!browser) browser.Lock()->m_defaultUploader = fileName;
}
