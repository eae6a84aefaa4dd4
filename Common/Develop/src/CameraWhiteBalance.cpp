#include "Develop/CameraWhiteBalance.h"

namespace {

// The list's preset a light source of EXIF stands for; 0 for a light no preset names (unknown,
// the standard illuminants, other).
int32_t ModeOfLightSource(int light) {
    switch (light) {
        case 1:   // daylight
        case 9:   // fine weather
            return 1;
        case 10: return 2;  // cloudy weather
        case 11: return 3;  // shade
        case 3:   // tungsten (incandescent)
        case 17:  // standard light A
        case 24:  // ISO studio tungsten
            return 4;
        case 2:   // fluorescent
        case 12: case 13: case 14: case 15: case 16:  // the daylight, day white, cool, white and warm white fluorescents
            return 5;
        case 4: return 6;  // flash
        default: return 0;
    }
}

}  // namespace

std::optional<AsShotWhiteBalance> CameraWhiteBalance(std::optional<int> whiteBalance, std::optional<int> lightSource) {
    if (!whiteBalance && !lightSource) return std::nullopt;
    AsShotWhiteBalance record;
    if (whiteBalance == 0)
        record.mode = 7;
    else if (lightSource)
        record.mode = ModeOfLightSource(*lightSource);
    return record;
}
