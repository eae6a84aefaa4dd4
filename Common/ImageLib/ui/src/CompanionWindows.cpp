#include "ImageLibUI/CompanionWindows.h"

#include "ImageLibUI/DrawDIB.h"
#include "ImageLibUI/ImageView.h"

#include <cmath>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace {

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

void DrawLens(wxDC& dc, const wxRect& area, const MagnifierSettings& settings, Image* image, POINT centre,
              double viewZoom) {
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const bool ellipse = settings.shape == 1 && !settings.docked;
    if (ellipse)
        dc.SetDeviceClippingRegion(Ellipse(area));
    dc.GradientFillLinear(area, grey, grey, wxSOUTH);
    if (image && image->IsPageDecodedFullSize()) {
        const double scale = LensScale(settings.magnification, viewZoom, settings.applyViewZoom);
        const SIZE page{image->GetFileWidth(), image->GetFileHeight()};
        const LensPart part = ComputeLensPart(centre, SIZE{area.width, area.height}, scale, page);
        DrawDIBPart(image->GetPageDIB(), dc, area.x + part.dest.left, area.y + part.dest.top,
                    part.dest.right - part.dest.left, part.dest.bottom - part.dest.top, part.source.left,
                    part.source.top, part.source.right - part.source.left, part.source.bottom - part.source.top);
    }
    if (ellipse)
        dc.DestroyClippingRegion();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
    if (ellipse)
        dc.DrawEllipse(area);
    else
        dc.DrawRectangle(area);
}

MagnifyWindow::MagnifyWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    SetName("Vyk Magnify Window");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        DrawLens(dc, GetClientRect(), settings_, image_, centre_, viewZoom_);
    });
}

void MagnifyWindow::SetSettings(const MagnifierSettings& settings) {
    settings_ = settings;
    if (settings_.docked)
        settings_.shape = 0;
    SetClientSize(settings_.lensSize, settings_.lensSize);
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

SurveyWindow::SurveyWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 200)) {
    SetName("Vyk Survey Window");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        CaptureMouse();
        dragging_ = true;
        MoveViewTo(e.GetX(), e.GetY());
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (dragging_)
            MoveViewTo(e.GetX(), e.GetY());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture())
            ReleaseMouse();
        dragging_ = false;
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
}

void SurveyWindow::SetPicture(const CDIBPtr& picture) {
    picture_ = picture;
    if (!picture_.IsNull()) {
        const wxSize now = GetClientSize();
        const SIZE size = SurveySizeForPicture(SIZE{picture_->GetWidth(), picture_->GetHeight()}, SIZE{now.x, now.y});
        SetClientSize(size.cx, size.cy);
    }
    Refresh(false);
}

VisiblePart SurveyWindow::Visible() const {
    if (!view_ || !view_->GetWindow())
        return VisiblePart{};
    const SIZE zoomed = view_->GetZoomedPageSize();
    const RECT shown = view_->GetImageRect();
    const SIZE client{shown.right - shown.left, shown.bottom - shown.top};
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
    view_->ScrollTo(SurveyPointToScroll(Visible(), SIZE{size.x, size.y}, client, limit, x, y));
    Refresh(false);
}

void SurveyWindow::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    const wxRect area = GetClientRect();
    if (picture_.IsNull()) {
        const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        dc.GradientFillLinear(area, grey, grey, wxSOUTH);
        return;
    }
    DrawDIB(picture_, dc, RECT{0, 0, area.width, area.height}, 4);
    // The frame is drawn with the picture in every paint, never by XOR over what is on screen.
    const RECT frame = GetFrame();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.DrawRectangle(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
}

MagnifyWindow* CreateMagnifierWindow(wxWindow* parent) { return new MagnifyWindow(parent); }
SurveyWindow* CreateSurveyWindow(wxWindow* parent) { return new SurveyWindow(parent); }
