// The steps of the frame's file commands that decide, ask and report, over a host that stands
// for the frame's windows, dialogs and data: rename, delete, copy, move and extract to a folder,
// go to file, the open dialog's first folder, and the moves into and out of the private folder.
// The folder watchers are stopped by a guard, so every path starts them again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Browser/FileCommands.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

struct CFileOperationRequest;

class IFileCommandHost {
public:
    virtual ~IFileCommandHost() = default;
    virtual void StopWatchers() = 0;
    virtual void StartWatchers() = 0;
    // Items are about to change (the frame's observers hear it).
    virtual void NotifyItemsChanging() = 0;
    // The active pane's selection.
    virtual CDirRefTable ActiveItems() = 0;
    // The active pane carries out the command itself (trees, burn basket, favourites, private
    // folders).
    virtual void PaneCommand(ActivePane pane, int command) = 0;

    // The file list.
    virtual void RenameInPlace() = 0;
    virtual void DeleteListSelection() = 0;
    virtual void DeleteFromDisk(const CDirRefTable& items) = 0;
    virtual void PostCommand(int command) = 0;
    virtual void ForgetListSelection() = 0;
    // The item is selected once the next listing arrives.
    virtual void SelectAfterListing(const DirEntryRefCountPtr& item) = 0;
    virtual void BrowseFolder(const DirEntryRefCountPtr& folder) = 0;

    // The image basket: whether it has a list, its selection, and the delete question (the
    // choice, or nothing for Cancel) with the stored choice.
    virtual bool ImageBasketHasList() = 0;
    virtual CDirRefTable ImageBasketSelection() = 0;
    virtual void RemoveImageBasketSelection() = 0;
    virtual int StoredImageBasketDeleteChoice() = 0;
    virtual std::optional<int> AskImageBasketDelete(int choice) = 0;
    virtual void StoreImageBasketDeleteChoice(int choice) = 0;

    // File operations.
    virtual bool CopyPreservesCatalogInfo() = 0;
    // The destination dialog fills the request's destination; false for Cancel.
    virtual bool AskDestination(CFileOperationRequest& request) = 0;
    virtual void Repaint() = 0;
    virtual bool RunFileOperation(CFileOperationRequest& request, int32_t& status) = 0;
    // The failure message with the destination's path.
    virtual void ReportFailure(const std::wstring& destination) = 0;
    virtual void ShowExtractionFailures(const std::vector<std::wstring>& failures) = 0;
    virtual void CatalogueNow(const CDirRefTable& items) = 0;
    // The source archives let go of their open archive.
    virtual void ReleaseArchives(const CDirRefTable& items) = 0;
    virtual IFileResultReceiver& Receiver() = 0;

    // The open dialog's folder.
    virtual DirEntryRefCountPtr StoredDefaultFolder() = 0;
    virtual void StoreDefaultFolder(const DirEntryRefCountPtr& folder) = 0;
    virtual DirEntryRefCountPtr PicturesFolder() = 0;
    // A fixed drive's folder (not removable, optical or network) that still exists.
    virtual bool IsUsableFixedFolder(const DirEntryRefCountPtr& folder) = 0;

    // The private folder.
    virtual bool PrivateFoldersAllowed() = 0;
    virtual DirEntryRefCountPtr PrivateFolderRoot() = 0;
    // The warning before a move in (with its don't-show-again); false for anything but OK.
    virtual bool ConfirmMoveToPrivate() = 0;
    // Opens the private folder when it is closed (asking the user); false when it stays closed.
    virtual bool EnsurePrivateFolderOpen() = 0;
    // The item lies on a removable or optical mount.
    virtual bool OnRemovableMedia(const DirEntryRefCountPtr& item) = 0;
    // The restore destination the user chose, proposed from the first item's original folder.
    virtual DirEntryRefCountPtr ChooseRestoreFolder(const CDirRefTable& items) = 0;
};

// Stops the host's folder watchers for its life.
class FolderWatchPause {
public:
    explicit FolderWatchPause(IFileCommandHost& host) : m_host(host) { m_host.StopWatchers(); }
    ~FolderWatchPause() { m_host.StartWatchers(); }
    FolderWatchPause(const FolderWatchPause&) = delete;
    FolderWatchPause& operator=(const FolderWatchPause&) = delete;

private:
    IFileCommandHost& m_host;
};

class CFileCommandRunner {
public:
    CFileCommandRunner(IFileCommandHost& host, ActivePane pane) : m_host(host), m_pane(pane) {}

    void Rename();
    void Delete();
    // `operation`: the request codes copy (0), move (1) or extract (5). True when it ran.
    bool MoveCopyExtract(int32_t operation);
    void GoToFile();
    // The open dialog's first folder (empty without one); a stored folder that is gone or not
    // on a fixed drive is replaced by the pictures folder, which is stored.
    std::wstring OpenDialogFolder();
    bool MoveToPrivateFolder();
    bool RestoreFromPrivateFolder();

private:
    // Runs a prepared request with the watchers stopped, then reports or tells the results.
    bool Execute(CFileOperationRequest& request, bool extract);

    IFileCommandHost& m_host;
    ActivePane m_pane;
};
