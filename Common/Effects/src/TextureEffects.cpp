#include "Effects/TextureEffects.h"

#include "Effects/Emboss.h"

#include <algorithm>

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
                const int grey = v + ((100 * (100 - v)) >> 8);  // grey 100 mixed in at 100 of 256
                o[3 * x + c] = uint8_t(std::clamp(grey + e[x] - 128, 0, 255));
            }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}
