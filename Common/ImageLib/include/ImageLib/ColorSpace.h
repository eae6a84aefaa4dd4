// Hue, saturation and lightness conversions. Hue is the fraction 0..1 of the colour circle
// (red 0, green 1/3, blue 2/3), -1 for grey.
#pragma once

#include <cstdint>

void RGBToHSL(int red, int green, int blue, float* hue, float* saturation, float* lightness);
void RGBToHSL16(int red, int green, int blue, float* hue, float* saturation, float* lightness);
void HSLToRGB(float hue, float saturation, float lightness, uint8_t* red, uint8_t* green, uint8_t* blue);
void HSLToRGB16(float hue, float saturation, float lightness, uint16_t* red, uint16_t* green, uint16_t* blue);
