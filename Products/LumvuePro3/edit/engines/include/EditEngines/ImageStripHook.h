// The image strip's hook: a debugging aid through which the engines show their intermediate
// images, each in a captioned box of a strip along the top of the screen. The engines only hand
// their images over; the window that shows them (EditUI's ImageStrip) registers itself here, so
// no engine reaches a window. Only builds with LUMVUE_IMAGE_STRIP (debug builds, or a build
// configured with -DLUMVUE_IMAGE_STRIP=ON) have it; every other build compiles the calls away.
#pragma once

#include "EditEngines/ImageStripConfig.h"
#include "ImageLib/DIB.h"

#include <functional>
#include <string>

#if LUMVUE_IMAGE_STRIP

struct ImageStripHook {
    // One box more, right of the last: the image (never empty) and its caption.
    std::function<void(const CDIBPtr& image, const std::wstring& caption)> draw;
    // The next box starts at the strip's left again, over the first.
    std::function<void()> reset;
};

// The hook the engines call from now on (from any thread); an empty one shows nothing.
void SetImageStripHook(ImageStripHook hook);
// Shows `image` with `caption`; nothing for an empty image or without a hook.
void ShowInImageStrip(const CDIBPtr& image, const wchar_t* caption);
void ResetImageStrip();

#else

inline void ShowInImageStrip(const CDIBPtr&, const wchar_t*) {}
inline void ResetImageStrip() {}

#endif
