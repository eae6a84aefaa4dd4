#include "EditEngines/MagicWandSelector.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Luminance(int red, int green, int blue) { return 0.59 * green + 0.30 * red + 0.11 * blue; }

// One seed of the fill: a column and a row counted from the top.
struct Seed {
    int x, y;
};

class Fill {
public:
    Fill(const RawImage& source, const RawImage& mask, const MagicWandReference& reference,
         const CMagicWandSelectorParams& params)
        : m_source(source), m_mask(mask), m_reference(reference), m_tolerance(params.tolerance),
          m_mode(params.matchMode) {}

    void Run(Seed seed) {
        m_stack.push_back(seed);
        while (!m_stack.empty()) {
            Seed s = m_stack.back();
            m_stack.pop_back();
            while (s.x > 0 && Matches(s.x - 1, s.y))
                --s.x;
            ScanSpan(s.y, s.x);
        }
    }

    bool Matches(int x, int y) const {
        return MatchesReference(m_source.TopRow(y) + 3 * size_t(x), m_reference, m_tolerance, m_mode) != 0;
    }

private:
    // The span from x to the right, with one seed pushed for each stretch of matching, unselected
    // pixels beside it in the rows above and below: entered at its first pixel after a gap.
    void ScanSpan(int y, int x) {
        uint8_t* row = m_mask.TopRow(y);
        if (row[x])
            return;
        int neighbours[2];
        int count = 0;
        if (y > 0)
            neighbours[count++] = y - 1;
        if (y < m_mask.height - 1)
            neighbours[count++] = y + 1;
        bool gap[2] = {false, false};
        for (int n = 0; n < count; ++n)
            if (!m_mask.TopRow(neighbours[n])[x] && Matches(x, neighbours[n]))
                m_stack.push_back({x, neighbours[n]});
        for (; x < m_mask.width && Matches(x, y); ++x) {
            row[x] = 255;
            for (int n = 0; n < count; ++n) {
                const int ny = neighbours[n];
                if (!m_mask.TopRow(ny)[x] && !Matches(x, ny)) {
                    gap[n] = true;
                } else if (gap[n]) {
                    m_stack.push_back({x, ny});
                    gap[n] = false;
                }
            }
        }
    }

    const RawImage& m_source;
    const RawImage& m_mask;
    const MagicWandReference& m_reference;
    const int m_tolerance;
    const int m_mode;
    std::vector<Seed> m_stack;  // popped from the back: the most recent seed first
};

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

    // A seed outside the picture, or one that does not match itself, selects nothing: filling
    // from it anyway would read outside the buffers or select its unrelated neighbours.
    const Seed seed{params.seedX, params.seedY};
    Fill fill(source, mask, reference, params);
    if (seed.x < 0 || seed.x >= source.width || seed.y < 0 || seed.y >= source.height || !fill.Matches(seed.x, seed.y))
        return 1;
    fill.Run(seed);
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
