// The artistic group's three edge pages without their windows: wind, furry edges and coloured
// edges, each starting from the edges that a convolution kernel of a list finds. Their values,
// "Wind", "FurryEdges" and "ColoredEdges" settings texts and built-in presets, the kernel lists and
// the furry edges' angle as its filter takes it.
#pragma once

#include <array>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/EffectParams.h"
#include "Win/WinTypes.h"

// The edge-detect list (all three pages) and the blur list (coloured edges) by preset number.
inline constexpr std::array<int, 19> kEdgeDetectListPresets = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                               13, 14, 15, 25, 26, 27, 28, 16, 17};
inline constexpr std::array<int, 6> kEdgeBlurListPresets = {0, 1, 2, 22, 23, 24};

// A page's kernel: the list entry shown (-1 none) and the preset its renders load.
struct EdgeKernelChoice {
    int position = -1;
    int preset = 0;
    bool operator==(const EdgeKernelChoice&) const = default;
};
// The preset loaded and the entry showing it selected (none when the list lacks it).
template <size_t N> EdgeKernelChoice ChooseKernelByPreset(const std::array<int, N>& list, int preset) {
    for (size_t i = 0; i < N; ++i)
        if (list[i] == preset) return {int(i), preset};
    return {-1, preset};
}
// The entry at `position` selected; a position outside the list selects none and keeps the preset.
template <size_t N> EdgeKernelChoice ChooseKernelByPosition(const std::array<int, N>& list, int position,
                                                           EdgeKernelChoice held) {
    if (position < 0 || position >= int(N)) return {-1, held.preset};
    return {position, list[size_t(position)]};
}

struct WindState {
    int strength = 20, threshold = 60, chance = 50;
    int angle = 160;
    EdgeKernelChoice edges = ChooseKernelByPreset(kEdgeDetectListPresets, 3);
    COLORREF windColour = 0xFFFFFF, backgroundColour = 0;
    int useOriginalWind = 0, useOriginalBackground = 1;
    int seed = 0;
    bool operator==(const WindState&) const = default;
};
std::wstring WriteWindSettings(const WindState& state);
// Missing numbers read 0 (the sliders hold them to their ranges, so a missing strength is 1), the
// use-original flags and the seed keep the state's; false, the state unchanged, for no command.
bool ReadWindSettings(const std::wstring& text, WindState& state);
inline constexpr std::array<unsigned, 8> kWindPresetNames = {26763, 26762, 26761, 26759, 26758, 26756, 26754, 26750};
std::array<std::wstring, 8> DefaultWindPresets();

struct FurryEdgesState {
    int frequency = 200, threshold = 60, furLength = 150, variance = 30;
    int angle = 90;
    EdgeKernelChoice edges = ChooseKernelByPreset(kEdgeDetectListPresets, 8);
    COLORREF furColour = 0, backgroundColour = 0xFFFFFF;
    int useOriginalFur = 0, useOriginalBackground = 1;
    int seed = 1;
    bool operator==(const FurryEdgesState&) const = default;
};
// The filter's angle: the control's minus 90, turned into 0..359 (0 gives 270, 90 gives 0).
int FurryEdgesFilterAngle(int controlAngle);
std::wstring WriteFurryEdgesSettings(const FurryEdgesState& state);
bool ReadFurryEdgesSettings(const std::wstring& text, FurryEdgesState& state);
inline constexpr unsigned kFurryEdgesPresetName = 26767;
std::wstring DefaultFurryEdgesPreset();

struct ColouredEdgesState {
    int intensity = 20;
    COLORREF colour = 0;
    int useBlur = 1;
    EdgeKernelChoice edges = ChooseKernelByPreset(kEdgeDetectListPresets, 8);
    EdgeKernelChoice blur = ChooseKernelByPreset(kEdgeBlurListPresets, 0);
    bool operator==(const ColouredEdgesState&) const = default;
};
std::wstring WriteColouredEdgesSettings(const ColouredEdgesState& state);
// "Use_Blur" keeps the state's when missing; "Edge_Filters" and "Blur_Filters" are list positions.
// Older texts name them "Use Blur", "Edge Filters" and "Blur Filters": read after the others, the
// blank forms win when both are there.
bool ReadColouredEdgesSettings(const std::wstring& text, ColouredEdgesState& state);
inline constexpr unsigned kColouredEdgesPresetName = 26747;
// Written with the ids the page reads: intensity 20, black, blurred, the first blur kernel and the
// sixth edge kernel (preset 8, the one reset selects).
std::wstring DefaultColouredEdgesPreset();

// The filters' records, the kernels loaded from their presets, and the renders through
// CImageFilter::Run (empty when the filter refused or was cancelled).
CWindParams WindParams(const WindState& state);
CFurryEdgesParams FurryEdgesParams(const FurryEdgesState& state);
CColoredEdgesParams ColouredEdgesParams(const ColouredEdgesState& state);
CDIBPtr RenderWind(const CDIBPtr& source, const WindState& state, FilterProgressFunc progress, void* context);
CDIBPtr RenderColouredEdges(const CDIBPtr& source, const ColouredEdgesState& state, FilterProgressFunc progress,
                            void* context);
