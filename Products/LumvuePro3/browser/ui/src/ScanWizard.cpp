/*
 * Runs a two-page wizard that gathers folders and options and hands them to a scan. RunScanWizard
 * builds the dialog, fills the ScanSettings it owns, then creates the pages, which hold plain
 * pointers to those settings. The folder page shows one list row per folder record, and its Add
 * button opens a dialog whose check-box tree turns ticked folders into records and rows. Going
 * forward stores the check boxes and needs at least one folder. A scan sent to the background
 * outlives the modal loop, so who destroys the wizard depends on whether it is still modal.
 */
#include "BrowserUI/ScanWizard.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserUI/ScanProgressPage.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/FolderFactory.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Win/WidePath.h"

namespace {

constexpr int kListTimer = 1;
constexpr int kListTimerMs = 100;

// The resource string wins; the fallback shows when the resource text comes back empty.
wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, unsigned(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

void ShowHelp(wxWindow* owner) { HtmlHelpW(owner, L"LumvuePro3.chm", HH_HELP_CONTEXT, kScanHelpContext); }

// The header of a page: its title in bold over the subtitle.
void AddHeader(wxWindow* page, wxSizer* sizer, int title, const wchar_t* titleText, int subtitle,
               const wchar_t* subtitleText) {
    // The page owns the labels as their parent; the sizer just places them. The subtitle wraps at
    // 460, a little inside the 480 width of the folder list.
    auto* heading = new wxStaticText(page, wxID_ANY, Text(title, titleText));
    heading->SetFont(heading->GetFont().Bold());
    sizer->Add(heading, 0, wxBOTTOM, 4);
    auto* below = new wxStaticText(page, wxID_ANY, Text(subtitle, subtitleText));
    below->Wrap(460);
    sizer->Add(below, 0, wxBOTTOM, 10);
}

// The folder of a list: its display name, and where it lies (its parent's path, or the parent's
// name when that has no path).
struct FolderFacts {
    wxString name, location;
};
FolderFacts DescribeFolder(LPCITEMIDLIST list) {
    FolderFacts facts;
    const std::filesystem::path path = win::PathOfWide(GetPathFromItemIdList(list));
    facts.name = path.filename().empty() ? wxString(win::WideOfPath(path)) : wxString(win::WideOfPath(path.filename()));
    const std::filesystem::path parent = path.parent_path();
    facts.location = parent.empty() ? facts.name : wxString(win::WideOfPath(parent));
    return facts;
}

}  // namespace

// ---- the wizard ------------------------------------------------------------------------------

CScanWizard::CScanWizard(wxWindow* parent, const wxString& caption)
    : m_settings(std::make_unique<ScanSettings>()), m_alive(std::make_shared<CScanWizard*>(this)) {
    // Events stay in the wizard: its Next and Back ids are the frame's Forward and Back commands too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    // wxWizard builds its button row inside Create and reads the help-button style there, so the
    // extra style has to be set before this call.
    Create(parent, wxID_ANY, caption, wxNullBitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    m_settings->wizard = this;
    Bind(wxEVT_WIZARD_HELP, [this](wxWizardEvent&) { ShowHelp(this); });
    // A frame closing with the scan in the background ends it while the frame is still whole.
    if (parent)
        parent->Bind(wxEVT_CLOSE_WINDOW, [alive = std::weak_ptr<CScanWizard*>(m_alive)](wxCloseEvent& event) {
            // This handler stays bound to the frame after the wizard is gone, so it captures a
            // weak pointer instead of this. For a wizard already destroyed the lock fails and
            // nothing is deleted. Skip lets the frame's own close handling run as well.
            event.Skip();
            if (const auto slot = alive.lock(); slot && *slot && (*slot)->IsInBackground()) delete *slot;
        });
}

// Clearing the shared slot first makes the frame's close handler see no wizard from here on. The
// children are destroyed by hand because the base class would do it only after the members,
// m_settings among them, are gone.
CScanWizard::~CScanWizard() {
    *m_alive = nullptr;
    // The pages go before the settings they point to.
    DestroyChildren();
}

void CScanWizard::SetPages(CScanPage2* folders, CScanPage3* progress) {
    m_folderPage = folders;
    m_progressPage = progress;
    // Chain sets both directions: the progress page follows the folder page, and the folder page
    // precedes it. With both pages in the area sizer, the wizard is sized to fit the larger one.
    wxWizardPageSimple::Chain(folders, progress);
    GetPageAreaSizer()->Add(folders);
    GetPageAreaSizer()->Add(progress);
}

// Ending the modal loop makes RunWizard return in RunScanWizard, which then finds m_background set
// and leaves the wizard alive. A second call does nothing.
void CScanWizard::SendToBackground() {
    if (m_background) return;
    m_background = true;
    // A hidden modal dialog would keep the frame disabled: the loop ends, the window stays.
    if (IsModal()) EndModal(wxID_OK);
    Hide();
}

// Exactly one side destroys the wizard. While it is modal, ending the loop lets RunScanWizard do
// so; once the loop is over, as in the background, the wizard has to destroy itself.
void CScanWizard::CloseSheet() {
    if (IsModal()) EndModal(wxID_CANCEL);
    else Destroy();
}

int RunScanWizard(IBrowser* browser, const CDirRefTable* items) {
    wxWindow* frame = browser ? browser->GetFrameWnd() : nullptr;
    auto* wizard = new CScanWizard(frame, Text(kScanWizardCaption, L"Catalogue Folders"));
    ScanSettings& settings = wizard->Settings();
    // The settings must be complete before the pages exist: the folder page's constructor copies
    // the options into its check boxes, makes rows from the folder records and asks the browser
    // for their icons. Without options the settings keep their initial values and items goes
    // unused.
    if (COptions* options = browser ? browser->GetOptions() : nullptr) settings.Load(*options, items);
    settings.browser = browser;
    auto* folders = new CScanPage2(wizard, &settings);
    auto* progress = new CScanPage3(wizard, &settings);
    wizard->SetPages(folders, progress);
    // Blocks until the wizard is finished, cancelled or sent to the background. The result is not
    // looked at; the background flag alone decides what happens next.
    wizard->RunWizard(folders);
    // In the background the wizard lives on until its last folder (or the frame) ends it.
    if (!wizard->IsInBackground()) wizard->Destroy();
    return 0;
}

// ---- the folder page -------------------------------------------------------------------------

CScanPage2::CScanPage2(CScanWizard* wizard, ScanSettings* settings)
    : wxWizardPageSimple(wizard), m_settings(settings), m_timer(this, kListTimer) {
    SetName("ScanFolderPage");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(this, sizer, kScanFolderPageTitle, L"Folders to catalog", kScanFolderPageSubtitle,
              L"Choose the folders whose pictures go into the catalog.");

    // Entry 0: a folder alone; entry 1: with its subfolders; then the system icons.
    m_images = std::make_unique<wxImageList>(16, 16, true, 4);
    m_images->Add(wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_LIST, wxSize(16, 16)));
    m_images->Add(wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_LIST, wxSize(16, 16)));
    m_list = new wxListCtrl(this, kScanFolderList, wxDefaultPosition, wxSize(480, 150), wxLC_REPORT | wxBORDER_THEME);
    // SetImageList leaves ownership with m_images, so the page must keep the images alive for as
    // long as the list uses them.
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_list->AppendColumn(Text(kScanFolderColumn, L"Folder"), wxLIST_FORMAT_LEFT, 200);
    // The location takes what the other two leave of the list (room kept for a scroll bar).
    m_list->AppendColumn(Text(kScanLocationColumn, L"Location"), wxLIST_FORMAT_LEFT, 480 - 200 - 70 - 24);
    m_list->AppendColumn(Text(kScanSubfoldersColumn, L"Subfolders"), wxLIST_FORMAT_CENTRE, 70);
    sizer->Add(m_list, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kScanAddButton, Text(0, L"&Add...")), 0, wxRIGHT, 7);
    buttons->Add(new wxButton(this, kScanRemoveButton, Text(0, L"&Remove")));
    sizer->Add(buttons, 0, wxEXPAND | wxTOP, 6);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Text(0, L"Options"));
    group->GetStaticBox()->SetId(kScanOptionsGroup);
    auto* grid = new wxFlexGridSizer(2, 4, 16);
    // Each row ties a check box to the settings member it starts from. StoreOptions writes the
    // same members back by id, so a new box needs a line there too.
    const struct {
        int id;
        const wchar_t* text;
        int ScanSettings::*value;
    } boxes[] = {{kScanImportExifBox, L"Import EXIF &metadata", &ScanSettings::importExifMetadata},
                 {kScanBuildThumbnailsBox, L"Build &thumbnails", &ScanSettings::buildThumbnails},
                 {kScanIncludeArchivesBox, L"Include a&rchives", &ScanSettings::includeArchives},
                 {kScanImagesOnlyBox, L"&Images only", &ScanSettings::imagesOnly},
                 {kScanImportOrganizerBox, L"Import &organizer information", &ScanSettings::importOrganizerInfo},
                 {kScanCreateRipBox, L"Create &RIP files", &ScanSettings::createRip}};
    for (const auto& box : boxes) {
        auto* check = new wxCheckBox(group->GetStaticBox(), box.id, box.text);
        check->SetValue(m_settings->*box.value != 0);
        grid->Add(check);
    }
    group->Add(grid, 0, wxALL, 6);
    sizer->Add(group, 0, wxEXPAND | wxTOP, 10);
    SetSizer(sizer);

    // Nothing to start from: the pictures folder, alone without its rescan.
    if (m_settings->folders.GetCount() == 0) {
        LPITEMIDLIST pictures = nullptr;
        // The record gets rescan 0 and includeSubfolders 1, so its row shows the tick image, entry
        // 1.
        if (GetMyPicturesIDList(&pictures) && pictures)
            m_settings->AddFolder(std::make_unique<ScanSettings::ScanFolder>(pictures, 0, 1));
        FreeItemIdList(pictures);
    }
    // Rows are made in record order, which lets a row number double as a record index in
    // RemoveSelectedFolders.
    for (int i = 0; i < m_settings->folders.GetCount(); ++i) AddFolderRow(m_settings->folders.GetAt(i));

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFolders(); }, kScanAddButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelectedFolders(); }, kScanRemoveButton);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateRemove(); }, kListTimer);
    // Selection changes have no handler of their own; idle time and the timer both bring the
    // Remove button up to date. Skip keeps other idle handling going.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateRemove();
        event.Skip();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CScanPage2::OnPageChanged, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CScanPage2::OnPageChanging, this);
    UpdateRemove();
    m_timer.Start(kListTimerMs);
}

// The list is a child window, destroyed by the base class after m_images has gone. Detaching the
// images here keeps it from holding a dead pointer in between.
CScanPage2::~CScanPage2() {
    m_timer.Stop();
    // The rows point at records the folder table owns.
    if (m_list) m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// Turns a system icon index into an entry of m_images, loading icons on demand. With icons 0 to 2
// loaded, asking for 5 adds 3, 4 and 5 and returns 7. A bad bitmap is replaced by a folder picture
// rather than skipped, because a gap would shift each later entry. A negative index gives -1, no
// icon.
int CScanPage2::IconFor(int systemIndex) {
    if (systemIndex < 0) return -1;
    // System icon i is entry i + 2: the icons up to it join the list in order.
    for (; m_systemIcons <= systemIndex; ++m_systemIcons) {
        const wxBitmap& bitmap = SystemIconBitmap(m_systemIcons, 16);
        m_images->Add(bitmap.IsOk() ? bitmap : wxArtProvider::GetBitmap(wxART_FOLDER, wxART_LIST, wxSize(16, 16)));
    }
    return systemIndex + 2;
}

// Adds a row for a record, or returns false when the record is null, has no folder, or its folder
// is already shown. Folders are compared by item id list, not by the displayed name, so two
// folders both called 2024 can each have a row.
bool CScanPage2::AddFolderRow(ScanSettings::ScanFolder* record) {
    if (!record || !record->folder) return false;
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        const auto* shown = reinterpret_cast<const ScanSettings::ScanFolder*>(m_list->GetItemData(row));
        if (shown && IsSameItemIdList(shown->folder, record->folder)) return false;
    }
    const FolderFacts facts = DescribeFolder(record->folder);
    int icon = -1;
    if (CDataManager* manager = m_settings->browser ? m_settings->browser->GetDataManager() : nullptr)
        if (DirEntryRefCountPtr entry = manager->GetDirEntry(GetPathFromItemIdList(record->folder)))
            icon = IconFor(entry->GetIconIndex(false));
    // The new row goes to the end, keeping row order equal to record order. Without a browser or
    // an entry for the path, the icon stays -1.
    const long row = m_list->InsertItem(m_list->GetItemCount(), facts.name, icon);
    m_list->SetItem(row, 1, facts.location);
    m_list->SetItem(row, 2, wxString(), record->includeSubfolders ? 1 : 0);
    // The row keeps a bare pointer to the record, so the record must stay in the folder table for
    // as long as the row exists.
    m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(record));
    return true;
}

// The search restarts from the top after each deletion because later rows move up. With rows 1 and
// 2 selected, row 1 goes, the old row 2 becomes row 1 and is found next.
void CScanPage2::RemoveSelectedFolders() {
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // The row goes before its record, so no row is left pointing at a removed record. The same
        // index fits both since rows and records run in parallel.
        m_list->DeleteItem(row);
        m_settings->RemoveFolder(int(row));
    }
    UpdateRemove();
}

void CScanPage2::StoreOptions() {
    // FindWindow searches nested children too, which it must, as the boxes sit inside the static
    // box. A box that is not found counts as 0.
    const auto value = [this](int id) {
        auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
        return box && box->GetValue() ? 1 : 0;
    };
    m_settings->importExifMetadata = value(kScanImportExifBox);
    m_settings->buildThumbnails = value(kScanBuildThumbnailsBox);
    m_settings->includeArchives = value(kScanIncludeArchivesBox);
    m_settings->imagesOnly = value(kScanImagesOnlyBox);
    m_settings->importOrganizerInfo = value(kScanImportOrganizerBox);
    m_settings->createRip = value(kScanCreateRipBox);
}

void CScanPage2::AddFolders() {
    CScanWizardAddFoldersDialog dialog(*this, m_settings->browser);
    // The result can be ignored: the dialog's OK handler has already added the records and rows,
    // and Cancel adds none.
    dialog.ShowModal();
}

void CScanPage2::UpdateRemove() {
    if (wxWindow* remove = FindWindow(kScanRemoveButton)) remove->Enable(m_list->GetSelectedItemCount() > 0);
}

void CScanPage2::OnPageChanged(wxWizardEvent& event) {
    event.Skip();
    // Next starts the scan; there is nothing before this page.
    wxWindow* sheet = GetParent();
    if (wxWindow* next = sheet->FindWindow(wxID_FORWARD)) next->SetLabel(Text(kScanStartCaption, L"&Start"));
    if (wxWindow* back = sheet->FindWindow(wxID_BACKWARD)) back->Hide();
    // Hiding the Back button and changing the caption alter the space the buttons need, so the
    // sheet is laid out again.
    sheet->Layout();
}

// Only a forward move stores the options and checks the folders; going back passes straight
// through. The veto keeps the user on this page, so a scan cannot start with an empty folder
// table.
void CScanPage2::OnPageChanging(wxWizardEvent& event) {
    if (!event.GetDirection()) return;
    StoreOptions();
    if (m_settings->folders.GetCount() == 0) {
        wxMessageBox(Text(kScanNoFolderWarning, L"Add at least one folder to catalog."), wxTheApp->GetAppDisplayName(),
                     wxOK | wxICON_WARNING, this);
        event.Veto();
    }
}

// ---- the check-box tree ----------------------------------------------------------------------

CScanFoldersCtrl::CScanFoldersCtrl(wxWindow* parent, IBrowser* browser, CDirEntryTree* model, const wxPoint& pos,
                                   const wxSize& size)
    : CCheckBoxFolderTreeCtrl(parent, browser, model, nullptr,
                              kTopDesktop | kTopFavorites | kTopOfflineMedia, kChecked, kUnchecked, wxID_ANY, pos,
                              size) {
    InitStateImages();
}

// EnsureVisible scrolls no further than it must. Coming from the last visible item, the wanted one
// lies above the view, so the upward scroll stops as soon as it is the first line. Near the end of
// the tree, or when everything fits, it can stay lower down.
void CScanFoldersCtrl::ScrollItemToTop(const TreeItem& item) {
    if (!item) return;
    // Shown at the bottom first, then at the top: the scroll ends with the item first.
    TreeItem last = GetRootItem();
    for (TreeItem next = last; next; next = GetNextVisibleItem(next)) last = next;
    if (last) EnsureVisible(last.ToView());
    EnsureVisible(item.ToView());
}

// Builds the state of one tree item: unchecked, no rescan, subfolders included. An item without an
// entry gets a record whose folder is unset, and CollectFromItem tests for that.
std::unique_ptr<CCheckBoxFolderTreeCtrl::CStateStorage> CScanFoldersCtrl::CreateStateStorage(const TreeItem& item) {
    auto storage = std::make_unique<CScanFolderStorage>();
    storage->SetState(UncheckedBits());
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    storage->folder = std::make_unique<ScanSettings::ScanFolder>();
    storage->folder->rescan = 0;
    storage->folder->includeSubfolders = 1;
    if (entry) {
        // The folder's own list: a shortcut stays the shortcut.
        storage->folder->folder = GetItemIdListFromPath(entry->GetPath().c_str());
        storage->SetEntry(entry);
    }
    return storage;
}

// Checks the whole branch below the item, not just its direct children. An item with no children
// in the tree counts as fully checked, so a ticked leaf is taken with its subfolders.
bool CScanFoldersCtrl::AreAllChildrenChecked(const TreeItem& item) const {
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        if (!IsItemChecked(child) || !AreAllChildrenChecked(child)) return false;
    return true;
}

// Turns a branch into as few records as it can. If A and everything below it are checked, A
// becomes one record with subfolders and the walk stops there. If A and B are checked but their
// sibling branch C below A is not, A is added alone, then B gets its own record and C is searched
// for checked items deeper down.
void CScanFoldersCtrl::CollectFromItem(const TreeItem& item, CScanPage2& page) {
    if (!item) return;
    if (IsItemChecked(item)) {
        std::unique_ptr<CStateStorage> made = CreateStateStorage(item);
        auto* storage = static_cast<CScanFolderStorage*>(made.get());
        if (!storage->folder->folder) return;
        auto folder = std::make_unique<ScanSettings::ScanFolder>(storage->folder->folder, storage->folder->rescan,
                                                                 storage->folder->includeSubfolders);
        if (!AreAllChildrenChecked(item)) folder->includeSubfolders = storage->folder->includeSubfolders = 0;
        // Read before the move below, after which folder no longer holds the record.
        const bool withSubfolders = folder->includeSubfolders != 0;
        // A folder already listed is dropped, so records and rows stay one to one.
        if (ScanSettings::ScanFolder* kept = page.Settings().AddFolder(std::move(folder))) page.AddFolderRow(kept);
        if (withSubfolders) return;
    }
    // Reached for an unchecked item, or for a checked one taken without its subfolders; in both
    // cases checked items further down still need their own records.
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child)) CollectFromItem(child, page);
}

// The tree can have several top-level items, so the walk covers the root's siblings too.
void CScanFoldersCtrl::CollectCheckedFolders(CScanPage2& page) {
    for (TreeItem top = GetRootItem(); top; top = GetNextSiblingItem(top)) CollectFromItem(top, page);
}

// ---- the add-folders dialog ------------------------------------------------------------------

CScanWizardAddFoldersDialog::CScanWizardAddFoldersDialog(CScanPage2& page, IBrowser* browser)
    : wxDialog(&page, kScanAddFoldersTemplate, Text(kScanAddFoldersTemplate, L"Add Folders"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_page(page) {
    SetName("ScanAddFolders");
    int showArchives = 0, showHidden = 0;
    if (COptions* options = browser ? browser->GetOptions() : nullptr) {
        if (auto b = options->GetBrowserOptions(); !!b) showArchives = b.Lock()->m_showArchivesInTree;
        if (auto list = options->GetFileListOptions(); !!list) showHidden = list.Lock()->m_showHiddenFiles;
    }
    CDataManager* manager = browser ? browser->GetDataManager() : nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, Text(0, L"Tick the folders to catalog:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 12);
    // Without a manager or a root entry there is no tree: the dialog still opens with its buttons,
    // and OK adds nothing.
    if (DirEntryRefCountPtr root =
            manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry) : nullptr) {
        m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
        m_tree = new CScanFoldersCtrl(this, browser, m_model.get(), wxDefaultPosition, wxSize(340, 360));
        sizer->Add(m_tree, 1, wxEXPAND | wxALL, 12);
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures)
            if (DirEntryRefCountPtr entry = manager->GetDirEntry(GetPathFromItemIdList(pictures)))
                m_model->SelectEntry(entry);
        FreeItemIdList(pictures);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // The folders are collected while the tree still exists. Skip then passes the click on to the
    // dialog's standard OK handling, which closes it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (m_tree) m_tree->CollectCheckedFolders(m_page);
        event.Skip();
    }, wxID_OK);
}

// Members are destroyed before the base class deletes child windows, so m_model would vanish under
// a tree still using it. Deleting the tree here also takes it off the dialog's child list, so it
// is not deleted twice.
CScanWizardAddFoldersDialog::~CScanWizardAddFoldersDialog() {
    // The tree goes before its model.
    delete m_tree;
    m_tree = nullptr;
}
