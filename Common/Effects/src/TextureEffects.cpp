/*
 * Builds two surface effects from intermediate images. The granite pass embosses generated clouds
 * and adds that relief to a lightened or darkened copy of the source. The sheet metal build blurs
 * and posterizes the source, then walks angled scan lines over the flat result and shades each run
 * of equal luminance between its own colour and the metal colour. Both stop with false or an empty
 * image when an intermediate step fails or ReportRow returns false.
 */
#include "Effects/TextureEffects.h"

#include "Effects/Emboss.h"
#include "Effects/PointEffects.h"
#include "Effects/SquaredTentBlur.h"
#include "ImageLib/AngledScanLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Weighted grey, rounded by the added half: pure green 255 gives 0.5 + 150.45, so 150.
int Luminance(const AngledScanLine::Point& e) { return int(0.5 + 0.59 * e.green + 0.3 * e.red + 0.11 * e.blue); }

// Shades entries [begin, end] of a line: w runs from 1 at both ends to 0 in the middle.
void ShadeRun(const RawImage& out, const AngledScanLine& line, int begin, int end, bool metalAtEnds,
              const double metal[3]) {
    // With C = 4, half is 2 and w takes 1, 0.5, 0, 0.5, 1. A run of a single entry has half 0, so
    // w is 0 and the pixel gets its own colour with metalAtEnds and the pure metal colour without
    // it.
    const int C = end - begin;
    const double half = 0.5 * C;
    for (int k = 0; k <= C; ++k) {
        const AngledScanLine::Point& e = line.points[size_t(begin + k)];
        const double w = half > 0.0 ? std::fabs(half - k) / half : 0.0;
        const double own[3] = {double(e.blue), double(e.green), double(e.red)};
        uint8_t* o = out.Row(e.row) + 3 * size_t(e.column);
        for (int c = 0; c < 3; ++c) {
            const double v = metalAtEnds ? (1 - w) * own[c] + w * metal[c] : w * own[c] + (1 - w) * metal[c];
            o[c] = uint8_t(std::clamp(int(v), 0, 255));
        }
    }
}

}  // namespace

bool CGranite::Pass(const RawImage& out, const RawImage& in, const CGraniteParams& p) {
    CCloudParams clouds;
    clouds.octaves = 7;
    clouds.value2 = 0.56;   // persistence
    clouds.value3 = 0.033;  // base frequency
    clouds.strength = 103;  // level offset
    clouds.value5 = 0.91;   // falloff base
    clouds.progressFunc = p.progressFunc;
    clouds.progressData = p.progressData;
    const CDIBPtr texture = GetClouds(clouds);
    if (texture.IsNull())
        return false;
    CEmboss emboss;
    CEmbossParams light;
    light.value1 = p.value1 % 360, light.value2 = 15, light.value3 = 4, light.value4 = 0;
    light.progressFunc = p.progressFunc;
    light.progressData = p.progressData;
    const CDIBPtr relief = emboss.Run(texture, light);
    // The loop below reads the relief as one byte per pixel at the source's coordinates, so
    // another depth or size has to be refused here.
    if (relief.IsNull() || relief->GetBitCount() != 8 || relief->GetWidth() != in.width ||
        relief->GetHeight() != in.height)
        return false;
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* s = in.Row(y);
        const uint8_t* e = relief->GetScanLine(y);
        uint8_t* o = out.Row(y);
        for (int x = 0; x < in.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = s[3 * x + c];
                // Pulls values toward 100: 0 becomes 39, and 200 becomes 160, as -10000 >> 8
                // rounds down to -40.
                const int grey = v + ((100 * (100 - v)) >> 8);  // grey 100 mixed in at 100 of 256
                // A relief value of 128 is level and leaves the grey as it is; brighter relief
                // lifts it and darker relief lowers it.
                o[3 * x + c] = uint8_t(std::clamp(grey + e[x] - 128, 0, 255));
            }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}

CDIBPtr CSheetMetal::Build(const CDIBPtr& source, const CSheetMetalParams& p) {
    CDIBPtr work = CreateResultLike(source), result = CreateResultLike(source);
    RawImage in, out;
    if (work.IsNull() || result.IsNull() || !in.Set(&source->GetBitmapInfo()->bmiHeader, source->GetBits()) ||
        !out.Set(&result->GetBitmapInfo()->bmiHeader, result->GetBits()))
        return {};
    if (!IP_SquaredTentBlur8(&source->GetBitmapInfo()->bmiHeader, source->GetBits(), work->GetBits(),
                             std::clamp(p.value1, 1, 200), p.progressFunc, p.progressData, 0.0, 1.0))
        return {};
    const CDIBPtr flat = PosterizedCopy(work, p.value2, p.progressFunc, p.progressData);
    // Only the posterized copy is read from here on, so the blurred image can go before the lines
    // are built.
    work.Release();
    if (flat.IsNull() || flat->GetBitCount() != 24)
        return {};
    AngledScanLines lines;
    lines.Init(nullptr, nullptr);
    if (!lines.Build(in.width, in.height, std::clamp(p.value3, 0, 359), &flat->GetBitmapInfo()->bmiHeader,
                     flat->GetBits()))
        return {};
    // Blue, green, red, to match the byte order ShadeRun writes.
    const double metal[3] = {double(GetBValue(p.value5)), double(GetGValue(p.value5)), double(GetRValue(p.value5))};
    const bool metalAtEnds = p.value4 != 0;
    for (int i = 0; i < lines.LineCount(); ++i) {
        const AngledScanLine& line = *lines.GetLine(i);
        // A run is ended by the first entry of another luminance, which it shades with itself;
        // the next run starts after that entry.
        int begin = line.first;
        // A negative first marks a line without entries, which is skipped.
        for (int j = line.first; line.first >= 0 && j <= line.last; ++j) {
            // The first entry of a run cannot end it unless it is also the last of the line.
            // Luminances 50, 50, 80, 80, 80 give the runs 0 to 2 and 3 to 4.
            if (j == begin && j < line.last)
                continue;
            if (Luminance(line.points[size_t(j)]) != Luminance(line.points[size_t(begin)]) || j == line.last) {
                ShadeRun(out, line, begin, j, metalAtEnds, metal);
                begin = j + 1;
            }
        }
        if (!ReportRow(p, i, lines.LineCount()))
            return {};
    }
    return result;
}
