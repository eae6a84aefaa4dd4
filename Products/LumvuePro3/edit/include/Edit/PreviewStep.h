// The preview step: every step-th pixel in both directions is what a reduced preview renders, so
// that interactive renders stay near 30 ms however large the image. The edit manager resets it
// when a filter group opens and when the view's zoom changes, divides the preview's size by it,
// and adapts it after each timed render.
#pragma once

#include <cstdint>

struct CPreviewStep {
    static constexpr int kTargetMs = 30;
    static constexpr int kMinStep = 1, kMaxStep = 10;

    int32_t step = 1;
    int32_t lastTime = 0;        // ms, as handed to AdaptStep
    int32_t zoomA = 1, zoomB = 1;  // the view's zoom pair the step belongs to

    void ResetStep();
    int GetStep() const { return step; }
    // A failed or stopped render (`raise`) slower than 30 ms raises the step by one; any other
    // render sets it from the time it took: about n when n^2 x 30 ms is still below the time,
    // never lower than it was (a render slower than 120 ms is needed for 2). An elapsed time of 0
    // or less is fast. Stores the time and the zoom pair.
    void AdaptStep(int elapsedMs, int zoomA, int zoomB, int raise);
    int ZoomChanged(int zoomA, int zoomB) const;
};
static_assert(sizeof(CPreviewStep) == 16);
