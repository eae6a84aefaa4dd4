/*
 * Shifts the pixels of a 24-bit image along parallel scan lines at a chosen angle, by a sine of
 * the line's index, to give a wavy picture. RunBasic takes the line table for the angle, asks
 * LineShift for one shift per line and fills a new image from the colours stored in the table's
 * points. A refused format, a missing table or a stopped progress report gives an empty result.
 */
#include "EditEngines/Waves.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "ImageLib/AngledScanLines.h"

#include <algorithm>
#include <cmath>

CWaves::~CWaves() = default;

int CWaves::LineShift(int index, int wavelength, int amplitude) {
    const double s = std::sin(double(index) / double(std::max(wavelength, 1)));
    // Adding 0.5 and truncating rounds negative shifts toward zero, as the effect always has.
    return int(s * amplitude + 0.5);
}

CDIBPtr CWaves::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CWavesParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
        return {};
    SourceScope scope(*this, source);
    CDIBPtr result = CreateResultLike(source);
    RawImage out;
    if (result.IsNull() || !out.Set(&result->GetBitmapInfo()->bmiHeader, result->GetBits()))
        return {};
    const AngledScanLines* lines = GetLineTable(p->waveAngle, nullptr, nullptr);
    if (!lines)
        return {};
    const uint8_t fill[3] = {GetBValue(p->fillColour), GetGValue(p->fillColour), GetRValue(p->fillColour)};
    const int count = lines->LineCount();
    for (int i = 0; i < count; ++i) {
        const AngledScanLine& line = *lines->GetLine(i);
        if (line.first >= 0) {
            const int shift = LineShift(i, p->wavelength, p->amplitude);
            for (int j = line.first; j <= line.last; ++j) {
                const AngledScanLine::Point& own = line.points[size_t(j)];
                // Only the point written to must lie in the image; the one read from gives its
                // stored colour.
                if (own.column < 0 || own.column >= out.width || own.row < 0 || own.row >= out.height)
                    continue;
                uint8_t* o = out.Row(own.row) + 3 * size_t(own.column);
                const int k = j + shift;
                // On a line of points 0 to 99 with shift 20, point 79 takes the colour of 99,
                // while 80 to 99 find no point.
                if (k >= line.first && k <= line.last) {
                    const AngledScanLine::Point& from = line.points[size_t(k)];
                    o[0] = from.blue, o[1] = from.green, o[2] = from.red;
                } else if (p->keepOwnColour) {
                    o[0] = own.blue, o[1] = own.green, o[2] = own.red;
                } else {
                    o[0] = fill[0], o[1] = fill[1], o[2] = fill[2];
                }
            }
        }
        // Out of the line count, not the height: lines at an angle outnumber the rows.
        if (!ReportRow(*p, i + 1, count))
            return {};
    }
    return result;
}
