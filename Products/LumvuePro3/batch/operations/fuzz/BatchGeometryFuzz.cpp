// libFuzzer target of the crop, resize, rotate and vignette elements of batch profiles: any bytes
// are parsed and walked into the four settings objects by their own readers, written again, and
// the crop rectangle and target size are worked out for a few image sizes, the vignette record
// built. Nothing may crash, overflow (the sanitizers' undefined-behaviour checks are fatal) or
// give a rectangle outside the image or a size below 1 × 1.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BatchOperations/BatchFilterVignette.h"
#include "BatchOperations/BatchGeometry.h"
#include "BatchProfiles/BatchParser.h"

namespace {

struct Geometry : IBatchOperationSet {
    CBatchProOperation* GetOperationSettings(std::wstring_view operation) override {
        if (operation == L"Crop") return &crop;
        if (operation == L"Resize") return &resize;
        if (operation == L"Rotate") return &rotate;
        if (operation == L"Vignette") return &vignette;
        return nullptr;
    }
    CBatchCrop crop;
    CBatchProResize resize;
    CBatchProRotate rotate;
    CBatchVignette vignette;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = RegisterBatchGeometryReaders() && RegisterBatchVignetteReader();
    (void)registered;
    const xmldom::DocumentPtr document =
        ParseProfileBytes(std::string_view(reinterpret_cast<const char*>(data), size), L"fuzz.xml");
    if (!document) return 0;
    Geometry set;
    BatchParser parser(&set);
    parser.Parse(document->getDocumentElement(), 0);
    int64_t sum = int64_t(set.crop.GetXML(12).size() + set.resize.GetXML(12).size() + set.rotate.GetXML(12).size() +
                          set.vignette.GetXML(12).size());

    static constexpr std::array<std::array<int32_t, 2>, 6> kSizes = {
        {{1, 1}, {300, 200}, {4000, 6000}, {0, 10}, {INT32_MAX, 1}, {65535, 65535}}};
    for (const auto& [width, height] : kSizes) {
        RECT rect{};
        if (set.crop.GetCropRect(width, height, rect)) {
            if (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height || rect.right <= rect.left ||
                rect.bottom <= rect.top)
                __builtin_trap();
            sum += rect.right - rect.left;
        }
        SIZE canvas{}, image{};
        if (set.resize.GetTargetSize(width, height, &canvas, &image)) {
            if (canvas.cx < 1 || canvas.cy < 1 || image.cx < 1 || image.cy < 1) __builtin_trap();
            sum += int64_t(canvas.cx) + image.cy;
        }
    }
    if (!(std::fabs(set.rotate.GetAngleInTurn()) < 360.0)) __builtin_trap();
    sum += CBatchFilterVignette::ParamsOf(set.vignette, nullptr, nullptr).value7;
    return sum == -1 ? 1 : 0;
}
