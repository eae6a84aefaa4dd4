// What the main frame asks of the view it shows: the image commands, the view's threads (folder
// discovery and read-ahead) that decide whether the frame may replace or close it now, and the
// follow-ups of a replacement. The view is the frame's child window; keys and messages the frame
// does not handle go to its window procedure.
#pragma once

#include <cstdint>
#include <string>

#include "GlimvexFramework/View.h"
#include "GlimvexFramework/Win.h"
#include "GlimvexViewer/PendingAction.h"

class CMenu;
class CStatusBar;

// What the view asks of the frame that shows it.
class CViewFrame {
public:
    virtual ~CViewFrame() = default;
    virtual CWin& FrameWindow() = 0;
    virtual CStatusBar& GetStatusBar() = 0;
    virtual CMenu* GetMenu() = 0;
    // Set while a picture is loaded: the view shows the wait cursor.
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // 2 actual size, 3 fit.
    virtual int GetFitMode() const = 0;
    virtual void SetFitMode(int mode) = 0;
    virtual void SetFullScreen(bool enter) = 0;
    virtual void EnableToolButton(UINT command) = 0;
    virtual void DisableToolButton(UINT command) = 0;
    // The image commands greyed while a picture loads (or cannot be shown).
    virtual void EnableImageCommands(bool disable) = 0;
    // The frame's own options again (bars, layout) after the options dialog.
    virtual void ApplyFrameOptions() = 0;
    // The mouse moved: a cursor hidden in full screen shows again, and hides after a rest.
    virtual void OnCursorMoved() = 0;
    virtual void StopFolderWatch() = 0;
    // The options dialog over the frame; `owner` hears when it was confirmed.
    virtual void ShowOptionsDialog(CWin& owner) = 0;
};

class CFrameView : public CView {
public:
    ~CFrameView() override = default;

    // The file shown, full path.
    virtual const std::wstring& GetCurrentPath() const = 0;
    // Set by the frame for every new view.
    void SetTag(uint16_t tag) { tag_ = tag; }
    uint16_t GetTag() const { return tag_; }
    // Whether the view offers a command at all (the frame greys the others).
    virtual bool Offers(UINT command) const = 0;

    // The view may be left (a changed image is saved or given up): false keeps it.
    virtual bool ConfirmLeaveImage() = 0;
    virtual bool IsDiscoveryRunning() const = 0;
    // Stops discovery; `action` is done by the frame when it has ended.
    virtual void StopDiscovery(PendingAction action) = 0;
    virtual void StartDiscovery() = 0;
    virtual bool IsReadAheadBusy() const = 0;
    virtual void StopReadAhead() = 0;
    virtual void StartReadAhead() = 0;

    // After the frame's first show of the view.
    virtual void ApplyBackground() = 0;
    virtual void Reload() = 0;
    // The view's size changed: the image is fitted again.
    virtual void Refit() = 0;
    // A change in the shown folder settled.
    virtual void OnFolderChanged() = 0;

    virtual void Print() = 0;
    virtual void SetWallpaper(int how) = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ActualSize() = 0;
    virtual void FitImage() = 0;
    virtual void Refresh() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void SaveImage(int how) = 0;
    virtual void GoPrevious() = 0;
    virtual void GoNext() = 0;
    virtual void GoFirst() = 0;
    virtual void GoLast() = 0;
    virtual void GoPage(UINT command) = 0;
    virtual void DeleteCurrent() = 0;
    virtual void RotateRight() = 0;
    virtual void RotateLeft() = 0;
    virtual void OpenInMainProgram() = 0;
    virtual void OpenInMainProgramPlain() = 0;
    virtual void PerformAssociations() = 0;
    virtual void ShowOptions() = 0;

private:
    uint16_t tag_ = 0;
};
