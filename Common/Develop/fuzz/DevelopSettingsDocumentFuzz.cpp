// libFuzzer target for the develop settings documents. The input is UTF-16LE text (pairs of
// bytes); it is read as a develop document into a record and as the older extended curves into a
// run state and a curve block. A record read must hold counts within its arrays and finite
// numbers, and writing it, reading that and writing again must give the same text.
#include "Develop/DevelopSettingsDocument.h"
#include "DevelopProcessor/DevelopSettingsProcessing.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool Finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

void CheckRecord(const CDevelopParams& p) {
    for (const DevelopCurve* block : {p.toneCurves, p.cameraCurves})
        for (int c = 0; c < 4; ++c) {
            Check(block[c].nodeCount >= 0 && block[c].nodeCount <= 256, "curve node count");
            Check(Finite(block[c].nodesX, 256) && Finite(block[c].nodesY, 256) && std::isfinite(block[c].gamma),
                  "curve value");
        }
    for (int count : {p.hslNumSaturationNodes, p.hslNumBrightnessNodes, p.hslNumHueNodes})
        Check(count >= 0 && count <= 256, "HSL node count");
    Check(p.numEQPoints >= 0 && p.numEQPoints <= 16, "equaliser point count");
    const double singles[] = {p.exposure,      p.highlightRecovery, p.fillLight,      p.shadows,        p.midtones,
                              p.highlights,    p.eqBrightening,     p.eqDarkening,    p.brighteningComp, p.darkeningComp,
                              p.brighteningAmp, p.darkeningAmp,     p.noiseLuma,      p.noiseColor,     p.straightenAngle,
                              p.cropLeft,      p.cropTop,           p.cropRight,      p.cropBottom};
    Check(Finite(singles, int(std::size(singles))), "single value");
    Check(Finite(p.brighteningCurve, 256) && Finite(p.darkeningCurve, 256), "lighting curve");
    Check(Finite(p.brighteningEQPoints, 16) && Finite(p.darkeningEQPoints, 16), "equaliser point");
    Check(p.profileName.size() <= 259, "profile name length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text += wchar_t(data[i] | (data[i + 1] << 8));

    CDevelopParams record;
    DevelopGroupSelection groups;
    if (ReadDevelopSettingsXml(text.c_str(), record, groups)) {
        CheckRecord(record);
        std::wstring first, second;
        WriteDevelopSettingsXml(record, groups, first);
        CDevelopParams back;
        DevelopGroupSelection found;
        Check(ReadDevelopSettingsXml(first.c_str(), back, found), "written text does not read");
        WriteDevelopSettingsXml(back, groups, second);
        Check(first == second, "written text differs after a round trip");
    }

    CDevelopRunState state;
    DevelopCurve block[4];
    int32_t on = 0;
    if (ReadRawCurvesXml(text.c_str(), &state, &on, block)) {
        for (int c = 0; c < 4; ++c) {
            Check(state.toneCurves.curves[c].count >= 2 && state.toneCurves.curves[c].count <= 256, "run-state count");
            Check(block[c].nodeCount == state.toneCurves.curves[c].count, "block count");
        }
        Check(state.toneCurves.enabled == 1 && on == 0, "flags");
    }
    return 0;
}
