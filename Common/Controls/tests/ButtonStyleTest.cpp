// The owner-drawn button's decisions: setter results, default and check-box modes, hover, colours,
// placement, the colour scheme and picture copies.
#include "Controls/ButtonStyle.h"

#include "Foundation/BitmapHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ButtonStyleTest_cpp {
namespace {

// Owner-draw takes up the same type bits as BS_DEFPUSHBUTTON, so a button cannot carry both in its
// style. The default state is therefore kept apart and told to the dialog through GetDlgCode.
TEST(ButtonStyle, DefaultPushButtonAnswersTheDefaultCode) {
    CButtonStyle button;
    button.Subclass(0x50010000 | BS_DEFPUSHBUTTON);
    EXPECT_TRUE(button.IsDefaultButton());
    EXPECT_EQ(button.CreatedType(), BS_PUSHBUTTON);
    EXPECT_EQ(button.GetDlgCode(0), DLGC_DEFPUSHBUTTON);
    // A dialog sends this style when the default moves to another button. The default state is
    // dropped, while the returned type is still owner-draw; returning the plain type would end the
    // custom drawing.
    EXPECT_EQ(button.OnSetStyle(BS_PUSHBUTTON) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_FALSE(button.IsDefaultButton());
    EXPECT_EQ(button.GetDlgCode(0), DLGC_UNDEFPUSHBUTTON);
}

TEST(ButtonStyle, SetterResults) {
    CButtonStyle button;
    COLORREF colour = 0;
    // There are six colours with indices 0 to 5, so 6 is the first bad index for all three colour
    // methods.
    EXPECT_EQ(button.SetColor(6, 0), BTNST_INVALIDINDEX);
    EXPECT_EQ(button.GetColor(6, &colour), BTNST_INVALIDINDEX);
    EXPECT_EQ(button.OffsetColor(6, 10), BTNST_INVALIDINDEX);
    // Shades run from -255 to 255. The index is valid in these two calls, so the shade alone
    // causes the refusal.
    EXPECT_EQ(button.OffsetColor(0, 300), BTNST_BADPARAM);
    EXPECT_EQ(button.OffsetColor(0, -256), BTNST_BADPARAM);
    EXPECT_EQ(button.SetAlign(4), BTNST_INVALIDALIGN);
    // A refused alignment leaves the one in force, here the default, untouched.
    EXPECT_EQ(button.Align(), ST_ALIGN_HORIZ);
    EXPECT_EQ(button.SetPressedStyle(2), BTNST_INVALIDPRESSEDSTYLE);
    EXPECT_EQ(button.SetPressedStyle(BTNST_PRESSED_TOPBOTTOM), BTNST_OK);
    EXPECT_EQ(button.PressedOffset().x, 0);
    EXPECT_EQ(button.PressedOffset().y, 2);
    EXPECT_EQ(button.SetColor(5, RGB(1, 2, 3)), BTNST_OK);
    EXPECT_EQ(button.GetColor(5, &colour), BTNST_OK);
    EXPECT_EQ(colour, RGB(1, 2, 3));
}

TEST(ButtonStyle, OffsetColorKeepsChannelsInRange) {
    // The shade is cut to what the tightest channel allows and then added to all three alike. For
    // RGB(200, 10, 10), +100 becomes +55 because 200 + 55 = 255, and -100 becomes -10. For
    // RGB(255, 128, 0), +10 becomes 0. The differences between the channels are kept.
    struct Case {
        COLORREF colour;
        int shade;
        COLORREF expected;
    } cases[] = {
        {RGB(200, 10, 10), 100, RGB(255, 65, 65)},
        {RGB(200, 10, 10), -100, RGB(190, 0, 0)},
        {RGB(0, 0, 0), 255, RGB(255, 255, 255)},
        {RGB(255, 128, 0), 10, RGB(255, 128, 0)},
        {RGB(20, 30, 40), 0, RGB(20, 30, 40)},
    };
    for (const auto& c : cases) {
        CButtonStyle button;
        button.SetColor(2, c.colour);
        EXPECT_EQ(button.OffsetColor(2, c.shade), BTNST_OK);
        EXPECT_EQ(button.Color(2), c.expected) << c.shade;
    }
}

TEST(ButtonStyle, CheckBoxModeTogglesAndDrawsPressedWhileChecked) {
    CButtonStyle normal;
    normal.Subclass(BS_PUSHBUTTON);
    // A push button has no checked state, so setting one is ignored and ToggleCheck answers false.
    normal.SetCheck(1);
    EXPECT_EQ(normal.GetCheck(), 0);
    EXPECT_FALSE(normal.ToggleCheck());
    EXPECT_FALSE(normal.DrawState(false, false, false, false).pressed);
    EXPECT_TRUE(normal.DrawState(false, false, false, true).pressed);  // while its menu is shown

    CButtonStyle check;
    check.Subclass(BS_CHECKBOX);
    EXPECT_TRUE(check.IsCheckBox());
    EXPECT_TRUE(check.ToggleCheck());
    EXPECT_EQ(check.GetCheck(), 1);
    // A checked box is drawn pressed although none of the passed states say so.
    EXPECT_TRUE(check.DrawState(false, false, false, false).pressed);
    EXPECT_TRUE(check.ToggleCheck());
    EXPECT_EQ(check.GetCheck(), 0);
    // For a check box the pressed look stands for the check, so an open menu does not change it,
    // unlike the push button above.
    EXPECT_FALSE(check.DrawState(false, false, false, true).pressed);
    check.SetCheck(7);
    // Any value other than 0 counts as checked and is stored as 1.
    EXPECT_EQ(check.GetCheck(), 1);
}

TEST(ButtonStyle, HoverOfFlatButtons) {
    CButtonStyle button;
    // The first argument says whether the mouse is inside, the second whether a button is held.
    // The result tells if the hot state changed, which is when a repaint is needed.
    EXPECT_FALSE(button.OnMouseMove(true, true));  // held down: not hot
    EXPECT_FALSE(button.IsHot());
    EXPECT_TRUE(button.OnMouseMove(true, false));
    EXPECT_TRUE(button.IsHot());
    EXPECT_FALSE(button.OnMouseMove(true, true));  // already hot: stays
    // Leaving ends the hover even with the button held; holding it prevents only the start of one.
    EXPECT_TRUE(button.OnMouseMove(false, true));
    EXPECT_FALSE(button.IsHot());
    button.OnMouseMove(true, false);
    EXPECT_TRUE(button.EndHover());
    // The second call finds nothing to end, so a caller that repaints on true does so once.
    EXPECT_FALSE(button.EndHover());

    CButtonStyle raised;
    raised.SetFlat(false);
    // A raised button looks the same under the mouse, so it never becomes hot.
    EXPECT_FALSE(raised.OnMouseMove(true, false));
}

TEST(ButtonStyle, ColoursAndImageChoiceByState) {
    CButtonStyle button;
    // Each colour is set to its index plus one, so an expected value of 3 below means colour index
    // 2.
    for (int i = 0; i < BTNST_MAX_COLORS; ++i)
        button.SetColor(i, COLORREF(i + 1));
    const ButtonDrawState normal{}, focused{false, true, false, false}, pressed{true, true, false, false},
        hot{false, false, false, true};
    EXPECT_EQ(button.BackgroundColor(normal), 3u);
    EXPECT_EQ(button.TextColor(normal), 4u);
    EXPECT_EQ(button.BackgroundColor(focused), 5u);
    EXPECT_EQ(button.TextColor(focused), 6u);
    // This state is both pressed and focused, and pressed wins: it takes the hot background, index
    // 0, not the focus one at index 4.
    EXPECT_EQ(button.BackgroundColor(pressed), 1u);
    EXPECT_EQ(button.TextColor(hot), 2u);
    // The idle picture is for a button neither hot nor pressed. With the second argument false it
    // is not used even then.
    EXPECT_TRUE(button.UsesIdleImage(normal, true));
    EXPECT_FALSE(button.UsesIdleImage(hot, true));
    EXPECT_FALSE(button.UsesIdleImage(pressed, true));
    EXPECT_FALSE(button.UsesIdleImage(normal, false));
}

TEST(ButtonStyle, ImagePlacementForEachAlignment) {
    const RECT item{0, 0, 100, 40};
    const SIZE image{16, 16};
    struct Case {
        int align;
        bool text;
        bool pressed;
        POINT at;
        RECT textRect;
    } cases[] = {
        {ST_ALIGN_HORIZ, true, false, {3, 12}, {19, 0, 100, 40}},
        {ST_ALIGN_HORIZ, false, false, {42, 12}, {0, 0, 100, 40}},
        {ST_ALIGN_HORIZ, true, true, {4, 13}, {19, 0, 100, 40}},
        {ST_ALIGN_VERT, true, false, {42, 3}, {0, 16, 100, 40}},
        {ST_ALIGN_VERT, false, false, {42, 12}, {0, 0, 100, 40}},
        {ST_ALIGN_HORIZ_RIGHT, true, false, {81, 12}, {3, 0, 78, 40}},
        {ST_ALIGN_OVERLAP, true, false, {0, 0}, {0, 0, 100, 40}},
    };
    // Centring a 16-pixel image gives (100 - 16) / 2 = 42 across and (40 - 16) / 2 = 12 down; next
    // to text it has a margin of 3. On the right it starts at 100 - 16 - 3 = 81, and the text ends
    // 3 before that, at 78. Pressing moves the image by one pixel each way but leaves the text's
    // rectangle alone.
    for (const auto& c : cases) {
        CButtonStyle button;
        button.SetAlign(c.align);
        RECT text = item;
        ButtonDrawState state;
        state.pressed = c.pressed;
        const POINT at = button.PlaceImage(image, item, &text, c.text, state);
        EXPECT_EQ(at.x, c.at.x) << c.align;
        EXPECT_EQ(at.y, c.at.y) << c.align;
        EXPECT_EQ(text.left, c.textRect.left) << c.align;
        EXPECT_EQ(text.top, c.textRect.top) << c.align;
        EXPECT_EQ(text.right, c.textRect.right) << c.align;
    }
}

TEST(ButtonStyle, VykDerivedColours) {
    const COLORREF face = RGB(100, 150, 240), highlight = RGB(20, 40, 60);
    const auto derived = DeriveVykScheme(face, highlight, true);
    // The entries are the two colours shifted by 64, 32, 0 or -32. Unlike OffsetColor, each
    // channel is limited on its own: the highlight (20, 40, 60) less 32 is (0, 8, 28), or
    // 0xFF00081C, and the face plus 64 is (164, 214, 255), or 0xFFA4D6FF. COLORREF values are
    // turned into alpha, red, green, blue.
    const uint32_t expectedDerived[] = {0xFF54687C, 0xFF34485C, 0xFF00081C, 0xFF00081C, 0xFF34485C,
                                        0xFFA4D6FF, 0xFF84B6FF, 0xFF4476D0, 0xFF4476D0, 0xFF84B6FF};
    const auto plain = DeriveVykScheme(face, highlight, false);
    const uint32_t expectedPlain[] = {0xFF54687C, 0xFF14283C, 0xFF14283C, 0xFF34485C, 0xFF34485C,
                                      0xFFA4D6FF, 0xFF6496F0, 0xFF6496F0, 0xFF84B6FF, 0xFF84B6FF};
    for (int i = 0; i < VYK_SCHEME_COLORS; ++i) {
        EXPECT_EQ(derived[size_t(i)], expectedDerived[i]) << i;
        EXPECT_EQ(plain[size_t(i)], expectedPlain[i]) << i;
    }
}

namespace {

// Makes a 24-bit section whose pixels the test can write through bits. The memory belongs to the
// bitmap, so the pointer is good until the caller deletes the handle.
HBITMAP Section24(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return CreateDIBSection(&info, bits);
}

}  // namespace

TEST(ButtonStyle, GreyDarkerAndMaskCopiesSpareTheTransparentColour) {
    void* bits = nullptr;
    HBITMAP bitmap = Section24(2, 1, &bits);
    auto* p = static_cast<uint8_t*>(bits);
    // Bytes are in the order blue, green, red. Two pixels take 6 bytes, and the row is padded to 8
    // because section rows end on a 4-byte boundary.
    const uint8_t pixels[6] = {0, 0, 255 /* red */, 255, 0, 255 /* magenta: transparent */};
    std::memcpy(p, pixels, 6);
    const COLORREF magenta = RGB(255, 0, 255);

    // The grey and darker copies are made before the mask, because CreateBitmapMask blackens the
    // transparent pixel in the source. After it there would be no magenta left to spare.
    HBITMAP grey = CreateGrayscaleBitmap(bitmap, magenta);
    HBITMAP darker = CreateDarkerBitmap(bitmap, magenta);
    ASSERT_TRUE(grey && darker);
    uint8_t out[8] = {};
    GetBitmapBits(grey, 8, out);
    EXPECT_EQ(out[0], 76);  // 0.299 x 255
    EXPECT_EQ(out[2], 76);
    EXPECT_EQ(out[5], 255);
    GetBitmapBits(darker, 8, out);
    EXPECT_EQ(out[2], 191);  // 255 - 63.75, truncated
    EXPECT_EQ(out[3], 255);

    HBITMAP mask = CreateBitmapMask(bitmap, magenta);
    ASSERT_TRUE(mask);
    uint8_t maskBits[4] = {};
    GetBitmapBits(mask, 4, maskBits);
    // The leftmost pixel is the highest bit, so 0x40 marks the second pixel: a set bit means
    // transparent.
    EXPECT_EQ(maskBits[0], 0x40);
    EXPECT_EQ(p[3] | p[4] | p[5], 0);  // the transparent pixel became black
    EXPECT_EQ(p[2], 255);
    for (HBITMAP b : {bitmap, grey, darker, mask})
        DeleteObject(b);
}

TEST(ButtonStyle, IconCopiesKeepBlackAndTheMask) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(&info, &bits);
    const uint8_t pixels[8] = {0, 0, 0, 255, 200, 100, 40, 255};  // black, then a colour
    std::memcpy(bits, pixels, 8);
    // BITMAPINFO has room for a single palette entry, but a 1-bit bitmap needs two. The buffer is
    // therefore sized by hand; it starts zeroed, so both entries are black.
    std::vector<uint8_t> maskInfo(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* m = reinterpret_cast<BITMAPINFO*>(maskInfo.data());
    m->bmiHeader = info.bmiHeader;
    m->bmiHeader.biBitCount = 1;
    m->bmiHeader.biClrUsed = 2;
    void* maskBits = nullptr;
    HBITMAP mask = CreateDIBSection(m, &maskBits);
    // The highest bit masks the first pixel, which is black, and leaves the second one visible.
    static_cast<uint8_t*>(maskBits)[0] = 0x80;
    ICONINFO icon;
    icon.hbmColor = colour;
    icon.hbmMask = mask;
    // CreateIconIndirect copies both bitmaps, so colour and mask still belong to the test and are
    // deleted at its end.
    HICON source = CreateIconIndirect(&icon);
    ASSERT_TRUE(source);
    HICON grey = CreateGrayscaleIcon(source);
    HICON darker = CreateDarkerIcon(source);
    ASSERT_TRUE(grey && darker);
    ICONINFO out;
    // GetIconInfo hands out new bitmaps that the caller must delete. That is why both are released
    // before out is filled again for the darker icon.
    ASSERT_TRUE(GetIconInfo(grey, &out));
    uint8_t c[8] = {}, mk[4] = {};
    GetBitmapBits(out.hbmColor, 8, c);
    GetBitmapBits(out.hbmMask, 4, mk);
    EXPECT_EQ(c[0] | c[1] | c[2], 0);                // black stays black
    // The bytes are blue 200, green 100, red 40, so the sum is 11.96 + 58.7 + 22.8 = 93.46, cut to
    // 93.
    EXPECT_EQ(c[4], uint8_t(0.299 * 40 + 0.587 * 100 + 0.114 * 200));
    EXPECT_EQ(mk[0], 0x80);                          // the mask is the source's
    DeleteObject(out.hbmColor);
    DeleteObject(out.hbmMask);
    ASSERT_TRUE(GetIconInfo(darker, &out));
    GetBitmapBits(out.hbmColor, 8, c);
    EXPECT_EQ(c[4], 150);  // 200 - 50
    DeleteObject(out.hbmColor);
    DeleteObject(out.hbmMask);
    // A null icon gives null back, so a caller without a picture needs no check of its own.
    EXPECT_EQ(CreateGrayscaleIcon(nullptr), nullptr);
    for (HICON i : {source, grey, darker})
        DestroyIcon(i);
    DeleteObject(colour);
    DeleteObject(mask);
}

}  // namespace
}  // namespace ButtonStyleTest_cpp
