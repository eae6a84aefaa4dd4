// The demosaicing stages: a fast one that feeds the local-contrast preprocessing, and a
// high-quality one that applies white balance and exposure first and works on a rectangle.
#include "DevelopProcessor/DevelopProcessor.h"

#include "Develop/Demosaik.h"
#include "Effects/Parallel.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>

namespace {

CDemosaikParams DemosaikParamsOf(const CDevelopParams& p, const CDevelopRunState& r, int height, int quality) {
    CDemosaikParams d;
    d.progressFunc = p.progressFunc;
    d.progressData = p.progressData;
    d.progressStart = p.progressStart;
    d.progressEnd = p.progressEnd;
    d.firstRow = 0;
    d.endRow = height / d.value4;
    d.value1 = r.rawData.MosaicFlag();
    d.value2 = r.demosaicOption;
    d.value3 = quality;
    d.value4 = r.rawData.ShrinkValue();
    d.value5 = r.rawData.ShotCount();
    d.value6 = r.rawData.ColorCount();
    return d;
}

// The sensor as the engine needs it: pattern, largest value, where the image lies in the mosaic
// and the camera matrix that the AHD method judges colour differences by.
CDemosaikSensor SensorOf(const CDevelopRunState& r, int maximum, int left, int top) {
    CDemosaikSensor sensor;
    if (r.rawData.FilterPattern() != 0) sensor.filters = r.rawData.FilterPattern();
    sensor.maximum = maximum;
    sensor.left = left;
    sensor.top = top;
    const double (*m)[4] = r.rawData.CameraToRGB();
    bool any = false;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) any = any || m[i][k] != 0;
    if (any)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) sensor.rgbCam[i][k] = m[i][k];
    return sensor;
}

}  // namespace

CDIBPtr CDevelopProcessor::ApplyLowQualityDemosaiking(const CDIBPtr& source, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::ApplyLowQualityDemosaiking");
    if (source.IsNull()) return {};
    CDIBPtr copy = GetDIBManager()->CopyDIB(source);
    if (copy.IsNull()) return {};
    CDemosaik engine;
    engine.SetSensor(SensorOf(m_runState, m_runState.rawData.MaximumSample(), 0, 0));
    return engine.RunModifySource(copy, DemosaikParamsOf(p, m_runState, copy->GetHeight(), 0)) ? copy : CDIBPtr();
}

CDIBPtr CDevelopProcessor::ApplyHighQualityDemosaiking(const RECT& rect, const CDIBPtr& source,
                                                       const CDevelopParams& p, int quality) {
    DeltaTimer timer(L"CDevelopProcessor::ApplyHighQualityDemosaiking");
    if (source.IsNull() || !source->GetBits()) return {};
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0 || rect.right > source->GetWidth() ||
        rect.bottom > source->GetHeight() || source->GetBitCount() != 64)
        return {};
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, source->GetBitCount());
    if (image.IsNull()) return {};
    CRAWProcessingState tables;
    tables.CreateColorLUT(p, m_runState, 65535);
    for (const auto& table : tables.channelLUT)
        if (table.size() != 65536) return {};
    // The copy takes the first tenth of the progress range, the demosaicing the rest, so the
    // reports run over the whole range once.
    const double start = p.progressStart, split = start + 0.1 * (p.progressEnd - p.progressStart);
    std::atomic<int> rowsDone{0};
    const bool copied = ForEachRow(height, int64_t(width) * height >= kRowThreadSamples, [&](int y, bool caller) {
        const auto* in = reinterpret_cast<const uint16_t*>(source->GetScanLine(source->MemoryRowOf(y + rect.top)));
        auto* out = reinterpret_cast<uint16_t*>(image->GetScanLine(image->MemoryRowOf(y)));
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k)
                out[4 * x + k] = uint16_t(tables.channelLUT[k][in[4 * (x + rect.left) + k]] & 0xFFFF);
        const int done = rowsDone.fetch_add(1, std::memory_order_relaxed) + 1;
        return !caller || !p.progressFunc ||
               p.progressFunc(p.progressData, int((start + (split - start) * done / height) * 100), 100);
    });
    if (!copied) return {};
    // The channel tables brought every value to the 16-bit range.
    CDemosaik engine;
    engine.SetSensor(SensorOf(m_runState, 65535, rect.left, rect.top));
    // The stages ask for quality 1 meaning "high"; the engine's high-quality method (AHD, the one
    // LibRaw's own develop runs at -q 3) is its quality 2. Quality 0 stays bilinear.
    CDemosaikParams params = DemosaikParamsOf(p, m_runState, height, quality >= 1 ? std::max(quality, 2) : 0);
    params.progressStart = split;
    return engine.RunModifySource(image, params) ? image : CDIBPtr();
}
