// The commands of the manage-mode list on its items: open, open with the desktop, view, rename,
// delete, new folder and rating. The lists learn of what a file operation changed through the
// operation's own notifications, never by editing rows here.
#include "FileListUI/FileListCommands.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/window.h>

#include <climits>
#include <filesystem>

#include "Browser/IBrowser.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "Data/MetadataValue.h"
#include "DataUI/ValidateFileName.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "BrowserTreesUI/GenericProgressDlg.h"
#include "FileListUI/SaveClipboardImage.h"
#include "BrowserTreesUI/CopyPaste.h"
#include "ImageLibUI/Clipboard.h"
#include "Foundation/ResourceModule.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/ShellVerb.h"
#include "ShellUI/ShellContextMenu.h"
#include "Win/TextCodec.h"
#include "Foundation/TestEvents.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCaptionText = 2;
constexpr int kRatingProgressText = 1501, kRatingProgressCaption = 1500;
constexpr int32_t kRatingFieldID = 21;  // the rating's metadata field

std::wstring Text(int id) { return LoadResourceString(GetDefaultResourceModule(), UINT(id)); }

// Cuts the last component off: /a/b.jpg gives /a.
std::wstring ParentOf(const std::wstring& path) { return win::WideOfPath(win::PathOfWide(path).parent_path()); }

// The folder item of the folder that holds `item`, from the item's own data manager.
DirEntryRefCountPtr FolderOf(const DirEntryRefCountPtr& item) {
    // A null item, or one without a data manager, gives a null folder rather than a lookup through
    // the controller's manager.
    CDataManager* manager = item ? item->GetDataManager() : nullptr;
    return manager ? manager->GetDirEntry(ParentOf(item->GetPath())) : DirEntryRefCountPtr();
}

// A shortcut stands for its target; an item that is none stands for itself.
DirEntryRefCountPtr Target(const DirEntryRefCountPtr& item) {
    // A null item comes back as null, and a shortcut gives whatever ResolveShortcut returns,
    // unchecked here.
    if (!item || !item->IsShortcut()) return item;
    return item->ResolveShortcut();
}

}  // namespace

// ---------------------------------------------------------------- what the commands ask

bool CFileListController::IsShiftDown() { return wxGetKeyState(WXK_SHIFT); }
bool CFileListController::IsCtrlDown() { return wxGetKeyState(WXK_CONTROL); }

// Returns the answer of wxMessageBox, such as wxYES or wxNO, which ApplyRating switches on. When
// the caption resource is empty the application's display name takes its place.
int CFileListController::ShowMessage(int stringID, long style) {
    std::wstring caption = Text(kCaptionText);
    if (caption.empty() && wxTheApp) caption = wxTheApp->GetAppDisplayName().ToStdWstring();
    return wxMessageBox(wxString(Text(stringID)), wxString(caption), style, m_window);
}

// Cancel returns false and leaves name as it was. On OK the text comes back exactly as typed; the
// checks on it are made later, in CommitNewName.
bool CFileListController::AskNewName(std::wstring& name) {
    // Dialog 114: the name, OK and Cancel.
    wxTextEntryDialog dialog(m_window, L"New name:", L"Rename", wxString(name));
    dialog.SetId(114);
    if (dialog.ShowModal() != wxID_OK) return false;
    name = dialog.GetValue().ToStdWstring();
    return true;
}

int CFileListController::RunShellVerbFor(const std::wstring& path, const std::wstring& folder, const std::wstring& verb) {
    return shell::RunShellVerb(m_window, path, folder, verb);
}

bool CFileListController::ChooseApplication(const std::wstring& path) { return ChooseApplicationFor(m_window, path); }

bool CFileListController::ShowShellMenu(const std::vector<std::wstring>& paths, wxPoint screen) {
    return ShowShellContextMenu(m_window, paths, screen.x, screen.y);
}

// Finds the decoder for the item's format and returns the flags of that one entry in the decoder's
// format list. An unknown format, a missing decoder or an index outside the list gives 0, so
// OpenFocused sees no bit set and keeps an image in the viewer.
uint32_t CFileListController::DecoderFlagsOf(const DirEntryRefCountPtr& item) {
    CDataManager* manager = item ? item->GetDataManager() : nullptr;
    // The item's own manager is asked first; the controller's stands in for an item that has none.
    // The other commands choose their manager the same way.
    if (!manager) manager = m_pDataManager;
    CPlugInManager* plugIns = manager ? manager->GetPlugInManager() : nullptr;
    if (!plugIns) return 0;
    const uint32_t format = plugIns->GetFormatByPath(item->GetPath().c_str());
    int index = -1;
    ID_PlugIn* decoder = format == PI_FORMAT_UNKNOWN ? nullptr : plugIns->FindDecoderByFormat(format, &index);
    if (!decoder || index < 0 || size_t(index) >= decoder->GetFormats().size()) return 0;
    return decoder->GetFormats()[size_t(index)].flags;
}

// Passes over selected group headers, for which GetItemOfRow gives null. With a header on row 0
// and a file on row 1 both selected, the answer is 1; without a selected item it is -1.
int CFileListController::FirstSelectedRow() {
    if (!m_list) return -1;
    for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row))
        if (GetItemOfRow(row)) return row;
    return -1;
}

// ---------------------------------------------------------------- open

void CFileListController::OpenFocused() {
    // The command acts on the first selected item, which need not be the row that has the focus.
    const int row = FirstSelectedRow();
    if (row < 0) return;
    // GetSelectedCount counts distinct items, so one file selected in three groups is still a
    // single item and goes on below.
    if (GetSelectedCount() > 1) return OpenViewerOnSelection();
    const DirEntryRefCountPtr item = GetItemOfRow(row);
    if (item->IsFolder(true, true)) {
        // A shortcut to a folder is browsed as the folder it leads to. When it leads nowhere the
        // command ends here without a message.
        const DirEntryRefCountPtr folder = item->IsShortcut() ? item->ResolveFolderShortcut() : item;
        if (!folder || !m_pFrame) return;
        CDirRefTable browse;
        browse.Add(folder);
        m_pFrame->BrowseItems(browse, 0, 0);
        return;
    }
    // A format whose decoder says so opens with the desktop's program, even as an image.
    const bool viewable = IsImageItem(Target(item));
    // Several selected items have already gone to the viewer above, so the decoder's flag decides
    // for a single item only.
    if (viewable && !(DecoderFlagsOf(Target(item)) & 1)) return OpenViewerOnSelection();
    ShellOpenFocused();
}

void CFileListController::ShellOpenFocused() {
    const int row = FirstSelectedRow();
    // No selected row, a shortcut without a target and an item without a path all end in an empty
    // path, and so in the one message below.
    const DirEntryRefCountPtr item = Target(row < 0 ? DirEntryRefCountPtr() : GetItemOfRow(row));
    const std::wstring path = item ? item->GetPath(true) : std::wstring();
    if (path.empty()) {
        ShowMessage(kNoFileText, wxOK | wxICON_WARNING);
        return;
    }
    // Success is silent. A file type without a program leads to the choice of an application, and
    // other results are told as a warning.
    const int result = RunShellVerbFor(path, ParentOf(path), L"open");
    if (result == shell::kShellVerbNoAssociation) ChooseApplication(path);
    else if (result != shell::kShellVerbDone) ShowMessage(kNoFileText, wxOK | wxICON_WARNING);
}

// Gives the viewer the distinct selected items and the index to start from, with a flag that is
// set when there is more than one.
void CFileListController::OpenViewerOnSelection() {
    if (!m_pFrame) return;
    CDirRefTable selection;
    GetSelection(selection);
    if (selection.GetCount() == 0) return;
    const DirEntryRefCountPtr focused = GetFocusedItem();
    // Stays 0 when the focus is on a group header or outside the selection. With the selected IDs
    // 7, 9 and 12 and the focus on 9, the viewer starts at 1.
    int position = 0;
    for (int i = 0; focused && i < selection.GetCount(); ++i)
        if (selection.GetAt(i)->GetUniqueID() == focused->GetUniqueID()) position = i;
    m_pFrame->OpenViewer(selection, position, selection.GetCount() > 1, 0, 0, 0, 0);
}

// ---------------------------------------------------------------- rename

void CFileListController::RenameFocusedItem() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    const DirEntryRefCountPtr item = GetItemOfRow(row);
    // m_rows turns the row into its group and position. FirstSelectedRow returned an item's row,
    // so the position is not the -1 of a header.
    if (!CanRenameInPlace(m_rows[size_t(row)].first, m_rows[size_t(row)].second)) return;
    // With labels shown the name is edited in the list itself; without them it is asked for in a
    // dialog and handed to CommitNewName here.
    if (Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return o.m_showLabels; })) {
        StartLabelEdit(row);
        return;
    }
    std::wstring name = item->GetDisplayName();
    if (name.size() > 259) name.resize(259);
    if (!AskNewName(name)) return;
    CommitNewName(m_rows[size_t(row)].first, m_rows[size_t(row)].second, name);
}

// The item must allow renaming and must also be on disk, be an archive's folder itself, or lie
// directly in one. The last two cases let archive members through although Exists is false for
// them. A header's position gives a null item and so false.
bool CFileListController::CanRenameInPlace(int group, int position) {
    const DirEntryRefCountPtr item = GetGroupItem(group, position);
    if (!item || !item->CanRename()) return false;
    // An archive's members (kind 7 folders) are no files of their own on disk.
    constexpr int kArchiveFolder = 7;
    const DirEntryRefCountPtr folder = FolderOf(item);
    return item->Exists(true) || item->GetFolderKind() == kArchiveFolder ||
           (folder && folder->GetFolderKind() == kArchiveFolder);
}

bool CFileListController::RenameInPlace(int group, int position, const std::wstring& typed) {
    return CommitNewName(group, position, typed);
}

// Turns the typed text into a full file name, checks it and runs the rename. True means that
// RenameItem answered 0; unchanged text, a refused name and one that is too long return false
// before the file is touched.
bool CFileListController::CommitNewName(int group, int index, const std::wstring& typed) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (!item) return false;
    const std::wstring shown = item->GetDisplayName();
    if (typed == shown) return false;
    // The extension the shown name hides stays: "photo" (photo.jpg) renamed "beach" is beach.jpg.
    std::wstring name = typed;
    const std::wstring fileName = win::WideOfPath(win::PathOfWide(item->GetPath()).filename());
    // A file name that differs from the shown one is taken as a sign that the extension is hidden.
    // When photo.jpg is shown in full, the typed text is used whole, so the user can change the
    // extension too. Folders never get one added.
    if (!item->IsFolder() && !fileName.empty() && win::WideToUtf8(fileName) != win::WideToUtf8(shown)) {
        const size_t dot = fileName.rfind(L'.');
        // A dot at position 0 starts a hidden file's name, not an extension: .profile has nothing
        // to carry over.
        if (dot != std::wstring::npos && dot > 0) name += fileName.substr(dot);
    }
    if (!ValidateFileName(GetDefaultResourceModule(), m_window, typed)) return false;
    // The system's limits: a name of NAME_MAX bytes, a path of PATH_MAX.
    const std::string bytes = win::WideToUtf8(name);
    // The limits count UTF-8 bytes, not characters: 100 characters of three bytes each make 300,
    // too long where NAME_MAX is 255. The 1 is the separator between folder and name, and >=
    // leaves room for the terminating null that PATH_MAX includes.
    if (bytes.size() > NAME_MAX || win::WideToUtf8(ParentOf(item->GetPath())).size() + 1 + bytes.size() >= PATH_MAX) {
        ShowMessage(kMessageFileOperationFailed, wxOK | wxICON_WARNING);
        return false;
    }
    return RenameItem(group, index, name) == 0;
}

int32_t CFileListController::RenameItem(int group, int index, const std::wstring& newName) {
    const DirEntryRefCountPtr item = GetGroupItem(group, index);
    if (!item) return 0;
    CDataManager* manager = item->GetDataManager();
    if (!manager) manager = m_pDataManager;
    if (!manager) return kFileOpFailed;
    CFileOperationRequest request;
    request.operation = kFileOpRename;
    request.owner = m_window;
    request.flags = kFileOpAskExtension;
    if (!Read(m_pFrame->GetOptions()->GetFileOperationOptions(), [](CFileOperationOptions& o) { return o.m_confirmReadOnly; }))
        request.flags |= kFileOpNoConfirmReadOnly;
    request.target = FolderOf(item);
    request.newName = newName;
    request.AddEntry(item);
    // The frame's folder watchers would report the rename as a removal and an addition.
    if (m_pFrame) m_pFrame->StopFolderWatchers();
    // The watchers start again whatever the result is. A return added between the stop and the
    // start would leave them off.
    const int32_t result = RunFileOperation(*manager, request);
    if (m_pFrame) m_pFrame->StartFolderWatchers();
    return result;
}

// The result starts as a failure, so an operation that writes no answer is not mistaken for a
// success.
int32_t CFileListController::RunFileOperation(CDataManager& manager, CFileOperationRequest& request) {
    int32_t result = kFileOpFailed;
    manager.DoFileOperation(&request, nullptr, &result);
    return result;
}

// ---------------------------------------------------------------- delete and new folder

int32_t CFileListController::DeleteItems(const CDirRefTable& items) {
    // Both keys are read before the operation can open a window, as the user may have let go of
    // them by the time it closes.
    const bool shift = IsShiftDown(), ctrl = IsCtrlDown();
    if (items.GetCount() == 0 || !m_pFrame) return kFileOpNothingToDo;
    // These values hold when the options cannot be locked: the recycle bin is used and the
    // confirmations are asked.
    int useRecycleBin = 1, confirmDelete = 1, confirmFolders = 1, confirmReadOnly = 1;
    {
        // The lock ends with this block, so it is not held while the file operation runs and asks
        // its questions.
        auto lock = m_pFrame->GetOptions()->GetFileOperationOptions().Lock();
        if (CFileOperationOptions* o = lock.Get()) {
            useRecycleBin = o->m_useRecycleBin;
            confirmDelete = o->m_confirmDelete;
            confirmFolders = o->m_confirmDirectoryDelete;
            confirmReadOnly = o->m_confirmReadOnly;
        }
    }
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.owner = m_window;
    request.flags = kFileOpNoNotify;
    // Shift makes the deletion permanent even with the recycle bin switched on. Ctrl drops the
    // questions about files and folders, while the one about read-only files follows its option
    // alone.
    if (!useRecycleBin || shift) request.flags |= kFileOpPermanent;
    if (!confirmDelete || ctrl) request.flags |= kFileOpNoConfirmFiles;
    if (!confirmFolders || ctrl) request.flags |= kFileOpNoConfirmFolders;
    if (!confirmReadOnly) request.flags |= kFileOpNoConfirmReadOnly;
    request.SetItems(items);
    // The folder of the first item stands for the whole request, also when the items come from
    // several folders.
    request.target = FolderOf(items.GetAt(0));
    request.EnsureCompanionFiles();
    m_lastDeleteFlags = request.flags;
    CDataManager* manager = items.GetAt(0)->GetDataManager();
    if (!manager) manager = m_pDataManager;
    int32_t result = kFileOpFailed;
    if (manager) manager->DoFileOperation(&request, nullptr, &result);
    // The request does not notify (0x20): the frame takes the items that are gone.
    if (request.processed.GetCount() > 0) m_pFrame->RemoveDirEntries(request.processed);
    // A failure was told by the file operations' own windows, with its cause.
    return result;
}

void CFileListController::DeleteSelection() {
    CDirRefTable selection;
    if (GetSelection(selection) > 0) DeleteItems(selection);
}

void CFileListController::CreateNewFolder() {
    if (!m_pFrame) return;
    DirEntryRefCountPtr folder;
    m_pFrame->GetCurrentFolder(folder);
    // A frame that keeps no current folder of its own: the one folder the list shows.
    if (!folder && m_filter) {
        CDirRefTable shown;
        m_filter->GetSourceFolders(shown);
        // With two or more folders listed there is no single place for the new one, and the
        // command does nothing.
        if (shown.GetCount() == 1) folder = shown.GetAt(0);
    }
    if (!folder) return;
    std::wstring path;
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no arguments.
    if (!::CreateNewFolder(folder, path)) return;
    CDataManager* manager = folder->GetDataManager();
    if (!manager) manager = m_pDataManager;
    const DirEntryRefCountPtr created = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
    if (!created) return;
    CDirRefTable added;
    added.Add(created);
    // This comes before the rows are looked up, because the new item has a row only once the list
    // has taken it in. If it gets none, no editor opens.
    m_pFrame->OnDirEntriesAdded(folder, added, true);
    // The user names it at once.
    std::vector<int32_t> rows;
    if (GetRowsOfItem(created->GetUniqueID(), rows) && !rows.empty()) StartLabelEdit(rows.front());
}

void CFileListController::PasteIntoFolder(const DirEntryRefCountPtr& folder) {
    if (!folder) return;
    CDataManager* clipboardManager = folder->GetDataManager() ? folder->GetDataManager() : m_pDataManager;
    // The ordinary paste goes first and ends the command when it returns true. Otherwise the
    // clipboard is looked at for an image, which is saved as a new file in the folder.
    if (CCopyPaste::Paste(clipboardManager, m_pFrame, m_window, folder, nullptr, true)) return;
    // An archive's folder (kind 7) takes no new file.
    if (!IsClipboardImageAvailable() || folder->GetFolderKind() == 7) return;
    CDataManager* manager = folder->GetDataManager();
    if (!manager) manager = m_pDataManager;
    if (!manager || !m_pFrame) return;
    wchar_t separator = L'_';
    int format = 0;
    {
        auto lock = m_pFrame->GetOptions()->GetFileOperationOptions().Lock();
        if (CFileOperationOptions* o = lock.Get()) {
            separator = o->m_renameSeparator;
            format = o->m_saveClipFormatID;
        }
    }
    std::wstring path;
    if (!SaveClipboardImage(m_window, manager->GetPlugInManager(), folder->GetPath(), Text(kPastedImageName), separator,
                            format, path))
        return;
    // Announced only where the folder is listed.
    const DirEntryRefCountPtr item = manager->GetDirEntry(path);
    // The image stays saved even when its folder is not on view; only the announcement to the
    // frame is left out.
    if (!item || !m_filter || !m_filter->IsFolderShown(folder)) return;
    CDirRefTable added;
    added.Add(item);
    m_pFrame->OnDirEntriesAdded(folder, added, true);
}

// ---------------------------------------------------------------- in-place names

void CFileListController::StartLabelEdit(int row) {
    if (!m_window || !m_list || row < 0 || size_t(row) >= m_rows.size()) return;
    // The latest request wins: if row 5 is asked for after row 3 and before the queued call runs,
    // the call for row 3 finds another m_editRow and opens nothing.
    m_editRow = row;
    // After the menu that asked for it has closed and given the focus back, or the editor would
    // lose it at once.
    std::weak_ptr<int> alive = m_alive;
    // The call is queued at the window and may run after this controller has gone, so the weak
    // pointer is tested before a member is read.
    m_window->CallAfter([this, alive, row] {
        if (!alive.expired() && m_editRow == row) OpenLabelEditor(row);
    });
}

void CFileListController::OpenLabelEditor(int row) {
    if (auto* list = dynamic_cast<CAdvancedFileListCtrl*>(m_window)) list->BeginLabelEdit(row);
}

// ---------------------------------------------------------------- rating

void RatingWorker(RatingWorkerParam& param) {
    // The worker runs on the caller's own thread or under the progress dialog, and takes its whole
    // input from param, whose items must hold no null. It looks at the quit flag between items and
    // posts one done message on every way out, even when the rating is outside 0 to 5 and nothing
    // is written.
    auto quit = [&] { return param.worker.quit && param.worker.quit->IsQuitRequested(); };
    auto done = [&] {
        // wxQueueEvent can be called from a worker thread and takes ownership of the event, so it
        // is not deleted here.
        if (param.window) wxQueueEvent(param.window, new wxThreadEvent(wxEVT_THREAD, CFileListController::kRatingDoneMessage));
    };
    if (param.rating < 0 || param.rating > 5) return done();
    auto rate = [&](const DirEntryRefCountPtr& item) {
        const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
        if (!asset) return;
        int32_t current = -1;
        // The two ratings are compared only if GetRating succeeded. An asset that already has
        // rating 3 is not written again when 3 is asked for; only the item's own copy is cleared.
        const bool same = asset->GetRating(current, 0) && current == param.rating;
        // The catalog already holds it: only a rating the item kept from its file's scan may still
        // hide it (the asset's own write drops that otherwise).
        if (same) item->SetMetadataValue(kRatingFieldID, MetadataValue(), 0, true);
        if (!same && asset->SetRating(param.rating, 0))
            test_events::Event("rating written")
                .Add("asset", static_cast<long long>(asset->GetAssetID()))
                .Add("item", win::WideToUtf8(item->GetName()))
                .Add("value", param.rating);
    };
    for (int i = 0; i < param.items.GetCount() && !quit(); ++i) {
        const DirEntryRefCountPtr item = param.items.GetAt(i);
        if (!item->IsFolder(true, true)) {
            rate(item);
            continue;
        }
        // Without the user's yes a folder is passed over whole. With it the files among its
        // children are rated, and folders among them are not entered here.
        if (!param.includeSubfolders) continue;
        CDirRefTable children;
        item->EnumerateItems(children, false);
        for (int c = 0; c < children.GetCount(); ++c) {
            // Asked for each child as well, so that quitting does not have to wait for the end of
            // a large folder.
            if (quit()) return done();
            if (!children.GetAt(c)->IsFolder(true, true)) rate(children.GetAt(c));
        }
    }
    done();
}

void CFileListController::RunRating(RatingWorkerParam& param, bool withProgress) {
    if (!withProgress) {
        RatingWorker(param);
        return;
    }
    RunUnderProgressDialog(kRatingProgressText, kRatingProgressCaption, param.worker.quit, [&param](IPostTarget* dialog) {
        // The done message now goes to the dialog instead of the list window. If the target is not
        // a CGenericProgressDlg the pointer is null and no message is posted.
        param.window = dynamic_cast<CGenericProgressDlg*>(dialog);
        RatingWorker(param);
    });
}

void CFileListController::RunUnderProgressDialog(int messageID, int captionID, const CThreadStore::QuitPtr& quit,
                                                 const std::function<void(IPostTarget* dialog)>& work) {
    // The dialog's record: its two fields first, then the work it runs.
    struct Record {
        // The window starts as null and is read only once the work runs, after the dialog has had
        // the chance to fill it in.
        GenericProgressRecord progress;
        const std::function<void(IPostTarget*)>* work;
    } record{{nullptr, quit}, &work};
    // A lambda without captures converts to the plain function pointer the dialog takes, so the
    // work has to travel through the data pointer.
    const ProgressThreadFunction run = [](void* data) -> uint32_t {
        auto* r = static_cast<Record*>(data);
        (*r->work)(r->progress.window);
        return 1;
    };
    // The record, and the work it points to, live on this stack frame and are valid only until
    // ShowModal returns.
    CGenericProgressDlg dialog(m_window, unsigned(messageID), unsigned(captionID), run, &record, 0);
    dialog.ShowModal();
}

// Appends the usable items to out and returns whether a folder is among them. Null and excluded
// items are dropped; a shortcut is replaced by its target, or dropped when the target does not
// exist.
bool CFileListController::CollectDroppedItems(const CDirRefTable& items, CDirRefTable& out) {
    bool folderMet = false;
    for (int i = 0; i < items.GetCount(); ++i) {
        DirEntryRefCountPtr item = items.GetAt(i);
        if (!item || item->IsExcluded()) continue;
        if (item->IsShortcut()) {
            item = item->ResolveShortcut();
            if (!item || !item->Exists(true)) continue;
        }
        out.Add(item);
        folderMet = folderMet || item->IsFolder(true, true);
    }
    return folderMet;
}

void CFileListController::ApplyRating(int rating, const CDirRefTable& items) {
    RatingWorkerParam param;
    param.window = m_window;
    param.rating = rating;
    param.manager = m_pDataManager;
    const bool folderMet = CollectDroppedItems(items, param.items);
    if (folderMet) {
        switch (ShowMessage(kRateSubfoldersText, wxYES_NO | wxCANCEL | wxICON_QUESTION)) {
        case wxYES: param.includeSubfolders = 1; break;
        // Yes and No both go on, No with folders left unrated. Cancel or a closed box returns
        // before a rating is written.
        case wxNO: break;
        default: return;
        }
    }
    // One folder is enough for the progress dialog, since the files in it are not part of the
    // count.
    RunRating(param, items.GetCount() >= kRatingProgressItems || folderMet);
    // The frame is told of the collected items, so a rated shortcut is reported as its target.
    // RunRating has returned by then.
    if (m_pFrame) m_pFrame->OnDirEntriesChanged(param.items);
}
