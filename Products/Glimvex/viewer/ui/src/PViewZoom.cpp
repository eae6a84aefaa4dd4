// The view's zoom and the image window's placement: the zoom steps, the fit, zoom to the
// selection, the view's area and the resize.
#include "GlimvexViewerUI/PView.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/WinClass.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/WindowHelpers.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexViewer/ImageCommandRules.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/SaveAs.h"
#include "ImageSaving/Wallpaper.h"
#include "Metadata/MetadataList.h"
#include "Metadata/RawChains.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Shell/AssociationCheck.h"
#include "Shell/FileOperations.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "Win/TextCodec.h"

using glimvex::ViewerSettings;

// ---- Zoom and placement ----------------------------------------------------------------------

void PView::SetZoom(double zoom) {
    // Keeps the exact factor and, beside it, the nearest step of its whole percent: 0.666 becomes
    // 66 before the step is looked up, as the cast cuts the fraction. The image view hears of the
    // zoom only once it exists. The image window is not moved here, so callers follow with
    // PlaceImageWindow.
    zoom_ = zoom;
    zoomStep_ = glimvex::NearestZoomStep(int(zoom * 100));
    if (imageView_) imageView_->SetZoom(zoom);
}

void PView::ZoomIn() { StepZoom(true); }

void PView::ZoomOut() { StepZoom(false); }

// Steps from the zoom the image view reports, not from `zoom_`. With `manualZoom_` set, later
// resizes and layouts leave the user's zoom alone instead of fitting again.
void PView::StepZoom(bool in) {
    if (!CanOpenImage(image_)) return;
    manualZoom_ = true;
    const double now = imageView_->GetZoom();
    SetZoom(in ? glimvex::ZoomInFrom(now) : glimvex::ZoomOutFrom(now));
    PlaceImageWindow();
    UpdateStatus(0);
}

void PView::ComputeFitZoom() {
    if (!CanOpenImage(image_)) return;
    const int width = GetImageWidth(), height = GetImageHeight();
    if (width < 1 || height < 1) return;
    const SIZE view = GetViewSize();
    const double zoom = glimvex::FitZoom(view.cx, view.cy, width, height);
    // The image view is told only of a real change; otherwise just this view's own two fields are
    // brought into line, by the same rule as SetZoom.
    if (zoom != imageView_->GetZoom()) SetZoom(zoom);
    else zoom_ = zoom, zoomStep_ = glimvex::NearestZoomStep(int(zoom * 100));
    imageView_->ScrollTo(POINT{0, 0});
}

// Mode 3 with `manualZoom_` cleared is the state in which OnSize and OnLayout fit the image again.
void PView::FitImage() {
    if (!CanOpenImage(image_)) return;
    manualZoom_ = false;
    frame_.SetFitMode(3);
    ComputeFitZoom();
    PlaceImageWindow();
    UpdateStatus(0);
}

// Mode 2 goes back to 1.0 on each later restore or maximize, until a manual zoom is made.
void PView::ActualSize() {
    if (!CanOpenImage(image_)) return;
    manualZoom_ = false;
    frame_.SetFitMode(2);
    SetZoom(1.0);
    PlaceImageWindow();
    UpdateStatus(0);
}

// Works in two passes: the first finds the zoom, the second finds the scroll position once the
// image window has its new size. The frame itself is not resized here.
void PView::ZoomToSelection() {
    if (!CanOpenImage(image_)) return;
    // The work area of the frame's display, less the borders and the caption a frame takes.
    HWND frame = frame_.FrameWindow().GetHwnd();
    const int index = frame ? wxDisplay::GetFromWindow(frame) : wxNOT_FOUND;
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    int borderX = 0, borderY = 0;
    if (frame) {
        // What the frame takes beyond its client area, never below zero: 1000x700 outside and
        // 984x661 inside give 16 and 39.
        const wxSize outer = frame->GetSize(), inner = frame->GetClientSize();
        borderX = std::max(outer.x - inner.x, 0);
        borderY = std::max(outer.y - inner.y, 0);
    }
    // Read before ClearSelection, as both passes below need the rectangle.
    const RECT selection = imageView_->GetSelectionRect(1);
    imageView_->ClearSelection();
    const wxSize client = imageView_->GetImageWindow()->GetClientSize();
    // Only the zoom of this result is used. The true scroll limit is read after the new zoom is
    // set and the window placed, so a huge one stands in for now.
    const glimvex::SelectionZoom z = glimvex::ZoomToSelection(work.width - borderX, work.height - borderY, selection,
                                                              SIZE{client.x, client.y}, POINT{1 << 30, 1 << 30});
    manualZoom_ = true;
    SetZoom(z.zoom);
    PlaceImageWindow();
    const wxSize placed = imageView_->GetImageWindow()->GetClientSize();
    // The same question with the placed size and the real scroll limit; only the scroll position
    // is taken from this answer.
    const glimvex::SelectionZoom at = glimvex::ZoomToSelection(work.width - borderX, work.height - borderY, selection,
                                                               SIZE{placed.x, placed.y}, imageView_->GetScrollLimit());
    imageView_->ScrollTo(at.scroll);
    imageView_->GetImageWindow()->Refresh(false);
    UpdateStatus(0);
}

// The origin is always 0,0, so PlaceImageWindow can pass right and bottom as width and height.
RECT PView::AreaRect() const {
    const SIZE size = GetViewSize();
    return RECT{0, 0, size.cx, size.cy};
}

// In full screen the whole monitor counts, not the client area; a window on no known display falls
// back to the first one. Without a window the size is 0x0.
SIZE PView::GetViewSize() const {
    if (IsFullScreen() && GetHwnd()) {
        const int index = wxDisplay::GetFromWindow(GetHwnd());
        const wxRect r = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
        return SIZE{r.width, r.height};
    }
    if (!GetHwnd()) return SIZE{0, 0};
    const wxSize client = GetHwnd()->GetClientSize();
    return SIZE{client.x, client.y};
}

// While a rotated picture is held, the image view's image gives the size, since a quarter turn
// swaps the sides; otherwise `image_` does. No image gives 0, which ComputeFitZoom and
// PlaceImageWindow check for.
int PView::GetImageWidth() const {
    Image* image = !rotated_.IsNull() && imageView_ ? imageView_->GetImage() : image_;
    return image ? image->GetFileWidth(-1) : 0;
}

int PView::GetImageHeight() const {
    Image* image = !rotated_.IsNull() && imageView_ ? imageView_->GetImage() : image_;
    return image ? image->GetFileHeight(-1) : 0;
}

void PView::PlaceImageWindow() {
    if (!imageView_) return;
    wxWindow* inner = imageView_->GetImageWindow();
    if (!image_ || GetImageWidth() < 1) {
        inner->Hide();
        return;
    }
    const RECT area = AreaRect();
    const glimvex::WindowPlace p = glimvex::PlaceImage(area.right, area.bottom, GetImageWidth(), GetImageHeight(),
                                                       imageView_->GetZoom());
    inner->SetSize(p.x, p.y, p.width, p.height);
    inner->Show();
}

bool PView::Scrolls() const {
    if (!imageView_ || !imageView_->GetImage()) return false;
    const POINT limit = imageView_->GetScrollLimit();
    return limit.x > 0 || limit.y > 0;
}

void PView::OnSize(WPARAM kind) {
    if (!CanOpenImage(image_)) {
        UpdateStatus(1);
        return;
    }
    if (!imageView_ || !GetHwnd()) return;
    const int mode = frame_.GetFitMode();
    if (IsFullScreen()) {
        const SIZE monitor = GetViewSize();
        if (mode == 3) {
            manualZoom_ = false;
            const int w = std::max(GetImageWidth(), 1), h = std::max(GetImageHeight(), 1);
            // The smallest of the three wins, so full screen shrinks but never enlarges: 4000x3000
            // on 1920x1080 gives min(0.48, 0.36, 1) = 0.36, while 800x600 stays at 1.0.
            SetZoom(std::min({double(monitor.cx) / w, double(monitor.cy) / h, 1.0}));
        } else if (!manualZoom_) {
            SetZoom(1.0);
        }
    } else if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) {
        resizing_ = true;
        if (!manualZoom_) {
            if (mode == 3) ComputeFitZoom();
            else if (mode == 2) SetZoom(1.0);
        }
        PlaceImageWindow();
        resizing_ = false;
        // The fit is computed once more now that the image window has been placed, and the last
        // call of this method places it again with that result.
        if (!manualZoom_ && mode == 3) ComputeFitZoom();
        UpdateStatus(0);
    }
    // Reached in full screen and for other size kinds too, such as minimizing, where the zoom
    // stays as it was.
    PlaceImageWindow();
}

void PView::OnLayout() {
    if (!manualZoom_ && frame_.GetFitMode() == 3) ComputeFitZoom();
    PlaceImageWindow();
    if (GetHwnd()) GetHwnd()->Refresh(true);
}
