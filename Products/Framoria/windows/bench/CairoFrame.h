// The peer of a frame's redraw: Cairo composing the same pieces into an ARGB32 surface (the picture
// scaled with CAIRO_FILTER_GOOD into its fitted rectangle at a given alpha, then the buttons and
// the border pieces painted OVER).
#pragma once
#include <cairo.h>

#include <vector>

#include "FramoriaWindows/FrameDrawing.h"

namespace framoria::bench {

// A 32-bit straight-alpha picture as a premultiplied Cairo surface, or a 24-bit one as RGB24.
inline cairo_surface_t* SurfaceOf(const CDIBPtr& image) {
    const bool alpha = image->GetBitCount() == 32;
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                    image->GetWidth(), image->GetHeight());
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* in = image->GetScanLine(image->MemoryRowOf(y));
        uint8_t* out = data + ptrdiff_t(y) * stride;
        for (int x = 0; x < image->GetWidth(); ++x, out += 4, in += alpha ? 4 : 3) {
            const int a = alpha ? in[3] : 255;
            out[0] = uint8_t(in[0] * a / 255), out[1] = uint8_t(in[1] * a / 255), out[2] = uint8_t(in[2] * a / 255);
            out[3] = uint8_t(a);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// The pieces of `state` (its theme, current picture and visible buttons) as Cairo surfaces.
class CairoFrame {
public:
    explicit CairoFrame(const FrameDrawState& state)
        : width_(state.width), height_(state.height), area_(GetPictureRect(state)),
          fitted_(FitImageRect(area_, state.current->GetWidth(), state.current->GetHeight())),
          photoWidth_(state.current->GetWidth()), photoHeight_(state.current->GetHeight()),
          photo_(SurfaceOf(state.current)) {
        const STYLERES& t = *state.theme;
        const int w = width_, h = height_;
        auto add = [&](const CDIBPtr& image, int x, int y) { pieces_.push_back({SurfaceOf(image), x, y}); };
        for (const FrameButtonPicture& b : state.buttons)
            if (b.visible) add(b.image, b.position.x, b.position.y);
        add(t.topLeft, 0, 0);
        add(t.topRight, w - t.topRight->GetWidth(), 0);
        add(t.bottomLeft, 0, h - t.bottomLeft->GetHeight());
        add(t.bottomRight, w - t.bottomRight->GetWidth(), h - t.bottomRight->GetHeight());
        for (int y = t.topLeft->GetHeight(); y < h - t.bottomLeft->GetHeight(); y += t.left->GetHeight()) add(t.left, 0, y);
        for (int y = t.topRight->GetHeight(); y < h - t.bottomRight->GetHeight(); y += t.right->GetHeight())
            add(t.right, w - t.right->GetWidth(), y);
        for (int x = t.topLeft->GetWidth(); x < w - t.topRight->GetWidth(); x += t.top->GetWidth()) add(t.top, x, 0);
        for (int x = t.bottomLeft->GetWidth(); x < w - t.bottomRight->GetWidth(); x += t.bottom->GetWidth())
            add(t.bottom, x, h - t.bottom->GetHeight());
    }
    ~CairoFrame() {
        for (const Piece& piece : pieces_) cairo_surface_destroy(piece.surface);
        cairo_surface_destroy(photo_);
    }
    CairoFrame(const CairoFrame&) = delete;
    CairoFrame& operator=(const CairoFrame&) = delete;

    // One whole redraw with the picture at `pictureAlpha` (0 to 1) over the white background; the
    // first pixel, so that the work is kept.
    uint32_t Compose(double pictureAlpha) const {
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        cairo_t* cr = cairo_create(frame);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_rectangle(cr, fitted_.left, fitted_.top, fitted_.right - fitted_.left, fitted_.bottom - fitted_.top);
        cairo_clip(cr);
        cairo_translate(cr, fitted_.left, fitted_.top);
        cairo_scale(cr, double(fitted_.right - fitted_.left) / photoWidth_, double(fitted_.bottom - fitted_.top) / photoHeight_);
        cairo_set_source_surface(cr, photo_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, pictureAlpha);
        cairo_restore(cr);
        for (const Piece& piece : pieces_) {
            cairo_set_source_surface(cr, piece.surface, piece.x, piece.y);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(frame);
        const uint32_t first = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(frame));
        cairo_surface_destroy(frame);
        return first;
    }

private:
    struct Piece {
        cairo_surface_t* surface;
        int x, y;
    };
    int width_, height_;
    RECT area_, fitted_;
    int photoWidth_, photoHeight_;
    cairo_surface_t* photo_;
    std::vector<Piece> pieces_;
};

}  // namespace framoria::bench
