// The frame's file commands: the pane they are meant for, their enabling rules over its
// selection, and what each asks of the panes, the dialogs and the data manager. The decisions
// are the core's (Browser/FileCommands.h, Browser/FileCommandRunner.h); this file hands them the
// frame's windows.
#include <filesystem>

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "BatchRename/BatchRename.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Browser/BatchItems.h"
#include "Browser/IsEncodableMap.h"
#include "Browser/ToolRules.h"
#include "Foundation/TestEvents.h"
#include "Browser/BrowserUpdates.h"
#include "Browser/FileCommandRunner.h"
#include "Browser/FileCommands.h"
#include "BrowserTreesUI/CopyPaste.h"
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserTreesUI/PrivateFolderDialogs.h"
#include "BrowserUI/Browser.h"
#include "BrowserCommandHost.h"
#include "BatchClassicUI/ConvertWizard.h"
#include "BatchClassicUI/FilterWizard.h"
#include "BatchClassicUI/IccProfileWizard.h"
#include "BatchClassicUI/RenameWizard.h"
#include "BatchClassicUI/ResizeWizard.h"
#include "BatchClassicUI/RotateWizard.h"
#include "BatchClassicUI/SetMetadataWizard.h"
#include "BatchClassicUI/TimeStampWizard.h"
#include "BrowserUI/BrowserFileCommands.h"
#include "BrowserUI/GenerateFileList.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/Asset.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FolderFactory.h"
#include "Data/ImageCache.h"
#include "Data/Mounts.h"
#include "Data/PrivateFolderRoot.h"
#include "DataUI/FileOperationDialogs.h"
#include "DataUI/NewShortcutDlg.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Controls/ProfileValues.h"
#include "Shell/Folders.h"
#include "Shell/ShellVerb.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Resource numbers of the messages below. Each one is passed to Text together with English words,
// so a changed number needs its fallback looked at too.
constexpr unsigned kCopyImageFailedText = 605, kOperationFailedText = 973, kOpenTitleText = 1035, kNothingOpenedText = 1036;
constexpr unsigned kPrivateCaptionText = 12240, kPrivateWarningText = 12241, kPrivateCheckText = 12242;
constexpr int kItemsChangingKind = 46;

// Takes the resource string of the id, or the fallback given beside it when there is none. The
// null first argument names no particular module.
std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Reads one value out of an option group while the group is locked. The return type is worked out
// from the reader itself, so one template serves the flags and the numbers alike.
template <class Group, class F>
auto ReadOption(Group group, F read) -> decltype(read(*group.Lock().Get())) {
    auto lock = group.Lock();
    using R = decltype(read(*lock.Get()));
    // The value is read before the lock goes out of scope. A lock without a group behind it yields
    // R(), that is 0 or false, so callers must be content with that answer: ConfirmMoveToPrivate,
    // for example, then takes the warning as switched off and goes on without asking.
    return lock.Get() ? read(*lock.Get()) : R();
}

// GTK's application chooser for the file's type; the chosen application opens the file.
void ChooseApplicationFor(wxWindow* owner, const std::wstring& path) {
    // The file object is owned here and is used twice, to choose the applications offered and to
    // launch the chosen one, so it is released last.
    GFile* file = g_file_new_for_path(win::PathOfWide(path).c_str());
    GtkWidget* dialog = gtk_app_chooser_dialog_new(owner ? GTK_WINDOW(owner->GetHandle()) : nullptr,
                                                   GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), file);
    // Runs a nested event loop until the dialog is answered; a closed or cancelled dialog gives
    // another response and launches nothing.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        // The chooser hands over a reference of its own, or null when no application is selected.
        // It has to be asked while the dialog still exists, and the reference is given back after
        // the launch.
        if (GAppInfo* app = gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog))) {
            // A list of one element built on the stack: the launch reads it and does not take it
            // over, so nothing has to be freed. The two null arguments mean no launch context and
            // no error report, so a launch that fails stays silent.
            GList files{file, nullptr, nullptr};
            g_app_info_launch(app, &files, nullptr, nullptr);
            g_object_unref(app);
        }
    }
    gtk_widget_destroy(dialog);
    g_object_unref(file);
}

}  // namespace

namespace {

// The frame as the file commands' host.
class FrameFileCommandHost final : public IFileCommandHost, public IFileResultReceiver {
public:
    // Made on the stack for one command or one batch result and keeps references only, so it must
    // not outlive the frame's command host. The pane is fixed here: ActiveItems keeps answering
    // for the pane the command began in, even after a dialog has taken the focus.
    FrameFileCommandHost(CFileCommands& group, IBrowserCommandHost& host, ActivePane pane)
        : group(group), host(host), f(host.Browser()), pane(pane) {}

    void StopWatchers() override { f.StopFolderWatchers(); }
    void StartWatchers() override { f.StartFolderWatchers(); }
    void NotifyItemsChanging() override {
        UpdateType update(kItemsChangingKind);
        host.Notify(update);
    }
    CDirRefTable ActiveItems() override { return host.PaneSelection(pane); }
    // The way back from the core's runner to the panes: the command goes to RunPaneFileCommand of
    // the same group, which finds the window that carries it out.
    void PaneCommand(ActivePane target, int command) override { group.RunPaneFileCommand(target, command); }

    // The frame may have no file list controller. This and the other list calls then do nothing,
    // and the runner gets no sign of it.
    void RenameInPlace() override {
        if (CFileListController* list = host.FileListController()) list->RenameFocusedItem();
    }
    void DeleteListSelection() override {
        if (CFileListController* list = host.FileListController()) list->DeleteSelection();
    }
    void DeleteFromDisk(const CDirRefTable& items) override {
        if (CFileListController* list = host.FileListController()) list->DeleteItems(items);
    }
    // The event is queued, not sent: the command runs from the event loop after the present one
    // has returned. The queue takes ownership of the event, so it must be allocated with new and
    // not be touched afterwards.
    void PostCommand(int command) override { host.Window()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, command)); }
    void ForgetListSelection() override {
        if (CFileListController* list = host.FileListController()) list->ClearSelectionMemory();
    }
    // Leaves the item with the frame as a pending selection. It is for a listing still to come, so
    // nothing is selected in the rows shown now.
    void SelectAfterListing(const DirEntryRefCountPtr& item) override {
        CDirRefTable table;
        table.Add(item);
        f.SetPendingSelection(table);
    }
    void BrowseFolder(const DirEntryRefCountPtr& folder) override {
        CDirRefTable table;
        table.Add(folder);
        f.BrowseItems(table, 0, 0);
    }

    bool ImageBasketHasList() override { return Basket() && Basket()->GetList(); }
    // Returns the basket's own selection, empty when there is no basket. PaneSelection differs:
    // asked for the image basket, it falls back to the frame's selection when nothing in the
    // basket is selected.
    CDirRefTable ImageBasketSelection() override {
        CDirRefTable items;
        if (CImageBasket* basket = Basket()) basket->GetSelectedItems(&items);
        return items;
    }
    void RemoveImageBasketSelection() override {
        if (CImageBasket* basket = Basket()) basket->RemoveSelected();
    }
    int StoredImageBasketDeleteChoice() override {
        return ReadOption(f.GetOptions()->GetBrowserOptions(),
                          [](CBrowserOptions& o) { return o.m_imageBasketDeleteFromFileSystem; });
    }
    // The dialog starts from the given choice and answers with the new one; no value means that
    // the user cancelled, which is not the same as a choice of 0. The modal scope is declared
    // after the dialog and so ends before the dialog is destroyed.
    std::optional<int> AskImageBasketDelete(int choice) override {
        CImageBasketDeleteDialog dialog(host.Window(), choice);
        const ModalScope modal(host);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.GetChoice();
    }
    // Without a group behind the lock the choice is dropped, and the question starts from the old
    // value next time.
    void StoreImageBasketDeleteChoice(int choice) override {
        auto group = f.GetOptions()->GetBrowserOptions();
        if (auto lock = group.Lock(); lock.Get()) lock.Get()->m_imageBasketDeleteFromFileSystem = choice;
    }

    bool CopyPreservesCatalogInfo() override {
        return ReadOption(f.GetOptions()->GetFileOperationOptions(),
                          [](CFileOperationOptions& o) { return o.m_copyPreserveDBInfo != 0; });
    }
    bool AskDestination(CFileOperationRequest& request) override {
        // Whatever is neither a move nor a copy opens the dialog in its extract form, so a new
        // kind of operation needs its own branch here.
        const int operation = request.operation == kFileOpMove    ? CMoveCopyExtractFilesToDlg::kMove
                              : request.operation == kFileOpCopy ? CMoveCopyExtractFilesToDlg::kCopy
                                                                 : CMoveCopyExtractFilesToDlg::kExtract;
        request.owner = host.Window();
        // The dialog works on the caller's request through the pointer, so the request has to live
        // until the dialog is gone. The owner is set first because the request goes in with it.
        CMoveCopyExtractFilesToDlg dialog(host.Window(), operation, &request, &f, f.GetDataManager());
        const ModalScope modal(host);
        return dialog.DoModal() == wxID_OK;
    }
    // Refresh only marks the window as needing paint. Update paints it at once, which matters when
    // a long operation follows and the event loop does not get to run.
    void Repaint() override {
        host.Window()->Refresh();
        host.Window()->Update();
    }
    bool RunFileOperation(CFileOperationRequest& request, int32_t& status) override {
        // Without a data manager the operation counts as failed and status keeps the value the
        // caller gave it.
        if (!f.GetDataManager()) return false;
        // Owner and callbacks are set here again for each run, so a request that did not pass
        // through AskDestination has them too. Both must be in place before the operation starts.
        request.owner = host.Window();
        InitFileOperationCallbacks(request, host.Window());
        return f.GetDataManager()->DoFileOperation(&request, nullptr, &status);
    }
    void ReportFailure(const std::wstring& destination) override {
        wxString format = Text(kOperationFailedText, L"The items could not be dropped into \"%s\".");
        // The folder name is put in by text replacement and not by a format call, so a percent
        // sign in it, as in "100% crops", appears as it is.
        format.Replace("%s", destination);
        wxMessageBox(format, Text(100, L"Lumvue Pro"), wxOK | wxICON_EXCLAMATION, host.Window());
    }
    void ShowExtractionFailures(const std::vector<std::wstring>& failures) override {
        CExtractToFolderErrorDialog dialog(host.Window(), &failures);
        const ModalScope modal(host);
        dialog.DoModal();
    }
    void CatalogueNow(const CDirRefTable& items) override {
        // Cataloguing is an extra: without a browse manager it is left out and the caller's
        // operation still stands.
        if (!f.GetBrowseManager()) return;
        const CScanParam param;
        // ScanNow takes a pointer to a table it may change, while the caller's table is constant,
        // so it gets a copy.
        CDirRefTable copy = items;
        f.GetBrowseManager()->ScanNow(&param, nullptr, &copy, true, CThreadStore::QuitPtr(new CThreadStore::CQuitThread));
    }
    // The archives' own folders let go of their open archive when their items go.
    void ReleaseArchives(const CDirRefTable&) override {}
    IFileResultReceiver& Receiver() override { return *this; }

    DirEntryRefCountPtr StoredDefaultFolder() override {
        if (!f.GetDataManager()) return {};
        // The options hand out an item id list that has to be freed here. It stays null when the
        // lock has no group or no folder is stored, and the result is then an empty entry.
        LPITEMIDLIST list = nullptr;
        {
            // The inner block gives the lock back before the data manager is asked for the entry,
            // so the options are not held during that lookup.
            auto group = f.GetOptions()->GetBrowserOptions();
            if (auto lock = group.Lock(); lock.Get()) lock.Get()->GetDefaultFolderPIDL(&list);
        }
        DirEntryRefCountPtr item = list ? f.GetDataManager()->GetDirEntryFromPidl(list) : DirEntryRefCountPtr();
        FreeItemIdList(list);
        return item;
    }
    void StoreDefaultFolder(const DirEntryRefCountPtr& folder) override {
        LPITEMIDLIST list = GetItemIdListFromPath(folder->GetPath().c_str());
        // A path that yields no item id list leaves the stored default folder as it was.
        if (!list) return;
        auto group = f.GetOptions()->GetBrowserOptions();
        if (auto lock = group.Lock(); lock.Get()) lock.Get()->SetDefaultFolderPIDL(list);
        // Reached whether or not the options could be locked, so the list is released on both
        // ways.
        FreeItemIdList(list);
    }
    DirEntryRefCountPtr PicturesFolder() override {
        if (!f.GetDataManager()) return {};
        return f.GetDataManager()->GetDirEntry(shell::UserFolderPath(shell::UserFolder::Pictures));
    }
    bool IsUsableFixedFolder(const DirEntryRefCountPtr& folder) override {
        // The overload with an error code does not throw: a folder that is missing or cannot be
        // read simply counts as not usable. Being a fixed drive is not enough, the directory must
        // exist at this moment.
        std::error_code ec;
        return folder->GetDriveType() == kDriveFixed && fs::is_directory(win::PathOfWide(folder->GetPath()), ec);
    }

    bool PrivateFoldersAllowed() override { return ArePrivateFoldersAllowed(); }
    DirEntryRefCountPtr PrivateFolderRoot() override {
        if (!f.GetDataManager()) return {};
        return f.GetDataManager()->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    }
    // True means that the move may go on, either because the warning is switched off or because
    // the user agreed to it.
    bool ConfirmMoveToPrivate() override {
        auto group = f.GetOptions()->GetFileOperationOptions();
        if (!ReadOption(group, [](CFileOperationOptions& o) { return o.m_showMoveToPrivateFolderWarning != 0; }))
            return true;
        const std::wstring text = Text(kPrivateWarningText, L"The selected items are moved into the private folder.");
        const std::wstring check = Text(kPrivateCheckText, L"Do not show this message again");
        const std::wstring caption = Text(kPrivateCaptionText, L"Private Folder");
        COkCancelNoShowMessageBox box(text.c_str(), check.c_str(), caption.c_str(), 32515, 0, host.Window(), 0, 0);
        const ModalScope modal(host);
        const int answer = box.DoModal();
        // Two answers count as agreement, wxID_OK and 1; any other one stops the move.
        if (answer != wxID_OK && answer != 1) return false;
        // Reached only after agreement, so ticking the box and then cancelling does not switch the
        // warning off. The option is locked anew here, since the lock taken for reading ended
        // before the message showed.
        if (box.GetDontShowAgain())
            if (auto lock = group.Lock(); lock.Get()) lock.Get()->m_showMoveToPrivateFolderWarning = 0;
        return true;
    }
    bool EnsurePrivateFolderOpen() override {
        const std::shared_ptr<CPrivateFolderRoot> folder = group.PrivateFolderRootFolder();
        if (!folder) return false;
        // An open folder is not asked for again. After Unlock the state is read a second time, so
        // a success reported without the folder really being open still counts as closed.
        return folder->IsUnlocked() || (folder->Unlock(host.Window()) && folder->IsUnlocked());
    }
    bool OnRemovableMedia(const DirEntryRefCountPtr& item) override {
        // An item without a parent folder gets drive type 0, which is neither of the two kinds
        // compared below.
        const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
        const int type = parent ? parent->GetDriveType() : 0;
        return type == kDriveRemovable || type == kDriveCdRom;
    }
    // The dialog proposes the folder the first item came from, else the Pictures folder; a typed
    // folder that is not there ends the restore with the failure message.
    DirEntryRefCountPtr ChooseRestoreFolder(const CDirRefTable& items) override {
        CDataManager* manager = f.GetDataManager();
        // The proposal is taken from the first item, so an empty table has to leave before
        // GetAt(0).
        if (!manager || items.GetCount() == 0) return {};
        std::wstring proposed;
        if (const std::shared_ptr<CPrivateFolderRoot> folder = group.PrivateFolderRootFolder()) {
            // The path the item had before it came into the private folder, asked of the root
            // folder by the item's present path.
            const fs::path source = win::PathOfWide(folder->GetSourcePath(items.GetAt(0)->GetPath()));
            // Normalising comes before the parent is taken. From /home/u/pics/tmp/../a.jpg it
            // first makes /home/u/pics/a.jpg, whose parent is /home/u/pics; without it the
            // proposal would read /home/u/pics/tmp/.. instead.
            if (!source.empty()) proposed = win::WideOfPath(source.lexically_normal().parent_path());
        }
        if (proposed.empty())
            if (const DirEntryRefCountPtr pictures = PicturesFolder()) proposed = pictures->GetPath();
        std::wstring chosen;
        {
            // Gone before a message about the folder shows.
            CRestorePrivateFolderFilesDlg dialog(proposed, manager, host.Window());
            const ModalScope modal(host);
            // Cancelling returns an empty entry without a message. The caller gets the same empty
            // entry for a folder that is not there, but in that case the user has been told.
            if (dialog.ShowModal() != wxID_OK) return {};
            chosen = dialog.GetDestination();
        }
        std::error_code ec;
        // A relative name is refused before the disk is asked, as it would otherwise be looked up
        // from the program's working directory. The check with an error code turns unreadable
        // paths into a plain "not there".
        const DirEntryRefCountPtr destination =
            win::PathOfWide(chosen).is_absolute() && fs::is_directory(win::PathOfWide(chosen), ec) ? manager->GetDirEntry(chosen)
                                                                                     : DirEntryRefCountPtr();
        if (!destination) ReportFailure(chosen);
        return destination;
    }

    void ItemsAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) override {
        // With an application object the news goes through it to the frames; without one this
        // frame alone is told. ItemsRemoved and ItemsReplaced follow the same pattern.
        if (ILumvueApp* app = GetLumvueApp()) app->NotifyDirEntriesAdded(folder, items, true);
        else f.OnDirEntriesAdded(folder, items, true);
    }
    void ItemsRemoved(const CDirRefTable& items) override {
        if (ILumvueApp* app = GetLumvueApp()) app->RemoveDirEntriesFromFrames(items);
        else f.RemoveDirEntries(items);
    }
    void ForgetCached(const DirEntryRefCountPtr& item) override {
        if (CImageCache* cache = f.GetImageCache()) cache->Remove(item);
    }
    void ItemsReplaced(const CDirRefTable& items) override {
        if (ILumvueApp* app = GetLumvueApp()) app->PostDirEntriesToFrames(items);
        else f.OnDirEntriesChanged(items);
    }

private:
    CImageBasket* Basket() {
        // The cast gives null both for a pane that does not exist and for one of another type, so
        // every user of Basket has to test the result.
        auto* bar = dynamic_cast<CImageBasketBar*>(host.DockingPane("ImageBasket"));
        return bar ? bar->GetBasket() : nullptr;
    }
    CFileCommands& group;
    IBrowserCommandHost& host;
    IBrowser& f;
    ActivePane pane;
};

}  // namespace

// ---------------------------------------------------------------- batch runs

void CFileCommands::RunBatchOperation(const BatchRun& run) {
    // An unset run leaves before browsing or the watchers are stopped, so nothing has to be
    // started again.
    if (!run) return;
    // The batch's own changes would race the listing and the watchers' events.
    host_.StopBrowsing();
    host_.Browser().StopFolderWatchers();
    // The run fills these tables with the items it replaced, added and removed, and they are
    // applied to the frame only after it has returned.
    FileOperationResults results;
    bool categoriesChanged = false;
    host_.SetModal(true);
    run(results, categoriesChanged);
    // Sets the flag to false outright instead of restoring what it was. A caller that is itself
    // inside a modal dialog must set it again, as RunBatchRename does.
    host_.SetModal(false);
    // Applied while the watchers are still stopped: the frame learns of the changes from the
    // tables, and is not told of the same files by watcher events at the same time.
    ApplyBatchResults(results, categoriesChanged);
    host_.ClearScanInterrupted();  // the source is listed again already
    host_.Browser().StartFolderWatchers();
}

void CFileCommands::RunBatchRename() {
    // The rename works on the active pane's selection, unlike the other batch commands here, which
    // take the file list's whatever pane is active.
    const CDirRefTable items = host_.PaneSelection(ActivePane(host_.ActivePane()));
    CDataManager* manager = host_.DataManager();
    if (items.GetCount() == 0 || !manager) return;
    ModalScope modal(host_);
    // The wizard calls back with a rename to carry out, and may do so more than once while its
    // dialog stays open. Each call is a complete batch operation of its own, with the results
    // applied before control returns to the dialog.
    RunBatchRenameWizard(host_.Window(), *manager, items, GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey(),
                         [&](const BatchRenameRun& rename) {
                             // The old items go from every frame, the renamed ones come.
                             RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
                                 // Only removed and added are filled. A renamed item counts as an
                                 // old one gone and a new one come, so replaced stays empty.
                                 rename(results.removed, results.added);
                                 categoriesChanged = false;
                             });
                             host_.SetModal(true);  // the dialog may stay for another template
                         });
}

void CFileCommands::RunBatchConvert() {
    CDirRefTable items = host_.PaneSelection(kActiveFileList);
    if (items.GetCount() == 0) return;
    // The leading :: below picks the free function of the wizard. Without it the name would be
    // looked up in this class first and find this method.
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        ::RunBatchConvert(host_.Window(), &host_.Browser(), &items, &results.replaced, &results.added,
                          &results.removed, GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey(),
                          shell::UserFolderPath(shell::UserFolder::Pictures));
        categoriesChanged = false;
    });
}

// Shared path of the picture tools: filter the file list's selection, then run the given wizard on
// what is left, inside RunBatchOperation. The wizards differ only in the function passed in.
void CFileCommands::RunBatchOnPictures(const ClassicBatchRun& run) {
    CPlugInEncoderLookup encoders;
    const std::optional<CDirRefTable> working =
        FilterBatchItems(host_.PaneSelection(kActiveFileList), kBatchImageTools, encoders);
    // The filter can give no table at all or an empty one. Both end the command here, before
    // browsing is stopped and the frame listed again.
    if (!working || working->GetCount() == 0) return;
    // The wizards take a pointer to a table they may change, and the filtered one is constant, so
    // they work on this copy.
    CDirRefTable items = *working;
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        run(host_.Window(), &host_.Browser(), &items, &results.replaced, &results.added, &results.removed,
            GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey(),
            shell::UserFolderPath(shell::UserFolder::Pictures));
        categoriesChanged = false;
    });
}

// The wizard's "changed" table is what RunBatchOnPictures passes as results.replaced; the order of
// the three tables is changed, added, removed and has to stay so, because all have the same type
// and a swap would compile.
void CFileCommands::RunBatchIccProfile() {
    RunBatchOnPictures([](wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                          CDirRefTable* added, CDirRefTable* removed, const std::wstring& key,
                          const std::wstring& folder) {
        ::RunBatchIccProfile(parent, browser, items, changed, added, removed, key, folder);
    });
}

void CFileCommands::RunBatchResize() { RunBatchOnPictures(&::RunBatchResize); }

void CFileCommands::RunBatchRotate() { RunBatchOnPictures(&::RunBatchRotate); }

// The exposure command opens the filter wizard; RunBatchFilter is the function behind it.
void CFileCommands::RunBatchExposure() {
    RunBatchOnPictures([](wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                          CDirRefTable* added, CDirRefTable* removed, const std::wstring& key, const std::wstring& folder) {
        ::RunBatchFilter(parent, browser, items, changed, added, removed, key, folder);
    });
}

void CFileCommands::RunBatchTimeStamp() {
    // Files only: a folder has no time stamp of its own to change here.
    const CDirRefTable selected = host_.PaneSelection(kActiveFileList);
    CDirRefTable items;
    // Empty entries are dropped along with the folders. Three files and one folder give a table of
    // three; a selection of folders alone gives none, and the command ends below before anything
    // is stopped.
    for (int i = 0; i < selected.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selected.GetAt(i); item && !item->IsFolder(true, true)) items.Add(item);
    if (items.GetCount() == 0) return;
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        ::RunBatchTimeStamp(host_.Window(), &host_.Browser(), &items, &results.replaced, &results.added,
                            &results.removed, GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey(),
                            shell::UserFolderPath(shell::UserFolder::Pictures));
        categoriesChanged = false;
    });
}

void CFileCommands::RunBatchSetMetadata() {
    CDirRefTable items = host_.PaneSelection(kActiveFileList);
    if (items.GetCount() == 0) return;
    ILumvueApp* app = GetLumvueApp();
    // Held in a shared pointer for the whole method because the wizard gets the bare pointer.
    // Without an application object the wizard runs with no tree.
    const std::shared_ptr<CCategoryTree> categories = app ? app->GetCategoryTree(host_.DataManager(), true) : nullptr;
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        int created = 0;
        ::RunBatchSetMetadata(host_.Window(), &host_.Browser(), &items, &results.replaced, &results.added,
                              &results.removed, &created, categories.get(),
                              app ? app->GetKeyPath() : ApplicationProfileKey(),
                              shell::UserFolderPath(shell::UserFolder::Pictures));
        // The wizard counts the categories it made. A count of 2 becomes true and makes
        // ApplyBatchResults send the category refresh; 0 leaves the category views alone.
        categoriesChanged = created != 0;
    });
}

void CFileCommands::RunBatchWizard() {
    const std::optional<CDirRefTable> working = BatchWizardItems(host_.PaneSelection(kActiveFileList));
    // No table and an empty table both stop the wizard, but the event keeps them apart:
    // "unreadable" is true only when BatchWizardItems gave no table.
    if (!working || working->GetCount() == 0) {
        test_events::Event("batch wizard").Add("items", 0).Add("unreadable", !working);
        return;
    }
    CDirRefTable items = *working;
    // Kept outside the function so that the value is still there for the event once the batch is
    // over. It does not steer the refresh, which follows from the result tables.
    int refresh = 0;
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        // This wizard takes the whole result set and sets categoriesChanged itself, where the
        // classic wizards get the tables one by one.
        refresh = ::RunBatchWizard(host_.Window(), &host_.Browser(), &items, &results, nullptr, nullptr,
                                   &categoriesChanged);
    });
    test_events::Event("batch wizard").Add("items", items.GetCount()).Add("refresh", refresh);
}

void CFileCommands::RunBatchRawProcessing() {
    const std::optional<CDirRefTable> working = BatchWizardItems(host_.PaneSelection(kActiveFileList));
    if (!working || working->GetCount() == 0) {
        test_events::Event("batch raw processing").Add("items", 0).Add("unreadable", !working);
        return;
    }
    CDirRefTable items = *working;
    // The request carries pointers to the local table and to the frame's objects, so it is good
    // only within this method.
    BatchRawProcessingRequest request;
    request.parent = host_.Window();
    request.items = &items;
    request.dataManager = host_.DataManager();
    request.thumbWidth = host_.ThumbnailWidth();
    // Starts as a square of the frame's thumbnail width, for example 160 by 160, and is kept that
    // way if the thumbnail options below cannot be locked.
    request.thumbHeight = request.thumbWidth;
    auto thumbnails = host_.Browser().GetOptions()->GetThumbnailOptions();
    // The lock ends with this block, so the options are free again by the time the dialog runs.
    if (auto lock = thumbnails.Lock(); lock.Get()) {
        const auto size = lock->GetThumbSize(0);
        request.thumbWidth = size.cx;
        request.thumbHeight = size.cy;
    }
    request.registryKey = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
    request.newFolderTarget = &host_.Browser();
    int answer = 0;
    RunBatchOperation([&](FileOperationResults& results, bool& categoriesChanged) {
        // The result tables exist only inside RunBatchOperation, which is why these two pointers
        // are set here and not with the rest of the request.
        request.processed = &results.replaced;
        request.exported = &results.added;
        CBatchRawProcessing dialog(request);
        // The answer goes only into the event. Whatever the dialog has put into the two tables is
        // applied after any answer, so pictures finished before a cancel can still show up.
        answer = dialog.ShowModal();
        categoriesChanged = false;
    });
    test_events::Event("batch raw processing").Add("items", items.GetCount()).Add("ok", answer == wxID_OK);
}

void CFileCommands::ApplyBatchResults(const FileOperationResults& results, bool categoriesChanged) {
    // Applying the results needs the frame as their receiver. The pane given here is the file
    // list, the one whose contents are listed again at the end.
    FrameFileCommandHost host(*this, host_, kActiveFileList);
    // The results are handed over folder by folder, and the function turns a folder's path into
    // its entry. Without a data manager it gives an empty entry.
    results.ApplyByFolder(host, [this](const std::wstring& folder) {
        return host_.DataManager() ? host_.DataManager()->GetDirEntry(folder) : DirEntryRefCountPtr();
    });
    // Sent before the relisting below, so the category views have been told by the time the list
    // is built again.
    if (categoriesChanged) {
        CategoriesRefreshUT refresh;
        host_.Notify(refresh);
    }
    // Done after every batch, even one that changed nothing, since RunBatchOperation stopped
    // browsing before it began.
    host_.RelistInPlace();
}

// ---------------------------------------------------------------- the active pane

CDirRefTable CBrowser::CommandHost::PaneSelection(int pane) {
    // The items a command on the given pane works on. A tree pane answers with its one selected
    // folder or with nothing; the remaining panes answer with the frame's own selection.
    CDirRefTable items;
    if (pane == kActiveImageBasket) {
        if (auto* bar = dynamic_cast<CImageBasketBar*>(frame_.layout_->FindDockingPane("ImageBasket"));
            bar && bar->GetBasket()) {
            // Only a basket selection that holds something is taken. With none, or without a
            // basket, the method falls through to the frame's selection at the end.
            if (bar->GetBasket()->GetSelectedItems(&items) > 0) return items;
        }
    } else if (pane == kActiveFolderTree) {
        if (auto* bar = dynamic_cast<CFolderTreeBar*>(frame_.layout_->FindDockingPane("FolderTree")))
            if (DirEntryRefCountPtr folder = bar->GetSelectedFolder()) items.Add(folder);
        // Returns even when no folder is selected. Falling through here would let a command meant
        // for the tree act on files selected elsewhere.
        return items;
    } else if (pane == kActiveFavorites || pane == kActivePrivateFolders) {
        // Both panes are bars of the same base type and differ here only in the name they are
        // found under.
        const char* name = pane == kActiveFavorites ? "Favorites" : "PrivateFolders";
        if (auto* bar = dynamic_cast<CFavoritesTreeBar*>(frame_.layout_->FindDockingPane(name)))
            if (DirEntryRefCountPtr folder = bar->GetSelectedEntry()) items.Add(folder);
        return items;
    }
    return frame_.selection_->SelectedItems();
}

std::shared_ptr<CPrivateFolderRoot> CFileCommands::PrivateFolderRootFolder() {
    // Null stands for several cases: no data manager, private folders not allowed, no root entry,
    // or a root whose folder is of another type. Callers treat them all as "no private folder".
    if (!host_.DataManager() || !ArePrivateFoldersAllowed()) return nullptr;
    const DirEntryRefCountPtr root = host_.DataManager()->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    return root ? std::dynamic_pointer_cast<CPrivateFolderRoot>(root->GetFolder()) : nullptr;
}

void CFileCommands::ChangePrivateFolderPassword() {
    // The pane, when it is there, handles the command by itself, and the root folder is not asked
    // in addition.
    if (auto* bar = dynamic_cast<CPrivateFolderTreeBar*>(host_.DockingPane("PrivateFolders"))) {
        bar->ChangePassword();
        return;
    }
    const std::shared_ptr<CPrivateFolderRoot> folder = PrivateFolderRootFolder();
    if (folder && !folder->IsUnlocked()) folder->CreateNew(host_.Window());
}

namespace {
// Casts sideways from the window to an interface that it may implement beside its window class. A
// null window and a pane without the interface both give null.
IFileCommandPane* CommandPaneOf(wxWindow* window) { return dynamic_cast<IFileCommandPane*>(window); }
// The docking pane of a pane that runs the file commands through IFileCommandPane; null for the
// others.
const char* CommandPaneName(int pane) {
    // The folder tree, the file list and the image basket are left out on purpose of the callers:
    // RunPaneFileCommand and MakeCommandContext serve them in branches of their own and come here
    // for the rest. A new pane with the interface needs its line here to receive commands.
    switch (pane) {
    case kActiveCategoryTree: return "CategoryTree";
    case kActiveBurnBasket: return "BurnBasket";
    case kActiveFavorites: return "Favorites";
    case kActivePrivateFolders: return "PrivateFolders";
    case kActiveCalendar: return "Calendar";
    default: return nullptr;
    }
}
}  // namespace

void CFileCommands::RunPaneFileCommand(int pane, int command) {
    if (pane == kActiveFolderTree) {
        // The folder tree does not go through the interface; its bar has a method for each
        // command. The tree inside the bar is needed for cut and copy alone, so it is tested there
        // and not here.
        auto* bar = dynamic_cast<CFolderTreeBar*>(host_.DockingPane("FolderTree"));
        CFolderTreeCtrl* tree = bar ? bar->GetTree() : nullptr;
        if (!bar) return;
        switch (command) {
        case kCmdNewFolder: bar->CreateNewFolder(); return;
        case kCmdNewShortcut: bar->NewShortcut(host_.Window()); return;
        case kCmdRename: bar->Rename(); return;
        case kCmdDelete: bar->DeleteFolder(); return;
        case kCmdPaste: bar->Paste(); return;
        case kCmdCut:
        case kCmdCopy:
            // Cut and copy share one call, and the flag tells them apart: true for a cut.
            if (tree) tree->CopyCaretFolder(command == kCmdCut);
            return;
        default: return;
        }
    }
    const char* name = CommandPaneName(pane);
    // A pane without a name, one not in the layout and one without the interface all end here with
    // nothing done.
    if (IFileCommandPane* target = name ? CommandPaneOf(host_.DockingPane(name)) : nullptr) target->RunFileCommand(command);
}

// Gathers in one pass the facts the enabling rules look at, so that the rules need no windows.
// Facts that cannot be had keep the defaults of CommandContext.
CommandContext CFileCommands::MakeCommandContext(bool withClipboard) {
    CommandContext c;
    c.pane = ActivePane(host_.ActivePane());
    c.privateFoldersAllowed = ArePrivateFoldersAllowed();
    c.burnBasketPresent = host_.DockingPane("BurnBasket") != nullptr;
    auto* basketBar = dynamic_cast<CImageBasketBar*>(host_.DockingPane("ImageBasket"));
    CImageBasket* basket = basketBar ? basketBar->GetBasket() : nullptr;
    // The active pane is not always the one whose selection counts. The facts below are read from
    // this owner, while c.pane keeps the pane that is really active.
    const ActivePane owner = SelectionOwnerOf(c.pane, basket && basket->GetList());
    CDirRefTable items;
    switch (owner) {
    case kActiveFileList:
        c.selection = FileSelectionFactsOf(host_.FileListSelection());
        items = host_.SelectedListItems();
        break;
    case kActiveImageBasket:
        // The basket is used without a test, so SelectionOwnerOf may name it as owner only when
        // its second argument was true.
        c.selection = FileSelectionFactsOf(basket->GetSelectionProperties());
        basket->GetSelectedItems(&items);
        break;
    case kActiveFolderTree: {
        auto* bar = dynamic_cast<CFolderTreeBar*>(host_.DockingPane("FolderTree"));
        CFolderTreeCtrl* tree = bar ? bar->GetTree() : nullptr;
        const DirEntryRefCountPtr folder = bar ? bar->GetSelectedFolder() : DirEntryRefCountPtr();
        if (folder) {
            items.Add(folder);
            // The tree has no selection properties of its own: they are evaluated here over a
            // table of just the selected folder, to give the rules the same kind of facts as the
            // file list does.
            CSelectionProperties properties(kPaneFolderTree);
            properties.Evaluate(items, 0);
            c.selection = FileSelectionFactsOf(properties);
            c.paneAnswers.folderExists = true;
            c.paneAnswers.folderIsPrivateRoot = folder->GetItemKind() == CDirEntry::kItemPrivateFolderRoot;
            const int32_t kind = folder->GetFolderKind();
            // Offline folders and the two archive kinds are ruled out, and so is anything without
            // a place in the file system. A plain folder on disk passes both tests.
            c.paneAnswers.folderMayGoPrivate = kind != FolderKindOffline && kind != FolderKindArchive &&
                                               kind != FolderKindPrivateArchive && folder->IsInFileSystem();
        }
        if (tree) {
            c.paneAnswers.canCreateFolder = tree->CanCreateIn();
            c.paneAnswers.canDelete = tree->CanDelete();
            c.paneAnswers.canRename = tree->CanRename();
            // One fact for both: the tree can cut or copy as soon as its caret is on a folder.
            c.paneAnswers.canCut = c.paneAnswers.canCopy = tree->HasCaretFolder();
            // The bar needs no test here, as a tree can only have come from an existing bar.
            c.paneAnswers.canPaste = bar->CanPaste();
        }
        break;
    }
    default: {
        const char* name = CommandPaneName(owner);
        // These panes report facts and not items. The table stays empty for them, so the
        // single-item and offline facts further down keep their defaults.
        if (IFileCommandPane* pane = name ? CommandPaneOf(host_.DockingPane(name)) : nullptr) {
            c.selection = pane->FileCommandSelection();
            c.paneAnswers = pane->FileCommandAnswers();
        }
        break;
    }
    }
    // The calendar renames through its own pane too.
    if (c.pane == kActiveCalendar)
        if (IFileCommandPane* pane = CommandPaneOf(host_.DockingPane("Calendar"))) c.paneAnswers = pane->FileCommandAnswers();
    // The folders the list is showing at present. What a folder allows is read only when there is
    // exactly one; with none or several there is no single place for new items, and those facts
    // keep their defaults.
    CDirRefTable shown;
    host_.Browser().GetViewFilter()->GetSourceFolders(shown);
    c.shownFolders = shown.GetCount();
    if (shown.GetCount() == 1) {
        const DirEntryRefCountPtr folder = shown.GetAt(0);
        c.shownFolderTakesItems = folder->CanCreateFiles();
        c.shownFolderIsPrivateRoot = folder->GetItemKind() == CDirEntry::kItemPrivateFolderRoot;
        c.shownFolderProtected = folder->IsReadOnlyLocation(0, true);
    }
    if (items.GetCount() == 1) {
        const DirEntryRefCountPtr item = items.GetAt(0);
        // Facts of a single selected item only; with two or more selected they stay at their
        // defaults.
        c.singleFileSystemFolder = item->IsFolder(true, false) && item->IsInFileSystem();
        if (item->IsShortcut())
            if (DirEntryRefCountPtr target = item->ResolveShortcut(false, true)) c.singleShortcutToFile = !target->IsFolder();
    }
    // Stops at the first item whose parent is offline. With parents online, offline, online the
    // second item sets the fact and the third is not looked at; going on would overwrite it with
    // false.
    for (int i = 0; i < items.GetCount() && !c.anyParentOffline; ++i) {
        const std::shared_ptr<CVirtualFolder> parent = items.GetAt(i)->GetParentFolder();
        c.anyParentOffline = parent && parent->GetKind() == FolderKindOffline;
    }
    // Asking the clipboard is a round trip to its owner: only the paste rules ask it.
    c.clipboardPasteable = withClipboard && CanPasteFromClipboard(true);
    return c;
}

// ---------------------------------------------------------------- the clipboard

int CFileCommands::CopySelectionToClipboard(int cut) {
    const wxBusyCursor busy;
    // Takes whatever the active pane's selection is, so the caller decides beforehand for which
    // panes this method is right.
    const CDirRefTable items = host_.PaneSelection(ActivePane(host_.ActivePane()));
    if (items.GetCount() == 0) return 0;
    std::wstring text;
    // When the export fails nothing else changes: the cached facts stay valid and the marks of an
    // earlier cut remain.
    if (!ExportItemsToClipboard(items, cut != 0, host_.Window(), &text)) return 0;
    commandContextTime_ = 0;  // the paste commands read the new contents
    // A cut's items stay marked while the clipboard holds its text; a new cut ends the last one.
    if (cut) {
        // The old timer is stopped before the new one starts with the text just exported, since
        // that text is what tells whether the clipboard still holds this cut.
        host_.Browser().StopTimer(1);
        host_.Browser().StartTimer(text);
    }
    return 1;
}

// ---------------------------------------------------------------- the commands

void CFileCommands::RunFileCommand(int command) {
    // Read once at the start. Dialogs below can move the focus, and the command has to finish for
    // the pane it began in.
    const ActivePane pane = ActivePane(host_.ActivePane());
    FrameFileCommandHost host(*this, host_, pane);
    // The runner decides about deleting, renaming, moving and the private folder and acts through
    // the host; the cases written out below need the frame's windows directly.
    CFileCommandRunner runner(host, pane);
    switch (command) {
    case kCmdNewFolder: {
        const FolderWatchPause pause(host);
        if (pane == kActiveFileList) {
            // Scans still running are cancelled before the folder is made and its name is edited
            // in the list.
            if (CBrowseAndScanManager* manager = host_.Browser().GetBrowseManager()) manager->CancelAll();
            if (CFileListController* list = host_.FileListController()) list->CreateNewFolder();
        } else {
            RunPaneFileCommand(pane, command);
        }
        return;
    }
    case kCmdNewShortcut: {
        if (pane != kActiveFileList) {
            RunPaneFileCommand(pane, command);
            return;
        }
        CDirRefTable shown;
        host_.Browser().GetViewFilter()->GetSourceFolders(shown);
        // A shortcut needs one definite folder to go into; with none or several shown the command
        // does nothing.
        if (shown.GetCount() != 1) return;
        const std::wstring folder = shown.GetAt(0)->GetPath();
        // Declared before the dialog, so the watchers stay paused while it is open and until the
        // folder has been browsed again.
        const FolderWatchPause pause(host);
        CNewShortcutDlg dialog(host_.Window(), folder);
        host_.SetModal(true);
        const int answer = dialog.ShowModal();
        host_.SetModal(false);
        // The new link is listed with the folder listed again.
        if (answer == wxID_OK) host_.BrowseFolder(folder);
        return;
    }
    case kCmdCut:
    case kCmdCopy:
        // The list and, for copying, the image basket use the common export. All other panes copy
        // by themselves, and before a cut there the timer of the previous cut is stopped.
        if (pane == kActiveFileList || (pane == kActiveImageBasket && command == kCmdCopy)) {
            CopySelectionToClipboard(command == kCmdCut ? 1 : 0);
        } else {
            if (command == kCmdCut) host_.Browser().StopTimer(1);
            RunPaneFileCommand(pane, command);
        }
        return;
    case kCmdPaste: {
        // Stands before the choice of pane so that it covers pasting into the other panes as well.
        const FolderWatchPause pause(host);
        if (pane != kActiveFileList) {
            RunPaneFileCommand(pane, command);
            return;
        }
        CDirRefTable shown;
        host_.Browser().GetViewFilter()->GetSourceFolders(shown);
        // The paste needs a list and exactly one shown folder. The pause is still in force when
        // the view is refreshed.
        if (CFileListController* list = host_.FileListController(); shown.GetCount() == 1 && list) {
            list->PasteIntoFolder(shown.GetAt(0));
            host_.Browser().RefreshView();
        }
        return;
    }
    case kCmdPasteIntoFocused: {
        const FolderWatchPause pause(host);
        CFileListController* list = host_.FileListController();
        if (pane != kActiveFileList || !list) return;
        DirEntryRefCountPtr folder = host_.FocusedListItem();
        // A shortcut that leads somewhere is replaced by its target; one that cannot be resolved
        // stays as it is and has to pass the folder test below by itself.
        if (folder && folder->IsShortcut())
            if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
        // A focused row alone is not enough. If the focus is on folder A but no row is selected,
        // the paste goes into the folder being shown, just as when the focus is on a picture.
        if (!folder || !folder->IsFolder() || list->GetSelectedCount() == 0) {
            CDirRefTable shown;
            host_.Browser().GetViewFilter()->GetSourceFolders(shown);
            // With several folders shown there is no fallback, the entry stays empty and nothing
            // is pasted.
            folder = shown.GetCount() == 1 ? shown.GetAt(0) : DirEntryRefCountPtr();
        }
        if (folder) {
            list->PasteIntoFolder(folder);
            host_.Browser().RefreshView();
        }
        return;
    }
    case kCmdAddToFavorites: {
        // The folder tree keeps the favourites.
        auto* bar = dynamic_cast<CFolderTreeBar*>(host_.DockingPane("FolderTree"));
        // The same three panes for which IsFileCommandEnabled enables the command; a change to one
        // list belongs in the other too.
        if (!bar || (pane != kActiveFolderTree && pane != kActiveFileList && pane != kActiveImageBasket)) return;
        const CDirRefTable items = host_.PaneSelection(pane);
        if (items.GetCount() == 0) return;
        {
            // The block ends the pause before the file list is refreshed.
            const FolderWatchPause pause(host);
            bar->AddToFavorites(items);
        }
        host_.Browser().RefreshFileList();
        return;
    }
    case kCmdDelete: runner.Delete(); return;
    case kCmdRename: runner.Rename(); return;
    case kCmdCopyToFolder: runner.MoveCopyExtract(kFileOpCopy); return;
    case kCmdMoveToFolder: runner.MoveCopyExtract(kFileOpMove); return;
    case kCmdExtractToFolder: runner.MoveCopyExtract(kFileOpExtract); return;
    case kCmdGoToFile: runner.GoToFile(); return;
    case kCmdMoveToPrivate: runner.MoveToPrivateFolder(); return;
    case kCmdRestoreFromPrivate: runner.RestoreFromPrivateFolder(); return;
    case kCmdChangePrivatePassword: ChangePrivateFolderPassword(); return;
    case kCmdOpen: {
        const std::wstring folder = runner.OpenDialogFolder();
        CImageOpenDialog dialog(host_.Window(), folder, Text(kOpenTitleText, L"Open"));
        host_.SetModal(true);
        const int answer = dialog.ShowModal();
        host_.SetModal(false);
        if (answer != wxID_OK) return;
        const std::wstring path = dialog.GetPath();
        // An empty path or a missing data manager gives an empty entry, which the next test
        // reports in the same way as a folder.
        const DirEntryRefCountPtr item = path.empty() || !host_.DataManager() ? DirEntryRefCountPtr() : host_.DataManager()->GetDirEntry(path);
        if (!item || item->IsFolder()) {
            wxMessageBox(Text(kNothingOpenedText, L"No picture could be opened."), Text(100, L"Lumvue Pro"),
                         wxOK | wxICON_EXCLAMATION, host_.Window());
            return;
        }
        CDirRefTable table;
        table.Add(item);
        host_.Browser().OpenViewer(table, 0, false, 0, 0, 0, 0);
        return;
    }
    case kCmdShellOpen:
    case kCmdShellEdit: {
        const CDirRefTable items = host_.PaneSelection(pane);
        // Only the first selected item is opened or edited, however many are selected.
        const DirEntryRefCountPtr item = items.GetCount() > 0 ? items.GetAt(0) : DirEntryRefCountPtr();
        if (!item || item->IsFolder(true, true)) return;
        std::wstring path;
        // A local copy of the file is preferred when the item's asset can name one. Otherwise the
        // item's own path is used, so the path is filled on either way.
        if (const auto asset = item->GetAsset(); !asset || !asset->GetLocalFilePath(path)) path = item->GetPath(true);
        const wxBusyCursor busy;
        // The file's own folder goes along as the directory for the application, and the command
        // decides between the two verbs.
        const int result = shell::RunShellVerb(host_.Window(), path, win::WideOfPath(win::PathOfWide(path).parent_path()),
                                               command == kCmdShellOpen ? L"open" : L"edit");
        // No application takes the type: the desktop's chooser lets the user pick one.
        if (result == shell::kShellVerbNoAssociation) ChooseApplicationFor(host_.Window(), path);
        return;
    }
    case kCmdCopyImage: {
        const CDirRefTable items = host_.PaneSelection(pane);
        // One picture is needed, so a selection of several ends in an empty entry and the command
        // does nothing.
        const DirEntryRefCountPtr item = items.GetCount() == 1 ? items.GetAt(0) : DirEntryRefCountPtr();
        if (!item) return;
        std::wstring path;
        if (const auto asset = item->GetAsset(); !asset || !asset->GetLocalFilePath(path)) path = item->GetPath(true);
        const wxBusyCursor busy;
        Image image(path.c_str());
        // A file that cannot be decoded leaves a null picture. The test below stops there without
        // touching the clipboard, and both failures end in the same message.
        const CDIBPtr picture = image.Decode(ImageLoadOptions()) ? image.GetPageBestDIB() : CDIBPtr();
        if (picture.IsNull() || !CopyImageToClipboard(picture, path))
            wxMessageBox(Text(kCopyImageFailedText, L"The picture could not be put on the clipboard."),
                         Text(100, L"Lumvue Pro"), wxOK, host_.Window());
        return;
    }
    case kCmdBrowseDefaultFolder: {
        if (const DirEntryRefCountPtr folder = host.StoredDefaultFolder()) host.BrowseFolder(folder);
        return;
    }
    default: return;
    }
}

// Binds the menu commands of the group and their enabling. A file command has to be in this table,
// in the switch of RunFileCommand and in the rules behind IsFileCommandEnabled; one missing from
// the table never reaches the other two.
CFileCommands::CFileCommands(IBrowserCommandHost& host) : CBoundCommandGroup(host, "file") {
    static constexpr int kCommands[] = {kCmdNewFolder,      kCmdNewShortcut,   kCmdAddToFavorites, kCmdDelete,
                                        kCmdRename,         kCmdCopyToFolder,  kCmdMoveToFolder,   kCmdExtractToFolder,
                                        kCmdGoToFile,       kCmdOpen,          kCmdCut,            kCmdCopy,
                                        kCmdPaste,          kCmdPasteIntoFocused, kCmdShellOpen,   kCmdShellEdit,
                                        kCmdBrowseDefaultFolder, kCmdRestoreFromPrivate, kCmdMoveToPrivate,
                                        kCmdCopyImage,      kCmdChangePrivatePassword};
    for (int command : kCommands) {
        // One handler serves the whole table: the command comes from the event's id, so the loop
        // variable does not have to be captured.
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunFileCommand(e.GetId()); }, command);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(IsFileCommandEnabled(e.GetId())); }, command);
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchRename(); }, kBatchRenameCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchWizard(); }, kBatchProcessingCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchRawProcessing(); }, kBatchRawProcessingCommand);
    // The batch tools are enabled by the tool rules over the focused pane and the file list's
    // selection, read afresh at each update and not from the cached facts. A command for which
    // there is no rule counts as enabled, the opposite of what IsFileCommandEnabled does.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchRawProcessingCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchRawProcessingCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchConvert(); }, kBatchConvertCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchIccProfile(); }, kColorProfileConversionCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchResize(); }, kBatchResizeCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchResizeCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchResizeCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchExposure(); }, kBatchExposureCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchExposureCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchExposureCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchRotate(); }, kBatchRotateCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchRotateCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchRotateCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchSetMetadata(); }, kBatchSetMetadataCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchSetMetadataCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchSetMetadataCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBatchTimeStamp(); }, kBatchTimeStampCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchTimeStampCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchTimeStampCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kColorProfileConversionCommand, PaneKind(host_.FocusedPaneKind()),
                                 &host_.FileListSelection())
                     .value_or(true));
    }, kColorProfileConversionCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchConvertCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchConvertCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(ToolCommandRule(kBatchProcessingCommand, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection())
                     .value_or(true));
    }, kBatchProcessingCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GenerateFileList(); }, kGenerateFileListCommand);
    // Enabled in every state; GenerateFileList itself returns when there are no rows to work on.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kGenerateFileListCommand);
}

bool CFileCommands::GenerateFileList() {
    // The image basket's items when it has the focus, else what the file list shows.
    CImageBasket* basket = host_.FocusedPaneKind() == kPaneImageBasket ? host_.ImageBasket() : nullptr;
    // The basket and the list controller share this base class, and the cast gives both branches
    // of the choice one type.
    CFileListControllerBase* rows = basket ? static_cast<CFileListControllerBase*>(basket) : host_.FileListController();
    if (!rows) return false;
    // The last argument tells the listing that its rows are the basket's.
    CGenerateFileList listing(*rows, &host_.Browser(), host_.Window(), basket != nullptr);
    return listing.Generate();
}

bool CFileCommands::IsFileCommandEnabled(int command) {
    // Answered before the cached facts are touched, because it depends on the private folder's
    // lock and not on a pane or selection.
    if (command == kCmdChangePrivatePassword) {
        const std::shared_ptr<CPrivateFolderRoot> folder = PrivateFolderRootFolder();
        return folder && !folder->IsUnlocked();
    }
    // One update pass asks every command in a row: the facts are gathered once for it, and the
    // clipboard, a round trip to its owner, is asked once for the paste commands.
    const bool paste = command == kCmdPaste || command == kCmdPasteIntoFocused;
    const wxLongLong now = wxGetLocalTimeMillis();
    // The facts are renewed once they are older than kCommandContextMs, and also when the clock
    // has gone back. After a change of one hour back the difference is -3600000, which would pass
    // as fresh for that hour without the second test.
    if (now - commandContextTime_ > kCommandContextMs || now < commandContextTime_) {
        commandContext_ = MakeCommandContext(false);
        commandContextTime_ = now;
        // New facts come without the clipboard's answer, so it counts as not yet asked and the
        // next paste command fetches it.
        clipboardAsked_ = false;
    }
    if (paste && !clipboardAsked_) {
        commandContext_.clipboardPasteable = CanPasteFromClipboard(true);
        clipboardAsked_ = true;
    }
    const CommandContext& context = commandContext_;
    // A command the core has no rule for is disabled. The cases below can only narrow a yes down
    // further and never enable what was refused here.
    if (!FileCommandEnabled(command, context).value_or(false)) return false;
    switch (command) {
    // What the frame has no window for yet stays disabled: the batch rename of several items
    // and the panes that are not there.
    case kCmdAddToFavorites:
        return host_.DockingPane("FolderTree") && (context.pane == kActiveFolderTree || context.pane == kActiveFileList ||
                                                 context.pane == kActiveImageBasket);
    case kCmdRename:
        // The image basket cannot rename, and the file list renames only a single item: one
        // selected gives true, two give false. Other panes have been judged by the rule above.
        return context.pane != kActiveImageBasket && (context.pane != kActiveFileList || context.selection.count == 1);
    case kCmdNewShortcut:
        return context.pane == kActiveFolderTree || context.pane == kActiveFileList ||
               context.pane == kActiveFavorites || context.pane == kActivePrivateFolders;
    case kCmdMoveToPrivate: return context.selection.count > 0 && (context.pane == kActiveFileList);
    default: return true;
    }
}

void AddBatchMenus(MenuModel& menus) {
    // Without a Tools menu nothing is added.
    MenuItem* tools = FindMenu(menus, L"&Tools");
    if (!tools) return;
    // After the catalog's exclusions, before the comparison.
    const auto at = std::find_if(tools->items.begin(), tools->items.end(),
                                 [](const MenuItem& item) { return item.command == kToolsCompareCommand; });
    // Goes in front of Compare, or at the end if Compare is missing. Every insertion may move the
    // items and makes earlier positions invalid, so each step below goes on from the position
    // returned by the last one or searches again.
    const auto batch = tools->items.insert(at, MenuItem::Command(kBatchProcessingCommand, L"Batc&h Processing\u2026"));
    // Inserted at the position of Batch Processing, which moves it down. The order is now Convert,
    // Batch Processing, Compare, so convert + 2 in the next step is Compare's place.
    const auto convert = tools->items.insert(batch, MenuItem::Command(kBatchConvertCommand, L"Con&vert\u2026"));
    // Every letter of its name is taken in the Tools menu: it has none, so that Compare keeps its own.
    const auto profiles =
        tools->items.insert(convert + 2, MenuItem::Command(kColorProfileConversionCommand, L"Colour Profile Conversion\u2026"));
    // Every letter of its name is taken in the Tools menu too.
    tools->items.insert(profiles + 1, MenuItem::Command(kGenerateFileListCommand, L"Generate File List"));
    // Right after the batch wizard; every letter of its name is taken in the Tools menu too.
    const auto wizard = std::find_if(tools->items.begin(), tools->items.end(),
                                     [](const MenuItem& item) { return item.command == kBatchProcessingCommand; });
    // One place after the wizard, which gives Convert, Batch Processing, Batch RAW Processing,
    // Colour Profile Conversion, Generate File List, Compare.
    tools->items.insert(wizard + 1, MenuItem::Command(kBatchRawProcessingCommand, L"Batch RAW Processing\u2026"));
    // Exposure, Rotate, Resize and Time Stamps just above Convert, which stays right above Batch
    // Processing (every letter of "Rotate" and of "Time Stamps" is taken in the Tools menu, so
    // they have none; nor has Exposure, whose free letters other menus' items may yet take).
    const auto converting = std::find_if(tools->items.begin(), tools->items.end(),
                                         [](const MenuItem& item) { return item.command == kBatchConvertCommand; });
    if (converting != tools->items.end()) {
        // Each of these goes in front of the one before, so they are written from bottom to top.
        // The menu then reads Set Metadata, Exposure, Rotate, Resize, Time Stamps, Convert.
        const auto stamps = tools->items.insert(converting, MenuItem::Command(kBatchTimeStampCommand, L"Time Stamps\u2026"));
        const auto resize = tools->items.insert(stamps, MenuItem::Command(kBatchResizeCommand, L"Resi&ze\u2026"));
        const auto rotate = tools->items.insert(resize, MenuItem::Command(kBatchRotateCommand, L"Rotate\u2026"));
        // Above the four, so that the walks from Batch Processing up to them stay as they are
        // (every letter of its name is taken in the Tools menu too).
        const auto exposure = tools->items.insert(rotate, MenuItem::Command(kBatchExposureCommand, L"Exposure\u2026"));
        tools->items.insert(exposure, MenuItem::Command(kBatchSetMetadataCommand, L"Set Metadata\u2026"));
    }
}

void AddPrivateFolderMenus(MenuModel& menus) {
    // Where private folders are not allowed the File menu is left as it was, without even the
    // separator.
    if (!ArePrivateFoldersAllowed()) return;
    MenuItem* file = FindMenu(menus, L"&File");
    if (!file) return;
    // After the commands that open with an application.
    const auto at = std::find_if(file->items.begin(), file->items.end(),
                                 [](const MenuItem& item) { return item.command == kCmdShellEdit; });
    // The separator is part of the group, so the four entries go in together and stay together.
    const std::vector<MenuItem> added = {MenuItem::Separator(),
                                         MenuItem::Command(kCmdMoveToPrivate, L"Add to Pri&vate Folder"),
                                         MenuItem::Command(kCmdRestoreFromPrivate, L"Res&tore from Private Folder..."),
                                         MenuItem::Command(kCmdChangePrivatePassword, L"Change Private Folder Pass&word...")};
    // The group goes after the edit command. When that is not in the menu the search gives the
    // end, which must not be stepped past, so the group is appended there.
    file->items.insert(at == file->items.end() ? at : at + 1, added.begin(), added.end());
}
