#include "Effects/Weave.h"

#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Distances of the positions 0..n-1 to an increasing list of strip edges: to the nearer of the
// last edge before and the first at or after; before the first edge both are the first.
std::vector<int64_t> EdgeDistances(int n, const std::vector<int64_t>& edges) {
    std::vector<int64_t> out(static_cast<size_t>(n));
    size_t next = 0;
    for (int z = 0; z < n; ++z) {
        while (next < edges.size() && edges[next] < z)
            ++next;
        const int64_t after = next < edges.size() ? edges[next] : edges.back();
        const int64_t before = next == 0 ? edges.front() : edges[next - 1];
        out[size_t(z)] = std::min(std::abs(z - before), std::abs(z - after));
    }
    return out;
}

// Edges of the odd strips (p, p + d, 3p, 3p + d, ...) or of the even ones after the first with the
// end of the first (d, 2p, 2p + d, 4p, ...), far enough to pass position n.
std::vector<int64_t> Edges(const WeaveLattice& w, int n, bool odd) {
    std::vector<int64_t> edges;
    if (!odd)
        edges.push_back(w.strip);
    for (int64_t start = odd ? w.period : 2 * w.period;; start += 2 * w.period) {
        edges.push_back(start);
        edges.push_back(start + w.strip);
        if (start > n)
            break;
    }
    return edges;
}

}  // namespace

WeaveLattice MakeWeaveLattice(int stripWidth, int gapWidth, int width, int height) {
    WeaveLattice w;
    // Records from preset files: a negative width weaves nothing, a huge one stays finite.
    w.strip = int64_t(std::clamp(stripWidth / 1000.0 * std::min(width, height), 0.0, 1e9));
    w.gap = int64_t(std::clamp(gapWidth * (4.0 * double(w.strip)) / 1000, 0.0, 1e9));
    if (w.gap % 2)
        ++w.gap;
    w.gap = std::max<int64_t>(w.gap, 2);
    w.shade = int64_t(double(w.strip) * 0.5);
    w.period = w.strip + w.gap;
    return w;
}

int CWeave::Weave(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CWeaveParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    const WeaveLattice w = MakeWeaveLattice(p.value1, p.value2, s.width, s.height);
    const std::vector<int64_t> columnA = EdgeDistances(s.width, Edges(w, s.width, true)),
                               columnB = EdgeDistances(s.width, Edges(w, s.width, false)),
                               rowA = EdgeDistances(s.height, Edges(w, s.height, true)),
                               rowB = EdgeDistances(s.height, Edges(w, s.height, false));
    const COLORREF c = COLORREF(p.value3);
    const uint8_t gap[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
    for (int y = 0; y < s.height; ++y) {
        const int64_t rowPeriod = y / w.period;
        const bool rowStrip = y % w.period < w.strip;
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x) {
            const int64_t columnPeriod = x / w.period;
            const bool columnStrip = x % w.period < w.strip;
            uint8_t* o = out + 3 * size_t(x);
            if (!rowStrip && !columnStrip) {
                std::copy_n(gap, 3, o);
                continue;
            }
            const bool horizontal = rowStrip && (!columnStrip || (rowPeriod + columnPeriod) % 2 == 1);
            // Distance to the edges of the strips lying on top of the one that shows.
            const int64_t P = horizontal ? (rowPeriod % 2 ? columnA : columnB)[size_t(x)]
                                         : (columnPeriod % 2 ? rowB : rowA)[size_t(y)];
            std::copy_n(in + 3 * size_t(x), 3, o);
            if (P < w.shade)
                AddClamped(o, int(std::pow(0.3, 4.0 * double(P) / double(w.shade)) * 0.8 * -255));
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CWeave::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CWeaveParams>(source, params, &Weave);
}
