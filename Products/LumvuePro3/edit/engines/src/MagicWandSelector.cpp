#include "EditEngines/MagicWandSelector.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

double Luminance(int red, int green, int blue) { return 0.59 * green + 0.30 * red + 0.11 * blue; }

// One seed of the fill: a column and a row counted from the top, and how far its row is already
// known to match from x on (found while the span beside it was walked).
struct Seed {
    int x, y;
    int known = 0;
};

// The test of one mode, inlined into the fill's loops.
template <int Mode>
struct Matcher {
    MagicWandReference reference;  // a copy, which the compiler keeps in registers
    int tolerance;
    bool operator()(const uint8_t* pixel) const {
        if constexpr (Mode == 2) {
            // |v - r| <= t as one unsigned compare a channel, without branches (t >= 0 here).
            const unsigned width = 2u * unsigned(tolerance);
            return (unsigned(pixel[2] - reference.red + tolerance) <= width) &
                   (unsigned(pixel[1] - reference.green + tolerance) <= width) &
                   (unsigned(pixel[0] - reference.blue + tolerance) <= width);
        } else {
            return MatchesReference(pixel, reference, tolerance, Mode) != 0;
        }
    }
};

template <class Match>
class Fill {
public:
    Fill(const RawImage& source, const RawImage& mask, Match match) : m_source(source), m_mask(mask), m_match(match) {}

    bool Matches(int x, int y) const { return m_match(m_source.TopRow(y) + 3 * size_t(x)); }

    void Run(Seed seed) {
        m_stack.push_back(seed);
        while (!m_stack.empty()) {
            Seed s = m_stack.back();
            m_stack.pop_back();
            const uint8_t* row = m_source.TopRow(s.y);
            const int known = s.known;
            while (s.x > 0 && m_match(row + 3 * size_t(s.x - 1)))
                --s.x;
            ScanSpan(s.y, s.x, known);
        }
    }

private:
    // The span from x to the right, with one seed pushed for each stretch of matching, unselected
    // pixels beside it in the rows above and below: entered at its first pixel after a gap. The
    // span is found first and its neighbour rows walked after it, each in one pass: the rows
    // beside a span do not change while it is filled, so this selects what walking all three
    // rows pixel by pixel would.
    void ScanSpan(int y, int x, int known) {
        uint8_t* mask = m_mask.TopRow(y);
        if (mask[x])
            return;
        const uint8_t* pixels = m_source.TopRow(y);
        const int start = x, width = m_mask.width;
        const Match match = m_match;
        x = std::max(x, known);  // tested already: they match
        while (x < width && match(pixels + 3 * size_t(x)))
            ++x;
        const int end = x;
        std::memset(mask + start, 255, size_t(end - start));
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= m_mask.height)
                continue;
            const uint8_t* beside = m_source.TopRow(ny);
            const uint8_t* besideMask = m_mask.TopRow(ny);
            // The last seed pushed for this row while its stretch goes on matching unselected
            // pixels: how far it is known to match is kept with it when the stretch ends.
            size_t open = SIZE_MAX;
            int openEnd = 0;
            auto closeOpen = [&] {
                if (open != SIZE_MAX)
                    m_stack[open].known = openEnd;
                open = SIZE_MAX;
            };
            if (!besideMask[start] && m_match(beside + 3 * size_t(start))) {
                open = m_stack.size();
                m_stack.push_back({start, ny});
            }
            bool gap = false;
            for (int i = start; i < end;) {
                // Inside a stretch: eight unselected pixels that all match only lengthen it.
                if (!gap && i + 8 <= end) {
                    uint64_t selected;
                    std::memcpy(&selected, besideMask + i, 8);
                    bool all = selected == 0;
                    for (int k = 0; all && k < 8; ++k)
                        all = match(beside + 3 * size_t(i + k));
                    if (all) {
                        i += 8;
                        openEnd = i;
                        continue;
                    }
                }
                if (besideMask[i]) {
                    // Selected already (the row the fill came from, mostly): only its first pixel
                    // after a gap is a seed, and the rest of the stretch is skipped at once.
                    closeOpen();
                    if (gap) {
                        m_stack.push_back({i, ny});
                        gap = false;
                    }
                    const void* clear = std::memchr(besideMask + i, 0, size_t(end - i));
                    i = clear ? int(static_cast<const uint8_t*>(clear) - besideMask) : end;
                    continue;
                }
                if (!match(beside + 3 * size_t(i))) {
                    closeOpen();
                    gap = true;
                } else {
                    if (gap) {
                        open = m_stack.size();
                        m_stack.push_back({i, ny});
                        gap = false;
                    }
                    openEnd = i + 1;
                }
                ++i;
            }
            closeOpen();
        }
    }

    const RawImage& m_source;
    const RawImage& m_mask;
    const Match m_match;
    std::vector<Seed> m_stack;  // popped from the back: the most recent seed first
};

// A seed outside the picture, or one that does not match itself, selects nothing: filling from it
// anyway would read outside the buffers or select its unrelated neighbours.
template <class Match>
void FillFrom(const RawImage& source, const RawImage& mask, Match match, Seed seed) {
    Fill<Match> fill(source, mask, match);
    if (seed.x < 0 || seed.x >= source.width || seed.y < 0 || seed.y >= source.height || !fill.Matches(seed.x, seed.y))
        return;
    fill.Run(seed);
}

}  // namespace

MagicWandReference MakeMagicWandReference(RGBQUAD colour) {
    MagicWandReference reference;
    reference.blue = colour.rgbBlue;
    reference.green = colour.rgbGreen;
    reference.red = colour.rgbRed;
    float saturation = 0, lightness = 0;
    RGBToHSL(colour.rgbRed, colour.rgbGreen, colour.rgbBlue, &reference.hue, &saturation, &lightness);
    reference.luminance = int(std::trunc(Luminance(colour.rgbRed, colour.rgbGreen, colour.rgbBlue)));
    return reference;
}

int MatchesReference(const uint8_t* pixel, const MagicWandReference& reference, int tolerance, int matchMode) {
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    switch (matchMode) {
    case 0: {
        if (reference.hue == -1.0f)
            return 0;
        float h = 0, saturation = 0, lightness = 0;
        RGBToHSL(red, green, blue, &h, &saturation, &lightness);
        if (h == -1.0f)
            return 0;
        const float limit = float(tolerance) / 500.0f, H = reference.hue;
        // Hues near 0 and near 1 are neighbours on the circle.
        return limit > std::fabs(h - H) || limit > H + 1.0f - h || limit > h + 1.0f - H;
    }
    case 1:
        return double(tolerance) > std::fabs(double(reference.luminance) - Luminance(red, green, blue));
    case 2:
        return std::abs(red - reference.red) <= tolerance && std::abs(green - reference.green) <= tolerance &&
               std::abs(blue - reference.blue) <= tolerance;
    default:
        return 0;
    }
}

CMagicWandSelector::~CMagicWandSelector() = default;

int CMagicWandSelector::SelectRegion(const BITMAPINFOHEADER* maskHeader, uint8_t* maskBits,
                                     const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                     const CMagicWandSelectorParams& params) {
    RawImage mask, source;
    if (!mask.Set(maskHeader, maskBits) || !source.Set(sourceHeader, sourceBits) || source.bits != 24 ||
        mask.bits != 8 || !mask.SameSize(source))
        return 0;
    std::memset(maskBits, 0, size_t(mask.stride) * size_t(mask.height));
    const MagicWandReference reference = MakeMagicWandReference(params.colour);

    if (!params.contiguous) {
        // Each row writes only its own mask row and reads only the source: no lock.
        const int w = source.width, h = source.height;
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(w) * h, 1 << 16))
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = source.TopRow(y);
            uint8_t* out = mask.TopRow(y);
            for (int x = 0; x < w; ++x)
                if (MatchesReference(in + 3 * size_t(x), reference, params.tolerance, params.matchMode))
                    out[x] = 255;
        }
        return 1;
    }

    const Seed seed{params.seedX, params.seedY};
    const int t = params.tolerance;
    switch (params.matchMode) {
    case 0: FillFrom(source, mask, Matcher<0>{reference, t}, seed); break;
    case 1: FillFrom(source, mask, Matcher<1>{reference, t}, seed); break;
    case 2:
        if (t >= 0)  // a negative tolerance matches nothing
            FillFrom(source, mask, Matcher<2>{reference, t}, seed);
        break;
    default: break;  // matches nothing
    }
    return 1;
}

CDIBPtr CMagicWandSelector::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CMagicWandSelectorParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
        return {};
    SourceScope scope(*this, source);
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(source->GetWidth(), source->GetHeight());
    if (mask.IsNull())
        return {};
    if (!SelectRegion(&mask->GetBitmapInfo()->bmiHeader, mask->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                      source->GetBits(), *p))
        return {};
    return mask;
}
