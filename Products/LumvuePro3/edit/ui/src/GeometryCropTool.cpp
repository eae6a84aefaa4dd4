/*
 * Lets the user drag a crop rectangle over a preview picture and paints the picture with shade,
 * grid, guides, frame and handles. The model holds the crop and does the hit tests in client
 * coordinates, so Sync gives it the view's current size before a mouse position or a paint is
 * worked out. m_opacity is the strength of the overlay: it follows the animator's fade, or jumps
 * to its target during a drag. Double clicks and the wheel do not change the crop here but are
 * passed on through Notify.
 */
#include "EditUI/GeometryCropTool.h"

#include <algorithm>
#include <vector>

#include <wx/graphics.h>
#include <wx/utils.h>

#include "ControlsUI/ResourceImages.h"
#include "CropOverlayDrawing.h"
#include "Edit/EditMaskBuffer.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/ToolPaintContext.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT

// Builds the key bits from the live keyboard state for OnSetCursor, which is given no mouse flags.
// Shift is 4 and Ctrl is 8, so both together give 12.
int KeyFlags() {
    const wxMouseState state = wxGetMouseState();
    return (state.ShiftDown() ? 4 : 0) | (state.ControlDown() ? 8 : 0);
}

}  // namespace

CGeometryCropTool::CGeometryCropTool(CValueAnimator::Clock clock) : m_animator(std::move(clock)) {
    // The animator keeps a bare pointer to this tool, so the destructor stops it before anything
    // else.
    m_animator.SetCallback(&CGeometryCropTool::OnFadeStep, this);
}

CGeometryCropTool::~CGeometryCropTool() {
    m_animator.Stop();
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
}

void CGeometryCropTool::Sync() {
    if (!m_view) return;
    const wxSize client = m_view->GetClientSize();
    m_model.SetClientSize(client.x, client.y);
}

void CGeometryCropTool::RefreshView() {
    if (!m_view) return;
    m_view->Refresh(false);
    m_view->Update();
}

// Attaching a view starts afresh: its selection is emptied, the crop is cleared and the overlay
// takes its target opacity without a fade. Passing null just detaches and leaves the model as it
// is.
void CGeometryCropTool::SetView(CEditDIBView* view) {
    m_view = view;
    if (!m_view) return;
    if (EditMaskBuffer* selection = m_view->GetSelectionMask()) {
        selection->Clear();
        m_view->SetSelectionMask(selection);
    }
    m_model.ClearCrop();
    // A fade still running would go on overwriting m_opacity after it is set below.
    m_animator.Stop();
    m_opacity = m_model.TargetOpacity();
    m_startCursor = LoadResourceCursor(nullptr, kStartCursor);
    Sync();
}

void CGeometryCropTool::SetCropImage(CDIBPtr image) {
    // The size has to be read before the move, which may leave image empty. An empty picture is
    // reported to the model as 0 by 0.
    m_model.SetPreviewSize(image.IsNull() ? 0 : image->GetWidth(), image.IsNull() ? 0 : image->GetHeight());
    m_preview = std::move(image);
}

void CGeometryCropTool::SetValidArea(const POINT* points, int count, const POINT* anchor, int mode) {
    m_model.SetValidArea(points, count, anchor, mode);
}

void CGeometryCropTool::SetNormalizedCrop(const NormalizedRect& rect, bool repaint) {
    // The model call must stay first in the condition; behind repaint it would be skipped, and the
    // crop not set, whenever repaint is false.
    if (m_model.SetNormalizedCrop(rect) && repaint) RefreshView();
}

void CGeometryCropTool::SetCropRatio(double widthPerHeight, bool autoCrop) {
    m_model.SetCropRatio(widthPerHeight, autoCrop);
    RefreshView();
}

void CGeometryCropTool::AutoCrop() {
    m_model.AutoCrop();
    RefreshView();
}

void CGeometryCropTool::ClearCrop() {
    m_model.ClearCrop();
    RefreshView();
}

void CGeometryCropTool::RestoreCrop() {
    m_model.RestoreCrop();
    RefreshView();
}

void CGeometryCropTool::SetGridVisible(bool visible) {
    if (visible == m_model.IsGridShown()) return;
    m_model.SetGridShown(visible);
    RefreshView();
}

// Outside a drag the overlay fades from its present opacity, so reversing a fade halfway causes no
// jump. During a drag it switches at once. repaint matters only in that second case, as the fade
// steps repaint by themselves.
void CGeometryCropTool::SetOverlayHidden(bool hidden, bool repaint) {
    m_model.SetOverlayHidden(hidden);
    const double target = m_model.TargetOpacity();
    if (m_model.IsDragging()) {
        m_animator.Stop();
        m_opacity = target;
        if (repaint) RefreshView();
        return;
    }
    if (!m_animator.Start(GeometryCropModel::kFadeSeconds, GeometryCropModel::kFadeStep, m_opacity, target))
        m_opacity = target;  // already there
}

// Static so that it can serve as the animator's callback; self is the pointer given in the
// constructor.
void CGeometryCropTool::OnFadeStep(void* self, double value) {
    auto* tool = static_cast<CGeometryCropTool*>(self);
    tool->m_opacity = value;
    tool->RefreshView();
}

int CGeometryCropTool::OnLButtonDown(int flags, int x, int y) {
    if (!m_view) return 1;
    Sync();
    // A refused press takes no capture and starts no drag, so the moves that follow are ignored by
    // OnMouseMove.
    if (!m_model.Press(flags, x, y)) return 1;  // outside the valid area
    if (!m_view->HasCapture()) m_view->CaptureMouse();
    m_view->SetCursor(wxCursor(CropHandleCursor(m_model.GetActiveHandle())));
    RefreshView();
    return 1;
}

int CGeometryCropTool::OnMouseMove(int, int x, int y) {
    if (!m_view || !m_model.IsDragging()) return 1;
    Sync();
    m_model.DragStep(x, y);
    // The handle is read after DragStep, so the cursor shows whichever handle the step leaves
    // active.
    m_view->SetCursor(wxCursor(CropHandleCursor(m_model.GetActiveHandle())));
    RefreshView();
    return 1;
}

int CGeometryCropTool::OnLButtonUp(int, int, int) {
    if (!m_view) return 1;
    // Release tells whether there was a drag to end. If not, the capture and the picture are left
    // alone.
    if (m_model.Release()) {
        if (m_view->HasCapture()) m_view->ReleaseMouse();
        RefreshView();
    }
    return 1;
}

int CGeometryCropTool::OnLButtonDblClk(int, int x, int y) {
    int point[2] = {x, y};
    // The receiver gets a pointer to a local array and must copy the two values if it needs them
    // after the call. The wheel value below is passed the same way.
    Notify(kGeometryCropDoubleClick, point);
    return 1;
}

int CGeometryCropTool::OnMouseWheel(int flags, int delta, int, int) {
    int value = GeometryCropModel::WheelValue(flags, delta);
    Notify(kGeometryCropWheel, &value);
    return 1;
}

int CGeometryCropTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view) return 0;
    Sync();
    const wxPoint p = m_view->ScreenToClient(wxGetMousePosition());
    // A handle under the mouse wins over the start cursor, which in turn is shown only where a
    // crop may begin. Elsewhere the arrow tells that a press has no effect.
    const int handle = m_model.HitTest(KeyFlags(), p.x, p.y);
    if (handle) m_view->SetCursor(wxCursor(CropHandleCursor(handle)));
    else if (m_model.IsValidPoint(p.x, p.y)) m_view->SetCursor(m_startCursor.IsOk() ? m_startCursor : wxCursor(wxCURSOR_CROSS));
    else m_view->SetCursor(wxCursor(wxCURSOR_ARROW));
    return 1;
}

// Returns 1 only when the tool has painted the view. Without a current paint scope or a preview
// picture it returns 0 and draws nothing.
int CGeometryCropTool::OnPaint() {
    wxDC* dc = m_view ? CToolPaintScope::Current(m_view) : nullptr;
    if (!dc || m_preview.IsNull()) return 0;
    PaintView(*dc);
    return 1;
}

// Draws everything into a back buffer and copies it to dc in one go, which avoids flicker. m_view
// must be set, as OnPaint makes sure.
void CGeometryCropTool::PaintView(wxDC& dc) {
    Sync();
    const wxSize size = m_view->GetClientSize();
    if (size.x <= 0 || size.y <= 0 || m_preview.IsNull()) return;
    if (!m_back || m_backBitmap.GetWidth() != size.x || m_backBitmap.GetHeight() != size.y) {
        // The old memory dc still has the old bitmap selected, so it goes before the bitmap is
        // replaced.
        m_back.reset();
        m_backBitmap = wxBitmap(size.x, size.y, 24);
        m_back = std::make_unique<wxMemoryDC>(m_backBitmap);
    }
    wxMemoryDC& back = *m_back;
    back.SetPen(*wxTRANSPARENT_PEN);
    back.SetBrush(*wxBLACK_BRUSH);
    back.DrawRectangle(0, 0, size.x, size.y);
    const RECT fit = m_model.FitRect();
    DrawDIB(m_preview, back, fit, 4);

    const RECT crop = m_model.CropClientRect();
    const int shorter = std::min(crop.right - crop.left, crop.bottom - crop.top);
    const GeometryOverlayAlphas a = m_model.OverlayAlphas(m_opacity, shorter);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(back));
    if (!gc) return;
    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    const double o = m_opacity;
    if (m_model.IsGridShown() && !m_model.IsDragging() && o != 0) {
        // A step of 0 means no grid, and it would also keep the loops below from ending. Lines sit
        // at multiples of the step from the client origin, not from the crop: with step 50 and a
        // crop from 120 to 310 they fall at 150, 200, 250 and 300.
        if (const int step = m_model.GridStep()) {
            std::vector<int> xs, ys;
            for (int x = step; x < crop.right; x += step)
                if (x > crop.left) xs.push_back(x);
            for (int y = step; y < crop.bottom; y += step)
                if (y > crop.top) ys.push_back(y);
            DrawGuides(*gc, crop, ys.data(), int(ys.size()), xs.data(), int(xs.size()), wxColour(0, 0, 0, a.grid), 1.0,
                       wxColour(255, 255, 255, a.grid), 1.0);
        }
    }
    if (m_model.IsCropShown()) {
        if (m_model.GetShadeLevel() != 0) FillOutside(*gc, {0, 0, size.x, size.y}, crop, wxColour(0, 0, 0, a.shade));
        // During a drag the grid above is left out, and guides at the thirds with a centre cross
        // take its place.
        if (m_model.IsDragging() && o != 0 && shorter > 0) {
            const int w = crop.right - crop.left, h = crop.bottom - crop.top;
            // Adding 1.5 before the division rounds to the nearest third: 100 gives 33 and 101
            // gives 34. Measuring from both edges keeps the guides symmetrical.
            const int th = int((h + 1.5) / 3), tw = int((w + 1.5) / 3);
            // Each arm of the cross is a tenth of the shorter side, at most 16 pixels: a side of
            // 100 gives 10, a side of 200 gives 16.
            const int cx = (crop.left + crop.right) / 2, cy = (crop.top + crop.bottom) / 2, d = std::min(shorter / 10, 16);
            const int ys[2] = {int(crop.top + th), int(crop.bottom - th)};
            const int xs[2] = {int(crop.left + tw), int(crop.right - tw)};
            DrawGuides(*gc, crop, ys, 2, xs, 2, wxColour(0, 0, 0, a.guides), 1.0, wxColour(255, 255, 255, a.guides), 1.0);
            // The black cross is drawn first, one pixel down and to the right, and the white one
            // over it, so it reads on light and dark pictures. The 0.5 puts the lines on pixel
            // centres.
            for (const int shift : {1, 0}) {
                gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(shift ? wxColour(0, 0, 0, a.guides) : wxColour(255, 255, 255, a.guides), 1)));
                gc->StrokeLine(cx - d + shift + 0.5, cy + shift + 0.5, cx + d + shift + 0.5, cy + shift + 0.5);
                gc->StrokeLine(cx + shift + 0.5, cy - d + shift + 0.5, cx + shift + 0.5, cy + d + shift + 0.5);
            }
        }
        StrokeRect(*gc, crop, wxColour(0, 0, 0, a.frame), 1.0);
        StrokeRect(*gc, crop, wxColour(255, 255, 255, a.frame), 1.0);
        DrawHandles(*gc, crop, wxColour(255, 200, 0, a.frame), wxColour(0, 0, 0, a.frame), 7);
    }
    // Destroying the graphics context flushes its drawing into the back buffer, so it has to come
    // before the copy.
    gc.reset();
    dc.Blit(0, 0, size.x, size.y, &back, 0, 0, wxCOPY);
}
