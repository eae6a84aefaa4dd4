#include "ImageLib/ColorSpace.h"

namespace {

void ToHSL(int r, int g, int b, float range2, float* hue, float* saturation, float* lightness) {
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float sum = float(mx + mn);
    const float l = sum / range2;
    *lightness = l;
    if (mx == mn) {
        *hue = -1.0f;
        *saturation = 0.0f;
        return;
    }
    const float delta = float(mx - mn);
    *saturation = l <= 0.5f ? delta / sum : delta / (range2 - sum);
    float h;
    // Pure reds (green = blue below red) sit at hue 1, the end of the circle, not at 0.
    if (r == mx && g == b)
        h = 6.0f;
    else if (r == mx)
        h = float(g - b) / delta;
    else if (g == mx)
        h = 2.0f + float(b - r) / delta;
    else
        h = 4.0f + float(r - g) / delta;
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
    *hue = h;
}

template <class T>
void FromHSL(float hue, float saturation, float lightness, double scale, T* red, T* green, T* blue) {
    const double l = lightness, s = saturation;
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    auto out = [&](double v) { return T(int(v * scale + 0.5)); };
    if (saturation == 0.0f || hue == -1.0f) {
        *red = *green = *blue = out(l);
        return;
    }
    const double h6 = double(hue) * 6;
    const int i = int(h6);
    const double f = h6 - i;
    const double up = m1 + f * (m2 - m1), down = m2 - f * (m2 - m1);
    double r, g, b;
    switch (i) {
    case 1: r = down, g = m2, b = m1; break;
    case 2: r = m1, g = m2, b = up; break;
    case 3: r = m1, g = down, b = m2; break;
    case 4: r = up, g = m1, b = m2; break;
    case 5: r = m2, g = m1, b = down; break;
    default: r = m2, g = up, b = m1; break;
    }
    *red = out(r);
    *green = out(g);
    *blue = out(b);
}

}  // namespace

void RGBToHSL(int red, int green, int blue, float* hue, float* saturation, float* lightness) {
    ToHSL(red, green, blue, 510.0f, hue, saturation, lightness);
}

void RGBToHSL16(int red, int green, int blue, float* hue, float* saturation, float* lightness) {
    ToHSL(red, green, blue, 131070.0f, hue, saturation, lightness);
}

void HSLToRGB(float hue, float saturation, float lightness, uint8_t* red, uint8_t* green, uint8_t* blue) {
    FromHSL(hue, saturation, lightness, 255.0, red, green, blue);
}

void HSLToRGB16(float hue, float saturation, float lightness, uint16_t* red, uint16_t* green, uint16_t* blue) {
    FromHSL(hue, saturation, lightness, 65535.0, red, green, blue);
}
