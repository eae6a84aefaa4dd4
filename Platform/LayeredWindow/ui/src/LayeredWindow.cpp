#include "LayeredWindowUI/LayeredWindow.h"

#include <gtk/gtk.h>

#include <cstring>

#include "LayeredWindow/InputRegion.h"

namespace layered {
namespace {

constexpr const char* kStateKey = "lumvue-layered-window";

// What a layered window keeps between updates: the last bitmap as a Cairo surface (its ARGB32 is
// the bitmap's premultiplied B, G, R, A byte order here), the constant alpha, and the size its
// input region was made for.
struct LayerState {
    cairo_surface_t* surface = nullptr;
    double alpha = 1.0;
    bool composited = false;
    int shapedWidth = -1, shapedHeight = -1;
};

void FreeState(gpointer data) {
    auto* state = static_cast<LayerState*>(data);
    if (state->surface) cairo_surface_destroy(state->surface);
    delete state;
}

LayerState* StateOf(const wxFrame* frame) {
    GtkWidget* widget = frame ? static_cast<GtkWidget*>(frame->GetHandle()) : nullptr;
    return widget ? static_cast<LayerState*>(g_object_get_data(G_OBJECT(widget), kStateKey)) : nullptr;
}

// The window paints the bitmap and nothing else: its own children and background never show.
gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    const auto* state = static_cast<const LayerState*>(data);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (state->surface) {
        cairo_set_source_surface(cr, state->surface, 0, 0);
        if (state->composited) cairo_paint_with_alpha(cr, state->alpha);
        else cairo_paint(cr);
    } else {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return TRUE;
}

}  // namespace

wxFrame* LayeredWindow::Create(wxWindow* parent, const wxString& title, long extraStyle) {
    auto* frame = new wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE | wxFRAME_NO_TASKBAR | extraStyle);
    auto* widget = static_cast<GtkWidget*>(frame->GetHandle());
    auto* state = new LayerState;
    GdkScreen* screen = gtk_widget_get_screen(widget);
    GdkVisual* rgba = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
    // The visual can only be chosen before the window reaches the server.
    if (rgba && gdk_screen_is_composited(screen) && !gtk_widget_get_realized(widget)) {
        gtk_widget_set_visual(widget, rgba);
        state->composited = true;
    }
    gtk_widget_set_app_paintable(widget, TRUE);
    g_object_set_data_full(G_OBJECT(widget), kStateKey, state, FreeState);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), state);
    return frame;
}

bool LayeredWindow::IsComposited(const wxFrame* frame) {
    const LayerState* state = StateOf(frame);
    return state && state->composited;
}

bool LayeredWindow::Update(wxFrame* frame, wxPoint position, wxSize size, const uint8_t* topRow, ptrdiff_t stride,
                           uint8_t constantAlpha, bool reshape) {
    LayerState* state = StateOf(frame);
    if (!state || !topRow || size.x <= 0 || size.y <= 0) return false;
    // A bitmap of the last one's size is written over it: an animation updates the window many
    // times a second, and a new surface each time costs more than the copy.
    cairo_surface_t* surface = state->surface;
    if (!surface || cairo_image_surface_get_width(surface) != size.x || cairo_image_surface_get_height(surface) != size.y) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
    }
    cairo_surface_flush(surface);
    uint8_t* target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y)
        std::memcpy(target + ptrdiff_t(y) * targetStride, topRow + ptrdiff_t(y) * stride, size_t(size.x) * 4);
    cairo_surface_mark_dirty(surface);
    if (state->surface && state->surface != surface) cairo_surface_destroy(state->surface);
    state->surface = surface;
    state->alpha = constantAlpha / 255.0;

    frame->SetSize(position.x, position.y, size.x, size.y);
    // Shown first: the shapes go to the window on the server.
    if (!frame->IsShown()) frame->Show();
    auto* widget = static_cast<GtkWidget*>(frame->GetHandle());
    if (reshape || state->shapedWidth != size.x || state->shapedHeight != size.y) {
        cairo_region_t* region = cairo_region_create();
        for (const RECT& r : InputRegion(topRow, stride, size.x, size.y)) {
            const cairo_rectangle_int_t rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
            cairo_region_union_rectangle(region, &rect);
        }
        // Composited, the pointer falls through the transparent pixels; opaque, the window is cut
        // to the others, as a shaped window is.
        GdkWindow* window = gtk_widget_get_window(widget);
        if (state->composited) {
            gtk_widget_input_shape_combine_region(widget, region);
            if (window) gdk_window_input_shape_combine_region(window, region, 0, 0);
        } else {
            gtk_widget_shape_combine_region(widget, region);
        }
        cairo_region_destroy(region);
        state->shapedWidth = size.x;
        state->shapedHeight = size.y;
    }
    gtk_widget_queue_draw(widget);
    return true;
}

}  // namespace layered
