// The viewer's commands on the item it shows and on its file: rating, tag, rename, copy of the
// picture, delete, and the list steps they share (remove the current item, clear the viewer,
// reload, the file-gone check).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <wx/kbdstate.h>
#include <wx/textdlg.h>
#include <wx/textentry.h>

#include "Browser/DropFormats.h"
#include "BrowserUI/DropTarget.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "BrowserUI/SetCaptionDlg.h"
#include "Data/DataManager.h"
#include "LumvueApp/ILumvueApp.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "DataUI/FileOperationDialogs.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageLibUI/ImageView.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ImagePtr.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Options/ViewerOptions.h"
#include "Viewer/ItemCommands.h"
#include "ViewerHelpers/FolderWatcher.h"
#include "ViewerHelpersUI/FolderWatchDlg.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerUI/Viewer.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TempFolder.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {
// Shown when the picture, or the file, cannot be put on the clipboard.
constexpr unsigned kCopyFailedMessage = 605, kClipboardBusyMessage = 655;

// The text comes from the string resource with this id, and the built-in fallback takes its place
// when the lookup gives an empty string. The same string serves as both message and title, so the
// box has no separate caption.
void ShowMessage(wxWindow* owner, unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    if (text.empty()) text = fallback;
    ShowMessageBox(owner, text, text, MB_OK);
}
}  // namespace

// Gathers in one snapshot what ItemCommandState needs to judge a command. The update handler and
// most command methods call it, so a menu entry and the action behind it are judged from the same
// facts. Without a current item the item fields keep the defaults of ItemCommandFacts.
ItemCommandFacts Viewer::ItemFacts() {
    ItemCommandFacts f;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    f.hasItem = item != nullptr;
    f.listCount = m_list.GetCount();
    f.editMode = m_bEditMode;
    f.developMode = m_bDevelopMode;
    f.plugInViewShowsItem = PlugInViewShowsItem();
    if (item) {
        f.changeProtected = item->IsRestricted();
        // The capabilities come back through reference arguments. They start as false, so one that
        // is not filled in counts as not allowed.
        bool canDelete = false, canRename = false, canMove = false, canCopy = false, fileSystem = false;
        item->GetCapabilities(canDelete, canRename, canMove, canCopy, fileSystem);
        f.canDelete = canDelete;
        f.canRename = canRename;
        // One flag serves both commands, so an item that can be copied but not moved counts as
        // neither.
        f.canMoveOrCopy = canMove && canCopy;
        f.isFile = !item->IsFolder() && item->Exists(false);
        f.isLocalFile = fileSystem;
    }
    f.advancePaused = m_advance->m_bAdvancePaused;
    f.watching = IsWatchingFolder();
    f.hasSoundClip = CurrentHasSoundClip();
    f.soundPlaying = IsPlayingSoundClip();
    if (m_pImageView) {
        const RECT selection = m_pImageView->GetSelection();
        // A selection needs width and height to count: left 10 and right 10 is empty, and so is a
        // wide one of zero height. CopyImage applies the same test before it crops.
        f.selectionNotEmpty = selection.right > selection.left && selection.bottom > selection.top;
    }
    if (Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr) {
        f.imageLoaded = true;
        f.pixelFormatKnown = image->GetPageBitsPerPixel() > 0;
    }
    return f;
}

// The result says whether the id belongs to this handler, not whether anything happened: a command
// refused because of edit mode or missing items still returns true. An id added to this switch
// must also be added to the list in UpdateItemCommand, or its menu entry is not updated there.
bool Viewer::OnItemCommand(int command) {
    if (IsRatingCommand(command)) {
        OnRating(command);
        return true;
    }
    switch (command) {
        case kTagToggleCommand: ToggleTag(); return true;
        case kCaptionCommand: EditCaption(); return true;
        case kCopyToCommand:
        case kMoveToCommand: CopyOrMoveCurrent(command == kMoveToCommand); return true;
        case kRenameCommand: RenameCurrent(); return true;
        case kCopyImageCommand: CopyImage(); return true;
        case kCutFileCommand: CutFile(); return true;
        case kRemoveFromListCommand:
            // The edit mode test comes first, so the question about unsaved changes is not asked
            // while the command is refused anyway. A refusal to that question leaves the list as
            // it is.
            if (!m_bEditMode && QuerySaveChanges(nullptr, false)) RemoveCurrent(true);
            return true;
        case kCloseListCommand:
            if (!m_bEditMode && QuerySaveChanges(nullptr, false)) {
                ClearViewer();
                // ClearViewer leaves the window mode alone, so full screen is ended here, once
                // there is nothing left to show.
                if (IsFullScreen()) SetFullScreen(false, false);
            }
            return true;
        case kReloadCurrentCommand:
            if (!m_bEditMode) ReloadCurrent(false, true);
            return true;
        // A command event carries no modifier keys, so their state is read at this moment.
        // OnItemKey takes them from its key event and calls the same method.
        case kDeleteFileCommand: DeleteCurrent(wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)); return true;
        case kEndSelectionCommand:
            if (!m_bEditMode && m_pImageView) {
                m_pImageView->ClearSelection();
                if (m_wndImageView) m_wndImageView->Refresh(false);
            }
            return true;
        // The advance's timer runs on; its steps wait while the pause holds.
        case kPauseAdvanceCommand: m_advance->m_bAdvancePaused = true; return true;
        case kResumeAdvanceCommand: m_advance->m_bAdvancePaused = false; return true;
        case kFocusPageViewCommand:
            if (m_bEditMode) return true;
            // Works as a toggle: with the focus on the frame itself it goes to the page view, and
            // from anywhere else, or without a page view, it comes back to the frame.
            if (wxWindow::FindFocus() == this && m_wndPageView) m_wndPageView->SetFocus();
            else SetFocus();
            return true;
        case kMinimiseCommand: Iconize(true); return true;
        case kNoEffectCommand: return true;
        case kFolderWatchCommand: ToggleFolderWatch(); return true;
        case kRemoveAllCategoriesCommand: RemoveAllCategories(); return true;
        // The argument is the mode of PlaySoundClip: 1 plays from the start, 0 stops and -1
        // toggles.
        case kPlaySoundClipCommand: PlaySoundClip(1); return true;
        case kStopSoundClipCommand: PlaySoundClip(0); return true;
        case kToggleSoundClipCommand:
            if (!m_bEditMode) PlaySoundClip(-1);
            return true;
        case kSoundClipCommand:
            // The second half of the test matters when another item's clip still plays and the
            // current one has none: PlaySoundClip(1) then stops the sound, because it finds
            // nothing to play.
            if (CurrentHasSoundClip() || IsPlayingSoundClip()) PlaySoundClip(1);
            return true;
        default: return false;
    }
}

// An item without an asset counts as having no clip; each pointer in the chain is tested before it
// is used.
bool Viewer::CurrentHasSoundClip() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->HasSound(false, false);
}

bool Viewer::IsPlayingSoundClip() const { return m_soundPlayer && m_soundPlayer->IsPlaying(); }

// The value is the unique number of the item, as given to Play in PlaySoundClip. It is 0 while
// nothing plays, even if the player still remembers an earlier item.
int Viewer::GetPlayingSoundItem() const { return IsPlayingSoundClip() ? m_soundPlayer->GetItemValue() : 0; }

// Plays, stops or toggles the clip of the current item. Stopping returns 1, and so does finding no
// clip unless mode 1 asked for one, which gives 0. A failure to make or fill the sound file also
// gives 0; otherwise the result is that of Play.
int Viewer::PlaySoundClip(int mode) {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    if (!m_soundPlayer) m_soundPlayer = std::make_unique<SoundAnnotationPlayer>();
    // The current item has no clip, but one from an item shown earlier may still be running, so
    // the player is stopped in every mode.
    if (!asset || !asset->HasSound(false, false)) {
        m_soundPlayer->Stop();
        return mode == 1 ? 0 : 1;
    }
    const std::wstring path = item->GetPath(true);
    const wchar_t* playing = m_soundPlayer->GetItemText();
    // Decided before Stop, while the player still reports what it plays. A toggle stops only when
    // the running clip belongs to this item, compared by path without regard to case. If another
    // item's clip runs, the toggle ends that one and starts this one.
    const bool stops = mode == 0 || (mode == -1 && m_soundPlayer->IsPlaying() && playing &&
                                     wxString(playing).IsSameAs(wxString(path), false));
    // The old clip ends before ExportSound writes the new one into the same file.
    m_soundPlayer->Stop();
    if (stops) return 1;
    // The file is made once and its name kept, so later clips reuse it. The name is stored only
    // after creation succeeds, so a failed attempt is tried again on the next call.
    if (m_soundFile.empty()) {
        // One file of our own in our own temporary folder, made in one step so that no other
        // process can take its name; the player never holds the user's file open.
        const fs::path folder = win::UserTempFolder();
        if (folder.empty()) return 0;
        std::string name = (folder / "LumvueAudioXXXXXX.wav").string();
        // mkstemps replaces the six X characters inside the string itself, which is why the name
        // is a modifiable local. The 4 is the length of the ending \".wav\", which stays in place
        // after the X characters.
        const int descriptor = ::mkstemps(name.data(), 4);
        if (descriptor < 0) return 0;
        ::fchmod(descriptor, 0600);
        ::close(descriptor);
        m_soundFile = win::WideOfPath(fs::path(name));
    }
    if (!asset->ExportSound(m_soundFile)) return 0;
    // The end report repaints the picture, whose sound mark follows the state. The item is known
    // by its unique number: one outside the catalog has no asset number.
    return m_soundPlayer->Play(m_soundFile, path.c_str(), item->GetUniqueID(),
                               [this](intptr_t, int) {
                                   if (m_wndImageView) m_wndImageView->Refresh(false);
                               },
                               0);
}

// Returns false for ids that are not handled here and leaves their event untouched. The list of
// ids mirrors OnItemCommand and has to be kept in step with it.
bool Viewer::UpdateItemCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    const bool built = IsRatingCommand(command) || command == kTagToggleCommand || command == kCaptionCommand ||
                       command == kCopyToCommand || command == kMoveToCommand ||
                       command == kRenameCommand ||
                       command == kCopyImageCommand || command == kCutFileCommand || command == kRemoveFromListCommand ||
                       command == kCloseListCommand || command == kReloadCurrentCommand ||
                       command == kDeleteFileCommand || command == kEndSelectionCommand ||
                       command == kPauseAdvanceCommand || command == kResumeAdvanceCommand ||
                       command == kFocusPageViewCommand || command == kMinimiseCommand || command == kNoEffectCommand ||
                       command == kFolderWatchCommand || command == kRemoveAllCategoriesCommand ||
                       command == kPlaySoundClipCommand || command == kStopSoundClipCommand ||
                       command == kToggleSoundClipCommand || command == kSoundClipCommand;
    if (!built) return false;
    // The facts are gathered anew for each command asked about, so the state follows the item and
    // the player without any cached copy to invalidate.
    const CommandState state = ItemCommandState(command, ItemFacts());
    event.Enable(state.enabled);
    // These two entries carry a check mark; for the others the checked part of the state is not
    // used.
    if (command == kFolderWatchCommand || command == kPlaySoundClipCommand) event.Check(state.checked);
    return true;
}

// Spreads a change of one item: first to this viewer's own handler for refreshed entries, then
// through the owner to the frames. Callers use it after the change has succeeded, so that the
// receivers read the new values.
void Viewer::TellFramesOfChange(const DirEntryRefCountPtr& item) {
    CDirRefTable table;
    table.Add(item);
    OnDirEntriesRefreshed(table);
    if (m_owner) m_owner->PostItemsToFrames(table);
}

// The enabled state is tested here again because the digit keys arrive straight from OnItemKey,
// without passing through a menu entry that could be greyed.
void Viewer::OnRating(int command) {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item || !ItemCommandState(command, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    // The rating is the distance from the first rating command. If it cannot be stored, the method
    // ends before anyone is told of a change.
    if (!asset || !asset->SetRating(command - kRateFirstCommand, 0)) return;
    TellFramesOfChange(item);
    UpdateStatusBar();
}

void Viewer::ToggleTag() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item || !ItemCommandState(kTagToggleCommand, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    bool tagged = false;
    // The present state is read first and its opposite written. When the read fails there is
    // nothing to invert, so the tag is left alone instead of being set from the initial false.
    if (!asset || !asset->GetTagged(tagged, 0) || !asset->SetTagged(!tagged, 0)) return;
    TellFramesOfChange(item);
    UpdateStatusBar();
}

// The item and its asset are held in local pointers over the whole dialog, so the caption goes to
// the item it was opened for, even if the viewer shows another by the time it closes.
void Viewer::EditCaption() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_bEditMode || !item || !ItemCommandState(kCaptionCommand, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return;
    std::wstring caption;
    asset->GetCaption(caption, 0);
    CSetCaptionDlg dialog(this, m_keyPath);
    dialog.SetCaption(caption);
    dialog.SetLabel(L"&Caption of \"" + item->GetName() + L"\":");
    // While this flag is set OnItemKey ignores Delete and the digits, so a key meant for the
    // dialog cannot delete or rate the picture behind it. It is cleared before the answer is
    // looked at, so a cancel clears it too.
    m_bModalDialogOpen = true;
    const int answer = dialog.ShowModal();
    m_bModalDialogOpen = false;
    if (answer != wxID_OK) return;
    dialog.GetCaption(caption);
    if (!asset->SetCaption(caption, 0)) return;
    UpdateStatusBar();
    RefreshTextOverlays(true);
    TellFramesOfChange(item);
}

// Unlike the neighbouring commands this one works on the whole selection rather than on the
// current item alone. The store is asked once for all the assets, and the entries in memory are
// brought into line afterwards.
void Viewer::RemoveAllCategories() {
    CDirRefTable items;
    GetSelection(items);
    if (!items.GetCount() || !ItemCommandState(kRemoveAllCategoriesCommand, ItemFacts()).enabled) return;
    // Kept parallel to the items: target i describes item i. The loop that clears the categorised
    // mark relies on this, so no item may be skipped while the list is filled.
    std::vector<CategoryTarget> targets;
    for (int i = 0; i < items.GetCount(); ++i)
        targets.push_back({items.GetAt(i)->GetAssetID(true), items.GetAt(i)->IsRestricted()});
    const std::vector<int64_t> ids = UncategorizableAssets(targets);
    CAssetStore* store = m_pDataManager && m_pDataManager->HasAssetStore() ? m_pDataManager->GetAssetStore() : nullptr;
    // The marks in memory change only after the store has accepted the whole call. Items without a
    // positive asset number and those that refuse changes keep their mark.
    if (store && !ids.empty() && store->UncategorizeAssets(ids, false))
        for (int i = 0; i < items.GetCount(); ++i)
            if (targets[size_t(i)].assetId > 0 && !targets[size_t(i)].refusesChanges) items.GetAt(i)->SetCategorised(false);
    // Reached in every case past the first test, so the display is also refreshed when there was
    // nothing to uncategorise or the store refused.
    OnDirEntriesRefreshed(items);
    NotifyRefresh();
}

// Asks for the name only; the work is in RenameCurrentTo, which needs no dialog.
void Viewer::RenameCurrent() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_bEditMode || !item || !ItemCommandState(kRenameCommand, ItemFacts()).enabled) return;
    // The dialog starts with the last part of the path, extension included, because
    // RenameCurrentTo compares the typed name with that same part.
    const std::wstring name = win::WideOfPath(win::PathOfWide(item->GetPath()).filename());
    wxTextEntryDialog dialog(this, _("New name:"), _("Rename"), name);
    m_bModalDialogOpen = true;
    const int answer = dialog.ShowModal();
    m_bModalDialogOpen = false;
    if (answer != wxID_OK) return;
    RenameCurrentTo(dialog.GetValue().ToStdWstring());
}

// Renames the file within its own folder. An unchanged name counts as success without touching the
// file; an empty name, no item or a failed operation gives false. It finds the current item anew
// and does not repeat the test for the enabled state.
bool Viewer::RenameCurrentTo(const std::wstring& typed) {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item || typed.empty() || !m_pDataManager) return false;
    const fs::path path = win::PathOfWide(item->GetPath());
    if (typed == win::WideOfPath(path.filename())) return true;
    // The file is let go before it moves: its decode ends.
    if (m_pImageView) m_pImageView->StopDecodeThread();
    // The request names the folder and the new name separately: for /a/b.jpg and the typed name
    // c.jpg, the target is the entry of /a and newName is c.jpg.
    const DirEntryRefCountPtr parent = m_pDataManager->GetDirEntry(win::WideOfPath(path.parent_path()));
    CFileOperationRequest request;
    request.operation = kFileOpRename;
    request.target = parent;
    request.newName = typed;
    request.AddEntry(item);
    InitFileOperationCallbacks(request, this);
    // Starts as failed, so an operation that ends without writing a result is not taken for a
    // success.
    int32_t result = kFileOpFailed;
    const bool ran = m_pDataManager->DoFileOperation(&request, nullptr, &result);
    // These run before the result is tested, so the display also agrees with the item after a
    // failed or cancelled rename.
    UpdateStatusBar();
    UpdateTitle();
    UpdateFilmstrip(0);
    if (!ran || result != 0) return false;
    TellFramesOfChange(item);
    return true;
}

// Puts the selected part of the picture on the clipboard, or the whole picture when there is no
// selection or the crop gives nothing.
void Viewer::CopyImage() {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    if (m_bEditMode || !image || !ItemCommandState(kCopyImageCommand, ItemFacts()).enabled) return;
    // Decoding is halted before the pixels are taken, so that they do not change under the copy.
    // The last line of this method makes up for it.
    m_pImageView->StopDecodeThread();
    CDIBPtr picture = image->GetPageBestDIB();
    RECT selection = m_pImageView->GetSelection();
    if (!picture.IsNull() && selection.right > selection.left && selection.bottom > selection.top) {
        // A selection may reach past the right or bottom edge and is cut back to it: in a picture
        // 800 wide, one from 700 to 900 becomes 700 to 800.
        selection.right = std::min<LONG>(selection.right, image->GetWidth());
        selection.bottom = std::min<LONG>(selection.bottom, image->GetHeight());
        CImagePtr cropped;
        CropDIB(cropped, picture, selection);
        // The whole picture is replaced only when the crop produced pixels, so a failed crop still
        // leaves something to copy.
        if (!cropped.GetDIB().IsNull()) picture = cropped.GetDIB();
    }
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (picture.IsNull() || !CopyImageToClipboard(picture, item ? item->GetPath() : std::wstring())) {
        ShowMessage(this, kCopyFailedMessage, L"The picture could not be put on the clipboard.");
        return;
    }
    // A page that was still being decoded when the thread stopped would stay incomplete on screen,
    // so it is loaded again. A finished page needs nothing.
    if (!image->IsPageDecoded()) ReloadCurrent(false, true);
}

// Only the list and the clipboard change here; the file stays where it is. The item leaves the
// list after the clipboard has taken it, so a failed cut loses nothing from view.
void Viewer::CutFile() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_bEditMode || !item || !ItemCommandState(kCutFileCommand, ItemFacts()).enabled) return;
    CDirRefTable table;
    table.Add(item);
    if (!CopyItemsToClipboard(table, true)) {
        ShowMessage(this, kClipboardBusyMessage, L"The clipboard cannot be opened.");
        return;
    }
    RemoveCurrent(true);
}

// Offers the current file to another window and returns the effect the drop ended with, or none
// when there is no item or it cannot be offered.
uint32_t Viewer::DragOut() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item) return kDropEffectNone;
    CDirRefTable table;
    table.Add(item);
    DirEntriesDataObject data;
    if (!data.SetEntries(table)) return kDropEffectNone;
    CDropSource source(data, this);
    const uint32_t effect = source.DoDragDrop(data.GetAllowedEffects());
    // The file went elsewhere: the list follows, as after a remove.
    if (effect == kDropEffectMove) RemoveCurrent(true);
    return effect;
}

// Deletes the file, not merely the list entry. The decoder is released and the advance stopped
// first; afterwards either the frames and the list drop the item, or the picture is loaded again
// because the file stayed.
void Viewer::DeleteCurrent(bool shift, bool ctrl) {
    if (m_bEditMode) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item || !item->CanDelete() || !m_pDataManager) return;
    // Remembered before the stop, since the advance cannot tell afterwards whether it had been
    // running. It keeps a timed step from changing the current item while a confirmation is open.
    const bool advancing = m_advance->IsRunning();
    m_advance->StopAutoAdvance();
    // The picture lets go of its file before it goes; it is shown again when the file stays.
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    // A page already decoded lives on in memory, so its decoder is left alone and no reload is
    // needed should the file stay. An unfinished one loses its decoder here and must be reloaded
    // in that case.
    const bool released = image && !image->IsPageDecoded();
    if (m_pImageView) m_pImageView->StopDecodeThread();
    if (released) image->CloseDecoder();

    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    // The target of a delete is the folder that holds the file. The operation is not started when
    // no entry for that folder can be had.
    request.target = m_pDataManager->GetDirEntry(win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()));
    request.AddEntry(item);
    bool exitAfterDelete = false;
    if (m_pOptions) {
        auto options = m_pOptions->GetFileOperationOptions();
        auto locked = options.Lock();
        // The options for the recycle bin and the confirmations are combined with the held Shift
        // and Ctrl keys. Without options the request keeps its initial flags.
        request.flags = DeleteRequestFlags(locked->m_useRecycleBin, locked->m_confirmDelete, locked->m_confirmReadOnly,
                                           shift, ctrl);
        exitAfterDelete = m_pOptions->GetViewerOptions().Lock()->GetViewerExitAfterDelete();
    }
    // Called before the progress callback is cleared, so that the clearing has the last word.
    InitFileOperationCallbacks(request, this);
    // One file goes at once: no progress window flashes up for it.
    request.ui.createProgress = nullptr;
    int32_t result = kFileOpFailed;
    const bool ran = !request.target.IsNull() && m_pDataManager->DoFileOperation(&request, nullptr, &result);
    // A result of 0 alone is not enough: the file must also be gone from the disk. Otherwise the
    // item stays in the list and in the frames.
    if (ran && result == 0 && !item->Exists(true)) {
        CDirRefTable gone;
        gone.Add(item);
        // The frames are told before the viewer moves on, because the next branch may close the
        // viewer and return.
        if (m_owner) m_owner->RemoveItemsFromFrames(gone);
        if (exitAfterDelete) {
            CloseViewer();
            return;
        }
        RemoveCurrent(true);
    } else if (released || (image && !image->IsPageDecoded())) {
        ReloadCurrent(false, true);
    }
    // The advance resumes only if it ran before and there is still another item to step to; with
    // one item left it stays off.
    if (advancing && m_list.GetCount() > 1) m_advance->StartAutoAdvance();
}

// Runs both commands through one request. The dialog supplies the destination, the operation
// reports which entries came and went, and only a completed move changes the viewer's list.
void Viewer::CopyOrMoveCurrent(bool move) {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_bEditMode || !item || !m_pDataManager ||
        !ItemCommandState(move ? kMoveToCommand : kCopyToCommand, ItemFacts()).enabled)
        return;
    // The operation works on the file, so unsaved edits are settled before the destination is even
    // asked for.
    if (!QuerySaveChanges(nullptr, false)) return;
    CFileOperationRequest request;
    request.operation = move ? kFileOpMove : kFileOpCopy;
    request.owner = this;
    request.AddEntry(item);
    // Applies to copies only: with the option at 0 the request is marked with
    // kFileOpNoCatalogCopy.
    if (!move && m_pOptions && m_pOptions->GetFileOperationOptions().Lock()->m_copyPreserveDBInfo == 0)
        request.flags |= kFileOpNoCatalogCopy;
    {
        // The dialog works directly on the request, which is why the target is tested after it
        // closes. The braces end the dialog's life before the operation starts.
        CMoveCopyExtractFilesToDlg dialog(this, move ? CMoveCopyExtractFilesToDlg::kMove : CMoveCopyExtractFilesToDlg::kCopy,
                                          &request, this, m_pDataManager);
        m_bModalDialogOpen = true;
        const int answer = dialog.DoModal();
        m_bModalDialogOpen = false;
        if (answer != wxID_OK || request.target.IsNull()) return;
    }
    // A moved picture lets go of its file first; it shows again when the file stays.
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    // A copy only reads the file, so the decoder is closed for a move alone, and then only if the
    // page is unfinished.
    const bool released = move && image && !image->IsPageDecoded();
    if (move && m_pImageView) m_pImageView->StopDecodeThread();
    if (released) image->CloseDecoder();
    InitFileOperationCallbacks(request, this);
    int32_t result = kFileOpFailed;
    const bool ran = m_pDataManager->DoFileOperation(&request, nullptr, &result);
    CDirRefTable added, removed, replaced;
    // Collected whenever the operation ran, even if its result is not 0, so entries that did
    // arrive are still announced to the application.
    if (ran) request.GetResultItems(false, &added, &removed, &replaced);
    if (added.GetCount() > 0)
        if (ILumvueApp* app = GetLumvueApp()) app->NotifyDirEntriesAdded(request.target, added, false);
    // After a move the item leaves the list as a removal does; after a copy nothing moves.
    if (move && ran && result == 0 && !item->Exists(true)) {
        CDirRefTable gone;
        gone.Add(item);
        if (m_owner) m_owner->RemoveItemsFromFrames(gone);
        RemoveCurrent(true);
    } else if (released) {
        ReloadCurrent(false, true);
    }
}

// Takes the current item out of the list and shows the one the plan names; the file is not
// touched. The order matters: the plan is made from the old positions, the view lets go of the
// image, the documents are released, and only then does the list shrink.
void Viewer::RemoveCurrent(bool clearWhenEmpty) {
    if (m_list.IsEmpty()) return;
    ViewerDocuments& documents = *m_documents;
    const int current = m_list.Current();
    // Worked out while the item is still in the list. The current position in the plan is meant
    // for the shortened list, which is why it is set after RemoveAt. A negative slot position
    // means that the slot's document has to go.
    const RemovalPlan plan =
        PlanRemoveCurrent(m_list.GetCount(), current, documents.m_nReadAheadIndex, documents.m_nCachedIndex);
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        // The view drops its image before the shown document is released further down, so it is
        // not left pointing at one that has gone.
        m_pImageView->SetImage(nullptr);
    }
    // The read-ahead and kept documents follow their items; those of the removed item go.
    if (plan.readAhead < 0) documents.ReleaseReadAheadDocument();
    else documents.m_nReadAheadIndex = plan.readAhead;
    if (plan.cached < 0) documents.ReleaseKeptDocument();
    else documents.m_nCachedIndex = plan.cached;
    documents.ReleaseShownDocument();
    m_list.RemoveAt(current);
    m_list.SetCurrent(plan.current);
    if (!plan.empty) {
        ShowItemAt(plan.current, 0);
    } else {
        // OnWatchedItems passes false here, because it may fill the list again straight away and
        // ClearViewer would reset the zoom and the direction of the advance.
        if (clearWhenEmpty) ClearViewer();
        if (IsFullScreen()) {
            SetFullScreen(false, false);
            // Written after the window has left full screen, so the stored mode is 1 although the
            // window is now normal: running out of pictures does not switch the preference off.
            if (m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetViewerFullScreenMode(1);
        }
    }
    UpdateStatusBar();
    UpdateTitle();
    // Develop mode is tested first, so it wins with 1; edit mode gives 2 and plain viewing 0.
    UpdateFilmstrip(m_bDevelopMode ? 1 : m_bEditMode ? 2 : 0);
}

// Empties the list and releases all three documents. It asks nothing about unsaved changes and
// keeps the window mode, so callers that need either see to it themselves.
void Viewer::ClearViewer() {
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr);
        // The zoom returns to 1.0 for the next picture unless the zoom mode or the pan lock asks
        // for it to be kept.
        if (m_zoom.mode != kFitKeepZoom && !m_zoom.panLock) m_pImageView->SetZoom(1.0);
    }
    if (m_wndImageView) m_wndImageView->Refresh();
    // The advance stops before the list is emptied, so no step can run against a list without
    // items.
    m_advance->StopAutoAdvance();
    m_advance->SetDirection(0);
    m_list.Clear();
    m_documents->ReleaseReadAheadDocument();
    m_documents->ReleaseKeptDocument();
    m_documents->ReleaseShownDocument();
    UpdateStatusBar();
    UpdateTitle();
    UpdateFilmstrip(0);
}

// Reads the current file again from disk. It does nothing if the list is empty or the question
// about unsaved changes is refused, so callers cannot take a fresh picture for granted.
void Viewer::ReloadCurrent(bool keepPosition, bool keepZoom) {
    if (m_list.IsEmpty() || !QuerySaveChanges(nullptr, false)) return;
    const int current = m_list.Current();
    // Zoom and scroll position are read now, because the view loses its image a few lines further
    // on.
    const double zoom = m_pImageView ? m_pImageView->GetZoom() : 1.0;
    const POINT scroll = m_pImageView ? m_pImageView->GetScrollPosition() : POINT{0, 0};
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr);
    }
    // The file is read afresh: no slot may hand back the old decode.
    ViewerDocuments& documents = *m_documents;
    // Only a slot that holds this very item is dropped; documents of neighbouring items stay
    // usable.
    if (documents.m_nReadAheadIndex == current) documents.ReleaseReadAheadDocument();
    if (documents.m_nCachedIndex == current) documents.ReleaseKeptDocument();
    documents.ReleaseShownDocument();
    if (!ShowItemAt(current, 1)) return;
    if (keepZoom) SetZoom(zoom, false);
    if (keepPosition && keepZoom) ApplyFit();
    // Scrolling comes last, so that neither the zoom nor the fit moves the picture again
    // afterwards. It happens whatever keepPosition says; that flag decides only about the fit.
    if (m_pImageView) m_pImageView->ScrollTo(scroll);
    UpdateStatusBar();
}

// Looks for files deleted behind the viewer's back: first the one read ahead, then the shown one.
// The current item is fetched after the first step, since dropping a list entry can shift
// positions.
void Viewer::CheckFileGone() {
    if (!IsShown() || m_list.IsEmpty()) return;
    ViewerDocuments& documents = *m_documents;
    if (documents.m_pReadAheadImage && !fs::exists(win::PathOfWide(documents.m_pReadAheadImage->GetFilePath()))) {
        const int gone = documents.m_nReadAheadIndex;
        // When the entry leaves the list, the positions after it move down by one: with the gone
        // item at 3, a kept document at 4 now belongs to 3. One at 2 is unaffected.
        if (DropGoneReadAhead(m_list, gone) && documents.m_nCachedIndex > gone) --documents.m_nCachedIndex;
        documents.ReleaseReadAheadDocument();
    }
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (!item || !item->Exists(true)) RemoveCurrent(true);
    UpdateStatusBar();
}

// True means the key is used up, even if the action behind it then declined. False leaves the key
// to others.
bool Viewer::OnItemKey(const wxKeyEvent& event) {
    // A field with the focus takes its own keys (Delete and digits are its editing keys).
    if (!IsShown() || m_bEditMode || m_bModalDialogOpen || dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) return false;
    const int key = event.GetKeyCode();
    // Alt with Delete is left to other handlers, while Shift and Ctrl are passed on, as they
    // change how the file is deleted.
    if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && !event.AltDown()) {
        DeleteCurrent(event.ShiftDown(), event.ControlDown());
        return true;
    }
    // The digits 0 to 5 rate the shown item.
    if (!event.HasAnyModifiers() && key >= '0' && key <= '5') {
        // The key 3 becomes kRateFirstCommand + 3, from which OnRating subtracts the first command
        // again and stores the rating 3.
        OnRating(kRateFirstCommand + key - '0');
        return true;
    }
    return false;
}

// ---- The watched folder ----

namespace {

// The watcher's lists reach the frame's thread as its window message 1025.
class ViewerFolderSink : public IFolderListSink {
public:
    // The frame is borrowed, not owned, so it has to outlive the sink. Here the viewer is that
    // frame and holds the sink itself.
    explicit ViewerFolderSink(wxEvtHandler* frame) : m_frame(frame) {}
    // Takes over the list and hands it on as a queued event, so the caller's thread does not touch
    // the viewer. The message number becomes the event id. An empty pointer posts nothing.
    void OnFolderList(int message, std::unique_ptr<CDirRefTable> list) override {
        if (!list) return;
        auto* event = new wxThreadEvent(wxEVT_THREAD, message);
        // An event's payload must be copyable, which a unique_ptr is not, so ownership passes to a
        // shared pointer. It is const because copies of the event share one table.
        event->SetPayload(DirEntryTablePayload(std::shared_ptr<const CDirRefTable>(std::move(list))));
        // The queue takes ownership of the event and may be used from any thread; the event must
        // not be touched after this call.
        wxQueueEvent(m_frame, event);
    }

private:
    wxEvtHandler* m_frame;
};

}  // namespace

// The watcher is made on first need, so a missing one simply means that nothing is watched.
bool Viewer::IsWatchingFolder() const { return m_folderWatch && m_folderWatch->IsWatching(); }

// Stops a running watch at once. Otherwise it fills the watcher with proposals, lets the dialog
// change them in place, and starts the watch if the dialog was accepted.
void Viewer::ToggleFolderWatch() {
    if (IsWatchingFolder()) {
        m_folderWatch->Stop();
        return;
    }
    EnsureFolderWatcher();
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    // The folder of the shown picture is proposed; without a picture the field starts empty.
    m_folderWatch->m_szFolder = item ? win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()) : std::wstring();
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        // The lock is held for this block alone. It ends before the dialog opens, and
        // StartFolderWatch takes its own lock on the same options.
        auto locked = options.Lock();
        m_folderWatch->m_bSort = locked->m_syncSort;
        m_folderWatch->m_bShowNew = locked->m_syncShowNewImmed;
        m_folderWatch->m_bIgnoreOpen = locked->m_syncIgnoreOpen;
    }
    const bool advancing = m_advance->IsRunning();
    m_advance->StopAutoAdvance();
    m_bModalDialogOpen = true;
    const bool accepted = ShowFolderWatchDialog(*m_folderWatch, this);
    m_bModalDialogOpen = false;
    // The arguments come from the watcher's own fields, which StartFolderWatch sets again to the
    // same values. That lets the same method also serve callers that bring a folder of their own.
    if (accepted) StartFolderWatch(m_folderWatch->m_szFolder, m_folderWatch->m_bShowNew, m_folderWatch->m_bIgnoreOpen,
                                   m_folderWatch->m_bSort);
    // The advance resumes after a cancel as well as after an accepted dialog.
    if (advancing) m_advance->StartAutoAdvance();
}

// Makes the sink, the lister and the watcher together, once. The watcher keeps a plain pointer to
// the sink, so m_folderSink must stay alive as long as the watcher may report.
void Viewer::EnsureFolderWatcher() {
    if (m_folderWatch) return;
    m_folderSink = std::make_unique<ViewerFolderSink>(this);
    m_folderLister = std::make_unique<CDataFolderLister>(m_pDataManager);
    m_folderWatch = std::make_unique<CFolderWatcher>();
    m_folderWatch->m_pSink = m_folderSink.get();
}

// Starts a watch without any dialog and stores the three choices in the options, where
// ToggleFolderWatch finds them as its next proposals. The result is false when the watcher does
// not start.
bool Viewer::StartFolderWatch(const std::wstring& folder, bool showNew, bool ignoreOpen, bool sort) {
    EnsureFolderWatcher();
    m_folderWatch->m_szFolder = folder;
    m_folderWatch->m_bShowNew = showNew;
    m_folderWatch->m_bIgnoreOpen = ignoreOpen;
    m_folderWatch->m_bSort = sort;
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        locked->m_syncSort = sort;
        locked->m_syncShowNewImmed = showNew;
        locked->m_syncIgnoreOpen = ignoreOpen;
    }
    // Another folder than the shown picture's: the list starts afresh with the folder's pictures.
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    std::error_code error;
    // Compares the folders themselves rather than their spelling, so a path through a symbolic
    // link counts as the same folder. The error argument keeps a missing folder from throwing; the
    // comparison is then false and the list is cleared.
    if (!item || !fs::equivalent(win::PathOfWide(item->GetPath()).parent_path(), win::PathOfWide(folder), error)) ClearViewer();
    return m_folderWatch->Start(m_folderLister.get()) != 0;
}

// Brings the list into line with the folder on the frame's thread: items without files go first,
// the new table is merged in, then a new picture is shown if wanted. The advance is stopped
// throughout, so that it cannot step through a half-changed list.
void Viewer::OnWatchedItems(wxThreadEvent& event) {
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (!table || !m_folderWatch) return;
    const bool advancing = m_advance->IsRunning();
    m_advance->StopAutoAdvance();
    // The items whose files went leave the list first.
    ViewerDocuments& documents = *m_documents;
    // Kept to notice removals later, since the filmstrip must be updated even when the merge
    // appends nothing.
    const int before = m_list.GetCount();
    // Runs from the end to the start, so a removal shifts only positions that have already been
    // checked.
    for (int i = m_list.GetLast(); i >= 0; --i) {
        if (m_list.GetAt(i)->Exists(true)) continue;
        if (i == m_list.Current()) {
            // The shown item needs the full removal, which picks and shows a successor. The false
            // keeps an emptied list from resetting the viewer before the merge.
            RemoveCurrent(false);
            continue;
        }
        const int current = m_list.Current();
        // Only the slot positions of this plan are used. Its current position is passed over,
        // because the shown item stays and its new place is worked out below.
        const RemovalPlan plan = PlanRemoveCurrent(m_list.GetCount(), i, documents.m_nReadAheadIndex, documents.m_nCachedIndex);
        if (plan.readAhead < 0) documents.ReleaseReadAheadDocument();
        else documents.m_nReadAheadIndex = plan.readAhead;
        if (plan.cached < 0) documents.ReleaseKeptDocument();
        else documents.m_nCachedIndex = plan.cached;
        m_list.RemoveAt(i);
        // The shown item moves down when something before it goes: with current 4, removing 1
        // gives 3, while removing 6 leaves 4.
        m_list.SetCurrent(i < current ? current - 1 : current);
    }
    // Asked after the removals and before the merge, so a list whose last file has just gone
    // counts as empty and the first arrival is shown.
    const bool wasEmpty = m_list.IsEmpty();
    // A file another program still writes is not readable yet: it waits for the next list.
    auto readable = [](const std::wstring& path) {
        // O_NONBLOCK keeps the open from hanging on something like a named pipe without a writer.
        // The descriptor is closed at once, as only the success of the open matters.
        const int fd = ::open(win::PathOfWide(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    };
    // Noted before the merge, which can sort the list and so move the shown item to another
    // position.
    const int current = m_list.Current();
    const WatchMerge merge = MergeWatchedItems(m_list, *table, m_folderWatch->m_bIgnoreOpen, m_folderWatch->m_bSort, readable);
    if (merge.appended || m_list.GetCount() != before) {
        // The positions the slots were taken for have moved.
        if (m_list.Current() != current) {
            documents.ReleaseReadAheadDocument();
            documents.ReleaseKeptDocument();
        }
        UpdateFilmstrip(m_bDevelopMode ? 1 : m_bEditMode ? 2 : 0);
    }
    // A new picture is shown at once if the user asked for it or if there was nothing to look at.
    // A negative target means that the merge names no item to show.
    if ((m_folderWatch->m_bShowNew || wasEmpty) && merge.target >= 0) {
        ShowItemAt(merge.target, 1);
    } else if (merge.appended) {
        // The slots follow the new list.
        const bool readAhead = !m_pOptions || m_pOptions->GetViewerOptions().Lock()->GetViewerSSReadAhead();
        const bool cacheBehind = !m_pOptions || m_pOptions->GetViewerOptions().Lock()->GetViewerSSCacheBehind();
        if (readAhead) documents.ReleaseReadAheadDocument();
        if (cacheBehind) documents.ReleaseKeptDocument();
    }
    UpdateStatusBar();
    UpdateTitle();
    if (advancing) m_advance->StartAutoAdvance();
}
