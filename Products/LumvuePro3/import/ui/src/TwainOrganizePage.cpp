/*
 * Runs the scans, shows the received files in a list and collects the finished ones in m_result.
 * Activating the page sets up the session and starts a scan at once; when the source closes,
 * OnTwainSourceClosed takes the files, adds them to the list and decides whether to stay, finish
 * or cancel. In multi-page mode the pages live in a folder of their own and Next joins them into
 * one file, in the order of the list; otherwise the session writes to the destination folder
 * directly. m_next carries the file counter from one scan to the next.
 */
#include "ImportUI/TwainOrganizePage.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <cstdio>
#include <vector>

#include "Browser/IBrowser.h"
#include "Browser/WorkerRules.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/AcquireNaming.h"
#include "Import/TwainAssembly.h"
#include "Import/TwainSession.h"
#include "Import/TwainWizardSettings.h"
#include "ImportUI/AcquireSource.h"
#include "ImportUI/AcquireWizard.h"
#include "ImportUI/TwainFilenamePage.h"
#include "ImportUI/TwainFileList.h"
#include "Options/Options.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"

namespace {

// An empty pointer stands for no frame or no options.
OptionsPtr<CBrowserOptions> BrowserOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>();
}

// Adds a slash where one is missing: "/a" and "b" give "/a/b", as do "/a/" and "b". An empty
// folder gives the bare name.
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'/' ? folder + name : folder + L'/' + name;
}

}  // namespace

// Settings and session are used without a null check and must outlive the page; the page's own
// uses of the frame allow for null.
CTwainOrganizePage::CTwainOrganizePage(CAcquireWizard& sheet, CTwainWizardSettings* settings, CTwainSession* session,
                                       IBrowser* frame)
    : CWizard97Page(sheet, CAcquireWizard::kOrganizePage, kHeaderTitle, kHeaderSubtitle),
      m_wizard(sheet),
      m_settings(settings),
      m_session(session),
      m_frame(frame) {
    SetName("TwainOrganizePage");
    wxWindow* body = Body();
    const wxSize listSize = FromDIP(wxSize(340, 220));
    // CTwainFileList makes its own control, so a plain window holds its cell in the sizer until
    // then.
    auto* placeholder = new wxWindow(body, kPlaceholderId, wxDefaultPosition, listSize);
    auto* scan = new wxButton(body, kScanId, _("&Scan More..."));
    m_moveUp = new wxButton(body, kMoveUpId, _("Move &Up"));
    m_moveDown = new wxButton(body, kMoveDownId, _("Move &Down"));
    m_delete = new wxButton(body, kDeleteId, _("De&lete"));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(placeholder, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {scan, m_moveUp, m_moveDown, m_delete}) buttons->Add(button, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    row->Add(buttons);
    body->SetSizer(row);

    // The list takes the placeholder's place.
    m_list = std::make_unique<CTwainFileList>(frame, body, wxRect(wxPoint(0, 0), listSize));
    CFileListCtrl* list = m_list->GetList();
    list->SetMinSize(listSize);
    // Replace keeps the cell's proportion, flags and border. It needs the placeholder still in the
    // sizer, so it comes before Destroy.
    row->Replace(placeholder, list);
    placeholder->Destroy();

    scan->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartScan(); });
    m_moveUp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_list->MoveSelectionUp();
        UpdateButtons();
        TellList();
    });
    m_moveDown->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_list->MoveSelectionDown();
        UpdateButtons();
        TellList();
    });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    // The list tells the window it was made in, the body, and its notice goes no further up.
    body->Bind(TWAIN_FILE_LIST_SELECTION_CHANGED, [this](wxCommandEvent&) {
        UpdateButtons();
        TellList();
    });
    // The sheet's idle turns reach the page too, as the selection may change without a notice.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Skip lets other handlers have the idle event. UpdateButtons runs at each idle turn and
        // so has to stay cheap.
        event.Skip();
        UpdateButtons();
    });
    UpdateButtons();
}

CTwainOrganizePage::~CTwainOrganizePage() {
    // Released before the scan folder is deleted, so that the list no longer shows files that are
    // about to go.
    m_list.reset();
    // The pages of a multi-page run go with their folder, unless one could not be moved out.
    if (!m_scanFolder.empty() && !m_keepScanFolder) DeleteFolderTree(m_scanFolder.c_str());
}

bool CTwainOrganizePage::MultiPage() const { return m_settings->IsMultiPage(); }

// Next is offered once the list holds an item. Back is in neither case among the buttons.
void CTwainOrganizePage::SetButtons() {
    Sheet().SetWizardButtons(m_list->GetItemCount(1) > 0 ? PSWIZB_NEXT : 0);
    m_wizard.TellPage();
}

// Moving and deleting work on exactly one selected item. In a list of three the first item can go
// down (0 < 2) but not up, and the last can go up but not down. A lone item can just be deleted,
// and with two selected the three buttons are off.
void CTwainOrganizePage::UpdateButtons() {
    const int count = m_list->GetItemCount(1);
    const bool one = count > 0 && m_list->GetSelectedCount() == 1;
    const int selected = one ? m_list->GetList()->GetNextSelected(-1) : -1;
    m_moveUp->Enable(one && selected > 0);
    m_moveDown->Enable(one && selected >= 0 && selected < count - 1);
    m_delete->Enable(one);
}

// Runs again when the user comes back to the page, and then starts another scan. Format,
// parameters, name template and folder have to be in the session before StartScan.
bool CTwainOrganizePage::OnSetActive() {
    const bool multiPage = MultiPage();
    m_moveUp->Show(multiPage);
    m_moveDown->Show(multiPage);
    Body()->Layout();
    m_list->SetNumbered(m_settings->m_multiPage ? 1 : 0);
    // Counting starts at the stored sequence, which itself moves on when a run is completed.
    m_next = int(m_settings->m_sequence);
    const uint32_t format = m_settings->GetOutputFormat();
    m_session->SetFormat(format);
    // Assemble takes the same parameters back from the session for the joined file.
    m_session->SetEncodeParams(m_settings->LoadEncodeParams(format));
    std::wstring folder;
    if (multiPage) {
        // Made once and kept, as the list may still hold pages that an earlier activation put
        // there.
        if (m_scanFolder.empty()) m_scanFolder = MakeTwainScanFolder();
        folder = m_scanFolder;
        m_session->SetNameTemplate(kPageTemplate);
    } else {
        m_wizard.GetDestinationFolder(folder);
        m_session->SetNameTemplate(m_settings->m_filename);
    }
    m_session->SetFolder(folder);
    SetButtons();
    if (folder.empty()) {
        // No folder of the user's own could be made: nothing is scanned.
        const std::wstring text = wxString::Format(wxString(LoadResourceStringOr(nullptr, CTwainFilenamePage::kNotWritableText, L"%s")),
                                                   wxString(win::UserTempFolder().wstring()))
                                      .ToStdWstring();
        MessageBoxCaptionID(nullptr, this, text.c_str(), CAcquireWizard::kCaption, MB_OK | MB_ICONERROR);
        // The page still becomes active, with Next depending on what the list already holds.
        return true;
    }
    StartScan();
    return true;
}

// Starts from m_next, so a further scan goes on counting where the last one stopped.
void CTwainOrganizePage::StartScan() {
    m_session->SetCounter(m_next);
    if (!m_session->EnableSource())
        MessageBoxIDs(nullptr, this, CAcquireSource::kOpenFailedText, CAcquireWizard::kCaption, MB_OK | MB_ICONERROR);
}

void CTwainOrganizePage::OnTwainSourceClosed() {
    const std::vector<std::wstring> files = m_wizard.TakeReceivedFiles();
    m_next = m_session->GetCounter();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    CDirRefTable added;
    // Files without a data entry are left out of the table, so it can be shorter than the file
    // list. The test for an empty scan below therefore looks at the files themselves.
    for (const std::wstring& file : files)
        if (DirEntryRefCountPtr item = data ? data->GetDirEntry(file) : DirEntryRefCountPtr(); !item.IsNull()) added.Add(item);
    // Catalogues just the separate files of a multiple scan; pages to be joined are temporary and
    // go with their folder.
    if (m_settings->m_multiScan && !m_settings->m_multiPage) Catalogue(added);
    m_list->AddItems(added);
    UpdateButtons();
    TellList();
    // A source that brought nothing ends the wizard as cancelled, whatever came before.
    if (files.empty()) {
        // EndModal is valid just for a dialog that is running modally.
        if (m_wizard.IsModal()) m_wizard.EndModal(wxID_CANCEL);
        return;
    }
    // The source may close while another page is shown, whose buttons must be left alone.
    if (Sheet().GetCurrentPage() != this) return;
    // A single scan leaves nothing to put in order, so the wizard goes straight on, and the
    // sequence moves by one.
    if (!m_settings->m_multiScan) {
        m_list->GetItems(m_result);
        ++m_settings->m_sequence;
        m_wizard.ShowFinishPage();
        return;
    }
    SetButtons();
}

// Has the new items scanned with the browser's own options, thumbnail sizes and image cache.
// Without a frame, scanner, options or items there is nothing to do.
void CTwainOrganizePage::Catalogue(const CDirRefTable& items) {
    CBrowseAndScanManager* scanner = m_frame ? m_frame->GetBrowseManager() : nullptr;
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!scanner || !options || items.GetCount() == 0) return;
    // On the manager's scanner thread; the list draws its pictures from the files meanwhile.
    CScanParam param = BuildScanParam(*options, 0, 0, true);
    SetScanThumbnailSizes(*options, param);
    param.imageCache = m_frame->GetImageCache();
    scanner->StartScan(&param, nullptr, &items, true);
}

// Removes the files from the disk as well as from the list. The table of selected items holds its
// own references, and the paths are read from it before the list lets the items go.
void CTwainOrganizePage::DeleteSelected() {
    CDirRefTable selected;
    m_list->GetSelectedItems(&selected);
    for (int i = 0; i < selected.GetCount(); ++i)
        if (const DirEntryRefCountPtr& item = selected.GetAt(i); !item.IsNull())
            std::remove(win::WideToUtf8(item->GetPath()).c_str());
    m_list->RemoveSelected();
    UpdateButtons();
    // Deleting the last item takes Next away again.
    SetButtons();
    TellList();
}

void CTwainOrganizePage::TellList() {
    // What follows serves tests alone, so an ordinary run leaves here.
    if (!test_events::Enabled()) return;
    // The files in the list's order, each with its cell's centre on the screen and whether it is
    // selected, so that a test picks and moves a page as a hand does and sees the order it made.
    CDirRefTable items;
    m_list->GetItems(items);
    CFileListCtrl* list = m_list->GetList();
    test_events::List files;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.GetAt(i);
        RECT cell{};
        const bool placed = list && list->GetItemRect(i, &cell);
        // A cell from 10 to 110 across has its centre at 60. The rectangle is in client
        // coordinates, while the event gives screen ones; -1, -1 marks an item without a place.
        const wxPoint centre = placed ? list->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2))
                                      : wxPoint(-1, -1);
        files.Next()
            .Add("name", item.IsNull() ? std::string() : win::WideToUtf8(item->GetName()))
            .Add("x", centre.x)
            .Add("y", centre.y)
            .Add("selected", list && list->GetItemState(i, IFileListView::kSelected) != 0);
    }
    const auto centre = [](const wxWindow* button) {
        return button->GetScreenPosition() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
    };
    const wxPoint up = centre(m_moveUp), down = centre(m_moveDown);
    test_events::Event("scan pages listed")
        .Add("files", files)
        .Add("up", m_moveUp->IsEnabled())
        .Add("down", m_moveDown->IsEnabled())
        .Add("up_x", up.x)
        .Add("up_y", up.y)
        .Add("down_x", down.x)
        .Add("down_y", down.y);
}

// Joins the listed pages into one file and fills m_result. False means that no target was settled
// and holds the wizard on the page. True lets it go on, also for an empty list, a skipped file and
// pages that had to be saved one by one.
bool CTwainOrganizePage::Assemble() {
    CDirRefTable items;
    m_list->GetItems(items);
    if (items.GetCount() == 0) return true;
    std::vector<std::wstring> pages;
    for (int i = 0; i < items.GetCount(); ++i) pages.push_back(items.GetAt(i)->GetPath());
    std::wstring folder;
    m_wizard.GetDestinationFolder(folder);
    const OptionsPtr<CBrowserOptions> options = BrowserOptionsOf(m_frame);
    const int counter = int(m_settings->m_sequence);
    const uint32_t format = m_settings->m_outputFormatM;
    // The name comes from the first page, which the file is made of.
    std::wstring target;
    int skip = 0;
    if (!MakeTwainTarget(folder, AcquireBaseName(m_settings->m_filename, items.GetAt(0), counter, options), format,
                         m_wizard.GetClashQuestion(), target, skip))
        return false;
    // No file is made and the sequence stays; the pages remain in the scan folder, whose end the
    // destructor decides.
    if (skip) return true;
    // The callback names pages that are saved singly: with the sequence at 5, pages 0, 1 and 2 are
    // given the counters 5, 6 and 7.
    const TwainAssembly done = AssembleTwainPages(pages, format, m_session->GetEncodeParams(), target, [&](int i) {
        return Joined(folder, AcquireBaseName(m_settings->m_filename, items.GetAt(i), counter + i, options));
    });
    m_list->Clear();
    // Drops what an earlier pass collected, so that the result holds just the files of this one.
    m_result.RemoveAll();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    const auto take = [&](const std::wstring& path) {
        if (DirEntryRefCountPtr item = data ? data->GetDirEntry(path) : DirEntryRefCountPtr(); !item.IsNull()) m_result.Add(item);
    };
    test_events::Event("acquire pages assembled")
        .Add("code", done.code)
        .Add("page", done.failedPage)
        .Add("separate", int(done.separate.size()));
    // Code 0 stands for one joined file, which uses up one number.
    if (done.code == 0) {
        take(done.file);
        ++m_settings->m_sequence;
        return true;
    }
    for (const std::wstring& file : done.separate) take(file);
    // Advances by the number of pages, including those not saved, as the callback reserves a
    // counter for each: from 5 with three pages to 8.
    m_settings->m_sequence += DWORD(pages.size());
    wxString text = wxString::Format(wxString(LoadResourceStringOr(nullptr, kAssemblyFailedText, L"%s")), wxString(folder));
    if (done.separate.size() < pages.size()) {
        // Some pages now exist just in the scan folder, so the destructor must not delete it; the
        // message tells the user where they are.
        m_keepScanFolder = true;
        text += L"\n\n" + wxString::Format(wxString(LoadResourceStringOr(nullptr, kPagesLeftText, L"%s")), wxString(m_scanFolder));
    }
    MessageBoxCaptionID(nullptr, this, text.ToStdWstring().c_str(), CAcquireWizard::kCaption, MB_OK | MB_ICONWARNING);
    return true;
}

// -1 keeps the wizard on this page. In multi-page mode Assemble has already moved the sequence;
// otherwise it takes the counter the session reached. The page is pushed so that going back can
// return here.
int CTwainOrganizePage::OnWizardNext() {
    if (MultiPage()) {
        if (!Assemble()) return -1;
    } else {
        m_list->GetItems(m_result);
        m_settings->m_sequence = DWORD(m_next);
    }
    m_wizard.PushPage(CAcquireWizard::kOrganizePage);
    return CAcquireWizard::kFinishPage;
}

// wxWizard takes a page without a successor for the last one, so the finish page is named when the
// base class knows no next page.
wxWizardPage* CTwainOrganizePage::GetNext() const {
    wxWizardPage* next = CWizard97Page::GetNext();
    return next ? next : Sheet().FindPage(CAcquireWizard::kFinishPage);
}

int CTwainOrganizePage::OnWizardBack() { return m_wizard.PopPage(); }

void CTwainOrganizePage::OnHelp() { OpenHelpTopic(CAcquireWizard::kHelpTopic, this); }
