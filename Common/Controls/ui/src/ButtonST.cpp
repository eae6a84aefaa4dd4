#include "ControlsUI/ButtonST.h"

#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/ResourceImages.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "Foundation/BitmapHelpers.h"
#include "Sound/Sound.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include <memory>
#include "Win/WidePath.h"

const ResourceModule* CButtonST::s_module = nullptr;

namespace {

COLORREF System(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

wxColour Argb(uint32_t c) { return wxColour(BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(c >> 24)); }

// The picture of an icon, with its size.
bool IconPicture(HICON icon, wxBitmap& bitmap, int& width, int& height) {
    bitmap = BitmapFromIcon(icon);
    if (!bitmap.IsOk())
        return false;
    width = bitmap.GetWidth();
    height = bitmap.GetHeight();
    return true;
}

// A bitmap with its mask as a picture with alpha: the pair becomes an icon for the conversion.
wxBitmap MaskedPicture(HBITMAP bitmap, HBITMAP mask) {
    ICONINFO info;
    info.hbmColor = bitmap;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    if (!icon)
        return wxBitmap();
    const wxBitmap picture = BitmapFromIcon(icon);
    DestroyIcon(icon);
    return picture;
}

// Lines of `text` broken at blanks to fit `width` (a word wider than the line stands alone).
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens()) {
        const wxString paragraph = paragraphs.GetNextToken();
        wxString line;
        wxStringTokenizer words(paragraph, " ");
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            const wxString candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// A dotted frame, every other pixel, as the focus rectangle is drawn.
void DottedFrame(wxDC& dc, const wxRect& r, const wxColour& colour) {
    dc.SetPen(wxPen(colour));
    for (int x = r.x; x <= r.GetRight(); x += 2) {
        dc.DrawPoint(x, r.y);
        dc.DrawPoint(x, r.GetBottom());
    }
    for (int y = r.y; y <= r.GetBottom(); y += 2) {
        dc.DrawPoint(r.x, y);
        dc.DrawPoint(r.GetRight(), y);
    }
}

}  // namespace

ButtonSystemColors GetButtonSystemColors() {
    ButtonSystemColors colours;
    colours.face = System(wxSYS_COLOUR_BTNFACE);
    colours.text = System(wxSYS_COLOUR_BTNTEXT);
    colours.shadow = System(wxSYS_COLOUR_BTNSHADOW);
    colours.highlight = System(wxSYS_COLOUR_BTNHIGHLIGHT);
    colours.light3d = System(wxSYS_COLOUR_3DLIGHT);
    colours.darkShadow3d = System(wxSYS_COLOUR_3DDKSHADOW);
    return colours;
}

wxColour CButtonST::Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

CButtonST::CButtonST() : m_style(GetButtonSystemColors()) {}

CButtonST::~CButtonST() = default;

bool CButtonST::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, DWORD buttonStyle) {
    if (!COwnerDrawnButton::Create(parent, id, label, pos, size))
        return false;
    m_style.Subclass(buttonStyle);
    if (m_style.IsDefaultButton())
        SetDefault();
    Bind(wxEVT_BUTTON, &CButtonST::OnClicked, this);
    Bind(wxEVT_MOTION, &CButtonST::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CButtonST::OnMouseLeave, this);
    Bind(wxEVT_KILL_FOCUS, &CButtonST::OnFocusLost, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CButtonST::OnSystemColours, this);
    return true;
}

// Pictures

void CButtonST::FreeImages() {
    m_hoverIcon = m_idleIcon = m_hoverBitmap = m_idleBitmap = Picture();
}

int CButtonST::SetIcon(int idHover, int cxHover, int cyHover, int idIdle, int cxIdle, int cyIdle) {
    const auto load = [](int id, int cx, int cy) -> HICON {
        HBITMAP mask = nullptr;
        HBITMAP colour = LoadAlphaIconWithMask(s_module, UINT(id), cx ? cx : 32, cy ? cy : 32, &mask);
        if (!colour)
            return nullptr;
        ICONINFO info;
        info.hbmColor = colour;
        info.hbmMask = mask;
        HICON icon = CreateIconIndirect(&info);
        DeleteObject(colour);
        DeleteObject(mask);
        return icon;
    };
    HICON hover = load(idHover, cxHover, cyHover);
    HICON idle = nullptr;
    if (idIdle == BTNST_AUTO_GRAY || idIdle == BTNST_AUTO_DARKER)
        idle = reinterpret_cast<HICON>(static_cast<intptr_t>(idIdle));
    else if (idIdle)
        idle = load(idIdle, cxIdle, cyIdle);
    return SetIcons(hover, idle);
}

int CButtonST::SetIcons(HICON hover, HICON idle) {
    FreeImages();
    const auto code = reinterpret_cast<intptr_t>(idle);
    HICON made = nullptr;
    if (code == BTNST_AUTO_GRAY)
        made = idle = CreateGrayscaleIcon(hover);
    else if (code == BTNST_AUTO_DARKER)
        made = idle = CreateDarkerIcon(hover);
    int result = BTNST_OK;
    if (hover && !IconPicture(hover, m_hoverIcon.bitmap, m_hoverIcon.width, m_hoverIcon.height))
        result = BTNST_INVALIDRESOURCE;
    if (idle && result == BTNST_OK && !IconPicture(idle, m_idleIcon.bitmap, m_idleIcon.width, m_idleIcon.height))
        result = BTNST_INVALIDRESOURCE;
    if (result != BTNST_OK)
        FreeImages();
    // The pictures are copies; the handles are done with.
    if (hover)
        DestroyIcon(hover);
    if (idle && (made || (code != BTNST_AUTO_GRAY && code != BTNST_AUTO_DARKER)))
        DestroyIcon(idle);
    Refresh();
    return result;
}

int CButtonST::SetBitmaps(int idHover, COLORREF transHover, int idIdle, COLORREF transIdle) {
    const auto load = [](int id) -> HBITMAP {
        CDIBPtr dib = LoadBitmapResource(s_module, UINT(id));
        if (dib.IsNull())
            return nullptr;
        // Drawn into a bottom-up 24-bit section, row by row, as masks and icons are laid out.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = dib->GetWidth();
        info.bmiHeader.biHeight = dib->GetHeight();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(&info, &bits);
        if (!section)
            return nullptr;
        const size_t stride = (size_t(dib->GetWidth()) * 3 + 3) / 4 * 4;
        for (int y = 0; y < dib->GetHeight(); ++y)
            for (int x = 0; x < dib->GetWidth(); ++x)
                dib->GetPixelRGB(x, y, static_cast<uint8_t*>(bits) + size_t(dib->GetHeight() - 1 - y) * stride +
                                           size_t(x) * 3);
        return section;
    };
    HBITMAP hover = load(idHover);
    HBITMAP idle = nullptr;
    if (idIdle == BTNST_AUTO_GRAY || idIdle == BTNST_AUTO_DARKER)
        idle = reinterpret_cast<HBITMAP>(static_cast<intptr_t>(idIdle));
    else if (idIdle)
        idle = load(idIdle);
    return SetBitmapHandles(hover, transHover, idle, transIdle);
}

int CButtonST::SetBitmapHandles(HBITMAP hover, COLORREF transHover, HBITMAP idle, COLORREF transIdle) {
    FreeImages();
    const auto code = reinterpret_cast<intptr_t>(idle);
    if (code == BTNST_AUTO_GRAY || code == BTNST_AUTO_DARKER) {
        idle = code == BTNST_AUTO_GRAY ? CreateGrayscaleBitmap(hover, transHover)
                                       : CreateDarkerBitmap(hover, transHover);
        transIdle = transHover;
    }
    int result = BTNST_OK;
    const auto take = [&](HBITMAP bitmap, COLORREF transparent, Picture& picture) {
        if (!bitmap || result != BTNST_OK)
            return;
        BITMAP info;
        if (!GetObject(bitmap, sizeof info, &info)) {
            result = BTNST_INVALIDRESOURCE;
            return;
        }
        HBITMAP mask = CreateBitmapMask(bitmap, transparent);
        if (!mask) {
            result = BTNST_FAILEDMASK;
            return;
        }
        picture.bitmap = MaskedPicture(bitmap, mask);
        picture.width = info.bmWidth;
        picture.height = std::abs(info.bmHeight);
        DeleteObject(mask);
        if (!picture.bitmap.IsOk())
            result = BTNST_FAILEDMASK;
    };
    take(hover, transHover, m_hoverBitmap);
    take(idle, transIdle, m_idleBitmap);
    if (result != BTNST_OK)
        FreeImages();
    for (HBITMAP b : {hover, idle})
        if (b)
            DeleteObject(b);
    Refresh();
    return result;
}

// Settings

int CButtonST::SetFlat(bool flat, bool redraw) {
    m_style.SetFlat(flat);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetAlign(int align, bool redraw) {
    const int result = m_style.SetAlign(align);
    if (result == BTNST_OK && redraw)
        Refresh();
    return result;
}

int CButtonST::SetPressedStyle(int style, bool redraw) {
    const int result = m_style.SetPressedStyle(style);
    if (result == BTNST_OK && redraw)
        Refresh();
    return result;
}

int CButtonST::SetCheck(int check, bool redraw) {
    m_style.SetCheck(check);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetDrawBorder(bool draw, bool redraw) {
    m_style.SetDrawBorder(draw);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetFlatFocus(bool draw, bool redraw) {
    m_style.SetFlatFocus(draw);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetColor(int index, COLORREF colour, bool redraw) {
    const int result = m_style.SetColor(index, colour);
    if (result == BTNST_OK && redraw)
        Refresh();
    return result;
}

int CButtonST::OffsetColor(int index, int shade, bool redraw) {
    const int result = m_style.OffsetColor(index, shade);
    if (result == BTNST_OK && redraw)
        Refresh();
    return result;
}

int CButtonST::SetDefaultColors(bool redraw) {
    m_style.SetDefaultColors(GetButtonSystemColors());
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetAlwaysTrack(bool on) {
    m_style.SetAlwaysTrack(on);
    return BTNST_OK;
}

int CButtonST::SetCursor(int id, bool redraw) {
    if (!id) {
        COwnerDrawnButton::SetCursor(wxNullCursor);
        return BTNST_OK;
    }
    const wxCursor cursor = LoadResourceCursor(s_module, UINT(id));
    if (!cursor.IsOk())
        return BTNST_INVALIDRESOURCE;
    COwnerDrawnButton::SetCursor(cursor);
    return BTNST_OK;
}

int CButtonST::SetURL(const wchar_t* url) {
    m_url = url ? std::wstring(url).substr(0, 259) : std::wstring();
    return BTNST_OK;
}

int CButtonST::SetMenu(UINT menuId, wxWindow* target, int drawStyle, UINT toolBarId, int iconWidth, int iconHeight,
                       COLORREF iconBackground, bool redraw) {
    m_menu.DestroyMenu();
    if (menuId) {
        InstallMenuSystemColors();
        BCMenu::SetResourceModule(s_module);
        BCMenu::SetDrawStyle(drawStyle);
        if (!m_menu.LoadMenu(menuId))
            return BTNST_INVALIDRESOURCE;
        if (toolBarId) {
            m_menu.SetIconBackgroundColor(iconBackground);
            m_menu.SetIconSize(iconWidth, iconHeight);
            if (!m_menu.LoadToolBarIcons(toolBarId)) {
                m_menu.DestroyMenu();
                return BTNST_INVALIDRESOURCE;
            }
        }
    }
    m_menuTarget = target;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetMenuCallback(wxWindow* window, int message, long lParam) {
    m_callbackWindow = window;
    m_callbackMessage = message;
    m_callbackParam = lParam;
    return BTNST_OK;
}

int CButtonST::SetSound(const wchar_t* name, const ResourceModule* module, bool click, bool async) {
    Sound& sound = click ? m_clickSound : m_hoverSound;
    sound = Sound();
    if (!name)
        return BTNST_OK;
    sound.flags = SND_NOWAIT | SND_NODEFAULT | (async ? SND_ASYNC : 0) | (module ? SND_RESOURCE : SND_FILENAME);
    if (module) {
        wchar_t* end = nullptr;
        const unsigned long id = std::wcstoul(name, &end, 10);
        if (!end || *end || !LoadSoundResource(module, UINT(id), sound.wave))
            return BTNST_INVALIDRESOURCE;
    } else {
        sound.file = std::wstring(name).substr(0, 259);
    }
    sound.set = true;
    return BTNST_OK;
}

void CButtonST::Play(const Sound& sound) {
    if (!sound.set)
        return;
    if (!sound.file.empty())
        PlaySoundFile(win::PathOfWide(sound.file), sound.flags);
    else
        PlaySoundWave(sound.wave, sound.flags);
}

int CButtonST::SetTooltipText(const wxString& text, bool activate) {
    m_tip = text;
    return ActivateTooltip(activate);
}

int CButtonST::SetTooltipText(UINT stringId, bool activate) {
    const ResourceModule* module = s_module ? s_module : GetDefaultResourceModule();
    std::wstring text;
    if (module && module->LoadString(stringId, text) && !text.empty())
        return SetTooltipText(wxString(text), activate);
    return BTNST_OK;
}

int CButtonST::ActivateTooltip(bool activate) {
    // An inactive tip keeps its text for the next activation.
    if (activate && !m_tip.empty())
        SetToolTip(m_tip);
    else
        UnsetToolTip();
    return BTNST_OK;
}

int CButtonST::DrawTransparent(bool redraw) {
    m_transparent = true;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::SetTransparentBkColor(COLORREF colour) {
    m_transparentBk = colour;
    m_useTransparentBk = true;
    return BTNST_OK;
}

int CButtonST::SetPressedBackground(bool on, bool redraw) {
    m_style.SetPressedBackground(on);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CButtonST::RefreshBackground() {
    if (!m_transparent)
        return BTNST_BADPARAM;
    Refresh();
    return BTNST_OK;
}

int CButtonST::SizeToContent() {
    const Picture& picture = m_hoverIcon.bitmap.IsOk() ? m_hoverIcon : m_hoverBitmap;
    if (!picture.bitmap.IsOk())
        return BTNST_OK;
    m_style.SetImageMargin({0, 0});
    SetSize(picture.width, picture.height);
    return BTNST_OK;
}

bool CButtonST::Enable(bool enable) {
    if (!enable && HasFocus())
        Navigate();
    const bool changed = COwnerDrawnButton::Enable(enable);
    if (!enable)
        EndHover();
    return changed;
}

// Mouse and clicks

void CButtonST::EndHover() {
    if (m_style.EndHover())
        Refresh();
}

void CButtonST::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    // Without "always track" the button lights up only while the application is active.
    const bool over = wxRect(GetClientSize()).Contains(event.GetPosition()) &&
                      (m_style.AlwaysTrack() || (wxTheApp && wxTheApp->IsActive()));
    const bool wasHot = m_style.IsHot();
    if (m_style.OnMouseMove(over, event.LeftIsDown())) {
        Refresh();
        if (!wasHot)
            Play(m_hoverSound);
    }
}

void CButtonST::OnMouseLeave(wxMouseEvent& event) {
    event.Skip();
    EndHover();
}

void CButtonST::OnSystemColours(wxSysColourChangedEvent& event) {
    event.Skip();
    SystemColoursChanged();
}

void CButtonST::SystemColoursChanged() { SetDefaultColors(true); }

void CButtonST::OnFocusLost(wxFocusEvent& event) {
    event.Skip();
    EndHover();
}

void CButtonST::OnClicked(wxCommandEvent& event) {
    event.Skip();  // the parent is told as well
    if (event.GetEventObject() != this)
        return;
    SetFocus();
    Play(m_clickSound);
    if (m_style.ToggleCheck()) {
        Refresh();
        return;
    }
    if (m_menu.GetSubMenu(0)) {
        CallAfter([this] { ShowMenu(); });
        return;
    }
    if (!m_url.empty())
        ShellOpen(wxString(m_url).utf8_string());
}

void CButtonST::ShowMenu() {
    CMenu* popup = m_menu.GetSubMenu(0);
    if (!popup || m_menuShown)
        return;
    m_menuShown = true;
    Refresh();
    if (wxWindow* window = m_callbackWindow.get()) {
        CControlEvent notice(m_callbackMessage, this);
        notice.WithInts(m_callbackParam);
        NotifyOwner(notice, window);
    }
    // The menu runs its own loop, in which the button's window may be closed.
    wxWeakRef<CButtonST> alive(this);
    const UINT command = TrackPopupMenu(popup, this, ClientToScreen(wxPoint(0, GetClientSize().y)));
    if (!alive)
        return;
    m_menuShown = false;
    Refresh();
    if (command && m_menuTarget)
        wxQueueEvent(m_menuTarget.get(), new wxCommandEvent(wxEVT_MENU, int(command)));
}

// Painting

void CButtonST::DrawItem(wxDC& target, const wxRect& rect, unsigned state) {
    CMemDC mem(target, &rect);
    wxDC& dc = *mem;
    m_drawState = m_style.DrawState(state & ODS_SELECTED, state & ODS_FOCUS, state & ODS_DISABLED, m_menuShown);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!m_transparent || (m_drawState.pressed && m_style.PressedBackground())) {
        DrawBackground(dc, rect);
    } else if (m_useTransparentBk) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_transparentBk)));
        dc.DrawRectangle(rect);
    } else {
        PaintParentBackground(this, dc, rect);
    }
    DrawBorder(dc, rect);
    const wxString text = GetLabel();
    wxRect textRect = rect;
    const bool pressed = m_drawState.pressed, disabled = m_drawState.disabled;
    if (m_hoverIcon.bitmap.IsOk())
        DrawIcon(dc, !text.empty(), rect, &textRect, pressed, disabled);
    else if (m_hoverBitmap.bitmap.IsOk())
        DrawBitmap(dc, !text.empty(), rect, &textRect, pressed, disabled);
    if (!text.empty())
        DrawText(dc, text, rect, textRect, pressed, disabled);
    if (m_drawState.focused && (!m_style.IsFlat() || m_style.DrawsFlatFocus()))
        DottedFrame(dc, wxRect(rect).Deflate(3), *wxBLACK);
}

void CButtonST::DrawBackground(wxDC& dc, const wxRect& rect) {
    wxRect r = rect;
    if (!m_style.IsFlat() && (m_drawState.focused || IsDefaultButton())) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(r);
        r.Deflate(1);
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(m_style.BackgroundColor(m_drawState))));
    dc.DrawRectangle(r);
}

void CButtonST::DrawBorder(wxDC& dc, const wxRect& rect) {
    const ButtonSystemColors sys = GetButtonSystemColors();
    const auto line = [&](int x1, int y1, int x2, int y2, COLORREF c) {
        dc.SetPen(wxPen(Colour(c)));
        dc.DrawLine(x1, y1, x2, y2);
    };
    // Top-left in one colour, bottom-right in the other, as a 3D rectangle is drawn.
    const auto frame3d = [&](const wxRect& r, COLORREF topLeft, COLORREF bottomRight) {
        line(r.x, r.y, r.GetRight(), r.y, topLeft);
        line(r.x, r.y, r.x, r.GetBottom(), topLeft);
        line(r.GetRight(), r.y, r.GetRight(), r.GetBottom() + 1, bottomRight);
        line(r.x, r.GetBottom(), r.GetRight(), r.GetBottom(), bottomRight);
    };
    if (m_drawState.pressed) {
        if (m_style.IsFlat()) {
            if (m_style.DrawsBorder())
                frame3d(rect, sys.shadow, sys.highlight);
        } else {
            dc.SetPen(wxPen(Colour(sys.shadow)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(rect);
        }
        return;
    }
    if (!m_style.IsFlat()) {
        const int l = rect.x, t = rect.y, r = rect.GetRight(), b = rect.GetBottom();
        line(l, t, r, t, sys.highlight);
        line(l, t, l, b, sys.highlight);
        line(l + 1, t + 1, r - 1, t + 1, sys.light3d);
        line(l + 1, t + 1, l + 1, b - 1, sys.light3d);
        line(l, b, r + 1, b, sys.darkShadow3d);
        line(r, t, r, b, sys.darkShadow3d);
        line(l + 1, b - 1, r, b - 1, sys.shadow);
        line(r - 1, t + 1, r - 1, b - 1, sys.shadow);
    } else if (m_drawState.hot && m_style.DrawsBorder()) {
        frame3d(rect, sys.highlight, sys.shadow);
    }
}

void CButtonST::DrawPicture(wxDC& dc, const Picture& hover, const Picture& idle, bool hasText, const wxRect& item,
                            wxRect* text, bool pressed, bool disabled) {
    const Picture& picture = m_style.UsesIdleImage(m_drawState, idle.bitmap.IsOk()) ? idle : hover;
    RECT itemRect{item.x, item.y, item.GetRight() + 1, item.GetBottom() + 1};
    RECT textRect{text->x, text->y, text->GetRight() + 1, text->GetBottom() + 1};
    const POINT at = m_style.PlaceImage(SIZE{picture.width, picture.height}, itemRect, &textRect, hasText, m_drawState);
    *text = wxRect(wxPoint(textRect.left, textRect.top), wxPoint(textRect.right - 1, textRect.bottom - 1));
    const wxBitmap shown = disabled && m_style.DrawsDisabledBitmap() ? picture.bitmap.ConvertToDisabled()
                                                                     : picture.bitmap;
    dc.DrawBitmap(shown, at.x, at.y, true);
}

void CButtonST::DrawIcon(wxDC& dc, bool hasText, const wxRect& item, wxRect* text, bool pressed, bool disabled) {
    DrawPicture(dc, m_hoverIcon, m_idleIcon, hasText, item, text, pressed, disabled);
}

void CButtonST::DrawBitmap(wxDC& dc, bool hasText, const wxRect& item, wxRect* text, bool pressed, bool disabled) {
    DrawPicture(dc, m_hoverBitmap, m_idleBitmap, hasText, item, text, pressed, disabled);
}

void CButtonST::DrawWrappedText(wxDC& dc, const wxString& text, const wxRect& rect, COLORREF colour) {
    wxString shown;
    const int accel = wxControl::FindAccelIndex(text, &shown);
    const std::vector<wxString> lines = WrapLines(dc, shown, rect.width);
    const int lineHeight = dc.GetCharHeight();
    int y = rect.y + (rect.height - lineHeight * int(lines.size())) / 2;
    dc.SetTextForeground(Colour(colour));
    int offset = 0;
    for (const wxString& line : lines) {
        const wxRect row(rect.x, y, rect.width, lineHeight);
        const int inLine = accel - offset;
        dc.DrawLabel(line, row, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP,
                     inLine >= 0 && inLine < int(line.length()) ? inLine : -1);
        offset += int(line.length()) + 1;
        y += lineHeight;
    }
}

void CButtonST::DrawText(wxDC& dc, const wxString& text, const wxRect& item, const wxRect& textRect, bool pressed,
                         bool disabled) {
    RECT moved{textRect.x, textRect.y, textRect.GetRight() + 1, textRect.GetBottom() + 1};
    moved = m_style.PressedTextRect(moved, m_drawState);
    const wxRect r(wxPoint(moved.left, moved.top), wxPoint(moved.right - 1, moved.bottom - 1));
    if (disabled) {
        const ButtonSystemColors sys = GetButtonSystemColors();
        DrawWrappedText(dc, text, wxRect(r.x + 1, r.y + 1, r.width, r.height), sys.highlight);
        DrawWrappedText(dc, text, r, sys.shadow);
        return;
    }
    DrawWrappedText(dc, text, r, m_style.TextColor(m_drawState));
}

// CVykButtonST

CVykButtonST::CVykButtonST() {
    const ButtonSystemColors sys = GetButtonSystemColors();
    m_schemeShadow = sys.shadow;
    m_schemeHighlight = sys.highlight;
    m_schemeFace = sys.face;
    m_schemeText = sys.text;
    m_scheme = DeriveVykScheme(m_schemeFace, m_schemeHighlight, true);
    m_style.SetPressedOffset({0, 0});
}

bool CVykButtonST::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                          const wxSize& size, DWORD buttonStyle) {
    if (!CButtonST::Create(parent, id, label, pos, size, buttonStyle))
        return false;
    // Bound after the button's own mouse handlers, so these run first.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SendPress(1);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        SendPress(1);
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        SendPress(0);
        event.Skip();
    });
    return true;
}

void CVykButtonST::SendPress(int down) {
    if (!m_nPressMessage)
        return;
    CControlEvent event(m_nPressMessage, this);
    event.WithInts(GetId(), down);
    NotifyOwner(event);
}

int CVykButtonST::SetColorScheme(COLORREF face, COLORREF text, COLORREF shadow, COLORREF highlight, bool redraw) {
    m_schemeFace = face;
    m_schemeText = text;
    m_schemeShadow = shadow;
    m_schemeHighlight = highlight;
    for (int i : {BTNST_COLOR_FG_IN, BTNST_COLOR_FG_OUT, BTNST_COLOR_FG_FOCUS})
        m_style.SetColor(i, text);
    m_style.SetColor(BTNST_COLOR_BK_IN, BlendColors(highlight, face, 0.5));
    m_style.SetColor(BTNST_COLOR_BK_OUT, face);
    m_style.SetColor(BTNST_COLOR_BK_FOCUS, face);
    m_scheme = DeriveVykScheme(face, highlight, m_derived);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CVykButtonST::SetFocusBorder(bool on, bool redraw) {
    m_focusBorder = on;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CVykButtonST::SetPressedBorder(bool on, bool redraw) {
    m_pressedBorder = on;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CVykButtonST::SetHotBorder(bool on, bool redraw) {
    m_hotBorder = on;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CVykButtonST::SetRoundBorder(bool on, bool redraw) {
    m_roundBorder = on;
    if (redraw)
        Refresh();
    return BTNST_OK;
}

int CVykButtonST::SetDerivedColors(bool on, bool redraw) {
    m_derived = on;
    m_scheme = DeriveVykScheme(m_schemeFace, m_schemeHighlight, on);
    if (redraw)
        Refresh();
    return BTNST_OK;
}

void CVykButtonST::DrawBackground(wxDC& dc, const wxRect& rect) {
    const int base = m_bHighlightScheme ? VYK_HIGHLIGHT_GLOW : VYK_FACE_GLOW;
    const bool pressed = State().pressed;
    const uint32_t top = m_scheme[size_t(base + (pressed ? 3 : 1))];
    const uint32_t bottom = m_scheme[size_t(base + (pressed ? 4 : 2))];
    const wxRect inner = wxRect(rect).Deflate(1);
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    std::unique_ptr<wxGraphicsContext> gc(memory ? wxGraphicsContext::Create(*memory) : nullptr);
    if (!gc || inner.IsEmpty()) {
        dc.GradientFillLinear(inner, Argb(top), Argb(bottom), wxSOUTH);
        return;
    }
    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(inner.x, inner.y, inner.x, inner.y + inner.height, Argb(top),
                                               Argb(bottom)));
    gc->DrawRectangle(inner.x, inner.y, inner.width, inner.height);
    if (!State().hot || pressed)
        return;
    // The glow: 5-pixel strips fading inwards from each edge.
    const uint32_t glow = m_scheme[size_t(base)];
    const wxColour opaque = Argb(glow), clear = Argb(glow & 0x00FFFFFFu);
    const double x = inner.x, y = inner.y, w = inner.width, h = inner.height, s = 5;
    gc->SetBrush(gc->CreateLinearGradientBrush(x, y, x + s, y, opaque, clear));
    gc->DrawRectangle(x, y, s, h);
    gc->SetBrush(gc->CreateLinearGradientBrush(x, y, x, y + s, opaque, clear));
    gc->DrawRectangle(x, y, w, s);
    gc->SetBrush(gc->CreateLinearGradientBrush(x + w, y, x + w - s, y, opaque, clear));
    gc->DrawRectangle(x + w - s, y, s, h);
    gc->SetBrush(gc->CreateLinearGradientBrush(x, y + h, x, y + h - s, opaque, clear));
    gc->DrawRectangle(x, y + h - s, w, s);
}

void CVykButtonST::DrawBorder(wxDC& dc, const wxRect& rect) {
    const ButtonDrawState& state = State();
    COLORREF colour;
    if ((state.pressed && m_pressedBorder) || (state.focused && m_focusBorder) || (state.hot && m_hotBorder))
        colour = BlendColors(RGB(0, 0, 0), m_schemeHighlight, 0.5);
    else if (m_style.DrawsBorder())
        colour = m_schemeShadow;
    else
        return;
    dc.SetPen(wxPen(Colour(colour)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_roundBorder)
        dc.DrawRoundedRectangle(rect, 2.5);
    else
        dc.DrawRectangle(rect);
}

void CVykButtonST::DrawText(wxDC& dc, const wxString& text, const wxRect& item, const wxRect& textRect,
                            bool pressed, bool disabled) {
    if (!disabled) {
        CButtonST::DrawText(dc, text, item, textRect, pressed, disabled);
        return;
    }
    DrawWrappedText(dc, text, textRect,
                    BlendColors(m_style.Color(BTNST_COLOR_FG_OUT), m_style.Color(BTNST_COLOR_BK_OUT), 0.5));
}
