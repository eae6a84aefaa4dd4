/*
 * Does the arithmetic and storage behind a crop page, as free functions that share no state. Sizes
 * convert between units by way of inches, with the dpi as the bridge to pixels, and ratios are
 * handled as height per width. CutCrop limits the rectangle to the bitmap before cutting, and the
 * settings travel as a Crop command in XML that ReadCropSettings checks on the way back in.
 */
#include "Edit/CropPageModel.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Develop/CommandListDocument.h"
#include "Edit/CropRatioStore.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr double kInchesPerCentimetre = 0.3937, kCentimetresPerInch = 2.54000508001016;
constexpr double kInchesPerMillimetre = 0.0394, kMillimetresPerInch = 25.38071065989848;
constexpr size_t kMaxText = 20;

double RoundPixels(double v) { return std::trunc(v + 0.5); }

// The stored text may be longer than a field holds, so it is capped at 20 characters. The zeroed
// buffer and wcsnlen keep the result bounded even if no terminator was written.
std::wstring ReadText(CEITCCXMLParser& doc, const wchar_t* id) {
    wchar_t buffer[kMaxText + 1] = {};
    if (!doc.GetString(id, buffer, int(kMaxText + 1)))
        return {};
    return std::wstring(buffer, wcsnlen(buffer, kMaxText));
}

}  // namespace

CropSize ConvertCropSize(CropSize size, int from, int to, int dpi) {
    if (from == to || dpi <= 0)
        return size;
    // The pixel step comes first and the metric factors multiply onto it. 10 cm to pixels at 300
    // dpi gives 300 * 0.3937 = 118.11, so 1181.1, rounded to 1181.
    double factor = from == kCropPixels ? 1.0 / dpi : to == kCropPixels ? double(dpi) : 1.0;
    if (from == kCropCentimetres)
        factor *= kInchesPerCentimetre;
    else if (to == kCropCentimetres)
        factor *= kCentimetresPerInch;
    // A separate chain from the centimetre one, so that centimetres to millimetres picks up both
    // factors: 0.3937 * 25.3807 is about 9.99.
    if (from == kCropMillimetres)
        factor *= kInchesPerMillimetre;
    else if (to == kCropMillimetres)
        factor *= kMillimetresPerInch;
    size.width *= factor;
    size.height *= factor;
    if (to == kCropPixels) {
        size.width = RoundPixels(size.width);
        size.height = RoundPixels(size.height);
    }
    return size;
}

std::wstring FormatCropValue(double value, int unit) {
    wchar_t text[64];
    std::swprintf(text, 64, unit == kCropPixels ? L"%.0f" : L"%.2f", value);
    return text;
}

CropSize CropMaximum(int imageWidth, int imageHeight, bool keepProportion, double heightPerWidth, int unit, int dpi) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return {-1, -1};
    CropSize max{double(imageWidth), double(imageHeight)};
    if (keepProportion && heightPerWidth > 0) {
        // Each side is limited by what the other allows. An image of 3000 by 2000 at 1.5 gives a
        // width of 2000 / 1.5 = 1333.3 and a height of 2000.
        max.width = std::min(max.width, imageHeight / heightPerWidth);
        max.height = std::min(max.height, imageWidth * heightPerWidth);
    }
    if (unit == kCropPixels || dpi <= 0)
        return max;
    const double factor = unit == kCropInches         ? 1.0 / dpi
                          : unit == kCropCentimetres ? kCentimetresPerInch / dpi
                                                     : kMillimetresPerInch / dpi;
    return {max.width * factor, max.height * factor};
}

double OrientedRatio(double ratio, bool landscape) {
    if (ratio > 0 && ((landscape && ratio > 1) || (!landscape && ratio < 1)))
        return 1 / ratio;
    return ratio;
}

// Which side is divided by which does not matter here, because OrientedRatio inverts the quotient
// when it disagrees with the orientation.
double RatioOfEntry(const CropRatio& entry, bool landscape) {
    return OrientedRatio(double(entry.width) / entry.height, landscape);
}

std::optional<double> ImageRatio(int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return std::nullopt;
    return double(imageHeight) / imageWidth;
}

// The result can still be empty or inverted, for instance when right is negative, so CutCrop tests
// it again before cutting.
RECT LimitCropRect(RECT r, int imageWidth, int imageHeight) {
    r.right = std::min<LONG>(r.right, imageWidth);
    r.bottom = std::min<LONG>(r.bottom, imageHeight);
    if (r.left < 0 || r.left > r.right)
        r.left = 0;
    if (r.top < 0 || r.top > r.bottom)
        r.top = 0;
    return r;
}

LONG PixelsPerMetre(int dpi) {
    // The float matters: 300 * 39.37f is about 11810.9997, which single precision rounds to 11811
    // before the truncation. Kept as a double it would give 11810.
    const float product = float(dpi) * 39.37f;
    return LONG(product);
}

bool CutCrop(const CDIBPtr& source, RECT rect, int unit, int dpi, CDIBPtr& result) {
    if (source.IsNull())
        return false;
    const RECT r = LimitCropRect(rect, source->GetWidth(), source->GetHeight());
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    CImagePtr cut;
    CropDIB(cut, source, r);
    if (cut.IsNull())
        return false;
    result = cut.GetDIB();
    if (result.IsNull())
        return false;
    if (unit != kCropPixels && dpi > 0) {
        BITMAPINFOHEADER& header = result->GetBitmapInfo()->bmiHeader;
        header.biXPelsPerMeter = header.biYPelsPerMeter = PixelsPerMetre(dpi);
    }
    return true;
}

std::wstring WriteCropSettings(const CropSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Crop");
    doc.SetInt(L"CropPortion", s.keepProportion);
    doc.SetInt(L"CropLandscape", s.landscape);
    doc.SetInt(L"Proportion", s.proportion);
    doc.SetInt(L"Units", s.unit);
    doc.SetString(L"Width", s.width.c_str());
    doc.SetString(L"Height", s.height.c_str());
    doc.SetString(L"DPI", s.dpi.c_str());
    doc.SetInt(L"RectLeft", int(s.rect.left));
    doc.SetInt(L"RectTop", int(s.rect.top));
    doc.SetInt(L"RectRight", int(s.rect.right));
    doc.SetInt(L"RectBottom", int(s.rect.bottom));
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadCropSettings(const std::wstring& text, CropSettings& s) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // Values are gathered in a local object, so s stays untouched when the text does not parse.
    CropSettings read;
    int left = 0, top = 0, right = 0, bottom = 0;
    read.proportion = 0;
    doc.GetInt(L"RectLeft", left);
    doc.GetInt(L"RectTop", top);
    doc.GetInt(L"RectRight", right);
    doc.GetInt(L"RectBottom", bottom);
    read.rect = {left, top, right, bottom};
    doc.GetInt(L"CropPortion", read.keepProportion);
    doc.GetInt(L"CropLandscape", read.landscape);
    doc.GetInt(L"Proportion", read.proportion);
    doc.GetInt(L"Units", read.unit);
    read.keepProportion = read.keepProportion ? 1 : 0;
    read.landscape = read.landscape ? 1 : 0;
    // The unit selects conversion factors elsewhere, so a number outside the known range falls
    // back to pixels.
    if (read.unit < kCropPixels || read.unit > kCropMillimetres)
        read.unit = kCropPixels;
    read.dpi = ReadText(doc, L"DPI");
    read.width = ReadText(doc, L"Width");
    read.height = ReadText(doc, L"Height");
    s = std::move(read);
    return true;
}
