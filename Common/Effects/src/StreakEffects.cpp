#include "Effects/StreakEffects.h"

#include "Effects/LineEffects.h"
#include "ImageLib/AngledScanLines.h"

#include <algorithm>

namespace {

int WholeTurn(int angle) {
    const int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

}  // namespace

bool CLinearBlur::Pass(const RawImage& out, const RawImage& in, const CLinearBlurParams& p) {
    const int angle = WholeTurn(p.value1);
    const AngledScanLines* lines = GetLineTable(angle, nullptr, nullptr);
    if (!lines)
        return false;
    const int length = std::clamp(p.value2, 1, 10000), sweep = AngledSweepDirection(angle);
    const int count = lines->LineCount();
    for (int i = 0; i < count; ++i) {
        const AngledScanLine& line = *lines->GetLine(i);
        if (line.first >= 0) {
            // The window of j is j, j + sweep, ... (length points) inside first..last: walked
            // against the sweep, a running sum takes the point that enters and drops the one that
            // leaves.
            const int begin = sweep < 0 ? line.first : line.last, end = sweep < 0 ? line.last + 1 : line.first - 1;
            const int step = -sweep;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int j = begin; j != end; j += step) {
                const AngledScanLine::Point& e = line.points[size_t(j)];
                sum[0] += e.blue, sum[1] += e.green, sum[2] += e.red, ++n;
                const int leaving = j - step * length;
                if (n > length) {
                    const AngledScanLine::Point& l = line.points[size_t(leaving)];
                    sum[0] -= l.blue, sum[1] -= l.green, sum[2] -= l.red, --n;
                }
                uint8_t* o = out.Row(e.row) + 3 * size_t(e.column);
                o[0] = uint8_t(sum[0] / n), o[1] = uint8_t(sum[1] / n), o[2] = uint8_t(sum[2] / n);
            }
        }
        if (!ReportRow(p, count + i, 2 * count))
            return false;
    }
    return true;
}
