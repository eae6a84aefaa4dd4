/*
 * Sharpens an image by pushing each sample away from its Gaussian-blurred value. RunBasic checks
 * the input, divides the progress range among the stages and picks the 8-bit or 16-bit path, both
 * of which run the template Sharpen. Colour images are split into luma and two chroma planes and
 * only the luma is sharpened; grey images are worked on directly. PrepareBlur keeps the planes and
 * the source they came from between runs, so another run on the same source can skip the split,
 * while an in-place run has to discard them.
 */
#include "Develop/UnsharpMask.h"

#include "Develop/YCbCrTables.h"
#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "Win/MulDiv.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

CUnsharpMask::~CUnsharpMask() { ReleasePlanes(); }

// Leaves m_blurSource alone. The reuse test in PrepareBlur also needs m_luma, so dropping the
// planes is enough to prevent a stale match.
void CUnsharpMask::ReleasePlanes() {
    m_luma.Release();
    m_cb.Release();
    m_cr.Release();
}

// Both branches subtract a share of b - o from the original o, so with a positive amount a sample
// darker than its blurred value gets darker and a brighter one gets brighter.
int CUnsharpMask::SharpenSample(int o, int b, int amount, int threshold, int window, int soft, int maximum) {
    const int d = b - o;
    const int a = std::abs(d);
    threshold = std::clamp(threshold, -(1 << 28), 1 << 28);  // record values may come from preset files
    int64_t v = o;
    if (!soft) {
        if (a > threshold) {
            // The percentage becomes a factor with 9 fraction bits. Amount 150 gives t = 768; with
            // o = 100 and b = 90 the shifted product is -15, so v becomes 115.
            const int t = MulDiv(amount, 512, 100);
            v = o - ((int64_t(d) * t + 256) >> 9);
        }
    } else if (a < threshold + window) {
        // The weight rises from 0 at a = 0 to 1 at the threshold and falls to 0 at the window's
        // end. A zero divisor leaves the sample: MulDiv's -1 would move it.
        const bool rising = a <= threshold;
        // 51200 is 512 * 100, which cancels the 512 applied to d and the percent in amount. With
        // threshold 8, amount 100, o = 100 and b = 96 the divisor is 4096, MulDiv(-2048, 4, 4096)
        // gives -2, half the full step, and v becomes 102.
        const int divisor = MulDiv(rising ? threshold : window, 51200, amount);
        // A threshold of 0 leads to divisor 0 when a is 0, and an amount of 0 leads to -1.
        if (divisor != 0 && divisor != -1)
            v = o - MulDiv(d * 512, rising ? a : threshold + window - a, divisor);
    }
    return int(std::clamp<int64_t>(v, 0, maximum));
}

// Returns the blur of the luma plane for colour or of the source itself for grey, and an empty
// pointer on an unsupported depth, a failed allocation or a cancelled run. For colour, success
// also leaves the three planes filled for Sharpen.
CDIBPtr CUnsharpMask::PrepareBlur(int radius, FilterProgressFunc progress, void* data) {
    const CDIBPtr& source = m_currentSource;
    if (source.IsNull() || !source->GetBits())
        return {};
    const int bits = source->GetBitCount();
    const bool colour = bits == 24 || bits == 64;
    // The planes depend on the source alone, but the blur also depends on the radius, so both must
    // match before the split is skipped.
    if (colour && !m_luma.IsNull() && m_blurSource.Get() == source.Get() && HasGaussianBlur(radius, m_luma))
        return GetGaussianBlur(radius, progress, data, m_luma, m_splitEnd, m_blurEnd);
    if (!colour && bits != 8 && bits != 16)
        return {};
    ReleasePlanes();
    m_blurSource.Release();
    if (!colour)
        return GetGaussianBlur(radius, progress, data, source, m_splitEnd, m_blurEnd);

    CDIBManagerPtr manager = GetDIBManager();
    // biHeight keeps its sign, which marks a top-down bitmap when negative, so the planes are
    // requested with the source's orientation.
    const int w = source->GetWidth(), h = source->GetBitmapInfo()->bmiHeader.biHeight;
    const bool deep = bits == 64;
    for (CDIBPtr* plane : {&m_luma, &m_cb, &m_cr}) {
        *plane = deep ? manager->CreateDIB(w, h, 16, 0, nullptr, nullptr, true) : manager->CreateGrayDIB(w, h);
        if (plane->IsNull()) {
            ReleasePlanes();
            return {};
        }
    }
    const int rows = source->GetHeight();
    if (deep) {
        RGBToYCbCr16 split;
        for (int y = 0; y < rows; ++y) {
            split.Convert(reinterpret_cast<const uint16_t*>(source->GetScanLine(y)),
                          reinterpret_cast<uint16_t*>(m_luma->GetScanLine(y)),
                          reinterpret_cast<uint16_t*>(m_cb->GetScanLine(y)),
                          reinterpret_cast<uint16_t*>(m_cr->GetScanLine(y)), source->GetWidth());
            if (progress && !progress(data, int(100 * (m_splitStart + double(y) / rows * (m_splitEnd - m_splitStart))), 100)) {
                // Half-filled planes must not survive a cancelled split, or Sharpen could later
                // mix them with old rows.
                ReleasePlanes();
                return {};
            }
        }
    } else {
        RGBToYCbCr8 split;
        for (int y = 0; y < rows; ++y) {
            split.Convert(source->GetScanLine(y), m_luma->GetScanLine(y), m_cb->GetScanLine(y), m_cr->GetScanLine(y),
                          source->GetWidth());
            if (progress && !progress(data, int(100 * (m_splitStart + double(y) / rows * (m_splitEnd - m_splitStart))), 100)) {
                ReleasePlanes();
                return {};
            }
        }
    }
    CDIBPtr blur = GetGaussianBlur(radius, progress, data, m_luma, m_splitEnd, m_blurEnd);
    // The source is recorded only once planes and blur are complete, so a failed run is never
    // taken for a reusable one.
    if (blur.IsNull())
        ReleasePlanes();
    else
        m_blurSource = source;
    return blur;
}

template <class T>
int CUnsharpMask::Sharpen(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                          const CUnsharpMaskParams& p) {
    constexpr bool deep = sizeof(T) == 2;
    RawImage r, s;
    if (!r.Set(rh, rb) || !s.Set(sh, sb) || !r.SameSize(s) || r.bits != s.bits)
        return 0;
    const bool colour = s.bits == (deep ? 64 : 24);
    if (!colour && s.bits != (deep ? 16 : 8))
        return 0;
    // PrepareBlur reads m_currentSource, not sh and sb, so the blur's size is compared with s
    // before its rows are indexed.
    const CDIBPtr blur = PrepareBlur(p.radius, p.progressFunc, p.progressData);
    if (blur.IsNull() || blur->GetWidth() != s.width || blur->GetHeight() != s.height)
        return 0;
    if (colour && (m_luma.IsNull() || m_cb.IsNull() || m_cr.IsNull()))
        return 0;
    // Thresholds are given in 8-bit levels: 10 becomes 2560 for 16-bit samples, and the soft
    // window grows from 64 to 16384.
    const int scale = deep ? 256 : 1;
    const int threshold = int(std::clamp<int64_t>(int64_t(p.threshold) * scale, -(1 << 28), 1 << 28));
    const int window = 64 * scale, maximum = deep ? 65535 : 255;
    std::vector<T> sharpened(size_t(s.width));
    YCbCrToRGB8 merge8;
    YCbCrToRGB16 merge16;
    // Both converters build their tables on construction, so the one this depth does not use is
    // emptied before the row loop.
    if (deep)
        merge8.Release();
    else
        merge16.Release();
    for (int y = 0; y < s.height; ++y) {
        const T* o = reinterpret_cast<const T*>(colour ? m_luma->GetScanLine(y) : s.Row(y));
        const T* b = reinterpret_cast<const T*>(blur->GetScanLine(y));
        // Colour rows need a buffer because the luma still has to be merged with its chroma.
        // In-place grey rows may overwrite themselves, since each output depends only on the
        // samples at the same x.
        T* out = colour ? sharpened.data() : reinterpret_cast<T*>(r.Row(y));
        for (int x = 0; x < s.width; ++x)
            out[x] = T(SharpenSample(o[x], b[x], p.amount, threshold, window, p.softThreshold, maximum));
        if (colour) {
            if constexpr (deep)
                merge16.Convert(sharpened.data(), reinterpret_cast<const T*>(m_cb->GetScanLine(y)),
                                reinterpret_cast<const T*>(m_cr->GetScanLine(y)), reinterpret_cast<T*>(r.Row(y)),
                                s.width);
            else
                merge8.Convert(sharpened.data(), m_cb->GetScanLine(y), m_cr->GetScanLine(y), r.Row(y), s.width);
        }
        if (p.progressFunc &&
            !p.progressFunc(p.progressData, int(100 * (m_blurEnd + double(y) / s.height * (m_runEnd - m_blurEnd))), 100))
            return 0;
    }
    return 1;
}

int CUnsharpMask::Sharpen8(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                           const CUnsharpMaskParams& p) {
    return Sharpen<uint8_t>(rh, rb, sh, sb, p);
}

int CUnsharpMask::Sharpen16(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                            const CUnsharpMaskParams& p) {
    return Sharpen<uint16_t>(rh, rb, sh, sb, p);
}

CDIBPtr CUnsharpMask::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CUnsharpMaskParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const double s = p->progressStart, e = p->progressEnd;
    // The split gets the first fifth of the range, the blur the next three fifths and the
    // sharpening the rest. A range of 0.5 to 1 puts the boundaries at 0.6 and 0.9.
    m_runStart = m_splitStart = s;
    m_splitEnd = s + 0.2 * (e - s);
    m_blurEnd = s + 0.8 * (e - s);
    m_runEnd = e;
    SourceScope scope(*this, source);
    CDIBPtr result = p->inPlace ? source : CreateResultLike(source);
    if (result.IsNull())
        return {};
    const int bits = source->GetBitCount();
    BITMAPINFOHEADER* rh = &result->GetBitmapInfo()->bmiHeader;
    const BITMAPINFOHEADER* sh = &source->GetBitmapInfo()->bmiHeader;
    int done = 0;
    if (bits == 8 || bits == 24)
        done = Sharpen8(rh, result->GetBits(), sh, source->GetBits(), *p);
    else if (bits == 16 || bits == 64)
        done = Sharpen16(rh, result->GetBits(), sh, source->GetBits(), *p);
    // This also runs when done is 0, because a cancelled run may already have rewritten some rows.
    if (p->inPlace) {
        // The source has changed: its held blur and planes no longer describe it.
        ReleasePlanes();
        m_blurSource.Release();
        ClearCaches();
    }
    return done ? result : CDIBPtr();
}
