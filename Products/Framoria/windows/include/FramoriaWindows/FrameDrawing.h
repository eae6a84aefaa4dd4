// The composition of a frame: one 32-bit bottom-up bitmap of the window's size with the picture on
// its background, the buttons, the theme's corners and borders and the alpha that makes the frame
// translucent, premultiplied for the layered window. Built anew for every redraw.
#pragma once

#include <cstdint>
#include <vector>

#include "FramoriaApp/ThemeList.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

namespace framoria {

struct FrameButtonPicture {
    bool visible = false;
    CDIBPtr image;      // the button's current 32-bit picture
    POINT position{};   // its top-left corner in the frame
};

// The picture at the size it was last drawn at, as 32-bit pixels top row first with alpha 0 (the
// way a picture is drawn). A frame keeps it between redraws: a fade draws the same picture at the
// same size ten times a second, and sizing it was most of a redraw's work. One is enough: a
// redraw draws one picture, a transition the old one up to its middle and the new one after. A
// kept picture holds its source, so a new picture is never taken for a gone one.
class SizedPictures {
public:
    // `image` at width x height, sized now or kept from before; null when it cannot be sized.
    const uint8_t* Get(const CDIBPtr& image, int width, int height);
    void Clear();

private:
    CDIBPtr m_source;   // null while nothing is kept
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
};

// What the frame knows when it redraws.
struct FrameDrawState {
    int width = 0, height = 0;   // the window's size
    int opacity = 100;           // the frame's opacity in percent
    bool cursorInside = false;
    const STYLERES* theme = nullptr;
    CDIBPtr current, previous;   // the pictures, decoded at the picture area's size
    FrameButtonPicture buttons[kFrameButtonCount];
    int fadeLevel = -1;          // the buttons' fade level; below 0 until the first redraw
    int transition = 0;          // 0 none, 1 slide, 2 fade
    bool transitionRunning = false;
    int transitionStep = 0;
    SizedPictures* sized = nullptr;   // the frame's kept pictures; null sizes them for this redraw only
};

// The picture area: inside the corners by their textures' sizes less their offsets.
RECT GetPictureRect(const FrameDrawState& state);
// Where an image of w x h is drawn in `area`: 4:3 fills it; others keep their proportions.
RECT FitImageRect(const RECT& area, int width, int height);
// The layered window's constant alpha for an opacity in percent; -1 is the frame's opacity while
// the cursor is outside and 100 while it is inside.
int ConstantAlpha(const FrameDrawState& state, int opacity);

// The steps of a redraw on `frame` (32 bits, the window's size), in the order they run.
void DrawPicture(CDIB& frame, const FrameDrawState& state);
void DrawTransition(CDIB& frame, const FrameDrawState& state);
void DrawSlide(CDIB& frame, const FrameDrawState& state);
void DrawFade(CDIB& frame, const FrameDrawState& state);
// The constant alpha of a fade's step; -1 for step 0, which draws nothing.
int FadeAlpha(int step);
void ComposeButtons(CDIB& frame, FrameDrawState& state, int level);
void BlendButton(CDIB& frame, const CDIB& image, POINT position, int level);
void SetPictureAlpha(CDIB& frame, const RECT& area, uint8_t alpha);
void DrawFrameBorder(CDIB& frame, const STYLERES& theme, const RECT& area);
void DrawBorderPiece(CDIB& frame, const CDIB& image, POINT position, const RECT& area);
void Premultiply(CDIB& frame);

// A whole redraw: the new bitmap, premultiplied, and the constant alpha to show it with.
struct ComposedFrame {
    CDIBPtr bitmap;
    int constantAlpha = 255;
};
ComposedFrame ComposeFrame(FrameDrawState& state, int opacity);

}  // namespace framoria
