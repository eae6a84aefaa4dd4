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
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

constexpr int kAnchorOffset = 16;
constexpr int kTextLeft = 6;
constexpr int kTextExtraWidth = 40;
constexpr int kPad = 8;
constexpr int kShadow = 4;
constexpr double kCornerPercent = 0.05;
constexpr unsigned char kBodyAlpha = 235;
// The colour scheme's tip entries: the body's gradient from top to bottom, and the text.
constexpr int kTipTopEntry = 133, kTipBottomEntry = 134, kTipTextEntry = 135;

// The gap between the boxes of a group tip and its edges, by the number of boxes.
int GroupGap(int boxes) { return boxes <= 1 ? 57 : boxes == 2 ? 4 : 5; }
constexpr int kGroupMinWidth = 218;

wxFont TipFont() {
    wxFont font = GetMenuFont();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxSize MeasureText(const wxString& text, const wxFont& font) {
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return {w, h};
}

// A transparent 32-bit canvas the size of the tip.
wxBitmap Canvas(int width, int height) {
    wxImage image(std::max(1, width), std::max(1, height));
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), size_t(image.GetWidth()) * size_t(image.GetHeight()), 0);
    return wxBitmap(image, 32);
}

double Corner(const wxSize& body) { return std::max(2.0, std::min(body.x, body.y) * kCornerPercent * 2); }

// The body: a two-colour vertical gradient at alpha 235 with a 2-pixel outline, over a soft
// shadow offset by (4, 4) when a compositor can show it.
void DrawBody(wxGraphicsContext& gc, wxSize body, bool withShadow) {
    const double r = Corner(body);
    if (withShadow)
        for (int i = kShadow; i >= 1; --i) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(wxColour(0, 0, 0, (unsigned char)(60 / i))));
            gc.DrawRoundedRectangle(i, i, body.x, body.y, r);
        }
    const wxColour top = UiColour(GetUiColorEntry(kTipTopEntry)), bottom = UiColour(GetUiColorEntry(kTipBottomEntry));
    const wxColour ink = UiColour(GetUiColorEntry(kTipTextEntry));
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, body.y, wxColour(top.Red(), top.Green(), top.Blue(), kBodyAlpha),
                                             wxColour(bottom.Red(), bottom.Green(), bottom.Blue(), kBodyAlpha)));
    gc.SetPen(wxPen(wxColour(ink.Red(), ink.Green(), ink.Blue(), 110), 2));
    gc.DrawRoundedRectangle(1, 1, body.x - 2, body.y - 2, r);
}

wxImage FitPicture(const wxImage& picture) {
    if (!picture.IsOk()) return {};
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const double scale = std::min({1.0, double(CThumbnailInfoTips::kPictureBox) / w,
                                   double(CThumbnailInfoTips::kPictureBox) / h});
    if (scale >= 1.0) return picture;
    return picture.Scale(std::max(1, int(w * scale)), std::max(1, int(h * scale)), wxIMAGE_QUALITY_HIGH);
}

// A title trimmed to `width`: a path in its middle, other texts at a word.
wxString TrimTitle(wxDC& dc, const wxString& title, int width) {
    if (dc.GetTextExtent(title).x <= width) return title;
    const bool path = title.Find(wxFILE_SEP_PATH) != wxNOT_FOUND;
    wxString text = title;
    if (path) {
        while (text.length() > 4) {
            const size_t middle = text.length() / 2;
            text.erase(middle - 1, 2);
            const wxString shown = text.Left(text.length() / 2) + "..." + text.Mid(text.length() / 2);
            if (dc.GetTextExtent(shown).x <= width) return shown;
        }
        return "...";
    }
    while (!text.empty()) {
        const int space = text.Find(' ', true);
        text = space > 0 ? text.Left(size_t(space)) : text.Left(text.length() - 1);
        if (dc.GetTextExtent(text + "...").x <= width) return text + "...";
    }
    return "...";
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
    wxPoint at(anchor.x + kAnchorOffset, anchor.y + kAnchorOffset);
    if (at.y + size.y > monitor.GetBottom() + 1) {
        at.y = anchor.y - size.y;
        if (at.y < monitor.y) at.y = monitor.GetBottom() + 1 - size.y;
    }
    if (size.x > monitor.width)
        at.x = monitor.x;
    else if (at.x + size.x > monitor.GetRight() + 1)
        at.x = monitor.GetRight() + 1 - size.x;
    return at;
}

wxBitmap CThumbnailInfoTips::RenderTextTip(const std::wstring& text, const wxImage& picture, bool withShadow) {
    const wxFont font = TipFont();
    const wxSize textSize = text.empty() ? wxSize(0, 0) : MeasureText(text, font);
    const wxImage fitted = FitPicture(picture);
    const int pictureW = fitted.IsOk() ? fitted.GetWidth() : 0, pictureH = fitted.IsOk() ? fitted.GetHeight() : 0;
    int textLeft = kTextLeft;
    wxSize body;
    if (fitted.IsOk()) {
        textLeft = kPad + pictureW + (textSize.x ? kPad : 0);
        body = {textLeft + textSize.x + kPad, std::max(pictureH, textSize.y) + 2 * kPad};
    } else {
        body = {textSize.x + kTextExtraWidth, textSize.y + 2 * kPad};
    }
    const int extra = withShadow ? kShadow : 0;
    wxBitmap canvas = Canvas(body.x + extra, body.y + extra);
    {
        wxMemoryDC dc(canvas);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc) return canvas;
        DrawBody(*gc, body, withShadow);
        if (fitted.IsOk()) gc->DrawBitmap(wxBitmap(fitted), kPad, (body.y - pictureH) / 2, pictureW, pictureH);
        if (!text.empty()) {
            gc->SetFont(font, UiColour(GetUiColorEntry(kTipTextEntry)));
            gc->DrawText(text, textLeft, (body.y - textSize.y) / 2);
        }
    }
    return canvas;
}

wxBitmap CThumbnailInfoTips::RenderGroupTip(const std::wstring& title, const std::wstring& second,
                                            const std::vector<wxBitmap>& boxes, int itemCount, bool withShadow) {
    const wxFont font = TipFont();
    const wxFont bold = font.Bold();
    // However many items the group has, at most four boxes are drawn and counted.
    const int n = std::min(itemCount, kMaxGroupBoxes);
    const int gap = GroupGap(n);
    const int titleH = MeasureText("Ag", bold).y, secondH = MeasureText("Ag", font).y;
    const int width = std::max(kGroupMinWidth, n * kGroupBox + (n + 1) * gap + 4);
    const int height = kPad + titleH + 4 + secondH + (n > 0 ? kPad + kGroupBox : 0) + kPad;
    const wxSize body(width, height);
    const int extra = withShadow ? kShadow : 0;
    wxBitmap canvas = Canvas(body.x + extra, body.y + extra);
    wxMemoryDC dc(canvas);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return canvas;
    DrawBody(*gc, body, withShadow);
    const wxColour ink = UiColour(GetUiColorEntry(kTipTextEntry));
    dc.SetFont(bold);
    gc->SetFont(bold, ink);
    gc->DrawText(TrimTitle(dc, title, width - 2 * kPad), kPad, kPad);
    dc.SetFont(font);
    gc->SetFont(font, ink);
    gc->DrawText(TrimTitle(dc, second, width - 2 * kPad), kPad, kPad + titleH + 4);
    const int boxTop = kPad + titleH + 4 + secondH + kPad;
    const int boxesWidth = n * kGroupBox + (n - 1) * gap;
    int x = (width - boxesWidth) / 2;
    for (int i = 0; i < n; ++i, x += kGroupBox + gap) {
        gc->SetPen(wxPen(wxColour(ink.Red(), ink.Green(), ink.Blue(), 90), 1));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawRectangle(x, boxTop, kGroupBox - 1, kGroupBox - 1);
        if (size_t(i) >= boxes.size() || !boxes[size_t(i)].IsOk()) continue;
        const wxBitmap& b = boxes[size_t(i)];
        const double scale = std::min({1.0, double(kGroupBox - 4) / b.GetWidth(), double(kGroupBox - 4) / b.GetHeight()});
        const int w = std::max(1, int(b.GetWidth() * scale)), h = std::max(1, int(b.GetHeight() * scale));
        gc->DrawBitmap(b, x + (kGroupBox - w) / 2, boxTop + (kGroupBox - h) / 2, w, h);
    }
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

int CThumbnailInfoTips::ShowTip(const std::wstring& text, const DirEntryRefCountPtr& item, wxPoint anchor,
                                bool autoHide, bool picture, bool showText, bool, wxWindow* owner,
                                const wxImage& image) {
    const std::wstring shown = showText ? text : std::wstring();
    if (!picture && shown.empty()) return 0;
    const wxImage pictureShown = picture ? image : wxImage();
    // A picture tip with nothing at all to show stays closed, yet counts as handled.
    if (shown.empty() && !pictureShown.IsOk()) {
        Hide();
        return 1;
    }
    m_text = shown;
    m_item = item;
    const bool composited = owner && owner->IsTransparentBackgroundSupported();
    m_rendered = RenderTextTip(shown, pictureShown, composited);
    ShowRendered(anchor, autoHide, owner);
    return 1;
}

int CThumbnailInfoTips::ShowGroupTip(const std::wstring& title, const std::wstring& second, const CDirRefTable& items,
                                     const std::vector<wxBitmap>& pictures, wxPoint anchor, bool autoHide, bool,
                                     wxWindow* owner) {
    m_text = title;
    m_item = {};
    const bool composited = owner && owner->IsTransparentBackgroundSupported();
    m_rendered = RenderGroupTip(title, second, pictures, items.GetCount(), composited);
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
    m_window->SetSize(wxRect(PlaceTip(size, anchor, monitor), size));
    if (!owner->IsTransparentBackgroundSupported()) {
        // Without a compositor the body's rounded outline cuts the window.
        wxGraphicsPath path = wxGraphicsRenderer::GetDefaultRenderer()->CreatePath();
        path.AddRoundedRectangle(0, 0, size.x, size.y, Corner(size));
        m_window->SetShape(path);
    }
#ifdef __WXGTK__
    // The tip's text is its window's name, so that screen readers and window tools read it.
    if (GtkWidget* widget = m_window->GetHandle(); widget && GTK_IS_WINDOW(widget))
        gtk_window_set_title(GTK_WINDOW(widget), wxString(m_text).utf8_str());
#endif
    m_window->Show();
    m_window->Refresh();
    m_timer.Stop();
    if (autoHide) m_timer.StartOnce(kAutoHideMs);
    test_events::Event("tip shown").Add("item", m_item ? win::WideToUtf8(m_item->GetName()) : std::string());
}

void CThumbnailInfoTips::Hide() {
    m_timer.Stop();
    if (m_window && m_window->IsShown()) {
        m_window->Hide();
        test_events::Event("tip hidden");
    }
}

void CThumbnailInfoTips::OnTimer(wxTimerEvent&) { Hide(); }
