#include "Effects/ComponentLabels.h"

#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// The union-find keeps every parent at or below its child, so a root is the smallest label of
// its set and one pass in increasing order flattens the whole forest.
uint32_t FindRoot(const uint32_t* parent, uint32_t i) {
    while (parent[i] < i)
        i = parent[i];
    return i;
}

void SetRoot(uint32_t* parent, uint32_t i, uint32_t root) {
    while (parent[i] < i) {
        const uint32_t next = parent[i];
        parent[i] = root;
        i = next;
    }
    parent[i] = root;
}

uint32_t Merge(uint32_t* parent, uint32_t i, uint32_t j) {
    uint32_t root = FindRoot(parent, i);
    if (i != j) {
        const uint32_t rootJ = FindRoot(parent, j);
        root = std::min(root, rootJ);
        SetRoot(parent, j, root);
    }
    SetRoot(parent, i, root);
    return root;
}

struct Band {
    int first = 0, end = 0;  // rows
    uint32_t base = 0;       // first provisional label
    uint32_t next = 0;       // one past the last one used
    std::vector<ComponentStats> stats;  // by provisional label - base
};

struct Scan {
    const uint8_t* mask;
    int width;
    int64_t stride;
    bool eight;
    uint32_t* labels;
    uint32_t* parent;

    bool On(int x, int y) const { return mask[y * stride + x] != 0; }
    uint32_t& L(int x, int y) const { return labels[size_t(y) * size_t(width) + size_t(x)]; }

    // First pass over one band: the band's first row does not look above it.
    void Label(Band& band) const {
        uint32_t next = band.base;
        for (int y = band.first; y < band.end; ++y) {
            const bool up = y > band.first;
            for (int x = 0; x < width; ++x) {
                if (!On(x, y)) {
                    L(x, y) = 0;
                    continue;
                }
                const bool left = x > 0 && L(x - 1, y) != 0;
                const bool above = up && L(x, y - 1) != 0;
                uint32_t label;
                if (eight) {
                    // The decision tree of the 8-connected scan: the pixel above touches the
                    // other three, so it alone decides when it is set.
                    const bool aboveLeft = up && x > 0 && L(x - 1, y - 1) != 0;
                    const bool aboveRight = up && x + 1 < width && L(x + 1, y - 1) != 0;
                    if (above)
                        label = L(x, y - 1);
                    else if (aboveRight) {
                        label = L(x + 1, y - 1);
                        if (aboveLeft)
                            label = Merge(parent, label, L(x - 1, y - 1));
                        else if (left)
                            label = Merge(parent, label, L(x - 1, y));
                    } else if (aboveLeft)
                        label = L(x - 1, y - 1);
                    else if (left)
                        label = L(x - 1, y);
                    else
                        label = parent[next] = next, ++next;
                } else {
                    if (above && left)
                        label = Merge(parent, L(x, y - 1), L(x - 1, y));
                    else if (above)
                        label = L(x, y - 1);
                    else if (left)
                        label = L(x - 1, y);
                    else
                        label = parent[next] = next, ++next;
                }
                L(x, y) = label;
            }
        }
        band.next = next;
    }

    // Joins the first row of a band to the last row of the band above.
    void Seam(int y) const {
        for (int x = 0; x < width; ++x) {
            const uint32_t a = L(x, y);
            if (!a)
                continue;
            for (int dx = eight ? -1 : 0; dx <= (eight ? 1 : 0); ++dx) {
                const int u = x + dx;
                if (u >= 0 && u < width && L(u, y - 1))
                    Merge(parent, a, L(u, y - 1));
            }
        }
    }

    // Second pass: final labels into the image, statistics by provisional label.
    void Relabel(Band& band) const {
        band.stats.assign(band.next - band.base, ComponentStats{});
        for (ComponentStats& s : band.stats)
            s.left = width, s.top = band.end, s.right = 0, s.bottom = 0;
        std::vector<int64_t> sums(2 * band.stats.size(), 0);
        for (int y = band.first; y < band.end; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t& l = L(x, y);
                if (!l)
                    continue;
                const size_t k = l - band.base;
                ComponentStats& s = band.stats[k];
                ++s.area;
                s.left = std::min(s.left, x), s.right = std::max(s.right, x + 1);
                s.top = std::min(s.top, y), s.bottom = y + 1;
                sums[2 * k] += x, sums[2 * k + 1] += y;
                l = parent[l];
            }
        // The centroid fields carry the sums until the bands are merged.
        for (size_t k = 0; k < band.stats.size(); ++k)
            band.stats[k].centroidX = double(sums[2 * k]), band.stats[k].centroidY = double(sums[2 * k + 1]);
    }
};

// Runs `work(band)` for every band on up to `threads` threads.
template <class Work>
void ForEachBand(std::vector<Band>& bands, int threads, const Work& work) {
    std::atomic<size_t> next{0};
    auto run = [&](bool) {
        for (size_t b = next++; b < bands.size(); b = next++)
            work(bands[b]);
    };
    if (threads <= 1)
        run(true);
    else
        RunOnThreads(threads, run);
}

}  // namespace

bool IP_LabelComponents(const uint8_t* mask, int width, int height, int64_t stride, int connectivity,
                        int threads, ComponentLabels* out) {
    if (!mask || !out || width <= 0 || height <= 0 || stride < width || (connectivity != 4 && connectivity != 8))
        return false;
    // A row starts at most (width + 1) / 2 labels, so a band's labels start at its first row
    // times that and never meet the next band's.
    const uint64_t perRow = (uint64_t(width) + 1) / 2;
    if (perRow * uint64_t(height) + 1 > UINT32_MAX)
        return false;
    if (threads <= 0)
        threads = ThreadBudget();
    // Bands run on the library's own threads (not the parallel-loop runtime), so they stay on
    // under ThreadSanitizer too.
    if (int64_t(width) * height < 65536)
        threads = 1;
    threads = std::min(threads, height);
    try {
        out->width = width, out->height = height;
        out->labels.assign(size_t(width) * size_t(height), 0);
        out->components.clear();
        std::vector<uint32_t> parent(size_t(perRow * uint64_t(height) + 1), 0);

        // Twice as many bands as threads, so a slow thread holds up half a share.
        const int count = threads == 1 ? 1 : std::min(height, 2 * threads);
        std::vector<Band> bands{size_t(count)};
        for (int b = 0; b < count; ++b) {
            bands[size_t(b)].first = int(int64_t(height) * b / count);
            bands[size_t(b)].end = int(int64_t(height) * (b + 1) / count);
            bands[size_t(b)].base = uint32_t(perRow * uint64_t(bands[size_t(b)].first) + 1);
        }
        const Scan scan{mask, width, stride, connectivity == 8, out->labels.data(), parent.data()};
        ForEachBand(bands, threads, [&](Band& band) { scan.Label(band); });
        for (size_t b = 1; b < bands.size(); ++b)
            scan.Seam(bands[b].first);

        // Flatten: roots get consecutive final labels, every other label its root's.
        uint32_t final = 0;
        for (const Band& band : bands)
            for (uint32_t i = band.base; i < band.next; ++i)
                parent[i] = parent[i] < i ? parent[parent[i]] : ++final;

        ForEachBand(bands, threads, [&](Band& band) { scan.Relabel(band); });
        std::vector<ComponentStats>& all = out->components;
        all.assign(final, ComponentStats{});
        for (ComponentStats& s : all)
            s.left = width, s.top = height;
        for (const Band& band : bands)
            for (uint32_t k = 0; k < band.stats.size(); ++k) {
                const ComponentStats& s = band.stats[k];
                if (!s.area)
                    continue;
                ComponentStats& t = all[parent[band.base + k] - 1];
                t.area += s.area;
                t.left = std::min(t.left, s.left), t.right = std::max(t.right, s.right);
                t.top = std::min(t.top, s.top), t.bottom = std::max(t.bottom, s.bottom);
                t.centroidX += s.centroidX, t.centroidY += s.centroidY;
            }
        for (ComponentStats& s : all)
            s.centroidX /= double(s.area), s.centroidY /= double(s.area);
    } catch (const std::bad_alloc&) {
        out->labels.clear(), out->components.clear();
        return false;
    }
    return true;
}
