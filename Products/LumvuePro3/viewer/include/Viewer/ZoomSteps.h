// The fixed zoom steps of the viewer and the comparison window: 23 percentages from 1 to 10000,
// the steps either side of a zoom, and how a zoom factor (1.0 = 100 %) becomes a percentage.
#pragma once

int GetMinZoomPercent();
int GetMaxZoomPercent();
int GetZoomStepCount();
// The percentage of step `index`; an index outside the table gives its nearest end.
int GetZoomStep(int index);
// The integer part of factor x 100 + 0.5: 0.995 counts as 100 %.
int ZoomPercentOf(double factor);
// The smallest step above `percent` (22 when none is); the largest step below it (0 when none is).
int StepAbove(int percent);
int StepAbove(double factor);
int StepBelow(int percent);
int StepBelow(double factor);
// The percentage of the next step up or down from `factor`.
int NextZoomPercent(double factor, bool up);
