#include "Develop/Demosaik.h"

#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

bool BayerPhaseOf(uint32_t filters, BayerPhase& phase) {
    auto fc = [filters](int row, int col) { return int(filters >> ((((row << 1) & 14) | (col & 1)) << 1) & 3); };
    // The word must repeat every two rows, and a cell must hold one red, one blue, two greens.
    for (int row = 2; row < 8; ++row)
        for (int col = 0; col < 2; ++col)
            if (fc(row, col) != fc(row & 1, col))
                return false;
    int reds = 0, blues = 0, blueRow = -1;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const int c = fc(row, col);
            reds += c == 0;
            if (c == 2) {
                ++blues;
                blueRow = row;
            }
        }
    if (reds != 1 || blues != 1 || fc(0, 0) == fc(0, 1) || fc(0, 0) == fc(1, 0))
        return false;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const int c = fc(row, col);
            const bool green = c == 1 || c == 3;
            phase.colour[row][col] = green ? 1 : c;
            phase.word[row][col] = green ? (row == blueRow ? 3 : 1) : c;
        }
    return true;
}

namespace {

// The plane is the mosaic with this many mirrored rows and columns around it, so that no method
// ever tests for an edge. AHD reaches five pixels out; the border is even so that the phase of
// a plane position is that of the image position.
constexpr int kBorder = 6;
constexpr int kBandRows = 96;   // rows of output a thread takes at a time
constexpr int kTileCols = 512;  // AHD works a band in tiles this wide, so its scratch stays small

// Reflection about the first and last sample (-1 is 1), which keeps the parity of a position, so
// a mirrored neighbour has the colour of the site it stands for. A side of 1 repeats its pixel.
int Mirror(int i, int n) {
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    i = std::abs(i) % period;
    return i < n ? i : period - i;
}

struct Plane {
    std::vector<uint16_t> v;
    int width = 0, height = 0, stride = 0;  // of the image; stride of the plane
    int phaseRow = 0, phaseCol = 0;         // the sensor phase of plane position (0, 0)
    int maximum = 65535;
    const uint16_t* At(int y, int x) const { return v.data() + size_t(y + kBorder) * size_t(stride) + size_t(x + kBorder); }
};

int Clamp(int v, int maximum) { return v < 0 ? 0 : (v > maximum ? maximum : v); }

struct Context {
    const Plane& plane;
    const BayerPhase& phase;
    uint8_t* bits;
    int64_t rowBytes;  // signed: rows of a bottom-up image run backwards
    uint8_t* Row(int y) const { return bits + rowBytes * y; }
    int Colour(int y, int x) const { return phase.colour[(y + plane.phaseRow) & 1][(x + plane.phaseCol) & 1]; }
};

void Store(uint8_t* row, int x, int r, int g, int b) {
    const uint16_t px[4] = {uint16_t(r), uint16_t(g), uint16_t(b), 0};
    std::memcpy(row + 8 * size_t(x), px, 8);
}

// Bilinear: the missing colours are the means of the nearest sites of that colour.
void BilinearRows(const Context& c, int y0, int y1) {
    const int s = c.plane.stride, m = c.plane.maximum;
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = c.Row(y);
        for (int x = 0; x < c.plane.width; ++x) {
            const uint16_t* p = c.plane.At(y, x);
            const int own = p[0];
            const int k = c.Colour(y, x);
            if (k != 1) {
                const int g = (p[-1] + p[1] + p[-s] + p[s] + 2) >> 2;
                const int o = (p[-s - 1] + p[-s + 1] + p[s - 1] + p[s + 1] + 2) >> 2;
                if (k == 0)
                    Store(out, x, Clamp(own, m), Clamp(g, m), Clamp(o, m));
                else
                    Store(out, x, Clamp(o, m), Clamp(g, m), Clamp(own, m));
            } else {
                const int h = (p[-1] + p[1] + 1) >> 1, v = (p[-s] + p[s] + 1) >> 1;
                if (c.Colour(y, x + 1) == 0)
                    Store(out, x, Clamp(h, m), Clamp(own, m), Clamp(v, m));
                else
                    Store(out, x, Clamp(v, m), Clamp(own, m), Clamp(h, m));
            }
        }
    }
}

// Malvar, He and Cutler: bilinear corrected by the Laplacian of the site's own colour, with their
// 5 x 5 kernels (weights in sixteenths here, so the halves are whole).
void MalvarRows(const Context& c, int y0, int y1) {
    const int s = c.plane.stride, s2 = 2 * s, m = c.plane.maximum;
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = c.Row(y);
        for (int x = 0; x < c.plane.width; ++x) {
            const uint16_t* p = c.plane.At(y, x);
            const int own = p[0];
            const int k = c.Colour(y, x);
            if (k != 1) {
                // Green at red or blue; the other of red and blue from the diagonals.
                const int g = (8 * own + 4 * (p[-1] + p[1] + p[-s] + p[s]) - 2 * (p[-2] + p[2] + p[-s2] + p[s2]) + 8) >> 4;
                const int o = (12 * own + 4 * (p[-s - 1] + p[-s + 1] + p[s - 1] + p[s + 1]) -
                               3 * (p[-2] + p[2] + p[-s2] + p[s2]) + 8) >> 4;
                if (k == 0)
                    Store(out, x, Clamp(own, m), Clamp(g, m), Clamp(o, m));
                else
                    Store(out, x, Clamp(o, m), Clamp(g, m), Clamp(own, m));
            } else {
                const int diag = p[-s - 1] + p[-s + 1] + p[s - 1] + p[s + 1];
                // The colour of the row's other sites, then that of the column's.
                const int h = (10 * own + 8 * (p[-1] + p[1]) - 2 * diag - 2 * (p[-2] + p[2]) + (p[-s2] + p[s2]) + 8) >> 4;
                const int v = (10 * own + 8 * (p[-s] + p[s]) - 2 * diag - 2 * (p[-s2] + p[s2]) + (p[-2] + p[2]) + 8) >> 4;
                if (c.Colour(y, x + 1) == 0)
                    Store(out, x, Clamp(h, m), Clamp(own, m), Clamp(v, m));
                else
                    Store(out, x, Clamp(v, m), Clamp(own, m), Clamp(h, m));
            }
        }
    }
}

// CIE L*a*b* of the engine's values as AHD compares them, in LibRaw's fixed point (x 64).
struct LabConverter {
    float xyzCam[3][3];
    static const float* CubeRoot() {
        static const std::vector<float> table = [] {
            std::vector<float> t(0x10000);
            for (int i = 0; i < 0x10000; ++i) {
                const double r = i / 65535.0;
                t[size_t(i)] = float(r > 0.008856 ? std::cbrt(r) : 7.787 * r + 16.0 / 116.0);
            }
            return t;
        }();
        return table.data();
    }
    LabConverter(const double (&rgbCam)[3][4], int maximum) {
        static const double xyzRgb[3][3] = {
            {0.412453, 0.357580, 0.180423}, {0.212671, 0.715160, 0.072169}, {0.019334, 0.119193, 0.950227}};
        static const double d65[3] = {0.950456, 1, 1.088754};
        // Values are judged on the 16-bit scale, whatever the sensor's maximum.
        const double scale = 65535.0 / std::max(maximum, 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += xyzRgb[i][k] * rgbCam[k][j];
                xyzCam[i][j] = float(sum / d65[i] * scale);
            }
    }
    void operator()(const uint16_t* rgb, int16_t* lab, const float* cbrt) const {
        float xyz[3];
        for (int i = 0; i < 3; ++i) {
            const float sum = 0.5f + xyzCam[i][0] * rgb[0] + xyzCam[i][1] * rgb[1] + xyzCam[i][2] * rgb[2];
            xyz[i] = cbrt[std::clamp(int(sum), 0, 65535)];
        }
        lab[0] = int16_t(64 * (116 * xyz[1] - 16));
        lab[1] = int16_t(64 * 500 * (xyz[0] - xyz[1]));
        lab[2] = int16_t(64 * 200 * (xyz[1] - xyz[2]));
    }
};

// Per-thread scratch of one AHD tile: for each direction the interpolated greens, the RGB and
// L*a*b* values, and the homogeneity counts.
struct AhdScratch {
    static constexpr int kMargin = 4;
    int stride = 0;
    std::vector<uint16_t> green[2];
    std::vector<uint16_t> rgb[2];
    std::vector<int16_t> lab[2];
    std::vector<uint8_t> homogeneity[2];
    void Size(int rows, int cols) {
        stride = cols + 2 * kMargin;
        const size_t n = size_t(rows + 2 * kMargin) * size_t(stride);
        for (int d = 0; d < 2; ++d) {
            green[d].assign(n, 0);
            rgb[d].assign(3 * n, 0);
            lab[d].assign(3 * n, 0);
            homogeneity[d].assign(n, 0);
        }
    }
};

// Adaptive homogeneity-directed demosaicing (Hirakawa and Parks), in the form LibRaw runs it:
// greens are interpolated along rows and along columns (clamped between their neighbours), red
// and blue follow from the colour differences of each, and every pixel takes the direction whose
// neighbourhood is more homogeneous in L*a*b* (the mean of both on a tie).
void AhdTile(const Context& c, const LabConverter& toLab, AhdScratch& w, int y0, int y1, int x0, int x1) {
    constexpr int M = AhdScratch::kMargin;
    const int s = c.plane.stride, m = c.plane.maximum, ws = w.stride;
    const int rows = y1 - y0 + 2 * M, cols = x1 - x0 + 2 * M;
    const float* cbrt = LabConverter::CubeRoot();
    // Local (i, j) is image (y0 - M + i, x0 - M + j).
    for (int i = 1; i < rows - 1; ++i) {
        const int y = y0 - M + i;
        for (int j = 1; j < cols - 1; ++j) {
            const int x = x0 - M + j;
            const uint16_t* p = c.plane.At(y, x);
            const size_t at = size_t(i) * size_t(ws) + size_t(j);
            if (c.Colour(y, x) == 1) {
                w.green[0][at] = w.green[1][at] = p[0];
                continue;
            }
            const int h = ((p[-1] + p[0] + p[1]) * 2 - p[-2] - p[2]) >> 2;
            const int v = ((p[-s] + p[0] + p[s]) * 2 - p[-2 * s] - p[2 * s]) >> 2;
            w.green[0][at] = uint16_t(std::clamp(h, int(std::min(p[-1], p[1])), int(std::max(p[-1], p[1]))));
            w.green[1][at] = uint16_t(std::clamp(v, int(std::min(p[-s], p[s])), int(std::max(p[-s], p[s]))));
        }
    }
    for (int d = 0; d < 2; ++d) {
        const uint16_t* g = w.green[d].data();
        for (int i = 2; i < rows - 2; ++i) {
            const int y = y0 - M + i;
            for (int j = 2; j < cols - 2; ++j) {
                const int x = x0 - M + j;
                const uint16_t* p = c.plane.At(y, x);
                const size_t at = size_t(i) * size_t(ws) + size_t(j);
                const uint16_t* gp = g + at;
                uint16_t* rgb = &w.rgb[d][3 * at];
                const int k = c.Colour(y, x);
                if (k == 1) {
                    const int across = c.Colour(y, x + 1), down = c.Colour(y + 1, x);
                    rgb[across] = uint16_t(Clamp(p[0] + ((p[-1] + p[1] - gp[-1] - gp[1]) >> 1), m));
                    rgb[down] = uint16_t(Clamp(p[0] + ((p[-s] + p[s] - gp[-ws] - gp[ws]) >> 1), m));
                    rgb[1] = p[0];
                } else {
                    const int o = 2 - k;
                    const int diff = p[-s - 1] + p[-s + 1] + p[s - 1] + p[s + 1] - gp[-ws - 1] - gp[-ws + 1] -
                                     gp[ws - 1] - gp[ws + 1];
                    rgb[o] = uint16_t(Clamp(gp[0] + ((diff + 1) >> 2), m));
                    rgb[1] = uint16_t(gp[0]);
                    rgb[k] = p[0];
                }
                toLab(rgb, &w.lab[d][3 * at], cbrt);
            }
        }
    }
    const int dir[4] = {-1, 1, -ws, ws};
    for (int i = 3; i < rows - 3; ++i)
        for (int j = 3; j < cols - 3; ++j) {
            const size_t at = size_t(i) * size_t(ws) + size_t(j);
            int ldiff[2][4], abdiff[2][4];
            for (int d = 0; d < 2; ++d) {
                const int16_t* l = &w.lab[d][3 * at];
                for (int n = 0; n < 4; ++n) {
                    const int16_t* q = l + 3 * dir[n];
                    ldiff[d][n] = std::abs(l[0] - q[0]);
                    const int da = l[1] - q[1], db = l[2] - q[2];
                    abdiff[d][n] = da * da + db * db;
                }
            }
            const int leps = std::min(std::max(ldiff[0][0], ldiff[0][1]), std::max(ldiff[1][2], ldiff[1][3]));
            const int abeps = std::min(std::max(abdiff[0][0], abdiff[0][1]), std::max(abdiff[1][2], abdiff[1][3]));
            for (int d = 0; d < 2; ++d) {
                int count = 0;
                for (int n = 0; n < 4; ++n)
                    count += ldiff[d][n] <= leps && abdiff[d][n] <= abeps;
                w.homogeneity[d][at] = uint8_t(count);
            }
        }
    for (int i = M; i < rows - M; ++i) {
        uint8_t* out = c.Row(y0 - M + i);
        for (int j = M; j < cols - M; ++j) {
            int hm[2] = {0, 0};
            for (int d = 0; d < 2; ++d)
                for (int di = -1; di <= 1; ++di) {
                    const uint8_t* h = &w.homogeneity[d][size_t(i + di) * size_t(ws) + size_t(j)];
                    hm[d] += h[-1] + h[0] + h[1];
                }
            const size_t at = size_t(i) * size_t(ws) + size_t(j);
            const uint16_t* a = &w.rgb[0][3 * at];
            const uint16_t* b = &w.rgb[1][3 * at];
            const int x = x0 - M + j;
            if (hm[0] != hm[1]) {
                const uint16_t* chosen = hm[1] > hm[0] ? b : a;
                Store(out, x, chosen[0], chosen[1], chosen[2]);
            } else {
                Store(out, x, (a[0] + b[0]) >> 1, (a[1] + b[1]) >> 1, (a[2] + b[2]) >> 1);
            }
        }
    }
}

// The mosaic of the image as a plane with mirrored borders; values above the maximum are clipped.
bool ExtractPlane(const CDIB& image, const BayerPhase& phase, const CDemosaikSensor& sensor, Plane& plane, int threads) {
    plane.width = image.GetWidth();
    plane.height = image.GetHeight();
    plane.stride = plane.width + 2 * kBorder;
    plane.phaseRow = sensor.top & 1;
    plane.phaseCol = sensor.left & 1;
    plane.maximum = std::clamp(sensor.maximum, 1, 65535);
    try {
        plane.v.resize(size_t(plane.stride) * size_t(plane.height + 2 * kBorder));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int rows = plane.height + 2 * kBorder;
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int py = 0; py < rows; ++py) {
        const int y = Mirror(py - kBorder, plane.height);
        const uint8_t* row = image.GetScanLine(image.MemoryRowOf(y));
        uint16_t* dst = plane.v.data() + size_t(py) * size_t(plane.stride);
        const int wordRow = phase.word[(y + plane.phaseRow) & 1][0], wordRow1 = phase.word[(y + plane.phaseRow) & 1][1];
        for (int px = 0; px < plane.stride; ++px) {
            const int x = Mirror(px - kBorder, plane.width);
            const int word = ((x + plane.phaseCol) & 1) ? wordRow1 : wordRow;
            uint16_t v;
            std::memcpy(&v, row + 8 * size_t(x) + 2 * size_t(word), 2);
            dst[px] = uint16_t(std::min<int>(v, plane.maximum));
        }
    }
    return true;
}

}  // namespace

CDemosaik::~CDemosaik() { m_image.Release(); }

int CDemosaik::RunModifySource(const CDIBPtr& image, const CDemosaikParams& params) {
    m_image = image;
    struct Drop {
        CDIBPtr& image;
        ~Drop() { image.Release(); }
    } drop{m_image};
    if (image.IsNull() || !image->GetBits())
        return 0;
    if (params.value1 == 0)  // not a mosaic: nothing to do
        return 1;
    if (image->GetBitCount() != 64 || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return 0;
    BayerPhase phase{};
    if (!BayerPhaseOf(m_sensor.filters, phase))
        return 0;
    if (!params.ReportFraction(0.0))
        return 0;
    const int threads = std::max(1, m_maxThreads > 0 ? m_maxThreads : ThreadBudget());
    Plane plane;
    if (!ExtractPlane(*image, phase, m_sensor, plane, threads))
        return 0;

    const int top = image->MemoryRowOf(0);
    const int64_t rowBytes = int64_t(image->GetBytesPerLine()) * (image->IsTopDown() ? 1 : -1);
    const Context context{plane, phase, image->GetBits() + uint64_t(top) * image->GetBytesPerLine(), rowBytes};
    const int quality = params.value3 < 0 ? 1 : params.value3;  // unknown values count as the default
    const LabConverter toLab(m_sensor.rgbCam, plane.maximum);
    // Everything that allocates happens before the team starts: nothing may throw inside it.
    std::vector<AhdScratch> scratch;
    if (quality >= 2) {
        try {
            LabConverter::CubeRoot();
            scratch.resize(size_t(threads));
            for (AhdScratch& s : scratch)
                s.Size(kBandRows, kTileCols);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    const int bands = (plane.height + kBandRows - 1) / kBandRows;
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
#pragma omp parallel num_threads(threads)
    {
#pragma omp for schedule(dynamic)
        for (int band = 0; band < bands; ++band) {
            if (stop.load(std::memory_order_relaxed))
                continue;
            const int y0 = band * kBandRows, y1 = std::min(plane.height, y0 + kBandRows);
            if (quality == 0)
                BilinearRows(context, y0, y1);
            else if (quality == 1)
                MalvarRows(context, y0, y1);
            else
                for (int x0 = 0; x0 < plane.width; x0 += kTileCols)
                    AhdTile(context, toLab, scratch[size_t(omp_get_thread_num())], y0, y1, x0, std::min(plane.width, x0 + kTileCols));
            const int finished = done.fetch_add(1, std::memory_order_relaxed) + 1;
            if (omp_get_thread_num() == 0 && !params.ReportFraction(double(finished) / bands))
                stop.store(true, std::memory_order_relaxed);
        }
    }
    if (stop.load())
        return 0;
    return params.ReportFraction(1.0) ? 1 : 0;
}

CDIBPtr CDemosaik::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CDemosaikParams*>(&base);
    CDIBManagerPtr manager = GetDIBManager();
    if (!params || source.IsNull() || !manager)
        return {};
    CDIBPtr copy = manager->CopyDIB(source);
    if (copy.IsNull() || !RunModifySource(copy, *params))
        return {};
    return copy;
}
