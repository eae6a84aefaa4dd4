#include "ControlsUI/SmallButtons.h"

#include "Controls/LabelLayout.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/UxTheme.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <memory>

namespace {

wxColour Colour(COLORREF c) { return wxColour(static_cast<unsigned long>(c)); }
COLORREF System(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}
// weight x a + (1 - weight) x b per channel.
COLORREF Blend(COLORREF a, COLORREF b, double weight) {
    const auto mix = [weight](int x, int y) { return BYTE(weight * x + (1 - weight) * y + 0.5); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

}  // namespace

// CGroupingButton

bool CGroupingButton::Create(wxWindow* parent, wxWindowID id, int kind, const wxPoint& pos, const wxSize& size) {
    if (!COwnerDrawnButton::Create(parent, id, wxEmptyString, pos, size))
        return false;
    m_kind = kind;
    m_frame = System(wxSYS_COLOUR_BTNSHADOW);
    m_face = System(wxSYS_COLOUR_BTNHIGHLIGHT);
    m_hotFrame = Blend(m_frame, System(wxSYS_COLOUR_HOTLIGHT), 0.8);
    m_hotFace = Blend(m_face, System(wxSYS_COLOUR_HOTLIGHT), 0.8);
    m_text = System(wxSYS_COLOUR_BTNTEXT);
    m_grey = System(wxSYS_COLOUR_GRAYTEXT);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        SetHover(true);
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        SetHover(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (IsEnabled())
            Press();
        event.Skip();
    });
    return true;
}

void CGroupingButton::Press() {
    if (m_kind == Next) {
        CControlEvent event(NextMessage, this);
        NotifyOwner(event);
    } else if (m_target) {
        CControlEvent event(m_kind == Previous ? PreviousMessage : ContentsMessage, this);
        NotifyOwner(event, m_target.get());
    }
}

void CGroupingButton::SetActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    Refresh();
}

void CGroupingButton::SetColors(COLORREF frame, COLORREF face, COLORREF hotFrame, COLORREF hotFace, COLORREF text,
                                COLORREF grey) {
    m_frame = frame;
    m_face = face;
    m_hotFrame = hotFrame;
    m_hotFace = hotFace;
    m_text = text;
    m_grey = grey;
    Refresh();
}

void CGroupingButton::SetHover(bool hover) {
    if (hover == m_hover)
        return;
    m_hover = hover;
    Refresh();
}

void CGroupingButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    const bool pressed = state & ODS_SELECTED;
    const int shift = pressed ? 1 : 0;
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
    dc.Clear();
    wxRect r = wxRect(rect).Deflate(1);
    r.Offset(shift, shift);
    dc.SetPen(wxPen(Colour(m_frame)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(r, 1.5);
    if (m_hover)
        dc.GradientFillLinear(r, Colour(m_hotFace), Colour(m_hotFrame), wxSOUTH);
    else
        dc.GradientFillLinear(wxRect(r).Deflate(1), Colour(m_face), Colour(m_frame), wxSOUTH);

    const COLORREF glyph = m_active ? m_text : m_grey;
    const int cx = rect.x + rect.width / 2 + shift, cy = rect.y + rect.height / 2 + shift;
    if (m_kind == Contents) {
        // The bullet, smoothed: a square inside the button, filled in the text colour, then its
        // inner part with a diagonal gradient from the face to the frame colour.
        const int trim = std::max(0, rect.height - rect.width) / 2;
        wxRect square(rect.x, rect.y + trim, rect.width, rect.height - 2 * trim);
        square.Offset(shift, shift);
        square.Deflate(2);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        if (gc && square.width > 0 && square.height > 0) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(Colour(m_text)));
            gc->DrawEllipse(square.x, square.y, square.width, square.height);
            const wxRect inner = wxRect(square).Deflate(1);
            gc->SetBrush(gc->CreateLinearGradientBrush(inner.x, inner.y, inner.GetRight(), inner.GetBottom(),
                                                       Colour(m_face), Colour(m_frame)));
            gc->DrawEllipse(inner.x, inner.y, inner.width, inner.height);
        }
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(glyph)));
        for (const POINT& p : GroupingGlyphPixels(m_kind, cx, cy)) dc.DrawRectangle(p.x, p.y, 1, 1);
    }
    if (m_hover) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(r);
    }
}

// CSXButton

bool CSXButton::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size) {
    return COwnerDrawnButton::Create(parent, id, caption, pos, size);
}

bool CSXButton::SetImage(const wxBitmap& image) {
    if (!image.IsOk())
        return false;
    m_image = image;
    m_disabled = image.ConvertToDisabled();
    Refresh();
    return true;
}

POINT CSXButton::SetImagePos(POINT pos) {
    m_automatic = false;
    std::swap(m_imagePos, pos);
    Refresh();
    return pos;
}

POINT CSXButton::SetTextPos(POINT pos) {
    m_automatic = false;
    std::swap(m_textPos, pos);
    Refresh();
    return pos;
}

int CSXButton::SetImageMargin(int margin) {
    m_automatic = true;
    std::swap(m_imageMargin, margin);
    Refresh();
    return margin;
}

int CSXButton::SetTextOffset(int offset) {
    m_automatic = true;
    std::swap(m_textOffset, offset);
    Refresh();
    return offset;
}

void CSXButton::SetColorTab(COLORREF colour) {
    m_colorTab = true;
    m_tabColour = colour;
    Refresh();
}

bool CSXButton::SetDefault(bool isDefault) {
    const bool previous = m_default;
    m_default = isDefault;
    if (isDefault)
        COwnerDrawnButton::SetDefault();
    Refresh();
    return previous;
}

void CSXButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    const bool pressed = state & ODS_SELECTED;
    const bool disabled = state & ODS_DISABLED;
    SXButtonInput in;
    in.client = {rect.width, rect.height};
    if (m_image.IsOk())
        in.image = {m_image.GetWidth(), m_image.GetHeight()};
    const wxString caption = wxControl::RemoveMnemonics(GetLabel());
    dc.SetFont(GetFont());
    if (!caption.empty()) {
        const wxSize extent = dc.GetTextExtent(caption);
        in.text = {extent.x, extent.y};
    }
    in.automatic = m_automatic;
    in.imagePos = m_imagePos;
    in.textPos = m_textPos;
    in.imageMargin = m_imageMargin;
    in.textOffset = m_textOffset;
    in.isDefault = m_default;
    in.pressed = pressed;
    const SXButtonPlacement place = PlaceSXButton(in);
    const wxRect face(place.face.left, place.face.top, place.face.right - place.face.left,
                      place.face.bottom - place.face.top);

    if (m_default) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
    }
    wxRendererNative::Get().DrawPushButton(this, dc, face, pressed ? int(wxCONTROL_PRESSED) : 0);
    if (m_colorTab) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_tabColour)));
        for (const POINT& p : ColorTabPixels(place.face, pressed ? 1 : 0)) dc.DrawRectangle(p.x, p.y, 1, 1);
    }
    if (m_image.IsOk())
        dc.DrawBitmap(disabled ? m_disabled : m_image, place.image.x, place.image.y, true);
    if (!caption.empty()) {
        dc.SetTextForeground(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
        dc.DrawLabel(caption, wxRect(place.text.x, place.text.y, in.text.cx, in.text.cy), wxALIGN_LEFT | wxALIGN_TOP,
                     GetLabel().Find('&'));  // the mnemonic underlined
    }
    if (!disabled && (state & ODS_FOCUS)) {
        const wxRect focus(place.focus.left, place.focus.top, place.focus.right - place.focus.left,
                           place.focus.bottom - place.focus.top);
        wxRendererNative::Get().DrawFocusRect(this, dc, focus);
    }
}

// CTitleBarButton

bool CTitleBarButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!COwnerDrawnButton::Create(parent, id, wxEmptyString, pos, size))
        return false;
    const auto hover = [this](bool hot) {
        return [this, hot](wxMouseEvent& event) {
            m_hot = hot;
            Refresh();
            event.Skip();
        };
    };
    Bind(wxEVT_ENTER_WINDOW, hover(true));
    Bind(wxEVT_LEAVE_WINDOW, hover(false));
    return true;
}

void CTitleBarButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    using namespace uxtheme;
    const int look = state & ODS_SELECTED ? CBS_PUSHED : m_hot ? CBS_HOT : CBS_NORMAL;
    CUxTheme theme(this, L"WINDOW");
    if (!theme.IsNull() && CUxTheme::IsAppThemed()) {
        if (theme.IsThemeBackgroundPartiallyTransparent(WP_CLOSEBUTTON, look))
            PaintParentBackground(this, dc, rect);
        if (theme.DrawBackground(dc, WP_CLOSEBUTTON, look, rect) == S_OK)
            return;
    }
    PaintParentBackground(this, dc, rect);
    DrawClassicPart(this, dc, ThemePart::CloseButton, look, rect);
}
