/*
 * Fills two 8-bit grey maps of local levels, m_minImage and m_maxImage, through IP_LocalMinMax and
 * then runs ApplyFilter on the same source. RunBasic drives the whole path: it checks the
 * rectangle, has CreateMinMaxDIBs build or reuse the maps, creates the output and filters into it.
 * PrepareMinMax ends once the maps are ready. The histograms and the level probe read the maps,
 * m_luminance and the source, so they return 0 until the maps exist. Sources of 24 and 64 bits
 * also need m_luminance, which is built and released together with the maps.
 */
#include "Develop/LocalContrastEnhancement.h"

#include "Effects/DeveloperTuning.h"
#include "Effects/LocalMinMax.h"
#include "Effects/RawImage.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/DIBManager.h"
#include "LCEProgress.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes biHeight rather than GetHeight() because its sign holds the row order: the new image then
// stores its rows as the given one does, and GetScanLine(y) means the same picture row in both.
// The loops that walk source and maps together depend on this.
CDIBPtr CreateGrey8(const CDIBPtr& like, const wchar_t* name) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    CDIBPtr image = manager->CreateDIB(like->GetWidth(), like->GetBitmapInfo()->bmiHeader.biHeight, 8, 256);
    if (image.IsNull())
        return {};
    RGBQUAD* palette = image->GetPalette();
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    image->SetName(name);
    return image;
}

// Spreads each map over 0..255 in place, by its own range and not a common one. A map running from
// 50 to 200 turns 125 into 75 * 255 / 150 = 127.
void Stretch(const CDIBPtr& a, const CDIBPtr& b) {
    auto range = [](const CDIBPtr& image, int& lo, int& hi) {
        lo = 255, hi = 0;
        for (int y = 0; y < image->GetHeight(); ++y) {
            const uint8_t* row = image->GetScanLine(y);
            for (int x = 0; x < image->GetWidth(); ++x)
                lo = std::min<int>(lo, row[x]), hi = std::max<int>(hi, row[x]);
        }
    };
    int loA, hiA, loB, hiB;
    range(a, loA, hiA);
    range(b, loB, hiB);
    // When just one map spans the full range, its remap changes nothing, as (i - 0) * 255 / 255 is
    // i.
    if (loA == 0 && hiA == 255 && loB == 0 && hiB == 255)
        return;
    auto remap = [](const CDIBPtr& image, int lo, int hi) {
        uint8_t table[256];
        // A flat map has hi - lo = 0 and becomes 128 throughout, which avoids the division by
        // zero. The clamp matters for entries outside lo..hi, which no pixel of the map uses.
        for (int i = 0; i < 256; ++i)
            table[i] = uint8_t(lo == hi ? 128 : std::clamp((i - lo) * 255 / (hi - lo), 0, 255));
        for (int y = 0; y < image->GetHeight(); ++y) {
            uint8_t* row = image->GetScanLine(y);
            for (int x = 0; x < image->GetWidth(); ++x)
                row[x] = table[row[x]];
        }
    };
    remap(a, loA, hiA);
    remap(b, loB, hiB);
}

}  // namespace

// Turning the state off drops the maps at once; while it is on, CreateMinMaxDIBs may reuse them.
void CLocalContrastEnhancement::SetKeepState(int on) {
    m_keep = on ? 1 : 0;
    if (!on)
        ReleaseLocalImages();
}

void CLocalContrastEnhancement::ReleaseLocalImages() {
    m_minImage.Release();
    m_maxImage.Release();
    m_luminance.Release();
}

// An empty result stands for wrong parameters, a missing source, a bad rectangle, a failed
// allocation or a cancel alike. The maps cover the whole source even when the rectangle is small;
// the output has the size of the rectangle.
CDIBPtr CLocalContrastEnhancement::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CLCEParams*>(&base);
    if (!params || source.IsNull() || !source->GetBits())
        return {};
    m_source = source;
    const int w = source->GetWidth(), h = source->GetHeight();
    RECT r = params->rect;
    // A rectangle without width or height selects the whole image. This comes before the range
    // check, which refuses reversed edges such as left 40, right 10.
    if (r.left == r.right || r.top == r.bottom)
        r = RECT{0, 0, w, h};
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left > r.right || r.top > r.bottom)
        return {};
    const int debug = DeveloperTuningInt(L"LocalLevels", L"Debug", 0);
    if (!CreateMinMaxDIBs(params->maxRadius, params->minRadius, params->levelMethod, params->iterationMode,
                          params->stretchLevels, params->progressFunc, params->progressData))
        return {};
    if (debug != 0) {
        // The chosen map is taken before ReleaseLocalImages clears the members. A debug value
        // other than 0, 1 or 2 gives an empty result.
        const CDIBPtr shown = debug == 1 ? m_minImage : debug == 2 ? m_maxImage : CDIBPtr();
        ReleaseLocalImages();
        return shown;
    }
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    CDIBPtr output = manager->CreateDIB(int(r.right - r.left), int(r.bottom - r.top), source->GetBitCount(),
                                        source->GetNumColors(), source->GetPalette(), nullptr,
                                        source->GetBitCount() == 16);
    if (output.IsNull())
        return {};
    if (!ApplyFilter(&output->GetBitmapInfo()->bmiHeader, output->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                     source->GetBits(), params->brighteningCurve, params->darkeningCurve, params->amount,
                     params->logTone, params->sineTone, params->scaleDarkening, params->useGainTable,
                     params->logCurveStrength, params->contrastStrength, params->showClipping, r,
                     params->progressFunc, params->progressData))
        return {};
    return output;
}

int CLocalContrastEnhancement::PrepareMinMax(const CDIBPtr& source, int maxRadius, int minRadius, int method,
                                             int mode, int stretch, FilterProgressFunc progress, void* context) {
    m_source = source;
    return CreateMinMaxDIBs(maxRadius, minRadius, method, mode, stretch, progress, context);
}

// Returns 1 with both maps ready, 0 on a missing source, a failed allocation or a cancel. Reuse
// also asks that the presence of m_luminance fits the source's depth: none up to 16 bits, one
// above.
int CLocalContrastEnhancement::CreateMinMaxDIBs(int maxRadius, int minRadius, int method, int mode, int stretch,
                                                FilterProgressFunc progress, void* context) {
    const CDIBPtr source = Source();
    if (source.IsNull() || !source->GetBits())
        return 0;
    // The key is the four parameters; maps of another size than the source are never reused.
    if (m_keep && !m_minImage.IsNull() && !m_maxImage.IsNull() && maxRadius == m_cachedMaxRadius &&
        minRadius == m_cachedMinRadius && method == m_cachedMethod && mode == m_cachedMode &&
        m_minImage->GetWidth() == source->GetWidth() && m_minImage->GetHeight() == source->GetHeight() &&
        (m_luminance.IsNull() ? source->GetBitCount() <= 16 : source->GetBitCount() > 16))
        return 1;
    ReleaseLocalImages();
    DeltaTimer timer(L"LocalContrastEnhancement::CreateMinMaxDIBs()");
    const int bits = source->GetBitCount(), w = source->GetWidth(), h = source->GetHeight();
    ThrottledProgress report(progress, context, h);
    bool cancelled = false;
    // Grey sources of 8 and 16 bits need no luminance image, since their samples are read
    // directly. For 64 bits it holds 16-bit samples, for 24 bits bytes.
    if (bits == 24 || bits == 64) {
        CDIBManagerPtr manager = GetDIBManager();
        m_luminance = bits == 24 ? CreateGrey8(source, L"LCE.Luminance")
                      : manager  ? manager->CreateDIB(w, source->GetBitmapInfo()->bmiHeader.biHeight, 16, 0, nullptr,
                                                      nullptr, true)
                                 : CDIBPtr();
        if (m_luminance.IsNull())
            return 0;
        for (int y = 0; y < h && !cancelled; ++y) {
            const uint8_t* in = source->GetScanLine(y);
            uint8_t* out = m_luminance->GetScanLine(y);
            for (int x = 0; x < w; ++x) {
                int rgb[3];
                ReadRgb(in, x, bits == 64, rgb);
                // The weights add up to 1024, so the shift by 10 divides by their sum and 512
                // rounds: white stays 255, and pure red gives (306 * 255 + 512) >> 10 = 76. With
                // 16-bit channels the sum stays near 67 million, well inside an int.
                const int luminance = (306 * rgb[0] + 601 * rgb[1] + 117 * rgb[2] + 512) >> 10;
                if (bits == 24)
                    out[x] = uint8_t(luminance);
                else
                    reinterpret_cast<uint16_t*>(out)[x] = uint16_t(luminance);
            }
            cancelled = !report.Report(y);
        }
    }
    timer.Trace(L"Get luminance image", true, true);
    int ok = 0;
    if (!cancelled) {
        m_minImage = CreateGrey8(source, L"LCE.LocalToneMapMin");
        m_maxImage = CreateGrey8(source, L"LCE.LocalToneMapMax");
        // The radii go in as minimum, then maximum, the reverse of this method's own parameters.
        // If either map could not be created, the call is skipped.
        ok = !m_minImage.IsNull() && !m_maxImage.IsNull() &&
             IP_LocalMinMax(&source->GetBitmapInfo()->bmiHeader, source->GetBits(), m_minImage->GetBits(),
                            m_maxImage->GetBits(), minRadius, maxRadius, method, mode, progress, context);
    }
    timer.Trace(L"IP_LocalMinMax     ", true, true);
    // Storing the key before the result is known does no harm: a failure releases the maps, and
    // reuse requires both.
    m_cachedMaxRadius = maxRadius, m_cachedMinRadius = minRadius, m_cachedMethod = method, m_cachedMode = mode;
    if (!ok) {
        ReleaseLocalImages();
        return 0;
    }
    // Stretching comes before the histograms, because their rows are indexed by the final map
    // levels.
    if (stretch)
        Stretch(m_minImage, m_maxImage);
    if (m_createHistograms)
        CreateMinMaxHistograms({});
    return 1;
}

// Builds two tables of 256 rows by 256 columns: m_black has a row for each level of the minimum
// map, m_white for each level of the maximum map, and the column is the pixel's value. An empty
// argument means the current source. Any image used must match the maps in size.
int CLocalContrastEnhancement::CreateMinMaxHistograms(const CDIBPtr& given) {
    DeltaTimer timer(L"CLocalContrastEnhancement::CreateMinMaxHistograms");
    const int blackType = DeveloperTuningInt(L"LocalLevels", L"BlackClippingType", 1);
    const int whiteType = DeveloperTuningInt(L"LocalLevels", L"WhiteClippingType", 3);
    const CDIBPtr image = given.IsNull() ? Source() : given;
    if (image.IsNull() || !image->GetBits() || m_minImage.IsNull() || m_maxImage.IsNull() ||
        image->GetWidth() != m_minImage->GetWidth() || image->GetHeight() != m_minImage->GetHeight())
        return 0;
    const int bits = image->GetBitCount();
    const bool colour = bits == 24 || bits == 64;
    if (colour && (m_luminance.IsNull() || m_luminance->GetWidth() != image->GetWidth() ||
                   m_luminance->GetHeight() != image->GetHeight()))
        return 0;
    if (!colour && bits != 8 && bits != 16)
        return 0;
    m_black.assign(65536, 0);
    m_white.assign(65536, 0);
    std::fill(std::begin(m_valueHistogram), std::end(m_valueHistogram), 0u);
    // Which values of a colour pixel a histogram counts, by its clipping type.
    auto countColour = [](uint32_t* row, int type, int smallest, int largest, int luminance, const int rgb[3]) {
        switch (type) {
        case 0: ++row[smallest]; break;
        case 1: ++row[largest]; break;
        case 2: ++row[luminance]; break;
        case 3: ++row[rgb[0]], ++row[rgb[1]], ++row[rgb[2]]; break;
        default: break;
        }
    };
    for (int y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* in = image->GetScanLine(y);
        const uint8_t* mins = m_minImage->GetScanLine(y);
        const uint8_t* maxs = m_maxImage->GetScanLine(y);
        const uint8_t* lum = colour ? m_luminance->GetScanLine(y) : nullptr;
        for (int x = 0; x < image->GetWidth(); ++x) {
            // A pixel of value 65 where the minimum map holds 20 counts in m_black at 20 * 256 +
            // 65 = 5185.
            uint32_t* black = m_black.data() + size_t(mins[x]) * 256;
            uint32_t* white = m_white.data() + size_t(maxs[x]) * 256;
            if (!colour) {
                const int v = bits == 8 ? in[x] : reinterpret_cast<const uint16_t*>(in)[x] >> 8;
                ++black[v], ++white[v], ++m_valueHistogram[v];
                continue;
            }
            int rgb[3];
            ReadRgb(in, x, bits == 64, rgb);
            int luminance = lum[x];
            // Deep samples keep their high byte, so that they fit the 256 columns.
            if (bits == 64) {
                for (int& c : rgb)
                    c >>= 8;
                luminance = reinterpret_cast<const uint16_t*>(lum)[x] >> 8;
            }
            const int smallest = std::min({rgb[0], rgb[1], rgb[2]}), largest = std::max({rgb[0], rgb[1], rgb[2]});
            ++m_valueHistogram[luminance];
            // Black clipping type 1 counts the largest channel, white type 1 the smallest.
            countColour(black, blackType, smallest, largest, luminance, rgb);
            // Types 0 and 1 are swapped for white, so type 0 picks the channel nearest the
            // clipping end in both tables: for channels 10, 50 and 200 it counts 10 in black and
            // 200 in white.
            countColour(white, whiteType == 0 ? 1 : whiteType == 1 ? 0 : whiteType, smallest, largest, luminance,
                        rgb);
        }
    }
    if (colour) {
        // Type 3 added three counts a pixel. Dividing by 3 rounds up, so a bin hit once stays 1
        // and a bin of 4 becomes 2.
        for (auto [histogram, type] : {std::pair{&m_black, blackType}, {&m_white, whiteType}})
            if (type == 3)
                for (uint32_t& bin : *histogram)
                    bin = (bin + 2) / 3;
    }
    return 1;
}

// The output pointers may be null. Both map levels are written before the source is examined, so
// they can be set even when the result is 0.
int CLocalContrastEnhancement::ProbeLocalLevels(int x, int y, int* maxLevel, int* minLevel, int* value) const {
    if (m_minImage.IsNull() || m_maxImage.IsNull())
        return 0;
    const int w = m_minImage->GetWidth(), h = m_minImage->GetHeight();
    // Column 0 and row 0 are refused, as the dialogs have always read them.
    if (!(x > 0 && x < w && y > 0 && y < h))
        return 0;
    // y counts from the top of the picture, while a bottom-up image stores its last row first:
    // with h = 100, y = 10 is row 89.
    const int row = m_minImage->IsTopDown() ? y : h - y - 1;
    if (maxLevel)
        *maxLevel = m_maxImage->GetScanLine(row)[x];
    if (minLevel)
        *minLevel = m_minImage->GetScanLine(row)[x];
    const CDIBPtr source = Source();
    if (source.IsNull() || !source->GetBits())
        return 0;
    // Deep values are rounded to 8 bits here, so 65535 gives 256 and needs the limit below. A
    // colour source without luminance yields -1, which is refused.
    int v;
    switch (source->GetBitCount()) {
    case 8: v = source->GetScanLine(row)[x]; break;
    case 16: v = (reinterpret_cast<const uint16_t*>(source->GetScanLine(row))[x] + 128) >> 8; break;
    case 24: v = m_luminance.IsNull() ? -1 : m_luminance->GetScanLine(row)[x]; break;
    case 64:
        v = m_luminance.IsNull() ? -1 : (reinterpret_cast<const uint16_t*>(m_luminance->GetScanLine(row))[x] + 128) >> 8;
        break;
    default: return 0;
    }
    if (v < 0)
        return 0;
    if (value)
        *value = std::min(v, 255);  // values rounding past the top level read as 255
    return 1;
}
