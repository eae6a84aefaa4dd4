// libFuzzer target of the exposure pages' settings texts: any bytes as a preset or another page
// left them, read as a "Curves" text and as an "ExposureLevels" text. Reading never writes past a
// curve's nodes and leaves the invariants in place: 2 to 256 nodes per curve inside the control
// and in x order, black <= white - 2 on 0..255, a gamma in [0.1, 10]. What was read reads back the
// same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CurvesOperation/CurveSet.h"
#include "LevelsOperation/LevelsState.h"
#include "Win/TextCodec.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void CheckCurves(const CurveSet& curves) {
    for (int c = 0; c < CurveSet::kChannels; ++c) {
        const std::vector<CurveNode>& nodes = curves.Nodes(c);
        Check(nodes.size() >= 2 && nodes.size() <= size_t(CurveSet::kMaxNodes), "2 to 256 nodes");
        for (size_t i = 0; i < nodes.size(); ++i) {
            Check(nodes[i][0] >= 0 && nodes[i][0] <= CurveSet::kControlWidth, "x inside the control");
            Check(nodes[i][1] >= 0 && nodes[i][1] <= CurveSet::kControlHeight, "y inside the control");
            Check(i == 0 || nodes[i - 1][0] <= nodes[i][0], "nodes in x order");
        }
    }
    Check(curves.channel >= 0 && curves.channel <= 3, "a channel code");
    Check(curves.selection >= 0 && curves.selection <= 3, "a combo entry");
}

void CheckLevels(const LevelsState& s) {
    Check(s.channel >= 0 && s.channel <= 3, "a channel");
    for (size_t c = 0; c < 4; ++c) {
        Check(s.black[c] >= 0 && s.black[c] <= s.white[c] - 2 && s.white[c] <= 255, "points apart");
        Check(s.gamma[c] >= LevelsState::kMinGamma && s.gamma[c] <= LevelsState::kMaxGamma, "gamma in range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));

    CurveSet curves;
    if (ReadCurvesSettings(text, CurveSet::kControlWidth, CurveSet::kControlHeight, curves)) {
        CheckCurves(curves);
        CurveSet again;
        Check(ReadCurvesSettings(WriteCurvesSettings(curves), CurveSet::kControlWidth, CurveSet::kControlHeight, again),
              "a written curves text reads");
        for (int c = 0; c < CurveSet::kChannels; ++c) Check(again.Nodes(c) == curves.Nodes(c), "curves read back");
        Check(curves.Sample(kCurveComposite, 256).size() == 256, "a table of 256");
    } else {
        CheckCurves(curves);
        Check(!curves.HasEffect(), "a refused text leaves the curves");
    }

    LevelsState levels;
    ReadLevelsSettings(text, levels);
    CheckLevels(levels);
    LevelsState reread;
    Check(ReadLevelsSettings(WriteLevelsSettings(levels), reread), "a written levels text reads");
    CheckLevels(reread);
    Check(reread.black == levels.black && reread.white == levels.white, "levels read back");
    for (size_t c = 0; c < 4; ++c) Check(std::fabs(reread.gamma[c] - levels.gamma[c]) < 1e-5, "gammas read back");
    return 0;
}
