#include "DevelopProcessor/DevelopSettingsProcessing.h"

#include "DevelopProcessor/DevelopProcessor.h"

#include "Develop/CommandListDocument.h"
#include "Develop/DevelopSettingsDocument.h"
#include "Foundation/Trace.h"
#include "ImageDocument/DevelopProcessing.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int kNodeCapacity = 256;

}  // namespace

bool ReadRawCurvesXml(const wchar_t* text, CDevelopRunState* state, int32_t* blockOn, DevelopCurve* block) {
    if (state) state->toneCurves.enabled = 0;
    if (blockOn) *blockOn = 0;
    CEITCCXMLParser doc;
    if (!text || !doc.Parse(text) || !doc.GetRoot()) return false;
    int width = 0, height = 0;
    if (!doc.GetInt(L"CurveControlWidthEx", width) || !doc.GetInt(L"CurveControlHeightEx", height) || width < 1 ||
        height < 1)
        return false;
    static constexpr const wchar_t* kCountIds[4] = {L"NumRGBNodesEx", L"NumRedNodesEx", L"NumGreenNodesEx",
                                                     L"NumBlueNodesEx"};
    static constexpr const wchar_t* kNodeIds[4] = {L"RGBNodesEx", L"RedNodesEx", L"GreenNodesEx", L"BlueNodesEx"};
    int counts[4] = {};
    for (int c = 0; c < 4; ++c)
        if (!doc.GetInt(kCountIds[c], counts[c]) || counts[c] < 2 || counts[c] > kNodeCapacity) return false;

    for (int c = 0; c < 4; ++c) {
        if (state) {
            DevelopToneCurve& target = state->toneCurves.curves[c];
            target.count = counts[c];
            ReadOlderCurveNodes(doc, kNodeIds[c], counts[c], width, height, target.x, target.y);
        }
        if (block) {
            DevelopCurve& curve = block[c];
            curve.nodeCount = counts[c];
            ReadOlderCurveNodes(doc, kNodeIds[c], counts[c], width, height, curve.nodesX, curve.nodesY);
            // The black and white points are the first and last node's positions in 0 .. 255.
            wchar_t id[64];
            int x = 0;
            std::swprintf(id, std::size(id), L"%lsX%d", kNodeIds[c], 0);
            if (doc.GetInt(id, x)) curve.blackPoint = int(int64_t(x) * 255 / width);
            std::swprintf(id, std::size(id), L"%lsX%d", kNodeIds[c], counts[c] - 1);
            if (doc.GetInt(id, x)) curve.whitePoint = int(int64_t(x) * 255 / width);
        }
    }
    if (state) state->toneCurves.enabled = 1;
    return true;
}

void DevelopWithStoredSettings(CDIBPtr& result, const CDIBPtr& source, int isRaw, const float factors[4],
                               const IDP_RawInfo* raw, const wchar_t* rawCurvesText, const wchar_t* developText,
                               PI_ProgressCallback progress, void* context) {
    CDevelopParams params;
    if (developText && *developText) ReadDevelopSettingsXmlAll(developText, params);

    // A stored document is rendered whole, as batch processing and export do: the standard mode.
    CDevelopRunState state;
    state.mode = 0;
    // A RAW picture that its decoder developed itself (no sensor mosaic in its record) has its
    // camera's balance and tone in its colours already and is rendered as an ordinary picture, as
    // develop mode shows it: the RAW tuning would take its developed 16-bit values for sensor
    // counts and render them black.
    if (isRaw && raw && RAWDecodeData(*raw).MosaicFlag()) {
        state.hasRawData = 1;
        if (factors)
            for (int i = 0; i < 4; ++i) state.asShotMultipliers[i] = factors[i];
        state.rawData = RAWDecodeData(*raw);
        // The two given-data flags after the multipliers: the full render asks for the
        // high-quality RAW path.
        state.highQualityRequested = 1;
        state.highQualityDemosaic = 1;
    }
    // The camera profile's tone curves belong to the RAW file, developed by either.
    if (isRaw && rawCurvesText) ReadRawCurvesXml(rawCurvesText, &state, nullptr, nullptr);

    CDevelopProcessor processor;
    processor.SetRunState(state);
    params.progressFunc = progress;
    params.progressData = context;
    result = processor.Run(source, params);
    if (result.IsNull()) DebugTrace(L"ApplyDevelopProcessing: Failed!\n");
}

void InstallDevelopProcessing() { SetDevelopProcessing(&DevelopWithStoredSettings); }
