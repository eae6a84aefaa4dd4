/*
 * Shows one picture at a time from a list of paths and keeps the owner window disabled until the
 * frame goes. Open hands the scale and paths to the image window before Show creates that window,
 * because creating it loads the first picture. Tool bar clicks and most keys meet in the frame's
 * RunCommand, which passes them on; the image window then sizes the frame, renews the caption and
 * calls back into UpdateButtons. The frame's index is only a copy, taken from what NextImage and
 * PreviousImage return.
 */
#include "CompareStripUI/ImageViewFrame.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/settings.h>

#include "ChromeUI/LumvueToolBar.h"
#include "CompareStrip/ImageViewRules.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Win/TextCodec.h"

namespace {

// The product's name in the caption (text 100).
constexpr unsigned kProductTitleText = 100;
// The decode steps made at once before the view's thread goes on.
constexpr int kFirstDecodeSteps = 8;

// The tool bar from left to right. A command of 0 stands for a separator. The command number is
// also the id of the button's resource string, and `text` is used when that string can't be
// loaded.
const struct {
    int command;
    wxArtID art;
    const wchar_t* text;
} kButtons[] = {
    {kImageViewPreviousImageCommand, wxART_GO_BACK, L"Shows the previous picture\nPrevious Picture"},
    {kImageViewNextImageCommand, wxART_GO_FORWARD, L"Shows the next picture\nNext Picture"},
    {0, {}, nullptr},
    {kImageViewPreviousPageCommand, wxART_GO_UP, L"Shows the previous page\nPrevious Page"},
    {kImageViewNextPageCommand, wxART_GO_DOWN, L"Shows the next page\nNext Page"},
    {0, {}, nullptr},
    {kImageViewZoomInCommand, wxART_PLUS, L"Zooms in one step\nZoom In"},
    {kImageViewZoomOutCommand, wxART_MINUS, L"Zooms out one step\nZoom Out"},
    {kImageViewActualSizeCommand, wxART_FULL_SCREEN, L"Shows the picture at its actual size\n100%"},
};

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The work area of the screen that shows `window`.
wxRect WorkArea(const wxWindow* window) {
    // A window that lies on no display gives wxNOT_FOUND; display 0 stands in, so that callers
    // still get a usable area.
    const int display = wxDisplay::GetFromWindow(window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
}

// GetMetric answers -1 for a metric the platform doesn't know. Zero keeps such an answer from
// shrinking the sums made with it.
int Metric(wxSystemMetric metric, const wxWindow* window) { return std::max(0, wxSystemSettings::GetMetric(metric, window)); }

}  // namespace

// ---- the image window ---------------------------------------------------------------------

CImageViewWnd2::~CImageViewWnd2() { delete m_view; }

// The order matters: m_frame must be set before LoadCurrent, since FitFrameToImage and
// UpdateCaption return at once without it, and m_view must exist before the size handler that uses
// it is bound. The paths have to be added beforehand for a picture to show at once; an empty list
// leaves the window black.
bool CImageViewWnd2::Create(CImageViewFrame* frame) {
    if (!wxWindow::Create(frame, kImageViewWindowId, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN)) return false;
    m_frame = frame;
    SetBackgroundColour(*wxBLACK);
    m_view = new ImageView(this);
    m_view->SetUseScreenDepth(true);
    m_view->SetResampleMode(0);
    m_view->SetBackgroundColor(*wxBLACK);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_view->PositionImageWindow();
    });
    // A double click on the picture closes the viewer.
    if (wxWindow* picture = m_view->GetWindow())
        picture->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_frame->Close(); });
    m_index = 0;
    if (!m_paths.empty()) LoadCurrent();
    return true;
}

// The reference points into m_paths, or to a shared empty string when the index is out of range,
// so it should not be kept across a change of the list.
const std::wstring& CImageViewWnd2::GetCurrentPath() const {
    static const std::wstring none;
    return m_index >= 0 && m_index < int(m_paths.size()) ? m_paths[size_t(m_index)] : none;
}

Image* CImageViewWnd2::GetImage() const { return m_view ? m_view->GetImage() : nullptr; }

// Needs m_view, so it may run only after Create has made it. Callers set m_index to a valid entry
// first. The local pointer stays usable after SetImage, as the view holds the picture from then
// on.
void CImageViewWnd2::LoadCurrent() {
    auto* image = new Image(GetCurrentPath().c_str());
    image->CanOpen();
    // The view owns the picture and keeps its zoom.
    m_view->SetImage(image, ImageView::kOwnsImage);
    // m_zoom is a percentage and the view takes a factor: 150 becomes 1.5.
    m_view->SetZoom(m_zoom / 100.0);
    // A few steps now so that the frame never shows empty; the rest on the view's thread.
    m_view->DecodeSteps(kFirstDecodeSteps);
    m_view->StartDecodeThread(0, kWholePageSteps);
    FitFrameToImage();
    UpdateCaption();
    test_events::Event("image view shown")
        .Add("index", m_index)
        .Add("path", win::WideToUtf8(GetCurrentPath()))
        .Add("zoom", m_zoom)
        .Add("page", image->GetCurrentPage());
}

// Returns the index now shown, which the frame copies. With three pictures and index 2, wrap goes
// to 0, while without wrap the index stays 2 and nothing is loaded again. An empty list changes
// nothing in either case.
int CImageViewWnd2::NextImage(bool wrap) {
    const int count = int(m_paths.size());
    if (m_index < count - 1)
        ++m_index;
    else if (wrap && count > 0)
        m_index = 0;
    else
        return m_index;
    LoadCurrent();
    return m_index;
}

// The mirror of NextImage: from index 0 of three pictures, wrap goes to 2; without wrap the
// picture stays.
int CImageViewWnd2::PreviousImage(bool wrap) {
    const int count = int(m_paths.size());
    if (m_index >= 1)
        --m_index;
    else if (wrap && count > 0)
        m_index = count - 1;
    else
        return m_index;
    LoadCurrent();
    return m_index;
}

// Keeps m_zoom, the view and the caption in step. It doesn't resize the frame; callers follow it
// with FitFrameToImage.
void CImageViewWnd2::SetZoomPercent(int percent) {
    m_zoom = percent;
    m_view->SetZoom(percent / 100.0);
    UpdateCaption();
}

void CImageViewWnd2::RunCommand(int command) {
    // Taken from the view and rounded, not cut: 0.29 * 100 comes out just under 29 in floating
    // point, and the added half keeps it 29 instead of 28.
    const int shown = int(m_view->GetZoom() * 100 + 0.5);
    switch (command) {
        case kImageViewZoomInCommand: SetZoomPercent(ImageViewZoomIn(shown)); break;
        case kImageViewZoomOutCommand: SetZoomPercent(ImageViewZoomOut(shown)); break;
        case kImageViewActualSizeCommand: SetZoomPercent(100); break;
        case kImageViewFitCommand: ComputeFitZoom(true, true); break;
        case kImageViewPreviousPage:
        case kImageViewNextPage:
        case kImageViewFirstPage:
        // ChangePage fits the frame itself, and leaves it alone when no page is turned, so the
        // shared call below is skipped.
        case kImageViewLastPage: ChangePage(command); return;
        default: return;  // 23059 does nothing
    }
    FitFrameToImage();
}

// Sets the zoom from the picture's file size, the work area and the frame's border and caption
// sizes. A picture with no width or height leaves the zoom as it was.
void CImageViewWnd2::ComputeFitZoom(bool shrink, bool enlarge) {
    Image* image = GetImage();
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return;
    const wxRect area = WorkArea(this);
    const ImageViewScreen screen{area.width, area.height, Metric(wxSYS_FRAMESIZE_X, m_frame),
                                 Metric(wxSYS_FRAMESIZE_Y, m_frame), Metric(wxSYS_CAPTION_Y, m_frame)};
    SetZoomPercent(ImageViewFitZoom(image->GetFileWidth(), image->GetFileHeight(), screen, shrink, enlarge));
}

// Pages count from 0. In a picture of five pages the last is 4, and a step forward from there
// gives 5, which the range check turns down. Animated pictures don't change page by command.
void CImageViewWnd2::ChangePage(int command) {
    wxBusyCursor busy;
    Image* image = GetImage();
    if (!image || image->IsAnimated()) return;
    const int current = image->GetCurrentPage(), pages = image->GetPageCount();
    const int target = command == kImageViewPreviousPage ? current - 1
                       : command == kImageViewNextPage   ? current + 1
                       : command == kImageViewFirstPage  ? 0
                                                         : pages - 1;
    if (target == current || target < 0 || target >= pages) return;
    image->ReleasePage(target);
    m_view->SetPage(target);
    m_view->ScrollTo(POINT{0, 0});
    m_view->StartDecodeThread(0);
    // A new page starts at 100 %.
    ComputeFitZoom(false, false);
    FitFrameToImage();
    // SetZoomPercent has renewed the caption already, except when ComputeFitZoom returned early;
    // this call makes sure the new page number shows then too.
    UpdateCaption();
    test_events::Event("image view page").Add("page", target).Add("zoom", m_zoom);
}

// Sizes the frame around the picture at the current zoom. A maximized or full screen frame keeps
// its size, and ToggleFullScreen calls here again on the way out if something changed meanwhile.
void CImageViewWnd2::FitFrameToImage() {
    Image* image = GetImage();
    if (!m_frame || !image || m_frame->IsMaximized() || m_frame->IsViewerFullScreen()) return;
    const wxRect area = WorkArea(m_frame);
    const RECT work{area.x, area.y, area.x + area.width, area.y + area.height};
    // Where the frame stands, counted from the work area's corner as a window placement is.
    const wxRect now = m_frame->GetRect();
    // With a work area that starts at (0, 30), a frame at (200, 130) of 500 by 400 gives left 200,
    // top 100, right 700 and bottom 500.
    const RECT placement{now.x - area.x, now.y - area.y, now.x + now.width - area.x, now.y + now.height - area.y};
    // Measured from the live frame, so it covers borders and caption. The tool bar is an ordinary
    // child inside the client area and isn't part of it.
    const wxSize decoration = m_frame->GetSize() - m_frame->GetClientSize();
    const RECT r = ImageViewFrameRect(image->GetFileWidth(), image->GetFileHeight(), m_zoom / 100.0, work, placement,
                                      SIZE{decoration.x, decoration.y});
    m_frame->SetSize(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    // If the frame keeps its size, no size event comes to place the picture, though the zoom may
    // have changed.
    m_view->PositionImageWindow();
}

void CImageViewWnd2::UpdateCaption() {
    if (!m_frame) return;
    Image* image = GetImage();
    std::wstring description;
    if (image)
        Image::FormatImageDescription(description, GetCurrentPath().c_str(), image->GetFormatID(), image->GetFileWidth(),
                                      image->GetFileHeight(), image->GetPageBitDepth(), 1, true, false, true);
    m_frame->SetTitle(ImageViewCaption(ResourceOr(kProductTitleText, L"Lumvue Pro"), image != nullptr, description,
                                       image ? image->GetPageCount() : 0, image ? image->GetCurrentPage() : 0,
                                       image && image->IsAnimated(), m_zoom));
    // The page buttons depend on the picture just described. During a load the frame's own index
    // is still the old one, so the frame calls UpdateButtons once more after taking the new index.
    m_frame->UpdateButtons();
}

// ---- the frame ----------------------------------------------------------------------------

CImageViewFrame::CImageViewFrame() : m_imageWindow(new CImageViewWnd2) {}

CImageViewFrame::~CImageViewFrame() {
    // However the frame goes, its owner takes input again.
    EnableOwner();
    // Made but never created: nothing owns the image window yet.
    if (!m_imageWindow->GetHandle()) delete m_imageWindow;
}

// Returns null for an empty list or when the frame can't be made. Otherwise the frame destroys
// itself when it is closed, so the caller must not delete it.
CImageViewFrame* CImageViewFrame::Open(wxWindow* owner, const std::vector<std::wstring>& paths, double scale) {
    if (paths.empty()) return nullptr;
    auto* frame = new CImageViewFrame;
    frame->GetImageWindow()->SetScale(scale);
    for (const std::wstring& path : paths) frame->GetImageWindow()->AddFile(path);
    if (owner) owner->Disable();
    test_events::Event("image view opened").Add("files", int(paths.size())).Add("ownerEnabled", owner && owner->IsEnabled());
    if (!frame->Show(owner)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

bool CImageViewFrame::Show(wxWindow* owner) {
    // Set before Create can fail: Open then deletes the frame, and the destructor needs m_owner to
    // enable the owner again.
    m_owner = owner;
    if (!Create(owner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_FRAME_STYLE & ~wxMINIMIZE_BOX, "ImageViewFrame"))
        return false;
    if (auto* top = owner ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(owner)) : nullptr)
        SetIcons(top->GetIcons());
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_DEFAULT_STYLE);
    for (const auto& button : kButtons) {
        if (!button.command) {
            m_toolBar->AddSeparator();
            continue;
        }
        m_toolBar->AddCommand(button.command, wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(16, 16)),
                              ResourceOr(button.command, button.text));
    }
    m_toolBar->Realize();
    m_toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { RunCommand(event.GetId(), true); });
    // The char hook reaches the frame before the focused child gets the key, so the keys work
    // wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, &CImageViewFrame::OnKey, this);
    // The event isn't skipped: PlaceChildren alone arranges the children.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { PlaceChildren(GetClientSize()); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // The owner must take input again before the frame goes; on Windows, activation could
        // otherwise pass to another application's window.
        EnableOwner();
        Destroy();
    });
    SetClientSize(FromDIP(wxSize(480, 360)) + wxSize(0, kImageViewToolBarHeight));
    CentreOnScreen();
    // Comes after the tool bar is built, because loading the first picture already updates the
    // buttons and may resize the frame.
    m_imageWindow->Create(this);
    // The load inside Create updated the buttons without this count, hence the second
    // UpdateButtons below.
    m_fileCount = m_imageWindow->GetFileCount();
    PlaceChildren(GetClientSize());
    UpdateButtons();
    // Named in full because the Show of this class, which takes an owner, hides the inherited one.
    wxFrame::Show(true);
    // The decoration is known once the frame is on the screen.
    CallAfter([this] { m_imageWindow->FitFrameToImage(); });
    return true;
}

// The image window gets all that the tool bar leaves, or the whole client area when the bar is
// hidden. It is skipped until it has a handle, since size events arrive before it is created. The
// height is held at zero or more, as wxWidgets reads -1 as a default size.
void CImageViewFrame::PlaceChildren(const wxSize& client) {
    const int bar = m_toolBar && m_toolBar->IsShown() ? kImageViewToolBarHeight : 0;
    if (m_toolBar && bar) m_toolBar->SetSize(0, 0, client.x, bar);
    if (m_imageWindow->GetHandle()) m_imageWindow->SetSize(0, bar, client.x, std::max(0, client.y - bar));
}

// Called by the close handler and again by the destructor; clearing m_owner makes the second call
// do nothing.
void CImageViewFrame::EnableOwner() {
    if (!m_owner) return;
    m_owner->Enable();
    test_events::Event("image view closed").Add("ownerEnabled", m_owner->IsEnabled());
    m_owner = nullptr;
}

void CImageViewFrame::UpdateButtons() {
    if (!m_toolBar) return;
    Image* image = m_imageWindow->GetImage();
    const ImageViewCommands on =
        ImageViewCommandsEnabled(m_index, m_fileCount, image ? image->GetPageCount() : 0,
                                 image ? image->GetCurrentPage() : 0, image && image->IsAnimated());
    m_toolBar->EnableTool(kImageViewPreviousImageCommand, on.previousImage);
    m_toolBar->EnableTool(kImageViewNextImageCommand, on.nextImage);
    m_toolBar->EnableTool(kImageViewPreviousPageCommand, on.previousPage);
    m_toolBar->EnableTool(kImageViewNextPageCommand, on.nextPage);
    m_toolBar->Refresh();
}

// Picture steps don't wrap here, unlike Backspace and Space in OnKey. Page commands are translated
// to the image window's own numbers, while zoom commands go through unchanged.
void CImageViewFrame::RunCommand(int command, bool fromToolBar) {
    switch (command) {
        case kImageViewPreviousImageCommand: m_index = m_imageWindow->PreviousImage(false); break;
        case kImageViewNextImageCommand: m_index = m_imageWindow->NextImage(false); break;
        case kImageViewPreviousPageCommand: m_imageWindow->RunCommand(kImageViewPreviousPage); break;
        case kImageViewNextPageCommand: m_imageWindow->RunCommand(kImageViewNextPage); break;
        case kImageViewZoomInCommand:
        case kImageViewZoomOutCommand:
        case kImageViewActualSizeCommand: m_imageWindow->RunCommand(command); break;
        // Returns before m_layoutChanged is set, because ToggleFullScreen manages that flag
        // itself.
        case kImageViewFullScreenCommand: ToggleFullScreen(); return;
        default: return;
    }
    m_layoutChanged = true;
    UpdateButtons();
    // The frame may have changed its size: the pointer stays on the button it pressed (where the
    // platform lets a program move it).
    if (fromToolBar && m_toolBar) {
        const wxRect button = m_toolBar->GetToolRect(command);
        if (!button.IsEmpty()) m_toolBar->WarpPointer(button.x + button.width / 2, button.y + button.height / 2);
    }
}

void CImageViewFrame::OnKey(wxKeyEvent& event) {
    int command = 0;
    switch (event.GetKeyCode()) {
        case WXK_BACK:
            m_index = m_imageWindow->PreviousImage(true);
            m_layoutChanged = true;
            UpdateButtons();
            return;
        case WXK_SPACE:
            m_index = m_imageWindow->NextImage(true);
            m_layoutChanged = true;
            UpdateButtons();
            return;
        // Close waits until this key event is finished. Escape closes the viewer from full screen
        // as well; it doesn't just leave that mode.
        case WXK_ESCAPE: CallAfter([this] { Close(); }); return;
        case WXK_PAGEUP: command = kImageViewPreviousPageCommand; break;
        case WXK_PAGEDOWN: command = kImageViewNextPageCommand; break;
        case WXK_LEFT: command = kImageViewPreviousImageCommand; break;
        case WXK_RIGHT: command = kImageViewNextImageCommand; break;
        case '8':
        case WXK_NUMPAD_MULTIPLY: command = kImageViewActualSizeCommand; break;
        case 'F': command = kImageViewFullScreenCommand; break;
        case '+':
        case '=':
        case WXK_NUMPAD_ADD: command = kImageViewZoomInCommand; break;
        case '-':
        case WXK_NUMPAD_SUBTRACT: command = kImageViewZoomOutCommand; break;
        default: event.Skip(); return;
    }
    RunCommand(command, false);
}

// Entering clears m_layoutChanged and saves the frame's rectangle before it grows. Commands run in
// full screen set the flag, and leaving uses it to choose between a new fit and the saved
// rectangle.
void CImageViewFrame::ToggleFullScreen() {
    if (!m_fullScreen) {
        m_layoutChanged = false;
        m_savedFrame = GetRect();
        m_fullScreen = true;
        m_toolBar->Hide();
        ShowFullScreen(true, wxFULLSCREEN_ALL);
        PlaceChildren(GetClientSize());
    } else {
        // Cleared first, since FitFrameToImage declines to work while the viewer counts as full
        // screen.
        m_fullScreen = false;
        ShowFullScreen(false);
        m_toolBar->Show();
        PlaceChildren(GetClientSize());
        // A picture or zoom changed in full screen: the frame fits the picture shown now.
        if (m_layoutChanged)
            m_imageWindow->FitFrameToImage();
        else
            SetSize(m_savedFrame);
        m_layoutChanged = false;
    }
    test_events::Event("image view full screen").Add("on", m_fullScreen);
}
