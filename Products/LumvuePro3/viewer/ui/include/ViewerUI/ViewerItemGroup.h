// The viewer's commands on the item it shows and on its file: rating, tag, caption, rename, copy
// and move, the picture or the file on the clipboard, dragging the file out, delete, the
// categories, the watched folder, the sound clip, and the small commands of the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Browser/PhotoEditors.h"
#include "Data/DirEntry.h"
#include "Viewer/ItemCommands.h"
#include "ViewerUI/ViewerCommandGroup.h"

class CDataFolderLister;
class CFolderWatcher;
class IFolderListSink;
class IViewerCommandHost;
class SoundAnnotationPlayer;
class wxKeyEvent;
class wxThreadEvent;

class ViewerItemGroup : public ViewerCommandGroup {
public:
    explicit ViewerItemGroup(IViewerCommandHost& host);
    // The watch stops (its thread joined) and the clip ends before its temporary copy goes.
    ~ViewerItemGroup() override;

    const char* GroupName() const override { return "item"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    ItemCommandFacts ItemFacts();
    void OnRating(int command);
    void ToggleTag();
    // The caption dialog for the current item; OK stores the caption in the catalog.
    void EditCaption();
    // Copy to or move to another folder through the destination dialog; a moved item leaves the list.
    void CopyOrMoveCurrent(bool move);
    // Every category of the shown item goes (items without a catalog record keep theirs).
    void RemoveAllCategories();
    // Asks for the new name; RenameCurrentTo renames the current item's file in its folder
    // (false when the data layer refused).
    void RenameCurrent();
    bool RenameCurrentTo(const std::wstring& name);
    // The picture, or the selected part of it, on the clipboard.
    void CopyImage();
    // The file on the clipboard to be moved by the paste; the item leaves the list.
    void CutFile();
    // Command 2259: the current item as a one-item list; with Shift the whole list (2282).
    void PrintCurrent();
    // The image view's right-drag: the current item's file goes out as the desktop's file list;
    // a drop that moved it takes the item out of the list. The drop's effect (0 for none).
    uint32_t DragOut();
    // Deletes the current item's file as the file-operation options say (Shift: for good,
    // Ctrl: without asking); the next item shows once the file is gone.
    void DeleteCurrent(bool shift, bool ctrl);
    // The keys of the item commands (Delete, the ratings); false for other keys.
    bool OnItemKey(const wxKeyEvent& event);
    // The item's catalog data changed: this frame's panes and every other frame hear of it.
    void TellFramesOfChange(const DirEntryRefCountPtr& item);

    // The watched folder: command 2283 asks for it (or stops the watch); its pictures join the
    // list as they come (the watcher's message 1025, OnWatchedItems).
    void ToggleFolderWatch();
    bool StartFolderWatch(const std::wstring& folder, bool showNew, bool ignoreOpen, bool sort);
    bool IsWatchingFolder() const;
    void OnWatchedItems(wxThreadEvent& event);

    // The current item's sound clip (recorded in the picture or a ".wav" beside it): 1 plays it,
    // 0 stops, -1 toggles. 1 when it now plays or was stopped on request; 0 when there is
    // nothing to play or the player failed. Every clip plays from one temporary copy.
    int PlaySoundClip(int mode);
    bool IsPlayingSoundClip() const;
    bool CurrentHasSoundClip();
    // Asks, then deletes the current item's clip (the recording in the picture, or the sound file
    // beside it); the picture stays.
    void DeleteSoundClip();
    // The unique number of the item whose clip plays (CDirEntry::GetUniqueID); 0 when none.
    int GetPlayingSoundItem() const;
    // The temporary copy the clips play from; empty before the first clip.
    const std::wstring& SoundFile() const { return m_soundFile; }

    // The current item's file moves into the catalog's private folder (copied from a card or a
    // disc) and leaves the list.
    void MoveCurrentToPrivateFolder();

    // The configured photo editors: Tools' editor menu lists them as it opens; an editor gets
    // the current item's file as its one argument (2138 the default editor, 33000 + n the others).
    void AddMenuFillers();
    bool CanOpenInEditor(int command);
    bool OpenInEditor(int command);
    void ConfigureEditors();
    PhotoEditorList& PhotoEditors() { return m_photoEditors; }

private:
    void EnsureFolderWatcher();
    const PhotoEditor* EditorOfCommand(int command) const;

    IViewerCommandHost& m_host;
    std::unique_ptr<SoundAnnotationPlayer> m_soundPlayer;
    std::wstring m_soundFile;  // the temporary copy the clips play from; deleted with the group
    std::unique_ptr<IFolderListSink> m_folderSink;
    std::unique_ptr<CDataFolderLister> m_folderLister;
    std::unique_ptr<CFolderWatcher> m_folderWatch;
    PhotoEditorList m_photoEditors;
};
