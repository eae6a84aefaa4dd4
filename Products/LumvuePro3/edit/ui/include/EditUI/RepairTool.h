// The heal brush of edit mode (drawing tool 24). A right press picks the source; a left stroke
// shows a quick preview (the source's pixels cloned at the same offset onto the working copy,
// with the source marker over them) and records its points and how strongly it painted each
// pixel; the release heals the stroked area with CRepairBrush on a copy of the picture as it was
// before the stroke, and the result becomes the edited image with an undo step.
// States: no source → source set → stroking → source set. The offset (source − the first point of
// the first stroke after the source was set) holds for every stroke until a new source is picked.
#pragma once

#include <vector>

#include "EditEngines/RepairBrush.h"
#include "EditUI/DrawingTool.h"

class CRepairTool : public CDrawingTool {
public:
    static constexpr unsigned kSourceSetText = 26967, kStepName = 26899;

    explicit CRepairTool(IDrawingToolHostApp* host) : CDrawingTool(kRepair, host) {}
    ~CRepairTool() override;

    int OnButtonDown(int x, int y, int flags) override;
    void OnMove(int x, int y, int flags) override;
    void OnButtonUp(int x, int y, int flags) override;
    int IsBrushTool(int) override { return 1; }
    int SupportsPixelFormat(int format) override { return format == 40; }

    // The preview of one segment on the working copy and its coverage; the first segment after a
    // new source fixes the anchor. 1 painted, 0 skipped (its source area leaves the picture).
    int PaintStrokeSegment(int x0, int y0, int x1, int y1);
    // The source marker at (x, y) + offset's place: image pixels.
    void DrawSourceCrosshair(int x, int y);

    bool IsStroking() const { return m_stroking; }
    bool HasSource() const { return m_sourceSet; }
    POINT GetSource() const { return m_source; }
    bool IsAnchorCaptured() const { return m_anchorCaptured; }
    // source − anchor; (0, 0) before the anchor is captured.
    POINT GetOffset() const;
    const std::vector<POINT>& GetStrokePoints() const { return m_points; }
    const CDIBPtr& GetCoverage() const { return m_coverage; }
    // The stroke's points as the last release handed them to the repair (densified and clamped),
    // and the rectangle it healed.
    const std::vector<POINT>& GetRepairedPoints() const { return m_repairedPoints; }
    RECT GetRepairedRect() const { return m_repairedRect; }

protected:
    // The repair of a finished stroke: CRepairBrush on the copy; empty when it fails or is
    // cancelled.
    virtual CDIBPtr Heal(const CDIBPtr& copy, const CRepairBrushParams& params);

private:
    void EndStroke();
    bool Inside(POINT p);

    POINT m_last{}, m_anchor{}, m_source{};
    RECT m_box{};
    bool m_stroking = false, m_anchorCaptured = false, m_sourceSet = false;
    int m_painted = 0;  // segments of this stroke that painted
    CDIBPtr m_coverage;
    CBrushMaskCache m_masks;
    std::vector<POINT> m_points;
    std::vector<POINT> m_repairedPoints;
    RECT m_repairedRect{};
};
