// The viewer's edits of the shown picture without the editor: the quick effects, conversions,
// greyscale and automatic levels with their history, the text overlays, saving, rotating in
// memory and on disk, and the commands that open one filter group of the editor (one-shot edit
// mode).
#pragma once

#include <string>
#include <utility>

#include "Data/DirEntry.h"
#include "ImageOps/ImagePtr.h"
#include "Viewer/ImageCommands.h"
#include "Viewer/SavePlan.h"
#include "ViewerHelpers/CaptionSettings.h"
#include "ViewerHelpers/ViewerUndoList.h"
#include "ViewerUI/ViewerCommandGroup.h"

class IViewerCommandHost;
struct SaveDevelopData;
struct ThumbSize;

class ViewerImageGroup : public ViewerCommandGroup {
public:
    explicit ViewerImageGroup(IViewerCommandHost& host);

    const char* GroupName() const override { return "image"; }
    // The ids the image rule answers for, with saving and rotating.
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The pixel-format code of the newest quick edit or of the shown page; -1 when unknown.
    int ShownPixelFormat();
    ImageCommandFacts ImageFacts();
    // What the edits work on: develop mode's source, the history's top, else the full page.
    CImagePtr GetWorkingImage();
    int ShowProcessedImage(const CDIBPtr& dib, const wchar_t* text);
    void ShowEditedPicture(const CDIBPtr& dib);
    // The formatted overlay texts for the current item go to the image view.
    void RefreshTextOverlays(bool force = false);
    const CCaptionSettings& TextOverlay() const { return m_textOverlay; }
    // IHostAppCB::SaveImage: 1 when the picture was written.
    int SaveImage(int useDefaults, const std::wstring& fileName, const SaveDevelopData* develop, int value1, int value2,
                  int addSavedCopy);
    // A save succeeded since the viewer came to this item.
    bool SavedBefore() const { return m_savedBefore; }
    // A save in edit mode wrote over the shown file, whose document still holds the picture as it
    // was read: true once, for the leave of edit mode, which reads the file again.
    bool TakeRewrittenInEdit() { return std::exchange(m_rewrittenInEdit, false); }
    // The catalog's thumbnail of the current item and the cache's picture become `picture` fitted
    // into the list's cells (their size in `cell`), and the film strip's cell shows it. False when
    // nothing was stored.
    bool ReplaceItemThumbnail(const CDIBPtr& picture, ThumbSize* cell = nullptr);
    int OnRotateCommand(int command);
    // Turns the current file upright by its orientation, without loss; asks first with `ask`.
    void AutoRotate(bool ask);
    // What the image view and the panes report of an item (empty: the current item): 0 shows the
    // properties pane, 2 refreshes the item's state, 8 and 9 toggle its tag, 10 says its picture
    // was shown (the file is turned upright by its orientation). 1 when handled, 0 without an item.
    static constexpr int kItemNotifyProperties = 0, kItemNotifyChanged = 2, kItemNotifyTag = 8,
                         kItemNotifyTagAgain = 9, kItemNotifyShown = 10;
    int OnItemNotify(DirEntryRefCountPtr item, int code);
    // Before another item shows: view mode's unsaved quick edits are saved or dropped (false when
    // the user keeps them), and the saved-before flag clears.
    bool LeaveShownEdits();
    // Another item shows: its picture is reported once it is there (ReportPictureShown, the image
    // view's report of code 10).
    void ExpectPictureShown() { m_shownReportPending = true; }
    void ReportPictureShown();
    // The quick edits of view mode, newest on top.
    CViewerUndoList& QuickEdits() { return m_quickEdits; }

private:
    void RunQuickEditCommand(int command);
    void UndoQuickEdit();
    void OnTextOverlayCommand(int command);
    void OnSaveCommand(int command);
    SaveChoices StoredSaveChoices();
    // The folder of the last save while it exists, else empty.
    std::wstring LastSaveFolder();
    AutoRotateFacts AutoRotateFactsOf(const DirEntryRefCountPtr& item);
    bool AskBeforeAutoRotate();
    void LoadTextOverlay();
    void OnFilterGroupCommand(int command);
    void OnEditToolCommand(int command);

    IViewerCommandHost& m_host;
    CViewerUndoList m_quickEdits;
    CCaptionSettings m_textOverlay;  // as stored; the image view gets a filled-in copy
    bool m_textOverlayLoaded = false;
    bool m_savedBefore = false;  // a save succeeded since the viewer came to this item
    bool m_rewrittenInEdit = false;  // see TakeRewrittenInEdit
    bool m_quickSave = false;    // the save command writes to the item's name without the dialog
    bool m_shownReportPending = false;  // another item shows; its picture is not reported yet
};
