// The view's two companions: the magnifier (a docked window, or a lens the view draws inside
// itself, since a child window can neither be shaped nor let clicks through) and the survey window,
// which shows the whole page small, frames the visible part and scrolls the view when dragged.
#pragma once

#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageViewCore/CompanionGeometry.h"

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

// Draws a lens of `area` around file point `centre` of the document's current page: a gradient,
// the page's pixels when it is decoded at its file size, and the border.
void DrawLens(wxDC& dc, const wxRect& area, const MagnifierSettings& settings, Image* image, POINT centre,
              double viewZoom);

class MagnifyWindow : public wxWindow {
public:
    explicit MagnifyWindow(wxWindow* parent);
    void SetSettings(const MagnifierSettings& settings);
    void SetDocument(Image* image);
    void SetViewZoom(double zoom) { viewZoom_ = zoom; }
    void SetCentre(POINT centre);
    POINT GetCentre() const { return centre_; }

private:
    MagnifierSettings settings_;
    Image* image_ = nullptr;
    double viewZoom_ = 1.0;
    POINT centre_{};
};

class SurveyWindow : public wxWindow {
public:
    explicit SurveyWindow(wxWindow* parent);
    void SetView(ImageView* view) { view_ = view; }
    // The page picture; the window takes the picture's aspect at its larger side.
    void SetPicture(const CDIBPtr& picture);
    void SetMoveView(bool on) { moveView_ = on; }
    // The frame's centre to client point (x, y): scrolls the view there.
    void MoveViewTo(int x, int y);
    RECT GetFrame() const;

private:
    void OnPaint();
    VisiblePart Visible() const;

    ImageView* view_ = nullptr;
    CDIBPtr picture_;  // owned by the window, released with it
    bool moveView_ = true;
    bool dragging_ = false;
};

MagnifyWindow* CreateMagnifierWindow(wxWindow* parent);
SurveyWindow* CreateSurveyWindow(wxWindow* parent);
