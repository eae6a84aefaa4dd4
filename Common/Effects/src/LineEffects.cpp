/*
 * Repaints a 24-bit picture along scan lines laid at a chosen angle, either sliding blocks of
 * lines by random amounts or fading lines towards a colour in repeating bands. Both workers start
 * with OpenLines, which checks the pair of pictures and builds the lines, then take colours from
 * the line points and write them through Put. Progress is reported after each line, and a refusal
 * ends the run with 0, leaving the destination partly painted. The RunBasic methods pass these
 * workers to RunWithParams.
 */
#include "Effects/LineEffects.h"

#include "Effects/EffectRandom.h"
#include "Effects/RawImage.h"
#include "ImageLib/AngledScanLines.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines at an angle over a checked 24-bit pair, or false.
bool OpenLines(const BITMAPINFOHEADER* dh, const uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
               int angle, RawImage& d, RawImage& s, AngledScanLines& lines) {
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return false;
    lines.Init(nullptr, nullptr, 0.0, 1.0);
    return lines.Build(s.width, s.height, angle, sh, sb) != 0;
}

void Put(const RawImage& d, const AngledScanLine::Point& at, const uint8_t bgr[3]) {
    uint8_t* o = d.Row(at.row) + 3 * size_t(at.column);
    o[0] = bgr[0], o[1] = bgr[1], o[2] = bgr[2];
}

double Diagonal(const RawImage& s) { return std::sqrt(double(s.width) * s.width + double(s.height) * s.height); }

}  // namespace

int CShift::Shift(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CShiftParams& p) {
    RawImage d, s;
    AngledScanLines lines;
    if (!OpenLines(dh, db, sh, sb, p.value1, d, s, lines))
        return 0;
    win::CrtRandomState random(uint32_t(p.value6));
    const double X = 0.3 * Diagonal(s);
    // Both sizes are held to at least 1, so i % e below cannot divide by zero, and to 1e9 so the
    // casts fit an int. A 400 x 300 picture has a diagonal of 500, so X is 150 and a value2 of 100
    // gives m = 15.
    const int m = int(std::clamp(X * p.value2 / 1000, 1.0, 1e9)), e = int(std::clamp(X * p.value3 / 1000, 1.0, 1e9));
    const uint8_t fill[3] = {GetBValue(p.value5), GetGValue(p.value5), GetRValue(p.value5)};
    int shift = 0;
    for (int i = 0; i < lines.LineCount(); ++i) {
        // One draw serves e successive lines, which therefore move together as a block;
        // subtracting m / 2 lets blocks slide either way.
        if (i % e == 0)
            shift = RandomUpTo(random.Next(), m) - m / 2;
        const AngledScanLine* line = lines.GetLine(i);
        // A negative first marks a line without points, which is skipped but still counts towards
        // the block and the progress.
        for (int j = line->first; line->first >= 0 && j <= line->last; ++j) {
            const int64_t k = int64_t(j) + shift;
            const AngledScanLine::Point& own = line->points[size_t(j)];
            if (k >= line->first && k <= line->last) {
                const AngledScanLine::Point& from = line->points[size_t(k)];
                const uint8_t bgr[3] = {from.blue, from.green, from.red};
                Put(d, own, bgr);
            } else if (p.value4) {
                const uint8_t bgr[3] = {own.blue, own.green, own.red};
                Put(d, own, bgr);
            } else {
                Put(d, own, fill);
            }
        }
        if (!ReportRow(p, i, lines.LineCount()))
            return 0;
    }
    return 1;
}

int CBlinds::Blinds(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                    const CBlindsParams& p) {
    RawImage d, s;
    AngledScanLines lines;
    if (!OpenLines(dh, db, sh, sb, std::clamp(p.value1, 0, 359), d, s, lines))
        return 0;
    const float D = float(Diagonal(s));
    const int h = std::max(1, int(std::clamp(p.value2, 1, 1000) / 1000.0 * D));
    // Maps 1..99 to -0.49..0.49, an offset that lightens or deepens the whole band.
    const double l = (std::clamp(p.value3, 1, 99) - 50) / 100.0;
    const int colour[3] = {GetBValue(p.value4), GetGValue(p.value4), GetRValue(p.value4)};
    int o = 0;
    for (int i = 0; i < lines.LineCount(); ++i) {
        // With h = 4 and value3 = 75, l is 0.25 and successive lines get t = 0.25, 0.5, 0.75, 1,
        // 1.
        const double t = std::clamp(double(o) / h + l, 0.0, 1.0);
        const AngledScanLine* line = lines.GetLine(i);
        for (int j = line->first; line->first >= 0 && j <= line->last; ++j) {
            const AngledScanLine::Point& at = line->points[size_t(j)];
            const int own[3] = {at.blue, at.green, at.red};
            uint8_t bgr[3];
            for (int c = 0; c < 3; ++c)
                bgr[c] = uint8_t(std::clamp(int((1 - t) * own[c] + t * colour[c]), 0, 255));
            Put(d, at, bgr);
        }
        if (!ReportRow(p, i, lines.LineCount()))
            return 0;
        // o runs from 0 to h inclusive, so a band repeats every h + 1 lines.
        o = o < h ? o + 1 : 0;
    }
    return 1;
}

CDIBPtr CShift::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CShiftParams>(source, params, &Shift);
}

CDIBPtr CBlinds::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CBlindsParams>(source, params, &Blinds);
}

// Returns 1 for angles of 136 to 315 degrees and -1 for the rest, after wrapping: -90 becomes 270
// and gives 1.
int AngledSweepDirection(int angle) {
    int a = angle % 360;
    if (a < 0)
        a += 360;
    return a > 135 && a <= 315 ? 1 : -1;
}
