/*
 * Lets the user drag a crop frame over the image in a view, and paints that view meanwhile. The
 * mouse handlers pass client coordinates and the view's geometry to m_model, which holds the crop
 * rectangle and the drag state, and then redraw the area the frame left and the one it entered.
 * Painting goes through a back buffer kept between paints, fed by a copy of the source at its
 * on-screen size and a darkened twin of that copy. m_frame records what the buffer holds, so
 * whatever replaces the source or the buffer must clear its valid flag.
 */
#include "EditUI/CropTool.h"

#include <algorithm>

#include <wx/graphics.h>

#include "CropOverlayDrawing.h"
#include "Edit/EditMaskBuffer.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/ToolPaintContext.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Disjoint inputs give an inverted rectangle, not an empty one: the spans 0..10 and 20..30 meet as
// left 20, right 10. That is why PaintView tests right > left and bottom > top before it draws a
// band or a part.
RECT Meet(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

CCropTool::CCropTool() = default;

CCropTool::~CCropTool() {
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
}

int CCropTool::ImageWidth() const { return m_view ? m_view->GetImageWidth() : 0; }
int CCropTool::ImageHeight() const { return m_view ? m_view->GetImageHeight() : 0; }

// A null view keeps the current one and reloads the image from it. The crop starts from the
// selection mask if the model accepts it, otherwise from the model's default rectangle.
void CCropTool::SetView(CEditDIBView* view) {
    if (view) m_view = view;
    if (!m_view) return;
    m_source.Release();
    // DisplayImage drops the cache only when the on-screen size changes, so a new image of the
    // same size would go on showing the old picture without this.
    m_cache.Release();
    m_frame.valid = false;
    if (CEditMgr* manager = m_view->GetEditMgr()) manager->GetDisplayImage(&m_source, 1);
    else m_source = m_view->GetImage();
    // ShadedCache maps pixels byte by byte into a 24-bit image, which wider channels would not
    // survive.
    if (!m_source.IsNull() && m_source->GetBitCount() == 64) m_source = ConvertImage48To24(m_source);

    m_model.ClearFromSelection();
    EditMaskBuffer* selection = m_view->GetSelectionMask();
    if (m_model.StartFromSelection(selection)) m_view->SetSelectionMask(selection);  // its outline goes
    else m_model.SetDefaultRect(m_view->GetGeometry());
    m_view->Refresh(false);
}

void CCropTool::ShowHandleCursor() {
    if (m_view) m_view->SetCursor(wxCursor(CropHandleCursor(m_model.GetActiveHandle())));
}

// Callers take oldClient before they change the model; the new rectangle is read here, after the
// change. If the left edge goes from 100 to 120, the refresh starts at 96, the 4 extra pixels
// covering what the frame and handles draw beyond the crop. Update paints at once, so the frame
// keeps up with a drag. m_view must be set.
void CCropTool::RefreshAround(const RECT& oldClient) {
    const RECT both = Union(oldClient, m_model.CropClientRect(m_view->GetGeometry()));
    m_view->RefreshRect(ToWx({both.left - 4, both.top - 4, both.right + 4, both.bottom + 4}), false);
    m_view->Update();
}

int CCropTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view) return 0;
    const wxPoint p = m_view->ScreenToClient(wxGetMousePosition());
    m_model.HoverAt(m_view->GetGeometry(), p.x, p.y);
    ShowHandleCursor();
    return 1;
}

int CCropTool::OnLButtonDown(int, int x, int y) {
    if (!m_view) return 1;
    const RECT old = m_model.CropClientRect(m_view->GetGeometry());
    if (!m_model.Press(m_view->GetGeometry(), x, y)) return 1;  // outside the image: handled, nothing done
    ShowHandleCursor();
    RefreshAround(old);
    // Capture keeps the moves and the button release coming when the pointer leaves the view.
    // wxWidgets stacks captures, so a second one would need a second release, and OnLButtonUp
    // gives just one.
    if (!m_view->HasCapture()) m_view->CaptureMouse();
    return 1;
}

int CCropTool::OnMouseMove(int, int x, int y) {
    if (!m_view) return 1;
    const CanvasGeometry& g = m_view->GetGeometry();
    if (!m_model.IsDragging()) {
        // Where the button would grab next, as the cursor shows it.
        m_model.HoverAt(g, x, y);
        ShowHandleCursor();
        return 1;
    }
    const RECT old = m_model.CropClientRect(g);
    const POINT scroll = g.Scroll();
    const int handle = m_model.GetActiveHandle();
    const bool changed = m_model.Move(g, x, y, this);
    // The active handle can change during a drag, and the cursor has to follow it.
    if (m_model.GetActiveHandle() != handle) ShowHandleCursor();
    // After a scroll, old no longer says where the crop stood on screen, so the partial refresh is
    // skipped; ScrollViewBy has the whole view redrawn instead.
    if (changed && g.Scroll() == scroll) RefreshAround(old);
    return 1;
}

int CCropTool::OnLButtonUp(int, int, int) {
    if (!m_view || !m_model.IsDragging()) return 1;
    const RECT old = m_model.CropClientRect(m_view->GetGeometry());
    m_model.Release();
    if (m_view->HasCapture()) m_view->ReleaseMouse();
    RefreshAround(old);
    return 1;
}

int CCropTool::OnLButtonDblClk(int, int x, int y) {
    return m_view && m_model.DoubleClick(m_view->GetGeometry(), x, y) ? 1 : 0;
}

// A scroll shifts the whole picture, so the entire view is invalidated rather than the crop's
// surroundings.
void CCropTool::ScrollViewBy(int dx, int dy) {
    m_view->ScrollByUnlinked(dx, dy, 0);
    m_view->Refresh(false);
    m_view->Update();
}

void CCropTool::SetCropRect(int left, int top, int right, int bottom) {
    m_model.SetCropRect(left, top, right, bottom, ImageWidth(), ImageHeight());
    if (m_view) m_view->Refresh(false);
}

SIZE CCropTool::ApplyAspectRatio(double heightPerWidth, bool fromWholeImage, bool keepRatio) {
    const SIZE size = m_model.ApplyAspectRatio(heightPerWidth, fromWholeImage, keepRatio, ImageWidth(), ImageHeight());
    if (m_view) m_view->Refresh(false);
    return size;
}

// Returns 0, with nothing redrawn, when there is no view or the model refuses the size.
int CCropTool::SetCropSize(int width, int height) {
    if (!m_view) return 0;
    const RECT old = m_model.CropClientRect(m_view->GetGeometry());
    if (!m_model.SetCropSize(width, height, ImageWidth(), ImageHeight())) return 0;
    RefreshAround(old);
    return 1;
}

// The level is stored even without a view or image. The next paint finds it different from
// m_frame.level and therefore redraws the whole client area.
void CCropTool::SetShadeLevel(int level) {
    if (level == m_model.GetShadeLevel()) return;
    m_model.SetShadeLevel(level);
    if (m_view && !m_source.IsNull()) m_view->Refresh(false);
}

// Gives the scaled copy when the image is shown smaller than the source in at least one direction,
// otherwise the source itself; PaintView tells them apart by comparing pointers. A 6000 x 4000
// source shown at 900 x 600 yields a 900 x 600 copy, reused until that size changes. The
// generation rises with each new copy, so a frame painted from an earlier one no longer matches.
const CDIBPtr& CCropTool::DisplayImage(const RECT& imageClient) {
    const int w = imageClient.right - imageClient.left, h = imageClient.bottom - imageClient.top;
    if (!m_cache.IsNull() && (m_cache->GetWidth() != w || m_cache->GetHeight() != h)) m_cache.Release();
    if (m_cache.IsNull() && !m_source.IsNull() && w > 0 && h > 0 &&
        (w < m_source->GetWidth() || h < m_source->GetHeight())) {
        ++m_cacheGeneration;
        CImagePtr scaled;
        ResizeDIB(scaled, m_source, w, h, 0);  // area averaging: a smaller copy without aliasing
        m_cache = scaled.GetDIB();
    }
    return m_cache.IsNull() ? m_source : m_cache;
}

// Needs a non-null m_cache. The darkened copy is rebuilt only when the cache object or the level
// has changed, so moving the crop costs no shading.
const CDIBPtr& CCropTool::ShadedCache(int level) {
    if (m_shadedFrom.Get() != m_cache.Get() || m_shadedLevel != level || m_shaded.IsNull()) {
        // Black at the shade's alpha over each byte, rounded as the blend rounds.
        const int keep = 255 - CropRectModel::ShadeAlpha(level);
        uint8_t table[256];
        // With an alpha of 100, keep is 155 and a byte of 200 becomes (31000 + 127) / 255 = 122.
        for (int v = 0; v < 256; ++v) table[v] = uint8_t((v * keep + 127) / 255);
        m_shaded = GetDIBManager()->CreateDIB(m_cache->GetWidth(), m_cache->GetHeight(), 24);
        // Without memory for the copy the picture appears unshaded; m_shaded stays null, so the
        // next call tries again.
        if (m_shaded.IsNull()) return m_cache;
        const uint8_t* from = m_cache->GetBits();
        uint8_t* to = m_shaded->GetBits();
        for (uint64_t i = 0, n = m_cache->GetImageSize(); i < n; ++i) to[i] = table[from[i]];
        m_shadedFrom = m_cache;
        m_shadedLevel = level;
    }
    return m_shaded;
}

int CCropTool::OnPaint() {
    wxDC* dc = m_view ? CToolPaintScope::Current(m_view) : nullptr;
    if (!dc) return 0;
    PaintView(*dc);
    return 1;
}

void CCropTool::PaintView(wxDC& dc) {
    const wxSize size = m_view->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    if (!m_back || m_backBitmap.GetWidth() != size.x || m_backBitmap.GetHeight() != size.y) {
        // The memory DC still has the old bitmap selected, so it goes before the bitmap is
        // replaced. A new bitmap holds no usable picture, hence the invalid frame below.
        m_back.reset();
        m_backBitmap = wxBitmap(size.x, size.y, 24);
        m_back = std::make_unique<wxMemoryDC>(m_backBitmap);
        m_frame.valid = false;
    }
    wxMemoryDC& back = *m_back;
    const CanvasGeometry& g = m_view->GetGeometry();
    const RECT client{0, 0, size.x, size.y};
    const RECT image = m_model.ImageClientRect(g);
    const RECT crop = m_model.CropClientRect(g);
    const RECT shown = Meet(image, client);
    const CDIBPtr& picture = DisplayImage(image);
    const int level = m_model.GetShadeLevel();
    const bool fromCache = !picture.IsNull() && picture.Get() == m_cache.Get();

    // The back buffer still holds the last frame when only the crop moved: then only the area
    // around the old and the new crop (frame and handles included) is drawn again.
    const PaintedFrame frame{true, m_cacheGeneration, image, crop, level};
    RECT area = client;
    // Comparing the image rectangle catches both scrolling and zooming, either of which moves
    // pixels far from the crop.
    if (fromCache && m_frame.valid && m_frame.generation == frame.generation && m_frame.image == image &&
        m_frame.level == level) {
        const RECT both = Union(m_frame.crop, crop);
        area = Meet({both.left - 8, both.top - 8, both.right + 8, both.bottom + 8}, client);
    }
    m_frame = frame;
    // A frame drawn straight from the source is never reused; the next paint covers the whole
    // client area.
    if (!fromCache) m_frame.valid = false;
    const wxRect clip = ToWx(area);
    back.SetClippingRegion(clip);

    // What neither the image nor the crop covers is white.
    back.SetPen(*wxTRANSPARENT_PEN);
    back.SetBrush(*wxWHITE_BRUSH);
    const RECT bands[4] = {{0, 0, size.x, shown.top},
                           {0, shown.bottom, size.x, size.y},
                           {0, shown.top, shown.left, shown.bottom},
                           {shown.right, shown.top, size.x, shown.bottom}};
    // With no visible image the bands would be built from an inverted rectangle, so the whole clip
    // is filled instead.
    if (shown.right <= shown.left || shown.bottom <= shown.top) back.DrawRectangle(clip);
    else
        for (const RECT& b : bands) {
            const RECT r = Meet(b, area);
            if (r.right > r.left && r.bottom > r.top) back.DrawRectangle(ToWx(r));
        }
    // The copy at the on-screen size lands pixel for pixel, shaded from a darkened copy of it with
    // the crop drawn plain, each pixel once, so that no pixel is blended per paint; a source that
    // is not larger than its place is drawn at the view's own zoom and shaded by blending.
    RECT drawn{};
    if (fromCache) {
        const CDIBPtr& dark = level ? ShadedCache(level) : m_cache;
        const RECT c = Meet(crop, shown);
        // Above, below, left, right, then the crop itself. For an image shown at 0,0..900,600 and
        // a crop at 200,100..700,500, the side parts are 0,100..200,500 and 700,100..900,500, so
        // they do not overlap the full-width ones.
        const RECT parts[5] = {{shown.left, shown.top, shown.right, c.top},
                               {shown.left, c.bottom, shown.right, shown.bottom},
                               {shown.left, c.top, c.left, c.bottom},
                               {c.right, c.top, shown.right, c.bottom},
                               c};
        for (int i = 0; i < 5; ++i) {
            const RECT r = Meet(parts[i], area);
            if (r.right > r.left && r.bottom > r.top)
                m_view->DrawImage(i < 4 ? dark : m_cache, &r, back, &drawn, -image.left, -image.top, 1, 1);
        }
    } else if (!picture.IsNull()) {
        m_view->DrawImageAtCurrentView(picture, &client, back, &drawn);
    }

    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(back));
    if (gc) {
        // The guides and frame are translucent. Outside the redrawn area the last frame's pixels
        // remain, and blending over them again would make them denser with each paint.
        gc->Clip(clip.x, clip.y, clip.width, clip.height);
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        if (level && !fromCache) FillOutside(*gc, shown, crop, wxColour(0, 0, 0, CropRectModel::ShadeAlpha(level)));
        const int tw = (crop.right - crop.left) / 3, th = (crop.bottom - crop.top) / 3;
        // The second line is measured from the far edge, so the rounding remainder goes to the
        // middle third: a width of 302 splits into 100, 102 and 100.
        const int ys[2] = {int(crop.top + th), int(crop.bottom - th)};
        const int xs[2] = {int(crop.left + tw), int(crop.right - tw)};
        DrawGuides(*gc, crop, ys, 2, xs, 2, wxColour(0, 0, 0, 0x32), 2.0, wxColour(255, 255, 255, 0x64), 1.0);
        // The dark line of width 3 leaves an edge on both sides of the light one drawn over it,
        // which keeps the frame visible on bright and dark images.
        StrokeRect(*gc, crop, wxColour(0, 0, 0, 0x64), 3.0);
        StrokeRect(*gc, crop, wxColour(255, 255, 255, 0xC8), 1.0);
        DrawHandles(*gc, crop, wxColour(255, 200, 0), *wxBLACK, 8);
        // The context has to finish its output before the buffer is copied to the screen.
        gc.reset();
    }
    // The DC outlives this paint, and wxWidgets intersects a new clipping region with the current
    // one, so a region left here would confine the next paint.
    back.DestroyClippingRegion();
    dc.Blit(0, 0, size.x, size.y, &back, 0, 0, wxCOPY);
}
