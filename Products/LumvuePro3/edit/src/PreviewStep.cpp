#include "Edit/PreviewStep.h"

#include <algorithm>

namespace {

// x = 30 ms / elapsed below the limit gives the step: the limits lie at or just below 1/n^2
// for n = 10 down to 2.
struct StepRow {
    double below;
    int step;
};
constexpr StepRow kStepRows[] = {{0.01, 10},   {0.01234, 9}, {0.015625, 8}, {0.0204, 7}, {0.0277, 6},
                                 {0.04, 5},    {0.0625, 4},  {0.111, 3},    {0.25, 2}};

}  // namespace

void CPreviewStep::ResetStep() { *this = CPreviewStep{}; }

void CPreviewStep::AdaptStep(int elapsedMs, int a, int b, int raise) {
    lastTime = elapsedMs;
    if (raise && elapsedMs > kTargetMs) {
        ++step;
    } else if (elapsedMs > 0) {  // no time at all is fast; dividing by it is not done
        const double x = double(kTargetMs) / elapsedMs;
        for (const StepRow& row : kStepRows)
            if (x < row.below) {
                // Renders are timed at the step they ran with; a slow one never takes it lower.
                step = std::max(step, row.step);
                break;
            }
    }
    step = std::clamp(step, kMinStep, kMaxStep);
    zoomA = a;
    zoomB = b;
}

int CPreviewStep::ZoomChanged(int a, int b) const { return a != zoomA || b != zoomB; }
