/*
 * Keeps the state and colours of an owner-drawn button and makes recoloured images for it. Style,
 * mouse and check calls update the stored flags; DrawState then merges these with the caller's
 * flags into one ButtonDrawState, which the image, colour and placement methods take as input.
 * PlaceImage and PressedTextRect share the pressed offset so that image and text move together.
 * The bitmap and icon functions hold no state and return new objects that the caller owns.
 */
#include "Controls/ButtonStyle.h"

#include "Foundation/BitmapHelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

CButtonStyle::CButtonStyle(const ButtonSystemColors& system) { SetDefaultColors(system); }

// A default push button is stored as a plain push button plus m_defaultButton. The check-box test
// looks at a bit, not the whole type, so BS_AUTOCHECKBOX (3) passes as well as BS_CHECKBOX (2).
void CButtonStyle::Subclass(DWORD style) {
    m_createdType = style & BS_TYPEMASK;
    m_checkBox = (style & BS_CHECKBOX) != 0;
    if (m_createdType == BS_DEFPUSHBUTTON) {
        m_defaultButton = true;
        m_createdType = BS_PUSHBUTTON;
    }
}

DWORD CButtonStyle::OnSetStyle(DWORD style) {
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
        m_defaultButton = type == BS_DEFPUSHBUTTON;
    // Whatever type was asked for, the low four bits end as BS_OWNERDRAW (0x0B): 0x04 is cleared
    // and the OR sets the others. The default flag has to be read before this, since the result no
    // longer shows it.
    return (style & ~DWORD(0x14)) | BS_OWNERDRAW;
}

int CButtonStyle::SetFlat(bool flat) {
    m_flat = flat;
    return BTNST_OK;
}

int CButtonStyle::SetAlign(int align) {
    if (align < ST_ALIGN_HORIZ || align > ST_ALIGN_OVERLAP)
        return BTNST_INVALIDALIGN;
    m_align = align;
    return BTNST_OK;
}

int CButtonStyle::SetPressedStyle(int style) {
    switch (style) {
    case BTNST_PRESSED_LEFTRIGHT:
        m_pressedOffset = {1, 1};
        return BTNST_OK;
    case BTNST_PRESSED_TOPBOTTOM:
        m_pressedOffset = {0, 2};
        return BTNST_OK;
    default:
        return BTNST_INVALIDPRESSEDSTYLE;
    }
}

// On a button that is not a check box this changes nothing and still reports success.
int CButtonStyle::SetCheck(int check) {
    if (m_checkBox)
        m_check = check != 0;
    return BTNST_OK;
}

bool CButtonStyle::ToggleCheck() {
    if (!m_checkBox)
        return false;
    m_check = !m_check;
    return true;
}

int CButtonStyle::SetDrawBorder(bool draw) {
    m_drawBorder = draw;
    return BTNST_OK;
}

int CButtonStyle::SetFlatFocus(bool draw) {
    m_drawFlatFocus = draw;
    return BTNST_OK;
}

int CButtonStyle::SetColor(int index, COLORREF colour) {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    m_colors[size_t(index)] = colour;
    return BTNST_OK;
}

int CButtonStyle::GetColor(int index, COLORREF* colour) const {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    if (colour)
        *colour = m_colors[size_t(index)];
    return BTNST_OK;
}

int CButtonStyle::OffsetColor(int index, int shade) {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    if (shade < -255 || shade > 255)
        return BTNST_BADPARAM;
    m_colors[size_t(index)] = OffsetColorValue(m_colors[size_t(index)], shade);
    return BTNST_OK;
}

void CButtonStyle::SetDefaultColors(const ButtonSystemColors& system) {
    // Even indexes hold backgrounds and odd ones text, so the loop fills pairs and needs
    // BTNST_MAX_COLORS to be even.
    for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
        m_colors[size_t(i)] = system.face;
        m_colors[size_t(i + 1)] = system.text;
    }
}

// Returns true only when the hot flag flips. Only flat buttons track the pointer, and a pointer
// that arrives with the left button already held does not make the button hot.
bool CButtonStyle::OnMouseMove(bool over, bool leftHeld) {
    if (!m_flat || (leftHeld && !m_hot))
        return false;
    if (over == m_hot)
        return false;
    m_hot = over;
    return true;
}

bool CButtonStyle::EndHover() {
    if (!m_hot)
        return false;
    m_hot = false;
    return true;
}

ButtonDrawState CButtonStyle::DrawState(bool selected, bool focused, bool disabled, bool menuShown) const {
    ButtonDrawState state;
    // A check box looks pressed for as long as it is checked and ignores menuShown; a push button
    // stays pressed while its menu is open.
    state.pressed = m_checkBox ? (selected || m_check) : (selected || menuShown);
    state.focused = focused;
    state.disabled = disabled;
    state.hot = m_hot;
    return state;
}

// A push button drops the idle image when hot or pressed; a check box drops it only when pressed,
// so hovering does not make it look checked.
bool CButtonStyle::UsesIdleImage(const ButtonDrawState& state, bool hasIdle) const {
    return hasIdle && !state.pressed && (m_checkBox || !state.hot);
}

// Hot or pressed wins over focus, and focus over the plain state. TextColor follows the same
// order, which keeps background and text a matching pair.
COLORREF CButtonStyle::BackgroundColor(const ButtonDrawState& state) const {
    if (state.hot || state.pressed)
        return m_colors[BTNST_COLOR_BK_IN];
    return m_colors[state.focused ? BTNST_COLOR_BK_FOCUS : BTNST_COLOR_BK_OUT];
}

COLORREF CButtonStyle::TextColor(const ButtonDrawState& state) const {
    if (state.hot || state.pressed)
        return m_colors[BTNST_COLOR_FG_IN];
    return m_colors[state.focused ? BTNST_COLOR_FG_FOCUS : BTNST_COLOR_FG_OUT];
}

// Returns the image's top-left corner and may move the edges of *text to make room, so the text
// has to be drawn from the rectangle as it is after the call. In the three cases below an image
// without text is centred: 16 wide in an item 100 wide starts 42 from the left. Other alignments
// keep the item's corner and leave *text alone.
POINT CButtonStyle::PlaceImage(SIZE image, const RECT& item, RECT* text, bool hasText,
                               const ButtonDrawState& state) const {
    const LONG width = item.right - item.left, height = item.bottom - item.top;
    const LONG centreX = item.left + (width - image.cx) / 2;
    const LONG centreY = item.top + (height - image.cy) / 2;
    POINT at{item.left, item.top};
    switch (m_align) {
    case ST_ALIGN_HORIZ:
        if (hasText) {
            at.x = item.left + m_imageMargin.x;
            text->left += image.cx + m_imageMargin.x;
        } else {
            at.x = centreX;
        }
        at.y = centreY;
        break;
    case ST_ALIGN_VERT:
        at.x = centreX;
        if (hasText) {
            at.y = item.top + m_imageMargin.y;
            text->top += image.cy;
        } else {
            at.y = centreY;
        }
        break;
    case ST_ALIGN_HORIZ_RIGHT:
        if (hasText) {
            const LONG right = text->right;
            text->left = m_imageMargin.x;
            text->right = right - text->left - m_imageMargin.x - image.cx;
            at.x = item.right - m_imageMargin.x - image.cx;
        } else {
            at.x = centreX;
        }
        at.y = centreY;
        break;
    default:
        break;
    }
    // Check boxes show their state without shifting, so only push buttons get the offset.
    if (state.pressed && !m_checkBox) {
        at.x += m_pressedOffset.x;
        at.y += m_pressedOffset.y;
    }
    return at;
}

RECT CButtonStyle::PressedTextRect(const RECT& text, const ButtonDrawState& state) const {
    RECT moved = text;
    if (state.pressed && !m_checkBox) {
        moved.left += m_pressedOffset.x;
        moved.right += m_pressedOffset.x;
        moved.top += m_pressedOffset.y;
        moved.bottom += m_pressedOffset.y;
    }
    return moved;
}

// One amount serves all three channels, cut to what the tightest channel allows, so the
// differences between channels survive. RGB(250, 100, 100) with shade 20 is cut to 5 and gives
// RGB(255, 105, 105).
COLORREF OffsetColorValue(COLORREF colour, int shade) {
    const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    int amount = shade;
    for (const int c : channels) {
        if (amount > 0)
            amount = std::min(amount, 255 - c);
        else if (amount < 0)
            amount = std::max(amount, -c);
    }
    return RGB(BYTE(channels[0] + amount), BYTE(channels[1] + amount), BYTE(channels[2] + amount));
}

// Clamps each channel by itself, unlike OffsetColorValue, so a colour near the limit can change
// hue. COLORREF keeps red in its low byte and ARGB keeps blue there, hence the reassembly.
uint32_t ShiftToArgb(COLORREF colour, int delta) {
    const auto shift = [delta](int c) { return uint32_t(std::clamp(c + delta, 0, 255)); };
    return 0xFF000000u | shift(GetRValue(colour)) << 16 | shift(GetGValue(colour)) << 8 | shift(GetBValue(colour));
}

// Fills two ramps of five colours, entries 0 to 4 from highlight and 5 to 9 from face. The offsets
// are 64, 32, -32, -32, 32 when derived, and 64, 0, 0, 32, 32 otherwise.
std::array<uint32_t, VYK_SCHEME_COLORS> DeriveVykScheme(COLORREF face, COLORREF highlight, bool derived) {
    std::array<uint32_t, VYK_SCHEME_COLORS> scheme{};
    const COLORREF bases[2] = {highlight, face};
    for (int i = 0; i < 2; ++i) {
        const COLORREF c = bases[i];
        uint32_t* ramp = &scheme[size_t(5 * i)];
        ramp[0] = ShiftToArgb(c, 64);
        ramp[1] = ShiftToArgb(c, derived ? 32 : 0);
        ramp[2] = ShiftToArgb(c, derived ? -32 : 0);
        ramp[3] = ShiftToArgb(c, derived ? -32 : 32);
        ramp[4] = ShiftToArgb(c, 32);
    }
    return scheme;
}

namespace {

// Pixel access to a 24- or 32-bit section.
struct SectionPixels {
    uint8_t* bits = nullptr;
    int width = 0, height = 0, bytesPerPixel = 0;
    LONG stride = 0;

    // Anything but a 24- or 32-bit section leaves bits null; check ok() before calling at(), whose
    // y counts rows in memory order.
    explicit SectionPixels(HBITMAP bitmap) {
        DIBSECTION ds{};
        if (!bitmap || GetObject(bitmap, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits)
            return;
        if (ds.dsBm.bmBitsPixel != 24 && ds.dsBm.bmBitsPixel != 32)
            return;
        bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
        width = ds.dsBm.bmWidth;
        height = ds.dsBm.bmHeight;
        bytesPerPixel = ds.dsBm.bmBitsPixel / 8;
        stride = ds.dsBm.bmWidthBytes;
    }
    bool ok() const { return bits != nullptr; }
    uint8_t* at(int x, int y) const { return bits + size_t(y) * size_t(stride) + size_t(x) * size_t(bytesPerPixel); }
    static COLORREF Colour(const uint8_t* p) { return RGB(p[2], p[1], p[0]); }
};

// A copy of a section with `change` applied to every pixel other than the transparent colour.
template <class Change> HBITMAP TransformCopy(HBITMAP bitmap, COLORREF transparent, Change change) {
    if (!SectionPixels(bitmap).ok())
        return nullptr;
    HBITMAP copy = CopyBitmapRect(bitmap, 0, 0, SectionPixels(bitmap).width, SectionPixels(bitmap).height);
    const SectionPixels pixels(copy);
    // The copy gets its own check, and one whose pixels cannot be reached is freed rather than
    // returned.
    if (!pixels.ok()) {
        if (copy)
            DeleteObject(copy);
        return nullptr;
    }
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint8_t* p = pixels.at(x, y);
            if (SectionPixels::Colour(p) != transparent)
                change(p);
        }
    return copy;
}

void Gray(uint8_t* p) {
    const auto grey = uint8_t(0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0]);
    p[0] = p[1] = p[2] = grey;
}

// Takes a quarter off each colour channel and drops the fraction: 100 becomes 75 and 255 becomes
// 191. A fourth byte is left alone.
void Darker(uint8_t* p) {
    for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(p[c] - 0.25 * p[c]);
}

template <class Change> HICON TransformIcon(HICON icon, Change change) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return nullptr;
    HBITMAP colour = TransformCopy(info.hbmColor, RGB(0, 0, 0), change);
    HICON result = nullptr;
    if (colour) {
        ICONINFO made = info;
        made.hbmColor = colour;
        result = CreateIconIndirect(&made);
        // CreateIconIndirect stores copies, so the recoloured bitmap can go at once. The two
        // bitmaps from GetIconInfo are copies as well and are freed below on both paths.
        DeleteObject(colour);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}

}  // namespace

HBITMAP CreateGrayscaleBitmap(HBITMAP bitmap, COLORREF transparent) { return TransformCopy(bitmap, transparent, Gray); }

HBITMAP CreateDarkerBitmap(HBITMAP bitmap, COLORREF transparent) { return TransformCopy(bitmap, transparent, Darker); }

// Sets a mask bit for each pixel of the transparent colour and also blackens that pixel in the
// source, so the caller's own bitmap changes. If the mask cannot be created, the source is
// untouched.
HBITMAP CreateBitmapMask(HBITMAP bitmap, COLORREF transparent) {
    const SectionPixels pixels(bitmap);
    if (!pixels.ok())
        return nullptr;
    std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = pixels.width;
    info->bmiHeader.biHeight = pixels.height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 1;
    info->bmiHeader.biClrUsed = 2;
    reinterpret_cast<RGBQUAD*>(infoBytes.data() + sizeof(BITMAPINFOHEADER))[1] = RGBQUAD{255, 255, 255, 0};
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(info, &bits);
    if (!mask)
        return nullptr;
    const size_t maskStride = (size_t(pixels.width) + 31) / 32 * 4;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint8_t* p = pixels.at(x, y);
            if (SectionPixels::Colour(p) != transparent)
                continue;
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
            static_cast<uint8_t*>(bits)[size_t(y) * maskStride + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            p[0] = p[1] = p[2] = 0;
        }
    return mask;
}

HICON CreateGrayscaleIcon(HICON icon) { return TransformIcon(icon, Gray); }

HICON CreateDarkerIcon(HICON icon) { return TransformIcon(icon, Darker); }
