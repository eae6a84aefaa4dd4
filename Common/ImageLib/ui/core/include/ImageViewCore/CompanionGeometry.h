// The arithmetic of the view's two companions, free of any window: the magnifier's lens (which file
// pixels it shows and where) and the survey window's frame of the visible part, its drag and aspect.
#pragma once

#include "Win/WinTypes.h"

// The lens's smoothing mode for the view's smoothing setting: filter A when on, replication when off.
inline int LensSmoothing(int viewSmoothing) { return viewSmoothing ? 2 : 0; }

// One file pixel becomes this many lens pixels.
double LensScale(double magnification, double viewZoom, bool applyViewZoom);

// The file point under client point (x, y) of a view scrolled to `scroll` at `zoom`.
POINT FilePointUnder(POINT scroll, double zoom, int x, int y);

// The page's part a lens of `lens` pixels shows around `centre` at scale `s`, clamped into the page
// (a part wider than the page shrinks to it and is centred in the lens).
struct LensPart {
    RECT source;  // file pixels
    RECT dest;    // lens pixels
};
LensPart ComputeLensPart(POINT centre, SIZE lens, double scale, SIZE page);

// How the lens draws: reductions stretch, enlargements above 1.2 interpolate unless smoothing is 0.
enum class LensDrawing { Stretch, InterpolateA, InterpolateB, Replicate };
LensDrawing ChooseLensDrawing(const LensPart& part, double scale, int smoothing);

// The part of the zoomed page a view shows, as fractions of the whole.
struct VisiblePart {
    double left = 0, top = 0, right = 0, bottom = 0;
};
VisiblePart ComputeVisiblePart(SIZE viewClient, POINT scroll, POINT scrollLimit);
// The frame drawn for it in a survey client of `client` pixels.
RECT SurveyFrame(const VisiblePart& part, SIZE client);
// Dragging the frame to survey point (x, y): the scroll position that puts the frame's centre there.
POINT SurveyPointToScroll(const VisiblePart& part, SIZE client, SIZE viewClient, POINT scrollLimit, int x, int y);

// A proposed survey size brought to the picture's aspect (the longer side shrinks).
SIZE KeepSurveyAspect(SIZE picture, SIZE proposed);
// The client size a survey takes for a picture: its larger side kept, the other to the aspect.
SIZE SurveySizeForPicture(SIZE picture, SIZE client);
