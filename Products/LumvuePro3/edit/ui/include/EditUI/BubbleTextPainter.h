// Draws the text layer's pictures through a drawing context over a new image (EditUI/DIBContext.h):
// the text in the layer's font, line by line as the layout places it, and the balloons' shapes.
// The face is the description's when it is installed, else the default sans face.
#pragma once

#include <wx/font.h>

#include "Edit/BubbleTextRenderer.h"

class wxDC;

class CBubbleTextPainter : public IBubbleTextPainter {
public:
    CDIBPtr PaintText(const BubbleTextParams& params, bool mask) override;
    CDIBPtr PaintSpeechBalloon(const BubbleTextParams& params, const SpeechBalloonShape& shape, bool mask) override;
    CDIBPtr PaintThoughtBalloon(const BubbleTextParams& params, const ThoughtBalloonShape& shape, bool mask) override;

    // The layer's font at `tenths` of a point, as a point font on a 96-dot-per-inch context.
    static wxFont MakeFont(const BubbleTextParams& params, int tenths);
    // The face to draw with: the asked one when it is installed (without regard to case), else empty
    // (the default sans face).
    static std::wstring InstalledFace(const std::wstring& face);
    // The text's lines laid out in `box` in the context's current font, then drawn.
    static void DrawLines(wxDC& dc, std::wstring_view text, const RECT& box, unsigned flags);
};
