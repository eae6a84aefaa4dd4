/*
 * Models a resize form as six texts, a width and height each in pixels, percent and print units,
 * and renders or stores the outcome. The pair belonging to m_mode is the truth: Scale reads it,
 * TargetSize turns it into limited pixels, and Recompute rewrites the other texts from it. Edit
 * limits the typed text, updates the partner field if the aspect is kept, and then recomputes.
 * Start must run first, because it supplies the source size and maximum used as divisors and
 * limits.
 */
#include "Edit/ResizePageModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include <unistd.h>

#include "Develop/CommandListDocument.h"
#include "Develop/Resample.h"
#include "Edit/CropPageModel.h"
#include "ImageLib/FilterParams.h"

namespace {

// Equals no field index, so Recompute rewrites all six texts.
constexpr int kNoTyping = -1;

// Halves go up for values from zero on: 2.5 becomes 3.
int Round(double v) { return int(std::trunc(v + 0.5)); }

std::wstring Whole(int v) { return std::to_wstring(v); }

std::wstring Hundredths(double v) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", v);
    return text;
}

bool IsPrint(ResizeField f) { return f == ResizeField::PrintWidth || f == ResizeField::PrintHeight; }

}  // namespace

// A length times this factor times the resolution gives pixels: 10 at index 1 and 300 ppi is 10 *
// 0.3937 * 300 = 1181.1. An index other than 1 or 2 counts as 1.0.
double ResizeUnitFactor(int unitIndex) { return unitIndex == 1 ? 0.3937 : unitIndex == 2 ? 0.0394 : 1.0; }

SIZE ResizeMaximum(int sourceWidth, int sourceHeight, int bitsPerPixel, double availableBytes) {
    // Rows are padded to four bytes: 101 pixels of 24 bits need 303 bytes and take 304.
    const double rowBytes = std::trunc((double(bitsPerPixel) * sourceWidth + 31) / 32) * 4;
    const double bytes = rowBytes * sourceHeight;
    // The square root spreads the growth over both sides. Memory for 100 times the source bytes
    // gives 0.8 * 10 = 8, so a side of 1000 may reach 8000. Unknown memory or an empty source
    // gives 0.
    const double g = bytes > 0 && availableBytes > 0 ? 0.8 * std::sqrt(availableBytes / bytes) : 0;
    const auto side = [&](int source) {
        // The cap is applied while still a double, since converting a larger value to LONG would
        // be undefined. Sides below 5000 are then raised to 5000.
        const double v = std::min(std::trunc(g * source), double(INT32_MAX));
        return LONG(std::max(5000.0, v));
    };
    return {side(sourceWidth), side(sourceHeight)};
}

// Returns 0 when the system gives no answer, and ResizeMaximum then falls back to 5000 a side.
double AvailablePhysicalMemory() {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? double(pages) * double(size) : 0;
}

// Ratios are height per width. Entry 0 and indexes out of range give 0, which SetAspectRatio takes
// as the source's own ratio.
double ResizeAspectOfEntry(int index) {
    static constexpr double kRatios[] = {0, 1.0, 1.5, 0.6666666666666666, 1.6666666666666667, 0.6};
    return index >= 1 && index <= 5 ? kRatios[index] : 0;
}

std::wstring CustomAspectEntryText(const std::wstring& caption, int width, int height) {
    wchar_t numbers[64];
    std::swprintf(numbers, 64, L"(%dx%d)", width, height);
    return caption + numbers;
}

bool RenderResize(const CDIBPtr& source, SIZE target, int method, float sharpness, int printResolution,
                  PixelProgressFunc progress, void* context, CDIBPtr& result) {
    if (source.IsNull())
        return false;
    CResampleParams params;
    params.width = int(target.cx);
    params.height = int(target.cy);
    params.method = method;
    params.sharpness = sharpness;
    params.skinProtection = 1;
    params.progressFunc = progress;
    params.progressData = context;
    CResample resample;
    CDIBPtr resized = resample.Run(source, params);
    if (resized.IsNull())
        return false;
    // A resolution of 0 or less leaves the density in the header as the resampler set it.
    if (printResolution > 0) {
        BITMAPINFOHEADER& header = resized->GetBitmapInfo()->bmiHeader;
        header.biXPelsPerMeter = header.biYPelsPerMeter = PixelsPerMetre(printResolution);
    }
    result = resized;
    return true;
}

std::wstring WriteResizeSettings(const ResizeSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Resize");
    doc.SetInt(L"ActualUnit", s.unit);
    doc.SetInt(L"ActualResolution", s.resolution);
    doc.SetInt(L"AspectRatioSel", s.aspectSelection);
    // Rounds to six decimals: 0.66666666 is stored as 0.666667.
    doc.SetFloat(L"AspectRatio", std::floor(s.aspectRatio * 1000000 + 0.5) / 1000000);
    doc.SetInt(L"Filter", s.filter);
    doc.SetFloat(L"Sharpness", s.sharpness);
    doc.SetInt(L"KeepAspectRatio", s.keepAspect);
    doc.SetInt(L"RadioPixels", s.radioPixels);
    doc.SetInt(L"RadioPercent", s.radioPercent);
    doc.SetInt(L"RadioActual", s.radioActual);
    doc.SetInt(L"EditPixelWidth", s.pixelWidth);
    doc.SetInt(L"EditPixelHeight", s.pixelHeight);
    doc.SetInt(L"EditPercentWidth", s.percentWidth);
    doc.SetInt(L"EditPercentHeight", s.percentHeight);
    // Print sizes are stored twice, 1234 as a whole 12 and as the exact 1234. ReadResizeSettings
    // prefers the exact entry.
    doc.SetInt(L"EditActualWidth", s.printWidthX100 / 100);
    doc.SetInt(L"EditActualHeight", s.printHeightX100 / 100);
    doc.SetInt(L"PrintWidthX100", s.printWidthX100);
    doc.SetInt(L"PrintHeightX100", s.printHeightX100);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadResizeSettings(const std::wstring& text, ResizeSettings& s) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // Reading goes into a fresh object, so entries that are absent do not inherit values from s,
    // and s is replaced only once the text has parsed.
    ResizeSettings r;
    doc.GetInt(L"ActualUnit", r.unit);
    doc.GetInt(L"ActualResolution", r.resolution);
    doc.GetInt(L"AspectRatioSel", r.aspectSelection);
    doc.GetFloat(L"AspectRatio", r.aspectRatio);
    doc.GetInt(L"Filter", r.filter);
    doc.GetFloat(L"Sharpness", r.sharpness);
    doc.GetInt(L"KeepAspectRatio", r.keepAspect);
    doc.GetInt(L"RadioPixels", r.radioPixels);
    doc.GetInt(L"RadioPercent", r.radioPercent);
    doc.GetInt(L"RadioActual", r.radioActual);
    doc.GetInt(L"EditPixelWidth", r.pixelWidth);
    doc.GetInt(L"EditPixelHeight", r.pixelHeight);
    doc.GetInt(L"EditPercentWidth", r.percentWidth);
    doc.GetInt(L"EditPercentHeight", r.percentHeight);
    int whole = 0;
    // Without the exact entry the whole one is scaled up, so 12 becomes 1200 hundredths.
    if (!doc.GetInt(L"PrintWidthX100", r.printWidthX100) && doc.GetInt(L"EditActualWidth", whole))
        r.printWidthX100 = whole * 100;
    whole = 0;
    if (!doc.GetInt(L"PrintHeightX100", r.printHeightX100) && doc.GetInt(L"EditActualHeight", whole))
        r.printHeightX100 = whole * 100;
    // Outside input: a ratio that is no positive number is the image's own.
    if (!std::isfinite(r.aspectRatio) || r.aspectRatio < 0)
        r.aspectRatio = 0;
    if (!std::isfinite(r.sharpness))
        r.sharpness = 0.5;
    s = r;
    return true;
}

std::vector<std::pair<UINT, ResizeSettings>> ResizePresets() {
    // The flag picks both the mode and the pair that w and h fill. An aspect of 0 means the
    // source's own; 0.75 is 480 / 640.
    const auto preset = [](bool pixels, int w, int h, double aspect) {
        ResizeSettings s;
        s.resolution = 300;
        s.filter = 5;
        s.sharpness = 0.5;
        s.aspectRatio = aspect;
        (pixels ? s.radioPixels : s.radioPercent) = 1;
        (pixels ? s.pixelWidth : s.percentWidth) = w;
        (pixels ? s.pixelHeight : s.percentHeight) = h;
        return s;
    };
    return {{26602, preset(false, 50, 50, 0)},
            {26700, preset(false, 200, 200, 0)},
            {26811, preset(true, 640, 480, 0.75)},
            {26812, preset(true, 800, 600, 0.75)},
            {26813, preset(true, 1024, 768, 0.75)}};
}

void ResizeModel::Start(int sourceWidth, int sourceHeight, SIZE maximum) {
    // A size of 0 or less becomes 100, which keeps the divisions by the source size valid.
    m_sourceWidth = sourceWidth > 0 ? sourceWidth : 100;
    m_sourceHeight = sourceHeight > 0 ? sourceHeight : 100;
    m_max = maximum;
    // The percent limits mirror the pixel limits: a maximum of 5000 for a source of 1000 is 500 %.
    m_maxPercent = {LONG(Round(double(m_max.cx) / m_sourceWidth * 100)), LONG(Round(double(m_max.cy) / m_sourceHeight * 100))};
    m_mode = kResizePixels;
    m_unit = 0;
    m_unitFactor = 1.0;
    m_resolution = 300;
    m_keepAspect = true;
    m_aspect = double(m_sourceHeight) / m_sourceWidth;
    // The texts must be filled before UpdateFromPixelWidth, which derives the heights from the
    // width texts.
    Set(ResizeField::PixelWidth, Whole(m_sourceWidth));
    Set(ResizeField::PixelHeight, Whole(m_sourceHeight));
    Set(ResizeField::PercentWidth, L"100");
    Set(ResizeField::PercentHeight, L"100");
    Set(ResizeField::PrintWidth, Hundredths(m_sourceWidth / 300.0));
    Set(ResizeField::PrintHeight, Hundredths(m_sourceHeight / 300.0));
    UpdateFromPixelWidth();
    Recompute(kNoTyping);
}

// A stored ratio of 0 or less means the source's own. The first call replaces it with the computed
// ratio, which is why this method is not const.
double ResizeModel::Aspect() {
    if (m_aspect <= 0)
        m_aspect = double(m_sourceHeight) / m_sourceWidth;
    return m_aspect;
}

// Parsing stops at the first character that does not fit: "12abc" gives 12 and an empty text gives
// 0.
double ResizeModel::Value(ResizeField field) const {
    const std::wstring& t = Text(field);
    return IsPrint(field) ? std::wcstod(t.c_str(), nullptr) : double(std::wcstol(t.c_str(), nullptr, 10));
}

// The pixel maximum in the print unit: 5000 pixels at 300 ppi and factor 1.0 are 16.67.
double ResizeModel::PrintLimit(ResizeField field) const {
    const double max = field == ResizeField::PrintWidth ? m_max.cx : m_max.cy;
    return max / (m_resolution * m_unitFactor);
}

// Gives the horizontal and vertical factors from source to target, read from the mode's own pair.
// A print width of 10 at 300 ppi and factor 1.0 on a source of 2000 gives 3000 / 2000 = 1.5.
std::pair<double, double> ResizeModel::Scale() const {
    switch (m_mode) {
    case kResizePercent:
        return {Value(ResizeField::PercentWidth) / 100, Value(ResizeField::PercentHeight) / 100};
    case kResizePrint: {
        const double dots = m_unitFactor * m_resolution;
        return {Value(ResizeField::PrintWidth) * dots / m_sourceWidth, Value(ResizeField::PrintHeight) * dots / m_sourceHeight};
    }
    default:
        return {Value(ResizeField::PixelWidth) / m_sourceWidth, Value(ResizeField::PixelHeight) / m_sourceHeight};
    }
}

SIZE ResizeModel::TargetSize() const {
    const auto [x, y] = Scale();
    const auto side = [](double source, double scale, LONG max) {
        const double v = std::trunc(source * scale + 0.5);
        // wcstod accepts "nan", so a scale can be no number; that becomes 3, as does any side
        // below 3. The clamp comes before the conversion to LONG.
        return std::max<LONG>(3, std::isfinite(v) ? LONG(std::clamp(v, 0.0, double(max))) : 3);
    };
    return {side(m_sourceWidth, x, m_max.cx), side(m_sourceHeight, y, m_max.cy)};
}

double ResizeModel::Megapixels() const {
    const SIZE t = TargetSize();
    return double(t.cx) * t.cy / 1000000;
}

bool ResizeModel::IsUnchanged() const {
    const SIZE t = TargetSize();
    return t.cx == m_sourceWidth && t.cy == m_sourceHeight;
}

void ResizeModel::Recompute(int typing) {
    // Scale and target are taken before any text is overwritten, since both are parsed from those
    // texts.
    const auto [x, y] = Scale();
    const SIZE target = TargetSize();
    // The order must match the ResizeField values, because Edit passes int(field) as the index to
    // skip. The pixel texts come from the limited target, so a partner beyond the maximum is cut
    // here. The field being typed in keeps its text.
    const std::wstring texts[6] = {Whole(target.cx),
                                   Whole(target.cy),
                                   Whole(Round(x * 100)),
                                   Whole(Round(y * 100)),
                                   Hundredths(m_sourceWidth * x / (m_resolution * m_unitFactor)),
                                   Hundredths(m_sourceHeight * y / (m_resolution * m_unitFactor))};
    for (int f = 0; f < 6; ++f)
        if (f != typing)
            m_text[size_t(f)] = texts[f];
}

void ResizeModel::UpdateFromPixelWidth() {
    const double ratio = Aspect();
    Set(ResizeField::PixelHeight, Whole(Round(Value(ResizeField::PixelWidth) * ratio)));
    // The percentages relate to different sides, so the ratio is applied in pixels. For a 1000x500
    // source and ratio 1, a width of 50 % is 500 pixels, and that height is 100 %.
    Set(ResizeField::PercentHeight,
        Whole(Round(m_sourceWidth * Value(ResizeField::PercentWidth) / 100 * ratio / m_sourceHeight * 100)));
    Set(ResizeField::PrintHeight, Hundredths(Value(ResizeField::PrintWidth) * ratio));
}

// Returns the text the field now holds, which differs from the typed one if that was too large.
// The field should belong to the current mode, because the recomputation starts from the mode's
// pair.
std::wstring ResizeModel::Edit(ResizeField field, const std::wstring& typed) {
    std::wstring text = typed;
    const double value = IsPrint(field) ? std::wcstod(text.c_str(), nullptr) : double(std::wcstol(text.c_str(), nullptr, 10));
    switch (field) {
    case ResizeField::PixelWidth:
    case ResizeField::PixelHeight: {
        const LONG max = field == ResizeField::PixelWidth ? m_max.cx : m_max.cy;
        // Small values stay as typed, so that "1" can grow into "100"; TargetSize raises the
        // result to 3 meanwhile.
        if (value > max)
            text = Whole(max);
        break;
    }
    case ResizeField::PercentWidth:
    case ResizeField::PercentHeight: {
        const LONG max = field == ResizeField::PercentWidth ? m_maxPercent.cx : m_maxPercent.cy;
        if (value > max)
            text = Whole(max);
        break;
    }
    default:
        // The slack admits the rounded limit itself: 16.6667 is shown as 16.67, which is slightly
        // larger.
        if (value > PrintLimit(field) + 0.005)
            text = Hundredths(PrintLimit(field));
        break;
    }
    // Compared after limiting, so an unchanged field does not cause its partner to be rounded
    // again.
    if (text == Text(field))
        return text;
    Set(field, text);
    if (m_keepAspect) {
        // The ratio is height per width: at 0.75 a width of 800 sets a height of 600, and a height
        // of 600 sets a width of 800.
        const double v = Value(field), ratio = Aspect();
        switch (field) {
        case ResizeField::PixelWidth: Set(ResizeField::PixelHeight, Whole(Round(v * ratio))); break;
        case ResizeField::PixelHeight: Set(ResizeField::PixelWidth, Whole(Round(v / ratio))); break;
        case ResizeField::PercentWidth:
            Set(ResizeField::PercentHeight, Whole(Round(m_sourceWidth * v / 100 * ratio / m_sourceHeight * 100)));
            break;
        case ResizeField::PercentHeight:
            Set(ResizeField::PercentWidth, Whole(Round(m_sourceHeight * v / 100 / ratio / m_sourceWidth * 100)));
            break;
        case ResizeField::PrintWidth: Set(ResizeField::PrintHeight, Hundredths(ratio * v)); break;
        case ResizeField::PrintHeight: Set(ResizeField::PrintWidth, Hundredths(v / ratio)); break;
        }
    }
    // The partner the aspect set must hold in this mode too: the recomputation takes the mode's
    // own edits as the truth.
    Recompute(int(field));
    return text;
}

// Applies the bounds that Edit does not enforce during typing. The value still goes through Edit,
// so PrintLimit can lower it further.
void ResizeModel::LeavePrintEdit(ResizeField field) {
    const double v = Value(field);
    if (v > 32767)
        Edit(field, Hundredths(32767));
    else if (v < 0.01)
        Edit(field, Hundredths(0.01));
}

void ResizeModel::StepPrintEdit(ResizeField field, int delta) {
    // The step counts hundredths: a delta of 25 adds 0.25.
    double v = Value(field) + delta / 100.0;
    if (v > PrintLimit(field) + 0.005)
        v = PrintLimit(field);
    Edit(field, Hundredths(v));
    // The spin wrote the text itself: the edit shows the stepped value.
    Recompute(kNoTyping);
}

void ResizeModel::SetKeepAspect(bool keep) {
    m_keepAspect = keep;
    // Switching on adjusts the heights to the widths; switching off leaves the numbers as they
    // are.
    if (keep) {
        UpdateFromPixelWidth();
        Recompute(kNoTyping);
    }
}

void ResizeModel::SetAspectRatio(double heightPerWidth) {
    // A ratio that is unusable is stored as 0, and Aspect resolves it during the update below. The
    // heights follow the new ratio even if m_keepAspect is off.
    m_aspect = heightPerWidth > 0 && std::isfinite(heightPerWidth) ? heightPerWidth : 0;
    UpdateFromPixelWidth();
    Recompute(kNoTyping);
}

// In print mode the numbers stay and the pixels change: 10 at 300 ppi goes from 3000 to 1181
// pixels when index 1 replaces 0. In the other modes the pixels stay and the print texts are
// converted.
void ResizeModel::SetUnit(int unitIndex) {
    m_unit = std::clamp(unitIndex, 0, 2);
    m_unitFactor = ResizeUnitFactor(m_unit);
    Recompute(kNoTyping);
}

// Returns the resolution after limiting, which can differ from ppi. As with the unit, print mode
// keeps its lengths and changes the pixel target.
int ResizeModel::SetResolution(int ppi) {
    m_resolution = std::clamp(ppi, 1, 1000);
    Recompute(kNoTyping);
    return m_resolution;
}

void ResizeModel::WriteEdits(ResizeSettings& s) const {
    s.unit = m_unit;
    s.resolution = m_resolution;
    s.aspectRatio = m_aspect;
    s.keepAspect = m_keepAspect ? 1 : 0;
    s.radioPixels = m_mode == kResizePixels;
    s.radioPercent = m_mode == kResizePercent;
    s.radioActual = m_mode == kResizePrint;
    // Only the active mode's pair is written; the other pairs become 0, and Load skips them by the
    // same flags.
    s.pixelWidth = s.radioPixels ? int(Value(ResizeField::PixelWidth)) : 0;
    s.pixelHeight = s.radioPixels ? int(Value(ResizeField::PixelHeight)) : 0;
    s.percentWidth = s.radioPercent ? int(Value(ResizeField::PercentWidth)) : 0;
    s.percentHeight = s.radioPercent ? int(Value(ResizeField::PercentHeight)) : 0;
    // Rounding is needed because 0.29 * 100 is slightly below 29 as a double.
    s.printWidthX100 = s.radioActual ? Round(Value(ResizeField::PrintWidth) * 100) : 0;
    s.printHeightX100 = s.radioActual ? Round(Value(ResizeField::PrintHeight) * 100) : 0;
}

void ResizeModel::Load(const ResizeSettings& s) {
    m_unit = std::clamp(s.unit, 0, 2);
    m_unitFactor = ResizeUnitFactor(m_unit);
    m_resolution = std::clamp(s.resolution, 1, 1000);
    m_aspect = s.aspectRatio;
    m_keepAspect = s.keepAspect != 0;
    // This runs before the stored pair is set, so the saved height wins over the one derived from
    // the ratio.
    if (m_keepAspect)
        UpdateFromPixelWidth();
    // If several flags are set, the last one tested decides the mode. The loaded numbers are not
    // limited here; TargetSize does that when it is asked.
    if (s.radioPixels) {
        m_mode = kResizePixels;
        Set(ResizeField::PixelWidth, Whole(s.pixelWidth));
        Set(ResizeField::PixelHeight, Whole(s.pixelHeight));
    }
    if (s.radioPercent) {
        m_mode = kResizePercent;
        Set(ResizeField::PercentWidth, Whole(s.percentWidth));
        Set(ResizeField::PercentHeight, Whole(s.percentHeight));
    }
    if (s.radioActual) {
        m_mode = kResizePrint;
        Set(ResizeField::PrintWidth, Hundredths(s.printWidthX100 / 100.0));
        Set(ResizeField::PrintHeight, Hundredths(s.printHeightX100 / 100.0));
    }
}
