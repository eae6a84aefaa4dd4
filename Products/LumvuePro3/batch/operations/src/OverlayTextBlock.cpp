/*
 * Lays out the overlay's text with Pango and draws it through Cairo. The constructor picks the
 * font, works out the em size and a horizontal stretch, and builds one layout that Measure and
 * Draw share. Each of those two sets the wrapping width and alignment afresh, so they can be
 * called in any order. Wrapping happens in unstretched units, and scaleX turns the result into
 * surface pixels. A block must be used and destroyed on the thread that made it, because its
 * layout hangs on that thread's context.
 */
#include "OverlayTextBlock.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "Win/TextCodec.h"

namespace {

// One font map and context per thread: Pango's font maps are not shared between threads, and
// the default one belongs to whoever made it first.
struct ThreadPango {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    ThreadPango() {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        // Anti-aliased grey coverage and unhinted metrics, so that sizes scale linearly and the
        // mask is the same whatever the screen's settings are.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        // The context takes its own copy, so the options can be destroyed right after.
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~ThreadPango() {
        g_object_unref(context);
        g_object_unref(map);
    }
};

// Built on a thread's first call and released when that thread ends. The pointer is borrowed;
// callers must not unref it.
PangoContext* ThreadContext() {
    thread_local ThreadPango pango;
    return pango.context;
}

constexpr double kReferenceEm = 1000.0;

// The metrics of the description at an em of kReferenceEm pixels.
PangoFontMetrics* ReferenceMetrics(PangoContext* context, PangoFontDescription* description) {
    // This overwrites the size in the caller's description, so the real size has to be set
    // afterwards. The caller owns the returned metrics and must unref them; null means no font
    // could be loaded.
    pango_font_description_set_absolute_size(description, kReferenceEm * PANGO_SCALE);
    PangoFont* font = pango_context_load_font(context, description);
    if (!font) return nullptr;
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    g_object_unref(font);
    return metrics;
}

}  // namespace

struct OverlayTextBlock::Impl {
    PangoLayout* layout = nullptr;
    double scaleX = 1.0;  // the width asked for against the face's natural average width
};

OverlayTextBlock::OverlayTextBlock(const TextDrawParams& text) : m_impl(std::make_unique<Impl>()) {
    PangoContext* context = ThreadContext();
    PangoFontDescription* description = pango_font_description_new();
    const std::string face = win::WideToUtf8(text.strFaceName);
    // A face the system lacks is whatever fontconfig puts in its place.
    pango_font_description_set_family(description, face.empty() ? "Sans" : face.c_str());
    pango_font_description_set_weight(description, text.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, text.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    // These two values stand when no metrics can be had: an em of 16 pixels and an average width
    // of half an em.
    double em = 16.0;
    double averageWidth = 0.5 * kReferenceEm;
    if (PangoFontMetrics* metrics = ReferenceMetrics(context, description)) {
        const double cell = double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                            PANGO_SCALE;
        averageWidth = double(pango_font_metrics_get_approximate_char_width(metrics)) / PANGO_SCALE;
        // A positive size is scaled by how tall the cell is at the reference em: a size of 48 with
        // a cell of 1200 gives an em of 40. A negative size is the em itself, and is made a double
        // before the sign changes because negating INT32_MIN would overflow.
        if (text.nSize > 0 && cell > 0)
            em = std::min<double>(text.nSize, kMaxTextCellHeight) * kReferenceEm / cell;
        else if (text.nSize < 0)
            em = std::min<double>(-double(text.nSize), kMaxTextCellHeight);
        else if (cell > 0)
            em = 16.0 * kReferenceEm / cell;  // the screen font's usual cell
        pango_font_metrics_unref(metrics);
    }
    em = std::max(em, 1.0);
    pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
    // The natural width is measured at the reference em, so it is brought to the real one first.
    // With an average of 500 and an em of 40 the natural width is 20 pixels, and a requested width
    // of 10 gives a scaleX of 0.5.
    if (text.nSize2 > 0 && averageWidth > 0)
        m_impl->scaleX = std::min<double>(text.nSize2, kMaxTextCellHeight) / (averageWidth * em / kReferenceEm);

    m_impl->layout = pango_layout_new(context);
    pango_layout_set_font_description(m_impl->layout, description);
    pango_font_description_free(description);
    if (text.bUnderline) {
        PangoAttrList* attributes = pango_attr_list_new();
        // The list takes ownership of the attribute, and the layout holds its own reference to the
        // list, so only the list is released here.
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(m_impl->layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // Breaking at words alone means a word longer than the line overruns the width instead of
    // being split.
    pango_layout_set_wrap(m_impl->layout, PANGO_WRAP_WORD);
    const std::string utf8 = win::WideToUtf8(text.strText);
    pango_layout_set_text(m_impl->layout, utf8.data(), int(utf8.size()));
}

// Impl holds a plain pointer, so the layout's reference has to be dropped by hand. The destructor
// also has to be defined here, where Impl is a complete type.
OverlayTextBlock::~OverlayTextBlock() {
    if (m_impl->layout) g_object_unref(m_impl->layout);
}

namespace {

// Right wins if both horizontal bits are set. The vertical bits are ignored, so a full alignment
// code may be passed.
PangoAlignment AlignmentOf(int32_t horizontal) {
    if (horizontal & kTextAlignRight) return PANGO_ALIGN_RIGHT;
    if (horizontal & kTextAlignCentre) return PANGO_ALIGN_CENTER;
    return PANGO_ALIGN_LEFT;
}

// The layout's width in Pango units for `pixels` of the surface; Pango's integers bound it.
int LayoutWidth(int32_t pixels, double scaleX) {
    // Draw stretches by scaleX, so the width is divided by it here: 200 pixels at 0.5 wrap as 400.
    // The floor of one pixel matters because margins can make the width negative, and Pango takes
    // -1 to mean no wrapping at all.
    const double width = std::max(double(pixels), 1.0) / scaleX * PANGO_SCALE;
    return int(std::min(width, double(INT32_MAX / 2)));
}

}  // namespace

SIZE OverlayTextBlock::Measure(int32_t width, int32_t horizontalAlignment) {
    PangoLayout* layout = m_impl->layout;
    pango_layout_set_width(layout, LayoutWidth(width, m_impl->scaleX));
    pango_layout_set_alignment(layout, AlignmentOf(horizontalAlignment));
    // Pango gives even an empty layout the height of one line, so empty text is answered here.
    if (pango_layout_get_character_count(layout) == 0) return {0, 0};
    // The widest line, as the lines stand before they are aligned.
    int widest = 0;
    // The list belongs to the layout and must not be freed.
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        PangoRectangle logical;
        pango_layout_line_get_pixel_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
        widest = std::max(widest, logical.width);
    }
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // The stretch is horizontal only, so the height is returned as it is: a widest line of 300 at
    // 0.5 gives 150.
    return {LONG(std::lround(widest * m_impl->scaleX)), LONG(h)};
}

void OverlayTextBlock::Draw(cairo_t* cr, const RECT& rect, int32_t horizontalAlignment, COLORREF colour,
                            int32_t originX, int32_t originY) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    PangoLayout* layout = m_impl->layout;
    pango_layout_set_width(layout, LayoutWidth(rect.right - rect.left, m_impl->scaleX));
    pango_layout_set_alignment(layout, AlignmentOf(horizontalAlignment));
    cairo_save(cr);
    // From here on coordinates are those of the whole block: with originX 100, a rect.left of 120
    // lands on surface column 20.
    cairo_translate(cr, -double(originX), -double(originY));
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    // The move comes before the stretch, so that scaleX widens the letters from the rectangle's
    // left edge without shifting that edge.
    cairo_translate(cr, rect.left, rect.top);
    cairo_scale(cr, m_impl->scaleX, 1.0);
    // Lines the surface cannot show are left out: a text of many lines costs only what shows.
    double clipX1, clipY1, clipX2, clipY2;
    // Asked for after the transforms, the extents come back in layout pixels and compare directly
    // with the line positions.
    cairo_clip_extents(cr, &clipX1, &clipY1, &clipX2, &clipY2);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double top = double(logical.y) / PANGO_SCALE, bottom = double(logical.y + logical.height) / PANGO_SCALE;
        // In a do-while loop, continue goes to the condition, so the iterator still moves on to
        // the next line.
        if (bottom < clipY1) continue;
        // Lines run downwards, so once one starts below the clip the rest do too.
        if (top > clipY2) break;
        // A line is drawn from its baseline, not its top; logical.x already holds the shift from
        // the alignment.
        cairo_move_to(cr, double(logical.x) / PANGO_SCALE, double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}
