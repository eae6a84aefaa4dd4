// What the crop page computes without a window: sizes between pixels and print units at a
// resolution, the largest size the image allows, the proportion a listed ratio asks for, the
// rectangle limited to the image, the cut with its print resolution, and the "Crop" settings text.
#pragma once

#include <optional>
#include <string>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

struct CropRatio;

// The unit list's entries.
enum CropUnit { kCropPixels = 0, kCropInches = 1, kCropCentimetres = 2, kCropMillimetres = 3 };

struct CropSize {
    double width = 0, height = 0;
};

// Both sides from unit `from` to unit `to` at `dpi` dots per inch; sizes in pixels come back
// rounded. Nothing changes when the units are the same or the resolution is not positive.
CropSize ConvertCropSize(CropSize size, int from, int to, int dpi);
// "%.0f" for pixels, "%.2f" for the print units.
std::wstring FormatCropValue(double value, int unit);

// The largest width and height in `unit` for an image of imageWidth x imageHeight (-1 each when
// there is no image): with keepProportion the sides that `heightPerWidth` allows.
CropSize CropMaximum(int imageWidth, int imageHeight, bool keepProportion, double heightPerWidth, int unit, int dpi);

// The height ÷ width a stored ratio asks for (its Width ÷ Height), turned to the orientation:
// above 1 is portrait.
double OrientedRatio(double ratio, bool landscape);
double RatioOfEntry(const CropRatio& entry, bool landscape);
// The image's own height ÷ width; none without an image.
std::optional<double> ImageRatio(int imageWidth, int imageHeight);

// The rectangle inside the image: right and bottom not beyond it, left and top 0 when negative or
// beyond right and bottom.
RECT LimitCropRect(RECT rect, int imageWidth, int imageHeight);

// 39.37 pixels a metre per dot an inch, in single precision and truncated (300 gives 11811).
LONG PixelsPerMetre(int dpi);

// Cuts `rect` (limited to the source) out of `source`; a print resolution (unit not pixels, dpi
// not 0) goes into the result's header. False for an empty cut.
bool CutCrop(const CDIBPtr& source, RECT rect, int unit, int dpi, CDIBPtr& result);

// The "Crop" command list of the page's settings.
struct CropSettings {
    int keepProportion = 0;
    int landscape = 0;
    int proportion = -1;  // ratio list index, -1 none
    int unit = 0;
    std::wstring width, height, dpi;  // the boxes' texts
    RECT rect{};
};
std::wstring WriteCropSettings(const CropSettings& settings);
// False when the text is no command list. Missing numbers read as 0, texts are cut to 20
// characters, the unit is held to the list.
bool ReadCropSettings(const std::wstring& text, CropSettings& settings);
