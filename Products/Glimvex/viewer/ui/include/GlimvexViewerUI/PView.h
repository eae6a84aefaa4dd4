// The window in which the fast viewer shows one picture of its folder: the folder's file table,
// the image view that decodes and draws the current entry on its loader thread, the read-ahead of
// the next one and the folder listing. Keys, wheel and mouse, zoom, placement, full screen and the
// frame's status texts and menu states.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GlimvexViewer/FileTable.h"
#include "GlimvexViewer/FolderDiscovery.h"
#include "GlimvexViewer/ReadAheadCache.h"
#include "GlimvexViewer/ViewRules.h"
#include "GlimvexViewerUI/FrameView.h"
#include "ImageLib/DIB.h"
#include "Shell/AssociationCheck.h"

class CMenu;
struct CSaveAsRequest;
class wxTimer;
class Image;
class PVImageView;

class PView : public CFrameView, public glimvex::IViewTable {
public:
    static constexpr UINT kListingEndedMessage = WM_USER + 101;
    static constexpr UINT kIgnoredMessage = WM_USER + 99;
    static constexpr UINT kDecodeEndedMessage = WM_USER + 2;
    static constexpr UINT kStatusMessage = WM_APP + 21;       // the status texts again, on the UI thread
    static constexpr UINT kFolderEmptyMessage = WM_APP + 22;
    static constexpr UINT kPopupMenu = 4402;
    static constexpr UINT kLoadingText = 40116, kProgramName = 104, kNoImageText = 150;
    static constexpr UINT_PTR kDiscoveryTimer = 105, kCursorTimer = 102, kWatchTimer = 104;

    PView(CViewFrame& frame, const std::wstring& path, int index);
    ~PView() override;

    // The frame's view.
    const std::wstring& GetCurrentPath() const override;
    bool Offers(UINT command) const override;
    bool ConfirmLeaveImage() override;
    bool IsDiscoveryRunning() const override { return discovery_ && discovery_->IsDiscovering(); }
    void StopDiscovery(PendingAction action) override;
    void StartDiscovery() override;
    bool IsReadAheadBusy() const override { return readAhead_ && readAhead_->IsBusy(); }
    void StopReadAhead() override;
    void StartReadAhead() override;
    void ApplyBackground() override;
    void Reload() override;
    void Refit() override { OnLayout(); }
    void OnFolderChanged() override;
    void Print() override {}
    void SetWallpaper(int flags) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ActualSize() override;
    void FitImage() override;
    void Refresh() override;
    void CopyToClipboard() override;
    void ToggleFullScreen() override;
    void SaveImage(int asCopy) override { SaveImageFile(asCopy != 0); }
    void GoPrevious() override;
    void GoNext() override;
    void GoFirst() override;
    void GoLast() override;
    void GoPage(UINT command) override;
    void DeleteCurrent() override { DeleteCurrentFile(); }
    void RotateRight() override { Rotate(90); }
    void RotateLeft() override { Rotate(-90); }
    void OpenInMainProgram() override;
    void OpenInMainProgramPlain() override;
    void PerformAssociations() override;
    void ShowOptions() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(wxDC&) override {}
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint) override;

    // Making an entry current: 1 when a picture is shown.
    int LoadEntry(int index);
    void ShowImageAt(int index) override;
    void StepBack();
    void StepForward();

    void SetZoom(double zoom);
    void ComputeFitZoom();
    void ZoomToSelection();
    void PlaceImageWindow();
    SIZE GetViewSize() const;
    int GetImageWidth() const;
    int GetImageHeight() const;
    void SetFullScreen(bool on);
    bool IsFullScreen() const;
    void UpdateStatus(int loading);
    void OnSize(WPARAM kind);
    void OnLayout();
    void ApplyOptions();
    void ShowContextMenu(POINT screen);
    // Whether the picture's file can be opened (asked once per picture).
    bool CanOpenImage(Image* image);

    // The image commands. Each answers 1 when done.
    int Rotate(int angle);
    int ShowRotated(const CDIBPtr& picture);
    static Image* CreateImageFromDIB(const CDIBPtr& picture);
    CDIBPtr GetFullSizeImage();
    int DecodeFullSize(Image* image, int page, bool deep);
    int SaveImageFile(bool asCopy);
    int RunSave(CSaveAsRequest& request);
    int DeleteCurrentFile();
    // Closes the viewer once the main program runs, or after the wait (timers, never a sleep).
    void WaitAndClose();
    bool IsWaitingForMainProgram() const { return waitTimer_ != nullptr; }
    bool IsRawEntry();
    // The turn of the held copy against the file (0 without one).
    int GetRotation() const { return rotated_.IsNull() ? 0 : rotation_; }
    bool HasRotatedCopy() const { return !rotated_.IsNull(); }
    const std::wstring& GetLastSaveFolder() const { return lastSaveFolder_; }

    // Questions and messages of the commands (tests replace them). The leave dialog answers
    // IDOK, IDCANCEL, 1006 (save a copy) or 1007 (discard); `okEnabled` false for a RAW entry.
    std::function<int(bool okEnabled)> askLeave;
    // A yes/no question: true for yes.
    std::function<bool(const std::wstring& text, const std::wstring& caption)> askYesNo;
    // A message by its text and caption ids.
    std::function<void(UINT textId, UINT captionId)> tell;
    // Moving a file to the trash: 0, or the code (50 where the file system has none).
    std::function<DWORD(const std::wstring& path)> trash;
    // The file-type question of the association set-up.
    shell::AssociationQuestion askAssociations;
    // Where the program and its file-type description lie (tests point it at their own).
    std::filesystem::path programFolder = shell::AssociationCheck::ProgramFolder();

    // What the tests and the frame read.
    PVImageView* GetImageView() const { return imageView_; }
    Image* GetCurrentImage() const { return image_; }
    int GetZoomStep() const { return zoomStep_; }
    double GetZoomFactor() const { return zoom_; }
    int GetDirection() const { return direction_; }
    bool IsManualZoom() const { return manualZoom_; }
    glimvex::CRACBImageCachingManager* GetReadAhead() const { return readAhead_.get(); }
    // The pop-up menu's opening: the menu and the screen point (tests replace it; the default
    // shows the themed menu).
    std::function<void(CMenu* menu, POINT screen)> trackMenu;
    // Told as an entry's page is asked for: true when it was decoded already (by the read-ahead
    // or kept from before), false when the image view's loader starts on it (tests watch it).
    std::function<void(bool decoded)> onShowPage;
    // The question about a file that vanished: true for OK.
    std::function<bool(const std::wstring& text, const std::wstring& caption)> askFileGone;

    // IViewTable.
    glimvex::CFEntryTable& Entries() override { return table_; }
    std::mutex& ViewLock() override { return lock_; }
    int GetCurrentIndex() const override { return current_; }
    void SetCurrentIndex(int index) override { current_ = index; }
    void PostToView(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostToFrame(UINT message, WPARAM wParam, const std::wstring& text) override;
    void PostStatusUpdate() override;
    void PostFolderEmpty() override;
    void UpdateStatus() override { UpdateStatus(0); }
    void StartStatusTimer() override;
    void ShowMessage(UINT textId, UINT captionId, UINT type, const std::wstring& arg) override;
    void StopFolderWatch() override;
    void ClearImage() override;
    void ShowNoImage() override;
    Display GetDisplay() const override;

private:
    void PostCommand(UINT command);
    // One zoom step in or out; the zoom is the user's from then on.
    void StepZoom(bool in);
    // Steps 3 to 10 of making an entry current; `refresh` is the re-show of the same entry.
    void ShowCurrent(glimvex::CFileSysEntry* entry, bool refresh, bool setImage);
    void ApplyViewOptions();
    void StartDecodeOrNotify();
    void SetTopmost();
    std::wstring Text(UINT id) const;
    bool Scrolls() const;
    void OnKey(UINT message, WPARAM key);
    void RestartCursorTimer();
    RECT AreaRect() const;

    CViewFrame& frame_;
    // Guards the table, the current index and the entries' pictures.
    std::mutex lock_;
    glimvex::CFEntryTable table_;
    Image* image_ = nullptr;  // the current entry's
    PVImageView* imageView_ = nullptr;
    std::unique_ptr<glimvex::CRACBImageCachingManager> readAhead_;
    std::unique_ptr<glimvex::CFolderDiscovery> discovery_;
    bool paintedOnce_ = false;
    std::wstring lastSaveFolder_;
    CDIBPtr rotated_;
    int current_ = 0;
    int direction_ = 0;
    int wrap_ = 1;
    int zoomStep_ = glimvex::kActualSizeStep;
    double zoom_ = 1.0;
    bool resizing_ = false;
    bool manualZoom_ = false;
    bool menuOpen_ = false;
    // The last answer of CanOpenImage.
    Image* probed_ = nullptr;
    std::wstring probedPath_;
    bool probedResult_ = false;
    std::wstring currentPath_;
    int rotation_ = 0;
    // The wait for the main program: the probe every 300 ms, then the close a second later.
    std::unique_ptr<wxTimer> waitTimer_;
    int waited_ = 0;
    void OpenInMain(std::vector<std::wstring> arguments);
    void ShowInfo(UINT textId, UINT captionId, long style);
    void AfterWait();
};
