#include "ControlsUI/menus/BCMenuDraw.h"

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

wxFont g_menuFont;
int g_lineHeight = 0;  // of the menu font, measured once
int g_charHeight = 0;
int g_descent = 0;
// Text widths in the menu font: menus draw the same texts at every paint.
std::unordered_map<std::wstring, int> g_widths;

void ForgetMeasures() {
    g_lineHeight = g_charHeight = g_descent = 0;
    g_widths.clear();
}

// The DC must have the menu font selected.
int TextWidth(wxDC& dc, const wxString& text) {
    const std::wstring key = text.ToStdWstring();
    if (const auto found = g_widths.find(key); found != g_widths.end())
        return found->second;
    if (g_widths.size() > 8192)
        g_widths.clear();
    return g_widths[key] = dc.GetTextExtent(text).x;
}

void MeasureFont(wxDC& dc) {
    if (g_charHeight)
        return;
    g_charHeight = dc.GetCharHeight();
    g_descent = dc.GetFontMetrics().descent;
}

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF System(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

COLORREF Rgb(uint32_t argb) { return RGB(BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb)); }

void Fill(wxDC& dc, const wxRect& rect, COLORREF colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(colour)));
    dc.DrawRectangle(rect);
}

void Frame(wxDC& dc, const wxRect& rect, COLORREF colour) {
    dc.SetPen(wxPen(Colour(colour)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

// A one-pixel 3D frame: top-left in one colour, bottom-right in the other.
void Frame3d(wxDC& dc, const wxRect& r, COLORREF topLeft, COLORREF bottomRight) {
    Fill(dc, wxRect(r.x, r.y, r.width - 1, 1), topLeft);
    Fill(dc, wxRect(r.x, r.y, 1, r.height - 1), topLeft);
    Fill(dc, wxRect(r.x + r.width - 1, r.y, 1, r.height), bottomRight);
    Fill(dc, wxRect(r.x, r.y + r.height - 1, r.width, 1), bottomRight);
}

// An etched line: shadow over highlight.
void Etched(wxDC& dc, int left, int right, int y) {
    const MenuSystemColors& sys = BCMenu::SystemColors();
    Fill(dc, wxRect(left, y, right - left, 1), sys.btnShadow);
    Fill(dc, wxRect(left, y + 1, right - left, 1), sys.btnHighlight);
}

// Windows' rectangles exclude their right and bottom edges.
wxRect FromEdges(int left, int top, int right, int bottom) {
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

class WxMenuMeasurer : public IMenuTextMeasurer {
public:
    int TextWidth(const std::wstring& text) override {
        wxBitmap bitmap(1, 1);
        wxMemoryDC dc(bitmap);
        dc.SetFont(GetMenuFont());
        return dc.GetTextExtent(wxString(text)).x;
    }
};

struct ItemIcon {
    const CMenuImageList* list = nullptr;
    int index = -1;
    int faded = -1;
    int shadow = -1;
};

ItemIcon IconOf(const BCMenu& menu, const BCMenuData& record) {
    ItemIcon icon;
    if (!menu.ItemIcon(record, &icon.list, &icon.index))
        return {};
    if (!BCMenu::IconTriples())
        return icon;
    if (record.menuIconNormal >= 0) {
        if (icon.index == 0 && icon.list->Count() > 2) {
            icon.faded = 1;
            icon.shadow = 2;
        }
    } else if (BCMenu::HasIconTriple(icon.index)) {
        icon.faded = icon.index + 1;
        icon.shadow = icon.index + 2;
    }
    return icon;
}

void DrawIconAt(wxDC& dc, const CMenuImageList& list, int index, int x, int y) {
    const wxBitmap bitmap = MenuImageBitmap(list, index);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, x, y, true);
}

// The text before the first tab at the left with its mnemonic underlined, the text after the last
// tab at the right; both centred vertically. Plain text calls: this runs for every item drawn.
void DrawItemText(wxDC& dc, const std::wstring& text, const wxRect& rect, int rightInset, COLORREF colour) {
    const size_t tab = text.find(L'\t');
    wxString shown;
    const int accel = wxControl::FindAccelIndex(wxString(text.substr(0, tab)), &shown);
    const wxColour c = Colour(colour);
    dc.SetTextForeground(c);
    MeasureFont(dc);
    const int y = rect.y + (rect.height - g_charHeight) / 2;
    dc.DrawText(shown, rect.x, y);
    if (accel >= 0 && accel < int(shown.length())) {
        const int x = rect.x + TextWidth(dc, shown.Left(size_t(accel)));
        const int width = TextWidth(dc, shown.Mid(size_t(accel), 1));
        const int line = y + g_charHeight - g_descent;
        dc.SetPen(wxPen(c));
        dc.DrawLine(x, line, x + width, line);
    }
    if (tab == std::wstring::npos)
        return;
    const wxString right = text.substr(text.rfind(L'\t') + 1);
    dc.DrawText(right, rect.GetRight() + 1 - rightInset - TextWidth(dc, right), y);
}

// The menu font, selected only when the DC has another.
void SelectMenuFont(wxDC& dc) {
    const wxFont font = GetMenuFont();
    if (dc.GetFont() != font)
        dc.SetFont(font);
}

void DrawClassicCheck(wxDC& dc, const wxRect& r, bool selected, bool radio) {
    const MenuSystemColors& sys = BCMenu::SystemColors();
    COLORREF face = BCMenu::IsThemedXP() ? sys.btnFace : sys.menu;
    if (!selected)
        face = BCMenu::LightenColor(face, 0.6);
    Fill(dc, r, face);
    if (BCMenu::GetOSClass() >= 2)
        Frame3d(dc, r, sys.btnShadow, sys.btnHighlight);
    if (radio)
        DrawRadioGlyph(dc, r.x + 5, r.y + 4, sys.menuText);
    else
        DrawCheckGlyph(dc, r.x + 4, r.y + 4, sys.menuText);
}

void DrawFlatCheck(wxDC& dc, const wxRect& r, bool radio, COLORREF colour) {
    Fill(dc, r, BCMenu::LightenColor(colour, 0.85));
    Frame(dc, r, colour);
    if (radio)
        DrawRadioGlyph(dc, r.x + 5, r.y + 4, BCMenu::SystemColors().menuText);
    else
        DrawCheckGlyph(dc, r.x + 4, r.y + 4, BCMenu::SystemColors().menuText);
}

int Gap() { return BCMenu::IsFlatStyle() && BCMenu::IconTriples() ? 7 : 4; }

void DrawClassic(wxDC& dc, const BCMenu& menu, const BCMenuData& record, const wxRect& item, MenuItemState state) {
    const MenuSystemColors& sys = BCMenu::SystemColors();
    const COLORREF bg = BCMenu::IsThemedXP() ? sys.btnFace : sys.menu;
    if (state.grayed && !BCMenu::GetDisabledSelectable())
        state.selected = false;
    if (record.nFlags & MF_SEPARATOR) {
        Fill(dc, item, bg);
        Etched(dc, item.x, item.GetRight() + 1, item.y + item.height / 2);
        return;
    }
    const ItemIcon icon = IconOf(menu, record);
    const CMenuImageList* checks = menu.CheckImages();
    const bool checkImage = state.checked && !icon.list && checks &&
                            (state.selected ? menu.SelectedCheckId() > 0 : menu.UnselectedCheckId() > 0);
    const int iconX = menu.IconWidth(), iconY = menu.IconHeight();
    COLORREF textColour = sys.menuText;
    if (!state.selected) {
        Fill(dc, item, bg);
    } else {
        wxRect highlight = item;
        if (icon.list || checkImage || state.checked) {
            highlight.x += iconX + 5;
            highlight.width -= iconX + 5;
        }
        Fill(dc, highlight, sys.highlight);
        textColour = sys.highlightText;
    }
    const int dy = std::max(0, (item.height - iconY - 4) / 2);
    const wxRect inner = FromEdges(item.x + 1, item.y + dy + 1, item.x + iconX + 3, item.y + dy + iconY + 3);
    const wxRect outer = FromEdges(item.x, item.y + dy, item.x + iconX + 4, item.y + dy + iconY + 4);
    const int px = item.x + 2, py = item.y + dy + 2;
    if (icon.list || checkImage) {
        Frame(dc, inner, bg);
        if (checkImage) {
            Fill(dc, inner, bg);
            Frame(dc, outer, bg);
            DrawIconAt(dc, *checks, menu.CheckImageIndex(state.selected), px, py);
        } else if (state.grayed) {
            Frame(dc, outer, bg);
            DrawDisabledIcon(dc, px, py, *icon.list->Image(icon.index), icon.list->Width(), icon.list->Height(),
                             menu.GetOldStyleDisabledIcons());
        } else if (state.selected) {
            Fill(dc, inner, bg);
            if (state.checked)
                Frame3d(dc, outer, sys.btnShadow, sys.btnHighlight);
            else
                Frame3d(dc, outer, sys.btnHighlight, sys.btnShadow);
            DrawIconAt(dc, *icon.list, icon.index, px, py);
        } else {
            if (state.checked) {
                Fill(dc, inner, BCMenu::LightenColor(bg, 0.6));
                Frame3d(dc, outer, sys.btnShadow, sys.btnHighlight);
            } else {
                Fill(dc, inner, bg);
                Frame(dc, outer, bg);
            }
            DrawIconAt(dc, *icon.list, icon.index, px, py);
        }
    }
    if (state.checked && !icon.list && !checkImage)
        DrawClassicCheck(dc, FromEdges(item.x + 1, item.y + dy + 2, item.x + iconX + 1, item.y + dy + iconY + 2),
                         state.selected, state.radio);
    const wxRect text = FromEdges(item.x + iconX + 9, item.y - 1, item.GetRight() + 1, item.GetBottom());
    const std::wstring label = record.GetText();
    if (!state.grayed) {
        DrawItemText(dc, label, text, iconX, textColour);
    } else if (state.selected) {
        DrawItemText(dc, label, text, iconX, bg);
    } else {
        DrawItemText(dc, label, wxRect(text.x + 1, text.y + 1, text.width, text.height), iconX, sys.btnHighlight);
        DrawItemText(dc, label, text, iconX, sys.grayText);
    }
}

void DrawFlat(wxDC& dc, const BCMenu& menu, const BCMenuData& record, const wxRect& item, MenuItemState state) {
    const MenuSystemColors& sys = BCMenu::SystemColors();
    const bool themed = BCMenu::IsThemedXP();
    const COLORREF bar = themed ? sys.btnFace : BCMenu::LightenColor(sys.btnFace, 0.25);
    const COLORREF window = sys.window, highlight = sys.highlight;
    const COLORREF selection = BCMenu::LightenColor(highlight, themed ? 0.7 : 0.85);
    const int iconX = menu.IconWidth(), iconY = menu.IconHeight();
    const int barWidth = iconX + Gap();
    if (state.grayed && !BCMenu::GetDisabledSelectable())
        state.selected = false;
    const wxRect barRect(item.x, item.y, barWidth, item.height);
    if (record.nFlags & MF_SEPARATOR) {
        Fill(dc, item, window);
        Fill(dc, barRect, bar);
        Etched(dc, item.x + barWidth + Gap(), item.GetRight() + 1, item.y + item.height / 2);
        return;
    }
    if (!state.selected) {
        Fill(dc, item, window);
        Fill(dc, barRect, bar);
    } else {
        Fill(dc, item, selection);
        Frame(dc, item, highlight);
    }
    const int xo = std::max(0, int((barWidth - iconX) * 0.5 + 0.5));
    const int yo = std::max(0, int((item.height - iconY) * 0.5 + 0.5));
    const int px = item.x + xo, py = item.y + yo;
    const wxRect box = FromEdges(item.x + 1, item.y + 1, item.x + barWidth - 1, item.GetBottom());
    const ItemIcon icon = IconOf(menu, record);
    const CMenuImageList* checks = menu.CheckImages();
    const bool checkImage = state.checked && !icon.list && checks &&
                            (state.selected ? menu.SelectedCheckId() > 0 : menu.UnselectedCheckId() > 0);
    if (checkImage) {
        Fill(dc, box, bar);
        DrawIconAt(dc, *checks, menu.CheckImageIndex(state.selected), px, py);
    } else if (icon.list) {
        if (state.grayed) {
            DrawDisabledIcon(dc, px, py, *icon.list->Image(icon.index), icon.list->Width(), icon.list->Height(),
                             menu.GetOldStyleDisabledIcons());
            if (state.selected)
                Frame(dc, item, highlight);
        } else if (state.selected) {
            Fill(dc, box, selection);
            if (state.checked) {
                Frame(dc, box, highlight);
                DrawIconAt(dc, *icon.list, icon.index, px - 1, py - 1);
            } else if (icon.shadow >= 0) {
                DrawIconAt(dc, *icon.list, icon.shadow, px + 1, py + 1);
                DrawIconAt(dc, *icon.list, icon.index, px - 1, py - 1);
            } else {
                DrawIconAt(dc, *icon.list, icon.index, px, py);
            }
        } else if (state.checked) {
            Fill(dc, box, BCMenu::LightenColor(highlight, 0.85));
            Frame(dc, box, highlight);
            DrawIconAt(dc, *icon.list, icon.index, px - 1, py - 1);
        } else {
            Fill(dc, box, bar);
            DrawIconAt(dc, *icon.list, icon.faded >= 0 ? icon.faded : icon.index, px, py);
        }
    }
    if (state.checked && !icon.list && !checkImage) {
        const int x = item.x + std::max(0, int((barWidth - 16) * 0.5 + 0.5));
        const int y = item.y + std::max(0, int((item.height - 16) * 0.5 + 0.5));
        DrawFlatCheck(dc, wxRect(x, y, 16, 16), state.radio, highlight);
    }
    const wxRect text = FromEdges(item.x + barWidth + 8, item.y - 1, item.GetRight() + 1, item.GetBottom());
    COLORREF colour = sys.menuText;
    if (state.grayed)
        colour = !themed && !state.selected ? BCMenu::LightenColor(sys.grayText, 0.4) : sys.grayText;
    DrawItemText(dc, record.GetText(), text, iconX, colour);
}

}  // namespace

wxFont GetMenuFont() {
    return g_menuFont.IsOk() ? g_menuFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

void SetMenuFont(const wxFont& font) {
    g_menuFont = font;
    ForgetMeasures();
}

int GetMenuLineHeight() {
    if (!g_lineHeight) {
        wxBitmap bitmap(1, 1);
        wxMemoryDC dc(bitmap);
        dc.SetFont(GetMenuFont());
        g_lineHeight = std::max(19, dc.GetCharHeight() + 6);
    }
    return g_lineHeight;
}

void InstallMenuSystemColors() {
    MenuSystemColors colours;
    colours.btnFace = System(wxSYS_COLOUR_BTNFACE);
    colours.btnShadow = System(wxSYS_COLOUR_BTNSHADOW);
    colours.btnHighlight = System(wxSYS_COLOUR_BTNHIGHLIGHT);
    colours.btnText = System(wxSYS_COLOUR_BTNTEXT);
    colours.menu = System(wxSYS_COLOUR_MENU);
    colours.menuText = System(wxSYS_COLOUR_MENUTEXT);
    colours.highlight = System(wxSYS_COLOUR_HIGHLIGHT);
    colours.highlightText = System(wxSYS_COLOUR_HIGHLIGHTTEXT);
    colours.grayText = System(wxSYS_COLOUR_GRAYTEXT);
    colours.window = System(wxSYS_COLOUR_WINDOW);
    BCMenu::SetSystemColors(colours);
    static WxMenuMeasurer measurer;
    BCMenu::SetTextMeasurer(&measurer);
}

wxBitmap MenuImageBitmap(const CMenuImageList& list, int index) {
    // Converted pictures by list serial and index; a changed list has a new serial.
    static std::map<std::pair<uint64_t, int>, wxBitmap> cache;
    const auto key = std::make_pair(list.Serial(), index);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const MenuPixels* pixels = list.Image(index);
    if (!pixels || list.Width() <= 0 || list.Height() <= 0)
        return wxBitmap();
    wxImage image(list.Width(), list.Height());
    image.SetAlpha();
    for (int y = 0; y < list.Height(); ++y)
        for (int x = 0; x < list.Width(); ++x) {
            const uint32_t p = (*pixels)[size_t(y) * size_t(list.Width()) + size_t(x)];
            image.SetRGB(x, y, BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
            image.SetAlpha(x, y, BYTE(p >> 24));
        }
    if (cache.size() > 4096)
        cache.clear();
    return cache[key] = wxBitmap(image, 32);
}

wxSize MeasureMenuItem(wxDC& dc, const BCMenu& menu, const BCMenuData& record) {
    const int line = GetMenuLineHeight();
    if (record.nFlags & MF_SEPARATOR)
        return wxSize(0, std::max(line / 2, (menu.IconHeight() + Gap()) / 2));
    SelectMenuFont(dc);
    wxString shown;
    wxControl::FindAccelIndex(wxString(record.GetText()), &shown);
    const int text = TextWidth(dc, shown);
    const int width = BCMenu::IsFlatStyle() ? menu.IconWidth() + text + Gap() + 8 : text + 2 * menu.IconWidth() + 1;
    return wxSize(width, std::max(line, menu.IconHeight() + Gap()));
}

void DrawMenuItem(wxDC& dc, const BCMenu& menu, const BCMenuData& record, const wxRect& rect,
                  const MenuItemState& state) {
    SelectMenuFont(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (BCMenu::IsFlatStyle())
        DrawFlat(dc, menu, record, rect, state);
    else
        DrawClassic(dc, menu, record, rect, state);
}

void DrawCheckGlyph(wxDC& dc, int x, int y, COLORREF colour) {
    static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int k = 0; k < 7; ++k)
        Fill(dc, wxRect(x + k, y + rise[k], 1, 3), colour);
}

void DrawRadioGlyph(wxDC& dc, int x, int y, COLORREF colour) {
    dc.SetPen(wxPen(Colour(colour)));
    dc.SetBrush(wxBrush(Colour(colour)));
    dc.DrawEllipse(x, y, 6, 6);
}

void DrawDisabledIcon(wxDC& dc, int x, int y, const MenuPixels& pixels, int width, int height, bool mono) {
    const MenuSystemColors& sys = BCMenu::SystemColors();
    const auto shape = [&](int px, int py) {
        const uint32_t p = pixels[size_t(py) * size_t(width) + size_t(px)];
        if (!(p >> 24))
            return false;
        const COLORREF c = Rgb(p);
        return mono ? c != RGB(255, 255, 255) : (c != sys.btnFace && c != sys.btnHighlight);
    };
    wxImage image(width + 1, height + 1);
    image.SetAlpha();
    std::fill_n(image.GetAlpha(), size_t(width + 1) * size_t(height + 1), 0);
    const auto put = [&](int px, int py, COLORREF c) {
        image.SetRGB(px, py, GetRValue(c), GetGValue(c), GetBValue(c));
        image.SetAlpha(px, py, 255);
    };
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            if (shape(px, py))
                put(px + 1, py + 1, sys.btnHighlight);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            if (shape(px, py))
                put(px, py, sys.btnShadow);
    dc.DrawBitmap(wxBitmap(image, 32), x, y, true);
}
