/*
 * The window around the image view: it paints the background, passes mouse input to the viewer
 * host and accepts dropped files. The same mouse handlers sit on this window and on the view's
 * inner window, so a click works alike on the image and beside it. The host may be null; drops are
 * then refused and mouse input reaches no viewer.
 */
#include "ViewerPanesUI/ImageViewWnd.h"

#include <wx/dcbuffer.h>

#include "DataUI/DropTarget.h"
#include "ChromeUI/UiDrawing.h"
#include "ImageLibUI/ImageView.h"
#include "Options/ViewerOptions.h"
#include "ViewerPanes/PaneRules.h"

namespace {

// Files dropped onto the viewer are opened there; only files on disk count (virtual files of
// another program would be gone with the drag).
class FileDrop : public CMyDropTargetHandler {
public:
    explicit FileDrop(IViewerHost* host) : CMyDropTargetHandler(nullptr), m_host(host) {}
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint*, int32_t, DragDataKind) override {
        target = DirEntryRefCountPtr();
        return false;
    }
    uint32_t OnDragOver(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override {
        return m_host && HasFiles() ? kDropEffectCopy : kDropEffectNone;
    }
    int32_t OnDropEx(wxWindow*, IDropDataSource*, uint32_t, uint32_t, wxPoint) override { return -1; }
    // The paths are copied out of the reader before OnDragLeave ends the drag, which happens for
    // refused drops too. The host is called last, with a list that no longer depends on the drag.
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint) override {
        std::vector<std::wstring> paths;
        if (effect != kDropEffectNone && m_host && ReadData(data, false) && HasFiles()) paths = GetReader().GetFileList();
        OnDragLeave(window);
        if (paths.empty()) return false;
        m_host->DropFiles(paths);
        return true;
    }

private:
    bool HasFiles() const {
        return !GetReader().GetFileList().empty() && !(GetReader().GetFlags() & kDropVirtualFiles);
    }
    IViewerHost* m_host;
};

}  // namespace

CImageViewWnd::CImageViewWnd(wxWindow* frame, IViewerHost* host, CViewerOptions* options, ViewMaker makeView)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_SUNKEN),
      m_host(host), m_options(options) {
    // wxGTK3 has no separate erase: the paint handler fills the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view = makeView ? makeView(this) : std::make_unique<ImageView>(this);
    m_drop = std::make_unique<FileDrop>(host);
    m_dropTarget = std::make_unique<CMyDropTarget>();
    m_dropTarget->Register(this, m_drop.get());
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        DrawBackground(dc);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // The host fits the image together with its layout where it can; the view positions itself
        // only without a host or when RefitImage returns false.
        if (!m_host || !m_host->RefitImage()) m_view->PositionImageWindow();
        Refresh();
    });
    BindMouse(this);
    // wx does not pass mouse events up to the parent, so the inner window needs its own bindings.
    // The comparison prevents double handling when the view draws straight into this window.
    if (wxWindow* inner = m_view->GetWindow(); inner && inner != this) BindMouse(inner);
}

// The drop target works with m_drop through a plain pointer, so it goes first, while the handler
// still exists.
CImageViewWnd::~CImageViewWnd() {
    m_dropTarget.reset();
    m_view.reset();
}

void CImageViewWnd::BindMouse(wxWindow* window) {
    window->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
        if (m_host) m_host->OnImageDoubleClick();
    });
    window->Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent&) {
        if (m_host) m_host->ToggleFullScreen();
    });
    window->Bind(wxEVT_RIGHT_UP, &CImageViewWnd::OnRightUp, this);
    window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (wxWindow* viewer = m_host ? m_host->GetViewerWindow() : nullptr) viewer->SetFocus();
        e.Skip();
    });
    window->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (m_host) m_host->OnViewerMouseMove(e.GetPosition(), e.ShiftDown());
        e.Skip();
    });
}

// Releasing the right button with the left still held toggles full screen. Otherwise the viewer
// gets a context menu event. That event carries screen coordinates, while the mouse position is
// relative to the window that was hit, hence the conversion through the event's source.
void CImageViewWnd::OnRightUp(wxMouseEvent& event) {
    if (!m_host) return;
    if (event.LeftIsDown()) return m_host->ToggleFullScreen();
    wxWindow* viewer = m_host->GetViewerWindow();
    if (!viewer) return;
    wxWindow* source = static_cast<wxWindow*>(event.GetEventObject());
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), source ? source->ClientToScreen(event.GetPosition()) : wxPoint());
    menu.SetEventObject(this);
    viewer->GetEventHandler()->ProcessEvent(menu);
}

void CImageViewWnd::DrawBackground(wxDC& dc) {
    if (!m_paintBackground) return;
    const int style = m_options ? m_options->m_backgroundStyle : 0;
    const COLORREF chosen = m_options ? COLORREF(m_options->m_backgroundColour) : 0;
    const bool fullScreen = m_host && m_host->IsFullScreen();
    FillRectSolid(dc, wxRect(GetClientSize()), ViewerBackColor(style, chosen, fullScreen, GetUiImageViewBackColor()));
}
