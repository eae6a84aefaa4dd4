// libFuzzer target of the tone, colour and detail elements of batch profiles: any bytes are
// parsed and walked into the seven settings objects by their own readers, written again, and each
// curve becomes a lookup table as the exposure filter builds it. Nothing may crash, read past a
// table or its input, or throw out of a reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BatchOperations/BatchAdjustments.h"
#include "BatchProfiles/BatchParser.h"

namespace {

struct Adjustments : IBatchOperationSet {
    CBatchProOperation* GetOperationSettings(std::wstring_view operation) override {
        for (CBatchProOperation* settings : All())
            if (operation == Name(settings)) return settings;
        return nullptr;
    }
    std::array<CBatchProOperation*, 7> All() {
        return {&exposure, &color, &mixer, &sepia, &lce, &sharpness, &noise};
    }
    std::wstring_view Name(const CBatchProOperation* settings) const {
        if (settings == &exposure) return L"Exposure";
        if (settings == &color) return L"Color";
        if (settings == &mixer) return L"ChannelMixer";
        if (settings == &sepia) return L"Sepia";
        if (settings == &lce) return L"LCE";
        if (settings == &sharpness) return L"Sharpness";
        return L"NoiseRemoval";
    }
    CBatchExposure exposure;
    CBatchColor color;
    CBatchChannelMixer mixer;
    CBatchSepia sepia;
    CBatchLCE lce;
    CBatchSharpness sharpness;
    CBatchNoiseRemoval noise;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = RegisterBatchAdjustmentReaders();
    (void)registered;
    const xmldom::DocumentPtr document =
        ParseProfileBytes(std::string_view(reinterpret_cast<const char*>(data), size), L"fuzz.xml");
    if (!document) return 0;
    Adjustments set;
    BatchParser parser(&set);
    parser.Parse(document->getDocumentElement(), 0);
    size_t written = 0;
    for (CBatchProOperation* settings : set.All()) written += settings->GetXML(12).size();

    CBatchExposure& exposure = set.exposure;
    const auto lock = exposure.LockCurves();
    int64_t sum = int64_t(written);
    for (int32_t curve = 0; curve < 4; ++curve) {
        BatchCurvePoints points = exposure.GetCurvePoints(curve);
        if (points.size() < 2) points = {{0, exposure.GetControlHeight()}, {exposure.GetControlWidth(), 0}};
        CBatchCubicCurve& cache = exposure.GetCurveCache(curve);
        cache.Compute(exposure.GetControlWidth(), exposure.GetControlHeight(), 256, points);
        if (const int32_t* table = cache.GetTable())
            for (int32_t i = 0; i < cache.GetLevelCount(); ++i) {
                if (table[i] < 0 || table[i] > 255) __builtin_trap();
                sum += table[i];
            }
    }
    return sum == -1 ? 1 : 0;
}
