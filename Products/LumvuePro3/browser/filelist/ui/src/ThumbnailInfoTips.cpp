#include "FileListUI/ThumbnailInfoTips.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

using namespace info_tip;

// The colour scheme's tip entries: the body's gradient from top to bottom, and the text.
constexpr int kTipTopEntry = 133, kTipBottomEntry = 134, kTipTextEntry = 135;
constexpr unsigned char kBodyAlpha = 235, kTextAlpha = 254;
// The item boxes' names sit below them, 100 pixels down from their top.
constexpr int kBoxBottom = kBoxTop + kBox;

wxColour SchemeColour(int entry, unsigned char alpha = 255) {
    const wxColour c = UiColour(GetUiColorEntry(entry));
    return wxColour(c.Red(), c.Green(), c.Blue(), alpha);
}

wxFont TipFont() {
    wxFont font = GetMenuFont();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxSize MeasureText(const wxString& text, const wxFont& font) {
    if (text.empty()) return {0, 0};
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return {w, h};
}

SIZE SizeOf(const wxSize& s) { return {s.x, s.y}; }

// The rounded outline of the layout as a path; its corner arcs are quarter ellipses.
wxGraphicsPath OutlinePath(wxGraphicsContext* gc, const RECT& rect) {
    const RoundedOutline outline = RoundedRectangle(rect);
    wxGraphicsPath path = gc ? gc->CreatePath() : wxGraphicsRenderer::GetDefaultRenderer()->CreatePath();
    constexpr double kBezier = 0.5523;  // control distance of a quarter ellipse, per radius
    bool first = true;
    for (const CornerArc& arc : outline.arcs) {
        const double rx = (arc.box.right - arc.box.left) / 2.0, ry = (arc.box.bottom - arc.box.top) / 2.0;
        const double cx = arc.box.left + rx, cy = arc.box.top + ry;
        const double a0 = arc.startAngle * M_PI / 180, a1 = (arc.startAngle + 90) * M_PI / 180;
        const wxPoint2DDouble p0(cx + rx * std::cos(a0), cy + ry * std::sin(a0));
        const wxPoint2DDouble p3(cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        if (first) path.MoveToPoint(p0);
        else path.AddLineToPoint(p0);
        first = false;
        path.AddCurveToPoint(p0.m_x - kBezier * rx * std::sin(a0), p0.m_y + kBezier * ry * std::cos(a0),
                             p3.m_x + kBezier * rx * std::sin(a1), p3.m_y - kBezier * ry * std::cos(a1), p3.m_x, p3.m_y);
    }
    path.AddLineToPoint(outline.closeFrom.x, outline.closeFrom.y);
    path.AddLineToPoint(outline.closeTo.x, outline.closeTo.y);
    path.CloseSubpath();
    return path;
}

// The soft shadow of a tip of `size` in the strips right of and below the body: black fading out
// from the top-left corner's direction (opaque at (4, 4), clear at the shadow's edge, 0.95 of the
// way 20 pixels in). `area` is the part of the tip the image covers.
wxImage ShadowStrip(wxSize size, const wxRect& area) {
    wxImage image(area.width, area.height);
    image.InitAlpha();
    std::fill_n(image.GetData(), size_t(area.width) * size_t(area.height) * 3, 0);
    unsigned char* alpha = image.GetAlpha();
    const int w = size.x, h = size.y, w4 = w - kShadow, h4 = h - kShadow;
    const double knee = 20.0 / std::max(1, w - kShadow);
    for (int iy = 0; iy < area.height; ++iy)
        for (int ix = 0; ix < area.width; ++ix) {
            const int x = area.x + ix, y = area.y + iy;
            unsigned char& a = alpha[size_t(iy) * size_t(area.width) + size_t(ix)];
            a = 0;
            if (x < kShadow || y < kShadow || (x < w4 && y < h4)) continue;  // clear, or under the body
            const double dx = x + 0.5 - kShadow, dy = y + 0.5 - kShadow;
            // How far along the ray from the centre to the shadow's edge the pixel lies.
            const double edge = std::min(dx > 0 ? (w - kShadow) / dx : 1e9, dy > 0 ? (h - kShadow) / dy : 1e9);
            const double t = edge > 1 ? 1 - 1 / edge : 0;  // 0 at the edge, 1 at the centre
            const double factor = t <= knee ? 0.95 * t / knee : 0.95 + 0.05 * (t - knee) / (1 - knee);
            a = (unsigned char)std::lround(255 * std::clamp(factor, 0.0, 1.0));
        }
    return image;
}

// A transparent canvas the size of the tip, with its shadow when a compositor can show it.
void DrawCanvas(wxGraphicsContext& gc, wxSize size, bool withShadow) {
    gc.SetCompositionMode(wxCOMPOSITION_CLEAR);
    gc.DrawRectangle(0, 0, size.x, size.y);
    gc.SetCompositionMode(wxCOMPOSITION_OVER);
    if (!withShadow || size.x <= kShadow || size.y <= kShadow) return;
    // Only the strips are made pixel by pixel: the rest of the canvas stays clear.
    const wxRect right(size.x - kShadow, 0, kShadow, size.y), below(0, size.y - kShadow, size.x - kShadow, kShadow);
    for (const wxRect& strip : {right, below})
        gc.DrawBitmap(wxBitmap(ShadowStrip(size, strip), 32), strip.x, strip.y, strip.width, strip.height);
}

// The body: a two-colour vertical gradient at alpha 235 with a 2-pixel outline in the bottom
// colour, the shadow's strip left out.
void DrawBody(wxGraphicsContext& gc, wxSize size) {
    const RECT body{0, 0, size.x - kShadow, size.y - kShadow};
    wxGraphicsPath path = OutlinePath(&gc, body);
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, body.bottom, SchemeColour(kTipTopEntry, kBodyAlpha),
                                             SchemeColour(kTipBottomEntry, kBodyAlpha)));
    gc.SetPen(wxPen(SchemeColour(kTipBottomEntry), 2));
    gc.DrawPath(path);
}

// The tip's canvas with its body drawn; the painter draws the content into `gc`.
struct Painting {
    // Drawn in place on a 32-bit bitmap: a canvas made as an image would cost a conversion of
    // every pixel.
    Painting(wxSize size, bool withShadow) : bitmap(std::max(1, size.x), std::max(1, size.y), 32) {
        bitmap.UseAlpha();
        dc.SelectObject(bitmap);
        gc.reset(wxGraphicsContext::Create(dc));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            DrawCanvas(*gc, size, withShadow);
            DrawBody(*gc, size);
        }
    }
    wxBitmap Finish() {
        gc.reset();
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
    std::unique_ptr<wxGraphicsContext> gc;
};

// A picture drawn fitted into `box` (never enlarged) and centred on it.
void DrawFitted(wxGraphicsContext& gc, const wxBitmap& picture, const wxRect& box) {
    if (!picture.IsOk()) return;
    const SIZE fitted = FitPicture({picture.GetWidth(), picture.GetHeight()}, box.width, box.height);
    const int x = (box.x + box.x + box.width) / 2 - fitted.cx / 2, y = (box.y + box.y + box.height) / 2 - fitted.cy / 2;
    gc.DrawBitmap(picture, x, y, fitted.cx, fitted.cy);
}

// An icon on its own opaque square, cut from a gradient strip the tip's height running from the
// bottom colour at the top to the top colour at the bottom.
void DrawIcon(wxGraphicsContext& gc, const wxBitmap& icon, int x, int y, int tipHeight) {
    if (!icon.IsOk()) return;
    const wxColour from = SchemeColour(kTipBottomEntry), to = SchemeColour(kTipTopEntry);
    wxImage square(kIconSize, kIconSize);
    const int firstRow = (tipHeight - kIconSize) / 2;
    for (int r = 0; r < kIconSize; ++r) {
        const double f = tipHeight > 1 ? double(firstRow + r) / (tipHeight - 1) : 0;
        const auto mix = [f](int a, int b) { return (unsigned char)std::lround(a + (b - a) * f); };
        square.SetRGB(wxRect(0, r, kIconSize, 1), mix(from.Red(), to.Red()), mix(from.Green(), to.Green()),
                      mix(from.Blue(), to.Blue()));
    }
    wxImage drawn = icon.ConvertToImage();
    if (drawn.GetWidth() != kIconSize || drawn.GetHeight() != kIconSize)
        drawn.Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH);
    for (int py = 0; py < kIconSize; ++py)
        for (int px = 0; px < kIconSize; ++px) {
            const int a = drawn.HasAlpha() ? drawn.GetAlpha(px, py) : 255;
            const auto over = [a](int top, int under) { return (unsigned char)((top * a + under * (255 - a)) / 255); };
            square.SetRGB(px, py, over(drawn.GetRed(px, py), square.GetRed(px, py)),
                          over(drawn.GetGreen(px, py), square.GetGreen(px, py)),
                          over(drawn.GetBlue(px, py), square.GetBlue(px, py)));
        }
    gc.DrawBitmap(wxBitmap(square), x, y, kIconSize, kIconSize);
}

double TextWidth(wxGraphicsContext& gc, const wxString& text) {
    double w = 0, h = 0;
    gc.GetTextExtent(text, &w, &h);
    return w;
}

// The longest cut of `text` that fits `width` with "..." where it was cut: at the end, or for a
// path in its middle, keeping as much of both ends. `full` is the whole text's width; the first
// guess is in proportion to it, so that a few measures find the cut.
wxString Ellipsized(wxGraphicsContext& gc, const wxString& text, double full, int width, bool middle) {
    const auto cut = [&](size_t kept) {
        if (!middle) return text.Left(kept) + "...";
        return text.Left((kept + 1) / 2) + "..." + text.Right(kept / 2);
    };
    const double dots = TextWidth(gc, "...");
    size_t kept = full > 0 ? size_t(std::max(0.0, (width - dots) / full * double(text.length()))) : 0;
    kept = std::min(kept, text.length() > 0 ? text.length() - 1 : 0);
    if (TextWidth(gc, cut(kept)) <= width) {
        while (kept + 1 < text.length() && TextWidth(gc, cut(kept + 1)) <= width) ++kept;
    } else {
        while (kept > 0 && TextWidth(gc, cut(--kept)) > width) {
        }
    }
    return cut(kept);
}

// A text shortened to `width`: a path in its middle, other texts at a word, names at a
// character; a text that fits is kept. Measured in the context's current font; `shownWidth`
// receives the width of what is returned.
wxString Shortened(wxGraphicsContext& gc, const wxString& text, int width, TitleTrim trim, bool atCharacter,
                   double& shownWidth) {
    shownWidth = 0;
    if (width <= 0) return {};
    const double full = TextWidth(gc, text);
    wxString shown;
    if (full <= width) {
        shownWidth = full;
        return text;
    }
    if (trim == TitleTrim::kPath) {
        shown = Ellipsized(gc, text, full, width, true);
    } else if (atCharacter || trim == TitleTrim::kNone) {
        shown = Ellipsized(gc, text, full, width, false);
    } else {
        wxString cut = text;
        while (shown.empty()) {
            const int space = cut.Find(' ', true);
            if (space <= 0) break;
            cut = cut.Left(size_t(space));
            cut.Trim();
            if (TextWidth(gc, cut + "...") <= width) shown = cut + "...";
        }
        if (shown.empty()) shown = Ellipsized(gc, text, full, width, false);
    }
    shownWidth = TextWidth(gc, shown);
    return shown;
}

// A one-line text in `box` in the context's current font, shortened to the box's width and,
// when `centred`, centred in it.
void DrawBoxText(wxGraphicsContext& gc, const wxString& text, const wxRect& box, TitleTrim trim, bool centred,
                 bool atCharacter = false) {
    if (text.empty()) return;
    double w = 0;
    const wxString shown = Shortened(gc, text, box.width, trim, atCharacter, w);
    gc.DrawText(shown, centred ? box.x + (box.width - int(w)) / 2 : box.x, box.y);
}

}  // namespace

CThumbnailInfoTips::CThumbnailInfoTips() : m_timer(this, kHideTimer) {
    Bind(wxEVT_TIMER, &CThumbnailInfoTips::OnTimer, this, kHideTimer);
}

CThumbnailInfoTips::~CThumbnailInfoTips() {
    m_timer.Stop();
    if (m_window) m_window->Destroy();
}

bool CThumbnailInfoTips::IsTipShown() const { return m_window && m_window->IsShown(); }

wxPoint CThumbnailInfoTips::PlaceTip(wxSize size, wxPoint anchor, const wxRect& monitor) {
    const POINT at = info_tip::PlaceTip(SizeOf(size), {anchor.x, anchor.y},
                                        {monitor.x, monitor.y, monitor.x + monitor.width, monitor.y + monitor.height});
    return {at.x, at.y};
}

wxBitmap CThumbnailInfoTips::RenderTextTip(const std::wstring& text, const wxImage& picture, bool withShadow,
                                           bool pictureTip, const wxBitmap& icon) {
    const wxFont font = TipFont();
    TextTipInput in;
    in.kind = pictureTip ? kPictureTip : kTextTip;
    in.hasText = !text.empty();
    in.text = SizeOf(MeasureText(text, font));
    if (pictureTip && picture.IsOk()) in.picture = {picture.GetWidth(), picture.GetHeight()};
    in.hasIcon = pictureTip && icon.IsOk();
    const TextTipLayout layout = LayoutTextTip(in);
    if (!layout.shown) return {};
    const wxSize size(layout.size.cx, layout.size.cy);
    Painting p(size, withShadow);
    if (!p.gc) return p.Finish();
    if (layout.pictureBox.right > layout.pictureBox.left) {
        const RECT& box = layout.pictureBox;
        DrawFitted(*p.gc, wxBitmap(picture), wxRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
    } else if (layout.iconShown) {
        DrawIcon(*p.gc, icon, layout.icon.x, layout.icon.y, size.y);
    }
    if (in.hasText) {
        p.gc->SetFont(font, SchemeColour(kTipTextEntry, kTextAlpha));
        p.gc->DrawText(text, layout.text.x, layout.text.y);
    }
    return p.Finish();
}

wxBitmap CThumbnailInfoTips::RenderGroupTip(const std::wstring& title, const std::wstring& second,
                                            const std::vector<wxBitmap>& boxes, const std::vector<std::wstring>& names,
                                            int itemCount, bool withShadow) {
    const wxFont font = TipFont(), bold = font.Bold();
    const SIZE size = GroupTipSize(itemCount);
    const int n = GroupBoxCount(itemCount);
    Painting p(wxSize(size.cx, size.cy), withShadow);
    if (!p.gc) return p.Finish();
    const int w4 = size.cx - kShadow, h4 = size.cy - kShadow;
    // The title keeps one blank before the second text.
    const std::wstring spaced = title + L" ";
    const wxColour ink = SchemeColour(kTipTextEntry, kTextAlpha);
    p.gc->SetFont(font, ink);
    const int secondWidth = second.empty() ? 0 : int(TextWidth(*p.gc, second));
    p.gc->SetFont(bold, ink);
    const GroupTitleLayout line =
        LayoutGroupTitle(size.cx, spaced, int(TextWidth(*p.gc, spaced)), secondWidth, wxFILE_SEP_PATH);
    DrawBoxText(*p.gc, spaced, wxRect(kTextLeft, kTextLeft, line.titleWidth, size.cy), line.trim, false);
    p.gc->SetFont(font, ink);
    DrawBoxText(*p.gc, second, wxRect(line.secondLeft, kTextLeft, w4 - line.secondLeft, size.cy), TitleTrim::kNone,
                false);
    for (int i = 0; i < n; ++i) {
        const wxRect box(BoxLeft(size.cx, n, i), kBoxTop, kBox, kBox);
        if (size_t(i) < boxes.size()) DrawFitted(*p.gc, boxes[size_t(i)], box);
        if (size_t(i) < names.size())
            DrawBoxText(*p.gc, names[size_t(i)], wxRect(box.x, kBoxBottom, kBox, h4 - kBoxBottom), TitleTrim::kNone,
                        true, true);
    }
    return p.Finish();
}

wxBitmap CThumbnailInfoTips::RenderItemTip(const std::wstring& title, bool hasItem, const wxBitmap& picture,
                                           const wxBitmap& icon, const std::wstring& name, bool withShadow) {
    const wxFont font = TipFont(), bold = font.Bold();
    const SIZE size = ItemTipSize();
    Painting p(wxSize(size.cx, size.cy), withShadow);
    if (!p.gc) return p.Finish();
    const int w4 = size.cx - kShadow, h4 = size.cy - kShadow;
    const wxColour ink = SchemeColour(kTipTextEntry, kTextAlpha);
    p.gc->SetFont(bold, ink);
    DrawBoxText(*p.gc, title, wxRect(kTextLeft, kTextLeft, w4 - 2 * kTextLeft, size.cy), TitleTrim::kNone, false, true);
    if (!hasItem) return p.Finish();
    const wxRect box(BoxLeft(size.cx, 1, 0), kBoxTop, kBox, kBox);
    if (picture.IsOk())
        DrawFitted(*p.gc, picture, box);
    else
        DrawIcon(*p.gc, icon, (2 * box.x + kBox) / 2 - kIconSize / 2, kBoxTop + kBox / 2 - kIconSize / 2, size.cy);
    // The name is centred under the box, as in a group's tip.
    p.gc->SetFont(font, ink);
    DrawBoxText(*p.gc, name, wxRect(box.x, kBoxBottom, kBox, h4 - kBoxBottom), TitleTrim::kNone, true, true);
    return p.Finish();
}

int CThumbnailInfoTips::ShowTip(const std::wstring& text, const DirEntryRefCountPtr& item, wxPoint anchor,
                                bool autoHide, bool picture, bool showText, bool, wxWindow* owner,
                                const wxImage& image) {
    const std::wstring shown = showText ? text : std::wstring();
    if (!picture && shown.empty()) return 0;
    // The icon an item tip showed is this item's only: another item's would be wrong here.
    const wxBitmap icon = picture && item && item == m_iconItem ? m_itemIcon : wxBitmap();
    const bool composited = owner && owner->IsTransparentBackgroundSupported();
    const wxBitmap rendered = RenderTextTip(shown, picture ? image : wxImage(), composited, picture, icon);
    // A picture tip with nothing at all to show stays as it was, yet counts as handled.
    if (!rendered.IsOk()) return 1;
    m_text = shown;
    m_item = item;
    m_rendered = rendered;
    ShowRendered(anchor, autoHide, owner);
    return 1;
}

int CThumbnailInfoTips::ShowGroupTip(const std::wstring& title, const std::wstring& second, const CDirRefTable& items,
                                     const std::vector<wxBitmap>& pictures, wxPoint anchor, bool autoHide, bool,
                                     wxWindow* owner) {
    m_text = title;
    m_item = {};
    std::vector<std::wstring> names;
    for (int i = 0; i < GroupBoxCount(items.GetCount()); ++i)
        names.push_back(items.GetAt(i) ? items.GetAt(i)->GetDisplayName() : std::wstring());
    const bool composited = owner && owner->IsTransparentBackgroundSupported();
    m_rendered = RenderGroupTip(title, second, pictures, names, items.GetCount(), composited);
    ShowRendered(anchor, autoHide, owner);
    return 1;
}

int CThumbnailInfoTips::ShowItemTip(const std::wstring& title, const DirEntryRefCountPtr& item,
                                    const wxBitmap& picture, wxPoint anchor, bool autoHide, bool, wxWindow* owner) {
    m_text = title;
    m_item = item;
    m_itemIcon = item && !picture.IsOk() ? SystemIconBitmap(item->GetIconIndex(true), kIconSize) : wxBitmap();
    m_iconItem = m_itemIcon.IsOk() ? item : DirEntryRefCountPtr();
    const bool composited = owner && owner->IsTransparentBackgroundSupported();
    m_rendered = RenderItemTip(title, item != nullptr, picture, m_itemIcon, item ? item->GetDisplayName() : std::wstring(),
                               composited);
    ShowRendered(anchor, autoHide, owner);
    return 1;
}

void CThumbnailInfoTips::ShowRendered(wxPoint anchor, bool autoHide, wxWindow* owner) {
    if (!owner) return;
    if (m_window && m_owner != owner) {
        m_window->Destroy();
        m_window = nullptr;
    }
    if (!m_window) {
        m_owner = owner;
        m_window = new wxPopupWindow(owner, wxBORDER_NONE | wxFRAME_SHAPED);
        if (owner->IsTransparentBackgroundSupported()) m_window->SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
        else m_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_window);
            if (m_rendered.IsOk()) dc.DrawBitmap(m_rendered, 0, 0, true);
        });
        // The tip goes with its owner window.
        m_window->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == m_window) m_window = nullptr;
            event.Skip();
        });
        // The pointer that reaches the tip leaves the item: the tip goes.
        m_window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Hide(); });
    }
    const wxSize size(m_rendered.GetWidth(), m_rendered.GetHeight());
    int display = wxDisplay::GetFromPoint(anchor);
    if (display == wxNOT_FOUND) display = 0;
    const wxRect monitor = wxDisplay(unsigned(display)).GetGeometry();
    m_rect = wxRect(PlaceTip(size, anchor, monitor), size);
    m_window->SetSize(m_rect);
    // Without a compositor the body's rounded outline cuts the window (and the shadow's strip).
    if (!owner->IsTransparentBackgroundSupported())
        m_window->SetShape(OutlinePath(nullptr, {0, 0, size.x - kShadow, size.y - kShadow}));
#ifdef __WXGTK__
    // The tip's text is its window's name, so that screen readers and window tools read it.
    if (GtkWidget* widget = m_window->GetHandle(); widget && GTK_IS_WINDOW(widget))
        gtk_window_set_title(GTK_WINDOW(widget), wxString(m_text).utf8_str());
#endif
    m_window->Show();
    m_window->Refresh();
    m_timer.Stop();
    if (autoHide) m_timer.StartOnce(kAutoHideMs);
    test_events::Event("tip shown")
        .Add("item", m_item ? win::WideToUtf8(m_item->GetName()) : std::string())
        .Add("x", m_rect.x)
        .Add("y", m_rect.y)
        .Add("width", m_rect.width)
        .Add("height", m_rect.height);
}

void CThumbnailInfoTips::Hide() {
    m_timer.Stop();
    if (m_window && m_window->IsShown()) {
        m_window->Hide();
        test_events::Event("tip hidden");
    }
}

void CThumbnailInfoTips::OnTimer(wxTimerEvent&) { Hide(); }
