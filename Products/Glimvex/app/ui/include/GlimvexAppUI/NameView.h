// The view the frame shows until the picture view comes: the file's name in the middle and its
// folder below it, on the settings' background. It offers full screen, the options and opening the
// file in the main program; the frame greys every other view command.
#pragma once

#include <string>

#include "GlimvexAppUI/FrameView.h"

class CMainFrameWnd;

class CNameView : public CFrameView {
public:
    CNameView(CMainFrameWnd& frame, std::wstring path);
    ~CNameView() override;

    const std::wstring& GetCurrentPath() const override { return path_; }
    bool Offers(UINT command) const override;
    bool ConfirmLeaveImage() override { return true; }
    bool IsDiscoveryRunning() const override { return false; }
    void StopDiscovery(PendingAction) override {}
    void StartDiscovery() override {}
    bool IsReadAheadBusy() const override { return false; }
    void StopReadAhead() override {}
    void StartReadAhead() override {}
    void ApplyBackground() override;
    void Reload() override;
    void Refit() override;
    void OnFolderChanged() override;
    void Print() override {}
    void SetWallpaper(int) override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ActualSize() override {}
    void FitImage() override {}
    void Refresh() override {}
    void CopyToClipboard() override {}
    void ToggleFullScreen() override;
    void SaveImage(int) override {}
    void GoPrevious() override {}
    void GoNext() override {}
    void GoFirst() override {}
    void GoLast() override {}
    void GoPage(UINT) override {}
    void DeleteCurrent() override {}
    void RotateRight() override {}
    void RotateLeft() override {}
    void OpenInMainProgram() override;
    void OpenInMainProgramPlain() override;
    void PerformAssociations() override {}
    void ShowOptions() override;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(wxDC& dc) override;

private:
    CMainFrameWnd& frame_;
    std::wstring path_;
    bool painted_ = false;
};
