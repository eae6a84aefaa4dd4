// Turning the server's pixels into the capture's blue-green-red rows.
#pragma once

#include <X11/Xlib.h>

#include "ScreenCapture/ScreenCapture.h"

namespace screencap {

// False for a layout without three colour masks (a palette visual).
bool ConvertXImage(const XImage& image, CapturedPicture& picture);

// Blends an ARGB cursor (premultiplied, one pixel per unsigned long as XFixes gives it) with its
// top left corner at (left, top) of the picture.
void BlendCursor(const unsigned long* pixels, int width, int height, int left, int top, CapturedPicture& picture);

}  // namespace screencap
