// A pair of horizontal and vertical factors, as the viewer keeps its zoom.
#pragma once

struct ScalePair {
    double x = 0;
    double y = 0;

    void SetFromRatios(double a, double b, double c, double d) {
        x = a / c;
        y = b / d;
    }
    // Each factor is 100 when its fit flag is set, else the given value.
    void SetPercent(double xValue, double yValue, bool xFit, bool yFit) {
        x = xFit ? 100 : xValue;
        y = yFit ? 100 : yValue;
    }
    struct Size {
        int cx, cy;
    };
    // The pair applied to a size, each product truncated.
    Size Apply(int a, int b) const { return {int(a * x), int(b * y)}; }
};
