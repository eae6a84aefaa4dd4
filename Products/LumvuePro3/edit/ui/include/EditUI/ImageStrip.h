// The edit engines' image strip (a debugging aid of debug builds): a frame along the top of the
// screen with one 200 × 200 box per intermediate image an engine shows, side by side 10 pixels
// apart, each captioned with its text, size and bit count. InstallImageStrip hands the engines
// the hook (EditEngines/ImageStripHook.h) when the debug setting asks for it.
#pragma once

#include "EditEngines/ImageStripConfig.h"

#if LUMVUE_IMAGE_STRIP

#include "ImageLib/DIB.h"

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>

class ImageStrip : public wxFrame {
public:
    static constexpr int kBoxWidth = 200, kBoxHeight = 200, kCaptionLineHeight = 30, kGap = 10;

    ImageStrip();
    // The image in the next box (nothing for an empty one), as 24-bit colour resampled to the box;
    // a picture smaller than the box either way stays at its own size unless it has 16-bit
    // channels or is grey. Below it the caption, then "width x height" and "bits BPP".
    void Draw(const CDIBPtr& image, const std::wstring& caption);
    // The next box is the first again: it paints over what is there.
    void Reset() { m_nextX = 0; }
    int BoxCount() const { return int(m_boxes.size()); }
    // The client rectangle of box i (picture and caption lines).
    static wxRect BoxRect(int i) { return wxRect(i * (kBoxWidth + kGap), 0, kBoxWidth, kBoxHeight + 3 * kCaptionLineHeight); }

private:
    struct Box {
        int x;
        wxBitmap picture;
        wxString caption;
    };
    void OnPaint(wxPaintEvent& event);

    std::vector<Box> m_boxes;  // by x
    int m_nextX = 0;
};

// Reads the debug setting ImageStrip of section [EditEngines] in the developer tuning file
// (LUMVUE_TUNING_INI, Effects/DeveloperTuning.h); when it is 1, the engines' images go to a strip
// made at the first of them (and again after it was closed). True when the hook was installed.
// Images shown on another thread are copied and drawn on the user-interface thread.
bool InstallImageStrip();

#endif
