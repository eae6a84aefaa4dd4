/*
 * Shows the files of a batch run as thumbnails and lets the user add, remove and select them.
 * Adding and removing build a new table of items and hand it to ShowFiles, which refills the list
 * and restores the focus; SyncFocusedItem then tells the observers which picture has the focus.
 * Input arrives through the nested list class, the two buttons, or the page that owns the tab by
 * way of SelectFile and its neighbours. ShowFiles itself notifies nobody, so code that changes the
 * list has to call SyncFocusedItem afterwards.
 */
#include "BatchUI/BatchProcessFileListDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchOutputRules.h"
#include "Browser/BatchItems.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "Notify/UpdateKinds.h"
#include "Win/WidePath.h"

BPThumbnailUT::BPThumbnailUT() : UpdateType(kUpdateBatchThumbnailFocus) {}

// The list tells the tab of each change of focus or selection the user makes.
class CBatchProcessFileListDlg::List : public CFileListCtrl {
public:
    explicit List(CBatchProcessFileListDlg* tab) : CFileListCtrl(tab, kListId, tab, false), m_tab(tab) {
        SetSingleSelection(false);
        SetName("BatchFileList");
    }

protected:
    bool OnItemChanged(int) override {
        m_tab->SyncFocusedItem();
        return true;
    }
    // Delete counts as handled here; every other key returns false, which leaves it to the list.
    bool OnKeyDown(wxKeyEvent& event) override {
        if (event.GetKeyCode() != WXK_DELETE) return false;
        m_tab->RemoveFiles();
        return true;
    }

private:
    CBatchProcessFileListDlg* m_tab;
};

CBatchProcessFileListDlg::CBatchProcessFileListDlg(IBrowser* frame, CDirRefTable* files, wxWindow* parent)
    : wxPanel(parent, kTemplate),
      BrowserFrameLink(frame, nullptr),
      CFileListControllerBase(this, frame && frame->GetOptions() ? frame->GetOptions()->GetFileListOptions()
                                                                  : OptionsPtr<CFileListOptions>(),
                              0),
      m_frame(frame),
      m_files(files) {
    SetName("BatchProcessFileListDlg");
    m_list = new List(this);
    SetList(m_list, m_list);
    const SIZE cell = ThumbCell(true);
    m_list->SetCellSize(wxSize(cell.cx + kSpacing * 2, cell.cy + kSpacing * 2));
    // Wide enough for a few thumbnails in a row beside the operations tab's list.
    m_list->SetMinSize(wxSize(kListWidth, -1));
    m_add = new wxButton(this, kAddButton, L"&Add...");
    m_remove = new wxButton(this, kRemoveButton, L"&Remove");
    // The list fills the tab down to the buttons, everything 5 pixels inside; the buttons sit at
    // the bottom right, the add button left of the remove button.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, kSpacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_add, 0, wxRIGHT, kSpacing);
    buttons->Add(m_remove);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kSpacing);
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFiles(); }, kAddButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveFiles(); }, kRemoveButton);
    // A null table shows an empty list. Nothing is selected yet, hence the disabled remove button;
    // SyncFocusedItem enables it once there is a selection.
    ShowFiles(files ? *files : CDirRefTable(), DirEntryRefCountPtr());
    m_remove->Enable(false);
}

CBatchProcessFileListDlg::~CBatchProcessFileListDlg() {
    // The list is a child window that lives until the panel's base destructor runs, so thumbnail
    // fetching ends and the controller drops its pointers to the list first.
    EndThumbnailFetcher();
    SetList(nullptr, nullptr);
}

CFileListCtrl* CBatchProcessFileListDlg::GetList() const { return m_list; }

void CBatchProcessFileListDlg::GetThumbSize(wxSize* size) {
    if (!size) return;
    const SIZE cell = ThumbCell(true);
    *size = wxSize(cell.cx, cell.cy);
}

CDirRefTable CBatchProcessFileListDlg::GetFiles() {
    CDirRefTable items;
    GetItems(&items, 1);
    return items;
}

// The focus item is looked up among the new items. With a null focus or no match, the list ends up
// without a selection.
void CBatchProcessFileListDlg::ShowFiles(const CDirRefTable& items, const DirEntryRefCountPtr& focus) {
    SetItems(items);
    int index = -1;
    for (int i = 0; focus && i < items.GetCount(); ++i)
        if (items.GetAt(i) == focus) index = i;
    m_list->UpdateItemCount(-1);
    m_list->ClearSelections();
    if (index >= 0) {
        m_list->FocusAndSelect(index);
        m_list->SetSelectionMark(index);
    }
    m_list->ForgetChanges();
    m_list->RedrawAll();
    RequestVisibleThumbnails();
}

void CBatchProcessFileListDlg::AddFiles() {
    std::wstring folder;
    // The dialog starts in the folder of the first listed file: "/pics/a.jpg" gives "/pics". With
    // an empty list the folder stays empty.
    if (GetFileCount() > 0) folder = win::WideOfPath(win::PathOfWide(GetItem(0)->GetPath()).parent_path());
    CImageOpenDialog dialog(this, folder, BatchText(kAddTitle).ToStdWstring(), true);
    if (dialog.ShowModal() == wxID_OK) AddPaths(dialog.GetPaths());
    RequestVisibleThumbnails();
}

void CBatchProcessFileListDlg::AddPaths(const std::vector<std::wstring>& paths) {
    CDirRefTable items = GetFiles();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    bool refused = false;
    for (const std::wstring& path : paths) {
        const DirEntryRefCountPtr item = data ? data->GetDirEntry(path) : DirEntryRefCountPtr();
        // A path without an entry is passed over silently, while a file that is no still image
        // sets the flag for one message after the loop, however many were refused.
        if (!item) continue;
        if (!IsBatchStillImage(item)) {
            refused = true;
            continue;
        }
        // The search covers the items added earlier in this same loop, so a path given twice is
        // listed once.
        bool listed = false;
        for (int i = 0; i < items.GetCount() && !listed; ++i) listed = items.GetAt(i)->IsSameItem(*item.operator->());
        if (!listed) items.Add(item);
    }
    const int focus = m_list->GetFocusedItem();
    // The focus index counts in the old list, so its item is fetched here, as an argument, before
    // ShowFiles replaces the items.
    ShowFiles(items, focus >= 0 ? GetItem(focus) : DirEntryRefCountPtr());
    test_events::Event("batch files added").Add("files", items.GetCount()).Add("refused", refused ? 1 : 0);
    if (refused)
        ShowMessageBox(this, BatchText(kNotStillImages).ToStdWstring(), BatchText(kBatchCaption).ToStdWstring(),
                       MB_OK | MB_ICONINFORMATION);
    SyncFocusedItem();
}

// The files left are those whose flag is unset: with three files and index 1 selected, items 0 and
// 2 stay in their order. The caller's table, if there is one, is set to the same files.
void CBatchProcessFileListDlg::RemoveFiles() {
    const int count = GetFileCount();
    if (count == 0) return;
    std::vector<bool> selected(size_t(count), false);
    for (int i = m_list->GetNextSelected(-1); i >= 0 && i < count; i = m_list->GetNextSelected(i))
        selected[size_t(i)] = true;
    // The index is in the old numbering, so it is turned into an item before the list changes; a
    // negative one means no file gets the focus.
    const int focus = FocusAfterRemoving(selected);
    const DirEntryRefCountPtr focusItem = focus >= 0 ? GetItem(focus) : DirEntryRefCountPtr();
    CDirRefTable left;
    for (int i = 0; i < count; ++i)
        if (!selected[size_t(i)]) left.Add(GetItem(i));
    ShowFiles(left, focusItem);
    if (m_files) *m_files = left;
    SyncFocusedItem();
}

void CBatchProcessFileListDlg::SyncFocusedItem() {
    m_remove->Enable(GetSelectedCount() > 0);
    // Observers are told even when the focus did not move, because the file count or the position
    // in the list may have changed. The item then stays null, as it also does when the focus is
    // lost, so an observer has to ask for the file count to tell the two apart.
    BPThumbnailUT update;
    const DirEntryRefCountPtr focused = GetFocusedItem();
    if (focused != m_focused) {
        m_focused = focused;
        update.item = focused;
    }
    NotifyObservers(&update);
}

// An index outside the list clears the selection, and the observers are still told.
void CBatchProcessFileListDlg::SelectFile(int index) {
    m_list->ClearSelections();
    if (index >= 0 && index < GetFileCount()) {
        m_list->FocusAndSelect(index);
        m_list->SetSelectionMark(index);
    }
    m_list->ForgetChanges();
    m_list->RedrawAll();
    SyncFocusedItem();
}

int CBatchProcessFileListDlg::GetSelectedFile() { return m_list->GetNextSelected(-1); }

void CBatchProcessFileListDlg::SelectPrevious() {
    const int focus = m_list->GetFocusedItem();
    if (focus > 0) SelectFile(focus - 1);
}

// Without a focus the index is -1, so the next file is 0, the first one. On the last of three
// files 2 + 1 is not below 3, and nothing moves.
void CBatchProcessFileListDlg::SelectNext() {
    const int focus = m_list->GetFocusedItem();
    if (focus + 1 < GetFileCount()) SelectFile(focus + 1);
}
