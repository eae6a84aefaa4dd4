/*
 * Holds the drawing tools' shared base, the clone brush, the magic wand and the driver that feeds
 * them. The driver turns window positions into image positions and passes them to the current
 * tool, which reaches the view, the manager and the settings through its host. A clone stroke is
 * painted on a working copy that the view shows in place of the picture; on release the result
 * goes to the manager as one undo step. The wand changes a copy of the selection and hands it to
 * the host.
 */
#include "EditUI/DrawingTool.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/utils.h>

#include "Edit/CanvasGeometry.h"
#include "Edit/EditMaskBuffer.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/RepairTool.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

namespace {

// The message a brush posts when it is pressed before a source exists: each window gets it once,
// so the tab manager's copy does not climb on to the frame as well.
void PostNeedSource(wxWindow* window) {
    if (!window) return;
    wxCommandEvent event(EVT_CANVAS_MESSAGE, kCanvasNeedSourcePointMessage);
    event.SetInt(0);
    event.SetExtraLong(0);
    event.StopPropagation();
    // The event is queued and handled later, so it must be a heap copy; the queue takes ownership
    // of it.
    wxQueueEvent(window, event.Clone());
}

wxRect MarkerArea(CLayerView& view, POINT at) {
    POINT w{};
    view.ImageToWindow(&w, at.x, at.y);
    // Three pixels beyond the arm leave room for the wide pen and the line ends. An arm of 8 would
    // give a reach of 11 and a square of 23.
    const int reach = CDrawingTool::kMarkerArm + 3;
    return wxRect(w.x - reach, w.y - reach, 2 * reach + 1, 2 * reach + 1);
}

}  // namespace

CDrawingTool::CDrawingTool(int toolId, IDrawingToolHostApp* host)
    : m_toolId(toolId), m_host(host), m_fallback(std::make_unique<DrawSettings>(MakeViewerDrawingToolSettings({}))) {
    SetDrawingToolOpacity(toolId, *m_fallback);
}

CDrawingTool::~CDrawingTool() {
    // The overlay given to the view captures this tool, so it has to be taken away before the tool
    // is gone.
    HideMarker();
    if (m_waitCursor) wxEndBusyCursor();
}

// The result is null without a host or when its manager is of another type, so callers test it.
CEditMgr* CDrawingTool::GetEditMgr() { return m_host ? dynamic_cast<CEditMgr*>(m_host->GetEditManager()) : nullptr; }

CLayerView* CDrawingTool::GetView() {
    return m_host ? dynamic_cast<CLayerView*>(static_cast<wxWindow*>(m_host->GetToolEditView())) : nullptr;
}

CViewTabManager* CDrawingTool::GetTabManager() {
    CLayerView* view = GetView();
    return view ? ViewTabManagerAround(view->GetParent()) : nullptr;
}

// Asks the host on each call, so a change of its settings shows at the next use. The fallback
// serves when the host has none.
const DrawSettings& CDrawingTool::Settings() {
    const DrawSettings* own = m_host ? m_host->GetToolDrawSettings() : nullptr;
    return own ? *own : *m_fallback;
}

// A missing host or tab manager counts as active: there is then no other tab to be on.
bool CDrawingTool::IsEditTabActive() {
    if (!m_host) return true;
    CViewTabManager* tabs = GetTabManager();
    return !tabs || tabs->GetCurrentView() == tabs->GetEditedView();
}

CDIBPtr CDrawingTool::GetDisplayImage() {
    CDIBPtr shown;
    if (CEditMgr* manager = GetEditMgr()) {
        manager->GetDisplayImage(&shown, 1);
    } else if (m_host) {
        CImagePtr image;
        m_host->GetToolImage(&image);
        shown = image.GetDIB();
    }
    return shown;
}

SIZE CDrawingTool::GetImageSize() {
    const CDIBPtr shown = GetDisplayImage();
    return shown.IsNull() ? SIZE{0, 0} : shown->GetSize();
}

CDIBPtr CDrawingTool::GetCurrentImage() {
    CEditMgr* manager = GetEditMgr();
    return manager ? manager->GetCurrentImage() : CDIBPtr();
}

void CDrawingTool::InvalidateImageRect(const RECT& rect, bool update) {
    CLayerView* view = GetView();
    if (!view) return;
    view->InvalidateImageRect(&rect, FALSE);
    if (update) view->Update();
}

// Strokes go into a copy, which leaves the manager's picture as it was for the undo step. A 64-bit
// picture gets a 24-bit copy for the screen, and the clone brush later repeats the stroke at full
// depth.
bool CDrawingTool::CreateWorkingImage() {
    const CDIBPtr current = GetCurrentImage();
    if (current.IsNull()) return false;
    m_working = current->GetBitCount() == 64 ? ConvertImage48To24(current) : GetDIBManager()->CopyDIB(current);
    if (m_working.IsNull()) return false;
    if (CLayerView* view = GetView()) view->SetImage(m_working, TRUE);
    return true;
}

// Does nothing without a working copy, so it can be called freely; otherwise the view goes back to
// the display image.
void CDrawingTool::ReleaseWorkingImage() {
    if (m_working.IsNull()) return;
    m_working.Release();
    if (CLayerView* view = GetView()) view->SetImage(GetDisplayImage(), TRUE);
}

void CDrawingTool::CommitResult(const CDIBPtr& result, const RECT& rect, unsigned nameId) {
    CEditMgr* manager = GetEditMgr();
    // The step keeps the manager's picture before the stroke inside the rectangle.
    if (manager) manager->PushUndoStep(result, &rect);
    if (CLayerView* view = GetView()) view->SetImage(result, TRUE);
    if (manager) manager->SetImage(result);
    if (CViewTabManager* tabs = GetTabManager()) tabs->SetEditedTabLabel(LoadResourceString(nullptr, nameId).c_str(), FALSE);
    InvalidateImageRect(rect, true);
    if (manager) manager->RefreshFilterDlgButtons();
}

void CDrawingTool::ShowWaitCursor(bool on) {
    // wxWidgets counts busy cursor calls, so a repeated request is ignored to keep begin and end
    // paired.
    if (on == (m_waitCursor != 0)) return;
    m_waitCursor = on;
    if (on)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

EditMaskBuffer* CDrawingTool::GetSelectionMask() {
    CLayerView* view = GetView();
    return view ? view->GetSelectionMask() : nullptr;
}

CloneBrushSettings CDrawingTool::BrushFromSettings() {
    const DrawSettings& s = Settings();
    CloneBrushSettings brush;
    brush.brushSize = s.brushWidth;
    brush.feather = s.featherWidth;
    brush.blendMode = s.blendMode;
    brush.opacity = s.opacityPercent;
    return brush;
}

void CDrawingTool::PostSourceNeeded() {
    PostNeedSource(m_host ? static_cast<wxWindow*>(m_host->GetToolFrame()) : nullptr);
    PostNeedSource(GetTabManager());
}

void CDrawingTool::MoveMarker(POINT at) {
    CLayerView* view = GetView();
    if (!view) return;
    // The old place is marked for repainting while m_marker still holds it.
    if (m_markerShown) view->RefreshRect(MarkerArea(*view, m_marker), false);
    if (!m_markerShown) {
        // The marker is drawn at the end of each paint of the view, over the picture: nothing of
        // it enters the working copy, so the source under it is read as it is.
        view->SetPaintOverlay([this, view](wxDC& dc) {
            if (!m_markerShown) return;
            POINT w{};
            view->ImageToWindow(&w, m_marker.x, m_marker.y);
            // A wide black line under a thin white one stays visible on dark and light pictures.
            // DrawLine leaves out its end point, hence the + 1.
            for (const auto& [pen, width] : {std::pair{*wxBLACK, 3}, std::pair{*wxWHITE, 1}}) {
                dc.SetPen(wxPen(pen, width));
                dc.DrawLine(w.x - kMarkerArm, w.y, w.x + kMarkerArm + 1, w.y);
                dc.DrawLine(w.x, w.y - kMarkerArm, w.x, w.y + kMarkerArm + 1);
            }
            dc.SetPen(wxPen(*wxBLACK, 1));
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawCircle(w.x, w.y, kMarkerRadius);
        });
    }
    m_marker = at;
    m_markerShown = true;
    view->RefreshRect(MarkerArea(*view, m_marker), false);
}

void CDrawingTool::HideMarker() {
    if (!m_markerShown) return;
    m_markerShown = false;
    if (CLayerView* view = GetView()) {
        view->RefreshRect(MarkerArea(*view, m_marker), false);
        view->SetPaintOverlay({});
    }
}

// ---- the clone brush ----

CCloneTool::~CCloneTool() {
    // The view must stop showing the working copy before this tool goes. The base destructor then
    // finds the marker already hidden.
    HideMarker();
    ReleaseWorkingImage();
}

// Returns 1 only while a stroke runs, which the driver keeps as its capture flag. The right button
// sets the source and starts no stroke.
int CCloneTool::OnButtonDown(int x, int y, int flags) {
    if (m_stroking) return 1;
    if (!IsEditTabActive()) return 0;
    if (flags & kRight) {
        m_stroke.SetSource({x, y});
        if (CEditMgr* manager = GetEditMgr()) manager->ShowStatusText(LoadResourceString(nullptr, kSourceSetText).c_str());
        return 0;
    }
    if (!(flags & kLeft)) return 0;
    if (!m_stroke.HasSource()) {
        PostSourceNeeded();
        return 0;
    }
    ReleaseWorkingImage();
    if (!CreateWorkingImage()) return 0;
    m_last = {x, y};
    m_bounds = {x, y, x, y};
    m_stroking = true;
    m_painted = 0;
    // Points of an earlier stroke would otherwise be replayed with this one.
    m_stroke.ClearPoints();
    // A segment of no length, so that a click without a move paints too.
    Paint(m_last, m_last);
    return 1;
}

// m_painted adds up what the segments report; if it is still zero at release, nothing is
// committed.
void CCloneTool::Paint(POINT from, POINT to) {
    RECT invalid{};
    m_painted += m_stroke.PaintSegment(m_working, from, to, Brush(), GetImageSize(), &invalid);
    InvalidateImageRect(invalid, false);
}

void CCloneTool::OnMove(int x, int y, int) {
    if (!m_stroking) return;
    // The working copy is gone (the view was given another picture): the stroke ends whole.
    if (m_working.IsNull()) {
        EndStroke();
        ReleaseWorkingImage();
        return;
    }
    Paint(m_last, {x, y});
    m_last = {x, y};
    m_bounds = {std::min<LONG>(m_bounds.left, x), std::min<LONG>(m_bounds.top, y), std::max<LONG>(m_bounds.right, x),
                std::max<LONG>(m_bounds.bottom, y)};
    // The marker shows where the brush reads from: with an offset of (-40, 10), a pointer at (100,
    // 60) puts it at (60, 70).
    const POINT offset = m_stroke.GetOffset();
    MoveMarker({x + offset.x, y + offset.y});
}

void CCloneTool::OnButtonUp(int x, int y, int) {
    if (!m_stroking) return;
    const SIZE size = GetImageSize();
    if (m_working.IsNull() || size.cx <= 0 || size.cy <= 0) {
        EndStroke();
        ReleaseWorkingImage();
        return;
    }
    // A release off the picture ends the stroke at the picture's edge: what was painted is kept.
    const POINT end{std::clamp<LONG>(x, 0, size.cx - 1), std::clamp<LONG>(y, 0, size.cy - 1)};
    Paint(m_last, end);
    m_bounds = {std::min(m_bounds.left, end.x), std::min(m_bounds.top, end.y), std::max(m_bounds.right, end.x),
                std::max(m_bounds.bottom, end.y)};
    EndStroke();
    if (!m_painted) {
        // Nothing was painted: the view shows the picture as it was.
        ReleaseWorkingImage();
        m_stroke.ClearPoints();
        return;
    }
    CDIBPtr result;
    const CDIBPtr current = GetCurrentImage();
    if (!current.IsNull() && current->GetBitCount() == 64) {
        // The screen showed the 8-bit copy; the picture gets the same stroke at its own depth.
        m_deep = GetDIBManager()->CopyDIB(current);
        if (!m_deep.IsNull()) {
            ShowWaitCursor(true);
            m_stroke.Replay(m_deep, Brush(), size);
            ShowWaitCursor(false);
            result = m_deep;
            m_deep.Release();
        }
    } else {
        result = m_working;
    }
    // By now result has its own hold on the picture, so the working copy can be let go.
    ReleaseWorkingImage();
    if (!result.IsNull()) {
        const DrawSettings& s = Settings();
        // The bounds cover only the pointer's path; the brush and feather widths are passed along
        // because paint reaches beyond it.
        CommitResult(result, StrokeCommitBounds(m_bounds, s.brushWidth, s.featherWidth, result->GetSize()), kStepName);
    }
    m_stroke.ClearPoints();
}

void CCloneTool::EndStroke() {
    m_stroking = false;
    HideMarker();
}

// ---- the magic wand ----

void CMagicWandTool::OnButtonUp(int x, int y, int flags) {
    const SIZE size = GetImageSize();
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy || !m_host) return;
    const EditMaskBuffer* shown = GetSelectionMask();
    // The shown selection is the starting point only if it fits the picture's size; otherwise the
    // wand starts from a new mask.
    EditMaskBuffer mask = shown && shown->GetWidth() == size.cx && shown->GetHeight() == size.cy
                              ? EditMaskBuffer(*shown)
                              : EditMaskBuffer(size.cx, size.cy);
    ShowWaitCursor(true);
    CImagePtr image(GetCurrentImage());
    // The colour is read below as three bytes per pixel, so another format is converted first.
    if (!image.IsNull() && image->GetPixelFormat() != 40) {
        CImagePtr converted;
        ConvertDIBFormat(converted, image, 40);
        image = converted;
    }
    if (image.IsNull() || image->GetWidth() != size.cx || image->GetHeight() != size.cy) {
        // This early way out also has to end the wait cursor.
        ShowWaitCursor(false);
        return;
    }
    const uint8_t* pixel = image->GetScanLine(size.cy - y - 1) + 3 * x;
    const uint32_t colour = pixel[0] | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
    // Shift wins when both keys are held: it gives mode 1, Control alone 2, and neither 0.
    const int mode = (flags & kShift) ? 1 : (flags & kControl) ? 2 : 0;
    const DrawSettings& s = Settings();
    mask.MagicWandSelect(image, x, y, colour, s.magicWandThreshold, mode, s.magicWandColorType, s.magicWandMode == 0);
    InvalidateImageRect({0, 0, size.cx, size.cy}, false);
    ShowWaitCursor(false);
    m_host->SetToolSelection(mask, LoadResourceString(nullptr, kStepName).c_str());
}

// ---- making them ----

std::unique_ptr<CDrawingTool> CreateDrawingTool(int id, IDrawingToolHostApp* host) {
    switch (id) {
        case CDrawingTool::kNoTool: return std::make_unique<CDrawingTool>(id, host);
        case CDrawingTool::kRectSelect: return std::make_unique<CRectSelectTool>(host);
        case CDrawingTool::kFreeSelect: return std::make_unique<CFreeSelectTool>(host);
        case CDrawingTool::kMagicWand: return std::make_unique<CMagicWandTool>(host);
        case CDrawingTool::kClone: return std::make_unique<CCloneTool>(host);
        case CDrawingTool::kRepair: return std::make_unique<CRepairTool>(host);
        default: return nullptr;
    }
}

void SetDrawingToolOpacity(int id, DrawSettings& settings) {
    if (id == CDrawingTool::kClone) settings.opacityPercent = 100;
    if (id == CDrawingTool::kRepair) settings.opacityPercent = 80;
}

void CDrawingToolDriver::SetDrawingTool(int id, DrawSettings* settings) {
    // The old tool is destroyed before the new one is made, so its marker and working copy are
    // gone from the view by then.
    m_tool.reset();
    m_captured = 0;
    m_tool = CreateDrawingTool(id, m_host);
    if (settings) SetDrawingToolOpacity(id, *settings);
}

bool CDrawingToolDriver::Takes(CLayerView& view, int x, int y) const {
    return m_tool && m_tool->GetToolId() != 0 && wxRect(view.GetClientSize()).Contains(x, y);
}

int CDrawingToolDriver::ButtonDown(CLayerView& view, int flags, int x, int y) {
    if (!Takes(view, x, y)) return 0;
    POINT at{};
    view.WindowToImage(&at, x, y);
    // The tool's answer is kept only for the release; the driver itself returns 1 for any press it
    // passed on.
    m_captured = m_tool->OnButtonDown(at.x, at.y, flags);
    return 1;
}

void CDrawingToolDriver::MouseMove(CLayerView& view, int x, int y) {
    if (!m_tool || m_tool->GetToolId() == 0) return;
    POINT at{};
    view.WindowToImage(&at, x, y);
    m_tool->OnMove(at.x, at.y, 0);
}

int CDrawingToolDriver::ButtonUp(CLayerView& view, int flags, int x, int y) {
    const bool inside = Takes(view, x, y);
    // A release outside the view still reaches a tool that captured the press, so its stroke can
    // end. The return value is 0 even then.
    if (!inside && !(m_captured && m_tool)) return 0;
    m_captured = 0;
    POINT at{};
    view.WindowToImage(&at, x, y);
    m_tool->OnButtonUp(at.x, at.y, flags);
    return inside;
}
