#include "EditEngines/WaterDrops.h"

#include "Effects/EffectFrame.h"
#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/OperationNames.h"
#include "Win/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The shading rings, outermost first: a ring runs from its factor of the radius up to the factor
// of the ring before it (the first up to the radius). Within a ring the first range that holds
// the angle decides; an angle in none of them leaves the pixel alone.
struct ShadeRange {
    double factor;
    double from1, to1, from2, to2;  // ranges from < g <= to; the second unused when equal
    int change;
};
constexpr ShadeRange kShadeRanges[] = {
    {0.9, -2.25, 0, 0, 0, -80},       {0.9, -2.5, -2.25, 0, 0.25, -40},
    {0.8, -1.5, -0.75, 0, 0, -40},    {0.8, -0.75, 0.1, -2.35, -1.5, -30},
    {0.7, -2, -0.1, 0, 0, -20},       {0.7, 1.9, 2.5, 0, 0, 60},
    {0.6, -1.75, -0.5, 0, 0, -20},    {0.6, -0.25, 0, -2.25, -2, 20},
    {0.5, -0.5, -0.25, -2, -1.75, 30}, {0.4, -1.75, -0.5, 0, 0, 40},
    {0.3, -2.25, 0, 0, 0, 30},        {0.2, -1.75, -0.5, 0, 0, 20},
};

// The factor of the innermost ring: nearer the centre the shading changes nothing.
constexpr double kInnermostRing = 0.2;
static_assert(kShadeRanges[std::size(kShadeRanges) - 1].factor == kInnermostRing);

bool InRange(double g, double from, double to) { return from < g && g <= to; }

bool Overlaps(const WaterDrop& a, const WaterDrop& b) {
    return std::max(a.x - a.radius, b.x - b.radius) < std::min(a.x + a.radius, b.x + b.radius) &&
           std::max(a.y - a.radius, b.y - b.radius) < std::min(a.y + a.radius, b.y + b.radius);
}

// The drop's square (both ends included) clipped to the image; empty when it lies outside.
struct Square {
    int left, top, right, bottom;
    bool Empty() const { return left > right || top > bottom; }
};
Square ClippedSquare(const WaterDrop& drop, int width, int height) {
    return {std::max(drop.x - drop.radius, 0), std::max(drop.y - drop.radius, 0),
            std::min(drop.x + drop.radius, width - 1), std::min(drop.y + drop.radius, height - 1)};
}

std::vector<WaterDrop> Place(int width, int height, const CWaterDropsParams& p, bool report, bool& cancelled) {
    cancelled = false;
    width = std::max(width, 0), height = std::max(height, 0);
    win::CrtRandomState random(uint32_t(p.seed));
    // A negative size from a settings text counts as 0: every drop then has the least radius.
    const int t = std::max(p.dropSize, 0) / 3;
    const int64_t limit = int64_t(t / 1000.0 * std::sqrt(double(width) * width + double(height) * height));
    const int attempts = std::max(p.dropCount, 0);
    std::vector<WaterDrop> drops;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        WaterDrop drop;
        drop.x = int(int64_t(random.Next()) * (width - 2) / win::CRT_RAND_MAX);
        drop.y = int(int64_t(random.Next()) * (height - 2) / win::CRT_RAND_MAX);
        drop.radius = std::max(int(int64_t(random.Next()) * limit / win::CRT_RAND_MAX), CWaterDrops::kMinRadius);
        if (std::any_of(drops.begin(), drops.end(), [&](const WaterDrop& d) { return Overlaps(d, drop); }))
            continue;
        drops.push_back(drop);
        if (report && !ReportRow(p, attempt + attempts, 4 * attempts)) {
            cancelled = true;
            return {};
        }
    }
    return drops;
}

// Softens the drop's square of the shading image with the weighted blur.
void Soften(const CDIBPtr& shading, const WaterDrop& drop) {
    const int w = shading->GetWidth(), h = shading->GetHeight();
    const Square s = ClippedSquare(drop, w, h);
    const int radius = std::min(drop.radius / 5, 248);
    if (s.Empty() || radius < 1)
        return;
    const int sw = s.right - s.left + 1, sh = s.bottom - s.top + 1;
    CDIBPtr square = GetDIBManager()->CreateDIB(sw, sh, 24);
    CDIBPtr blurred = GetDIBManager()->CreateDIB(sw, sh, 24);
    if (square.IsNull() || blurred.IsNull())
        return;
    RawImage all, part, soft;
    all.Set(&shading->GetBitmapInfo()->bmiHeader, shading->GetBits());
    part.Set(&square->GetBitmapInfo()->bmiHeader, square->GetBits());
    soft.Set(&blurred->GetBitmapInfo()->bmiHeader, blurred->GetBits());
    for (int y = 0; y < sh; ++y)
        std::memcpy(part.Row(y), all.Row(s.top + y) + 3 * size_t(s.left), 3 * size_t(sw));
    if (!WeightedBlur(&square->GetBitmapInfo()->bmiHeader, part.data, soft.data, radius, nullptr, nullptr, 0, 1))
        return;
    for (int y = 0; y < sh; ++y)
        std::memcpy(all.Row(s.top + y) + 3 * size_t(s.left), soft.Row(y), 3 * size_t(sw));
}

// The drops in waves for softening. Two squares may share their edge row or column (placing
// refuses only squares that overlap beyond it), and a softened square is written back whole:
// a drop goes in the wave after every earlier drop whose square it touches, so each shared edge
// is softened in the drops' order, and the squares of one wave are apart.
std::vector<std::vector<int>> SofteningWaves(const std::vector<WaterDrop>& drops, int width, int height) {
    std::vector<int> wave(drops.size(), 0);
    std::vector<std::vector<int>> waves;
    for (size_t i = 0; i < drops.size(); ++i) {
        const Square a = ClippedSquare(drops[i], width, height);
        for (size_t j = 0; j < i; ++j) {
            const Square b = ClippedSquare(drops[j], width, height);
            if (std::max(a.left, b.left) <= std::min(a.right, b.right) && std::max(a.top, b.top) <= std::min(a.bottom, b.bottom))
                wave[i] = std::max(wave[i], wave[j] + 1);
        }
        if (size_t(wave[i]) >= waves.size())
            waves.resize(size_t(wave[i]) + 1);
        waves[size_t(wave[i])].push_back(int(i));
    }
    return waves;
}

}  // namespace

CWaterDrops::~CWaterDrops() = default;

int CWaterDrops::ShadeChange(double angle, double d, double r) {
    const double g = angle;
    for (size_t i = 0; i < std::size(kShadeRanges);) {
        const double factor = kShadeRanges[i].factor;
        if (d < factor * r) {
            while (i < std::size(kShadeRanges) && kShadeRanges[i].factor == factor)
                ++i;
            continue;
        }
        for (; i < std::size(kShadeRanges) && kShadeRanges[i].factor == factor; ++i) {
            const ShadeRange& range = kShadeRanges[i];
            if (InRange(g, range.from1, range.to1) ||
                (range.from2 != range.to2 && InRange(g, range.from2, range.to2)))
                return range.change;
        }
        return 0;
    }
    return 0;
}

std::vector<WaterDrop> CWaterDrops::PlaceDrops(int width, int height, const CWaterDropsParams& params) {
    bool cancelled = false;
    return Place(width, height, params, false, cancelled);
}

CDIBPtr CWaterDrops::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CWaterDropsParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
        return {};
    SourceScope scope(*this, source);
    CDIBPtr result = CreateResultLike(source);
    RawImage in, out;
    if (result.IsNull() || !in.Set(&source->GetBitmapInfo()->bmiHeader, source->GetBits()) ||
        !out.Set(&result->GetBitmapInfo()->bmiHeader, result->GetBits()))
        return {};
    const int w = in.width, h = in.height;
    for (int y = 0; y < h; ++y) {
        std::memcpy(out.Row(y), in.Row(y), 3 * size_t(w));
        if (!ReportRow(*p, y, 4 * h))
            return {};
    }
    bool cancelled = false;
    const std::vector<WaterDrop> drops = Place(w, h, *p, true, cancelled);
    if (cancelled)
        return {};
    const int n = int(drops.size());

    CDIBPtr shading = GetDIBManager()->CreateDIB(w, h, 24);
    RawImage shade;
    if (shading.IsNull() || !shade.Set(&shading->GetBitmapInfo()->bmiHeader, shading->GetBits()))
        return {};
    std::memset(shade.data, 128, size_t(shade.stride) * h);
    // A drop shades only inside its circle, which no other drop's square reaches: the circles are
    // shaded side by side first, then softened in waves (below), as the drops one after the other
    // would leave them.
    const bool soften = p->quality != 0;
    LoopProgress shaded(p->progressFunc, p->progressData, 0.5, 0.75, soften ? 2 * int64_t(n) : n);
    // On the image library's row threads, which take drops as they come free: on a busy machine
    // a thread that waits for a processor holds up one drop, not a share of them.
    const bool parallel = WorthParallel(int64_t(w) * h, kRowThreadSamples);
    ForEachRow(n, parallel, [&](int i, bool caller) {
        const WaterDrop& drop = drops[size_t(i)];
        const Square s = ClippedSquare(drop, w, h);
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = s.left; x <= s.right; ++x) {
                const int dx = x - drop.x, dy = y - drop.y;
                const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
                // Inside the innermost ring no range applies: the angle is not worked out there.
                if (d >= drop.radius || d < kInnermostRing * drop.radius)
                    continue;
                if (const int change = ShadeChange(std::atan2(double(dy), double(dx)), d, drop.radius))
                    AddClamped(shade.Row(y) + 3 * size_t(x), change);
            }
        shaded.Done(caller ? 0 : 1);
        return !shaded.Stopped();
    });
    if (shaded.Stopped())
        return {};
    if (soften)
        for (const std::vector<int>& wave : SofteningWaves(drops, w, h)) {
            const bool shared = parallel && wave.size() > 1;
            ForEachRow(int(wave.size()), shared, [&](int k, bool caller) {
                // A large drop's blur would start threads of its own on every thread of the wave:
                // it keeps to its own.
                const WaterDrop& drop = drops[size_t(wave[size_t(k)])];
                const int64_t side = 2 * int64_t(drop.radius) + 1;
                std::optional<BudgetScope> alone;
                if (shared && side * side * 3 >= kRowThreadSamples)
                    alone.emplace(1);
                Soften(shading, drop);
                shaded.Done(caller ? 0 : 1);
                return !shaded.Stopped();
            });
            if (shaded.Stopped())
                return {};
        }

    // A depth of 0 refracts by 0 / 0: its drops keep the pixels beneath them and get only the
    // shading, as quality 0 does.
    const double refraction = std::fabs(p->depth / 3333.3333333333335);
    const bool refracts = p->quality != 0 && refraction > 0;
    // The drops' circles never share a pixel (placing refuses overlapping squares, and a square's
    // edge lies outside its circle) and read only the source: they refract side by side.
    LoopProgress refracted(p->progressFunc, p->progressData, 0.75, 1.0, n);
    ForEachRow(n, parallel, [&](int i, bool caller) {
        const WaterDrop& drop = drops[size_t(i)];
        if (p->depth >= 0) {
            const double r = drop.radius;
            const double k = refracts ? r / std::log(r * refraction + 1) : 0;
            const Square s = ClippedSquare(drop, w, h);
            for (int y = s.top; y <= s.bottom; ++y)
                for (int x = s.left; x <= s.right; ++x) {
                    const int dx = x - drop.x, dy = y - drop.y;
                    const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
                    if (d >= r)
                        continue;
                    uint8_t* o = out.Row(y) + 3 * size_t(x);
                    if (refracts) {
                        const double theta = std::atan2(double(dy), double(dx));
                        const double reach = (std::exp(d / k) - 1) / refraction;
                        const double sx = drop.x + std::cos(theta) * reach, sy = drop.y + std::sin(theta) * reach;
                        if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
                            if (p->quality == 1)
                                SampleBilinear(in.data, int(in.stride), o, w, h, sx, sy);
                            else
                                SampleBicubic(in.data, int(in.stride), o, w, h, sx, sy);
                        }
                    }
                    const uint8_t* g = shade.Row(y) + 3 * size_t(x);
                    for (int c = 0; c < 3; ++c)
                        o[c] = uint8_t(std::clamp(o[c] + g[c] - 128, 0, 255));
                }
        }
        refracted.Done(caller ? 0 : 1);
        return !refracted.Stopped();
    });
    if (refracted.Stopped())
        return {};
    return result;
}
