#include "EditUI/RepairTool.h"

#include <algorithm>

#include "DevelopProcessor/OutlinePoints.h"
#include "EditManager/EditMgr.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "Viewer/DrawingToolSettings.h"

CRepairTool::~CRepairTool() { EndStroke(); }

POINT CRepairTool::GetOffset() const {
    return m_anchorCaptured ? POINT{m_source.x - m_anchor.x, m_source.y - m_anchor.y} : POINT{0, 0};
}

bool CRepairTool::Inside(POINT p) {
    const SIZE size = GetImageSize();
    return p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy;
}

int CRepairTool::OnButtonDown(int x, int y, int flags) {
    if (m_stroking) return 1;
    if (!IsEditTabActive()) return 0;
    const POINT at{x, y};
    if (flags & kRight) {
        // A source off the picture keeps the one there was.
        if (Inside(at)) {
            m_source = at;
            m_sourceSet = true;
            m_anchorCaptured = false;
            if (CEditMgr* manager = GetEditMgr()) manager->ShowStatusText(LoadResourceString(nullptr, kSourceSetText).c_str());
        }
        return 0;
    }
    if (!(flags & kLeft)) return 0;
    if (!m_sourceSet) {
        PostSourceNeeded();
        return 0;
    }
    ReleaseWorkingImage();
    if (!CreateWorkingImage()) return 0;
    // How strongly the stroke painted each pixel, which the repair heals through.
    m_coverage = GetDIBManager()->CreateGrayDIB(m_working->GetWidth(), m_working->GetHeight());
    if (m_coverage.IsNull() || !m_coverage->GetBits()) {
        EndStroke();
        return 0;
    }
    m_last = at;
    m_box = {x, y, x, y};
    m_stroking = true;
    m_painted = 0;
    m_points.clear();
    const POINT offset = m_anchorCaptured ? GetOffset() : POINT{m_source.x - x, m_source.y - y};
    if (Inside(at) && Inside({x + offset.x, y + offset.y})) m_points.push_back(at);
    PaintStrokeSegment(x, y, x, y);
    return 1;
}

void CRepairTool::OnMove(int x, int y, int) {
    if (!m_stroking) return;
    // The working copy is gone (the view was given another picture): the stroke ends unapplied.
    if (m_working.IsNull()) {
        EndStroke();
        m_points.clear();
        return;
    }
    const POINT at{x, y}, offset = GetOffset();
    if (!Inside(at) || !Inside({x + offset.x, y + offset.y})) return;
    try {
        PaintStrokeSegment(m_last.x, m_last.y, x, y);
        DrawSourceCrosshair(x, y);
        m_last = at;
        m_box = {std::min<LONG>(m_box.left, x), std::min<LONG>(m_box.top, y), std::max<LONG>(m_box.right, x),
                 std::max<LONG>(m_box.bottom, y)};
    } catch (...) {
        // Out of memory in the preview: the stroke ends and the picture is shown as it was.
        EndStroke();
    }
    m_points.push_back(at);
}

void CRepairTool::OnButtonUp(int x, int y, int) {
    if (!m_stroking) return;
    m_stroking = false;
    HideMarker();
    const SIZE size = GetImageSize();
    const CDIBPtr current = GetCurrentImage();
    if (m_points.empty() || m_working.IsNull() || current.IsNull() || size.cx <= 0 || size.cy <= 0) {
        EndStroke();
        m_points.clear();
        return;
    }
    // The last stretch up to the release adds to the coverage; a release off the picture ends
    // there at its edge. The release point itself is not one of the stroke's points.
    PaintStrokeSegment(m_last.x, m_last.y, std::clamp<int>(x, 0, size.cx - 1), std::clamp<int>(y, 0, size.cy - 1));
    if (!m_painted) {
        // No segment could take its source (all too near the edge): there is nothing to heal.
        EndStroke();
        m_points.clear();
        return;
    }
    // The repair works on the picture as it was before the stroke, at its own depth; the view
    // shows it again meanwhile.
    CDIBPtr copy = GetDIBManager()->CopyDIB(current);
    ReleaseWorkingImage();

    // The points' box grown by feather and size, within the picture; the repair reads its right and
    // bottom as excluded, so the last column and row are healed too.
    const DrawSettings& s = Settings();
    const RECT box = StrokeCommitBounds(m_box, s.brushWidth, s.featherWidth, size);
    ShowWaitCursor(true);
    DensifyStrokePoints(m_points);
    ClampStrokePoints(m_points, box);

    CRepairBrushParams params;
    params.edgeSoftness = s.featherWidth;
    params.strokeWidth = s.brushWidth;
    params.targetImage = copy;
    params.strokeMask = m_coverage;
    params.strokeRect = box;
    params.sourceOffset = GetOffset();
    params.strokePoints = m_points;
    CDIBPtr result = copy.IsNull() ? CDIBPtr() : Heal(copy, params);
    params.targetImage.Release();
    copy.Release();
    ShowWaitCursor(false);

    m_repairedPoints = std::move(m_points);
    m_repairedRect = box;
    m_points.clear();
    m_coverage.Release();
    // A failed or cancelled repair changes nothing.
    if (!result.IsNull()) CommitResult(result, box, kStepName);
}

CDIBPtr CRepairTool::Heal(const CDIBPtr& copy, const CRepairBrushParams& params) {
    CRepairBrush brush;
    return brush.Run(copy, params);
}

int CRepairTool::PaintStrokeSegment(int x0, int y0, int x1, int y1) {
    if (!m_anchorCaptured) {
        m_anchor = {x0, y0};
        m_anchorCaptured = true;
    }
    RECT invalid{};
    const int painted = CloneBrushSegment(m_working, {x0, y0}, {x1, y1}, GetOffset(), BrushFromSettings(),
                                          GetImageSize(), &invalid, m_coverage, &m_masks);
    if (painted) InvalidateImageRect(invalid, false);
    m_painted += painted;
    return painted;
}

void CRepairTool::DrawSourceCrosshair(int x, int y) {
    const POINT offset = GetOffset();
    MoveMarker({x + offset.x, y + offset.y});
}

void CRepairTool::EndStroke() {
    m_stroking = false;
    HideMarker();
    ReleaseWorkingImage();
    m_coverage.Release();
}
