// The white balance the camera was set to when it took a picture, as its EXIF fields tell it: the
// record the develop page's white-balance list names beside its "As shot" entry.
#pragma once

#include <cstdint>
#include <optional>

struct AsShotWhiteBalance {
    // 1 daylight, 2 cloudy, 3 shade, 4 tungsten, 5 fluorescent, 6 flash, 7 auto; 0 a balance the
    // camera set by a light it does not name (a measured white, a colour temperature).
    int32_t mode = 0;
};

// The record of EXIF WhiteBalance (41987: 0 auto, 1 manual) and LightSource (37384), each absent
// when the picture does not carry it; none without either field. An automatic balance is auto
// whatever light the camera then measured; a manual one is the preset its light names.
std::optional<AsShotWhiteBalance> CameraWhiteBalance(std::optional<int> whiteBalance, std::optional<int> lightSource);
