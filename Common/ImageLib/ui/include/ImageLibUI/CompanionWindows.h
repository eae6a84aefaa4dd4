// The view's two companions: the magnifier (a docked window, or a lens the view draws inside
// itself, since a child window can neither be shaped nor let clicks through) and the survey window,
// which shows the whole page small, frames the visible part and scrolls the view when dragged.
#pragma once

#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageViewCore/CompanionGeometry.h"

#include <wx/colour.h>
#include <wx/window.h>

class ImageView;
class wxDC;

struct MagnifierSettings {
    int shape = 1;  // 1 ellipse, 0 rectangle
    int smoothing = 1;
    bool docked = false;
    double magnification = 1.0;
    int lensSize = 200;
    bool applyViewZoom = true;
};

// The lens's gradient from top to bottom and its border (the system's grey text and window frame
// colours at first).
struct LensColours {
    LensColours();
    wxColour top, bottom, border;
};

// Draws a lens of `area` around file point `centre` of the document's current page: a gradient,
// the page's pixels when it is decoded at its file size (stretched when reduced, else replicated
// or interpolated by the smoothing mode), and the border.
void DrawLens(wxDC& dc, const wxRect& area, const MagnifierSettings& settings, Image* image, POINT centre,
              double viewZoom, const LensColours& colours = LensColours());

class MagnifyWindow : public wxWindow {
public:
    explicit MagnifyWindow(wxWindow* parent);
    void SetSettings(const MagnifierSettings& settings);
    void SetDocument(Image* image);
    Image* GetDocument() const { return image_; }
    void SetViewZoom(double zoom) { viewZoom_ = zoom; }
    void SetCentre(POINT centre);
    POINT GetCentre() const { return centre_; }
    // The record's single fields: shape (0 while docked), smoothing (0 replication, 1 filter B,
    // 2 filter A), whether the view's zoom scales the lens, and the colours.
    void SetShape(int shape);
    // Docking makes the lens rectangular and leaves the window's outline as it was.
    void SetDocked(bool docked);
    // The window's outline (1 ellipse, 0 rectangle) over the client area and one pixel more to the
    // right and the bottom; set by SetShape, and by SetSettings from the record's effective shape. A
    // child window cannot be shaped, so the paint clips to it and shows the parent's background
    // outside.
    int GetOutline() const { return outline_; }
    // What the window paints, into any context of its client size.
    void PaintTo(wxDC& dc);
    void SetSmoothing(int smoothing);
    void SetApplyViewZoom(bool on);
    void SetColours(const wxColour& top, const wxColour& bottom);
    void SetBorderColour(const wxColour& border);
    const MagnifierSettings& GetSettings() const { return settings_; }
    const LensColours& GetColours() const { return colours_; }

private:
    MagnifierSettings settings_;
    LensColours colours_;
    int outline_ = 0;
    Image* image_ = nullptr;
    double viewZoom_ = 1.0;
    POINT centre_{};
};

// Event id under which the process-wide resampler tells a survey window its picture is ready.
inline constexpr int kSurveyResampled = 1056;

class SurveyWindow : public wxWindow {
public:
    explicit SurveyWindow(wxWindow* parent);
    ~SurveyWindow() override;
    void SetView(ImageView* view) { view_ = view; }
    // The page picture: the window takes the picture's aspect at its larger side and resamples it
    // to its client size on the process's one survey worker; a null picture empties the window.
    void SetPicture(const CDIBPtr& picture);
    // Stops the background resampling (the view asks whenever it stops its loader).
    void StopResampling();
    // The picture at the window's size once the worker has delivered it.
    const CDIBPtr& GetDisplayPicture() const { return display_; }
    // A ready picture drawn while there is no resampled one.
    void SetPreviewPicture(const CDIBPtr& picture);
    void SetMoveView(bool on) { moveView_ = on; }
    void SetEmptyColours(const wxColour& top, const wxColour& bottom);
    // The frame's centre to client point (x, y): scrolls the view there.
    void MoveViewTo(int x, int y);
    // A drag switches the view's enhancement off while it runs and on again at its end.
    void BeginDrag(int x, int y);
    void EndDrag();
    RECT GetFrame() const;

private:
    void OnPaint();
    void Resample();
    VisiblePart Visible() const;

    ImageView* view_ = nullptr;
    CDIBPtr picture_;  // owned by the window, released with it
    CDIBPtr display_, preview_;
    wxColour top_, bottom_;
    bool moveView_ = true;
    bool dragging_ = false;
    bool enhancementPaused_ = false;
};

MagnifyWindow* CreateMagnifierWindow(wxWindow* parent);
SurveyWindow* CreateSurveyWindow(wxWindow* parent);
