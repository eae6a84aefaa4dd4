/*
 * Draws a magnifying lens and a small survey picture that accompany an image view. The lens
 * repaints from stored settings, document and centre; its setters store a value and request a
 * paint, and DrawLens does the work. The survey window hands its picture to the shared
 * SurveyResampler, receives the result as a queued event and shows a preview until then. Dragging
 * in it scrolls the attached view, and the frame over the picture is computed from that view's
 * scroll position at each paint.
 */
#include "ImageLibUI/CompanionWindows.h"

#include "ImageLibUI/DrawDIB.h"
#include "ImageLibUI/ImageView.h"
#include "ImageViewCore/SurveyResampler.h"

#include <cmath>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace {

// Approximates the ellipse inscribed in the area by a polygon of 72 points, one every 5 degrees.
// For a 100 by 100 area at the origin the centre is (50, 50) and the first point is (100, 50).
wxRegion Ellipse(const wxRect& area) {
    std::vector<wxPoint> points;
    const double cx = area.x + area.width / 2.0, cy = area.y + area.height / 2.0;
    for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * M_PI / 72;
        points.emplace_back(int(cx + std::cos(a) * area.width / 2.0), int(cy + std::sin(a) * area.height / 2.0));
    }
    return wxRegion(points.size(), points.data());
}

}  // namespace

namespace {

// A vector page in the lens: the page drawn at the lens's scale, the part around the centre
// clamped into it, and centred where the scaled page is smaller than the lens.
constexpr int64_t kMaxLensPagePixels = int64_t(16) << 20;

// The whole page is rendered at lens scale first and then cut, so vector content is drawn at the
// magnified size and not enlarged from pixels.
void DrawLensVectorPage(wxDC& dc, const wxRect& area, const MagnifierSettings& settings, Image* image, POINT centre,
                        double viewZoom) {
    const double scale = LensScale(settings.magnification, viewZoom, settings.applyViewZoom);
    const SIZE scaled{static_cast<LONG>(image->GetFileWidth() * scale + 0.5),
                      static_cast<LONG>(image->GetFileHeight() * scale + 0.5)};
    // Bounds the temporary picture to 16,777,216 pixels: 4096 by 4096 still passes, 5000 by 4000
    // does not. A page over the limit leaves only the lens background. The product is taken in 64
    // bits so that it cannot overflow before the comparison.
    if (scaled.cx <= 0 || scaled.cy <= 0 || int64_t(scaled.cx) * scaled.cy > kMaxLensPagePixels)
        return;
    const CDIBPtr page = RenderVectorPage(image->GetPageMetafile(), scaled);
    if (page.IsNull())
        return;
    // The centre arrives in page pixels, so it is scaled to match the rendered page. The scale is
    // then already applied, which is why ComputeLensPart gets 1.0.
    const POINT at{static_cast<LONG>(centre.x * scale), static_cast<LONG>(centre.y * scale)};
    const LensPart part = ComputeLensPart(at, SIZE{area.width, area.height}, 1.0, scaled);
    DrawDIBPart(page, dc, area.x + part.dest.left, area.y + part.dest.top, part.dest.right - part.dest.left,
                part.dest.bottom - part.dest.top, part.source.left, part.source.top,
                part.source.right - part.source.left, part.source.bottom - part.source.top);
}

}  // namespace

LensColours::LensColours()
    : top(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)), bottom(top),
      border(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)) {}

void DrawLens(wxDC& dc, const wxRect& area, const MagnifierSettings& settings, Image* image, POINT centre,
              double viewZoom, const LensColours& colours) {
    // A docked lens is a rectangle whatever shape the settings name.
    const bool ellipse = settings.shape == 1 && !settings.docked;
    if (ellipse)
        dc.SetDeviceClippingRegion(Ellipse(area));
    dc.GradientFillLinear(area, colours.top, colours.bottom, wxSOUTH);
    // The source part is computed in file pixels, so the decoded picture must have the file's full
    // size; otherwise the rectangle would address the wrong pixels. Until then the gradient alone
    // shows.
    if (image && image->IsPageDecodedFullSize()) {
        const double scale = LensScale(settings.magnification, viewZoom, settings.applyViewZoom);
        const SIZE page{image->GetFileWidth(), image->GetFileHeight()};
        const LensPart part = ComputeLensPart(centre, SIZE{area.width, area.height}, scale, page);
        // The part's destination is relative to the lens, so the origin of the area is added.
        const RECT dest{area.x + part.dest.left, area.y + part.dest.top, area.x + part.dest.right,
                        area.y + part.dest.bottom};
        const CDIBPtr picture = image->GetPageDIB();
        switch (ChooseLensDrawing(part, scale, settings.smoothing)) {
        case LensDrawing::Stretch:
            DrawDIBPart(picture, dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                        part.source.left, part.source.top, part.source.right - part.source.left,
                        part.source.bottom - part.source.top);
            break;
        case LensDrawing::InterpolateA: DrawDIBPartBy(PaintPath::InterpolateA, picture, dc, dest, part.source); break;
        case LensDrawing::InterpolateB: DrawDIBPartBy(PaintPath::InterpolateB, picture, dc, dest, part.source); break;
        case LensDrawing::Replicate: DrawDIBPartBy(PaintPath::Replicate, picture, dc, dest, part.source); break;
        }
    }
    // Reached for a page that has a metafile and no decoded picture.
    if (image && image->GetPageDIB().IsNull() && image->GetPageMetafile())
        DrawLensVectorPage(dc, area, settings, image, centre, viewZoom);
    // The clip goes before the border is drawn, or the polygon's edge would cut into the outline.
    if (ellipse)
        dc.DestroyClippingRegion();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(colours.border));
    if (ellipse)
        dc.DrawEllipse(area);
    else
        dc.DrawRectangle(area);
}

MagnifyWindow::MagnifyWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    SetName("Vyk Magnify Window");
    // wxAutoBufferedPaintDC requires this style; it also keeps the system from erasing the
    // background before a paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        PaintTo(dc);
    });
}

void MagnifyWindow::PaintTo(wxDC& dc) {
    const wxRect client = GetClientRect();
    if (outline_ == 1) {
        // The corners outside the ellipse still belong to the rectangular window, so they are
        // filled with the parent's colour before the clip is set.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        dc.SetDeviceClippingRegion(Ellipse(wxRect(0, 0, client.width + 1, client.height + 1)));
    }
    DrawLens(dc, client, settings_, image_, centre_, viewZoom_, colours_);
    dc.DestroyClippingRegion();
}

void MagnifyWindow::SetSettings(const MagnifierSettings& settings) {
    settings_ = settings;
    settings_.smoothing = LensSmoothing(settings.smoothing);
    // Docking overrides the shape before the outline is derived from it, so a docked lens with
    // shape 1 gets outline 0.
    if (settings_.docked)
        settings_.shape = 0;
    outline_ = settings_.shape == 1 ? 1 : 0;
    SetClientSize(settings_.lensSize, settings_.lensSize);
    Refresh(false);
}

void MagnifyWindow::SetShape(int shape) {
    settings_.shape = settings_.docked ? 0 : shape;
    outline_ = settings_.shape == 1 ? 1 : 0;
    Refresh(false);
}

void MagnifyWindow::SetDocked(bool docked) {
    settings_.docked = docked;
    if (docked)
        settings_.shape = 0;
    Refresh(false);
}

void MagnifyWindow::SetSmoothing(int smoothing) {
    settings_.smoothing = smoothing;
    Refresh(false);
}

void MagnifyWindow::SetApplyViewZoom(bool on) {
    settings_.applyViewZoom = on;
    Refresh(false);
}

void MagnifyWindow::SetColours(const wxColour& top, const wxColour& bottom) {
    colours_.top = top;
    colours_.bottom = bottom;
    Refresh(false);
}

void MagnifyWindow::SetBorderColour(const wxColour& border) {
    colours_.border = border;
    Refresh(false);
}

void MagnifyWindow::SetDocument(Image* image) {
    image_ = image;
    Refresh(false);
}

void MagnifyWindow::SetCentre(POINT centre) {
    centre_ = centre;
    Refresh(true);
}

SurveyWindow::SurveyWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 200)),
      top_(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)), bottom_(top_) {
    SetName("Vyk Survey Window");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // Capturing the mouse keeps motion and the button release coming here when the pointer
        // leaves the window.
        CaptureMouse();
        BeginDrag(e.GetX(), e.GetY());
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (dragging_)
            MoveViewTo(e.GetX(), e.GetY());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture())
            ReleaseMouse();
        EndDrag();
    });
    // wxWidgets requires a window that captures the mouse to handle losing it. No button release
    // may follow, so the drag ends here too.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // A picture for the old size is drawn stretched until the new one arrives.
        const wxSize size = GetClientSize();
        if (!picture_.IsNull() &&
            (display_.IsNull() || display_->GetWidth() != size.x || display_->GetHeight() != size.y))
            Resample();
    });
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) {
        // The event carries no picture; the result is fetched from the resampler. A null result
        // leaves the present display as it is.
        const CDIBPtr result = SurveyResampler::Instance().TakeResult(this);
        if (result.IsNull())
            return;
        display_ = result;
        Refresh(false);
    }, kSurveyResampled);
}

// The resampler's callback holds a plain pointer to this window, so its work is stopped before the
// window goes.
SurveyWindow::~SurveyWindow() { SurveyResampler::Instance().StopFor(this); }

void SurveyWindow::SetPicture(const CDIBPtr& picture) {
    picture_ = picture;
    // The display made from the former picture is dropped at once, and picture_ is already
    // replaced, because SetClientSize below can trigger the size handler, which reads both.
    display_.Release();
    if (picture_.IsNull()) {
        SurveyResampler::Instance().StopFor(this);
    } else {
        const wxSize now = GetClientSize();
        const SIZE size = SurveySizeForPicture(SIZE{picture_->GetWidth(), picture_->GetHeight()}, SIZE{now.x, now.y});
        SetClientSize(size.cx, size.cy);
        // Needed even after SetClientSize: when the size does not change, no size event starts the
        // resampling.
        Resample();
    }
    Refresh(false);
}

void SurveyWindow::Resample() {
    const wxSize size = GetClientSize();
    SurveyResampler::Instance().Start(picture_, size.x, size.y, this, [target = static_cast<wxEvtHandler*>(this)] {
        // wxQueueEvent may be called from any thread and takes ownership of the event, so the
        // display is replaced later by the window's own event handler.
        wxQueueEvent(target, new wxThreadEvent(wxEVT_THREAD, kSurveyResampled));
    });
}

void SurveyWindow::StopResampling() { SurveyResampler::Instance().StopFor(this); }

void SurveyWindow::SetPreviewPicture(const CDIBPtr& picture) {
    preview_ = picture;
    Refresh(false);
}

void SurveyWindow::SetEmptyColours(const wxColour& top, const wxColour& bottom) {
    top_ = top;
    bottom_ = bottom;
    Refresh(false);
}

void SurveyWindow::BeginDrag(int x, int y) {
    dragging_ = true;
    // Enhancement is switched off for the drag only if it was on, and the flag records that
    // EndDrag has to restore it.
    if (view_ && view_->IsEnhancementOn()) {
        enhancementPaused_ = true;
        view_->SetEnhancement(false);
    }
    MoveViewTo(x, y);
}

void SurveyWindow::EndDrag() {
    if (enhancementPaused_ && view_)
        view_->SetEnhancement(true);
    // Clearing the flag makes a second EndDrag harmless, so enhancement is switched back on once
    // per drag.
    enhancementPaused_ = false;
    dragging_ = false;
}

// Without a view or its window the default part is returned, and GetFrame passes that on to
// SurveyFrame.
VisiblePart SurveyWindow::Visible() const {
    if (!view_ || !view_->GetWindow())
        return VisiblePart{};
    const SIZE zoomed = view_->GetZoomedPageSize();
    const RECT shown = view_->GetImageRect();
    const SIZE client{shown.right - shown.left, shown.bottom - shown.top};
    // The scroll limit is the zoomed page less the visible area, never below zero. A page of 1600
    // by 1200 in an area of 800 by 900 gives (800, 300); a page narrower than the area gives 0
    // across.
    return ComputeVisiblePart(client, view_->GetScrollPosition(),
                              POINT{std::max<LONG>(0, zoomed.cx - client.cx), std::max<LONG>(0, zoomed.cy - client.cy)});
}

RECT SurveyWindow::GetFrame() const {
    const wxSize size = GetClientSize();
    return SurveyFrame(Visible(), SIZE{size.x, size.y});
}

void SurveyWindow::MoveViewTo(int x, int y) {
    if (!view_ || !moveView_ || picture_.IsNull())
        return;
    const wxSize size = GetClientSize();
    const SIZE zoomed = view_->GetZoomedPageSize();
    const RECT shown = view_->GetImageRect();
    const SIZE client{shown.right - shown.left, shown.bottom - shown.top};
    const POINT limit{std::max<LONG>(0, zoomed.cx - client.cx), std::max<LONG>(0, zoomed.cy - client.cy)};
    // Visible() is read before scrolling, so the point is interpreted against the frame currently
    // shown. The repaint then draws the frame at the new position.
    view_->ScrollTo(SurveyPointToScroll(Visible(), SIZE{size.x, size.y}, client, limit, x, y));
    Refresh(false);
}

void SurveyWindow::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    const wxRect area = GetClientRect();
    // The resampled picture wins. The preview fills in while display_ is null, as after
    // SetPicture; with neither, only the gradient is painted.
    const CDIBPtr& shown = !display_.IsNull() ? display_ : preview_;
    if (shown.IsNull()) {
        dc.GradientFillLinear(area, top_, bottom_, wxSOUTH);
        return;
    }
    DrawDIB(shown, dc, RECT{0, 0, area.width, area.height});
    // The frame is drawn with the picture in every paint, never by XOR over what is on screen.
    const RECT frame = GetFrame();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.DrawRectangle(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
}

// As with other wxWidgets child windows, the parent destroys the window; callers must not delete
// it after the parent has.
MagnifyWindow* CreateMagnifierWindow(wxWindow* parent) { return new MagnifyWindow(parent); }
SurveyWindow* CreateSurveyWindow(wxWindow* parent) { return new SurveyWindow(parent); }
