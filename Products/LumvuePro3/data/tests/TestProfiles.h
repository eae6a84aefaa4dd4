// The two RGB profiles the colour tests and benchmarks convert between, written by lcms2 itself.
#pragma once

#include <filesystem>

#include <lcms2.h>

inline void WriteSrgbProfile(const std::filesystem::path& file) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
}

// A wide gamut with gamma 1.8 and a D50 white: far enough from sRGB that every pixel moves.
inline void WriteWideProfile(const std::filesystem::path& file) {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 5000);
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
}
