// The develop mode's crop on the edit view: a preview fitted into the view with a crop kept in
// normalized coordinates (Edit/GeometryCropModel.h), drawn, moved and resized by the mouse inside
// the valid-area outline at a fixed width ÷ height ratio when one is set. The overlay (shade,
// frame, handles, guides) fades in and out over a tenth of a second. The develop crop group
// observes it: event 17 on the release of a drag with the crop, 18 for the wheel, 19 for a double
// click with the client point.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>

#include "Edit/FilterCB.h"
#include "Edit/GeometryCropModel.h"
#include "EditUI/EditViewTool.h"
#include "FoundationUI/WxValueAnimator.h"
#include "ImageLib/DIB.h"

class CGeometryCropTool : public CEditViewTool {
public:
    // {93380FC4-0E51-49DB-9D5B-BE6CE18E1118}
    static constexpr ToolGuid kToolId{0x93380FC4, 0x0E51, 0x49DB, {0x9D, 0x5B, 0xBE, 0x6C, 0xE1, 0x8E, 0x11, 0x18}};
    static constexpr int kStartCursor = 27193;  // a new crop starts here

    // `clock`: the seconds the fade follows (tests pass their own).
    explicit CGeometryCropTool(CValueAnimator::Clock clock = {});
    ~CGeometryCropTool() override;

    // Clears the view's selection, hides the crop and stops the fade.
    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnMouseWheel(int flags, int delta, int x, int y) override;
    int OnPaint() override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;

    // The develop mode's operations.
    void SetCropImage(CDIBPtr image);
    void SetValidArea(const POINT* points, int count, const POINT* anchor, int mode);
    void SetNormalizedCrop(const NormalizedRect& rect, bool repaint);
    RECT GetCropPixels() const { return m_model.GetCropPixels(); }
    void SetCropRatio(double widthPerHeight, bool autoCrop);
    void AutoCrop();
    void ClearCrop();
    void RestoreCrop();
    void SetGridVisible(bool visible);
    void SetOverlayHidden(bool hidden, bool repaint);
    double GetOverlayOpacity() const { return m_opacity; }
    bool IsFading() const { return m_animator.IsRunning(); }
    const GeometryCropModel& Model() const { return m_model; }

    // The whole view into `dc`, as OnPaint draws it.
    void PaintView(wxDC& dc);

private:
    static void OnFadeStep(void* self, double value);
    void Sync();
    void RefreshView();

    CEditDIBView* m_view = nullptr;
    CDIBPtr m_preview;
    GeometryCropModel m_model{*this};
    WxValueAnimator m_animator;
    double m_opacity = 1.0;
    wxCursor m_startCursor;
    wxBitmap m_backBitmap;
    std::unique_ptr<wxMemoryDC> m_back;
};
