// Colour measures of the red-eye search and correction, so that both agree on what is red.
#pragma once

void RGBToYIQ(double red, double green, double blue, double* y, double* i, double* q);
int IsInsideEllipse(double x, double y, double halfWidth, double halfHeight);
// Whether the pixel's centre lies in the ellipse inscribed in a width x height box.
int IsPixelInEllipseBox(int column, int row, int width, int height);
// Red above green, above blue and above 60.
int IsRedDominant(int red, int green, int blue);
// 0 for grey, 1 for pure red; 0 for black.
double RedMetric(int red, int green, int blue);
// Channels 0..1; 0 for black.
double RedEyeProbability(double red, double green, double blue);
