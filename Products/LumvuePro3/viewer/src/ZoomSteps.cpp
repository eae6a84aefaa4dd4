/*
 * Steps the zoom along a fixed ascending list of percentages: a factor is rounded to a whole
 * percent, then the nearest entry strictly above or below it is taken, stopping at either end.
 * From 1.2 (120 percent) up gives 150 and down gives 100.
 */
#include "Viewer/ZoomSteps.h"

#include <cassert>

namespace {
constexpr int kSteps[] = {1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100, 150, 200, 300, 500, 700, 1000, 2000, 3000, 5000, 7000, 10000};
constexpr int kCount = int(sizeof kSteps / sizeof kSteps[0]);
static_assert(kCount == 23);
}  // namespace

int GetMinZoomPercent() { return kSteps[0]; }
int GetMaxZoomPercent() { return kSteps[kCount - 1]; }
int GetZoomStepCount() { return kCount; }

int GetZoomStep(int index) {
    assert(index >= 0 && index < kCount);
    return kSteps[index < 0 ? 0 : index >= kCount ? kCount - 1 : index];
}

int ZoomPercentOf(double factor) { return int(factor * 100 + 0.5); }

int StepAbove(int percent) {
    // Strictly greater, so a zoom already on a step moves: 100 gives index 12, which is 150.
    for (int i = 0; i < kCount; ++i)
        if (kSteps[i] > percent) return i;
    return kCount - 1;
}

int StepAbove(double factor) { return StepAbove(ZoomPercentOf(factor)); }

int StepBelow(int percent) {
    for (int i = kCount - 1; i >= 1; --i)
        if (kSteps[i] < percent) return i;
    return 0;
}

int StepBelow(double factor) { return StepBelow(ZoomPercentOf(factor)); }

int NextZoomPercent(double factor, bool up) { return kSteps[up ? StepAbove(factor) : StepBelow(factor)]; }
