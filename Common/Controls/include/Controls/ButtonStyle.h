// The owner-drawn push button's decisions, without windows: setters and their result codes, the
// state a paint draws (pressed, hot, checked...), colour pairs, image and text placement, the
// colour-scheme button's derived colours, and grey, darker and mask copies of its pictures.
// `CButtonST` and `CVykButtonST` (ControlsUI) put them on screen.
#pragma once

#include "Controls/Icon.h"
#include "Foundation/DibSection.h"
#include "Win/WinTypes.h"

#include <array>
#include <cstdint>

// Setter results.
enum : int {
    BTNST_OK = 0,
    BTNST_INVALIDRESOURCE = 1,
    BTNST_FAILEDMASK = 2,
    BTNST_INVALIDINDEX = 3,
    BTNST_INVALIDALIGN = 4,
    BTNST_BADPARAM = 5,
    BTNST_INVALIDPRESSEDSTYLE = 6,
};

// Colour indices: background and text while hot or pressed, normal, focused.
enum : int {
    BTNST_COLOR_BK_IN = 0,
    BTNST_COLOR_FG_IN = 1,
    BTNST_COLOR_BK_OUT = 2,
    BTNST_COLOR_FG_OUT = 3,
    BTNST_COLOR_BK_FOCUS = 4,
    BTNST_COLOR_FG_FOCUS = 5,
    BTNST_MAX_COLORS = 6,
};

// Image alignments: left of, above, right of and over the text.
enum : int { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_OVERLAP = 3 };
enum : int { BTNST_PRESSED_LEFTRIGHT = 0, BTNST_PRESSED_TOPBOTTOM = 1 };
// The idle-image arguments that make a copy of the hover image.
inline constexpr int BTNST_AUTO_GRAY = -2;
inline constexpr int BTNST_AUTO_DARKER = -3;

// Button styles and dialog codes the button answers with.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0x1F;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;

// The system colours the button starts from.
struct ButtonSystemColors {
    COLORREF face = RGB(240, 240, 240);
    COLORREF text = RGB(0, 0, 0);
    COLORREF shadow = RGB(160, 160, 160);
    COLORREF highlight = RGB(255, 255, 255);
    COLORREF light3d = RGB(227, 227, 227);
    COLORREF darkShadow3d = RGB(105, 105, 105);
};

// What one paint draws.
struct ButtonDrawState {
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
    bool hot = false;
};

class CButtonStyle {
public:
    explicit CButtonStyle(const ButtonSystemColors& system = {});

    // The window's creation style: check-box mode, default button, the type it had.
    void Subclass(DWORD style);
    // A style change: push and default push types update the default flag; returns the style to
    // apply, always owner-drawn.
    DWORD OnSetStyle(DWORD style);
    UINT GetDlgCode(UINT base) const { return base | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }
    bool IsDefaultButton() const { return m_defaultButton; }
    bool IsCheckBox() const { return m_checkBox; }
    DWORD CreatedType() const { return m_createdType; }

    int SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }
    int SetAlign(int align);
    int Align() const { return m_align; }
    int SetPressedStyle(int style);
    POINT PressedOffset() const { return m_pressedOffset; }
    void SetPressedOffset(POINT offset) { m_pressedOffset = offset; }
    POINT ImageMargin() const { return m_imageMargin; }
    void SetImageMargin(POINT margin) { m_imageMargin = margin; }
    // Check-box mode only; a normal button ignores it.
    int SetCheck(int check);
    int GetCheck() const { return m_check; }
    // A click in check-box mode flips the check; false for a normal button.
    bool ToggleCheck();
    int SetDrawBorder(bool draw);
    bool DrawsBorder() const { return m_drawBorder; }
    int SetFlatFocus(bool draw);
    bool DrawsFlatFocus() const { return m_drawFlatFocus; }
    int SetColor(int index, COLORREF colour);
    int GetColor(int index, COLORREF* colour) const;
    int OffsetColor(int index, int shade);
    void SetDefaultColors(const ButtonSystemColors& system);
    COLORREF Color(int index) const { return m_colors[size_t(index)]; }
    void SetDrawDisabledBitmap(bool on) { m_drawDisabledBitmap = on; }
    bool DrawsDisabledBitmap() const { return m_drawDisabledBitmap; }
    void SetPressedBackground(bool on) { m_pressedBackground = on; }
    bool PressedBackground() const { return m_pressedBackground; }
    void SetAlwaysTrack(bool on) { m_alwaysTrack = on; }
    bool AlwaysTrack() const { return m_alwaysTrack; }

    // Hover. A mouse move over the button makes a flat button hot, unless the left button is held
    // on a button not yet hot; true when the hot flag changed.
    bool OnMouseMove(bool over, bool leftHeld);
    // Leaving, losing the focus or the activation.
    bool EndHover();
    bool IsHot() const { return m_hot; }

    // The state a paint draws from the item's pressed flag and whether the menu is shown.
    ButtonDrawState DrawState(bool selected, bool focused, bool disabled, bool menuShown) const;
    // Whether the idle image is drawn (else the hover image).
    bool UsesIdleImage(const ButtonDrawState& state, bool hasIdle) const;
    // Background and text colours for the state.
    COLORREF BackgroundColor(const ButtonDrawState& state) const;
    COLORREF TextColor(const ButtonDrawState& state) const;
    // Places an image of `image` size in `item`; `text` is the rectangle left for the text and
    // may shrink. Returns the image's top-left corner.
    POINT PlaceImage(SIZE image, const RECT& item, RECT* text, bool hasText, const ButtonDrawState& state) const;
    // The text rectangle moved while pressed (check-box mode does not move).
    RECT PressedTextRect(const RECT& text, const ButtonDrawState& state) const;

private:
    bool m_flat = true;
    bool m_hot = false;
    bool m_pressedBackground = false;
    bool m_defaultButton = false;
    bool m_checkBox = false;
    bool m_drawBorder = true;
    bool m_drawFlatFocus = false;
    bool m_drawDisabledBitmap = true;
    bool m_alwaysTrack = true;
    int m_align = ST_ALIGN_HORIZ;
    int m_check = 0;
    DWORD m_createdType = 31;
    POINT m_imageMargin{3, 3};
    POINT m_pressedOffset{1, 1};
    std::array<COLORREF, BTNST_MAX_COLORS> m_colors{};
};

// The shade added to every channel, reduced in size until every channel stays in 0..255.
COLORREF OffsetColorValue(COLORREF colour, int shade);

// The colour-scheme button's ten derived colours, opaque ARGB: highlight glow, top, bottom,
// pressed top, pressed bottom, then the same five of the face.
enum : int {
    VYK_HIGHLIGHT_GLOW, VYK_HIGHLIGHT_TOP, VYK_HIGHLIGHT_BOTTOM, VYK_HIGHLIGHT_PRESSED_TOP,
    VYK_HIGHLIGHT_PRESSED_BOTTOM, VYK_FACE_GLOW, VYK_FACE_TOP, VYK_FACE_BOTTOM, VYK_FACE_PRESSED_TOP,
    VYK_FACE_PRESSED_BOTTOM, VYK_SCHEME_COLORS
};
std::array<uint32_t, VYK_SCHEME_COLORS> DeriveVykScheme(COLORREF face, COLORREF highlight, bool derived);
// The colour with `delta` added to each channel, clamped, as opaque ARGB.
uint32_t ShiftToArgb(COLORREF colour, int delta);

// Picture copies of 24- and 32-bit sections; null for other depths.
// Every pixel except the transparent colour becomes grey (0.299 R + 0.587 G + 0.114 B, truncated).
HBITMAP CreateGrayscaleBitmap(HBITMAP bitmap, COLORREF transparent);
// Every pixel except the transparent colour loses a quarter of each channel.
HBITMAP CreateDarkerBitmap(HBITMAP bitmap, COLORREF transparent);
// A 1-bit mask, 1 where the bitmap has the transparent colour; those pixels of the bitmap itself
// become black.
HBITMAP CreateBitmapMask(HBITMAP bitmap, COLORREF transparent);
// The same copies of an icon; black pixels stay black and the mask is reused. Null for an unknown
// icon.
HICON CreateGrayscaleIcon(HICON icon);
HICON CreateDarkerIcon(HICON icon);
