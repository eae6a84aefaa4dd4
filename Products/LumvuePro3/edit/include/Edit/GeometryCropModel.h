// The develop mode's crop without a window: a rectangle in normalized coordinates (0 to 1 on each
// axis) over a preview fitted into the view, so that it survives new preview sizes and quarter
// turns; the drag with handles, mirroring, a fixed width ÷ height ratio and the valid-area polygon
// (DevelopProcessor/ValidAreaPolygon.h); automatic cropping from an anchor; and the overlay's
// alphas for an opacity. The geometry crop tool (EditUI/GeometryCropTool.h) paints and animates it.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

class CSubject;

// The events the geometry crop tool sends its observers.
inline constexpr int kGeometryCropReleased = 17;    // data: the normalized crop, four doubles
inline constexpr int kGeometryCropWheel = 18;       // data: an int, see WheelValue
inline constexpr int kGeometryCropDoubleClick = 19; // data: the client point, two ints

struct NormalizedRect {
    double left = 0, top = 0, right = 1, bottom = 1;
    friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

// The overlay's alphas (0 to 255) at opacity `opacity` (0 hidden to 1 shown).
struct GeometryOverlayAlphas {
    int shade = 0;   // the black outside the crop; opaque when hidden
    int frame = 0;   // frame and handles
    int grid = 0;    // the spacing grid
    int guides = 0;  // thirds and centre cross while dragging
};

class GeometryCropModel {
public:
    static constexpr int kZone = 10;
    static constexpr double kFadeSeconds = 0.1;
    static constexpr double kFadeStep = 1.0 / 60;

    // `events` hears kGeometryCropReleased (the tool itself).
    explicit GeometryCropModel(CSubject& events) : m_events(events) {}

    void SetClientSize(int width, int height) { m_clientWidth = width, m_clientHeight = height; }
    // A new preview size: unless it is the old one turned by a quarter, a shown crop is scaled
    // about the centre so that it covers the same part of the picture.
    void SetPreviewSize(int width, int height);
    int PreviewWidth() const { return m_width; }
    int PreviewHeight() const { return m_height; }
    // Points in preview pixels (negative coordinates raised to 0); null anchor: (0, 0).
    void SetValidArea(const POINT* points, int count, const POINT* anchor, int mode);
    const std::vector<POINT>& ValidArea() const { return m_polygon; }
    bool HasPolygon() const { return m_polygon.size() > 2; }

    // Required width ÷ height; 0 free.
    double GetRatio() const { return m_widthPerHeight; }
    // Stores the ratio and brings a shown crop to it; with autoCrop AutoCrop follows.
    void SetCropRatio(double widthPerHeight, bool autoCrop);
    // The largest crop of the ratio inside the polygon grown from the anchor, else the crop
    // constrained about its old centre; shows the crop.
    void AutoCrop();
    void ClearCrop();
    void RestoreCrop();
    // True when it changed; the committed copy follows and the crop is shown.
    bool SetNormalizedCrop(const NormalizedRect& rect);
    const NormalizedRect& GetCrop() const { return m_crop; }
    const NormalizedRect& GetCommittedCrop() const { return m_committed; }
    bool IsCropShown() const { return m_shown; }
    void HideCrop() { m_shown = false; }
    RECT GetCropPixels() const;

    // The preview fitted into the client (scale at most 1, centred).
    RECT FitRect() const;
    double FitScale() const;
    // Client point to normalized (clamped to [0, 1]) and to preview pixels.
    void ClientToNormalized(int x, int y, double* nx, double* ny) const;
    POINT ClientToPreview(int x, int y) const;
    // The crop in client pixels; the fitted rectangle while it is hidden.
    RECT CropClientRect() const;
    // Inside the polygon, or the fitted preview without one.
    bool IsValidPoint(int x, int y) const;
    // The handle under the point (1 to 9) while the crop is shown; Shift or Ctrl (flags 4, 8) 0.
    int HitTest(int flags, int x, int y) const;

    int GetActiveHandle() const { return m_handle; }
    bool IsDragging() const { return m_dragging; }
    // A press on a valid point starts a drag (true); with no handle, or Shift or Ctrl, a new crop
    // starts at the point.
    bool Press(int flags, int x, int y);
    void DragStep(int x, int y);
    // Ends a drag with an active handle and sends kGeometryCropReleased (true).
    bool Release();
    // Brings `rect` to the ratio and into the polygon; true when it changed.
    bool ConstrainCrop(NormalizedRect* rect, const POINT* centre) const;

    // The wheel's event value: delta × 10 with Shift or Ctrl, taken as a signed 16-bit value, ÷ 120.
    static int WheelValue(int flags, int delta);

    int GetShadeLevel() const { return m_shadeLevel; }
    void SetShadeLevel(int level) { m_shadeLevel = level; }
    bool IsOverlayHidden() const { return m_overlayHidden; }
    void SetOverlayHidden(bool hidden) { m_overlayHidden = hidden; }
    double TargetOpacity() const { return m_overlayHidden ? 0.0 : 1.0; }
    bool IsGridShown() const { return m_grid; }
    void SetGridShown(bool shown) { m_grid = shown; }
    int GetGridSpacing() const { return m_gridSpacing; }
    // The spacing grid's step for the fitted preview; 0 when the crop is too small for it.
    int GridStep() const;
    // The alphas at opacity `opacity` for a crop whose shorter side is `shorterSide` client pixels.
    GeometryOverlayAlphas OverlayAlphas(double opacity, int shorterSide) const;

private:
    NormalizedRect FromPixels(const RECT& r) const;
    RECT ToPixels(const NormalizedRect& r) const;
    void MirrorIfCrossed(int x, int y);

    CSubject& m_events;
    double m_widthPerHeight = 0;
    std::vector<POINT> m_polygon;
    int m_mode = 1;
    POINT m_anchor{};
    int m_shadeLevel = -30;
    bool m_overlayHidden = false;
    bool m_grid = true;
    int m_gridSpacing = 50;
    int m_width = 0, m_height = 0;  // the preview
    int m_clientWidth = 0, m_clientHeight = 0;
    bool m_dragging = false;
    POINT m_press{};
    int m_handle = 0;
    bool m_shown = false;
    NormalizedRect m_crop;
    NormalizedRect m_dragStart;
    NormalizedRect m_committed;
};
