// The arithmetic of a slot's size: width and height keep the source's proportion, the shorter
// side is at least 3 pixels and the longer at most 20000, and sizes are edited in pixels, inches,
// centimetres or millimetres at the slot's resolution. The export computes its output heights
// the same way, so it writes the sizes the options show.
#pragma once

#include <cstdint>
#include <string>

struct SlotRanges {
    double minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
};

inline constexpr double kMinSide = 3, kMaxSide = 20000;

// The pixel ranges of the sliders for a source of that size (a degenerate size counts as square).
SlotRanges SlotPixelRanges(double imageWidth, double imageHeight);
// Pixels per unit at `dpi`.
double SlotUnitFactor(int32_t units, int32_t dpi);
// Decimal places and the arrow-key step of an edit in that unit.
int SlotUnitDecimals(int32_t units);
double SlotUnitStep(int32_t units);
// A size as an edit in that unit shows it: at least five characters, the unit's decimal places.
std::wstring FormatSlotSize(double value, int32_t units);
// Height of an output `width` pixels wide from a source of that size: width × (height / width)
// in single precision, rounded up. A source without pixels gives 0.
int32_t OutputHeightForWidth(float width, int32_t imageWidth, int32_t imageHeight);
