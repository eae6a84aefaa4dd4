// The small viewer that the comparison window's strip opens on the files of its selection: a frame
// of its own with a tool bar (previous and next picture and page, zoom in, zoom out, 100 %) over
// the image window, which shows one file at a time. The frame fits itself around the picture
// within the work area, and its owner stays disabled while it is open.
#pragma once

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/weakref.h>
#include <wx/window.h>

class CImageViewFrame;
class CLumvueToolBar;
class Image;
class ImageView;

// The frame's commands; those of the image window; its window id; the strip's menu entry.
inline constexpr int kImageViewZoomInCommand = 23055, kImageViewZoomOutCommand = 23056,
                     kImageViewActualSizeCommand = 23057, kImageViewFitCommand = 23058, kImageViewNoCommand = 23059,
                     kImageViewPreviousPage = 23060, kImageViewNextPage = 23061, kImageViewFirstPage = 23062,
                     kImageViewLastPage = 23063;
inline constexpr int kImageViewPreviousImageCommand = 23069, kImageViewNextImageCommand = 23070,
                     kImageViewPreviousPageCommand = 23071, kImageViewNextPageCommand = 23072,
                     kImageViewFullScreenCommand = 23073;
inline constexpr int kImageViewWindowId = 23030;
inline constexpr int kOpenInViewerCommand = 23066;

// The window that holds the file list and the image view, which decodes and paints the shown
// file. Made (without a window) by the frame's constructor, so that the opener can give it its
// files before the frame shows; destroyed with the frame.
class CImageViewWnd2 : public wxWindow {
public:
    CImageViewWnd2() = default;
    ~CImageViewWnd2() override;
    bool Create(CImageViewFrame* frame);

    // The display scale of the window that opened the viewer (the toolkit scales the pictures).
    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    void AddFile(const std::wstring& path) { m_paths.push_back(path); }
    int GetFileCount() const { return int(m_paths.size()); }
    int GetCurrentIndex() const { return m_index; }
    const std::wstring& GetCurrentPath() const;
    Image* GetImage() const;
    ImageView* GetView() const { return m_view; }
    int GetZoomPercent() const { return m_zoom; }

    // Steps through the files; without `wrap` nothing happens at either end. The new index.
    int NextImage(bool wrap);
    int PreviousImage(bool wrap);
    // The zoom, page and fit commands (23055 to 23063).
    void RunCommand(int command);
    void FitFrameToImage();

private:
    void LoadCurrent();
    void SetZoomPercent(int percent);
    void ComputeFitZoom(bool shrink, bool enlarge);
    void ChangePage(int command);
    void UpdateCaption();

    CImageViewFrame* m_frame = nullptr;
    ImageView* m_view = nullptr;  // owns the shown image
    int m_zoom = 100;
    double m_scale = 1.0;
    std::vector<std::wstring> m_paths;
    int m_index = 0;
};

class CImageViewFrame : public wxFrame {
public:
    CImageViewFrame();
    ~CImageViewFrame() override;

    CImageViewWnd2* GetImageWindow() const { return m_imageWindow; }
    // Makes the frame over `owner` (which may be null) and shows it on the image window's first
    // file. The opener disables the owner before; every way the frame closes enables it again.
    bool Show(wxWindow* owner);
    using wxFrame::Show;
    // The frame on the files, over a disabled `owner`; null when there is none to show (nothing
    // is made then).
    static CImageViewFrame* Open(wxWindow* owner, const std::vector<std::wstring>& paths, double scale);

    // A command as the tool bar gives it (the pointer then goes back onto its button) or as a key
    // does (`fromToolBar` false).
    void RunCommand(int command, bool fromToolBar);
    void ToggleFullScreen();
    bool IsViewerFullScreen() const { return m_fullScreen; }
    int GetCurrentIndex() const { return m_index; }
    CLumvueToolBar* GetToolBarWindow() const { return m_toolBar; }
    // Enables the tool bar's buttons for the shown file.
    void UpdateButtons();

private:
    void OnKey(wxKeyEvent& event);
    void PlaceChildren(const wxSize& client);
    void EnableOwner();

    CLumvueToolBar* m_toolBar = nullptr;
    CImageViewWnd2* m_imageWindow;
    wxWeakRef<wxWindow> m_owner;
    int m_index = 0;
    int m_fileCount = 0;
    bool m_fullScreen = false;
    bool m_layoutChanged = false;
    wxRect m_savedFrame;
};
