#include "Effects/Dauber.h"

#include "Effects/EffectFrame.h"
#include "Effects/EffectRandom.h"
#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kStrokes = 30;

double Diagonal(const RawImage& s) { return std::sqrt(double(s.width) * s.width + double(s.height) * s.height); }

bool OpenPair24(const BITMAPINFOHEADER* dh, const uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                RawImage& d, RawImage& s) {
    return d.Set(dh, db) && s.Set(sh, sb) && s.bits == 24 && d.bits == 24 && d.SameSize(s);
}

// The result's start: the source (rows copied whole) or one colour.
void StartResult(const RawImage& d, const RawImage& s, bool keepSource, COLORREF background) {
    const uint8_t fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    for (int y = 0; y < d.height; ++y) {
        if (keepSource) {
            std::memcpy(d.Row(y), s.Row(y), size_t(d.stride));
            continue;
        }
        for (int x = 0; x < d.width; ++x)
            std::memcpy(d.Row(y) + 3 * size_t(x), fill, 3);
    }
}

// 2 x length coin flips for the walks.
std::vector<uint8_t> CoinFlips(win::CrtRandomState& random, int length) {
    std::vector<uint8_t> bits(2 * size_t(length));
    for (uint8_t& b : bits)
        b = random.Next() < 16383 ? 1 : 0;
    return bits;
}

// A walk's start among the flips: a draw scaled to 0..length, limited to the length so that the
// walk never reads past the 2 x length flips.
int WalkStart(win::CrtRandomState& random, int length) { return std::min(RandomUpTo(random.Next(), length), length); }

int StrokeNumber(win::CrtRandomState& random) { return std::min(random.Next() / 1092, kStrokes - 1); }

// The stroke's positions from (x, y) up to the first one outside the image.
void Collect(const StrokePointList& stroke, int x, int y, const RawImage& s, std::vector<std::pair<int, int>>& at) {
    at.clear();
    for (int k = 0; k < stroke.Count(); ++k) {
        const int64_t px = int64_t(x) + stroke[k].x, py = int64_t(y) + stroke[k].y;
        if (px < 0 || py < 0 || px >= s.width || py >= s.height)
            break;
        at.emplace_back(int(px), int(py));
    }
}

}  // namespace

int CDauber::Daub(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CDauberParams& p) {
    RawImage d, s;
    if (!OpenPair24(dh, db, sh, sb, d, s))
        return 0;
    win::CrtRandomState random(uint32_t(p.value5));
    // A walk longer than twice the diagonal leaves the image whatever its turns; the bound keeps
    // preset values from asking for unbounded memory.
    const double D = Diagonal(s);
    const int length = int(std::clamp(std::trunc(p.strength / 1000.0 * D * 0.5 + 0.5), 2.0, 2 * D + 2));
    StartResult(d, s, p.value3 != 0, COLORREF(p.value4));
    const std::vector<uint8_t> flips = CoinFlips(random, length);
    std::vector<uint8_t> starts(3000);
    const int64_t chance = 8 * int64_t(p.value2);
    for (uint8_t& b : starts)
        b = chance >= random.Next() ? 1 : 0;
    StrokeSet strokes;
    std::unordered_set<uint64_t> held;
    for (StrokePointList& stroke : strokes) {
        if (!stroke.Init(length))
            return 0;
        const int a = WalkStart(random, length), b = WalkStart(random, length);
        int x = 0, y = 0;
        held.clear();
        for (int j = 0; j < length; ++j) {
            x += flips[size_t(a + j)] ? 1 : -1;
            y += flips[size_t(b + j)] ? 1 : -1;
            // A point where the walk comes back is kept once; the set answers what Contains
            // would, without its linear search over long strokes.
            if (held.insert(uint64_t(uint32_t(x)) << 32 | uint32_t(y)).second)
                stroke.Append(x, y);
        }
    }
    std::vector<std::pair<int, int>> at;
    size_t next = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const bool start = starts[next] != 0;
            next = next + 1 == starts.size() ? 0 : next + 1;
            if (!start)
                continue;
            Collect(strokes[size_t(StrokeNumber(random))], x, y, s, at);
            if (at.size() < 2)
                continue;
            uint64_t sum[3] = {};
            for (const auto& [px, py] : at)
                for (int c = 0; c < 3; ++c)
                    sum[c] += s.Row(py)[3 * size_t(px) + size_t(c)];
            const uint8_t mean[3] = {uint8_t(sum[0] / at.size()), uint8_t(sum[1] / at.size()),
                                     uint8_t(sum[2] / at.size())};
            for (const auto& [px, py] : at)
                std::memcpy(d.Row(py) + 3 * size_t(px), mean, 3);
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

int CFurryEdges::Grow(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                      const BITMAPINFOHEADER* eh, const uint8_t* eb, const CFurryEdgesParams& p) {
    RawImage d, s, e;
    if (!OpenPair24(dh, db, sh, sb, d, s) || !e.Set(eh, eb) || e.bits != 8 || !e.SameSize(s))
        return 0;
    const int density = std::clamp(p.value1, 1, 1000), threshold = std::clamp(p.value2, 1, 255);
    const int length = std::clamp(p.value3, 1, 1000), direction = std::clamp(p.value9, 0, 359);
    const int spread = std::clamp(p.value10, 1, 359);
    win::CrtRandomState random(uint32_t(std::clamp(p.value11, 1, 999)));
    const int L = std::max(1, int(length / 1000.0 * (Diagonal(s) * 0.2)));
    const bool keepSource = p.value7 != 0, sourceColours = p.value5 != 0;
    const COLORREF background = p.value8, strokeColour = COLORREF(p.value6);
    StartResult(d, s, keepSource, background);
    const std::vector<uint8_t> flips = CoinFlips(random, L);
    const int T = int((1000 - density) / 1000.0 * 32767.0);
    StrokeSet strokes;
    for (StrokePointList& stroke : strokes) {
        if (!stroke.Init(L))
            return 0;
        const int a = WalkStart(random, L);
        int x = 0;
        // Every point has its own y, so none is held twice.
        for (int k = 0; k < L; ++k) {
            x += flips[size_t(a + k)] ? 1 : -1;
            stroke.Append(x, k + 1);
        }
    }
    for (StrokePointList& stroke : strokes)
        stroke.Rotate(direction + RandomUpTo(random.Next(), spread) * 2 - spread);
    const int fixed[3] = {GetBValue(strokeColour), GetGValue(strokeColour), GetRValue(strokeColour)};
    const int behind[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (random.Next() <= T || e.Row(y)[x] <= threshold)
                continue;
            Collect(strokes[size_t(StrokeNumber(random))], x, y, s, at);
            const int n = int(at.size());
            if (n < 2)
                continue;
            int64_t sum[3] = {};
            for (const auto& [px, py] : at)
                for (int c = 0; c < 3; ++c)
                    sum[c] += sourceColours ? s.Row(py)[3 * size_t(px) + size_t(c)] : fixed[c];
            for (int k = 0; k < n; ++k) {
                const auto [px, py] = at[size_t(k)];
                const uint8_t* own = s.Row(py) + 3 * size_t(px);
                uint8_t* out = d.Row(py) + 3 * size_t(px);
                for (int c = 0; c < 3; ++c) {
                    const double fade = double(n - k) / n * double(sum[c] / n) +
                                        double(k) / n * (keepSource ? own[c] : behind[c]);
                    out[c] = uint8_t(std::clamp(int(fade), 0, 255));
                }
            }
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CDauber::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CDauberParams*>(&params);
    if (!p)
        return {};
    return RunPixelRoutine(source, params, [&](BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh,
                                               const uint8_t* sb) { return Daub(dh, db, sh, sb, *p); });
}

CDIBPtr CFurryEdges::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CFurryEdgesParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const CDIBPtr edges = GetConvolution(p->value4, params.progressFunc, params.progressData);
    if (edges.IsNull() || !edges->GetBits())
        return {};
    return RunPixelRoutine(source, params, [&](BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh,
                                               const uint8_t* sb) {
        return Grow(dh, db, sh, sb, &edges->GetBitmapInfo()->bmiHeader, edges->GetBits(), *p);
    });
}
