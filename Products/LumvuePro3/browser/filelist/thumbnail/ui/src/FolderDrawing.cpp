/*
 * Paints folder shapes, yellow or red, in two looks. The closed look goes straight onto a wxDC in
 * one call. The open look goes onto a wxGraphicsContext in layers whose order matters: the back,
 * then the picture sheared into a parallelogram, then the translucent cover. Both open halves take
 * their points from ComputeOpenFolder, so they fit together when the caller passes the same P to
 * each. Either half can also be rendered into a transparent bitmap that a caller may keep and draw
 * again.
 */
#include "ThumbnailUI/FolderDrawing.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/region.h>

#include "ControlsUI/DrawingHelpers.h"
#include "FileList/OpenFolderGeometry.h"

namespace {

// Alpha comes first here but last in wxColour: Argb(160, 255, 252, 162) becomes wxColour(255, 252,
// 162, 160).
wxColour Argb(int a, int r, int g, int b) { return wxColour(r, g, b, a); }

const wxColour kOutline = Argb(255, 197, 140, 0);

// The close flag decides whether the side from the last point back to the first exists. Fills pass
// true; strokes pass false, which leaves that side undrawn unless the points repeat the first one
// themselves. N must be at least 1, because pts[0] is read unconditionally.
template <size_t N>
wxGraphicsPath Polygon(wxGraphicsContext& gc, const std::array<POINT, N>& pts, bool close) {
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(pts[0].x, pts[0].y);
    for (size_t i = 1; i < N; ++i) path.AddLineToPoint(pts[i].x, pts[i].y);
    if (close) path.CloseSubpath();
    return path;
}

// A vertical gradient over the rectangle as the drawing passes it (x, y, width, height).
wxGraphicsBrush Gradient(wxGraphicsContext& gc, const FolderBrushRect& r, const wxColour& from, const wxColour& to) {
    return gc.CreateLinearGradientBrush(r.x, r.y, r.x, r.y + r.height, from, to);
}

// A stroke takes its colour from the height it passes through, so an outline made with the same
// rectangle and colours matches a fill made with Gradient.
wxGraphicsPen GradientPen(wxGraphicsContext& gc, const FolderBrushRect& r, const wxColour& from, const wxColour& to) {
    return gc.CreatePen(wxGraphicsPenInfo().Width(1).LinearGradient(r.x, r.y, r.x, r.y + r.height, from, to));
}

}  // namespace

// The result is null when no graphics context can be made for this kind of DC, so callers must
// test it. The context draws into dc, which has to outlive it.
std::unique_ptr<wxGraphicsContext> MakeFolderContext(wxDC& dc) {
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (gc) gc->SetCompositionMode(wxCOMPOSITION_OVER);
    return gc;
}

void DrawClassicFolderShape(wxDC& dc, const RECT& box, bool red) {
    const int x = box.left, y = box.top, R = box.right - 1, B = box.bottom - 1;
    // Smaller boxes have no room for the slanted corners and the flap, whose ends lie at y + 9.
    // The smallest box drawn is 8 wide and 11 high: R is then x + 7 and B is y + 10.
    if (R <= x + 6 || B <= y + 9) return;
    // The tab ends a quarter of the way across. For the box {0, 0, 40, 40}, R is 39 and t is 9, so
    // the tab's top runs from 5 to 9 and slopes down to (12, 3).
    const int t = x + (R - x) / 4;
    const wxColour c1 = red ? wxColour(255, 100, 76) : wxColour(250, 208, 102);
    const wxColour c2 = red ? wxColour(255, 189, 173) : wxColour(255, 251, 158);
    const wxRect fill(x, y, R - x, B - y);
    const wxPoint back[] = {{x + 5, y}, {t, y}, {t + 3, y + 3}, {R - 3, y + 3}, {R, y + 6},
                            {R, B},     {x, B}, {x, y + 6},     {x + 5, y}};
    {
        // The gradient fills the whole rectangle and the region cuts it to the folder's outline.
        // The region must be dropped before the front is drawn, since a second clipping region is
        // intersected with the first.
        dc.SetDeviceClippingRegion(wxRegion(std::size(back), back, wxODDEVEN_RULE));
        DrawGradientFill(dc, fill, c1, c2, true, false);
        dc.DestroyClippingRegion();
    }
    const wxPoint front[] = {{x, y + 8}, {x + 3, y + 6}, {R - 3, y + 6}, {R, y + 8}, {R, B}, {x, B}, {x, y + 8}};
    {
        dc.SetDeviceClippingRegion(wxRegion(std::size(front), front, wxODDEVEN_RULE));
        // The same two colours in the opposite order set the front apart from the back, although
        // both gradients span the same rectangle.
        DrawGradientFill(dc, fill, c2, c1, false, false);
        dc.DestroyClippingRegion();
    }
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(wxPen(wxColour(197, 140, 0), 1));
    const wxPoint outline[] = {{x + 5, y}, {t, y}, {t + 3, y + 3}, {R - 3, y + 3}, {R, y + 6},
                               {R, B},     {x, B}, {x, y + 5},     {x + 5, y}};
    // DrawLines does not join the ends, so the outline array repeats its first point; the flap
    // array does not and stays an open line.
    dc.DrawLines(int(std::size(outline)), outline);
    const wxPoint flap[] = {{x, y + 9}, {x + 3, y + 6}, {R - 3, y + 6}, {R, y + 9}};
    dc.DrawLines(int(std::size(flap)), flap);
    dc.SetPen(oldPen);
}

void DrawOpenFolderBack(wxGraphicsContext& context, const RECT& P, bool red) {
    wxGraphicsContext* gc = &context;
    const OpenFolderBack b = ComputeOpenFolder(P).back;
    const wxColour c1 = red ? Argb(255, 255, 189, 173) : Argb(255, 255, 252, 162);
    const wxColour c2 = red ? Argb(255, 255, 100, 76) : Argb(255, 250, 196, 102);

    // Without smoothing, the filled shapes get hard edges, so neighbouring fills do not blend with
    // the background along their borders.
    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(Gradient(*gc, b.shadowBrush, Argb(10, 123, 105, 54), Argb(249, 123, 105, 54)));
    gc->FillPath(Polygon(*gc, b.shadow, true), wxODDEVEN_RULE);
    gc->SetBrush(Gradient(*gc, b.panelBrush, c1, c2));
    gc->FillPath(Polygon(*gc, b.panel, true), wxODDEVEN_RULE);
    // The outline leaves the left edge open; smoothing stays on for the rest of the back.
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(kOutline, 1)));
    gc->StrokePath(Polygon(*gc, b.panel, false));

    const wxColour white1 = Argb(255, 255, 255, 255), white2 = Argb(255, 234, 234, 234);
    gc->SetBrush(Gradient(*gc, b.plateBrush, white1, white2));
    gc->SetPen(wxNullGraphicsPen);
    gc->FillPath(Polygon(*gc, b.plate, true), wxODDEVEN_RULE);
    gc->SetPen(GradientPen(*gc, b.plateBrush, white1, white2));
    gc->StrokePath(Polygon(*gc, b.plate, false));

    const wxColour blue1 = Argb(220, 168, 191, 255), blue2 = Argb(255, 62, 132, 236);
    gc->SetPen(GradientPen(*gc, b.blueBrush, blue1, blue2));
    gc->StrokeLine(b.blueLine.from.x, b.blueLine.from.y, b.blueLine.to.x, b.blueLine.to.y);
    gc->SetBrush(Gradient(*gc, b.blueBrush, blue1, blue2));
    gc->FillPath(Polygon(*gc, b.blueBar, true), wxODDEVEN_RULE);
    // The gradient pen set for the blue line is still selected and strokes the bar as well.
    gc->StrokePath(Polygon(*gc, b.blueBar, false));
}

void DrawOpenFolderFront(wxGraphicsContext& context, const RECT& P, bool red) {
    wxGraphicsContext* gc = &context;
    const OpenFolderFront f = ComputeOpenFolder(P).front;
    // The cover is translucent, 160 of 255 for yellow and 190 for red, so whatever was drawn
    // between back and front shows through it.
    const wxColour c1 = red ? Argb(190, 255, 189, 173) : Argb(160, 255, 252, 162);
    const wxColour c2 = red ? Argb(190, 255, 100, 76) : Argb(160, 240, 196, 102);

    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(Gradient(*gc, f.coverBrush, c1, c2));
    gc->FillPath(Polygon(*gc, f.cover, true), wxODDEVEN_RULE);
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // The cover's points plus the first one again at index 10. The path is stroked without being
    // closed, so this repeat is what draws the last side.
    std::array<POINT, 11> closed{};
    std::copy(f.cover.begin(), f.cover.end(), closed.begin());
    closed[10] = f.cover[0];
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(kOutline, 1)));
    gc->StrokePath(Polygon(*gc, closed, false));

    const wxColour e1 = red ? Argb(255, 245, 169, 163) : Argb(255, 247, 210, 178);
    const wxColour e2 = red ? Argb(255, 205, 129, 123) : Argb(255, 207, 150, 42);
    for (const FolderLine& line : f.pageEdges) {
        // Each edge needs its own pen, because the gradient runs along the line from its start to
        // its end instead of down a shared rectangle.
        gc->SetPen(gc->CreatePen(
            wxGraphicsPenInfo().Width(1).LinearGradient(line.from.x, line.from.y, line.to.x, line.to.y, e1, e2)));
        gc->StrokeLine(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    // The toolkit has no gamma-corrected gradient: the cover shadow's ramp is a plain one.
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(Gradient(*gc, f.coverShadowBrush, Argb(60, 123, 105, 54), Argb(180, 123, 105, 54)));
    gc->FillPath(Polygon(*gc, f.coverShadow, true), wxODDEVEN_RULE);
}

void DrawTiltedPicture(wxGraphicsContext& context, const wxBitmap& picture, const RECT& box) {
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return;
    wxGraphicsContext* gc = &context;
    const POINT corner = OpenFolderTiltedCorner(box);
    // Dividing by the picture's size makes the matrix work for a bitmap of any size. With the box
    // {10, 20, 60, 70}, a 50 x 50 picture and a corner at (50, 30), the factors are 0.8, 0.2 and
    // 1. Picture point (50, 0) lands on (50, 30), (0, 50) on (10, 70) and (50, 50) on (50, 80).
    const double w = picture.GetWidth(), h = picture.GetHeight();
    // The unit square of the picture onto the parallelogram: x runs to the tilted corner, y
    // straight down to the box's bottom-left.
    const wxGraphicsMatrix m = gc->CreateMatrix((corner.x - box.left) / w, (corner.y - box.top) / w, 0.0,
                                                (box.bottom - box.top) / h, box.left, box.top);
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetInterpolationQuality(wxINTERPOLATION_GOOD);  // bilinear
    gc->PushState();
    // The tilt is added to the transform already in force, so an earlier translation still counts;
    // PopState then takes the tilt off again for later drawing.
    gc->ConcatTransform(m);
    gc->DrawBitmap(picture, 0, 0, w, h);
    gc->PopState();
}

// Returns an invalid bitmap for an empty P or when the image or context cannot be made; origin is
// written only on success. The caller must draw the bitmap at origin, not at P's corner, because
// the layer can reach beyond P.
wxBitmap RenderOpenFolderLayer(const RECT& P, bool red, bool front, POINT* origin) {
    // The layer spans every point of the part, with a pixel of room for smoothed edges.
    // Drawn where P lies (one gradient depends on P's top), the layer cut to the part's extent.
    if (P.right <= P.left || P.bottom <= P.top) return {};
    const OpenFolderGeometry g = ComputeOpenFolder(P);
    RECT bounds = P;
    auto add = [&](const auto& points) {
        for (const POINT& p : points) {
            bounds.left = std::min<LONG>(bounds.left, p.x);
            bounds.top = std::min<LONG>(bounds.top, p.y);
            // Right and bottom are exclusive, hence the extra 1. With P from 0 to 100 and a point
            // at x = 104, right becomes 105 and then 107 with the margin, left becomes -2, and the
            // layer is 109 wide.
            bounds.right = std::max<LONG>(bounds.right, p.x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, p.y + 1);
        }
    };
    if (front) {
        add(g.front.cover);
        add(g.front.coverShadow);
        for (const FolderLine& line : g.front.pageEdges) add(std::array<POINT, 2>{line.from, line.to});
    } else {
        add(g.back.shadow);
        add(g.back.panel);
        add(g.back.plate);
        add(g.back.blueBar);
    }
    bounds = {bounds.left - 2, bounds.top - 2, bounds.right + 2, bounds.bottom + 2};
    wxImage image(bounds.right - bounds.left, bounds.bottom - bounds.top, true);
    if (!image.IsOk()) return {};
    image.InitAlpha();
    // InitAlpha starts out opaque, so the alpha has to be zeroed or the layer would cover what
    // lies beneath it.
    std::fill_n(image.GetAlpha(), size_t(image.GetWidth()) * size_t(image.GetHeight()), 0);
    {
        // The context writes its result back into the image when it is destroyed. The inner scope
        // forces that before the image is turned into a bitmap.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc) return {};
        gc->SetCompositionMode(wxCOMPOSITION_OVER);
        // Drawing keeps P's own coordinates, and the shift brings the layer's top-left corner to
        // pixel (0, 0).
        gc->Translate(-bounds.left, -bounds.top);
        if (front)
            DrawOpenFolderFront(*gc, P, red);
        else
            DrawOpenFolderBack(*gc, P, red);
    }
    if (origin) *origin = {bounds.left, bounds.top};
    return wxBitmap(image, 32);
}
