/*
 * Carries out file commands for the active pane, choosing by m_pane whether the pane, the file
 * list or a posted command does the work. Moves, copies and extractions meet in Execute: the
 * calling method fills a request with items, operation and target, and Execute runs it and passes
 * the added, removed and replaced items to the receiver. Dialogs, stored choices and views are
 * reached through m_host. Each method that builds a request settles its target first and repaints
 * before the operation starts.
 */
#include "Browser/FileCommandRunner.h"

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"

void CFileCommandRunner::Rename() {
    m_host.NotifyItemsChanging();
    switch (m_pane) {
    case kActiveImageBasket: m_host.PostCommand(kBatchRenameCommand); return;
    case kActiveFileList: {
        const int count = m_host.ActiveItems().GetCount();
        // A single item is edited in place, two or more go to the batch rename, and an empty
        // selection does nothing.
        if (count == 1) m_host.RenameInPlace();
        else if (count > 1) m_host.PostCommand(kBatchRenameCommand);
        return;
    }
    case kActiveFolderTree:
    case kActiveCategoryTree:
    case kActiveCalendar:
    case kActiveBurnBasket:
    case kActiveFavorites:
    case kActivePrivateFolders: m_host.PaneCommand(m_pane, kCmdRename); return;
    default: return;
    }
}

void CFileCommandRunner::Delete() {
    // The pause lasts until the method returns, on whichever path, so it covers the question to
    // the user as well as the deletion.
    const FolderWatchPause pause(m_host);
    m_host.NotifyItemsChanging();
    switch (m_pane) {
    case kActiveFileList: m_host.DeleteListSelection(); return;
    case kActiveImageBasket: {
        if (!m_host.ImageBasketHasList()) return;
        const std::optional<int> choice = m_host.AskImageBasketDelete(m_host.StoredImageBasketDeleteChoice());
        // A cancelled question leaves both the stored choice and the basket as they were.
        if (!choice) return;
        m_host.StoreImageBasketDeleteChoice(*choice);
        // Only choice 1 touches the files on disk; another answer just takes the items out of the
        // basket.
        if (*choice == 1) m_host.DeleteFromDisk(m_host.ImageBasketSelection());
        else m_host.RemoveImageBasketSelection();
        return;
    }
    case kActiveFolderTree:
    case kActiveCategoryTree:
    case kActiveBurnBasket:
    case kActiveFavorites:
    case kActivePrivateFolders: m_host.PaneCommand(m_pane, kCmdDelete); return;
    default: return;
    }
}

bool CFileCommandRunner::Execute(CFileOperationRequest& request, bool extract) {
    const bool move = request.operation == kFileOpMove;
    int32_t status = -1;
    bool done = false;
    {
        // The pause is held through Apply too, so the views get the results from here while the
        // watchers are still quiet.
        const FolderWatchPause pause(m_host);
        done = m_host.RunFileOperation(request, status);
        if (done) {
            if (extract && !request.extractionFailures.empty()) m_host.ShowExtractionFailures(request.extractionFailures);
            FileOperationResults results;
            request.GetResultItems(false, &results.added, &results.removed, &results.replaced);
            results.Apply(m_host.Receiver(), request.target, move);
            if (extract && results.added.GetCount() > 0) m_host.CatalogueNow(results.added);
        }
    }
    // The watchers run again before the message.
    if (!done && !IsSilentFileOperationStatus(status))
        m_host.ReportFailure(request.target ? request.target->GetPath() : std::wstring());
    return done;
}

bool CFileCommandRunner::MoveCopyExtract(int32_t operation) {
    const CDirRefTable items = m_host.ActiveItems();
    if (items.GetCount() == 0) return false;
    CFileOperationRequest request;
    request.operation = operation;
    request.SetItems(items);
    const bool extract = operation == kFileOpExtract;
    // A move never gets this flag; copies and extractions get it when catalog information is not
    // to be carried along.
    if (operation != kFileOpMove && !m_host.CopyPreservesCatalogInfo()) request.flags |= kFileOpNoCatalogCopy;
    if (!m_host.AskDestination(request) || !request.target) {
        if (extract) m_host.ReleaseArchives(items);
        return false;
    }
    m_host.Repaint();
    const bool done = Execute(request, extract);
    if (extract && done) m_host.ReleaseArchives(items);
    return done;
}

void CFileCommandRunner::GoToFile() {
    const CDirRefTable items = m_host.ActiveItems();
    if (items.GetCount() != 1) return;
    DirEntryRefCountPtr item = items.GetAt(0);
    if (!item) return;
    // A shortcut stands for its target: the target's folder is shown with the target selected.
    DirEntryRefCountPtr shown = item;
    // If the target cannot be resolved, the shortcut itself is shown in its own folder.
    if (item->IsShortcut())
        if (DirEntryRefCountPtr target = item->ResolveShortcut()) shown = target;
    CDataManager* manager = shown->GetDataManager();
    const std::wstring path = shown->GetPath();
    const size_t slash = path.find_last_of(L'/');
    if (!manager || slash == std::wstring::npos) return;
    // For "/photos/a.jpg" the last slash is at 7 and the parent is "/photos". For "/a.jpg" it is
    // at 0, where substr would give an empty path, so the root is named outright.
    DirEntryRefCountPtr parent = manager->GetDirEntry(slash == 0 ? std::wstring(L"/") : path.substr(0, slash));
    if (!parent) return;
    // The item to select is set before BrowseFolder, so that it is known when the new listing
    // arrives.
    m_host.SelectAfterListing(shown);
    m_host.ForgetListSelection();
    m_host.BrowseFolder(parent);
}

// When the stored folder is missing or unusable, the pictures folder takes its place and is stored
// for the next call. An empty string means that neither was found.
std::wstring CFileCommandRunner::OpenDialogFolder() {
    DirEntryRefCountPtr folder = m_host.StoredDefaultFolder();
    if (!folder || !m_host.IsUsableFixedFolder(folder)) {
        folder = m_host.PicturesFolder();
        if (folder) m_host.StoreDefaultFolder(folder);
    }
    return folder ? folder->GetPath() : std::wstring();
}

bool CFileCommandRunner::MoveToPrivateFolder() {
    const CDirRefTable items = m_host.ActiveItems();
    const DirEntryRefCountPtr root = m_host.PrivateFolderRoot();
    // Conditions that need no answer from the user are tested before the confirmation is asked
    // for.
    if (items.GetCount() == 0 || !root || !m_host.PrivateFoldersAllowed()) return false;
    if (!m_host.ConfirmMoveToPrivate() || !m_host.EnsurePrivateFolderOpen()) return false;
    CFileOperationRequest request;
    // One item on removable media turns the whole request into a copy: if the second of three is
    // on a card, all three are copied and the third is not even tested.
    request.operation = kFileOpMove;
    request.SetItems(items);
    request.target = root;
    // What lies on a card or a disc stays there: it is copied.
    for (int i = 0; i < items.GetCount() && request.operation == kFileOpMove; ++i)
        if (m_host.OnRemovableMedia(items.GetAt(i))) request.operation = kFileOpCopy;
    m_host.Repaint();
    return Execute(request, false);
}

bool CFileCommandRunner::RestoreFromPrivateFolder() {
    const CDirRefTable items = m_host.ActiveItems();
    if (items.GetCount() == 0) return false;
    const DirEntryRefCountPtr destination = m_host.ChooseRestoreFolder(items);
    if (!destination) return false;
    m_host.Repaint();
    CFileOperationRequest request;
    request.operation = kFileOpMove;
    request.flags |= kFileOpFolderIncluded;
    request.SetItems(items);
    request.target = destination;
    return Execute(request, false);
}
