// The commands that organise images without moving them (ratings, captions, keywords,
// categories, the properties pane's tabs, rotation, automatic rotation, exclusion, the image
// basket, tagged items, colour management) and those that open images in the viewer's develop
// or edit mode or put developed images and originals back. Each reads the active pane and its
// selection; the decisions are OrganiseRules'.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BrowserUI/BrowserCommandTable.h"
#include "Viewer/DevelopPresets.h"

class CDevelopParams;
class CSetCaptionDlg;
class ProgressWindow;
struct DevelopGroupSelection;

class COrganiseCommands : public CBoundCommandGroup {
public:
    // Binds the handlers.
    explicit COrganiseCommands(IBrowserCommandHost& host);

    // The rating (0 to 5) on the active selection, through the file list's rating work.
    void RateSelection(int rating);
    // Tools > Rotate Clockwise (90) and Counter-clockwise (270) on the one selected image; a
    // read-only one is refused with a message.
    void RotateSelection(unsigned angle);
    // Turns the file of the list's focused item in place by `angle` and shows its new thumbnail;
    // false (after telling the user) when the file could not be rotated, and when no file has the
    // focus.
    bool RotateFocusedItem(unsigned angle);
    // Turns `item` upright by its stored orientation (`force`: whatever the plug-ins' EXIF
    // rotation setting), after the question when `warn`; true when the file was turned.
    bool AutoRotateItem(DirEntryRefCountPtr item, bool warn, bool force);
    bool CanAutoRotateSelection();
    // A click on the orientation mark of `item` (`selectionClick`: the mark's selection variant):
    // the item turned upright, or with two or more selected the rotate wizard over them. False when
    // the mark does not apply to the item.
    bool OnOrientationMarkClicked(const DirEntryRefCountPtr& item, bool selectionClick);
    void AddSelectionToImageBasket();
    void ToggleColorManagement();
    // Opens images in the viewer's develop (1) or edit (2) mode, or the mode the start item asks
    // for (0): the selection, the basket, the tree's folder or the whole list.
    void OpenInViewerMode(int mode);
    void RestoreOriginals();
    // Tools > Restore Developed: the selected edited pictures go back to their developed state
    // (their settings applied to the kept original again), with progress.
    void RestoreDevelopedImages();
    // Database › Rebuild Developed Thumbnails: the background engine remakes, from their develop
    // settings, the developed versions and thumbnails of the selected pictures that lack a
    // current one; the count queued.
    int RebuildDevelopedThumbnails();
    // Copy Develop Settings (21973): the focused picture's settings, of the groups chosen in the
    // copy dialog (the choice kept for the next copy), on the clipboard.
    void CopyDevelopSettings();
    // Paste Develop Settings (21974): the clipboard's settings, of the groups it holds, go over
    // the selected pictures' own settings; a savable picture's developed thumbnail is made at once.
    void PasteDevelopSettings();
    void ApplyDevelopSettings(const CDevelopParams& params, const DevelopGroupSelection& groups);
    // The develop presets' names for their menu (read on first use), in the order of their
    // commands from 21080.
    std::vector<std::wstring> DevelopPresetNames();
    // A preset command (21080 to 21150): the preset's groups go over the selected pictures' own
    // settings as a paste does. A preset past the list's end or without settings does nothing.
    void ApplyDevelopPreset(int command);
    // The baskets' services for the viewer frame. There is no burn basket: it holds nothing and
    // takes nothing.
    void RemoveFromImageBasket(const CDirRefTable& items);
    bool IsInImageBasket(const DirEntryRefCountPtr& item);
    bool AddItemToBurnBasket(const DirEntryRefCountPtr&) { return false; }
    bool IsInBurnBasket(const DirEntryRefCountPtr&) const { return false; }
    void RemoveItemFromBurnBasket(const DirEntryRefCountPtr&) {}
    // Edit > Captions: the caption dialog for each selected item in turn.
    void RunCaptionDialog();
    // Edit > Keywords: the properties pane shown at its catalog tab, the caret at the end of the
    // keywords box.
    void ShowKeywordsField();
    // Tests answer the caption dialog: true for OK (the dialog as the hook leaves it).
    void SetCaptionDialogHook(std::function<bool(CSetCaptionDlg&)> hook) { captionDialogHook_ = std::move(hook); }

private:
    bool RotateItemFile(const DirEntryRefCountPtr& item, unsigned angle);
    // `step` for each of `items` under the develop progress window (a line per picture), which
    // it hands on as the progress of the thumbnail it makes.
    void ForEachWithDevelopProgress(const CDirRefTable& items,
                                    const std::function<void(const DirEntryRefCountPtr&, ProgressWindow&)>& step);
    // A developed thumbnail at the thumbnail options' cell width and quality.
    void MakeDevelopedThumbnail(const DirEntryRefCountPtr& item, ProgressWindow& progress);
    // The same, as a task of the background engine (none without the engine).
    void QueueDevelopedThumbnail(const DirEntryRefCountPtr& item);
    // The thumbnail options' cell width and scaling quality.
    std::pair<int, int> ThumbnailWidthAndQuality();

    std::function<bool(CSetCaptionDlg&)> captionDialogHook_;
    CDevelopPresetList presets_;
    uint32_t copyGroups_ = 0;  // the groups the last copy took (packed); none before the first
};
