#include "ControlsUI/BitmapSlider.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC2.h"
#include "ControlsUI/ParentBackground.h"

#include "Foundation/BitmapHelpers.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

// The colour behind the slider where its caption goes. A parent that paints its own background
// (a group's dark row) is asked to paint that box off screen, since the toolkit cannot read a
// window's pixels; otherwise the slider shows its parents' background, so the nearest window with
// a colour of its own set decides (a group's current-group fill, a dark page), else the toolkit's
// window colour.
wxColour BackgroundBehind(wxWindow* slider, const wxRect& box) {
    if (dynamic_cast<IParentBackground*>(slider->GetParent()) && box.width > 0 && box.height > 0) {
        wxBitmap painted(box.width, box.height, 24);
        {
            wxMemoryDC dc(painted);
            dc.SetDeviceOrigin(-box.x, -box.y);
            PaintParentBackground(slider, dc, box);
        }
        const wxImage image = painted.ConvertToImage();
        SliderPicture picture;
        picture.width = image.GetWidth();
        picture.height = image.GetHeight();
        const unsigned char* rgb = image.GetData();
        for (int i = 0; i < picture.width * picture.height; ++i, rgb += 3)
            picture.pixels.push_back(RGB(rgb[0], rgb[1], rgb[2]));
        const COLORREF c = TypicalColourUnder(picture, 0, 0, picture.width, picture.height, RGB(0, 0, 0));
        return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    for (const wxWindow* w = slider; w; w = w->GetParent()) {
        if (w->UseBgCol()) return w->GetBackgroundColour();
        if (w->IsTopLevel()) break;
    }
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

// What the colour behind the caption depends on: the background of the slider and of each window it
// stands in up to its top-level window (whether set there, and the colour), and the toolkit's window
// colour (a scheme change). A window without a colour of its own takes the scheme's, which the
// first entry stands for: asking it for its colour would ask the toolkit's style on every paint.
std::vector<std::pair<bool, wxColour>> BackgroundsBehind(const wxWindow* slider) {
    std::vector<std::pair<bool, wxColour>> backgrounds{{false, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)}};
    for (const wxWindow* w = slider; w; w = w->GetParent()) {
        const bool own = w->UseBgCol();
        backgrounds.emplace_back(own, own ? w->GetBackgroundColour() : wxNullColour);
        if (w->IsTopLevel()) break;
    }
    return backgrounds;
}

// Black where it reads, as the captions always were; white over a channel or background too dark
// for it (the caption is read against what its box shows: the channel over the parents' colour).
wxColour CaptionColourOver(const SliderPicture& channel, const wxRect& box, const wxColour& behind) {
    const COLORREF back = TypicalColourUnder(channel, box.x, box.y, box.width, box.height,
                                          RGB(behind.Red(), behind.Green(), behind.Blue()));
    const COLORREF text = ReadableTextOn(back, RGB(0, 0, 0));
    return wxColour(GetRValue(text), GetGValue(text), GetBValue(text));
}

}  // namespace

wxBitmap SliderPictureBitmap(const SliderPicture& picture) {
    if (picture.IsNull())
        return {};
    wxImage image(picture.width, picture.height, false);
    const bool masked = !picture.mask.empty() || !picture.alpha.empty();
    if (masked)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = masked ? image.GetAlpha() : nullptr;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const COLORREF c = picture.pixels[i];
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
        if (alpha)
            alpha[i] = !picture.mask.empty() && picture.mask[i] ? 0 : picture.alpha.empty() ? 255 : picture.alpha[i];
    }
    return wxBitmap(image);
}

bool CBitmapSlider::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS))
        return false;
    const wxSize client = GetClientSize();
    m_core.SetSize(client.x, client.y);
    Bind(wxEVT_PAINT, &CBitmapSlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CBitmapSlider::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CBitmapSlider::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CBitmapSlider::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBitmapSlider::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CBitmapSlider::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CBitmapSlider::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CBitmapSlider::OnFocus, this);
    return true;
}

void CBitmapSlider::SetRange(int min, int max, bool redraw) {
    m_core.SetRange(min, max);
    if (redraw)
        Refresh();
}

void CBitmapSlider::SetRangeMin(int min, bool redraw) {
    m_core.SetRangeMin(min);
    if (redraw)
        Refresh();
}

void CBitmapSlider::SetRangeMax(int max, bool redraw) {
    m_core.SetRangeMax(max);
    if (redraw)
        Refresh();
}

void CBitmapSlider::SetPos(int position) {
    m_core.SetPos(position);
    Refresh();
}

void CBitmapSlider::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled && m_core.IsDragging()) {
        m_core.CancelDrag();
        if (HasCapture())
            ReleaseMouse();
    }
    Refresh();
}

void CBitmapSlider::SetFocusRectDrawing(bool draw, bool redraw) {
    m_drawFocusRect = draw;
    if (redraw)
        Refresh();
}

bool CBitmapSlider::SetChannelBitmaps(UINT channelId, UINT activeId, bool transparent, COLORREF colour, int x, int y,
                                      const BitmapSliderStyle* style) {
    if (!m_bitmaps.SetChannelBitmaps(channelId, activeId, transparent, colour, x, y, style, m_frame, m_frameClosed))
        return false;
    m_channel = SliderPictureBitmap(m_bitmaps.Channel());
    m_activeChannel = SliderPictureBitmap(m_bitmaps.ActiveChannel());
    m_greyChannel = wxBitmap();  // built again from the new channel
    m_caption = {};              // and the caption judged again over it
    if (m_bitmaps.ChannelLoaded()) {
        m_core.SetSize(m_bitmaps.Channel().width, m_bitmaps.Channel().height);
        SetSize(m_bitmaps.Channel().width, m_bitmaps.Channel().height);
    }
    Refresh();
    return true;
}

bool CBitmapSlider::SetThumbBitmaps(UINT thumbId, UINT activeId, bool transparent, COLORREF colour, int x, int y) {
    if (!m_bitmaps.SetThumbBitmaps(thumbId, activeId, transparent, colour, x, y))
        return false;
    m_thumb = SliderPictureBitmap(m_bitmaps.Thumb());
    m_activeThumb = SliderPictureBitmap(m_bitmaps.ActiveThumb());
    m_core.SetThumbSize(m_bitmaps.Thumb().width, m_bitmaps.Thumb().height);
    if (!m_bitmaps.ChannelLoaded()) {
        const wxSize client = GetClientSize();
        m_core.SetSize(client.x, client.y);
    }
    Refresh();
    return true;
}

void CBitmapSlider::Post() {
    auto* event = new CControlEvent(WM_BITMAPSLIDER_MOVED, this);
    event->WithInts(GetId(), m_core.GetPos());
    if (wxWindow* parent = GetParent())
        wxQueueEvent(parent, event);
    else
        delete event;
}

void CBitmapSlider::Draw(wxDC& target) {
    const wxRect client(GetClientSize());
    const bool transparent = m_bitmaps.TransparentChannel();
    CMemDC2 mem(target, &client, transparent);
    wxDC& dc = *mem;
    // What shows through a transparent channel, through the see-through pixels of a 32-bit
    // one, or around a missing one.
    if (!mem.Copied())
        PaintParentBackground(this, dc, client);

    const int width = m_core.Width(), height = m_core.Height();
    if (m_bitmaps.ChannelLoaded()) {
        if (!m_enabled) {
            if (!m_greyChannel.IsOk()) {
                SliderPicture grey = GreyPicture(m_bitmaps.Channel());
                if (!transparent)
                    grey.mask.clear();
                m_greyChannel = SliderPictureBitmap(grey);
            }
            dc.DrawBitmap(m_greyChannel, 0, 0, true);
        } else if (m_bitmaps.ChannelActive() && m_activeChannel.IsOk()) {
            const int end = m_core.ActiveChannelEnd();
            const wxRect active = m_core.IsVertical() ? wxRect(0, 0, width, end) : wxRect(0, 0, end, height);
            const wxRect rest = m_core.IsVertical() ? wxRect(0, end, width, height - end) : wxRect(end, 0, width - end, height);
            if (!rest.IsEmpty()) {
                dc.SetClippingRegion(rest);
                dc.DrawBitmap(m_channel, 0, 0, true);
                dc.DestroyClippingRegion();
            }
            if (!active.IsEmpty()) {
                dc.SetClippingRegion(active);
                dc.DrawBitmap(m_activeChannel, 0, 0, true);
                dc.DestroyClippingRegion();
            }
        } else {
            dc.DrawBitmap(m_channel, 0, 0, true);
        }
    }
    if (m_bitmaps.ThumbLoaded() && m_enabled) {
        const POINT place = m_core.ThumbPlace();
        const bool active = m_core.IsDragging() && m_bitmaps.ThumbActive() && m_activeThumb.IsOk();
        dc.DrawBitmap(active ? m_activeThumb : m_thumb, place.x, place.y, true);
    }
    if (m_drawFocusRect && m_enabled && HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, client);
    if (m_frame) {
        dc.SetPen(*wxBLACK_PEN);
        const int r = client.GetRight() + 1, b = client.GetBottom() + 1, l = client.x, t = client.y;
        dc.DrawLine(r - 1, t, l, t);
        dc.DrawLine(l, t, l, b - 1);
        if (m_frameClosed) {
            dc.DrawLine(l, b - 1, r - 1, b - 1);
            dc.DrawLine(r - 1, b - 1, r - 1, t);
        } else {
            dc.DrawLine(l, b - 1, r, b - 1);
        }
        dc.SetPen(wxNullPen);
    }
    const std::wstring caption = m_core.Caption();
    if (!caption.empty()) {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxRect box(client.x + 2, client.y + 2, client.width, 18);
        dc.SetTextForeground(m_enabled ? CaptionColour(box) : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        dc.SetClippingRegion(box);
        dc.DrawText(caption, client.x + 2, client.y + 2);
        dc.DestroyClippingRegion();
    }
}

wxColour CBitmapSlider::CaptionColour(const wxRect& box) {
    std::vector<std::pair<bool, wxColour>> backgrounds = BackgroundsBehind(this);
    if (!m_caption.colour.IsOk() || m_caption.box != box || m_caption.backgrounds != backgrounds)
        m_caption = {box, std::move(backgrounds), CaptionColourOver(m_bitmaps.Channel(), box, BackgroundBehind(this, box))};
    return m_caption.colour;
}

void CBitmapSlider::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Draw(dc);
}

void CBitmapSlider::OnLeftDown(wxMouseEvent& event) {
    if (!m_enabled)
        return;
    if (!HasCapture())
        CaptureMouse();
    SetFocus();
    if (m_core.Press(event.GetX(), event.GetY()))
        Post();
    Refresh();
    event.Skip();
}

void CBitmapSlider::OnLeftUp(wxMouseEvent& event) {
    if (!m_enabled)
        return;
    if (HasCapture())
        ReleaseMouse();
    if (m_core.Release())
        Post();
    Refresh();
    event.Skip();
}

void CBitmapSlider::OnMotion(wxMouseEvent& event) {
    if (m_enabled && m_core.Move(event.GetX(), event.GetY())) {
        Refresh();
        Post();
    }
    event.Skip();
}

void CBitmapSlider::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_core.CancelDrag();
    Refresh();
}

void CBitmapSlider::OnKeyDown(wxKeyEvent& event) {
    if (!m_enabled)
        return;  // not passed on either
    SliderKey key = SliderKey::Other;
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP: key = SliderKey::PageUp; break;
    case WXK_PAGEDOWN: key = SliderKey::PageDown; break;
    case WXK_END: key = SliderKey::End; break;
    case WXK_HOME: key = SliderKey::Home; break;
    case WXK_UP: key = SliderKey::Up; break;
    case WXK_RIGHT: key = SliderKey::Right; break;
    case WXK_LEFT: key = SliderKey::Left; break;
    case WXK_DOWN: key = SliderKey::Down; break;
    case WXK_TAB:
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    default: break;
    }
    if (m_core.Key(key)) {
        Refresh();
        Post();
    }
    event.Skip();
}

void CBitmapSlider::OnFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}
