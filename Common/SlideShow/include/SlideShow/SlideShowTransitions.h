// The GL engine's transition list: the eight transitions it always has, then Venetian Blinds when
// its mask picture is installed in the suite's slide-show folder, each with its display name. An
// item's transition index is a position in this list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

inline constexpr const char* kVenetianBlindsMaskFile = "VenetianBlindsMaskLarger.dds";

// The transition types the playback starts by.
enum class SlideTransitionType : int {
    Fade = 1,
    VenetianBlinds = 2,
    Pixelate = 3,
    Slide = 4,
    Stretch = 5,
    FlipUpDown = 6,
    FlipSideToSide = 7,
    Spin = 8,
    Cube = 9,
};

struct SlideTransitionEntry {
    std::wstring name;
    SlideTransitionType type;
};

// The name's string id of a transition type (32031 to 32040).
UINT SlideTransitionNameId(SlideTransitionType type);

// The suite's slide-show folder, found as the border pictures are: the build tree's "SlideShow"
// beside the program, else the installation's share/lumvue/SlideShow; the folder set by
// SetSlideShowSuiteFolder while one is set.
std::filesystem::path SlideShowSuiteFolder(const std::filesystem::path& programFolder);
// Relocates the folder (tests); empty goes back to the program's.
void SetSlideShowSuiteFolder(const std::filesystem::path& folder);

// Cube, Fade, Flip side-to-side, Flip up-down, Pixelate, Slide, Spin, Stretch, and Venetian Blinds
// when `suiteFolder` holds its mask; names from the default resource module.
std::vector<SlideTransitionEntry> BuildTransitionList(const std::filesystem::path& suiteFolder);
