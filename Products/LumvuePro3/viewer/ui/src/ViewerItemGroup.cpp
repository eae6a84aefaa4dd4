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
#include "Browser/FileCommands.h"
#include "Browser/FrameRules.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/ConfigPhotoEditors.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/FolderFactory.h"
#include "Data/ImageCache.h"
#include "Data/ItemQueries.h"
#include "Data/Mounts.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/VirtualFolder.h"
#include "Foundation/TestEvents.h"
#include "Viewer/PrivateFolderMove.h"
#include "DataUI/DropTarget.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "BrowserUI/SetCaptionDlg.h"
#include "Data/DataManager.h"
#include "AppInterface/ILumvueApp.h"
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
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerItemGroup.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TempFolder.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {
// Shown when the picture, or the file, cannot be put on the clipboard.
constexpr unsigned kCopyFailedMessage = 605, kClipboardBusyMessage = 655;

// String ids of the yes/no question that DeleteSoundClip asks before it deletes a clip;
// MessageBoxIDs takes the ids themselves, so no fallback text stands beside them as it does for
// ShowMessage.
constexpr unsigned kDeleteSoundText = 1299, kDeleteSoundCaption = 596;
// The default editor, an editor's command, or its menu item (the toolkit's ids end below 33000).
bool OpensAnEditor(int command) {
    // OnCommand and OnUpdate both ask this before anything else, so an id that opens an editor is
    // also the id whose enabling is judged by CanOpenInEditor. A new kind of editor id belongs
    // here, or the two would part ways.
    return command == kDefaultEditorCommand || IsEditorCommand(command) ||
           (command >= kEditorMenuFirstId && command <= kEditorMenuLastId);
}
// String ids for the warning that ViewerPrivateMoveHost::ConfirmWarning shows: the box's title,
// its text and the label of its check box. Each has an English fallback at the place of use.
constexpr unsigned kPrivateCaptionText = 12240, kPrivateWarningText = 12241, kPrivateCheckText = 12242;

// The same text serves as the message and as the box's title. The fallback steps in when the
// resources hold no string under the id, so the box does not come up blank.
void ShowMessage(wxWindow* owner, unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    if (text.empty()) text = fallback;
    ShowMessageBox(owner, text, text, MB_OK);
}
}  // namespace

// Gathers afresh what ItemCommandState needs to judge a command; nothing is kept between calls.
// The command handlers ask again at the moment they run, since a key or a late menu click can
// arrive after the state that OnUpdate last showed has changed. The facts inside the item block
// keep their initial values when no item is shown.
ItemCommandFacts ViewerItemGroup::ItemFacts() {
    ItemCommandFacts f;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    f.hasItem = item != nullptr;
    f.listCount = m_host.Images().GetCount();
    f.editMode = m_host.Modes().editMode;
    f.developMode = m_host.Modes().developMode;
    f.plugInViewShowsItem = m_host.PlugInViewShowsItem();
    f.canPrintItem = CanPrintItem(m_host.Images().Items(), m_host.Images().Current());
    if (item) {
        f.changeProtected = item->IsRestricted();
        bool canDelete = false, canRename = false, canMove = false, canCopy = false, fileSystem = false;
        item->GetCapabilities(canDelete, canRename, canMove, canCopy, fileSystem);
        f.canDelete = canDelete;
        f.canRename = canRename;
        // Copy and move share one fact, so an item that allows copying but not moving counts as
        // allowing neither.
        f.canMoveOrCopy = canMove && canCopy;
        f.isFile = !item->IsFolder() && item->Exists(false);
        f.isLocalFile = fileSystem;
        const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
        // -1 stands for an item without a parent folder, which keeps it apart from the folder
        // kinds, themselves passed on as plain integers.
        f.parentFolderKind = parent ? int(parent->GetKind()) : -1;
        // Builds on isFile from above, so that line must stay first: a folder, or an item whose
        // file is gone, never counts as allowing changes.
        f.folderAllowsChanges = f.isFile && !item->IsReadOnlyLocation(0, false);
        f.itemIsDecodableImage = !item->IsFolder(true, true) && item->GetAsset() && item->GetAsset()->IsReadableImage();
        f.itemIsMedia = itemquery::HasMediaType(*item.GetPointer());
    }
    // From here on the facts concern the viewer and not the item, so they are filled in for an
    // empty viewer too.
    f.hasBrowserFrame = m_host.Owner() != nullptr;
    f.privateFoldersAllowed = ArePrivateFoldersAllowed();
    f.advancePaused = m_host.Advance().m_bAdvancePaused;
    f.watching = IsWatchingFolder();
    f.hasSoundClip = CurrentHasSoundClip();
    f.soundPlaying = IsPlayingSoundClip();
    if (m_host.GetImageView()) {
        const RECT selection = m_host.GetImageView()->GetSelection();
        // A selection needs both width and height. One from left 40 to right 40 is empty even if
        // it is 200 high, and CopyImage applies the same test before it crops.
        f.selectionNotEmpty = selection.right > selection.left && selection.bottom > selection.top;
    }
    if (Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr) {
        f.imageLoaded = true;
        f.pixelFormatKnown = image->GetPageBitsPerPixel() > 0;
    }
    return f;
}

// The host is kept as a reference, so it has to outlive the group. The editors are opened under
// the host's own key path and then serve the menu, the enabling, the launch and the configuration
// dialog.
ViewerItemGroup::ViewerItemGroup(IViewerCommandHost& host) : m_host(host) {
    UsePhotoEditorIcons();
    m_photoEditors.Open(m_host.KeyPath() + L"\\Editors");
}

ViewerItemGroup::~ViewerItemGroup() {
    m_folderWatch.reset();  // its thread posts nothing more
    // The player goes before the temporary file it plays from is deleted. Its end report also
    // captures this group, so it must not live on after it. An empty m_soundFile means that no
    // clip was ever prepared and there is nothing to unlink.
    m_soundPlayer.reset();
    if (!m_soundFile.empty()) ::unlink(wxString(m_soundFile).utf8_str());
}

// The ids listed here and the ones OnCommand handles have to agree: a new case in its switch needs
// its id in this list as well. Ratings, editor menu items and editor commands are runs of
// consecutive ids and are given as ranges at the end.
std::vector<ViewerCommandRange> ViewerItemGroup::CommandRanges() const {
    std::vector<ViewerCommandRange> ranges = SingleCommands(
        {kTagToggleCommand, kCaptionCommand, kCopyToCommand, kMoveToCommand, kRenameCommand, kCopyImageCommand,
         kCutFileCommand, kRemoveFromListCommand, kCloseListCommand, kReloadCurrentCommand, kDeleteFileCommand,
         kEndSelectionCommand, kPauseAdvanceCommand, kResumeAdvanceCommand, kFocusPageViewCommand, kMinimiseCommand,
         kNoEffectCommand, kFolderWatchCommand, kRemoveAllCategoriesCommand, kPlaySoundClipCommand,
         kStopSoundClipCommand, kToggleSoundClipCommand, kSoundClipCommand, kPrintCommand, kDeleteSoundClipCommand,
         kMoveToPrivateFolderCommand, kDefaultEditorCommand, kConfigureEditorsCommand});
    ranges.push_back({kRateFirstCommand, kRateLastCommand});
    ranges.push_back({kEditorMenuFirstId, kEditorMenuLastId});
    ranges.push_back({kFirstEditorCommand, kLastEditorCommand});
    return ranges;
}

// True means that the command belongs to this group, not that it did something: a command refused
// in edit mode or for want of an item still returns true. False is left for ids the group does not
// know.
bool ViewerItemGroup::OnCommand(int command) {
    if (IsRatingCommand(command)) {
        OnRating(command);
        return true;
    }
    if (OpensAnEditor(command)) {
        OpenInEditor(command);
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
        case kPrintCommand: PrintCurrent(); return true;
        case kRemoveFromListCommand:
            // Edit mode is tested first, so the user is not asked about saving for a command that
            // would be refused anyway. If the question is cancelled the item stays in the list.
            if (!m_host.Modes().editMode && m_host.QuerySaveChanges(nullptr, false)) m_host.RemoveCurrent(true);
            return true;
        case kCloseListCommand:
            if (!m_host.Modes().editMode && m_host.QuerySaveChanges(nullptr, false)) {
                m_host.ClearViewer();
                if (m_host.Frame().IsFullScreen()) m_host.SetFullScreen(false, false);
            }
            return true;
        case kReloadCurrentCommand:
            if (!m_host.Modes().editMode) m_host.ReloadCurrent(false, true);
            return true;
        // A command carries no modifier keys, so Shift and Ctrl are read from the keyboard as it
        // runs. The Delete key takes the other way, through OnItemKey, which passes on the
        // modifiers of its own event.
        case kDeleteFileCommand: DeleteCurrent(wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)); return true;
        case kEndSelectionCommand:
            if (!m_host.Modes().editMode && m_host.GetImageView()) {
                m_host.GetImageView()->ClearSelection();
                if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh(false);
            }
            return true;
        // The advance's timer runs on; its steps wait while the pause holds.
        case kPauseAdvanceCommand: m_host.Advance().m_bAdvancePaused = true; return true;
        case kResumeAdvanceCommand: m_host.Advance().m_bAdvancePaused = false; return true;
        case kFocusPageViewCommand:
            if (m_host.Modes().editMode) return true;
            // Switches the focus to and fro: from the frame to the page view, and from anywhere
            // else back to the frame. Without a page view the frame simply keeps or gets the
            // focus.
            if (wxWindow::FindFocus() == &m_host.Frame() && m_host.PageView()) m_host.PageView()->SetFocus();
            else m_host.Frame().SetFocus();
            return true;
        case kMinimiseCommand: m_host.Frame().Iconize(true); return true;
        case kNoEffectCommand: return true;
        case kFolderWatchCommand: ToggleFolderWatch(); return true;
        case kRemoveAllCategoriesCommand: RemoveAllCategories(); return true;
        case kPlaySoundClipCommand: PlaySoundClip(1); return true;
        case kStopSoundClipCommand: PlaySoundClip(0); return true;
        case kToggleSoundClipCommand:
            if (!m_host.Modes().editMode) PlaySoundClip(-1);
            return true;
        case kSoundClipCommand:
            // The test lets the command through when the shown item has no clip but another item's
            // clip still plays. PlaySoundClip(1) then finds no sound on the current item and just
            // stops the player.
            if (CurrentHasSoundClip() || IsPlayingSoundClip()) PlaySoundClip(1);
            return true;
        case kDeleteSoundClipCommand: DeleteSoundClip(); return true;
        case kMoveToPrivateFolderCommand: MoveCurrentToPrivateFolder(); return true;
        case kConfigureEditorsCommand: ConfigureEditors(); return true;
        default: return false;
    }
}

bool ViewerItemGroup::CurrentHasSoundClip() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->HasSound(false, false);
}

bool ViewerItemGroup::IsPlayingSoundClip() const { return m_soundPlayer && m_soundPlayer->IsPlaying(); }

int ViewerItemGroup::GetPlayingSoundItem() const { return IsPlayingSoundClip() ? m_soundPlayer->GetItemValue() : 0; }

// Mode 1 plays from the start, 0 stops and -1 toggles. The result is 1 after a stop that was asked
// for, 0 when a clip could not be prepared, and otherwise what the player's Play returns. An item
// without a clip silences the player in each mode, and gives 0 for mode 1 because nothing could be
// played.
int ViewerItemGroup::PlaySoundClip(int mode) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    if (!m_soundPlayer) m_soundPlayer = std::make_unique<SoundAnnotationPlayer>();
    if (!asset || !asset->HasSound(false, false)) {
        m_soundPlayer->Stop();
        return mode == 1 ? 0 : 1;
    }
    const std::wstring path = item->GetPath(true);
    const wchar_t* playing = m_soundPlayer->GetItemText();
    // Toggling stops when the playing clip is the current item's, compared by path without regard
    // to case. If picture A's clip plays while B is shown, -1 ends A's clip and starts B's. The
    // player has to be asked before the Stop below, while it still knows what it plays.
    const bool stops = mode == 0 || (mode == -1 && m_soundPlayer->IsPlaying() && playing &&
                                     wxString(playing).IsSameAs(wxString(path), false));
    m_soundPlayer->Stop();
    if (stops) return 1;
    if (m_soundFile.empty()) {
        // One file of our own in our own temporary folder, made in one step so that no other
        // process can take its name; the player never holds the user's file open.
        const fs::path folder = win::UserTempFolder();
        if (folder.empty()) return 0;
        std::string name = (folder / "LumvueAudioXXXXXX.wav").string();
        // The 4 is the length of ".wav": mkstemps fills in the six X before that ending and writes
        // the result back into name, which is why name is a modifiable string.
        const int descriptor = ::mkstemps(name.data(), 4);
        if (descriptor < 0) return 0;
        ::fchmod(descriptor, 0600);
        ::close(descriptor);
        // The name is kept for the life of the group, and later clips are exported into the same
        // file. That is why the player is stopped above before the export, and why the destructor
        // deletes one file at most.
        m_soundFile = win::WideOfPath(fs::path(name));
    }
    if (!asset->ExportSound(m_soundFile)) return 0;
    // The end report repaints the picture, whose sound mark follows the state. The item is known
    // by its unique number: one outside the catalog has no asset number.
    return m_soundPlayer->Play(m_soundFile, path.c_str(), item->GetUniqueID(),
                               [this](intptr_t, int) {
                                   if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh(false);
                               },
                               0);
}

// Deletes the clip of the current item after a question. The item is held in a local from the
// start, so the steps after the dialog work on the item the question was about.
void ViewerItemGroup::DeleteSoundClip() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || !ItemCommandState(kDeleteSoundClipCommand, ItemFacts()).enabled) return;
    // While this flag is set OnItemKey ignores Delete and the rating digits, so each direct dialog
    // in the group is bracketed by it. It must be cleared on the line after the dialog, before any
    // early return.
    m_host.SetModalDialogOpen(true);
    const int answer = MessageBoxIDs(nullptr, &m_host.Frame(), kDeleteSoundText, kDeleteSoundCaption, MB_YESNO | MB_ICONQUESTION);
    m_host.SetModalDialogOpen(false);
    if (answer != IDYES) return;
    PlaySoundClip(0);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return;
    std::wstring soundFile;
    // The sound file's path and its entry are looked up before the deletion, because afterwards
    // there may be no file left to find them by. With no such file soundItem stays null and the
    // frames have nothing to drop.
    const bool besideItem = asset->FindSoundFile(soundFile);
    const DirEntryRefCountPtr soundItem =
        besideItem && m_host.DataManager() ? m_host.DataManager()->GetDirEntry(soundFile) : DirEntryRefCountPtr();
    if (!asset->DeleteSound()) return;
    asset->HasSound(false, true);
    // The frames that list the sound file let its item go; the picture's own mark follows.
    std::error_code error;
    if (soundItem && !fs::exists(win::PathOfWide(soundFile), error) && m_host.Owner()) {
        CDirRefTable gone;
        gone.Add(soundItem);
        m_host.Owner()->RemoveItemsFromFrames(gone);
    }
    TellFramesOfChange(item);
    if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh(false);
    test_events::Event("sound deleted").Add("item", win::WideToUtf8(item->GetName()));
}

// With Shift held the whole list is handed to the printer's side, otherwise the current item
// alone. The item may be replaced by the target of a shortcut, so what is printed is the picture
// and not the link.
void ViewerItemGroup::PrintCurrent() {
    if (m_host.Modes().developMode) return;
    if (wxGetKeyState(WXK_SHIFT)) {
        m_host.HandOffs().PrintList();
        return;
    }
    IListPrinter& printer = m_host.HandOffs().ListPrinter();
    DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item && item->IsShortcut()) item = item->ResolveShortcut();
    if (!item || item->GetPath().empty() || !printer.Available()) return;
    CDirRefTable one;
    one.Add(item);
    // With quick edits or in edit mode the picture as shown goes, with its item.
    Image* shown = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    // Changes that exist in the viewer but not in the file would be lost if the item were printed
    // from disk. In that case the image in memory is passed along; without a loaded image the item
    // is printed as it is.
    const bool edited = m_host.Modes().editMode || m_host.ImageCommands().QuickEdits().GetCount() > 0;
    m_host.SetModalDialogOpen(true);
    if (edited && shown)
        printer.PrintShownPicture(static_cast<wxWindow*>(&m_host.Frame()), one, shown);
    else
        printer.PrintItems(static_cast<wxWindow*>(&m_host.Frame()), one);
    m_host.SetModalDialogOpen(false);
}

// Editor ids take their own way because their state also depends on which editor the id stands
// for. Everything else is judged by ItemCommandState with fresh facts. Unlike OnCommand this
// returns true for whatever id it is given, so it relies on being asked about the group's own
// commands.
bool ViewerItemGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    if (OpensAnEditor(command)) {
        event.Enable(CanOpenInEditor(command));
        return true;
    }
    const CommandState state = ItemCommandState(command, ItemFacts());
    // Printing needs the suite's print dialog.
    event.Enable(state.enabled && (command != kPrintCommand || (m_host.HandOffs().ListPrinter().Available() &&
                                                                !m_host.Modes().unappliedEdit)));
    if (command == kFolderWatchCommand || command == kPlaySoundClipCommand) event.Check(state.checked);
    return true;
}

// Shared last step of the commands that change an item's data or name. The viewer refreshes its
// own view of the item first, then the browser frames are told, if the viewer has an owner at all.
void ViewerItemGroup::TellFramesOfChange(const DirEntryRefCountPtr& item) {
    CDirRefTable table;
    table.Add(item);
    m_host.OnDirEntriesRefreshed(table);
    if (m_host.Owner()) m_host.Owner()->PostItemsToFrames(table);
}

// Reached from the menu and from the digit keys, which bypass the menu's enabling, so the state is
// checked here again. The rating is the distance from the first id: kRateFirstCommand + 3 sets 3,
// and the first id itself sets 0.
void ViewerItemGroup::OnRating(int command) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || !ItemCommandState(command, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset || !asset->SetRating(command - kRateFirstCommand, 0)) return;
    TellFramesOfChange(item);
    m_host.UpdateStatusBar();
}

void ViewerItemGroup::ToggleTag() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || !ItemCommandState(kTagToggleCommand, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    bool tagged = false;
    // The current tag is read and its opposite written. If the asset is missing, or the reading or
    // writing fails, the frames are not told, since nothing has changed.
    if (!asset || !asset->GetTagged(tagged, 0) || !asset->SetTagged(!tagged, 0)) return;
    TellFramesOfChange(item);
    m_host.UpdateStatusBar();
}

// Item and asset are held from before the dialog opens until the caption is written, so the text
// goes to the picture named in the dialog's label. Cancelling, or a caption the asset refuses,
// leaves everything as it was.
void ViewerItemGroup::EditCaption() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (m_host.Modes().editMode || !item || !ItemCommandState(kCaptionCommand, ItemFacts()).enabled) return;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return;
    std::wstring caption;
    asset->GetCaption(caption, 0);
    CSetCaptionDlg dialog(&m_host.Frame(), m_host.KeyPath());
    dialog.SetCaption(caption);
    dialog.SetLabel(L"&Caption of \"" + item->GetName() + L"\":");
    const int answer = m_host.RunModal(dialog);
    if (answer != wxID_OK) return;
    dialog.GetCaption(caption);
    if (!asset->SetCaption(caption, 0)) return;
    m_host.UpdateStatusBar();
    m_host.RefreshTextOverlays(true);
    TellFramesOfChange(item);
}

// Works on the browser's selection, unlike its neighbours, which take the viewer's current item.
// An empty selection ends it at once.
void ViewerItemGroup::RemoveAllCategories() {
    CDirRefTable items;
    m_host.Browser().GetSelection(items);
    if (!items.GetCount() || !ItemCommandState(kRemoveAllCategoriesCommand, ItemFacts()).enabled) return;
    // One target is added for each item in the same order, so index i means the same picture in
    // both lists. The loop below uses this to clear the mark just on items that have a catalog id
    // above 0 and accept changes.
    std::vector<CategoryTarget> targets;
    for (int i = 0; i < items.GetCount(); ++i)
        targets.push_back({items.GetAt(i)->GetAssetID(true), items.GetAt(i)->IsRestricted()});
    const std::vector<int64_t> ids = UncategorizableAssets(targets);
    CAssetStore* store = m_host.DataManager() && m_host.DataManager()->HasAssetStore() ? m_host.DataManager()->GetAssetStore() : nullptr;
    if (store && !ids.empty() && store->UncategorizeAssets(ids, false))
        for (int i = 0; i < items.GetCount(); ++i)
            if (targets[size_t(i)].assetId > 0 && !targets[size_t(i)].refusesChanges) items.GetAt(i)->SetCategorised(false);
    m_host.OnDirEntriesRefreshed(items);
    m_host.NotifyRefresh();
}

void ViewerItemGroup::RenameCurrent() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (m_host.Modes().editMode || !item || !ItemCommandState(kRenameCommand, ItemFacts()).enabled) return;
    // The name comes from the path, with its extension, because RenameCurrentTo compares the typed
    // name with that same form to notice that nothing was changed.
    const std::wstring name = win::WideOfPath(win::PathOfWide(item->GetPath()).filename());
    wxTextEntryDialog dialog(&m_host.Frame(), _("New name:"), _("Rename"), name);
    const int answer = m_host.RunModal(dialog);
    if (answer != wxID_OK) return;
    RenameCurrentTo(dialog.GetValue().ToStdWstring());
}

// Renames without a dialog of its own for the name. An unchanged name counts as success and
// touches nothing; an empty name, no item or no data manager gives false.
bool ViewerItemGroup::RenameCurrentTo(const std::wstring& typed) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || typed.empty() || !m_host.DataManager()) return false;
    const fs::path path = win::PathOfWide(item->GetPath());
    if (typed == win::WideOfPath(path.filename())) return true;
    // The file is let go before it moves: its decode ends.
    if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    const DirEntryRefCountPtr parent = m_host.DataManager()->GetDirEntry(win::WideOfPath(path.parent_path()));
    CFileOperationRequest request;
    request.operation = kFileOpRename;
    request.target = parent;
    request.newName = typed;
    request.AddEntry(item);
    InitFileOperationCallbacks(request, &m_host.Frame());
    // Starts out as failed, so an operation that ends without setting a result is not taken for a
    // success. The check below wants both: the operation ran and its result is 0.
    int32_t result = kFileOpFailed;
    const bool ran = m_host.DataManager()->DoFileOperation(&request, nullptr, &result);
    // These three follow the operation whether it worked or not, so the window's texts and the
    // filmstrip match the item's name as it now is.
    m_host.UpdateStatusBar();
    m_host.UpdateTitle();
    m_host.UpdateFilmstrip(0);
    if (!ran || result != 0) return false;
    TellFramesOfChange(item);
    return true;
}

// Copies the selected part, or the whole picture when nothing is selected. The decode thread is
// stopped first so that the pixels do not change while they are cropped and copied.
void ViewerItemGroup::CopyImage() {
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    if (m_host.Modes().editMode || !image || !ItemCommandState(kCopyImageCommand, ItemFacts()).enabled) return;
    m_host.GetImageView()->StopDecodeThread();
    CDIBPtr picture = image->GetPageBestDIB();
    RECT selection = m_host.GetImageView()->GetSelection();
    if (!picture.IsNull() && selection.right > selection.left && selection.bottom > selection.top) {
        // A selection may reach past the picture, so its far edges are cut back before cropping.
        // In a picture 800 wide, a selection from 700 to 820 becomes 700 to 800 and yields 100
        // columns.
        selection.right = std::min<LONG>(selection.right, image->GetWidth());
        selection.bottom = std::min<LONG>(selection.bottom, image->GetHeight());
        CImagePtr cropped;
        CropDIB(cropped, picture, selection);
        // When cropping gives no picture the whole one stays in place and is copied instead.
        if (!cropped.GetDIB().IsNull()) picture = cropped.GetDIB();
    }
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (picture.IsNull() || !CopyImageToClipboard(picture, item ? item->GetPath() : std::wstring())) {
        ShowMessage(&m_host.Frame(), kCopyFailedMessage, L"The picture could not be put on the clipboard.");
        return;
    }
    // Stopping the decode above may have left the page half done; loading it again completes what
    // is on screen. A page that was already decoded needs no reload.
    if (!image->IsPageDecoded()) m_host.ReloadCurrent(false, true);
}

// Puts the item on the clipboard as a cut and takes it out of the viewer's list. The file itself
// is not touched here. The list changes after the clipboard has accepted the item, so a busy
// clipboard leaves the picture where it was.
void ViewerItemGroup::CutFile() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (m_host.Modes().editMode || !item || !ItemCommandState(kCutFileCommand, ItemFacts()).enabled) return;
    CDirRefTable table;
    table.Add(item);
    if (!CopyItemsToClipboard(table, true)) {
        ShowMessage(&m_host.Frame(), kClipboardBusyMessage, L"The clipboard cannot be opened.");
        return;
    }
    m_host.RemoveCurrent(true);
}

// Runs the whole drag before it returns, and answers with the effect the drop target chose. No
// item, or data that cannot be offered, gives kDropEffectNone; a copy leaves the list alone.
uint32_t ViewerItemGroup::DragOut() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item) return kDropEffectNone;
    CDirRefTable table;
    table.Add(item);
    DirEntriesDataObject data;
    if (!data.SetEntries(table)) return kDropEffectNone;
    CDropSource source(data, &m_host.Frame());
    const uint32_t effect = source.DoDragDrop(data.GetAllowedEffects());
    // The file went elsewhere: the list follows, as after a remove.
    if (effect == kDropEffectMove) m_host.RemoveCurrent(true);
    return effect;
}

// The order matters: stop the advance, let go of the file, delete, then either drop the item from
// the list or load it again, and finally resume the advance. Both the menu command and the Delete
// key end here, each with its own modifier state.
void ViewerItemGroup::DeleteCurrent(bool shift, bool ctrl) {
    if (m_host.Modes().editMode) return;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (!item || !item->CanDelete() || !m_host.DataManager()) return;
    // Noted before the stop, so the advance is started again at the end only if it was running.
    // Left running, it could move on to another picture while a delete question is open.
    const bool advancing = m_host.Advance().IsRunning();
    m_host.Advance().StopAutoAdvance();
    // The picture lets go of its file before it goes; it is shown again when the file stays.
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    // A page that is not fully decoded still has a decoder, which is closed here so that the file
    // can go. A decoded page lives in memory and needs neither this nor the reload further down.
    const bool released = image && !image->IsPageDecoded();
    if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    if (released) image->CloseDecoder();

    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    // The request names the folder that holds the file as its target. If no entry can be had for
    // it, the operation is not started and the item is treated as not deleted.
    request.target = m_host.DataManager()->GetDirEntry(win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()));
    request.AddEntry(item);
    bool exitAfterDelete = false;
    if (m_host.Options()) {
        auto options = m_host.Options()->GetFileOperationOptions();
        // The lock ends with this block, before the operation runs and may ask its own questions.
        // Without options the request keeps its initial flags and the viewer stays open after the
        // delete.
        auto locked = options.Lock();
        request.flags = DeleteRequestFlags(locked->m_useRecycleBin, locked->m_confirmDelete, locked->m_confirmReadOnly,
                                           shift, ctrl);
        exitAfterDelete = m_host.Options()->GetViewerOptions().Lock()->GetViewerExitAfterDelete();
    }
    InitFileOperationCallbacks(request, &m_host.Frame());
    // One file goes at once: no progress window flashes up for it.
    request.ui.createProgress = nullptr;
    int32_t result = kFileOpFailed;
    const bool ran = !request.target.IsNull() && m_host.DataManager()->DoFileOperation(&request, nullptr, &result);
    // A result of 0 is not enough: the item leaves the list once its file is really gone. If the
    // file is still there, the picture is kept and shown again.
    if (ran && result == 0 && !item->Exists(true)) {
        CDirRefTable gone;
        gone.Add(item);
        if (m_host.Owner()) m_host.Owner()->RemoveItemsFromFrames(gone);
        if (exitAfterDelete) {
            m_host.CloseViewer();
            // Leaves at once, since the viewer is closing: no next picture is shown and the
            // advance is not started again.
            return;
        }
        m_host.RemoveCurrent(true);
    } else if (released || (image && !image->IsPageDecoded())) {
        m_host.ReloadCurrent(false, true);
    }
    // With one picture left there is nothing to advance to. From a list of three a delete leaves
    // two and the advance resumes; from a list of two it leaves one and the advance stays stopped.
    if (advancing && m_host.Images().GetCount() > 1) m_host.Advance().StartAutoAdvance();
}

// One routine for both commands, as they share the destination dialog and the handling of results.
// A move has three extra duties: freeing the file beforehand, telling the frames that the item is
// gone, and taking it off the list.
void ViewerItemGroup::CopyOrMoveCurrent(bool move) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (m_host.Modes().editMode || !item || !m_host.DataManager() ||
        !ItemCommandState(move ? kMoveToCommand : kCopyToCommand, ItemFacts()).enabled)
        return;
    if (!m_host.QuerySaveChanges(nullptr, false)) return;
    CFileOperationRequest request;
    request.operation = move ? kFileOpMove : kFileOpCopy;
    request.owner = &m_host.Frame();
    request.AddEntry(item);
    // Applies to copies alone: when the option to keep catalog data is 0, the flag tells the
    // operation to leave that data out. Without options the flag is not set.
    if (!move && m_host.Options() && m_host.Options()->GetFileOperationOptions().Lock()->m_copyPreserveDBInfo == 0)
        request.flags |= kFileOpNoCatalogCopy;
    {
        // The dialog works on the request through its pointer and is expected to leave the chosen
        // folder in request.target, hence the null check after OK. The braces end the dialog's
        // life before the operation starts.
        CMoveCopyExtractFilesToDlg dialog(&m_host.Frame(), move ? CMoveCopyExtractFilesToDlg::kMove : CMoveCopyExtractFilesToDlg::kCopy,
                                          &request, &m_host.Browser(), m_host.DataManager());
        m_host.SetModalDialogOpen(true);
        const int answer = dialog.DoModal();
        m_host.SetModalDialogOpen(false);
        if (answer != wxID_OK || request.target.IsNull()) return;
    }
    // A moved picture lets go of its file first; it shows again when the file stays.
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    const bool released = move && image && !image->IsPageDecoded();
    if (move && m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    if (released) image->CloseDecoder();
    InitFileOperationCallbacks(request, &m_host.Frame());
    int32_t result = kFileOpFailed;
    const bool ran = m_host.DataManager()->DoFileOperation(&request, nullptr, &result);
    CDirRefTable added, removed, replaced;
    // The lists stay empty when the operation did not run, so the notice below is skipped. It does
    // not ask for result 0, so items that were added before a failure are still announced.
    if (ran) request.GetResultItems(false, &added, &removed, &replaced);
    if (added.GetCount() > 0)
        if (ILumvueApp* app = GetLumvueApp()) app->NotifyDirEntriesAdded(request.target, added, false);
    // After a move the item leaves the list as a removal does; after a copy nothing moves.
    if (move && ran && result == 0 && !item->Exists(true)) {
        CDirRefTable gone;
        gone.Add(item);
        if (m_host.Owner()) m_host.Owner()->RemoveItemsFromFrames(gone);
        m_host.RemoveCurrent(true);
    } else if (released) {
        m_host.ReloadCurrent(false, true);
    }
}

// True tells the caller that the key was used, even if the command then turned out to be refused
// for the item. Hidden frames, edit mode, open dialogs and text fields leave the key to others.
bool ViewerItemGroup::OnItemKey(const wxKeyEvent& event) {
    // A field with the focus takes its own keys (Delete and digits are its editing keys).
    if (!m_host.Frame().IsShown() || m_host.Modes().editMode || m_host.IsModalDialogOpen() || dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) return false;
    const int key = event.GetKeyCode();
    if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && !event.AltDown()) {
        DeleteCurrent(event.ShiftDown(), event.ControlDown());
        return true;
    }
    // The digits 0 to 5 rate the shown item.
    if (!event.HasAnyModifiers() && key >= '0' && key <= '5') {
        // The key's distance from '0' becomes the distance from the first rating id: '4' gives
        // kRateFirstCommand + 4, which OnRating turns back into 4. Digits with a modifier held are
        // left alone, and the number pad's digits have key codes of their own.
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
    // The frame is kept as a plain pointer and not owned, so it has to outlive the sink and the
    // watcher that calls it.
    explicit ViewerFolderSink(wxEvtHandler* frame) : m_frame(frame) {}
    // May be called on the watcher's thread, so it does no more than pack the list and queue it.
    // The table moves into a shared pointer to const: copies of the event's payload then share one
    // table that nobody can alter. wxQueueEvent takes over the event, which must not be used or
    // deleted after that.
    void OnFolderList(int message, std::unique_ptr<CDirRefTable> list) override {
        if (!list) return;
        auto* event = new wxThreadEvent(wxEVT_THREAD, message);
        event->SetPayload(DirEntryTablePayload(std::shared_ptr<const CDirRefTable>(std::move(list))));
        wxQueueEvent(m_frame, event);
    }

private:
    wxEvtHandler* m_frame;
};

}  // namespace

bool ViewerItemGroup::IsWatchingFolder() const { return m_folderWatch && m_folderWatch->IsWatching(); }

// Stops a running watch without a question. Otherwise it offers the dialog, filled with the
// current picture's folder and the stored options, and starts the watch if the user accepts.
void ViewerItemGroup::ToggleFolderWatch() {
    if (IsWatchingFolder()) {
        m_folderWatch->Stop();
        return;
    }
    EnsureFolderWatcher();
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    m_folderWatch->m_szFolder = item ? win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path()) : std::wstring();
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        m_folderWatch->m_bSort = locked->m_syncSort;
        m_folderWatch->m_bShowNew = locked->m_syncShowNewImmed;
        m_folderWatch->m_bIgnoreOpen = locked->m_syncIgnoreOpen;
    }
    const bool advancing = m_host.Advance().IsRunning();
    m_host.Advance().StopAutoAdvance();
    m_host.SetModalDialogOpen(true);
    const bool accepted = ShowFolderWatchDialog(*m_folderWatch, &m_host.Frame());
    m_host.SetModalDialogOpen(false);
    // The dialog leaves its choices in the watcher's own fields, and they are passed on from
    // there. StartFolderWatch then stores the three switches as the options that prefill the next
    // dialog.
    if (accepted) StartFolderWatch(m_folderWatch->m_szFolder, m_folderWatch->m_bShowNew, m_folderWatch->m_bIgnoreOpen,
                                   m_folderWatch->m_bSort);
    if (advancing) m_host.Advance().StartAutoAdvance();
}

// Creates sink, lister and watcher together, once. The watcher holds just a plain pointer to the
// sink, so the sink must not go before it; the destructor keeps to this by resetting the watcher
// first.
void ViewerItemGroup::EnsureFolderWatcher() {
    if (m_folderWatch) return;
    m_folderSink = std::make_unique<ViewerFolderSink>(&m_host.Frame());
    m_folderLister = std::make_unique<CDataFolderLister>(m_host.DataManager());
    m_folderWatch = std::make_unique<CFolderWatcher>();
    m_folderWatch->m_pSink = m_folderSink.get();
}

bool ViewerItemGroup::StartFolderWatch(const std::wstring& folder, bool showNew, bool ignoreOpen, bool sort) {
    EnsureFolderWatcher();
    // When the call comes from ToggleFolderWatch, folder refers to this very member. Assigning a
    // string to itself leaves it unchanged, but clearing m_szFolder before this line would lose
    // the name.
    m_folderWatch->m_szFolder = folder;
    m_folderWatch->m_bShowNew = showNew;
    m_folderWatch->m_bIgnoreOpen = ignoreOpen;
    m_folderWatch->m_bSort = sort;
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        locked->m_syncSort = sort;
        locked->m_syncShowNewImmed = showNew;
        locked->m_syncIgnoreOpen = ignoreOpen;
    }
    // Another folder than the shown picture's: the list starts afresh with the folder's pictures.
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    std::error_code error;
    // The folders are compared as places on the disk and not as text, so a symbolic link to the
    // same folder counts as equal. If either cannot be examined, the answer is false and the list
    // is cleared.
    if (!item || !fs::equivalent(win::PathOfWide(item->GetPath()).parent_path(), win::PathOfWide(folder), error)) m_host.ClearViewer();
    return m_folderWatch->Start(m_folderLister.get()) != 0;
}

// Takes the lists that the sink queued, on the frame's own thread, so it may change the viewer's
// list directly. First the vanished files leave, then the new ones are merged in, and last the
// shown picture and the two neighbour slots are put right.
void ViewerItemGroup::OnWatchedItems(wxThreadEvent& event) {
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (!table || !m_folderWatch) return;
    const bool advancing = m_host.Advance().IsRunning();
    m_host.Advance().StopAutoAdvance();
    // The items whose files went leave the list first.
    ViewerDocuments& documents = m_host.Documents();
    // Compared with the count after the merge, so that the filmstrip is also updated when files
    // only disappeared.
    const int before = m_host.Images().GetCount();
    // Goes from the end to the start, so removing an entry moves just those already looked at and
    // none is skipped.
    for (int i = m_host.Images().GetLast(); i >= 0; --i) {
        if (m_host.Images().GetAt(i)->Exists(true)) continue;
        if (i == m_host.Images().Current()) {
            // The current picture takes the host's own way out, since removing it changes what is
            // shown. The code below is for the others, whose removal merely shifts positions.
            m_host.RemoveCurrent(false);
            continue;
        }
        const int current = m_host.Images().Current();
        // Works out where the read-ahead and the kept document stand once entry i is gone. A
        // negative answer means that the slot's picture has no place any more and its document is
        // released; otherwise the slot just takes its new position.
        const RemovalPlan plan = PlanRemoveCurrent(m_host.Images().GetCount(), i, documents.m_nReadAheadIndex, documents.m_nCachedIndex);
        if (plan.readAhead < 0) documents.ReleaseReadAheadDocument();
        else documents.m_nReadAheadIndex = plan.readAhead;
        if (plan.cached < 0) documents.ReleaseKeptDocument();
        else documents.m_nCachedIndex = plan.cached;
        m_host.Images().RemoveAt(i);
        // Keeps the same picture current. With current at 5, removing entry 2 makes it 4, while
        // removing entry 7 leaves it at 5. The value was read before RemoveAt for this reason.
        m_host.Images().SetCurrent(i < current ? current - 1 : current);
    }
    // Asked after the removals and before the merge: a list that has just lost its last picture
    // counts as empty, so the first new one is shown even when showing new pictures is turned off.
    const bool wasEmpty = m_host.Images().IsEmpty();
    // A file another program still writes is not readable yet: it waits for the next list.
    auto readable = [](const std::wstring& path) {
        // Opening is the whole test; nothing is read. O_NONBLOCK keeps the call from hanging on
        // something like a named pipe, which would freeze the window, and O_CLOEXEC keeps the
        // descriptor out of programs started meanwhile.
        const int fd = ::open(win::PathOfWide(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    };
    const int current = m_host.Images().Current();
    const WatchMerge merge = MergeWatchedItems(m_host.Images(), *table, m_folderWatch->m_bIgnoreOpen, m_folderWatch->m_bSort, readable);
    if (merge.appended || m_host.Images().GetCount() != before) {
        // The positions the slots were taken for have moved.
        if (m_host.Images().Current() != current) {
            documents.ReleaseReadAheadDocument();
            documents.ReleaseKeptDocument();
        }
        m_host.UpdateFilmstrip(m_host.Modes().developMode ? 1 : m_host.Modes().editMode ? 2 : 0);
    }
    // A target below 0 means that the merge found no picture to go to. Otherwise the picture is
    // shown if the user wants new ones at once, or if there was nothing on screen before.
    if ((m_folderWatch->m_bShowNew || wasEmpty) && merge.target >= 0) {
        m_host.ShowItemAt(merge.target, 1);
    } else if (merge.appended) {
        // The slots follow the new list.
        const bool readAhead = !m_host.Options() || m_host.Options()->GetViewerOptions().Lock()->GetViewerSSReadAhead();
        // A slot is dropped only if its option is on, and both count as on when there are no
        // options. The shown picture stays, but its neighbours may be others now, so what was
        // loaded for the old ones no longer fits.
        const bool cacheBehind = !m_host.Options() || m_host.Options()->GetViewerOptions().Lock()->GetViewerSSCacheBehind();
        if (readAhead) documents.ReleaseReadAheadDocument();
        if (cacheBehind) documents.ReleaseKeptDocument();
    }
    m_host.UpdateStatusBar();
    m_host.UpdateTitle();
    if (advancing) m_host.Advance().StartAutoAdvance();
}

// ---- The private folder ----

namespace {

// The move as the frame and the data layer answer it, for the one-item table of the current item.
class ViewerPrivateMoveHost : public IPrivateFolderMoveHost, public IFileResultReceiver {
public:
    // The private root is looked up once and kept for the whole move. Without a data manager it
    // stays null, which HasPrivateRoot reports, and Folder and ShowFailure both allow for that.
    ViewerPrivateMoveHost(IViewerCommandHost& host, DirEntryRefCountPtr item) : m_host(host), m_item(std::move(item)) {
        if (m_host.DataManager())
            m_root = m_host.DataManager()->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
        m_items.Add(m_item);
    }
    bool HasBrowserFrame() override { return m_host.Owner() != nullptr; }
    bool HasCurrentItem() override { return m_item != nullptr; }
    bool HasPrivateRoot() override { return m_root != nullptr; }
    bool PrivateFoldersAllowed() override { return ArePrivateFoldersAllowed(); }
    // Without options the warning is shown, so a setting that cannot be read does not silence it.
    bool ShowsWarning() override {
        return !m_host.Options() || m_host.Options()->GetFileOperationOptions().Lock()->m_showMoveToPrivateFolderWarning != 0;
    }
    bool ConfirmWarning(bool& dontShowAgain) override {
        const std::wstring text = Text(kPrivateWarningText, L"The picture is moved into the private folder.");
        const std::wstring check = Text(kPrivateCheckText, L"Do not show this message again");
        const std::wstring caption = Text(kPrivateCaptionText, L"Private Folder");
        COkCancelNoShowMessageBox box(text.c_str(), check.c_str(), caption.c_str(), 32515, 0, &m_host.Frame(), 0, 0);
        m_host.SetModalDialogOpen(true);
        const int answer = box.DoModal();
        m_host.SetModalDialogOpen(false);
        // The check box is read whichever button closed the box, so the caller gets it along with
        // a refusal too and decides itself what to do with it.
        dontShowAgain = box.GetDontShowAgain();
        return answer == wxID_OK || answer == 1;
    }
    void TurnWarningOff() override {
        if (m_host.Options()) m_host.Options()->GetFileOperationOptions().Lock()->m_showMoveToPrivateFolderWarning = 0;
    }
    bool IsRootAvailable() override {
        const std::shared_ptr<CPrivateFolderRoot> folder = Folder();
        return folder && folder->IsUnlocked();
    }
    void MakeRootAvailable() override {
        // What Unlock answers is not looked at here; whether the folder has opened is asked
        // through IsRootAvailable, which reads the state anew.
        if (const std::shared_ptr<CPrivateFolderRoot> folder = Folder()) {
            m_host.SetModalDialogOpen(true);
            folder->Unlock(&m_host.Frame());
            m_host.SetModalDialogOpen(false);
        }
    }
    // The move's own numbering (PrivateFolderMove.cpp): 2 and 5 are the folders whose files stay
    // where they are, here what lies on a card, a disc or a catalogued disc.
    int ParentFolderKind() override {
        const std::shared_ptr<CVirtualFolder> parent = m_item->GetParentFolder();
        if (!parent) return -1;
        const int drive = parent->GetDriveType();
        // A picture on a removable drive gives 5, one in an ordinary folder on a fixed drive gives
        // 0, and one without a parent folder gives -1.
        if (drive == kDriveRemovable || drive == kDriveCdRom || parent->GetKind() == FolderKindNorrith) return 5;
        return 0;
    }
    // Fills the member request and not a local one, because Finish reads the added, removed and
    // replaced items from it later. Finish therefore makes sense only after a Run on the same
    // object.
    int32_t Run(int operation) override {
        m_request.operation = operation == 1 ? kFileOpMove : kFileOpCopy;
        m_request.SetItems(m_items);
        m_request.target = m_root;
        InitFileOperationCallbacks(m_request, &m_host.Frame());
        // The picture lets go of its file before it moves.
        if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
        // Refresh marks the frame for painting and Update paints it right away. Otherwise the area
        // the dialogs had covered could stay unpainted until the operation returns.
        m_host.Frame().Refresh();
        m_host.Frame().Update();
        int32_t result = -1;
        const bool ran = m_host.DataManager() && m_host.DataManager()->DoFileOperation(&m_request, nullptr, &result);
        // An operation that did not run must not look like success. Its result is passed on when
        // it is not 0, and a 0 is turned into -1.
        return ran ? result : (result != 0 ? result : -1);
    }
    void Finish(int operation) override {
        FileOperationResults results;
        m_request.GetResultItems(false, &results.added, &results.removed, &results.replaced);
        // Apply reports back to this same object, which is also the receiver: the methods from
        // ItemsAdded to ItemsReplaced pass the changes on to the application, the browser frames
        // and the image cache.
        results.Apply(*this, m_root, operation == 1);
        m_host.RemoveCurrent(true);
    }
    // The frames hear of the results as after any file operation of the viewer's.
    void ItemsAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) override {
        if (ILumvueApp* app = GetLumvueApp()) app->NotifyDirEntriesAdded(folder, items, false);
    }
    void ItemsRemoved(const CDirRefTable& items) override {
        if (m_host.Owner()) m_host.Owner()->RemoveItemsFromFrames(items);
    }
    void ForgetCached(const DirEntryRefCountPtr& item) override {
        // The cache belongs to the Viewer class and not to the host interface, so the frame is
        // asked whether it is one. With another kind of frame there is nothing to forget.
        if (auto* viewer = dynamic_cast<Viewer*>(&m_host.Frame()); viewer && viewer->GetImageCache())
            viewer->GetImageCache()->Remove(item);
    }
    void ItemsReplaced(const CDirRefTable& items) override {
        if (m_host.Owner()) m_host.Owner()->PostItemsToFrames(items);
    }
    void ShowFailure(unsigned messageId) override {
        std::wstring text = Text(messageId, L"The items could not be dropped into \"%s\".");
        const size_t at = text.find(L"%s");
        // The path is put in by plain replacement and the text is never used as a format, so a
        // percent sign in a folder's name does no harm. A message without the mark is shown
        // unchanged.
        if (at != std::wstring::npos) text.replace(at, 2, m_root ? m_root->GetPath() : std::wstring());
        ShowMessageBox(&m_host.Frame(), text, m_host.Frame().GetTitle().ToStdWstring(), MB_OK);
    }

private:
    static std::wstring Text(unsigned id, const wchar_t* fallback) {
        return LoadResourceStringOr(nullptr, id, fallback);
    }
    // Null when there is no root entry or when its folder is of another type; callers treat both
    // as a folder that is not available.
    std::shared_ptr<CPrivateFolderRoot> Folder() {
        return m_root ? std::dynamic_pointer_cast<CPrivateFolderRoot>(m_root->GetFolder()) : nullptr;
    }

    IViewerCommandHost& m_host;
    DirEntryRefCountPtr m_item, m_root;
    CDirRefTable m_items;
    CFileOperationRequest m_request;
};

}  // namespace

// MoveToPrivateFolder holds the sequence of steps and asks the object made here for each answer
// and action. That object lives for this one call, with the item that was current when it began.
void ViewerItemGroup::MoveCurrentToPrivateFolder() {
    if (!ItemCommandState(kMoveToPrivateFolderCommand, ItemFacts()).enabled) return;
    ViewerPrivateMoveHost move(m_host, m_host.CurrentItem());
    MoveToPrivateFolder(move);
}

// ---- The photo editors ----

void ViewerItemGroup::AddMenuFillers() {
    // Where private folders are not allowed their command is not offered at all.
    m_host.MenuStrip()->AddMenuFiller([](std::vector<MenuItem>& popup) {
        // Asked each time the filler runs and not once at the start, so a change of the permission
        // shows in the next pop-up it fills.
        if (!ArePrivateFoldersAllowed()) std::erase_if(popup, [](const MenuItem& m) { return m.command == kMoveToPrivateFolderCommand; });
    });
    // The editors' entries follow the default editor in the pop-up that holds the editors dialog.
    m_host.MenuStrip()->AddMenuFiller([this](std::vector<MenuItem>& popup) {
        // The filler captures this group, so the group must be there whenever the menu strip calls
        // it. Pop-ups without the editors dialog's command are not the editors' menu and are left
        // as they are.
        if (std::ranges::find(popup, kConfigureEditorsCommand, &MenuItem::command) == popup.end()) return;
        // The entries of the last opening and the separator that led them go first.
        const auto firstEntry = std::ranges::find_if(popup, [](const MenuItem& m) { return m.command >= kEditorMenuFirstId && m.command <= kEditorMenuLastId; });
        // The check against begin comes first because firstEntry - 1 would otherwise point before
        // the list. Erasing the separator makes firstEntry invalid, so the next line searches
        // again by id. Without this clearing the entries would pile up with each opening.
        if (firstEntry != popup.begin() && firstEntry != popup.end() && (firstEntry - 1)->separator) popup.erase(firstEntry - 1);
        std::erase_if(popup, [](const MenuItem& m) { return m.command >= kEditorMenuFirstId && m.command <= kEditorMenuLastId; });
        FillEditorsMenu(popup, m_photoEditors, kEditorMenuFirstId, kEditorMenuLastId);
    });
}

// Menu items and editor commands are two runs of ids for the same editors, and the first is
// shifted onto the second: kEditorMenuFirstId + 2 becomes kFirstEditorCommand + 2. The result
// points into m_photoEditors and is null when no editor belongs to the id, so it should not be
// kept across a change of that list.
const PhotoEditor* ViewerItemGroup::EditorOfCommand(int command) const {
    if (command >= kEditorMenuFirstId && command <= kEditorMenuLastId) command += kFirstEditorCommand - kEditorMenuFirstId;
    return command == kDefaultEditorCommand ? m_photoEditors.DefaultEntry() : m_photoEditors.EntryForCommand(command);
}

// Adds to the general facts the two that depend on the editor asked about. That is why OnUpdate
// sends editor ids here and not straight to ItemCommandState.
bool ViewerItemGroup::CanOpenInEditor(int command) {
    ItemCommandFacts facts = ItemFacts();
    const PhotoEditor* editor = EditorOfCommand(command);
    facts.editorExists = editor != nullptr;
    // The suite's own editors from version 3.0.2 on refuse sounds and films.
    facts.editorRefusesMedia = editor && editor->IsSuitePhotoEditor() && editor->version > 302;
    // All editors but the default one are judged by the rule of the first editor's command, since
    // what tells them apart is already in the facts.
    return ItemCommandState(command == kDefaultEditorCommand ? kDefaultEditorCommand : kFirstEditorCommand, facts).enabled;
}

// False covers no item, no such editor, an item the editor may not take, and a failed start. The
// state is checked here as well because a command can arrive without its menu entry having been
// updated.
bool ViewerItemGroup::OpenInEditor(int command) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const PhotoEditor* editor = EditorOfCommand(command);
    if (!item || !editor || !CanOpenInEditor(command)) return false;
    // The file goes to the editor as one argument: no shell reads its name.
    const EditorLaunch launch = PlanEditorLaunch(*editor, {item->GetPath()});
    return StartEditor(launch);  // an editor that cannot start is not reported
}

void ViewerItemGroup::ConfigureEditors() {
    CConfigPhotoEditors dialog(&m_host.Frame(), m_photoEditors);
    m_host.RunModal(dialog);
    // The dialog works directly on the group's list, and how it was closed is not asked: whatever
    // it has changed is saved. The menu filler reads the same list, so the next opening of the
    // pop-up shows the new entries.
    if (m_photoEditors.IsModified()) m_photoEditors.Save();
}
