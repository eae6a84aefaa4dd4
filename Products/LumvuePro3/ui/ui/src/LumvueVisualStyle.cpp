/*
 * Paints docked panes, tool bars and notebook tabs in the colours of the current UI scheme.
 * CLumvueVisualStyle has the shared fills and borders, and the art classes that wxAUI calls back
 * for drawing build on it. Tool buttons are painted in layers: the fill and border come from here,
 * then the toolkit's art draws the image from a copy of the item stripped of its highlight.
 * Colours are asked for at each drawing, not stored, so a repaint after a scheme change picks up
 * the new ones. Install puts the art on a manager and on the tool bars it holds.
 */
#include "ChromeUI/LumvueVisualStyle.h"

#include <wx/control.h>
#include <wx/aui/auibook.h>

#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Foundation/BitmapHelpers.h"

namespace {

// Blends with 0, which is black as a COLORREF.
COLORREF Darker(COLORREF c) { return BlendColors(c, 0, 0.9); }

void Gradient(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, bool horizontal) {
    // An empty rectangle is skipped here, so callers need not test for one.
    if (!rect.IsEmpty()) DrawGradientFill(dc, rect, UiColour(from), UiColour(to), horizontal, false);
}

}  // namespace

// Two things can darken the fill, and they add up. A plain button held down has the pressed style
// and is darkened once; a check or radio button held down has both styles and is darkened twice.
// The rectangle is passed by value, so shrinking it does not affect the caller.
void CLumvueVisualStyle::FillButton(wxDC& dc, wxRect rect, ToolButtonState state, long style) {
    if (state == ToolButtonState::normal) return;
    COLORREF top = GetUiPaneHotLightColor(), bottom = GetUiPaneHotColor();
    if (style & kButtonStylePressed) {
        top = Darker(top);
        bottom = Darker(bottom);
    }
    if (!(style & kButtonStyleChecked)) {
        // Without the checked style the fill stays one pixel inside the rectangle on each side;
        // with it the whole rectangle is filled.
        rect.Deflate(1);
    } else if (state == ToolButtonState::pressed) {
        top = Darker(top);
        bottom = Darker(bottom);
    }
    Gradient(dc, rect, top, bottom, false);
}

void CLumvueVisualStyle::DrawButtonBorder(wxDC& dc, wxRect rect, ToolButtonState state) {
    if (state == ToolButtonState::normal) return;
    // The red frame marks a checked button at rest; StateOf reports a checked button under the
    // mouse as highlighted, and it then gets the normal border.
    DrawRectFrame(dc, rect, state == ToolButtonState::checked ? GetUiFixedRedColor1() : GetUiBorderColor());
}

void CLumvueVisualStyle::FillPaneGradient(wxDC& dc, const wxRect& rect, bool horizontal) {
    Gradient(dc, rect, GetUiPaneFillStartColor(), GetUiPaneFillEndColor(), horizontal);
}

void CLumvueVisualStyle::DrawComboBox(wxDC& dc, const wxRect& rect, bool disabled, bool droppedDown, bool highlighted,
                                      bool pressed, const wxRect& buttonRect) {
    if (!disabled && !highlighted && !pressed && !droppedDown) {
        Gradient(dc, buttonRect, GetUiToolBarTopColor(), GetUiToolBarBottomColor(), false);
        DrawRectFrame(dc, buttonRect, GetUiBarBaseColor());
    } else {
        // The checked style makes the fill reach the edges of the button and lets the pressed
        // state darken it.
        FillButton(dc, buttonRect, pressed || droppedDown ? ToolButtonState::pressed : ToolButtonState::highlighted,
                   kButtonStyleChecked);
        DrawRectFrame(dc, buttonRect, GetUiBorderColor());
    }
    // The arrow: a small downward triangle in the middle of the button.
    const COLORREF arrow = disabled ? GetUiPaneDisabledTextColor() : GetUiPaneTextColor();
    const int cx = buttonRect.x + buttonRect.width / 2, cy = buttonRect.y + buttonRect.height / 2 - 1;
    for (int row = 0; row < 3; ++row) FillRectSolid(dc, wxRect(cx - 2 + row, cy + row, 5 - 2 * row, 1), arrow);
}

void CLumvueVisualStyle::FillStatusBar(wxDC& dc, const wxRect& rect) { FillRectSolid(dc, rect, GetUiStyleFillColor()); }

// Returns the label colour that suits the fill just drawn, so that a caller can set its text
// colour without testing the active state again.
COLORREF CLumvueVisualStyle::FillCaption(wxDC& dc, const wxRect& rect, bool active) {
    if (active) {
        Gradient(dc, rect, GetUiCaptionActiveTopColor(), GetUiCaptionActiveBottomColor(), false);
        return GetUiCaptionActiveLabelColor();
    }
    Gradient(dc, rect, GetUiCaptionInactiveTopColor(), GetUiCaptionInactiveBottomColor(), false);
    return GetUiCaptionInactiveLabelColor();
}

void CLumvueVisualStyle::Install(wxAuiManager& manager) {
    // The manager takes ownership of the dock art, and a tool bar of its own art, which is why the
    // loop creates a new object for each bar.
    manager.SetArtProvider(new CLumvueDockArt);
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    // Covers the panes the manager has at the time of the call. Panes whose window is not a tool
    // bar are passed over by the cast.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (auto* bar = dynamic_cast<wxAuiToolBar*>(panes[i].window)) bar->SetArtProvider(new CLumvueToolBarArt);
}

// Panes.

wxColour CLumvueDockArt::GetColour(int id) {
    switch (id) {
    case wxAUI_DOCKART_BACKGROUND_COLOUR: return UiColour(GetUiBarFaceColor());
    case wxAUI_DOCKART_SASH_COLOUR: return UiColour(GetUiPaneBackColor());
    case wxAUI_DOCKART_BORDER_COLOUR: return UiColour(GetUiBorderColor());
    case wxAUI_DOCKART_GRIPPER_COLOUR: return UiColour(GetUiPaneBackColor());
    case wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR: return UiColour(GetUiCaptionActiveTopColor());
    case wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR: return UiColour(GetUiCaptionActiveBottomColor());
    case wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR: return UiColour(GetUiCaptionActiveLabelColor());
    case wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR: return UiColour(GetUiCaptionInactiveTopColor());
    case wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR: return UiColour(GetUiCaptionInactiveBottomColor());
    case wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR: return UiColour(GetUiCaptionInactiveLabelColor());
    default: return wxAuiDefaultDockArt::GetColour(id);
    }
}

void CLumvueDockArt::DrawSash(wxDC& dc, wxWindow*, int, const wxRect& rect) {
    FillRectSolid(dc, rect, GetUiPaneBackColor());
}

void CLumvueDockArt::DrawBackground(wxDC& dc, wxWindow*, int, const wxRect& rect) {
    // The dock's rows take the tool-box pair, bottom to top.
    Gradient(dc, rect, GetUiBasePaneBottomColor(), GetUiBasePaneTopColor(), false);
}

void CLumvueDockArt::DrawCaption(wxDC& dc, wxWindow* window, const wxString& text, const wxRect& rect,
                                 wxAuiPaneInfo& pane) {
    const bool active = (pane.state & wxAuiPaneInfo::optionActive) != 0;
    const COLORREF label = CLumvueVisualStyle::FillCaption(dc, rect, active);
    DrawRectFrame(dc, rect, GetUiBorderColor());
    // The font has to be set before Ellipsize and GetCharHeight, since both measure with the font
    // of the device context.
    dc.SetFont(GetFont(wxAUI_DOCKART_CAPTION_FONT));
    dc.SetTextForeground(UiColour(label));
    int buttons = 0;
    // Each true adds 1, so this counts the buttons for which room must be kept at the right end.
    for (bool shown : {pane.HasCloseButton(), pane.HasPinButton(), pane.HasMaximizeButton()}) buttons += shown;
    // Takes off 3 pixels on each side and the buttons: a caption 200 wide with two buttons of 14
    // leaves 166 for the text. In a narrow pane this can go below zero, so it is limited to 0 when
    // used.
    const int room = rect.width - 6 - buttons * GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(room, 0));
    const int height = dc.GetCharHeight();
    dc.SetClippingRegion(rect);
    dc.DrawText(shown, rect.x + 3, rect.y + (rect.height - height) / 2);
    dc.DestroyClippingRegion();
    (void)window;
}

void CLumvueDockArt::DrawGripper(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo&) {
    FillRectSolid(dc, rect, GetUiPaneBackColor());
    // GetBottom is the last row inside the rectangle, so a dot must end above it. With y = 0 and
    // height 22 the dots start at 4, 8, 12 and 16; one at 20 would not fit.
    for (int y = rect.y + 4; y + 2 < rect.GetBottom(); y += 4) {
        FillRectSolid(dc, wxRect(rect.x + 3, y, 2, 2), GetUiPaneShadowColor());
    }
}

void CLumvueDockArt::DrawBorder(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo& pane) {
    // Tool-bar panes go without a frame.
    if (pane.IsToolbar()) return;
    const int size = GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    wxRect r = rect;
    // Draws the border as nested one-pixel frames from the outside in, and stops early if the pane
    // is too small for the full border size.
    for (int i = 0; i < size && !r.IsEmpty(); ++i) {
        DrawRectFrame(dc, r, GetUiBorderColor());
        r.Deflate(1);
    }
}

// Tool bars.

ToolButtonState CLumvueToolBarArt::StateOf(const wxAuiToolBarItem& item) {
    // The order of the tests decides which state wins when several flags are set. Disabled comes
    // first, so a disabled button gets no fill or border even if it is checked; hover comes before
    // checked, so a checked button under the mouse looks highlighted. A sticky item counts as
    // hovered.
    const int state = item.GetState();
    if (state & wxAUI_BUTTON_STATE_DISABLED) return ToolButtonState::normal;
    if (state & wxAUI_BUTTON_STATE_PRESSED) return ToolButtonState::pressed;
    if ((state & wxAUI_BUTTON_STATE_HOVER) || item.IsSticky()) return ToolButtonState::highlighted;
    if (state & wxAUI_BUTTON_STATE_CHECKED) return ToolButtonState::checked;
    return ToolButtonState::normal;
}

namespace {

// A bar that asks for a colour of its own is filled with it flat; the others take the pane gradient.
std::optional<COLORREF> OwnBackground(wxWindow* wnd) {
    // A bar may have its background enabled and still return no colour, and the caller then uses
    // the gradient as for other bars.
    if (auto* bar = dynamic_cast<CLumvueToolBar*>(wnd); bar && bar->IsBackgroundEnabled()) return bar->GetBackgroundColor();
    if (auto* strip = dynamic_cast<CLumvueMenuBar*>(wnd); strip && strip->IsBackgroundEnabled())
        return strip->GetBackgroundColor();
    return std::nullopt;
}

// What a bar's buttons sit on: its own colour, or the middle of the gradient.
COLORREF ButtonBackground(wxWindow* wnd) {
    return OwnBackground(wnd).value_or(BlendColors(GetUiPaneGradientColor(), GetUiPaneBackColor(), 0.5));
}

}  // namespace

void CLumvueToolBarArt::DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) {
    if (const std::optional<COLORREF> own = OwnBackground(wnd)) {
        FillRectSolid(dc, rect, *own);
        return;
    }
    const bool vertical = (GetFlags() & wxAUI_TB_VERTICAL) != 0;
    // The last argument asks for a horizontal gradient, so on a vertical bar the colours run from
    // left to right and on a horizontal one from top to bottom, across the bar in both cases.
    Gradient(dc, rect, GetUiPaneGradientColor(), GetUiPaneBackColor(), vertical);
}

void CLumvueToolBarArt::DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect) {
    FillRectSolid(dc, rect, GetUiBarFaceColor());
}

void CLumvueToolBarArt::DrawLabel(wxDC& dc, wxWindow*, const wxAuiToolBarItem& item, const wxRect& rect) {
    dc.SetFont(GetFont());
    dc.SetTextForeground(UiColour(GetUiBarTextColor()));
    const int height = dc.GetCharHeight();
    dc.SetClippingRegion(rect);
    // The text starts at the left edge and is centred in height; the clipping cuts off what is
    // longer than the item.
    dc.DrawText(item.GetLabel(), rect.x, rect.y + (rect.height - height) / 2);
    dc.DestroyClippingRegion();
}

namespace {

// A disabled button's image: grey, and pulled most of the way toward the bar's background, so it
// reads as disabled on a light bar and a dark one alike (the toolkit pulls toward white, which on a
// dark bar turns a white image into an enabled-looking one). A disabled image the caller gave stays.
wxBitmapBundle DisabledImage(const wxAuiToolBarItem& item, wxWindow* wnd) {
    if (item.GetDisabledBitmapBundle().IsOk()) return item.GetDisabledBitmapBundle();
    const wxBitmap image = item.GetBitmapFor(wnd);
    if (!image.IsOk()) return {};
    constexpr double kKept = 0.4;  // of the grey image; the rest is the background
    wxImage pixels = image.ConvertToImage();
    // InitAlpha turns the mask into an alpha channel. A mask is a key colour, and recolouring the
    // pixels below would make it miss the pixels it should hide.
    if (pixels.HasMask()) pixels.InitAlpha();
    const COLORREF back = ButtonBackground(wnd);
    // The background's share is the same for each pixel, so it is worked out once before the loop.
    const double backR = GetRValue(back) * (1 - kKept), backG = GetGValue(back) * (1 - kKept),
                 backB = GetBValue(back) * (1 - kKept);
    unsigned char* rgb = pixels.GetData();
    for (int n = pixels.GetWidth() * pixels.GetHeight(); n > 0; --n, rgb += 3) {
        // The weights add up to 1, so grey stays within 0 to 255 before it is scaled. A white
        // pixel on a background of 40 becomes 102 + 24 = 126. The largest sum is 255.5, which the
        // cast cuts to 255, so nothing overflows; the 0.5 is for rounding.
        const double grey = (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) * kKept;
        rgb[0] = static_cast<unsigned char>(grey + backR + 0.5);
        rgb[1] = static_cast<unsigned char>(grey + backG + 0.5);
        rgb[2] = static_cast<unsigned char>(grey + backB + 0.5);
    }
    // Alpha is not changed, so transparent parts stay transparent. The scale factor is passed on
    // so that the image keeps its logical size on a high-density display.
    return wxBitmapBundle(wxBitmap(pixels, -1, image.GetScaleFactor()));
}

// The item as the toolkit's art should see it: no highlight of its own (ours is drawn) and our
// disabled image.
wxAuiToolBarItem ForToolkitArt(const wxAuiToolBarItem& item, wxWindow* wnd) {
    wxAuiToolBarItem plain(item);
    // The disabled flag is kept, because the toolkit's art uses it to pick the disabled image set
    // below.
    plain.SetState(item.GetState() & ~(wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED |
                                       wxAUI_BUTTON_STATE_CHECKED));
    plain.SetSticky(false);
    if (item.GetState() & wxAUI_BUTTON_STATE_DISABLED) plain.SetDisabledBitmap(DisabledImage(item, wnd));
    return plain;
}

// The small downward triangle of a drop-down button, 5 by 3 pixels, in `colour`.
wxBitmapBundle DropDownArrow(COLORREF colour) {
    wxImage arrow(5, 3);
    arrow.SetRGB(wxRect(0, 0, 5, 3), GetRValue(colour), GetGValue(colour), GetBValue(colour));
    arrow.InitAlpha();
    // Row y is opaque from x = y to x = 4 - y: columns 0 to 4, then 1 to 3, then 2. The colour is
    // the same all over and alpha alone makes the shape.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) arrow.SetAlpha(x, y, x >= y && x < 5 - y ? 255 : 0);
    return wxBitmapBundle(wxBitmap(arrow));
}

long StyleOf(const wxAuiToolBarItem& item) {
    long style = 0;
    if (item.GetState() & wxAUI_BUTTON_STATE_PRESSED) style |= kButtonStylePressed;
    // Depends on the kind of button and not on its present state: a check or radio button has this
    // style even when it is off, which gives its highlight the full rectangle in FillButton.
    if (item.GetKind() == wxITEM_CHECK || item.GetKind() == wxITEM_RADIO) style |= kButtonStyleChecked;
    return style;
}

}  // namespace

void CLumvueToolBarArt::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) {
    const ToolButtonState state = StateOf(item);
    // The fill and border must come before the toolkit's art, which draws the image on top of
    // them.
    CLumvueVisualStyle::FillButton(dc, rect, state, StyleOf(item));
    wxRect border = rect;
    border.width -= 1;
    border.height -= 1;
    CLumvueVisualStyle::DrawButtonBorder(dc, border, state);
    // The toolkit's art draws the image; the label follows in the scheme's text colour.
    wxAuiToolBarItem plain = ForToolkitArt(item, wnd);
    // An empty label keeps the toolkit from drawing the text as well, in its own colour.
    plain.SetLabel(wxString());
    wxAuiGenericToolBarArt::DrawButton(dc, wnd, plain, rect);
    if (!(GetFlags() & wxAUI_TB_TEXT) || item.GetLabel().empty()) return;
    dc.SetFont(GetFont());
    const bool disabled = (item.GetState() & wxAUI_BUTTON_STATE_DISABLED) != 0;
    dc.SetTextForeground(UiColour(disabled ? GetUiPaneDisabledTextColor() : GetUiBarTextColor()));
    const wxSize text = dc.GetTextExtent(item.GetLabel());
    const wxBitmap image = item.GetCurrentBitmapFor(wnd);
    // Centred both ways, which is the final place for a button without an image. With an image one
    // of the two coordinates is replaced below.
    int x = rect.x + (rect.width - text.x) / 2, y = rect.y + (rect.height - text.y) / 2;
    if (image.IsOk()) {
        if (GetTextOrientation() == wxAUI_TBTOOL_TEXT_RIGHT) {
            // Text to the right starts 6 pixels after the image's width: with rect.x = 10 and an
            // image of 16 it starts at 32.
            x = rect.x + image.GetLogicalWidth() + 6;
        } else {
            // Text below the image stands near the lower edge: for a button 40 high at y = 0 and
            // text 13 high, y is 39 - 13 - 2 = 24.
            y = rect.GetBottom() - text.y - 2;
        }
    }
    dc.DrawText(item.GetLabel(), x, y);
}

void CLumvueToolBarArt::DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item,
                                           const wxRect& rect) {
    const ToolButtonState state = StateOf(item);
    CLumvueVisualStyle::FillButton(dc, rect, state, StyleOf(item));
    wxRect border = rect;
    border.width -= 1;
    border.height -= 1;
    CLumvueVisualStyle::DrawButtonBorder(dc, border, state);
    if (state != ToolButtonState::normal) {  // the divider before the arrow
        const int arrow = GetElementSize(wxAUI_TBART_DROPDOWN_SIZE);
        // The line is one pixel wide and stands left of the arrow area: a button 40 wide at x = 0
        // with an arrow area of 10 has it at 39 - 10 = 29.
        FillRectSolid(dc, wxRect(rect.GetRight() - arrow, rect.y, 1, rect.height), GetUiBorderColor());
    }
    // The toolkit's arrows take the theme's button text, which a dark bar can swallow.
    m_buttonDropDownBmp = DropDownArrow(GetUiBarTextColor());
    m_disabledButtonDropDownBmp = DropDownArrow(GetUiPaneDisabledTextColor());
    // The label stays on the copy here, unlike in DrawButton, so the toolkit's art draws the text
    // of a drop-down button.
    wxAuiGenericToolBarArt::DrawDropDownButton(dc, wnd, ForToolkitArt(item, wnd), rect);
}

void CLumvueToolBarArt::DrawSeparator(wxDC& dc, wxWindow*, const wxRect& rect) {
    const bool vertical = (GetFlags() & wxAUI_TB_VERTICAL) != 0;
    // The line runs across the bar: horizontal on a vertical bar, upright on a horizontal one, and
    // 2 pixels short at both ends.
    if (vertical) {
        FillRectSolid(dc, wxRect(rect.x + 2, rect.y + rect.height / 2, rect.width - 4, 1), GetUiPaneLineColor());
    } else {
        FillRectSolid(dc, wxRect(rect.x + rect.width / 2, rect.y + 2, 1, rect.height - 4), GetUiPaneLineColor());
    }
}

void CLumvueToolBarArt::DrawGripper(wxDC& dc, wxWindow*, const wxRect& rect) {
    // The dots are 4 pixels apart, and the loop ends before one would touch the last row of the
    // rectangle.
    for (int y = rect.y + 3; y + 2 < rect.GetBottom(); y += 4)
        FillRectSolid(dc, wxRect(rect.x + rect.width / 2 - 1, y, 2, 2), GetUiPaneShadowColor());
}

// Tabs.

void CLumvueTabArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) {
    FillRectSolid(dc, rect, GetUiTreeBackColor());
}

void CLumvueTabArt::DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect,
                            int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) {
    int extent = 0;
    const wxSize size =
        GetTabSize(dc, wnd, page.caption, page.bitmap, page.active, wxAUI_BUTTON_STATE_HIDDEN, &extent);
    // The width comes from the measured caption and the height from the strip, so tabs in one
    // strip are equally high.
    const wxRect tab(inRect.x, inRect.y, size.x, inRect.height);
    // Leaves a gap of 2 pixels at the left and top and 1 at the bottom, while the right edge is
    // that of the tab. The left gap is what separates neighbouring tabs.
    wxRect body(tab.x + 2, tab.y + 2, tab.width - 2, tab.height - 3);
    if (!body.IsEmpty()) {
        // The returned label colour is not used, as tabs have text colours of their own, set
        // below.
        CLumvueVisualStyle::FillCaption(dc, body, page.active);
        DrawRectFrame(dc, body, GetUiBorderColor());
    }
    dc.SetFont(page.active ? m_selectedFont : m_normalFont);
    dc.SetTextForeground(UiColour(page.active ? GetUiCaptionActiveTextColor() : GetUiCaptionInactiveTextColor()));
    // Keeps 4 pixels free on each side of the text. The font must already be set, because the
    // shortening measures with it.
    const wxString text = wxControl::Ellipsize(page.caption, dc, wxELLIPSIZE_END, std::max(body.width - 8, 0));
    dc.SetClippingRegion(body);
    dc.DrawText(text, body.x + 4, body.y + (body.height - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
    // The output pointers may be null. The full tab is reported, including the gap around the
    // body, and the button rectangle is empty because no close button is drawn.
    if (outTabRect) *outTabRect = tab;
    if (outButtonRect) *outButtonRect = wxRect();
    if (xExtent) *xExtent = extent;
    (void)closeButtonState;
}
